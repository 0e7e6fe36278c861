// The window interface: the one model of the process, its main windows, the settings, about and
// help windows and the menus.
//
// Menus (each main window carries them; Linux has no application menu, so the application's own
// items get a menu of their own):
//   "Reelkeep": "Over Reelkeep", "Zoek naar updates…" (only where the build configures updates),
//               "Instellingen…" (Ctrl+,), "Reelkeep afsluiten" (Ctrl+Q)
//   "Archief":  "Nieuw venster" (Ctrl+Shift+N), "Nieuwe diagnose" (Ctrl+N),
//               "Vernieuw jobs" (Ctrl+R), "Geavanceerde weergave" (Ctrl+Shift+A, checkable)
//   "Help":     "Reelkeep Help" (Ctrl+?)
// The about, help and settings windows exist at most once each: opening one that is open brings
// it to the front. Every main window shows the same model and starts the model's start-up
// sequence each time its content is shown (the sequence's own guard keeps two runs apart).
// GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/main_bundle.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/views/first_run/support_views.h"
#include "app/model/app_model.h"

class QAction;
class QWidget;

namespace app {

class MainWindow;

class DovrinDesktopApp final : public QObject {
 public:
  struct Services {
    SettingsStore& settings;
    Scheduler& scheduler;
    MainBundle bundle;
    const Localization& texts = Localization::shared();
    // What the settings, about and help windows read (asked at each opening) and start.
    std::function<SupportViewSources()> sources = SupportViewSources::standard;
    std::function<SupportViewActions()> actions = SupportViewActions::standard;
    // Whether the build configures software updates (SoftwareUpdate::configuredInBuild).
    bool updatesConfigured = false;
    // Fills the model's operations; called once, right after the model is made.
    std::function<void(AppModel&)> wire;
    // The main window's content; the greeting page where none is given.
    std::function<QWidget*(AppModel&)> rootView;
  };

  // The settings key written false at every start: the application's windows are not brought
  // back at the next start.
  static constexpr const char* quitKeepsWindowsKey = "NSQuitAlwaysKeepsWindows";
  // Identifiers of the windows opened by name.
  static constexpr const char* aboutIdentifier = "about";
  static constexpr const char* helpIdentifier = "help";
  static constexpr QSize helpDefaultSize{620, 560};

  explicit DovrinDesktopApp(Services services, QObject* parent = nullptr);
  // Closes every window it opened before the model goes.
  ~DovrinDesktopApp() override;

  AppModel& model() { return *model_; }

  // A new main window on the model, shown; it goes when closed.
  MainWindow* openMainWindow();
  // The main windows open now, oldest first.
  std::vector<MainWindow*> mainWindows() const;
  // Brings the window named "about" or "help" to the front, making it when none is open;
  // null for another name.
  QWidget* openWindow(const QString& identifier);
  QWidget* openSettings();

  // The menu items' actions.
  void checkForUpdates();
  void newDiagnosis();
  void refreshJobs();
  void setAdvancedMode(bool on);

  // The last start-up sequence and job refresh the windows and menus started.
  const TaskHandle& bootstrapping() const { return bootstrapping_; }
  const TaskHandle& refreshing() const { return refreshing_; }

 private:
  void addMenus(MainWindow& window);
  QWidget* bringForward(QPointer<QWidget>& slot, const std::function<std::unique_ptr<QWidget>()>& make);
  void startBootstrap();

  Services services_;
  std::unique_ptr<AppModel> model_;
  std::vector<QPointer<MainWindow>> mainWindows_;
  QPointer<QWidget> about_;
  QPointer<QWidget> help_;
  QPointer<QWidget> settingsWindow_;
  TaskHandle bootstrapping_;
  TaskHandle refreshing_;
};

}  // namespace app
