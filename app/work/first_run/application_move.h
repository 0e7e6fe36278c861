// Moving the application to its system place: a copy of the running bundle under the install
// prefix (where the helper's units expect it), owned by root since root makes it, and a relaunch
// from there.
//
// The move never removes a system install: an existing destination ends it. The copy goes
// straight to the final name, so a copy that fails half-way is removed again (one `rm -rf` of
// that exact path) before the failure is reported; nothing is left that a later start would run.
// The old bundle goes to the Trash only where the user put it (another folder or volume) and may
// remove it; a disk image is left alone. The running instance quits only once the copy started.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/base/core/task.h"

namespace app {

class AppModel;

struct ApplicationMove {
  // The bundle that moves (the folder holding Contents) and the folder it moves into.
  std::filesystem::path source;
  std::filesystem::path destinationFolder;
  // Runs the privileged copy and removal (pkexec asks an administrator).
  std::filesystem::path pkexec = "/usr/bin/pkexec";
  std::chrono::milliseconds privilegedTimeout = std::chrono::seconds(300);
  // Moves a path to the user's Trash; false when it could not.
  std::function<bool(const std::filesystem::path&)> trash;
  // Starts the program as a new process; false when it did not start.
  std::function<bool(const std::filesystem::path&)> relaunch;
  // Ends this instance (called on the GUI thread).
  std::function<void()> quit;

  // The running bundle into the install prefix; the Trash of the desktop; a detached start; the
  // application's quit.
  static ApplicationMove system();

  std::filesystem::path destination() const { return destinationFolder / "Reelkeep.app"; }
};

// The bundle's name as the copy and the removal may use it: ends in ".app", one component, not
// "." or "..".
bool isBundleName(const std::filesystem::path& name);

// Copies the running bundle into its system place and relaunches from there; on any failure
// moveToApplicationsIssue holds the reason and this instance keeps running. A build folder's
// program never moves. `move` defaults to the system's.
Task<void> moveToApplicationsFolder(AppModel& model);
Task<void> moveToApplicationsFolder(AppModel& model, ApplicationMove move);

// The sentence moveToApplicationsIssue shows.
QString moveToApplicationsIssueText();

// The folder the application is installed into (the install prefix), as the user reads it.
QString installFolderText();

}  // namespace app
