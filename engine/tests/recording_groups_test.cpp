/*
 * Checks how image_scan::group_image_candidates splits a scan's validated BRAW frames into runs,
 * and which reason it records for each new run. The first tests describe an image as a list of
 * pieces, have the bytes built, and pass them through marker validation; the table test adds
 * metadata continuity analysis and container boundary discovery before grouping. Later tests skip
 * the bytes and fill in candidates by hand, which makes extreme offsets and missing profile fields
 * easy to produce. Candidates are named throughout by their position in the scan, rejected ones
 * included, so expected indices depend on the order in which frames are listed. The last test
 * fixes the JSON text of a grouping report.
 */
#include "engine/scan/recording_groups.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/braw/braw.h"
#include "engine/scan/continuity.h"
#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/memory_source.h"

namespace {
namespace recording_groups_cases {

using braw_builder::FrameSpec;
using image_scan::GroupStartReason;
using image_scan::PhysicalLayout;
using test_support::MemorySource;

// ---------------------------------------------------------------------------------------
// Frame sequences built byte by byte

// One piece of a source image: a frame, filler bytes, or a movie start (prefix atoms and an
// "mdat" header) directly followed by its first frame.
struct Piece {
  // Decides which other fields count: build() reads the spec for frame and movie, filler_bytes for
  // filler alone, and prefix for movie alone.
  enum class Kind { frame, filler, movie } kind = Kind::frame;
  FrameSpec spec;
  uint64_t filler_bytes = 0;
  std::vector<uint8_t> prefix;
};

// These helpers initialise Piece by position, so reordering its fields means changing all three.
Piece frame(FrameSpec spec = {}) { return Piece{Piece::Kind::frame, std::move(spec), 0, {}}; }
Piece filler(uint64_t bytes) { return Piece{Piece::Kind::filler, {}, bytes, {}}; }
// An empty prefix leaves just the "mdat" header in front of the frame, which is the smallest movie
// start the cases use.
Piece movie(std::vector<uint8_t> prefix, FrameSpec spec = {}) {
  return Piece{Piece::Kind::movie, std::move(spec), 0, std::move(prefix)};
}

// Two calls differ only in the rate payload, not in atom types or their order, so frames of
// different rates still share a layout and stay in one group. A zero denominator makes a frame
// that has no usable rate.
FrameSpec with_rate(uint32_t numerator, uint32_t denominator) {
  FrameSpec spec;
  spec.atoms = {braw_builder::atom("cmod", {0, 0, 0, 3}),
                braw_builder::srte_atom(numerator, denominator),
                braw_builder::atom("tcod", {1, 0, 0, 0, 0, 0, 0, 24})};
  return spec;
}

// Same atom sizes and types, other payload: the exact fingerprint changes, the layout not.
FrameSpec with_timecode(uint8_t frames) {
  FrameSpec spec;
  // Overwrites by index: the default list must hold its "tcod" atom in third place, or this would
  // change an atom type and with it the layout.
  spec.atoms[2] = braw_builder::atom("tcod", {1, 0, 0, 0, 0, 0, 0, frames});
  return spec;
}

// Same sizes, one atom type renamed: only the layout fingerprint changes.
FrameSpec with_renamed_atom() {
  FrameSpec spec;
  spec.atoms[0] = braw_builder::atom("cmdx", {0, 0, 0, 3});
  return spec;
}

// One atom more: layout, header size and atom count all change.
FrameSpec with_extra_atom() {
  FrameSpec spec;
  spec.atoms.push_back(braw_builder::atom("lens", {0, 0, 0, 50}));
  return spec;
}

// Leaves the metadata atoms alone, so a changed width shows up as a structural change and not as a
// layout change.
FrameSpec with_width(uint16_t width) {
  FrameSpec spec;
  spec.picture.width = width;
  return spec;
}

// A picture that declares `extra` bytes more than it holds, so that it reaches into
// whatever follows.
FrameSpec reaching_beyond_itself(uint32_t extra, FrameSpec spec = {}) {
  // The picture is built once just to learn its true size. A spec passed in must therefore already
  // have its final picture settings, because a later change would leave the declared size out of
  // step.
  spec.picture.declared_size =
      static_cast<uint32_t>(braw_builder::build_picture(spec.picture).size()) + extra;
  return spec;
}

// Spoils only the picture's magic. The frame keeps its marker, so the scan still looks at it,
// rejects it and lets it use up a candidate index.
FrameSpec damaged() {
  FrameSpec spec;
  spec.picture.magic = {'w', 'a', 'r', 'b'};
  return spec;
}

// Appends the pieces in list order, and that order sets the candidate indices: each frame or movie
// takes the next one, filler takes none. In frame, filler, movie the movie's frame is therefore
// candidate 1.
braw_builder::Image build(const std::vector<Piece>& pieces) {
  braw_builder::Image image;
  for (const Piece& piece : pieces) {
    switch (piece.kind) {
      case Piece::Kind::frame: braw_builder::append_frame(image, piece.spec); break;
      case Piece::Kind::filler: braw_builder::append_filler(image, piece.filler_bytes, 0xee); break;
      case Piece::Kind::movie: braw_builder::append_movie_start(image, piece.prefix, piece.spec); break;
    }
  }
  return image;
}

// A prefix of two atoms instead of one. The "wide" atom comes last because QuickTime files place
// it directly before "mdat", as spare room for a 64-bit size.
std::vector<uint8_t> ftyp_wide() {
  std::vector<uint8_t> bytes = braw_builder::ftyp_atom("bmd ", {"qt  ", "bmd "});
  const std::vector<uint8_t> wide = braw_builder::qt_atom("wide");
  bytes.insert(bytes.end(), wide.begin(), wide.end());
  return bytes;
}

// The default rate is the one that frames with an unchanged FrameSpec carry, about 23.976. It is
// compared exactly, so it is written as the same division and not as a rounded decimal. Cases with
// other rates, or with rates that disagree, state their own value or nullopt.
struct ExpectedGroup {
  GroupStartReason reason;
  uint64_t first_candidate_index;
  uint64_t last_candidate_index;
  uint64_t frame_count;
  std::optional<double> sensor_frames_per_second = 24000.0 / 1001.0;
};

// Where several reasons apply at once, one is reported. The cases fix this ranking: overlap beats
// a container start, a container start beats a layout change or a large gap, and a layout change
// beats a structural change.
TEST(RecordingGroups, FrameSequencesGiveTheirGroupsAndStartReasons) {
  using R = GroupStartReason;
  // The filler lengths are derived from this limit, so the cases at the limit and one byte above
  // it follow if it changes. It must stay smaller than a default frame, since one case needs the
  // bytes of a rejected frame to exceed it.
  constexpr uint64_t kGap = 100;
  struct Case {
    const char* label;
    std::vector<Piece> pieces;
    std::vector<ExpectedGroup> groups;
  };
  // In the last case the frame after the wide ones is back at default width and also has a renamed
  // atom, so both parts of the profile change and layout is reported. Candidate 5 has the same
  // profile as the movie frame before it and joins group 5; its picture claims one byte too many,
  // so candidate 6 overlaps it and opens group 6.
  const std::vector<Case> cases = {
      {"touching frames of one profile are one run",
       {frame(), frame(), frame()},
       {{R::first_validated_candidate, 0, 2, 3}}},
      {"a gap equal to the limit joins, one byte more opens a group",
       {frame(), filler(kGap), frame(), filler(kGap + 1), frame()},
       {{R::first_validated_candidate, 0, 1, 2}, {R::physical_gap_exceeds_limit, 2, 2, 1}}},
      {"metadata value changes are evidence only",
       {frame(with_timecode(1)), frame(with_timecode(2)), frame(with_timecode(3))},
       {{R::first_validated_candidate, 0, 2, 3}}},
      {"a rate change keeps the group and leaves it without a rate",
       {frame(with_rate(25, 1)), frame(with_rate(24999, 1000))},
       {{R::first_validated_candidate, 0, 1, 2, std::nullopt}}},
      {"a frame without a rate does not break a group's rate",
       {frame(with_rate(25, 1)), frame(with_rate(25, 0)), frame(with_rate(25, 1))},
       {{R::first_validated_candidate, 0, 2, 3, 25.0}}},
      {"a renamed atom changes only the layout",
       {frame(), frame(), frame(with_renamed_atom())},
       {{R::first_validated_candidate, 0, 1, 2}, {R::metadata_layout_changed, 2, 2, 1}}},
      {"a wider picture changes the structure",
       {frame(), frame(with_width(80)), frame(with_width(80))},
       {{R::first_validated_candidate, 0, 0, 1}, {R::structural_profile_changed, 1, 2, 2}}},
      {"layout and structure both changed count as a layout change",
       {frame(), frame(with_extra_atom())},
       {{R::first_validated_candidate, 0, 0, 1}, {R::metadata_layout_changed, 1, 1, 1}}},
      {"an mdat header between frames of one profile starts a container",
       {frame(), frame(), movie({}), frame()},
       {{R::first_validated_candidate, 0, 1, 2}, {R::validated_container_boundary, 2, 3, 2}}},
      {"a container start outranks a layout change",
       {frame(), movie(ftyp_wide(), with_renamed_atom())},
       {{R::first_validated_candidate, 0, 0, 1}, {R::validated_container_boundary, 1, 1, 1}}},
      {"a container start outranks a gap beyond the limit",
       {frame(), filler(kGap * 10), movie(braw_builder::ftyp_atom("qt  "))},
       {{R::first_validated_candidate, 0, 0, 1}, {R::validated_container_boundary, 1, 1, 1}}},
      {"a container start at the first frame is counted nowhere",
       {movie(ftyp_wide()), frame()},
       {{R::first_validated_candidate, 0, 1, 2}}},
      {"overlap outranks a container start and a changed profile",
       {frame(reaching_beyond_itself(40)), movie({}, with_extra_atom())},
       {{R::first_validated_candidate, 0, 0, 1}, {R::overlaps_previous_candidate, 1, 1, 1}}},
      {"overlap with an equal profile",
       {frame(reaching_beyond_itself(1)), frame()},
       {{R::first_validated_candidate, 0, 0, 1}, {R::overlaps_previous_candidate, 1, 1, 1}}},
      {"a rejected frame between two keeps its index and its bytes count as a gap",
       {frame(), frame(damaged()), frame(), filler(kGap), frame()},
       {{R::first_validated_candidate, 0, 0, 1}, {R::physical_gap_exceeds_limit, 2, 3, 2}}},
      {"every reason in one sequence",
       {frame(), frame(with_width(80)), filler(kGap + 1), frame(with_width(80)),
        frame(with_renamed_atom()), movie({}, with_renamed_atom()),
        frame(reaching_beyond_itself(1, with_renamed_atom())), frame(with_renamed_atom())},
       {{R::first_validated_candidate, 0, 0, 1},
        {R::structural_profile_changed, 1, 1, 1},
        {R::physical_gap_exceeds_limit, 2, 2, 1},
        {R::metadata_layout_changed, 3, 3, 1},
        {R::validated_container_boundary, 4, 5, 2},
        {R::overlaps_previous_candidate, 6, 6, 1}}},
  };

  // A failing ASSERT leaves the whole test, so later cases do not run; a failing EXPECT lets the
  // table continue. The trace label tells which case failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const braw_builder::Image image = build(c.pieces);
    MemorySource source(image.bytes);
    auto scan = braw::validate_frame_markers(source, image.marker_offsets, false);
    ASSERT_TRUE(scan.ok()) << scan.error().text();
    // Works on the scan's candidates in place, so it has to come after validation and before the
    // steps that read them.
    image_scan::analyze_metadata_continuity(scan->candidates);
    auto boundaries = image_scan::discover_container_boundaries(source, scan->candidates);
    ASSERT_TRUE(boundaries.ok()) << boundaries.error().text();
    auto report = image_scan::group_image_candidates(*scan, boundaries->boundaries, 512, kGap);
    ASSERT_TRUE(report.ok()) << report.error().text();

    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(report->groups.size(), c.groups.size());
    EXPECT_EQ(report->group_count, c.groups.size());
    // Indexed by the numeric value of the start reason, so those values must stay within 0 to 5. A
    // new reason needs a larger array and a term in the sum below.
    uint64_t counted[6] = {};
    for (size_t i = 0; i < c.groups.size(); ++i) {
      SCOPED_TRACE("group " + std::to_string(i + 1));
      const image_scan::RecordingGroup& g = report->groups[i];
      const ExpectedGroup& want = c.groups[i];
      EXPECT_EQ(g.group_id, i + 1);
      EXPECT_EQ(image_scan::group_start_reason_name(g.start_reason),
                image_scan::group_start_reason_name(want.reason));
      EXPECT_EQ(g.first_candidate_index, want.first_candidate_index);
      EXPECT_EQ(g.last_candidate_index, want.last_candidate_index);
      EXPECT_EQ(g.frame_count, want.frame_count);
      EXPECT_EQ(g.sensor_frames_per_second, want.sensor_frames_per_second);
      // The group's range runs from its first frame's start to its last frame's end.
      const braw::FrameCandidate& first = scan->candidates[g.first_candidate_index];
      // Candidate indices point straight into the scan's list, with rejected frames still in
      // place, so no translation is needed.
      const braw::FrameCandidate& last = scan->candidates[g.last_candidate_index];
      EXPECT_EQ(g.start_offset, first.sample_offset);
      EXPECT_EQ(g.end_offset_exclusive, last.candidate_end);
      // This sum works because an overlapping frame opens a new group: inside a group no byte
      // belongs to two frames, and each byte is either frame or gap.
      EXPECT_EQ(g.extent_bytes, g.total_validated_frame_bytes + g.intervening_bytes);
      // Counts the expected reasons, not the reported ones, so the report's counters are checked
      // against the table and not against its own groups.
      ++counted[static_cast<int>(want.reason)];
    }
    EXPECT_EQ(report->profile_change_boundary_count,
              counted[static_cast<int>(R::structural_profile_changed)]);
    EXPECT_EQ(report->large_gap_boundary_count,
              counted[static_cast<int>(R::physical_gap_exceeds_limit)]);
    EXPECT_EQ(report->overlap_boundary_count,
              counted[static_cast<int>(R::overlaps_previous_candidate)]);
    EXPECT_EQ(report->metadata_layout_boundary_count,
              counted[static_cast<int>(R::metadata_layout_changed)]);
    EXPECT_EQ(report->validated_container_boundary_count,
              counted[static_cast<int>(R::validated_container_boundary)]);
    // The first group has no boundary counter, hence the 1; each later group adds to exactly one
    // counter. The case with every reason gives 1 + 1 + 1 + 1 + 1 + 1 = 6.
    EXPECT_EQ(report->group_count,
              1 + report->profile_change_boundary_count + report->large_gap_boundary_count +
                  report->overlap_boundary_count + report->metadata_layout_boundary_count +
                  report->validated_container_boundary_count);
    EXPECT_EQ(report->validated_frames_considered, scan->validated_count);
    EXPECT_EQ(report->validated_frames_without_grouping_profile, 0u);
  }
}

// Four equal frames have three joints, with gaps of 10, 64 and 0 bytes. All are within the limit
// of 64, so one group results with 74 intervening bytes and a largest gap of 64.
TEST(RecordingGroups, GapsAndLayoutsOfARun) {
  constexpr uint64_t kGap = 64;
  const braw_builder::Image image =
      build({frame(), filler(10), frame(), filler(kGap), frame(), frame()});
  MemorySource source(image.bytes);
  auto scan = braw::validate_frame_markers(source, image.marker_offsets, false);
  ASSERT_TRUE(scan.ok());
  auto report = image_scan::group_image_candidates(*scan, {}, 512, kGap);
  ASSERT_TRUE(report.ok());
  ASSERT_EQ(report->groups.size(), 1u);
  const image_scan::RecordingGroup& g = report->groups[0];
  // The length of a separately built default frame stands for all four, which holds only while the
  // pieces above use the default spec.
  const uint64_t frame_bytes = braw_builder::build_frame(FrameSpec{}).bytes.size();
  EXPECT_EQ(g.total_validated_frame_bytes, 4 * frame_bytes);
  EXPECT_EQ(g.intervening_bytes, 10 + kGap);
  EXPECT_EQ(g.largest_inter_frame_gap_bytes, kGap);
  EXPECT_EQ(g.extent_bytes, 4 * frame_bytes + 10 + kGap);
  // The last two frames touch, yet a gap anywhere in the run is enough to rule out the exactly
  // adjacent layout.
  EXPECT_EQ(g.physical_layout, PhysicalLayout::intervening_bytes_between_validated_frames);
  EXPECT_TRUE(g.hypothesis_only);

  const braw_builder::Image touching = build({frame(), frame()});
  MemorySource touching_source(touching.bytes);
  auto touching_scan = braw::validate_frame_markers(touching_source, touching.marker_offsets, false);
  ASSERT_TRUE(touching_scan.ok());
  // A limit of 0 still joins touching frames, because their gap of 0 does not exceed it.
  auto adjacent = image_scan::group_image_candidates(*touching_scan, {}, 512, 0);
  ASSERT_TRUE(adjacent.ok());
  ASSERT_EQ(adjacent->groups.size(), 1u);
  EXPECT_EQ(adjacent->groups[0].physical_layout, PhysicalLayout::exactly_adjacent_validated_frames);
  EXPECT_EQ(adjacent->groups[0].largest_inter_frame_gap_bytes, 0u);
  EXPECT_EQ(adjacent->singleton_group_count, 0u);
}

// ---------------------------------------------------------------------------------------
// Candidates made by hand, for offsets and incomplete profiles

braw::FrameCandidate made_frame(uint64_t start, uint64_t end) {
  braw::FrameCandidate c;
  c.validated = true;
  c.sample_offset = start;
  c.bmdf_marker_offset = start + 4;
  c.candidate_end = end;
  c.width = 64;
  c.height = 40;
  c.slice_columns = 2;
  c.slice_rows = 3;
  c.slice_height = 16;
  c.metadata_header_size = 52;
  c.metadata_atom_count = 3;
  c.metadata_layout_sha256 = braw_builder::repeated_digest(0xaa);
  return c;
}

braw::FrameScanReport scan_of(std::vector<braw::FrameCandidate> candidates) {
  braw::FrameScanReport scan;
  scan.candidates = std::move(candidates);
  // Must read the member and not the parameter, whose contents were moved away on the line above.
  scan.candidate_count = scan.candidates.size();
  for (const auto& c : scan.candidates) {
    if (c.validated) {
      ++scan.validated_count;
    } else {
      ++scan.rejected_count;
    }
  }
  return scan;
}

// With 4096-byte sectors the frame starts at 8192 / 4096 = 2. Its end of 12289 is exclusive, so
// the last byte is 12288, the first byte of sector 3. One byte less and the frame would end in
// sector 2.
TEST(RecordingGroups, SingleFrameAndSectors) {
  auto report = image_scan::group_image_candidates(scan_of({made_frame(8192, 12289)}), {}, 4096,
                                                   image_scan::kDefaultMaximumInterFrameGapBytes);
  ASSERT_TRUE(report.ok());
  ASSERT_EQ(report->groups.size(), 1u);
  const image_scan::RecordingGroup& g = report->groups[0];
  EXPECT_EQ(g.start_sector, 2u);
  EXPECT_EQ(g.end_sector_inclusive, 3u);
  EXPECT_EQ(g.physical_layout, PhysicalLayout::single_validated_frame);
  EXPECT_EQ(g.extent_bytes, g.total_validated_frame_bytes);
  EXPECT_EQ(g.extent_bytes, 4097u);
  EXPECT_EQ(g.intervening_bytes, 0u);
  EXPECT_EQ(g.sensor_frames_per_second, std::nullopt);
  EXPECT_EQ(report->singleton_group_count, 1u);

  // Offsets at the top of the address space neither wrap nor lose the last sector.
  const uint64_t top = UINT64_MAX;
  // The two frames touch at top - 512 and join under a limit of 0. The last sector has to come
  // from the last byte, top - 1, since rounding the end up to a full sector would overflow 64
  // bits.
  auto high = image_scan::group_image_candidates(
      scan_of({made_frame(top - 1024, top - 512), made_frame(top - 512, top)}), {}, 512, 0);
  ASSERT_TRUE(high.ok());
  ASSERT_EQ(high->groups.size(), 1u);
  EXPECT_EQ(high->groups[0].end_sector_inclusive, (top - 1) >> 9);
  EXPECT_EQ(high->groups[0].extent_bytes, 1024u);
}

TEST(RecordingGroups, SectorSizeMustBeANonZeroPowerOfTwo) {
  const braw::FrameScanReport scan = scan_of({made_frame(0, 100)});
  // Beside zero, these cover a multiple of 512 that is no power of two (1536 = 3 * 512), a small
  // odd number, and a value with only its highest and lowest bits set.
  for (uint64_t size : {uint64_t{0}, uint64_t{1536}, uint64_t{3}, uint64_t{0x8000000000000001}}) {
    SCOPED_TRACE(size);
    auto report = image_scan::group_image_candidates(scan, {}, size, 0);
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error().text(), "sector size must be a non-zero power of two");
  }
  // The smallest and the largest power of two that fit in 64 bits are both accepted.
  for (uint64_t size : {uint64_t{1}, uint64_t{512}, uint64_t{1} << 63}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(image_scan::group_image_candidates(scan, {}, size, 0).ok());
  }
}

