/*
 * Turns a library folder into a framework factory: the path is built from the folder, the library
 * is loaded, and its exported entry is looked up by name and called.
 */
#include <dlfcn.h>

#include <string>

#include "validator/sdk/raw_sdk.h"
#include "validator/sdk/raw_sdk_loader.h"

namespace raw_sdk {

// A repeated call gets the library already loaded and asks its entry for another factory. RTLD_NOW
// makes unresolved functions fail the load here instead of at a later call.
IBlackmagicRawFactory* create_factory_from_library(const char* library_path) {
  if (library_path == nullptr) return nullptr;
  // Never closed: objects and code of the framework stay valid until the process ends.
  void* handle = dlopen(library_path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  const auto entry = reinterpret_cast<FactoryEntry>(dlsym(handle, kFactoryEntrySymbol));
  return entry == nullptr ? nullptr : entry();
}

std::string framework_library_path(const std::string& library_folder) {
  return library_folder + "/" + kFrameworkFolderName + "/" + kFrameworkLibraryName;
}

}  // namespace raw_sdk

raw_sdk::IBlackmagicRawFactory* CreateBlackmagicRawFactoryInstanceFromPath(const char* library_folder) {
  if (library_folder == nullptr) return nullptr;
  // The temporary path string lives until the end of this statement, so its c_str() is valid
  // throughout the call.
  return raw_sdk::create_factory_from_library(raw_sdk::framework_library_path(library_folder).c_str());
}
