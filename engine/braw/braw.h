// Structural validation of BRAW frames and pictures as they lie on a disk.
//
// A frame is a metadata header followed directly by its picture. All integers are big-endian.
//
//   S     u32 metadata header size H, counted from S (covers itself, the marker and the atoms)
//   S+4   "bmdf" marker (the offset M that the scan records)
//   S+8   metadata atoms up to S+H: u32 size (whole atom, at least 8), 4 printable type bytes,
//         payload; an "srte" atom of size 16 carries the sensor rate (u32 numerator, u32
//         denominator)
//   P=S+H the picture: "braw", u32 size counted from P (at least 128), version, quantization
//         index, slice columns C, slice rows R, u16 width, u16 height, u16 slice height; at
//         P+64 one u16 width per slice column; at P+128 one u32 picture-relative offset per
//         slice (C x R entries); then the slice data, which is never read here.
//
// Validation records every rule as a named check with a fixed English detail, so a structural
// fault in scanned data is a failed check on its candidate and never an error. Errors end a
// call only for failed reads, offset arithmetic that overflows 64 bits, and the observer's own
// failures (parent gone, a line or progress record that could not be written).
//
// Everything here runs on the calling thread and only reads the source.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_batches.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "common/sha256.h"
#include "engine/braw/braw_checks.h"
#include "engine/sources/read_at.h"

namespace braw {

inline constexpr uint32_t kDetectorVersion = 1;
// The smallest picture: the fixed prefix up to the slice-offset table.
inline constexpr uint32_t kPicturePrefixBytes = 128;
// Where the picture's fields lie, from the picture's start: the magic, the declared size,
// the slice grid and raster, the slice-width table (one u16 per column, ending by the
// offset table, so at most 32 columns) and the offset table (one u32 per slice).
inline constexpr std::array<uint8_t, 4> kPictureMagic = {'b', 'r', 'a', 'w'};
inline constexpr uint64_t kPictureSizeField = 4;
inline constexpr uint64_t kSliceColumnsField = 10;
inline constexpr uint64_t kSliceRowsField = 11;
inline constexpr uint64_t kRawWidthField = 12;
inline constexpr uint64_t kRawHeightField = 14;
inline constexpr uint64_t kSliceHeightField = 16;
inline constexpr uint64_t kSliceWidthTableOffset = 64;
inline constexpr uint32_t kMaximumSliceColumns = (kPicturePrefixBytes - kSliceWidthTableOffset) / 2;
inline constexpr uint64_t kSliceOffsetEntryBytes = 4;
// Bytes of the prefix read in one piece before anything else is known.
inline constexpr uint64_t kMinimumPicturePrefixBytes = 18;
inline constexpr uint32_t kMaximumMetadataHeaderBytes = 16'777'216;
// Headers up to this size get the exact fingerprint of their bytes.
inline constexpr uint32_t kMaximumFingerprintedHeaderBytes = 65'536;
// The observed validations publish progress at most once per this many candidates.
inline constexpr uint64_t kProgressCandidateStride = 1024;

struct SensorRate {
  uint32_t numerator = 0;
  uint32_t denominator = 0;
  double frames_per_second = 0.0;

  friend bool operator==(const SensorRate&, const SensorRate&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SensorRate>) {
  using R = json::declared<SensorRate, N>;
  return json::record<R>("SensorRate", json::required("numerator", &R::numerator),
                         json::required("denominator", &R::denominator),
                         json::required("frames_per_second", &R::frames_per_second));
}

enum class PictureStatus { validated_complete, truncated_declared_region, rejected_structure };
inline constexpr auto kPictureStatuses = json::enum_table<PictureStatus>({
    {PictureStatus::validated_complete, "validated_complete"},
    {PictureStatus::truncated_declared_region, "truncated_declared_region"},
    {PictureStatus::rejected_structure, "rejected_structure"},
});
constexpr auto json_form(json::tag<PictureStatus>) { return kPictureStatuses; }
std::string_view picture_status_name(PictureStatus status);

// The result of validating one picture offset. Optional values are absent until the step
// that sets them was reached.
struct PictureCandidate {
  uint64_t picture_offset = 0;
  std::optional<uint32_t> picture_size;
  std::optional<uint64_t> picture_end_offset_exclusive;
  std::optional<std::array<uint8_t, 2>> header_bytes_8_and_9;
  std::optional<uint8_t> slice_columns;
  std::optional<uint8_t> slice_rows;
  // Here rather than last: it fills the byte before the 16-bit fields.
  PictureStatus status = PictureStatus::rejected_structure;
  std::optional<uint16_t> width;
  std::optional<uint16_t> height;
  std::optional<uint16_t> slice_height;
  std::optional<uint64_t> slice_width_sum;
  std::optional<uint32_t> slice_offset_count;
  std::optional<uint32_t> first_slice_offset;
  std::optional<uint32_t> last_slice_offset;
  // Filled by picture-only validation: validated frame candidates whose picture lies here.
  FrameIndices matching_validated_frame_candidate_indices;
  CheckList checks;

