// Removal of stale scratch folders from the workspace. Scene preparation, the recording
// overview, fragment export and the frame check each make folders named with their prefix and a
// fresh UUID; the start-up sequence sweeps those older than six hours from a worker (never the
// GUI thread). The frame check of a guided rebuild makes its "check-" folders inside the
// rebuild's attempt folder, <workspace>/simple-recoveries/<extraction>/<attempt>/, and a check
// cut short (the application ended, the computer went off) leaves them there: the sweep looks
// for them there too.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <string_view>

namespace app::WorkspaceScratch {

// The frame check's batch folders (checkFolderPrefix of the full-frame verification).
inline constexpr std::string_view checkPrefix = "check-";
inline constexpr std::array<std::string_view, 4> prefixes = {"scene-work-", "overview-work-", "fragment-export-",
                                                             checkPrefix};
// The folder of the guided rebuilds' work folders, directly in the workspace.
inline constexpr std::string_view rebuildsFolder = "simple-recoveries";
// The age limit the start-up sequence sweeps with.
inline constexpr double startupAgeLimitSeconds = 21'600;

// Removes every folder directly inside `workspace` whose name begins with one of the prefixes
// (case-sensitive), and every "check-" folder directly inside an attempt folder of
// rebuildsFolder, whose modification time lies more than `olderThan` seconds before `now`
// (strictly; a time in the future never counts), with everything inside it, and returns how
// many it removed. Each entry is opened once without following a link and judged by that
// descriptor; the removal goes through descriptors and never follows a link (a link inside goes
// as a link, a mount point inside stays). Files, links and entries that vanish or change
// meanwhile are left. A workspace that is missing, a file or unreadable gives 0. Never throws;
// keeps no state; any thread.
int sweep(const std::filesystem::path& workspace, double olderThan, std::chrono::system_clock::time_point now);

}  // namespace app::WorkspaceScratch
