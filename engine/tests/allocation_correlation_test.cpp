/*
 * Checks the step that ties scanned frames and their groups to exFAT allocation, first with a
 * lambda in place of the analysis, then with the real exFAT one. Images are built in memory, their
 * markers validated, container boundaries found and the candidates grouped, in that order, because
 * each step takes the result of the one before. The same bytes, scan and grouping then go to
 * correlate_allocation, and its exFAT section is read back mostly as JSON. Candidate indices are
 * positions in the full scan list, rejected frames included, so the expected lists skip a number
 * where a frame was rejected. The last test writes frames into the clusters of files in a real
 * volume, so that allocated and freed space can be told apart.
 */
#include "engine/scan/allocation_correlation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/braw/braw.h"
#include "engine/scan/continuity.h"
#include "engine/scan/recording_groups.h"
#include "engine/filesystems/exfat.h"
#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/gz_fixture.h"
#include "engine/tests/support/json_round_trip.h"
#include "engine/tests/support/memory_source.h"

namespace {
namespace allocation_correlation_cases {

using braw_builder::FrameSpec;
using test_support::MemorySource;

// A scanned and grouped image: two touching frames, a rejected frame, a frame after a gap
// (joining the first group across the rejected bytes), then a movie start that opens a
// second group, and a frame after filler that joins it with intervening bytes.
struct Scanned {
  // Kept because the source used for scanning is local to scanned(); each test opens its own
  // source over these bytes.
  braw_builder::Image image;
  braw::FrameScanReport scan;
  image_scan::ImageGroupingReport grouping;
};

// The sector size reaches only the grouping; the scan and the boundary search do not take it. The
// numbers beside the appended frames are their positions in scan.candidates.
Scanned scanned(uint64_t sector_size = 512) {
  Scanned s;
  FrameSpec rejected;
  // A wrong picture magic gets the frame rejected, yet its marker is still handed to the scan, so
  // it keeps position 2 in the candidate list.
  rejected.picture.magic = {'x', 'x', 'x', 'x'};
  braw_builder::append_frame(s.image, FrameSpec{});  // 0
  braw_builder::append_frame(s.image, FrameSpec{});  // 1
  braw_builder::append_frame(s.image, rejected);     // 2
  braw_builder::append_frame(s.image, FrameSpec{});  // 3
  braw_builder::append_movie_start(s.image, braw_builder::ftyp_atom("bmd "), FrameSpec{});  // 4
  // These 24 bytes between frames 4 and 5 are what the second group must report as intervening
  // bytes.
  braw_builder::append_filler(s.image, 24);
  braw_builder::append_frame(s.image, FrameSpec{});  // 5
  MemorySource source(s.image.bytes);
  s.scan = braw::validate_frame_markers(source, s.image.marker_offsets, false).value();
  // The boundary found at the movie start is what opens the second group; without it nothing here
  // separates frame 4 from frame 3.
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

  // The expectations on the input sit inside the lambda, so a step that never called it would pass
  // them unseen; the count of 1 checked afterwards rules that out.
  int calls = 0;
  exfat::ExfatAnalysisReport section;
  // A text that differs from a default report, so the equality check on the result shows that the
  // returned section was passed on.
  section.assessment = "no validated exFAT volume detected at raw, MBR, or GPT volume starts";
  auto result = image_scan::correlate_allocation(
      source, s.scan, s.grouping, 4096,
      [&](const image_scan::AllocationAnalysisInput& input) -> common::Result<exfat::ExfatAnalysisReport> {
        ++calls;
        // Addresses are compared, here and for the two data pointers, so passing a copy with equal
        // contents would fail.
        EXPECT_EQ(&input.source, &source);
        // The image was grouped with 512; 4096 arriving here shows that the size comes from the
        // call and not from the grouping.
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
        // The first group runs from candidate 0 to the end of candidate 3, with rejected candidate
        // 2 inside its range.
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
  // A measured time has no value to expect, so only its being finite and not negative is checked.
  EXPECT_TRUE(std::isfinite(result->allocation_analysis_seconds));
  EXPECT_GE(result->allocation_analysis_seconds, 0.0);

}

// ---------------------------------------------------------------------------------------
// The real exFAT analysis

std::vector<std::string> texts_of(const json::Value& list, std::string_view key) {
  std::vector<std::string> out;
  for (const json::Value& item : *list.as_array()) out.push_back(*item.find(key)->as_string());
  return out;
}

std::vector<uint64_t> numbers_of(const json::Value& list, std::string_view key) {
  std::vector<uint64_t> out;
  for (const json::Value& item : *list.as_array()) out.push_back(item.find(key)->as_u64().value());
  return out;
}

// For arrays of bare numbers, such as the overlapping candidate indices of a file; numbers_of is
// for arrays of objects.
std::vector<uint64_t> numbers_in(const json::Value& list) {
  std::vector<uint64_t> out;
  for (const json::Value& item : *list.as_array()) out.push_back(item.as_u64().value());
  return out;
}

// Returns the first entry with that name, or nullptr. The pointer leads into section, which must
// outlive it.
const json::Value* root_file(const json::Value& section, std::string_view name) {
  for (const json::Value& f : *section.find("root_directory_files")->as_array()) {
    if (*f.find("file_name")->as_string() == name) return &f;
  }
  return nullptr;
}

TEST(AllocationCorrelation, FramesOfAnImageWithoutExfatLieOutsideEveryHeap) {
  const Scanned s = scanned();
  MemorySource source(s.image.bytes);
  auto result = image_scan::correlate_allocation(source, s.scan, s.grouping, 512,
                                                 image_scan::exfat_allocation_analysis());
  ASSERT_TRUE(result.ok()) << result.error().text();
  const json::Value section = exfat::to_json(result->exfat_allocation);
  EXPECT_EQ(*section.find("assessment")->as_string(),
            "no validated exFAT volume detected at raw, MBR, or GPT volume starts");
  EXPECT_EQ(section.find("volume_count")->as_u64(), 0u);

  // The rejected candidate 2 is skipped and the later ones keep their positions.
  const json::Value& candidates = *section.find("candidate_correlations");
  EXPECT_EQ(numbers_of(candidates, "candidate_index"), (std::vector<uint64_t>{0, 1, 3, 4, 5}));
  // The third listed item is candidate 3, not 2; comparing its offset shows that index and offset
  // belong to the same frame.
  EXPECT_EQ(numbers_of(candidates, "sample_offset")[2], s.scan.candidates[3].sample_offset);
  for (const json::Value& c : *candidates.as_array()) {
    EXPECT_EQ(*c.find("classification")->as_string(), "outside_exfat_cluster_heap");
    // The member must be present and hold null: find has to return a value here, not a null
    // pointer.
    EXPECT_TRUE(c.find("volume_index")->is_null());
    EXPECT_TRUE(c.find("first_cluster")->is_null());
  }
  const json::Value& groups = *section.find("group_correlations");
  EXPECT_EQ(numbers_of(groups, "group_id"), (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(numbers_of(groups, "start_offset"),
            (std::vector<uint64_t>{s.grouping.groups[0].start_offset,
                                   s.grouping.groups[1].start_offset}));
  EXPECT_EQ(numbers_of(groups, "end_offset_exclusive"),
            (std::vector<uint64_t>{s.grouping.groups[0].end_offset_exclusive,
                                   s.grouping.groups[1].end_offset_exclusive}));
  // Six candidates less the rejected one.
  EXPECT_EQ(section.find("summary")->find("outside_cluster_heap_candidates")->as_u64(), 5u);

  // Touching frames make a group whose range holds no bytes between frames.
  braw_builder::Image touching;
  braw_builder::append_frame(touching, FrameSpec{});
  braw_builder::append_frame(touching, FrameSpec{});
  MemorySource touching_source(touching.bytes);
  const auto scan = braw::validate_frame_markers(touching_source, touching.marker_offsets, false);
  // No boundaries and a largest gap of 0: no group can hold bytes between its frames, so the flag
  // read below must be false.
  const auto grouping = image_scan::group_image_candidates(*scan, {}, 512, 0);
  auto adjacent = image_scan::correlate_allocation(touching_source, *scan, *grouping, 512,
                                                   image_scan::exfat_allocation_analysis());
  ASSERT_TRUE(adjacent.ok());
  const json::Value whole = exfat::to_json(adjacent->exfat_allocation);
  const json::Value& only = whole.find("group_correlations")->as_array()->at(0);
  EXPECT_FALSE(only.find("includes_inter_frame_bytes")->as_bool().value());
}

TEST(AllocationCorrelation, ASectorSizeThatGroupsButCannotBeDiscoveredFailsTheStep) {
  // The grouping accepts 256; partition discovery does not, and its message stands unchanged.
  const Scanned s = scanned(256);
  MemorySource source(s.image.bytes);
  auto result = image_scan::correlate_allocation(source, s.scan, s.grouping, 256,
                                                 image_scan::exfat_allocation_analysis());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text(),
            "partition discovery sector size must be a power of two of at least 512 bytes");
}

// Overwrites `bytes` at `at` with a built image's bytes and returns its marker offsets there.
std::vector<uint64_t> lay_into(std::vector<uint8_t>& bytes, uint64_t at,
                               const braw_builder::Image& image) {
  // The copy writes in place and does not grow the vector, so at plus the image size must stay
  // within bytes. A marker at 100 in an image laid at 4096 is returned as 4196.
  std::copy(image.bytes.begin(), image.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  std::vector<uint64_t> markers;
  for (uint64_t m : image.marker_offsets) markers.push_back(at + m);
  return markers;
}

TEST(AllocationCorrelation, RecordingsLaidIntoTheFilesOfARealExfatVolume) {
  std::vector<uint8_t> bytes = load_gz_fixture("exfat/exfat-volume.img.gz");
  // Zero means not found. It cannot be a real result, because the cluster heap lies after the
  // volume's boot sectors.
  uint64_t clip = 0;
  uint64_t deleted = 0;
  {
    // The volume is parsed before any frame is written, so both offsets come from the fixture as
    // it was made.
    MemorySource pristine(bytes);
    auto parsed = exfat::parse_volume(pristine, 0, "raw_volume_start");
    ASSERT_TRUE(parsed.ok() && parsed->has_value());
    const exfat::ParsedVolume& volume = **parsed;
    for (const auto& f : volume.root_files) {
      // exFAT numbers its clusters from 2, so cluster 5 starts three cluster sizes into the heap.
      // The difference is widened to 64 bits before the multiplication, which keeps a large offset
      // from wrapping.
      const uint64_t start = volume.cluster_heap_offset_bytes_absolute +
                             uint64_t{f.first_cluster - 2} * volume.cluster_size_bytes;
      if (f.file_name == "A001.BRAW") clip = start;
      if (f.file_name == "deleted-clip.braw") deleted = start;
    }
  }
  ASSERT_NE(clip, 0u);
  ASSERT_NE(deleted, 0u);
  // The markers of the clip are listed before those of the deleted file; this order of offsets
  // keeps the list ascending and gives the candidates the positions 0 to 3 and 4 to 5.
  ASSERT_LT(clip, deleted);

  // The clip still in the directory: three touching frames and a rejected one (candidates 0
  // to 3). The deleted clip's freed clusters: a movie start with two frames (4 and 5).
  braw_builder::Image present;
  for (int i = 0; i < 3; ++i) braw_builder::append_frame(present, FrameSpec{});
  FrameSpec rejected;
  rejected.picture.magic = {'x', 'x', 'x', 'x'};
  braw_builder::append_frame(present, rejected);
  braw_builder::Image gone;
  braw_builder::append_movie_start(gone, braw_builder::ftyp_atom("bmd ", {"qt  "}), FrameSpec{});
  braw_builder::append_frame(gone, FrameSpec{});
  std::vector<uint64_t> markers = lay_into(bytes, clip, present);
  for (uint64_t m : lay_into(bytes, deleted, gone)) markers.push_back(m);

  MemorySource source(bytes);
  auto scan = braw::validate_frame_markers(source, markers, false);
  ASSERT_TRUE(scan.ok());
  // Six markers, one of them on the rejected frame.
  ASSERT_EQ(scan->validated_count, 5u);
  auto boundaries = image_scan::discover_container_boundaries(source, scan->candidates);
  ASSERT_TRUE(boundaries.ok());
  auto grouping = image_scan::group_image_candidates(*scan, boundaries->boundaries, 512,
                                                     image_scan::kDefaultMaximumInterFrameGapBytes);
  ASSERT_TRUE(grouping.ok());
  ASSERT_EQ(grouping->group_count, 2u);
  // The second group must open because of the movie start, not merely because the two files lie
  // apart.
  EXPECT_EQ(grouping->groups[1].start_reason, image_scan::GroupStartReason::validated_container_boundary);

  auto result = image_scan::correlate_allocation(source, *scan, *grouping, 512,
                                                 image_scan::exfat_allocation_analysis());
  ASSERT_TRUE(result.ok()) << result.error().text();
  const json::Value section = exfat::to_json(result->exfat_allocation);
  EXPECT_EQ(*section.find("assessment")->as_string(),
            "validated exFAT allocation bitmap available for every detected volume");
  // The report writes the section from the record piece by piece: on a real card, the text of
  // the tree built by hand, in both layouts, and it reads back to the same record.
  test_support::expect_json_round_trip(result->exfat_allocation);
  EXPECT_EQ(test_support::streamed_json(result->exfat_allocation, true), json::write_pretty(section));

  const json::Value& candidates = *section.find("candidate_correlations");
  // Index 3 is the rejected frame at the end of the clip.
  EXPECT_EQ(numbers_of(candidates, "candidate_index"), (std::vector<uint64_t>{0, 1, 2, 4, 5}));
  EXPECT_EQ(texts_of(candidates, "classification"),
            (std::vector<std::string>{"allocated", "allocated", "allocated",
                                      "available_for_allocation", "available_for_allocation"}));
  const json::Value& groups = *section.find("group_correlations");
  EXPECT_EQ(numbers_of(groups, "group_id"), (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(texts_of(groups, "classification"),
            (std::vector<std::string>{"allocated", "available_for_allocation"}));
  // Volumes are numbered from 1, and both groups lie in the one volume of the fixture.
  EXPECT_EQ(numbers_of(groups, "volume_index"), (std::vector<uint64_t>{1, 1}));

  const json::Value* present_file = root_file(section, "A001.BRAW");
  ASSERT_NE(present_file, nullptr);
  // The file's list uses the same scan positions as the candidate list, and again leaves out
  // rejected candidate 3.
  EXPECT_EQ(numbers_in(*present_file->find("overlapping_candidate_indices")),
            (std::vector<uint64_t>{0, 1, 2}));
  EXPECT_EQ(numbers_in(*present_file->find("overlapping_group_ids")), (std::vector<uint64_t>{1}));
  const json::Value* deleted_file = root_file(section, "deleted-clip.braw");
  ASSERT_NE(deleted_file, nullptr);
  // The directory entry is still found after deletion, so frames in freed clusters can be tied to
  // a file name.
  EXPECT_EQ(*deleted_file->find("entry_state")->as_string(), "deleted_candidate");
  // Full containment is the stricter check: both frames must lie wholly inside the clusters
  // credited to the deleted file.
  EXPECT_EQ(numbers_in(*deleted_file->find("fully_contained_candidate_indices")),
            (std::vector<uint64_t>{4, 5}));
  EXPECT_EQ(numbers_in(*deleted_file->find("overlapping_group_ids")), (std::vector<uint64_t>{2}));

  const json::Value& summary = *section.find("summary");
  // Three allocated and two available candidates account for all five.
  EXPECT_EQ(summary.find("validated_candidates_correlated")->as_u64(), 5u);
  EXPECT_EQ(summary.find("allocated_candidates")->as_u64(), 3u);
  EXPECT_EQ(summary.find("available_candidates")->as_u64(), 2u);
}

}  // namespace allocation_correlation_cases
}  // namespace
