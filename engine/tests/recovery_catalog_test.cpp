/*
 * Tests how a device scan report becomes a ranked catalog of recoverable frame groups. Two routes
 * feed the code under test: evidence structs filled in memory go straight to the catalog builder,
 * while full JSON reports are written to a scratch directory and run through the command or the
 * report reader. The JSON route scans a synthetic image with real frames, so offsets, counts and
 * digests agree until a test edits one of them. In-memory evidence must be settled again after a
 * test moves offsets, or the size and byte totals no longer match. Each test builds its own report
 * or evidence, and the only data shared between tests is the constant list of four groups.
 */
#include "engine/recovery/catalog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "engine/cli/catalog_recovery_groups_command.h"
#include "engine/recovery/scan_evidence.h"
#include "engine/braw/braw.h"
#include "engine/sources/artifact.h"
#include "support/braw_builder.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace recovery_catalog_cases {

using json::Value;
namespace rc = recovery_catalog;
using test_support::ScratchDir;

// ---------------------------------------------------------------------------------------
// A device scan report built the way the scan builds it: real frames validated by the frame
// scan and written by its section writer, and the grouping and allocation sections filled in
// for groups of chosen candidates, with the members the catalog ignores present as well.

struct GroupSpec {
  // Must be non-empty and ascending, and may name validated candidates only: the builder takes
  // front and back as the group's ends and reads optional offsets without checking them.
  std::vector<size_t> candidates;  // candidate indices of the group's frames
  // Copied unchanged into the group's allocation correlation, where it also selects the cluster
  // counts. The group itself does not carry it.
  std::string classification;
};

// The document is a plain JSON tree that tests may edit before writing it out. The image bytes are
// kept so that a test can compare recorded sizes with the scanned source.
struct BuiltReport {
  Value document;
  std::vector<uint8_t> image;
};

// Reads optional fields without checking them, so the candidate must have passed validation. The
// order of the keys is also the order in which a profile given as a plain array lists its values,
// which the array-form test relies on.
Value profile_json(const braw::FrameCandidate& c) {
  Value p = Value::object();
  p.add("width", static_cast<unsigned>(*c.width));
  p.add("height", static_cast<unsigned>(*c.height));
  p.add("slice_columns", static_cast<unsigned>(*c.slice_columns));
  p.add("slice_rows", static_cast<unsigned>(*c.slice_rows));
  p.add("slice_height", static_cast<unsigned>(*c.slice_height));
  p.add("metadata_header_size", *c.metadata_header_size);
  p.add("metadata_atom_count", *c.metadata_atom_count);
  p.add("metadata_layout_sha256", common::to_hex(*c.metadata_layout_sha256));
  return p;
}

// Frames 0,1 | rejected 2 | 3,4,5 | 6 | 7,8, each run separated by filler.
// `extra_frames` more frames follow, candidates 9 onwards, each after 64 bytes of filler.
BuiltReport build_report(const std::vector<GroupSpec>& groups, bool with_candidates = true, size_t extra_frames = 0) {
  // The order of the appends fixes the candidate numbers, because each frame marker becomes one
  // candidate, the damaged one included. The group lists in the tests name these numbers, so
  // inserting a frame here shifts every later index.
  braw_builder::Image image;
  auto frame = [&] { braw_builder::append_frame(image, braw_builder::FrameSpec{}); };
  frame();
  frame();
  braw_builder::append_filler(image, 100);
  braw_builder::FrameSpec damaged;
  // Only the picture magic is spoiled. The marker is still found, so the frame takes number 2 but
  // is rejected, which gives the reports 9 candidates with 8 validated.
  damaged.picture.magic = {'x', 'x', 'x', 'x'};
  braw_builder::append_frame(image, damaged);
  braw_builder::append_filler(image, 100);
  frame();
  frame();
  frame();
  braw_builder::append_filler(image, 64);
  frame();
  braw_builder::append_filler(image, 64);
  frame();
  // Seven stray bytes between candidates 7 and 8 make a group of the two non-adjacent: its gap
  // total is 7 and its layout becomes the one with intervening bytes. Groups {0, 1} and {3, 4, 5}
  // have gaps of 0.
  braw_builder::append_filler(image, 7);
  frame();
  // With 17 extra frames the candidates run from 0 to 25, of which 25 are validated.
  for (size_t k = 0; k < extra_frames; ++k) {
    braw_builder::append_filler(image, 64);
    frame();
  }
  braw_builder::append_filler(image, 512);

  test_support::MemorySource source(image.bytes);
  // The frames go through the real validator, so the offsets, profiles and flags in the report are
  // computed from the image and not typed in by hand.
  auto scan = braw::validate_frame_markers(source, image.marker_offsets, false);
  EXPECT_TRUE(scan.ok());
  const auto& cands = scan->candidates;

  Value grouping_groups = Value::array();
  Value correlations = Value::array();
  uint64_t id = 0;
  // Group ids are handed out from 1 in list order, so the group at position k has id k + 1. The
  // correlation pushed in the same pass carries the same id, which is how the catalog pairs the
  // two lists.
  for (const auto& g : groups) {
    ++id;
    const auto& first = cands[g.candidates.front()];
    const auto& last = cands[g.candidates.back()];
    uint64_t total = 0, gaps = 0, largest = 0;
    for (size_t k = 0; k < g.candidates.size(); ++k) {
      const auto& c = cands[g.candidates[k]];
      // Frame bytes and gap bytes are summed apart, so that total plus gaps equals the extent from
      // the first frame's start to the last frame's end. For candidates 7 and 8 the extent is both
      // frame lengths plus 7.
      total += *c.candidate_end - *c.sample_offset;
      if (k > 0) {
        // The subtraction is unsigned, so each frame has to start at or after the end of the one
        // listed before it.
        uint64_t gap = *c.sample_offset - *cands[g.candidates[k - 1]].candidate_end;
        gaps += gap;
        largest = std::max(largest, gap);
      }
    }
    Value group = Value::object();
    group.add("group_id", id);
    group.add("hypothesis_only", true);
    // Just the first group is opened by the first candidate. Later ones claim a physical gap,
    // whatever the distance to the previous group really is.
    group.add("start_reason", id == 1 ? "first_validated_candidate" : "physical_gap_exceeds_limit");
    group.add("profile", profile_json(first));
    group.add("first_candidate_index", static_cast<uint64_t>(g.candidates.front()));
    group.add("last_candidate_index", static_cast<uint64_t>(g.candidates.back()));
    group.add("frame_count", static_cast<uint64_t>(g.candidates.size()));
    group.add("start_offset", *first.sample_offset);
    group.add("end_offset_exclusive", *last.candidate_end);
    group.add("extent_bytes", *last.candidate_end - *first.sample_offset);
    group.add("total_validated_frame_bytes", total);
    group.add("intervening_bytes", gaps);
    group.add("largest_inter_frame_gap_bytes", largest);
    group.add("start_sector", *first.sample_offset / 512);
    // The end offset is exclusive, so one is taken off to find the sector of the last byte: an end
    // of 1024 gives sector 1, not 2.
    group.add("end_sector_inclusive", (*last.candidate_end - 1) / 512);
    // A single frame is tested for first, because its gap total is also 0 and it would otherwise
    // be labelled as adjacent frames.
    group.add("physical_layout", g.candidates.size() == 1 ? "single_validated_frame"
                                 : gaps == 0                ? "exactly_adjacent_validated_frames"
                                                            : "intervening_bytes_between_validated_frames");
    group.add("sensor_frames_per_second", 23.976023976023978);
    grouping_groups.push(group);

    Value corr = Value::object();
    corr.add("group_id", id);
    corr.add("start_offset", *first.sample_offset);
    corr.add("end_offset_exclusive", *last.candidate_end);
    corr.add("includes_inter_frame_bytes", gaps != 0);
    corr.add("volume_index", 1);
    corr.add("first_cluster", 2);
    corr.add("last_cluster", 3);
    corr.add("clusters_intersected", 2);
    // The counts follow the classification so that they add up to the 2 intersected clusters: 2
    // and 0 for allocated, 0 and 2 for available, 1 and 1 for mixed. A different classification
    // gets 0 in both.
    corr.add("allocated_clusters", g.classification == "allocated" ? 2 : g.classification == "mixed" ? 1 : 0);
    corr.add("available_clusters", g.classification == "available_for_allocation" ? 2 : g.classification == "mixed" ? 1 : 0);
    corr.add("classification", g.classification);
    correlations.push(corr);
  }

  Value frame_scan = braw::frame_scan_json(*scan);
  // The object is rebuilt without the key instead of setting it to null, because an absent
  // candidate list is accepted while a null one is refused as a wrong type.
  if (!with_candidates) {
    Value trimmed = Value::object();
    for (const auto& [k, v] : *frame_scan.as_object())
      if (k != "candidates") trimmed.add(k, v);
    frame_scan = trimmed;
  }

  Value doc = Value::object();
  // Placed ahead of the schema version, so the reader has to skip a member it does not use before
  // it reaches one it needs.
  doc.add("validation_checks_path", "/scans/validation-checks-77.jsonl.gz");
  doc.add("schema_version", 5);
  doc.add("purpose", "emergency read-only BRAW discovery on an unmounted physical source without a forensic image");
  doc.add("source_kind", "unmounted_physical_device");
  Value execution = Value::object();
  execution.add("marker_scan_mode", "checkpointed_single_pass_hash_markers_and_signatures");
  execution.add("checkpoint_path", "/scans/checkpoint.json");
  execution.add("resumed_from_offset", 0);
  execution.add("final_marker_scan_offset", static_cast<uint64_t>(image.bytes.size()));
  doc.add("execution", execution);
  Value src = Value::object();
  src.add("path", "/dev/sdz");
  // Must equal the bytes_read of the stream analysis below. The catalog takes the two being equal
  // as proof that the whole source was hashed, and refuses the report otherwise.
  src.add("size_bytes", static_cast<uint64_t>(image.bytes.size()));
  src.add("source_open_mode", "read-only direct device");
  src.add("is_regular_file", false);
  doc.add("source", src);
  doc.add("safety", Value::object().add("source_mutation_api_exposed", false));
  doc.add("geometry", Value::object().add("logical_sector_size_bytes", 512));
  Value exfat = Value::object();
  exfat.add("analyzer_version", 2);
  exfat.add("assessment", "validated exFAT allocation bitmap available for every detected volume");
  exfat.add("volumes", Value::array().push(Value::object().add("volume_index", 1)));
  exfat.add("candidate_correlations", Value::array());
  exfat.add("group_correlations", correlations);
  exfat.add("root_directory_files", Value::array());
  Value summary = Value::object();
  // These totals are fixed and describe the usual four groups: 3 available frames (0, 1 and 6), 3
  // allocated (3 to 5) and 2 mixed (7 and 8). They stay the same when a test passes other groups.
  summary.add("validated_candidates_correlated", 8);
  summary.add("allocated_candidates", 3);
  summary.add("available_candidates", 3);
  summary.add("mixed_candidates", 2);
  summary.add("outside_cluster_heap_candidates", 0);
  summary.add("bitmap_unavailable_candidates", 0);
  exfat.add("summary", summary);
  doc.add("exfat_allocation", exfat);
  Value stream = Value::object();
  stream.add("sha256", common::sha256_hex(std::string_view(reinterpret_cast<const char*>(image.bytes.data()),
                                                           image.bytes.size())));
  stream.add("bytes_read", static_cast<uint64_t>(image.bytes.size()));
  stream.add("entropy", Value::object().add("block_size", 4096).add("minimum", nullptr));
  doc.add("stream_analysis", stream);
  doc.add("frame_scan", frame_scan);
  doc.add("picture_scan", Value::object().add("candidates", Value::array()));
  doc.add("metadata_continuity", Value::object());
  doc.add("container_boundaries", Value::object().add("boundary_count", 0));
  Value grouping = Value::object();
  grouping.add("grouping_version", 1);
  grouping.add("assessment", "physical candidate runs; recording identity remains unproven");
  grouping.add("groups", grouping_groups);
  // Has to match the length of the groups array, since the catalog compares the two and refuses a
  // report where they differ.
  grouping.add("group_count", static_cast<uint64_t>(groups.size()));
  grouping.add("limitations", Value::array().push("groups are not repaired BRAW files"));
  doc.add("grouping", grouping);
  return {doc, image.bytes};
}

