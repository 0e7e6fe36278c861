#include "app/entry/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "app/entry/standard_output.h"
#include "helper-protocol/window_module.h"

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
  std::error_code error;
  // The kernel's own record of the file this process runs: an absolute path, links resolved.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error || !executable.is_absolute())
    return refuse("the window interface cannot be found: /proc/self/exe cannot be read" +
                  (error ? ": " + error.message() : std::string()));
  const fs::path module = windowModuleBeside(executable);
  // Its functions are bound at their first call, not all before the window: binding every one
  // of the module's and of the libraries it brings (X11's, fontconfig's, xcb's) cost the first
  // paint about a millisecond, for functions mostly never called. The module is linked with
  // every reference resolved (-z defs), and its data references are still bound here; its own
  // symbols are kept to itself.
  void* handle = ::dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    return refuse("the window interface " + module.string() + " cannot be loaded: " + (reason ? reason : "unknown"));
  }
  void* symbol = ::dlsym(handle, windowInterfaceSymbol);
  if (!symbol) {
    const char* reason = ::dlerror();
    return refuse("the window interface " + module.string() + " has no function " + windowInterfaceSymbol + ": " +
                  (reason ? reason : "unknown"));
  }
  // Never closed: the window's threads and the statics it made may outlive this call.
  return reinterpret_cast<WindowInterfaceFunction*>(symbol)(argc, argv);
}

}  // namespace app
