/*
 * Builds the disk page in two layers. The constructor makes the fixed frame once: title line,
 * advice, action row, note and image group. rebuild() then fills in whatever depends on the model:
 * the drive list, the protection panel, the issue lines and the state of the buttons. It runs once
 * at construction and again after a change to a subscribed model property, so a click never edits
 * the page directly; it changes the model or starts a task, and the page redraws from the result.
 * Showing and hiding the page starts and cancels the connect window task.
 */
#include "app/views/wizard/disk_step.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/first_run/first_run_views.h"
#include "app/work/disks/source_protection_model.h"
#include "app/views/jobs/physical_device_row.h"
#include "app/work/jobs/new_job_form.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"
#include "app/records/previews/failure_texts.h"
#include "app/work/search/disk_search.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

// A null `colour` gives a plain QLabel that follows the palette; otherwise the label is themed.
// The format is fixed to plain text because some texts come from the model, such as discovery
// details, and Qt would otherwise guess whether they are markup.
QLabel* textLabel(const QString& text, const QFont& font, const ThemeColour* colour, QWidget* parent) {
  QLabel* label = colour ? new ThemedLabel(text, *colour, parent) : new QLabel(text, parent);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// A symbol and a text on one line, both in `colour`.
QWidget* symbolLine(const QString& symbol, const QString& text, const ThemeColour& colour, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* icon = new QLabel(line);
  // The pixmap label carries no text, which is what lets issueLines() tell it apart from the
  // message beside it.
  icon->setPixmap(reelkeepSymbol(symbol).pixmap(14, 14));
  layout->addWidget(icon, 0, Qt::AlignTop);
  auto* label = textLabel(text, ReelkeepFont::ui(12), &colour, line);
  label->setObjectName(QStringLiteral("line-text"));
  layout->addWidget(label, 1);
  return line;
}

// A small indeterminate indicator laid over `button`, shown in place of its label while busy.
QProgressBar* busyIndicator(QPushButton& button) {
  // The bar is a child of the button but in no layout, so it moves with the button and setBusy()
  // has to place it.
  auto* bar = new QProgressBar(&button);
  // Equal limits of 0 make Qt draw a moving bar instead of a percentage.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedSize(20, 6);
  bar->hide();
  return bar;
}

// Swaps the label for the indicator and back. The accessible name keeps the label in both states,
// since the visible text is empty while busy. The indicator is centred from the button's size at
// the moment of the call: a 200 by 32 button with the 20 by 6 bar puts it at (90, 13).
void setBusy(QPushButton& button, QWidget& indicator, bool busy, const QString& label) {
  button.setText(busy ? QString() : label);
  button.setAccessibleName(label);
  indicator.setVisible(busy);
  indicator.move((button.width() - indicator.width()) / 2, (button.height() - indicator.height()) / 2);
}

}  // namespace

// Worked out from the model on each call, with nothing cached. The order decides which reason is
// reported when several hold: with no disk chosen and no engine found the answer is noDisk.
// rebuild() uses it to enable the search button, and the click handler asks again before it starts
// anything.
std::optional<SimpleSearchBlock> simpleSearchBlock(const AppModel& model) {
  if (model.isStartingPhysicalScan()) return SimpleSearchBlock::starting;
  if (!model.selectedPhysicalDeviceIdentity()) return SimpleSearchBlock::noDisk;
  if (!model.engineDescriptor()) return SimpleSearchBlock::noEngine;
  if (model.privilegedHelperRequiresUpdate()) return SimpleSearchBlock::helperNeedsUpdate;
  if (model.isRegisteringPrivilegedHelper()) return SimpleSearchBlock::registeringHelper;
  if (!model.installLocation().allowsHelperSetup()) return SimpleSearchBlock::helperSetupNotAllowed;
  if (simpleSearchRunning(model)) return SimpleSearchBlock::searchRunning;
  return std::nullopt;
}

