// The movie atom of a new BRAW file, made from a healthy template's: the template's atom tree
// is walked, what needs no change is copied byte for byte, the timing and sample tables are
// written anew from the new file's layout, tracks the new file does not carry are dropped,
// creation and modification times are zeroed, and the recording-identity metadata items get
// fixed neutral values of the same size, so that the new file names no camera, clip or take.
//
// Every template byte is read through the read-only source with exact reads; the template is
// never written. The movie atom is read at most once, and only where it is copied or patched;
// a template whose movie atom exceeds kMaxTemplateMovieAtomBytes is refused before anything is
// read, so a damaged or hostile size never makes the rebuild allocate more than that plus the
// new tables. Every failure ends the rebuild with an error chain; no partial atom is returned.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/quicktime/container.h"
#include "engine/sources/read_at.h"

namespace synthesize {

// A real template's index is a few MiB even for a long clip; the rebuilt atom grows only by
// the new tables.
inline constexpr uint64_t kMaxTemplateMovieAtomBytes = 67'108'864;
// The largest payload an atom with an 8-byte header can carry.
inline constexpr uint64_t kMaxAtomPayloadBytes = 0xFFFF'FFF7;

// The neutral recording-identity values, by key name, in the order they are looked up.
struct IdentityValue {
  std::string_view key;
  std::string_view value;
};
inline constexpr IdentityValue kNeutralIdentityValues[] = {
    {"camera_id", "00000000-0000-0000-0000-000000000000"},
    {"clip_number", "A000_00000000_C000"},
    {"reel_name", "0"},
    {"scene", "0"},
    {"take", "0"},
    {"good_take", "false"},
    {"environment", "interior"},
    {"day_night", "day"},
    {"lens_type", "unknown"},
    {"camera_number", "A"},
    {"date_recorded", "1970:01:01"},
};

// What the rebuild writes in place of the template's own frames, sound and recording, filled
// by the synthesis core from its layout of the new file.
struct RebuildContext {
  // The handler type ("vide", "soun", "tmcd" ...) of each track of the template, by the
  // offset of its "trak" atom.
  std::map<uint64_t, std::string> track_handlers;
  std::vector<uint64_t> video_chunk_offsets;        // one per frame
  std::vector<uint32_t> video_sample_sizes;         // one per frame
  std::vector<uint64_t> audio_chunk_offsets;        // one per audio chunk
  std::vector<uint32_t> audio_chunk_sample_counts;  // one per audio chunk
  uint64_t video_sample_count = 0;                  // the number of frames
  uint64_t video_media_duration = 0;                // frames times the video sample delta
  uint64_t total_audio_samples = 0;                 // also the sound's media duration
  uint32_t movie_timescale = 0;
  uint32_t video_timescale = 0;
  uint32_t video_sample_delta = 0;
  uint32_t audio_timescale = 0;
  uint32_t audio_indexed_sample_size = 0;
  bool keep_video_only = false;       // drop every track but the video track
  bool keep_video_and_sound = false;  // drop every track but video and sound
  bool timecode_present = false;      // drop timecode tracks and the video track's "tref"
  bool zero_times = true;             // creation and modification times become 0
  // Metadata key index -> the neutral value written into that item.
  std::map<uint32_t, std::string> recording_identity_replacements;
};

// The template's movie atom rebuilt: refuses a movie atom above kMaxTemplateMovieAtomBytes
// ("profile template movie atom exceeds 67108864 bytes"), then rebuild_atom on it with no
// handler, into a buffer reserved for the result.
common::Result<std::vector<uint8_t>> rebuild_movie_atom(const source::ReadAt& template_source,
                                                        const container::Atom& moov,
                                                        const RebuildContext& context);

// Appends the rebuilt bytes of `atom` to `out`; `handler` is the handler type of the
// enclosing track, absent outside a track. On failure `out` holds a partial atom that the
// caller must not use.
common::Status rebuild_atom(std::vector<uint8_t>& out, const source::ReadAt& template_source,
                            const container::Atom& atom, std::optional<std::string_view> handler,
                            const RebuildContext& context);

// A track's duration in movie-timescale units, rounded down.
common::Result<uint64_t> track_movie_duration(std::optional<std::string_view> handler,
                                              const RebuildContext& context);

// A copy of a version-0 "mvhd" or "tkhd" (`type`) with `duration` in its duration field and,
// with `zero_times`, its creation and modification times 0.
common::Result<std::vector<uint8_t>> patch_duration_atom(const source::ReadAt& template_source,
                                                         const container::Atom& atom, uint64_t duration,
                                                         std::string_view type, bool zero_times);

// New "stsc" and "stsz" atoms for a track of `handler`.
common::Result<std::vector<uint8_t>> build_stsc(std::optional<std::string_view> handler,
                                                std::span<const uint32_t> audio_chunk_sample_counts);
common::Result<std::vector<uint8_t>> build_stsz(std::optional<std::string_view> handler,
                                                const RebuildContext& context);

// An atom with an 8-byte header; a payload above kMaxAtomPayloadBytes is an overflow error.
common::Result<std::vector<uint8_t>> make_atom(std::string_view type, std::span<const uint8_t> payload);

// The "keys" table of the movie atom's "meta": key name -> 1-based index (a name given twice
// keeps its later number).
common::Result<std::map<std::string, uint32_t>> metadata_key_indices(const source::ReadAt& template_source,
                                                                     std::span<const container::Atom> moov_children);

// Key index -> neutral value for the eleven recording-identity keys, each of which the
// template must have.
common::Result<std::map<uint32_t, std::string>> recording_identity_item_replacements(
    const source::ReadAt& template_source, std::span<const container::Atom> moov_children);

}  // namespace synthesize
