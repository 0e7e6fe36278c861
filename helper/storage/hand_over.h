// Handing finished results to the calling user: every file becomes read-only (0400) and every
// folder read-and-search-only (0500) for their new owner, the user; groups stay unchanged.
//
// The helper runs as root over trees that hold names from damaged media and, once handed over,
// belong to the user, so nothing is touched by a path that could be re-resolved: the folder is
// opened without following a link, every entry is looked at relative to the descriptor of the
// folder that holds it, a file is changed through a descriptor opened without following a link
// and checked to be the regular file looked at, and a folder through its own descriptor. A walk
// keeps one open folder per level on an explicit stack, never recursing. The handed folder is
// changed last, so the user gains the tree only once all of it is done. A failure stops the
// hand-over where it is; what was changed before stays changed, and the handed folder does not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helper/runtime/failure.h"

namespace helper {

class HandOver {
 public:
  // `storageOwner` is the owner every entry must have before it is handed over.
  explicit HandOver(uint32_t storageOwner) : storageOwner_(storageOwner) {}

  // Hands over the named files, in order, then `directory` itself. Each file must be a direct
  // entry of `directory` and a regular file of the storage owner; `directory` must be a folder
  // of the storage owner (so a second hand-over is refused). Fails with `failure`.
  Checked releaseFiles(const std::vector<std::string>& files, const std::string& directory,
                       uint32_t owner, HelperFailure failure) const;

  // Hands over everything below `directory`, then `directory` itself. Every entry must be a
  // regular file or folder of the storage owner: a link, device, socket or FIFO anywhere, an
  // entry of another owner, or an error while walking fails with catalogStorageInvalid before
  // any folder is changed. Files are changed as they are met; folders afterwards, deepest
  // first.
  Checked releaseTree(const std::string& directory, uint32_t owner) const;

 private:
  uint32_t storageOwner_;
};

}  // namespace helper