// Binds each entry to the application's own operation. The entries that return a Task leave
// starting it to the page, through runTask() or showEvent().
SimpleDiskStep::Actions SimpleDiskStep::Actions::standard() {
  Actions actions;
  // The `app::` is needed: inside Actions the bare name would find the member of the same name,
  // not the free function.
  actions.keepConnectWindowOpen = [](AppModel& model) { return app::keepConnectWindowOpen(model); };
  actions.refreshDevices = [](AppModel& model) { return refreshPhysicalDevices(model); };
  actions.selectDevice = [](AppModel& model, const PhysicalDeviceDescriptor& device) {
    selectPhysicalDevice(model, device);
  };
  // The device comes by value, so the operation gets a descriptor of its own that does not depend
  // on the row or list it was read from.
  actions.releaseProtection = [](AppModel& model, PhysicalDeviceDescriptor device) {
    return releaseSourceProtection(model, std::move(device));
  };
  actions.resumeScan = [](AppModel& model, QString jobId) { return resumePhysicalScan(model, std::move(jobId)); };
  actions.search = [](AppModel& model) { return simpleSearchDrive(model); };
  actions.chooseImage = [](AppModel& model) { chooseSource(model); };
  return actions;
}

// Makes the widgets that live as long as the page and connects their signals. The order matters at
// the end: rebuild() uses the layouts and buttons made here, so it can run only after all of them
// exist.
SimpleDiskStep::SimpleDiskStep(AppModel& model, Actions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
  auto* page = new QVBoxLayout(this);
  page->setSpacing(16);
  auto* column = new QVBoxLayout;
  column->setSpacing(16);
  page->addLayout(column);

  // 1. and 2. The connect advice, and the disk access card while the disk is refused. The card
  // is made the first time the disk is refused: most starts never show it, and its drawn
  // symbols and wrapped text would otherwise be built before the window's first paint.
  column->addWidget(new ConnectAdvice(model, this));
  // Kept so that rebuild() can insert the access card later. The connect advice is item 0 of this
  // column, which makes index 1 the place right below it.
  accessColumn_ = column;

  // 3. The drive list's title line; the list itself, the protection and the issues (4–6) are
  // made again whenever what they show changes.
  auto* drives = new QVBoxLayout;
  drives->setSpacing(10);
  auto* title = new QHBoxLayout;
  title->addWidget(textLabel(localized("Kies je bron"), ReelkeepFont::display(18), nullptr, this), 0, Qt::AlignVCenter);
  title->addStretch(1);
  refresh_ = new QPushButton(reelkeepSymbol(QStringLiteral("arrow.clockwise")), localized("Vernieuw"), this);
  setButtonKind(*refresh_, ButtonKind::link);
  refreshBusy_ = busyIndicator(*refresh_);
  title->addWidget(refresh_, 0, Qt::AlignVCenter);
  drives->addLayout(title);
  column->addLayout(drives);
  // Holds three items from top to bottom: the list box, the advice lines and `built_`. The first
  // two stay; `built_` is replaced and added at the end again, so the order holds across rebuilds.
  sections_ = new QVBoxLayout;
  sections_->setSpacing(16);
  column->addLayout(sections_);
  // A lasting slot for a list that is replaced. Adding a new list straight to `sections_` would
  // put it below the advice lines.
  listBox_ = new QWidget(this);
  auto* listBox = new QVBoxLayout(listBox_);
  listBox->setContentsMargins(0, 0, 0, 0);
  sections_->addWidget(listBox_);
  // 4. The connection advice lines stay between the list and the protection (both made again
  // on changes), so their ticking survives a rebuild.
  adviceLines_ = new ConnectionAdviceLines(model, this);
  sections_->addWidget(adviceLines_);

  // 7. The action row.
  auto* actionRow = new QHBoxLayout;
  actionRow->setSpacing(10);
  previous_ = new QPushButton(localized("Toon eerdere vondsten"), this);
  setControlSize(*previous_, ControlSize::large);
  actionRow->addWidget(previous_, 0, Qt::AlignVCenter);
  actionRow->addStretch(1);
  search_ = new QPushButton(reelkeepSymbol(QStringLiteral("magnifyingglass")), localized("Doorzoek deze schijf"), this);
  setButtonKind(*search_, ButtonKind::primary);
  setControlSize(*search_, ControlSize::large);
  // Qt acts on a default button in dialogs; the two shortcuts further down make the keys work when
  // the page sits in another kind of window.
  search_->setDefault(true);
  searchBusy_ = busyIndicator(*search_);
  actionRow->addWidget(search_, 0, Qt::AlignVCenter);
  column->addLayout(actionRow);

  // 8. The note.
  column->addWidget(textLabel(localized("De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de "
                                        "hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf "
                                        "van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan."),
                              ReelkeepFont::ui(10), &ReelkeepTheme::ink2(), this));

  // The disk-image group, closed until the user opens it.
  imageToggle_ = new QPushButton(localized("Werken vanaf een schijfimage"), this);
  imageToggle_->setCheckable(true);
  setButtonKind(*imageToggle_, ButtonKind::link);
  page->addWidget(imageToggle_, 0, Qt::AlignLeft);
  imageBody_ = new QWidget(this);
  auto* image = new QVBoxLayout(imageBody_);
  image->setContentsMargins(0, 10, 0, 0);
  image->setSpacing(12);
  image->addWidget(textLabel(localized("Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke "
                                       "schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt "
                                       "daarbij niet automatisch een image."),
                             ReelkeepFont::ui(12), &ReelkeepTheme::ink2(), imageBody_));
  chooseImage_ = new QPushButton(localized("Kies een bestaande schijfimage…"), imageBody_);
  image->addWidget(chooseImage_, 0, Qt::AlignLeft);
  // Starts hidden to match the unchecked toggle. `toggled` is sent only on a change, so the
  // connection below would not set this first state.
  imageBody_->hide();
  page->addWidget(imageBody_);
  page->addStretch(1);
  connect(imageToggle_, &QPushButton::toggled, imageBody_, &QWidget::setVisible);

  connect(refresh_, &QPushButton::clicked, this, [this] { runTask(actions_.refreshDevices(model_)); });
  connect(previous_, &QPushButton::clicked, this, [this] { model_.setSimpleShowDiskPicker(false); });
  connect(search_, &QPushButton::clicked, this, [this] {
    // Asked again at the click, because the button's enabled state dates from the last rebuild.
    if (!simpleSearchBlock(model_)) runTask(actions_.search(model_));
  });
  // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its own
  // shortcut. Both go through click() and so through the same check as the mouse.
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (search_->isVisibleTo(this) && search_->isEnabled()) search_->click();
    });
  }
  // The disk image: the advanced interface with the image source, before the file panel opens.
  connect(chooseImage_, &QPushButton::clicked, this, [this] {
    model_.setSourceSelection(NewJobSourceSelection::forensicImage);
    // The wizard's notice speaks of the wizard's page; the advanced page starts without it.
    model_.setNotice(std::nullopt);
    model_.setAdvancedMode(true);
    model_.setSelection(std::nullopt);
    model_.setGlobalError(std::nullopt);
    // An empty entry is allowed here and for keepConnectWindowOpen; calling an empty std::function
    // would throw. The other entries are called without a check, so a custom Actions must fill
    // them in before their controls are used.
    if (actions_.chooseImage) actions_.chooseImage(model_);
  });

  // Drawn once before subscribing: the wizard's derived values (the current scan, whether a
  // search runs) are then brought up to date before this page reads them after a change.
  rebuild();
  using P = AppModelProperty;
  // This list has to cover what rebuild() reads, also through functions such as
  // simpleSearchBlock() and simpleScanJob(). A property left out would leave the page showing its
  // old value until another listed one changes.
  model.subscribe({P::physicalDevices, P::selectedPhysicalDeviceIdentity, P::isDiscoveringPhysicalDevices,
                   P::physicalDeviceDiscoveryFailed, P::physicalDeviceDiscoveryDetail, P::driveConnections,
                   P::protectedSourceIdentities, P::sourceProtectionMessage, P::physicalScanJobs,
                   P::selectedPhysicalScanJobId, P::simpleCatalog, P::simpleCatalogIssue, P::simpleCarve,
                   P::isStartingPhysicalScan, P::engineDescriptor, P::privilegedHelperRequiresUpdate,
                   P::isRegisteringPrivilegedHelper, P::installLocation, P::needsFullDiskAccess},
                  this, [this] { rebuild(); });
}

