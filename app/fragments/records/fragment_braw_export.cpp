/*
 * Copies one whole file onto the end of another in bounded pieces. Both lengths are measured
 * before the first write, so an empty pack or a result over the limit is refused with the
 * destination untouched. The measured pack length then acts as a contract for the copy loop, and
 * success is reported only after the flush.
 */
#include "app/fragments/records/fragment_braw_export.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/unique_fd.h"

namespace app::FragmentBrawExport {

namespace {
constexpr size_t kPieceBytes = 8'388'608;

// Reads errno itself, so it must be called straight after the failing call, before anything else
// can overwrite it.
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
  platform::UniqueFd out(::open(to.c_str(), O_WRONLY | O_CLOEXEC));
  if (out.get() < 0) return systemError("cannot open", to);
  const off_t packSize = ::lseek(in.get(), 0, SEEK_END);
  if (packSize < 0) return systemError("cannot measure", pack);
  // This seek also sets the write position: the file is not opened with O_APPEND, so the writes
  // below land at the end only because of it.
  const off_t start = ::lseek(out.get(), 0, SEEK_END);
  if (start < 0) return systemError("cannot measure", to);
  const uint64_t p = static_cast<uint64_t>(packSize), s = static_cast<uint64_t>(start);
  // The order matters: once s is known not to exceed the maximum, the subtraction cannot wrap,
  // whereas p + s could. With a maximum of 100 and s = 90, a pack of 10 passes and one of 11 is
  // refused.
  if (p == 0 || s > maximumBytes || p > maximumBytes - s) return FragmentError::invalidAsset;
  if (::lseek(in.get(), 0, SEEK_SET) != 0) return systemError("cannot read", pack);
  // p is at least 1 here, so the buffer is never empty; a read of zero bytes would look like the
  // end of the file.
  std::vector<char> piece(static_cast<size_t>(std::min<uint64_t>(p, kPieceBytes)));
  uint64_t copied = 0;
  for (;;) {
    const ssize_t got = ::read(in.get(), piece.data(), piece.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return systemError("cannot read", pack);
    }
    if (got == 0) break;
    // Checked before writing, so no more than p bytes are ever appended.
    if (static_cast<uint64_t>(got) > p - copied) return FragmentError::invalidAsset;  // it grew
    // write may accept only part of a piece, so the rest is offered again from where it stopped.
    for (ssize_t done = 0; done < got;) {
      const ssize_t wrote = ::write(out.get(), piece.data() + done, static_cast<size_t>(got - done));
      if (wrote < 0) {
        if (errno == EINTR) continue;
        return systemError("cannot write", to);
      }
      done += wrote;
    }
    copied += static_cast<uint64_t>(got);
    // Looked at once per piece, after it is fully written. Leaving here, or on a later error,
    // keeps the bytes appended so far in the destination.
    if (token.cancelled()) return common::Error("appending " + pack + " was cancelled", common::ErrorKind::interrupted);
  }
  if (copied != p) return FragmentError::invalidAsset;  // it shrank
  if (::fsync(out.get()) != 0) return systemError("cannot flush", to);
  return {};
}

}  // namespace app::FragmentBrawExport
