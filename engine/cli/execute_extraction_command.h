// Command layer of "execute-extraction": refuses names that cannot stand in a file name before
// anything is opened, opens the output root, then the source through its canonical path (the
// one handle every read of the run goes through), and runs the extraction
// (engine/runs/recovery_extract.h). The run report goes into `out` as text lines or as the very
// document written to the output root; on failure nothing does.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/runs/recovery_extract.h"

namespace cli {

common::Status run_execute_extraction(const ExecuteExtractionArgs& args, std::string& out,
                                      const recovery_extract::StageHook& hook = {});

// The dispatch arm.
common::Status execute_extraction_arm(const Command& command, std::string& out);

}  // namespace cli