  // Derives the status from the checks; applied once when validation ends.
  void finish();

  friend bool operator==(const PictureCandidate&, const PictureCandidate&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<PictureCandidate>) {
  using R = json::declared<PictureCandidate, N>;
  return json::record<R>(
      "PictureCandidate", json::required("picture_offset", &R::picture_offset),
      json::optional("picture_size", &R::picture_size),
      json::optional("picture_end_offset_exclusive", &R::picture_end_offset_exclusive),
      json::optional("header_bytes_8_and_9", &R::header_bytes_8_and_9),
      json::optional("slice_columns", &R::slice_columns), json::optional("slice_rows", &R::slice_rows),
      json::optional("width", &R::width), json::optional("height", &R::height),
      json::optional("slice_height", &R::slice_height), json::optional("slice_width_sum", &R::slice_width_sum),
      json::optional("slice_offset_count", &R::slice_offset_count),
      json::optional("first_slice_offset", &R::first_slice_offset),
      json::optional("last_slice_offset", &R::last_slice_offset), json::required("status", &R::status),
      json::required("matching_validated_frame_candidate_indices",
                     &R::matching_validated_frame_candidate_indices),
      json::required("checks", &R::checks));
}

struct FrameCandidate {
  std::optional<uint64_t> sample_offset;  // S
  uint64_t bmdf_marker_offset = 0;        // M as handed in
  std::optional<uint32_t> metadata_header_size;
  std::optional<uint32_t> metadata_atom_count;
  // Held as digests (not text) since a card holds millions of candidates; written as hex.
  std::optional<common::Sha256Digest> metadata_layout_sha256;
  std::optional<common::Sha256Digest> metadata_bytes_sha256;
  std::optional<SensorRate> sensor_rate;
  std::optional<uint64_t> picture_offset;  // P
  std::optional<uint32_t> picture_size;
  std::optional<uint64_t> candidate_end;  // P + picture size
  std::optional<std::array<uint8_t, 2>> header_bytes_8_and_9;
  std::optional<uint8_t> picture_encoding_version;
  std::optional<uint8_t> picture_quantization_index;
  std::optional<uint8_t> slice_columns;
  std::optional<uint8_t> slice_rows;
  // Here rather than last: it fills the byte before the 16-bit fields.
  bool validated = false;  // every check passed
  std::optional<uint16_t> width;
  std::optional<uint16_t> height;
  std::optional<uint16_t> slice_height;
  std::optional<uint64_t> slice_width_sum;
  std::optional<uint32_t> slice_offset_count;
  std::optional<uint32_t> first_slice_offset;
  std::optional<uint32_t> last_slice_offset;
  CheckList checks;  // frame checks, then picture checks

