#include "engine/cli/local_job_run_command.h"

#include "engine/jobs/video_diagnosis_job.h"

namespace cli {

common::Status run_local_job_run(const LocalJobPathArgs& args, job_controller::LocalJobWork& work,
                                 const job_controller::JobServices& services, std::string& out) {
  const job_controller::LocalJobStatusReport report =
      TRY(job_controller::run_local_job_with_host(args.job_directory, work, services));
  return job_controller::print_local_job_status(report, args.format == OutputFormat::json, out);
}

common::Status local_job_run_arm(const Command& command, std::string& out) {
  recovery_job::VideoDiagnosisWork work;
  return run_local_job_run(std::get<LocalJobPathArgs>(command.args), work, {}, out);
}

}  // namespace cli
