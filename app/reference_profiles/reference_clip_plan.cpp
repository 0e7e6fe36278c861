/*
 * Chooses reference recordings from a catalog: the smallest eligible clips, divided by a size
 * limit into a short and a long list. One pass feeds two bounded, sorted lists, so the catalog
 * itself is not sorted. The plan carries file ids, with byte sizes for the long clips, and
 * plannedEntries later turns those ids back into copies of catalog entries.
 */
#include "app/reference_profiles/reference_clip_plan.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

struct Keyed {
  uint64_t bytes = 0;
  int64_t fileId = 0;
  // Equal sizes are ordered by file id, so the plan does not depend on the order in which the
  // catalog lists its entries.
  bool operator<(const Keyed& other) const {
    return bytes != other.bytes ? bytes < other.bytes : fileId < other.fileId;
  }
};

// Keeps the `most` smallest keys offered, in order: a key not below the largest kept one of a
// full list costs one comparison.
void offer(std::vector<Keyed>& kept, size_t most, Keyed key) {
  if (kept.size() == most && !(key < kept.back())) return;
  // The list briefly holds one key more than its limit, which is why the callers reserve limit +
  // 1. With a limit of 2 and sizes {3, 8} kept, offering 5 gives {3, 5, 8} and then {3, 5}.
  kept.insert(std::upper_bound(kept.begin(), kept.end(), key), key);
  if (kept.size() > most) kept.pop_back();
}

// Folds ASCII letters of `text` alone, independent of the locale; `lower` must already be in lower
// case.
bool lowerCaseEquals(const std::string& text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (folded != lower[i]) return false;
  }
  return true;
}

constexpr uint8_t kComplete = 0;  // "complete" in the recording check's known states
// Ties the index to its name: reordering the state table stops the build instead of silently
// changing which clips pass.
static_assert(kRecordingCheckStates[kComplete] == "complete");
constexpr uint8_t kDeletedCandidate = 1;
static_assert(kEntryStates[kDeletedCandidate] == "deleted_candidate");

}  // namespace

QString ProfileGeometry::text() const {
  return QString::number(width) + QStringLiteral(" \u00D7 ") + QString::number(height);
}

std::string ProfileGeometry::settingsText() const {
  return std::to_string(width) + "x" + std::to_string(height) + ":" + std::to_string(sliceColumns) + "x" +
         std::to_string(sliceRows);
}

bool referenceClipEligible(const CatalogFileEntry& entry) {
  return entry.validDataLengthBytes > 0 && entry.extractable && !entry.hypothesisOnly &&
         !entry.entryState.is(kDeletedCandidate) && lowerCaseEquals(entry.fileExtension, "braw");
}

ReferenceClipPlan referenceClipPlan(std::span<const CatalogFileEntry> entries) {
  std::vector<Keyed> shortClips;
  std::vector<Keyed> longClips;
  shortClips.reserve(plannedShortClips + 1);
  longClips.reserve(plannedLongClips + 1);
  for (const CatalogFileEntry& entry : entries) {
    if (!referenceClipEligible(entry)) continue;
    const Keyed key{entry.validDataLengthBytes, entry.fileId};
    // A clip exactly at the limit counts as short. The recording check is consulted for long clips
    // alone, and a long clip that has no check yet is still accepted.
    if (key.bytes <= shortClipLimitBytes) {
      offer(shortClips, plannedShortClips, key);
    } else if (!entry.recordingCheck || entry.recordingCheck->state.is(kComplete)) {
      offer(longClips, plannedLongClips, key);
    }
  }
  ReferenceClipPlan plan;
  for (const Keyed& key : shortClips) plan.shortClipIds.push_back(key.fileId);
  for (const Keyed& key : longClips) plan.longClips.push_back({key.fileId, key.bytes});
  return plan;
}

std::map<int64_t, CatalogFileEntry> plannedEntries(std::span<const CatalogFileEntry> entries,
                                                   const ReferenceClipPlan& plan) {
  std::vector<int64_t> ids = plan.shortClipIds;
  for (const auto& clip : plan.longClips) ids.push_back(clip.fileId);
  // The sorted order serves three steps: removing duplicates, the cheap lowest-to-highest test and
  // the binary search.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::map<int64_t, CatalogFileEntry> found;
  if (ids.empty()) return found;
  const int64_t lowest = ids.front();
  const int64_t highest = ids.back();
  for (const CatalogFileEntry& entry : entries) {
    const int64_t id = entry.fileId;
    if (id < lowest || id > highest || !std::binary_search(ids.begin(), ids.end(), id)) continue;
    found.try_emplace(id, entry);  // the first entry of an id wins
    // Stops scanning once every planned id has been found. An id that the catalog lacks is simply
    // absent from the result.
    if (found.size() == ids.size()) break;
  }
  return found;
}

}  // namespace app
