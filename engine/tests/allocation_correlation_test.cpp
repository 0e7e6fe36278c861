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
        // What the analysis reads of the groups: ids, ranges and intervening bytes.
        const auto& c = s.scan.candidates;
        EXPECT_EQ(input.groups[0].group_id, 1u);
        EXPECT_EQ(input.groups[0].start_offset, c[0].sample_offset);
        EXPECT_EQ(input.groups[0].end_offset_exclusive, c[3].candidate_end);
        EXPECT_NE(input.groups[0].intervening_bytes, 0u);  // the rejected frame's bytes
        EXPECT_EQ(input.groups[1].group_id, 2u);
        EXPECT_EQ(input.groups[1].start_offset, c[4].sample_offset);
        EXPECT_EQ(input.groups[1].end_offset_exclusive, c[5].candidate_end);
        EXPECT_EQ(input.groups[1].intervening_bytes, 24u);
        return section;
      });
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(result->exfat_allocation, section);
  EXPECT_TRUE(std::isfinite(result->allocation_analysis_seconds));
  EXPECT_GE(result->allocation_analysis_seconds, 0.0);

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
