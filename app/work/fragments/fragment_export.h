// The Blackmagic RAW road of the fragment export: a chosen fragment rebuilt as a real BRAW file.
// Its exact frames are read again from the source disk through the privileged helper, window by
// window, each window's frame digests held against the plan frozen with the selection; the
// windows' frame packs (and the sound found between the frames) are gathered in a scratch folder
// "braw-export-<UUID>" of the workspace; the engine wraps them around a healthy reference clip
// into "."<id>".partial.braw" in the output folder; the summary is held to the plan; every frame
// of the new file is decoded by the SDK frame validator; and only then the file and its
// synthesis report get their final names (never over an existing file) beside an export report
// "<id>.json" that is created new as well.
//
// The rebuild is a task on the GUI thread; hashing, copying, file work and every engine and
// validator run happen on workers under the task's token.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/clients/engine/video_only_synthesis.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/fragments/stage_timings.h"
#include "app/work/extraction/chunk_extraction.h"
#include "app/records/previews/decode_clip.h"
#include "app/clients/storage/storage_checks.h"
#include "app/records/scene/scene_records.h"
#include "app/work/previews/simple_preview_template.h"
#include "app/work/extraction/group_extraction.h"
#include "helper-protocol/scan_messages.h"
#include "platform/file_system.h"

