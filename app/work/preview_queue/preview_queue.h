// The wizard's previews of found recordings, made one at a time in the order they were asked
// for by a single worker on the GUI thread; the stop of all preview work; the byte budget of
// previews the wizard starts by itself; the cached SDK probe of candidate reference clips; and
// leaving the restore results. Free functions on the model, on the GUI thread.
#pragma once

#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "app/base/core/task.h"
#include "app/clients/engine/engine_client.h"

namespace app {

class AppModel;

// What the queue reaches outside its own rules. A running application uses the system's; a
// test installs its own on the model before it queues a preview.
struct SimplePreviewQueueParts {
  // Makes one group's preview and records every phase in its status (never fails).
  std::function<Task<void>(AppModel&, int groupId, bool automatic)> render;
  // Finds or makes the group's preview movie; reloads the group's pictures from the cache.
  std::function<Task<void>(AppModel&, int groupId)> prepareMovie;
  std::function<Task<void>(AppModel&, int groupId)> loadCachedPreview;
  // The SDK's decode of frame 0 of a clip, without a picture (blocking: on a worker).
  std::function<EngineResult<SdkHelperFrameResult>(EngineClient&, const std::filesystem::path& clip,
                                                   const CancellationToken&)>
      frameCheck;

  static SimplePreviewQueueParts system();
};

void installSimplePreviewQueueParts(AppModel& model, SimplePreviewQueueParts parts);
// The installed parts, else the system's (installed now).
const SimplePreviewQueueParts& simplePreviewQueueParts(AppModel& model);

// The frames a preview decodes at most, and the bytes an automatic preview may take.
inline constexpr int kSimplePreviewSamples = 9;
inline constexpr uint64_t kAutomaticPreviewFrameBytes = 268'435'456;  // 256 MiB of frames
inline constexpr uint64_t kAutomaticPreviewOverhead = 16'777'216;     // 16 MiB beside them

// The budget an automatic preview of a group with `validatedFrameBytes` is charged up front, and
// what it costs in the end when the helper's retained extraction wrote `outputBytes`.
uint64_t simpleAutomaticPreviewCost(uint64_t validatedFrameBytes);
uint64_t simpleAutomaticPreviewSettledCost(uint64_t outputBytes, uint64_t cost);

// Asks for the preview of one group. Nothing happens, silently, while a restore runs or a
// session loads, without a completed scan, for the group being made or one already waiting. A
// group whose preview is available only gets its movie prepared and its pictures reloaded;
// any other gets a fresh queued status (expecting its frame count, at most 9, or 9 when it is
// not listed), is appended to the queue and the worker starts.
void simpleQueuePreview(AppModel& model, int groupId);

// Starts the worker unless one runs or nothing waits. The worker takes the waiting groups in
// order until it is cancelled, the preview generation changes or the queue is empty; then it
// clears its handle and starts again for groups queued under a newer generation.
void simpleStartPreviewQueue(AppModel& model);

// Stops all preview work: the pending automatic follow-up of the scan, the automatic marks,
// every waiting group (cancelled, "Voorbeeld geannuleerd."), the group being made (cancelling,
// "Achtergrondopdracht stoppen…"; its render ends it) and the worker. The statuses change
// together and the session is saved once.
void simpleCancelPreview(AppModel& model);

// Whether `groupId` waits in the queue; constant time.
bool simplePreviewQueued(const AppModel& model, int groupId);

// The cache key of a clip's probe: the path with its links resolved, the size, the modification
// time in seconds since 1970 and "device:inode", joined by "|". Reads the file's status, never
// opens it: not on the GUI thread. Fails when the status cannot be read or the path is not a
// regular file (a FIFO or a device would block the SDK's read).
common::Result<QString, common::Error> simpleProbeKey(const std::filesystem::path& clip);

// Decodes frame 0 of a candidate reference clip with the SDK, once per version of the file (its
// key above); failures reach the caller and are never cached.
Task<EngineResult<SdkHelperFrameResult>> simpleProbe(AppModel& model, QUrl clip);

// Leaves the restore results for the list of findings.
void simpleBackToFindings(AppModel& model);

// Lets the disk search stop the previews before a new scan starts.
void installSimplePreviewCancel(AppModel& model);

}  // namespace app
