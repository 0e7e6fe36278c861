// The sweep of staged result folders that nobody collected.
//
// Under a root the helper keeps one folder per user (named by digits only) and in it one folder
// per job. Job folders older than a maximum age, and empty ones older than a shorter age, are
// removed with SecureRemoval. Everything is examined and listed through descriptors of folders
// already opened and checked, without following a link.
#pragma once

#include <cstdint>
#include <string_view>

namespace helper::StagedStorage {

struct Swept {
  int64_t removed = 0;      // job folders fully removed
  uint64_t freedBytes = 0;  // sizes of their regular files
};

// `base` must be a folder owned by `storageOwner` and not writable by group or others, else
// nothing happens. Of its entries only those named by digits alone that are such folders too
// are visited; in each, every sub-folder whose age (`now` minus its modification time, whole
// seconds since 1970) is greater than `maximumAge`, or that is empty and older than `emptyAge`,
// is removed. Incomplete removals count nothing. Never fails.
Swept sweep(std::string_view base, double maximumAge, double emptyAge, int64_t now,
            uint32_t storageOwner);

}  // namespace helper::StagedStorage
