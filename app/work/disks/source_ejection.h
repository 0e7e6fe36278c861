// The safe eject of the guided wizard's source disk, as one operation on the model (GUI thread).
//
// The order matters: the application first stops what it reads of the disk itself (previews,
// then the scan, waited for at most 20 times 1 s), then asks the helper for its eject window so
// that a protected disk cannot be mounted writable while it goes, has the helper let go of its
// own reads, confirms through the engine's inventory that the kernel name the helper gives is
// still this very disk, and only then unmounts every volume and powers the disk off with the
// disk tool. Every wait is a continuation on the GUI thread; the blocking calls (the helper,
// the engine, the disk tool) run on workers.
//
// It never throws and reports only through the model: `simpleEjecting` and `simpleEjectStatus`
// while it runs, `notice` and `ejectedSourceIdentities` on success, `globalError` on failure.
// A disk that was protected when the eject began is asked to be protected again before a
// failure is shown; the protection is never released by an eject.
#pragma once

#include <chrono>
#include <memory>

#include <QString>

#include "app/base/core/task.h"

namespace app {

class AppModel;
class DiskControl;

// What the eject reaches outside the model besides the helper (whose socket is the job
// workflow's): the disk tool. A running application uses the system's; a test installs its own.
struct SourceEjectionParts {
  // Unmounts the disk's volumes and powers it off (blocking: called on a worker).
  std::shared_ptr<const DiskControl> diskControl;

  static SourceEjectionParts system();
};

void installSourceEjectionParts(AppModel& model, SourceEjectionParts parts);
// The parts installed on the model, else the system's (installed at the first call).
const SourceEjectionParts& sourceEjectionParts(AppModel& model);

// How often, and how long apart, a scan that is being cancelled is looked at before the eject
// goes on regardless.
inline constexpr int ejectScanWaits = 20;
inline constexpr std::chrono::seconds ejectScanWaitStep{1};

// Ejects the wizard's chosen disk. Does nothing at all while an eject, a restore or a fragment
// export runs, or when the chosen disk is not listed (or none is chosen).
Task<void> simpleEjectSource(AppModel& model);

}  // namespace app
