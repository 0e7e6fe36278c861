// The application's start: the one-time settings correction, the interface language, the
// main window, the event loop.
#pragma once

namespace app {

int runApplication(int argc, char** argv);

}  // namespace app
