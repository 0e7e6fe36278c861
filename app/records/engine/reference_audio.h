// The engine's profile of a healthy reference recording's audio track
// ("profile-reference-audio"), as the application reads it (engine_document.h), with the
// acceptance a profile must pass before it is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/records/engine/engine_document.h"

namespace app {

// The recording the profile was taken from. The acceptance rule reads only `openMode` here; path,
// size and digest are carried without being compared with anything.
struct ReferenceAudioProfileSource {
  std::string path;
  uint64_t sizeBytes = 0;
  std::string sha256;
  // Text, not an enumeration: the rule compares it exactly with "read-only", so the empty default
  // or "Read-Only" is refused.
  std::string openMode;
  // Memberwise, in declaration order; a field added later takes part without a change here.
  friend bool operator==(const ReferenceAudioProfileSource&, const ReferenceAudioProfileSource&) = default;
};
// The tag argument only selects the overload: it names a type of this namespace, so
// argument-dependent lookup finds the function from other namespaces. `N` makes `R` a dependent
// type, which puts off the check of the `&R::` names until the template is instantiated.
template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioProfileSource>) {
  using R = json::declared<ReferenceAudioProfileSource, N>;
  // Each key is paired by hand with its member. Renaming a member leaves the engine's key as it
  // is; a new member that is not listed here keeps its initializer after decoding.
  return engineRecord<R>("ReferenceAudioProfileSource", json::required("path", &R::path),
                         json::required("sizeBytes", &R::sizeBytes), json::required("sha256", &R::sha256),
                         json::required("openMode", &R::openMode));
}

