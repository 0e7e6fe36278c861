// Command layer of "rebuild-h26x": a damaged H.264 or H.265 recording (or H.264 or MPEG-2 in
// MXF) rebuilt into a new QuickTime file, with its rebuild report, through the shared rebuild
// skeleton. Every outcome, nothing rebuilt included, exits 0.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/rebuild/h26x/h26x_rebuild.h"

namespace cli {

common::Status rebuild_h26x_command(const RebuildH26xArgs& args, std::string& out);

// The text lines of an H.26x summary between "Output:" and "Output SHA-256:".
std::string h26x_summary_lines(const h26x_rebuild::RebuildSummary& summary);

// The dispatch arm.
common::Status rebuild_h26x_arm(const Command& command, std::string& out);

}  // namespace cli
