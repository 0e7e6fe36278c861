// What the camera-RAW rebuilds (CRM, NEV, R3D) share of their outcomes: where a rebuild's
// header or index came from, the outcome its report and text name, and the names of each
// rebuild's own reasons for writing nothing, which all have the same members.
#pragma once

#include <cstdint>

#include "common/json_record.h"

namespace crm_rebuild {

// Where a camera-RAW rebuild's header or index came from.
enum class HeaderBasis : uint8_t { own, reference };
inline constexpr auto kHeaderBases = json::enum_table<HeaderBasis>({
    {HeaderBasis::own, "own", "Own"},
    {HeaderBasis::reference, "reference", "Reference"},
});
constexpr auto json_form(json::tag<HeaderBasis>) { return kHeaderBases; }

// The outcome of a CRM, NEV or R3D rebuild, as the report and the text name it.
enum class RebuildOutcome : uint8_t { rebuilt, no_frames, needs_reference, unknown_tracks, whole };
inline constexpr auto kRebuildOutcomes = json::enum_table<RebuildOutcome>({
    {RebuildOutcome::rebuilt, "rebuilt", "Rebuilt"},
    {RebuildOutcome::no_frames, "no_frames", "NoFrames"},
    {RebuildOutcome::needs_reference, "needs_reference", "NeedsReference"},
    {RebuildOutcome::unknown_tracks, "unknown_tracks", "UnknownTracks"},
    {RebuildOutcome::whole, "whole", "Whole"},
});
constexpr auto json_form(json::tag<RebuildOutcome>) { return kRebuildOutcomes; }

// The names of any of the camera-RAW `NothingToRebuild` enumerations, which all have the
// members no_frames, needs_reference, unknown_tracks and whole.
template <typename Reason>
constexpr auto reason_table() {
  return json::enum_table<Reason>({
      {Reason::no_frames, "no_frames", "NoFrames"},
      {Reason::needs_reference, "needs_reference", "NeedsReference"},
      {Reason::unknown_tracks, "unknown_tracks", "UnknownTracks"},
      {Reason::whole, "whole", "Whole"},
  });
}

// The outcome of a reason of any of the camera-RAW `NothingToRebuild` enumerations.
template <typename Reason>
constexpr RebuildOutcome outcome_of_reason(Reason reason) {
  switch (reason) {
    case Reason::no_frames: return RebuildOutcome::no_frames;
    case Reason::needs_reference: return RebuildOutcome::needs_reference;
    case Reason::unknown_tracks: return RebuildOutcome::unknown_tracks;
    case Reason::whole: return RebuildOutcome::whole;
  }
  return RebuildOutcome::no_frames;
}

}  // namespace crm_rebuild
