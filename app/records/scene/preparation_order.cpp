#include "app/records/scene/preparation_order.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

using Summary = helper_protocol::HelperPhysicalScanGroupSummary;

// Membership asked with ascending ids in an ascending list: one walk of the list for the whole
// pass instead of a search per id.
class AscendingLookup {
 public:
  explicit AscendingLookup(std::span<const int64_t> ids) : at_(ids.begin()), end_(ids.end()) {}
  bool contains(int64_t id) {
    while (at_ != end_ && *at_ < id) ++at_;
    return at_ != end_ && *at_ == id;
  }

 private:
  std::span<const int64_t>::iterator at_, end_;
};

bool strictlyAscending(const std::vector<Summary>& groups) {
  return std::adjacent_find(groups.begin(), groups.end(), [](const Summary& a, const Summary& b) {
           return a.groupId >= b.groupId;
         }) == groups.end();
}

// The ids of `ids` ascending, each once.
std::vector<int64_t> sortedUnique(std::vector<int64_t> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

bool holds(std::span<const int64_t> sorted, int64_t id) { return std::binary_search(sorted.begin(), sorted.end(), id); }

// `ids` itself when it is ascending (the callers' case), otherwise a sorted copy kept in `copy`.
std::span<const int64_t> ascendingForm(std::span<const int64_t> ids, std::vector<int64_t>& copy) {
  if (std::is_sorted(ids.begin(), ids.end())) return ids;
  copy = sortedUnique(std::vector<int64_t>(ids.begin(), ids.end()));
  return copy;
}

}  // namespace

std::vector<int64_t> preparationOrder(const PreparationPlan& plan, const std::vector<Summary>& groups,
                                      std::span<const int64_t> preparedIDs, std::span<const int64_t> leavingOutIDs) {
  using Mode = PreparationPlan::Mode;
  const std::vector<int64_t>& selected = plan.selected;
  // The run asks before every group, over every group of the scan: no allocation per group and
  // no search from the top of a tree per group. The scan's groups come sorted by id and distinct
  // (the run checks that), so the common pass walks them beside the sets; any other list is
  // handled too, with the same result.
  const bool ascending = strictlyAscending(groups);
  std::vector<int64_t> preparedCopy, leavingOutCopy;
  const std::span<const int64_t> prepared = ascendingForm(preparedIDs, preparedCopy);
  const std::span<const int64_t> leavingOut = ascendingForm(leavingOutIDs, leavingOutCopy);

  // The chosen ones, in the order chosen, a repeated id at its first place.
  std::vector<int64_t> out;
  if (!selected.empty()) {
    std::vector<int64_t> eligible;  // only when the groups are not sorted by id
    if (!ascending) {
      for (const Summary& group : groups)
        if (group.frameCount > 1) eligible.push_back(group.groupId);
      eligible = sortedUnique(std::move(eligible));
    }
    const auto isEligible = [&](int64_t id) {
      if (!ascending) return holds(eligible, id);
      const auto found = std::lower_bound(groups.begin(), groups.end(), id,
                                          [](const Summary& g, int64_t wanted) { return g.groupId < wanted; });
      return found != groups.end() && found->groupId == id && found->frameCount > 1;
    };
    // First places of the repeated ids: (id, place) sorted, the first of each run kept.
    std::vector<std::pair<int64_t, size_t>> places;
    places.reserve(selected.size());
    for (size_t k = 0; k < selected.size(); ++k) places.emplace_back(selected[k], k);
    std::sort(places.begin(), places.end());
    std::vector<size_t> first;
    for (size_t k = 0; k < places.size(); ++k)
      if (k == 0 || places[k].first != places[k - 1].first) first.push_back(places[k].second);
    std::sort(first.begin(), first.end());
    for (const size_t k : first) {
      const int64_t id = selected[k];
      if (isEligible(id) && !holds(prepared, id)) out.push_back(id);
    }
  }
  if (plan.mode == Mode::selected) return out;

  const std::vector<int64_t> chosen = sortedUnique(out);
  // Each of the others once, as (frame count, id). Where counts fit in 31 bits and ids in 32
  // (any real scan), the two side by side in one number sort in the same order at the cost of
  // sorting plain numbers, and the sorted numbers become the ids in place; otherwise the pairs
  // are sorted. Each id is there once, so no two entries are equal: fewest frames first, equal
  // counts by ascending id. A merge sort: on these keys it measured several times faster than
  // the introsort of std::sort.
  constexpr int64_t kIDs = int64_t{1} << 32;
  constexpr int64_t kCounts = int64_t{1} << 31;
  const bool packed = ascending && std::all_of(groups.begin(), groups.end(), [](const Summary& group) {
                        return group.frameCount < kCounts && group.groupId >= 0 && group.groupId < kIDs;
                      });
  std::vector<int64_t> keys;
  std::vector<std::pair<int64_t, int64_t>> rest;
  if (ascending) {
    if (packed)
      keys.reserve(groups.size());
    else
      rest.reserve(groups.size());
    AscendingLookup isPrepared(prepared);
    AscendingLookup isLeftOut(leavingOut);
    auto nextChosen = chosen.begin();
    for (const Summary& group : groups) {
      if (group.frameCount <= 1) continue;
      const int64_t id = group.groupId;
      while (nextChosen != chosen.end() && *nextChosen < id) ++nextChosen;
      if (nextChosen != chosen.end() && *nextChosen == id) continue;
      if (isPrepared.contains(id) || isLeftOut.contains(id)) continue;
      if (packed)
        keys.push_back(group.frameCount << 32 | id);
      else
        rest.emplace_back(group.frameCount, id);
    }
  } else {
    for (const Summary& group : groups)
      if (group.frameCount > 1 && !holds(chosen, group.groupId) && !holds(prepared, group.groupId) &&
          !holds(leavingOut, group.groupId))
        rest.emplace_back(group.frameCount, group.groupId);
    // A group listed twice is taken once, at its first entry that may be prepared: the entries
    // sorted stably by id, the first of each id kept.
    std::vector<size_t> byID(rest.size());
    for (size_t k = 0; k < byID.size(); ++k) byID[k] = k;
    std::stable_sort(byID.begin(), byID.end(), [&](size_t a, size_t b) { return rest[a].second < rest[b].second; });
    std::vector<std::pair<int64_t, int64_t>> kept;
    kept.reserve(rest.size());
    for (size_t k = 0; k < byID.size(); ++k)
      if (k == 0 || rest[byID[k]].second != rest[byID[k - 1]].second) kept.push_back(rest[byID[k]]);
    rest = std::move(kept);
  }
  std::stable_sort(keys.begin(), keys.end());
  for (int64_t& key : keys) key &= kIDs - 1;
  // Without chosen ones the keys are the whole answer: no second list of every group.
  if (out.empty() && rest.empty()) return keys;
  out.reserve(out.size() + keys.size() + rest.size());
  out.insert(out.end(), keys.begin(), keys.end());
  std::stable_sort(rest.begin(), rest.end());
  for (const auto& entry : rest) out.push_back(entry.second);
  return out;
}

}  // namespace app
