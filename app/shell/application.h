// The application's start: the one-time settings correction, the interface language and its
// locale, the one model with its wiring, the first main window, the event loop.
#pragma once

#include "app/model/bootstrap.h"

class QWidget;

namespace app {

class AppModel;

// The start-up sequence's steps over the system: the model's store of grants, its work test,
// the running bundle's information, $XDG_DATA_HOME and the detached scratch sweep.
BootstrapSteps bootstrapSteps(AppModel& model);

int runApplication(int argc, char** argv);

// Fills the model's operations with the application's own: what the start-up sequence and the
// menus call.
void wireOperations(AppModel& model);

// The main window's content: the root view with the wizard and the advanced job views.
QWidget* standardRootView(AppModel& model);

}  // namespace app
