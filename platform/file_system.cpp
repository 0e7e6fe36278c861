/*
 * Turns the Linux calls that create, rename, write and flush files and folders into functions that
 * return their errno in a Status or Result. One stateless object makes the real calls; the test
 * variant counts or replaces some of them, forwards the rest to that object and then runs its
 * hooks. The free functions add a batch flush shared among threads, top-down folder creation and
 * the writing of a whole new file. Writing does not flush: durability takes a later full_flush of
 * the file and sync_directory of its folder.
 */
#include "platform/file_system.h"
#include "platform/flush_together.h"
#include "platform/new_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <atomic>
#include <system_error>
#include <thread>

namespace platform {

namespace {

class LinuxFileSystem final : public FileSystem {
 public:
  common::Result<UniqueFd> create_exclusive(const std::string& path, mode_t mode) override {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return common::Error::from_errno(errno);
    return UniqueFd(fd);
  }

  common::Status create_directory(const std::string& path) override {
    if (::mkdir(path.c_str(), 0777) != 0) return common::Error::from_errno(errno);
    return common::ok();
  }

  common::Result<ExclusiveRename> rename_exclusive(const std::string& from,
                                                   const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
      return ExclusiveRename::renamed;
    int err = errno;
    // An answer rather than an error, so the caller can choose another way to rename; EEXIST and
    // the like come back as errors.
    if (exclusive_rename_unsupported(err)) return ExclusiveRename::not_supported;
    return common::Error::from_errno(err);
  }

  common::Status rename_replace(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return common::Error::from_errno(errno);
    return common::ok();
  }

  common::Status full_flush(int fd) override {
    while (::fsync(fd) != 0) {
      // Only an interruption is retried. After a real failure such as EIO, Linux may report a
      // second fsync as successful although data was lost, so the first error must reach the
      // caller.
      if (errno != EINTR) return common::Error::from_errno(errno);
    }
    return common::ok();
  }

  common::Status sync_directory(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return common::Error::from_errno(errno);
    UniqueFd dir(fd);
    return full_flush(dir.get());
  }
};

}  // namespace

FileSystem& linux_file_system() {
  static LinuxFileSystem fs;
  return fs;
}

std::vector<common::Status> flush_together(std::span<const int> fds) {
  return flush_together(fds.size(), [fds](size_t k) { return linux_file_system().full_flush(fds[k]); });
}

std::vector<common::Status> flush_together(size_t count, const std::function<common::Status(size_t)>& flushOne) {
  std::vector<common::Status> outcomes(count);
  // Beyond here count is at least 1; with 0, threads - 1 below would wrap round to a huge number.
  if (count == 0) return outcomes;
  // Hands out each index once, so the threads write different elements of outcomes and need no
  // lock. With 3 files and 3 threads the counter ends at 6: each thread draws one number past the
  // end and stops.
  std::atomic<size_t> next{0};
  const auto flushSome = [&] {
    for (size_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) outcomes[k] = flushOne(k);
  };
  const size_t threads = std::min<size_t>(count, 64);
  {
    // Leaving this block joins the threads, so outcomes is complete before it is returned.
    // flushOne must report failure through its Status: an exception leaving it on a started thread
    // would end the process.
    std::vector<std::jthread> flushers;
    flushers.reserve(threads - 1);
    // A thread the system refuses leaves its share to the others.
    try {
      for (size_t t = 1; t < threads; ++t) flushers.emplace_back(flushSome);
    } catch (const std::system_error&) {
    }
    flushSome();
  }
  return outcomes;
}

common::Status sync_directory_where_possible(FileSystem& fs, const std::string& folder) {
  common::Status synced = fs.sync_directory(folder);
  if (synced.ok() || synced.error().os_error == EINVAL) return common::ok();
  return std::move(synced).error().context("flushing the folder " + folder);
}

common::Status create_own_folders(const std::string& folder) {
  std::vector<std::string> missing;
  std::filesystem::path start = std::filesystem::path(folder).lexically_normal();
  if (!start.has_filename() && start != start.root_path()) start = start.parent_path();  // a trailing "/"
  // Climbs from the wanted folder to the nearest one that exists. For /srv/a/b with only /srv
  // there, missing becomes /srv/a/b, /srv/a. A relative path ends when its parent is empty.
  for (std::filesystem::path at = start; !at.empty(); at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return common::Error(at.string() + " is not a folder", common::ErrorKind::wrong_type);
      break;
    }
    if (errno != ENOENT) return common::Error::from_errno(errno, "cannot examine " + at.string());
    missing.push_back(at.string());
    // The root is its own parent, so the loop would not end by itself there.
    if (at == at.parent_path()) break;
  }
  // Backwards, because mkdir makes one level at a time: /srv/a before /srv/a/b.
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    // Another process may make the same folder meanwhile; an existing folder is fine.
    if (::mkdir(at->c_str(), 0700) != 0 && errno != EEXIST)
      return common::Error::from_errno(errno, "cannot create " + *at);
  }
  return common::ok();
}

