// The one way a fragment's frame plan is read back: from the scan's Fragments folder
// (<id>.plan.json) or from a saved selection's frozen copy (<planSHA256>.plan.json), checked
// against the fragment and the scan before anything is rebuilt from it; and the plan's two
// consistency checks, which the rebuild applies again.
//
// The plan file is opened once, without following a final link (platform's bounded document
// open); it must be a regular file of at most maxPlanBytes. Those bytes are read once, and the same bytes are hashed
// and decoded, so a file replaced meanwhile cannot pass the check with other contents.
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/records/fragments/fragment_catalog.h"
#include "app/records/scene/scene_records.h"
#include "common/result.h"

namespace app {

// Why a plan was refused: a FragmentError (invalidCatalog: a name or plan that does not hold
// together; invalidAsset: a file that is not what it must be), or, without one, the file's or
// the decoder's own error in `cause`.
using FragmentPlanError = FragmentFailure;

using FragmentPlanRead = common::Result<SceneFragmentPlan, FragmentPlanError>;

struct FragmentPlans {
  // A plan larger than this is refused (a 30,000-frame scene gives about 5 MiB).
  static constexpr uint64_t maxPlanBytes = 67'108'864;

  // The plan of a prepared fragment in the Fragments folder `root`; the fragment's id must be
  // of preparation's form ("g<group>-f<first>-<last>") before any file is read.
  static FragmentPlanRead read(const RecoveryFragment& fragment, const FragmentCatalog& catalog,
                               const std::filesystem::path& root);
  // The frozen plan of a saved selection's fragment in `directory`; the fragment's planSHA256
  // must be 64 lower-case hex digits before any file is read.
  static FragmentPlanRead readFrozen(const RecoveryFragment& fragment, std::string_view scanID,
                                     const std::filesystem::path& directory);

  // Whether the plan's source frames hold together: none below version 3; from version 3 a
  // strictly rising list with digests, naming exactly the fragment's frames and its repairs'
  // sources, whose joined digests hash to packHash.
  static bool validSourceFrames(const SceneFragmentPlan& plan);
  // Whether the plan's repairs hold together and repair exactly `repairedFrames` frames.
  static bool validRepairs(const SceneFragmentPlan& plan, int64_t repairedFrames);
};

}  // namespace app
