/*
 * Translates between subcommands and their command-line names through one table. Both directions
 * take an entry's position as the enum value, so the table must follow the enum's order: position
 * 1 is "scan-device" and `Subcommand::scan_device`.
 */
#include "engine/cli/args.h"

#include <array>

namespace cli {

namespace {

// Indexed by `Subcommand`.
constexpr std::array<std::string_view, kSubcommandCount> kNames = {
    "probe-braw-profile",     "scan-device",           "catalog-files",
    "extract-file",           "carve-files",           "extract-carved",
    "physical-devices",       "physical-device-preflight", "catalog-recovery-groups",
    "rebind-device-evidence", "extract-device-group",  "index",
    "profile-reference-audio", "synthesize-video-only", "synthesize-with-sound",
    "rebuild-prores",         "sample-prores-frames",  "rebuild-h26x",
    "rebuild-r3d",            "rebuild-crm",           "rebuild-nev",
    "execute-extraction",     "execute-synthesis",     "execute-sdk-validation",
    "render-watermarked-preview", "local-job-create",  "local-job-run",
    "local-job-status",       "local-job-pause",       "local-job-resume",
    "local-job-cancel",
};

}  // namespace

// A value past the table makes `at` throw std::out_of_range instead of reading outside it.
std::string_view subcommand_name(Subcommand kind) { return kNames.at(static_cast<size_t>(kind)); }

std::optional<Subcommand> find_subcommand(std::string_view name) {
  // The match is exact, case included; a name that matches no entry ends in nullopt.
  for (size_t k = 0; k < kNames.size(); ++k)
    if (kNames[k] == name) return static_cast<Subcommand>(k);
  return std::nullopt;
}

}  // namespace cli
