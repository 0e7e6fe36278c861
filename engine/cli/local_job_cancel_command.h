// Command layer of "local-job-cancel": leaves "cancel.request.json" in the job's controls
// folder (a standing request is left as it is) so that the job ends "cancelled" at its next
// safe poll point, now or in its next run.
// A terminal job is refused and nothing is written. It takes no lock and signals no process;
// the status report, built anew, goes into `out`.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/jobs/job_controller.h"

namespace cli {

common::Status run_local_job_cancel(const LocalJobPathArgs& args, const job_controller::JobServices& services,
                                    std::string& out);

// The dispatch arm.
common::Status local_job_cancel_arm(const Command& command, std::string& out);

}  // namespace cli