bool exclusive_rename_unsupported(int errnum) {
  // EINVAL: the file system rejects the flag; ENOSYS: the kernel lacks renameat2;
  // EOPNOTSUPP: the file system declines it explicitly.
  return errnum == EINVAL || errnum == ENOSYS || errnum == EOPNOTSUPP;
}

// The caller must have newly created path and opened it as fd, because a failure here deletes it.
common::Status write_whole(int fd, const std::string& path, std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // Saved before unlink can overwrite errno. A write that returns 0 sets no errno, so EIO
      // stands in for it.
      const int saved = written < 0 ? errno : EIO;
      // Ours and incomplete: a torn file would only mislead.
      (void)::unlink(path.c_str());
      return common::Error::from_errno(saved, "writing " + path);
    }
    at += static_cast<size_t>(written);
  }
  return common::ok();
}

common::Status write_new_file(const std::string& path, std::string_view bytes, FileSystem& fs) {
  // Returns here when the name is taken, before write_whole could delete a file that was there
  // already.
  UniqueFd fd = TRY(fs.create_exclusive(path));
  return write_whole(fd.get(), path, bytes);
}

common::Result<UniqueFd> TestFileSystem::create_exclusive(const std::string& path, mode_t mode) {
  auto fd = linux_file_system().create_exclusive(path, mode);
  if (fd.ok() && after_create_exclusive) after_create_exclusive(path);
  if (after_call) after_call("create_exclusive", path);
  return fd;
}

common::Status TestFileSystem::create_directory(const std::string& path) {
  auto made = linux_file_system().create_directory(path);
  if (after_call) after_call("create_directory", path);
  return made;
}

common::Result<ExclusiveRename> TestFileSystem::rename_exclusive(const std::string& from,
                                                                 const std::string& to) {
  ++exclusive_renames;
  // Stands when the switch is off: nothing is renamed, yet the call is counted and after_call
  // still runs.
  common::Result<ExclusiveRename> renamed = ExclusiveRename::not_supported;
  if (exclusive_rename_supported) renamed = linux_file_system().rename_exclusive(from, to);
  if (after_call) after_call("rename_exclusive", from);
  return renamed;
}

common::Status TestFileSystem::rename_replace(const std::string& from, const std::string& to) {
  ++ordinary_renames;
  auto renamed = linux_file_system().rename_replace(from, to);
  if (after_call) after_call("rename_replace", from);
  return renamed;
}

common::Status TestFileSystem::full_flush(int fd) {
  ++full_flushes;
  common::Status flushed;
  if (full_flush_errno) flushed = common::Error::from_errno(full_flush_errno);
  else flushed = linux_file_system().full_flush(fd);
  if (after_call) after_call("full_flush", std::string());
  return flushed;
}

// The real object flushes the folder through its own full_flush, so this adds to directory_syncs
// but not to full_flushes, and after_call runs once.
common::Status TestFileSystem::sync_directory(const std::string& path) {
  ++directory_syncs;
  common::Status synced;
  if (sync_directory_errno) synced = common::Error::from_errno(sync_directory_errno);
  else synced = linux_file_system().sync_directory(path);
  if (after_call) after_call("sync_directory", path);
  return synced;
}

}  // namespace platform
