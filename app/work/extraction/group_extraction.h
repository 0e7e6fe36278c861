// The one road by which the application gets the exact frames of a found recording group: the
// privileged helper extracts them (the whole group, a range of at most 100,000 frames, or up to
// 9 samples for a preview) into its hand-over folder, this follows the extraction until it ends,
// proves the frames file "group-<G>.frames.bin" by its SHA-256 and returns the helper's final
// status. A completed extraction the helper still keeps for the same scan, group, samples and
// range is reused when its frames file still has the reported digest. While it runs the wizard's
// detail line, the group's preview status (samples only) and scene preparation's progress of the
// same scan follow the helper's phases. Cancelled once the helper accepted the request, it asks
// the helper to stop and waits (in a task of its own, which the caller's cancellation does not
// reach) until the helper confirms the end. On the GUI thread; every helper call on a worker
// with a client of its own, hashing on a worker.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/physical_devices.h"
#include "app/clients/helper/privileged_helper_client_error.h"
#include "app/records/jobs/helper_reading_step.h"
#include "app/records/jobs/source_blocks_changed.h"
#include "app/records/jobs/source_disconnected.h"
#include "app/model/app_model_error.h"
#include "app/clients/storage/storage_checks.h"
#include "app/records/scene/scene_records.h"
#include "app/clients/disks/disk_control.h"
#include "app/records/previews/simple_preview_error.h"
#include "common/result.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// The work was cancelled: before the request went out, by the helper, or stopped on request and
// confirmed.
struct ExtractionCancelled {
  bool operator==(const ExtractionCancelled&) const = default;
};

// Why no verified frames came back.
class GroupExtractionFailure {
 public:
  using Failure = std::variant<ExtractionCancelled, AppModelError, SourceBlocksChanged, SourceDisconnected,
                               ScenePreparationBlocked, SimplePreviewError, SimplePreviewStopUnconfirmed,
                               HelperClientFailure, StorageFailure, common::Error>;
  template <typename T, typename = std::enable_if_t<std::is_constructible_v<Failure, T>>>
  GroupExtractionFailure(T failure) : failure_(std::move(failure)) {}  // NOLINT

  bool cancelled() const { return std::holds_alternative<ExtractionCancelled>(failure_); }
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&failure_);
  }
  // The sentence for the user; a failure from below (common::Error) with its system text.
  QString description() const;

 private:
  Failure failure_;
};

using GroupExtractionResult = common::Result<helper_protocol::HelperPhysicalExtractionStatusResponse, GroupExtractionFailure>;

// Receives the seconds each step of the reading took.
using ExtractionMeasure = std::function<void(HelperReadingStep, double)>;

// What the extraction reaches outside the model. A running application uses the system's; a test
// installs its own on the model before it runs an extraction.
struct SimpleExtractionParts {
  // The unmount of the source before a new extraction (its outcome is ignored); none: skipped.
  std::shared_ptr<const DiskControl> diskControl;
  // Scene preparation's display of the scan's extraction: called with the scan's id, the line
  // and the phase's units when the extraction's phase changes, and with no line at the end
  // (the units cleared, the line kept). The system's is showExtractionInSceneProgress.
  std::function<void(AppModel&, const QString& scanJobId, const std::optional<QString>& message,
                     std::optional<uint64_t> completed, std::optional<uint64_t> total,
                     std::optional<QString> unit)>
      sceneProgress;

  static SimpleExtractionParts system();
};
// The extraction as the model's scene preparation progress shows it: with a line, while a
// preparation of that scan runs, the line and the phase's units; without one (the extraction
// ended, however), the units of that scan's progress cleared, running or not, the line kept.
void showExtractionInSceneProgress(AppModel& model, const QString& scanJobId, const std::optional<QString>& message,
                                   std::optional<uint64_t> completed, std::optional<uint64_t> total,
                                   std::optional<QString> unit);

void installSimpleExtractionParts(AppModel& model, SimpleExtractionParts parts);
const SimpleExtractionParts& simpleExtractionParts(AppModel& model);

// The frames file of `groupId` in an extraction's hand-over folder.
std::filesystem::path extractionFramesFile(const std::filesystem::path& artifactDirectory, int64_t groupId);

// The lower-case SHA-256 of a frames file, opened without following a link or waiting on it and
// judged a regular file on the descriptor. Blocking: on a worker.
common::Result<std::string> framesFileSha256(const std::filesystem::path& file);

// `previewSamples` 1–9 (absent for a range or the whole group), `sameSessionOnly` only with
// samples, `frameRange` [first, end) of at most 100,000 frames (absent: the whole group); the
// helper client refuses a request outside these before sending it. `measured` may be empty.
Task<GroupExtractionResult> simpleEnsureExtraction(AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse job,
                                                   helper_protocol::HelperPhysicalScanGroupSummary group,
                                                   PhysicalDeviceDescriptor device,
                                                   std::optional<int64_t> previewSamples, bool sameSessionOnly,
                                                   std::optional<std::vector<int64_t>> frameRange,
                                                   ExtractionMeasure measured);

// The same for the preview gallery's own preview: the helper's phases also show in the group's
// preview status. Only the preview that ends that status may set it; another reader of the same
// samples (the overview of scene preparation) would leave it at an active phase for good.
Task<GroupExtractionResult> simpleEnsurePreviewExtraction(AppModel& model,
                                                          helper_protocol::HelperPhysicalScanStatusResponse job,
                                                          helper_protocol::HelperPhysicalScanGroupSummary group,
                                                          PhysicalDeviceDescriptor device, int64_t previewSamples,
                                                          bool sameSessionOnly, ExtractionMeasure measured);

}  // namespace app
