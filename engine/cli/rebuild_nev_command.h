// Command layer of "rebuild-nev": a damaged Nikon N-RAW recording rebuilt into a new NEV file,
// with its rebuild report, through the shared rebuild skeleton. Every outcome, nothing rebuilt
// included, exits 0.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/rebuild/nev/nev_rebuild.h"

namespace cli {

common::Status rebuild_nev_command(const RebuildNevArgs& args, std::string& out);

// The text lines of a NEV summary between "Output:" and "Output SHA-256:".
std::string nev_summary_lines(const nev_rebuild::RebuildSummary& summary);

// The dispatch arm.
common::Status rebuild_nev_arm(const Command& command, std::string& out);

}  // namespace cli
