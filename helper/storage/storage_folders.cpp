/*
 * Makes and checks the folders that hold job results, and replaces small files in one step. Job
 * folders are built from the base downwards, and each level must pass isKeptFolder before the next
 * is made inside it. Folder problems come back as a Failure of the kind the caller passed in,
 * while replaceFile reports a plain common::Status. Two callers meeting at one folder are settled
 * by mkdir, which lets just one of them create it.
 */
#include "helper/storage/storage_folders.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "helper/storage/folder_descriptors.h"
#include "helper/runtime/random_id.h"
#include "platform/unique_fd.h"
#include "helper/storage/storage_policy.h"

namespace helper {

namespace {

// A non-zero errnum builds the error from that errno; 0 stands for a failed check and is reported
// as invalid_data.
Failure failed(HelperFailure kind, std::string message, int errnum = 0) {
  common::Error error = errnum != 0 ? common::Error::from_errno(errnum, std::move(message))
                                    : common::Error(std::move(message), common::ErrorKind::invalid_data);
  return Failure{kind, std::move(error)};
}

std::string notKeptMessage(const std::string& path, uint32_t owner) {
  return "storage folder " + path + " is not a folder owned by uid " + std::to_string(owner) +
         " that group and others cannot write";
}

// Creates the folder `path` and gives it exactly `mode` through a descriptor opened without
// following a link, once that descriptor shows a folder of `owner`. EEXIST is passed on.
int createFolder(const std::string& path, mode_t mode, uint32_t owner) {
  if (::mkdir(path.c_str(), mode) != 0) return errno;
  platform::UniqueFd fd = openFolderAt(AT_FDCWD, path);
  if (!fd.valid()) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  if (st.st_uid != owner) return EPERM;
  // mkdir's mode is cut by the umask: 0711 under umask 077 arrives as 0700, and this restores it.
  if (::fchmod(fd.get(), mode) != 0) return errno;
  return 0;
}

}  // namespace

bool isKeptFolder(const struct stat& st, uint32_t owner) {
  return S_ISDIR(st.st_mode) && st.st_uid == owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

Checked StorageFolders::ensureRootDirectory(const std::string& path, bool create, mode_t mode,
                                            HelperFailure failure) const {
  auto seen = lookAt(AT_FDCWD, path);
  // Just a missing entry leads to creation; any other lookup error is reported below with its
  // errno.
  if (!seen && errno == ENOENT && create) {
    // Another process of the helper may have made it meanwhile: that folder is checked as any.
    if (const int err = createFolder(path, mode, storageOwner_); err != 0 && err != EEXIST)
      return failed(failure, "cannot create storage folder " + path, err);
    // Looked at afresh, so a folder made here and one made by another process pass the same check.
    seen = lookAt(AT_FDCWD, path);
  }
  if (!seen) return failed(failure, "cannot look at storage folder " + path, errno);
  if (!isKeptFolder(*seen, storageOwner_)) return failed(failure, notKeptMessage(path, storageOwner_));
  return {};
}

Outcome<std::string> StorageFolders::createJobDirectory(std::string_view base, uint32_t ownerUserId,
                                                        std::string_view id,
                                                        HelperFailure failure) const {
  // Checked before the disk is touched: an accepted id holds no slash or dot, so the path built
  // from it stays directly inside the owner folder.
  if (!ExtractionStoragePolicy::isExtractionName(id))
    return failed(failure, "job folder name is not a lower-case UUID: " + std::string(id));
  const std::string basePath(base);
  const std::string ownerPath = basePath + "/" + std::to_string(ownerUserId);
  const std::string jobPath = ownerPath + "/" + std::string(id);
  if (auto checked = ensureRootDirectory(basePath, true, baseFolderMode, failure); !checked)
    return std::move(checked).error();
  if (auto checked = ensureRootDirectory(ownerPath, true, ownerFolderMode, failure); !checked)
    return std::move(checked).error();
  // Here EEXIST is a failure, unlike for the levels above: a job never takes over a folder that
  // already exists.
  if (const int err = createFolder(jobPath, jobFolderMode, storageOwner_); err != 0)
    return failed(failure, "cannot create job folder " + jobPath, err);
  if (auto checked = ensureRootDirectory(jobPath, false, jobFolderMode, failure); !checked)
    return std::move(checked).error();
  return jobPath;
}

common::Status replaceFile(const std::string& path, std::string_view bytes) {
  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  const std::string temporary = path + ".tmp-" + newJobId();
  platform::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return common::Error::from_errno(errno, "creating " + temporary);
  // The errno arrives as an argument, read before unlink can overwrite it.
  auto fail = [&](int err, const std::string& what) {
    ::unlink(temporary.c_str());
    return common::Error::from_errno(err, what + " " + temporary);
  };
  if (::fchmod(fd.get(), 0600) != 0) return fail(errno, "protecting");
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round starts at
    // offset 4 with 6 left.
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno and would keep the loop spinning, so it ends as EIO.
    if (n <= 0) return fail(n < 0 ? errno : EIO, "writing");
    done += static_cast<size_t>(n);
  }
  // Flushed before the rename, so that the final name does not come to point at data that has not
  // reached the disk.
  if (::fsync(fd.get()) != 0) return fail(errno, "flushing");
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno, "renaming");
  return common::ok();
}

}  // namespace helper
