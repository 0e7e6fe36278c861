#include "platform/digest_cache.h"

#include <unistd.h>

#include <cerrno>

#include "common/sha256.h"

namespace platform {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;

constexpr size_t kDigestCacheEntries = 32;

}  // namespace

bool DigestCache::Key::operator==(const Key& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

DigestCache::Key DigestCache::keyOf(const struct stat& status) {
  return Key{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

Result<std::string> DigestCache::digestOf(int fd) {
  struct stat before {};
  if (::fstat(fd, &before) != 0) return Error::from_errno(errno, "looking at the file");
  if (!S_ISREG(before.st_mode)) return Error("not a regular file", ErrorKind::invalid_input);
  const Key key = keyOf(before);
  {
    std::lock_guard lock(mutex_);
    for (const auto& [kept, digest] : entries_)
      if (kept == key) return digest;
  }
  common::Sha256 hash;
  std::vector<char> buffer(1 << 20);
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
  std::lock_guard lock(mutex_);
  if (entries_.size() < kDigestCacheEntries) {
    entries_.emplace_back(key, digest);
  } else {
    entries_[next_] = {key, digest};
    next_ = (next_ + 1) % kDigestCacheEntries;
  }
  return digest;
}

}  // namespace platform
