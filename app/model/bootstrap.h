// The model's start-up sequence and its default workspace.
//
// `bootstrap` connects the model to what the interface needs before the user can work, in a
// fixed order, each step awaited before the next: the update component's busy test and start,
// the stored grants, the workspace and the other remembered folders, the detached sweep of stale
// scratch folders, the engine's descriptor (on a worker), the reference audio, the helper's
// state and its replacement when of another build, the jobs and the physical devices. Each
// step's failure lands in `notice` or `globalError` and the sequence goes on; only a workspace
// that cannot be prepared skips the other folders and the sweep. A call while a run is under
// way returns at once; a call after a finished run runs it all again. "starting" and
// "completed" are written under "DovrinBootstrapStage".
//
// What lies in subsystems above the model comes in `BootstrapSteps`, filled by the
// application's wiring (tests: recording fakes); the awaited operations are the model's
// `operations()`. GUI thread.
#pragma once

#include <QJsonObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/base/core/task.h"
#include "common/result.h"

namespace app {

class AppModel;

// A stored grant found again: its role's stored name ("workspace", "reference",
// "profileFolder", "destination", …) and its location.
struct RestoredGrant {
  QString role;
  std::filesystem::path location;
};

struct BootstrapSteps {
  // Restores every stored grant, in stored order; its failure's description.
  std::function<common::Result<std::vector<RestoredGrant>, QString>()> restoreGrants;
  // How many stored grants did not resolve at the last restore.
  std::function<int()> unresolvedGrants;
  // Whether the model has long work running (the update component waits while it does).
  std::function<bool(AppModel&)> workRunning;
  // The bundle's information dictionary handed to the update component: an empty one where the
  // bundle has none.
  std::function<QJsonObject()> information;
  // The folder the user's application data lives under ($XDG_DATA_HOME, default
  // ~/.local/share); asked at each call.
  std::function<std::filesystem::path()> dataHome;
  // Starts the removal of the workspace's stale scratch folders and returns at once; nothing
  // waits for it (the application's: `startScratchSweep`).
  std::function<void(const std::filesystem::path& workspace)> startSweep;
};

// The settings key of the stage and its two values.
inline constexpr const char* bootstrapStageKey = "DovrinBootstrapStage";

// <dataHome>/Dovrin (userDataFolderName), made with the missing folders on the way. Folders
// made here are readable by their owner only (they will hold recovered recordings); existing
// ones are left as they are.
// Fails with the file system's error (a file where a folder must be, …).
common::Result<std::filesystem::path> defaultWorkspace(const std::filesystem::path& dataHome);

// Sweeps the workspace's scratch folders older than six hours on a thread of its own at low
// priority, detached: nothing holds, cancels or waits for it, quitting included.
void startScratchSweep(const std::filesystem::path& workspace);

// Runs the start-up sequence on `model` once; see above.
Task<void> bootstrap(AppModel& model, BootstrapSteps steps);

}  // namespace app
