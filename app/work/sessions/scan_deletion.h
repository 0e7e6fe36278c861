// Deleting a finished scan on the user's request: the helper removes the scan's stored data and
// every extraction made from it, and says how many bytes that freed; the application then
// removes the scan's prepared fragments, forgets the scan and reloads the session. The source
// disk is never touched. Every outcome ends in the model's notice, or in nothing.
#pragma once

#include "app/base/core/task.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// Whether `scan` may be deleted now: it is not preparing, running or cancelling, and no scene
// preparation, fragment export, preview (task or group) or restore runs.
bool canDeleteScan(AppModel& model, const helper_protocol::HelperPhysicalScanStatusResponse& scan);

// Does nothing unless canDeleteScan. Asks the helper on a fresh client; a failed call gives
// "Deze scan kon niet worden verwijderd: %@", a reply that deleted nothing (busy, unknown or
// refused) "Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.". On success the
// scan's Fragments folder is removed at best effort (a link inside removed as the link), the
// wizard reset when it was the selected scan, every entry of the job dropped from
// physicalScanJobs, the freed size told and the session loaded again.
Task<void> deleteScan(AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse scan);

}  // namespace app
