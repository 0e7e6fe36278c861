// Command layer of "rebuild-prores": a damaged ProRes recording (a movie, ProRes in MXF, or an
// image holding either) rebuilt into a new QuickTime file, with its rebuild report, through the
// shared rebuild skeleton. Every outcome, nothing rebuilt included, exits 0.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/quicktime/prores_rebuild_plan.h"
#include "engine/rebuild/run/rebuild_run.h"

namespace cli {

// The rebuild behind the file side: the scan, the plan, the description, the rate, the writer
// and the summary, into `opened.output`.
common::Result<prores_rebuild::RebuildSummary, prores_rebuild::Failure> rebuild_prores_into(
    const rebuild_run::Opened& opened, const RebuildProresArgs& args);

common::Status rebuild_prores(const RebuildProresArgs& args, std::string& out);

// The dispatch arm.
common::Status rebuild_prores_arm(const Command& command, std::string& out);

}  // namespace cli
