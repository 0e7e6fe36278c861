// Group extraction: one recording group of a recovery catalog, proved again frame by frame on
// the scanned device and copied, exactly and never more, into a new frame pack, with the bytes
// between its frames (where the sound of a recording lies) optionally copied into a new sound
// output, and the report that says what was read, checked and written.
//
// The device is only read, through a read-only source; when scan evidence is attached to it,
// every byte read is proved against the scan's block digests. Outputs are streamed through one
// buffer per file and hashed as they pass; nothing written is ever read again. An output
// appears under its name only once it is complete and on stable storage: it is written to a
// hidden partial file beside it and published by a hard link that never replaces anything.
//
// A run that was stopped after publishing its frame pack (or sound output) but before its
// report can be run again: the rerun proves the published file equal, byte for byte, to what
// it would write from the source (read, verified where scan evidence is attached) and then
// completes the run, instead of refusing the occupied name.
//
// Single-threaded; one extraction per process.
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
#include "common/sha256.h"
#include "engine/recovery/scan_evidence.h"
#include "engine/braw/braw.h"
#include "engine/scan/checkpoint.h"
#include "engine/sources/read_at.h"
#include "engine/sources/source.h"
#include "engine/sources/verified_reads.h"
#include "platform/file_system.h"
#include "platform/unique_fd.h"

namespace extract {

// ---------------------------------------------------------------------------------------
// The recovery catalog as extraction reads it. Only these keys are taken; every other key of
// the catalog, at any level, is skipped unread.

// The catalog is read leniently: the writer may carry summaries, ranking details and
// limitations that extraction does not need, so unknown keys are skipped at every level.

struct CatalogProvenanceInput {
  std::string sha256;  // of the scan report, as the catalog recorded it

  friend bool operator==(const CatalogProvenanceInput&, const CatalogProvenanceInput&) = default;
};

constexpr auto json_record(json::tag<CatalogProvenanceInput>) {
  return json::record<CatalogProvenanceInput>("CatalogProvenanceInput",
                                              json::required("sha256", &CatalogProvenanceInput::sha256));
}

struct CatalogSourceInput {
  uint64_t size_bytes = 0;
  std::string recorded_path;
  std::string full_source_sha256;
  uint64_t full_hash_bytes_recorded = 0;

  friend bool operator==(const CatalogSourceInput&, const CatalogSourceInput&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<CatalogSourceInput>) {
  using R = json::declared<CatalogSourceInput, N>;
  return json::record<R>("CatalogSourceInput", json::required("size_bytes", &R::size_bytes),
                         json::required("recorded_path", &R::recorded_path),
                         json::required("full_source_sha256", &R::full_source_sha256),
                         json::required("full_hash_bytes_recorded", &R::full_hash_bytes_recorded));
}

struct CatalogFrameSummaryInput {
  bool candidate_limit_reached = false;

  friend bool operator==(const CatalogFrameSummaryInput&, const CatalogFrameSummaryInput&) = default;
};

constexpr auto json_record(json::tag<CatalogFrameSummaryInput>) {
  return json::record<CatalogFrameSummaryInput>(
      "CatalogFrameSummaryInput",
      json::required("candidate_limit_reached", &CatalogFrameSummaryInput::candidate_limit_reached));
}

// The group's coded-geometry profile, the same members as in the scan report; an absent
// layout fingerprint means the layout is not compared.
using CatalogProfileInput = recovery_catalog::ProfileEvidence;

struct CatalogGroupInput {
  uint64_t group_id = 0;
  uint64_t recovery_rank = 0;
  std::string recovery_tier;
  uint64_t start_offset = 0;
  uint64_t end_offset_exclusive = 0;
  std::string allocation_classification;
  CatalogProfileInput profile;
  uint64_t first_candidate_index = 0;
  uint64_t last_candidate_index = 0;  // inclusive
  uint64_t frame_count = 0;
  uint64_t total_validated_frame_bytes = 0;
  // Checkpoint marker indices of exactly the group's validated frames; none when not listed.
  // An empty list is a list.
  std::optional<std::vector<uint64_t>> validated_candidate_indices;

