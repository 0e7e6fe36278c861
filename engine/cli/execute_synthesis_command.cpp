/*
 * Runs a video-only synthesis from its typed options and prints the resulting report. Refusals
 * that need no input come first, then the output root is opened, the request is filled and the run
 * is made. The report reaches the caller's printer only after the run has returned successfully,
 * as one text piece or as a streamed JSON document.
 */
#include "engine/cli/execute_synthesis_command.h"

#include "common/json_stream.h"
#include "engine/runs/run_output.h"
#include "engine/sources/name_component.h"

namespace cli {

// The services parameter is passed through untouched, so a caller can supply its own; the arm
// below relies on the default declared in the header.
common::Status run_execute_synthesis(const ExecuteSynthesisArgs& args, const Printer& print,
                                     const recovery_synthesize::SynthesisRunServices& services) {
  if (!args.acknowledge_video_only_output)
    return common::Error(std::string(recovery_synthesize::kMissingAcknowledgement),
                         common::ErrorKind::invalid_input);
  // The three names become parts of file names: a name that cannot be one is refused before
  // any input is hashed.
  TRY(artifact::check_name_component(args.job_id, "--job-id"));
  TRY(artifact::check_name_component(args.operation_id, "--operation-id"));
  TRY(artifact::check_name_component(args.output_role, "--output-role"));
  const run_output::RunOutputRoot root = TRY(run_output::RunOutputRoot::open_existing(args.output_root));

  // The acknowledgement, output root and format are settled in this function, so the request
  // carries only the inputs, names, limit and digests.
  recovery_synthesize::SynthesisRequest request;
  request.frame_pack = args.frame_pack;
  request.extraction_manifest = args.extraction_manifest;
  request.healthy_profile = args.healthy_profile;
  request.expected_group_id = args.expected_group_id;
  request.job_id = args.job_id;
  request.operation_id = args.operation_id;
  request.output_role = args.output_role;
  request.maximum_output_bytes = args.maximum_output_bytes;
  request.extraction_manifest_sha256 = args.extraction_manifest_sha256;
  request.healthy_profile_sha256 = args.healthy_profile_sha256;
  const recovery_synthesize::SynthesisRunResult result =
      TRY(recovery_synthesize::execute_synthesis(request, root, services));
  // Text is built whole and printed in one call, whose status becomes the command's.
  if (args.format == OutputFormat::text)
    return print(recovery_synthesize::print_synthesis_run(result.report, result.report_path));
  // The pretty writer ends the document with its line feed, as the file does.
  json::PrettyWriter document(print);
  TRY(recovery_synthesize::write_synthesis_run_report(document, result.report));
  // Must come last, after the whole report is written, since it completes the document; its status
  // is returned so that a failure at the very end still reaches the entry.
  return document.finish();
}

common::Status execute_synthesis_arm(const Command& command, const Printer& print) {
  return run_execute_synthesis(std::get<ExecuteSynthesisArgs>(command.args), print);
}

}  // namespace cli
