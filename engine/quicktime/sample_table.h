// The normalized sample tables of a recording: per track the handler, the sample entry types,
// the media clock, the timing runs and the chunk layout ("compact"), and for BRAW video tracks
// the offset and size of every picture sample ("expanded"). Only the index atoms (hdlr, stsd,
// mdhd, stts, stsz, stsc, stco, co64) are read, each once and within its bounds; the media
// payload is never touched.
//
// A damaged track never fails the call: its problem becomes an issue and the track is listed
// with what could be read, or empty. Every table's entry count (and the stsz sample count of a
// BRAW video track) is compared with the caller's maximum before its bytes are read, so a
// hostile count forces neither a large read nor a large allocation. Tracks other than BRAW
// video cost one record per chunk, however many samples a chunk declares.
//
// The records point to nothing: a report outlives the atom tree and the source it came from.
#pragma once

#include <array>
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
#include "engine/quicktime/container.h"
#include "engine/sources/read_at.h"

namespace sample_table {

inline constexpr std::string_view kNormalizationScope = "all_tracks_compact_braw_video_samples_expanded";
// The sample entry types of BRAW video; a video track with one of them has its samples expanded.
inline constexpr std::array<std::string_view, 6> kBrawSampleEntries = {"brhq", "brxq", "brst", "brlt", "brvl", "brvm"};
// The most indexed samples a subcommand lets the tables hold.
inline constexpr uint64_t kMaxSupportedIndexedSamples = 1'000'000;

// The checks every subcommand that indexes a recording makes before it opens anything, in this
// order: "maximum parse depth cannot exceed 64", "maximum atom count cannot exceed 1000000",
// "maximum indexed samples cannot exceed 1000000" (kind invalid_input).
common::Status validate_index_limits(uint64_t max_depth, uint64_t max_atoms, uint64_t max_indexed_samples);

struct TimingRun {
  uint32_t sample_count = 0;
  uint32_t sample_delta = 0;

  friend bool operator==(const TimingRun&, const TimingRun&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<TimingRun>) {
  using R = json::declared<TimingRun, N>;
  return json::record<R>("TimingRun", json::required("sample_count", &R::sample_count),
                         json::required("sample_delta", &R::sample_delta));
}

// One mapped chunk.
struct CompactChunk {
  uint64_t chunk_index = 0;         // from 0, position in the chunk offset table
  uint64_t offset = 0;
  uint64_t first_sample_index = 0;  // from 0, within the track
  uint32_t sample_count = 0;        // samples per chunk of the governing stsc entry
  uint32_t sample_description_index = 0;
  std::optional<uint32_t> constant_sample_size;  // absent when sizes vary
  std::optional<uint64_t> total_size;            // present only when the sample sizes are known

  friend bool operator==(const CompactChunk&, const CompactChunk&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<CompactChunk>) {
  using R = json::declared<CompactChunk, N>;
  return json::record<R>("CompactChunk", json::required("chunk_index", &R::chunk_index),
                         json::required("offset", &R::offset),
                         json::required("first_sample_index", &R::first_sample_index),
                         json::required("sample_count", &R::sample_count),
                         json::required("sample_description_index", &R::sample_description_index),
                         json::optional("constant_sample_size", &R::constant_sample_size),
                         json::optional("total_size", &R::total_size));
}

// One sample of a BRAW video track. Members are ordered for size; the JSON order is
// sample_index, offset, size, chunk_index, sample_description_index.
struct IndexedSample {
  uint64_t sample_index = 0;
  uint64_t offset = 0;
  uint64_t chunk_index = 0;
  uint32_t size = 0;
  uint32_t sample_description_index = 0;

  friend bool operator==(const IndexedSample&, const IndexedSample&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<IndexedSample>) {
  using R = json::declared<IndexedSample, N>;
  return json::record<R>("IndexedSample", json::required("sample_index", &R::sample_index),
                         json::required("offset", &R::offset), json::required("size", &R::size),
                         json::required("chunk_index", &R::chunk_index),
                         json::required("sample_description_index", &R::sample_description_index));
}

struct TrackSampleTable {
  uint64_t track_atom_offset = 0;
  std::optional<std::string> handler_type;  // printable form ("vide", "soun", "tmcd")
  std::vector<std::string> sample_entries;  // printable types of the stsd children, in order
  bool is_braw_video = false;
  std::optional<uint64_t> declared_sample_count;
  std::optional<uint32_t> declared_default_sample_size;  // 0 when sizes vary
  std::optional<uint16_t> audio_sample_entry_version;
  std::optional<uint16_t> audio_channel_count;
  std::optional<uint16_t> audio_legacy_sample_size_bits;
  std::optional<uint16_t> audio_sample_size_bits;
  std::optional<uint32_t> audio_sample_rate_hz;
  std::optional<uint32_t> audio_sample_entry_bytes_per_sample_field;
  std::optional<uint32_t> audio_sample_entry_bytes_per_frame;
  std::optional<uint64_t> chunk_count;
  std::optional<uint32_t> media_timescale;
  std::optional<uint64_t> media_duration;
  std::optional<double> media_duration_seconds;
  std::optional<uint64_t> timing_sample_count;
  std::optional<uint64_t> timing_duration;
  std::vector<TimingRun> timing_runs;
  std::vector<CompactChunk> compact_chunks;
  uint64_t normalized_sample_count = 0;
  uint64_t samples_outside_file = 0;
  uint64_t samples_outside_mdat = 0;
  std::vector<IndexedSample> samples;  // BRAW video tracks only

