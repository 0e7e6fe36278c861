// SHA-256 digests of open files, kept under the file's identity so that a program run again and
// again (the engine, a validator, the application admitted at the helper's socket) is hashed
// again only when it may have changed.
#pragma once

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"

namespace platform {

// Digests kept under the file's device, inode, size, modification and change times (in ns): no
// unprivileged user can change a file's bytes and keep its change time, so a kept digest is the
// file's. The descriptor is read, never reopened by path, so the caller can execute the very
// descriptor it had hashed (fexecve). At most a few dozen entries, replaced oldest first.
// Thread-safe.
class DigestCache {
 public:
  // The lower-case hexadecimal SHA-256 of the regular file open at `fd` (read with pread from
  // offset 0). Fails when the file cannot be read or changed while it was read.
  common::Result<std::string> digestOf(int fd);

 private:
  struct Key {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
    bool operator==(const Key& other) const;
  };
  static Key keyOf(const struct stat& status);

  std::mutex mutex_;
  std::vector<std::pair<Key, std::string>> entries_;
  size_t next_ = 0;  // the slot replaced next once full
};

}  // namespace platform
