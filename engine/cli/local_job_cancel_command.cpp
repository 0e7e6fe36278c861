/*
 * Requests cancellation of the job in the given directory, then prints the report that
 * cancel_local_job returns; a failed cancel returns before anything is printed.
 */
#include "engine/cli/local_job_cancel_command.h"

#include "engine/jobs/job_run.h"

namespace cli {

common::Status run_local_job_cancel(const LocalJobPathArgs& args, const job_controller::JobServices& services,
                                    std::string& out) {
  const job_controller::LocalJobStatusReport report =
      TRY(job_controller::cancel_local_job(args.job_directory, services));
  return job_controller::print_local_job_status(report, args.format == OutputFormat::json, out);
}

// The command must already hold LocalJobPathArgs; {} supplies default-constructed services.
common::Status local_job_cancel_arm(const Command& command, std::string& out) {
  return run_local_job_cancel(std::get<LocalJobPathArgs>(command.args), {}, out);
}

}  // namespace cli
