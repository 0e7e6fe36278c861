// The model's sample frames of found files and carved recordings: a press asks the privileged
// helper for a frame-sampling extraction of that one item (nine pictures), follows it to its
// end, reads the pictures from the handed-over folder off the GUI thread, records the outcome
// in `AppModel::simpleFrameSamples` and empties the folder. The application never reads the
// disk itself for this.
//
// Per key: absent -> loading -> shown or failed; a press on a failed key starts over with a new
// extraction, a press on a loading or shown key does nothing (and asks the helper nothing).
// Each change of a key is one announcement of the row. On the GUI thread; each helper call on a
// new client on a worker, the 0.3 s wait between polls on the model's scheduler.
#pragma once

#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/base/core/task.h"
#include "app/records/previews/frame_sample_records.h"

namespace app {

class AppModel;

// How long the flow waits between two questions about a running extraction, and the largest
// side of a sample picture.
inline constexpr std::chrono::milliseconds frameSamplePollInterval{300};
inline constexpr double frameSampleMaximumDimension = 480;
// The helper's frame-sampling request asks for this many pictures.
inline constexpr int64_t frameSampleCount = 9;

// What the flow reaches outside the model; a running application uses the system's, a test
// installs its own before it presses.
struct FrameSampleParts {
  // Whether `artifact` is exactly the folder the helper hands this process's real user for
  // `extractionId` (HelperArtifactPath::matches); only such a folder is emptied.
  std::function<bool(const std::string& artifact, const std::string& extractionId)> artifactMatches;
  // Empties a handed-over folder (called on a worker; the outcome is not looked at).
  std::function<bool(const std::filesystem::path&)> emptyArtifact;

  static FrameSampleParts system();
};
void installFrameSampleParts(AppModel& model, FrameSampleParts parts);
const FrameSampleParts& frameSampleParts(AppModel& model);

// The button's action: starts simpleLoadFrameSamples for `key` on the model and returns at once
// (the task's handle is not kept). The key's state is `loading` on return unless it was
// `loading` or `shown` already.
void simpleShowFrameSamples(AppModel& model, FrameSamples::Key key);

// The whole request for `key`, every outcome ending in its state. Never fails.
Task<void> simpleLoadFrameSamples(AppModel& model, FrameSamples::Key key);

}  // namespace app