namespace app {

class AppModel;

namespace braw_export_texts {
// The plan cannot be rebuilt as BRAW (below version 3, source frames that do not hold together,
// frames not consecutive).
inline constexpr const char* prepareAgain = DOVRIN_TEXT(
    "Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de "
    "bronbeelden worden gecontroleerd.");
inline constexpr const char* notEnoughRoom = DOVRIN_TEXT(
    "Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en "
    "probeer het opnieuw.");
inline constexpr const char* unreadableFrames = DOVRIN_TEXT(
    "Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer "
    "de gerepareerde ProRes-export.");
// The fragment's place (1-based), the number of fragments, frames done, frames of the fragment.
inline constexpr const char* readingPart = DOVRIN_TEXT("BRAW-deel %@ van %@ lezen: beeld %@ van %@…");
inline constexpr const char* checkingPart = DOVRIN_TEXT("BRAW-deel %@ van %@ controleren: beeld %@ van %@…");
}  // namespace braw_export_texts

using BrawExportStep = common::Result<void, GroupExtractionFailure>;

namespace FragmentBrawExport {

inline constexpr uint64_t windowBudgetBytes = 4'294'967'296;  // 4 GiB of frames a window
inline constexpr uint64_t estimateMarginBytes = 67'108'864;   // 64 MiB over each frame estimate
inline constexpr uint64_t soundBytesPerFrame = 12'000;
inline constexpr uint64_t headroomBytes = 1'000'000'000;      // left free on each volume
inline constexpr int64_t decodeBatchFrames = 9;

// The half-open source frame range of the plan; the prepareAgain sentence (a SimplePreviewError)
// unless the plan is of version 3 or later, its source frames hold together, and its frames are
// non-empty, from 0 up, below the largest 64-bit number and consecutive.
common::Result<FrameRange, GroupExtractionFailure> range(const SceneFragmentPlan& plan);

// Passes when `window` is non-empty and inside the plan's range, and `hashes` holds exactly one
// digest a frame of the window, each the plan's digest of that frame; otherwise
// physicalSourceChangedSinceScan (the range's own failure passes on).
BrawExportStep verifySourceHashes(const SceneFragmentPlan& plan, FrameRange window, const FrameHashes& hashes);

// The report's English sound line: "none" unless the sound was rebuilt into at least one audio
// chunk with a profile of a positive sample rate and a plan; else the seconds recorded and
// silent (two decimals, a full stop as the decimal sign whatever the locale) and where the
// sound's place beside the pictures came from.
std::string soundLine(const VideoOnlySynthesisSummary& summary, std::optional<int> statedLead);

// The shortest decimal text that reads back to `rate`, always with a fraction ("24.0",
// "23.976023976023978").
std::string rateText(double rate);

// The room the export needs: on the workspace (kept bytes, one window, headroom) and on the
// destination (kept bytes, headroom). None where a product or sum passes 64 bits: such a need
// is never met.
struct RoomNeeds {
  std::optional<uint64_t> workspace;
  std::optional<uint64_t> destination;
};
RoomNeeds roomNeeds(const helper_protocol::HelperPhysicalScanGroupSummary& group, int64_t fragmentFrames,
                    int64_t windowFrames);

// The export report's sixteen keys, compact with sorted keys and a final line feed.
std::string report(const std::string& scanID, const RecoveryFragment& fragment,
                   const VideoOnlySynthesisSummary& summary, int64_t frames, const std::string& soundText,
                   double playbackRate);

}  // namespace FragmentBrawExport

// What the rebuild reaches outside itself. brawExportPartsFor fills them from the model, the
// helper and the engine client; tests put scripts in their place. The functions that take a
// token block and are called on a worker.
struct BrawExportParts {
  using Clock = std::chrono::steady_clock;
  // The frames of exactly `range` of the group.
  std::function<Task<ChunkResult>(FrameRange range)> extractChunk;
  // The extraction given back: its local folder removed (when named) and the helper told.
  std::function<void(std::optional<std::filesystem::path> artifact, std::string scanJobId, std::string extractionId)>
      discardExtraction;
  std::function<EngineResult<VideoOnlySynthesisSummary>(const engine_commands::SynthesizeVideoOnly& command,
                                                        const CancellationToken& token)>
      synthesizeVideoOnly;
  std::function<EngineResult<VideoOnlySynthesisSummary>(const engine_commands::SynthesizeWithSound& command,
                                                        const CancellationToken& token)>
      synthesizeWithSound;
  std::function<EngineResult<std::vector<SdkHelperFrameResults>>(
      const std::filesystem::path& clip, const std::vector<FrameBatch>& batches, const std::filesystem::path& directory,
      const CancellationToken& token)>
      sdkFrameBatches;
  // The free bytes of the volume holding a folder; a failure that is not the system's counts as
  // room not known.
  std::function<StorageResult<uint64_t>(const std::filesystem::path&)> freeSpace;
  // The destination still fit to be written (simpleValidateDestination).
  std::function<Task<StorageResult<void>>(std::filesystem::path folder)> validateDestination;
  // The validator's lanes (DecodeClip::lanes in the application).
  std::function<int64_t()> lanes;
  // Frames a window reads; empty: SceneChunking::frames of the group within 4 GiB.
  std::function<int64_t(const helper_protocol::HelperPhysicalScanGroupSummary&)> windowFrames;
  // The export's progress line.
  std::function<void(QString)> showMessage;
  // The sound lead the reference profile beside the template states (ProfileSound::statedLead).
  std::function<std::optional<int>(const std::filesystem::path& profileTemplate)> statedLead;
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
  // The publication's file system; none: the real one.
  platform::FileSystem* fileSystem = nullptr;
};

BrawExportParts brawExportPartsFor(AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse job,
                                   helper_protocol::HelperPhysicalScanGroupSummary group,
                                   PhysicalDeviceDescriptor device);

// One fragment to rebuild, as the export driver hands it over.
struct BrawFragmentExport {
  RecoveryFragment fragment;
  SceneFragmentPlan plan;
  FrozenSelection selection;  // only its scan id is used
  helper_protocol::HelperPhysicalScanGroupSummary group;
  SimplePreviewTemplate profileTemplate;
  std::filesystem::path workspace;    // receives the scratch folder
  std::filesystem::path destination;  // the chosen folder: room and validity checked
  std::filesystem::path output;       // receives the fragment's files
  int64_t position = 0;               // 0-based among the exported fragments
  int64_t total = 1;
  // The scan and the disk the recording is read from through the helper.
  helper_protocol::HelperPhysicalScanStatusResponse job;
  PhysicalDeviceDescriptor device;
};

using BrawExportResult = common::Result<VideoOnlySynthesisSummary, GroupExtractionFailure>;

// The rebuild. On success the summary of the published file, and `timing` finished "exported";
// otherwise the failure (a cancellation is GroupExtractionFailure::cancelled). Whatever way it
// ends the scratch folder is removed, every window's extraction discarded and the partial files
// removed; published files stay.
Task<BrawExportResult> exportBrawFragment(BrawFragmentExport input, StageTimings& timing, const BrawExportParts& parts);
Task<BrawExportResult> exportBrawFragment(AppModel& model, RecoveryFragment fragment, SceneFragmentPlan plan,
                                          FrozenSelection selection, helper_protocol::HelperPhysicalScanStatusResponse job,
                                          helper_protocol::HelperPhysicalScanGroupSummary group,
                                          PhysicalDeviceDescriptor device, SimplePreviewTemplate profileTemplate,
                                          std::filesystem::path workspace, std::filesystem::path destination,
                                          std::filesystem::path output, int64_t position, int64_t total,
                                          StageTimings& timing);

}  // namespace app
