#include "app/model/workspace_scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/secure_removal.h"
#include "platform/unique_fd.h"

namespace app::WorkspaceScratch {

namespace {

bool hasPrefix(std::string_view name) {
  for (const std::string_view prefix : prefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

// The names of the workspace's entries that carry a prefix; listed first and removed after,
// so the removal never disturbs the listing.
std::vector<std::string> candidates(int workspaceFd) {
  std::vector<std::string> names;
  const int listingFd = ::fcntl(workspaceFd, F_DUPFD_CLOEXEC, 3);
  if (listingFd < 0) return names;
  DIR* dir = ::fdopendir(listingFd);
  if (dir == nullptr) {
    ::close(listingFd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (hasPrefix(name)) names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

double secondsBetween(const timespec& then, std::chrono::system_clock::time_point now) {
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch());
  const double nowSeconds = double(since.count()) / 1e9;
  return nowSeconds - (double(then.tv_sec) + double(then.tv_nsec) / 1e9);
}

}  // namespace

int sweep(const std::filesystem::path& workspace, double olderThan, std::chrono::system_clock::time_point now) {
  const platform::UniqueFd folder(::open(workspace.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return 0;
  int removed = 0;
  for (const std::string& name : candidates(folder.get())) {
    // A link or a file fails to open here and stays.
    const platform::UniqueFd entry(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (entry.get() < 0) continue;
    struct stat opened {};
    if (::fstat(entry.get(), &opened) != 0 || !S_ISDIR(opened.st_mode)) continue;
    if (!(secondsBetween(opened.st_mtim, now) > olderThan)) continue;
    // The name must still be the folder judged: one replaced meanwhile (by a link, say) stays.
    struct stat named {};
    if (::fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino) {
      continue;
    }
    if (platform::SecureRemoval::removeEntry(folder.get(), name).complete) ++removed;
  }
  return removed;
}

}  // namespace app::WorkspaceScratch