  friend bool operator==(const CatalogGroupInput&, const CatalogGroupInput&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<CatalogGroupInput>) {
  using R = json::declared<CatalogGroupInput, N>;
  return json::record<R>(
      "CatalogGroupInput", json::required("group_id", &R::group_id),
      json::required("recovery_rank", &R::recovery_rank), json::required("recovery_tier", &R::recovery_tier),
      json::required("start_offset", &R::start_offset),
      json::required("end_offset_exclusive", &R::end_offset_exclusive),
      json::required("allocation_classification", &R::allocation_classification),
      json::required("profile", &R::profile,
                     json::declaration<CatalogProfileInput>().named("CatalogProfileInput")),
      json::required("first_candidate_index", &R::first_candidate_index),
      json::required("last_candidate_index", &R::last_candidate_index),
      json::required("frame_count", &R::frame_count),
      json::required("total_validated_frame_bytes", &R::total_validated_frame_bytes),
      json::optional("validated_candidate_indices", &R::validated_candidate_indices));
}

struct CatalogInput {
  uint32_t schema_version = 0;  // checked later by validate_catalog, not by the reader
  CatalogProvenanceInput source_scan_report;
  CatalogSourceInput source_device;
  std::vector<CatalogGroupInput> groups;  // in catalog order
  std::optional<CatalogFrameSummaryInput> frame_summary;  // none: the limit was never hit

  friend bool operator==(const CatalogInput&, const CatalogInput&) = default;
};

// A catalog of a large scan lists millions of validated candidate indices: it is read as a
// stream, never as one tree.
template <int N = 0>
constexpr auto json_record(json::tag<CatalogInput>) {
  using R = json::declared<CatalogInput, N>;
  return json::record<R>("CatalogInput", json::required("schema_version", &R::schema_version),
                         json::required("source_scan_report", &R::source_scan_report),
                         json::required("source_device", &R::source_device), json::required("groups", &R::groups),
                         json::optional("frame_summary", &R::frame_summary));
}

// Reads one catalog from the stream: one JSON object, nothing but white space after it. Errors
// are the JSON reader's, with their line and column.
common::Result<CatalogInput> read_catalog(json::StreamReader& in);

// ---------------------------------------------------------------------------------------
// Checks and selection.

// At most this many preview samples are taken.
inline constexpr uint64_t kMaxPreviewSamples = 9;

enum class SelectionKind { whole_group, samples, range };

// What the caller asked for, already checked for its combinations.
struct Selection {
  SelectionKind kind = SelectionKind::whole_group;
  uint64_t samples = 0;      // samples only
  uint64_t range_start = 0;  // range only: positions among the group's validated frames
  uint64_t range_end = 0;    // exclusive
  bool include_inter_frame_bytes = false;  // whole group only
  uint64_t max_output_bytes = 0;
};

// The catalog against the current source: schema, size and hash length, the hash's form, the
// source path (against the scan evidence when the source has it attached), unique group ids.
common::Status validate_catalog(const CatalogInput& catalog, const source::FileSource& source);

// The one group with `group_id`.
common::Result<const CatalogGroupInput*> select_group(const std::vector<CatalogGroupInput>& groups,
                                                      uint64_t group_id);

// Up to `samples` positions spread evenly over `frame_count` frames, the first and the last
// included.
std::vector<uint64_t> sample_positions(uint64_t frame_count, uint64_t samples);

// Whether a revalidated frame carries the group's profile.
bool profile_matches(const CatalogProfileInput& profile, const braw::FrameCandidate& frame);

// The whole-group certification of a revalidation of all of the group's candidate markers.
common::Status validate_group_candidates(const CatalogGroupInput& group,
                                         const braw::FrameScanReport& revalidation);

// The certification of the frames chosen by samples or a range; returns their byte total.
common::Result<uint64_t> validate_selected_frames(const CatalogGroupInput& group,
                                                  const braw::FrameScanReport& revalidation,
                                                  uint64_t max_output_bytes);

// Bytes the output will hold: the extent with inter-frame bytes, else the validated bytes.
// A whole group above the ceiling is refused here; selections are measured once certified.
common::Result<uint64_t> required_output_bytes(const CatalogGroupInput& group,
                                               const Selection& selection);

// The group checked, chosen and certified against the device, ready for the writers.
struct CertifiedGroup {
  checkpoint::CompletedMarkerCheckpoint checkpoint;  // its marker list is released
  braw::FrameScanReport revalidation;
  uint64_t base_index = 0;  // the group's first candidate index
  // Samples and ranges: the chosen positions among the group's candidate markers.
  std::optional<std::vector<uint64_t>> selected_positions;
  uint64_t expected_output_bytes = 0;
  // A range that ends before the group's last validated frame: the marker of the first
  // validated frame after it.
  std::optional<uint64_t> next_frame_marker;
};

// Loads the completed checkpoint at `checkpoint_path` for `source`, takes the group's candidate
// markers, chooses the markers of the selection, revalidates them on the source and certifies
// them against the group.
common::Result<CertifiedGroup> certify_group(const CatalogInput& catalog,
                                             const CatalogGroupInput& group,
                                             const source::FileSource& source,
                                             const std::string& checkpoint_path,
                                             const Selection& selection);

// ---------------------------------------------------------------------------------------
// Writers.

// A stretch between two frames is copied to the sound output only within these bounds.
inline constexpr uint64_t kMinSoundGapBytes = 32'768;
inline constexpr uint64_t kMaxSoundGapBytes = 8'388'608;

inline constexpr std::string_view kFramePackLabel = "frame-pack output";
inline constexpr std::string_view kSoundLabel = "sound output";
inline constexpr std::string_view kSoundFormat = "bytes_between_consecutive_frames_v1";

// The calls the writers make to create, flush and publish their files. The defaults are the
// system's; tests hand in a file system with switches and a link that fails.
struct OutputSystem {
  platform::FileSystem* fs = &platform::linux_file_system();
  // link(2) in its form: 0, or -1 with errno set.
  int (*hard_link)(const char* from, const char* to) = nullptr;  // nullptr: ::link
};

// One per frame of the group, held until the report is written: fixed-size, the digest kept as
// its bytes and written as hex.
struct ExtractedFrame {
  common::Sha256Digest sha256{};
  uint64_t source_candidate_index = 0;
  uint64_t bmdf_marker_offset = 0;
  uint64_t source_offset = 0;
  uint64_t length_bytes = 0;
  uint64_t output_offset = 0;

