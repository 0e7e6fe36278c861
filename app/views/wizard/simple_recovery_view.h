// The guided wizard's page, the main window's content while the advanced mode is off: the step
// of the model's stage (disk step, findings list, restore step) under its header, the eject
// line, the banners, the session warning, the notice and the engineering warning in one
// scrolling column, and the recovery bar at the foot while the findings are listed. It carries
// the window's title, the tool bar the shell gives it, the scan deletion's confirmation and the
// preview gallery of the group the model names.
//
// While it is on screen it keeps the model current with three jobs: the catalog matches (again
// whenever their key changes), the scan's pages and session (again whenever the current scan or
// its state changes; for a completed scan also its preparation and fragment choice) and, once
// per showing, the devices, the helper, the adopted catalog and carve, the session and the
// names read again. A changed key cancels its job and starts it anew; a cancelled job goes on
// with its next step, each operation keeping its own guards. Each change of the chosen
// recordings, files, carved files or destination saves the session once. None of this runs for
// a page made with `automaticallyLoadsData` false.
//
// Each step widget is made when first needed and kept; only the one on screen works. A model
// change redraws only what it changed. GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/base/core/task.h"
#include "app/base/core/reveal.h"
#include "app/views/first_run/blackmagic_runtime_banner.h"
#include "app/views/first_run/first_run_views.h"
#include "app/views/lists/recovery_list_view.h"
#include "app/work/wizard/wizard.h"
#include "app/views/wizard/disk_step.h"
#include "platform/mounts.h"
#include "platform/power_source.h"

class QGroupBox;
class QLabel;
class QMessageBox;
class QScrollArea;
class QToolBar;

namespace app {

class AppModel;
class BlackmagicFindingsSource;
class RecoveryBar;
class RecoveryFindingsSource;
class SimplePreviewGallery;
class SimpleRestoreStep;

class SimpleRecoveryView final : public QWidget {
  Q_OBJECT

 public:
  // The model operations the page's jobs, handlers and deletion call; a running application
  // passes `standard()`, tests record the calls.
  struct Operations {
    using Operation = std::function<Task<void>(AppModel&)>;
    Operation refreshCatalogMatches;
    Operation loadGroupPages;
    Operation loadSession;
    // Shows what the scan's Fragments folder holds (not awaited).
    std::function<void(AppModel&, std::string scanId)> loadSceneAnalysis;
    std::function<Task<void>(AppModel&, std::string scanId, std::string sourceIdentity)> loadFragmentSelection;
    Operation resumePlannedPreparation;
    Operation refreshPhysicalDevices;
    Operation refreshPrivilegedHelperState;
    Operation adoptExistingCatalog;
    Operation adoptExistingCarve;
    Operation readNamesAgainIfGone;
    Operation takeBackNames;  // the chosen disk's names kept by the helper or the workspace
    std::function<void(AppModel&)> saveSession;
    std::function<Task<void>(AppModel&, ScanStatus)> deleteScan;
    std::function<void(AppModel&)> chooseWorkspace;  // "Kies werkmap…"
    static Operations standard();
  };

  // What the page places and calls besides the model; defaults are the running application's.
  struct Parts {
    Operations operations = Operations::standard();
    SimpleDiskStep::Actions disk = SimpleDiskStep::Actions::standard();
    // The findings list's actions; empty: the wizard's.
    std::function<RecoveryListView::Actions(AppModel&)> list;
    // The recovery bar's restore button; empty: the wizard's restore.
    std::function<void(AppModel&)> bringBack;
    Reveal reveal;  // empty: modelReveal(model)
    FirstRunActions banner = FirstRunActions::standard();
    BlackmagicRuntimeBanner::StatusProvider runtimeStatus = BlackmagicRuntime::currentStatus;
    bool engineeringBuild = false;
    std::function<bool()> reduceMotion;  // the gallery's; empty: the desktop's
    std::shared_ptr<const platform::PowerSource> power;
    const platform::MountTable* mounts = nullptr;
    // The window's tool bar, made once when the page first shows; installed on its main window
    // while the page is shown. Empty: none.
    std::function<QToolBar*(AppModel&, QWidget* window)> toolbar;
  };

  // The texts of the page header; none outside the stages that have one.
  struct Header {
    std::optional<QString> eyebrow;
    QString title;
    QString subtitle;
    bool operator==(const Header&) const = default;
  };
  static std::optional<Header> header(AppModel& model);
  // The window's title and subtitle, and the one title line of the window.
  static QString windowTitle(const AppModel& model);
  static QString windowSubtitle(const AppModel& model);
  static QString windowTitleLine(const AppModel& model);
  // A fragment export, an eject or a restore is under way.
  static bool busy(AppModel& model);

