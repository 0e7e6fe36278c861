#include "app/clients/storage/verified_copy.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QUuid>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "common/sha256.h"
#include "platform/publish.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

namespace fs = std::filesystem;

common::Error notRegularCopy() { return common::Error(notRegularCopyMessage, common::ErrorKind::wrong_type); }

common::Error systemError(int errnum, const std::string& doing) { return common::Error::from_errno(errnum, doing); }

// Whether copy_file_range's failure means only that these two files cannot share it.
bool copyRangeUnavailable(int errnum) {
  return errnum == EXDEV || errnum == ENOSYS || errnum == EINVAL || errnum == EOPNOTSUPP || errnum == EBADF;
}

common::Status readWriteRest(int in, int out, const fs::path& source) {
  // One buffer per thread, made once: copies across file systems come here for every file of a
  // restore, most of them small, and a zeroed megabyte per file cost more than its bytes.
  thread_local std::vector<char> buffer(size_t(1) << 20);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return systemError(errno, "reading " + source.string());
    }
    if (got == 0) return common::ok();
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return systemError(errno, "writing the copy of " + source.string());
      }
      done += put;
    }
  }
}

// Whether `copy` is the plain system copy, which copyHashedCreateNew replaces.
bool isSystemCopy(const CopyOperation& copy) {
  using Plain = common::Status (*)(const fs::path&, const fs::path&);
  const Plain* plain = copy.target<Plain>();
  return plain != nullptr && *plain == &copyFileCreateNew;
}

// The source opened as copyFileCreateNew opens it: without following a link, only read, a
// regular file; its size in `size`.
common::Result<platform::UniqueFd> openRegularSource(const fs::path& source, off_t& size) {
  const int opened = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) return systemError(errno, "opening " + source.string());
  platform::UniqueFd in(opened);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return systemError(errno, "reading the attributes of " + source.string());
  if (!S_ISREG(st.st_mode)) return notRegularCopy();
  size = st.st_size;
  return in;
}

common::Result<platform::UniqueFd> createPartial(const fs::path& partial) {
  auto created = platform::linux_file_system().create_exclusive(partial.string(), 0600);
  if (!created.ok()) return std::move(created).error().context("creating " + partial.string());
  return std::move(created).value();
}

}  // namespace

common::Status publishCreateNew(const fs::path& staging, const fs::path& destination, platform::FileSystem& fs) {
  return platform::publish_create_new(staging.string(), destination.string(), "restored file", fs,
                                      platform::OnPublishFailure::keep_temporary);
}

common::Status copyFileCreateNew(const fs::path& source, const fs::path& partial) {
  off_t size = 0;
  const platform::UniqueFd in = TRY(openRegularSource(source, size));
  const platform::UniqueFd out = TRY(createPartial(partial));
  constexpr size_t kPiece = size_t(1) << 30;
  for (;;) {
    const ssize_t moved = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, kPiece, 0);
    if (moved > 0) continue;
    if (moved == 0) return common::ok();
    if (errno == EINTR) continue;
    if (copyRangeUnavailable(errno)) return readWriteRest(in.get(), out.get(), source);
    return systemError(errno, "copying " + source.string());
  }
}

