// The preparation run of a completed scan, `prepareSceneFragments(model, scanID)`: it turns the
// scan's recording groups into prepared groups one after the other and reports every outcome
// through the model's `sceneAnalysis` progress and the files of the scan's Fragments folder. It
// never fails to its caller.
//
//  1. Guards (in order; any that fails returns, changing nothing): no run active; a current scan
//     with this id, state "completed" and a source digest; a chosen disk; a workspace; a scan id
//     that names a folder. After the bootstrap the installed RAW SDK is judged; a runtime that is
//     missing or of another version shows its explanation and nothing else changes.
//  2. Claimed before the first wait: running, the scan, no issues, no attempted frames, the
//     folder as root. From here every ending runs the run's end step (not running, idle, no
//     current group, analysis.json saved).
//  3. The workspace and the folder checked as destinations, the folder made 0700; at most 50
//     waits of 0.1 s while a session or the group pages still load; the group pages loaded.
//  4. The groups sorted by id; the scan's group count present and equal, ids distinct; the
//     totals (groups of more than one frame, all frames).
//  5. Reference profiles learned, template candidates, the engine verified.
//  6. "preparation_started", the saved overview samples and the overview of every recording,
//     "overview_complete".
//  7. The plan: the saved one of this scan, else the default plan (written once; a failed write
//     is passed over).
//  8. The decode contract from one SDK check of frame 0 of the first candidate; a failed check
//     leaves the run without one.
//  9. Scene labels and prepared records (of the contract when known, else of any); with a
//     contract and nothing named "prepared" in the folder, an older catalog.json is adopted and
//     its fragments' stills teach the scene labels.
// 10. The catalog published, then the group loop: before every group the plan is read again and
//     the order worked out afresh; a group is taken up once per run. A group's work is the group
//     stage; a prepared group is stored, counted and issues.json saved when its lines changed;
//     analysis.json and the catalog are published at most about once a second (at once for the
//     run's first fragment, and on every way out of the run). A failed group becomes the issue
//     line "Opname <n>: <why>" and the run goes on; a cancellation, a lost source disk or a
//     blocked preparation ends the run.
//
// The run ends finished ("preparation_finished" and one of five messages), stopped (the paused
// message), waiting for its disk (the waiting task kept as the progress's resumeTask) or failed
// (the error's description). Every group scope leaves one "prepare_group" line in timings.jsonl.
//
// GUI thread; file work, engine runs and the adoption on workers.
#pragma once

#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/engine/sdk_frame_results.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/fragments/stage_timings.h"
#include "app/work/preview_queue/recording_overview.h"
#include "app/clients/storage/storage_checks.h"
#include "app/work/scene/group_decoding.h"
#include "app/work/scene/preparation_run.h"
#include "app/records/scene/prepared_records.h"
#include "app/records/scene/scene_labels.h"
#include "app/work/extraction/group_extraction.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// What a group's work is given: the group and what the run holds for it.
struct PreparationGroupWork {
  helper_protocol::HelperPhysicalScanGroupSummary group;
  helper_protocol::HelperPhysicalScanStatusResponse job;
  PhysicalDeviceDescriptor device;
  std::string sourceHash;
  std::filesystem::path root;
  std::filesystem::path workspace;
  std::optional<std::string> runContract;
  std::shared_ptr<SceneLabels> labels;  // the run's scene labels, extended by the fragments made
};

// One group's scope: its timing record, the fragments made so far and the start of the step
// being timed. The run closes it (fragments counted, appended to timings.jsonl) when it leaves.
struct PreparationGroupScope {
  StageTimings timings;
  std::vector<RecoveryFragment> fragments;
  StageTimings::MonotonicClock::time_point stepStart;
};

// A group's work ends with the group's prepared record, saved in the folder's prepared/, or
// with why it did not.
using PreparedGroupResult = common::Result<PreparedGroupRecord, GroupExtractionFailure>;
using PreparationGroupStage = std::function<Task<PreparedGroupResult>(AppModel&, PreparationRun&,
                                                                      const PreparationGroupWork&,
                                                                      PreparationGroupScope&)>;
// The second half of a group's work: the fragment files made from its decoded frames.
using FragmentFilesStage = std::function<Task<PreparedGroupResult>(AppModel&, PreparationRun&,
                                                                   const PreparationGroupWork&,
                                                                   PreparationGroupScope&, DecodedGroup)>;

// What the run reaches outside itself; each empty member is the application's own (named).
// Tests install scripts in their place.
struct PreparationRunParts {
  // The installed RAW SDK's version; empty: the framework in the SDK's library folder.
  std::function<std::optional<std::string>()> installedRuntimeVersion;
  // Empty: simpleValidateDestination.
  std::function<Task<StorageResult<void>>(AppModel&, std::filesystem::path, bool writes)> validateDestination;
  // Empty: simpleLoadGroupPages.
  std::function<Task<void>(AppModel&)> loadGroupPages;
  // The settings texts of the geometries learned from the disk; empty: learnMissingReferenceProfiles.
  std::function<Task<std::set<std::string>>(AppModel&, std::vector<helper_protocol::HelperPhysicalScanGroupSummary>,
                                            PhysicalDeviceDescriptor)>
      learnReferenceProfiles;
  // Candidate reference clips of the same camera, without asking and without the source's own
  // clips; empty: the list the model keeps (none when it keeps none).
  std::function<Task<std::vector<QUrl>>(AppModel&, PhysicalDeviceDescriptor)> templateCandidates;
  // The engine verified; empty: the model's engine client, on a worker.
  std::function<Task<EngineResult<void>>(AppModel&)> verifyEngine;
  // The SDK's check of one frame; empty: the model's engine client, on a worker.
  std::function<Task<EngineResult<SdkHelperFrameResult>>(AppModel&, std::filesystem::path clip)> sdkFrameCheck;
  // Empty: RecordingOverview::prepareRecordingSamples with the system's steps.
  std::function<Task<common::Result<void, GroupExtractionFailure>>(AppModel&, RecordingOverview::OverviewRequest,
                                                                   RecordingOverview::TemplateLookup,
                                                                   RecordingOverview::OverviewCheck)>
      overview;
  // A group's whole work; empty: its exact frames decoded (decodeGroupFrames), then fragmentFiles.
  PreparationGroupStage groupStage;
  // Empty: makeFragmentFiles.
  FragmentFilesStage fragmentFiles;
  // Empty: the model's fragment selection loads the scan's catalog.
  PreparationRun::ReloadSelection reloadSelection;
};

// Gives the model its parts (replacing earlier ones); they live as long as the model.
void installPreparationRunParts(AppModel& model, PreparationRunParts parts);
// The installed parts, else the application's own, every member filled.
const PreparationRunParts& preparationRunParts(AppModel& model);

// The run of `scanID` (above).
Task<void> prepareSceneFragments(AppModel& model, std::string scanID);

// Makes this run the one the controls start and the guided search awaits (the model's other
// scene preparation and search parts are kept).
void installSceneFragmentPreparation(AppModel& model);

// The group stage's default: the recording's exact frames decoded, then parts.fragmentFiles.
Task<PreparedGroupResult> decodeAndMakeFragmentFiles(AppModel& model, PreparationRun& run,
                                                     const PreparationGroupWork& work, PreparationGroupScope& scope);

// The fragment stage's default: the decoded group's fragments made (makeGroupFragments) with
// the run's check, the progress line, and this machine's decode lanes for the movies.
Task<PreparedGroupResult> makeFragmentFiles(AppModel& model, PreparationRun& run, const PreparationGroupWork& work,
                                            PreparationGroupScope& scope, DecodedGroup decoded);

}  // namespace app