// One group for each tier, listed so that rank order differs from id order. Group 1 is available
// with two frames (A), group 2 allocated (C), group 3 available but a single frame (B), and group
// 4 mixed (D), so the catalog lists them as 1, 3, 2, 4. Candidate 2 belongs to no group because it
// is rejected.
const std::vector<GroupSpec> kFourGroups = {
    {{0, 1}, "available_for_allocation"},
    {{3, 4, 5}, "allocated"},
    {{6}, "available_for_allocation"},
    {{7, 8}, "mixed"},
};

// Follows the keys down from the root and returns a pointer into the document, so assigning
// through it edits the report in place. Every key before the last must exist, because the next
// lookup goes through the pointer just found. Replacing a parent object ends the use of pointers
// into it.
Value* at(Value& doc, std::initializer_list<std::string_view> path) {
  Value* v = &doc;
  for (auto key : path) v = v->find(key);
  return v;
}

// The index is a position in the array and not a group id: position 2 holds group 3. The same
// holds for the correlations.
Value* group_at(Value& doc, size_t k) { return &(*at(doc, {"grouping", "groups"})->as_array())[k]; }
Value* correlation_at(Value& doc, size_t k) {
  return &(*at(doc, {"exfat_allocation", "group_correlations"})->as_array())[k];
}

struct Run {
  common::Status status;
  std::string out;
};

// Calls the command's function directly and hands back its status unchecked, because many tests
// expect a refusal and compare its text. The defaults stand for a plain run: no progress file, no
// partial scans, text output.
Run run(const std::string& report, const std::string& output, std::optional<std::string> progress = {},
        bool allow_partial = false, bool json_output = false) {
  Run r;
  r.status = cli::run_catalog_recovery_groups(allow_partial, report, output, progress, json_output, r.out);
  return r;
}

// Splits output in which every line ends with a line feed. For "a\n\nb\n" the result is "a", ""
// and "b": blank lines are kept, and the last line feed adds no empty entry because the position
// then equals the text size.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    out.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

// ---------------------------------------------------------------------------------------

TEST(RecoveryTiers, TierAndReasonsByClassificationFramesAndOverlap) {
  struct Case {
    std::string classification;
    uint64_t frames;
    bool previous, next;
    std::string_view tier;
    size_t reasons;
  };
  // Tier A needs three things at once: available clusters, no overlap on either side and at least
  // two frames. Losing the overlap or frame condition gives tier B with 2 reasons instead of 3.
  // For other classifications neither frames nor overlap matter, as the allocated row with overlap
  // on both sides shows, and a label that is not recognised falls to tier D.
  const Case cases[] = {
      {"available_for_allocation", 2, false, false, rc::kTierA, 3},
      {"available_for_allocation", 1, false, false, rc::kTierB, 2},
      {"available_for_allocation", 0, false, false, rc::kTierB, 2},
      {"available_for_allocation", 40, true, false, rc::kTierB, 2},
      {"available_for_allocation", 40, false, true, rc::kTierB, 2},
      {"allocated", 40, true, true, rc::kTierC, 1},
      {"mixed", 40, false, false, rc::kTierD, 1},
      {"outside_exfat_cluster_heap", 2, false, false, rc::kTierD, 1},
      {"allocation_bitmap_unavailable", 2, false, false, rc::kTierD, 1},
      {"Available_For_Allocation", 2, false, false, rc::kTierD, 1},  // compared byte for byte
      {"something new", 2, false, false, rc::kTierD, 1},
  };
  for (const auto& c : cases) {
    rc::GroupEvidence group;
    group.group_id = 9;
    group.frame_count = c.frames;
    rc::GroupAllocationEvidence allocation;
    allocation.classification = c.classification;
    allocation.clusters_intersected = 4;
    auto g = rc::make_recovery_group(group, allocation, c.previous, c.next);
    EXPECT_EQ(g.recovery_tier, c.tier) << c.classification << " " << c.frames;
    EXPECT_EQ(g.selection_reasons.size(), c.reasons) << c.classification;
    // Overlap on one side is enough to set the ambiguity flag, and it is set even where it has no
    // influence on the tier.
    EXPECT_EQ(g.boundary_overlap_ambiguity, c.previous || c.next);
    // A group made on its own has no rank and no candidate indices. The rank depends on the other
    // groups and the indices on the scan's candidate list, so both are filled in while the whole
    // catalog is built.
    EXPECT_EQ(g.recovery_rank, 0u);
    EXPECT_FALSE(g.validated_candidate_indices);
    EXPECT_EQ(g.clusters_intersected, 4u);
    EXPECT_EQ(g.duration_scenarios.size(), 5u);
  }
  rc::GroupEvidence group;
  // Two frames is the smallest count that still reaches tier A, so all three reasons are expected
  // here, in this order.
  group.frame_count = 2;
  auto a = rc::make_recovery_group(group, {0, "available_for_allocation", 0, 0, 0}, false, false);
  EXPECT_EQ(a.selection_reasons,
            (std::vector<std::string>{"extent is wholly in clusters currently available for allocation",
                                      "group has no overlap at either physical boundary",
                                      "group contains multiple structurally compatible frames"}));
  auto d = rc::make_recovery_group(group, {0, "mixed", 0, 0, 0}, false, false);
  EXPECT_EQ(d.selection_reasons, (std::vector<std::string>{
                                     "extent crosses allocation states or complete exFAT ownership is unavailable"}));
}

