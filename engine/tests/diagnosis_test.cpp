/*
 * Checks the verdict that diagnose_recovery draws from four scan reports, and the streamed text of
 * the evidence that goes with it. The rules are tried in order and the first that applies decides,
 * so a table case is defined as much by what it leaves at its default as by what it sets. Each
 * case edits a fresh Inputs, which starts as a source where nothing was found, and compares
 * category and confidence. The last test runs the frame, picture, boundary and grouping steps over
 * a small image in memory and compares the streamed sections with a JSON tree built from the same
 * reports.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "engine/jobs/diagnosis.h"
#include "engine/jobs/diagnosis_evidence.h"
#include "engine/scan/continuity.h"
#include "engine/scan/recording_groups.h"
#include "engine/sources/read_at.h"
#include "support/braw_builder.h"

namespace {
namespace diagnosis_cases {

using container::AtomStatus;

// The four reports a verdict is drawn from. Default-constructed they describe a source with no
// atoms, frames or samples, so a case sets just the members its rule looks at.
struct Inputs {
  container::AtomReport atoms;
  sample_table::SampleTableReport tables;
  braw::FrameScanReport frames;
  sample_table::BrawIndexCorrelation correlation;

  // Copies exactly four characters, so type must have at least that many. Atoms are appended:
  // calling this twice with "moov" gives two of them, which one case below relies on.
  void top_level(const char* type, AtomStatus status) {
    container::Atom atom;
    std::copy(type, type + 4, atom.type.begin());
    atom.status = status;
    atoms.atoms.push_back(atom);
  }
  // V validated frames found and indexed exactly, in a complete movie.
  void consistent(uint64_t v) {
    top_level("moov", AtomStatus::complete);
    top_level("mdat", AtomStatus::complete);
    // A case calls this first and then spoils one thing. The agreement flag stays true when a
    // match count is lowered afterwards: "V 10 M 2 not shifted" still has it set with no exact
    // match, and must not be called consistent.
    frames.validated_count = v;
    correlation.braw_indexed_sample_count = v;
    correlation.exact_offset_and_size_matches = v;
    correlation.index_and_validated_candidates_exactly_agree = true;
  }
  diagnosis::RecoveryDiagnosis run() const {
    return diagnosis::diagnose_recovery(atoms, tables, frames, correlation);
  }
};

struct RuleCase {
  const char* name;
  std::function<void(Inputs&)> setup;
  const char* category;
  const char* confidence;
};

// Every rule in turn, each case built so that the rule before it just fails to apply, and
// the edge cases where the order of the rules decides.
TEST(diagnosis, RulesAreTriedInOrder) {
  const std::vector<RuleCase> cases = {
      {"empty source", [](Inputs&) {}, "no_recoverable_braw_frames_detected", "moderate"},
      {"limit with overlaps", [](Inputs& in) {
         // Both the limit and the overlaps are present here; the limit rule is tried first, so the
         // verdict is the one of low confidence.
         in.consistent(4);
         in.frames.candidate_limit_reached = true;
         in.frames.adjacent_validated_overlap_count = 2;
       }, "inconclusive_scan_limit_reached", "low"},
      {"atom limit", [](Inputs& in) { in.atoms.limit_reached = true; },
       "inconclusive_scan_limit_reached", "low"},
      {"sample limit", [](Inputs& in) { in.tables.sample_limit_reached = true; },
       "inconclusive_scan_limit_reached", "low"},
      {"overlap", [](Inputs& in) {
         in.consistent(4);
         in.frames.adjacent_validated_overlap_count = 1;
       }, "ambiguous_overlapping_frame_candidates", "high"},
      {"truncated mdat", [](Inputs& in) {
         in.top_level("moov", AtomStatus::complete);
         in.top_level("mdat", AtomStatus::truncated);
         in.frames.validated_count = 3;
       }, "physical_truncation_with_partial_media", "high"},
      {"truncated mdat without frames", [](Inputs& in) {
         // The truncated atom is the same as in the case before, but without a validated frame
         // there is no partial media to speak of and the rule does not apply.
         in.top_level("mdat", AtomStatus::truncated);
       }, "no_recoverable_braw_frames_detected", "moderate"},
      {"V 10 M 3 shifted", [](Inputs& in) {
         // The shift rule wants at least two frames sharing one offset delta, and at least a
         // quarter of the validated ones. For 10 frames a quarter is 2.5, so 3 is enough and 2, in
         // the next case, is not.
         in.consistent(10);
         in.correlation.exact_offset_and_size_matches = 0;
         in.correlation.dominant_nonzero_offset_delta_bytes = 4096;
         in.correlation.dominant_nonzero_offset_delta_matches = 3;
       }, "inserted_or_shifted_media_layout", "high"},
      {"V 10 M 2 not shifted", [](Inputs& in) {
         in.consistent(10);
         in.correlation.exact_offset_and_size_matches = 0;
         in.correlation.dominant_nonzero_offset_delta_bytes = 4096;
         in.correlation.dominant_nonzero_offset_delta_matches = 2;
       }, "unindexed_or_inconsistent_braw_media", "moderate"},
      {"V 1 M 1 never shifted", [](Inputs& in) {
         // One of one is well over a quarter, but a single frame cannot share its delta with
         // another, so the minimum of two keeps the rule from applying.
         in.consistent(1);
         in.correlation.exact_offset_and_size_matches = 0;
         in.correlation.dominant_nonzero_offset_delta_bytes = -8;
         in.correlation.dominant_nonzero_offset_delta_matches = 1;
       }, "unindexed_or_inconsistent_braw_media", "moderate"},
      {"V 0 M 2 shifted", [](Inputs& in) {
         // No validated frames and still a shift verdict: a quarter of 0 is met by any count, two
         // is enough, and the shift rule is tried before the one for sources without frames.
         in.correlation.dominant_nonzero_offset_delta_bytes = 16;
         in.correlation.dominant_nonzero_offset_delta_matches = 2;
       }, "inserted_or_shifted_media_layout", "high"},
      {"largest counts do not wrap", [](Inputs& in) {
         // UINT64_MAX / 4 + 1 is 2^62, the smallest count that reaches a quarter. Testing this as
         // 4 * matches >= validated would wrap to 0 and refuse it; the next case, one lower, has
         // to be refused.
         in.frames.validated_count = UINT64_MAX;
         in.top_level("moov", AtomStatus::complete);
         in.correlation.dominant_nonzero_offset_delta_bytes = 16;
         in.correlation.dominant_nonzero_offset_delta_matches = UINT64_MAX / 4 + 1;
       }, "inserted_or_shifted_media_layout", "high"},
      {"largest counts one short", [](Inputs& in) {
         in.frames.validated_count = UINT64_MAX;
         in.top_level("moov", AtomStatus::complete);
         in.correlation.dominant_nonzero_offset_delta_bytes = 16;
         in.correlation.dominant_nonzero_offset_delta_matches = UINT64_MAX / 4;
       }, "unindexed_or_inconsistent_braw_media", "moderate"},
      {"truncated and complete moov", [](Inputs& in) {
         // A truncated moov decides even when a complete one is there too.
         in.top_level("moov", AtomStatus::truncated);
         in.top_level("moov", AtomStatus::complete);
         in.frames.validated_count = 2;
       }, "truncated_container_metadata_with_carveable_media", "high"},
      {"frames and no moov", [](Inputs& in) {
         // Index and frames agree in full, yet without a top-level moov the metadata counts as
         // missing.
         in.frames.validated_count = 5;
         in.correlation.braw_indexed_sample_count = 5;
         in.correlation.exact_offset_and_size_matches = 5;
         in.correlation.index_and_validated_candidates_exactly_agree = true;
       }, "missing_container_metadata_with_carveable_media", "high"},
      {"moov only below the top level", [](Inputs& in) {
         // The moov is a child of mdat here; a search through the whole tree would find it and
         // give a different verdict.
         in.top_level("mdat", AtomStatus::complete);
         container::Atom child;
         child.type = {'m', 'o', 'o', 'v'};
         in.atoms.atoms.back().children.push_back(child);
         in.frames.validated_count = 5;
       }, "missing_container_metadata_with_carveable_media", "high"},
      {"outside the file", [](Inputs& in) {
         // The bad sample is in the second track and the first is clear, so looking at one track
         // alone would miss it.
         in.consistent(3);
         in.tables.tracks.resize(2);
         in.tables.tracks[1].samples_outside_file = 1;
       }, "indexed_media_outside_source_bounds", "high"},
      {"outside mdat alone decides nothing", [](Inputs& in) {
         // Samples outside mdat are reported as evidence but do not take away the consistent
         // verdict, unlike samples outside the file.
         in.consistent(3);
         in.tables.tracks.resize(1);
         in.tables.tracks[0].samples_outside_mdat = 3;
       }, "structurally_consistent_braw_container", "high"},
      {"chunk offsets", [](Inputs& in) {
         // Two samples without a frame and two frames without a sample: the payload is there but
         // the index points elsewhere. In the next case the index names 6 samples for 4 frames and
         // no frame is left over, so the payload is what is missing.
         in.consistent(4);
         in.correlation.exact_offset_and_size_matches = 2;
         in.correlation.indexed_samples_without_validated_candidate = 2;
         in.correlation.validated_candidates_not_indexed = 2;
       }, "chunk_offset_table_corruption", "high"},
      {"payload missing", [](Inputs& in) {
         in.consistent(4);
         in.correlation.braw_indexed_sample_count = 6;
         in.correlation.indexed_samples_without_validated_candidate = 2;
       }, "indexed_video_payload_missing_or_corrupt", "high"},
      {"sample sizes", [](Inputs& in) {
         // Here the fourth sample is found at its offset, but with another size, so the offsets
         // are right and the sizes are blamed.
         in.consistent(4);
         in.correlation.exact_offset_and_size_matches = 3;
         in.correlation.offset_matches_with_size_mismatch = 1;
       }, "sample_size_table_corruption", "high"},
      {"consistent", [](Inputs& in) { in.consistent(4); },
       "structurally_consistent_braw_container", "high"},
      {"consistent but one atom issue", [](Inputs& in) {
         // A single issue from reading the atoms is enough to lose the consistent verdict, even
         // with every count in agreement; the next case does the same with a sample-table issue.
         in.consistent(4);
         in.atoms.issues.push_back({0, "issue"});
       }, "unindexed_or_inconsistent_braw_media", "moderate"},
      {"consistent but one table issue", [](Inputs& in) {
         in.consistent(4);
         in.tables.issues.push_back({std::nullopt, std::nullopt, "issue"});
       }, "unindexed_or_inconsistent_braw_media", "moderate"},
      {"index without frames", [](Inputs& in) {
         in.top_level("moov", AtomStatus::complete);
         in.correlation.braw_indexed_sample_count = 3;
       }, "no_recoverable_braw_frames_detected", "moderate"},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, because the setups append atoms and resize tracks, and leftovers would
    // change which rule applies first.
    Inputs in;
    c.setup(in);
    const diagnosis::RecoveryDiagnosis d = in.run();
    EXPECT_EQ(d.primary_category, c.category);
    EXPECT_EQ(d.confidence, c.confidence);
    EXPECT_FALSE(d.recommended_action.empty());
    EXPECT_EQ(d.schema_version, 2u);
    EXPECT_EQ(d.limitations.size(), 3u);
    EXPECT_EQ(in.run(), d) << "the same inputs give the same verdict";
  }
}

TEST(diagnosis, EvidenceLinesAndFlags) {
  Inputs empty;
  diagnosis::RecoveryDiagnosis d = empty.run();
  // The four basic counts are listed even at 0. The other lines, seen in full further down, are
  // left out when there is nothing to report.
  EXPECT_EQ(d.evidence, (std::vector<std::string>{
                            "0 structurally complete BRAW frame(s)", "0 rejected frame candidate(s)",
                            "0 indexed BRAW video sample(s)", "0 exact payload/index match(es)"}));
  EXPECT_EQ(d.recommended_action,
            "verify format/profile assumptions and scan limits before concluding that no BRAW "
            "media survives");
  EXPECT_EQ(d.limitations[2],
            "Confidence labels describe deterministic evidence coverage, not a statistical "
            "probability.");

  // Has something for each evidence line. The truncated mdat decides the verdict, but the findings
  // of rules that were not reached are still listed.
  Inputs in;
  in.top_level("moov", AtomStatus::truncated);
  in.top_level("mdat", AtomStatus::truncated);
  in.frames.validated_count = 12;
  in.frames.rejected_count = 3;
  // The delta is negative so that its sign is seen in the text. Two of 12 frames would be too few
  // for a shift verdict, but the line about them is still written.
  in.correlation = {.braw_indexed_sample_count = 10,
                    .exact_offset_and_size_matches = 4,
                    .offset_matches_with_size_mismatch = 1,
                    .indexed_samples_without_validated_candidate = 5,
                    .validated_candidates_not_indexed = 7,
                    .sequence_offset_delta_observations = 9,
                    .dominant_nonzero_offset_delta_bytes = -4096,
                    .dominant_nonzero_offset_delta_matches = 2};
  // The counts are summed over the tracks: 0 + 1 samples outside the file and 2 + 1 outside mdat.
  in.tables.tracks.resize(2);
  in.tables.tracks[0].samples_outside_mdat = 2;
  in.tables.tracks[1].samples_outside_file = 1;
  in.tables.tracks[1].samples_outside_mdat = 1;
  in.atoms.issues.resize(2);
  d = in.run();
  EXPECT_EQ(d.primary_category, "physical_truncation_with_partial_media");
  EXPECT_EQ(d.evidence, (std::vector<std::string>{
                            "12 structurally complete BRAW frame(s)",
                            "3 rejected frame candidate(s)",
                            "10 indexed BRAW video sample(s)",
                            "4 exact payload/index match(es)",
                            "1 indexed sample size mismatch(es)",
                            "5 indexed sample(s) without a valid carved frame",
                            "7 valid carved frame(s) absent from the index",
                            "2 sequence-aligned frame(s) share a -4096 byte physical offset delta",
                            "1 indexed sample(s) outside the file, 3 outside mdat",
                            "2 atom issue(s), 0 sample-table issue(s)",
                        }));
  // A truncated moov counts as truncated and not also as present.
  EXPECT_FALSE(d.container_metadata_present);
  EXPECT_TRUE(d.container_metadata_truncated);
  EXPECT_TRUE(d.media_atom_truncated);
  EXPECT_FALSE(d.payload_index_exact_agreement);
  EXPECT_EQ(d.recoverable_complete_video_frames, 12u);
  EXPECT_EQ(d.incomplete_candidate_frames, 3u);
  EXPECT_EQ(d.indexed_video_samples, 10u);

  const std::string text = json::write_pretty(json::to_json(d));
  EXPECT_NE(text.find("\"schema_version\": 2,\n  \"primary_category\": "
                      "\"physical_truncation_with_partial_media\",\n  \"confidence\": \"high\","),
            std::string::npos)
      << text;
}

// The evidence sections of a small scanned image: the streamed text is byte for byte the
// scan report's tree form, and a candidate whose picture was never read keeps every
// optional key as null.
TEST(diagnosis, EvidenceSectionsStreamTheScanReportsForm) {
  braw_builder::Image image;
  braw_builder::append_frame(image, {});
  // Taken before the filler is added, so it is the offset where the filler begins. The false
  // marker goes 40 bytes into it, between the two real ones, which keeps the offsets ascending and
  // makes it candidate 1.
  const uint64_t filler = image.bytes.size();
  braw_builder::append_filler(image, 100);
  braw_builder::append_frame(image, {});
  // A marker offset in the filler: no "bmdf" there, so its picture is never read.
  image.marker_offsets.insert(image.marker_offsets.begin() + 1, filler + 40);
  const source::SpanSource src(image.bytes);
  const braw::FrameScanReport frames =
      braw::validate_frame_markers(src, image.marker_offsets, false).value();
  // Three markers were given and two validate. The later steps take their candidates from this
  // report, so the test stops here if the image is not what it should be.
  ASSERT_EQ(frames.validated_count, 2u);
  const braw::PictureScanReport pictures =
      braw::validate_picture_markers(src, image.picture_offsets, false, frames.candidates).value();
  const image_scan::MetadataContinuityReport continuity =
      image_scan::analyze_metadata_continuity(frames.candidates);
  const image_scan::ContainerBoundaryReport boundaries =
      image_scan::discover_container_boundaries(src, frames.candidates).value();
  const image_scan::ImageGroupingReport grouping =
      image_scan::group_image_candidates(frames, boundaries.boundaries, 512, 1 << 20).value();
  // Left empty on purpose: no atoms are read from the image, so the container sections are written
  // in their empty form and the optional members of the correlation as null.
  const container::AtomReport atoms;
  const sample_table::SampleTableReport tables;
  const sample_table::BrawIndexCorrelation correlation;
  const StreamAnalysisSummary stream{.sha256 = std::string(64, 'a'), .bytes_read = 7};
  const diagnosis::RecoveryDiagnosis verdict =
      diagnosis::diagnose_recovery(atoms, tables, frames, correlation);

  std::string streamed;
  json::PrettyWriter w([&](std::string_view piece) {
    streamed.append(piece);
    return common::ok();
  }, 64);
  w.begin_object();
  // A member ahead of the sections, so that they are written into an object already begun.
  // write_evidence_sections adds members only; opening and closing the object is left to the
  // caller.
  w.key("assessment");
  w.null();
  ASSERT_TRUE(recovery_job::write_evidence_sections(
                  w, {stream, frames, pictures, atoms, tables, correlation, verdict, continuity,
                      boundaries, grouping})
                  .ok());
  w.end_object();
  ASSERT_TRUE(w.finish().ok());

  json::Value tree = json::Value::object();
  tree.add("assessment", nullptr);
  tree.add("stream_analysis", stream_analysis_json(stream));
  tree.add("frame_scan", braw::frame_scan_json(frames));
  tree.add("picture_scan", braw::picture_scan_json(pictures));
  json::Value parsed = json::parse(streamed).value();
  // The QuickTime sections have no tree form of their own; they are taken from the text.
  tree.add("container", *parsed.find("container"));
  // Because these two sections are taken from the streamed text, the comparison below checks their
  // place and layout but not their values. The other sections are built from the reports
  // themselves.
  tree.add("sample_tables", *parsed.find("sample_tables"));
  tree.add("braw_index_correlation", sample_table::to_json(correlation));
  tree.add("recovery_diagnosis", json::to_json(verdict));
  tree.add("metadata_continuity", image_scan::metadata_continuity_json(continuity));
  tree.add("container_boundaries", image_scan::container_boundaries_json(boundaries));
  tree.add("grouping", image_scan::grouping_json(grouping));
  // Compares bytes, so the order of the add() calls above has to follow the order in which the
  // sections are streamed.
  EXPECT_EQ(streamed, json::write_pretty(tree));

  const json::Value& cut = (*parsed.find("frame_scan")->find("candidates")->as_array())[1];
  EXPECT_EQ(cut.find("validated")->as_bool(), false);
  for (const char* key : {"picture_offset", "width", "height", "picture_size", "candidate_end",
                          "header_bytes_8_and_9", "slice_columns", "sensor_rate"}) {
    // Looks for the key first: a left-out member gives nullptr, which is a different failure from
    // a member that is there with a value.
    ASSERT_NE(cut.find(key), nullptr) << key;
    EXPECT_TRUE(cut.find(key)->is_null()) << key;
  }
  EXPECT_TRUE(parsed.find("container")->find("atoms")->is_array());
  EXPECT_TRUE(parsed.find("braw_index_correlation")
                  ->find("dominant_nonzero_offset_delta_bytes")
                  ->is_null());
  EXPECT_TRUE(parsed.find("braw_index_correlation")
                  ->find("all_indexed_samples_match_validated_candidates")
                  ->is_null());
}

}  // namespace diagnosis_cases
}  // namespace
