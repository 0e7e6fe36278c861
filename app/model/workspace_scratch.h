// Removal of stale scratch folders from the workspace. Scene preparation, the recording
// overview and fragment export each make folders named with their prefix and a fresh UUID; the
// start-up sequence sweeps those older than six hours from a worker (never the GUI thread).
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <string_view>

namespace app::WorkspaceScratch {

inline constexpr std::array<std::string_view, 3> prefixes = {"scene-work-", "overview-work-", "fragment-export-"};
// The age limit the start-up sequence sweeps with.
inline constexpr double startupAgeLimitSeconds = 21'600;

// Removes every folder directly inside `workspace` whose name begins with one of the prefixes
// (case-sensitive) and whose modification time lies more than `olderThan` seconds before `now`
// (strictly; a time in the future never counts), with everything inside it, and returns how
// many it removed. Each entry is opened once without following a link and judged by that
// descriptor; the removal goes through descriptors and never follows a link (a link inside goes
// as a link, a mount point inside stays). Files, links and entries that vanish or change
// meanwhile are left. A workspace that is missing, a file or unreadable gives 0. Never throws;
// keeps no state; any thread.
int sweep(const std::filesystem::path& workspace, double olderThan, std::chrono::system_clock::time_point now);

}  // namespace app::WorkspaceScratch
