/*
 * Opens the job store, derives a status report from it and renders that report in the chosen
 * format. An error in opening or reading is returned at once, before anything is rendered.
 */
#include "engine/cli/local_job_status_command.h"

namespace cli {

common::Status run_local_job_status(const LocalJobPathArgs& args, const job_controller::JobServices& services,
                                    std::string& out) {
  const job_controller::JobStore store = TRY(job_controller::JobStore::open(args.job_directory, services));
  const job_controller::LocalJobStatusReport report = TRY(store.status());
  return job_controller::print_local_job_status(report, args.format == OutputFormat::json, out);
}

common::Status local_job_status_arm(const Command& command, std::string& out) {
  return run_local_job_status(std::get<LocalJobPathArgs>(command.args), {}, out);
}

}  // namespace cli
