/*
 * Reduces the model to two small comparable values, one for the buttons and one for the "Meer"
 * menu, and draws them into Qt widgets. The toolbar remembers the values it last drew and leaves
 * its widgets alone while a newly worked out value equals the old one. Model changes and running
 * signals lead to update(); a closed menu is compared only when it is about to open. Clicks go the
 * other way, through the RecoveryToolbarActions callbacks, and the tasks these return are handed
 * to start() with the model and its scheduler.
 */
#include "app/views/wizard/recovery_toolbar.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimeZone>
#include <QToolButton>

#include <algorithm>
#include <string_view>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/symbols.h"
#include "app/views/first_run/first_run_views.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/work/disks/source_ejection.h"
#include "app/model/app_model.h"
#include "app/work/sessions/diagnostics_export.h"
#include "app/work/sessions/scan_deletion.h"
#include "app/work/sessions/session_saving.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/work/templates/reference_templates.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

// The folder's recordings are kept by the operation itself; the toolbar only starts it.
Task<void> chooseHealthyFolder(AppModel& model) {
  // Awaiting the list of URLs here and dropping it fits the operation to the Task<void> that the
  // action's signature asks for.
  std::vector<QUrl> chosen = co_await simpleAskForHealthyFolder(model);
  static_cast<void>(chosen);
}

// The state is compared as exact text, so a state outside these three, an empty one included,
// counts as not active.
bool scanIsActive(const ScanStatus& scan) {
  constexpr std::string_view active[] = {"preparing", "running", "cancelling"};
  return std::find(std::begin(active), std::end(active), scan.state) != std::end(active);
}

}  // namespace

// Leaves askToDeleteScan empty, so the delete entry stays disabled until the caller fills it, even
// when the scan could be deleted.
RecoveryToolbarActions RecoveryToolbarActions::standard() {
  RecoveryToolbarActions actions;
  actions.eject = [](AppModel& model) { return simpleEjectSource(model); };
  actions.selectScan = [](AppModel& model, QString jobId) { return simpleSelectScan(model, std::move(jobId)); };
  actions.newScan = [](AppModel& model) { simpleStartNewScanOfDisk(model); };
  actions.askForHealthyFolder = chooseHealthyFolder;
  actions.exportDiagnostics = [](AppModel& model) { exportSimpleDiagnostics(model); };
  return actions;
}

bool simpleRecoveryBusy(AppModel& model) {
  return model.fragmentExport().running() || model.simpleEjecting() || model.simpleRestoring();
}

// The restore step's "Andere schijf" button runs the same three steps in the same order, so a
// change here concerns that button too.
void simpleStartNewScanOfDisk(AppModel& model) {
  simpleCancelPreview(model);
  simpleSaveSession(model);
  model.setSimpleShowDiskPicker(true);
}

RecoveryToolbarState recoveryToolbarState(AppModel& model) {
  RecoveryToolbarState state;
  const PhysicalDeviceDescriptor* device = simpleSelectedDevice(model);
  // Without a selected device the defaults stand: no eject button and no menu.
  if (!device) return state;
  const QString identity = QString::fromStdString(device->identitySha256);
  // Identities are compared rather than pointers, so the button goes away once this device is
  // listed as ejected.
  state.ejectShown = simpleStage(model) != SimpleStage::chooseDisk && !model.ejectedSourceIdentities().contains(identity);
  // Running work disables the button but leaves it in place.
  state.ejectEnabled = !simpleRecoveryBusy(model);
  const ScanStatus* scan = simpleScanJob(model);
  // The menu is there without a scan as well; a scan in the state "running", for example, takes it
  // away until the state changes.
  state.menuShown = !scan || !scanIsActive(*scan);
  return state;
}

RecoveryMenuContents recoveryMenuContents(AppModel& model) {
  RecoveryMenuContents contents;
  const ScanStatus* current = simpleScanJob(model);
  const auto scans = simpleDiskScans(model);
  // One scan leaves nothing to choose between, so the list stays empty below two. Three scans give
  // three entries, in the order of simpleDiskScans().
  if (scans.size() >= 2) {
    const QLocale& locale = Localization::shared().locale();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const ScanStatus* scan : scans) {
      contents.pickerScans.push_back({QString::fromStdString(scan->jobId), simpleScanLabel(*scan, locale, zone)});
    }
  }
  if (current) contents.currentJobId = QString::fromStdString(current->jobId);

  const bool busy = simpleRecoveryBusy(model);
  const bool preparing = model.sceneAnalysis().running();
  const bool previewRun = !model.simplePreviewTask().empty();
  const bool loading = model.simpleSessionLoading();
  // The picker is also held back while a group is being previewed. A new scan is not, as
  // simpleStartNewScanOfDisk() cancels the preview first.
  contents.pickerEnabled = !(busy || loading || preparing || previewRun || model.simplePreviewingGroupId());
  contents.newScanEnabled = !(busy || preparing || previewRun || loading);
  contents.scanEntriesShown = current != nullptr;
  // The test for a current scan has to come first, because the pointer is dereferenced after it.
  contents.deleteEnabled = current && canDeleteScan(model, *current);
  return contents;
}

