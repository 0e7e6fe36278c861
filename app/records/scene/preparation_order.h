// The order in which a plan's groups are prepared, worked out from flat lists of ids: a run asks
// it before every group, over every group of the scan. The same answer as
// PreparationPlan::order (the chosen ones first in the order chosen, a repeated id at its first
// place, even those left out; in mode "all" then every other group of more than one frame not
// prepared and not left out, fewest frames first, equal counts by ascending id; a group listed
// twice counts at its first entry of more than one frame), with `prepared` and `leavingOut` as
// ascending ids (any other list is sorted into a copy first). Linear in the groups plus one
// sort, without an allocation per group; groups sorted by id and distinct (as a run holds
// them) take the quickest way. A value; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/records/scene/preparation_plan.h"
#include "helper-protocol/scan_messages.h"

namespace app {

std::vector<int64_t> preparationOrder(const PreparationPlan& plan,
                                      const std::vector<helper_protocol::HelperPhysicalScanGroupSummary>& groups,
                                      std::span<const int64_t> prepared, std::span<const int64_t> leavingOut);

}  // namespace app