// The connect window task belongs to the page being shown, so it ends with the page if it was not
// cancelled by a hide before.
SimpleDiskStep::~SimpleDiskStep() { connectWindow_.cancel(); }

// An empty handle and a finished task both count as not running, so showEvent() may start a new
// task in either case.
bool SimpleDiskStep::connectWindowRunning() const { return !connectWindow_.empty() && !connectWindow_.finished(); }

void SimpleDiskStep::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  adviceLines_->setTicking(true);
  // Show events can come more than once, for example when a minimised window returns. The check
  // keeps a second task from starting beside a running one.
  if (!connectWindowRunning() && actions_.keepConnectWindowOpen) {
    connectWindow_ = start(this, model_.scheduler(), actions_.keepConnectWindowOpen(model_));
  }
}

// The counterpart of showEvent(): the ticking and the connect window both stop while the page is
// out of sight.
void SimpleDiskStep::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  adviceLines_->setTicking(false);
  connectWindow_.cancel();
}

// Passes the model, not the page, to start() and keeps no handle. The page's own cancels reach
// only `connectWindow_`, so hiding or closing it does not call off a refresh, search, release or
// resume begun here.
void SimpleDiskStep::runTask(Task<void> task) { start(&model_, model_.scheduler(), std::move(task)); }

// Looks only in the current `list_`. Rows of a replaced list may still await deletion, but they
// hang under the old widget and are not counted.
QList<QWidget*> SimpleDiskStep::deviceRows() const {
  QList<QWidget*> rows;
  if (!list_) return rows;
  for (auto* row : list_->findChildren<PhysicalDeviceRow*>(Qt::FindDirectChildrenOnly)) rows << row;
  return rows;
}

