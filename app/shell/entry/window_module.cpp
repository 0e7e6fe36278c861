#include "app/shell/entry/window_module.h"

#include <unistd.h>

#include <string>

#include "app/base/core/standard_output.h"
#include "helper-protocol/window_module.h"
#include "platform/loaded_module.h"

namespace app {

namespace fs = std::filesystem;

namespace {

int refuse(const std::string& message) {
  (void)writeAll(STDERR_FILENO, "DovrinApp: " + message + "\n");
  return 1;
}

}  // namespace

fs::path windowModuleBeside(const fs::path& executable) {
  return executable.parent_path() / std::string(helper_protocol::windowModuleFileName);
}

int runWindowModule(int argc, char** argv) {
  const auto executable = platform::runningExecutable();
  if (!executable) return refuse("the window interface cannot be found: " + executable.error());
  // Its functions are bound at their first call, not all before the window: binding every one
  // of the module's and of the libraries it brings (X11's, fontconfig's, xcb's) cost the first
  // paint about a millisecond, for functions mostly never called. The module is linked with
  // every reference resolved (-z defs), and its data references are still bound at the load.
  const auto function = platform::moduleFunction(windowModuleBeside(*executable), windowInterfaceSymbol,
                                                 platform::FunctionBinding::atFirstCall);
  if (!function) return refuse("the window interface " + function.error());
  // Never closed: the window's threads and the statics it made may outlive this call.
  return reinterpret_cast<WindowInterfaceFunction*>(*function)(argc, argv);
}

}  // namespace app
