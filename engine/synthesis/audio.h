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
#include "common/json_record.h"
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

  friend bool operator==(const ReferenceAudioCheck&, const ReferenceAudioCheck&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioCheck>) {
  using R = json::declared<ReferenceAudioCheck, N>;
  return json::record<R>("ReferenceAudioCheck", json::required("name", &R::name),
                         json::required("passed", &R::passed), json::required("evidence", &R::evidence));
}

struct ReferenceAudioSource {
  std::string path;  // as given; written with invalid UTF-8 replaced
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string open_mode = std::string(kOpenMode);

  friend bool operator==(const ReferenceAudioSource&, const ReferenceAudioSource&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioSource>) {
  using R = json::declared<ReferenceAudioSource, N>;
  return json::record<R>("ReferenceAudioSource", json::required("path", &R::path, json::as_path),
                         json::required("size_bytes", &R::size_bytes), json::required("sha256", &R::sha256),
                         json::required("open_mode", &R::open_mode));
}

struct ReferenceAudioContainer {
  bool complete_atom_tree = false;
  bool complete_sample_tables = false;
  bool parser_limit_reached = false;
  uint64_t issue_count = 0;  // atom issues plus sample-table issues

  friend bool operator==(const ReferenceAudioContainer&, const ReferenceAudioContainer&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioContainer>) {
  using R = json::declared<ReferenceAudioContainer, N>;
  return json::record<R>("ReferenceAudioContainer",
                         json::required("complete_atom_tree", &R::complete_atom_tree),
                         json::required("complete_sample_tables", &R::complete_sample_tables),
                         json::required("parser_limit_reached", &R::parser_limit_reached),
                         json::required("issue_count", &R::issue_count));
}

struct ReferenceAudioTrackCounts {
  uint64_t total = 0;       // every track the sample tables list
  uint64_t braw_video = 0;
  uint64_t audio = 0;       // handler "soun"

  friend bool operator==(const ReferenceAudioTrackCounts&, const ReferenceAudioTrackCounts&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioTrackCounts>) {
  using R = json::declared<ReferenceAudioTrackCounts, N>;
  return json::record<R>("ReferenceAudioTrackCounts", json::required("total", &R::total),
                         json::required("braw_video", &R::braw_video), json::required("audio", &R::audio));
}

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

  friend bool operator==(const ReferenceAudioTrack&, const ReferenceAudioTrack&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioTrack>) {
  using R = json::declared<ReferenceAudioTrack, N>;
  return json::record<R>(
      "ReferenceAudioTrack", json::required("track_atom_offset", &R::track_atom_offset),
      json::optional("sample_entry", &R::sample_entry),
      json::optional("sample_entry_version", &R::sample_entry_version),
      json::optional("channel_count", &R::channel_count),
      json::optional("legacy_sample_size_bits", &R::legacy_sample_size_bits),
      json::optional("sample_size_bits", &R::sample_size_bits), json::optional("sample_rate_hz", &R::sample_rate_hz),
      json::optional("media_timescale", &R::media_timescale),
      json::optional("sample_entry_bytes_per_sample_field", &R::sample_entry_bytes_per_sample_field),
      json::optional("bytes_per_sample_frame", &R::bytes_per_sample_frame),
      json::optional("declared_sample_count", &R::declared_sample_count),
      json::required("normalized_sample_count", &R::normalized_sample_count),
      json::optional("timing_sample_count", &R::timing_sample_count),
      json::optional("media_duration_samples", &R::media_duration_samples),
      json::optional("timing_duration_samples", &R::timing_duration_samples),
      json::optional("duration_seconds", &R::duration_seconds), json::optional("chunk_count", &R::chunk_count),
      json::required("constant_rate_timing", &R::constant_rate_timing),
      json::required("all_chunks_sample_aligned", &R::all_chunks_sample_aligned),
      json::required("samples_outside_file", &R::samples_outside_file),
      json::required("samples_outside_mdat", &R::samples_outside_mdat));
}

struct ReferenceAudioEligibility {
  bool deterministic_parameter_profile = false;       // every check passed
  bool supported_for_current_pcm24_analysis = false;  // the same verdict
  // A healthy reference authorizes neither, whatever its checks say.
  bool authorizes_damaged_audio_recovery = false;
  bool authorizes_audio_track_synthesis = false;
  std::string status;

  friend bool operator==(const ReferenceAudioEligibility&, const ReferenceAudioEligibility&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioEligibility>) {
  using R = json::declared<ReferenceAudioEligibility, N>;
  return json::record<R>("ReferenceAudioEligibility",
                         json::required("deterministic_parameter_profile", &R::deterministic_parameter_profile),
                         json::required("supported_for_current_pcm24_analysis",
                                        &R::supported_for_current_pcm24_analysis),
                         json::required("authorizes_damaged_audio_recovery", &R::authorizes_damaged_audio_recovery),
                         json::required("authorizes_audio_track_synthesis", &R::authorizes_audio_track_synthesis),
                         json::required("status", &R::status));
}

struct ReferenceAudioProfileReport {
  uint32_t schema_version = 1;
  std::string purpose = std::string(kPurpose);
  ReferenceAudioSource source;
  ReferenceAudioContainer container;
  ReferenceAudioTrackCounts track_counts;
  std::optional<ReferenceAudioTrack> audio;  // absent without a sound track
  ReferenceAudioEligibility eligibility;
  std::vector<ReferenceAudioCheck> checks;   // the four general checks, then twelve on the sound track
  std::vector<std::string> limitations = std::vector<std::string>(kLimitations.begin(), kLimitations.end());

  friend bool operator==(const ReferenceAudioProfileReport&, const ReferenceAudioProfileReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioProfileReport>) {
  using R = json::declared<ReferenceAudioProfileReport, N>;
  return json::record<R>("ReferenceAudioProfileReport", json::required("schema_version", &R::schema_version),
                         json::required("purpose", &R::purpose), json::required("source", &R::source),
                         json::required("container", &R::container), json::required("track_counts", &R::track_counts),
                         json::optional("audio", &R::audio), json::required("eligibility", &R::eligibility),
                         json::required("checks", &R::checks), json::required("limitations", &R::limitations));
}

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

JSON_RECORD_EXTERN(audio::ReferenceAudioCheck)
JSON_RECORD_EXTERN(audio::ReferenceAudioSource)
JSON_RECORD_EXTERN(audio::ReferenceAudioContainer)
JSON_RECORD_EXTERN(audio::ReferenceAudioTrackCounts)
JSON_RECORD_EXTERN(audio::ReferenceAudioTrack)
JSON_RECORD_EXTERN(audio::ReferenceAudioEligibility)
JSON_RECORD_EXTERN(audio::ReferenceAudioProfileReport)
