#include "helper/storage/staged_storage.h"

#include <fcntl.h>

#include <string>

#include "helper/storage/folder_descriptors.h"
#include "helper/runtime/saturating.h"
#include "platform/secure_removal.h"
#include "helper/storage/storage_folders.h"

namespace helper::StagedStorage {

namespace {

bool isDigits(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c < '0' || c > '9') return false;
  return true;
}

// Opens `name` inside `dirFd` as a folder owned by `owner` that group and others cannot write;
// invalid otherwise.
FolderStream openKeptFolder(int dirFd, const std::string& name, uint32_t owner) {
  platform::UniqueFd fd = openFolderAt(dirFd, name);
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !isKeptFolder(st, owner)) return {};
  return FolderStream(std::move(fd));
}

// Whether the folder `name` inside `dirFd` can be listed and holds nothing. Looked at through
// a descriptor opened without following a link, so a link swapped in is never listed.
bool isEmptyFolder(int dirFd, const std::string& name) {
  FolderStream stream(openFolderAt(dirFd, name));
  if (!stream.valid()) return false;
  bool failed = false;
  return !stream.next(failed) && !failed;
}

void sweepOwnerFolder(FolderStream& owner, double maximumAge, double emptyAge, int64_t now,
                      Swept& swept) {
  bool failed = false;
  while (auto next = owner.next(failed)) {
    const std::string name(*next);
    const auto st = lookAt(owner.fd(), name);
    if (!st || !S_ISDIR(st->st_mode)) continue;
    // In floating point: a time set far into the past or future must not overflow the difference.
    const double age = static_cast<double>(now) - static_cast<double>(st->st_mtim.tv_sec);
    if (!(age > maximumAge || (age > emptyAge && isEmptyFolder(owner.fd(), name)))) continue;
    const auto outcome = platform::SecureRemoval::removeEntry(owner.fd(), name);
    if (!outcome.complete) continue;
    ++swept.removed;
    swept.freedBytes = saturatingAdd(swept.freedBytes, outcome.freedBytes);
  }
}

}  // namespace

Swept sweep(std::string_view base, double maximumAge, double emptyAge, int64_t now,
            uint32_t storageOwner) {
  Swept swept;
  FolderStream root = openKeptFolder(AT_FDCWD, std::string(base), storageOwner);
  if (!root.valid()) return swept;
  bool failed = false;
  while (auto next = root.next(failed)) {
    if (!isDigits(*next)) continue;
    FolderStream owner = openKeptFolder(root.fd(), std::string(*next), storageOwner);
    if (owner.valid()) sweepOwnerFolder(owner, maximumAge, emptyAge, now, swept);
  }
  return swept;
}

}  // namespace helper::StagedStorage
