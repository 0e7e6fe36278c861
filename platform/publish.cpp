/*
 * Gives a finished temporary file its final name without replacing what already has that name.
 * publish_new_file writes the bytes and hands over to publish_create_new, which flushes if asked
 * and tries an exclusive rename. When that call succeeds without having renamed,
 * publish_by_claiming takes over: it creates an empty placeholder under the destination name and
 * renames the temporary over it. The caller's failure option decides whether the temporary is
 * unlinked when one of these steps fails.
 */
#include "platform/publish.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/json.h"
#include "platform/new_file.h"

namespace platform {

namespace {

using common::Error;
using common::ErrorKind;
using common::Status;

std::string shown(std::string_view path) { return json::lossy_utf8(path); }

// Compares device and inode, since the name may by now lead to another file. An lstat that fails
// counts as no match, so the caller then unlinks nothing.
bool same_empty_placeholder(int fd, const std::string& destination) {
  struct stat mine {}, there {};
  if (::fstat(fd, &mine) != 0 || ::lstat(destination.c_str(), &there) != 0) return false;
  return S_ISREG(there.st_mode) && there.st_size == 0 && there.st_dev == mine.st_dev &&
         there.st_ino == mine.st_ino;
}

Error publish_failure(Error cause, std::string_view label, const std::string& destination) {
  return std::move(cause).context("cannot publish create-new " + std::string(label) + " at " +
                                  shown(destination));
}

}  // namespace

Status publish_by_claiming(const std::string& temporary, const std::string& destination,
                           std::string_view label, FileSystem& fs, OnPublishFailure on_failure) {
  const auto drop_temporary = [&] {
    if (on_failure == OnPublishFailure::remove_temporary) ::unlink(temporary.c_str());
  };
  // Exclusive creation is what claims the name: if something is already there, this fails and the
  // existing object is left alone.
  auto claimed = fs.create_exclusive(destination, 0600);
  if (!claimed.ok()) {
    drop_temporary();
    return publish_failure(std::move(claimed).error(), label, destination);
  }
  // The placeholder stays open until the outcome is settled. While it is open its inode number
  // cannot pass to a new file, so equal device and inode numbers do mean the same file.
  UniqueFd placeholder = std::move(claimed).value();
  Status moved = [&]() -> Status {
    struct stat mine {}, there {};
    if (::fstat(placeholder.get(), &mine) != 0) return Error::from_errno(errno);
    if (::lstat(destination.c_str(), &there) != 0) return Error::from_errno(errno);
    if (!S_ISREG(there.st_mode) || there.st_size != 0 || there.st_dev != mine.st_dev ||
        there.st_ino != mine.st_ino) {
      Error taken("the destination was replaced while it was being published to", ErrorKind::already_exists);
      // Carries EEXIST as well as the error kind, so a caller testing either sees an occupied
      // destination.
      taken.os_error = EEXIST;
      return taken;
    }
    return fs.rename_replace(temporary, destination);
  }();
  if (moved.ok()) {
    placeholder.reset();
    return common::ok();
  }
  // Remove only our own placeholder: an object another process put there stays.
  if (same_empty_placeholder(placeholder.get(), destination)) ::unlink(destination.c_str());
  placeholder.reset();
  drop_temporary();
  return publish_failure(std::move(moved).error(), label, destination);
}

namespace {

// The finished temporary file to permanent storage, through a descriptor of its own (the
// writer's is closed by now). Opened without blocking and never through a link: only the
// regular file the writer made is flushed.
Status flush_file(const std::string& temporary, FileSystem& fs) {
  UniqueFd fd(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return Error::from_errno(errno, "cannot open " + shown(temporary) + " to flush it");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Error::from_errno(errno, "cannot flush " + shown(temporary));
  if (!S_ISREG(st.st_mode)) return Error(shown(temporary) + " is not a regular file", ErrorKind::wrong_type);
  return fs.full_flush(fd.get());
}

// A bare name such as "out.bin" has an empty parent, which becomes "." so that there is a folder
// to sync; "a/out.bin" gives "a".
std::string folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

Status publish_create_new(const std::string& temporary, const std::string& destination,
                          std::string_view label, FileSystem& fs, OnPublishFailure on_failure,
                          PublishFlush flush) {
  // The system calls take C strings and would stop at a NUL, acting on a shorter path than the one
  // given. This returns before anything is touched, so the temporary stays.
  if (temporary.find('\0') != std::string::npos)
    return Error("temporary artifact path contains an interior NUL byte", ErrorKind::invalid_input);
  if (destination.find('\0') != std::string::npos)
    return Error("artifact destination path contains an interior NUL byte",
                 ErrorKind::invalid_input);
  const auto drop_temporary = [&] {
    if (on_failure == OnPublishFailure::remove_temporary) ::unlink(temporary.c_str());
  };
  if (flush == PublishFlush::file_and_folder) {
    if (Status flushed = flush_file(temporary, fs); !flushed.ok()) {
      drop_temporary();
      return publish_failure(std::move(flushed).error(), label, destination);
    }
  }
  Status published = [&]() -> Status {
    auto renamed = fs.rename_exclusive(temporary, destination);
    if (renamed.ok() && *renamed == ExclusiveRename::renamed) return common::ok();
    if (!renamed.ok()) {
      drop_temporary();
      return publish_failure(std::move(renamed).error(), label, destination);
    }
    // Returned as it is: publish_by_claiming has already dropped the temporary if asked and added
    // the label and destination to the error.
    return publish_by_claiming(temporary, destination, label, fs, on_failure);
  }();
  if (!published.ok() || flush == PublishFlush::by_caller) return published;
  // The new name is an entry in the folder, so the folder needs its own sync. An error from here
  // comes after the rename, with the destination already in place.
  return sync_directory_where_possible(fs, folder_of(destination));
}

Status publish_new_file(const std::string& temporary, const std::string& destination, std::string_view bytes,
                        std::string_view label, FileSystem& fs) {
  {
    // The inner block closes the descriptor before publishing, which opens the file again by name
    // to flush it.
    UniqueFd fd = TRY(fs.create_exclusive(temporary, 0644));
    TRY(write_whole(fd.get(), temporary, bytes));
  }
  // Publishing flushes the file before its name and the folder after.
  return publish_create_new(temporary, destination, label, fs);
}

}  // namespace platform
