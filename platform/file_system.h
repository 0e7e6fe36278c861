// The file-system calls whose form differs between platforms, or whose rare answers
// (a file system without an exclusive rename, a race on a name) must be reachable in tests:
// exclusive creation of a file or a folder, the exclusive and the ordinary rename, and the full
// flush of a file or a folder. `linux_file_system()` does the real thing; `TestFileSystem` wraps it so that a test
// can answer "not supported" or act between two calls, and is handed to the code under test
// through its parameters.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "common/result.h"
#include "platform/unique_fd.h"

namespace platform {

enum class ExclusiveRename {
  renamed,        // the file now has its new name
  not_supported,  // the file system cannot rename without replacing; nothing was done
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates `path` write-only, failing when anything exists there (a dangling link included),
  // never through a link, close-on-exec, with permission bits `mode` less the process's umask.
  virtual common::Result<UniqueFd> create_exclusive(const std::string& path, mode_t mode = 0666) = 0;

  // Creates the folder `path` (not its parents), failing when anything exists there, with
  // permission bits 0777 less the process's umask.
  virtual common::Status create_directory(const std::string& path) = 0;

  // Moves `from` to `to` in one step when nothing exists at `to`; fails with EEXIST otherwise.
  // Files and folders alike. Both paths are taken relative to the current directory.
  virtual common::Result<ExclusiveRename> rename_exclusive(const std::string& from,
                                                           const std::string& to) = 0;

  // The ordinary rename, which replaces whatever file (or, for a folder, empty folder) is at
  // `to` in one step.
  virtual common::Status rename_replace(const std::string& from, const std::string& to) = 0;

  // Flushes an open file to permanent storage, retried while a signal interrupts it.
  virtual common::Status full_flush(int fd) = 0;

  // Makes the entries of a folder durable: opens it read-only as a folder and flushes it fully.
  virtual common::Status sync_directory(const std::string& path) = 0;
};

// The real calls: open(O_EXCL), mkdir, renameat2(RENAME_NOREPLACE), rename, fsync.
FileSystem& linux_file_system();

// Flushes the names in `folder` as fs.sync_directory does, counting EINVAL as done: a file
// system that cannot flush a folder (some FUSE ones) answers so, and nothing more can be done
// there. Another failure gets "flushing the folder {folder}" in front.
common::Status sync_directory_where_possible(FileSystem& fs, const std::string& folder);

// Creates `folder` and every missing folder above it, each one made with mode 0700, so that
// whichever of a program's parts makes a private folder first, it is never made readable by
// others; folders already there (or links to them) are left as they are. Fails with
// "{path} is not a folder" (wrong_type) where something else stands, else with the system's
// error after "cannot examine {path}" or "cannot create {path}".
common::Status create_own_folders(const std::string& folder);

// Whether an errno from renameat2(RENAME_NOREPLACE) means that the file system (or kernel)
// does not offer the exclusive rename, rather than that the rename itself failed.
bool exclusive_rename_unsupported(int errnum);

// Real calls, with switches and hooks for tests.
class TestFileSystem : public FileSystem {
 public:
  bool exclusive_rename_supported = true;
  // When non-zero, full_flush and sync_directory fail with this errno.
  int full_flush_errno = 0;
  int sync_directory_errno = 0;
  // Called after every successful exclusive creation, with its path.
  std::function<void(const std::string& path)> after_create_exclusive;
  // Called after every call of this interface, whatever its outcome, with the call's name
  // ("create_exclusive", "create_directory", "rename_exclusive", "rename_replace",
  // "full_flush", "sync_directory") and its (first) path, or "" for full_flush. A test stops
  // the process here at its k-th file operation to see what a crash at that point leaves.
  std::function<void(std::string_view call, const std::string& path)> after_call;
  // Counters of calls made.
  int exclusive_renames = 0;
  int ordinary_renames = 0;
  int full_flushes = 0;
  int directory_syncs = 0;

  common::Result<UniqueFd> create_exclusive(const std::string& path, mode_t mode = 0666) override;
  common::Status create_directory(const std::string& path) override;
  common::Result<ExclusiveRename> rename_exclusive(const std::string& from,
                                                   const std::string& to) override;
  common::Status rename_replace(const std::string& from, const std::string& to) override;
  common::Status full_flush(int fd) override;
  common::Status sync_directory(const std::string& path) override;
};

}  // namespace platform
