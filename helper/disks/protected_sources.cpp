/*
 * Reads, checks, encodes and replaces two lists on disk: the JSON list of protected sources and
 * the plain list of their identities. Loading checks the opened file before reading it and turns a
 * failure into an empty list; saving checks the folder, encodes, then writes. Both writers end in
 * the same replace step, which puts the content in place by a rename.
 */
#include "helper/disks/protected_sources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "helper-protocol/message.h"
#include "helper-protocol/mount_policy.h"
#include "platform/unique_fd.h"

namespace helper {

namespace {

using common::Error;
using common::ErrorKind;

// Writes `text` to a new temporary file beside `target`, flushes it and renames it over
// `target`, then flushes the folder. The temporary file goes on any failure.
common::Status replaceFile(const std::filesystem::path& target, std::string_view text, mode_t mode,
                           platform::FileSystem& files) {
  const std::string temporary = target.string() + ".partial-" + std::to_string(::getpid());
  // A temporary file of an earlier process with the same id is never ours to keep.
  ::unlink(temporary.c_str());
  platform::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!fd.valid()) return Error::from_errno(errno, "creating " + temporary);
  auto written = [&]() -> common::Status {
    // The mode given to open is cut by the umask: under 077, 0644 would become 0600. Setting it
    // here gives the exact mode.
    if (::fchmod(fd.get(), mode) != 0) return Error::from_errno(errno, "setting the mode of " + temporary);
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A zero return sets no errno, so it is reported as EIO instead of being retried forever.
      if (n <= 0) return Error::from_errno(n < 0 ? errno : EIO, "writing " + temporary);
      done += static_cast<size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the final name on content that never
    // reached the disk.
    TRY(files.full_flush(fd.get()));
    fd.reset();
    TRY(files.rename_replace(temporary, target.string()));
    return common::ok();
  }();
  if (!written.ok()) {
    ::unlink(temporary.c_str());
    return written;
  }
  // The rename has already happened; flushing the folder makes the new name last through a crash.
  return files.sync_directory(target.parent_path().string());
}

}  // namespace

// Reads from the descriptor's current offset until end of file or a full buffer. With a limit of 4
// the buffer holds 5: a 4-byte file stops with done at 4 and is returned, a 5-byte one fills the
// buffer and is refused.
std::optional<std::string> readWholeFile(int fd, size_t limit) {
  std::string text(limit + 1, '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done > limit) return std::nullopt;
  text.resize(done);
  return text;
}

// A newline cannot pass, so one identity never takes up two lines of the identities file.
bool validVolumeIdentity(std::string_view identity) {
  if (identity.empty() || identity.size() > 64) return false;
  for (char c : identity) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '-') return false;
  }
  return true;
}

common::Result<std::vector<HelperProtectedSource>> decodeProtectedSources(std::string_view text) {
  if (text.size() > maximumProtectedListBytes)
    return Error("the protected source list is larger than " + std::to_string(maximumProtectedListBytes) + " bytes",
                 ErrorKind::limit_exceeded);
  std::vector<HelperProtectedSource> sources;
  json::TextByteSource source(text);
  json::StreamReader in(source, text.empty() ? 1 : text.size());
  TRY(helper_protocol::coding::read(in, sources));
  TRY(in.finish());
  return sources;
}

common::Result<std::string> encodeProtectedSources(const std::vector<HelperProtectedSource>& sources) {
  helper_protocol::coding::CompactWriter w(256 * (sources.size() + 1));
  helper_protocol::coding::write(w, sources, maximumProtectedListBytes);
  TRY(w.status());
  return w.take();
}

std::vector<HelperProtectedSource> loadProtectedSources(const ProtectedSourcePaths& paths) {
  const std::string path = paths.file().string();
  platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return {};
  struct stat status {};
  // Checked on the open descriptor, so the file tested is the file read. Mode 0600 passes; 0640
  // leaves 040 after the mask and is refused. A negative size is ruled out before the cast, which
  // would turn it into a huge number.
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != paths.owner ||
      (status.st_mode & 077) != 0 || status.st_size < 0 ||
      static_cast<uint64_t>(status.st_size) > maximumProtectedListBytes)
    return {};
  const auto text = readWholeFile(fd.get(), maximumProtectedListBytes);
  if (!text) return {};
  auto sources = decodeProtectedSources(*text);
  return sources.ok() ? std::move(sources).value() : std::vector<HelperProtectedSource>{};
}

SaveOutcome saveProtectedSources(const std::vector<HelperProtectedSource>& sources,
                                 const ProtectedSourcePaths& paths, platform::FileSystem& files) {
  const std::string folder = paths.folder.string();
  struct stat status {};
  // lstat does not follow a link, so a link in the folder's place ends as skipped. Only ENOENT
  // leads to mkdir, and the second lstat fills in status for the owner check.
  if (::lstat(folder.c_str(), &status) != 0) {
    if (errno != ENOENT || ::mkdir(folder.c_str(), 0700) != 0 || ::lstat(folder.c_str(), &status) != 0)
      return SaveOutcome::skipped;
  }
  if (!S_ISDIR(status.st_mode) || status.st_uid != paths.owner) return SaveOutcome::skipped;
  auto text = encodeProtectedSources(sources);
  if (!text.ok()) return SaveOutcome::failed;
  return replaceFile(paths.file(), text.value(), 0600, files).ok() ? SaveOutcome::saved : SaveOutcome::failed;
}

void removeProtectedSources(const ProtectedSourcePaths& paths) {
  ::unlink(paths.file().c_str());
  ::rmdir(paths.folder.c_str());
}

// A list without valid identities still replaces the file, with an empty one, so earlier lines do
// not linger. The upper-casing must match that in applyDeviceRule, which compares lines byte for
// byte.
common::Status writeProtectedIdentities(const std::vector<HelperProtectedSource>& sources,
                                        const ProtectedSourcePaths& paths, platform::FileSystem& files) {
  std::string text;
  for (const auto& source : sources)
    for (const auto& identity : source.volumeUUIDs)
      if (validVolumeIdentity(identity)) text += helper_protocol::upperCasedIdentity(identity) + "\n";
  return replaceFile(paths.identities, text, 0644, files);
}

}  // namespace helper
