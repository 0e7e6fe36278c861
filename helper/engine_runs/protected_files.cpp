/*
 * Opens a file without following a link in its last path component and judges it with fstat on the
 * descriptor, so the file that was checked is the one that is read. ProtectedFiles::open applies
 * the owner, mode, link and size rules, and data hands its descriptor to the bounded reader.
 * boundedData asks only for a regular file before it uses that same reader. open gives a reason
 * for a refusal, while the functions that return bytes turn every failure into nullopt.
 */
#include "helper/engine_runs/protected_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace helper {

common::Result<platform::UniqueFd> ProtectedFiles::open(const std::string& path, uint64_t maximum) const {
  // O_NONBLOCK: a FIFO in the file's place must not hold the caller up waiting for a writer.
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return common::Error::from_errno(errno, "opening " + path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return common::Error::from_errno(errno, "looking at " + path);
  auto refused = [&](const std::string& why) {
    return common::Error(path + ": " + why, common::ErrorKind::invalid_data);
  };
  if (!S_ISREG(st.st_mode)) return refused("not a regular file");
  if (st.st_uid != storageOwner_) return refused("not owned by uid " + std::to_string(storageOwner_));
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return refused("writable by group or others");
  if (st.st_nlink != 1) return refused("not exactly one link");
  // st_size is signed, so values below one are turned away before the cast to unsigned in the next
  // test.
  if (st.st_size < 1) return refused("empty");
  if (static_cast<uint64_t>(st.st_size) > maximum) return refused("larger than " + std::to_string(maximum) + " bytes");
  ::fcntl(fd.get(), F_SETFL, O_RDONLY);
  return fd;
}

namespace {

// With a maximum of 10 the cap is 11: an 11-byte file fills the cap and is refused, and a 10-byte
// file ends on a read of 0. noSizeLimit is UINT64_MAX, where adding one would wrap to 0 and
// nothing would be read.
std::optional<std::string> readUpTo(int fd, uint64_t maximum) {
  // The size was judged on the descriptor; the engine may still be writing, so the read itself
  // stops one byte past the limit rather than trusting that size.
  const uint64_t cap = maximum == noSizeLimit ? maximum : maximum + 1;
  std::string bytes;
  char buffer[65'536];
  while (bytes.size() < cap) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buffer, cap - bytes.size()));
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  if (bytes.empty() || bytes.size() > maximum) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::string> ProtectedFiles::data(const std::string& path, uint64_t maximum) const {
  auto fd = open(path, maximum);
  if (!fd.ok()) return std::nullopt;
  return readUpTo(fd.value().get(), maximum);
}

std::optional<std::string> readOpenedFile(int fd, uint64_t maximum) { return readUpTo(fd, maximum); }

std::optional<std::string> boundedData(const std::string& path, uint64_t maximum) {
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return readUpTo(fd.get(), maximum);
}

// Gives 0 at the end of the file and passes a short read on as it is; only a read interrupted by a
// signal is repeated.
common::Result<size_t> DescriptorByteSource::read(std::span<uint8_t> buffer) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return common::Error::from_errno(errno, "reading");
  }
}

}  // namespace helper