// Makes every widget before the first update(), which uses the buttons, their actions and the menu
// without a null check. The model is held by reference and must outlive the toolbar.
RecoveryToolbar::RecoveryToolbar(AppModel& model, RecoveryToolbarActions actions, QWidget* parent)
    : QToolBar(parent), model_(model), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("recoveryToolbar"));
  setMovable(false);
  setFloatable(false);
  // The wizard's actions live here only, so the window's context menu offers no way to hide it.
  toggleViewAction()->setVisible(false);
  setIconSize(QSize(16, 16));
  // Qt's own button for the actions that no longer fit a narrow window has no name of its own.
  if (auto* rest = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
    rest->setAccessibleName(localized("Meer knoppen"));

  addWidget(new ReelkeepMark(24, this));
  // A widget placed on a tool bar is shown and hidden through its action only, so the badge,
  // which hides itself while the helper is being checked, sits in a holder of its own.
  auto* badgeHolder = new QWidget(this);
  auto* badgeLayout = new QHBoxLayout(badgeHolder);
  badgeLayout->setContentsMargins(8, 0, 8, 0);
  badgeLayout->addWidget(new ProtectionBadge(model, badgeHolder));
  addWidget(badgeHolder);
  auto* spacer = new QWidget(this);
  // The expanding spacer takes the free width and so pushes the two buttons to the far end.
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  addWidget(spacer);

  const QString ejectText = localized("Schijf veilig uitwerpen");
  eject_ = new QToolButton(this);
  eject_->setIcon(reelkeepSymbol(QStringLiteral("eject")));
  eject_->setText(ejectText);
  eject_->setToolTip(ejectText);
  eject_->setAccessibleName(ejectText);
  eject_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Both parts are kept: update() shows and hides through this action, but enables and disables
  // the button itself.
  ejectItem_ = addWidget(eject_);
  connect(eject_, &QToolButton::clicked, this, [this] {
    // Calling an empty std::function throws, hence the test before each callback.
    if (actions_.eject) start(&model_, model_.scheduler(), actions_.eject(model_));
  });

  const QString moreText = localized("Meer");
  menu_ = new QMenu(this);
  more_ = new QToolButton(this);
  more_->setIcon(reelkeepSymbol(QStringLiteral("ellipsis.circle")));
  more_->setText(moreText);
  more_->setToolTip(moreText);
  more_->setAccessibleName(moreText);
  more_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  more_->setPopupMode(QToolButton::InstantPopup);
  more_->setMenu(menu_);
  moreItem_ = addWidget(more_);
  // Qt emits aboutToShow before the menu appears, so the entries are in place in time. At the
  // first opening built_ is empty and the menu is made unconditionally.
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    const RecoveryMenuContents contents = recoveryMenuContents(model_);
    if (!built_ || *built_ != contents) rebuildMenu(contents);
  });

  // Worked out once before subscribing, so that the wizard's derived values are brought up to
  // date before this toolbar reads them after a change.
  update();
  using P = AppModelProperty;
  // These rows have to cover what recoveryToolbarState() and recoveryMenuContents() read. A fact
  // added there without its row here would stay out of date until something else changes.
  model.subscribe({P::physicalDevices, P::selectedPhysicalDeviceIdentity, P::ejectedSourceIdentities,
                   P::physicalScanJobs, P::selectedPhysicalScanJobId, P::simpleEjecting, P::simpleRestoring,
                   P::simpleShowDiskPicker, P::simpleResults, P::simpleFileRestoreSummary, P::needsFullDiskAccess,
                   P::simpleCatalog, P::simpleSessionLoading, P::simplePreviewTask, P::simplePreviewingGroupId},
                  this, [this] { update(); });
  // The export and the analysis report through Qt signals instead of model rows, so they are
  // connected separately.
  connect(&model.fragmentExport(), &FragmentExportProgress::runningChanged, this, [this] { update(); });
  connect(&model.sceneAnalysis(), &SceneAnalysisProgress::runningChanged, this, [this] { update(); });
}

QMenu* RecoveryToolbar::scanPicker() const { return picker_; }

