/*
 * Pairs recording groups with catalogued files by the bytes their disk ranges share, then picks
 * the groups whose paired file still holds nearly all of their frame bytes. The public functions
 * are thin wrappers over two templates, so full summaries and the small matched records run
 * through the same code. Matching comes first, and the second step looks each group up in its map.
 * Nothing is kept between calls, and the map holds copies of the file entries, so it may outlive
 * the input lists.
 */
#include "app/work/wizard/catalog_matching.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace app {
namespace {

using Group = helper_protocol::HelperPhysicalScanGroupSummary;

struct Interval {
  uint64_t start = 0;
  uint64_t end = 0;  // exclusive
  uint32_t clip = 0;  // position of the file among the candidates
};

// Stops at the largest value instead of wrapping: max - 3 plus 5 gives max, where plain addition
// would give 1 and make a huge total look tiny.
uint64_t saturatingAdd(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Ranges are half open: [10, 20) and [15, 40) share 5 bytes, [10, 20) and [20, 30) none. The
// comparison keeps the unsigned subtraction from wrapping when they are apart.
uint64_t overlap(uint64_t start, uint64_t end, uint64_t otherStart, uint64_t otherEnd) {
  const uint64_t from = std::max(start, otherStart);
  const uint64_t to = std::min(end, otherEnd);
  return to > from ? to - from : 0;
}

// Expects the extension without its dot and folds ASCII letters only. `mayMatch` in
// catalog_refresh.cpp applies the same test before copying files, so a change here must be made
// there too.
bool isBraw(const std::string& extension) {
  if (extension.size() != 4) return false;
  static constexpr char kBraw[] = "braw";
  for (size_t k = 0; k < 4; ++k) {
    char c = extension[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kBraw[k]) return false;
  }
  return true;
}

// Both forms of a group (the full summary and the matched fields) name the fields alike.
template <typename G>
CatalogMatches matchGroups(const std::vector<G>& groups, const std::vector<CatalogFileEntry>& files,
                           const CancellationToken& token) {
  // Points into `files`, which must stay unchanged during the call. A file's position here is its
  // `clip` number in `intervals` and `totals`.
  std::vector<const CatalogFileEntry*> candidates;
  std::vector<Interval> intervals;
  for (const CatalogFileEntry& file : files) {
    if (!isBraw(file.fileExtension) || !file.extents || file.extents->empty()) continue;
    const auto clip = static_cast<uint32_t>(candidates.size());
    candidates.push_back(&file);
    // An extent that ends where it starts, or before, overlaps nothing.
    for (const CatalogFileExtent& extent : *file.extents)
      if (extent.endOffsetExclusive > extent.startOffset)
        intervals.push_back({extent.startOffset, extent.endOffsetExclusive, clip});
  }
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const Interval& a, const Interval& b) { return a.start < b.start; });

  // Groups in start order; an empty or reversed range overlaps nothing and has no match.
  std::vector<uint32_t> order;
  order.reserve(groups.size());
  for (uint32_t k = 0; k < groups.size(); ++k)
    if (groups[k].endOffsetExclusive > groups[k].startOffset) order.push_back(k);
  // The sweep needs this order: `next` never moves back and closed intervals never return, so no
  // later group may start earlier.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return groups[a].startOffset < groups[b].startOffset; });

  // Open intervals: started before the current group's start, a min-heap by end.
  std::vector<uint32_t> open;
  // The standard heap puts the largest element in front, so the comparison is reversed to bring
  // the earliest end there.
  const auto laterEnd = [&](uint32_t a, uint32_t b) { return intervals[a].end > intervals[b].end; };
  // Bytes per candidate for the current group, all zero between groups. `touched` lists the
  // entries in use, so only those are reset.
  std::vector<uint64_t> totals(candidates.size(), 0);
  std::vector<uint32_t> touched;
  size_t next = 0;  // first interval not yet opened

