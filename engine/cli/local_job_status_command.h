// Command layer of "local-job-status": opens the job, rebuilds its status from the event log
// and the control files, and writes it into `out` as text lines or one pretty JSON document.
// It takes no lock and writes nothing.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/jobs/job_controller.h"

namespace cli {

common::Status run_local_job_status(const LocalJobPathArgs& args, const job_controller::JobServices& services,
                                    std::string& out);

// The dispatch arm.
common::Status local_job_status_arm(const Command& command, std::string& out);

}  // namespace cli
