// The helper's storage folders: the check every storage root, owner folder and job folder
// must pass, and the one way job folders are made.
//
// Layout under each root: root (mode 0755) / user id in decimal (0711) / job id, a lower-case
// UUID never reused (0700). All are owned by the storage owner (root in production; tests hand
// in their own uid) and never writable by group or others. Folders are created with exactly
// these modes whatever the process's umask: created, opened without following a link, checked
// through the descriptor and given their mode through it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "helper/runtime/failure.h"

namespace helper {

inline constexpr mode_t baseFolderMode = 0755;
inline constexpr mode_t ownerFolderMode = 0711;
inline constexpr mode_t jobFolderMode = 0700;

// A folder as the helper keeps its storage: a directory owned by `owner` that neither group
// nor others may write.
bool isKeptFolder(const struct stat& st, uint32_t owner);

// Writes `bytes` to `path` through a temporary name beside it, mode 0600, flushed, then renamed
// over what is there: a reader sees the old file or the new one, never a part. The helper's own
// small documents (manifests, outcomes, saved states) are all written this way.
common::Status replaceFile(const std::string& path, std::string_view bytes);

class StorageFolders {
 public:
  explicit StorageFolders(uint32_t storageOwner) : storageOwner_(storageOwner) {}

  uint32_t storageOwner() const { return storageOwner_; }

  // Passes when `path`, looked at without following a link, is a kept folder. When nothing is
  // there and `create` is set, the folder is created with `mode` first. An existing folder with
  // another mode passes unchanged as long as group and others cannot write it. Fails with
  // `failure` (extractionStorageInvalid, catalogStorageInvalid, ... as the caller's roots
  // require).
  Checked ensureRootDirectory(const std::string& path, bool create, mode_t mode,
                              HelperFailure failure) const;

  // Makes the job folder base / ownerUserId / id: checks the base (created 0755 when missing)
  // and the owner folder (created 0711), creates the job folder 0700, refusing anything that is
  // already there, and checks it. `id` must be a lower-case UUID. Returns the job folder's path.
  Outcome<std::string> createJobDirectory(std::string_view base, uint32_t ownerUserId,
                                          std::string_view id, HelperFailure failure) const;

 private:
  uint32_t storageOwner_;
};

}  // namespace helper
