// A recording's own movie index, taken apart for a rebuild and written again around the
// rebuilt pictures.
//
// When a damaged QuickTime recording still holds a whole `moov`, a rebuild keeps every track
// that is not the picture (sound, timecode, metadata). `MovieIndex::read` takes the index apart
// into what the writer needs: a copy of the `moov` tree, and per carried track its handler,
// codec, the position and size of every chunk, and what is known about its sound. `again`
// writes one atom of that index anew once the rebuilt file's positions are known: the picture
// track's sample tables are replaced, every other track gets new chunk offsets, and every atom
// the rewrite does not touch is copied byte for byte (`verbatim`).
//
// Everything here reads hostile bytes through a `prores_rebuild::Region` (offsets in the index
// are relative to its start, as the recording's own file stated them). Reading never fails on
// what it finds: every structural shortcoming gives "no index" (an empty optional), and only a
// failed read of the atom tree is an error. Bounds: a tree of depth 8 and 100,000 atoms, a
// `moov` of at most 64 MiB, at most 16,000,000 chunks per track, every table payload read
// whole only below 64 MiB, every sum and product checked.
//
// A recording cut short (its index in front, its media cut) keeps every chunk that lies whole
// in the stretch; the one chunk cut by the end keeps its whole samples, and the chunks after it
// are dropped. The track's own tables are then cut to the samples kept when it is written again
// (`CarriedTrack::cut`), so that no player reads samples the file no longer holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/sources/read_at.h"

namespace prores_rebuild {

// The stretch of a read-only source that holds one recording, itself a source: reads are
// relative to `base` and may not leave [0, length) ("read outside the stretch that holds the
// recording"). Borrows `source` for its life.
class Region : public source::ReadAt {
 public:
  Region(const source::ReadAt& source, uint64_t base, uint64_t length)
      : source(source), base(base), length(length) {}

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override;
  uint64_t len() const override { return length; }

  const source::ReadAt& source;
  uint64_t base = 0;
  uint64_t length = 0;
};

// The first atom of `children` whose type is `type`, or null.
const container::Atom* child(std::span<const container::Atom> children, std::string_view type);

}  // namespace prores_rebuild

namespace quicktime_index {

using Bytes = std::vector<uint8_t>;
using sample_table::TimingRun;

// The largest `moov`, and the largest atom copied as it lies.
inline constexpr uint64_t kMaxIndexBytes = 67'108'864;
// The most chunks one carried track may list.
inline constexpr uint64_t kMaxChunks = 16'000'000;
// The largest AAC frame replaced by silence: AAC low complexity holds at most 6,144 bits per
// channel in a frame, so anything larger is not such a frame and is carried as it is.
inline constexpr uint32_t kMaxSilencedFrameBytes = 8'192;

struct Chunk {
  uint64_t offset = 0;  // relative to the region, as the chunk offset table states it
  uint64_t size = 0;
  friend bool operator==(const Chunk&, const Chunk&) = default;
};

// AAC sound whose damaged frames can be replaced by silent frames: the byte size of every
// frame, chunk by chunk. Held flat: `first[c]` is chunk c's first frame in `sizes`, and
// `first` has one more entry than there are chunks (or none at all for no chunks).
struct SilentFrames {
  std::vector<uint32_t> sizes;
  std::vector<uint64_t> first;
  uint8_t channels = 0;  // the AAC channel configuration, 1 (mono) or 2 (stereo)

  size_t chunk_count() const { return first.empty() ? 0 : first.size() - 1; }
  std::span<const uint32_t> frames(size_t chunk) const {
    return std::span<const uint32_t>(sizes).subspan(first[chunk], first[chunk + 1] - first[chunk]);
  }
};

// Where a track's own tables are cut when the file ends inside its media: the chunks kept
// (those of `CarriedTrack::chunks`), the samples they hold, and the samples of the last one.
struct TrackCut {
  uint64_t samples = 0;
  uint32_t last_chunk_samples = 0;
};

struct CarriedTrack {
  std::string handler;  // the hdlr's handler type; empty without one
  std::string codec;    // the first sample description's format; empty without one
  std::vector<Chunk> chunks;
  std::optional<SilentFrames> silent;
  std::optional<uint32_t> bytes_per_frame;  // PCM: one sample frame of all channels
  uint64_t position = 0;                    // of its trak among moov's children
  // Set when the file ends inside the track's media; `dropped_bytes` then counts the bytes of
  // its chunks the file no longer holds whole (dropped chunks, and the cut chunk's tail).
  std::optional<TrackCut> cut;
  uint64_t dropped_bytes = 0;
};

struct MovieIndex {
  container::Atom moov;  // a copy of the parsed atom with its subtree
  std::vector<CarriedTrack> tracks;  // in trak order
  std::optional<uint32_t> timescale;
  uint64_t picture = 0;  // position of the picture trak among moov's children