// The frame count does not say at which rate it was recorded, so each count is turned into a
// duration at five fixed rates. The rows pin both the raw quotient and its rounded display.
TEST(RecoveryTiers, DurationScenarios) {
  struct Case {
    uint64_t frames;
    uint32_t rate;
    double seconds;
    std::string display;
  };
  // Worked rows: 90,000 frames at 24 per second are 3750 seconds, which is 1 hour, 2 minutes and
  // 30 seconds. One frame at 24 is 41.67 milliseconds and shows as 042, and one at 60 is 16.67 and
  // shows as 017. 36,000,000 frames at 25 are 1,440,000 seconds, or 400 hours.
  const Case cases[] = {
      {100, 24, 4.166666666666667, "00:00:04.167"},
      {1, 24, 0.041666666666666664, "00:00:00.042"},
      {90'000, 24, 3750.0, "01:02:30.000"},
      {0, 60, 0.0, "00:00:00.000"},
      {1, 60, 1.0 / 60.0, "00:00:00.017"},
      {36'000'000, 25, 1'440'000.0, "400:00:00.000"},  // hours are not wrapped
  };
  for (const auto& c : cases) {
    auto scenarios = rc::duration_scenarios(c.frames);
    ASSERT_EQ(scenarios.size(), 5u);
    std::vector<uint32_t> rates;
    for (const auto& s : scenarios) rates.push_back(s.frames_per_second);
    // Pins the order as well as the values, because other tests take the first scenario as the one
    // for 24 frames per second.
    EXPECT_EQ(rates, (std::vector<uint32_t>{24, 25, 30, 50, 60}));
    for (const auto& s : scenarios) {
      if (s.frames_per_second != c.rate) continue;
      // Compared exactly and not within a tolerance: the value has to be the double that a single
      // division yields.
      EXPECT_EQ(s.seconds, c.seconds) << c.frames;
      EXPECT_EQ(s.display, c.display) << c.frames;
    }
  }
  // Half a millisecond rounds away from zero.
  EXPECT_EQ(rc::duration_display(0.0005), "00:00:00.001");
  // The largest frame count still formats.
  EXPECT_FALSE(rc::duration_scenarios(UINT64_MAX)[0].display.empty());
}

// Evidence as a scan writes it: groups of 100 bytes every 200 bytes, each over candidates of
// its own; `settle` brings extents and the source size in line after a test moved offsets.
void settle(rc::ScanEvidence& e) {
  // Treats each group as solid frame data, so the byte total equals the extent and no gap bytes
  // remain. A group stretched from 100 to 101 bytes therefore counts 101 validated bytes.
  for (rc::GroupEvidence& g : e.grouping.groups) {
    g.extent_bytes = g.end_offset_exclusive - g.start_offset;
    g.total_validated_frame_bytes = g.extent_bytes;
    g.intervening_bytes = 0;
    // The source size only grows here, up to the furthest group end, so that no group lies past
    // the end of the source.
    e.source.size_bytes = std::max(e.source.size_bytes, g.end_offset_exclusive);
  }
  // Kept equal to the source size because the builder refuses evidence whose hash pass did not
  // cover the whole source.
  e.stream_analysis.bytes_read = e.source.size_bytes;
}

// Each tuple is group id, frame count and classification. Ids may come in any order, while offsets
// and candidate ranges always rise with the position in the list, which the builder requires of
// the candidate ranges.
rc::ScanEvidence evidence_of_groups(const std::vector<std::tuple<uint64_t, uint64_t, std::string>>& groups) {
  rc::ScanEvidence e;
  e.schema_version = 5;
  e.source = {"/dev/sdz", 0, "read-only direct device"};
  // Any 64 lower-case hexadecimal digits will do, as the form of the digest is checked but there
  // is no image behind it here.
  e.stream_analysis.sha256 = std::string(64, 'a');
  uint64_t offset = 0;
  uint64_t candidate = 0;
  for (const auto& [id, frames, classification] : groups) {
    rc::GroupEvidence g;
    g.group_id = id;
    g.frame_count = frames;
    g.first_candidate_index = candidate;
    // Ranges are inclusive and follow on from each other: frame counts 2 and 3 give 0 to 1 and 2
    // to 4. A count of 0 has no valid last index, so the one test that passes it overwrites both
    // indices before building.
    g.last_candidate_index = candidate + frames - 1;
    candidate += frames;
    g.start_offset = offset;
    g.end_offset_exclusive = offset + 100;
    g.start_reason = "first_validated_candidate";
    g.physical_layout = "single_validated_frame";
    // Every group starts with the same profile and no layout fingerprint, so they all fall into
    // one profile summary unless a test changes this.
    g.profile = {64, 40, 2, 3, 16, 100, 3, std::nullopt};
    // Groups are 100 bytes long and start 200 apart, which leaves a 100-byte gap, so by default no
    // group overlaps a neighbour.
    offset += 200;
    e.grouping.groups.push_back(g);
    e.exfat_allocation.group_correlations.push_back({id, classification, 1, 0, 1});
  }
  // The count after the loop is the total of all frames, all taken as validated. No flags for
  // single candidates are set, so tests that look at indices have to add them.
  e.frame_scan.candidate_count = e.frame_scan.validated_count = candidate;
  e.grouping.group_count = groups.size();
  settle(e);
  return e;
}

// Covers the sort order, the ranks, the tier counts, the recommendations and the progress calls of
// the builder. Input order is by offset, so overlap is judged between neighbours in the input
// before the groups are sorted for ranking.
TEST(RecoveryRanking, OrderRanksCountsAndRecommendations) {
  // Two tier-B groups of 40 frames rank by id; a 400-frame tier-B group ranks after every
  // tier-A group, even one of 2 frames.
  auto e = evidence_of_groups({{9, 40, "available_for_allocation"},
                               {4, 2, "available_for_allocation"},
                               {5, 400, "allocated"},
                               {3, 1, "available_for_allocation"},
                               {8, 1, "available_for_allocation"},
                               {2, 40, "mixed"},
                               {7, 400, "available_for_allocation"}});
  // Make 9 and 7 tier B by overlap with their neighbours, and 3 and 8 singletons.
  e.grouping.groups[0].end_offset_exclusive = e.grouping.groups[1].start_offset + 1;
  // Group 7 moves its start from 1200 to 1099, one byte before group 2 ends at 1100. A single
  // shared byte is enough to count as overlap. Group 2 overlaps too, but it is mixed and stays in
  // tier D.
  e.grouping.groups[6].start_offset = e.grouping.groups[5].end_offset_exclusive - 1;
  // Needed after the moves above: the extents of groups 9 and 7 have changed, and the byte totals
  // have to follow.
  settle(e);
  auto catalog = rc::build_recovery_catalog_with_policy(e, {}, false, {});
  ASSERT_TRUE(catalog.ok()) << catalog.error().text();
  std::vector<uint64_t> order;
  // Within tier B more frames come first: 7 has 400, 9 has 40, 4 has 2. Groups 3 and 8 tie at one
  // frame, so the lower id wins. Group 5 also has 400 frames but follows all of them, because the
  // tier is compared before the frame count.
  for (const auto& g : catalog->groups) order.push_back(g.group_id);
  // 4 overlaps 9 on its previous side, so it is tier B as well.
  EXPECT_EQ(order, (std::vector<uint64_t>{7, 9, 4, 3, 8, 5, 2}));
  // Ranks start at 1 and run on across the tiers without restarting, so a group's rank is its
  // position in the list plus one.
  for (size_t i = 0; i < catalog->groups.size(); ++i) EXPECT_EQ(catalog->groups[i].recovery_rank, i + 1);
  // The first entry is group 7, whose start was moved back into its predecessor. The flag
  // describes the neighbour on the source, not the neighbour in rank order.
  EXPECT_TRUE(catalog->groups[0].overlaps_previous_group);
  EXPECT_EQ(catalog->group_summary.group_count, 7u);
  EXPECT_EQ(catalog->group_summary.priority_a_count, 0u);
  EXPECT_EQ(catalog->group_summary.priority_b_count, 5u);
  EXPECT_EQ(catalog->group_summary.allocated_count, 1u);
  EXPECT_EQ(catalog->group_summary.mixed_or_unknown_count, 1u);
  // Five tier-B groups are present and still none is recommended: the list is left empty rather
  // than filled from lower tiers.
  EXPECT_TRUE(catalog->recommended_first_group_ids.empty());

  // A group that starts exactly where the previous one ends does not overlap it.
  auto touching = evidence_of_groups({{1, 2, "available_for_allocation"}, {2, 2, "available_for_allocation"}});
  // End offsets are exclusive, so a start equal to the previous end shares no byte with it. Both
  // groups have two frames and stay in tier A.
  touching.grouping.groups[1].start_offset = touching.grouping.groups[0].end_offset_exclusive;
  settle(touching);
  auto t = rc::build_recovery_catalog_with_policy(touching, {}, false, {});
  EXPECT_EQ(t->group_summary.priority_a_count, 2u);

  // Twelve tier-A groups: the ids of ranks 1 to 10 are recommended.
  std::vector<std::tuple<uint64_t, uint64_t, std::string>> twelve;
  // Frame counts grow with the id, from 101 to 112, so the ranking runs from id 12 down to 1. The
  // list of ten then stops at id 3, and ids 2 and 1 are left out.
  for (uint64_t id = 1; id <= 12; ++id) twelve.emplace_back(id, 100 + id, "available_for_allocation");
  auto c12 = rc::build_recovery_catalog_with_policy(evidence_of_groups(twelve), {}, false, {});
  EXPECT_EQ(c12->recommended_first_group_ids, (std::vector<uint64_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));

  // Progress: 0 of n, then one report per group.
  std::vector<std::string> progress;
  auto reporter = [&](std::string_view phase, std::string_view unit, uint64_t done, uint64_t total) {
    progress.push_back(std::string(phase) + " " + std::string(unit) + " " + std::to_string(done) + "/" +
                       std::to_string(total));
    // The builder takes a failed status as a reason to stop, so the recorder must return success
    // for the build to go on.
    return common::ok();
  };
  ASSERT_TRUE(rc::build_recovery_catalog_with_policy(touching, {}, false, reporter).ok());
  EXPECT_EQ(progress, (std::vector<std::string>{"indexing_groups groups 0/2", "indexing_groups groups 1/2",
                                                "indexing_groups groups 2/2"}));
}

// Groups with an equal profile are merged into one summary, and the summaries are sorted by
// profile. The four profiles here differ only in the layout fingerprint, so that field alone
// decides both the merging and the order.
TEST(RecoveryRanking, ProfileSummariesInProfileOrder) {
  auto e = evidence_of_groups({{1, 2, "allocated"}, {2, 3, "allocated"}, {3, 4, "allocated"}, {4, 5, "allocated"}});
  auto& g = e.grouping.groups;
  const std::string low(64, 'a'), high(64, 'b');
  // The first and last groups share the high fingerprint, so they must be merged although other
  // profiles lie between them in the input.
  g[0].profile = {64, 40, 2, 3, 16, 100, 3, high};
  g[1].profile = {64, 40, 2, 3, 16, 100, 3, std::nullopt};
  g[2].profile = {64, 40, 2, 3, 16, 100, 3, low};
  g[3].profile = {64, 40, 2, 3, 16, 100, 3, high};
  // Lengths of 7 and 5 bytes, where the other groups have 100, make the merged total recognisable:
  // 7 + 5 = 12, beside 5 + 2 = 7 frames.
  g[3].end_offset_exclusive = g[3].start_offset + 7;
  g[0].end_offset_exclusive = g[0].start_offset + 5;
  settle(e);
  auto c = rc::build_recovery_catalog_with_policy(e, {}, false, {});
  ASSERT_TRUE(c.ok()) << c.error().text();
  ASSERT_EQ(c->profile_summaries.size(), 3u);
  // A missing fingerprint sorts before every present one, and present ones sort as text, so the
  // order is none, a, b.
  EXPECT_FALSE(c->profile_summaries[0].profile.metadata_layout_sha256);
  EXPECT_EQ(c->profile_summaries[1].profile.metadata_layout_sha256, low);
  EXPECT_EQ(c->profile_summaries[2].profile.metadata_layout_sha256, high);
  EXPECT_EQ(c->profile_summaries[2].group_count, 2u);
  EXPECT_EQ(c->profile_summaries[2].frame_count, 7u);
  EXPECT_EQ(c->profile_summaries[2].total_validated_frame_bytes, 12u);

  // Totals that would pass 64 bits are refused instead of wrapping: two groups of the same
  // profile that each span nearly the whole (overlapping) extent of a huge source.
  auto huge = evidence_of_groups({{1, 1, "allocated"}, {2, 1, "allocated"}});
  // Both groups claim the same bytes, which is allowed because only their candidate ranges must be
  // disjoint. Each total alone fits in 64 bits, so the failure can come only from adding the
  // second one.
  for (auto& group : huge.grouping.groups) {
    group.start_offset = 0;
    group.end_offset_exclusive = UINT64_MAX;
  }
  settle(huge);
  auto overflow = rc::build_recovery_catalog_with_policy(huge, {}, false, {});
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error().text(), "profile summary totals exceed 64 bits");
}

