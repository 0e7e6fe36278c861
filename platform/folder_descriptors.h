// Descriptor-relative folder access for code that runs as root over trees that hold names
// from damaged media or belong to a user: every entry is looked at, opened and changed relative
// to the descriptor of the folder that holds it, never by a path that could be re-resolved
// through a link swapped in meanwhile.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace platform {

// The status of `name` inside the folder `dirFd` (AT_FDCWD for a path), not following a final
// link; nothing with errno set when it cannot be looked at.
std::optional<struct stat> lookAt(int dirFd, const std::string& name);

// Opens the folder `name` inside `dirFd` read-only, refusing a final link (ELOOP) and anything
// that is not a folder (ENOTDIR); close-on-exec. Invalid with errno set on failure.
platform::UniqueFd openFolderAt(int dirFd, const std::string& name);

// Opens `relative` inside the folder `dirFd` with openat2 (RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS):
// a symbolic link anywhere on the way is refused (ELOOP), and so is a path that leads out of the
// folder, through ".." or as an absolute path (EXDEV). `flags` as for open(2); close-on-exec is
// added. Invalid with errno set on failure.
platform::UniqueFd openBeneath(int dirFd, const std::string& relative, int flags);

// Whether an errno means that the entry is not there (any more).
inline bool isGone(int errnum) { return errnum == ENOENT; }

// A directory stream over an open folder descriptor; closing the stream closes the descriptor.
class FolderStream {
 public:
  FolderStream() = default;
  // Takes `fd` over; on failure the descriptor is closed and valid() is false (errno set).
  explicit FolderStream(platform::UniqueFd fd);
  ~FolderStream();
  FolderStream(FolderStream&& other) noexcept;
  FolderStream& operator=(FolderStream&& other) noexcept;
  FolderStream(const FolderStream&) = delete;
  FolderStream& operator=(const FolderStream&) = delete;

  bool valid() const { return dir_ != nullptr; }
  int fd() const { return fd_; }
  void rewind();
  // The next name other than "." and "..", or nothing at the end. `failed` is set when the
  // listing broke off with an error rather than ending.
  std::optional<std::string_view> next(bool& failed);

 private:
  DIR* dir_ = nullptr;
  int fd_ = -1;
};

}  // namespace platform
