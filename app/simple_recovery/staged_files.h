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
  step.rest = items.size();
  step.batch.reserve(std::min(items.size(), static_cast<size_t>(std::max<int64_t>(maximumCount, 1))));
  // The total never passes the budget once an item is added (but for a first item that closes
  // the batch at once), so one comparison tells both a total past the budget and one past 64 bits.
  uint64_t total = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Sized<Id>& item = items[i];
    if (item.bytes > roomBytes) {
      step.tooLarge.push_back(item);
      continue;
    }
    const bool full = static_cast<int64_t>(step.batch.size()) >= maximumCount;
    const bool overBudget = item.bytes > budgetBytes - total;
    if (!step.batch.empty() && (full || overBudget)) {
      step.rest = i;
      return step;
    }
    step.batch.push_back(item.id);
    if (overBudget) {
      step.rest = i + 1;
      return step;
    }
    total += item.bytes;
  }
  return step;
}

// The bytes free to this process on the file system holding `path` (statvfs: available blocks
// times the fragment size); none when it cannot be read or the product overflows.
std::optional<uint64_t> freeBytes(const std::filesystem::path& path);

// Empties a folder the helper handed to this user, keeping the folder: refused untouched unless
// it is a folder (not a link to one) owned by this process's real user; by descriptor, following
// no link, to 64 levels. True when everything inside was removed.
bool empty(const std::filesystem::path& folder);

}  // namespace app::StagedFiles
