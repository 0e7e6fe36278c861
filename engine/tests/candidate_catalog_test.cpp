/*
 * Checks how scanned groups become a catalog of video candidates, how frames picked from selected
 * groups become hashed preview entries, and how a digest is taken over either result. Small
 * builders produce consistent groups, wrap them in a grouping report and pass that to the catalog
 * builder. Preview tests start instead from a generated frame file whose candidates a group
 * addresses through an inclusive index range. Byte offsets of a group therefore matter to overlap
 * and sums in the catalog, while first_candidate_index and last_candidate_index matter to
 * previews. Many expected values are literals or digests recomputed by command-line tools, so they
 * stay independent of the tested code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "engine/jobs/recovery_job.h"
#include "engine/sources/read_at.h"
#include "engine/sources/source.h"
#include "support/braw_builder.h"
#include "support/external_tool.h"
#include "support/scratch_dir.h"

namespace {
namespace candidate_catalog_cases {

using recovery_job::CatalogTier;
using recovery_job::VideoCandidateCatalog;

// Has the length of a hexadecimal SHA-256 digest but belongs to no real bytes, as the catalog is
// built from group records alone.
const std::string kSourceSha(64, 'c');

// Derives the dependent fields so that a test states just offsets and counts: group(3, 2000, 3000,
// 50, 10) gets an extent of 1000 bytes and 990 validated bytes. Keep intervening at or below end -
// start, because the unsigned subtraction would wrap. The candidate indices keep their defaults,
// so preview tests that need a particular range set them afterwards.
image_scan::RecordingGroup group(uint64_t id, uint64_t start, uint64_t end, uint64_t frames,
                                 uint64_t intervening = 0) {
  image_scan::RecordingGroup g;
  g.group_id = id;
  g.start_offset = start;
  g.end_offset_exclusive = end;
  g.frame_count = frames;
  g.intervening_bytes = intervening;
  g.total_validated_frame_bytes = end - start - intervening;
  g.extent_bytes = end - start;
  // The layout must agree with the intervening byte count, since the tests expect the second
  // selection reason to tell the two layouts apart.
  g.physical_layout = intervening == 0 ? image_scan::PhysicalLayout::exactly_adjacent_validated_frames
                                       : image_scan::PhysicalLayout::intervening_bytes_between_validated_frames;
  // All groups share one profile, so differences in tier or selection between them come from
  // offsets, counts and completeness.
  g.profile = {.width = 64, .height = 32, .slice_columns = 1, .slice_rows = 1, .slice_height = 32,
               .metadata_header_size = 40, .metadata_atom_count = 2,
               .metadata_layout_sha256 = std::string(64, 'f')};
  return g;
}

image_scan::ImageGroupingReport grouping_of(std::vector<image_scan::RecordingGroup> groups,
                                            bool complete = true) {
  image_scan::ImageGroupingReport r;
  r.complete_within_candidate_limit = complete;
  // Read the size before the move in the next statement; afterwards the parameter's size is
  // unspecified.
  r.group_count = groups.size();
  r.groups = std::move(groups);
  return r;
}

// Unwraps the builder's result for tests that expect success. The defaults, at least 2 frames per
// group and at most 8 groups, are what the tier cases rely on.
VideoCandidateCatalog catalog_of(const image_scan::ImageGroupingReport& grouping,
                                 uint64_t minimum = 2, uint64_t maximum = 8) {
  auto catalog = recovery_job::build_video_candidate_catalog(kSourceSha, grouping, minimum, maximum);
  // A fatal ASSERT needs a void function, so a failure is recorded here and an empty catalog goes
  // back. The value is not dereferenced on failure, and the caller carries on to report its own
  // mismatches.
  EXPECT_TRUE(catalog.ok()) << catalog.error().text();
  return catalog.ok() ? *catalog : VideoCandidateCatalog{};
}

TEST(candidate_catalog, NoGroupsStillHasIdentities) {
  const VideoCandidateCatalog catalog = catalog_of(grouping_of({}));
  EXPECT_EQ(catalog.group_count, 0u);
  EXPECT_EQ(catalog.eligible_group_count + catalog.evidence_only_group_count +
                catalog.excluded_overlap_group_count,
            0u);
  EXPECT_TRUE(catalog.selection.selected_group_ids.empty());
  EXPECT_EQ(catalog.selection.selected_validated_frame_count, 0u);
  EXPECT_EQ(catalog.selection.selected_validated_frame_bytes, 0u);
  EXPECT_EQ(catalog.limitations.size(), 3u);
  const std::vector<uint8_t> nothing;
  const source::SpanSource src(nothing);
  // The entry limit of 9 leaves room, so the empty result comes from having no candidates, groups
  // or selected ids.
  const auto preview = recovery_job::build_preview_evidence(src, {}, {}, {}, true, {}, 9);
  ASSERT_TRUE(preview.ok());
  EXPECT_EQ(preview->entry_count, 0u);
  EXPECT_TRUE(recovery_job::embedded_identity(catalog).ok());
  const auto identity = recovery_job::embedded_identity(*preview);
  ASSERT_TRUE(identity.ok());
  // The recorded size must equal the length of the compact text, not of the indented text examined
  // below.
  EXPECT_EQ(identity->serialized_size_bytes, json::to_compact_text(json::to_json(*preview)).size());
  const std::string text = json::write_pretty(json::to_json(*preview));
  // An empty list has to stay on one line as [] in the indented form, and the comma shows that
  // another key follows it.
  EXPECT_NE(text.find("\"entries\": [],"), std::string::npos) << text;
}

// Runs one grouping per case and compares tier, first reason and rank group by group. The tiers
// and first_reasons lists run parallel to groups, so a new case needs one entry in both for each
// group.
TEST(candidate_catalog, TiersAndReasons) {
  struct Case {
    const char* name;
    std::vector<image_scan::RecordingGroup> groups;
    bool complete;
    std::vector<CatalogTier> tiers;
    std::vector<std::string> first_reasons;
  };
  // The cases isolate the deciding rule. One frame is below the minimum of 2, whereas 9 frames in
  // an incomplete grouping are enough and still give evidence only. When overlap and
  // incompleteness coincide, overlap decides the tier. Ends are exclusive, so [0, 100) and [100,
  // 200) share no byte and both stay eligible.
  const std::vector<Case> cases = {
      {"single eligible", {group(1, 0, 100, 2)}, true, {CatalogTier::eligible},
       {"complete_non_overlapping_validated_run"}},
      {"single below minimum", {group(1, 0, 100, 1)}, true, {CatalogTier::evidence_only},
       {"group_below_minimum_frame_count"}},
      {"single in a limited grouping", {group(1, 0, 100, 9)}, false, {CatalogTier::evidence_only},
       {"candidate_limit_prevents_complete_catalog_selection"}},
      {"overlap before the limit", {group(1, 0, 100, 9), group(2, 90, 200, 9)}, false,
       {CatalogTier::excluded_overlap, CatalogTier::excluded_overlap},
       {"overlapping_candidate_boundary_requires_manual_review",
        "overlapping_candidate_boundary_requires_manual_review"}},
      {"touching groups do not overlap", {group(1, 0, 100, 2), group(2, 100, 200, 2)}, true,
       {CatalogTier::eligible, CatalogTier::eligible},
       {"complete_non_overlapping_validated_run", "complete_non_overlapping_validated_run"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VideoCandidateCatalog catalog = catalog_of(grouping_of(c.groups, c.complete));
    // Must be fatal, because the loop indexes catalog.groups by the expected count.
    ASSERT_EQ(catalog.groups.size(), c.tiers.size());
    for (size_t i = 0; i < c.tiers.size(); ++i) {
      EXPECT_EQ(catalog.groups[i].catalog_tier, c.tiers[i]);
      EXPECT_EQ(catalog.groups[i].selection_eligible, c.tiers[i] == CatalogTier::eligible);
      EXPECT_EQ(catalog.groups[i].selection_reasons.at(0), c.first_reasons[i]);
      // Ranks start at 1 and follow physical order.
      EXPECT_EQ(catalog.groups[i].physical_rank, i + 1);
    }
  }

  // A [0, 100) and B [90, 200), then C apart: each flag on its own side, C untouched.
  const VideoCandidateCatalog catalog = catalog_of(grouping_of(
      {group(1, 0, 100, 5), group(2, 90, 200, 5, 10), group(3, 300, 400, 5)}));
  EXPECT_TRUE(catalog.groups[0].overlaps_next_group);
  EXPECT_FALSE(catalog.groups[0].overlaps_previous_group);
  EXPECT_TRUE(catalog.groups[1].overlaps_previous_group);
  EXPECT_FALSE(catalog.groups[1].overlaps_next_group);
  EXPECT_FALSE(catalog.groups[2].overlaps_previous_group);
  // The second reason describes the layout whatever the tier: both groups here are excluded for
  // overlap, yet the one with 10 intervening bytes gets the other text.
  EXPECT_EQ(catalog.groups[0].selection_reasons.at(1), "validated_frames_are_physically_adjacent");
  EXPECT_EQ(catalog.groups[1].selection_reasons.at(1), "contains_unclassified_inter_frame_bytes");
  EXPECT_EQ(catalog.excluded_overlap_group_count, 2u);
  EXPECT_EQ(catalog.eligible_group_count, 1u);
  // With 5 frames in all three groups, the minimum count excludes none; the overlap of [90, 100)
  // removes the first two and leaves id 3.
  EXPECT_EQ(catalog.selection.selected_group_ids, std::vector<uint64_t>{3});
}

TEST(candidate_catalog, SelectionOrderLimitAndSums) {
  // Physical order 7, 3, 9 with counts 50, 50, 40 and intervening bytes 0, 10, 0.
  const auto grouping = grouping_of(
      {group(7, 0, 1000, 50), group(3, 2000, 3000, 50, 10), group(9, 4000, 5000, 40)});
  // A maximum of 2 leaves out group 9. Ids 7 and 3 tie at 50 frames and 7 stays first, so the id
  // does not break the tie; the earlier physical position does.
  VideoCandidateCatalog catalog = catalog_of(grouping, 2, 2);
  EXPECT_EQ(catalog.selection.selected_group_ids, (std::vector<uint64_t>{7, 3}));
  EXPECT_EQ(catalog.selection.selected_group_count, 2u);
  EXPECT_EQ(catalog.selection.requested_maximum_groups, 2u);
  EXPECT_EQ(catalog.selection.selected_validated_frame_count, 100u);
  // Intervening bytes are not counted: 1000 from group 7 plus 1000 - 10 = 990 from group 3 make
  // 1990.
  EXPECT_EQ(catalog.selection.selected_validated_frame_bytes, 1000u + 990u);
  // A maximum of 0 selects nothing rather than meaning unlimited, and one above the number of
  // eligible groups selects them all.
  EXPECT_EQ(catalog_of(grouping, 2, 0).selection.selected_group_ids, std::vector<uint64_t>{});
  EXPECT_EQ(catalog_of(grouping, 2, 9).selection.selected_group_ids,
            (std::vector<uint64_t>{7, 3, 9}));

  // Both groups are eligible and fit the maximum of 2, so both enter the sums. Adding the second
  // group's 10 bytes to UINT64_MAX must be reported as an error instead of wrapping to 9.
  auto huge = grouping_of({group(1, 0, 10, 2), group(2, 20, 30, 2)});
  huge.groups[0].total_validated_frame_bytes = UINT64_MAX;
  auto failed = recovery_job::build_video_candidate_catalog(kSourceSha, huge, 1, 2);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().text(), "selected validated frame byte count overflow");
  // Lowering the byte count first brings the byte sum to 1 + 10 = 11, so the failure that follows
  // can come just from the frame count, UINT64_MAX + 2.
  huge.groups[0].total_validated_frame_bytes = 1;
  huge.groups[0].frame_count = UINT64_MAX;
  failed = recovery_job::build_video_candidate_catalog(kSourceSha, huge, 1, 2);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().text(), "selected validated frame count overflow");
}

// Frames built into a file, one per candidate, with `validated` set as given.
struct FrameFile {
  test_support::ScratchDir dir;
  braw_builder::Image image;
  std::vector<braw::FrameCandidate> candidates;
  std::string path;

  explicit FrameFile(size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
      // Filler of 7, 8, 9 and more bytes separates the frames, so offsets are irregular and a hash
      // taken from a slightly wrong position covers other bytes.
      braw_builder::append_filler(image, 7 + i, static_cast<uint8_t>(i));
      // Taken after the filler and before the frame, which makes sample_offset and candidate_end a
      // half-open range around the frame alone.
      const uint64_t start = image.bytes.size();
      braw_builder::append_frame(image, {});
      braw::FrameCandidate c;
      c.sample_offset = start;
      c.candidate_end = image.bytes.size();
      c.validated = true;
      c.width = 64;
      // Heights 32, 33, 34 and so on differ per candidate, so an entry that copied its height from
      // the wrong candidate is noticed.
      c.height = static_cast<uint16_t>(32 + i);
      candidates.push_back(c);
    }
    path = dir.write("frames.bin", image.bytes);
  }
};

// Keeps entry order, so comparing the result checks the order as well as the choice of frames.
std::vector<uint64_t> indices_of(const recovery_job::PreviewEvidenceReport& r) {
  std::vector<uint64_t> out;
  for (const auto& e : r.entries) out.push_back(e.candidate_index);
  return out;
}

TEST(candidate_catalog, RepresentativeFramesRolesAndHashes) {
  FrameFile file(24);
  const source::FileSource src = source::FileSource::open(file.path).value();
  // Groups of 1, 2, 4 and 5 frames, and one of 10 (12..21) with its candidate 13 not
  // validated, so its 9 validated frames are 12, 14..21.
  file.candidates[13].validated = false;
  // The byte ranges are placeholders that even coincide; the index ranges set below decide which
  // candidates belong to a group. Candidates 22 and 23 lie in no group and must not appear.
  const std::vector<image_scan::RecordingGroup> groups = {
      group(1, 0, 1, 1), group(2, 0, 1, 2), group(3, 0, 1, 4), group(4, 0, 1, 5), group(5, 0, 1, 9)};
  auto ranges = groups;
  const uint64_t firsts[] = {0, 1, 3, 7, 12};
  const uint64_t lasts[] = {0, 2, 6, 11, 21};
  for (size_t i = 0; i < ranges.size(); ++i) {
    ranges[i].first_candidate_index = firsts[i];
    ranges[i].last_candidate_index = lasts[i];
  }
  diagnosis::RecoveryDiagnosis whole;
  whole.container_metadata_present = true;
  auto preview = recovery_job::build_preview_evidence(src, file.candidates, ranges,
                                                      std::vector<uint64_t>{1, 2, 3, 4, 5}, true,
                                                      whole, 100);
  ASSERT_TRUE(preview.ok()) << preview.error().text();
  // The middle frame sits at position (n - 1) / 2 among the validated frames. Four frames 3..6
  // give position 1, candidate 4; five frames 7..11 give position 2, candidate 9. In the last
  // group position 4 of 12, 14..21 is candidate 17, whereas counting the unvalidated 13 would give
  // 16. Two frames have no middle, and one frame yields a single entry.
  EXPECT_EQ(indices_of(*preview),
            (std::vector<uint64_t>{0, 1, 2, 3, 4, 6, 7, 9, 11, 12, 17, 21}));
  std::vector<std::string> roles;
  for (const auto& e : preview->entries) roles.push_back(e.selection_role);
  EXPECT_EQ(roles, (std::vector<std::string>{"first_and_only", "first", "last", "first", "middle",
                                             "last", "first", "middle", "last", "first", "middle",
                                             "last"}));
  // The container metadata is present and not marked truncated, so all 1 + 2 + 3 + 3 + 3 = 12
  // entries qualify for a direct attempt.
  EXPECT_EQ(preview->direct_source_sdk_attempt_eligible_count, 12u);
  EXPECT_EQ(preview->reconstruction_required_before_sdk_attempt_count, 0u);

  // Each hash equals sha256sum of the same bytes cut with dd.
  if (!tool_available("dd") || !tool_available("sha256sum")) GTEST_SKIP() << "dd or sha256sum missing";
  for (const auto& e : preview->entries) {
    EXPECT_EQ(e.frame_size_bytes, e.source_end_offset_exclusive - e.source_offset);
    EXPECT_EQ(e.height, file.candidates[e.candidate_index].height);
    const std::string cut = file.dir.file("cut-" + std::to_string(e.candidate_index));
    // A block size of 1 makes skip and count plain byte numbers, matching the entry's offset and
    // size.
    ASSERT_TRUE(run_tool({"dd", "if=" + file.path, "of=" + cut, "bs=1",
                          "skip=" + std::to_string(e.source_offset),
                          "count=" + std::to_string(e.frame_size_bytes), "status=none"}));
    const auto sum = run_tool({"sha256sum", cut});
    ASSERT_TRUE(sum);
    // sha256sum prints the 64 hexadecimal digits before the file name, so the rest of the line is
    // cut off.
    EXPECT_EQ(sum->substr(0, 64), e.exact_frame_sha256);
  }
}

TEST(candidate_catalog, EntryLimitStatusAndNulls) {
  FrameFile file(20);
  const source::FileSource src = source::FileSource::open(file.path).value();
  std::vector<image_scan::RecordingGroup> groups = {group(1, 0, 1, 10), group(2, 0, 1, 10)};
  groups[0].first_candidate_index = 0;
  groups[0].last_candidate_index = 9;
  groups[1].first_candidate_index = 10;
  groups[1].last_candidate_index = 19;
  // Candidate 10 becomes the last entry kept under the limit, which is where the null dimensions
  // are examined.
  file.candidates[10].width.reset();
  file.candidates[10].height.reset();
  diagnosis::RecoveryDiagnosis truncated;
  truncated.container_metadata_present = true;
  truncated.media_atom_truncated = true;
  auto preview = recovery_job::build_preview_evidence(
      src, file.candidates, groups, std::vector<uint64_t>{1, 2}, true, truncated, 4);
  ASSERT_TRUE(preview.ok()) << preview.error().text();
  // Without a limit the picks would be 0, 4, 9 and 10, 14, 19. The limit of 4 cuts that sequence
  // inside the second group, keeping its first frame rather than dropping the whole group.
  EXPECT_EQ(indices_of(*preview), (std::vector<uint64_t>{0, 4, 9, 10}));
  EXPECT_EQ(preview->entry_count, 4u);
  EXPECT_EQ(preview->maximum_entries, 4u);
  EXPECT_EQ(preview->direct_source_sdk_attempt_eligible_count, 0u);
  // A truncated media atom moves all entries from direct attempts to reconstruction, although
  // container metadata is present.
  EXPECT_EQ(preview->reconstruction_required_before_sdk_attempt_count, 4u);
  const json::Value last = json::to_json(preview->entries.back());
  // The 30 characters stop just before the closing quote of the second key, which pins the key
  // order at the start of an entry.
  EXPECT_EQ(json::to_compact_text(last).substr(0, 30), "{\"group_id\":2,\"candidate_index");
  for (const char* key : {"width", "height", "sdk_decode_succeeded", "rendered_preview_path"}) {
    // A missing key and a null value are different results: the key must exist first, and then
    // hold null.
    ASSERT_NE(last.find(key), nullptr) << key;
    EXPECT_TRUE(last.find(key)->is_null()) << key;
  }
  EXPECT_EQ(*last.find("preview_status")->as_string(),
            "requires_container_reconstruction_before_sdk_decode_attempt");
  // Nothing selected, or a limit of 0: no entry and no read.
  preview = recovery_job::build_preview_evidence(src, file.candidates, groups,
                                                 std::vector<uint64_t>{1}, true, truncated, 0);
  ASSERT_TRUE(preview.ok());
  EXPECT_EQ(preview->entry_count, 0u);
}

// Hostile scans: each fault gives its own message and no evidence.
TEST(candidate_catalog, HostileRecordsAreRefused) {
  // The undamaged base is three validated candidates in the range 0..2 with a frame count of 3, so
  // a refusal stems from the damage or the selected ids of its case.
  FrameFile file(3);
  const source::SpanSource src(file.image.bytes);
  struct Case {
    const char* name;
    std::function<void(std::vector<braw::FrameCandidate>&, image_scan::RecordingGroup&)> damage;
    std::vector<uint64_t> selected;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"missing id", [](auto&, auto&) {}, {1, 4}, "selected group 4 is absent from grouping"},
      {"frame count disagrees", [](auto&, auto& g) { g.frame_count = 2; }, {1},
       "group frame count does not match validated preview candidates"},
      {"non-validated candidate in range", [](auto& c, auto&) { c[1].validated = false; }, {1},
       "group frame count does not match validated preview candidates"},
      {"range past the list", [](auto&, auto& g) {
         // The last index is inclusive, so computing last + 1 would wrap to 0. The walk has to
         // stop at the end of the list, where it finds 3 validated frames against the claimed 4.
         g.last_candidate_index = UINT64_MAX;
         g.frame_count = 4;
       }, {1},
       "group frame count does not match validated preview candidates"},
      {"range starts past the list", [](auto&, auto& g) {
         // No candidate lies at index 5 or beyond, so zero frames are found against the 3 recorded
         // in the group.
         g.first_candidate_index = 5;
         g.last_candidate_index = UINT64_MAX;
       }, {1}, "group frame count does not match validated preview candidates"},
      {"no offset", [](auto& c, auto&) { c[2].sample_offset.reset(); }, {1},
       "validated preview candidate has no sample offset"},
      {"no end", [](auto& c, auto&) { c[0].candidate_end.reset(); }, {1},
       "validated preview candidate has no end offset"},
      {"reversed", [](auto& c, auto&) { c[1].candidate_end = *c[1].sample_offset - 1; }, {1},
       "validated preview candidate range is reversed"},
      {"past the source", [](auto& c, auto&) { c[2].candidate_end = UINT64_MAX; }, {1},
       "frame hash range exceeds the retained source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh copies per case keep one case's damage from reaching the next.
    std::vector<braw::FrameCandidate> candidates = file.candidates;
    image_scan::RecordingGroup g = group(1, 0, 1, 3);
    g.first_candidate_index = 0;
    g.last_candidate_index = 2;
    c.damage(candidates, g);
    const std::vector<image_scan::RecordingGroup> groups = {g};
    const auto preview = recovery_job::build_preview_evidence(src, candidates, groups, c.selected,
                                                              false, {}, 9);
    ASSERT_FALSE(preview.ok());
    EXPECT_EQ(preview.error().text(), c.message);
  }
  // An empty range at the end of the source hashes nothing and is accepted.
  std::vector<braw::FrameCandidate> candidates = file.candidates;
  // Offset and end both equal the source size, the highest position an empty range can take
  // without passing the end. The group's indices are left at their defaults, which have to select
  // candidate 0.
  candidates[0].sample_offset = file.image.bytes.size();
  candidates[0].candidate_end = file.image.bytes.size();
  image_scan::RecordingGroup g = group(1, 0, 1, 1);
  const std::vector<image_scan::RecordingGroup> groups = {g};
  const auto preview =
      recovery_job::build_preview_evidence(src, candidates, groups, std::vector<uint64_t>{1}, false, {}, 9);
  ASSERT_TRUE(preview.ok()) << preview.error().text();
  EXPECT_EQ(preview->entries.at(0).exact_frame_sha256,
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// The identity of a small catalog, its compact text and digest written out by hand; texts
// with a quotation mark, a reverse solidus, a tab and U+0001 are escaped as JSON requires.
TEST(candidate_catalog, IdentityGolden) {
  image_scan::ImageGroupingReport grouping = grouping_of({group(4, 512, 1536, 3, 24)});
  grouping.groups[0].first_candidate_index = 2;
  grouping.groups[0].last_candidate_index = 4;
  grouping.groups[0].largest_inter_frame_gap_bytes = 16;
  // Puts a backslash before a plain t, next to a real tab, so the expected text shows \\t and \t
  // side by side and confuses neither. The \x01 escape stands last because hexadecimal digits
  // after it would be absorbed into it.
  grouping.groups[0].profile.metadata_layout_sha256 = "q\"b\\t\tu\x01";
  VideoCandidateCatalog catalog = catalog_of(grouping, 2, 1);
  // Replaced after the build, so the text and digest must come from the catalog's present fields.
  catalog.source_sha256 = std::string(64, '0');
  const std::string text =
      R"({"schema_version":1,"purpose":"source-bound deterministic catalog of video candidate )"
      R"(recordings for later recovery decisions","source_sha256":")" + std::string(64, '0') +
      R"(","complete_within_candidate_limit":true,"minimum_selected_group_frames":2,)"
      R"("maximum_selected_groups":1,"group_count":1,"eligible_group_count":1,)"
      R"("evidence_only_group_count":0,"excluded_overlap_group_count":0,"groups":[{"group_id":4,)"
      R"("catalog_tier":"eligible","selection_eligible":true,"selection_reasons":)"
      R"(["complete_non_overlapping_validated_run","contains_unclassified_inter_frame_bytes"],)"
      R"("physical_rank":1,"frame_count":3,"first_candidate_index":2,"last_candidate_index":4,)"
      R"("start_offset":512,"end_offset_exclusive":1536,"total_validated_frame_bytes":1000,)"
      R"("intervening_bytes":24,"largest_inter_frame_gap_bytes":16,"overlaps_previous_group":false,)"
      R"("overlaps_next_group":false,"physical_layout":"intervening_bytes_between_validated_frames",)"
      R"("profile":{"width":64,"height":32,"slice_columns":1,"slice_rows":1,"slice_height":32,)"
      R"("metadata_header_size":40,"metadata_atom_count":2,"metadata_layout_sha256":)"
      R"("q\"b\\t\tu\u0001"}}],"limitations":["group boundaries are physical and structural )"
      R"(hypotheses, not original filenames or proven recording identities","selected groups )"
      R"(remain evidence only until a later step extracts and validates them","inter-frame bytes )"
      R"(are unclassified and are not an audio claim"]})";
  // Compared before the digest, so that a changed key, order or escape shows up as readable text
  // and not just as another hash.
  EXPECT_EQ(json::to_compact_text(json::to_json(catalog)), text);
  const auto identity = recovery_job::embedded_identity(catalog);
  ASSERT_TRUE(identity.ok());
  EXPECT_EQ(identity->schema_version, 1u);
  EXPECT_EQ(identity->serialization, "compact_json_declared_key_order_v1");
  EXPECT_EQ(identity->serialized_size_bytes, text.size());
  EXPECT_EQ(identity->sha256, "b87bb6dde7254d8d2650645734f9296a2b54470e4eebce034aeaec1500a6f4d7");
  // Pins the length as a literal too, independent of the string assembled above.
  EXPECT_EQ(identity->serialized_size_bytes, 1404u);
  if (tool_available("sh") && tool_available("sha256sum")) {
    // The text travels as the argument $0, so the shell does not interpret its quotes and
    // backslashes. printf with %s adds no newline, which would change the digest.
    const auto sum = run_tool({"sh", "-c", "printf '%s' \"$0\" | sha256sum", text});
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->substr(0, 64), identity->sha256);
  }
  // The selection is no part of the identity.
  catalog.selection.selected_group_ids.clear();
  // The selected ids can change freely, but the limit of 1 does belong to the identity, as
  // maximum_selected_groups in the text shows.
  EXPECT_EQ(recovery_job::embedded_identity(catalog)->sha256, identity->sha256);
  // Going from 3 to 4 leaves the text at 1404 bytes, so the digest has to reveal the change; the
  // size cannot.
  catalog.groups[0].frame_count = 4;
  EXPECT_NE(recovery_job::embedded_identity(catalog)->sha256, identity->sha256);
}

}  // namespace candidate_catalog_cases
}  // namespace