// The flags are true, false, true, true. The range is inclusive, and the number of true flags in
// it must equal the group's frame count: 0 to 3 holds three, so a count of 4 is refused, and 1 to
// 1 holds none, so a count of 1 is refused. Index 4 already lies outside the list of four.
TEST(RecoveryRanking, CandidateRangesAgainstTheCandidateList) {
  struct Case {
    uint64_t first, last, frames;
    std::string error;  // empty: accepted
    std::vector<uint64_t> indices;
  };
  // Candidates: validated, rejected, validated, validated.
  const Case cases[] = {
      {0, 3, 3, "", {0, 2, 3}},
      {2, 2, 1, "", {2}},
      // A group without a frame, or with its range reversed, was not made by a scan.
      {1, 1, 0, "scan report grouping.groups[0].frame_count 0 leaves the group without a frame", {}},
      {2, 1, 0, "scan report grouping.groups[0].first_candidate_index 2 is after last_candidate_index 1", {}},
      {0, 4, 3, "group candidate range exceeds scan evidence", {}},
      {0, 3, 4, "group frame count differs from validated candidate indices", {}},
      {1, 1, 1, "group frame count differs from validated candidate indices", {}},
  };
  for (const auto& c : cases) {
    auto e = evidence_of_groups({{1, c.frames, "allocated"}});
    // The flags and the three counts have to tell the same story, 3 validated plus 1 rejected out
    // of 4, or the evidence would be refused before the group's range is looked at.
    e.frame_scan.candidate_validated = {true, false, true, true};
    e.frame_scan.candidate_count = 4;
    e.frame_scan.validated_count = 3;
    e.frame_scan.rejected_count = 1;
    e.grouping.groups[0].first_candidate_index = c.first;
    e.grouping.groups[0].last_candidate_index = c.last;
    auto catalog = rc::build_recovery_catalog_with_policy(e, {}, false, {});
    if (!c.error.empty()) {
      ASSERT_FALSE(catalog.ok());
      EXPECT_EQ(catalog.error().text(), c.error);
      continue;
    }
    ASSERT_TRUE(catalog.ok()) << catalog.error().text();
    // Version 1 says that candidate indices are present. A catalog built from a report without a
    // candidate list carries 0 instead.
    EXPECT_EQ(catalog->preview_sampling_index_version, 1u);
    ASSERT_TRUE(catalog->groups[0].validated_candidate_indices);
    // The indices are numbers in the scan's full candidate list, so the rejected candidate leaves
    // a hole: 0, 2, 3 and not 0, 1, 2.
    EXPECT_EQ(catalog->groups[0].validated_candidate_indices->to_vector(), c.indices);
  }
}

// ---------------------------------------------------------------------------------------

