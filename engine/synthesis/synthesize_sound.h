// Sound found between the frames of a damaged recording, turned into the audio map of its
// rebuilt BRAW file: the profile template says how the sound is laid out, the manifest lists
// the stretches the group extraction copied into the sound pack, the buffers found in them are
// laid on the rebuilt time line, and every piece of that plan becomes one audio chunk.
//
// A profile that cannot say how its sound is laid out, and a pack without a buffer of sound,
// are outcomes in the report, not errors. Nothing here writes; look_for_sound leaves the sound
// pack open in its result for the writer to copy recorded pieces from.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/result.h"
#include "engine/quicktime/sample_table.h"
#include "engine/braw/braw.h"
#include "engine/sources/read_at.h"
#include "engine/sources/source.h"
#include "engine/synthesis/braw_sound.h"
#include "engine/synthesis/sound_profile.h"

namespace synthesize {

// ---------------------------------------------------------------------------------------
// The manifest: the stretches between the frames, in one of two shapes tried in this order,
// {"gaps": [...]} and the group extraction report, whose "sound" object holds "gaps". Members
// other than those are ignored at every level; a member given twice or of the wrong kind makes
// a shape not fit. Nothing but white space may follow the document.

inline constexpr uint64_t kMaxSoundManifestBytes = 67'108'864;
inline constexpr std::string_view kManifestTooLarge = "the list of stretches between the frames is too large";
inline constexpr std::string_view kManifestNotValid = "the list of stretches between the frames is not valid";
inline constexpr std::string_view kNoManifestShape =
    "the document matches none of the accepted shapes of FoundSoundManifest";

struct FoundSoundManifest {
  std::vector<braw_sound::Gap> gaps;
};

// The stretches of a manifest held by `document`: the reader's message (with its position) when
// it fits no shape, or the failure of a read of `document` (kind io) unchanged.
common::Result<FoundSoundManifest> read_found_sound_manifest(const source::ReadAt& document);

// The manifest at `path`: its size looked up first and refused above 64 MiB, then read with the
// message above as the context of a parse failure; a failed look-up or read is the system's
// error behind "cannot read {path}".
common::Result<FoundSoundManifest> load_found_sound_manifest(const std::string& path);

// ---------------------------------------------------------------------------------------
// The report.

enum class FoundSoundStatus { rebuilt, silent, none_found, profile_without_measured_sound };

inline constexpr auto kFoundSoundStatuses = json::enum_table<FoundSoundStatus>({
    {FoundSoundStatus::rebuilt, "rebuilt", ""},
    {FoundSoundStatus::silent, "silent", ""},
    {FoundSoundStatus::none_found, "none_found", ""},
    {FoundSoundStatus::profile_without_measured_sound, "profile_without_measured_sound", ""},
});
constexpr auto json_form(json::tag<FoundSoundStatus>) { return kFoundSoundStatuses; }

// The "sound" object of a synthesis report. With "profile_without_measured_sound" only the
// reason is added; with "none_found" the profile and the stretch counts; with "rebuilt" and
// "silent" also the plan.
struct FoundSoundReport {
  FoundSoundStatus status = FoundSoundStatus::none_found;
  std::optional<std::string> reason;  // the profile rule broken
  std::string sound_pack;             // as given
  uint64_t sound_pack_size_bytes = 0;
  std::optional<SoundProfile> profile;
  std::optional<braw_sound::StretchCounts> stretches;
  std::optional<braw_sound::Plan> plan;

  friend bool operator==(const FoundSoundReport&, const FoundSoundReport&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<FoundSoundReport>) {
  using R = json::declared<FoundSoundReport, N>;
  return json::record<R>("FoundSoundReport", json::required("status", &R::status),
                         json::optional("reason", &R::reason),
                         json::required("sound_pack", &R::sound_pack, json::as_path),
                         json::required("sound_pack_size_bytes", &R::sound_pack_size_bytes),
                         json::optional("profile", &R::profile), json::optional("stretches", &R::stretches),
                         json::optional("plan", &R::plan))
      .objects_only();
}

// ---------------------------------------------------------------------------------------
// The audio map.

// One audio chunk of a rebuilt file, written after frame after_video_frame: byte_length zero
// bytes when silence, else the bytes at sound_pack_offset (or, in a map of the damaged source,
// at damaged_source_offset).
struct AudioMapEntry {
  uint64_t audio_chunk_index = 0;
  uint64_t after_video_frame = 0;
  uint64_t byte_length = 0;
  std::optional<uint64_t> damaged_source_offset;
  std::optional<bool> byte_identical;
  std::optional<bool> reference_independent_validated;
  std::optional<uint64_t> sound_pack_offset;
  bool silence = false;

