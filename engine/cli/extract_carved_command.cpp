#include "engine/cli/extract_carved_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "common/json.h"
#include "common/output_naming.h"
#include "engine/catalog/validation.h"
#include "engine/cli/batch_report.h"
#include "engine/cli/catalog_source.h"
#include "engine/output/writer.h"
#include "engine/sources/artifact.h"

namespace cli {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using file_carve::CarvedBatchReport;
using file_carve::CarvedExtractionReport;
using file_carve::CarvedFile;

// The part of a carve report a run needs: its source, how many files it lists, and the files
// at the requested positions. A report may list 200,000 files; only the requested ones are
// kept.
struct RequestedCarves {
  file_carve::CarveSource source;
  uint64_t listed = 0;
  std::map<uint64_t, CarvedFile> at;  // by position in the report's list
};

Result<RequestedCarves> load_requested(const std::string& path, const std::vector<uint64_t>& ids) {
  RequestedCarves wanted;
  std::vector<uint64_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  auto loaded = TRY(file_carve::load_carve_report(path, [&](CarvedFile&& file) -> Status {
    const uint64_t position = wanted.listed++;
    if (std::binary_search(sorted.begin(), sorted.end(), position)) wanted.at.emplace(position, std::move(file));
    return common::ok();
  }));
  wanted.source = std::move(loaded.source);
  return wanted;
}

// What every id of one run shares.
struct Run {
  const ExtractCarvedArgs& args;
  const source::FileSource& source;
  const RequestedCarves& report;
  platform::FileSystem& fs;
  // The final paths this run published or kept.
  std::set<std::string>& published;
};

// Refusals of one id, each later written as "carve {id}: {error}".
Error refused(std::string text) { return Error(std::move(text), ErrorKind::invalid_input); }

// Copies the range into the open partial file, hashing each block as it is written, then
// flushes the file fully and closes it. The blocks of up to 8 MiB are read ahead and hashed
// while the one before is written, as a file copy is: reading, hashing and writing one after
// the other made a carved range cost the sum of the three.
Result<output::Written> copy_into(const Run& run, platform::UniqueFd& fd, const CarvedFile& file) {
  // Unbuffered: each block goes straight to the file.
  output::FileSink sink(fd.get(), 0, run.fs);
  output::Writer writer(sink, output::Options{.planned_bytes = file.length_bytes});
  const output::Writer::Stretch range[] = {{file.start_offset, file.length_bytes}};
  TRY(writer.copy_stretches(run.source, range));
  output::Written written = TRY(writer.finish());
  if (fd.close() != 0) return Error::from_errno(errno);
  return written;
}

// Where the file at `path` is a regular file holding exactly the carved range (an earlier run
// of the same batch, killed before its report, had finished this copy), its digest; the
// source is read only when the size agrees.
Result<std::optional<output::Written>> finished_copy_at(const Run& run, const std::string& path,
                                                        const CarvedFile& file) {
  const output::Writer::Stretch range[] = {{file.start_offset, file.length_bytes}};
  return output::finished_output_at(path, file.length_bytes, [&](output::Writer& writer) {
    return writer.copy_stretches(run.source, range);
  });
}

CarvedExtractionReport entry_of(const Run& run, const CarvedFile& file, const std::string& final_path,
                                const output::Written& written, file_catalog::FileExtractionValidation validation) {
  CarvedExtractionReport entry;
  entry.source = {json::lossy_utf8(run.source.path()), run.source.len()};
  entry.source.identity = run.report.source.identity;  // checked against this source
  entry.carve_report_path = run.args.carve_report;
  entry.file = file;
  entry.output_path = final_path;
  entry.output_bytes = written.bytes;
  entry.output_sha256 = written.sha256;
  entry.validation = std::move(validation);
  return entry;
}

struct Extracted {
  CarvedExtractionReport entry;
  bool kept = false;  // finished by an earlier run and kept
};

// Steps of one id after its folder exists; any error becomes the id's failure text.
Result<Extracted> extract_one(const Run& run, uint64_t id, const CarvedFile& file,
                                           const std::string& requested) {
  if (run.source.len() != run.report.source.size_bytes)
    return refused("carve report was built for a " + std::to_string(run.report.source.size_bytes) +
                   "-byte source; this source has " + std::to_string(run.source.len()) + " bytes");
  if (file.carve_id != id) return refused("carve " + std::to_string(id) + " is not in the report");
  // The length is what the copy writes and what the entry states, so it must be the range's.
  if (file.start_offset >= file.end_offset_exclusive || !file.extractable ||
      file.end_offset_exclusive > run.report.source.size_bytes ||
      file.length_bytes != file.end_offset_exclusive - file.start_offset)
    return refused("carve " + std::to_string(id) + " has no extractable range");

  // A carved name is fixed by the carve, so the copy an interrupted earlier run finished is
  // found at it; this run's own copies are refused again by the create-new rule.
  if (!run.published.contains(requested)) {
    if (const auto finished = TRY(finished_copy_at(run, requested, file))) {
      const std::string kept = TRY(artifact::resolve_final_path(requested, cli::kCarvedFileLabel)).path;
      auto validation =
          file_catalog::validate_named_output(file.suggested_extension, file.length_bytes, kept,
                                              kept.substr(kept.find_last_of('/') + 1));
      if (!validation.ok()) return std::move(validation).error().context("cannot validate carved file");
      run.published.insert(requested);
      return Extracted{entry_of(run, file, kept, *finished, std::move(validation).value()), true};
    }
  }
  const std::string final_path = TRY(artifact::ensure_new_path(requested, cli::kCarvedFileLabel));
  const std::string final_name = final_path.substr(final_path.find_last_of('/') + 1);
  if (!file_catalog::is_utf8_text(std::span(reinterpret_cast<const uint8_t*>(final_name.data()), final_name.size()),
                                  false))
    return refused("output filename is not valid UTF-8");

  const std::string partial = artifact::temporary_path_for(final_path);
  Result<platform::UniqueFd> created = artifact::create_locked_temporary(partial, run.fs);
  if (!created.ok()) return std::move(created).error().context("cannot create " + partial);
  platform::UniqueFd fd = std::move(created).value();
  auto discard = [&](Error error) {
    fd.reset();
    ::unlink(partial.c_str());
    return error;
  };

  Result<output::Written> written = copy_into(run, fd, file);
  if (!written.ok()) return discard(std::move(written).error());

  Result<file_catalog::FileExtractionValidation> checked =
      file_catalog::validate_named_output(file.suggested_extension, file.length_bytes, partial, final_name);
  if (!checked.ok()) return discard(std::move(checked).error().context("cannot validate carved file"));

  // The exclusive rename refuses a name that appeared since it was found free, and removes the
  // partial file when it fails, so no hidden copy stays behind.
  Status published = platform::publish_create_new(partial, final_path, cli::kCarvedFileLabel, run.fs,
                                                         platform::OnPublishFailure::remove_temporary, platform::PublishFlush::by_caller);
  if (!published.ok()) {
    Error cause = std::move(published).error();
    if (cause.messages.size() > 1) cause.messages.erase(cause.messages.begin());
    return std::move(cause).context("cannot publish carved file");
  }

  run.published.insert(requested);
  return Extracted{entry_of(run, file, final_path, *written, std::move(checked).value()), false};
}

}  // namespace

