// Two analyses over the validated frames of a frame scan, run before the frames are grouped:
//
// - Metadata continuity compares each validated frame's metadata with the next validated
//   frame's: the layout fingerprint (atom sizes and types) and the exact fingerprint (the
//   header bytes). It is evidence for the reader only; the grouping draws its own boundary
//   from a layout change.
// - Container boundaries are validated frames that are the first sample of a QuickTime
//   movie: directly preceded by an "mdat" atom header whose declared size covers the frame,
//   optionally preceded by an "ftyp" or a "wide" atom. The grouping starts a new group at each.
//
// Candidate indexes are 0-based positions in the frame scan's candidate list. Both functions
// run on the calling thread; the reports own all their texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/braw/braw.h"
#include "engine/sources/read_at.h"

namespace image_scan {

inline constexpr uint32_t kContinuityAnalyzerVersion = 1;
inline constexpr uint32_t kContainerBoundaryDetectorVersion = 1;
// How far before an "mdat" header an "ftyp" atom is looked for.
inline constexpr uint64_t kContainerPrefixWindowBytes = 4096;

struct LayoutChangeBoundary {
  uint64_t earlier_candidate_index = 0;
  uint64_t later_candidate_index = 0;
  uint64_t earlier_sample_offset = 0;  // 0 when the candidate has none
  uint64_t later_sample_offset = 0;    // 0 when the candidate has none
  std::string earlier_layout_sha256;
  std::string later_layout_sha256;

  friend bool operator==(const LayoutChangeBoundary&, const LayoutChangeBoundary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<LayoutChangeBoundary>) {
  using R = json::declared<LayoutChangeBoundary, N>;
  return json::record<R>("LayoutChangeBoundary",
                         json::required("earlier_candidate_index", &R::earlier_candidate_index),
                         json::required("later_candidate_index", &R::later_candidate_index),
                         json::required("earlier_sample_offset", &R::earlier_sample_offset),
                         json::required("later_sample_offset", &R::later_sample_offset),
                         json::required("earlier_layout_sha256", &R::earlier_layout_sha256),
                         json::required("later_layout_sha256", &R::later_layout_sha256));
}

struct MetadataContinuityReport {
  uint32_t analyzer_version = kContinuityAnalyzerVersion;
  std::string assessment;
  uint64_t exact_fingerprint_maximum_header_bytes = braw::kMaximumFingerprintedHeaderBytes;
  uint64_t validated_frames_considered = 0;
  uint64_t validated_frames_without_layout_fingerprint = 0;
  uint64_t unique_layout_fingerprint_count = 0;
  uint64_t unique_exact_metadata_fingerprint_count = 0;
  uint64_t adjacent_pairs_considered = 0;
  uint64_t adjacent_same_layout_count = 0;
  uint64_t adjacent_layout_change_count = 0;
  uint64_t adjacent_exact_metadata_same_count = 0;
  uint64_t adjacent_exact_metadata_changed_count = 0;
  uint64_t adjacent_exact_metadata_unavailable_count = 0;
  std::vector<LayoutChangeBoundary> layout_change_boundaries;  // in pair order
  std::vector<std::string> limitations;

  friend bool operator==(const MetadataContinuityReport&, const MetadataContinuityReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<MetadataContinuityReport>) {
  using R = json::declared<MetadataContinuityReport, N>;
  return json::record<R>("MetadataContinuityReport",
                         json::required("analyzer_version", &R::analyzer_version),
                         json::required("assessment", &R::assessment),
                         json::required("exact_fingerprint_maximum_header_bytes", &R::exact_fingerprint_maximum_header_bytes),
                         json::required("validated_frames_considered", &R::validated_frames_considered),
                         json::required("validated_frames_without_layout_fingerprint", &R::validated_frames_without_layout_fingerprint),
                         json::required("unique_layout_fingerprint_count", &R::unique_layout_fingerprint_count),
                         json::required("unique_exact_metadata_fingerprint_count", &R::unique_exact_metadata_fingerprint_count),
                         json::required("adjacent_pairs_considered", &R::adjacent_pairs_considered),
                         json::required("adjacent_same_layout_count", &R::adjacent_same_layout_count),
                         json::required("adjacent_layout_change_count", &R::adjacent_layout_change_count),
                         json::required("adjacent_exact_metadata_same_count", &R::adjacent_exact_metadata_same_count),
                         json::required("adjacent_exact_metadata_changed_count", &R::adjacent_exact_metadata_changed_count),
                         json::required("adjacent_exact_metadata_unavailable_count", &R::adjacent_exact_metadata_unavailable_count),
                         json::required("layout_change_boundaries", &R::layout_change_boundaries),
                         json::required("limitations", &R::limitations));
}

enum class ContainerPrefixKind { ftyp, wide, none };
inline constexpr auto kContainerPrefixKinds = json::enum_table<ContainerPrefixKind>({
    {ContainerPrefixKind::ftyp, "ftyp"},
    {ContainerPrefixKind::wide, "wide"},
    {ContainerPrefixKind::none, "none"},
});
constexpr auto json_form(json::tag<ContainerPrefixKind>) { return kContainerPrefixKinds; }
std::string_view container_prefix_kind_name(ContainerPrefixKind kind);

struct ContainerBoundary {
  uint64_t candidate_index = 0;
  uint64_t candidate_sample_offset = 0;
  // The "ftyp" atom, the "wide" atom, or the "mdat" atom when there is no prefix.
  uint64_t container_start_offset = 0;
  ContainerPrefixKind prefix_kind = ContainerPrefixKind::none;
  std::optional<std::string> ftyp_major_brand;  // only for "ftyp"; invalid UTF-8 replaced
  uint64_t mdat_offset = 0;
  uint64_t mdat_header_size = 0;  // 8, or 16 with a 64-bit size
  // Including the header; a 32-bit size of 0 runs to the end of the source.
  uint64_t mdat_declared_size = 0;
  uint64_t mdat_declared_end = 0;
  bool candidate_fits_declared_mdat = true;  // a frame that does not fit is no boundary

