// The evidence of a completed device scan of a generated image, made by the engine itself: the
// "scan-device" command run over the image (a regular file standing in for the device through
// the source's seam, or the loop device it is attached to), which leaves the combined checkpoint
// with its block digests and the scan report, and the recovery catalog built from that report
// by "catalog-recovery-groups". The description below repeats, for the tests' convenience, what
// the scan found: every "bmdf" marker, the validation of each, and the report's groups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/braw/braw.h"
#include "support/braw_builder.h"
#include "support/scratch_dir.h"

namespace test_support {

struct ScanOptions {
  uint64_t chunk_size_bytes = 65'536;  // also the size of the verified blocks
  uint64_t max_frame_gap_bytes = 1'048'576;
  uint64_t maximum_hits = 1'000;
  uint64_t sector_size_bytes = 512;
  // The device the scan runs on and records; default: the image's canonical path, which stands
  // in for a device.
  std::optional<std::string> recorded_source_path;
};

struct ScannedGroup {
  uint64_t group_id = 0;
  uint64_t first_candidate_index = 0;
  uint64_t last_candidate_index = 0;
  std::vector<uint64_t> validated_candidates;  // candidate indices, ascending
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
};

struct ScannedImage {
  std::string image_path;
  std::vector<uint8_t> bytes;
  std::string recorded_source_path;
  std::string checkpoint_path;
  std::string scan_report_path;
  std::string catalog_path;
  std::vector<uint64_t> markers;  // every "bmdf" in the image: the checkpoint's marker list
  braw::FrameScanReport frames;   // the validation of every marker, by candidate index
  std::vector<ScannedGroup> groups;

  // The bytes of candidate `index`'s frame, as laid down.
  std::vector<uint8_t> frame_bytes(uint64_t candidate_index) const;
};

// Writes the image padded with zeros to whole sectors as `name` in the folder; returns its path.
std::string write_image(const ScratchDir& dir, braw_builder::Image image, uint64_t sector_size_bytes = 512,
                        const std::string& name = "card.img");

// Scans the image file at `image_path` (or the device of `recorded_source_path`), writes
// "checkpoint.json", "scan-report.json", the validation-check file and "catalog.json" into the
// folder, and describes what it found. Fails the calling test (through
// gtest assertions) when a step fails.
ScannedImage scan_and_catalog(const ScratchDir& dir, const std::string& image_path,
                              const ScanOptions& options = {});

}  // namespace test_support