  friend bool operator==(const ExtractedFrame&, const ExtractedFrame&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ExtractedFrame>) {
  using R = json::declared<ExtractedFrame, N>;
  return json::record<R>("ExtractedFrame",
                         json::required("source_candidate_index", &R::source_candidate_index),
                         json::required("bmdf_marker_offset", &R::bmdf_marker_offset),
                         json::required("source_offset", &R::source_offset),
                         json::required("length_bytes", &R::length_bytes),
                         json::required("output_offset", &R::output_offset),
                         json::required("sha256", &R::sha256, json::as_hex));
}

struct WrittenOutput {
  std::vector<ExtractedFrame> frames;  // in output order
  std::string sha256;
  uint64_t bytes_written = 0;
  // The output's flock, held until the run ends: while it is held another run of the same
  // extraction cannot take the published file for the leftover of a stopped one.
  platform::UniqueFd lock;
};

// An output that an earlier run of the same extraction published before it was stopped (its
// report missing): opened read-only without following a link, a regular file, its flock
// taken. It is proved, not written: the run reads the same bytes from the source and compares
// them with the file's.
struct ExistingOutput {
  std::string path;
  platform::UniqueFd fd;
  uint64_t size_bytes = 0;
};

// The output at `final_path`, or none when nothing is there. Anything but a regular file is
// refused as occupied ("refusing to overwrite existing {label}: {path}"); a file whose lock is
// held belongs to a run still going ("{label} {path} is being written by another
// extraction").
common::Result<std::optional<ExistingOutput>> open_existing_output(const std::string& final_path,
                                                                   std::string_view label);

// Whether the last component of `path` is valid UTF-8.
bool valid_utf8_file_name(const std::string& path);

struct SoundGap {
  uint64_t after_frame = 0;
  uint64_t source_offset = 0;
  uint64_t length_bytes = 0;
  uint64_t output_offset = 0;

