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
  // "first_frame_structurally_validated" true, "all_frames_validated" false and
  // "source_writes_performed" false are constants of the document.
  std::string source_path;  // canonical; written with invalid UTF-8 replaced
  uint64_t size_bytes = 0;  // the length recorded when the file was opened
};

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
