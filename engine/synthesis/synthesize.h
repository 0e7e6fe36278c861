// A playable BRAW file around the frames of a damaged recording: the frames are copied byte for
// byte, in scan order, into a new media-data atom, the movie atom of a healthy template of the
// same camera settings is rebuilt around them (synthesize_atom.h), and sound found between the
// frames (synthesize_sound.h) is laid after the frames it belongs to. A video-only result also
// gets the slice-damage map of its pictures, and the picture tables that map restores.
//
// Neither input is ever written. The output is created under a locked temporary name, written
// through the engine's one hashed output writer (its SHA-256 taken while writing, the file never
// read back) against a size worked out before the temporary exists, and published create-new.
// Any failure removes the temporary file.
//
// Memory: per frame only a small fixed record is kept (offsets, picture extent, five profile
// values), taken from the scan's validated candidates before the candidate list is dropped; the
// layout and the segments add a few words per frame. Frame and sound bytes pass through one
// reused 8 MiB buffer.
//
// The report is written as it is produced (`write_report`): its segment and slice-damage lists
// grow with the frames, so neither the file nor the one-line form is ever held whole.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_stream.h"
#include "common/result.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/braw/braw.h"
#include "engine/sources/read_at.h"
#include "engine/sources/source.h"
#include "engine/synthesis/slice_damage.h"
#include "engine/synthesis/synthesize_sound.h"

namespace synthesize {

inline constexpr uint32_t kSynthesisSchemaVersion = 5;
inline constexpr uint64_t kPrefixBytes = 8;
inline constexpr std::string_view kPublishLabel = "synthesized BRAW";
inline constexpr std::string_view kPreflightMismatch = "synthesized writer output disagrees with its bounded preflight";

// The limits of one synthesis.
struct SynthesisOptions {
  std::optional<uint64_t> max_output_bytes;
  uint64_t scan_chunk_size = 8'388'608;
  uint64_t max_candidates = 8'000'000;
  uint64_t max_atom_depth = 12;
  uint64_t max_atoms = 100'000;
  uint64_t max_indexed_samples = 1'000'000;
};

// The five values a frame's geometry is compared by; absent where the frame does not state one.
struct FrameProfile {
  std::optional<uint16_t> width;
  std::optional<uint16_t> height;
  std::optional<uint16_t> slice_height;
  std::optional<uint8_t> slice_columns;
  std::optional<uint8_t> slice_rows;
  friend bool operator==(const FrameProfile&, const FrameProfile&) = default;
};

// What the synthesis keeps of one validated frame candidate.
struct Frame {
  std::optional<uint64_t> source_offset;  // the frame occupies [source_offset, end_offset)
  std::optional<uint64_t> end_offset;
  std::optional<uint64_t> picture_offset;
  std::optional<uint32_t> picture_size;
  FrameProfile profile;

