// SHA-256 digests of open files, kept under the file's identity so that a program run again and
// again (the engine, a validator, the application admitted at the helper's socket) is hashed
// again only when it may have changed.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/result.h"

namespace platform {

// Digests kept under the file's device, inode, size, modification and change times (in ns): no
// unprivileged user can change a file's bytes and keep its change time, so a kept digest is the
// file's. A file changed less than two seconds before it was hashed is hashed again next time:
// its times move in coarse steps, so a second change within the same step would keep them. The
// descriptor is read, never reopened by path, so the caller can execute the very
// descriptor it had hashed (fexecve). At most `capacity` entries (a few dozen for programs;
// every preview and picture of a scan's fragments for the fragment selection), replaced oldest
// first; a lookup costs the same however many are kept. Thread-safe.
class DigestCache {
 public:
  static constexpr size_t defaultCapacity = 32;
  // `settled`: how long before hashing a file must have last changed for its digest to be kept
  // (tests of the keeping itself pass 0 and replace files rather than rewrite them).
  explicit DigestCache(size_t capacity = defaultCapacity, std::chrono::seconds settled = std::chrono::seconds(2));

  // The lower-case hexadecimal SHA-256 of the regular file open at `fd` (read with pread from
  // offset 0). Fails when the file cannot be read or changed while it was read.
  common::Result<std::string> digestOf(int fd);

  // The digest kept for the regular file whose status (fstat, or fstatat without following a
  // final link) is `status`, found without opening or reading the file: the same file identity
  // digestOf keeps its digests under. Nothing when none is kept or `status` is not a regular
  // file's.
  std::optional<std::string> kept(const struct stat& status);

  // Whether two statuses are of the same version of the same file, by the identity digests are
  // kept under (device, inode, size, modification and change times).
  static bool sameVersion(const struct stat& a, const struct stat& b) { return keyOf(a) == keyOf(b); }

 private:
  struct Key {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
    bool operator==(const Key& other) const;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  static Key keyOf(const struct stat& status);

  size_t capacity_;
  std::chrono::seconds settled_;
  std::mutex mutex_;
  std::unordered_map<Key, std::string, KeyHash> entries_;
  std::deque<Key> order_;  // oldest first
};

}  // namespace platform
