// The Nikon N-RAW (NEV) rebuild. Its report shares the outcome, header basis and summary
// records of the CRM rebuild (crm_rebuild.h); what it names for itself is here.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/json_record.h"
#include "engine/rebuild/crm_rebuild.h"

namespace nev_rebuild {

// Why a NEV rebuild wrote nothing; each becomes the crm_rebuild::RebuildOutcome of its name.
enum class NothingToRebuild : uint8_t { no_frames, needs_reference, unknown_tracks, whole };
inline constexpr auto kNothingToRebuild = crm_rebuild::reason_table<NothingToRebuild>();
constexpr auto json_form(json::tag<NothingToRebuild>) { return kNothingToRebuild; }
std::string_view message(NothingToRebuild reason);
crm_rebuild::RebuildOutcome outcome_of(NothingToRebuild reason);

}  // namespace nev_rebuild