TEST(RecordingGroups, OnlyValidatedFramesWithAFullProfileAreGrouped) {
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*damage)(braw::FrameCandidate&);
  };
  const std::vector<Case> cases = {
      {"not validated", [](braw::FrameCandidate& c) { c.validated = false; }},
      {"no sample offset", [](braw::FrameCandidate& c) { c.sample_offset.reset(); }},
      {"no end", [](braw::FrameCandidate& c) { c.candidate_end.reset(); }},
      {"no width", [](braw::FrameCandidate& c) { c.width.reset(); }},
      {"no height", [](braw::FrameCandidate& c) { c.height.reset(); }},
      {"no slice columns", [](braw::FrameCandidate& c) { c.slice_columns.reset(); }},
      {"no slice rows", [](braw::FrameCandidate& c) { c.slice_rows.reset(); }},
      {"no slice height", [](braw::FrameCandidate& c) { c.slice_height.reset(); }},
      {"no header size", [](braw::FrameCandidate& c) { c.metadata_header_size.reset(); }},
      {"no atom count", [](braw::FrameCandidate& c) { c.metadata_atom_count.reset(); }},
      {"no layout", [](braw::FrameCandidate& c) { c.metadata_layout_sha256.reset(); }},
      {"an end before the start", [](braw::FrameCandidate& c) { c.candidate_end = 50; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The middle frame lacks something; the outer two still join across its bytes.
    braw::FrameCandidate middle = made_frame(100, 200);
    c.damage(middle);
    // The outer frames are 200 - 100 = 100 bytes apart, exactly the limit given below. Were the
    // middle frame grouped, the count would be 3 and the intervening bytes 0.
    const braw::FrameScanReport scan =
        scan_of({made_frame(0, 100), middle, made_frame(200, 300)});
    auto report = image_scan::group_image_candidates(scan, {}, 512, 100);
    ASSERT_TRUE(report.ok());
    ASSERT_EQ(report->groups.size(), 1u);
    EXPECT_EQ(report->groups[0].frame_count, 2u);
    EXPECT_EQ(report->groups[0].last_candidate_index, 2u);
    EXPECT_EQ(report->groups[0].intervening_bytes, 100u);
    EXPECT_EQ(report->validated_frames_considered, 2u);
    // This counter covers validated frames that lack something. A frame that failed validation is
    // left out of it, which is why the first case expects 0.
    EXPECT_EQ(report->validated_frames_without_grouping_profile,
              middle.validated ? 1u : 0u);
  }

  // With no frame fit for grouping the call still succeeds: the report is empty, and both frames
  // appear only in the counter for missing profiles.
  braw::FrameCandidate incomplete = made_frame(0, 100);
  incomplete.slice_height.reset();
  auto none = image_scan::group_image_candidates(scan_of({incomplete, incomplete}), {}, 512, 0);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->groups.empty());
  EXPECT_EQ(none->group_count, 0u);
  EXPECT_EQ(none->singleton_group_count, 0u);
  EXPECT_EQ(none->validated_frames_considered, 0u);
  EXPECT_EQ(none->validated_frames_without_grouping_profile, 2u);
}

