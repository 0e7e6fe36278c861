/*
 * Decides which extraction folders to remove and estimates the room a new extraction needs,
 * working on values alone without touching the disk. Removal takes two rounds: the first drops
 * entries whatever the total, the second trims the rest by age until they fit the budget. For
 * space, expectedOutputBytes gives an estimate never above the group's size, and requiredFreeBytes
 * adds the margin to such a figure.
 */
#include "helper/storage/storage_policy.h"

#include <algorithm>
#include <limits>

#include "helper/runtime/saturating.h"

namespace helper::ExtractionStoragePolicy {

namespace {

constexpr uint64_t previewOutputCapBytes = 268'435'456;  // 256 MiB

// Negative when the modification time lies ahead of now; such an entry counts as younger than both
// retention limits.
double ageSeconds(Date now, Date modified) {
  return std::chrono::duration<double>(now - modified).count();
}

}  // namespace

std::vector<std::string> removals(const std::vector<Entry>& entries,
                                  const std::set<std::string, std::less<>>& active, Date now) {
  std::vector<std::string> removed;
  // These point into the caller's entries, which stay unchanged during the call, so sorting moves
  // pointers and not strings.
  std::vector<const Entry*> retained;
  for (const Entry& entry : entries) {
    if (active.contains(entry.id)) continue;
    if (entry.unreleased || entry.bytes == 0 || ageSeconds(now, entry.modified) > maximumRetention) {
      removed.push_back(entry.id);
    } else {
      retained.push_back(&entry);
    }
  }

  // The kept total is held exactly: a total cut at 2^64 - 1 would understate what is kept, and
  // taking a removed entry's bytes off it could then end the removals too early.
  unsigned __int128 total = 0;
  for (const Entry* entry : retained) total += entry->bytes;
  std::stable_sort(retained.begin(), retained.end(),
                   [](const Entry* a, const Entry* b) { return a->modified < b->modified; });
  for (const Entry* entry : retained) {
    // Three 4 GiB entries, all two hours old, total 12 GiB: removing the oldest leaves 8 GiB,
    // which is not above the budget, so the other two stay.
    if (total <= retainedBudgetBytes) break;
    // A young entry stays but still counts, so the total may end above the budget.
    if (ageSeconds(now, entry->modified) < minimumRetention) continue;
    removed.push_back(entry->id);
    total -= entry->bytes;
  }
  return removed;
}

uint64_t expectedOutputBytes(uint64_t groupBytes, int64_t groupFrames,
                             std::optional<int64_t> previewSamples,
                             const std::optional<std::vector<int64_t>>& frameRange) {
  // Preview samples take precedence: a frame range given with them is ignored.
  if (previewSamples) return std::min(groupBytes, previewOutputCapBytes);
  if (!frameRange || frameRange->size() != 2 || groupFrames < 1) return groupBytes;
  const int64_t start = (*frameRange)[0];
  const int64_t end = (*frameRange)[1];
  if (start >= end) return groupBytes;
  // end - start in unsigned arithmetic: exact for every start below end, where the signed
  // difference could overflow.
  const uint64_t frames = static_cast<uint64_t>(end) - static_cast<uint64_t>(start);
  const uint64_t bytesPerFrame = groupBytes / static_cast<uint64_t>(groupFrames);
  const uint64_t estimate = saturatingMul(bytesPerFrame, frames);
  // For 1000 bytes in 10 frames and the range [2, 5): 100 * 3 = 300, plus 30, gives 330.
  return std::min(saturatingAdd(estimate, estimate / 10), groupBytes);
}

uint64_t requiredFreeBytes(uint64_t expectedOutputBytes) {
  return saturatingAdd(expectedOutputBytes, freeSpaceMarginBytes);
}

bool isExtractionName(std::string_view name) {
  if (name.size() != 36) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace helper::ExtractionStoragePolicy
