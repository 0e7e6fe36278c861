// Measuring trees the helper may remove, descriptor-relative like every walk of a tree that
// holds names from damaged media or belongs to a user. The folder descriptors themselves are
// platform/folder_descriptors.h.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/folder_descriptors.h"
#include "platform/unique_fd.h"

namespace helper {

using platform::FolderStream;
using platform::isGone;
using platform::lookAt;
using platform::openFolderAt;

// How measureTree counts a tree.
struct TreeMeasure {
  // Allocated bytes (the file system's 512-byte blocks) rather than lengths: what removing the
  // tree gives back. A file met under several links counts once.
  bool allocated = false;
  // Entries looked at, at most; past them the walk stops with what it has counted.
  uint64_t maximumEntries = UINT64_MAX;
  // When set, a folder that cannot be opened or listed makes the whole total 0 (a size that is
  // not known is not given as a smaller one); otherwise that folder counts nothing and the
  // walk goes on.
  bool unreadableMeansNothing = true;
  // Folders at this depth (the top is 1) are counted but not entered, as a removal leaves them.
  int maximumDepth = 64;
};

// The sum of the sizes of the regular files below the open folder `top` (0 when it is not
// valid): depth first with one open folder per level, never through a link and never onto
// another volume mounted inside, the bounds a removal keeps, so that a measure counts what a
// removal can take. Links, folders and special files count 0; sums saturate. Never fails.
uint64_t measureTree(platform::UniqueFd top, const TreeMeasure& how);

}  // namespace helper
