// The rebuild of one found BRAW recording for the guided restore: the frames the helper read
// exactly from the disk are wrapped by the engine into the container of an intact recording of
// the same camera (up to four, one after another, each in its own private attempt folder below
// "<workspace>/simple-recoveries/<extraction>"), accepted only when the engine reports exactly
// those frames in a new file and the official SDK then decodes every one of them, and copied
// with its verification record into "<destination>/Reelkeep - <disk>" as
// "Video <group> - <w>x<h>.braw" (a free name pair, never overwriting), proven by SHA-256.
// On the GUI thread; the engine, the validator, the files and the copy on workers.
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
#include "app/records/engine/sdk_frame_results.h"
#include "app/clients/engine/engine_client.h"
#include "app/work/previews/full_frame_verification.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/preview_queue/sdk_thumbnails.h"
#include "app/records/wizard/wizard_records.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// What the rebuild reaches outside the model and the preview's parts (whose template matching
// and synthesis it shares). A running application uses the system's; a test installs its own.
struct SimpleRebuildParts {
  // Frames 0, n ÷ 2 and n − 1 of the rebuilt `clip` decoded by the SDK frame validator into
  // `directory`, all of them required to pass for a clip of the group's frame count and the
  // template's picture size.
  std::function<Task<SimplePreviewStepResult<SimpleSdkThumbnails>>(
      AppModel&, std::filesystem::path clip, helper_protocol::HelperPhysicalScanGroupSummary group,
      std::filesystem::path directory, SimpleDisplayGeometry geometry)>
      sdkThumbnails;
  // Every frame decoded by the validator (simpleVerifyAllFrames by default).
  std::function<Task<EngineResult<FullFrameVerification>>(AppModel&, std::filesystem::path clip, int64_t count,
                                                          SimpleDisplayGeometry geometry,
                                                          std::filesystem::path directory, int64_t groupId)>
      verifyAllFrames;
  // The verified create-new copy (copyVerifiedCreateNew by default). Blocking: on a worker.
  std::function<EngineResult<std::string>(const std::filesystem::path& source, const std::filesystem::path& target,
                                          const std::string& expectedHash)>
      copy;

  static SimpleRebuildParts system();
};
void installSimpleRebuildParts(AppModel& model, SimpleRebuildParts parts);
const SimpleRebuildParts& simpleRebuildParts(AppModel& model);

// Whether the engine's summary proves an exact rebuild of the group: the template's frame
// geometry, no sound, exactly the group's frames, and a newly created output.
bool simpleRebuildStructureAccepted(const VideoOnlySynthesisSummary& summary,
                                    const helper_protocol::HelperPhysicalScanGroupSummary& group);

// Why a rebuild ended without a result: cancelled (also by a stop request after an accepted
// attempt), or a failure of a preparation, check, record or copy step with its sentence.
using SimpleRebuildResult = common::Result<SimpleRestoreResult, SimplePreviewStepFailure>;

// Rebuilds the group from `framePack` (the helper's frames file of `extraction`) around the
// first of `candidates` that works; returns the recording's result, restored or failed (every
// template failing, none fitting). Publishes the checking state in the model's results while
// the SDK checks run, but never the final result: its caller records that.
Task<SimpleRebuildResult> simpleRebuild(AppModel& model, helper_protocol::HelperPhysicalScanGroupSummary group,
                                        helper_protocol::HelperPhysicalExtractionStatusResponse extraction,
                                        std::filesystem::path framePack, std::vector<QUrl> candidates,
                                        std::filesystem::path destination, PhysicalDeviceDescriptor device);

}  // namespace app
