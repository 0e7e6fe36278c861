// The engine's synthesis report ("synthesize-video-only", "synthesize-with-sound") as the
// application reads it (engine_document.h): the strategy and template used, the new BRAW file
// with its size and digest, its video frames and audio chunks, and, when the engine made them,
// the slice damage of its frames and the outcome of the sound search. The report's further keys
// (its audio map, template compatibility, ...) are skipped unread. Strategy and creation mode
// are the engine's words, kept as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/records/engine/engine_document.h"
#include "app/records/sessions/found_sound.h"
#include "app/records/repair/slice_damage_map.h"

namespace app {

struct VideoOnlySynthesisSummary {
  int64_t schemaVersion = 0;
  std::string strategy;
  std::string profileTemplate;
  std::string profileTemplateSha256;
  bool profileFrameGeometryMatch = false;
  std::string output;
  std::string outputCreationMode;
  int64_t videoFrames = 0;
  int64_t audioChunks = 0;
  uint64_t outputBytes = 0;
  std::string outputSha256;
  std::optional<SliceDamageMap> sliceDamage;  // absent or null: none
  std::optional<FoundSoundSummary> sound;     // absent or null: none
  friend bool operator==(const VideoOnlySynthesisSummary&, const VideoOnlySynthesisSummary&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<VideoOnlySynthesisSummary>) {
  using R = json::declared<VideoOnlySynthesisSummary, N>;
  return engineRecord<R>(
      "VideoOnlySynthesisSummary", json::required("schemaVersion", &R::schemaVersion),
      json::required("strategy", &R::strategy), json::required("profileTemplate", &R::profileTemplate),
      json::required("profileTemplateSha256", &R::profileTemplateSha256),
      json::required("profileFrameGeometryMatch", &R::profileFrameGeometryMatch), json::required("output", &R::output),
      json::required("outputCreationMode", &R::outputCreationMode), json::required("videoFrames", &R::videoFrames),
      json::required("audioChunks", &R::audioChunks), json::required("outputBytes", &R::outputBytes),
      json::required("outputSha256", &R::outputSha256), json::optional("sliceDamage", &R::sliceDamage),
      json::optional("sound", &R::sound));
}

}  // namespace app