TEST(RecoveryCatalogCommand, CataloguesAReportByteIdenticallyAcrossRuns) {
  ScratchDir dir;
  auto built = build_report(kFourGroups);
  const std::string report = dir.write("device-scan-report.json", json::write_pretty(built.document));

  // The three runs differ in output name, progress file and output mode. Equal bytes in the end
  // therefore also show that none of these choices finds its way into the catalog.
  auto first = run(report, dir.file("one.json"), dir.file("progress.json"));
  ASSERT_TRUE(first.status.ok()) << first.status.error().text();
  auto second = run(report, dir.file("two.json"));
  ASSERT_TRUE(second.status.ok()) << second.status.error().text();
  auto third = run(report, dir.file("three.json"), {}, false, true);
  ASSERT_TRUE(third.status.ok());
  const std::string text = test_support::read_file(dir.file("one.json"));
  EXPECT_EQ(text, test_support::read_file(dir.file("two.json")));
  EXPECT_EQ(third.out, text);  // the JSON run prints the document it published

  auto doc = json::parse(text);
  ASSERT_TRUE(doc.ok());
  // Parsing and writing again must give the same bytes, which pins the indentation, the number
  // format and the final line feed together.
  EXPECT_EQ(json::write_pretty(*doc), text);  // the pretty form, one final line feed
  std::vector<std::string> keys;
  for (const auto& [k, v] : *doc->as_object()) keys.push_back(k);
  // The order of the keys is compared as well as their names, since the catalog promises identical
  // bytes for identical input.
  EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "preview_sampling_index_version", "purpose",
                                            "source_scan_report", "source_device", "frame_summary",
                                            "allocation_summary", "group_summary", "profile_summaries",
                                            "recommended_first_group_ids", "groups", "limitations"}));
  EXPECT_EQ(*doc->find("schema_version")->as_u64(), 2u);
  EXPECT_EQ(*doc->find("preview_sampling_index_version")->as_u64(), 1u);
  const Value& provenance = *doc->find("source_scan_report");
  const std::string report_text = test_support::read_file(report);
  // The catalog records the resolved path, so the expected value is resolved too. Otherwise the
  // test would fail wherever the scratch directory is reached through a link.
  EXPECT_EQ(*provenance.find("path")->as_string(), std::filesystem::canonical(report).string());
  EXPECT_EQ(*provenance.find("size_bytes")->as_u64(), report_text.size());
  // The recorded digest and size belong to the report file itself. The digest of the scanned
  // device is a separate value under source_device.
  EXPECT_EQ(*provenance.find("sha256")->as_string(), common::sha256_hex(report_text));
  EXPECT_EQ(*provenance.find("schema_version")->as_u64(), 5u);
  const Value& device = *doc->find("source_device");
  EXPECT_EQ(*device.find("recorded_path")->as_string(), "/dev/sdz");
  EXPECT_EQ(*device.find("full_hash_bytes_recorded")->as_u64(), built.image.size());
  EXPECT_EQ(*doc->find("frame_summary")->find("validated_count")->as_u64(), 8u);
  EXPECT_EQ(*doc->find("frame_summary")->find("rejected_count")->as_u64(), 1u);
  // Group 1 is the only one in tier A. Group 3 is available as well, but with a single frame it
  // ends up in tier B.
  EXPECT_EQ(*doc->find("recommended_first_group_ids"), Value(Value::array().push(1)));

  const auto& groups = *doc->find("groups")->as_array();
  ASSERT_EQ(groups.size(), 4u);
  std::vector<uint64_t> ids;
  for (const auto& g : groups) ids.push_back(*g.find("group_id")->as_u64());
  EXPECT_EQ(ids, (std::vector<uint64_t>{1, 3, 2, 4}));
  std::vector<std::string> group_keys;
  for (const auto& [k, v] : *groups[0].as_object()) group_keys.push_back(k);
  EXPECT_EQ(group_keys.size(), 25u);
  // The indices take the fifth place among the 25 keys, a position that exists only when the
  // report has a candidate list.
  EXPECT_EQ(group_keys[4], "validated_candidate_indices");
  // The third entry by rank is group 2, which was built from candidates 3, 4 and 5.
  EXPECT_EQ(*groups[2].find("validated_candidate_indices"), Value(Value::array().push(3).push(4).push(5)));
  EXPECT_EQ(*groups[2].find("recovery_tier")->as_string(), "priority_c_currently_allocated");
  const auto& scenarios = *groups[2].find("duration_scenarios")->as_array();
  // Three frames at 24 per second are 3 / 24 = 0.125 seconds, a value that a double holds exactly.
  EXPECT_EQ(*scenarios[0].find("seconds")->as_double(), 0.125);
  EXPECT_EQ(*scenarios[0].find("display")->as_string(), "00:00:00.125");
  EXPECT_EQ(*doc->find("limitations")->as_array()->front().as_string(),
            "candidate discovery did not reach its configured limit");

  // The finished progress file, and nothing else beside the outputs.
  auto progress = json::parse(test_support::read_file(dir.file("progress.json")));
  // Compared in compact form so that only the content counts here. The exact layout of the file is
  // pinned in the test of the progress reporter.
  EXPECT_EQ(json::write_compact(*progress),
            "{\"schema_version\":1,\"phase\":\"catalog_ready\",\"phase_completed_units\":1,"
            "\"phase_total_units\":1,\"phase_unit\":\"catalogs\"}\n");
  // The full directory listing proves that no temporary file outlives a successful run.
  EXPECT_EQ(test_support::list_dir(dir.path()),
            (std::vector<std::string>{"device-scan-report.json", "one.json", "progress.json", "three.json",
                                      "two.json"}));

  // The text summary, line by line.
  EXPECT_EQ(lines_of(second.out),
            (std::vector<std::string>{
                "Reelkeep recovery group catalog",
                "",
                "Source device recorded by scan: /dev/sdz",
                "Source SHA-256: " + *device.find("full_source_sha256")->as_string(),
                "Validated candidates: 8 (maximum non-overlapping " +
                    std::to_string(*doc->find("frame_summary")->find("maximum_non_overlapping_validated_count")->as_u64()) +
                    ")",
                "Physical groups: 4",
                "Tiers: A=1 B=1 allocated=1 mixed/unknown=1",
                "Recommended first extraction tests: [1]",
                "Top ranked groups:",
                "  rank 1 group 1: 2 frames, 64x40, priority_a_available_clean_boundary, allocation=available_for_allocation",
                "  rank 2 group 3: 1 frames, 64x40, priority_b_available_overlap_boundary, allocation=available_for_allocation",
                "  rank 3 group 2: 3 frames, 64x40, priority_c_currently_allocated, allocation=allocated",
                "  rank 4 group 4: 2 frames, 64x40, priority_d_mixed_or_unknown, allocation=mixed",
                "Catalog: " + std::filesystem::canonical(dir.file("two.json")).string(),
                "No source media was modified and no recovered media was written.",
            }));
}

// The report is read twice, first to hash it and then to parse it, and each pass has its own
// phase. Both phases count bytes of the same file, so they end at the same total.
TEST(RecoveryCatalogCommand, ProgressPhasesInOrder) {
  ScratchDir dir;
  auto built = build_report(kFourGroups);
  const std::string report = dir.write("report.json", json::write_pretty(built.document));
  std::vector<std::string> seen;
  auto reporter = [&](std::string_view phase, std::string_view unit, uint64_t done, uint64_t total) {
    seen.push_back(std::string(phase) + " " + std::string(unit) + " " + std::to_string(done) + "/" +
                   std::to_string(total));
    return common::ok();
  };
  auto scan = rc::read_scan_report(report, reporter);
  ASSERT_TRUE(scan.ok()) << scan.error().text();
  const std::string L = std::to_string(test_support::read_file(report).size());
  EXPECT_EQ(seen, (std::vector<std::string>{"hashing_scan_report bytes 0/" + L, "hashing_scan_report bytes " + L + "/" + L,
                                            "reading_scan_report bytes 0/" + L,
                                            "reading_scan_report bytes " + L + "/" + L}));

  // A failing progress update ends the run with its own error.
  auto failing = [](std::string_view phase, std::string_view, uint64_t done, uint64_t) -> common::Status {
    // The opening call with 0 bytes is let through, so the failure strikes while the report is
    // being read. The error therefore arrives with the prefix used for parsing errors, although
    // the JSON itself is fine.
    if (phase == "reading_scan_report" && done > 0) return common::Error("progress storage is full");
    return common::ok();
  };
  auto stopped = rc::read_scan_report(report, failing);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().text(), "scan report is not compatible recovery-catalog JSON: progress storage is full");
}