  static Frame of(const braw::FrameCandidate& candidate);
};

// What the template's sample tables give.
struct ProfileTiming {
  std::string video_sample_entry;
  std::string audio_sample_entry = "none";  // "in24" with a sound track
  uint32_t video_timescale = 0;
  uint32_t video_sample_delta = 0;
  uint32_t audio_timescale = 0;
  uint32_t audio_indexed_sample_size = 0;
  bool timecode_present = false;
  friend bool operator==(const ProfileTiming&, const ProfileTiming&) = default;
};

// Where the media go in the output.
struct Layout {
  std::vector<uint64_t> video_chunk_offsets;
  std::vector<uint32_t> video_sample_sizes;
  std::vector<uint64_t> audio_chunk_offsets;
  std::vector<uint32_t> audio_chunk_sample_counts;
  uint64_t total_audio_samples = 0;
};

enum class SegmentRole : uint8_t {
  native_wide,
  mdat_header,
  damaged_video,
  restored_picture_table,
  sound_found_between_frames,
  silence,
  moov,
};
inline constexpr auto kSegmentRoles = json::enum_table<SegmentRole>({
    {SegmentRole::native_wide, "synthesized_native_wide", ""},
    {SegmentRole::mdat_header, "synthesized_mdat_header", ""},
    {SegmentRole::damaged_video, "damaged_video", ""},
    {SegmentRole::restored_picture_table, "restored_picture_table", ""},
    {SegmentRole::sound_found_between_frames, "sound_found_between_frames", ""},
    {SegmentRole::silence, "silence_where_no_sound_was_found", ""},
    {SegmentRole::moov, "profile_derived_synthesized_moov", ""},
});
constexpr auto json_form(json::tag<SegmentRole>) { return kSegmentRoles; }

// One piece of the output, in output order.
struct Segment {
  uint64_t output_offset = 0;
  uint64_t length = 0;
  std::optional<uint64_t> source_offset;
  std::optional<uint64_t> item_index;
  SegmentRole role = SegmentRole::damaged_video;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// Restored picture tables: per frame the position within the frame and the source picture
// whose table bytes go there; the bytes are held once per source picture.
struct RestoredTables {
  struct Target {
    uint64_t position = 0;
    uint64_t source_picture = 0;
  };
  std::map<uint64_t, Target> by_frame;
  std::map<uint64_t, std::vector<uint8_t>> bytes_by_source;
};

struct SynthesisReport {
  std::string strategy;
  std::string damaged_source;
  uint64_t damaged_source_size_bytes = 0;
  std::string damaged_source_sha256;
  std::string profile_template;
  uint64_t profile_template_size_bytes = 0;
  std::string profile_template_sha256;
  std::string audio_map;
  std::optional<std::string> audio_map_sha256;
  std::string output;
  uint64_t video_frames = 0;
  uint64_t audio_chunks = 0;
  uint64_t audio_samples = 0;
  std::string audio_track_status;
  ProfileTiming timing;
  std::string timecode_track_status;
  uint64_t damaged_video_bytes = 0;
  uint64_t damaged_audio_bytes = 0;
  uint64_t total_media_bytes_from_damaged = 0;
  uint64_t template_moov_input_bytes = 0;
  uint64_t synthesized_mdat_header_bytes = 0;
  uint64_t synthesized_moov_bytes = 0;
  uint64_t output_bytes = 0;
  std::string output_sha256;
  std::vector<Segment> segments;
  std::optional<::slice_damage::SliceDamageReport> slice_damage;
  std::optional<FoundSoundReport> sound;
};

// ---------------------------------------------------------------------------------------
// The core.

// Builds the new file at `output` from the frames of `damaged_source` and the container of
// `profile_template`; `sound` absent for a video-only synthesis. On success the output exists
// at its resolved path; on failure neither it nor a temporary file is left.
common::Result<SynthesisReport> synthesize_profile_assisted_core(const std::string& damaged_source,
                                                                 const std::string& profile_template,
                                                                 const std::optional<SoundInput>& sound,
                                                                 const std::string& output,
                                                                 const SynthesisOptions& options);

// An input the caller already holds open read-only and has hashed: the core reads it through
// that handle and takes its digest as given, so a run that hashes its inputs before and after
// the synthesis does not read them a third time in between. `source` must outlive the call.
struct HeldInput {
  const source::FileSource* source = nullptr;
  std::string canonical_path;
  std::string sha256;
};

// The core over held inputs: as above, without opening or hashing the frame pack and the
// template again.
common::Result<SynthesisReport> synthesize_held_inputs(const HeldInput& damaged_source,
                                                       const HeldInput& profile_template,
                                                       const std::optional<SoundInput>& sound,
                                                       const std::string& output,
                                                       const SynthesisOptions& options);

// ---------------------------------------------------------------------------------------
// Its steps.

common::Result<ProfileTiming> validate_profile(const sample_table::SampleTableReport& tables, bool video_only);
common::Result<bool> validate_profile_frame(const source::ReadAt& template_source,
                                            std::span<const sample_table::IndexedSample> samples,
                                            std::span<const Frame> frames);
common::Result<std::optional<slice_damage::PictureTable>> profile_picture_table(
    const source::ReadAt& template_source, std::span<const sample_table::IndexedSample> samples);
common::Result<const container::Atom*> top_atom(std::span<const container::Atom> atoms, std::string_view type);
common::Result<uint32_t> parse_mvhd_timescale(const source::ReadAt& template_source,
                                              std::span<const container::Atom> moov_children);
common::Result<uint64_t> media_payload_size(std::span<const Frame> frames, std::span<const AudioMapEntry> audio);
common::Result<std::vector<uint8_t>> native_mdat_header(uint64_t payload);
common::Result<Layout> build_layout(uint64_t first_media_offset, std::span<const Frame> frames,
                                    std::span<const AudioMapEntry> audio, uint32_t audio_bytes_per_moment);
common::Result<uint64_t> bounded_synthesized_output_size(uint64_t prefix, uint64_t header, uint64_t payload,
                                                         uint64_t moov, std::optional<uint64_t> ceiling);
// The canonical folder joined with the file name; refuses a path without a file name ("output
// path must name a file") and any entry at the resolved path, dangling links included
// ("refusing to overwrite existing output: {path}").
common::Result<std::string> resolve_new_output(const std::string& path);
// ".{name}.partial-{pid}" beside the resolved path; "output filename is not valid UTF-8".
common::Result<std::string> temporary_output_path(const std::string& resolved);
// Exactly `length` bytes at `offset`.
common::Result<std::vector<uint8_t>> read_range(const source::ReadAt& source, uint64_t offset, uint64_t length);

struct WriteInputs {
  const source::ReadAt* damaged = nullptr;
  const source::ReadAt* sound_pack = nullptr;  // when recorded sound is laid
  std::span<const uint8_t> prefix;
  std::span<const uint8_t> mdat_header;
  std::span<const uint8_t> moov;
  std::span<const Frame> frames;
  std::span<const AudioMapEntry> audio;
  const RestoredTables* restored = nullptr;
  uint64_t planned_bytes = 0;
};
struct WrittenOutput {
  std::string sha256;
  uint64_t bytes = 0;
  std::vector<Segment> segments;
};
// Writes the whole output to `fd` (borrowed) through the hashed writer with an 8 MiB buffer,
// then flushes it fully.
common::Result<WrittenOutput> write_synthesized_output(int fd, const WriteInputs& inputs);

// ---------------------------------------------------------------------------------------
// The report.

// The document, written as it goes (46 keys; "slice_damage" and "sound" left out while absent).
common::Status write_report(json::DocumentWriter& out, const SynthesisReport& report);

// The report file, published create-new at `path` (pretty, one final line feed).
common::Status write_synthesis_report(const SynthesisReport& report, const std::string& path);

// The text summary, handed to `print` line by line.
common::Status print_synthesis(const SynthesisReport& report,
                               const std::function<common::Status(std::string_view)>& print);

}  // namespace synthesize
