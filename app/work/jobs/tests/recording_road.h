// The disk road driver's "recording" road: after the guided road's search of the disk, the
// healthy recordings' folder is pointed at through the folder panel, the found recording of the
// asked frame count gets its automatic preview, then every named file, the nameless files only the
// carve found and that recording are restored by the results page's run, and after a reset of the
// disk's session the recording's preview is asked for once more. One "key value" line per fact.
//
//   recording IDENTITY DESTINATION HEALTHY WORKSPACE FRAMES
//
// DESTINATION is what the folder panel answers for the restore, HEALTHY what it answers for the
// healthy recordings, WORKSPACE the application's work folder, FRAMES the frame count of the
// recording to preview and restore.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/base/core/task.h"

namespace app {
class AppModel;
}

namespace disk_road {

// The guided road's search of the disk IDENTITY; whether it ended with scene preparation started.
using GuidedSearch = std::function<app::Task<bool>(app::AppModel&, QString)>;

struct RecordingRoadPlaces {
  QString identity;
  std::string destination, healthy, workspace;
  int64_t frameCount = 0;
};

// The places of the command line "recording IDENTITY DESTINATION HEALTHY WORKSPACE FRAMES";
// none when it is not that command.
std::optional<RecordingRoadPlaces> recordingRoadPlaces(int argc, char** argv);

// The road; it ends the driver with the line "road_end done".
app::Task<void> recordingRoad(app::AppModel& model, RecordingRoadPlaces places, GuidedSearch search);

}  // namespace disk_road