TEST(RecoveryCatalogCommand, ReportsWithoutCandidatesOrGroupsAndPartialScans) {
  ScratchDir dir;
  // Without a candidate list: no indices (the key is left out), sampling index version 0.
  auto bare = build_report(kFourGroups, false);
  auto r = run(dir.write("bare.json", json::write_pretty(bare.document)), dir.file("bare-catalog.json"));
  ASSERT_TRUE(r.status.ok()) << r.status.error().text();
  auto doc = json::parse(test_support::read_file(dir.file("bare-catalog.json")));
  EXPECT_EQ(*doc->find("preview_sampling_index_version")->as_u64(), 0u);
  // A null pointer from the lookup means that the key is absent, which is not the same as a key
  // holding null or an empty list.
  for (const auto& g : *doc->find("groups")->as_array()) EXPECT_EQ(g.find("validated_candidate_indices"), nullptr);

  // No groups at all: empty lists, no recommendation line, still the group heading.
  auto empty = build_report({});
  auto e = run(dir.write("empty.json", json::write_pretty(empty.document)), dir.file("empty-catalog.json"));
  ASSERT_TRUE(e.status.ok()) << e.status.error().text();
  auto edoc = json::parse(test_support::read_file(dir.file("empty-catalog.json")));
  for (auto key : {"groups", "profile_summaries", "recommended_first_group_ids"})
    EXPECT_EQ(*edoc->find(key), Value::array()) << key;
  EXPECT_EQ(e.out.find("Recommended first extraction tests"), std::string::npos);
  // The tiers line must be followed directly by the heading of the ranking, and that by the
  // catalog line, which shows that neither a recommendation nor a group line is printed in
  // between.
  EXPECT_NE(e.out.find("Physical groups: 0\nTiers: A=0 B=0 allocated=0 mixed/unknown=0\nTop ranked groups:\nCatalog: "),
            std::string::npos);

  // A candidate-limited report is catalogued with the partial policy, and says so.
  auto limited = build_report(kFourGroups);
  *at(limited.document, {"frame_scan", "candidate_limit_reached"}) = Value(true);
  const std::string limited_path = dir.write("limited.json", json::write_pretty(limited.document));
  // The next run uses the same output path. It could not succeed if this refused run had left a
  // file there, because existing catalogs are not overwritten.
  auto refused = run(limited_path, dir.file("limited-catalog.json"));
  EXPECT_EQ(refused.status.error().text(), "refusing an incomplete candidate-limited scan report");
  auto partial = run(limited_path, dir.file("limited-catalog.json"), {}, true);
  ASSERT_TRUE(partial.status.ok()) << partial.status.error().text();
  auto pdoc = json::parse(test_support::read_file(dir.file("limited-catalog.json")));
  EXPECT_EQ(*pdoc->find("limitations")->as_array()->front().as_string(),
            "PARTIAL SCAN: only retained candidates are catalogued; later frames may be absent and the final group "
            "may be incomplete");

  // 25 groups: all in the file, ranks 1 to 10 in the text.
  std::vector<GroupSpec> many;
  // Candidates 0 to 25 without number 2 make 25 groups of one frame each. All are allocated, so
  // they share one tier and one frame count.
  for (size_t k = 0; k < 26; ++k)
    if (k != 2) many.push_back({{k}, "allocated"});  // candidate 2 is the rejected one
  auto big = build_report(many, true, 17);
  auto b = run(dir.write("many.json", json::write_pretty(big.document)), dir.file("many-catalog.json"));
  ASSERT_TRUE(b.status.ok()) << b.status.error().text();
  EXPECT_EQ(json::parse(test_support::read_file(dir.file("many-catalog.json")))->find("groups")->as_array()->size(), 25u);
  size_t ranks = 0;
  // The two leading spaces belong to the prefix, so the heading, which mentions ranked groups, is
  // not counted.
  for (const auto& line : lines_of(b.out)) ranks += line.rfind("  rank ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(ranks, 10u);
  EXPECT_NE(b.out.find("  rank 10 group "), std::string::npos);

  // Sections given as arrays of their values, a profile without its fingerprint, and the
  // schema versions 3 and 4 are accepted.
  auto forms = build_report(kFourGroups);
  *at(forms.document, {"source"}) = Value::array().push("/dev/sdz").push(forms.image.size()).push("read-only direct device");
  // The reference stays valid because the value it names is assigned to and not removed. The new
  // array is complete before it replaces the object from which its elements are copied.
  Value& stream = *at(forms.document, {"stream_analysis"});
  stream = Value::array().push(*stream.find("sha256")).push(*stream.find("bytes_read"));
  Value& profile = *group_at(forms.document, 0)->find("profile");
  // Seven values in field order. The eighth, the layout fingerprint, may be left out, unlike the
  // elements of the source section, where a short array is refused.
  profile = Value::array().push(64).push(40).push(2).push(3).push(16).push(*profile.find("metadata_header_size")).push(3);
  *at(forms.document, {"schema_version"}) = Value(3);
  auto f = run(dir.write("forms.json", json::write_pretty(forms.document)), dir.file("forms-catalog.json"));
  ASSERT_TRUE(f.status.ok()) << f.status.error().text();
  auto fdoc = json::parse(test_support::read_file(dir.file("forms-catalog.json")));
  EXPECT_EQ(*fdoc->find("source_scan_report")->find("schema_version")->as_u64(), 3u);
  const auto& summaries = *fdoc->find("profile_summaries")->as_array();
  // All frames are alike, but group 1 has lost its fingerprint and no longer equals the other
  // three. That gives two summaries, and the one without a fingerprint comes first and is written
  // with an explicit null.
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_TRUE(summaries[0].find("profile")->find("metadata_layout_sha256")->is_null());
}

// Each hand-edited report is refused with its message, before anything is published.
TEST(RecoveryCatalogCommand, RefusesEachDamagedReport) {
  // An edit of the tree covers wrong values and missing members. An edit of the text covers damage
  // that the tree is not used for, such as a repeated key or a file cut in half. An empty function
  // means that this stage is skipped.
  struct Case {
    std::string name;
    std::function<void(Value&)> edit_document;
    std::function<void(std::string&)> edit_text;
    // Only the start is compared, because the full message may go on with a line and column or a
    // size that depends on the layout of the report.
    std::string error_prefix;
    bool allow_partial = false;
  };
  const std::string incompatible = "scan report is not compatible recovery-catalog JSON: ";
  // Other values are kept consistent where needed, so that a row reaches its own check. A
  // candidate count of 62 comes with 54 rejected, since 8 + 54 = 62 leaves only the list length
  // wrong. The short hash pass with partial scans allowed shows that this permission covers the
  // candidate limit alone. The path with a NUL is given an explicit length, as the string would
  // otherwise end at that character.
  const std::vector<Case> cases = {
      {"schema 2", [](Value& d) { *at(d, {"schema_version"}) = Value(2); }, {},
       "unsupported physical scan report schema 2"},
      {"schema 6", [](Value& d) { *at(d, {"schema_version"}) = Value(6); }, {},
       "unsupported physical scan report schema 6"},
      {"candidate limit", [](Value& d) { *at(d, {"frame_scan", "candidate_limit_reached"}) = Value(true); }, {},
       "refusing an incomplete candidate-limited scan report"},
      {"short hash pass", [](Value& d) { *at(d, {"stream_analysis", "bytes_read"}) = Value(512); }, {},
       "scan report does not contain a complete full-source hash pass"},
      {"short hash pass, partial allowed",
       [](Value& d) {
         *at(d, {"stream_analysis", "bytes_read"}) = Value(512);
         *at(d, {"frame_scan", "candidate_limit_reached"}) = Value(true);
       },
       {}, "scan report does not contain a complete full-source hash pass", true},
      {"group count", [](Value& d) { *at(d, {"grouping", "group_count"}) = Value(5); }, {},
       "recorded group count does not match group evidence"},
      {"duplicate correlation", [](Value& d) { *correlation_at(d, 1)->find("group_id") = Value(1); }, {},
       "every group must have exactly one allocation correlation"},
      {"foreign correlation", [](Value& d) { *correlation_at(d, 1)->find("group_id") = Value(70); }, {},
       "group 2 has no allocation correlation"},
      {"range beyond candidates", [](Value& d) { *group_at(d, 3)->find("last_candidate_index") = Value(9); }, {},
       "group candidate range exceeds scan evidence"},
      {"frame count", [](Value& d) { *group_at(d, 1)->find("frame_count") = Value(4); }, {},
       "group frame count differs from validated candidate indices"},
      // Evidence that no scan of this engine writes.
      {"digest x", [](Value& d) { *at(d, {"stream_analysis", "sha256"}) = Value("x"); }, {},
       "scan report stream_analysis.sha256 \"x\" is not 64 lower-case hexadecimal digits"},
      {"empty digest", [](Value& d) { *at(d, {"stream_analysis", "sha256"}) = Value(""); }, {},
       "scan report stream_analysis.sha256 \"\" is not 64 lower-case hexadecimal digits"},
      {"validated count beyond the candidates",
       [](Value& d) { *at(d, {"frame_scan", "validated_count"}) = Value(UINT64_MAX); }, {},
       "scan report frame_scan.validated_count 18446744073709551615 exceeds frame_scan.candidate_count 9"},
      {"list shorter than its count",
       [](Value& d) {
         *at(d, {"frame_scan", "candidate_count"}) = Value(62);
         *at(d, {"frame_scan", "rejected_count"}) = Value(54);
       },
       {}, "scan report frame_scan.candidates holds 9 entries, not candidate_count 62"},
      {"start past end", [](Value& d) { *group_at(d, 2)->find("start_offset") = Value(UINT64_MAX); }, {},
       "scan report grouping.groups[2].start_offset 18446744073709551615 is not below end_offset_exclusive "},
      {"end past the source", [](Value& d) { *group_at(d, 3)->find("end_offset_exclusive") = Value(1u << 30); }, {},
       "scan report grouping.groups[3].end_offset_exclusive 1073741824 lies past the source size "},
      {"width 0", [](Value& d) { *group_at(d, 0)->find("profile")->find("width") = Value(0); }, {},
       "scan report grouping.groups[0].profile.width is 0"},
      {"unknown classification", [](Value& d) { *correlation_at(d, 2)->find("classification") = Value("free"); }, {},
       "scan report exfat_allocation.group_correlations[2].classification \"free\" is not a classification"},
      {"unknown layout", [](Value& d) { *group_at(d, 1)->find("physical_layout") = Value("spread"); }, {},
       "scan report grouping.groups[1].physical_layout \"spread\" is not a layout of this engine"},
      {"empty source path", [](Value& d) { *at(d, {"source", "path"}) = Value(""); }, {},
       "scan report source.path is empty"},
      {"source path with NUL", [](Value& d) { *at(d, {"source", "path"}) = Value(std::string("/dev/s\0dz", 8)); }, {},
       "scan report source.path holds a NUL character"},
      // A candidate belongs to at most one group: overlapping or reordered groups are refused,
      // so a small report cannot make a catalog that lists its candidates over and over.
      {"groups sharing candidates", [](Value& d) { *group_at(d, 2)->find("first_candidate_index") = Value(5); }, {},
       "scan report grouping.groups[2].first_candidate_index 5 is not after the previous group's "
       "last_candidate_index 5"},
      {"groups out of order",
       [](Value& d) {
         // After the swap the first group covers candidates 3 to 5 and the second 0 to 1, so index
         // 0 follows index 5. The correlations keep their order, as they are matched by group id.
         auto& groups = *at(d, {"grouping", "groups"})->as_array();
         std::swap(groups[0], groups[1]);
       },
       {}, "scan report grouping.groups[1].first_candidate_index 0 is not after the previous group's"},
      {"missing source_open_mode",
       [](Value& d) {
         // The size is copied into the new object before the old source section is replaced, so
         // only the open mode is missing.
         Value src = Value::object().add("path", "/dev/sdz").add("size_bytes", *at(d, {"source", "size_bytes"}));
         *at(d, {"source"}) = src;
       },
       {}, incompatible + "missing field `source_open_mode` at line "},
      {"missing frame_scan",
       [](Value& d) {
         // Builds a copy that lacks the one section and assigns it at the end, because the
         // document must not change while its members are being walked.
         Value copy = Value::object();
         for (const auto& [k, v] : *d.as_object())
           if (k != "frame_scan") copy.add(k, v);
         d = copy;
       },
       {}, incompatible + "missing field `frame_scan` at line "},
      {"missing classification",
       [](Value& d) {
         // The group id is kept at 1, so the entry still belongs to the first group and the
         // missing classification is the only thing wrong with it.
         Value c = Value::object().add("group_id", 1).add("clusters_intersected", 1).add("allocated_clusters", 1).add(
             "available_clusters", 0);
         *correlation_at(d, 0) = c;
       },
       {}, incompatible + "missing field `classification` at line "},
      {"duplicate key", {},
       [](std::string& t) { t.replace(t.find("\"schema_version\""), 0, "\"schema_version\": 5,\n  "); },
       incompatible + "duplicate field `schema_version` at line "},
      {"wide width", [](Value& d) { *group_at(d, 0)->find("profile")->find("width") = Value(70000); }, {},
       incompatible + "invalid value: integer `70000`, expected u16 at line "},
      {"null candidates", [](Value& d) { *at(d, {"frame_scan", "candidates"}) = Value(nullptr); }, {},
       incompatible + "invalid type: null, expected a sequence at line "},
      {"candidate without flag",
       [](Value& d) { (*at(d, {"frame_scan", "candidates"})->as_array())[4] = Value::object().add("x", 1); }, {},
       incompatible + "missing field `validated` at line "},
      {"path given as a list",
       [](Value& d) { *at(d, {"source", "path"}) = Value::array().push("/dev/sdz").push(Value::array()); }, {},
       incompatible + "invalid type: sequence, expected a string at line "},
      {"source of the wrong kind", [](Value& d) { *at(d, {"source"}) = Value(5); }, {},
       incompatible + "invalid type: integer `5`, expected struct SourceEvidence at line "},
      {"short source array", [](Value& d) { *at(d, {"source"}) = Value::array().push("/dev/sdz"); }, {},
       incompatible + "invalid length 1, expected struct SourceEvidence with 3 elements at line "},
      {"short frame_scan array, its candidate list first",
       [](Value& d) {
         // A valid candidate list comes first, ahead of the elements that would be needed to judge
         // it. Five more values follow, so the array has 6 of its 7 elements and must be refused
         // for its length.
         Value list = Value::array().push(Value::array().push(Value::object().add("validated", true)));
         for (int i = 0; i < 5; ++i) list.push(1);
         *at(d, {"frame_scan"}) = list;
       },
       {}, incompatible + "invalid length 6, expected struct FrameEvidence with 7 elements at line "},
      {"empty file", {}, [](std::string& t) { t.clear(); },
       incompatible + "EOF while parsing a value at line 1 column 0"},
      {"second document", {}, [](std::string& t) { t += "{}\n"; }, incompatible + "trailing characters at line "},
      {"truncated", {}, [](std::string& t) { t.resize(t.size() / 2); }, incompatible + "EOF while parsing"},
  };
  for (const auto& c : cases) {
    // Every case gets its own directory, so the listing at the end shows just what this one run
    // left behind.
    ScratchDir dir;
    auto built = build_report(kFourGroups);
    // The tree is edited before it is turned into text and the text after that, so a case may use
    // either stage or both.
    if (c.edit_document) c.edit_document(built.document);
    std::string text = json::write_pretty(built.document);
    if (c.edit_text) c.edit_text(text);
    const std::string report = dir.write("report.json", text);
    auto r = run(report, dir.file("catalog.json"), dir.file("progress.json"), c.allow_partial);
    ASSERT_FALSE(r.status.ok()) << c.name;
    // A search from the end that may start only at position 0 finds the prefix there or not at
    // all, which makes it a plain test for the beginning of the text.
    EXPECT_EQ(r.status.error().text().rfind(c.error_prefix, 0), 0u)
        << c.name << ": " << r.status.error().text();
    // A refused run must print nothing, so that nobody takes part of a summary for a finished
    // catalog.
    EXPECT_TRUE(r.out.empty()) << c.name;
    // Only the report and the progress file of the last phase reached remain.
    EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"progress.json", "report.json"})) << c.name;
  }
}

