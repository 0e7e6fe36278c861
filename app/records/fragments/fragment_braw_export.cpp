/*
 * Appends one whole file to the end of another that already exists. Both sizes are measured and
 * the limit is applied before the first byte moves. The kernel then copies piece by piece; if it
 * cannot serve these two files, a read and write loop does the work from the start. Either way the
 * pack must still have its measured size at the end, and only then is the destination flushed.
 */
#include "app/records/fragments/fragment_braw_export.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/unique_fd.h"

namespace app::FragmentBrawExport {

namespace {
// Also bounds the work done between two looks at the cancellation token.
constexpr size_t kPieceBytes = 8'388'608;

// Reads `errno`, so call it directly after the failed call, before anything else can change it.
common::Error systemError(const char* what, const std::string& path) {
  return common::Error::from_errno(errno, std::string(what) + " " + path);
}
}  // namespace

common::Result<void, FragmentAppendFailure> append(const std::string& pack, const std::string& to,
                                                   uint64_t maximumBytes) {
  return append(pack, to, maximumBytes, CancellationToken());
}

common::Result<void, FragmentAppendFailure> append(const std::string& pack, const std::string& to,
                                                   uint64_t maximumBytes, const CancellationToken& token) {
  platform::UniqueFd in(::open(pack.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return systemError("cannot open", pack);
  // Neither O_CREAT nor O_TRUNC: a missing destination is an error and its present content stays.
  // O_APPEND is left out because `copy_file_range` refuses such a descriptor.
  platform::UniqueFd out(::open(to.c_str(), O_WRONLY | O_CLOEXEC));
  if (out.get() < 0) return systemError("cannot open", to);
  const off_t packSize = ::lseek(in.get(), 0, SEEK_END);
  if (packSize < 0) return systemError("cannot measure", pack);
  // Besides measuring, this leaves the write position at the end, where the plain write loop
  // starts.
  const off_t start = ::lseek(out.get(), 0, SEEK_END);
  if (start < 0) return systemError("cannot measure", to);
  const uint64_t p = static_cast<uint64_t>(packSize), s = static_cast<uint64_t>(start);
  // Subtracting instead of adding avoids overflow, and the test of `s` before it keeps the
  // difference from wrapping. With a limit of 100 and 90 bytes present, a pack of 10 passes and
  // one of 11 is refused.
  if (p == 0 || s > maximumBytes || p > maximumBytes - s) return FragmentError::invalidAsset;
  if (::lseek(in.get(), 0, SEEK_SET) != 0) return systemError("cannot read", pack);
  const auto cancelled = [&pack] {
    return common::Error("appending " + pack + " was cancelled", common::ErrorKind::interrupted);
  };
  uint64_t copied = 0;
  // The kernel copies between the files (no pass through this process, a reflink where the file
  // system shares blocks); where it cannot for these two files, the pieces are read and written.
  bool kernelCopy = true;
  while (copied < p) {
    // Explicit offsets leave both files' own positions untouched, which the fallback relies on.
    loff_t inAt = static_cast<loff_t>(copied), outAt = static_cast<loff_t>(s + copied);
    const ssize_t moved = ::copy_file_range(in.get(), &inAt, out.get(), &outAt,
                                            static_cast<size_t>(std::min<uint64_t>(kPieceBytes, p - copied)), 0);
    if (moved < 0) {
      if (errno == EINTR) continue;
      // Falling back is possible only before the first piece, since the read and write loop begins
      // at the pack's first byte.
      if (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        kernelCopy = false;
        break;
      }
      return systemError("cannot copy", pack);
    }
    if (moved == 0) break;  // it shrank
    copied += static_cast<uint64_t>(moved);
    if (token.cancelled()) return cancelled();
  }
  if (kernelCopy) {
    if (copied != p) return FragmentError::invalidAsset;  // it shrank
    char beyond = 0;
    // The loop stops at `p` bytes and cannot notice growth, so one byte past the end is probed.
    const ssize_t more = ::pread(in.get(), &beyond, 1, static_cast<off_t>(p));
    if (more < 0) return systemError("cannot read", pack);
    if (more > 0) return FragmentError::invalidAsset;  // it grew
    if (::fsync(out.get()) != 0) return systemError("cannot flush", to);
    return {};
  }
  std::vector<char> piece(static_cast<size_t>(std::min<uint64_t>(p, kPieceBytes)));
  for (;;) {
    const ssize_t got = ::read(in.get(), piece.data(), piece.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return systemError("cannot read", pack);
    }
    if (got == 0) break;
    // Checked before writing, so surplus bytes never reach the destination.
    if (static_cast<uint64_t>(got) > p - copied) return FragmentError::invalidAsset;  // it grew
    // `write` may take fewer bytes than offered; the rest is offered again.
    for (ssize_t done = 0; done < got;) {
      const ssize_t wrote = ::write(out.get(), piece.data() + done, static_cast<size_t>(got - done));
      if (wrote < 0) {
        if (errno == EINTR) continue;
        return systemError("cannot write", to);
      }
      done += wrote;
    }
    copied += static_cast<uint64_t>(got);
    if (token.cancelled()) return cancelled();
  }
  if (copied != p) return FragmentError::invalidAsset;  // it shrank
  if (::fsync(out.get()) != 0) return systemError("cannot flush", to);
  return {};
}

}  // namespace app::FragmentBrawExport