common::Result<std::string> copyHashedCreateNew(const fs::path& source, const fs::path& partial) {
  off_t size = 0;
  const platform::UniqueFd in = TRY(openRegularSource(source, size));
  const platform::UniqueFd out = TRY(createPartial(partial));
  (void)::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // Pieces of 4 MiB; a piece is handed to the writeback once written, and the copy waits for
  // the piece written eight before to be on the disk, so that at most 32 MiB of the copy wait
  // in the cache: left alone, the system starts writing only once gigabytes wait, and the flush
  // before publishing would then wait for all of them after the copy.
  constexpr size_t kPiece = size_t(4) << 20;
  constexpr uint64_t kInFlight = 8 * kPiece;
  const size_t capacity = std::clamp<size_t>(static_cast<size_t>(size), 64 * 1024, kPiece);
  const auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  common::Sha256 hash;
  uint64_t written = 0, handed = 0, waited = 0;
  bool writeback = true;
  for (;;) {
    const ssize_t got = ::read(in.get(), buffer.get(), capacity);
    if (got < 0) {
      if (errno == EINTR) continue;
      return systemError(errno, "reading " + source.string());
    }
    if (got == 0) break;
    hash.update(buffer.get(), static_cast<size_t>(got));
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out.get(), buffer.get() + done, size_t(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return systemError(errno, "writing the copy of " + source.string());
      }
      done += put;
    }
    written += static_cast<uint64_t>(got);
    // Where the file system has no such call, the flush before publishing writes it all; a
    // failure of the writing itself is that flush's to report.
    if (writeback && written - handed >= kPiece) {
      writeback = ::sync_file_range(out.get(), off_t(handed), off_t(written - handed), SYNC_FILE_RANGE_WRITE) == 0;
      handed = written;
    }
    if (writeback && handed > waited + kInFlight) {
      const uint64_t until = handed - kInFlight;
      writeback = ::sync_file_range(out.get(), off_t(waited), off_t(until - waited),
                                    SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) ==
                  0;
      waited = until;
    }
  }
  return common::to_hex(hash.finish());
}

EngineResult<std::string> copyVerifiedCreateNew(const fs::path& source, const fs::path& destination,
                                                const std::optional<std::string>& expectedHash,
                                                const CopyOperation& copy, platform::FileSystem& fs) {
  const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
  const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  const fs::path partial = folder / (partialCopyPrefix + uuid + partialCopySuffix);
  // Whatever happens below, the partial name is gone afterwards (a published copy has already
  // left it; a folder left there by a copy operation is removed while empty).
  const auto removePartial = [](const fs::path* path) {
    std::error_code ignored;
    fs::remove(*path, ignored);
  };
  const std::unique_ptr<const fs::path, decltype(removePartial)> cleanup(&partial, removePartial);

  std::string expected;
  if (expectedHash) {
    expected = *expectedHash;
  } else {
    expected = TRY(EngineClient::sha256(source));
  }

  struct stat sourceAttributes {};
  if (::lstat(source.c_str(), &sourceAttributes) != 0)
    return systemError(errno, "reading the attributes of " + source.string());
  const bool sourceRegular = S_ISREG(sourceAttributes.st_mode);
  const off_t sourceSize = sourceAttributes.st_size;

  // The system copy hashes what it writes; another operation's copy is hashed below.
  std::optional<std::string> hashedWhileWritten;
  if (isSystemCopy(copy)) hashedWhileWritten = TRY(copyHashedCreateNew(source, partial));
  else TRY(copy(source, partial));

  const auto partialAttributes = [&]() -> common::Result<struct stat> {
    struct stat st {};
    if (::lstat(partial.c_str(), &st) != 0) return systemError(errno, "reading the attributes of " + partial.string());
    return st;
  };
  if (!S_ISREG(TRY(partialAttributes()).st_mode)) return notRegularCopy();
  if (!sourceRegular || TRY(partialAttributes()).st_size != sourceSize) return notRegularCopy();

  const std::string actual = hashedWhileWritten ? *hashedWhileWritten : TRY(EngineClient::sha256(partial));
  if (actual != expected) return EngineClientError::artifactHashMismatch(expected, actual);

  {
    const int opened = ::open(partial.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0) return systemError(errno, "opening " + partial.string());
    platform::UniqueFd written(opened);
    if (::fchmod(written.get(), 0600) != 0) return systemError(errno, "making " + partial.string() + " private");
    TRY(fs.full_flush(written.get()));
    const int fd = written.release();
    if (::close(fd) != 0 && errno != EINTR) return systemError(errno, "closing " + partial.string());
  }

  // The bytes are on the disk (flushed just above, so publishing does not flush them again);
  // publishing flushes the new name too before the copy counts as restored.
  TRY(platform::publish_create_new(partial.string(), destination.string(), "restored file", fs,
                                   platform::OnPublishFailure::keep_temporary, platform::PublishFlush::folder));
  return actual;
}

}  // namespace app
