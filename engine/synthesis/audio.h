// The sound-track profile of a healthy BRAW reference: what its first sound track declares,
// and whether that is the one layout the sound work supports, a single "in24" track of
// stereo, 24-bit, 48 kHz PCM in one-tick timing with sample-aligned chunks.
//
// Only the atom tree and the sample tables are parsed, within the caller's limits, and the
// whole source is hashed once; the sound itself is never read or judged, and nothing is
// written. What is wrong with the reference (no sound, another format, inconsistent tables,
// parser issues) becomes failed checks, never an error: errors are failed reads alone.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/sources/read_at.h"

namespace audio {

inline constexpr std::string_view kPurpose = "healthy_braw_reference_audio_parameter_profile";
inline constexpr std::string_view kOpenMode = "read-only";
inline constexpr std::string_view kSupportedStatus = "supported deterministic stereo PCM24 reference parameters";
inline constexpr std::string_view kUnsupportedStatus =
    "reference audio parameters are incomplete, inconsistent, or unsupported";
inline constexpr std::array<std::string_view, 4> kLimitations = {
    "A healthy reference proves only its own container and audio parameters; it does not prove that candidate "
    "bytes in damaged media belong to the same recording.",
    "Audio ownership, continuity, physical ranges, duration, and synchronization must be independently validated "
    "against the damaged source.",
    "Recording-specific metadata is not authorized for copying by this report.",
    "The current deterministic implementation supports only one in24 stereo 24-bit 48 kHz PCM track.",
};

// One check: a fixed snake_case name, the verdict, and what was seen.
struct ReferenceAudioCheck {
  std::string name;
  bool passed = false;
  std::string evidence;
};

struct ReferenceAudioSource {
  std::string path;  // as given; written with invalid UTF-8 replaced
  uint64_t size_bytes = 0;
  std::string sha256;
};

struct ReferenceAudioContainer {
  bool complete_atom_tree = false;
  bool complete_sample_tables = false;
  bool parser_limit_reached = false;
  uint64_t issue_count = 0;  // atom issues plus sample-table issues
};

struct ReferenceAudioTrackCounts {
  uint64_t total = 0;       // every track the sample tables list
  uint64_t braw_video = 0;
  uint64_t audio = 0;       // handler "soun"
};

// The first sound track as its sample table gives it; absent values are what the file does
// not state.
struct ReferenceAudioTrack {
  uint64_t track_atom_offset = 0;
  std::optional<std::string> sample_entry;
  std::optional<uint16_t> sample_entry_version;
  std::optional<uint16_t> channel_count;
  std::optional<uint16_t> legacy_sample_size_bits;
  std::optional<uint16_t> sample_size_bits;
  std::optional<uint32_t> sample_rate_hz;
  std::optional<uint32_t> media_timescale;
  std::optional<uint32_t> sample_entry_bytes_per_sample_field;
  std::optional<uint32_t> bytes_per_sample_frame;
  std::optional<uint64_t> declared_sample_count;
  uint64_t normalized_sample_count = 0;
  std::optional<uint64_t> timing_sample_count;
  std::optional<uint64_t> media_duration_samples;
  std::optional<uint64_t> timing_duration_samples;
  std::optional<double> duration_seconds;
  std::optional<uint64_t> chunk_count;
  bool constant_rate_timing = false;
  bool all_chunks_sample_aligned = false;
  uint64_t samples_outside_file = 0;
  uint64_t samples_outside_mdat = 0;
};

struct ReferenceAudioEligibility {
  bool deterministic_parameter_profile = false;  // every check passed
  // "supported_for_current_pcm24_analysis" repeats the verdict; the two authorizations are
  // always false: a healthy reference authorizes neither.
  std::string status;
};

struct ReferenceAudioProfileReport {
  uint32_t schema_version = 1;
  ReferenceAudioSource source;
  ReferenceAudioContainer container;
  ReferenceAudioTrackCounts track_counts;
  std::optional<ReferenceAudioTrack> audio;  // absent without a sound track
  ReferenceAudioEligibility eligibility;
  std::vector<ReferenceAudioCheck> checks;   // the four general checks, then twelve on the sound track
};

struct ProfileLimits {
  uint64_t max_depth = 12;
  uint64_t max_atoms = 100'000;
  uint64_t max_indexed_samples = 1'000'000;
};

// Parses the atom tree and the sample tables of `source` with `limits` (the caller has refused
// limits above what it supports), makes the checks and hashes the whole source. `path` is
// recorded as given.
common::Result<ReferenceAudioProfileReport> profile_reference_audio(const source::ReadAt& source, std::string path,
                                                                    const ProfileLimits& limits);

// The report of parsed trees, without the source part; reads nothing.
ReferenceAudioProfileReport assess(const container::AtomReport& atoms, const sample_table::SampleTableReport& tables);

// The document, and the text lines (each ending in a line feed).
json::Value to_json(const ReferenceAudioProfileReport& report);
std::string to_text(const ReferenceAudioProfileReport& report);

// The printed forms inside evidence and text lines: a value that may be absent prints as
// itself when present (a number in decimal, a text in double quotes with JSON escapes) and as
// the word none when absent; a list prints in square brackets separated by ", "; a timing run
// prints as its sample count, " x " and its sample delta ("48000 x 1").
template <std::unsigned_integral T>
std::string printed(std::optional<T> value) {
  return value ? std::to_string(*value) : std::string("none");
}
std::string printed(const std::optional<std::string>& value);
std::string printed(std::optional<double> value);
std::string printed(const sample_table::TimingRun& run);
std::string printed(const std::vector<std::string>& texts);
std::string printed(const std::vector<sample_table::TimingRun>& runs);

}  // namespace audio
