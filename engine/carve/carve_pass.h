// The carve pass: every file start a source holds is measured and recorded once, with its
// suggested extension, its exFAT allocation state and whether a catalogued file starts there.
//
// Two passes share one record of what was found:
//  - the own pass reads the whole source once, in order, through a reader thread that keeps a
//    few chunk buffers ahead, and tests every 512-byte-aligned offset for a signature and every
//    offset for a ProRes frame marker;
//  - the candidate pass measures only the offsets a device scan already found signatures at.
// Offsets inside a carved range are not tested again, except the stretches its walk stepped
// over unread (atom payloads, chunk data, packet values): there a later file may have been
// written, and an aligned offset that opens a file with confidence is measured and recorded as
// a file of its own. A QuickTime recording whose media never closed ends where the first such
// file begins.
//
// The pass holds at most 200,000 files; the hit that would be the next one stops it.
// Single-threaded for the caller: the source must allow reads from the reader thread and the
// caller's thread at once (source::FileSource does).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "common/result.h"
#include "engine/carve/carve_report.h"
#include "engine/carve/file_carve.h"
#include "engine/filesystems/exfat.h"
#include "engine/sources/read_at.h"

namespace file_carve {

// What every recorded file is placed against. Must outlive the pass.
struct PassInputs {
  const source::ReadAt* source = nullptr;
  std::vector<uint64_t> catalogued_starts;    // sorted ascending, without duplicates
  std::vector<exfat::ParsedVolume> volumes;   // in probe order; empty: no exFAT volume
};

// What the pass has found so far.
struct PassState {
  std::vector<CarvedFile> files;
  uint64_t resume_offset = 0;  // offsets below it lie inside a carved range
  uint64_t offsets_tested = 0;
  bool hit_limit_reached = false;

  // Stretches inside carved ranges still to be tested for strong file starts, sorted.
  std::vector<Stretch> holes;
  size_t next_hole = 0;
  // A recording whose media never closed: its file index and the stretch it may be ended in.
  struct OpenMedia {
    size_t file = 0;
    uint64_t from = 0;
    uint64_t end = 0;
  };
  std::optional<OpenMedia> open_media;
};

enum class Recording { go_on, stop };

// Measures the hit at `start` with each of `formats` in turn until one measures, and records
// that file: appends it, moves the resume offset past it and takes its unread stretches as the
// holes to test. Nothing measures: nothing is recorded. A measurement when 200,000 files are
// already recorded sets the limit flag and stops (an open recording that holds `start` is still
// ended there). Never fails: a read failure inside a measurement only drops the hit.
Recording record_carved_file(const PassInputs& in, std::span<const CarveFormat> formats, uint64_t start,
                             PassState& state);

// The suggested extension of a measured file (QuickTime files refined by their brand, a BRAW
// frame in their media, or a camera-RAW sample entry in their index). Reads only inside
// [start, end); a failed read only ends the refinement.
std::string suggested_extension_of(const source::ReadAt& source, CarveFormat format, uint64_t start, uint64_t end);

// ⌈frames × v ÷ u⌉ milliseconds for the ProRes frame rate code (24000/1001 for code 1, …, 120
// for 11, 25 for any other), the product saturating.
uint64_t rebuildable_duration_ms(uint64_t frames, uint8_t frame_rate_code);

// Called with the offset reached and the files recorded, at most once per 256 MiB of source.
using ProgressHook = std::function<common::Status(uint64_t completed_bytes, uint64_t hits)>;

inline constexpr uint64_t kProgressStrideBytes = 268'435'456;
inline constexpr uint64_t kMinChunkBytes = 65'536;

struct OwnPassOptions {
  uint64_t chunk_bytes = 8'388'608;  // at least 64 KiB and a multiple of 512
  // Called on the reader's thread after each chunk is read (page-cache advice for devices).
  std::function<void(uint64_t offset, uint64_t length)> after_read;
};

// Reads the whole source and records what it finds. A read failure of the source ends the pass
// with that error; so does a failure of the hook.
common::Status own_pass(const PassInputs& in, const OwnPassOptions& options, const ProgressHook& progress,
                        PassState& state);

// Measures the candidates, sorted by offset (stable), skipping those inside carved ranges. The
// 64 bytes at each aligned candidate are read again so that every signature there is tried; a
// failure of that read ends the pass ("reading a signature candidate at 0x{offset}").
common::Status candidate_pass(const PassInputs& in, std::vector<SignatureCandidate> candidates,
                              const ProgressHook& progress, PassState& state);

}  // namespace file_carve
