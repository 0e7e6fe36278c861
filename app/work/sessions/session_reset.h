// Forgetting what the guided wizard knows of a disk (after queuing its session), and fetching
// every recording group of a completed scan from the helper, page after page.
#pragma once

#include "app/base/core/task.h"

namespace app {

class AppModel;

// Forgets the loaded fragment selection, stops the previews, queues the current disk's session
// (with the previews as stopped), stops the rest of the old state's work (polling, the preview
// generation raised) and empties the wizard's state of that disk. The chosen disk, the
// destination, the workspace and the queued writes stay.
void simpleResetDiskSession(AppModel& model);

// Loads all group pages of the current scan into simpleAllGroups once it has completed: page 0
// from its status, pages 1 onwards from the helper, one at a time and each on a client of its
// own. Stops quietly when the disk or the scan changed meanwhile; a failed page, a page that
// repeats a group already listed or a refusal of the helper ends the load with
// "Niet alle vondsten konden worden geladen: %@" and keeps the groups listed so far.
Task<void> simpleLoadGroupPages(AppModel& model);

// Fills the model's session slots (reset and load) and the disk search's save with the
// operations here.
void installSessionOperations(AppModel& model);

}  // namespace app
