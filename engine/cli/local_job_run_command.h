// Command layer of "local-job-run": runs the job in JOB_DIRECTORY to one of its endings under
// its run lock (engine/jobs/job_run.h), with the video diagnosis as its work, and writes the
// status report into `out`. The report is built while the lock is held and printed after it is
// released. Every ending the job's log records is a success; an error means it holds none.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/jobs/job_run.h"

namespace cli {

common::Status run_local_job_run(const LocalJobPathArgs& args, job_controller::LocalJobWork& work,
                                 const job_controller::JobServices& services, std::string& out);

// The dispatch arm.
common::Status local_job_run_arm(const Command& command, std::string& out);

}  // namespace cli