// Paths are checked before the report is read, so these refusals must not create or change any
// file. One directory serves all of them, and the listing at the end covers every run together.
TEST(RecoveryCatalogCommand, RefusalsBeforeReading) {
  ScratchDir dir;
  auto built = build_report(kFourGroups);
  const std::string report = dir.write("report.json", json::write_pretty(built.document));
  dir.write("taken.json", "{}");

  auto existing = run(report, dir.file("taken.json"), dir.file("progress.json"));
  EXPECT_EQ(existing.status.error().text(),
            "refusing to overwrite existing recovery group catalog: " +
                std::filesystem::canonical(dir.file("taken.json")).string());
  // The progress path was free, yet no file appeared: the output is checked before the first
  // progress record is written.
  EXPECT_FALSE(std::filesystem::exists(dir.file("progress.json")));

  auto same = run(report, dir.file("catalog.json"), dir.file("catalog.json"));
  EXPECT_EQ(same.status.error().text(), "catalog progress must differ from the output path");
  // The directory has to exist, since a path that goes through it and back up can only be resolved
  // on disk if it does.
  std::filesystem::create_directory(dir.path() / "sub");
  // Both spellings name the same file. Comparing the plain strings would miss that, and the
  // progress record and the catalog would then share one path.
  auto same_other_form = run(report, dir.file("catalog.json"), dir.file("sub/../catalog.json"));
  EXPECT_EQ(same_other_form.status.error().text(), "catalog progress must differ from the output path");

  // The file holds an empty JSON object, which is not a progress record of this command, so it is
  // protected like any other existing file.
  auto taken_progress = run(report, dir.file("catalog.json"), dir.file("taken.json"));
  EXPECT_EQ(taken_progress.status.error().text().rfind("refusing to overwrite existing recovery catalog progress: ", 0),
            0u);

  auto no_parent = run(report, dir.file("missing/catalog.json"));
  EXPECT_EQ(no_parent.status.error().text().rfind("cannot resolve recovery group catalog parent directory: ", 0), 0u);

  // A directory can be resolved as a path, so it passes that step and is refused only when it is
  // opened as a report. A name that does not exist fails earlier, while resolving, with a
  // different message.
  auto folder = run(dir.path().string(), dir.file("catalog.json"));
  EXPECT_EQ(folder.status.error().text().rfind("cannot open scan report " + dir.path().string() +
                                                   ": the current MVP accepts regular files only",
                                               0),
            0u)
      << folder.status.error().text();
  auto missing = run(dir.file("nothing.json"), dir.file("catalog.json"));
  EXPECT_EQ(missing.status.error().text(),
            "cannot resolve scan report " + dir.file("nothing.json") + ": No such file or directory (os error 2)");
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"report.json", "sub", "taken.json"}));
}