TEST(RecordingGroups, BoundariesOfOtherCandidatesChangeNothing) {
  // Boundaries name candidates by index; one naming a rejected or unknown candidate is inert.
  braw::FrameCandidate rejected = made_frame(100, 200);
  rejected.validated = false;
  // The last frame begins where the first one ends and has the same profile, so nothing but a
  // boundary can separate them.
  const braw::FrameScanReport scan = scan_of({made_frame(0, 100), rejected, made_frame(100, 200)});
  std::vector<image_scan::ContainerBoundary> boundaries(2);
  // A boundary on the rejected candidate is not passed on to the next validated one; otherwise
  // candidate 2 would open a group here.
  boundaries[0].candidate_index = 1;
  boundaries[1].candidate_index = 99;
  auto report = image_scan::group_image_candidates(scan, boundaries, 512, 0);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->group_count, 1u);
  // Naming candidate 2 does split the run, which shows that the single group before came from the
  // indices and not from boundaries being ignored.
  boundaries[1].candidate_index = 2;
  report = image_scan::group_image_candidates(scan, boundaries, 512, 0);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->group_count, 2u);
  EXPECT_EQ(report->validated_container_boundary_count, 1u);
}

TEST(RecordingGroups, GroupingSectionInWrittenOrder) {
  braw::FrameCandidate rated = made_frame(0, 100);
  rated.sensor_rate = braw::SensorRate{25, 1, 25.0};
  braw::FrameScanReport scan = scan_of({rated});
  // Reported in reverse: a scan that reached its limit is written as
  // complete_within_candidate_limit false.
  scan.candidate_limit_reached = true;
  auto report = image_scan::group_image_candidates(scan, {}, 512, 7);
  ASSERT_TRUE(report.ok());
  const std::string text = json::write_pretty(image_scan::grouping_json(*report));
  // The digest made of 0xaa bytes has 32 of them, written as 64 hex digits "a".
  const std::string layout(64, 'a');
  // The comparison is on the whole text, so key order, indentation, the "25.0" form of the rate
  // and the final newline all count. Any change to the written section has to be made here too.
  // The end sector is 0 because the last byte, 99, lies in the first 512.
  EXPECT_EQ(text, R"({
  "grouping_version": 1,
  "assessment": "physical candidate runs; recording identity remains unproven",
  "complete_within_candidate_limit": false,
  "sector_size_bytes": 512,
  "maximum_inter_frame_gap_bytes": 7,
  "validated_frames_considered": 1,
  "validated_frames_without_grouping_profile": 0,
  "groups": [
    {
      "group_id": 1,
      "hypothesis_only": true,
      "start_reason": "first_validated_candidate",
      "profile": {
        "width": 64,
        "height": 40,
        "slice_columns": 2,
        "slice_rows": 3,
        "slice_height": 16,
        "metadata_header_size": 52,
        "metadata_atom_count": 3,
        "metadata_layout_sha256": ")" + layout + R"("
      },
      "first_candidate_index": 0,
      "last_candidate_index": 0,
      "frame_count": 1,
      "start_offset": 0,
      "end_offset_exclusive": 100,
      "extent_bytes": 100,
      "total_validated_frame_bytes": 100,
      "intervening_bytes": 0,
      "largest_inter_frame_gap_bytes": 0,
      "start_sector": 0,
      "end_sector_inclusive": 0,
      "physical_layout": "single_validated_frame",
      "sensor_frames_per_second": 25.0
    }
  ],
  "group_count": 1,
  "singleton_group_count": 1,
  "profile_change_boundary_count": 0,
  "large_gap_boundary_count": 0,
  "overlap_boundary_count": 0,
  "metadata_layout_boundary_count": 0,
  "validated_container_boundary_count": 0,
  "limitations": [
    "filesystem allocation state is reported separately and does not alter grouping",
    "original filenames and directory membership are not reconstructed",
    "same-profile recordings without a surviving validated container boundary can be merged",
    "metadata layout changes are boundaries; metadata value changes are evidence only",
    "semantic timecode continuity is not yet decoded from frame metadata",
    "audio continuity is not yet used for grouping",
    "groups are not repaired BRAW files and are not proof of decode success"
  ]
}
)");

  // Without groups the constant texts stay, and a group without a rate writes null.
  auto empty = image_scan::group_image_candidates(scan_of({}), {}, 512, 7);
  ASSERT_TRUE(empty.ok());
  const json::Value section = image_scan::grouping_json(*empty);
  EXPECT_EQ(section.find("limitations")->as_array()->size(), 7u);
  EXPECT_EQ(*section.find("assessment")->as_string(),
            "physical candidate runs; recording identity remains unproven");
  EXPECT_TRUE(section.find("complete_within_candidate_limit")->as_bool().value());

  auto unrated = image_scan::group_image_candidates(scan_of({made_frame(0, 100)}), {}, 512, 7);
  ASSERT_TRUE(unrated.ok());
  // The section returned by grouping_json is a temporary that ends with this statement, so the
  // groups are kept as a value of their own and not as a pointer into it.
  const json::Value groups = *image_scan::grouping_json(*unrated).find("groups");
  // The key must be present with a null value; if it were left out, find would have no value to
  // return here.
  EXPECT_TRUE(groups.as_array()->at(0).find("sensor_frames_per_second")->is_null());
}

}  // namespace recording_groups_cases
}  // namespace
