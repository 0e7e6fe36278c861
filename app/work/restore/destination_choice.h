// The folder the guided restore writes into: chosen by the user in the application's folder
// panel (folders only, no new folder), refused when it lies on the disk being recovered, kept as
// a writable grant, and stored without dot segments. Before any write the restores still run the
// storage checks on it, which confirm against the disks themselves. On the GUI thread.
#pragma once

#include <filesystem>
#include <optional>

namespace app {

class AppModel;

// Opens the folder panel and adopts the chosen folder as the destination. Cancelled: nothing
// changes. On the source disk, or when its grant cannot be kept: the reason in the global error,
// the earlier destination kept.
void chooseSimpleDestination(AppModel& model);

// Whether `folder` (dot segments removed, links left) begins, as plain text, with the mount
// point of a volume of the chosen disk. False without a chosen disk that is listed.
bool simpleDestinationIsOnSourceDisk(const AppModel& model, const std::filesystem::path& folder);

// The restore runs' destination step: the destination, chosen first when there is none; none
// when the choice was cancelled or refused (the run then ends without a word of its own).
std::optional<std::filesystem::path> simpleDestinationStep(AppModel& model);

}  // namespace app
