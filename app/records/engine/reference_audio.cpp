/*
 * Tests a decoded reference audio profile with one short-circuiting chain; a default-constructed
 * report already fails at its schema version of 0.
 */
#include "app/records/engine/reference_audio.h"

namespace app {

bool acceptsReferenceAudioProfile(const ReferenceAudioProfileReport& report) {
  return report.schemaVersion == 1 && report.purpose == kReferenceAudioPurpose &&
         report.source.openMode == "read-only" && !report.eligibility.authorizesDamagedAudioRecovery &&
         !report.eligibility.authorizesAudioTrackSynthesis;
}

}  // namespace app

JSON_RECORD_INSTANTIATE(app::ReferenceAudioProfileReport)
