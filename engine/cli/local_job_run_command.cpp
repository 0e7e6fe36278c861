/*
 * Runs a local job, renders the status report that the run returns, and turns a failed ending into
 * a command error. The inner function takes its work and services from the caller; the arm
 * supplies the video diagnosis and default services.
 */
#include "engine/cli/local_job_run_command.h"

#include "engine/jobs/video_diagnosis_job.h"

namespace cli {

common::Status run_local_job_run(const LocalJobPathArgs& args, job_controller::LocalJobWork& work,
                                 const job_controller::JobServices& services, std::string& out,
                                 std::optional<std::string>* failed) {
  const job_controller::LocalJobStatusReport report =
      TRY(job_controller::run_local_job_with_host(args.job_directory, work, services));
  TRY(job_controller::print_local_job_status(report, args.format == OutputFormat::json, out));
  // The returned status stays ok for a failed job, so that `out` still reaches the printer. With
  // the message "no space" the text is "the local job failed: no space"; without an error it ends
  // before the colon.
  if (failed && report.snapshot.state == job_controller::LocalJobState::failed)
    *failed = "the local job failed" +
              (report.snapshot.error ? ": " + report.snapshot.error->message : std::string());
  return common::ok();
}

common::Status local_job_run_arm(const Command& command, const Printer& print) {
  recovery_job::VideoDiagnosisWork work;
  std::string out;
  std::optional<std::string> failed;
  TRY(run_local_job_run(std::get<LocalJobPathArgs>(command.args), work, {}, out, &failed));
  // The report is printed whatever the ending; a failed job then fails the run.
  TRY(print(out));
  if (failed) return common::Error(*failed, common::ErrorKind::other);
  return common::ok();
}

}  // namespace cli
