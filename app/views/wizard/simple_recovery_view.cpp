/*
 * Builds one scrolling wizard page and keeps it in step with the application model. Model change
 * signals lead to followModel, which picks the step for the current stage, updates the header,
 * eject line, banners, warning and notice where they differ, and restarts a background job whose
 * key no longer matches. Showing the page sets onScreen_, which opens the way for jobs, saves, the
 * window title and the gallery; hiding it closes that way again and cancels the jobs. The jobs are
 * coroutines that do their work through the Operations table, so another table replaces their
 * effects without a change to the page.
 */
#include "app/views/wizard/simple_recovery_view.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/picture_loader.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/jobs/trust_summary.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/new_job_form.h"
#include "app/work/jobs/physical_devices.h"
#include "app/model/app_model.h"
#include "app/model/model_reveal.h"
#include "app/views/lists/blackmagic_findings.h"
#include "app/views/lists/findings_source.h"
#include "app/views/lists/rebuilt_group.h"
#include "app/views/lists/recovery_bar.h"
#include "app/work/sessions/scan_deletion.h"
#include "app/work/sessions/session_loading.h"
#include "app/work/sessions/session_reset.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/scene/scene_analysis.h"
#include "app/views/previews/preview_gallery.h"
#include "app/work/wizard/catalog_refresh.h"
#include "app/work/search/disk_search.h"
#include "app/work/restore/restore_runs.h"
#include "app/work/search/search_passes.h"
#include "app/views/wizard/restore_step.h"

