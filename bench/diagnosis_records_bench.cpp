// The diagnosis records at a card's scale: 100,000 validated frame candidates in 2,000
// recording groups. Measured: the candidate catalog with its selection, the preview evidence
// (its frames hashed from a generated source), both embedded identities and the evidence
// sections streamed into a counting sink. Against: json::write_pretty of the same candidate
// list alone (its tree built beforehand, outside the timing), in the same run. The records may
// take at most 2 times as long (best of three each), and the peak resident size may grow by at
// most 3 times the size of that text while they are built and written.
//
//   diagnosis_records_bench [candidates, default 100000] [groups, default 2000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/resident.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "engine/jobs/diagnosis.h"
#include "engine/jobs/diagnosis_evidence.h"
#include "engine/jobs/recovery_job.h"
#include "support/limit_check.h"

namespace {

constexpr double kTimeRatioLimit = 2.0;
constexpr double kMemoryRatioLimit = 3.0;
// Candidates lie back to back in steps of this size. The group offsets and the length of the
// generated source are computed from the same constant, so all of them move together when it
// changes.
constexpr uint64_t kFrameBytes = 262'144;
// Serves both as the cap passed to the preview builder and as the exact number of entries the run
// must return.
constexpr uint64_t kMaximumPreviewEntries = 64;

// Bytes made up on request, so the frames hashed need no file.
class GeneratedSource final : public source::ReadAt {
 public:
  explicit GeneratedSource(uint64_t size) : size_(size) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    // The offset is tested first so that the subtraction cannot wrap. Comparing against the
    // remaining length also avoids the overflow that offset plus buffer size could produce. An
    // empty read exactly at the end still succeeds.
    if (offset > size_ || buffer.size() > size_ - offset) return common::Error("read past the end");
    // Each byte depends only on its absolute position, so a range reads the same however it is
    // split into calls. The product is taken before the shift, and the cast keeps the low eight
    // bits: position 100 gives 13100 >> 3 = 1637, stored as 101.
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>((offset + i) * 131 >> 3);
    return common::ok();
  }
  uint64_t len() const override { return size_; }

 private:
  uint64_t size_;
};

// Makes a candidate whose offsets alone depend on k; all other fields are equal throughout. For k
// = 2 the sample starts at 524288, the marker is at 524292, the picture starts at 525312 and the
// candidate ends at 786432, where k = 3 begins.
braw::FrameCandidate candidate_at(uint64_t k) {
  braw::FrameCandidate c;
  c.sample_offset = k * kFrameBytes;
  c.bmdf_marker_offset = k * kFrameBytes + 4;
  c.metadata_header_size = 1024;
  c.metadata_atom_count = 12;
  c.metadata_layout_sha256.emplace().fill(0xaa);
  c.metadata_bytes_sha256.emplace().fill(0xbb);
  c.sensor_rate = braw::SensorRate{24000, 1001, 23.976023976023978};
  c.picture_offset = k * kFrameBytes + 1024;
  // Header and picture together fill the frame exactly, so the picture ends at candidate_end.
  c.picture_size = static_cast<uint32_t>(kFrameBytes - 1024);
  c.candidate_end = (k + 1) * kFrameBytes;
  c.header_bytes_8_and_9 = std::array<uint8_t, 2>{1, 7};
  c.picture_encoding_version = 1;
  c.picture_quantization_index = 7;
  // The slice figures must agree with each other: 4 columns by 4 rows give the 16 offsets, and 4
  // rows of 864 lines give the height of 3456.
  c.slice_columns = 4;
  c.slice_rows = 4;
  c.width = 6144;
  c.height = 3456;
  c.slice_height = 864;
  c.slice_width_sum = 6144;
  c.slice_offset_count = 16;
  c.first_slice_offset = 320;
  c.last_slice_offset = 200'000;
  c.validated = true;
  for (const char* name : {"marker", "header_size", "atoms", "picture_magic", "picture_size"})
    c.checks.add_text(name, true, "declared size 1024 within 16777216");
  return c;
}