  // `picture_trak` is the region offset of the picture track's trak; `frame_offsets` the
  // region offsets at which the caller's picture samples begin. Nothing when the index cannot
  // be carried; fails only when the atom tree cannot be read.
  static common::Result<std::optional<MovieIndex>> read(const prores_rebuild::Region& region,
                                                        uint64_t picture_trak,
                                                        std::span<const uint64_t> frame_offsets);
};

struct Edit {
  uint64_t lead = 0;      // an empty stretch before the picture, movie units
  uint64_t start = 0;     // the media time where play begins, media units
  uint64_t duration = 0;  // the played stretch, movie units
};

struct CompositionRun {
  uint32_t sample_count = 0;
  uint32_t offset = 0;
};

// The new timing of a picture track.
struct Retimed {
  std::optional<Edit> edit;
  std::vector<TimingRun> runs;
  std::vector<CompositionRun> offsets;  // may be empty
  std::optional<std::vector<uint32_t>> sync;  // 1-based sample numbers
};

// Where one picture sample lies in the output file.
struct SampleEntry {
  uint64_t offset = 0;
  uint32_t size = 0;
  friend bool operator==(const SampleEntry&, const SampleEntry&) = default;
};

// Where one track's media now lies. The spans and the pointer are borrowed for the call.
struct Placement {
  struct Picture {
    std::span<const SampleEntry> samples;
    const Retimed* retimed = nullptr;
  };
  struct Carried {
    std::span<const uint64_t> chunk_offsets;  // one per chunk, in the track's chunk order
    std::optional<TrackCut> cut;
  };
  std::variant<Picture, Carried> value;
};

// The atom written anew, header included. Fails with "the {type} atom is larger than
// expected", "read outside the stretch that holds the recording", "a track of the index has
// no table of offsets", "too many chunks for one index", "too many frames", "the picture track
// states its frame sizes in a form that is not rewritten", "too many runs for one table",
// "too many samples for one table", "an atom of the index grew too large", or a read error.
common::Result<Bytes> again(const prores_rebuild::Region& region, const container::Atom& atom,
                            const Placement& placement);
// The atom exactly as it lies in the region; fails with "the {type} atom is larger than
// expected" above 64 MiB, or the read error.
common::Result<Bytes> verbatim(const prores_rebuild::Region& region, const container::Atom& atom);
// The atom's payload when it is at most `limit` bytes and reads; otherwise nothing.
std::optional<Bytes> payload(const prores_rebuild::Region& region, const container::Atom& atom, uint64_t limit);

// One MPEG-4 descriptor header at `cursor`: its tag and the payload's [start, end); the cursor
// moves past the header. Nothing when the bytes end inside the header or before the payload's
// end. The length takes at most 4 bytes (the fourth's top bit is not looked at).
struct Descriptor {
  uint8_t tag = 0;
  size_t start = 0;
  size_t end = 0;
};
std::optional<Descriptor> descriptor(std::span<const uint8_t> bytes, size_t& cursor);

// An stts of the runs, a ctts of the composition runs (version and flags 0, or the four given
// bytes), an stss of the sample numbers. Fail with "too many runs for one table", "too many
// samples for one table" or "an atom of the index grew too large".
common::Result<Bytes> runs_table(std::span<const TimingRun> runs);
common::Result<Bytes> runs_table(std::span<const CompositionRun> runs);
common::Result<Bytes> runs_table(std::span<const CompositionRun> runs, std::span<const uint8_t, 4> version_and_flags);
common::Result<Bytes> sync_table(std::span<const uint32_t> samples);

}  // namespace quicktime_index
