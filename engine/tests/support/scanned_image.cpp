#include "support/scanned_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/sha256.h"
#include "engine/cli/catalog_recovery_groups_command.h"
#include "engine/scan/checkpoint.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/sources/resumable_sha256.h"
#include "support/memory_source.h"

namespace test_support {

namespace {

std::vector<uint64_t> find_all(const std::vector<uint8_t>& bytes, std::string_view pattern) {
  std::vector<uint64_t> out;
  if (bytes.size() < pattern.size()) return out;
  for (size_t at = 0; at + pattern.size() <= bytes.size(); ++at)
    if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + at)) out.push_back(at);
  return out;
}

struct Profile {
  uint16_t width, height;
  uint8_t columns, rows;
  uint16_t slice_height;
  uint32_t header, atoms;
  std::string layout;
  bool operator==(const Profile&) const = default;
};

Profile profile_of(const braw::FrameCandidate& c) {
  return {*c.width, *c.height, *c.slice_columns, *c.slice_rows, *c.slice_height,
          *c.metadata_header_size, *c.metadata_atom_count, c.metadata_layout_sha256.value_or("")};
}

json::Value profile_json(const Profile& p) {
  json::Value o = json::Value::object();
  o.add("width", static_cast<unsigned>(p.width));
  o.add("height", static_cast<unsigned>(p.height));
  o.add("slice_columns", static_cast<unsigned>(p.columns));
  o.add("slice_rows", static_cast<unsigned>(p.rows));
  o.add("slice_height", static_cast<unsigned>(p.slice_height));
  o.add("metadata_header_size", p.header);
  o.add("metadata_atom_count", p.atoms);
  o.add("metadata_layout_sha256", p.layout);
  return o;
}

void save_checkpoint(const ScannedImage& s, const ScanOptions& options) {
  combined_scan::CombinedScanOptions scan;
  scan.checkpoint_path = s.checkpoint_path;
  scan.chunk_size_bytes = options.chunk_size_bytes;
  scan.entropy_block_size_bytes = 1'048'576;
  scan.maximum_hits_per_pattern = options.maximum_hits;
  const std::string anchor = *checkpoint::source_anchor_sha256(MemorySource(s.bytes));
  combined_scan::CombinedCheckpoint c =
      combined_scan::fresh_checkpoint({s.recorded_source_path, anchor}, s.bytes.size(), scan);
  for (uint64_t at = 0; at < s.bytes.size(); at += options.chunk_size_bytes) {
    const uint64_t n = std::min<uint64_t>(options.chunk_size_bytes, s.bytes.size() - at);
    c.range_sha256->push_back(common::to_hex(common::sha256(s.bytes.data() + at, n)));
  }
  resumable_sha256::ResumableSha256 hash;
  hash.update(s.bytes.data(), s.bytes.size());
  std::vector<analysis::PatternHits> hits = {{s.markers, false}, {find_all(s.bytes, "braw"), false}};
  auto saved = combined_scan::save_checkpoint(s.checkpoint_path, c, s.bytes.size(), hash, {}, hits, {},
                                              false, s.bytes.size(), true);
  ASSERT_TRUE(saved.ok()) << saved.error().text();
}