  friend bool operator==(const TrackSampleTable&, const TrackSampleTable&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<TrackSampleTable>) {
  using R = json::declared<TrackSampleTable, N>;
  return json::record<R>(
      "TrackSampleTable", json::required("track_atom_offset", &R::track_atom_offset),
      json::optional("handler_type", &R::handler_type), json::required("sample_entries", &R::sample_entries),
      json::required("is_braw_video", &R::is_braw_video),
      json::optional("declared_sample_count", &R::declared_sample_count),
      json::optional("declared_default_sample_size", &R::declared_default_sample_size),
      json::optional("audio_sample_entry_version", &R::audio_sample_entry_version),
      json::optional("audio_channel_count", &R::audio_channel_count),
      json::optional("audio_legacy_sample_size_bits", &R::audio_legacy_sample_size_bits),
      json::optional("audio_sample_size_bits", &R::audio_sample_size_bits),
      json::optional("audio_sample_rate_hz", &R::audio_sample_rate_hz),
      json::optional("audio_sample_entry_bytes_per_sample_field", &R::audio_sample_entry_bytes_per_sample_field),
      json::optional("audio_sample_entry_bytes_per_frame", &R::audio_sample_entry_bytes_per_frame),
      json::optional("chunk_count", &R::chunk_count), json::optional("media_timescale", &R::media_timescale),
      json::optional("media_duration", &R::media_duration),
      json::optional("media_duration_seconds", &R::media_duration_seconds),
      json::optional("timing_sample_count", &R::timing_sample_count),
      json::optional("timing_duration", &R::timing_duration), json::required("timing_runs", &R::timing_runs),
      json::required("compact_chunks", &R::compact_chunks),
      json::required("normalized_sample_count", &R::normalized_sample_count),
      json::required("samples_outside_file", &R::samples_outside_file),
      json::required("samples_outside_mdat", &R::samples_outside_mdat), json::required("samples", &R::samples));
}

struct SampleTableIssue {
  std::optional<uint64_t> track_atom_offset;
  std::optional<uint64_t> atom_offset;
  std::string message;

  friend bool operator==(const SampleTableIssue&, const SampleTableIssue&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SampleTableIssue>) {
  using R = json::declared<SampleTableIssue, N>;
  return json::record<R>("SampleTableIssue", json::optional("track_atom_offset", &R::track_atom_offset),
                         json::optional("atom_offset", &R::atom_offset), json::required("message", &R::message));
}

struct SampleTableReport {
  std::string normalization_scope = std::string(kNormalizationScope);
  std::vector<TrackSampleTable> tracks;  // in the order their trak atoms are found
  std::vector<SampleTableIssue> issues;  // in the order found
  uint64_t total_indexed_samples = 0;
  uint64_t braw_video_indexed_samples = 0;
  // Some track failed on a count above the maximum, or a table of varying sizes declares more
  // samples than the maximum.
  bool sample_limit_reached = false;

