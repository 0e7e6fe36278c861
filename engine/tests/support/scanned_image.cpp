/*
 * Runs the scan and catalog commands over an image file and gathers what they leave behind in one
 * ScannedImage. scan_and_catalog() first finds and validates the markers itself, then runs the
 * scan, reads the groups from its report and builds the catalog from that same report. Candidate
 * indices join the two views, so the report and frames.candidates have to number the markers
 * alike. A failed step records a gtest failure; those before the catalog also return early,
 * leaving later fields empty.
 */
#include "support/scanned_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/cli/catalog_recovery_groups_command.h"
#include "engine/cli/scan_device_command.h"
#include "support/memory_source.h"
#include "support/device_stand_in.h"

namespace test_support {

namespace {

// Moves on one byte at a time, so offsets are ascending and overlapping matches count: "aa" in
// "aaa" is found at 0 and 1.
std::vector<uint64_t> find_all(const std::vector<uint8_t>& bytes, std::string_view pattern) {
  std::vector<uint64_t> out;
  if (bytes.size() < pattern.size()) return out;
  for (size_t at = 0; at + pattern.size() <= bytes.size(); ++at)
    if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + at)) out.push_back(at);
  return out;
}

}  // namespace

std::vector<uint8_t> ScannedImage::frame_bytes(uint64_t candidate_index) const {
  // An unknown index throws, but the two optional offsets are used unchecked, so the candidate
  // must have both. candidate_end is exclusive.
  const auto& c = frames.candidates.at(candidate_index);
  return std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(*c.sample_offset),
                              bytes.begin() + static_cast<ptrdiff_t>(*c.candidate_end));
}

std::string write_image(const ScratchDir& dir, braw_builder::Image image, uint64_t sector_size_bytes,
                        const std::string& name) {
  // Padding touches only this copy of the image. With 512-byte sectors, 1,000 bytes leave a tail
  // of 488 and get 24 more; a whole number of sectors gets none, and an empty image gets one full
  // sector.
  const uint64_t tail = image.bytes.size() % sector_size_bytes;
  if (tail != 0 || image.bytes.empty())
    braw_builder::append_filler(image, tail != 0 ? sector_size_bytes - tail : sector_size_bytes);
  return dir.write(name, image.bytes);
}

ScannedImage scan_and_catalog(const ScratchDir& dir, const std::string& image_path,
                              const ScanOptions& options) {
  ScannedImage s;
  s.image_path = image_path;
  const std::string text = read_file(image_path);
  s.bytes.assign(text.begin(), text.end());
  // The argument of value_or is evaluated even when a path was given, so the image file must exist
  // in both cases.
  s.recorded_source_path =
      options.recorded_source_path.value_or(std::filesystem::canonical(image_path).string());
  s.checkpoint_path = dir.file("checkpoint.json");
  s.scan_report_path = dir.file("scan-report.json");
  s.catalog_path = dir.file("catalog.json");
  s.markers = find_all(s.bytes, "bmdf");

  auto validated = braw::validate_frame_markers(MemorySource(s.bytes), s.markers, false);
  EXPECT_TRUE(validated.ok()) << validated.error().text();
  if (!validated.ok()) return s;
  s.frames = std::move(validated).value();

  cli::ScanDeviceArgs args;
  args.device = s.recorded_source_path;
  // The size comes from the image file even when another device is named, so that device has to
  // hold the same bytes.
  args.device_size = s.bytes.size();
  args.report = s.scan_report_path;
  args.checkpoint = s.checkpoint_path;
  args.max_candidates = options.maximum_hits;
  args.chunk_size = options.chunk_size_bytes;
  args.entropy_block_size = 1'048'576;
  args.sector_size = options.sector_size_bytes;
  args.max_frame_gap = options.max_frame_gap_bytes;
  args.acknowledge_no_image = args.acknowledge_source_unmounted = true;
  cli::ScanDeviceServices services;
  services.source_system = std::make_shared<test_support::StandInDevice>();
  std::string summary;
  auto scanned = cli::run_scan_device(args, services, summary);
  EXPECT_TRUE(scanned.ok()) << scanned.error().text();
  if (!scanned.ok()) return s;

  auto report = json::parse(read_file(s.scan_report_path));
  EXPECT_TRUE(report.ok());
  if (!report.ok()) return s;
  const json::Value* grouping = report->find("grouping");
  const json::Value* groups = grouping ? grouping->find("groups") : nullptr;
  EXPECT_TRUE(groups && groups->is_array());
  if (!groups || !groups->is_array()) return s;
  for (const json::Value& g : *groups->as_array()) {
    ScannedGroup group;
    // Each group must have these five keys, since the pointers from find() are used directly; a
    // value that is no unsigned integer becomes 0.
    group.group_id = g.find("group_id")->as_u64().value_or(0);
    group.first_candidate_index = g.find("first_candidate_index")->as_u64().value_or(0);
    group.last_candidate_index = g.find("last_candidate_index")->as_u64().value_or(0);
    group.start_offset = g.find("start_offset")->as_u64().value_or(0);
    group.end_offset_exclusive = g.find("end_offset_exclusive")->as_u64().value_or(0);
    // The last index is inclusive, and the second bound stops a range that runs past the validated
    // markers. A group of 3 to 5 whose candidate 4 failed validation yields 3 and 5.
    for (uint64_t k = group.first_candidate_index; k <= group.last_candidate_index && k < s.frames.candidates.size(); ++k)
      if (s.frames.candidates[k].validated) group.validated_candidates.push_back(k);
    s.groups.push_back(std::move(group));
  }

  std::string printed;
  auto catalogued = cli::run_catalog_recovery_groups(false, s.scan_report_path, s.catalog_path, std::nullopt,
                                                     false, printed);
  EXPECT_TRUE(catalogued.ok()) << catalogued.error().text();
  return s;
}

}  // namespace test_support
