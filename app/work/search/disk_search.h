// The front of the wizard's disk search: "search this disk", beginning a new (or extended) scan
// beside a file catalog, continuing a stopped search and reading the names again when the
// helper no longer holds them. Free functions on the model, on the GUI thread; the scan itself
// is the job workflow's.
#pragma once

#include "app/base/core/task.h"

namespace app {

class AppModel;

// Sets up the helper when it is not ready (stops silently when it stays so), clears the disk
// access flag and begins a new scan that keeps nothing of the old list.
Task<void> simpleSearchDrive(AppModel& model);
// Begins a scan of the chosen disk (extending the current one from its checkpoint when asked)
// and, unless a completed catalog of this disk is kept, a new catalog. The previous search's
// previews and finish are stopped and awaited first; a refused start changes nothing.
Task<void> simpleBeginScan(AppModel& model, bool extendingSavedScan, bool keepingList);
// Resumes a stopped, resumable scan in place; otherwise begins a new scan keeping the list.
Task<void> simpleContinueSearch(AppModel& model);
// On the findings page of a finished search whose file list is gone, starts a new catalog.
Task<void> simpleReadNamesAgainIfGone(AppModel& model);

}  // namespace app
