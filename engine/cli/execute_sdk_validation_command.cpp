/*
 * Checks the options of an SDK validation run, carries it out and renders its report. The arm
 * unpacks the typed record and calls the command function, which tests the acknowledgement, then
 * the value forms, then opens the output root, and only then hands a filled request to the run.
 * The first step that fails ends the sequence with its error, and the output string is assigned
 * only after the run has succeeded.
 */
#include "engine/cli/execute_sdk_validation_command.h"

#include <algorithm>

#include "engine/runs/run_output.h"
#include "engine/sources/name_component.h"

namespace cli {

namespace {

using common::Error;

// Both bounds are inclusive, from 1 KiB to 16 GiB. The refusal text in check_sdk_validation_values
// spells the numbers out, so the two must change together.
constexpr uint64_t kMinReportBytes = 1'024;
constexpr uint64_t kMaxReportBytes = 17'179'869'184;

// 1 to 16 digits and full stops, at least one stop, none first or last, never two together.
bool is_sdk_version(std::string_view v) {
  // The empty test must come first, since front and back are undefined on an empty view. "5.1"
  // passes this line and the next two, while "5." stops here, "51" and "5..1" stop at the next
  // line, and "5.1b" at the last.
  if (v.empty() || v.size() > 16 || v.front() == '.' || v.back() == '.') return false;
  if (v.find('.') == std::string_view::npos || v.find("..") != std::string_view::npos) return false;
  return std::all_of(v.begin(), v.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// Upper-case digits are refused rather than folded, so a digest has one accepted spelling. The 64
// digits stand for the 32 bytes of a SHA-256.
bool is_lower_hex_digest(std::string_view v) {
  return v.size() == 64 &&
         std::all_of(v.begin(), v.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

Error refused(std::string message) { return Error(std::move(message), common::ErrorKind::invalid_input); }

}  // namespace

// Looks only at the form of the values and touches no input file. Checks run in order and stop at
// the first refusal, so a user with two bad options sees one at a time.
common::Status check_sdk_validation_values(const ExecuteSdkValidationArgs& args) {
  TRY(artifact::check_name_component(args.job_id, "--job-id"));
  TRY(artifact::check_name_component(args.operation_id, "--operation-id"));
  TRY(artifact::check_name_component(args.output_role, "--output-role"));
  if (!is_sdk_version(args.expected_sdk_version))
    return refused("--expected-sdk-version must be 1 to 16 digits and full stops, with a full stop between "
                   "digits (such as 5.1): " + args.expected_sdk_version);
  if (args.maximum_frame_checks < 1 || args.maximum_frame_checks > 3)
    return refused("--maximum-frame-checks must be between 1 and 3");
  if (args.maximum_report_bytes < kMinReportBytes || args.maximum_report_bytes > kMaxReportBytes)
    return refused("--maximum-report-bytes must be between 1024 and 17179869184");
  // The pairs point into args instead of copying the strings, and pairing each with its option
  // name lets one loop word all three refusals.
  const std::pair<std::string_view, const std::string*> digests[] = {
      {"--source-sha256", &args.source_sha256},
      {"--synthesis-report-sha256", &args.synthesis_report_sha256},
      {"--sdk-helper-sha256", &args.sdk_helper_sha256},
  };
  for (const auto& [option, value] : digests)
    if (!is_lower_hex_digest(*value)) return refused(std::string(option) + " must be 64 lower-case hexadecimal digits");
  return common::ok();
}

common::Status execute_sdk_validation_command(const ExecuteSdkValidationArgs& args,
                                              const recovery_sdk_validate::SdkValidationLimits& limits,
                                              std::string& out) {
  // Comes before the value checks, so a run lacking the acknowledgement hears of that first, even
  // when other options are wrong too.
  if (!args.acknowledge_sdk_representative_validation)
    return refused("SDK validation requires --acknowledge-sdk-representative-validation");
  TRY(check_sdk_validation_values(args));
  const run_output::RunOutputRoot root = TRY(run_output::RunOutputRoot::open_existing(args.output_root));
  // The acknowledgement, output root and format are used in this function and are not part of the
  // request. The source size is passed on without a check of its own here.
  recovery_sdk_validate::SdkValidationRequest request;
  request.synthesized_braw = args.synthesized_braw;
  request.synthesis_report = args.synthesis_report;
  request.sdk_helper = args.sdk_helper;
  request.job_id = args.job_id;
  request.operation_id = args.operation_id;
  request.output_role = args.output_role;
  request.expected_sdk_version = args.expected_sdk_version;
  request.maximum_frame_checks = args.maximum_frame_checks;
  request.maximum_report_bytes = args.maximum_report_bytes;
  request.source_size_bytes = args.source_size_bytes;
  request.source_sha256 = args.source_sha256;
  request.synthesis_report_sha256 = args.synthesis_report_sha256;
  request.sdk_helper_sha256 = args.sdk_helper_sha256;
  const recovery_sdk_validate::SdkValidationRunResult result =
      TRY(recovery_sdk_validate::execute_sdk_validation(request, root, limits));
  out = args.format == OutputFormat::json
            ? json::write_pretty(json::to_json(result.report))
            : recovery_sdk_validate::print_sdk_validation_run(result.report, result.report_path);
  return common::ok();
}

common::Status execute_sdk_validation_arm(const Command& command, std::string& out) {
  // The empty braces give default-constructed limits; a caller needing others uses
  // execute_sdk_validation_command directly.
  return execute_sdk_validation_command(std::get<ExecuteSdkValidationArgs>(command.args), {}, out);
}

}  // namespace cli