  friend bool operator==(const SoundGap&, const SoundGap&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SoundGap>) {
  using R = json::declared<SoundGap, N>;
  return json::record<R>("SoundGap",
                         json::required("after_frame", &R::after_frame),
                         json::required("source_offset", &R::source_offset),
                         json::required("length_bytes", &R::length_bytes),
                         json::required("output_offset", &R::output_offset));
}

struct ExtractedSound {
  std::string path;
  std::string format{kSoundFormat};
  uint64_t size_bytes = 0;
  std::string sha256;
  std::vector<SoundGap> gaps;
  uint64_t gaps_left_out = 0;
  bool source_writes_performed = false;

  friend bool operator==(const ExtractedSound&, const ExtractedSound&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ExtractedSound>) {
  using R = json::declared<ExtractedSound, N>;
  return json::record<R>("ExtractedSound",
                         json::required("path", &R::path),
                         json::required("format", &R::format),
                         json::required("size_bytes", &R::size_bytes),
                         json::required("sha256", &R::sha256),
                         json::required("gaps_left_out", &R::gaps_left_out),
                         json::required("source_writes_performed", &R::source_writes_performed),
                         json::required("gaps", &R::gaps));
}

// The digests of stretches that lie within one contiguous extent, taken from its bytes as they
// are fed in order, in pieces of any size. Stretches come in ascending order of their starts
// and may overlap; each digest is that of the bytes from its start up to its end.
class StretchDigests {
 public:
  struct Stretch {
    uint64_t start = 0;
    uint64_t end = 0;
  };
  explicit StretchDigests(std::vector<Stretch> stretches);
  // The next bytes of the extent, beginning at source offset `offset`.
  void feed(uint64_t offset, std::span<const uint8_t> bytes);
  // After the last bytes: every stretch's digest, in the order given.
  std::vector<common::Sha256Digest> finish();

