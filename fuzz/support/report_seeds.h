// A device scan report and the recovery catalog made from it, as the scan and the catalog
// command write them, for the readers of both: BRAW frames built into a small exFAT card (one
// recording in a file, one in a deleted file's freed clusters, one starting a movie), scanned
// by the engine's own validation, grouping and allocation analysis.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "engine/recovery/catalog.h"
#include "engine/recovery/scan_evidence.h"
#include "engine/scan/allocation_correlation.h"
#include "engine/braw/braw.h"
#include "engine/scan/continuity.h"
#include "engine/scan/device_scan_report.h"
#include "engine/scan/recording_groups.h"
#include "fuzz/support/exfat_seeds.h"
#include "fuzz/support/fuzz_target.h"
#include "support/braw_builder.h"

namespace fuzz {

// Lays two recordings into the volume, each in one contiguous run of clusters from cluster 40 on.
// No directory entry is added for either; only the allocation bitmap tells them apart.
inline std::vector<uint8_t> sample_card() {
  exfat_test::ExfatImage volume = small_exfat_volume(512);
  braw_builder::Image first;
  for (int k = 0; k < 3; ++k) braw_builder::append_frame(first, braw_builder::FrameSpec{});
  braw_builder::Image second;
  braw_builder::FrameSpec wide;
  wide.picture.width = 128;
  braw_builder::append_movie_start(second, braw_builder::ftyp_atom("qt  ", {"qt  "}), wide);
  braw_builder::append_frame(second, wide);
  uint32_t cluster = 40;
  for (const auto* recording : {&first, &second}) {
    const uint64_t at = exfat_test::cluster_offset(volume, cluster);
    // Nothing checks the room left, so a longer recording or a smaller volume could write past the
    // image's end.
    std::memcpy(volume.bytes.data() + at, recording->bytes.data(), recording->bytes.size());
    // Rounds up to whole 512-byte clusters: 1025 bytes take 3. The figure must follow the cluster
    // size `small_exfat_volume` sets.
    const uint32_t clusters = static_cast<uint32_t>((recording->bytes.size() + 511) / 512);
    // Only the first recording's clusters are marked in use; the second's bytes are there, but
    // this loop leaves its clusters unmarked.
    if (recording == &first)
      for (uint32_t c = cluster; c < cluster + clusters; ++c) exfat_test::set_allocated(volume, c, true);
    // Leaves 30 clusters between the recordings, so they do not touch.
    cluster += clusters + 30;
  }
  return volume.bytes;
}

// Runs the analyses in the order their inputs demand: frames first, then pictures and container
// boundaries, which take the frame candidates, then the grouping, which takes the boundaries, and
// last the allocation, which takes the grouping. Each `.value()` assumes success, which rests on
// the card being fixed; a change to `sample_card` can break that.
inline std::string sample_scan_report_text() {
  const std::vector<uint8_t> card = sample_card();
  const SpanSource source(card);
  DeviceScanOutput report;
  report.validation_checks_path = "/var/tmp/scan/validation-checks-1.jsonl.gz";
  // At most 64 markers are handed on, so a card with more would be reported only in part.
  report.frame_scan = braw::validate_frame_markers(source, find_all(card, "bmdf", 64), false).value();
  report.picture_scan =
      braw::validate_picture_markers(source, find_all(card, "braw", 64), false, report.frame_scan.candidates).value();
  report.metadata_continuity = image_scan::analyze_metadata_continuity(report.frame_scan.candidates);
  report.container_boundaries = image_scan::discover_container_boundaries(source, report.frame_scan.candidates).value();
  report.grouping =
      image_scan::group_image_candidates(report.frame_scan, report.container_boundaries.boundaries, 512, 4096).value();
  report.exfat_allocation = image_scan::correlate_allocation(source, report.frame_scan, report.grouping, 512,
                                                             image_scan::exfat_allocation_analysis())
                                .value()
                                .exfat_allocation;
  // The paths in this report are only text stored in it; nothing is opened or written there.
  report.execution.checkpoint_path = "/var/tmp/scan/checkpoint.json";
  // The marker offset, source size, bytes read and digest all describe the whole card, as after a
  // scan that reached its end. Change them together.
  report.execution.final_marker_scan_offset = card.size();
  report.source.path = "/dev/sdb";
  report.source.size_bytes = card.size();
  report.geometry = device_scan_geometry(card.size(), 512);
  report.stream_analysis.sha256 =
      common::sha256_hex(std::string_view(reinterpret_cast<const char*>(card.data()), card.size()));
  report.stream_analysis.bytes_read = card.size();
  // No entropy is counted here; only the block size is filled in.
  report.stream_analysis.entropy.block_size = 1'048'576;
  return json::write_pretty(to_json(report));
}

// The catalog of a report text, or the reason there is none.
inline common::Result<std::string> catalog_text_of(const std::string& report_text) {
  json::TextByteSource bytes(report_text);
  json::StreamReader in(bytes);
  // `TRY` returns a parse error to the caller at once, so no catalog is built from a report that
  // was refused.
  const recovery_catalog::ScanEvidence evidence = TRY(recovery_catalog::parse_scan_evidence(in));
  // Size and digest are taken from the very text parsed above. The same report formatted
  // differently would give another fingerprint, so a reader comparing the two needs this exact
  // text.
  const recovery_catalog::ReportFingerprint fingerprint{"/var/tmp/scan/device-scan-report.json", report_text.size(),
                                                        common::sha256_hex(report_text)};
  // The callback answers ok whatever it is given, so it never turns anything away; a refusal can
  // come only from the builder itself.
  const auto catalog = TRY(recovery_catalog::build_recovery_catalog_with_policy(
      evidence, fingerprint, true, [](std::string_view, std::string_view, uint64_t, uint64_t) { return common::ok(); }));
  return recovery_catalog::catalog_document_text(catalog);
}

}  // namespace fuzz
