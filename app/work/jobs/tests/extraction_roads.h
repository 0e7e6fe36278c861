// Two more roads of the disk road's driver, each against the real helper and the real engine:
//   templates IDENTITY      "search this disk" on the disk IDENTITY until its catalog is
//                           complete, then the disk's own small BRAW files copied out through
//                           the helper as rebuild templates: one "template <path>" line each.
//   restore WORKSPACE REFERENCE [once]
//                           the selected disk scanned, group 1 extracted through the helper
//                           and restored into WORKSPACE on the healthy recording REFERENCE:
//                           the restore's notice or error, then (unless "once") the same restore
//                           once more, and the three reports it left in the model.
//   rebuild IDENTITY DESTINATION HEALTHY WORKSPACE FRAMES
//                           the disk IDENTITY scanned, its group of FRAMES frames read whole
//                           through the helper and rebuilt around the healthy recording HEALTHY
//                           into DESTINATION (WORKSPACE the work folder), as the guided restore
//                           reads and rebuilds a recording; the bundle's validators are the
//                           double, told the group's frame count and size. The rebuilt
//                           recording's state, output and hash, or the failure.
//   legacy WORKSPACE REFERENCE FAILED...
//                           the selected disk scanned, then its group 1 decoded as a checkpoint
//                           of the first version has it decoded: every frame recorded, the
//                           frames FAILED (each "N" or "N-M", both inclusive) failed, and the
//                           digest of the group's whole pack as an earlier read of it gave it.
//                           The group's one window, planned as the preparation plans it, reads
//                           the whole pack through the helper, has the engine rebuild it around
//                           REFERENCE and the validator decode the failed frames into a group
//                           folder under WORKSPACE: the window's range and the failed frames'
//                           records after it ("frame N image|failure TEXT").
// Each ends with "road_end done".
#pragma once

#include <optional>

namespace app {
class AppModel;
}

namespace disk_road {

// Runs the road `argv[1]` names on `model` (its parts installed) to its end when it is one of
// these: the application's exit status. Nothing when it names another road.
std::optional<int> runExtractionRoad(app::AppModel& model, int argc, char** argv);

}  // namespace disk_road