  // Proven byte for byte, or validated without the reference.
  bool validated() const { return byte_identical.value_or(false) || reference_independent_validated.value_or(false); }

  friend bool operator==(const AudioMapEntry&, const AudioMapEntry&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<AudioMapEntry>) {
  using R = json::declared<AudioMapEntry, N>;
  return json::record<R>("AudioMapEntry", json::required("audio_chunk_index", &R::audio_chunk_index),
                         json::required("after_video_frame", &R::after_video_frame),
                         json::required("byte_length", &R::byte_length),
                         json::optional("damaged_source_offset", &R::damaged_source_offset),
                         json::optional("byte_identical", &R::byte_identical),
                         json::optional("reference_independent_validated", &R::reference_independent_validated),
                         json::optional("sound_pack_offset", &R::sound_pack_offset),
                         json::required("silence", &R::silence))
      .objects_only();
}

// Checks the map in order: not empty; each entry validated at its own index, its frame among
// the validated frames and not before the previous one's, a whole nonzero number of moments;
// then each recorded entry inside the sound pack, no silence with a pack offset and no offset
// in the damaged source. Fails with the first broken rule. A moment size of 0 makes every
// length fail the third rule.
common::Status validate_audio_map(std::span<const AudioMapEntry> entries,
                                  std::span<const braw::FrameCandidate> validated_frames,
                                  uint64_t damaged_source_size, uint32_t moment_size, uint64_t sound_pack_size);
// The same against a count of validated frames, for a caller that keeps no candidates.
common::Status validate_audio_map(std::span<const AudioMapEntry> entries, uint64_t validated_frame_count,
                                  uint64_t damaged_source_size, uint32_t moment_size, uint64_t sound_pack_size);

// One entry per piece of `plan`, in order: validated without the reference, recorded pieces
// at their pack offsets, silence without one. Fails with "a piece of sound overflows" when a
// piece's bytes do not fit in 64 bits.
common::Result<std::vector<AudioMapEntry>> audio_map_of(const braw_sound::Plan& plan, uint32_t bytes_per_moment);

// The entries by the frame they follow, each list in map order.
std::map<uint64_t, std::vector<AudioMapEntry>> audio_entries_by_frame(std::span<const AudioMapEntry> entries);

// ---------------------------------------------------------------------------------------
// Looking for sound.

inline constexpr std::string_view kLeadOutOfRange = "a buffer of sound ends at most two pictures from its frame";
inline constexpr std::string_view kRecordingOverflows = "the sound of the recording overflows";
inline constexpr std::string_view kPieceOverflows = "a piece of sound overflows";

struct SoundInput {
  std::string sound_pack;      // path
  std::string sound_manifest;  // path
  std::optional<int64_t> lead_pictures;  // replaces the lead measured from the profile
  bool silence_when_none_found = false;
};

struct FoundSound {
  FoundSoundReport report;
  std::vector<AudioMapEntry> entries;  // empty unless rebuilt or silent
  uint32_t bytes_per_moment = 0;
  std::optional<source::FileSource> sound_pack;  // open only when rebuilt or silent
};

// The profile's sound as far as it can be measured from its tables, before the lead is
// settled: a profile (lead 0, not read), or the text of the first rule it breaks.
struct SoundMeasurement {
  std::optional<SoundProfile> profile;
  std::string reason;
  const sample_table::TrackSampleTable* pictures = nullptr;  // into the tables measured
  const sample_table::TrackSampleTable* sound = nullptr;
};
SoundMeasurement measure_sound_profile(std::span<const sample_table::TrackSampleTable> tracks);

// Finds the sound of a recording of `pictures` frames (at least 1): opens the pack, measures
// the profile from `tracks` (the template's sample tables), settles the lead, reads the
// manifest, finds and lays out the buffers and makes the audio map.
common::Result<FoundSound> look_for_sound(const SoundInput& input,
                                          std::span<const sample_table::TrackSampleTable> tracks, uint64_t pictures);

}  // namespace synthesize

JSON_RECORD_EXTERN(synthesize::FoundSoundReport)
JSON_RECORD_EXTERN(synthesize::AudioMapEntry)
