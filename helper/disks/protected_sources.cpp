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
    if (::fchmod(fd.get(), mode) != 0) return Error::from_errno(errno, "setting the mode of " + temporary);
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Error::from_errno(n < 0 ? errno : EIO, "writing " + temporary);
      done += static_cast<size_t>(n);
    }
    TRY(files.full_flush(fd.get()));
    fd.reset();
    TRY(files.rename_replace(temporary, target.string()));
    return common::ok();
  }();
  if (!written.ok()) {
    ::unlink(temporary.c_str());
    return written;
  }
  return files.sync_directory(target.parent_path().string());
}

}  // namespace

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

bool validVolumeIdentity(std::string_view identity) {
  if (identity.empty() || identity.size() > 64) return false;
  for (char c : identity) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex && c != '-') return false;
  }
  return true;
}

namespace {

// A state file's text as a JSON array of `T`, within the list's size limit.
template <typename T>
common::Result<std::vector<T>> decodeStateList(std::string_view text, std::string_view what) {
  if (text.size() > maximumProtectedListBytes)
    return Error(std::string(what) + " is larger than " + std::to_string(maximumProtectedListBytes) + " bytes",
                 ErrorKind::limit_exceeded);
  std::vector<T> items;
  json::TextByteSource source(text);
  json::StreamReader in(source, text.empty() ? 1 : text.size());
  TRY(helper_protocol::coding::read(in, items));
  TRY(in.finish());
  return items;
}

template <typename T>
common::Result<std::string> encodeStateList(const std::vector<T>& items) {
  helper_protocol::coding::CompactWriter w(256 * (items.size() + 1));
  helper_protocol::coding::write(w, items, maximumProtectedListBytes);
  TRY(w.status());
  return w.take();
}

}  // namespace

common::Result<std::vector<HelperProtectedSource>> decodeProtectedSources(std::string_view text) {
  return decodeStateList<HelperProtectedSource>(text, "the protected source list");
}

common::Result<std::string> encodeProtectedSources(const std::vector<HelperProtectedSource>& sources) {
  return encodeStateList(sources);
}

namespace {

// The text of one of the helper's state files: a regular file (not a link) of `owner` that
// grants group and others nothing, within the list's size limit.
std::optional<std::string> readStateFile(const std::filesystem::path& file, uint32_t owner) {
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != owner ||
      (status.st_mode & 077) != 0 || status.st_size < 0 ||
      static_cast<uint64_t>(status.st_size) > maximumProtectedListBytes)
    return std::nullopt;
  return readWholeFile(fd.get(), maximumProtectedListBytes);
}

// The folder of the state files, made 0700 when missing; false when it is not the owner's folder.
bool stateFolder(const ProtectedSourcePaths& paths) {
  const std::string folder = paths.folder.string();
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) {
    if (errno != ENOENT || ::mkdir(folder.c_str(), 0700) != 0 || ::lstat(folder.c_str(), &status) != 0) return false;
  }
  return S_ISDIR(status.st_mode) && status.st_uid == paths.owner;
}

}  // namespace

std::vector<HelperProtectedSource> loadProtectedSources(const ProtectedSourcePaths& paths) {
  const auto text = readStateFile(paths.file(), paths.owner);
  if (!text) return {};
  auto sources = decodeProtectedSources(*text);
  return sources.ok() ? std::move(sources).value() : std::vector<HelperProtectedSource>{};
}

SaveOutcome saveProtectedSources(const std::vector<HelperProtectedSource>& sources,
                                 const ProtectedSourcePaths& paths, platform::FileSystem& files) {
  if (!stateFolder(paths)) return SaveOutcome::skipped;
  auto text = encodeProtectedSources(sources);
  if (!text.ok()) return SaveOutcome::failed;
  return replaceFile(paths.file(), text.value(), 0600, files).ok() ? SaveOutcome::saved : SaveOutcome::failed;
}

common::Result<std::vector<OwnReadOnlyFlag>> decodeOwnReadOnlyFlags(std::string_view text) {
  return decodeStateList<OwnReadOnlyFlag>(text, "the read-only flags");
}

common::Result<std::string> encodeOwnReadOnlyFlags(const std::vector<OwnReadOnlyFlag>& flags) {
  return encodeStateList(flags);
}

std::vector<OwnReadOnlyFlag> loadOwnReadOnlyFlags(const ProtectedSourcePaths& paths) {
  const auto text = readStateFile(paths.flagsFile(), paths.owner);
  if (!text) return {};
  auto flags = decodeOwnReadOnlyFlags(*text);
  return flags.ok() ? std::move(flags).value() : std::vector<OwnReadOnlyFlag>{};
}

SaveOutcome saveOwnReadOnlyFlags(const std::vector<OwnReadOnlyFlag>& flags, const ProtectedSourcePaths& paths,
                                 platform::FileSystem& files) {
  if (flags.empty()) {
    if (::unlink(paths.flagsFile().c_str()) != 0 && errno != ENOENT) return SaveOutcome::failed;
    return SaveOutcome::saved;
  }
  if (!stateFolder(paths)) return SaveOutcome::skipped;
  auto text = encodeOwnReadOnlyFlags(flags);
  if (!text.ok()) return SaveOutcome::failed;
  return replaceFile(paths.flagsFile(), text.value(), 0600, files).ok() ? SaveOutcome::saved : SaveOutcome::failed;
}

void removeProtectedSources(const ProtectedSourcePaths& paths) { ::unlink(paths.file().c_str()); }

common::Status writeProtectedIdentities(const std::vector<HelperProtectedSource>& sources,
                                        const ProtectedSourcePaths& paths, platform::FileSystem& files) {
  std::string text;
  for (const auto& source : sources)
    for (const auto& identity : source.volumeUUIDs)
      if (validVolumeIdentity(identity)) text += helper_protocol::upperCasedIdentity(identity) + "\n";
  return replaceFile(paths.identities, text, 0644, files);
}

}  // namespace helper
