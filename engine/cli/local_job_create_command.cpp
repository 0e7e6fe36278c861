/*
 * Turns command options into a LocalJobRequest, creates the job from it and prints its status. The
 * request is filled in two stages: names and limits from the options first, then the source
 * location and creation time once the source has been hashed. initialize_local_job receives it
 * only when both stages are complete.
 */
#include "engine/cli/local_job_create_command.h"

#include "engine/jobs/video_diagnosis_job.h"
#include "engine/sources/analysis.h"
#include "engine/sources/source.h"

namespace cli {

using job_controller::LocalJobRequest;

common::Status run_local_job_create(const LocalJobCreateArgs& args, const job_controller::JobServices& services,
                                    std::string& out) {
  LocalJobRequest request;
  request.job_id = args.job_id ? *args.job_id : TRY(job_controller::new_job_id());
  // Falls back to the job id, so it must follow the line above: with only job id "a" given, the
  // plan id is "a" too.
  request.plan_id = args.plan_id ? *args.plan_id : request.job_id;
  request.operation_id = args.operation_id ? *args.operation_id : kDefaultOperationId;
  request.output_role = args.output_role ? *args.output_role : kDefaultOutputRole;
  // Derived from the three names, so they must be settled first.
  request.expected_result_filename =
      job_controller::expected_result_filename(request.plan_id, request.operation_id, request.output_role);
  // Any kind other than forensic_image is recorded as regular_file.
  request.source_kind = args.source_kind == SourceKind::forensic_image
                            ? job_controller::LocalJobSourceKind::forensic_image
                            : job_controller::LocalJobSourceKind::regular_file;
  request.chunk_size_bytes = args.chunk_size;
  request.maximum_candidates = args.max_candidates;
  request.sector_size_bytes = args.sector_size;
  request.maximum_inter_frame_gap_bytes = args.max_frame_gap;
  request.minimum_selected_group_frames = args.min_selected_group_frames;
  request.maximum_selected_groups = args.max_selected_groups;
  request.maximum_preview_evidence_entries = args.max_preview_entries;
  // Without an explicit limit, the report size limit is computed from the candidate limit.
  request.maximum_job_report_bytes =
      args.max_report_bytes ? *args.max_report_bytes : recovery_job::default_job_report_bytes(args.max_candidates);
  // Everything that can be refused without reading the source is refused first: hashing a
  // large image only to find the id taken would waste the user's time.
  TRY(job_controller::check_request_names(request));
  TRY(job_controller::check_limits(request));
  TRY(job_controller::prepare_jobs_folder(args.jobs_root, request.job_id, services));

  // The digest and the recorded location both come from this one open source, not from a second
  // open of the path.
  const source::FileSource source = TRY(source::FileSource::open(args.source));
  const std::string digest = TRY(analysis::sha256(source));
  request.source = TRY(job_controller::immutable_source_location(source, digest));
  // Read after hashing, so the creation time does not predate a long hash run.
  request.created_at_unix_milliseconds = TRY(services.now_unix_milliseconds());

  const job_controller::LocalJobStatusReport report =
      TRY(job_controller::initialize_local_job(args.jobs_root, request, services));
  return job_controller::print_local_job_status(report, args.format == OutputFormat::json, out);
}

common::Status local_job_create_arm(const Command& command, std::string& out) {
  return run_local_job_create(std::get<LocalJobCreateArgs>(command.args), {}, out);
}

}  // namespace cli