  friend bool operator==(const SampleTableReport&, const SampleTableReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SampleTableReport>) {
  using R = json::declared<SampleTableReport, N>;
  return json::record<R>("SampleTableReport", json::required("normalization_scope", &R::normalization_scope),
                         json::required("tracks", &R::tracks), json::required("issues", &R::issues),
                         json::required("total_indexed_samples", &R::total_indexed_samples),
                         json::required("braw_video_indexed_samples", &R::braw_video_indexed_samples),
                         json::required("sample_limit_reached", &R::sample_limit_reached));
}

struct StscEntry {
  uint32_t first_chunk = 0;  // 1-based
  uint32_t samples_per_chunk = 0;
  uint32_t sample_description_index = 0;
};

// Whether the tracks list their chunks. A caller that needs only the samples, the counts and
// the timing drops them: a BRAW track of a million one-frame chunks would otherwise fill 56 MB
// of chunk records that are written once and never read. Every other member is the same.
enum class ChunkRecords { kept, dropped };

// The sample tables of every `trak` found depth-first in `atoms` (a whole report's top level,
// or one `trak` followed by the `mdat` atoms to measure against), chunks measured against the
// payloads of every `mdat` found the same way. `max_indexed_samples` bounds the entries of
// every table and the samples of every BRAW video track; the function applies the maximum it
// is given, and each subcommand refuses values above its own. Fails only when the report's
// totals overflow.
common::Result<SampleTableReport> parse_sample_tables(const source::ReadAt& source,
                                                      std::span<const container::Atom> atoms,
                                                      uint64_t max_indexed_samples,
                                                      ChunkRecords chunks = ChunkRecords::kept);

// Appends every atom of `type` in the trees, depth-first (an atom before its children).
// The pointers are valid while the atoms are.
void collect_atoms(std::span<const container::Atom> atoms, std::string_view type,
                   std::vector<const container::Atom*>& out);
// The first atom of `type` in a depth-first walk, or nullptr.
const container::Atom* find_descendant(std::span<const container::Atom> atoms, std::string_view type);

// One table atom each. A count above `max` fails with an error of kind limit_exceeded
// ("stsz declares {n} samples, above configured limit {max}").
common::Result<std::vector<StscEntry>> parse_stsc(const source::ReadAt& source, const container::Atom& atom,
                                                  uint64_t max);
// The sample sizes: n copies of a constant size, or the n sizes of the table.
common::Result<std::vector<uint32_t>> parse_stsz(const source::ReadAt& source, const container::Atom& atom,
                                                 uint64_t max);
// stco (32-bit) or co64 (64-bit) offsets, by the atom's type.
common::Result<std::vector<uint64_t>> parse_chunk_offsets(const source::ReadAt& source,
                                                          const container::Atom& atom, uint64_t max);
// A non-empty stsc: first chunk 1, first chunks strictly rising, no zero samples per chunk or
// sample description index, checked in this order.
common::Status validate_stsc(std::span<const StscEntry> entries);

void issue(SampleTableReport& report, uint64_t track_atom_offset, std::optional<uint64_t> atom_offset,
           std::string message);

// The JSON forms. The report is written as it is produced (a BRAW track may hold a million
// samples): {"normalization_scope", "tracks", "issues", "total_indexed_samples",
// "braw_video_indexed_samples", "sample_limit_reached"}, each track with its 25 members in
// the order of TrackSampleTable, absent values as null.
void write_json(json::PrettyWriter& out, const TrackSampleTable& track);
void write_json(json::PrettyWriter& out, const SampleTableReport& report);

// One frame the BRAW frame scan found, as the correlation needs it: whether it was validated,
// and where it starts and ends in the source when known.
struct ScannedFrame {
  bool validated = false;
  std::optional<uint64_t> start;
  std::optional<uint64_t> end;  // exclusive
};

// How the expanded BRAW video samples of an index agree with the frames a scan validated in
// the same bytes.
struct BrawIndexCorrelation {
  uint64_t braw_indexed_sample_count = 0;
  uint64_t exact_offset_and_size_matches = 0;
  uint64_t offset_matches_with_size_mismatch = 0;
  uint64_t indexed_samples_without_validated_candidate = 0;
  uint64_t validated_candidates_not_indexed = 0;
  uint64_t sequence_offset_delta_observations = 0;
  std::optional<int64_t> dominant_nonzero_offset_delta_bytes;
  uint64_t dominant_nonzero_offset_delta_matches = 0;
  std::optional<bool> all_indexed_samples_match_validated_candidates;  // absent without samples
  bool index_and_validated_candidates_exactly_agree = false;

  friend bool operator==(const BrawIndexCorrelation&, const BrawIndexCorrelation&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<BrawIndexCorrelation>) {
  using R = json::declared<BrawIndexCorrelation, N>;
  return json::record<R>(
      "BrawIndexCorrelation", json::required("braw_indexed_sample_count", &R::braw_indexed_sample_count),
      json::required("exact_offset_and_size_matches", &R::exact_offset_and_size_matches),
      json::required("offset_matches_with_size_mismatch", &R::offset_matches_with_size_mismatch),
      json::required("indexed_samples_without_validated_candidate", &R::indexed_samples_without_validated_candidate),
      json::required("validated_candidates_not_indexed", &R::validated_candidates_not_indexed),
      json::required("sequence_offset_delta_observations", &R::sequence_offset_delta_observations),
      json::optional("dominant_nonzero_offset_delta_bytes", &R::dominant_nonzero_offset_delta_bytes),
      json::required("dominant_nonzero_offset_delta_matches", &R::dominant_nonzero_offset_delta_matches),
      json::optional("all_indexed_samples_match_validated_candidates",
                     &R::all_indexed_samples_match_validated_candidates),
      json::required("index_and_validated_candidates_exactly_agree",
                     &R::index_and_validated_candidates_exactly_agree));
}

// Compares the samples of every BRAW video track (tracks in order, samples in order) with the
// frames in scan order. Reads nothing and never fails. A frame whose end lies before its start
// has no size and never matches one.
BrawIndexCorrelation correlate_braw_index(std::span<const TrackSampleTable> tracks,
                                          std::span<const ScannedFrame> frames);
json::Value to_json(const BrawIndexCorrelation& correlation);

}  // namespace sample_table

JSON_RECORD_EXTERN(sample_table::TimingRun)
JSON_RECORD_EXTERN(sample_table::CompactChunk)
JSON_RECORD_EXTERN(sample_table::IndexedSample)
JSON_RECORD_EXTERN(sample_table::TrackSampleTable)
JSON_RECORD_EXTERN(sample_table::SampleTableIssue)
JSON_RECORD_EXTERN(sample_table::SampleTableReport)
JSON_RECORD_EXTERN(sample_table::BrawIndexCorrelation)
