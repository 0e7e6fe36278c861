#include "engine/scan/allocation_correlation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/scan/braw.h"
#include "engine/scan/continuity.h"
#include "engine/scan/recording_groups.h"
#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/memory_source.h"

namespace {

using braw_builder::FrameSpec;
using image_scan::CandidateRange;
using image_scan::GroupRange;
using test_support::MemorySource;

// A scanned and grouped image: two touching frames, a rejected frame, a frame after a gap
// (joining the first group across the rejected bytes), then a movie start that opens a
// second group, and a frame after filler that joins it with intervening bytes.
struct Scanned {
  braw_builder::Image image;
  braw::FrameScanReport scan;
  image_scan::ImageGroupingReport grouping;
};

Scanned scanned(uint64_t sector_size = 512) {
  Scanned s;
  FrameSpec rejected;
  rejected.picture.magic = {'x', 'x', 'x', 'x'};
  braw_builder::append_frame(s.image, FrameSpec{});  // 0
  braw_builder::append_frame(s.image, FrameSpec{});  // 1
  braw_builder::append_frame(s.image, rejected);     // 2
  braw_builder::append_frame(s.image, FrameSpec{});  // 3
  braw_builder::append_movie_start(s.image, braw_builder::ftyp_atom("bmd "), FrameSpec{});  // 4
  braw_builder::append_filler(s.image, 24);
  braw_builder::append_frame(s.image, FrameSpec{});  // 5
  MemorySource source(s.image.bytes);
  s.scan = braw::validate_frame_markers(source, s.image.marker_offsets, false).value();
  auto boundaries = image_scan::discover_container_boundaries(source, s.scan.candidates).value();
  s.grouping = image_scan::group_image_candidates(s.scan, boundaries.boundaries, sector_size,
                                                  image_scan::kDefaultMaximumInterFrameGapBytes)
                   .value();
  return s;
}

TEST(AllocationCorrelation, TheAnalysisGetsTheWholeCandidateListAndTheGroups) {
  const Scanned s = scanned();
  ASSERT_EQ(s.grouping.group_count, 2u);
  MemorySource source(s.image.bytes);

  int calls = 0;
  std::vector<CandidateRange> candidate_ranges;
  std::vector<GroupRange> group_ranges;
  json::Value section = json::Value::object();
  section.add("analyzer_version", 2u);
  section.add("assessment", "no validated exFAT volume detected at raw, MBR, or GPT volume starts");
  auto result = image_scan::correlate_allocation(
      source, s.scan, s.grouping, 4096,
      [&](const image_scan::AllocationAnalysisInput& input) -> common::Result<json::Value> {
        ++calls;
        EXPECT_EQ(&input.source, &source);
        EXPECT_EQ(input.sector_size_bytes, 4096u);
        // Positions count the rejected candidate: the list is handed over whole.
        EXPECT_EQ(input.candidates.data(), s.scan.candidates.data());
        EXPECT_EQ(input.candidates.size(), 6u);
        EXPECT_EQ(input.groups.data(), s.grouping.groups.data());
        EXPECT_EQ(input.groups.size(), 2u);
        candidate_ranges = image_scan::allocation_candidate_ranges(input.candidates);
        group_ranges = image_scan::allocation_group_ranges(input.groups);
        return section;
      });
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(result->exfat_allocation, section);
  EXPECT_TRUE(std::isfinite(result->allocation_analysis_seconds));
  EXPECT_GE(result->allocation_analysis_seconds, 0.0);

  // The rejected candidate 2 gets no range, and the later ones keep their positions.
  std::vector<uint64_t> indexes;
  for (const CandidateRange& r : candidate_ranges) {
    indexes.push_back(r.candidate_index);
    EXPECT_EQ(r.sample_offset, s.scan.candidates[r.candidate_index].sample_offset);
    EXPECT_EQ(r.end_offset_exclusive, s.scan.candidates[r.candidate_index].candidate_end);
  }
  EXPECT_EQ(indexes, (std::vector<uint64_t>{0, 1, 3, 4, 5}));

  // A group's range runs from its first frame to its last; bytes between frames are flagged.
  const auto& c = s.scan.candidates;
  EXPECT_EQ(group_ranges,
            (std::vector<GroupRange>{{1, *c[0].sample_offset, *c[3].candidate_end, true},
                                     {2, *c[4].sample_offset, *c[5].candidate_end, true}}));
}

TEST(AllocationCorrelation, RangesOfCandidatesAndGroups) {
  braw::FrameCandidate validated;
  validated.validated = true;
  validated.sample_offset = 100;
  validated.candidate_end = 400;
  braw::FrameCandidate no_end = validated;
  no_end.candidate_end.reset();
  braw::FrameCandidate no_start = validated;
  no_start.sample_offset.reset();
  braw::FrameCandidate rejected = validated;
  rejected.validated = false;
  const std::vector<braw::FrameCandidate> candidates = {no_end, no_start, rejected, validated};
  EXPECT_EQ(image_scan::allocation_candidate_ranges(candidates),
            (std::vector<CandidateRange>{{3, 100, 400}}));
  EXPECT_TRUE(image_scan::allocation_candidate_ranges({}).empty());

  image_scan::RecordingGroup touching;
  touching.group_id = 1;
  touching.start_offset = 0;
  touching.end_offset_exclusive = 600;
  touching.frame_count = 2;
  image_scan::RecordingGroup spaced = touching;
  spaced.group_id = 2;
  spaced.start_offset = 700;
  spaced.end_offset_exclusive = 1400;
  spaced.intervening_bytes = 1;
  const std::vector<image_scan::RecordingGroup> groups = {touching, spaced};
  EXPECT_EQ(image_scan::allocation_group_ranges(groups),
            (std::vector<GroupRange>{{1, 0, 600, false}, {2, 700, 1400, true}}));
}

TEST(AllocationCorrelation, AnErrorOfTheAnalysisEndsTheStepUnchanged) {
  // A sector size the grouping accepts but partition discovery refuses: grouping succeeds,
  // then the analysis fails and its message reaches the caller as it stands.
  const Scanned s = scanned(256);
  EXPECT_EQ(s.grouping.sector_size_bytes, 256u);
  MemorySource source(s.image.bytes);
  auto result = image_scan::correlate_allocation(
      source, s.scan, s.grouping, 256,
      [](const image_scan::AllocationAnalysisInput& input) -> common::Result<json::Value> {
        if (input.sector_size_bytes < 512) {
          return common::Error("partition discovery sector size must be a power of two of at "
                               "least 512 bytes",
                               common::ErrorKind::invalid_input);
        }
        return json::Value::object();
      });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text(),
            "partition discovery sector size must be a power of two of at least 512 bytes");
  EXPECT_EQ(result.error().kind, common::ErrorKind::invalid_input);
}

}  // namespace
