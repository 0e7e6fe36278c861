#include "app/reference_profiles/reference_profile_library.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <system_error>

#include "platform/unique_fd.h"

namespace app::ReferenceProfileLibrary {

namespace {

namespace fs = std::filesystem;

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // getpwuid_r with a buffer of the size the system suggests.
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(suggested > 0 ? size_t(suggested) : size_t(16'384), '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return "/";
}

// "." and ".." removed as text, links left alone, no trailing separator (but "/" stays "/").
std::string standardized(const fs::path& root) {
  std::string text = root.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool isBrawName(const char* name) {
  if (name[0] == '.') return false;  // hidden, and "." and ".."
  const std::string_view text(name);
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = text.substr(dot + 1);
  constexpr std::string_view braw = "braw";
  return extension.size() == braw.size() &&
         std::equal(extension.begin(), extension.end(), braw.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; });
}

// The names in `root` that may be candidates, sorted by their bytes; empty when the folder
// cannot be listed. `folderFd` keeps the folder open for the examination of each entry.
std::vector<std::string> brawNames(const fs::path& root, platform::UniqueFd& folderFd) {
  std::vector<std::string> names;
  folderFd = platform::UniqueFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.valid()) return names;
  // The listing reads through its own descriptor, so that the one kept stays open after it.
  const int listed = ::dup(folderFd.get());
  if (listed < 0) return names;
  DIR* folder = ::fdopendir(listed);
  if (!folder) {
    ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_type == DT_DIR || entry->d_type == DT_LNK) continue;  // never a candidate
    if (isBrawName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

fs::path userLibrary() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const fs::path base = data && data[0] == '/' ? fs::path(data) : fs::path(homeFolder()) / ".local" / "share";
  return base / userLibraryPath;
}

std::vector<fs::path> roots(const MainBundle& bundle) {
  std::vector<fs::path> out{userLibrary()};
  if (bundle.installed && bundle.resources) {
    const fs::path shipped = *bundle.resources / resourceFolderName;
    std::error_code error;
    if (fs::is_directory(shipped, error)) out.push_back(shipped);
  }
  out.emplace_back(sdkMediaFolder);
  return out;
}

std::vector<fs::path> roots() { return roots(MainBundle::current()); }

std::vector<fs::path> candidates(const std::vector<fs::path>& roots, int64_t maximum) {
  if (maximum < 1) return {};
  std::set<std::string> found;
  for (const fs::path& root : roots) {
    platform::UniqueFd folderFd;
    const std::vector<std::string> names = brawNames(root, folderFd);
    const std::string prefix = standardized(root);
    for (const std::string& name : names) {
      struct stat status {};
      if (::fstatat(folderFd.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISREG(status.st_mode) || status.st_size <= 0) continue;
      found.insert(prefix == "/" ? prefix + name : prefix + "/" + name);
      if (found.size() >= uint64_t(maximum)) return {found.begin(), found.end()};
    }
  }
  return {found.begin(), found.end()};
}

}  // namespace app::ReferenceProfileLibrary
