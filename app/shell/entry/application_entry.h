// DovrinApp's entry: the command line is read before any Qt object, setting or connection
// exists, and picks one of three ways to run.
//   exactly "--resource-probe"      the resource probe (resource_probe.h); 0, or 74 when
//                                    standard output cannot be written
//   "--helper-diagnostics" [...]    the helper diagnostics (helper_diagnostics.h), collected off
//                                    the main thread; 0, 1, 2 (refused arguments) or 74
//   anything else                   the window interface; 0 when its event loop returns, 1
//                                    when its module cannot be loaded (window_module.h)
// Qt's own options ("-platform offscreen" ...) are left to the window interface's application.
#pragma once

#include <functional>
#include <memory>

#include "app/clients/helper/helper_diagnostics.h"

namespace app {

struct EntryServices {
  // Runs the window interface to its end (the settings correction, then the application) and
  // gives the exit status.
  std::function<int(int argc, char** argv)> windowInterface;
  // The diagnostics' road to the helper: by default a PrivilegedHelperReading.
  std::function<std::unique_ptr<HelperDiagnosticsReading>()> helperReading;
};

// The process's exit status. Call with SIGPIPE ignored (the program's main does), so that a
// closed standard output ends a mode with 74 rather than a signal.
int runEntry(int argc, char** argv, const EntryServices& services);

// Where DovrinApp keeps records of its own crashes: $XDG_DATA_HOME/Dovrin/DiagnosticReports.
std::filesystem::path applicationCrashRecordFolder();

}  // namespace app
