// The window interface as DovrinApp loads it (app/shell/entry/window_module.h): the only symbol the
// module exports.
#include "app/shell/entry/window_module.h"
#include "app/shell/window/application.h"

extern "C" __attribute__((visibility("default"))) int dovrin_window_interface(int argc, char** argv) {
  // The process ends with 0 once the event loop returns, whatever the loop's own code.
  (void)app::runApplication(argc, argv);
  return 0;
}
