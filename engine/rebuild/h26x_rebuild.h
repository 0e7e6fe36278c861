// The H.264/H.265 (and MPEG-2 in MXF) rebuild: its outcomes, as its report and text name them.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/json_record.h"

namespace h26x_rebuild {

enum class RebuildOutcome : uint8_t { rebuilt, no_pictures, needs_reference, whole };
inline constexpr auto kRebuildOutcomes = json::enum_table<RebuildOutcome>({
    {RebuildOutcome::rebuilt, "rebuilt", "Rebuilt"},
    {RebuildOutcome::no_pictures, "no_pictures", "NoPictures"},
    {RebuildOutcome::needs_reference, "needs_reference", "NeedsReference"},
    {RebuildOutcome::whole, "whole", "Whole"},
});
constexpr auto json_form(json::tag<RebuildOutcome>) { return kRebuildOutcomes; }

// Why an H.26x rebuild wrote nothing; each becomes the outcome of its name.
enum class NothingToRebuild : uint8_t { no_pictures, needs_reference, whole };
inline constexpr auto kNothingToRebuild = json::enum_table<NothingToRebuild>({
    {NothingToRebuild::no_pictures, "no_pictures", "NoPictures"},
    {NothingToRebuild::needs_reference, "needs_reference", "NeedsReference"},
    {NothingToRebuild::whole, "whole", "Whole"},
});
constexpr auto json_form(json::tag<NothingToRebuild>) { return kNothingToRebuild; }
std::string_view message(NothingToRebuild reason);
RebuildOutcome outcome_of(NothingToRebuild reason);

}  // namespace h26x_rebuild
