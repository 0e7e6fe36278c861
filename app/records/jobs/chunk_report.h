// Reading a chunk's extraction report ("extraction.json" in the helper's hand-over folder): the
// SHA-256 of every frame, and the sound found between the frames. The report grows with the
// chunk (some 250 bytes a frame) and may be damaged to any size, so it is refused above the
// size the helper itself accepts for the chunk, opened without following a link or waiting,
// and read once as a stream keeping only the frame range, the digests and the sound's size and
// gaps. Every other key is passed over.
//
// Two views of the report, each read on its own:
// - frames: keys converted from snake_case ("frame_range" or "frameRange"); "frame_range" an
//   optional array of integers (null: absent), "frames" a required array of objects each with
//   a required text "sha256";
// - sound: literal keys; "sound" an optional object with a required "size_bytes" and a required
//   "gaps" array of {"after_frame", "length_bytes", "output_offset"}.
// Blocking file work on the calling thread; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/records/jobs/chunk_records.h"
#include "common/json_stream.h"
#include "common/result.h"

namespace app {

// Why a chunk's frame hashes could not be had.
struct ChunkReportFailure {
  enum class Kind {
    unreadable,      // the report could not be read or is not the frame view: `cause`
    evidenceUnsafe,  // it reads, but is not the report of exactly this range
  };
  Kind kind = Kind::evidenceUnsafe;
  common::Error cause;
};

// The largest report the helper accepts for a chunk of `frames` frames: 16 MiB and 1 KiB a
// frame. A larger file in the folder is not the helper's.
uint64_t chunkReportBound(int64_t frames);

// The frame hashes of `range` from the report at `report`: it must give "frame_range" equal to
// the range, exactly range.count() frames, and every digest must be 64 lower-case hex digits.
common::Result<FrameHashes, ChunkReportFailure> chunkFrameHashes(const std::filesystem::path& report,
                                                                 FrameRange range);

// The sound of a chunk of `frames` frames whose sound file is `pack`; none when the report
// holds no usable sound, the file does not match it (not a regular file, a link, another size),
// or anything fails: a chunk without sound is never an error.
std::optional<ChunkSound> chunkSound(const std::filesystem::path& report, const std::filesystem::path& pack,
                                     int64_t frames);

// The decoders behind both, over bytes already opened (for tests and the fuzz build).
common::Result<FrameHashes, ChunkReportFailure> decodeChunkFrameHashes(json::ByteSource& bytes, FrameRange range);
// The sound as the report states it (size and gaps checked against `frames`), `pack` unchecked.
std::optional<ChunkSound> decodeChunkSound(json::ByteSource& bytes, int64_t frames);

}  // namespace app