using bench_support::seconds_since;

}  // namespace

int main(int argc, char** argv) {
  const uint64_t candidates = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000;
  const uint64_t group_count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2'000;
  // Text that is not a number parses as 0 and is refused here too. The check protects the division
  // below, and keeps per_group at 1 or more, without which a group's last index could wrap below
  // zero.
  if (group_count == 0 || candidates < group_count) {
    std::fprintf(stderr, "need at least one candidate per group\n");
    return 2;
  }

  braw::FrameScanReport frames;
  frames.candidates.reserve(candidates);
  for (uint64_t k = 0; k < candidates; ++k) frames.candidates.push_back(candidate_at(k));
  frames.candidate_count = frames.validated_count = candidates;
  frames.maximum_non_overlapping_validated_count = candidates;
  image_scan::ImageGroupingReport grouping;
  // The division rounds down and the last group takes the remainder. With 10 candidates in 3
  // groups, per_group is 3 and the inclusive index ranges are 0-2, 3-5 and 6-9, so the last group
  // has 4 frames.
  const uint64_t per_group = candidates / group_count;
  for (uint64_t g = 0; g < group_count; ++g) {
    image_scan::RecordingGroup group;
    group.group_id = g + 1;
    group.first_candidate_index = g * per_group;
    group.last_candidate_index = g + 1 == group_count ? candidates - 1 : (g + 1) * per_group - 1;
    group.frame_count = group.last_candidate_index - group.first_candidate_index + 1;
    group.start_offset = group.first_candidate_index * kFrameBytes;
    group.end_offset_exclusive = (group.last_candidate_index + 1) * kFrameBytes;
    // The two sizes are equal because the frames of a group leave no gaps between them.
    group.total_validated_frame_bytes = group.extent_bytes = group.end_offset_exclusive - group.start_offset;
    group.profile = *image_scan::grouping_profile(frames.candidates[group.first_candidate_index]);
    group.physical_layout = image_scan::PhysicalLayout::exactly_adjacent_validated_frames;
    grouping.groups.push_back(group);
  }
  grouping.group_count = group_count;
  const GeneratedSource source(candidates * kFrameBytes);
  const container::AtomReport atoms;
  const sample_table::SampleTableReport tables;
  const sample_table::BrawIndexCorrelation correlation;
  const braw::PictureScanReport pictures;
  const image_scan::MetadataContinuityReport continuity;
  const image_scan::ContainerBoundaryReport boundaries;
  // The digest is a made-up one of 64 characters, the length of a SHA-256 in hex. The catalog
  // below is given the same string, so change both together.
  const StreamAnalysisSummary stream{.sha256 = std::string(64, 'd'), .bytes_read = source.len()};

  uint64_t records_bytes = 0;
  // One full measured pass. The order follows the data: the preview needs the verdict and the
  // catalog's selected groups, and the identities need the finished catalog and preview. Both stay
  // in memory until the writer is done, so they count toward the peak together.
  const auto records = [&]() -> common::Status {
    const diagnosis::RecoveryDiagnosis verdict =
        diagnosis::diagnose_recovery(atoms, tables, frames, correlation);
    const recovery_job::VideoCandidateCatalog catalog =
        TRY(recovery_job::build_video_candidate_catalog(std::string(64, 'd'), grouping, 2, 32));
    const recovery_job::PreviewEvidenceReport preview = TRY(recovery_job::build_preview_evidence(
        source, frames.candidates, grouping.groups, catalog.selection.selected_group_ids, false,
        verdict, kMaximumPreviewEntries));
    // A shorter preview would hash fewer frames and make the time look better than it is, so the
    // run fails instead.
    if (preview.entry_count != kMaximumPreviewEntries) return common::Error("too few preview entries");
    const recovery_job::EmbeddedIdentity catalog_identity = TRY(recovery_job::embedded_identity(catalog));
    const recovery_job::EmbeddedIdentity preview_identity = TRY(recovery_job::embedded_identity(preview));
    // The counter lives outside the lambda, which runs three times; without the reset the sizes
    // would add up.
    records_bytes = 0;
    // The sink counts each piece and drops it, so the finished text is never collected here and
    // does not add to the measured peak.
    json::PrettyWriter w([&](std::string_view piece) {
      records_bytes += piece.size();
      return common::ok();
    });
    w.begin_object();
    w.key("evidence");
    w.begin_object();
    w.key("assessment");
    w.null();
    TRY(recovery_job::write_evidence_sections(
        w, {stream, frames, pictures, atoms, tables, correlation, verdict, continuity, boundaries, grouping}));
    w.end_object();
    w.key("catalog_identity");
    TRY(json::write(w, catalog_identity));
    w.key("catalog");
    TRY(json::write(w, catalog));
    w.key("selection");
    TRY(json::write(w, catalog.selection));
    w.key("preview_evidence_identity");
    TRY(json::write(w, preview_identity));
    w.key("preview_evidence");
    TRY(json::write(w, preview));
    w.end_object();
    return w.finish();
  };

  // The candidates and groups already exist at this point, so their memory belongs to the baseline
  // and only what the records add is counted.
  bench_support::reset_peak_resident();
  const uint64_t peak_before = bench_support::status_bytes("VmHWM");
  double records_seconds = 1e30;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const common::Status status = records();
    if (!status.ok()) {
      std::fprintf(stderr, "records failed: %s\n", status.error().text().c_str());
      return 1;
    }
    records_seconds = std::min(records_seconds, seconds_since(start));
  }
  // Read before the list is built, since its tree and text would otherwise raise the high-water
  // mark. One reset covers the three runs, so this is the highest peak among them, not the best.
  const uint64_t peak_growth = bench_support::status_bytes("VmHWM") - peak_before;

  // The list's tree is built outside the timing: only json::write_pretty is measured.
  uint64_t list_bytes = 0;
  double list_seconds = 1e30;
  double tree_seconds = 1e30;
  for (int run = 0; run < 3; ++run) {
    auto start = std::chrono::steady_clock::now();
    json::Value list = json::Value::array();
    for (const braw::FrameCandidate& c : frames.candidates) list.push(json::to_json(c));
    tree_seconds = std::min(tree_seconds, seconds_since(start));
    start = std::chrono::steady_clock::now();
    // Only the size is kept; the text itself is a temporary, freed before the clock is read.
    list_bytes = json::write_pretty(list).size();
    list_seconds = std::min(list_seconds, seconds_since(start));
  }

  const double time_ratio = records_seconds / list_seconds;
  const double memory_ratio = static_cast<double>(peak_growth) / static_cast<double>(list_bytes);
  std::printf("candidates %llu in %llu groups; records text %.1f MiB, candidate list text %.1f MiB\n",
              static_cast<unsigned long long>(candidates), static_cast<unsigned long long>(group_count),
              records_bytes / 1048576.0, list_bytes / 1048576.0);
  std::printf("records (catalog, preview of %llu frames, identities, evidence): %.3f s\n",
              static_cast<unsigned long long>(kMaximumPreviewEntries), records_seconds);
  std::printf("write_pretty of the candidate list: %.3f s (its tree built beforehand in %.3f s)\n",
              list_seconds, tree_seconds);
  std::printf("time ratio: %.3f (limit %.1f)\n", time_ratio, kTimeRatioLimit);
  std::printf("peak resident growth: %.1f MiB, %.3f of the list text (limit %.1f)\n",
              peak_growth / 1048576.0, memory_ratio, kMemoryRatioLimit);
  // A ratio exactly at its limit passes. The time to build the tree is printed but takes no part
  // in the verdict.
  const bool ok = time_ratio <= kTimeRatioLimit && memory_ratio <= kMemoryRatioLimit;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
