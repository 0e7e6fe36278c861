/*
 * Gives each reason for writing nothing its user-facing sentence and the outcome of the same name,
 * and instantiates the JSON records that the header declares extern.
 */
#include "engine/rebuild/h26x/h26x_rebuild.h"

namespace h26x_rebuild {

std::string_view message(NothingToRebuild reason) {
  switch (reason) {
    case NothingToRebuild::no_pictures:
      return "no picture of an H.264 or H.265 recording was found that can be kept";
    case NothingToRebuild::needs_reference:
      return "nothing in what is left of the recording says how to read its pictures: a whole "
             "recording of the same camera is needed";
    case NothingToRebuild::whole:
      return "every picture of the recording is whole";
  }
  // Reached only by a value outside the enumeration. The views returned above point at string
  // literals, so they stay valid for the whole run.
  return {};
}

RebuildOutcome outcome_of(NothingToRebuild reason) {
  switch (reason) {
    case NothingToRebuild::no_pictures: return RebuildOutcome::no_pictures;
    case NothingToRebuild::needs_reference: return RebuildOutcome::needs_reference;
    case NothingToRebuild::whole: return RebuildOutcome::whole;
  }
  // An unlisted value falls back to `no_pictures`.
  return RebuildOutcome::no_pictures;
}

}  // namespace h26x_rebuild

JSON_RECORD_INSTANTIATE(h26x_rebuild::ReportedRate)
JSON_RECORD_INSTANTIATE(h26x_rebuild::PictureCounts)
JSON_RECORD_INSTANTIATE(h26x_rebuild::FoundGap)
JSON_RECORD_INSTANTIATE(h26x_rebuild::RebuildSummary)
