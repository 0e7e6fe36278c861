/*
 * Makes one pass over the catalog, keeping two short sorted lists of size, id and catalog
 * position, then turns them into a plan and fetches its entries. While ids strictly ascend, the
 * remembered positions lead straight to the entries; otherwise the catalog is walked again by id.
 * Positions index the span they were taken from, so both steps must be given the same entries.
 */
#include "app/work/references/reference_clip_plan.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

struct Keyed {
  uint64_t bytes = 0;
  int64_t fileId = 0;
  size_t position = 0;  // in the catalog
  bool operator<(const Keyed& other) const {
    return bytes != other.bytes ? bytes < other.bytes : fileId < other.fileId;
  }
};

// Keeps the `most` smallest keys offered, in order: a key not below the largest kept one of a
// full list costs one comparison.
void offer(std::vector<Keyed>& kept, size_t most, Keyed key) {
  // `most` must be at least 1, since a full list of none has no last key to compare with. With 10,
  // 20 and 30 kept of at most 3, a 15 goes in second and pushes the 30 out, while a 40 is turned
  // away here.
  if (kept.size() == most && !(key < kept.back())) return;
  kept.insert(std::upper_bound(kept.begin(), kept.end(), key), key);
  if (kept.size() > most) kept.pop_back();
}

bool lowerCaseEquals(const std::string& text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (folded != lower[i]) return false;
  }
  return true;
}

// The asserts stop the build if a table's order changes, so an index cannot silently come to mean
// another state.
constexpr uint8_t kComplete = 0;  // "complete" in the recording check's known states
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
  // The extension first: it turns most entries away, and lies beside the size in the record.
  return lowerCaseEquals(entry.fileExtension, "braw") && entry.validDataLengthBytes > 0 && entry.extractable &&
         !entry.hypothesisOnly && !entry.entryState.is(kDeletedCandidate);
}

namespace {

struct PlanPass {
  std::vector<Keyed> shortClips;
  std::vector<Keyed> longClips;
  bool ascending = true;  // every id above the one before it
};

PlanPass planPass(std::span<const CatalogFileEntry> entries) {
  PlanPass pass;
  // One place more than the plan holds, because offer inserts before it drops the largest key.
  pass.shortClips.reserve(plannedShortClips + 1);
  pass.longClips.reserve(plannedLongClips + 1);
  int64_t previous = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const CatalogFileEntry& entry = entries[i];
    // Tested before eligibility, because plannedEntries takes the first entry of an id even when
    // that one is not eligible. An equal id clears the flag too: 5, 5 is not ascending.
    if (i > 0 && entry.fileId <= previous) pass.ascending = false;
    previous = entry.fileId;
    if (!referenceClipEligible(entry)) continue;
    const Keyed key{entry.validDataLengthBytes, entry.fileId, i};
    if (key.bytes <= shortClipLimitBytes) {
      offer(pass.shortClips, plannedShortClips, key);
    } else if (!entry.recordingCheck || entry.recordingCheck->state.is(kComplete)) {
      offer(pass.longClips, plannedLongClips, key);
    }
  }
  return pass;
}

ReferenceClipPlan planOf(const PlanPass& pass) {
  ReferenceClipPlan plan;
  for (const Keyed& key : pass.shortClips) plan.shortClipIds.push_back(key.fileId);
  for (const Keyed& key : pass.longClips) plan.longClips.push_back({key.fileId, key.bytes});
  return plan;
}

}  // namespace

ReferenceClipPlan referenceClipPlan(std::span<const CatalogFileEntry> entries) { return planOf(planPass(entries)); }

PlannedReferenceClips planReferenceClips(std::span<const CatalogFileEntry> entries) {
  const PlanPass pass = planPass(entries);
  PlannedReferenceClips planned{planOf(pass), {}};
  if (!pass.ascending) {
    planned.entries = plannedEntries(entries, planned.plan);
    return planned;
  }
  // Strictly ascending ids are distinct, so no key here is met twice and each position is the only
  // entry of its id.
  for (const auto* kept : {&pass.shortClips, &pass.longClips})
    for (const Keyed& key : *kept) planned.entries.try_emplace(key.fileId, entries[key.position]);
  return planned;
}

std::map<int64_t, CatalogFileEntry> plannedEntries(std::span<const CatalogFileEntry> entries,
                                                   const ReferenceClipPlan& plan) {
  std::vector<int64_t> ids = plan.shortClipIds;
  for (const auto& clip : plan.longClips) ids.push_back(clip.fileId);
  std::sort(ids.begin(), ids.end());
  // A repeated id left in would keep `found` smaller than `ids`, and the early stop below would
  // never come.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::map<int64_t, CatalogFileEntry> found;
  if (ids.empty()) return found;
  const int64_t lowest = ids.front();
  const int64_t highest = ids.back();
  for (const CatalogFileEntry& entry : entries) {
    const int64_t id = entry.fileId;
    // The range test spares most far-off ids the binary search.
    if (id < lowest || id > highest || !std::binary_search(ids.begin(), ids.end(), id)) continue;
    found.try_emplace(id, entry);  // the first entry of an id wins
    if (found.size() == ids.size()) break;
  }
  return found;
}

}  // namespace app