// One fewer than the rows: three disks give 2, while one disk or none gives 0.
int SimpleDiskStep::dividerCount() const {
  return list_ ? static_cast<int>(list_->findChildren<QFrame*>(QStringLiteral("device-divider")).size()) : 0;
}

QStringList SimpleDiskStep::issueLines() const {
  QStringList lines;
  if (!issues_) return lines;
  for (auto* label : issues_->findChildren<QLabel*>()) {
    // A symbol line holds two labels, one with just a pixmap. Skipping empty texts leaves one
    // entry per message, so a catalog issue plus a failed scan gives two lines from four labels.
    if (!label->text().isEmpty()) lines << label->text();
  }
  return lines;
}

// Replaces the list and the sections below it outright, while the access card, refresh button and
// action row are updated in place. It works from the model's present values alone, so it can run
// at any time after the constructor has made the frame.
void SimpleDiskStep::rebuild() {
  const bool denied = diskAccessDenied(model_);
  // Made at most once. Later calls only show or hide the card, so it is not built again when
  // access is refused a second time.
  if (denied && !fullDiskAccess_) {
    fullDiskAccess_ = new FullDiskAccessCard(model_, false, FirstRunActions::standard(), this);
    // Under the connect advice, where the step's order puts it.
    accessColumn_->insertWidget(1, fullDiskAccess_);
  }
  if (fullDiskAccess_) fullDiskAccess_->setVisible(denied);
  const bool discovering = model_.isDiscoveringPhysicalDevices();
  // setBusy() writes the button's text at every rebuild, so the label given here must be the one
  // the constructor used. The same goes for the search button at the end.
  setBusy(*refresh_, *refreshBusy_, discovering, localized("Vernieuw"));

  // These two are the roots of all that is replaced; their children go with them. Both are null on
  // the first call. Hiding at once keeps the old parts from showing beside the new ones until the
  // event loop deletes them.
  for (QWidget* old : {static_cast<QWidget*>(built_), static_cast<QWidget*>(list_)}) {
    if (!old) continue;
    old->hide();
    old->deleteLater();  // a row or button of it may be the one being pressed
  }
  // Plain pointers into the trees just given up. Clearing them makes the accessors return null for
  // a section that this round does not build, instead of a widget about to be deleted.
  empty_ = protection_ = issues_ = nullptr;
  list_ = nullptr;
  release_ = resume_ = nullptr;
  protectionMessage_ = nullptr;
  built_ = new QWidget(this);
  auto* column = new QVBoxLayout(built_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  sections_->addWidget(built_);

  // The list, on a card.
  const auto& devices = model_.physicalDevices();
  const auto& chosen = model_.selectedPhysicalDeviceIdentity();
  list_ = new QWidget(listBox_);
  reelkeepCard(*list_, false);
  auto* rows = new QVBoxLayout(list_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // While discovery runs an empty list stays blank, since it is too early to say that no disk was
  // found.
  if (devices.empty() && !discovering) {
    empty_ = new QWidget(list_);
    empty_->setMinimumHeight(180);
    auto* empty = new QVBoxLayout(empty_);
    empty->addStretch(1);
    auto* icon = new QLabel(empty_);
    icon->setPixmap(reelkeepSymbol(QStringLiteral("externaldrive.badge.questionmark")).pixmap(32, 32));
    empty->addWidget(icon, 0, Qt::AlignHCenter);
    auto* heading = textLabel(localized("Geen externe schijf gevonden"), ReelkeepFont::ui(15, ReelkeepFont::Weight::semibold),
                              nullptr, empty_);
    heading->setAlignment(Qt::AlignHCenter);
    empty->addWidget(heading);
    auto* hint = textLabel(localized("Sluit de schijf aan en kies Vernieuw."), ReelkeepFont::ui(12), &ReelkeepTheme::ink2(),
                           empty_);
    hint->setAlignment(Qt::AlignHCenter);
    empty->addWidget(hint);
    empty->addStretch(1);
    rows->addWidget(empty_);
  }
  // Stays null when the chosen disk is not in the list. The search button can then still be
  // enabled, because simpleSearchBlock() looks at the identity alone, but no protection panel is
  // shown. It points into the model's list and is used only within this call.
  const PhysicalDeviceDescriptor* selected = nullptr;
  for (size_t k = 0; k < devices.size(); ++k) {
    const PhysicalDeviceDescriptor& device = devices[k];
    const QString identity = QString::fromStdString(device.identitySha256);
    const bool isChosen = chosen && *chosen == identity;
    // Should an identity occur twice, both rows are drawn as chosen and the first one supplies the
    // descriptor for the protection panel.
    if (isChosen && !selected) selected = &device;
    // A divider goes above every row but the first, so none is left hanging at the top or bottom
    // of the card.
    if (k > 0) {
      auto* indent = new QHBoxLayout;
      indent->setContentsMargins(64, 0, 0, 0);
      auto* divider = new QFrame(list_);
      divider->setObjectName(QStringLiteral("device-divider"));
      divider->setFixedHeight(1);
      // Without this the frame would not paint its Window colour, and that fill is the whole line.
      divider->setAutoFillBackground(true);
      QPalette line = divider->palette();
      line.setColor(QPalette::Window, ReelkeepTheme::outline().resolve());
      divider->setPalette(line);
      indent->addWidget(divider);
      rows->addLayout(indent);
    }
    const auto connection = model_.driveConnections().find(identity);
    // Stays empty for a disk whose connection the model does not know; the row is made all the
    // same.
    std::optional<DriveConnection> link;
    if (connection != model_.driveConnections().end()) link = connection->second;
    // The handler holds its own copy of the device. The model's list may have changed by the time
    // the row is pressed, and a reference into it could then be dangling.
    rows->addWidget(new PhysicalDeviceRow(device, isChosen, link,
                                          [this, device] { actions_.selectDevice(model_, device); }, list_));
  }
  listBox_->layout()->addWidget(list_);

  // The protection panel for a chosen, listed, protected disk; the protection message alone.
  if (selected && model_.protectedSourceIdentities().count(QString::fromStdString(selected->identitySha256))) {
    protection_ = new QWidget(built_);
    auto* line = new QHBoxLayout(protection_);
    line->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(symbolLine(QStringLiteral("lock.shield.fill"),
                                localized("Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is."),
                                ReelkeepTheme::ok(), protection_));
    texts->addWidget(textLabel(localized("Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf "
                                         "waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’."),
                               ReelkeepFont::ui(10.5), &ReelkeepTheme::ink2(), protection_));
    line->addLayout(texts, 1);
    release_ = new QPushButton(localized("Klaar met deze schijf"), protection_);
    setControlSize(*release_, ControlSize::small);
    release_->setToolTip(localized("Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf "
                                   "weer normaal aan."));
    const PhysicalDeviceDescriptor device = *selected;  // as drawn
    connect(release_, &QPushButton::clicked, this, [this, device] { runTask(actions_.releaseProtection(model_, device)); });
    line->addWidget(release_, 0, Qt::AlignTop);
    column->addWidget(protection_);
  }
  if (const auto& message = model_.sourceProtectionMessage()) {
    protectionMessage_ = textLabel(*message, ReelkeepFont::ui(12), &ReelkeepTheme::warning(), built_);
    column->addWidget(protectionMessage_);
  }

  // The issue lines.
  issues_ = new QWidget(built_);
  auto* issues = new QVBoxLayout(issues_);
  issues->setContentsMargins(0, 0, 0, 0);
  issues->setSpacing(8);
  if (model_.physicalDeviceDiscoveryFailed()) {
    issues->addWidget(textLabel(model_.physicalDeviceDiscoveryDetail(), ReelkeepFont::ui(12), &ReelkeepTheme::danger(),
                                issues_));
  }
  if (const auto& issue = model_.simpleCatalogIssue()) {
    issues->addWidget(symbolLine(QStringLiteral("exclamationmark.triangle"), *issue, ReelkeepTheme::warning(), issues_));
  }
  // Can be null, hence the `scan &&` tests here and at the action row. A scan in any state other
  // than failed or cancelled adds no issue line.
  const ScanStatus* scan = simpleScanJob(model_);
  if (scan && (scan->state == "failed" || scan->state == "cancelled")) {
    auto* previous = new QWidget(issues_);
    auto* line = new QHBoxLayout(previous);
    line->setContentsMargins(0, 0, 0, 0);
    // The error code is passed as a view into the scan's own string, which is enough because the
    // message is made within this statement. A failed scan without a code passes none.
    const QString text = scan->state == "failed"
                             ? scanFailureMessage(scan->errorCode ? std::optional<std::string_view>(*scan->errorCode)
                                                                  : std::nullopt)
                             : localized("De vorige zoekopdracht is geannuleerd.");
    line->addWidget(symbolLine(QStringLiteral("exclamationmark.triangle"), text, ReelkeepTheme::warning(), previous), 1);
    if (scan->resumable) {
      resume_ = new QPushButton(localized("Hervat vanaf checkpoint"), previous);
      // Copied out because the button outlives this call, while `scan` points to a job that is not
      // the page's to keep.
      const QString jobId = QString::fromStdString(scan->jobId);
      connect(resume_, &QPushButton::clicked, this, [this, jobId] {
        // Closes the disk picker before the task starts, by the same model row that the earlier
        // findings button sets.
        model_.setSimpleShowDiskPicker(false);
        runTask(actions_.resumeScan(model_, jobId));
      });
      line->addWidget(resume_, 0, Qt::AlignVCenter);
    }
    issues->addWidget(previous);
  }
  // An empty box would still take its share of the column's 16 pixel spacing; a hidden one is left
  // out of the layout.
  issues_->setVisible(issues->count() > 0);
  column->addWidget(issues_);

  // The action row.
  const auto& catalog = model_.simpleCatalog();
  // Either source is enough: a completed catalog keeps the button visible while a newer scan is
  // still running or has failed. With neither a scan nor a catalog it is hidden.
  previous_->setVisible((scan && scan->state == "completed") || (catalog && catalog->state == "completed"));
  search_->setEnabled(!simpleSearchBlock(model_).has_value());
  setBusy(*search_, *searchBusy_, model_.isStartingPhysicalScan(), localized("Doorzoek deze schijf"));
}

}  // namespace app
