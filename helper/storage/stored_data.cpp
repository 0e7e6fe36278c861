/*
 * Removes one user's folder under each given storage root and reports the outcome as lists. Each
 * root is checked twice, by name and again through its open descriptor, and the user's folder is
 * then looked up and removed relative to that descriptor. All results gather in one Removal, and a
 * refused root does not stop the ones after it. The shorter overload supplies the protocol's list
 * of roots.
 */
#include "helper/storage/stored_data.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "helper/storage/folder_descriptors.h"
#include "helper/runtime/saturating.h"
#include "platform/secure_removal.h"
#include "helper/storage/storage_folders.h"
#include "helper-protocol/storage_paths.h"

namespace helper::HelperStoredData {

Removal remove(uint32_t ownerUserId, std::span<const std::string_view> bases, uint32_t storageOwner) {
  Removal removal;
  const std::string userName = std::to_string(ownerUserId);
  for (std::string_view base : bases) {
    const std::string root(base);
    const auto seen = lookAt(AT_FDCWD, root);
    if (!seen || seen->st_uid != storageOwner) continue;
    // Opened without following a link and checked again through the descriptor: the folder
    // examined is the folder worked in.
    platform::UniqueFd rootFd;
    if (isKeptFolder(*seen, storageOwner)) rootFd = openFolderAt(AT_FDCWD, root);
    struct stat opened {};
    if (!rootFd.valid() || ::fstat(rootFd.get(), &opened) != 0 || !isKeptFolder(opened, storageOwner) ||
        opened.st_ino != seen->st_ino || opened.st_dev != seen->st_dev) {
      removal.refused.push_back(root);
      continue;
    }

    const std::string userPath = root + "/" + userName;
    if (const auto user = lookAt(rootFd.get(), userName); !user) {
      // The reason is read from errno straight after the failed look, before another call can
      // change it. A folder that is simply gone appears in neither list.
      if (!isGone(errno)) removal.refused.push_back(userPath);
    } else if (!isKeptFolder(*user, storageOwner)) {
      removal.refused.push_back(userPath);
    } else {
      const auto outcome = platform::SecureRemoval::removeEntry(rootFd.get(), userName);
      removal.freedBytes = saturatingAdd(removal.freedBytes, outcome.freedBytes);
      (outcome.complete ? removal.removed : removal.refused).push_back(userPath);
    }
  }
  return removal;
}

Removal remove(uint32_t ownerUserId, uint32_t storageOwner) {
  return remove(ownerUserId, helper_protocol::HelperStoredData::bases, storageOwner);
}

}  // namespace helper::HelperStoredData