void RecoveryToolbar::update() {
  const RecoveryToolbarState state = recoveryToolbarState(model_);
  // shown_ is empty until the first call, which therefore sets the widgets whatever the state is.
  if (!shown_ || *shown_ != state) {
    ejectItem_->setVisible(state.ejectShown);
    eject_->setEnabled(state.ejectEnabled);
    moreItem_->setVisible(state.menuShown);
    // Hiding the button's action does not close a menu that is already open, so that is done here;
    // the check below then finds it closed.
    if (!state.menuShown) menu_->hide();
    shown_ = state;
    ++redraws_;
  }
  // An open menu follows the model; a closed one is made again when it opens.
  if (menu_->isVisible()) {
    const RecoveryMenuContents contents = recoveryMenuContents(model_);
    if (!built_ || *built_ != contents) rebuildMenu(contents);
  }
}

void RecoveryToolbar::rebuildMenu(const RecoveryMenuContents& contents) {
  // clear() deletes only actions the menu owns. The submenu's action belongs to picker_, so the
  // submenu has to be disposed of separately.
  menu_->clear();
  if (picker_) {
    picker_->hide();
    // Deletion waits for the event loop because a rebuild may come while the picker is still in
    // use; the pointer is cleared at once so that scanPicker() does not return the old menu.
    picker_->deleteLater();
    picker_ = nullptr;
  }

  if (!contents.pickerScans.empty()) {
    picker_ = new QMenu(localized("Scan bekijken"), menu_);
    auto* group = new QActionGroup(picker_);
    group->setExclusive(true);
    for (const RecoveryMenuContents::Scan& scan : contents.pickerScans) {
      QAction* entry = picker_->addAction(scan.label);
      entry->setData(scan.jobId);
      entry->setCheckable(true);
      entry->setChecked(scan.jobId == contents.currentJobId);
      group->addAction(entry);
      // The lambda outlives `contents`, so it needs its own copy of the id.
      const QString jobId = scan.jobId;
      connect(entry, &QAction::triggered, this, [this, jobId] {
        // The mark moved with the click; the next opening draws it from the model again, so a
        // switch the model refuses does not leave it on the wrong scan.
        built_.reset();
        const ScanStatus* current = simpleScanJob(model_);
        // The comparison uses the model at the time of the click. Choosing the scan that is
        // already current starts nothing.
        if (current && QString::fromStdString(current->jobId) == jobId) return;
        if (actions_.selectScan) start(&model_, model_.scheduler(), actions_.selectScan(model_, jobId));
      });
    }
    // addMenu() returns the submenu's own action; disabling it closes off the whole picker.
    QAction* pickerEntry = menu_->addMenu(picker_);
    pickerEntry->setEnabled(contents.pickerEnabled);
    menu_->addSeparator();
  }

  QAction* newScan = menu_->addAction(localized("Nieuwe scan van deze schijf"));
  newScan->setEnabled(contents.newScanEnabled && bool(actions_.newScan));
  connect(newScan, &QAction::triggered, this, [this] {
    if (actions_.newScan) actions_.newScan(model_);
  });

  // These entries work on the current scan, so they are left out when there is none.
  if (contents.scanEntriesShown) {
    menu_->addSeparator();
    QAction* healthy = menu_->addAction(localized("Kies een hele opname van dezelfde camera…"));
    healthy->setEnabled(bool(actions_.askForHealthyFolder));
    connect(healthy, &QAction::triggered, this, [this] {
      if (actions_.askForHealthyFolder) start(&model_, model_.scheduler(), actions_.askForHealthyFolder(model_));
    });
    QAction* diagnostics = menu_->addAction(localized("Exporteer diagnostiek…"));
    diagnostics->setEnabled(bool(actions_.exportDiagnostics));
    connect(diagnostics, &QAction::triggered, this, [this] {
      if (actions_.exportDiagnostics) actions_.exportDiagnostics(model_);
    });
    menu_->addSeparator();
    QAction* remove = menu_->addAction(reelkeepSymbol(QStringLiteral("trash")), localized("Scan verwijderen…"));
    // Two conditions meet here: the model must allow the deletion and the page must have supplied
    // its question.
    remove->setEnabled(contents.deleteEnabled && bool(actions_.askToDeleteScan));
    connect(remove, &QAction::triggered, this, [this] {
      if (actions_.askToDeleteScan) actions_.askToDeleteScan();
    });
  }

  // Kept for the comparisons in update() and at the next opening; equal contents then skip the
  // rebuild.
  built_ = contents;
  ++redraws_;
}

}  // namespace app
