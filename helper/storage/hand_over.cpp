#include "helper/storage/hand_over.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "helper/storage/folder_descriptors.h"

namespace helper {

namespace {

constexpr mode_t handedFileMode = 0400;
constexpr mode_t handedFolderMode = 0500;
constexpr gid_t groupUnchanged = static_cast<gid_t>(-1);

Failure refused(HelperFailure kind, const std::string& path, std::string why, int errnum = 0) {
  std::string message = "cannot hand over " + path + ": " + std::move(why);
  common::Error error = errnum != 0 ? common::Error::from_errno(errnum, std::move(message))
                                    : common::Error(std::move(message), common::ErrorKind::invalid_data);
  return Failure{kind, std::move(error)};
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Mode first, owner second: the user never owns the file while it is still writable.
int changeOwned(int fd, mode_t mode, uint32_t owner) {
  if (::fchmod(fd, mode) != 0) return errno;
  if (::fchown(fd, owner, groupUnchanged) != 0) return errno;
  return 0;
}

// The walker's steps over one folder's descriptor, shared by every entry point.
class Walker {
 public:
  Walker(uint32_t storageOwner, uint32_t owner, HelperFailure failure)
      : storageOwner_(storageOwner), owner_(owner), failure_(failure) {}

  // Opens the folder to hand over: a folder of the storage owner, not reached through a link.
  Outcome<platform::UniqueFd> openHanded(const std::string& path) const {
    platform::UniqueFd fd = openFolderAt(AT_FDCWD, path);
    if (!fd.valid()) return refused(failure_, path, "cannot open it as a folder", errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return refused(failure_, path, "cannot look at it", errno);
    if (st.st_uid != storageOwner_) return refused(failure_, path, notOwnedText());
    return fd;
  }

  // Hands over the regular file `name` of the folder `dirFd`, seen as `seen`.
  Checked handFile(int dirFd, const std::string& name, const struct stat& seen,
                   const std::string& path) const {
    if (!S_ISREG(seen.st_mode) || seen.st_uid != storageOwner_)
      return refused(failure_, path, "not a regular file owned by uid " + std::to_string(storageOwner_));
    // O_NONBLOCK: should the name have become a FIFO meanwhile, the open must not wait.
    platform::UniqueFd fd(::openat(dirFd, name.c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return refused(failure_, path, "cannot open it", errno);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) return refused(failure_, path, "cannot look at it", errno);
    if (!S_ISREG(opened.st_mode) || !sameFile(opened, seen) || opened.st_uid != storageOwner_)
      return refused(failure_, path, "it changed while it was handed over");
    if (const int err = changeOwned(fd.get(), handedFileMode, owner_); err != 0)
      return refused(failure_, path, "cannot change its mode and owner", err);
    return {};
  }

  Checked handFolder(int fd, const std::string& path) const {
    if (const int err = changeOwned(fd, handedFolderMode, owner_); err != 0)
      return refused(failure_, path, "cannot change its mode and owner", err);
    return {};
  }

  // Opens the sub-folder `name` of `dirFd`, seen as `seen`, as that very folder.
  Outcome<FolderStream> openSubfolder(int dirFd, const std::string& name, const struct stat& seen,
                                      const std::string& path) const {
    platform::UniqueFd fd = openFolderAt(dirFd, name);
    if (!fd.valid()) return refused(failure_, path, "cannot open it as a folder", errno);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) return refused(failure_, path, "cannot look at it", errno);
    if (!sameFile(opened, seen) || opened.st_uid != seen.st_uid)
      return refused(failure_, path, "it changed while it was handed over");
    FolderStream stream(std::move(fd));
    if (!stream.valid()) return refused(failure_, path, "cannot list it", errno);
    return stream;
  }

  std::string notOwnedText() const {
    return "not owned by uid " + std::to_string(storageOwner_) + " (handed over already?)";
  }

  uint32_t storageOwner() const { return storageOwner_; }
  uint32_t owner() const { return owner_; }
  HelperFailure failure() const { return failure_; }

 private:
  uint32_t storageOwner_;
  uint32_t owner_;
  HelperFailure failure_;
};

// One open folder of a walk, with its path for messages.
struct WalkLevel {
  FolderStream stream;
  std::string path;
};

enum class Pass { files, folders };

// Walks the tree below the open folder `top` depth first. In the files pass every entry is
// checked and every regular file handed over; in the folders pass every folder is handed over
// once all below it is, `top` last. Only folders are ever descended into.
Checked walk(const Walker& walker, platform::UniqueFd top, const std::string& topPath, Pass pass) {
  std::vector<WalkLevel> stack;
  {
    FolderStream stream(std::move(top));
    if (!stream.valid()) return refused(walker.failure(), topPath, "cannot list it", errno);
    stack.push_back(WalkLevel{std::move(stream), topPath});
  }
  while (!stack.empty()) {
    WalkLevel& level = stack.back();
    bool listingFailed = false;
    const auto next = level.stream.next(listingFailed);
    if (listingFailed) return refused(walker.failure(), level.path, "cannot list it", errno);
    if (!next) {
      if (pass == Pass::folders) {
        if (auto handed = walker.handFolder(level.stream.fd(), level.path); !handed) return handed;
      }
      stack.pop_back();
      continue;
    }
    const std::string name(*next);
    const std::string path = level.path + "/" + name;
    const int dirFd = level.stream.fd();
    const auto seen = lookAt(dirFd, name);
    if (!seen) return refused(walker.failure(), path, "cannot look at it", errno);

    if (S_ISDIR(seen->st_mode)) {
      if (pass == Pass::files && seen->st_uid != walker.storageOwner())
        return refused(walker.failure(), path, walker.notOwnedText());
      auto sub = walker.openSubfolder(dirFd, name, *seen, path);
      if (!sub) return std::move(sub).error();
      stack.push_back(WalkLevel{std::move(sub).value(), path});  // `level` is stale from here
    } else if (!S_ISREG(seen->st_mode)) {
      return refused(walker.failure(), path, "a link, device, socket or FIFO");
    } else if (pass == Pass::files) {
      if (auto handed = walker.handFile(dirFd, name, *seen, path); !handed) return handed;
    } else if (seen->st_uid != walker.owner() || (seen->st_mode & 07777) != handedFileMode) {
      // Put there after the files pass: it would stay the storage owner's inside the user's tree.
      return refused(walker.failure(), path, "it changed while it was handed over");
    }
  }
  return {};
}

bool isOneComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

Checked HandOver::releaseFiles(const std::vector<std::string>& files, const std::string& directory,
                               uint32_t owner, HelperFailure failure) const {
  const Walker walker(storageOwner_, owner, failure);
  auto folder = walker.openHanded(directory);
  if (!folder) return std::move(folder).error();
  const int dirFd = folder.value().get();
  for (const std::string& file : files) {
    const std::string_view name = std::string_view(file).substr(std::min(file.size(), directory.size() + 1));
    if (file.size() <= directory.size() + 1 || file.compare(0, directory.size(), directory) != 0 ||
        file[directory.size()] != '/' || !isOneComponent(name))
      return refused(failure, file, "not an entry of " + directory);
    const std::string entry(name);
    const auto seen = lookAt(dirFd, entry);
    if (!seen) return refused(failure, file, "cannot look at it", errno);
    if (auto handed = walker.handFile(dirFd, entry, *seen, file); !handed) return handed;
  }
  return walker.handFolder(dirFd, directory);
}

Checked HandOver::releaseTree(const std::string& directory, uint32_t owner) const {
  const Walker walker(storageOwner_, owner, HelperFailure::catalogStorageInvalid);
  auto first = walker.openHanded(directory);
  if (!first) return std::move(first).error();
  struct stat top {};
  if (::fstat(first.value().get(), &top) != 0)
    return refused(walker.failure(), directory, "cannot look at it", errno);
  if (auto files = walk(walker, std::move(first).value(), directory, Pass::files); !files) return files;

  // The second pass starts from the very folder the first one walked.
  platform::UniqueFd again = openFolderAt(AT_FDCWD, directory);
  struct stat reopened {};
  if (!again.valid() || ::fstat(again.get(), &reopened) != 0 || !sameFile(reopened, top) ||
      reopened.st_uid != storageOwner_)
    return refused(walker.failure(), directory, "it changed while it was handed over");
  return walk(walker, std::move(again), directory, Pass::folders);
}

}  // namespace helper
