// Copies of intact clips of the disk under recovery: the privileged helper copies chosen files
// of the disk's completed file catalog into its staging area under /var/tmp, the application
// waits for the copy, lists the BRAW clips in it, and deletes each clip once used. A copy whose
// wait is given up before the helper finished is watched by a task of its own that empties the
// handed-over folder once the helper completes it.
//
// Every helper request is made on a client of its own (the helper ends a connection after a
// bounded number of exchanges and limits the connections a user may hold open), so a long copy
// or a long watch never runs out of either. Walks of the handed-over tree follow no link: the
// folder belongs to the user afterwards, and a link planted in it must not lead a change of
// mode or a removal outside it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/sessions/file_catalog_model.h"

namespace app {

class AppModel;

// The folder whose volume receives the copies, checked for writing before every copy.
inline constexpr const char* intactClipStagingFolder = "/var/tmp";
// The wait between two questions about a running copy, and between those of the watch.
inline constexpr std::chrono::seconds intactClipPollInterval{1};
inline constexpr std::chrono::seconds discardPollInterval{2};
// The watch ends after this many questions, or after this many failed ones in a row.
inline constexpr int64_t discardMostRequests = 3'600;
inline constexpr int64_t discardMostFailuresInARow = 30;
// The deepest folder below the copy's root that the walks enter.
inline constexpr int intactClipWalkDepth = 63;
// The most clips a listing returns (the helper copies at most this many files at once).
inline constexpr size_t intactClipListLimit = 4'096;

// Copies the files of `entries` (by id, in their order; more than 4,096 are refused) off
// `device`: none
// without a completed catalog in the model (and no helper call), when the staging folder may
// not be written, when the helper refuses or fails the copy, or completes it without a folder.
// While the helper works it is asked once a second; a cancelled wait, another chosen disk or a
// failed question ends with none and leaves the copy to the watch (discardWhenFinished). A
// completed copy gives the regular "*.braw" files (any case) below its "files" folder, hidden
// ones excepted, in walk order. Never fails. GUI thread.
Task<std::vector<std::filesystem::path>> extractIntactClips(AppModel& model, std::vector<CatalogFileEntry> entries,
                                                            PhysicalDeviceDescriptor device);

// The watch of an abandoned copy, started detached from its caller (it ends with the model, not
// with the caller's cancellation) and returned at once; its handle is for tests.
TaskHandle discardWhenFinished(AppModel& model, std::string catalogID, std::string extractionID);
// The watch itself: every 2 s it asks the helper, at most 3,600 times, ending after 30 failed
// questions in a row; a reply of another extraction or "failed" ends it untouched. Once the copy
// is "completed", its folder is emptied only when it is exactly the one the helper hands this
// user for this extraction. True when the folder was emptied.
Task<bool> discardExtraction(AppModel& model, std::string catalogID, std::string extractionID);

// Deletes one used copy: the copy's folder (the parent of the "files" folder above the clip)
// and the folders and regular files below it are given mode 0700, without following any link,
// and the clip alone is deleted. A clip with no "files" folder above it, or one whose copy
// folder is not exactly a hand-over folder of this user, only gets its own mode changed before
// it is deleted. Never fails (errors are passed over). Blocking: a worker.
void removeExtractedCopy(const std::filesystem::path& clip);

// The regular "*.braw" files (any case) below `folder`, hidden entries passed over, following no
// link, at most intactClipWalkDepth folders deep and intactClipListLimit files, each folder's
// entries in name order. Empty when the folder cannot be opened. Blocking: a worker.
std::vector<std::filesystem::path> listIntactClips(const std::filesystem::path& folder);

}  // namespace app
