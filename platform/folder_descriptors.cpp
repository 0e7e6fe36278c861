/*
 * Inspects and opens entries relative to an open folder descriptor without following a link at the
 * final name, and lists a folder through a stream that owns its descriptor. A failed open or look
 * leaves its reason in errno, to be read before another call changes it. Listing needs a stream
 * whose valid() is true.
 */
#include "platform/folder_descriptors.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace platform {

std::optional<struct stat> lookAt(int dirFd, const std::string& name) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return st;
}

platform::UniqueFd openFolderAt(int dirFd, const std::string& name) {
  return platform::UniqueFd(
      ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

platform::UniqueFd openBeneath(int dirFd, const std::string& relative, int flags) {
  struct open_how how {};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  return platform::UniqueFd(static_cast<int>(::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how)));
}

FolderStream::FolderStream(platform::UniqueFd fd) {
  if (!fd.valid()) {
    errno = EBADF;
    return;
  }
  const int raw = fd.get();
  DIR* dir = ::fdopendir(raw);
  if (dir == nullptr) return;  // `fd` closes itself
  // Released only now that the stream owns the descriptor; with two owners it would be closed
  // twice.
  static_cast<void>(fd.release());
  dir_ = dir;
  fd_ = raw;
}

FolderStream::~FolderStream() {
  if (dir_ != nullptr) ::closedir(dir_);
}

FolderStream::FolderStream(FolderStream&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)), fd_(std::exchange(other.fd_, -1)) {}

FolderStream& FolderStream::operator=(FolderStream&& other) noexcept {
  if (this != &other) {
    if (dir_ != nullptr) ::closedir(dir_);
    dir_ = std::exchange(other.dir_, nullptr);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FolderStream::rewind() { ::rewinddir(dir_); }

std::optional<std::string_view> FolderStream::next(bool& failed) {
  for (;;) {
    // readdir gives null both at the end and on an error; only errno, cleared first, tells them
    // apart.
    errno = 0;
    const dirent* entry = ::readdir(dir_);
    if (entry == nullptr) {
      failed = errno != 0;
      return std::nullopt;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    // Points into the stream's own entry, so it must be copied before next or rewind is called or
    // the stream is closed.
    return name;
  }
}

}  // namespace platform