std::string extract_carved_text(const CarvedBatchReport& report, const std::string& report_path) {
  std::string t = "Reelkeep carved file extraction\n\n";
  for (const CarvedExtractionReport& e : report.extractions)
    t += "carve " + std::to_string(e.file.carve_id) + " -> " + file_catalog::printable_name(json::lossy_utf8(e.output_path)) + " (" +
         std::to_string(e.output_bytes) + " bytes, validation " + (e.validation.passed ? "passed" : "FAILED") + ")\n";
  for (const std::string& failure : report.failures) t += "failed: " + file_catalog::printable_name(failure) + "\n";
  if (!report.kept_carve_ids.empty()) t += "kept from an earlier run: " + id_list(report.kept_carve_ids) + "\n";
  t += "Report: " + json::lossy_utf8(report_path) + "\n";
  return t;
}

Status run_extract_carved(const ExtractCarvedArgs& args, const Printer& print, platform::FileSystem& fs) {
  const source::FileSource source =
      TRY(open_catalog_source(args.source, args.device_size, args.sector_size, args.acknowledge_source_unmounted));
  const RequestedCarves report_in = TRY(load_requested(args.carve_report, args.carve_id));
  // A report of another source of the same size would copy that source's places: refused
  // before anything is written.
  TRY(check_document_source(source, report_in.source.size_bytes, report_in.source.identity,
                            "carve report " + json::lossy_utf8(args.carve_report)));
  // A run killed while writing its report left the partial report; then the new check also
  // proves that the report's folder takes a new file, so that a batch is never copied only to
  // find that its report cannot be written.
  TRY(artifact::remove_abandoned_temporaries(args.report));
  TRY(artifact::check_new_output(args.report, kCarvedExtractionReportLabel));

  std::set<std::string> published;
  const Run run{args, source, report_in, fs, published};
  CarvedBatchReport report;
  report.requested_carve_ids = args.carve_id;
  std::set<std::string> swept;
  for (const uint64_t id : args.carve_id) {
    const std::string prefix = "carve " + std::to_string(id);
    const auto found = report_in.at.find(id);
    if (id >= report_in.listed || found == report_in.at.end()) {
      report.failures.push_back(prefix + " is not in the report");
      continue;
    }
    const CarvedFile& file = found->second;
    // The extension becomes part of a path the helper writes as root: only the carver's own
    // extensions are taken, so no report can name a file outside its category folder.
    if (!file_carve::is_carved_extension(file.suggested_extension)) {
      report.failures.push_back(prefix + ": unknown suggested extension " +
                                json::lossy_utf8(file.suggested_extension));
      continue;
    }
    const std::string category[] = {file_catalog::sanitize_component(file_carve::category_folder(file.category))};
    // No link below the output root is followed, so every copy stays inside it.
    Result<std::string> folder = artifact::create_folders_beneath(args.output_root, category, fs);
    if (!folder.ok()) {
      // A link is this id's failure; a folder that cannot be made ends the run.
      if (!folder.error().text().starts_with(artifact::kLinkInsideRootRefusal)) return std::move(folder).error();
      report.failures.push_back(prefix + ": " + folder.error().text());
      continue;
    }

    // A run killed while copying left its partial copies: each folder is swept once per run,
    // whatever the names of the copies this run writes there.
    if (swept.insert(*folder).second) TRY(artifact::remove_abandoned_temporaries_in(*folder));
    const std::string requested =
        *folder + "/" + file_carve::carved_file_name(id, file.start_offset, file.suggested_extension);
    Result<Extracted> extracted = extract_one(run, id, file, requested);
    if (!extracted.ok()) {
      report.failures.push_back(prefix + ": " + extracted.error().text());
      continue;
    }
    if (extracted->entry.validation.passed) ++report.passed_validation;
    if (extracted->kept) report.kept_carve_ids.push_back(id);
    report.extractions.push_back(std::move(extracted->entry));
  }
  report.extracted = report.extractions.size();

  return publish_batch_report(report, args.report, kCarvedExtractionReportLabel, args.format, print, fs, extract_carved_text,
                              "carve(s) could not be extracted");
}

Status extract_carved_arm(const Command& command, const Printer& print) {
  return run_extract_carved(std::get<ExtractCarvedArgs>(command.args), print);
}

}  // namespace cli

JSON_RECORD_INSTANTIATE(file_carve::CarvedExtractionReport)
JSON_RECORD_INSTANTIATE(file_carve::CarvedBatchReport)
