// The removal of abandoned temporaries (abandoned_temporaries.h).
#include "platform/abandoned_temporaries.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "platform/unique_fd.h"

namespace platform {

using common::Error;
using common::Result;
using common::Status;

namespace {

constexpr std::string_view kPartial = ".partial-";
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

// Removes one temporary when its writer is gone. A live writer's file is not even opened: its
// writer creates it and then takes its flock, and a sweep holding that flock for a moment in
// between made the writer fail. The file is opened without following a link and without
// blocking, must be a regular file whose flock can be taken (a child of the writer may still
// hold it), and is removed only while the name still refers to the file that was locked.
Result<bool> remove_if_abandoned(int folder_fd, const std::string& folder, const std::string& entry,
                                 uint32_t pid) {
  if (still_running(pid)) return false;
  const int fd = ::openat(folder_fd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // gone meanwhile, a link, or not ours to open
  platform::UniqueFd file(fd);
  struct stat locked {};
  if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;  // its writer holds it
  if (still_running(pid)) return false;                   // the id was taken again meanwhile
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

}  // namespace

std::string temporary_name_for(std::string_view file_name, uint32_t pid) {
  const std::string suffix = std::string(kPartial) + std::to_string(pid);
  std::string out = "." + std::string(file_name) + suffix;
  if (out.size() <= temporary_name_maximum_bytes) return out;
  const std::string tag = "~" + common::sha256_hex(file_name).substr(0, kLongNameTagDigits);
  size_t keep = temporary_name_maximum_bytes - 1 - tag.size() - suffix.size();
  // Never cut inside a character: back off while the first byte left out continues one.
  while (keep > 0 && (static_cast<unsigned char>(file_name[keep]) & 0xC0) == 0x80) --keep;
  return "." + std::string(file_name.substr(0, keep)) + tag + suffix;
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

Result<uint64_t> remove_abandoned_temporaries_in(const std::string& folder) {
  return remove_where(folder, [](const std::string& entry, uint32_t pid) {
    const size_t at = entry.rfind(kPartial);
    const std::string name = entry.substr(1, at - 1);
    if (entry == temporary_name_for(name, pid)) return true;
    // A shortened name: its longest prefix that fits, "~" and 16 hexadecimal digits.
    const size_t tag = 1 + kLongNameTagDigits;
    if (entry.size() + 3 < temporary_name_maximum_bytes || name.size() < tag + 1 || name[name.size() - tag] != '~')
      return false;
    return name.find_first_not_of("0123456789abcdef", name.size() - kLongNameTagDigits) == std::string::npos;
  });
}

}  // namespace platform
