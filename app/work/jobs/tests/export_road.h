// The export part of the disk road driver's "prepare IDENTITY HOME DESTINATION" run: once scene
// preparation has prepared the disk, two fragments of the first recording are chosen as the
// fragments page chooses them (frozen and saved), and the saved selection is exported into
// DESTINATION through the application's own export, the folder chooser answered with it: first
// as repaired ProRes movies, then as rebuilt Blackmagic RAW files. The first published BRAW file
// is decoded once more, frame by frame, by the bundle's frame validator; then the repaired
// fragment is rebuilt again into the BRAW export's own folder, where its publication must fail
// and leave the first files as they were. Each step prints what it left, one "key value" line
// each: the chosen ids, every export's message, output folder, shown folder, files with their
// SHA-256 and seconds, the validator's count, the second rebuild's outcome and the folder after
// it, and what is left at the helper.
#pragma once

#include <string>

#include "app/base/core/task.h"

namespace app {
class AppModel;
}

namespace export_road {

// The fragments chosen: a scene without damage and the one whose frames 120 and 121 are repaired.
inline constexpr const char* plainFragment = "g1-f0-99";
inline constexpr const char* repairedFragment = "g1-f100-199";

// The exports of the prepared scan `scanID` of the disk `identity` into `destination`.
app::Task<void> exportRoad(app::AppModel& model, std::string scanID, std::string identity, std::string destination);

}  // namespace export_road
