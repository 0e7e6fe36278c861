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

bool isCheckFolder(std::string_view name) { return name.starts_with(checkPrefix); }
bool anyFolder(std::string_view name) { return name != "." && name != ".."; }

// The names of a folder's entries that `wanted` takes; listed first and removed after, so the
// removal never disturbs the listing.
template <typename Wanted>
std::vector<std::string> candidates(int workspaceFd, Wanted wanted) {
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
    if (wanted(name)) names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

double secondsBetween(const timespec& then, std::chrono::system_clock::time_point now) {
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch());
  const double nowSeconds = double(since.count()) / 1e9;
  return nowSeconds - (double(then.tv_sec) + double(then.tv_nsec) / 1e9);
}

// A folder inside `folder` by its name, opened without following a link; -1 for anything else.
platform::UniqueFd subfolder(int folder, const std::string& name) {
  platform::UniqueFd entry(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {};
  if (entry.get() >= 0 && (::fstat(entry.get(), &opened) != 0 || !S_ISDIR(opened.st_mode))) entry.reset();
  return entry;
}

// Removes the aged folders directly inside `folder` whose names `wanted` takes.
template <typename Wanted>
int sweepIn(int folder, Wanted wanted, double olderThan, std::chrono::system_clock::time_point now) {
  int removed = 0;
  for (const std::string& name : candidates(folder, wanted)) {
    // A link or a file fails to open here and stays.
    const platform::UniqueFd entry(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (entry.get() < 0) continue;
    struct stat opened {};
    if (::fstat(entry.get(), &opened) != 0 || !S_ISDIR(opened.st_mode)) continue;
    if (!(secondsBetween(opened.st_mtim, now) > olderThan)) continue;
    // The name must still be the folder judged: one replaced meanwhile (by a link, say) stays.
    struct stat named {};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino) {
      continue;
    }
    if (platform::SecureRemoval::removeEntry(folder, name).complete) ++removed;
  }
  return removed;
}

}  // namespace

int sweep(const std::filesystem::path& workspace, double olderThan, std::chrono::system_clock::time_point now) {
  const platform::UniqueFd folder(::open(workspace.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return 0;
  int removed = sweepIn(folder.get(), hasPrefix, olderThan, now);
  // The frame checks of the guided rebuilds, one level of extractions and one of attempts down.
  const platform::UniqueFd rebuilds = subfolder(folder.get(), std::string(rebuildsFolder));
  if (rebuilds.get() < 0) return removed;
  for (const std::string& extraction : candidates(rebuilds.get(), anyFolder)) {
    const platform::UniqueFd work = subfolder(rebuilds.get(), extraction);
    if (work.get() < 0) continue;
    for (const std::string& attempt : candidates(work.get(), anyFolder)) {
      const platform::UniqueFd tried = subfolder(work.get(), attempt);
      if (tried.get() >= 0) removed += sweepIn(tried.get(), isCheckFolder, olderThan, now);
    }
  }
  return removed;
}

}  // namespace app::WorkspaceScratch