  friend bool operator==(const FrameCandidate&, const FrameCandidate&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<FrameCandidate>) {
  using R = json::declared<FrameCandidate, N>;
  return json::record<R>(
      "FrameCandidate", json::optional("sample_offset", &R::sample_offset),
      json::required("bmdf_marker_offset", &R::bmdf_marker_offset),
      json::optional("metadata_header_size", &R::metadata_header_size),
      json::optional("metadata_atom_count", &R::metadata_atom_count),
      json::optional("metadata_layout_sha256", &R::metadata_layout_sha256, json::as_hex),
      json::optional("metadata_bytes_sha256", &R::metadata_bytes_sha256, json::as_hex),
      json::optional("sensor_rate", &R::sensor_rate), json::optional("picture_offset", &R::picture_offset),
      json::optional("picture_size", &R::picture_size), json::optional("candidate_end", &R::candidate_end),
      json::optional("header_bytes_8_and_9", &R::header_bytes_8_and_9),
      json::optional("picture_encoding_version", &R::picture_encoding_version),
      json::optional("picture_quantization_index", &R::picture_quantization_index),
      json::optional("slice_columns", &R::slice_columns), json::optional("slice_rows", &R::slice_rows),
      json::optional("width", &R::width), json::optional("height", &R::height),
      json::optional("slice_height", &R::slice_height), json::optional("slice_width_sum", &R::slice_width_sum),
      json::optional("slice_offset_count", &R::slice_offset_count),
      json::optional("first_slice_offset", &R::first_slice_offset),
      json::optional("last_slice_offset", &R::last_slice_offset), json::required("validated", &R::validated),
      json::required("checks", &R::checks));
}

struct AdjacentValidatedOverlap {
  uint64_t earlier_candidate_index = 0;
  uint64_t later_candidate_index = 0;
  uint64_t earlier_sample_offset = 0;
  uint64_t earlier_candidate_end = 0;
  uint64_t later_sample_offset = 0;
  uint64_t overlap_bytes = 0;

  friend bool operator==(const AdjacentValidatedOverlap&, const AdjacentValidatedOverlap&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<AdjacentValidatedOverlap>) {
  using R = json::declared<AdjacentValidatedOverlap, N>;
  return json::record<R>("AdjacentValidatedOverlap",
                         json::required("earlier_candidate_index", &R::earlier_candidate_index),
                         json::required("later_candidate_index", &R::later_candidate_index),
                         json::required("earlier_sample_offset", &R::earlier_sample_offset),
                         json::required("earlier_candidate_end", &R::earlier_candidate_end),
                         json::required("later_sample_offset", &R::later_sample_offset),
                         json::required("overlap_bytes", &R::overlap_bytes));
}

// The candidate lists grow with the media: they are the members a streamed list takes over
// when the report is written piece by piece.
struct FrameScanReport {
  std::vector<FrameCandidate> candidates;  // in the order of the marker offsets handed in
  std::vector<AdjacentValidatedOverlap> adjacent_validated_overlaps;
  uint64_t candidate_count = 0;
  uint64_t validated_count = 0;
  uint64_t rejected_count = 0;
  uint64_t maximum_non_overlapping_validated_count = 0;
  uint64_t adjacent_validated_overlap_count = 0;
  uint32_t detector_version = kDetectorVersion;
  bool candidate_limit_reached = false;

  friend bool operator==(const FrameScanReport&, const FrameScanReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<FrameScanReport>) {
  using R = json::declared<FrameScanReport, N>;
  return json::record<R>(
      "FrameScanReport", json::required("detector_version", &R::detector_version),
      json::required("candidates", &R::candidates, json::in_batches),
      json::required("candidate_count", &R::candidate_count),
      json::required("validated_count", &R::validated_count),
      json::required("maximum_non_overlapping_validated_count", &R::maximum_non_overlapping_validated_count),
      json::required("rejected_count", &R::rejected_count),
      json::required("adjacent_validated_overlap_count", &R::adjacent_validated_overlap_count),
      json::required("adjacent_validated_overlaps", &R::adjacent_validated_overlaps),
      json::required("candidate_limit_reached", &R::candidate_limit_reached));
}

struct MetadataAtomValidation {
  std::optional<SensorRate> sensor_rate;  // only when well-formed
  // The wording of the metadata_atoms_well_formed check and the numbers it quotes.
  Check detail = Check::metadata_atoms_consume_header;
  std::array<uint64_t, 2> detail_values{};
  std::optional<common::Sha256Digest> layout_sha256;  // only when well-formed
  uint32_t atom_count = 0;  // atoms accepted before the end or the first fault
  bool well_formed = false;
};

struct PictureScanReport {
  std::vector<PictureCandidate> candidates;
  std::vector<std::string> limitations;
  std::string assessment;
  uint64_t candidate_count = 0;
  uint64_t validated_complete_count = 0;
  uint64_t truncated_declared_region_count = 0;
  uint64_t rejected_structure_count = 0;
  uint64_t validated_with_full_frame_count = 0;
  uint64_t validated_without_full_frame_count = 0;
  uint32_t detector_version = kDetectorVersion;
  bool candidate_limit_reached = false;

