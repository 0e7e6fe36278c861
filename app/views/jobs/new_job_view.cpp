/*
 * Builds the form for setting up a read-only scan and keeps it in step with the model. Control
 * runs in a loop: a segment writes the model, a row or button calls one of the NewJobActions given
 * at construction, the model announces what changed, and a subscribed follow method copies the new
 * state into the widgets. followKind handles a change of source and runs followForm and followBusy
 * too, while those two also answer to properties of their own. startBlock decides from the model
 * alone whether the start button may be pressed, so the widgets hold no second copy of that rule.
 */
#include "app/views/jobs/new_job_view.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/base/core/localization.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/jobs/file_selection_row.h"
#include "app/views/jobs/job_badges.h"
#include "app/views/jobs/physical_device_selection_view.h"
#include "app/views/jobs/reference_audio_summary.h"
#include "app/views/jobs/view_parts.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/work/jobs/new_job_form.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"

namespace app {

namespace {

using P = AppModel::Property;

// A symbol beside a wrapped plain text, both in `colour`; the text label is handed back so that
// a new text replaces the old one in place.
QWidget* symbolLine(const QString& symbol, const QFont& font, const ThemeColour& colour, QLabel*& text) {
  // Nothing made here has an owner at first: the row layout makes both labels children of the box,
  // and the box gets its own parent when the caller adds it to a layout. The pointer handed back
  // through `text` is therefore good for as long as the box lives.
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  // The symbol is sized from the text beside it and cut to a whole number: a point size of 10.5
  // gives 12.5, so 12.
  row->addWidget(iconLabel(reelkeepSymbol(symbol), int(font.pointSizeF() + 2), colour.resolve()), 0, Qt::AlignTop);
  text = new ThemedLabel(QString(), colour);
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setFont(font);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(text, 1);
  return box;
}

// No URL stays no path, so a row can tell an empty choice from a chosen one. A local file is shown
// as a plain path, and another kind of URL is shown whole, because toLocalFile would return an
// empty string for it.
std::optional<QString> shownPath(const std::optional<QUrl>& url) {
  if (!url) return std::nullopt;
  return url->isLocalFile() ? url->toLocalFile() : url->toString();
}

}  // namespace

QString sourceKindLabel(NewJobSourceSelection kind) {
  switch (kind) {
    case NewJobSourceSelection::regularFile:
      return localized("BRAW-bestand");
    case NewJobSourceSelection::forensicImage:
      return localized("Schijfimage");
    case NewJobSourceSelection::physicalDevice:
      break;
  }
  // The disk kind breaks out of the switch to end here, so every path returns a label. The switch
  // has no `default`, which lets the compiler warn when a new kind is added without a case.
  return localized("Fysieke schijf");
}

QString sourceRowTitle(NewJobSourceSelection kind) {
  switch (kind) {
    case NewJobSourceSelection::regularFile:
      return localized("Beschadigd BRAW-bestand");
    case NewJobSourceSelection::forensicImage:
      return localized("Forensische schijfimage");
    case NewJobSourceSelection::physicalDevice:
      break;
  }
  // A disk is chosen in the device list and not in a file row, so there is no title to give;
  // followKind leaves the row's title alone for this kind.
  return {};
}

QString sourceFootnote(NewJobSourceSelection kind) {
  if (kind == NewJobSourceSelection::physicalDevice) {
    return localized(
        "De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. "
        "Rapport en checkpoint blijven in afgeschermde systeemopslag.");
  }
  // The key keeps its original wording; every language says what holds here: the application
  // reads the image itself, without the helper.
  return localized("Een forensische image werkt volledig binnen de veilige app-sandbox.");
}

StartBlock startBlock(const AppModel& model) {
  // The order settles which reason is reported when several hold: with no engine descriptor and no
  // disk chosen, the answer is noEngine. The two busy states come first because they hold whatever
  // the source is.
  if (model.isCreating()) return StartBlock::creating;
  if (model.isStartingPhysicalScan()) return StartBlock::startingScan;
  if (!model.engineDescriptor()) return StartBlock::noEngine;
  // Past this point the rules split by source. A disk needs only a chosen identity and never asks
  // fileJobBlocker; a file or an image asks fileJobBlocker and ignores the chosen disk.
  const bool disk = model.sourceSelection() == NewJobSourceSelection::physicalDevice;
  if (disk && !model.selectedPhysicalDeviceIdentity()) return StartBlock::noDiskChosen;
  if (!disk && fileJobBlocker(model)) return StartBlock::fileBlocked;
  return StartBlock::none;
}

NewJobActions NewJobActions::standard() {
  NewJobActions actions;
  actions.refreshDevices = [](AppModel& model) { return refreshPhysicalDevices(model); };
  // The `app::` is needed here and on the three lines with the same pattern below: inside this
  // member function the bare name would find the struct's own field `createAndRun` before the free
  // function.
  actions.createAndRun = [](AppModel& model) { return app::createAndRun(model); };
  actions.startPhysicalScan = [](AppModel& model) { return startSelectedPhysicalScan(model, std::nullopt); };
  actions.chooseSource = [](AppModel& model) { app::chooseSource(model); };
  actions.chooseReference = [](AppModel& model) { app::chooseReference(model); };
  actions.resetForm = [](AppModel& model) { app::resetForm(model); };
  return actions;
}

NewJobView::NewJobView(AppModel& model, bool engineeringBuild, Reveal reveal, NewJobActions actions, QWidget* parent)
    : QScrollArea(parent), model_(model), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("new-job"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(28, 28, 28, 28);
  column->setSpacing(22);

  // Header.
  auto* header = new QVBoxLayout;
  header->setSpacing(5);
  QFont title = ReelkeepFont::ui(26);
  title.setBold(true);
  auto* heading = new QLabel(localized("Video herstellen"));
  heading->setTextFormat(Qt::PlainText);
  heading->setFont(title);
  header->addWidget(heading);
  auto* intro = new ThemedLabel(localized("Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische "
                                         "schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel."),
                                StandardColours::secondary());
  intro->setTextFormat(Qt::PlainText);
  intro->setWordWrap(true);
  header->addWidget(intro);
  column->addLayout(header);

  // The workflow's steps, the first one active.
  auto* steps = new QHBoxLayout;
  steps->setSpacing(8);
  const QColor secondary = StandardColours::secondary().resolve();
  steps->addWidget(new WorkflowStepBadge(1, localized("Kies bron"), true));
  steps->addWidget(iconLabel(reelkeepSymbol(QStringLiteral("chevron.right")), 12, secondary));
  steps->addWidget(new WorkflowStepBadge(2, localized("Bekijk vondsten"), false));
  steps->addWidget(iconLabel(reelkeepSymbol(QStringLiteral("chevron.right")), 12, secondary));
  steps->addWidget(new WorkflowStepBadge(3, localized("Herstel"), false));
  steps->addStretch(1);
  column->addLayout(steps);

  // The source group.
  auto* group = new QGroupBox(localized("Bron"));
  auto* source = new QVBoxLayout(group);
  source->setSpacing(12);
  // The top margin is 17, 5 more than the 12 on the other sides.
  source->setContentsMargins(12, 5 + 12, 12, 12);

  auto* pickerRow = new QHBoxLayout;
  pickerRow->setSpacing(10);
  auto* pickerTitle = new QLabel(localized("Wat wil je scannen?"));
  pickerTitle->setTextFormat(Qt::PlainText);
  pickerRow->addWidget(pickerTitle);
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  auto* picker = new QButtonGroup(this);
  picker->setExclusive(true);
  for (NewJobSourceSelection kind : kSourceKinds) {
    auto* segment = new QPushButton(sourceKindLabel(kind));
    // The length is passed with the characters, so the object name does not depend on a
    // terminating zero.
    segment->setObjectName(QStringLiteral("source-kind-") + QLatin1String(id(kind).data(), qsizetype(id(kind).size())));
    segment->setCheckable(true);
    setButtonKind(*segment, ButtonKind::chip);
    picker->addButton(segment);
    segments->addWidget(segment);
    // The slot is the enum's own number, not the position in the loop, because kindButton and
    // followKind look a segment up that way. The three kinds must therefore be numbered 0 to 2, or
    // the array must grow with them.
    kinds_[size_t(kind)] = segment;
    // The picker writes the model; the page follows the model's announcement. A segment turned
    // on counts however it was turned on: a screen reader's toggle emits no click.
    connect(segment, &QPushButton::toggled, this, [this, kind](bool on) {
      // The group is exclusive, so choosing one segment also makes the former one emit
      // toggled(false). Without this test that signal would write the kind being left back into
      // the model.
      if (on) model_.setSourceSelection(kind);
    });
  }
  pickerRow->addLayout(segments);
  pickerRow->addStretch(1);
  source->addLayout(pickerRow);

  devices_ = new PhysicalDeviceSelectionView(model_, engineeringBuild, std::move(reveal));
  source->addWidget(devices_);
  // The row starts without a path and with the title for a damaged file; followKind, at the end of
  // this constructor, puts in what the model holds. The callback goes through actions_ at the
  // moment of the press.
  sourceRow_ = new FileSelectionRow(sourceRowTitle(NewJobSourceSelection::regularFile), std::nullopt, true,
                                    [this] { actions_.chooseSource(model_); });
  source->addWidget(sourceRow_);

  referenceToggle_ = new QToolButton;
  referenceToggle_->setObjectName(QStringLiteral("reference-toggle"));
  referenceToggle_->setText(localized("Optioneel: gezonde BRAW-referentievideo"));
  referenceToggle_->setCheckable(true);
  referenceToggle_->setChecked(false);
  referenceToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  referenceToggle_->setArrowType(Qt::RightArrow);
  referenceToggle_->setAutoRaise(true);
  source->addWidget(referenceToggle_);
  referenceContent_ = new QWidget;
  auto* reference = new QVBoxLayout(referenceContent_);
  reference->setContentsMargins(0, 8, 0, 0);
  reference->setSpacing(10);
  referenceRow_ = new FileSelectionRow(localized("Gezonde BRAW-referentie"), shownPath(model_.referenceURL()), false,
                                       [this] { actions_.chooseReference(model_); });
  reference->addWidget(referenceRow_);
  audio_ = new ReferenceAudioProfileSummary(model_);
  reference->addWidget(audio_);
  // Hidden by hand to match the closed toggle: setChecked(false) on a button that is already
  // unchecked emits nothing, and the handler below is connected only afterwards.
  referenceContent_->hide();
  source->addWidget(referenceContent_);
  connect(referenceToggle_, &QToolButton::toggled, this, [this](bool open) {
    referenceToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    referenceContent_->setVisible(open);
  });

  // The promise never changes after this, so its label is kept in a local pointer. The notice and
  // the blocker below keep theirs in members, because followForm rewrites them.
  QLabel* lockText = nullptr;
  source->addWidget(symbolLine(QStringLiteral("lock.shield.fill"), ReelkeepFont::ui(13), ReelkeepTheme::success(), lockText));
  lockText->setText(localized("De gekozen bron wordt nooit gewijzigd."));
  footnote_ = new ThemedLabel(QString(), StandardColours::secondary());
  footnote_->setObjectName(QStringLiteral("source-footnote"));
  footnote_->setTextFormat(Qt::PlainText);
  footnote_->setWordWrap(true);
  footnote_->setFont(ReelkeepFont::ui(10.5));
  source->addWidget(footnote_);
  column->addWidget(group);

  // The notice is shown as the model wrote it: it is already in the interface language.
  notice_ = symbolLine(QStringLiteral("checkmark.circle.fill"), ReelkeepFont::ui(13), ReelkeepTheme::success(), noticeText_);
  notice_->setObjectName(QStringLiteral("new-job-notice"));
  column->addWidget(notice_);
  blocker_ = symbolLine(QStringLiteral("info.circle"), ReelkeepFont::ui(10.5), StandardColours::secondary(), blockerText_);
  blocker_->setObjectName(QStringLiteral("file-job-blocker"));
  column->addWidget(blocker_);

  auto* actionsRow = new QHBoxLayout;
  clear_ = new QPushButton(localized("Wis keuze"));
  clear_->setObjectName(QStringLiteral("clear-form"));
  connect(clear_, &QPushButton::clicked, this, [this] { actions_.resetForm(model_); });
  actionsRow->addWidget(clear_);
  actionsRow->addStretch(1);
  start_ = new QPushButton;
  start_->setObjectName(QStringLiteral("start-job"));
  setButtonKind(*start_, ButtonKind::primary);
  // followBusy empties the button's text while work runs; this minimum keeps the button from
  // shrinking around the small indicator.
  start_->setMinimumWidth(150);
  startProgress_ = new QProgressBar(start_);
  startProgress_->setObjectName(QStringLiteral("start-progress"));
  // An equal minimum and maximum of 0 puts the Qt progress bar in its busy mode, which shows
  // movement without a share done.
  startProgress_->setRange(0, 0);
  startProgress_->setTextVisible(false);
  startProgress_->setFixedSize(40, 6);
  startProgress_->hide();
  // The indicator is a child of the button, centred by a layout of the button's own, so it appears
  // where the label stood.
  auto* startInside = new QHBoxLayout(start_);
  startInside->setContentsMargins(0, 0, 0, 0);
  startInside->addWidget(startProgress_, 0, Qt::AlignCenter);
  connect(start_, &QPushButton::clicked, this, [this] { pressStart(); });
  actionsRow->addWidget(start_);
  column->addLayout(actionsRow);
  column->addStretch(1);

  setWidget(page);

  // This subscription needs only followKind, which calls the other two itself.
  model_.subscribe({P::sourceSelection}, this, [this] { followKind(); });
  // These properties bear on the paths, the notice, the blocker or the start button.
  // `workspaceURL` is not read directly by this page; its change makes followForm ask
  // fileJobBlocker and startBlock again.
  model_.subscribe({P::sourceURL, P::referenceURL, P::notice, P::engineDescriptor, P::selectedPhysicalDeviceIdentity,
                    P::workspaceURL},
                   this, [this] { followForm(); });
  model_.subscribe({P::isCreating, P::isStartingPhysicalScan}, this, [this] { followBusy(); });
  // The first fill, done last because it touches widgets made throughout the constructor: a call
  // placed earlier would use pointers that are not set yet. It also checks the segment for the
  // model's current kind, so the picker does not start empty.
  followKind();
  followBusy();
}

void NewJobView::followKind() {
  const NewJobSourceSelection kind = model_.sourceSelection();
  // A switch to a disk asks for the disks once; the page's first showing asks for nothing.
  const bool switchedToDisk = shownKind_ && *shownKind_ != kind && kind == NewJobSourceSelection::physicalDevice;
  // Stored before setChecked below, which can emit toggled and so write the model again. Should
  // that lead back into this method, the nested call finds the same kind and does not count as a
  // second switch. From regularFile to physicalDevice is a switch; an empty `shownKind_` or
  // physicalDevice twice is not.
  shownKind_ = kind;
  kinds_[size_t(kind)]->setChecked(true);
  const bool disk = kind == NewJobSourceSelection::physicalDevice;
  devices_->setVisible(disk);
  sourceRow_->setVisible(!disk);
  if (!disk) sourceRow_->setTitle(sourceRowTitle(kind));
  footnote_->setText(sourceFootnote(kind));
  clear_->setVisible(!disk);
  // The kind also decides which start rule applies and which label and symbol the button has, so
  // both of the other parts are brought up to date here.
  followForm();
  followBusy();
  // Started last, when the page already shows the disk list, so an announcement made by the
  // operation meets widgets that agree with the model.
  if (switchedToDisk) refreshTask_ = start(&model_, model_.scheduler(), actions_.refreshDevices(model_));
}

void NewJobView::followForm() {
  sourceRow_->setPath(shownPath(model_.sourceURL()));
  referenceRow_->setPath(shownPath(model_.referenceURL()));
  const std::optional<QString>& notice = model_.notice();
  notice_->setVisible(notice.has_value());
  // Without a notice the text is emptied as well as hidden, so an old message cannot come back
  // with the line.
  noticeText_->setText(notice.value_or(QString()));
  // The box is a plain widget without text of its own, so the message is given to it as its name
  // for a screen reader. The blocker's box below gets the same.
  notice_->setAccessibleName(notice.value_or(QString()));
  const std::optional<QString> blocker = fileJobBlocker(model_);
  blocker_->setVisible(blocker.has_value());
  blockerText_->setText(blocker.value_or(QString()));
  blocker_->setAccessibleName(blocker.value_or(QString()));
  // followBusy sets this same state from the same rule. Both are needed, since a form property can
  // change without a busy flag changing, and the other way round.
  start_->setEnabled(startBlock(model_) == StartBlock::none);
}

void NewJobView::followBusy() {
  // Either flag counts, whatever source is now chosen, which agrees with startBlock: the indicator
  // shows exactly when the first two rules there disable the button.
  const bool busy = model_.isCreating() || model_.isStartingPhysicalScan();
  startProgress_->setVisible(busy);
  const bool disk = model_.sourceSelection() == NewJobSourceSelection::physicalDevice;
  const QString title = disk ? localized("Start veilige scan") : localized("Scan bron");
  // While busy the indicator takes the label's place on screen; a screen reader still names the
  // button by its label.
  start_->setAccessibleName(busy ? title : QString());
  // Label and symbol are both taken away while busy, as the indicator sits in the middle of the
  // button and would be drawn over them. Once idle, the empty accessible name set above lets Qt
  // read the button's text again.
  start_->setText(busy ? QString() : title);
  start_->setIcon(busy ? QIcon() : reelkeepSymbol(disk ? QStringLiteral("externaldrive") : QStringLiteral("magnifyingglass")));
  start_->setEnabled(startBlock(model_) == StartBlock::none);
}

void NewJobView::pressStart() {
  // The kind at the press decides; the operations guard themselves against a second run.
  if (model_.sourceSelection() == NewJobSourceSelection::physicalDevice) {
    // The handle is kept so that the run can be followed from outside; this method returns without
    // waiting for the work to end.
    startTask_ = start(&model_, model_.scheduler(), actions_.startPhysicalScan(model_));
  } else {
    startTask_ = start(&model_, model_.scheduler(), actions_.createAndRun(model_));
  }
}

}  // namespace app
