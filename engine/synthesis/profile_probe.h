// The quick check of a healthy BRAW clip that a rebuild borrows its container from: the coded
// raster and slice layout of its first frame, the frame count and timing of its single video
// track, and how many sound tracks it has.
//
// Only the atom headers, the video track's index atoms and the first indexed frame are read;
// the media is neither scanned nor hashed, and nothing is written. The probe is strict: any
// ambiguity or gap in the container, the video index or the first frame refuses the clip with
// a fixed English message (kind invalid_data), so that a template is never guessed at. The
// limits are fixed, so a hostile file bounds the work however it is built.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "engine/quicktime/container.h"
#include "engine/sources/read_at.h"

namespace profile_probe {

inline constexpr uint64_t kMaxDepth = 12;
inline constexpr uint64_t kMaxAtoms = 100'000;
inline constexpr uint64_t kMaxIndexedSamples = 1'000'000;

// The probe document, members in document order.
struct ProbeReport {
  uint32_t schema_version = 1;
  uint16_t coded_width = 0;
  uint16_t coded_height = 0;
  uint8_t slice_columns = 0;
  uint8_t slice_rows = 0;
  uint16_t slice_height = 0;
  uint64_t indexed_frame_count = 0;
  uint32_t video_timescale = 0;
  std::optional<uint32_t> constant_sample_delta;  // absent when the timing runs differ
  bool constant_timing = false;
  uint64_t sound_tracks = 0;
  // What the probe proves and does, the same for every report: only the first frame is
  // validated, and the source is never written.
  bool first_frame_structurally_validated = true;
  bool all_frames_validated = false;
  bool source_writes_performed = false;
  std::string source_path;  // canonical; written with invalid UTF-8 replaced
  uint64_t size_bytes = 0;  // the length recorded when the file was opened

  friend bool operator==(const ProbeReport&, const ProbeReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ProbeReport>) {
  using R = json::declared<ProbeReport, N>;
  return json::record<R>("ProbeReport",
                         json::required("schema_version", &R::schema_version),
                         json::required("coded_width", &R::coded_width),
                         json::required("coded_height", &R::coded_height),
                         json::required("slice_columns", &R::slice_columns),
                         json::required("slice_rows", &R::slice_rows),
                         json::required("slice_height", &R::slice_height),
                         json::required("indexed_frame_count", &R::indexed_frame_count),
                         json::required("video_timescale", &R::video_timescale),
                         json::optional("constant_sample_delta", &R::constant_sample_delta),
                         json::required("constant_timing", &R::constant_timing),
                         json::required("sound_tracks", &R::sound_tracks),
                         json::required("first_frame_structurally_validated", &R::first_frame_structurally_validated),
                         json::required("all_frames_validated", &R::all_frames_validated),
                         json::required("source_writes_performed", &R::source_writes_performed),
                         json::required("source_path", &R::source_path, json::as_path),
                         json::required("size_bytes", &R::size_bytes));
}

// Every atom of `type` in the trees, depth first: an atom is tested, then its children are
// searched, so a match nested in a match is kept after it. The pointers live as the atoms do.
std::vector<const container::Atom*> collect(std::span<const container::Atom> atoms, std::string_view type);

// The length of the source now, as the system reports it (for a file, a new stat of the held
// handle); the probe compares it with the length it started from.
using CurrentLength = std::function<common::Result<uint64_t>()>;

// The probe over an open source, whose len() is the length recorded at opening; `source_path`
// is recorded as given. Fails with the first refusal, or with a read error of the source.
common::Result<ProbeReport> probe(const source::ReadAt& source, const CurrentLength& current_length,
                                  std::string source_path);

// Resolves `path` to its canonical absolute form (a failure is the system's own message),
// opens that file read-only and probes it.
common::Result<ProbeReport> probe_file(const std::string& path);

// The document, and the one text line (without its line feed):
// "Coded BRAW raster: W x H; indexed frames: N; first frame structurally validated (remaining
// frames unverified)".
json::Value to_json(const ProbeReport& report);
std::string text_line(const ProbeReport& report);

}  // namespace profile_probe

JSON_RECORD_EXTERN(profile_probe::ProbeReport)
