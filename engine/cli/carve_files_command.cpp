/*
 * Runs one carve from its arguments to a published report. The opened source, the catalogued
 * offsets and the parsed volumes are gathered into one set of pass inputs. Either the candidate
 * pass or the whole-source pass then fills a shared state, from which the summary, the report and
 * the text are derived. Path checks, document loading and argument checks come before the pass, so
 * a refusal there costs no long read. Output is printed only after the report is published.
 */
#include "engine/cli/carve_files_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "common/json.h"
#include "common/json_record.h"
#include "engine/carve/carve_pass.h"
#include "engine/catalog/document.h"
#include "engine/cli/catalog_source.h"
#include "engine/filesystems/exfat.h"
#include "engine/sources/artifact.h"
#include "engine/sources/process_guard.h"

namespace cli {

namespace {

using common::Error;
using common::ErrorKind;
using common::Status;
namespace fc = file_carve;

// Progress is replaced at most about once a second, however fast the source reads.
constexpr auto kProgressSpacing = std::chrono::seconds(1);

// Start offsets of the catalogued files that can be extracted, ascending and without repeats.
// Starts of 4096, 512 and 4096 give 512, 4096.
std::vector<uint64_t> catalogued_starts(const file_catalog::FileCatalogReport& catalog) {
  std::vector<uint64_t> starts;
  // The emptiness test must stay ahead of `front()`, which is undefined on an empty extent list.
  for (const auto& file : catalog.files)
    if (file.extractable && !file.extents.empty()) starts.push_back(file.extents.front().start_offset);
  // `unique` drops only neighbouring duplicates, so the sort has to come first.
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

// The exFAT volumes that parse, numbered from 1 in probe order. A source whose partitions
// cannot be read is carved without allocation states; its read failure shows in the pass.
std::vector<exfat::ParsedVolume> exfat_volumes(const source::FileSource& source, uint64_t sector_size) {
  std::vector<exfat::ParsedVolume> volumes;
  auto discovered = exfat::discover_volume_offsets(source, std::max<uint64_t>(sector_size, 512));
  if (!discovered.ok()) return volumes;
  for (const exfat::VolumeProbe& probe : discovered->probes) {
    // A probe that fails to parse, or parses to nothing, is skipped without ending the loop.
    auto parsed = exfat::parse_volume(source, probe.byte_offset, probe.discovery_method);
    if (!parsed.ok() || !*parsed) continue;
    exfat::ParsedVolume volume = std::move(**parsed);
    // Numbered from the volumes kept, not from the probes: if the first of two probes is skipped,
    // the second becomes volume 1.
    volume.volume_index = volumes.size() + 1;
    volumes.push_back(std::move(volume));
  }
  return volumes;
}

// Advises the kernel to drop the cached pages of [from, to). An empty range must return early,
// because posix_fadvise takes length 0 as "to the end of the file". The call's result is ignored,
// since advice that fails changes no data.
void drop_behind(const source::FileSource& source, uint64_t from, uint64_t to) {
  if (to <= from || to > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return;
  ::posix_fadvise(source.descriptor(), static_cast<off_t>(from), static_cast<off_t>(to - from), POSIX_FADV_DONTNEED);
}

}  // namespace

std::string carve_files_text(const fc::CarveSource& source, const fc::CarveSummary& s, const std::string& report_path) {
  const auto n = [](uint64_t v) { return std::to_string(v); };
  std::string t = "Reelkeep signature carving (read-only)\n\n";
  t += "Source:   " + json::lossy_utf8(source.path) + " (" + n(source.size_bytes) + " bytes)\n";
  t += "Hits:     " + n(s.hits) + " (" + n(s.complete_files) + " complete, " + n(s.truncated_files) + " truncated, " +
       n(s.directory_entry_known) + " already in a directory catalog)\n";
  t += "By type:  " + n(s.video_files) + " video, " + n(s.image_files) + " image, " + n(s.audio_files) + " audio, " +
       n(s.document_files) + " document\n";
  t += "Bytes:    " + process_guard::human_size(s.total_carved_bytes) + "\n";
  if (s.hit_limit_reached) t += "Limit:    hit limit reached; the report is incomplete\n";
  t += "Report:   " + json::lossy_utf8(report_path) + "\n";
  return t;
}

Status run_carve_files(const CarveFilesArgs& args, const Printer& print, const Printer& warn) {
  const source::FileSource source =
      TRY(open_catalog_source(args.source, args.device_size, args.sector_size, args.acknowledge_source_unmounted));
  const uint64_t length = source.len();

  // The report would only be refused after the pass, hours into a disk; the progress file,
  // replaced by rename, must not name an input or the report.
  {
    const std::string final_report = TRY(artifact::resolve_final_path(args.report, fc::kCarveReportLabel)).path;
    // Leftovers are removed before the check for a new output, so those of a stopped run cannot
    // stand in its way.
    TRY(artifact::remove_abandoned_temporaries(final_report));
    TRY(artifact::check_new_output(args.report, fc::kCarveReportLabel));
    if (args.progress) {
      std::vector<artifact::RunPath> others = {{args.source, "source"}, {final_report, "carve report"}};
      if (args.catalog) others.push_back({*args.catalog, "file catalog"});
      if (args.signature_candidates) others.push_back({*args.signature_candidates, "signature candidate report"});
      TRY(artifact::check_mutable_path(*args.progress, fc::kCarveProgressLabel, others));
    }
  }

  fc::PassInputs in;
  in.source = &source;
  if (args.catalog) {
    const file_catalog::FileCatalogReport catalog = TRY(file_catalog::load_catalog(*args.catalog));
    // Runs before any offset is taken from the catalog, so a mismatch ends the run with no starts
    // recorded.
    TRY(check_document_source(source, catalog.source.size_bytes, catalog.source.identity, "catalog " + json::lossy_utf8(*args.catalog)));
    in.catalogued_starts = catalogued_starts(catalog);
  }

  // Stays empty when no candidate report was given and is emptied again when that report hit its
  // limit; both cases lead to the whole-source pass below.
  std::optional<fc::CandidateList> candidates;
  if (args.signature_candidates) {
    candidates = TRY(fc::load_signature_candidates(*args.signature_candidates, length));
    if (candidates->limit_reached) {
      TRY(warn("the scan reached the number of signature candidates it keeps; the whole source is read instead, so "
               "that nothing is missed\n"));
      candidates.reset();
    }
  }

  // Checked whichever pass follows. A size of 100000 is refused, as it leaves 160 bytes over after
  // 195 sectors of 512.
  if (args.chunk_size < fc::kMinChunkBytes || args.chunk_size % 512 != 0)
    return Error("chunk size must be at least 64 KiB and sector aligned", ErrorKind::invalid_input);

  in.volumes = exfat_volumes(source, args.sector_size);

  TRY(fc::publish_progress(args.progress, 0, length, 0, false));
  auto last_publication = std::chrono::steady_clock::now();
  // Calls that come too early are dropped, not queued. After a publication at 0 s, calls at 0.4 s
  // and 0.9 s write nothing, one at 1.2 s publishes, and the next can do so from 2.2 s. A failed
  // publication is returned to the pass.
  const fc::ProgressHook progress = [&](uint64_t completed, uint64_t hits) -> Status {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_publication < kProgressSpacing) return common::ok();
    last_publication = now;
    return fc::publish_progress(args.progress, completed, length, hits, false);
  };

  fc::PassState state;
  if (candidates) {
    TRY(fc::candidate_pass(in, std::move(candidates->candidates), progress, state));
  } else {
    fc::OwnPassOptions options;
    options.chunk_bytes = args.chunk_size;
    if (source.is_device()) {
      // A disk is read once, in order: read ahead, and drop what was read from the cache.
      ::posix_fadvise(source.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
      // The hook receives an offset and a length, while `drop_behind` wants an end: 65536 bytes at
      // 1048576 become the range up to 1114112.
      options.after_read = [&source](uint64_t at, uint64_t n) { drop_behind(source, at, at + n); };
    }
    TRY(fc::own_pass(in, options, progress, state));
  }
  // Bypasses the spacing in the hook, so the final count is published even right after another
  // update. The flag marks the end of the pass; the report is written later.
  TRY(fc::publish_progress(args.progress, length, length, state.files.size(), true));

  fc::CarveSource carve_source;
  carve_source.path = args.source;
  carve_source.size_bytes = length;
  // The report belongs to this source, not to any of its size: extract-carved and the frame
  // sampler compare these bytes with the source they are given.
  std::vector<uint64_t> starts;
  // Takes the offset of every probe, including those `exfat_volumes` skipped. If discovery fails
  // the list stays empty and the identity is still computed.
  if (auto discovered = exfat::discover_volume_offsets(source, std::max<uint64_t>(args.sector_size, 512));
      discovered.ok())
    for (const exfat::VolumeProbe& probe : discovered->probes) starts.push_back(probe.byte_offset);
  carve_source.identity = TRY(source::identify_source(source, starts));
  // The same summary goes into the report and the text, so their counts agree.
  const fc::CarveSummary summary = fc::summarize(state.files, state.offsets_tested, state.hit_limit_reached);
  const fc::CarveReport report = fc::report_of(carve_source, state.files, summary);
  const std::string published = TRY(artifact::write_new_json_stream(
      args.report, fc::kCarveReportLabel, [&](json::DocumentWriter& out) { return json::write(out, report); }));

  // The report is already in place here, so a failure while printing fails the command but does
  // not undo the file.
  if (args.format != OutputFormat::json) return print(carve_files_text(carve_source, summary, published));
  json::PrettyWriter out(print);
  (void)json::write(out, report);  // a failed piece is reported by finish()
  return out.finish();
}

Status carve_files_arm(const Command& command, const Printer& print) {
  // Warnings go to standard error so that they never mix with the JSON or text sent through
  // `print`.
  const Printer warn = [](std::string_view text) -> Status {
    return artifact::write_all(STDERR_FILENO, text);
  };
  return run_carve_files(std::get<CarveFilesArgs>(command.args), print, warn);
}

}  // namespace cli