 private:
  std::vector<Stretch> stretches_;
  std::vector<common::Sha256> hashes_;
  std::vector<common::Sha256Digest> digests_;
  std::vector<bool> done_ = std::vector<bool>(stretches_.size());
  std::vector<size_t> active_;
  size_t next_ = 0;
};

// 32 digest bytes as 64 lower-case hexadecimal digits.
std::string hex_digest(const common::Sha256Digest& digest);

// The valid frames of `frames` into a new file at `path` (created exclusively, flushed to
// stable storage, not published). Frame j gets candidate index base_index + j.
common::Result<WrittenOutput> write_validated_frames(const source::ReadAt& source,
                                                     std::span<const braw::FrameCandidate> frames,
                                                     uint64_t base_index, const std::string& path,
                                                     const OutputSystem& system = {});

// The source bytes from `start` to `end` into a new file at `path`, then the valid frames'
// own digests from the source again.
common::Result<WrittenOutput> write_group_extent(const source::ReadAt& source,
                                                 std::span<const braw::FrameCandidate> frames,
                                                 uint64_t base_index, uint64_t start, uint64_t end,
                                                 const std::string& path,
                                                 const OutputSystem& system = {});

// Gives the finished partial file its final name without replacing anything: a hard link,
// then the partial name removed. Where the folder's file system has no hard links, the
// exclusive rename of every other create-new output. A failed link leaves no partial file.
// When the partial name cannot be removed after the link, the published file is removed and
// the failure returned, unless `keep_if_partial_stays` (the sound output, whose leftover
// partial name is only untidy).
common::Status publish_by_link(const std::string& partial, const std::string& final_path,
                               std::string_view label, bool keep_if_partial_stays,
                               const OutputSystem& system = {});

// The frame pack of a certified group at `output` (a resolved path whose name is free):
// written to its partial file, checked against the expected size, published. Samples and
// ranges get their frames' candidate indices from their positions. With `existing` (the pack
// of an earlier run at `output`), the same bytes are compared with it instead and nothing is
// written; a pack of another size or content is refused ("refusing to overwrite existing
// frame-pack output that differs from what this extraction writes: {path}").
common::Result<WrittenOutput> write_frame_pack(const source::ReadAt& source,
                                               const CatalogGroupInput& group,
                                               const CertifiedGroup& certified,
                                               const Selection& selection, const std::string& output,
                                               const OutputSystem& system = {},
                                               ExistingOutput* existing = nullptr);

// What write_frame_pack will read of the source, in order: the group's extent with the bytes
// between frames, else the valid frames of the certified group.
std::vector<source::ByteRange> frame_pack_reads(const CatalogGroupInput& group, const CertifiedGroup& certified,
                                                const Selection& selection);

// Where the frame after a range starts, when it still revalidates; none for a whole group.
common::Result<std::optional<uint64_t>> next_frame_offset(const source::ReadAt& source,
                                                          const CertifiedGroup& certified);

// The stretches between consecutive frames (and after the last one, up to `next_frame`) into a
// new, published sound output at `sound_path`, within `max_sound_bytes`.
// With `existing`, the sound output of an earlier run is proved as the frame pack is.
common::Result<ExtractedSound> write_gaps(const source::ReadAt& source,
                                          std::span<const ExtractedFrame> frames,
                                          std::optional<uint64_t> next_frame,
                                          const std::string& sound_path, uint64_t max_sound_bytes,
                                          const OutputSystem& system = {},
                                          ExistingOutput* existing = nullptr);

// ---------------------------------------------------------------------------------------
// The report.

inline constexpr std::string_view kReportLabel = "group extraction report";
inline constexpr std::string_view kWholeGroupFormat = "concatenated_exact_braw_frame_samples_v1";
inline constexpr std::string_view kSampledFormat = "sampled_preview_braw_frames_v1";
inline constexpr std::string_view kExtentFormat =
    "source_group_extent_with_unclassified_inter_frame_bytes_v1";

struct ReportSource {
  std::string current_path;
  uint64_t size_bytes = 0;
  std::string full_source_sha256_inherited_from_scan;
  std::optional<source::ScanBlockVerification> scan_block_verification;
};

struct ReportCatalog {
  std::string path;
  std::string sha256;
  std::string source_scan_report_sha256;

  friend bool operator==(const ReportCatalog&, const ReportCatalog&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReportCatalog>) {
  using R = json::declared<ReportCatalog, N>;
  return json::record<R>("ReportCatalog",
                         json::required("path", &R::path),
                         json::required("sha256", &R::sha256),
                         json::required("source_scan_report_sha256", &R::source_scan_report_sha256));
}

struct ReportValidation {
  uint64_t marker_range_first_candidate_index = 0;
  uint64_t marker_range_last_candidate_index = 0;
  uint64_t markers_revalidated = 0;
  uint64_t valid_frames_revalidated = 0;
  uint64_t rejected_markers_in_range = 0;
  uint64_t adjacent_validated_overlap_count = 0;
  bool exact_group_frame_count_match = false;
  bool exact_group_byte_count_match = false;
  // Constant: a frame whose profile differs from the group's ends the extraction.
  bool profile_match_for_every_frame = true;

  friend bool operator==(const ReportValidation&, const ReportValidation&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReportValidation>) {
  using R = json::declared<ReportValidation, N>;
  return json::record<R>(
      "ReportValidation",
      json::required("marker_range_first_candidate_index", &R::marker_range_first_candidate_index),
      json::required("marker_range_last_candidate_index", &R::marker_range_last_candidate_index),
      json::required("markers_revalidated", &R::markers_revalidated),
      json::required("valid_frames_revalidated", &R::valid_frames_revalidated),
      json::required("rejected_markers_in_range", &R::rejected_markers_in_range),
      json::required("adjacent_validated_overlap_count", &R::adjacent_validated_overlap_count),
      json::required("exact_group_frame_count_match", &R::exact_group_frame_count_match),
      json::required("exact_group_byte_count_match", &R::exact_group_byte_count_match),
      json::required("profile_match_for_every_frame", &R::profile_match_for_every_frame));
}

struct ReportOutput {
  std::string path;
  std::string format;
  uint64_t size_bytes = 0;
  std::string sha256;
  uint64_t validated_frame_bytes = 0;
  uint64_t included_inter_frame_bytes = 0;
  bool source_writes_performed = false;  // constant: the source is only ever read

