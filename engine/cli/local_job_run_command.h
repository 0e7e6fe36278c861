// Command layer of "local-job-run": runs the job in JOB_DIRECTORY to one of its endings under
// its run lock (engine/jobs/job_run.h), with the video diagnosis as its work, and writes the
// status report into `out`. The report is built while the lock is held and printed after it is
// released. A job that ends failed ends the command with an error after its report is printed
// ("the local job failed: {message}"); every other ending the log records is a success.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"
#include "engine/jobs/job_run.h"

namespace cli {

// `failed`, when given, receives the error text of a job that ended failed.
common::Status run_local_job_run(const LocalJobPathArgs& args, job_controller::LocalJobWork& work,
                                 const job_controller::JobServices& services, std::string& out,
                                 std::optional<std::string>* failed = nullptr);

// The dispatch arm.
common::Status local_job_run_arm(const Command& command, const Printer& print);

}  // namespace cli