json::Value scan_report(const ScannedImage& s) {
  const auto& cands = s.frames.candidates;
  json::Value groups = json::Value::array();
  json::Value correlations = json::Value::array();
  for (const auto& g : s.groups) {
    uint64_t total = 0, gaps = 0, largest = 0;
    for (size_t k = 0; k < g.validated_candidates.size(); ++k) {
      const auto& c = cands[g.validated_candidates[k]];
      total += *c.candidate_end - *c.sample_offset;
      if (k > 0) {
        const uint64_t gap = *c.sample_offset - *cands[g.validated_candidates[k - 1]].candidate_end;
        gaps += gap;
        largest = std::max(largest, gap);
      }
    }
    json::Value group = json::Value::object();
    group.add("group_id", g.group_id);
    group.add("first_candidate_index", g.first_candidate_index);
    group.add("last_candidate_index", g.last_candidate_index);
    group.add("frame_count", static_cast<uint64_t>(g.validated_candidates.size()));
    group.add("start_offset", g.start_offset);
    group.add("end_offset_exclusive", g.end_offset_exclusive);
    group.add("extent_bytes", g.end_offset_exclusive - g.start_offset);
    group.add("total_validated_frame_bytes", total);
    group.add("intervening_bytes", gaps);
    group.add("largest_inter_frame_gap_bytes", largest);
    group.add("start_reason", g.group_id == 1 ? "first_validated_candidate" : "physical_gap_exceeds_limit");
    group.add("physical_layout", g.validated_candidates.size() == 1 ? "single_validated_frame"
                                 : gaps == 0 ? "exactly_adjacent_validated_frames"
                                             : "intervening_bytes_between_validated_frames");
    group.add("profile", profile_json(profile_of(cands[g.validated_candidates.front()])));
    groups.push(std::move(group));

    json::Value correlation = json::Value::object();
    correlation.add("group_id", g.group_id);
    correlation.add("classification", "available_for_allocation");
    correlation.add("clusters_intersected", 1);
    correlation.add("allocated_clusters", 0);
    correlation.add("available_clusters", 1);
    correlations.push(std::move(correlation));
  }

  json::Value doc = json::Value::object();
  doc.add("schema_version", 5);
  json::Value source = json::Value::object();
  source.add("path", s.recorded_source_path);
  source.add("size_bytes", static_cast<uint64_t>(s.bytes.size()));
  source.add("source_open_mode", "read-only direct device");
  doc.add("source", std::move(source));
  json::Value stream = json::Value::object();
  stream.add("sha256", common::to_hex(common::sha256(s.bytes.data(), s.bytes.size())));
  stream.add("bytes_read", static_cast<uint64_t>(s.bytes.size()));
  doc.add("stream_analysis", std::move(stream));
  doc.add("frame_scan", braw::frame_scan_json(s.frames));
  json::Value grouping = json::Value::object();
  grouping.add("group_count", static_cast<uint64_t>(s.groups.size()));
  grouping.add("groups", std::move(groups));
  doc.add("grouping", std::move(grouping));
  json::Value summary = json::Value::object();
  summary.add("validated_candidates_correlated", s.frames.validated_count);
  summary.add("allocated_candidates", 0);
  summary.add("available_candidates", s.frames.validated_count);
  summary.add("mixed_candidates", 0);
  summary.add("outside_cluster_heap_candidates", 0);
  summary.add("bitmap_unavailable_candidates", 0);
  json::Value exfat = json::Value::object();
  exfat.add("summary", std::move(summary));
  exfat.add("group_correlations", std::move(correlations));
  doc.add("exfat_allocation", std::move(exfat));
  return doc;
}

}  // namespace

std::vector<uint8_t> ScannedImage::frame_bytes(uint64_t candidate_index) const {
  const auto& c = frames.candidates.at(candidate_index);
  return std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(*c.sample_offset),
                              bytes.begin() + static_cast<ptrdiff_t>(*c.candidate_end));
}

std::string write_image(const ScratchDir& dir, braw_builder::Image image, uint64_t sector_size_bytes,
                        const std::string& name) {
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

  const auto& cands = s.frames.candidates;
  for (uint64_t k = 0; k < cands.size(); ++k) {
    if (!cands[k].validated) continue;
    ScannedGroup* last = s.groups.empty() ? nullptr : &s.groups.back();
    bool joins = false;
    if (last) {
      const auto& previous = cands[last->validated_candidates.back()];
      joins = *cands[k].sample_offset >= *previous.candidate_end &&
              *cands[k].sample_offset - *previous.candidate_end <= options.max_frame_gap_bytes &&
              profile_of(cands[k]) == profile_of(previous);
    }
    if (!joins) {
      ScannedGroup g;
      g.group_id = s.groups.size() + 1;
      g.first_candidate_index = k;
      g.start_offset = *cands[k].sample_offset;
      s.groups.push_back(g);
      last = &s.groups.back();
    }
    last->validated_candidates.push_back(k);
    last->last_candidate_index = k;
    last->end_offset_exclusive = *cands[k].candidate_end;
  }

  save_checkpoint(s, options);
  ScratchDir::write_at(s.scan_report_path, json::write_pretty(scan_report(s)));
  std::string printed;
  auto catalogued = cli::run_catalog_recovery_groups(false, s.scan_report_path, s.catalog_path, std::nullopt,
                                                     false, printed);
  EXPECT_TRUE(catalogued.ok()) << catalogued.error().text();
  return s;
}

}  // namespace test_support
