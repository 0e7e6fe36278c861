/*
 * Finds the running executable through procfs and looks up functions in shared modules with the
 * dynamic loader, handing back the reason as text when either fails.
 */
#include "platform/loaded_module.h"

#include <dlfcn.h>

#include <system_error>

namespace platform {

namespace fs = std::filesystem;

common::Result<fs::path, std::string> runningExecutable() {
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error || !executable.is_absolute())
    return "/proc/self/exe cannot be read" + (error ? ": " + error.message() : std::string());
  return executable;
}

common::Result<void*, std::string> moduleFunction(const fs::path& module, const char* symbol,
                                                  FunctionBinding binding) {
  const int mode = (binding == FunctionBinding::atLoad ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL;
  void* handle = ::dlopen(module.c_str(), mode);
  if (!handle) {
    // dlerror() clears its text once read, so it is called once and the result kept.
    const char* reason = ::dlerror();
    return module.string() + " cannot be loaded: " + (reason ? reason : "unknown");
  }
  // The handle stays open: the pointer returned leads into the module, which closing could unmap.
  void* function = ::dlsym(handle, symbol);
  if (!function) {
    const char* reason = ::dlerror();
    return module.string() + " has no function " + symbol + ": " + (reason ? reason : "unknown");
  }
  return function;
}

}  // namespace platform
