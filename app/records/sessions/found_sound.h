// The sound section ("sound") of the engine's synthesis report as the application reads it:
// what the sound step of one rebuild did. Declared as an engine document's record, so that the
// decoder of engine documents reads it wherever a report embeds it; header only, so that any
// library may embed it without linking this one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/records/engine/engine_document.h"
#include "common/json_record.h"

namespace app {

// The two parts are declared outside the summary: a nested class's member initializers are not
// parsed until the enclosing class is complete, so clang would take `std::optional<Profile>`
// inside the summary for one that cannot be default-constructed.
struct FoundSoundProfile {
  int64_t sampleRate = 0;       // sample moments per second
  int64_t bytesPerMoment = 0;   // bytes of one moment over all channels
  int64_t momentsPerPicture = 0;
  int64_t leadPictures = 0;     // pictures by which the sound leads
  bool leadReadFromProfile = false;
  friend bool operator==(const FoundSoundProfile&, const FoundSoundProfile&) = default;
};

struct FoundSoundPlan {
  uint64_t momentsRecorded = 0;  // filled with found sound
  uint64_t momentsSilent = 0;    // filled with silence
  friend bool operator==(const FoundSoundPlan&, const FoundSoundPlan&) = default;
};

struct FoundSoundSummary {
  using Profile = FoundSoundProfile;
  using Plan = FoundSoundPlan;

  std::string status;  // "rebuilt" when sound was put into the recording
  std::optional<Profile> profile;
  std::optional<Plan> plan;

  friend bool operator==(const FoundSoundSummary&, const FoundSoundSummary&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<FoundSoundSummary::Profile>) {
  using R = json::declared<FoundSoundSummary::Profile, N>;
  return engineRecord<R>("FoundSoundSummary.Profile", json::required("sampleRate", &R::sampleRate),
                         json::required("bytesPerMoment", &R::bytesPerMoment),
                         json::required("momentsPerPicture", &R::momentsPerPicture),
                         json::required("leadPictures", &R::leadPictures),
                         json::required("leadReadFromProfile", &R::leadReadFromProfile));
}

template <int N = 0>
constexpr auto json_record(json::tag<FoundSoundSummary::Plan>) {
  using R = json::declared<FoundSoundSummary::Plan, N>;
  return engineRecord<R>("FoundSoundSummary.Plan", json::required("momentsRecorded", &R::momentsRecorded),
                         json::required("momentsSilent", &R::momentsSilent));
}

template <int N = 0>
constexpr auto json_record(json::tag<FoundSoundSummary>) {
  using R = json::declared<FoundSoundSummary, N>;
  return engineRecord<R>("FoundSoundSummary", json::required("status", &R::status),
                         json::omittable("profile", &R::profile), json::omittable("plan", &R::plan));
}

}  // namespace app
