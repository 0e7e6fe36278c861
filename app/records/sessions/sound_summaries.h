// The sound found between the frames of a Blackmagic RAW recording, carried from the chunk
// extractions into a rebuild and into the words the user reads: where sound bytes lie (gaps),
// the sound of several chunks gathered into one pack file, the manifest that tells the engine's
// "synthesize-with-sound" where each gap goes, the tally of rebuilt recordings by their sound,
// and the sound lead that a compact reference profile states.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/records/fragments/fragment_braw_export.h"
#include "app/records/sessions/found_sound.h"
#include "common/json_record.h"
#include "common/result.h"

namespace app {

struct SoundGap {
  int64_t afterFrame = 0;     // the frame of the frame pack after which this sound belongs
  uint64_t lengthBytes = 0;
  uint64_t outputOffset = 0;  // where the gap's first byte lies in the sound pack
  friend bool operator==(const SoundGap&, const SoundGap&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<SoundGap>) {
  using R = json::declared<SoundGap, N>;
  return json::record<R>("SoundGap", json::required("after_frame", &R::afterFrame),
                         json::required("length_bytes", &R::lengthBytes),
                         json::required("output_offset", &R::outputOffset))
      .objects_only();
}

struct SoundManifest {
  std::vector<SoundGap> gaps;
  friend bool operator==(const SoundManifest&, const SoundManifest&) = default;

  // One JSON object, keys sorted, no blanks: the form "synthesize-with-sound" reads.
  std::string json() const;
  static common::Result<SoundManifest> fromJSON(std::string_view text);
};

template <int N = 0>
constexpr auto json_record(json::tag<SoundManifest>) {
  using R = json::declared<SoundManifest, N>;
  return json::record<R>("SoundManifest", json::required("gaps", &R::gaps)).objects_only();
}

// The sound of one extracted chunk: frames count from the chunk's first frame, offsets from the
// start of its pack.
struct ChunkSound {
  std::string pack;
  uint64_t sizeBytes = 0;
  std::vector<SoundGap> gaps;
  friend bool operator==(const ChunkSound&, const ChunkSound&) = default;
};

// The sound gathered for one rebuild: frames count in the whole frame pack, offsets in the
// gathered pack.
struct GatheredSound {
  static constexpr uint64_t kLimitBytes = 68'719'476'736;  // 64 GiB

  std::string pack;
  std::vector<SoundGap> gaps;
  uint64_t bytes = 0;

  // Appends one chunk's sound; `framesBefore` frames of the whole pack come before the chunk's
  // first. A chunk that would take the pack past 64 GiB is left out without a failure. The
  // first add creates the pack (exclusively, without following a link, 0600). On failure
  // nothing here changes. Blocking: run it on a worker.
  common::Result<void, FragmentAppendFailure> add(const ChunkSound& chunk, int64_t framesBefore);
  // The same, the copy stopped between its pieces once `token` is cancelled.
  common::Result<void, FragmentAppendFailure> add(const ChunkSound& chunk, int64_t framesBefore,
                                                  const CancellationToken& token);
};

// Rebuilt recordings counted by their sound outcome.
struct BrawSoundTally {
  int64_t withSound = 0;
  int64_t silentWhereLost = 0;  // of those, with at least a second of silence where sound was lost
  int64_t pictureOnly = 0;

  // Counts one rebuilt recording by its report's sound section and its number of audio chunks.
  void add(const std::optional<FoundSoundSummary>& sound, int64_t audioChunks);
  // The counts in Dutch sentences, in the interface language; empty for no recordings.
  QString sentence() const;
};

namespace ProfileSound {
// The lead in pictures (-2 to 2) stated in the JSON file beside a compact reference profile
// (the profile's path with the extension "json"), or nothing for any problem.
std::optional<int> statedLead(const std::string& profile);
}  // namespace ProfileSound

}  // namespace app
