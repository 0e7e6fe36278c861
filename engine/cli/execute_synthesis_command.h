// Command layer of "execute-synthesis": refuses to start without the video-only
// acknowledgement (nothing is opened before), refuses names that cannot stand in a file name,
// opens the output root and runs the synthesis (engine/runs/recovery_synthesize.h). The run
// report is printed as text lines or as the very document written to the output root, streamed
// piece by piece (it grows with the frames); on failure nothing is printed.
#pragma once

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"
#include "engine/runs/recovery_synthesize.h"

namespace cli {

common::Status run_execute_synthesis(const ExecuteSynthesisArgs& args, const Printer& print,
                                     const recovery_synthesize::SynthesisRunServices& services = {});

// The dispatch arm.
common::Status execute_synthesis_arm(const Command& command, const Printer& print);

}  // namespace cli
