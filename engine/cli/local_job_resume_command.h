// Command layer of "local-job-resume": withdraws the pause request, so that a paused run goes
// on within 250 ms, and replaces the resume receipt.
// A terminal job is refused and nothing is written. It takes no lock and signals no process;
// the status report, built anew, goes into `out`.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/jobs/job_controller.h"

namespace cli {

common::Status run_local_job_resume(const LocalJobPathArgs& args, const job_controller::JobServices& services,
                                    std::string& out);

// The dispatch arm.
common::Status local_job_resume_arm(const Command& command, std::string& out);

}  // namespace cli