// The bytes parsed must be the bytes hashed: a report that grows, shrinks or changes between
// the two passes is refused.
TEST(RecoveryCatalogCommand, ReportChangedBetweenHashingAndParsing) {
  struct Case {
    std::string name;
    std::function<void(const std::string&)> change;
    std::string error;
  };
  // The first two cases change the length and are caught by the byte count. The third keeps the
  // length, so only the comparison of the two digests can notice it.
  const std::vector<Case> cases = {
      {"grown",
       [](const std::string& p) { std::ofstream(p, std::ios::app) << "\n\n"; },
       "scan report is not compatible recovery-catalog JSON: scan report length changed during catalog parsing"},
      {"shrunk",
       [](const std::string& p) {
         // The trailing line feed goes: the JSON is still complete, the file is not.
         std::filesystem::resize_file(p, std::filesystem::file_size(p) - 1);
       },
       "scan report is not compatible recovery-catalog JSON: scan report length changed during catalog parsing"},
      {"same length, other bytes",
       [](const std::string& p) {
         std::string t = test_support::read_file(p);
         // Both names have 8 characters, so the text stays valid JSON of exactly the same size.
         t.replace(t.find("/dev/sdz"), 8, "/dev/sdy");
         // Opening for both reading and writing does not truncate the file, so the new bytes are
         // written over the old ones in place.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.write(t.data(), static_cast<std::streamsize>(t.size()));
       },
       "scan report content changed during catalog parsing"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    auto built = build_report(kFourGroups);
    const std::string report = dir.write("report.json", json::write_pretty(built.document));
    auto reporter = [&](std::string_view phase, std::string_view, uint64_t done, uint64_t) {
      // The reading phase reports 0 bytes after hashing has finished and before parsing is done,
      // which puts the change between the two passes without any timing tricks.
      if (phase == "reading_scan_report" && done == 0) c.change(report);
      return common::ok();
    };
    auto scan = rc::read_scan_report(report, reporter);
    ASSERT_FALSE(scan.ok()) << c.name;
    EXPECT_EQ(scan.error().text(), c.error) << c.name;
  }
}

// Covers what the reporter writes, how it spaces its writes and how it fails. Each record replaces
// the whole file, so a reader finds one complete document and not a growing log.
TEST(RecoveryCatalogCommand, ProgressReporter) {
  ScratchDir dir;
  // Without a path nothing is written.
  EXPECT_TRUE(rc::progress_reporter(std::nullopt)("indexing_groups", "groups", 1, 2).ok());
  EXPECT_TRUE(test_support::list_dir(dir.path()).empty());

  const std::string path = dir.file("progress.json");
  auto report = rc::progress_reporter(path);
  ASSERT_TRUE(report("hashing_scan_report", "bytes", 0, 10).ok());
  ASSERT_TRUE(report("reading_scan_report", "bytes", 10, 10).ok());
  // Only the second record is left, and it is written although it followed the first at once: it
  // opens a new phase and also completes it.
  EXPECT_EQ(test_support::read_file(path),
            "{\n  \"schema_version\": 1,\n  \"phase\": \"reading_scan_report\",\n  \"phase_completed_units\": 10,\n"
            "  \"phase_total_units\": 10,\n  \"phase_unit\": \"bytes\"\n}\n");
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"progress.json"}));

  // Between a phase's first and last report, one follows the last written only after the
  // least interval: 10,000 groups write two records, not 10,001.
  auto spaced = rc::progress_reporter(path, std::chrono::hours(1));
  // Reads the file again at each call, so it tells what is on disk and not what was last reported.
  const auto written = [&] { return json::parse(test_support::read_file(path))->find("phase_completed_units")->as_u64(); };
  ASSERT_TRUE(spaced("indexing_groups", "groups", 0, 10'000).ok());
  // These 9,999 calls all fall within the hour, so they succeed without touching the file. A
  // skipped write is not an error.
  for (uint64_t k = 1; k < 10'000; ++k) ASSERT_TRUE(spaced("indexing_groups", "groups", k, 10'000).ok());
  EXPECT_EQ(written(), 0u);
  // The last report of a phase ignores the interval. Otherwise the file could stay at 0 after all
  // the work was done.
  ASSERT_TRUE(spaced("indexing_groups", "groups", 10'000, 10'000).ok());
  EXPECT_EQ(written(), 10'000u);
  // The count is 5 of 10, neither the first nor the last of its phase, so the write can only be
  // due to the change of phase.
  ASSERT_TRUE(spaced("hashing_scan_report", "bytes", 5, 10).ok()) << "a new phase is written at once";
  EXPECT_EQ(written(), 5u);
  // With an interval of zero the middle report, 1 of 3, is written as well.
  auto unspaced = rc::progress_reporter(path, std::chrono::steady_clock::duration::zero());
  ASSERT_TRUE(unspaced("indexing_groups", "groups", 0, 3).ok());
  ASSERT_TRUE(unspaced("indexing_groups", "groups", 1, 3).ok());
  EXPECT_EQ(written(), 1u);

  // A progress file that cannot be replaced fails the update with the labelled message.
  std::filesystem::create_directories(dir.path() / "occupied" / "inside");
  auto blocked = rc::progress_reporter(dir.file("occupied"))("indexing_groups", "groups", 0, 1);
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().text().rfind("cannot atomically replace recovery catalog progress: ", 0), 0u)
      << blocked.error().text();
  // A path ending in two dots leads to a directory and has no file name of its own, so there is
  // nothing to replace.
  auto nameless = rc::progress_reporter(dir.path().string() + "/..")("indexing_groups", "groups", 0, 1);
  EXPECT_EQ(nameless.error().text(), "recovery catalog progress path must name a file");
  // The byte 0xFF does not occur in UTF-8, so the name is refused before any file is created.
  auto bad = rc::progress_reporter(dir.file("p\xff.json"))("indexing_groups", "groups", 0, 1);
  EXPECT_EQ(bad.error().text(), "recovery catalog progress filename is not valid UTF-8");
}

// A run stopped before its catalog leaves its progress file (and perhaps temporaries); the
// same run again replaces that progress file and ends clean. Anything else at the progress path
// is refused as before.
TEST(RecoveryCatalogCommand, RerunAfterAStopReplacesItsProgressFile) {
  ScratchDir dir;
  auto built = build_report(kFourGroups);
  const std::string report = dir.write("report.json", json::write_pretty(built.document));
  // Has the same form as a record written by the reporter, stopped at 0 of 10 bytes. This form is
  // what allows the next run to replace the file.
  const std::string stopped =
      "{\n  \"schema_version\": 1,\n  \"phase\": \"reading_scan_report\",\n  \"phase_completed_units\": 0,\n"
      "  \"phase_total_units\": 10,\n  \"phase_unit\": \"bytes\"\n}\n";
  dir.write("progress.json", stopped);
  // A child that exits at once and is waited for yields a process id that belonged to a real
  // process and is no longer running. Temporary files named after it look like those of a stopped
  // run.
  const pid_t gone = ::fork();
  // The child leaves without normal cleanup, so it neither runs the test framework's exit code nor
  // flushes output buffers copied from the parent.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // Temporary names contain the final name and the id of the process writing it. One is planted
  // for each of the two outputs, as a stop can leave either behind.
  dir.write(artifact::temporary_name_for("catalog.json", static_cast<uint32_t>(gone)), "partial");
  dir.write(artifact::temporary_name_for("progress.json", static_cast<uint32_t>(gone)), "partial");
  auto again = run(report, dir.file("catalog.json"), dir.file("progress.json"));
  ASSERT_TRUE(again.status.ok()) << again.status.error().text();
  EXPECT_NE(test_support::read_file(dir.file("progress.json")).find("\"catalog_ready\""), std::string::npos);
  // Both planted files are gone, so a later run clears what a dead process left for the same
  // output names.
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"catalog.json", "progress.json", "report.json"}));

  // Not a progress file of this command: refused, and left as it is.
  for (const std::string& other : {std::string("{\"phase\": \"done\"}\n"), std::string("notes")}) {
    // One content is valid JSON with a phase but without the rest of the record, the other is not
    // JSON at all. Neither counts as an earlier progress file.
    dir.write("other.json", other);
    auto refused = run(report, dir.file("second.json"), dir.file("other.json"));
    ASSERT_FALSE(refused.status.ok());
    EXPECT_EQ(refused.status.error().text(), "refusing to overwrite existing recovery catalog progress: " +
                                                 std::filesystem::canonical(dir.path()).string() + "/other.json");
    // The content is compared after the refusal, because the error message alone would not show
    // that the file was left untouched.
    EXPECT_EQ(test_support::read_file(dir.file("other.json")), other);
  }
  // A link to an earlier progress file is not replaced either.
  std::filesystem::create_symlink(dir.file("progress.json"), dir.path() / "link.json");
  // The link leads to a genuine progress file of this command, so the refusal rests on the path
  // being a link and not on the content.
  auto linked = run(report, dir.file("third.json"), dir.file("link.json"));
  ASSERT_FALSE(linked.status.ok());
  EXPECT_EQ(linked.status.error().text().rfind("refusing to overwrite existing recovery catalog progress: ", 0), 0u);
}

// Calls the reader, builder and writer one by one, so that the output path can be taken between
// building and writing. The check that the command makes at its start cannot see this, so the
// writer has to refuse by itself.
TEST(RecoveryCatalogCommand, OutputTakenWhileReadingLeavesNoTemporaryFile) {
  ScratchDir dir;
  auto built = build_report(kFourGroups);
  const std::string report = dir.write("report.json", json::write_pretty(built.document));
  const std::string output = dir.file("catalog.json");
  auto scan = rc::read_scan_report(report, {});
  ASSERT_TRUE(scan.ok());
  auto catalog = rc::build_recovery_catalog_with_policy(scan->evidence, scan->fingerprint, false, {});
  ASSERT_TRUE(catalog.ok());
  // Stands for another program that creates the file after the catalog was built. Its content must
  // survive.
  dir.write("catalog.json", "another process");
  auto written = rc::write_recovery_catalog(*catalog, output);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().text(), "refusing to overwrite existing recovery group catalog: " +
                                        std::filesystem::canonical(output).string());
  EXPECT_EQ(test_support::read_file(output), "another process");
  // The refused write must also have removed its own temporary file, so only the report and the
  // other program's file are left.
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"catalog.json", "report.json"}));

  auto bad_name = rc::write_recovery_catalog(*catalog, dir.file("bad\xff.json"));
  ASSERT_FALSE(bad_name.ok());
  EXPECT_EQ(bad_name.error().text(), "recovery group catalog filename is not valid UTF-8");

  // A temporary file left by a dead process that had this process's id fails the write and
  // goes with it, so that the next write publishes the catalog.
  dir.write(".fresh.json.partial-" + std::to_string(::getpid()), "stale");
  // The planted name is the one this process would use itself, and the temporary file is created
  // only if its name is free. The write therefore fails instead of continuing in a file with old
  // content.
  auto blocked = rc::write_recovery_catalog(*catalog, dir.file("fresh.json"));
  ASSERT_FALSE(blocked.ok());
  // The system's error number is kept apart from the text, so a caller can tell an existing file
  // from other failures.
  EXPECT_EQ(blocked.error().os_error, EEXIST);
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"catalog.json", "report.json"}));
  // The same call succeeds now because the failed attempt removed the stale file, so a retry needs
  // no cleaning up by hand.
  EXPECT_TRUE(rc::write_recovery_catalog(*catalog, dir.file("fresh.json")).ok());
}

}  // namespace recovery_catalog_cases
}  // namespace
