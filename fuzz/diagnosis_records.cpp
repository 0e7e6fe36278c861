// The whole diagnosis over one input, as the video-diagnosis job runs it: the frame scan,
// boundaries and grouping, the atom tree, sample tables and index correlation, then the
// verdict, the candidate catalog, the preview evidence hashed from the input, both identities
// and the evidence sections. Beyond crashes: the verdict is one of the known ones, the catalog's
// counts add up, the preview of groups the grouping made never fails and stays within its
// maximum and the source, an identity's size is its compact text's, and the evidence reads back.
#include <string>

#include "common/json.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "engine/jobs/diagnosis.h"
#include "engine/jobs/diagnosis_evidence.h"
#include "engine/jobs/recovery_job.h"
#include "fuzz/support/braw_seeds.h"
#include "fuzz/support/fuzz_target.h"

// Each stage takes the results of the stages before it, so the order is fixed. Any input counts as
// readable, so a stage that returns an error fails the target instead of ending the run quietly.
// No byte serves as a selector: the limits further down come from the input's length, and the
// whole input is scanned.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  auto frames = braw::scan_frames(source, 4096, fuzz::kMaxBrawCandidates);
  if (!frames.ok()) fuzz::fail("the frame scan failed on a readable input: " + frames.error().text());
  auto boundaries = image_scan::discover_container_boundaries(source, frames->candidates);
  if (!boundaries.ok()) fuzz::fail("the boundary search failed: " + boundaries.error().text());
  auto grouping = image_scan::group_image_candidates(*frames, boundaries->boundaries, 512, 1'048'576);
  if (!grouping.ok()) fuzz::fail("the grouping failed: " + grouping.error().text());
  auto atoms = container::parse_atoms(source, 12, 100'000);
  if (!atoms.ok()) fuzz::fail("parse_atoms failed on a readable input: " + atoms.error().text());
  auto tables = sample_table::parse_sample_tables(source, atoms->atoms, 1'000'000);
  if (!tables.ok()) fuzz::fail("parse_sample_tables failed: " + tables.error().text());
  std::vector<sample_table::ScannedFrame> scanned;
  // Candidates that did not validate are passed on too, with their flag beside the offsets.
  for (const braw::FrameCandidate& c : frames->candidates)
    scanned.push_back({c.validated, c.sample_offset, c.candidate_end});
  const auto correlation = sample_table::correlate_braw_index(tables->tracks, scanned);

  const diagnosis::RecoveryDiagnosis verdict =
      diagnosis::diagnose_recovery(*atoms, *tables, *frames, correlation);
  if (verdict.confidence != "high" && verdict.confidence != "moderate" && verdict.confidence != "low")
    fuzz::fail("an unknown confidence");
  // These bounds follow the number of lines diagnose_recovery writes, so a line added or dropped
  // there may need a change here.
  if (verdict.evidence.size() < 4 || verdict.evidence.size() > 10 || verdict.limitations.size() != 3)
    fuzz::fail("evidence or limitation lines miscounted");

  // The two limits vary independently, and the minimum may exceed the maximum: a size of 10 gives
  // minimum 1 and maximum 0, and the catalog must still be built.
  const uint64_t minimum = size % 3;
  const uint64_t maximum = size % 5;
  auto catalog = recovery_job::build_video_candidate_catalog(std::string(64, '0'), *grouping, minimum, maximum);
  if (!catalog.ok()) fuzz::fail("the catalog of a real grouping failed: " + catalog.error().text());
  // The three tiers must together account for each group of the grouping; a new tier would have to
  // join this sum.
  if (catalog->eligible_group_count + catalog->evidence_only_group_count +
          catalog->excluded_overlap_group_count != catalog->group_count ||
      catalog->group_count != grouping->groups.size())
    fuzz::fail("the catalog's tier counts do not add up");
  // Only the upper bounds are checked; a selection smaller than the minimum passes.
  if (catalog->selection.selected_group_ids.size() > maximum ||
      catalog->selection.selected_group_ids.size() > catalog->eligible_group_count)
    fuzz::fail("more groups selected than allowed");

  // Ranges from 0 to 6, and 0 demands an empty preview.
  const uint64_t entries = size % 7;
  auto preview = recovery_job::build_preview_evidence(
      source, frames->candidates, grouping->groups, catalog->selection.selected_group_ids,
      correlation.index_and_validated_candidates_exactly_agree, verdict, entries);
  if (!preview.ok()) fuzz::fail("the preview of a real grouping failed: " + preview.error().text());
  if (preview->entries.size() > entries) fuzz::fail("more preview entries than the maximum");
  // The end is exclusive: with 100 input bytes, a range from 40 to 100 passes and one from 40 to
  // 101 fails.
  for (const auto& e : preview->entries)
    if (e.source_end_offset_exclusive > size || e.source_offset > e.source_end_offset_exclusive)
      fuzz::fail("a preview range outside the source");

  auto identity = recovery_job::embedded_identity(*catalog);
  if (!identity.ok() ||
      identity->serialized_size_bytes != json::to_compact_text(json::to_json(*catalog)).size())
    fuzz::fail("the catalog identity does not measure its compact text");
  if (!recovery_job::embedded_identity(*preview).ok()) fuzz::fail("the preview identity failed");

  std::string text;
  // The writer hands out its text in pieces, gathered here because the parse below needs the whole
  // document.
  json::PrettyWriter w([&](std::string_view piece) {
    text.append(piece);
    return common::ok();
  });
  // No stage here computes the picture report or the stream summary, so both keep their default
  // values and only fill their places in the sections.
  const braw::PictureScanReport pictures;
  const image_scan::MetadataContinuityReport continuity =
      image_scan::analyze_metadata_continuity(frames->candidates);
  const StreamAnalysisSummary stream;
  w.begin_object();
  w.key("assessment");
  w.null();
  // The sections are written as further members of the object opened above, which is closed here
  // afterwards.
  if (!recovery_job::write_evidence_sections(w, {stream, *frames, pictures, *atoms, *tables, correlation, verdict,
                                                 continuity, *boundaries, *grouping})
           .ok())
    fuzz::fail("the evidence could not be written");
  w.end_object();
  // finish() must run before the parse, which is why it stands first in the condition.
  if (!w.finish().ok() || !json::parse(text).ok()) fuzz::fail("the evidence does not read back");
  return 0;
}

// The seeds need no leading selector byte, as the input is used from its first byte.
void fuzz_seeds(fuzz::Seeds& seeds) { fuzz::add_braw_seeds(seeds); }
