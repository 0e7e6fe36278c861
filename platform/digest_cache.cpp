#include "platform/digest_cache.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/sha256.h"

namespace platform {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;

}  // namespace

DigestCache::DigestCache(size_t capacity, std::chrono::seconds settled)
    : capacity_(capacity < 1 ? 1 : capacity), settled_(settled) {}

size_t DigestCache::KeyHash::operator()(const Key& key) const {
  size_t h = std::hash<uint64_t>()(uint64_t(key.device));
  const auto mix = [&h](uint64_t value) { h ^= std::hash<uint64_t>()(value) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(uint64_t(key.inode));
  mix(uint64_t(key.size));
  mix(uint64_t(key.modified.tv_sec) * 1'000'000'000ULL + uint64_t(key.modified.tv_nsec));
  mix(uint64_t(key.changed.tv_sec) * 1'000'000'000ULL + uint64_t(key.changed.tv_nsec));
  return h;
}

bool DigestCache::Key::operator==(const Key& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

DigestCache::Key DigestCache::keyOf(const struct stat& status) {
  return Key{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

std::optional<std::string> DigestCache::kept(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(keyOf(status));
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

Result<std::string> DigestCache::digestOf(int fd) {
  struct stat before {};
  if (::fstat(fd, &before) != 0) return Error::from_errno(errno, "looking at the file");
  if (!S_ISREG(before.st_mode)) return Error("not a regular file", ErrorKind::invalid_input);
  const Key key = keyOf(before);
  {
    std::lock_guard lock(mutex_);
    const auto kept = entries_.find(key);
    if (kept != entries_.end()) return kept->second;
  }
  common::Sha256 hash;
  // One buffer per thread, made once: a zeroed megabyte per call cost more than hashing the
  // small previews and thumbnails most calls read, and its allocation and release on every
  // worker competed with the GUI thread for the process's memory map.
  thread_local std::vector<char> buffer(1 << 20);
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error::from_errno(errno, "reading the file");
    if (n == 0) break;
    hash.update(buffer.data(), static_cast<size_t>(n));
    offset += n;
  }
  struct stat after {};
  if (::fstat(fd, &after) != 0) return Error::from_errno(errno, "looking at the file");
  if (!(keyOf(after) == key) || offset != before.st_size)
    return Error("the file changed while it was read", ErrorKind::invalid_data);
  std::string digest = common::to_hex(hash.finish());
  // File times move in coarse steps: a file changed within the step of its last change keeps
  // its times. Only a file whose last change lies well in the past is kept, so that any later
  // change gives it another change time.
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec - after.st_ctim.tv_sec < settled_.count()) return digest;
  std::lock_guard lock(mutex_);
  if (entries_.emplace(key, digest).second) {
    order_.push_back(key);
    if (order_.size() > capacity_) {
      entries_.erase(order_.front());
      order_.pop_front();
    }
  }
  return digest;
}

}  // namespace platform
