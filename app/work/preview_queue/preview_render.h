// The preview of one found recording: up to nine exact sample frames read from the disk through
// the helper, wrapped into the container of an intact recording of the same camera (one template
// after another), proved to hold exactly those frames, decoded by the official SDK's frame
// validator and shown picture by picture, with the pictures kept in the preview cache. A complete
// cache entry for the same scan, disk, engine, validator and group ends it before any disk,
// helper or engine work. Every way it ends is a status of the group; nothing fails outward.
// On the GUI thread; file, cache and engine work on workers.
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/physical_devices.h"
#include "app/clients/engine/engine_client.h"
#include "app/work/previews/simple_preview_template.h"
#include "common/result.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// Why a step that the preview awaits gave nothing: the work was cancelled, or a failure whose
// description is the sentence for the user.
struct SimplePreviewStepFailure {
  bool cancelled = false;
  QString description;

  static SimplePreviewStepFailure cancellation() { return {true, {}}; }
  static SimplePreviewStepFailure failure(QString description) { return {false, std::move(description)}; }
};

template <typename T>
using SimplePreviewStepResult = common::Result<T, SimplePreviewStepFailure>;

// Receives every picture decoded so far after each frame that passed; false when the preview
// is cancelled or no longer current, and the decode must then end as cancelled.
using SimplePreviewPicturesCallback = std::function<Task<bool>(std::vector<QImage>)>;

// One decode of a built preview clip: every frame of the clip, going on past a failed frame.
struct SimplePreviewDecodeRequest {
  std::filesystem::path clip;
  helper_protocol::HelperPhysicalScanGroupSummary group;
  std::filesystem::path directory;  // the attempt's folder, for the validator's pictures
  int64_t sampledFrameCount = 0;
  SimpleDisplayGeometry displayGeometry;
};

// What the preview reaches outside its own rules. A running application uses the system's; a
// test installs its own on the model before it runs a preview.
struct SimplePreviewParts {
  // The clips that may lend their container (askIfEmpty: the user may be asked for a folder;
  // allowSourceReferences: recordings of the source disk may serve).
  std::function<Task<SimplePreviewStepResult<std::vector<QUrl>>>(AppModel&, PhysicalDeviceDescriptor, bool, bool)>
      templateCandidates;
  // Of the candidates, at most `limit` that fit the group and that the SDK decodes, in the order
  // they are to be tried.
  std::function<Task<SimplePreviewStepResult<std::vector<SimplePreviewTemplate>>>(
      AppModel&, helper_protocol::HelperPhysicalScanGroupSummary, std::vector<QUrl>, int)>
      matchingTemplates;
  // The engine's video-only synthesis of a frames file into a clip (blocking: on a worker).
  std::function<EngineResult<VideoOnlySynthesisSummary>(EngineClient&, const std::filesystem::path& framePack,
                                                        const std::filesystem::path& profileTemplate,
                                                        const std::filesystem::path& output,
                                                        const std::filesystem::path& report,
                                                        const CancellationToken&)>
      synthesize;
  // The SDK decode of a built clip. Returns normally only when every frame passed; pictures
  // reach the preview only through the callback.
  std::function<Task<SimplePreviewStepResult<void>>(AppModel&, SimplePreviewDecodeRequest, SimplePreviewPicturesCallback)>
      sdkThumbnails;
  // The installed RAW SDK's version (blocking: on a worker).
  std::function<std::optional<std::string>()> installedRuntimeVersion;

  static SimplePreviewParts system();
};

void installSimplePreviewParts(AppModel& model, SimplePreviewParts parts);
const SimplePreviewParts& simplePreviewParts(AppModel& model);

// The text the cache key is the SHA-256 of: the scan's job id, its source digest or "", the
// disk's identity, the engine's digest or "", the digest of the frame validator the engine
// descriptor picks for `runtimeVersion` ("" without a descriptor or without any validator), and
// the group as sorted-key JSON in standard base64, joined by "|".
QString simplePreviewKeyText(const helper_protocol::HelperPhysicalScanStatusResponse& scan,
                             const PhysicalDeviceDescriptor& device, const std::optional<EngineDescriptor>& engine,
                             const std::optional<std::string>& runtimeVersion,
                             const helper_protocol::HelperPhysicalScanGroupSummary& group);

// The frames a preview clip must hold: the group's frame count, at most nine.
int64_t simplePreviewExpectedFrames(const helper_protocol::HelperPhysicalScanGroupSummary& group);

// Whether a synthesis holds exactly the found sample frames: the template's frame geometry, no
// sound, and the expected number of frames.
bool simplePreviewFrameCheck(const VideoOnlySynthesisSummary& summary,
                             const helper_protocol::HelperPhysicalScanGroupSummary& group);

// Makes the preview of `groupId`; `automatic` when the preview queue took the group up by itself
// rather than at the user's request. One at a time: the preview queue is its only caller.
Task<void> simpleRenderPreview(AppModel& model, int groupId, bool automatic);

}  // namespace app