  SimpleRecoveryView(AppModel& model, bool automaticallyLoadsData, Parts parts, QWidget* parent = nullptr);
  SimpleRecoveryView(AppModel& model, bool automaticallyLoadsData, QWidget* parent = nullptr);
  ~SimpleRecoveryView() override;

  // The parts, for tests.
  SimpleStage shownStage() const { return stage_; }
  QWidget* currentStep() const;
  SimpleDiskStep* diskStep() const { return disk_; }
  RecoveryListView* listView() const { return list_; }
  SimpleRestoreStep* restoreStep() const { return restore_; }
  RecoveryBar* recoveryBar() const { return bar_; }
  QWidget& barInset() { return *inset_; }
  QWidget& stepArea() { return *steps_; }
  // The row of the helper's and the RAW runtime's banners, hidden while neither shows anything.
  QWidget& banners() { return *banners_; }
  // The header on screen, or null.
  QWidget* headerWidget() const { return header_; }
  const std::optional<Header>& shownHeader() const { return shownHeader_; }
  QLabel& ejectedLine() { return *ejected_; }
  QWidget& ejectStatusRow() { return *ejectStatus_; }
  QLabel& ejectStatusText() { return *ejectStatusText_; }
  QGroupBox& sessionWarning() { return *sessionWarning_; }
  QLabel& sessionIssue() { return *sessionIssue_; }
  QPushButton& chooseWorkspaceButton() { return *chooseWorkspace_; }
  QWidget& noticeLine() { return *notice_; }
  QLabel& noticeText() { return *noticeText_; }
  QScrollArea& scrollArea() { return *scroll_; }
  // The open confirmation, the open gallery and the tool bar made; null when none.
  QMessageBox* deletionConfirmation() const;
  SimplePreviewGallery* gallery() const;
  QToolBar* toolbar() const;
  // Whether each job runs now.
  bool catalogJobRunning() const { return running(catalogJob_); }
  bool scanJobRunning() const { return running(scanJob_); }
  bool startupJobRunning() const { return running(startupJob_); }

 public slots:
  // What the tool bar's "Scan verwijderen…" does: opens the confirmation, window-modal.
  void askToDeleteScan();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  static bool running(const TaskHandle& job) { return !job.empty() && !job.finished(); }
  void followModel();
  void showStage(SimpleStage stage);
  void refreshHeader();
  void refreshEjectLine();
  void refreshWindowTitle();
  void refreshJobs();
  void restartCatalogJob();
  void restartScanJob();
  void stopJobs();
  void saveForChange();
  void followGallery();
  void confirmDeletion();
  QWidget* stepFor(SimpleStage stage);
  QString scanJobKey() const;

  AppModel& model_;
  const bool loads_;
  Parts parts_;
  bool onScreen_ = false;
  SimpleStage stage_ = SimpleStage::chooseDisk;
  bool stageShown_ = false;

  QScrollArea* scroll_;
  QWidget* headerBox_;
  QVBoxLayout* headerSlot_;
  QWidget* header_ = nullptr;
  std::optional<Header> shownHeader_;
  QLabel* ejected_;
  QWidget* ejectStatus_;
  QLabel* ejectStatusText_;
  QWidget* banners_;
  HelperReadinessBanner* helperBanner_;
  BlackmagicRuntimeBanner* runtimeBanner_;
  QGroupBox* sessionWarning_;
  QLabel* sessionIssue_;
  QPushButton* chooseWorkspace_;
  QWidget* steps_;
  QVBoxLayout* stepsLayout_;
  QWidget* notice_;
  QLabel* noticeText_;
  QWidget* inset_;
  QVBoxLayout* insetLayout_;

  std::unique_ptr<RecoveryFindingsSource> findings_;
  std::unique_ptr<BlackmagicFindingsSource> blackmagic_;
  SimpleDiskStep* disk_ = nullptr;
  RecoveryListView* list_ = nullptr;
  SimpleRestoreStep* restore_ = nullptr;
  RecoveryBar* bar_ = nullptr;

  QString shownTitle_;
  std::optional<QString> titleBeforeShow_;
  QPointer<QToolBar> toolbar_;
  QPointer<QMessageBox> confirmation_;
  QPointer<SimplePreviewGallery> gallery_;

  std::optional<QString> catalogKey_;
  std::optional<QString> scanKey_;
  TaskHandle catalogJob_;
  TaskHandle scanJob_;
  TaskHandle startupJob_;
};

}  // namespace app