  friend bool operator==(const ContainerBoundary&, const ContainerBoundary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ContainerBoundary>) {
  using R = json::declared<ContainerBoundary, N>;
  return json::record<R>("ContainerBoundary",
                         json::required("candidate_index", &R::candidate_index),
                         json::required("candidate_sample_offset", &R::candidate_sample_offset),
                         json::required("container_start_offset", &R::container_start_offset),
                         json::required("prefix_kind", &R::prefix_kind),
                         json::optional("ftyp_major_brand", &R::ftyp_major_brand),
                         json::required("mdat_offset", &R::mdat_offset),
                         json::required("mdat_header_size", &R::mdat_header_size),
                         json::required("mdat_declared_size", &R::mdat_declared_size),
                         json::required("mdat_declared_end", &R::mdat_declared_end),
                         json::required("candidate_fits_declared_mdat", &R::candidate_fits_declared_mdat));
}

struct ContainerBoundaryReport {
  uint32_t detector_version = kContainerBoundaryDetectorVersion;
  std::vector<ContainerBoundary> boundaries;  // in candidate order
  uint64_t boundary_count = 0;
  uint64_t ftyp_prefixed_count = 0;
  uint64_t wide_prefixed_count = 0;
  uint64_t mdat_only_count = 0;

  friend bool operator==(const ContainerBoundaryReport&, const ContainerBoundaryReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ContainerBoundaryReport>) {
  using R = json::declared<ContainerBoundaryReport, N>;
  return json::record<R>("ContainerBoundaryReport",
                         json::required("detector_version", &R::detector_version),
                         json::required("boundaries", &R::boundaries),
                         json::required("boundary_count", &R::boundary_count),
                         json::required("ftyp_prefixed_count", &R::ftyp_prefixed_count),
                         json::required("wide_prefixed_count", &R::wide_prefixed_count),
                         json::required("mdat_only_count", &R::mdat_only_count));
}

// Reads the candidate list only; never fails.
MetadataContinuityReport analyze_metadata_continuity(
    std::span<const braw::FrameCandidate> candidates);

// Whether `candidate` can start a container: a validated frame before whose sample an "mdat"
// header ends, looked for in the same 16 bytes discover_container_boundaries reads. A read
// error is returned unchanged.
common::Result<bool> may_start_container(const source::ReadAt& source, const braw::FrameCandidate& candidate);

// Reads at most 16 bytes before each validated frame and, where an "mdat" header ends at the
// frame, the 4,096 bytes before that header. The source's length bounds every declared
// size. A read error ends the call with that error, unchanged, and no report.
//
// `known_not_starting`, where given, marks by candidate index the frames that
// may_start_container has already found to start none, from the same bytes: they are not
// read again. On a card dense with small frames those reads are the source's whole length a
// second time, in pieces of a few sectors.
common::Result<ContainerBoundaryReport> discover_container_boundaries(
    const source::ReadAt& source, std::span<const braw::FrameCandidate> candidates,
    const std::vector<bool>* known_not_starting = nullptr);

// The "metadata_continuity" and "container_boundaries" sections of the scan report.
json::Value metadata_continuity_json(const MetadataContinuityReport& report);
json::Value container_boundaries_json(const ContainerBoundaryReport& report);
// The same texts streamed, one list element's tree at a time.
void write_json(json::DocumentWriter& writer, const MetadataContinuityReport& report);
void write_json(json::DocumentWriter& writer, const ContainerBoundaryReport& report);

}  // namespace image_scan

JSON_RECORD_EXTERN(image_scan::LayoutChangeBoundary)
JSON_RECORD_EXTERN(image_scan::MetadataContinuityReport)
JSON_RECORD_EXTERN(image_scan::ContainerBoundary)
JSON_RECORD_EXTERN(image_scan::ContainerBoundaryReport)
