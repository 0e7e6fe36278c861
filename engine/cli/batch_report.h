// The end that the batch subcommands share: the batch report published new and streamed, the
// same document or the text form on standard output, and a failed run when any item failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "engine/cli/dispatch.h"
#include "engine/cli/value_parsers.h"
#include "engine/sources/artifact.h"
#include "platform/file_system.h"

namespace cli {

// "0, 2, 7": ids for a text line.
inline std::string id_list(const std::vector<uint64_t>& ids) {
  std::string out;
  for (const uint64_t id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
  return out;
}

// Publishes `report` at `path` (labelled `label` in refusals), then prints it as JSON or as
// `text_of(report, published path)`, and fails with "{n} {failed}" (e.g. "2 file(s) could not be
// extracted") when the report lists failures: only after the report and the output, so that
// what was done is never lost to the failure. The report file is pretty whatever `printed`
// says; `printed` is the layout of the JSON on standard output.
template <typename Report, typename TextOf>
common::Status publish_batch_report(const Report& report, const std::string& path, std::string_view label,
                                    OutputFormat format, const Printer& print, platform::FileSystem& fs,
                                    TextOf text_of, std::string_view failed,
                                    json::DocumentWriter::Layout printed = json::DocumentWriter::Layout::pretty) {
  const std::string published = TRY(artifact::write_new_json_stream(
      path, label, [&](json::DocumentWriter& out) { return json::write(out, report); }, fs));
  if (format == OutputFormat::json) {
    json::DocumentWriter out(print, printed);
    (void)json::write(out, report);  // a failed piece is reported by finish()
    TRY(out.finish());
  } else {
    TRY(print(text_of(report, published)));
  }
  if (!report.failures.empty())
    return common::Error(std::to_string(report.failures.size()) + " " + std::string(failed), common::ErrorKind::other);
  return common::ok();
}

}  // namespace cli
