// The one way a program running as root (the helper) deletes anything, and the way the
// application removes its own scratch folders.
//
// A removal never follows a symbolic link (a link is removed itself), never leaves the volume
// of the folder it was asked to remove (a mount point inside is left), never descends more than
// maximumDepth levels, and says whether everything asked for is gone. It works on descriptors
// relative to folders it has already opened, so a folder swapped for a link meanwhile is not
// followed. It keeps no state, never throws and may run on any thread; it holds one open
// folder per level and at most 4,096 names per level at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::SecureRemoval {

// The removed folder counts as level 1; folders met while emptying a folder of this depth
// or more are left.
inline constexpr int maximumDepth = 64;

struct Outcome {
  uint64_t freedBytes = 0;  // sizes of the regular files removed (saturating)
  bool complete = true;     // nothing that was asked for remains
};

// Removes the file, link or folder tree at `path`. A path whose last component (trailing "/"
// ignored) is empty, "." or ".." removes nothing and is incomplete; a path that does not exist
// is complete with 0 bytes; a parent folder that cannot be opened (a link included) is
// incomplete.
Outcome removeTree(std::string_view path);

// The same removal for the entry `name` of the open folder `parentFd`, for callers that have
// opened and checked that folder already. `name` must be one component.
Outcome removeEntry(int parentFd, const std::string& name);

// Removes a folder tree that was handed over read-only (files 0400, folders 0500, the caller's
// own), as the privileged helper hands over its extractions: first gives the owner access to it
// (folders 0700, regular files 0600; links, devices and the like are left as they are, and no
// link is followed, so nothing outside the tree changes), then removes it as removeTree does.
// A change that fails is passed over; the outcome is the removal's.
Outcome removeHandedOverTree(std::string_view path);

}  // namespace platform::SecureRemoval
