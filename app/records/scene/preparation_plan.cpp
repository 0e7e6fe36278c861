/*
 * Loads the stored plan of a scan and puts its groups in order. Loading goes from the folder's
 * descriptor through the capped read and the decoding to the checks on the content, and a failure
 * at one step ends it with no plan. The ordering itself is left to preparationOrder.
 */
#include "app/records/scene/preparation_plan.h"

#include <fcntl.h>

#include <utility>

#include "app/base/core/documents.h"
#include "app/records/scene/bounded_document.h"
#include "app/records/scene/preparation_order.h"
#include "platform/unique_fd.h"

namespace app {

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
  // A std::set iterates in ascending order, so these lists already have the form preparationOrder
  // wants and it need not sort copies of them.
  const std::vector<int64_t> preparedIDs(prepared.begin(), prepared.end());
  const std::vector<int64_t> leavingOutIDs(leavingOut.begin(), leavingOut.end());
  return preparationOrder(*this, groups, preparedIDs, leavingOutIDs);
}

}  // namespace app
