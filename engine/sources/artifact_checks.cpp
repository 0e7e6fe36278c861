// Temporary names and their locks, the removal of abandoned temporaries (over the platform's), and the up-front
// checks of output paths (artifact.h).
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "engine/sources/artifact.h"
#include "platform/abandoned_temporaries.h"

namespace artifact {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

// Bytes written to the proof's temporary file: one block, enough to meet a full file system.
constexpr size_t kProofBytes = 4096;

// For messages only: the text may differ from the path's real bytes, so file calls take the path
// itself.
std::string shown(std::string_view path) { return json::lossy_utf8(path); }

// Works on the text alone: "a.bin" gives ".", "/a.bin" gives "/" and "/out/a.bin" gives "/out".
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Status check_utf8_file_name(std::string_view file_name, std::string_view label) {
  // A name that the lossy conversion leaves unchanged was valid UTF-8 already, so comparing the
  // two is the whole test.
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
  // An output may not exist yet, so its folder is resolved instead. The error is dropped here,
  // which is why the label is empty.
  auto final = resolve_final_path(path, "");
  if (!final.ok()) return std::nullopt;
  return final->path;
}

}  // namespace

// Words for a refusal message. A regular file also falls through to the last line, so callers test
// S_ISREG first; a symbolic link shows up only in a mode taken with lstat.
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
  return platform::temporary_name_for(file_name, pid);
}

std::string temporary_path_for(const std::string& final_path, uint32_t pid) {
  const size_t slash = final_path.rfind('/');
  if (slash == std::string::npos) return temporary_name_for(final_path, pid);
  // Keeps the folder part with its slash, so the temporary lies beside the final file: "out/a.bin"
  // becomes "out/" plus the temporary name for "a.bin".
  return final_path.substr(0, slash + 1) +
         temporary_name_for(std::string_view(final_path).substr(slash + 1), pid);
}

std::string temporary_path_for(const std::string& final_path) {
  return temporary_path_for(final_path, static_cast<uint32_t>(::getpid()));
}

// The lock belongs to the open file, so it lasts while the returned descriptor stays open and
// closing that descriptor drops it.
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
  return platform::remove_abandoned_temporaries(final_path);
}

Result<uint64_t> remove_abandoned_temporaries(
    const std::string& folder, const std::function<bool(std::string_view name)>& is_final_name) {
  return platform::remove_abandoned_temporaries(folder, is_final_name);
}

Result<uint64_t> remove_abandoned_temporaries_in(const std::string& folder) {
  return platform::remove_abandoned_temporaries_in(folder);
}

// Finds out early whether the output can be written, by creating, filling, closing and removing a
// real file in its folder. create_temporary derives the same path for the same output, so the
// proof must be over before the real temporary is made.
Status prove_writable_folder(const std::string& final_path, std::string_view label,
                             platform::FileSystem& fs) {
  const std::string temporary = temporary_path_for(final_path);
  const std::string where = std::string(label) + " in " + shown(folder_of(final_path));
  auto created = create_locked_temporary(temporary, fs);
  if (!created.ok()) return std::move(created).error().context("cannot create a temporary file for " + where);
  platform::UniqueFd fd = std::move(created).value();
  const std::string block(kProofBytes, '\0');
  Status written = write_all(fd.get(), block);
  // Some file systems report a failed write only at close, so its result counts as part of the
  // write.
  if (written.ok() && fd.close() != 0) written = Error::from_errno(errno);
  fd.reset();
  // The file is removed even after a failed write. A removal error is returned only when the write
  // succeeded, so the earlier error wins.
  if (::unlink(temporary.c_str()) != 0 && written.ok())
    return Error::from_errno(errno, "cannot remove the temporary file " + shown(temporary) + " made for " +
                                        std::string(label));
  if (!written.ok()) return std::move(written).error().context("cannot write a temporary file for " + where);
  return common::ok();
}

// The proof comes last, so a path refused by the earlier checks never causes a file to be created.
Result<std::string> check_new_output(const std::string& requested, std::string_view label) {
  const std::string final_path = TRY(ensure_new_path(requested, label));
  TRY(check_utf8_file_name(name_of(final_path), label));
  TRY(prove_writable_folder(final_path, label));
  return final_path;
}

// Unlike check_new_output, this accepts an existing regular file, but not one that another path of
// the run also names.
Result<std::string> check_mutable_path(const std::string& requested, std::string_view label,
                                       std::span<const RunPath> others) {
  const FinalPath final = TRY(resolve_final_path(requested, label));
  TRY(check_utf8_file_name(final.file_name, label));
  struct stat there {};
  bool exists = false;
  // lstat does not follow a link at the final name, so a link is refused by its own kind, whatever
  // it points to.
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
    // Comparing resolved paths also catches two spellings of an output that does not exist yet.
    if (const auto text = comparable(other.path)) same = *text == final.path;
    struct stat status {};
    // Hard links have different paths but share device and inode. Without `exists`, `there` is
    // still all zeros and must not be compared.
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
