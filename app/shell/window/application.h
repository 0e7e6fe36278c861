// The application's start: the one-time settings correction, the interface language and its
// locale, the one model with its wiring, the first main window, the event loop.
#pragma once

#include <functional>
#include <optional>

#include "app/base/core/main_bundle.h"
#include "app/model/bootstrap.h"

class QWidget;

namespace app {

class AppModel;
class DovrinDesktopApp;
class MainWindow;

// The start-up sequence's steps over the system: the model's store of grants, its work test,
// the running bundle's information, $XDG_DATA_HOME and the detached scratch sweep.
BootstrapSteps bootstrapSteps(AppModel& model);

// What a start may take from elsewhere than the running program. The window module starts with
// none of it; the start-up probe runs the same start over a stand-in bundle and fakes, and
// watches it.
struct ApplicationStart {
  // The bundle the model runs from; the running program's own when none.
  std::optional<MainBundle> bundle;
  // Called with the model after the application's own wiring, to replace operations.
  std::function<void(AppModel&)> wire;
  // Called once the application object exists, before the model and any window.
  std::function<void()> applicationMade;
  // Called right before the first main window is made, and once it is shown, before the event
  // loop runs.
  std::function<void()> openingWindow;
  std::function<void(DovrinDesktopApp&, MainWindow&)> windowOpened;
};

// The settings correction, the interface language and its locale, the one model with its
// wiring, the first main window, the event loop; the event loop's code.
int runApplication(int argc, char** argv, const ApplicationStart& start = {});

// Fills the model's operations with the application's own: what the start-up sequence and the
// menus call.
void wireOperations(AppModel& model);

// The main window's content: the root view with the wizard and the advanced job views.
QWidget* standardRootView(AppModel& model);

}  // namespace app
