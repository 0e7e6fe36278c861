// The preparation plan of a scan, "preparation-plan.json" in its Fragments folder: which
// recordings the user asked to have prepared, in the order chosen, whether the others follow
// by themselves, and whether the plan is in force (a paused preparation keeps its plan with
// `active` false). Scene preparation asks it in which order to prepare the groups.
//
// A stored plan is taken only when it is a regular file (not a link) of at most maximumBytes
// that decodes with all five keys, schema 1, the exact scan identifier and at most
// maximumSelected ids; anything else counts as no plan, without a report, so the next save
// replaces it. Written through SceneAnalysisIO::save. A value; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "helper-protocol/scan_messages.h"

namespace app {

struct PreparationPlan {
  // "selected": only the chosen recordings; "all": the chosen ones first, then every other one.
  enum class Mode { selected, all };

  static constexpr const char* fileName = "preparation-plan.json";
  static constexpr uint64_t maximumBytes = 1'048'576;
  static constexpr size_t maximumSelected = 100'000;

  int64_t schemaVersion = 1;
  std::string scanID;
  Mode mode = Mode::all;
  std::vector<int64_t> selected;  // group ids in the order chosen; unknown and repeated ids allowed
  bool active = true;

  // The plan stored in the Fragments folder `root` for `scanID`, or nothing (above).
  static std::optional<PreparationPlan> load(const std::filesystem::path& root, std::string_view scanID);

  // The ids of the groups to prepare, in order. Only groups of more than one frame are ever
  // prepared, and never one in `prepared`. First the chosen ones in the order chosen (a
  // repeated id at its first place), even those in `leavingOut`; in mode "all" then every
  // other group not in `leavingOut`, fewest frames first, equal counts by ascending id.
  std::vector<int64_t> order(const std::vector<helper_protocol::HelperPhysicalScanGroupSummary>& groups,
                             const std::set<int64_t>& prepared, const std::set<int64_t>& leavingOut) const;

  friend bool operator==(const PreparationPlan&, const PreparationPlan&) = default;
};

inline constexpr auto kPreparationModes = json::enum_table<PreparationPlan::Mode>({
    {PreparationPlan::Mode::selected, "selected"},
    {PreparationPlan::Mode::all, "all"},
});
constexpr auto json_form(json::tag<PreparationPlan::Mode>) { return kPreparationModes; }

template <int N = 0>
constexpr auto json_record(json::tag<PreparationPlan>) {
  using R = json::declared<PreparationPlan, N>;
  return json::record<R>("PreparationPlan", json::required("active", &R::active), json::required("mode", &R::mode),
                         json::required("scanID", &R::scanID), json::required("schemaVersion", &R::schemaVersion),
                         json::required("selected", &R::selected))
      .objects_only();
}

}  // namespace app