  // Room for every group at once: growing the table step by step would move the whole of it
  // some twenty times over for a million matches.
  CatalogMatches matches;
  if (!intervals.empty()) matches.reserve(order.size());
  // For a group [100, 200) with 81 frame bytes, a file with extents [90, 130) and [150, 170) gets
  // 30 from the open interval and 20 from the run inside the group. Its 50 bytes reach the
  // required 41, so it can match.
  for (const uint32_t index : order) {
    if (token.cancelled()) return {};
    const G& group = groups[index];
    // Strictly before: an interval starting exactly at the group's start is left to the forward
    // run below, so it is not counted twice.
    while (next < intervals.size() && intervals[next].start < group.startOffset) {
      open.push_back(static_cast<uint32_t>(next++));
      std::push_heap(open.begin(), open.end(), laterEnd);
    }
    while (!open.empty() && intervals[open.front()].end <= group.startOffset) {
      std::pop_heap(open.begin(), open.end(), laterEnd);
      open.pop_back();
    }
    const auto add = [&](const Interval& interval) {
      const uint64_t bytes = overlap(interval.start, interval.end, group.startOffset, group.endOffsetExclusive);
      // Without this return, a zero overlap would leave the total at 0 and the same clip could
      // enter `touched` twice.
      if (bytes == 0) return;
      if (totals[interval.clip] == 0) touched.push_back(interval.clip);
      totals[interval.clip] = saturatingAdd(totals[interval.clip], bytes);
    };
    // Every open interval reaches past the group's start, and starts before it.
    for (const uint32_t k : open) add(intervals[k]);
    // Uses its own index and leaves `next` alone, because a later group that overlaps this one
    // must see these intervals again.
    for (size_t k = next; k < intervals.size() && intervals[k].start < group.endOffsetExclusive; ++k)
      add(intervals[k]);

    const CatalogFileEntry* best = nullptr;
    uint64_t bestTotal = 0;
    for (const uint32_t clip : touched) {
      const CatalogFileEntry* candidate = candidates[clip];
      const uint64_t total = totals[clip];
      if (!best || total > bestTotal || (total == bestTotal && candidate->fileId < best->fileId)) {
        best = candidate;
        bestTotal = total;
      }
      totals[clip] = 0;
    }
    touched.clear();
    const uint64_t frameBytes = group.totalValidatedFrameBytes;
    // Rounds up without the overflow that adding 1 first could cause: 81 gives 40 + 1 = 41.
    const uint64_t half = frameBytes / 2 + (frameBytes % 2);
    // With 0 frame bytes any overlap is enough. If a group id occurs twice, the later match in
    // start order replaces the earlier one.
    if (best && bestTotal >= half) matches.insert_or_assign(group.groupId, *best);
  }
  return matches;
}

// Calls `keep` with the id of each group still on the disk, in the groups' order.
template <typename Groups, typename Keep>
void stillOnDisk(const Groups& groups, const CatalogMatches& matches, bool judged, Keep&& keep) {
  if (!judged) return;
  for (const auto& group : groups) {
    const auto found = matches.find(group.groupId);
    if (found == matches.end()) continue;
    const CatalogFileEntry& file = found->second;
    if (file.deleted()) continue;
    if (!file.recordingCheck || !file.recordingCheck->state.is(0)) continue;
    uint64_t covered = 0;
    if (file.extents && group.endOffsetExclusive > group.startOffset)
      for (const CatalogFileExtent& extent : *file.extents)
        covered = saturatingAdd(covered, overlap(extent.startOffset, extent.endOffsetExclusive, group.startOffset,
                                                 group.endOffsetExclusive));
    const uint64_t frameBytes = group.totalValidatedFrameBytes;
    // Integer division rounds the allowance down: 1000 frame bytes need 950 covered, but 19 need
    // all 19, as 19 / 20 is 0.
    if (covered >= frameBytes - frameBytes / 20) keep(group.groupId);
  }
}

}  // namespace

CatalogMatchGroup catalogMatchGroup(const Group& group) {
  // Filled by position, so the order must follow the struct's fields; swapped offsets would still
  // compile.
  return {group.groupId, group.startOffset, group.endOffsetExclusive, group.totalValidatedFrameBytes};
}

CatalogMatches matchCatalogEntries(const std::vector<Group>& groups, const std::vector<CatalogFileEntry>& files) {
  return matchGroups(groups, files, CancellationToken());
}

CatalogMatches matchCatalogEntries(const std::vector<Group>& groups, const std::vector<CatalogFileEntry>& files,
                                   const CancellationToken& token) {
  return matchGroups(groups, files, token);
}

CatalogMatches matchCatalogEntries(const std::vector<CatalogMatchGroup>& groups,
                                   const std::vector<CatalogFileEntry>& files, const CancellationToken& token) {
  return matchGroups(groups, files, token);
}

std::set<int64_t> recordingsStillOnDisk(const std::vector<Group>& groups, const CatalogMatches& matches,
                                        bool judged) {
  std::set<int64_t> still;
  stillOnDisk(groups, matches, judged, [&](int64_t id) { still.insert(id); });
  return still;
}

std::vector<int64_t> recordingsStillOnDiskIds(const std::vector<CatalogMatchGroup>& groups,
                                              const CatalogMatches& matches, bool judged) {
  // The explicit span selects the other overload; passing `groups` itself would call this function
  // again without end.
  return recordingsStillOnDiskIds(std::span<const CatalogMatchGroup>(groups), matches, judged);
}

std::vector<int64_t> recordingsStillOnDiskIds(std::span<const CatalogMatchGroup> groups, const CatalogMatches& matches,
                                              bool judged) {
  std::vector<int64_t> still;
  stillOnDisk(groups, matches, judged, [&](int64_t id) { still.push_back(id); });
  // Ids arrive in the groups' order, which need not be ascending. `stillOnDiskIds` in
  // catalog_refresh.cpp relies on each part being sorted when it compares only the ends of
  // neighbouring parts.
  std::sort(still.begin(), still.end());
  still.erase(std::unique(still.begin(), still.end()), still.end());
  return still;
}

}  // namespace app
