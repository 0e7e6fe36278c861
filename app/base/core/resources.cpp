/*
 * Finds the folder that holds the application's resources and builds paths to items in it.
 * bundle() takes the running program's folders from MainBundle and the code's folder from
 * codeFile(), has searchFolders() put them in order and keeps firstBundle()'s hit, or its absence,
 * for the rest of the process. url() hands that folder to resourceIn(), which checks the name
 * before the file system is asked.
 */
#include "app/base/core/resources.h"

#include <dlfcn.h>

#include <string>
#include <system_error>

#include "app/base/core/main_bundle.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Only its address matters: dladdr names the file it was loaded from.
void codeMarker() {}

}  // namespace

std::vector<fs::path> AppResources::searchFolders(const fs::path& mainBundle, const std::optional<fs::path>& mainResources,
                                                  const fs::path& code) {
  // One folder and no fallback, so a resource bundle lying beside an installed program is not
  // picked up.
  if (mainBundle.extension() == ".app") return {mainResources ? *mainResources : mainBundle / "Contents" / "Resources"};
  return {mainResources ? *mainResources : mainBundle, mainBundle, mainBundle.parent_path(), code,
          code.parent_path()};
}

std::optional<fs::path> AppResources::firstBundle(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    const fs::path candidate = folder / std::string(bundleName);
    std::error_code error;
    // With an error code given, an unreadable folder or a link loop counts as no folder instead of
    // throwing, and the search goes on.
    if (fs::is_directory(candidate, error)) return candidate;
  }
  return std::nullopt;
}

fs::path AppResources::codeFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&codeMarker), &info) != 0 && info.dli_fname != nullptr &&
      info.dli_fname[0] == '/') {
    return info.dli_fname;
  }
  // The program itself is named by its invocation, which may be relative; the kernel's link
  // is not.
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self;
}

const std::optional<fs::path>& AppResources::bundle() {
  static const std::optional<fs::path> found = [] {
    const MainBundle& main = MainBundle::current();
    return firstBundle(searchFolders(main.folder, main.resources, codeFile().parent_path()));
  }();
  return found;
}

std::optional<fs::path> AppResources::resourceIn(const fs::path& bundle, std::string_view name,
                                                 std::string_view extension) {
  // A zero byte would end the path early in the system call, so another file than the one named
  // would be looked up.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      extension.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos ||
      extension.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string file(name);
  // Without an extension no dot is added, so a folder can be asked for by its whole name.
  if (!extension.empty()) {
    file.push_back('.');
    file.append(extension);
  }
  const fs::path candidate = bundle / file;
  std::error_code error;
  if (!fs::exists(candidate, error)) return std::nullopt;
  return candidate;
}

std::optional<fs::path> AppResources::url(std::string_view name, std::string_view extension) {
  const auto& found = bundle();
  if (!found) return std::nullopt;
  return resourceIn(*found, name, extension);
}

}  // namespace app
