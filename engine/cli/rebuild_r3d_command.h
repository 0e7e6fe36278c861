// Command layer of "rebuild-r3d": one damaged RED recording in a stretch of a source becomes a
// new R3D file, published create-new, with a rebuild report beside it. A rebuild that finds
// nothing it can or need write succeeds with the outcome that says why; every other failure
// leaves no output file and no report.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"

namespace cli {

common::Status rebuild_r3d(const RebuildR3dArgs& args, std::string& out);

// The dispatch arm.
common::Status rebuild_r3d_arm(const Command& command, std::string& out);

}  // namespace cli