  friend bool operator==(const ReportOutput&, const ReportOutput&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReportOutput>) {
  using R = json::declared<ReportOutput, N>;
  return json::record<R>("ReportOutput", json::required("path", &R::path), json::required("format", &R::format),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("validated_frame_bytes", &R::validated_frame_bytes),
                         json::required("included_inter_frame_bytes", &R::included_inter_frame_bytes),
                         json::required("source_writes_performed", &R::source_writes_performed));
}

// The report's audit of the completed checkpoint: the checkpoint without its markers.
inline constexpr auto kCheckpointAudit = json::record<checkpoint::CompletedMarkerCheckpoint>(
    "CheckpointAudit", json::required("checkpoint_path", &checkpoint::CompletedMarkerCheckpoint::checkpoint_path),
    json::required("checkpoint_schema_version", &checkpoint::CompletedMarkerCheckpoint::checkpoint_schema_version),
    json::required("source_path", &checkpoint::CompletedMarkerCheckpoint::source_path),
    json::required("source_size_bytes", &checkpoint::CompletedMarkerCheckpoint::source_size_bytes),
    json::required("source_anchor_sha256", &checkpoint::CompletedMarkerCheckpoint::source_anchor_sha256),
    json::required("pattern_hex", &checkpoint::CompletedMarkerCheckpoint::pattern_hex),
    json::required("chunk_size_bytes", &checkpoint::CompletedMarkerCheckpoint::chunk_size_bytes),
    json::required("maximum_hits", &checkpoint::CompletedMarkerCheckpoint::maximum_hits),
    json::required("marker_count", &checkpoint::CompletedMarkerCheckpoint::marker_count),
    json::required("completed", &checkpoint::CompletedMarkerCheckpoint::completed),
    json::required("hit_limit_reached", &checkpoint::CompletedMarkerCheckpoint::hit_limit_reached));

struct GroupExtractionReport {
  std::optional<std::vector<uint64_t>> preview_sample_candidate_indices;
  std::optional<std::pair<uint64_t, uint64_t>> frame_range;
  ReportSource source;
  ReportCatalog catalog;
  checkpoint::CompletedMarkerCheckpoint checkpoint_audit;  // without its markers
  CatalogGroupInput selected_group;  // without its index list
  ReportValidation validation;
  ReportOutput output;
  std::optional<ExtractedSound> sound;  // left out of the document when none
  std::vector<ExtractedFrame> frames;
  bool scan_blocks_verified = false;  // chooses the second limitation
};

// Writes the document into `document`, members in their fixed order, frames and all, as they
// are formatted: a report of an hour-long recording is never held whole. Written by hand, as
// are its source and group sections: they carry constants and members of other records under
// names of their own, and the limitations follow from the verification that was done. The
// audit, validation and output sections are declared.
common::Status write_report(json::DocumentWriter& document, const GroupExtractionReport& report);

// The eleven-line text summary; `report_path` as the caller typed it.
std::string print_group_extraction(const GroupExtractionReport& report,
                                   const std::string& report_path);

}  // namespace extract

JSON_RECORD_EXTERN(extract::CatalogProvenanceInput)
JSON_RECORD_EXTERN(extract::CatalogSourceInput)
JSON_RECORD_EXTERN(extract::CatalogFrameSummaryInput)
JSON_RECORD_EXTERN(extract::CatalogGroupInput)
JSON_RECORD_EXTERN(extract::CatalogInput)
JSON_RECORD_EXTERN(extract::ExtractedFrame)
JSON_RECORD_EXTERN(extract::SoundGap)
JSON_RECORD_EXTERN(extract::ExtractedSound)
JSON_RECORD_EXTERN(extract::ReportCatalog)
JSON_RECORD_EXTERN(extract::ReportValidation)
JSON_RECORD_EXTERN(extract::ReportOutput)
