// Removing the application from the computer: what the helper keeps for this user, the
// helper's registration (with its tmpfiles.d and udev rules) and, when the user asks for it,
// the user's prepared fragments, reference profiles and settings. Free functions on the model,
// on the GUI thread; every removal and every blocking call runs on a worker.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/task.h"

namespace app {

class AppModel;

// What one uninstall run did. `issues` are the user's texts, in the order they arose: at most
// one about the helper's stored data, one about the unregistration, one about the user's data.
struct UninstallReport {
  bool helperDataRemoved = false;
  int64_t releasedSources = 0;  // 0 when the helper was not asked
  uint64_t freedBytes = 0;      // 0 when the helper was not asked
  bool helperUnregistered = false;
  bool userDataRemoved = false;  // false when the user did not ask for it
  QStringList issues;
  bool operator==(const UninstallReport&) const = default;
};

namespace StoredUserData {

// The entries of the user's data folder that the removal takes, in this order: prepared
// fragments and selections, learned reference profiles.
inline constexpr const char* entries[] = {"Fragments", "Reference Profiles"};

// $XDG_DATA_HOME/Dovrin, with ~/.local/share in place of an unset or relative $XDG_DATA_HOME.
std::filesystem::path standardRoot();

// Removes each entry of `entries` from the folder `root` without following any link (a link is
// removed as the link, a mount point inside is left), then the root itself when that left it
// empty. Returns the names of the entries that exist but could not be removed completely, in
// list order; a root that is not a folder (a link included) is left alone, and its existing
// entries are named. Blocks for as long as the trees take: call it on a worker.
QStringList remove(const std::filesystem::path& root);

}  // namespace StoredUserData

// What the uninstall reaches besides the job workflow's registration and helper client: the
// user's data folder, the helper's storage roots and this user, the bundle, the Trash and the
// application's end. A running application uses the system's; tests install their own.
struct UninstallParts {
  std::filesystem::path dataRoot;
  std::vector<std::string> helperBases;
  uint32_t ownerUserId = 0;
  std::filesystem::path bundle;
  // Moves the path to the user's Trash; true when it is there.
  std::function<bool(const QString&)> moveToTrash;
  // Ends the application (from the event loop, after the current call returns).
  std::function<void()> quit;

  static UninstallParts system();
};

void installUninstallParts(AppModel& model, UninstallParts parts);
const UninstallParts& uninstallParts(AppModel& model);

// Refuses while work is in progress; asks the enabled helper to remove this user's stored data
// (otherwise only looks which of its folders remain) and ends there when that call fails or the
// helper answers that work runs; then forgets the protected sources, unregisters the helper,
// removes the user's data and settings when `removeUserData` is true, and reads the helper's
// state again. Never fails: every failure is an issue of the report.
Task<UninstallReport> uninstall(AppModel& model, bool removeUserData);

// Moves the application's bundle to the Trash. When it is there the application quits; when it
// cannot be moved (an installed bundle belongs to root) the application stays open and the
// text that says how to remove it is returned.
Task<std::optional<QString>> moveApplicationToTrashAndQuit(AppModel& model);

// The text shown when the bundle at `bundle` could not be moved to the Trash.
QString bundleNotTrashedText(const QString& bundle);

}  // namespace app