// An incomplete parse does not refuse the profile: the acceptance rule reads none of these fields,
// so code that depends on a complete parse has to test them itself.
struct ReferenceAudioContainer {
  bool completeAtomTree = false;
  bool completeSampleTables = false;
  bool parserLimitReached = false;
  int64_t issueCount = 0;
  friend bool operator==(const ReferenceAudioContainer&, const ReferenceAudioContainer&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioContainer>) {
  using R = json::declared<ReferenceAudioContainer, N>;
  return engineRecord<R>("ReferenceAudioContainer", json::required("completeAtomTree", &R::completeAtomTree),
                         json::required("completeSampleTables", &R::completeSampleTables),
                         json::required("parserLimitReached", &R::parserLimitReached),
                         json::required("issueCount", &R::issueCount));
}

// `total` is the engine's own number, not a sum made here; nothing in this record ties it to the
// other two counts.
struct ReferenceAudioTrackCounts {
  int64_t total = 0;
  int64_t brawVideo = 0;
  int64_t audio = 0;
  friend bool operator==(const ReferenceAudioTrackCounts&, const ReferenceAudioTrackCounts&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioTrackCounts>) {
  using R = json::declared<ReferenceAudioTrackCounts, N>;
  return engineRecord<R>("ReferenceAudioTrackCounts", json::required("total", &R::total),
                         json::required("brawVideo", &R::brawVideo), json::required("audio", &R::audio));
}

// The audio track's parameters; what the file does not state has no value.
struct ReferenceAudioTrackProfile {
  uint64_t trackAtomOffset = 0;
  // In the optional fields no value differs from a stated 0. Test before use: dereferencing an
  // empty optional is undefined behaviour, and `value_or(0)` would merge the two cases.
  std::optional<std::string> sampleEntry;
  std::optional<uint16_t> sampleEntryVersion;
  std::optional<uint16_t> channelCount;
  // Kept apart from `sampleSizeBits`: each is optional on its own, so one can be stated without
  // the other.
  std::optional<uint16_t> legacySampleSizeBits;
  std::optional<uint16_t> sampleSizeBits;
  std::optional<uint32_t> sampleRateHz;
  std::optional<uint32_t> mediaTimescale;
  std::optional<uint32_t> sampleEntryBytesPerSampleField;
  std::optional<uint32_t> bytesPerSampleFrame;
  std::optional<int64_t> declaredSampleCount;
  // Required, unlike `declaredSampleCount`: this count is a plain number even when the declared
  // one is absent.
  int64_t normalizedSampleCount = 0;
  std::optional<uint64_t> timingSampleCount;
  std::optional<uint64_t> mediaDurationSamples;
  std::optional<uint64_t> timingDurationSamples;
  // Equality compares this without tolerance, so 1.0 and 1.0000001 make two profiles unequal.
  std::optional<double> durationSeconds;
  std::optional<int64_t> chunkCount;
  bool constantRateTiming = false;
  bool allChunksSampleAligned = false;
  int64_t samplesOutsideFile = 0;
  int64_t samplesOutsideMdat = 0;
  friend bool operator==(const ReferenceAudioTrackProfile&, const ReferenceAudioTrackProfile&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioTrackProfile>) {
  using R = json::declared<ReferenceAudioTrackProfile, N>;
  // The optional entries match the std::optional members one for one; making a member optional or
  // required means changing it in both places.
  return engineRecord<R>(
      "ReferenceAudioTrackProfile", json::required("trackAtomOffset", &R::trackAtomOffset),
      json::optional("sampleEntry", &R::sampleEntry), json::optional("sampleEntryVersion", &R::sampleEntryVersion),
      json::optional("channelCount", &R::channelCount),
      json::optional("legacySampleSizeBits", &R::legacySampleSizeBits),
      json::optional("sampleSizeBits", &R::sampleSizeBits), json::optional("sampleRateHz", &R::sampleRateHz),
      json::optional("mediaTimescale", &R::mediaTimescale),
      json::optional("sampleEntryBytesPerSampleField", &R::sampleEntryBytesPerSampleField),
      json::optional("bytesPerSampleFrame", &R::bytesPerSampleFrame),
      json::optional("declaredSampleCount", &R::declaredSampleCount),
      json::required("normalizedSampleCount", &R::normalizedSampleCount),
      json::optional("timingSampleCount", &R::timingSampleCount),
      json::optional("mediaDurationSamples", &R::mediaDurationSamples),
      json::optional("timingDurationSamples", &R::timingDurationSamples),
      json::optional("durationSeconds", &R::durationSeconds), json::optional("chunkCount", &R::chunkCount),
      json::required("constantRateTiming", &R::constantRateTiming),
      json::required("allChunksSampleAligned", &R::allChunksSampleAligned),
      json::required("samplesOutsideFile", &R::samplesOutsideFile),
      json::required("samplesOutsideMdat", &R::samplesOutsideMdat));
}

// Acceptance needs both `authorizes` flags to be false. The other two flags and `status` are not
// read, so a profile without support for the current analysis can still be kept.
struct ReferenceAudioEligibility {
  bool deterministicParameterProfile = false;
  bool supportedForCurrentPcm24Analysis = false;
  bool authorizesDamagedAudioRecovery = false;
  bool authorizesAudioTrackSynthesis = false;
  std::string status;  // the engine's one-line verdict, in its own words
  friend bool operator==(const ReferenceAudioEligibility&, const ReferenceAudioEligibility&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioEligibility>) {
  using R = json::declared<ReferenceAudioEligibility, N>;
  return engineRecord<R>("ReferenceAudioEligibility",
                         json::required("deterministicParameterProfile", &R::deterministicParameterProfile),
                         json::required("supportedForCurrentPcm24Analysis", &R::supportedForCurrentPcm24Analysis),
                         json::required("authorizesDamagedAudioRecovery", &R::authorizesDamagedAudioRecovery),
                         json::required("authorizesAudioTrackSynthesis", &R::authorizesAudioTrackSynthesis),
                         json::required("status", &R::status));
}

// A false `passed` does not by itself refuse the report: the acceptance rule does not walk the
// list of checks.
struct ReferenceAudioProfileCheck {
  std::string name;
  bool passed = false;
  std::string evidence;
  friend bool operator==(const ReferenceAudioProfileCheck&, const ReferenceAudioProfileCheck&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioProfileCheck>) {
  using R = json::declared<ReferenceAudioProfileCheck, N>;
  return engineRecord<R>("ReferenceAudioProfileCheck", json::required("name", &R::name),
                         json::required("passed", &R::passed), json::required("evidence", &R::evidence));
}

struct ReferenceAudioProfileReport {
  int64_t schemaVersion = 0;
  std::string purpose;
  ReferenceAudioProfileSource source;
  ReferenceAudioContainer container;
  ReferenceAudioTrackCounts trackCounts;
  // May be empty in an accepted profile, so test it before reading parameters. Nothing here ties
  // it to `trackCounts.audio`, whatever that count says.
  std::optional<ReferenceAudioTrackProfile> audio;
  ReferenceAudioEligibility eligibility;
  std::vector<ReferenceAudioProfileCheck> checks;
  std::vector<std::string> limitations;
  // Lists compare element by element: the same checks or limitations in another order make two
  // reports unequal.
  friend bool operator==(const ReferenceAudioProfileReport&, const ReferenceAudioProfileReport&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<ReferenceAudioProfileReport>) {
  using R = json::declared<ReferenceAudioProfileReport, N>;
  // The nested records have their own json_record above; a key changed inside one of them changes
  // what this report reads as well.
  return engineRecord<R>("ReferenceAudioProfileReport", json::required("schemaVersion", &R::schemaVersion),
                         json::required("purpose", &R::purpose), json::required("source", &R::source),
                         json::required("container", &R::container), json::required("trackCounts", &R::trackCounts),
                         json::optional("audio", &R::audio), json::required("eligibility", &R::eligibility),
                         json::required("checks", &R::checks), json::required("limitations", &R::limitations));
}

// Must match the engine's `purpose` in full, since the rule tests equality and not a prefix.
// `inline` gives the including files one shared definition.
inline constexpr std::string_view kReferenceAudioPurpose = "healthy_braw_reference_audio_parameter_profile";

// Whether a decoded profile may be kept, checked in this order: schema version 1, the purpose
// above, the source opened "read-only", and an eligibility that authorizes neither damaged-audio
// recovery nor audio-track synthesis. Nothing else takes part.
bool acceptsReferenceAudioProfile(const ReferenceAudioProfileReport& report);

}  // namespace app

// Paired with the JSON_RECORD_INSTANTIATE line in reference_audio.cpp. It stands outside the
// namespace and names only the whole report, not the records nested in it.
JSON_RECORD_EXTERN(app::ReferenceAudioProfileReport)
