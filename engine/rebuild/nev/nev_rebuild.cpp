/*
 * Gives each reason for writing nothing its sentence, which a Failure carries as its error text,
 * and its shared camera-RAW outcome, then instantiates the JSON code of the report summary.
 */
#include "engine/rebuild/nev/nev_rebuild.h"

namespace nev_rebuild {

std::string_view message(NothingToRebuild reason) {
  switch (reason) {
    case NothingToRebuild::no_frames:
      return "the source holds no frame of a Nikon RAW recording that can be kept";
    case NothingToRebuild::needs_reference:
      return "the index of the recording is gone: a whole recording of the same camera and "
             "settings is needed";
    case NothingToRebuild::unknown_tracks:
      return "the index describes the recording in a way that was not measured";
    case NothingToRebuild::whole:
      return "the recording is whole: nothing to rebuild";
  }
  // Reached when the value matches no case, which leaves the text empty.
  return {};
}

crm_rebuild::RebuildOutcome outcome_of(NothingToRebuild reason) {
  return crm_rebuild::outcome_of_reason(reason);
}

}  // namespace nev_rebuild

JSON_RECORD_INSTANTIATE(nev_rebuild::RebuildSummary)
