// The guided wizard's window toolbar: the product mark, the source disk's protection badge, the
// safe-eject button and the "Meer" menu with the less frequent actions on the chosen disk and its
// scans. It keeps no state of its own beyond what it last drew: each change of a model row it reads
// works out the few facts it shows and touches its widgets only when one of them differs, so the
// scan and catalog polls, which announce every reply, redraw nothing while nothing shown changes.
// The menu's entries are made when it opens, and again while it is open only when they differ.
// GUI thread only.
#pragma once

#include <QString>
#include <QToolBar>

#include <functional>
#include <optional>
#include <vector>

#include "app/base/core/task.h"

class QAction;
class QMenu;
class QToolButton;

namespace app {

class AppModel;

// What the toolbar starts. An empty entry leaves its menu entry shown but disabled.
struct RecoveryToolbarActions {
  std::function<Task<void>(AppModel&)> eject;
  std::function<Task<void>(AppModel&, QString jobId)> selectScan;
  std::function<void(AppModel&)> newScan;
  std::function<Task<void>(AppModel&)> askForHealthyFolder;
  std::function<void(AppModel&)> exportDiagnostics;
  // The page's question before a scan is deleted; the page owns the confirmation and the deletion.
  std::function<void()> askToDeleteScan;

  // The application's own operations; `askToDeleteScan` is the page's to fill.
  static RecoveryToolbarActions standard();
};

// The wizard's work that the disk must not be ejected or switched under: a fragment export, an
// eject or a restore runs.
bool simpleRecoveryBusy(AppModel& model);

// "Nieuwe scan van deze schijf": stops the previews, saves the session and shows the disk step.
void simpleStartNewScanOfDisk(AppModel& model);

// What the toolbar shows outside its menu.
struct RecoveryToolbarState {
  bool ejectShown = false;
  bool ejectEnabled = false;
  bool menuShown = false;
  bool operator==(const RecoveryToolbarState&) const = default;
};
RecoveryToolbarState recoveryToolbarState(AppModel& model);

// What the "Meer" menu holds.
struct RecoveryMenuContents {
  struct Scan {
    QString jobId;
    QString label;
    bool operator==(const Scan&) const = default;
  };
  std::vector<Scan> pickerScans;  // the scan picker's entries; empty when it is not shown
  QString currentJobId;           // the picker's marked entry; empty: none
  bool pickerEnabled = false;
  bool newScanEnabled = false;
  bool scanEntriesShown = false;  // the entries that need a current scan
  bool deleteEnabled = false;
  bool operator==(const RecoveryMenuContents&) const = default;
};
RecoveryMenuContents recoveryMenuContents(AppModel& model);

class RecoveryToolbar final : public QToolBar {
 public:
  RecoveryToolbar(AppModel& model, RecoveryToolbarActions actions, QWidget* parent = nullptr);

  // The parts, for tests.
  QAction& ejectAction() const { return *ejectItem_; }
  QToolButton& ejectButton() const { return *eject_; }
  QAction& moreAction() const { return *moreItem_; }
  QToolButton& moreButton() const { return *more_; }
  QMenu& moreMenu() const { return *menu_; }
  // The scan picker's submenu while the menu holds one, else null.
  QMenu* scanPicker() const;
  // How often the toolbar changed its widgets (the menu's entries included) since it was made.
  int redraws() const { return redraws_; }

 private:
  void update();
  void rebuildMenu(const RecoveryMenuContents& contents);

  AppModel& model_;
  RecoveryToolbarActions actions_;
  QToolButton* eject_;
  QAction* ejectItem_;
  QToolButton* more_;
  QAction* moreItem_;
  QMenu* menu_;
  QMenu* picker_ = nullptr;
  std::optional<RecoveryToolbarState> shown_;
  std::optional<RecoveryMenuContents> built_;
  int redraws_ = 0;
};

}  // namespace app
