// The helper's group extractions as the model follows them: the group chosen per scan, the
// start of an extraction of that whole group, the listing of a scan's extractions, the merge of
// every reply and one poll loop per extraction until it ends. Free functions on the model, on
// the GUI thread; every helper call runs on a worker with a client of its own.
#pragma once

#include <QString>

#include "app/base/core/task.h"
#include "helper-protocol/extraction_messages.h"

namespace app {

class AppModel;

// Whether an extraction has ended and is no longer followed: completed, failed or cancelled.
bool physicalExtractionEnded(const helper_protocol::HelperPhysicalExtractionStatusResponse& status);

// Reloads the helper's extractions of one scan: merges each, follows each that has not ended,
// and drops the entries of that scan the helper no longer holds (when the listing is complete).
// A failed listing changes nothing but the alert.
Task<void> refreshPhysicalExtractions(AppModel& model, QString scanJobId);

// Remembers `groupId` for the scan `jobId` when the scan lists that group; else nothing.
void selectPhysicalRecoveryGroup(AppModel& model, const QString& jobId, int groupId);

// Starts the extraction of the group remembered for the scan, with a ready helper, and
// follows it. One start at a time in the whole model.
Task<void> startSelectedPhysicalExtraction(AppModel& model, QString scanJobId);

// Merges one reply: in place for a known extraction, at the front for another.
void upsertPhysicalExtraction(AppModel& model, const helper_protocol::HelperPhysicalExtractionStatusResponse& status);

// Follows one extraction: a status query one interval after the previous reply until it ends,
// a query fails or the loop is replaced. Starting it again replaces the loop.
void startPhysicalExtractionPolling(AppModel& model, const QString& scanJobId, const QString& extractionId);

// The helper's lists are read one at a time: a listing waits here until none is under way, and
// ends its turn with leaveHelperListing. False when the waiting task was cancelled.
Task<bool> enterHelperListing(AppModel& model);
void leaveHelperListing(AppModel& model);

}  // namespace app
