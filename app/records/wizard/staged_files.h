// The staging of the helper's extraction results on this computer's system disk: before every
// helper extraction, which of the remaining files go into the next batch so that the disk keeps
// room to spare; after the batch's copy, the emptying of the folder the helper handed over.
// Stateless; planning is pure, the two file-system calls block (run them on a worker).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace app::StagedFiles {

// What must stay free on the staging volume, the most bytes of one batch (a single larger file
// is staged alone), and the most ids the helper takes in one extraction request.
inline constexpr uint64_t headroomBytes = 2'147'483'648;
inline constexpr uint64_t budgetCapBytes = 34'359'738'368;
inline constexpr int64_t maximumBatchCount = 4'096;

// The folder whose volume receives the helper's results.
const std::filesystem::path& volume();

// One item waiting to be staged.
template <typename Id>
struct Sized {
  Id id{};
  uint64_t bytes = 0;
  bool operator==(const Sized&) const = default;
};

// One planning step: the ids of the next batch and the items that can never be staged at the
// present free space, both in input order, and where the items not yet examined begin.
template <typename Id>
struct Step {
  std::vector<Id> batch;
  std::vector<Sized<Id>> tooLarge;
  size_t rest = 0;  // position in the input; the input's size when it was exhausted
  bool operator==(const Step&) const = default;
};

// The room a batch may use and its budget, from the free bytes of the staging volume. Free space
// that cannot be read counts as none: nothing is staged blind onto a disk nobody measured.
struct Allowance {
  uint64_t roomBytes = 0;
  uint64_t budgetBytes = 0;
  bool operator==(const Allowance&) const = default;
};
Allowance allowance(std::optional<uint64_t> freeBytes);

// Plans the next batch from `items`, in one pass: an item larger than the room is too large and
// passed over; the batch closes before the item that would make it hold more than
// `maximumCount` ids or more than `budgetBytes` (an overflowing total counts as more), except
// that its first item is taken whatever its size (up to the room) and then closes it.
template <typename Id>
Step<Id> next(std::span<const Sized<Id>> items, int64_t maximumCount, uint64_t budgetBytes, uint64_t roomBytes) {
  Step<Id> step;
  const size_t count = items.size();
  step.rest = count;
  if (count == 0) return step;
  // A batch takes its first id whatever the count allows.
  const size_t most = maximumCount < 1 ? size_t{1} : static_cast<size_t>(maximumCount);
  step.batch.reserve(std::min(count, most));
  // What the budget still allows: only sizes that fit are taken off, so it never wraps, and a
  // size above it is what would carry the total past the budget or past 64 bits.
  uint64_t left = budgetBytes;
  size_t i = 0;
  for (;;) {
    // The common run, one comparison an item: items that fit the room and what is left of the
    // budget, while the batch has space (its end bounds the loop, not a test per item).
    const size_t end = std::min(count, i + (most - step.batch.size()));
    if (budgetBytes <= roomBytes) {
      for (; i < end; ++i) {
        const uint64_t bytes = items[i].bytes;  // read once: the batch's stores may alias it
        if (bytes > left) break;
        left -= bytes;
        step.batch.push_back(items[i].id);
      }
    } else {
      for (; i < end; ++i) {
        const uint64_t bytes = items[i].bytes;
        if (bytes > std::min(left, roomBytes)) break;
        left -= bytes;
        step.batch.push_back(items[i].id);
      }
    }
    if (i == count) return step;
    const Sized<Id>& item = items[i];
    // Larger than the room: never staged at this free space; the walk goes on past it.
    if (item.bytes > roomBytes) {
      step.tooLarge.push_back(item);
      ++i;
      continue;
    }
    // The batch is full or this item would carry it past the budget: it starts the next one.
    if (!step.batch.empty()) {
      step.rest = i;
      return step;
    }
    // A first item above the budget (but within the room) is staged alone.
    step.batch.push_back(item.id);
    step.rest = i + 1;
    return step;
  }
}

// The bytes free to this process on the file system holding `path` (statvfs: available blocks
// times the fragment size); none when it cannot be read or the product overflows.
std::optional<uint64_t> freeBytes(const std::filesystem::path& path);

// Empties a folder the helper handed to this user, keeping the folder: refused untouched unless
// it is a folder (not a link to one) owned by this process's real user; by descriptor, following
// no link, to 64 levels. True when everything inside was removed.
bool empty(const std::filesystem::path& folder);

}  // namespace app::StagedFiles