  friend bool operator==(const PictureScanReport&, const PictureScanReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<PictureScanReport>) {
  using R = json::declared<PictureScanReport, N>;
  return json::record<R>(
      "PictureScanReport", json::required("detector_version", &R::detector_version),
      json::required("assessment", &R::assessment),
      json::required("candidates", &R::candidates, json::in_batches),
      json::required("candidate_count", &R::candidate_count),
      json::required("validated_complete_count", &R::validated_complete_count),
      json::required("truncated_declared_region_count", &R::truncated_declared_region_count),
      json::required("rejected_structure_count", &R::rejected_structure_count),
      json::required("validated_with_full_frame_count", &R::validated_with_full_frame_count),
      json::required("validated_without_full_frame_count", &R::validated_without_full_frame_count),
      json::required("candidate_limit_reached", &R::candidate_limit_reached),
      json::required("limitations", &R::limitations));
}

// One progress record of a validation phase; phase_completed/phase_total count candidates.
struct ValidationProgress {
  std::string_view phase;  // "validating_frames" or "validating_pictures"
  uint64_t phase_completed = 0;
  uint64_t phase_total = 0;
  uint16_t overall_basis_points = 0;
};

// What the device scan watches and writes while candidates are validated. After each
// candidate, in this order: the parent check, one validation-check line, then progress when
// the throttle allows it (every 1,024 candidates and at the last). An empty function is
// skipped. Any error returned ends the validation with that error.
struct ValidationObserver {
  // Handed to `ensure_expected_parent` before each line is written.
  std::optional<uint32_t> expected_parent_pid;
  std::function<common::Status(std::optional<uint32_t>)> ensure_expected_parent;
  // Receives one whole line: a compact JSON object followed by its line feed.
  std::function<common::Status(std::string_view line)> write_line;
  // Receives the throttled progress records; the caller opens the phase before the call,
  // so the count of the last publication starts at 0.
  std::function<common::Status(const ValidationProgress&)> publish_progress;
  // Number of candidates the progress is measured against.
  uint64_t total_candidates = 0;
};

// Candidates validated earlier from bytes already in memory (the device scan's single pass
// validates the frames and pictures that lie within its chunks), each with its position in the
// offsets later handed to the validation, in increasing order. The validation takes them over
// instead of reading their bytes again; every other candidate is read from the source.
struct PrevalidatedFrames {
  std::vector<uint64_t> indices;
  std::vector<FrameCandidate> candidates;
};
struct PrevalidatedPictures {
  std::vector<uint64_t> indices;
  std::vector<PictureCandidate> candidates;
};

// Picture structure at `picture_offset`: at most three reads (prefix, width table, offset table).
common::Result<PictureCandidate> validate_picture_candidate(const source::ReadAt& source,
                                                            uint64_t picture_offset);

// The atom walk over [start_offset, end_offset).
common::Result<MetadataAtomValidation> validate_metadata_atoms(const source::ReadAt& source,
                                                               uint64_t start_offset,
                                                               uint64_t end_offset);

// One frame candidate for the "bmdf" marker at `marker_offset`.
common::Result<FrameCandidate> validate_candidate(const source::ReadAt& source,
                                                  uint64_t marker_offset);

common::Result<FrameScanReport> validate_frame_markers(const source::ReadAt& source,
                                                       std::span<const uint64_t> marker_offsets,
                                                       bool candidate_limit_reached);
// `prevalidated`, when given, is taken over (and left empty).
common::Result<FrameScanReport> validate_frame_markers_observed(
    const source::ReadAt& source, std::span<const uint64_t> marker_offsets,
    bool candidate_limit_reached, const ValidationObserver& observer,
    PrevalidatedFrames* prevalidated = nullptr);

// The offsets of the "bmdf" markers of the whole source, read once in chunks of `chunk_size`
// bytes (0 refused), at most `max_candidates` of them, in increasing order; the limit flag is
// set when that many were found. Eight bytes per marker, whatever the frames hold.
struct FrameMarkers {
  std::vector<uint64_t> offsets;
  bool limit_reached = false;
};
common::Result<FrameMarkers> find_frame_markers(const source::ReadAt& source, uint64_t chunk_size,
                                                uint64_t max_candidates);

// Searches the whole source for "bmdf" markers, reading it once in chunks of `chunk_size`
// bytes, keeps at most `max_candidates` of them and validates them.
common::Result<FrameScanReport> scan_frames(const source::ReadAt& source, uint64_t chunk_size,
                                            uint64_t max_candidates);

std::vector<AdjacentValidatedOverlap> find_adjacent_validated_overlaps(
    std::span<const FrameCandidate> candidates);
uint64_t maximum_non_overlapping_validated_count(std::span<const FrameCandidate> candidates);
// [start, end) of a frame in the source.
struct FrameExtent {
  uint64_t start = 0;
  uint64_t end = 0;
};
// The most of `extents` that do not overlap one another (extents that only touch do not
// overlap); the count above over extents a caller keeps in place of whole candidates.
uint64_t maximum_non_overlapping_count(std::vector<FrameExtent> extents);

// SHA-256 of `length` bytes at `offset`; a range outside the source is refused before
// anything is read.
common::Result<common::Sha256Digest> hash_range(const source::ReadAt& source, uint64_t offset,
                                       uint64_t length);
// The loop under hash_range: SHA-256 of `length` bytes at `offset`, read in pieces of at most
// `buffer.size()` bytes (not 0) through the caller's buffer with exact reads. Checks nothing
// itself: the caller has proved the range lies in the source, and words its own refusal.
common::Result<common::Sha256Digest> hash_through(const source::ReadAt& source, uint64_t offset,
                                                  uint64_t length, std::span<uint8_t> buffer);

// Picture-only validation of the pictures found by their "braw" magic, related to the
// validated frames of the same source.
common::Result<PictureScanReport> validate_picture_markers(
    const source::ReadAt& source, std::span<const uint64_t> picture_offsets,
    bool candidate_limit_reached, std::span<const FrameCandidate> frame_candidates);
common::Result<PictureScanReport> validate_picture_markers_observed(
    const source::ReadAt& source, std::span<const uint64_t> picture_offsets,
    bool candidate_limit_reached, std::span<const FrameCandidate> frame_candidates,
    const ValidationObserver& observer, PrevalidatedPictures* prevalidated = nullptr);

// The "frame_scan" and "picture_scan" sections of the device scan report, as trees, and the
// same text streamed, one candidate's tree at a time (the diagnosis report's form).
json::Value frame_scan_json(const FrameScanReport& report);
json::Value picture_scan_json(const PictureScanReport& report);
void write_json(json::DocumentWriter& writer, const FrameScanReport& report);
void write_json(json::DocumentWriter& writer, const PictureScanReport& report);
// One element of those sections' lists.
// The validation-check lines, without their line feed.
std::string frame_check_line(const FrameCandidate& candidate, uint64_t index);
std::string picture_check_line(const PictureCandidate& candidate, uint64_t index);
// The same lines with their line feed, appended to `out`.
void append_check_line(std::string& out, const FrameCandidate& candidate, uint64_t index);
void append_check_line(std::string& out, const PictureCandidate& candidate, uint64_t index);

// "0x" followed by lower-case hexadecimal without leading zeros.
std::string hex_offset(uint64_t value);

}  // namespace braw

JSON_RECORD_EXTERN(braw::ValidationCheck)
JSON_RECORD_EXTERN(braw::SensorRate)
JSON_RECORD_EXTERN(braw::PictureCandidate)
JSON_RECORD_EXTERN(braw::FrameCandidate)
JSON_RECORD_EXTERN(braw::AdjacentValidatedOverlap)
JSON_RECORD_EXTERN(braw::FrameScanReport)
JSON_RECORD_EXTERN(braw::PictureScanReport)
