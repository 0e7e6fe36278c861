// One recording brought from its start to decoded and analysed pictures, the first half of a
// preparation run's group stage:
//
//  1. the template of the recording's geometry and its digest (the profile hash);
//  2. the decode contract: the run's, else the recording's own SDK check of its template;
//  3. the group folder for that template and contract, found or made;
//  4. the saved frames.json, streamed, reused only when it belongs to this scan, template and
//     contract and every picture it names still has its digest; an older damage schema loses
//     its damage marks (in memory), and every decoded frame without marks is read again;
//  5. the frames still to read: failed frames first, then the new ones ascending; a saved
//     whole-group pack is read as one window, otherwise windows of at most 4 GiB of frames;
//  6. the room asked on the workspace, the Fragments folder and /var/tmp, in that order: two
//     windows, 200,000 bytes a frame to read and 2,000,000,000 bytes, more than which each
//     volume must have free;
//  7. window after window decoded (decodeWindow), around changed source blocks narrowed;
//  8. the issue line of frames that could not be read, then the damage and scene analysis.
//
// Every failure ends the recording's stage with its error; what was saved stays for a later
// run. GUI thread; the hashing, the folder and file work, the room readings and the analysis
// run on workers.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/records/engine/sdk_frame_results.h"
#include "app/records/fragments/stage_timings.h"
#include "app/clients/storage/storage_checks.h"
#include "app/work/scene/decode_window.h"
#include "app/work/scene/preparation_run.h"
#include "app/work/scene/scene_ranges.h"
#include "helper-protocol/scan_messages.h"

namespace app {

namespace group_decoding {
inline constexpr uint64_t windowBudget = 4'294'967'296;  // frame bytes one extraction reads
inline constexpr uint64_t windowMargin = 67'108'864;     // added to a window's bytes
inline constexpr uint64_t roomPerFrame = 200'000;
inline constexpr uint64_t fixedRoom = 2'000'000'000;
inline constexpr uint64_t windowsOfRoom = 2;
inline constexpr const char* engineIdentity = "pipeline-v3";
inline constexpr int64_t currentDamageSchema = 4;
}  // namespace group_decoding

// What step 5 makes of a recording and its saved checkpoint (after the damage-schema reset).
struct GroupReadPlan {
  bool decodingNeeded = true;
  bool wholeGroup = false;  // the saved checkpoint came from one whole-group pack
  int64_t framesPerWindow = 0;
  uint64_t windowBytes = 0;
  std::vector<int64_t> readList;  // failed frames in checkpoint order, then new ones ascending
  std::vector<int64_t> redoList;  // decoded frames still without damage marks
};
// None when the window's bytes pass 64 bits (no recording comes near).
std::optional<GroupReadPlan> planGroupReads(const helper_protocol::HelperPhysicalScanGroupSummary& group,
                                            const SceneGroupCheckpoint* saved);

// The windows that decode `pending` (read list, then redo list): SceneChunking::windows of the
// plan's window size, except for a whole-group pack, which is one window of the whole recording
// whichever frames are pending: the clip rebuilt from the pack holds every frame, and a window
// from a later frame would not match it (the window refuses any but the whole).
std::vector<FrameRange> groupWindows(const GroupReadPlan& plan, const std::vector<int64_t>& pending,
                                     int64_t frameCount);

// The room a recording needs on each working volume; none past 64 bits.
std::optional<uint64_t> roomNeeded(uint64_t windowBytes, uint64_t framesToRead);
// "Deze opname heeft ongeveer <room ÷ 10^9 + 1> GB vrije ruimte nodig …"
QString roomMessage(uint64_t needed);

// The free bytes of the volume holding a folder (freeSpace in the application). Blocking.
using FreeSpaceReading = std::function<StorageResult<uint64_t>(const std::filesystem::path&)>;
// Each folder in order must have more than `needed` bytes free; the first that has not ends the
// check with roomMessage; a folder whose room cannot be read ends it with that failure. Room
// not known (a need past 64 bits) fails as too little room. On a worker.
Task<ChunkStepResult> checkRoom(std::optional<uint64_t> needed, std::vector<std::filesystem::path> folders,
                                FreeSpaceReading freeSpace);

// What the group stage reaches outside itself; the wiring fills them from the run, the model
// and the engine client, tests put scripts in their place.
struct GroupDecodeParts {
  std::function<Task<PreparationRun::TemplateResult>(helper_protocol::HelperPhysicalScanGroupSummary)> templateFor;
  // The template's digest; empty: templateProfileHash (the application's digest cache).
  std::function<Task<common::Result<std::string>>(std::filesystem::path)> profileHash;
  // The SDK's check of frame 0 of the template, only when the run has no contract.
  std::function<Task<EngineResult<SdkHelperFrameResult>>(std::filesystem::path clip)> sdkFrameCheck;
  FreeSpaceReading freeSpace;  // empty: freeSpace
  std::filesystem::path sharedTemporary = "/var/tmp";
  WindowDecodeParts window;
  std::function<void(int64_t)> addAttemptedFrames;
  std::function<void(QString)> addIssue;
};

struct GroupDecodeInput {
  helper_protocol::HelperPhysicalScanGroupSummary group;
  std::string scanID;
  std::string sourceHash;
  std::filesystem::path root;       // the scan's Fragments folder
  std::filesystem::path workspace;
  std::optional<std::string> runContract;
};

// What the fragment files of the recording are made from.
struct DecodedGroup {
  std::shared_ptr<SceneGroupCheckpoint> checkpoint;
  std::filesystem::path folder;
  SceneRanges analysis;
  SimplePreviewTemplate profileTemplate;
  std::string profileHash;
  std::string contract;
  std::string settings;
};
using GroupDecodeResult = common::Result<DecodedGroup, GroupExtractionFailure>;

// The parts as the application fills them for a run: the run's check and template search, the
// model's helper extractions (chunks and the whole group) and their discarding, the engine
// client's synthesis, SDK check and validator batches, the decode lanes of this machine, and
// the model's preparation progress. The model and the run outlive the group stage.
GroupDecodeParts groupDecodePartsFor(AppModel& model, PreparationRun& run,
                                     helper_protocol::HelperPhysicalScanStatusResponse job,
                                     PhysicalDeviceDescriptor device);

// Steps 1 to 8 for `input.group`. `timings` gets "profile", "verify_saved" and the windows'
// stages; `stepStart` moves as the stages are closed (to just before the analysis at the end).
Task<GroupDecodeResult> decodeGroupFrames(GroupDecodeInput input, const GroupDecodeParts& parts,
                                          StageTimings& timings, StageTimings::MonotonicClock::time_point& stepStart);

}  // namespace app
