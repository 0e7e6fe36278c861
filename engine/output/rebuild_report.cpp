#include "engine/output/rebuild_report.h"

#include "engine/sources/artifact.h"

namespace rebuild_report {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

std::string_view file_name_of(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

Result<std::string> check_paths(const std::string& report_path, const std::string& output_path) {
  // A run killed while writing left its temporaries beside the output and the report; in the
  // output's folder every abandoned one goes, also when this run's output has another name.
  const size_t slash = output_path.rfind('/');
  TRY(artifact::remove_abandoned_temporaries_in(
      slash == std::string::npos ? "." : (slash == 0 ? "/" : output_path.substr(0, slash))));
  TRY(artifact::remove_abandoned_temporaries(report_path));
  const std::string report = TRY(artifact::ensure_new_path(report_path, kLabel));
  const std::string_view name = file_name_of(report);
  if (json::lossy_utf8(name) != name)
    return Error(std::string(kLabel) + " filename is not valid UTF-8", ErrorKind::invalid_input);
  // The report's final path is free and its folder resolves. An output path whose folder does
  // not resolve, or at which something exists, cannot be that same path; it is refused at the
  // command's own step for the output, in the order the commands check their paths.
  if (auto output = artifact::ensure_new_path(output_path, "rebuilt recording");
      output.ok() && *output == report)
    return Error("the output and the report must be different files", ErrorKind::invalid_input);
  return report;
}

Result<std::string> write_report_file(const std::string& report_path,
                                      const std::optional<std::string>& published_output,
                                      const std::function<Status(json::DocumentWriter&)>& produce,
                                      platform::FileSystem& fs) {
  auto written = artifact::write_new_json_stream(report_path, kLabel, produce, fs);
  if (!written.ok() && published_output)
    return std::move(written).error().context("the rebuilt recording was published at " +
                                               json::lossy_utf8(*published_output) +
                                               ", but its report could not be written");
  return written;
}

std::string text_of(const TextParts& parts) {
  std::string t(parts.title);
  t += "\n\n";
  if (!parts.output_path) {
    t += "Nothing was rebuilt and no file was written: ";
    t += parts.outcome_variant;
    t += '\n';
    return t;
  }
  t += "Output: " + json::lossy_utf8(*parts.output_path) + "\n";
  t += parts.own_lines;
  t += "Output SHA-256: ";
  t += parts.sha256;
  t += '\n';
  if (parts.limitations)
    for (const std::string& note : *parts.limitations) t += "Note: " + note + "\n";
  return t;
}

}  // namespace rebuild_report

JSON_RECORD_INSTANTIATE(rebuild_report::Source)
JSON_RECORD_INSTANTIATE(rebuild_report::Output)
