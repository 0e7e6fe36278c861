/*
 * Loads a stored preparation plan and turns it into the order in which groups are to be prepared.
 * The chosen groups come first in the order of choice, and unless the mode restricts the work to
 * them, the others follow from few frames to many.
 */
#include "app/scene_preparation/records/preparation_plan.h"

#include <fcntl.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/core/documents.h"
#include "app/scene_preparation/records/bounded_document.h"
#include "platform/unique_fd.h"

namespace app {

// A missing folder, an unreadable or oversized document, and a plan for another scan all give the
// same nullopt, so the caller cannot tell them apart.
std::optional<PreparationPlan> PreparationPlan::load(const std::filesystem::path& root, std::string_view scanID) {
  const platform::UniqueFd folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return std::nullopt;
  const auto text = readBoundedDocument(folder.get(), fileName, maximumBytes);
  if (!text) return std::nullopt;
  auto plan = readDocument<PreparationPlan>(*text);
  if (!plan.ok()) return std::nullopt;
  if (plan->schemaVersion != 1 || plan->scanID != scanID || plan->selected.size() > maximumSelected)
    return std::nullopt;
  return std::move(plan).value();
}

std::vector<int64_t> PreparationPlan::order(
    const std::vector<helper_protocol::HelperPhysicalScanGroupSummary>& groups, const std::set<int64_t>& prepared,
    const std::set<int64_t>& leavingOut) const {
  std::unordered_set<int64_t> eligible;
  eligible.reserve(groups.size());
  for (const auto& group : groups)
    if (group.frameCount > 1) eligible.insert(group.groupId);

  std::vector<int64_t> out;
  std::unordered_set<int64_t> taken;
  // With selected {5, 9, 5}, both eligible and 9 already prepared, the result is {5}. `leavingOut`
  // is not consulted here: an explicit choice outranks it.
  for (int64_t id : selected)
    if (eligible.contains(id) && !prepared.contains(id) && taken.insert(id).second) out.push_back(id);
  if (mode == Mode::selected) return out;

  // (frame count, id) of the others, in input order; a group listed twice is taken once.
  std::vector<std::pair<int64_t, int64_t>> rest;
  for (const auto& group : groups)
    if (group.frameCount > 1 && !prepared.contains(group.groupId) && !leavingOut.contains(group.groupId) &&
        taken.insert(group.groupId).second)
      rest.emplace_back(group.frameCount, group.groupId);
  // Pairs compare by frame count and then by id: (40, 7), (12, 9), (12, 3) gives the ids 3, 9, 7.
  std::stable_sort(rest.begin(), rest.end());
  out.reserve(out.size() + rest.size());
  for (const auto& entry : rest) out.push_back(entry.second);
  return out;
}

}  // namespace app