namespace app {

namespace {

using P = AppModelProperty;
using Operations = SimpleRecoveryView::Operations;

// A symbol and a text in the secondary ink at 12 points; the text selectable where asked.
QWidget* symbolLine(const QString& symbol, QLabel*& text, bool selectable, QWidget* parent) {
  // The return value is the whole row and `text` only the label inside it. To hide the line, hide
  // the row: hiding the label alone would leave the symbol standing.
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* icon = new QLabel(line);
  // The page's lines with a symbol start hidden.
  setSymbolWhenShown(*icon, symbol, 14);
  // Top alignment keeps the symbol beside the first line of text when the label wraps over
  // several.
  row->addWidget(icon, 0, Qt::AlignTop);
  text = new ThemedLabel(QString(), ReelkeepTheme::ink2(), line);
  text->setFont(ReelkeepFont::ui(12));
  // The text can come from the model, so it is shown as typed; a "<" in a message or folder name
  // is not read as markup.
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  if (selectable) text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(text, 1);
  return line;
}

// The catalog matches of the current key.
Task<void> catalogMatchJob(AppModel& model, Operations operations) { co_await operations.refreshCatalogMatches(model); }

// The scan's pages, session and kept names (another disk chosen and this one chosen again
// finds its names where they were kept); for a completed scan also its preparation state, its
// fragment choice and a planned preparation. The scan is read again after the session loaded.
Task<void> scanJob(AppModel& model, Operations operations) {
  co_await operations.loadGroupPages(model);
  co_await operations.loadSession(model);
  co_await operations.takeBackNames(model);
  const ScanStatus* scan = simpleScanJob(model);
  // A scan in another state ends the job here. Its state is part of scanJobKey, so when it turns
  // to "completed" the key differs, the job starts anew and then gets past this line.
  if (scan == nullptr || scan->state != "completed") co_return;
  // Both values are copied out of the scan before the next await: the model may replace its scan
  // while the coroutine is suspended, and `scan` must not be read after that.
  const std::string scanId = scan->jobId;
  const std::string disk = scan->physicalDeviceIdentitySha256;
  operations.loadSceneAnalysis(model, scanId);
  co_await operations.loadFragmentSelection(model, scanId, disk);
  co_await operations.resumePlannedPreparation(model);
}

// Once per showing: the devices, the helper, the catalog and carve already made, the session
// and the names read again when their list is gone.
Task<void> startupJob(AppModel& model, Operations operations) {
  // The steps run strictly one after another, each awaited before the next begins. The scan job
  // started in the same showing also loads the session, so that operation can be called twice per
  // showing and has to bear it.
  co_await operations.refreshPhysicalDevices(model);
  co_await operations.refreshPrivilegedHelperState(model);
  co_await operations.adoptExistingCatalog(model);
  co_await operations.adoptExistingCarve(model);
  co_await operations.loadSession(model);
  co_await operations.readNamesAgainIfGone(model);
}

// The chosen disk while the page shows more than the disk step; null otherwise.
const PhysicalDeviceDescriptor* shownDisk(const AppModel& model) {
  // On the disk step a device may already be selected, but the page is not yet about it: the title
  // stays the general one and the eject lines stay hidden.
  if (simpleStage(model) == SimpleStage::chooseDisk) return nullptr;
  return simpleSelectedDevice(model);
}

}  // namespace

Operations Operations::standard() {
  Operations o;
  o.refreshCatalogMatches = [](AppModel& m) { return simpleRefreshCatalogMatches(m); };
  o.loadGroupPages = [](AppModel& m) { return simpleLoadGroupPages(m); };
  o.loadSession = [](AppModel& m) { return simpleLoadSession(m); };
  o.loadSceneAnalysis = [](AppModel& m, std::string scanId) { m.sceneAnalysis().load(scanId); };
  o.loadFragmentSelection = [](AppModel& m, std::string scanId, std::string disk) {
    return m.fragmentSelection().load(std::move(scanId), std::move(disk));
  };
  // The `app::` is needed: inside this struct the plain name finds the data member of the same
  // name, not the free function. The same goes for the other entries written this way.
  o.resumePlannedPreparation = [](AppModel& m) { return app::resumePlannedPreparation(m); };
  o.refreshPhysicalDevices = [](AppModel& m) { return app::refreshPhysicalDevices(m); };
  o.refreshPrivilegedHelperState = [](AppModel& m) { return app::refreshPrivilegedHelperState(m); };
  o.adoptExistingCatalog = [](AppModel& m) { return simpleAdoptExistingCatalog(m); };
  o.adoptExistingCarve = [](AppModel& m) { return simpleAdoptExistingCarve(m); };
  o.readNamesAgainIfGone = [](AppModel& m) { return simpleReadNamesAgainIfGone(m); };
  // A coroutine of its own, to drop the awaited result and fit the table's Task<void>. It captures
  // nothing, so its frame does not depend on how long the lambda object lives.
  o.takeBackNames = [](AppModel& m) -> Task<void> { (void)co_await simpleTakeBackNames(m); };
  o.saveSession = [](AppModel& m) { simpleSaveSession(m); };
  o.deleteScan = [](AppModel& m, ScanStatus scan) { return app::deleteScan(m, std::move(scan)); };
  o.chooseWorkspace = [](AppModel& m) { (void)app::chooseWorkspace(m); };
  return o;
}

std::optional<SimpleRecoveryView::Header> SimpleRecoveryView::header(AppModel& model) {
  const SimpleStage stage = simpleStage(model);
  switch (stage) {
    case SimpleStage::chooseDisk:
      return Header{localized("Stap 1 · Zoeken"), localized("Vind je reelkeep terug."),
                    localized("Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle "
                              "resultaten afzonderlijk.")};
    case SimpleStage::restoring:
      return Header{localized("Stap 3 · Terughalen"), localized("Je selectie wordt veilig opgeslagen."),
                    localized("Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.")};
    case SimpleStage::results: {
      // The folder is named only when there is a summary and it carries a destination. If either
      // is missing, the subtitle asks the user to go through the files one by one instead.
      const auto& summary = model.simpleFileRestoreSummary();
      QString subtitle = summary && summary->destination
                             ? localized("Opgeslagen in %@. Je schijf is alleen gelezen.", *summary->destination)
                             : localized("Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke "
                                         "opnamen ook volledig in je montageprogramma.");
      return Header{localized("Stap 3 · Teruggehaald"), simpleBroughtBackTitle(model), std::move(subtitle)};
    }
    // The findings stage comes here: it has no header, and refreshHeader hides the header's box
    // when the previous stage had one.
    default:
      return std::nullopt;
  }
}

QString SimpleRecoveryView::windowTitle(const AppModel& model) {
  const PhysicalDeviceDescriptor* disk = shownDisk(model);
  return disk ? QString::fromStdString(disk->mediaName) : localized("Reelkeep");
}

QString SimpleRecoveryView::windowSubtitle(const AppModel& model) {
  const PhysicalDeviceDescriptor* disk = shownDisk(model);
  return disk ? byteCountText(disk->sizeBytes) : QString();
}

// With a disk named "Card" whose size reads "64 GB" this gives "Card · 64 GB". Without a shown
// disk the subtitle is empty and the title stands alone, with no loose separator.
QString SimpleRecoveryView::windowTitleLine(const AppModel& model) {
  const QString subtitle = windowSubtitle(model);
  const QString title = windowTitle(model);
  return subtitle.isEmpty() ? title : title + QStringLiteral(" · ") + subtitle;
}

bool SimpleRecoveryView::busy(AppModel& model) {
  return model.fragmentExport().running() || model.simpleEjecting() || model.simpleRestoring();
}

SimpleRecoveryView::SimpleRecoveryView(AppModel& model, bool automaticallyLoadsData, QWidget* parent)
    : SimpleRecoveryView(model, automaticallyLoadsData, Parts{}, parent) {}

// The order matters: widgets first, then the connections, then followModel. That method uses the
// labels, banners and step area without null checks, and their pointers have no initial value in
// the class.
SimpleRecoveryView::SimpleRecoveryView(AppModel& model, bool automaticallyLoadsData, Parts parts, QWidget* parent)
    : QWidget(parent), model_(model), loads_(automaticallyLoadsData), parts_(std::move(parts)) {
  // The wizard's cache of derived values must hear of a change before the page reads.
  (void)simpleScanJob(model_);
  setObjectName(QStringLiteral("simple-recovery-view"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Made without a parent; setWidget below hands it to the scroll area, which owns it from then
  // on.
  auto* column = new QWidget;
  auto* items = new QVBoxLayout(column);
  items->setContentsMargins(32, 24, 32, 32);
  items->setSpacing(24);
  items->setAlignment(Qt::AlignTop);

  // A fixed place at the top of the column. refreshHeader throws the header widget away and makes
  // a new one, and through this box the new one lands above the other items instead of at the end.
  headerBox_ = new QWidget(column);
  headerSlot_ = new QVBoxLayout(headerBox_);
  headerSlot_->setContentsMargins(0, 0, 0, 0);
  items->addWidget(headerBox_);

  // The eject line: ejected, or the eject's progress.
  QWidget* ejectedLine = symbolLine(QStringLiteral("checkmark.circle"), ejected_, false, column);
  ejected_->setText(localized("Uitgeworpen. Je kunt de kabel losmaken."));
  ejected_->setObjectName(QStringLiteral("ejected-line"));
  items->addWidget(ejectedLine);
  ejectStatus_ = new QWidget(column);
  ejectStatus_->setObjectName(QStringLiteral("eject-status"));
  {
    auto* row = new QHBoxLayout(ejectStatus_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* spinner = new QProgressBar(ejectStatus_);
    // An empty range from 0 to 0 turns the bar into a moving busy indicator, as the eject reports
    // a text but no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(20, 6);
    row->addWidget(spinner, 0, Qt::AlignVCenter);
    ejectStatusText_ = new ThemedLabel(QString(), ReelkeepTheme::ink2(), ejectStatus_);
    ejectStatusText_->setFont(ReelkeepFont::ui(12));
    ejectStatusText_->setTextFormat(Qt::PlainText);
    row->addWidget(ejectStatusText_, 1, Qt::AlignVCenter);
  }
  items->addWidget(ejectStatus_);
  // Hidden together with its line's parent when not shown.
  ejected_->parentWidget()->setVisible(false);
  ejectStatus_->setVisible(false);

  // The banners decide for themselves what they show; their row goes when neither shows
  // anything, so that it leaves no gap. Made before the page listens to the model, so that they
  // have followed a change when the page looks.
  banners_ = new QWidget(column);
  {
    auto* both = new QVBoxLayout(banners_);
    both->setContentsMargins(0, 0, 0, 0);
    both->setSpacing(24);
    helperBanner_ = new HelperReadinessBanner(model_, parts_.banner, banners_);
    both->addWidget(helperBanner_);
    runtimeBanner_ = new BlackmagicRuntimeBanner(model_, parts_.runtimeStatus, banners_);
    both->addWidget(runtimeBanner_);
  }
  items->addWidget(banners_);

  // The session warning with its way out.
  sessionWarning_ = new QGroupBox(column);
  sessionWarning_->setObjectName(QStringLiteral("session-warning"));
  sessionWarning_->setAccessibleName(localized("Voortgang nog niet op schijf bewaard"));
  {
    auto* box = new QVBoxLayout(sessionWarning_);
    box->setSpacing(10);
    auto* heading = new QWidget(sessionWarning_);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    auto* icon = new QLabel(heading);
    setSymbolWhenShown(*icon, QStringLiteral("exclamationmark.triangle"), 14);
    headingRow->addWidget(icon);
    auto* title = new ThemedLabel(localized("Voortgang nog niet op schijf bewaard"), ReelkeepTheme::warning(), heading);
    title->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
    headingRow->addWidget(title, 1);
    box->addWidget(heading);
    sessionIssue_ = new ThemedLabel(QString(), ReelkeepTheme::ink2(), sessionWarning_);
    sessionIssue_->setFont(ReelkeepFont::ui(12));
    sessionIssue_->setTextFormat(Qt::PlainText);
    sessionIssue_->setWordWrap(true);
    sessionIssue_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(sessionIssue_);
    chooseWorkspace_ = new QPushButton(localized("Kies werkmap…"), sessionWarning_);
    connect(chooseWorkspace_, &QPushButton::clicked, this, [this] {
      // Without an operation the button does nothing; calling an empty std::function would throw.
      if (parts_.operations.chooseWorkspace) parts_.operations.chooseWorkspace(model_);
    });
    box->addWidget(chooseWorkspace_, 0, Qt::AlignLeft);
  }
  sessionWarning_->setVisible(false);
  items->addWidget(sessionWarning_);

  // The notice stands above the step: what it says of the disks ("kies hieronder de juiste
  // schijf") points at the list below it, as it does on the advanced page.
  notice_ = symbolLine(QStringLiteral("info.circle"), noticeText_, true, column);
  notice_->setObjectName(QStringLiteral("notice"));
  notice_->setVisible(false);
  items->addWidget(notice_);

  steps_ = new QWidget(column);
  steps_->setObjectName(QStringLiteral("wizard-step"));
  stepsLayout_ = new QVBoxLayout(steps_);
  stepsLayout_->setContentsMargins(0, 0, 0, 0);
  items->addWidget(steps_);

  items->addWidget(new EngineeringBuildWarning(parts_.engineeringBuild, column));
  items->addStretch(1);
  scroll_->setWidget(column);
  outer->addWidget(scroll_, 1);

  // The bottom inset: the recovery bar on the band colour, in the findings only.
  inset_ = new QWidget(this);
  inset_->setObjectName(QStringLiteral("recovery-bar-inset"));
  // A plain child widget does not fill its background by itself; without this the Window colour
  // set below would not be painted.
  inset_->setAutoFillBackground(true);
  {
    QPalette palette = inset_->palette();
    palette.setColor(QPalette::Window, ReelkeepTheme::band().resolve());
    inset_->setPalette(palette);
  }
  insetLayout_ = new QVBoxLayout(inset_);
  insetLayout_->setContentsMargins(32, 14, 32, 14);
  inset_->setVisible(false);
  outer->addWidget(inset_);

  connect(&model_, &AppModel::changed, this, [this](AppModelProperty property) {
    // followModel leaves the gallery alone, so a change of the inspected group is handled here,
    // before the rest of the page follows.
    if (property == P::simpleInspectGroupId) followGallery();
    followModel();
  });
  model_.subscribe({P::simpleSelectedGroupIds, P::simpleSelectedFileIds, P::simpleSelectedCarveIds,
                    P::simpleDestinationURL},
                   this, [this] { saveForChange(); });
  // The export object reports its running state through its own signal, so it needs its own
  // connection besides the model's.
  connect(&model_.fragmentExport(), &FragmentExportProgress::runningChanged, this, [this] { followModel(); });

  // Brings the page to the model's present state. As onScreen_ is still false, this sets no window
  // title and starts no job; showEvent does both.
  followModel();
  reelkeepWindow(*this);
}

SimpleRecoveryView::~SimpleRecoveryView() {
  // The dialogs below get window() as their parent, so inside a larger window they would outlive
  // the page. A QPointer is null once its object has been destroyed elsewhere, and deleting null
  // does nothing.
  stopJobs();
  delete toolbar_.data();
  delete confirmation_.data();
  delete gallery_.data();
}

QMessageBox* SimpleRecoveryView::deletionConfirmation() const { return confirmation_.data(); }
SimplePreviewGallery* SimpleRecoveryView::gallery() const { return gallery_.data(); }
QToolBar* SimpleRecoveryView::toolbar() const { return toolbar_.data(); }

QWidget* SimpleRecoveryView::currentStep() const {
  switch (stage_) {
    case SimpleStage::chooseDisk:
      return disk_;
    case SimpleStage::findings:
      return list_;
    // Restoring and results share the restore step, so one widget lives through the change from
    // the one stage to the other.
    default:
      return restore_;
  }
}

QWidget* SimpleRecoveryView::stepFor(SimpleStage stage) {
  switch (stage) {
    case SimpleStage::chooseDisk:
      if (!disk_) {
        disk_ = new SimpleDiskStep(model_, parts_.disk, steps_);
        stepsLayout_->addWidget(disk_);
      }
      return disk_;
    case SimpleStage::findings:
      if (!list_) {
        // Both sources come before the list, the rebuilt card and the bar, which are all built on
        // them. The bar is made in this same branch, so it exists exactly when the list does.
        findings_ = std::make_unique<RecoveryFindingsSource>(model_, QLocale());
        blackmagic_ = std::make_unique<BlackmagicFindingsSource>(model_);
        RecoveryListView::Actions actions = parts_.list ? parts_.list(model_) : RecoveryListView::Actions::wizard(model_);
        list_ = new RecoveryListView(model_, *findings_, std::move(actions), parts_.power, parts_.mounts, steps_);
        list_->setRebuiltCard(new RebuiltGroup(*findings_, *blackmagic_, PictureLoader::shared()));
        stepsLayout_->addWidget(list_);
        // The button's handler captures the model and a copy of the function, not `this`, so
        // starting a restore needs nothing from the page.
        AppModel* model = &model_;
        std::function<void(AppModel&)> bringBack = parts_.bringBack;
        bar_ = new RecoveryBar(*findings_, RecoveryBar::wizard(*findings_, [model, bringBack] {
                                 if (bringBack) {
                                   bringBack(*model);
                                 } else {
                                   start(model, model->scheduler(), simpleBringBack(*model));
                                 }
                               }),
                               inset_);
        insetLayout_->addWidget(bar_);
      }
      return list_;
    default:
      if (!restore_) {
        restore_ = new SimpleRestoreStep(model_, parts_.reveal ? parts_.reveal : modelReveal(model_), steps_);
        stepsLayout_->addWidget(restore_);
      }
      return restore_;
  }
}

void SimpleRecoveryView::showStage(SimpleStage stage) {
  // stage_ starts as chooseDisk, so the flag is needed for the first call: without it a model that
  // begins on the disk step would return here and the step would never be made.
  if (stageShown_ && stage == stage_) return;
  // Read before stage_ changes, since currentStep answers from stage_.
  QWidget* before = stageShown_ ? currentStep() : nullptr;
  stage_ = stage;
  stageShown_ = true;
  QWidget* now = stepFor(stage);
  // From restoring to results `before` and `now` are the same widget, which must not be hidden.
  if (before && before != now) before->setVisible(false);
  // On a page not yet on screen a step shows with the page unless it was hidden: shown here, it
  // would lay itself out at once, for a new widget's size, before the page lays it out again.
  if (isVisible() || now->isHidden()) now->setVisible(true);
  inset_->setVisible(stage == SimpleStage::findings);
}

void SimpleRecoveryView::followModel() {
  showStage(simpleStage(model_));
  // Blocks the whole step while an eject is under way; the header, warning and notice lie outside
  // this area and stay usable.
  steps_->setEnabled(!model_.simpleEjecting());
  refreshHeader();
  refreshEjectLine();
  // isVisibleTo asks whether the banner would show if its row did. Plain isVisible would be false
  // as long as the row is hidden, and the row could then never come back for this banner.
  const bool banner = helperBanner_->box() != nullptr || runtimeBanner_->isVisibleTo(banners_);
  if (banners_->isVisibleTo(this) != banner) banners_->setVisible(banner);

  const auto& issue = model_.simpleSessionPersistenceIssue();
  // When the issue goes, its old text stays in the label and only the box is hidden. A new issue
  // sets its text first, so the box never appears with the old one.
  if (issue && sessionIssue_->text() != *issue) sessionIssue_->setText(*issue);
  if (sessionWarning_->isVisibleTo(this) != issue.has_value()) sessionWarning_->setVisible(issue.has_value());

  const auto& notice = model_.notice();
  if (notice && noticeText_->text() != *notice) noticeText_->setText(*notice);
  if (notice_->isVisibleTo(this) != notice.has_value()) notice_->setVisible(notice.has_value());

  refreshWindowTitle();
  refreshJobs();
}

void SimpleRecoveryView::refreshHeader() {
  // The class name is needed because the local variable `header` already hides the method in its
  // own initializer.
  std::optional<Header> header = SimpleRecoveryView::header(model_);
  if (header == shownHeader_) return;
  shownHeader_ = std::move(header);
  // Deleting the widget also takes it out of the layout. The pointer is cleared at once because
  // headerWidget() hands it out and the return below may leave without a new header.
  delete header_;
  header_ = nullptr;
  headerBox_->setVisible(shownHeader_.has_value());
  if (!shownHeader_) return;
  header_ = new ReelkeepPageHeader(shownHeader_->eyebrow, shownHeader_->title, shownHeader_->subtitle);
  header_->setObjectName(QStringLiteral("page-header"));
  headerSlot_->addWidget(header_);
}

void SimpleRecoveryView::refreshEjectLine() {
  // Three outcomes: without a shown disk both lines are hidden, even if the model still holds a
  // status; with a disk in the ejected set only the ejected line shows; otherwise the progress row
  // shows while there is a status.
  const PhysicalDeviceDescriptor* disk = shownDisk(model_);
  const bool ejected = disk && model_.ejectedSourceIdentities().contains(QString::fromStdString(disk->identitySha256));
  // An ejected disk says so; the eject's own line is of no more use then.
  const std::optional<QString>& status = model_.simpleEjectStatus();
  const bool statusShown = disk && !ejected && status.has_value();
  QWidget* ejectedLine = ejected_->parentWidget();
  if (ejectedLine->isVisibleTo(this) != ejected) ejectedLine->setVisible(ejected);
  if (statusShown && ejectStatusText_->text() != *status) {
    ejectStatusText_->setText(*status);
    ejectStatus_->setAccessibleName(*status);
  }
  if (ejectStatus_->isVisibleTo(this) != statusShown) ejectStatus_->setVisible(statusShown);
}

void SimpleRecoveryView::refreshWindowTitle() {
  // A page that is not shown must leave the title alone, as the window may then be showing
  // something else. showEvent catches up.
  if (!onScreen_) return;
  const QString line = windowTitleLine(model_);
  if (line == shownTitle_) return;
  shownTitle_ = line;
  window()->setWindowTitle(line);
}

// Scan "a1" gives "a1|running" and later "a1|completed", two different keys, so the job runs again
// on completion. Without a scan the key is "|", which is still a value and so differs from the
// empty optional that means no job was started.
QString SimpleRecoveryView::scanJobKey() const {
  const ScanStatus* scan = simpleScanJob(model_);
  if (!scan) return QStringLiteral("|");
  return QString::fromStdString(scan->jobId) + QLatin1Char('|') + QString::fromStdString(scan->state);
}

void SimpleRecoveryView::refreshJobs() {
  if (!onScreen_ || !loads_) return;
  // An empty optional is unequal to any key, so after stopJobs both comparisons ask for a restart.
  if (catalogKey_ != simpleMatchingKey(model_)) restartCatalogJob();
  if (scanKey_ != scanJobKey()) restartScanJob();
}

void SimpleRecoveryView::restartCatalogJob() {
  catalogJob_.cancel();
  // The key is stored before the job starts: a model change raised during the start then finds it
  // matching and does not start a second job from refreshJobs.
  catalogKey_ = simpleMatchingKey(model_);
  // The job gets its own copy of the operations and runs with the model, not the page, as its
  // context. A cancelled job that still has a step to do therefore does not reach into a page that
  // is gone.
  catalogJob_ = start(&model_, model_.scheduler(), catalogMatchJob(model_, parts_.operations));
}

void SimpleRecoveryView::restartScanJob() {
  scanJob_.cancel();
  scanKey_ = scanJobKey();
  scanJob_ = start(&model_, model_.scheduler(), scanJob(model_, parts_.operations));
}

void SimpleRecoveryView::stopJobs() {
  catalogJob_.cancel();
  scanJob_.cancel();
  startupJob_.cancel();
  catalogKey_.reset();
  scanKey_.reset();
}

void SimpleRecoveryView::saveForChange() {
  // Changes to the selection or destination made while the page is hidden are not saved from here,
  // nor are those of a page that does not load its data.
  if (!onScreen_ || !loads_ || !parts_.operations.saveSession) return;
  parts_.operations.saveSession(model_);
}

void SimpleRecoveryView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window sends a show event too. hideEvent left onScreen_ set in that
  // case, so nothing is started a second time.
  if (onScreen_) return;
  onScreen_ = true;
  QWidget* top = window();
  // Kept for hideEvent to put back. When the page is itself the window there is no earlier title
  // of another owner to keep.
  if (top != this && !titleBeforeShow_) titleBeforeShow_ = top->windowTitle();
  shownTitle_.clear();
  refreshWindowTitle();
  if (parts_.toolbar) {
    auto* main = qobject_cast<QMainWindow*>(top);
    // Made on the first showing and reused later; if the window destroyed it in between, the
    // QPointer is null and a new one is made.
    if (!toolbar_) toolbar_ = parts_.toolbar(model_, top);
    if (main && toolbar_) {
      main->addToolBar(toolbar_);
      // removeToolBar in hideEvent also hides the tool bar, and adding it again does not undo
      // that.
      toolbar_->show();
    }
  }
  if (loads_) {
    // The start-up job runs once per showing; the keyed ones start with their current keys.
    startupJob_ = start(&model_, model_.scheduler(), startupJob(model_, parts_.operations));
    restartCatalogJob();
    restartScanJob();
  }
  // The model may have named a group while the page was hidden, when followGallery refused to open
  // anything.
  followGallery();
}

void SimpleRecoveryView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A minimised window stays on screen as far as the page's work goes.
  if (event->spontaneous() || !onScreen_) return;
  onScreen_ = false;
  stopJobs();
  if (auto* main = qobject_cast<QMainWindow*>(window()); main && toolbar_) main->removeToolBar(toolbar_);
  if (titleBeforeShow_) window()->setWindowTitle(*titleBeforeShow_);
  titleBeforeShow_.reset();
  shownTitle_.clear();
  if (gallery_) {
    SimplePreviewGallery* gallery = gallery_.data();
    // Cleared before reject so that the finished handler sees the gallery has been let go and
    // leaves its deletion to this code. The handler still makes the model forget the group, so the
    // gallery does not reopen at the next showing.
    gallery_.clear();
    static_cast<QDialog*>(gallery)->reject();
    gallery->deleteLater();
  }
}

void SimpleRecoveryView::followGallery() {
  const std::optional<int>& id = model_.simpleInspectGroupId();
  // Closes a gallery that no longer fits. Say it shows group 3 and the model moves to 5: it is
  // rejected, the handler leaves 5 in place because it is not 3, and the code below opens a
  // gallery for 5.
  if (gallery_ && (!id || gallery_->groupId() != *id)) {
    SimplePreviewGallery* gallery = gallery_.data();
    gallery_.clear();
    static_cast<QDialog*>(gallery)->reject();
    gallery->deleteLater();
  }
  if (!id || gallery_ || !onScreen_) return;
  auto* gallery = parts_.reduceMotion ? new SimplePreviewGallery(model_, *id, parts_.reduceMotion, window())
                                      : new SimplePreviewGallery(model_, *id, window());
  gallery_ = gallery;
  gallery->setWindowModality(Qt::WindowModal);
  // However it closes (Escape, "Sluiten", the window), the model forgets the group.
  connect(gallery, &QDialog::finished, this, [this, gallery] {
    // Only the gallery's own group is cleared; a newer one that the model already names must
    // survive the old dialog's closing.
    if (model_.simpleInspectGroupId() == gallery->groupId()) model_.setSimpleInspectGroupId(std::nullopt);
    // False when followGallery or hideEvent closed the gallery, or when the line above made
    // followGallery do so; they have then scheduled the deletion themselves.
    if (gallery_ == gallery) {
      gallery_.clear();
      gallery->deleteLater();
    }
  });
  gallery->open();
}

void SimpleRecoveryView::askToDeleteScan() {
  // A second request while the question is open brings the existing box forward instead of
  // stacking another.
  if (confirmation_) {
    confirmation_->raise();
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Warning, localized("Reelkeep"), localized("Deze scan verwijderen?"),
                              QMessageBox::NoButton, window());
  box->setObjectName(QStringLiteral("scan-deletion-confirmation"));
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(
      localized("De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je "
                "schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen."));
  box->setWindowModality(Qt::WindowModal);
  QPushButton* remove = box->addButton(localized("Scan verwijderen"), QMessageBox::DestructiveRole);
  remove->setObjectName(QStringLiteral("delete-scan"));
  setDestructive(*remove, true);
  QPushButton* cancel = box->addButton(localized("Annuleer"), QMessageBox::RejectRole);
  // Escape and Return both end in the cancel button, so deleting takes a press on the other one.
  box->setEscapeButton(cancel);
  box->setDefaultButton(cancel);
  confirmation_ = box;
  connect(box, &QMessageBox::finished, this, [this, box, remove] {
    // Compared by button, since with custom buttons the result code that `finished` carries has no
    // fixed meaning. It is read while the box is certain to exist.
    const bool confirmed = box->clickedButton() == remove;
    // deleteLater leaves the box alive until control returns to the event loop; clearing the
    // pointer now lets a new request open a new box right away.
    if (confirmation_ == box) confirmation_.clear();
    box->deleteLater();
    if (confirmed) confirmDeletion();
  });
  // Returns at once; the answer comes through the handler above.
  box->open();
}

void SimpleRecoveryView::confirmDeletion() {
  // The scan current at the press; the deletion runs to its end even when the page goes.
  const ScanStatus* scan = simpleScanJob(model_);
  // The scan may have gone while the question was open; then nothing is deleted.
  if (!scan || !parts_.operations.deleteScan) return;
  // The scan is passed by value, so the deletion does not depend on the model's pointer. Its
  // handle is not kept, which puts it out of reach of stopJobs.
  start(&model_, model_.scheduler(), parts_.operations.deleteScan(model_, *scan));
}

}  // namespace app
