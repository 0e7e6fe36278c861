// The report every rebuild command ends with ("rebuild-prores", "rebuild-h26x", "rebuild-crm",
// "rebuild-nev", "rebuild-r3d"), in the one form they share:
//  - the document: the envelope ("schema_version", "source", "reference", "outcome",
//    "output_path") and, when the rebuild returned a summary, the summary's members placed
//    directly behind it in the summary's own order, ending with "limitations". An outcome that
//    wrote no file has no summary and so no "limitations" either;
//  - the file: created new through ".{name}.partial-{pid}" in the report's folder, pretty with
//    two-space indentation and a final line feed, flushed to storage and published with
//    platform::publish_create_new, so that the report's name never holds a partial document;
//  - standard output: the same document compact on one line ("--format" "json"), or the text
//    lines ("--format" "text"): title, empty line, then either "Nothing was rebuilt and no
//    file was written: {Variant}" or "Output:", the command's own lines, "Output SHA-256:" and
//    one "Note:" line per limitation.
// The document is written as it is produced and never held whole as a tree or a text: a badly
// damaged recording's report holds one entry per gap.
//
// A command uses it in this order:
//  1. before its source is opened: `check_paths` (the report path free, its name UTF-8, and not
//     the output's file);
//  2. after the rebuild, and after publishing the recording when there is one: `write_file`;
//     when it fails after a recording was published, the failure names that recording, which
//     stays where it is;
//  3. `print_json` or `text`.
//
// A summary type is a declared record (common/json_record.h) with an `output` member (an
// `Output`) and a `limitations` member (texts). An outcome type is an enumeration with a table
// whose display names are the variant names the text prints.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace rebuild_report {

// What the report's files and messages call it.
inline constexpr std::string_view kLabel = "rebuild report";

// The stretch of the source that was read. `path` is the source path as given; it is written
// as text with every byte that is not UTF-8 replaced.
struct Source {
  std::string path;
  uint64_t size_bytes = 0;
  uint64_t range_start = 0;
  uint64_t range_end = 0;  // exclusive
};
template <int N = 0>
constexpr auto json_record(json::tag<Source>) {
  using R = json::declared<Source, N>;
  return json::record<R>("RebuildSource", json::required("path", &R::path, json::as_path),
                         json::required("size_bytes", &R::size_bytes),
                         json::required("range_start", &R::range_start),
                         json::required("range_end", &R::range_end));
}

// The rebuilt file, as every summary states it.
struct Output {
  uint64_t size_bytes = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
  uint64_t frame_count = 0;
  uint64_t duration_ms = 0;
};
template <int N = 0>
constexpr auto json_record(json::tag<Output>) {
  using R = json::declared<Output, N>;
  return json::record<R>("RebuildOutput", json::required("size_bytes", &R::size_bytes),
                         json::required("sha256", &R::sha256),
                         json::required("frame_count", &R::frame_count),
                         json::required("duration_ms", &R::duration_ms));
}

// The members every rebuild report begins with.
template <typename Outcome>
struct Envelope {
  uint32_t schema_version = 1;
  Source source;
  std::optional<std::string> reference;  // the reference recording's path as given
  Outcome outcome{};
  std::optional<std::string> output_path;  // where the rebuilt file was published
};
template <typename Outcome>
constexpr auto json_record(json::tag<Envelope<Outcome>>) {
  using R = Envelope<Outcome>;
  return json::record<R>("RebuildReport", json::required("schema_version", &R::schema_version),
                         json::required("source", &R::source),
                         json::optional("reference", &R::reference, json::as_path),
                         json::required("outcome", &R::outcome),
                         json::optional("output_path", &R::output_path, json::as_path));
}

template <typename Outcome, typename Summary>
struct Report {
  Envelope<Outcome> envelope;
  std::optional<Summary> summary;  // present when the rebuild wrote a file
};

// The document into `out`: one object, the envelope's members, then the summary's.
template <typename Outcome, typename Summary>
common::Status write_document(json::DocumentWriter& out, const Report<Outcome, Summary>& report) {
  out.begin_object();
  TRY(json::write_members(out, report.envelope));
  if (report.summary) TRY(json::write_members(out, *report.summary));
  out.end_object();
  return common::ok();
}

// Reads a report back from its document: the envelope from the object's envelope keys, and the
// summary from the same object when it has "limitations" (which every summary ends with).
template <typename Outcome, typename Summary>
common::Result<Report<Outcome, Summary>> read_document(const json::Value& document) {
  Report<Outcome, Summary> report;
  TRY(json::read(document, report.envelope));
  if (document.is_object() && document.find("limitations")) {
    report.summary.emplace();
    TRY(json::read(document, *report.summary));
  }
  return report;
}

// The up-front check of every rebuild command, before its source is opened: the report path is
// new (artifact::ensure_new_path, label "rebuild report"), its file name is valid UTF-8
// ("rebuild report filename is not valid UTF-8"), and it is not the output's path however
// either is spelled ("the output and the report must be different files"; the output's folder
// is resolved for the comparison). Refusals of the output path itself are left to the
// command's own step for it. Returns the report's resolved path. Creates nothing; first removes
// the temporaries that a killed earlier run left beside the output and the report.
common::Result<std::string> check_paths(const std::string& report_path,
                                        const std::string& output_path);

// Writes the report file create-new from `produce`, as described above. When
// `published_output` names a recording that was already published, a failure reads "the
// rebuilt recording was published at {path}, but its report could not be written" over its
// cause. Returns the report's final path.
common::Result<std::string> write_report_file(
    const std::string& report_path, const std::optional<std::string>& published_output,
    const std::function<common::Status(json::DocumentWriter&)>& produce,
    platform::FileSystem& fs = platform::linux_file_system());

template <typename Outcome, typename Summary>
common::Result<std::string> write_file(const std::string& report_path,
                                       const Report<Outcome, Summary>& report,
                                       platform::FileSystem& fs = platform::linux_file_system()) {
  return write_report_file(
      report_path, report.envelope.output_path,
      [&](json::DocumentWriter& out) { return write_document(out, report); }, fs);
}

// The document compact on one line, followed by a line feed, handed to `print` in pieces.
template <typename Outcome, typename Summary>
common::Status print_json(const Report<Outcome, Summary>& report,
                          const json::DocumentWriter::Sink& print) {
  json::CompactWriter out(print);
  TRY(write_document(out, report));
  return out.finish();
}

// The shared text lines around a command's own: `own_lines` gives those lines (each ended by a
// line feed) between "Output:" and "Output SHA-256:".
struct TextParts {
  std::string_view title;              // "Reelkeep Canon RAW rebuild"
  std::string_view outcome_variant;    // "NoFrames"
  const std::string* output_path = nullptr;  // null when no file was written
  std::string own_lines;
  std::string_view sha256;
  const std::vector<std::string>* limitations = nullptr;
};
std::string text_of(const TextParts& parts);

template <typename Outcome, typename Summary, typename OwnLines>
std::string text(std::string_view title, const Report<Outcome, Summary>& report,
                 OwnLines&& own_lines) {
  TextParts parts;
  parts.title = title;
  parts.outcome_variant = json::enum_display(report.envelope.outcome);
  if (report.summary && report.envelope.output_path) {
    parts.output_path = &*report.envelope.output_path;
    parts.own_lines = own_lines(*report.summary);
    parts.sha256 = report.summary->output.sha256;
    parts.limitations = &report.summary->limitations;
  }
  return text_of(parts);
}

}  // namespace rebuild_report

JSON_RECORD_EXTERN(rebuild_report::Source)
JSON_RECORD_EXTERN(rebuild_report::Output)
