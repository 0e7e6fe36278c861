// Temporary names and their locks, the removal of abandoned temporaries, and the up-front
// checks of output paths (artifact.h).
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <optional>

#include "common/sha256.h"
#include "engine/sources/artifact.h"

namespace artifact {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

constexpr std::string_view kPartial = ".partial-";
// Bytes written to the proof's temporary file: one block, enough to meet a full file system.
constexpr size_t kProofBytes = 4096;
constexpr size_t kLongNameTagDigits = 16;

std::string shown(std::string_view path) { return json::lossy_utf8(path); }

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// The process id at the end of a temporary name: ".partial-" followed by decimal digits.
std::optional<uint32_t> writer_of(std::string_view entry) {
  const size_t at = entry.rfind(kPartial);
  if (at == std::string_view::npos || entry.empty() || entry.front() != '.') return std::nullopt;
  const std::string_view digits = entry.substr(at + kPartial.size());
  if (digits.empty() || digits.size() > 10 || digits.front() == '0') return std::nullopt;
  uint32_t pid = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return pid;
}

// Whether process `pid` still runs. Our own id counts as gone: the run calls the removal
// before it creates temporaries, and its own locks would keep them anyway.
bool still_running(uint32_t pid) {
  if (pid == static_cast<uint32_t>(::getpid())) return false;
  if (pid > static_cast<uint32_t>(INT32_MAX)) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes one temporary when its writer is gone. The file is opened without following a link
// and without blocking, must be a regular file whose flock can be taken, and is removed only
// while the name still refers to the file that was locked.
Result<bool> remove_if_abandoned(int folder_fd, const std::string& folder, const std::string& entry,
                                 uint32_t pid) {
  const int fd = ::openat(folder_fd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // gone meanwhile, a link, or not ours to open
  platform::UniqueFd file(fd);
  struct stat locked {};
  if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;  // its writer holds it
  if (still_running(pid)) return false;
  struct stat named {};
  if (::fstatat(folder_fd, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      named.st_dev != locked.st_dev || named.st_ino != locked.st_ino)
    return false;
  if (::unlinkat(folder_fd, entry.c_str(), 0) != 0) {
    if (errno == ENOENT) return false;
    return Error::from_errno(errno, "cannot remove abandoned temporary file " + shown(joined(folder, entry)));
  }
  return true;
}

Result<uint64_t> remove_where(const std::string& folder,
                              const std::function<bool(const std::string& entry, uint32_t pid)>& ours) {
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return uint64_t{0};
    return Error::from_errno(errno, "cannot list " + shown(folder) + " for abandoned temporary files");
  }
  DIR* dir = ::fdopendir(folder_fd);
  if (!dir) {
    const int err = errno;
    ::close(folder_fd);
    return Error::from_errno(err, "cannot list " + shown(folder) + " for abandoned temporary files");
  }
  // The names first, then the removals: a folder is not changed while it is being read.
  std::vector<std::pair<std::string, uint32_t>> found;
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    const std::optional<uint32_t> pid = writer_of(entry);
    if (pid && ours(entry, *pid)) found.emplace_back(entry, *pid);
  }
  uint64_t removed = 0;
  Status failed = common::ok();
  for (const auto& [entry, pid] : found) {
    auto gone = remove_if_abandoned(::dirfd(dir), folder, entry, pid);
    if (!gone.ok()) {
      failed = std::move(gone).error();
      break;
    }
    removed += *gone ? 1 : 0;
  }
  ::closedir(dir);
  if (!failed.ok()) return std::move(failed).error();
  return removed;
}

Status check_utf8_file_name(std::string_view file_name, std::string_view label) {
  if (json::lossy_utf8(file_name) != file_name)
    return Error(std::string(label) + " filename is not valid UTF-8", ErrorKind::invalid_input);
  return common::ok();
}

// The canonical form of another path of the run, for comparing: the whole path resolved when
// it exists, else its resolved folder joined with its name; nothing when neither resolves.
std::optional<std::string> comparable(const std::string& path) {
  if (char* canonical = ::realpath(path.c_str(), nullptr)) {
    std::string out = canonical;
    ::free(canonical);
    return out;
  }
  auto final = resolve_final_path(path, "");
  if (!final.ok()) return std::nullopt;
  return final->path;
}

}  // namespace

std::string_view kind_of_file(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

std::string temporary_name_for(std::string_view file_name, uint32_t pid) {
  const std::string suffix = std::string(kPartial) + std::to_string(pid);
  std::string out = "." + std::string(file_name) + suffix;
  if (out.size() <= kMaxFileNameBytes) return out;
  const std::string tag = "~" + common::sha256_hex(file_name).substr(0, kLongNameTagDigits);
  size_t keep = kMaxFileNameBytes - 1 - tag.size() - suffix.size();
  // Never cut inside a character: back off while the first byte left out continues one.
  while (keep > 0 && (static_cast<unsigned char>(file_name[keep]) & 0xC0) == 0x80) --keep;
  return "." + std::string(file_name.substr(0, keep)) + tag + suffix;
}

std::string temporary_path_for(const std::string& final_path, uint32_t pid) {
  const size_t slash = final_path.rfind('/');
  if (slash == std::string::npos) return temporary_name_for(final_path, pid);
  return final_path.substr(0, slash + 1) +
         temporary_name_for(std::string_view(final_path).substr(slash + 1), pid);
}

std::string temporary_path_for(const std::string& final_path) {
  return temporary_path_for(final_path, static_cast<uint32_t>(::getpid()));
}

Result<platform::UniqueFd> create_locked_temporary(const std::string& temporary,
                                                   platform::FileSystem& fs) {
  platform::UniqueFd fd = TRY(fs.create_exclusive(temporary));
  // A file system without flock leaves the file unlocked; the writer's running process still
  // keeps a later run from removing it.
  while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
  return fd;
}

Result<platform::UniqueFd> create_temporary(const std::string& final_path, platform::FileSystem& fs) {
  return create_locked_temporary(temporary_path_for(final_path), fs);
}

Result<uint64_t> remove_abandoned_temporaries(const std::string& final_path) {
  const std::string name = name_of(final_path);
  return remove_where(folder_of(final_path), [&](const std::string& entry, uint32_t pid) {
    return entry == temporary_name_for(name, pid);
  });
}

Result<uint64_t> remove_abandoned_temporaries(
    const std::string& folder, const std::function<bool(std::string_view name)>& is_final_name) {
  return remove_where(folder, [&](const std::string& entry, uint32_t pid) {
    const size_t at = entry.rfind(kPartial);
    const std::string name = entry.substr(1, at - 1);
    return is_final_name(name) && entry == temporary_name_for(name, pid);
  });
}

Status prove_writable_folder(const std::string& final_path, std::string_view label,
                             platform::FileSystem& fs) {
  const std::string temporary = temporary_path_for(final_path);
  const std::string where = std::string(label) + " in " + shown(folder_of(final_path));
  auto created = create_locked_temporary(temporary, fs);
  if (!created.ok()) return std::move(created).error().context("cannot create a temporary file for " + where);
  platform::UniqueFd fd = std::move(created).value();
  const std::string block(kProofBytes, '\0');
  Status written = write_all(fd.get(), block);
  if (written.ok() && fd.close() != 0) written = Error::from_errno(errno);
  fd.reset();
  if (::unlink(temporary.c_str()) != 0 && written.ok())
    return Error::from_errno(errno, "cannot remove the temporary file " + shown(temporary) + " made for " +
                                        std::string(label));
  if (!written.ok()) return std::move(written).error().context("cannot write a temporary file for " + where);
  return common::ok();
}

Result<std::string> check_new_output(const std::string& requested, std::string_view label) {
  const std::string final_path = TRY(ensure_new_path(requested, label));
  TRY(check_utf8_file_name(name_of(final_path), label));
  TRY(prove_writable_folder(final_path, label));
  return final_path;
}

Result<std::string> check_mutable_path(const std::string& requested, std::string_view label,
                                       std::span<const RunPath> others) {
  const FinalPath final = TRY(resolve_final_path(requested, label));
  TRY(check_utf8_file_name(final.file_name, label));
  struct stat there {};
  bool exists = false;
  if (::lstat(final.path.c_str(), &there) == 0) {
    if (!S_ISREG(there.st_mode))
      return Error("refusing to replace " + std::string(label) + " " + shown(final.path) + ": it is " +
                       std::string(kind_of_file(there.st_mode)) + ", not a regular file",
                   ErrorKind::invalid_input);
    exists = true;
  } else if (errno != ENOENT) {
    return Error::from_errno(errno, "cannot look up " + std::string(label) + " " + shown(final.path));
  }
  for (const RunPath& other : others) {
    bool same = false;
    if (const auto text = comparable(other.path)) same = *text == final.path;
    struct stat status {};
    if (!same && exists && ::stat(other.path.c_str(), &status) == 0)
      same = status.st_dev == there.st_dev && status.st_ino == there.st_ino;
    if (same)
      return Error(std::string(label) + " " + shown(final.path) + " is also the " + other.role + " of this run",
                   ErrorKind::invalid_input);
  }
  TRY(prove_writable_folder(final.path, label));
  return final.path;
}

}  // namespace artifact
