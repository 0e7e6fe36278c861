// Removing all of one user's stored helper data, and listing what of it is left.
//
// The helper keeps one folder per user (the user id in decimal) under each of its storage
// roots. When the application uninstalls, the helper removes the calling user's folder under
// every root that it owns; the application lists the folders still there when the removal was
// incomplete without naming them, or when the helper could not be reached.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace helper::HelperStoredData {

struct Removal {
  uint64_t freedBytes = 0;           // sizes of the regular files removed
  std::vector<std::string> removed;  // per-user folders fully removed
  std::vector<std::string> refused;  // roots and per-user folders not or not fully removed
};

// For each root in order: a root that cannot be looked at (without following a link) or that
// `storageOwner` does not own is skipped silently; one that is not a folder, or is writable by
// group or others, is refused itself. The per-user folder root + "/" + `ownerUserId` is then
// removed with SecureRemoval when it is a folder owned by `storageOwner` and not writable by
// group or others, and refused untouched when it is anything else (a link included); an absent
// one is nothing to do. The roots themselves stay, empty or not: they are shared by every user,
// and a root under /var/tmp removed here could be taken by any user until the next boot.
// Never fails.
Removal remove(uint32_t ownerUserId, std::span<const std::string_view> bases, uint32_t storageOwner);

// The same over the helper's own roots: the scan folder, then the temporary roots, in the
// order both ends of the protocol know them.
// What is left is helper_protocol::HelperStoredData::remaining.
Removal remove(uint32_t ownerUserId, uint32_t storageOwner);

}  // namespace helper::HelperStoredData
