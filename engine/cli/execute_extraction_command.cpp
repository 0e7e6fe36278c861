#include "engine/cli/execute_extraction_command.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "common/json.h"
#include "engine/runs/run_output.h"
#include "engine/sources/name_component.h"
#include "engine/sources/source.h"

namespace cli {

common::Status run_execute_extraction(const ExecuteExtractionArgs& args, std::string& out,
                                      const recovery_extract::StageHook& hook) {
  // The three names become parts of file names: a name that cannot be one is refused before
  // any input is read, rather than after hours of hashing.
  TRY(artifact::check_name_component(args.job_id, "--job-id"));
  TRY(artifact::check_name_component(args.operation_id, "--operation-id"));
  TRY(artifact::check_name_component(args.output_role, "--output-role"));
  const run_output::RunOutputRoot root = TRY(run_output::RunOutputRoot::open_existing(args.output_root));

  // Both source kinds are read alike: a regular file through one retained read-only handle.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(args.source.c_str(), nullptr), &std::free);
  if (!resolved) return common::Error::from_errno(errno, "cannot resolve source " + args.source);
  const source::FileSource source = TRY(source::FileSource::open(resolved.get()));

  recovery_extract::ExtractionRequest request;
  request.expected_group_id = args.expected_group_id;
  request.job_id = args.job_id;
  request.operation_id = args.operation_id;
  request.output_role = args.output_role;
  request.maximum_output_bytes = args.maximum_output_bytes;
  request.source_sha256 = args.source_sha256;
  request.source_size_bytes = args.source_size_bytes;
  request.embedded_catalog_sha256 = args.embedded_catalog_sha256;
  const recovery_extract::ExtractionResult result =
      TRY(recovery_extract::execute_extraction(source, request, args.diagnosis_report, root, hook));
  out = args.format == OutputFormat::json ? json::write_pretty(json::to_json(result.report))
                                          : recovery_extract::print_extraction_run(result.report, result.report_path);
  return common::ok();
}

common::Status execute_extraction_arm(const Command& command, std::string& out) {
  return run_execute_extraction(std::get<ExecuteExtractionArgs>(command.args), out);
}

}  // namespace cli
