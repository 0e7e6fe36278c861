/*
 * Samples a few frames from each recording that a catalog or carve report names, writing one movie
 * per recording and then one batch report. wanted_of loads the document and turns it into a list
 * whose entries hold either a stretch of the source or an error text. run_sample_prores_frames
 * walks that list in order, and each entry ends up in either the report's samples or its failures.
 * publish_batch_report gets the filled report last, with sample_prores_frames_text as the callback
 * for the readable summary.
 */
#include "engine/cli/sample_prores_frames_command.h"

#include <set>

#include "common/json.h"
#include "engine/catalog/document.h"
#include "engine/cli/batch_report.h"
#include "engine/cli/catalog_source.h"
#include "engine/sources/artifact.h"

namespace cli {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
namespace spf = sample_prores_frames;

Result<std::vector<spf::Wanted>> wanted_of(const SampleProresFramesArgs& args, const source::FileSource& source) {
  if (args.catalog) {
    const file_catalog::FileCatalogReport catalog = TRY(file_catalog::load_catalog(*args.catalog));
    // The size and identity recorded in the document are compared with the opened source before
    // any stretch is built, because offsets taken from another source would point at unrelated
    // bytes.
    TRY(check_document_source(source, catalog.source.size_bytes, catalog.source.identity, "catalog " + json::lossy_utf8(*args.catalog)));
    return spf::wanted_from_catalog(catalog, args.file_id, source.len());
  }
  if (args.carve_report) {
    const spf::RequestedCarves carves = TRY(spf::load_requested_carves(*args.carve_report, args.carve_id));
    TRY(check_document_source(source, carves.source.size_bytes, carves.source.identity,
                              "carve report " + json::lossy_utf8(*args.carve_report)));
    return spf::wanted_from_carves(carves, args.carve_id, source.len());
  }
  return Error("name a catalog with file ids, or a carve report with carve ids", ErrorKind::invalid_input);
}

}  // namespace

std::string sample_prores_frames_text(const spf::BatchReport& report, const std::string& report_path) {
  std::string t = "Reelkeep frame samples\n\n";
  // Samples come before failures, each in list order; with neither, the text is just the heading
  // and the report line.
  for (const spf::Sampled& s : report.samples)
    t += std::to_string(s.output.frame_count) + " frame(s) -> " + json::lossy_utf8(s.output_path) + " (" +
         std::to_string(s.output.size_bytes) + " bytes)\n";
  for (const std::string& failure : report.failures) t += "failed: " + failure + "\n";
  t += "Report: " + json::lossy_utf8(report_path) + "\n";
  return t;
}

Status run_sample_prores_frames(const SampleProresFramesArgs& args, const Printer& print, platform::FileSystem& fs) {
  if (args.frames < 1 || args.frames > spf::kMaxFrames)
    return Error("between 1 and " + std::to_string(spf::kMaxFrames) + " frames can be sampled",
                 ErrorKind::invalid_input);
  const source::FileSource source =
      TRY(open_catalog_source(args.source, args.device_size, args.sector_size, args.acknowledge_source_unmounted));
  // Done before anything is removed or created, so an unreadable document or a mismatched source
  // leaves the output root as it was.
  const std::vector<spf::Wanted> wanted = TRY(wanted_of(args, source));
  // Also proves that the report's folder takes a new file, so that no movie is written only
  // to find that its report cannot be.
  TRY(artifact::remove_abandoned_temporaries(args.report));
  TRY(artifact::check_new_output(args.report, spf::kReportLabel));
  if (Status made = artifact::create_folders(args.output_root, fs); !made.ok())
    return std::move(made).error().context("cannot create " + json::lossy_utf8(args.output_root));
  // A run killed while writing a movie left its temporary, whatever movies this run writes.
  TRY(artifact::remove_abandoned_temporaries_in(args.output_root));

  std::string folder = args.output_root;
  // Roots "out" and "out/" both give "out/A.samples.mov" for the name A. An empty root stays
  // empty, since adding a slash would move the movies to the filesystem root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  spf::BatchReport report;
  report.frames_requested = args.frames;
  std::set<std::string> made;
  for (const spf::Wanted& w : wanted) {
    // Entries that carry an error text leave the loop here, so the std::get for the stretch below
    // is reached only without one.
    if (const auto* error = std::get_if<std::string>(&w.stretch)) {
      report.failures.push_back(w.name + ": " + *error);
      continue;
    }
    // The path depends only on the name, so two entries with equal names compete for one movie.
    const std::string path = folder + w.name + ".samples.mov";
    // A movie this run made is not made again for a repeated id: the create-new rule refuses it.
    if (made.contains(path)) {
      report.failures.push_back(w.name + ": refusing to overwrite existing samples made by this run: " +
                                json::lossy_utf8(path));
      continue;
    }
    Result<spf::Sample> sample =
        spf::sample_recording(source, std::get<spf::Stretch>(w.stretch), args.frames, path, fs);
    if (!sample.ok()) {
      report.failures.push_back(w.name + ": " + sample.error().text());
      continue;
    }
    // Recorded only after success: a repeat of a failed entry is tried again and reports its own
    // error.
    made.insert(path);
    report.samples.push_back({w.file_id, w.carve_id, path, false, std::move(sample->stills), std::move(sample->output)});
  }
  // Failures are not counted: three wanted recordings with one failure give 2 here and 2 below.
  report.extracted = report.samples.size();
  report.passed_validation = report.samples.size();

  return publish_batch_report(
      report, args.report, spf::kReportLabel, args.format, print, fs,
      [&](const spf::BatchReport& r, const std::string&) { return sample_prores_frames_text(r, args.report); },
      "recording(s) could not be sampled", json::DocumentWriter::Layout::compact);
}

Status sample_prores_frames_arm(const Command& command, const Printer& print) {
  return run_sample_prores_frames(std::get<SampleProresFramesArgs>(command.args), print);
}

}  // namespace cli
