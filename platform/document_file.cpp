/*
 * Opens files under a caller's rules and reads them whole, in sequence or at offsets. A whole read
 * goes from `read_document` through `read_document_at` to `open_document_at`, then takes its bytes
 * from the very descriptor that was checked, ending in `read_to_end` when one read did not settle
 * it. `DocumentBytes` and `DocumentReadAt` work on a descriptor and a length handed to them: the
 * first moves the descriptor's position, the second leaves it alone. The read loops start again
 * after EINTR.
 */
#include "platform/document_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/json.h"

namespace platform {

using common::Error;
using common::Result;

namespace {

// An offset as the engine's read errors give it: lower-case hexadecimal without leading zeros.
std::string hex_offset(uint64_t value) {
  // A 64-bit value has at most 16 hexadecimal digits, so the array holds them and the terminator;
  // 4096 gives "1000", and the callers write the "0x".
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string named(const DocumentRules& rules, const std::string& path) {
  return std::string(rules.role) + " " + json::lossy_utf8(path);
}

}  // namespace

Result<OpenDocument> open_document(const std::string& path, const DocumentRules& rules) {
  return open_document_at(AT_FDCWD, path, rules);
}

Result<OpenDocument> open_document_at(int dir_fd, const std::string& path, const DocumentRules& rules) {
  // O_NOFOLLOW concerns the last component only; links among the folders before it are still
  // followed. A final link then fails in openat itself, so it is reported as "cannot open" and not
  // with the fixed refusal.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (rules.follow_final_link ? 0 : O_NOFOLLOW);
  const int fd = ::openat(dir_fd, path.c_str(), flags);
  if (fd < 0) return Error::from_errno(errno, "cannot open " + named(rules, path));
  OpenDocument out;
  out.fd = platform::UniqueFd(fd);
  if (::fstat(fd, &out.status) != 0) return Error::from_errno(errno, "cannot open " + named(rules, path));
  // Only the type and size refusals take the rules' fixed text; a failed openat or fstat keeps the
  // system's error.
  const auto refused = [&](std::string message) {
    return Error(rules.refusal.empty() ? std::move(message) : std::string(rules.refusal),
                 common::ErrorKind::invalid_input);
  };
  if (!S_ISREG(out.status.st_mode)) return refused(named(rules, path) + " is not a regular file");
  // A file of exactly `maximum_bytes` passes. The sign is tested before the cast, which would turn
  // a negative size into a huge one.
  if (out.status.st_size < 0 || static_cast<uint64_t>(out.status.st_size) > rules.maximum_bytes)
    return refused(named(rules, path) + " is larger than " + std::to_string(rules.maximum_bytes) + " bytes");
  // Of the flags F_SETFL can change only O_NONBLOCK was set at the open: clearing them all
  // restores the blocking mode with one call.
  ::fcntl(fd, F_SETFL, 0);
  return out;
}

Result<std::string> read_document(const std::string& path, const DocumentRules& rules) {
  return read_document_at(AT_FDCWD, path, rules);
}

Result<std::string> read_document_at(int dir_fd, const std::string& path, const DocumentRules& rules) {
  OpenDocument document = TRY(open_document_at(dir_fd, path, rules));
  // One read of the size fstat gave and a byte more: a regular file that returns fewer bytes
  // than asked has ended, so the common case costs one read and one allocation. A file that
  // grew meanwhile goes on through the buffered loop, still under the ceiling.
  const uint64_t expected = static_cast<uint64_t>(document.status.st_size);
  std::string out;
  // The extra byte must fit under the ceiling too: with a ceiling of 100, a size of 99 asks for
  // 100 bytes here, while a size of 100 goes straight to the loop below.
  if (expected < rules.maximum_bytes && expected < 1'048'576) {
    out.resize(static_cast<size_t>(expected) + 1);
    ssize_t got;
    do {
      got = ::read(document.fd.get(), out.data(), out.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) return Error::from_errno(errno).context("cannot read " + named(rules, path));
    // For a size of 10, 11 bytes are asked: 10 means the end was reached, 11 means the file grew,
    // and the bytes so far are kept while the loop goes on from the descriptor's position.
    const bool ended = static_cast<size_t>(got) < out.size();
    out.resize(static_cast<size_t>(got));
    if (ended) return out;
  }
  const std::string too_large = rules.refusal.empty() ? named(rules, path) + " is larger than " +
                                                            std::to_string(rules.maximum_bytes) + " bytes"
                                                      : std::string(rules.refusal);
  const size_t buffer = static_cast<size_t>(std::clamp<uint64_t>(expected + 1, 8192, 1'048'576));
  // `out` holds at most `expected` + 1 bytes, which the test above kept within the ceiling, so
  // this subtraction cannot wrap.
  auto rest = read_to_end(document.fd.get(), rules.maximum_bytes - out.size(), too_large, buffer);
  // A system error number marks a failed read, which still needs the path in front; the refusal
  // for size already carries its full text.
  if (!rest.ok() && rest.error().os_error != 0)
    return std::move(rest).error().context("cannot read " + named(rules, path));
  if (!rest.ok()) return std::move(rest).error();
  if (out.empty()) return rest;
  out += *rest;
  return out;
}

Result<platform::UniqueFd> open_file_read_only(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error::from_errno(errno);
  return platform::UniqueFd(fd);
}

Result<std::string> read_to_end(int fd, uint64_t maximum_bytes,
                                const std::string& too_large_message, size_t buffer_bytes) {
  // A buffer of zero bytes would make read return 0, which the loop takes for the end of the file.
  std::vector<char> buffer(buffer_bytes == 0 ? 8192 : buffer_bytes);
  std::string out;
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    if (got == 0) return out;
    // Tested before the append, so `out` never passes the ceiling and the subtraction cannot wrap.
    // With a ceiling of 10 and 8 bytes held, 2 more fit and 3 are refused.
    if (static_cast<uint64_t>(got) > maximum_bytes - out.size())
      return Error(too_large_message, common::ErrorKind::invalid_data);
    out.append(buffer.data(), static_cast<size_t>(got));
  }
}

common::Result<size_t> DocumentBytes::read(std::span<uint8_t> buffer) {
  const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), remaining_));
  // An empty buffer and a used-up length both answer 0 without a system call.
  if (want == 0) return size_t{0};
  while (true) {
    const ssize_t n = ::read(fd_, buffer.data(), want);
    if (n >= 0) {
      remaining_ -= static_cast<uint64_t>(n);
      return static_cast<size_t>(n);
    }
    if (errno != EINTR) {
      failure_ = common::Error::from_errno(errno);
      return *failure_;
    }
  }
}

common::Status DocumentReadAt::read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const {
  // Written as a subtraction because `offset` plus the size could overflow. With a length of 100,
  // 10 bytes at 90 pass and 11 do not.
  if (offset > length_ || buffer.size() > length_ - offset)
    return common::Error("read [0x" + hex_offset(offset) + ", 0x" + hex_offset(offset + buffer.size()) +
                             ") exceeds source size 0x" + hex_offset(length_),
                         common::ErrorKind::invalid_input);
  size_t done = 0;
  while (done < buffer.size()) {
    // pread may return fewer bytes than asked, so each turn goes on behind what has arrived; the
    // shared position of the descriptor stays as it was.
    const ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return common::Error::from_errno(errno);
    }
    if (n == 0)
      return common::Error("unexpected EOF while reading at 0x" + hex_offset(offset + done), common::ErrorKind::io);
    done += static_cast<size_t>(n);
  }
  return common::ok();
}

}  // namespace platform
