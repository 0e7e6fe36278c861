// The rows of the application model: the one table every stored property of AppModel comes
// from. Each row makes the member, its reader, its writer, its identity in AppModelProperty and
// its name in AppModel::propertyNames, so a new row is one line here and nothing else.
//
//   ROW(kind, name, setter, Type, initial…)
//
// kind says what a write announces (AppModel::changed with the row's identity):
//   changed  the value has equality: a write of an equal value is stored and announces nothing
//   every    a report or status without equality: every write announces, equal or not
//   kept     as `changed`, and every write, equal or not, is also written to the settings
//   plain    configuration, caches, tasks of no view: never announced
// An in-place edit (AppModel::edit) of an announcing row announces once after the edit.
// Types are written without commas (the aliases below) so that the table stays one macro.
#pragma once

#include <QString>
#include <QStringList>
#include <QImage>
#include <QUrl>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/job_enums.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/engine/recovery_runs.h"
#include "app/records/engine/reference_audio.h"
#include "app/records/engine/sdk_frame_results.h"
#include "app/records/engine/watermarked_preview.h"
#include "app/clients/engine/engine_client.h"
#include "app/records/first_run/install_location.h"
#include "app/records/helper/drive_connection.h"
#include "app/records/helper/privileged_helper_state.h"
#include "app/records/helper/source_protection_records.h"
#include "app/records/previews/frame_sample_records.h"
#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"
#include "app/records/sessions/recovery_session.h"
#include "app/records/previews/braw_profile_probe.h"
#include "app/records/previews/preview_status.h"
#include "app/records/wizard/physical_scan_activity.h"
#include "app/records/wizard/wizard_records.h"
#include "helper-protocol/carve_messages.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/scan_messages.h"

namespace app {

// What the advanced view's sidebar has selected: a job by its identifier, or a new job.
struct AppModelSelection {
  enum class Kind { job, newJob };
  Kind kind = Kind::newJob;
  QString jobId;  // empty for newJob
  static AppModelSelection job(QString id) { return {Kind::job, std::move(id)}; }
  static AppModelSelection newJob() { return {}; }
  bool operator==(const AppModelSelection&) const = default;
};

// The space learning reference clips needed, and the space free when it was refused.
struct ReferenceClipRoom {
  uint64_t neededBytes = 0;
  uint64_t freeBytes = 0;
  bool operator==(const ReferenceClipRoom&) const = default;
};

class AppModel;

namespace model_rows {

using Date = std::chrono::system_clock::time_point;
using Duration = std::chrono::milliseconds;
using Texts = std::set<QString>;
using Ints = std::set<int>;
using IntList = std::vector<int>;
// Ids ascending, each once, in one block: a row of up to a million ids that is only looked up and
// walked in order costs one allocation where a set costs one per id.
class SortedInts {
 public:
  using value_type = int;
  using const_iterator = std::vector<int>::const_iterator;
  using iterator = const_iterator;

  SortedInts() = default;
  SortedInts(std::initializer_list<int> ids) : SortedInts(std::vector<int>(ids)) {}
  // Sorts `ids` and drops repeats, unless they are ascending and each once already.
  explicit SortedInts(std::vector<int> ids) : ids_(std::move(ids)) {
    if (std::adjacent_find(ids_.begin(), ids_.end(), std::greater_equal<int>()) == ids_.end()) return;
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  }

  bool contains(int id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }
  const_iterator begin() const { return ids_.begin(); }
  const_iterator end() const { return ids_.end(); }
  size_t size() const { return ids_.size(); }
  bool empty() const { return ids_.empty(); }
  void swap(SortedInts& other) noexcept { ids_.swap(other.ids_); }
  friend bool operator==(const SortedInts&, const SortedInts&) = default;

 private:
  std::vector<int> ids_;
};
using TextToInt = std::map<QString, int>;
using TextToTask = std::map<QString, TaskHandle>;
using TextToDates = std::map<QString, std::vector<Date>>;
using TextToPhase = std::map<QString, RecoveryWorkflowPhase>;
using TextToDiagnosis = std::map<QString, DiagnosisReportSummary>;
using TextToExtraction = std::map<QString, ExtractionRunReport>;
using TextToSynthesis = std::map<QString, SynthesisRunReport>;
using TextToSdkValidation = std::map<QString, SdkValidationRunReport>;
using TextToPreview = std::map<QString, WatermarkedPreviewReport>;
using TextToProbe = std::map<QString, SdkHelperFrameResult>;
// The engine's profile probes of candidate clips, by the clip's version (profile_probe_key.h).
using TextToProfile = std::map<QString, BrawProfileProbe>;
using IntToText = std::map<int, QString>;
using IntToUrl = std::map<int, QUrl>;
using IntToPictures = std::map<int, std::vector<QImage>>;
using Jobs = std::vector<LocalJobStatusReport>;
using Devices = std::vector<PhysicalDeviceDescriptor>;
using ScanJobs = std::vector<helper_protocol::HelperPhysicalScanStatusResponse>;
using Extractions = std::vector<helper_protocol::HelperPhysicalExtractionStatusResponse>;
using Groups = std::vector<helper_protocol::HelperPhysicalScanGroupSummary>;
using ScanActivities = std::map<QString, PhysicalScanActivity>;
using RestoreResults = std::map<int, SimpleRestoreResult>;
using Connections = std::map<QString, DriveConnection>;
using CatalogFiles = std::vector<CatalogFileEntry>;
using CarveFiles = std::vector<CarvedFileEntry>;
using PreviewStatuses = std::map<int, SimplePreviewStatus>;
using SavedOutputs = std::map<int, RecoverySession::SavedOutput>;
using SavedOutcomes = std::map<int, RecoverySession::SavedRestoreOutcome>;
// Session records waiting to be written, by the path of their file.
using PendingSessions = std::map<QString, RecoverySession>;
// An operation on the model, run by it as a hook.
using ModelHook = std::function<Task<void>(AppModel&)>;

}  // namespace model_rows

// clang-format off
#define DOVRIN_APP_MODEL_ROWS(ROW) \
  /* Source protection and the connect window */ \
  ROW(changed, protectedSourceIdentities, setProtectedSourceIdentities, model_rows::Texts, ) \
  ROW(changed, connectWindowOpen, setConnectWindowOpen, bool, false) \
  ROW(changed, readOnlyWindowVolumes, setReadOnlyWindowVolumes, QStringList, ) \
  ROW(changed, helperGeneration, setHelperGeneration, int, 0) \
  ROW(changed, releasedSourceIdentities, setReleasedSourceIdentities, model_rows::Texts, ) \
  ROW(plain, connectWindowRun, setConnectWindowRun, TaskHandle, ) \
  ROW(plain, connectWindowRequest, setConnectWindowRequest, ConnectWindowRequest, ) \
  ROW(plain, connectWindowPollInterval, setConnectWindowPollInterval, model_rows::Duration, 3000) \
  ROW(plain, connectWindowWaitInterval, setConnectWindowWaitInterval, model_rows::Duration, 250) \
  ROW(plain, connectWindowRenewal, setConnectWindowRenewal, model_rows::Duration, 5000) \
  ROW(plain, connectWindowKept, setConnectWindowKept, bool, false) \
  ROW(plain, connectWindowAskedOf, setConnectWindowAskedOf, std::optional<int>, ) \
  ROW(plain, connectWindowHoldLimit, setConnectWindowHoldLimit, model_rows::Duration, 2000) \
  ROW(changed, ejectedSourceIdentities, setEjectedSourceIdentities, model_rows::Texts, ) \
  ROW(changed, sourceProtectionMessage, setSourceProtectionMessage, std::optional<QString>, ) \
  ROW(changed, driveConnections, setDriveConnections, model_rows::Connections, ) \
  ROW(changed, sourceDrops, setSourceDrops, model_rows::TextToDates, ) \
  /* The privileged helper */ \
  ROW(plain, helperReplacement, setHelperReplacement, HelperReplacement, ) \
  ROW(changed, privilegedHelperState, setPrivilegedHelperState, std::optional<PrivilegedHelperState>, ) \
  ROW(plain, helperReplacedByItself, setHelperReplacedByItself, bool, false) \
  ROW(plain, helperUpdate, setHelperUpdate, model_rows::ModelHook, ) \
  ROW(changed, helperAllowedAt, setHelperAllowedAt, std::optional<model_rows::Date>, ) \
  ROW(changed, privilegedHelperRequiresUpdate, setPrivilegedHelperRequiresUpdate, bool, false) \
  ROW(changed, privilegedHelperIssue, setPrivilegedHelperIssue, std::optional<QString>, ) \
  ROW(changed, isRefreshingPrivilegedHelper, setIsRefreshingPrivilegedHelper, bool, false) \
  ROW(changed, isRegisteringPrivilegedHelper, setIsRegisteringPrivilegedHelper, bool, false) \
  /* First run and start-up */ \
  ROW(changed, installLocation, setInstallLocation, InstallLocation, InstallLocation::current()) \
  ROW(changed, needsFullDiskAccess, setNeedsFullDiskAccess, bool, false) \
  ROW(kept, fullDiskAccessDone, setFullDiskAccessDone, bool, false) \
  ROW(changed, moveToApplicationsIssue, setMoveToApplicationsIssue, std::optional<QString>, ) \
  ROW(changed, bootstrapCompleted, setBootstrapCompleted, bool, false) \
  ROW(changed, isBootstrapping, setIsBootstrapping, bool, false) \
  /* Engine, workspace and application-wide messages */ \
  ROW(every, engineDescriptor, setEngineDescriptor, std::optional<EngineDescriptor>, ) \
  ROW(changed, workspaceURL, setWorkspaceURL, std::optional<QUrl>, ) \
  ROW(changed, globalError, setGlobalError, std::optional<QString>, ) \
  ROW(changed, globalErrorOffersRemovableVolumeSettings, setGlobalErrorOffersRemovableVolumeSettings, bool, false) \
  ROW(changed, notice, setNotice, std::optional<QString>, ) \
  ROW(changed, advancedMode, setAdvancedMode, bool, false) \
  /* Advanced engine jobs and their restore chain */ \
  ROW(changed, runTasks, setRunTasks, model_rows::TextToTask, ) \
  ROW(changed, pollTasks, setPollTasks, model_rows::TextToTask, ) \
  ROW(changed, workflowPhases, setWorkflowPhases, model_rows::TextToPhase, ) \
  ROW(changed, selection, setSelection, std::optional<AppModelSelection>, ) \
  ROW(every, jobs, setJobs, model_rows::Jobs, ) \
  ROW(changed, isCreating, setIsCreating, bool, false) \
  ROW(every, diagnosisSummaries, setDiagnosisSummaries, model_rows::TextToDiagnosis, ) \
  ROW(changed, selectedRecoveryGroups, setSelectedRecoveryGroups, model_rows::TextToInt, ) \
  ROW(every, extractionReports, setExtractionReports, model_rows::TextToExtraction, ) \
  ROW(every, synthesisReports, setSynthesisReports, model_rows::TextToSynthesis, ) \
  ROW(every, sdkValidationReports, setSdkValidationReports, model_rows::TextToSdkValidation, ) \
  ROW(every, watermarkedPreviewReports, setWatermarkedPreviewReports, model_rows::TextToPreview, ) \
  ROW(changed, sourceSelection, setSourceSelection, NewJobSourceSelection, NewJobSourceSelection::physicalDevice) \
  ROW(changed, sourceURL, setSourceURL, std::optional<QUrl>, ) \
  ROW(changed, referenceURL, setReferenceURL, std::optional<QUrl>, ) \
  ROW(every, referenceAudioProfile, setReferenceAudioProfile, std::optional<ReferenceAudioProfileReport>, ) \
  ROW(changed, isProfilingReferenceAudio, setIsProfilingReferenceAudio, bool, false) \
  ROW(changed, extractionAcknowledged, setExtractionAcknowledged, bool, false) \
  ROW(changed, extractingJobId, setExtractingJobId, std::optional<QString>, ) \
  ROW(changed, synthesisAcknowledged, setSynthesisAcknowledged, bool, false) \
  ROW(changed, synthesizingJobId, setSynthesizingJobId, std::optional<QString>, ) \
  ROW(changed, sdkValidationAcknowledged, setSdkValidationAcknowledged, bool, false) \
  ROW(changed, sdkValidatingJobId, setSdkValidatingJobId, std::optional<QString>, ) \
  ROW(changed, previewRenderingJobId, setPreviewRenderingJobId, std::optional<QString>, ) \
  ROW(changed, restoringJobId, setRestoringJobId, std::optional<QString>, ) \
  /* Physical disks, helper scans and helper extractions */ \
  ROW(every, physicalDevices, setPhysicalDevices, model_rows::Devices, ) \
  ROW(changed, selectedPhysicalDeviceIdentity, setSelectedPhysicalDeviceIdentity, std::optional<QString>, ) \
  ROW(every, physicalDevicePreflight, setPhysicalDevicePreflight, std::optional<PhysicalDevicePreflight>, ) \
  ROW(changed, isDiscoveringPhysicalDevices, setIsDiscoveringPhysicalDevices, bool, false) \
  ROW(changed, physicalDeviceDiscoveryDetail, setPhysicalDeviceDiscoveryDetail, QString, ) \
  ROW(changed, physicalDeviceDiscoveryFailed, setPhysicalDeviceDiscoveryFailed, bool, false) \
  ROW(plain, physicalDeviceDiscoveryError, setPhysicalDeviceDiscoveryError, std::optional<QString>, ) \
  ROW(every, physicalScanJobs, setPhysicalScanJobs, model_rows::ScanJobs, ) \
  ROW(changed, selectedPhysicalScanJobId, setSelectedPhysicalScanJobId, std::optional<QString>, ) \
  ROW(changed, physicalScanActivity, setPhysicalScanActivity, model_rows::ScanActivities, ) \
  ROW(changed, selectedPhysicalRecoveryGroups, setSelectedPhysicalRecoveryGroups, model_rows::TextToInt, ) \
  ROW(every, physicalExtractions, setPhysicalExtractions, model_rows::Extractions, ) \
  ROW(changed, startingPhysicalExtractionScanJobId, setStartingPhysicalExtractionScanJobId, std::optional<QString>, ) \
  ROW(every, physicalSynthesisReports, setPhysicalSynthesisReports, model_rows::TextToSynthesis, ) \
  ROW(every, physicalSdkValidationReports, setPhysicalSdkValidationReports, model_rows::TextToSdkValidation, ) \
  ROW(every, physicalPreviewReports, setPhysicalPreviewReports, model_rows::TextToPreview, ) \
  ROW(changed, restoringPhysicalExtractionId, setRestoringPhysicalExtractionId, std::optional<QString>, ) \
  ROW(changed, isStartingPhysicalScan, setIsStartingPhysicalScan, bool, false) \
  ROW(changed, physicalScanPollTasks, setPhysicalScanPollTasks, model_rows::TextToTask, ) \
  ROW(changed, physicalExtractionPollTasks, setPhysicalExtractionPollTasks, model_rows::TextToTask, ) \
  ROW(changed, helperJobsOutOfReach, setHelperJobsOutOfReach, model_rows::Texts, ) \
  /* Reference profiles */ \
  ROW(plain, referenceClipsWithoutRoom, setReferenceClipsWithoutRoom, std::optional<ReferenceClipRoom>, ) \
  ROW(plain, soundProfilesTried, setSoundProfilesTried, model_rows::Texts, ) \
  /* Guided wizard: disk, search, results and restore */ \
  ROW(changed, simpleShowDiskPicker, setSimpleShowDiskPicker, bool, false) \
  ROW(every, simpleAllGroups, setSimpleAllGroups, model_rows::Groups, ) \
  ROW(changed, simpleGroupsJobId, setSimpleGroupsJobId, std::optional<QString>, ) \
  ROW(changed, simpleLoadingGroups, setSimpleLoadingGroups, bool, false) \
  ROW(changed, simpleSearch, setSimpleSearch, QString, ) \
  ROW(changed, simpleOnlyPreviewed, setSimpleOnlyPreviewed, bool, false) \
  ROW(changed, simpleSelectedGroupIds, setSimpleSelectedGroupIds, model_rows::Ints, ) \
  ROW(changed, simpleSelectedFileIds, setSimpleSelectedFileIds, model_rows::Ints, ) \
  ROW(changed, simpleSelectedCarveIds, setSimpleSelectedCarveIds, model_rows::Ints, ) \
  ROW(changed, simpleDestinationURL, setSimpleDestinationURL, std::optional<QUrl>, ) \
  ROW(changed, simpleProfileFolderURL, setSimpleProfileFolderURL, std::optional<QUrl>, ) \
  ROW(changed, simplePreferOriginalFiles, setSimplePreferOriginalFiles, bool, false) \
  ROW(changed, simpleResults, setSimpleResults, model_rows::RestoreResults, ) \
  ROW(changed, simpleRestoring, setSimpleRestoring, bool, false) \
  ROW(changed, simpleRestoreStopRequested, setSimpleRestoreStopRequested, bool, false) \
  ROW(changed, simpleDetail, setSimpleDetail, QString, ) \
  ROW(changed, simpleSearchFinishing, setSimpleSearchFinishing, bool, false) \
  ROW(every, simpleCatalog, setSimpleCatalog, std::optional<helper_protocol::HelperFileCatalogStatusResponse>, ) \
  ROW(changed, simpleCatalogRecordingsJudged, setSimpleCatalogRecordingsJudged, bool, false) \
  ROW(changed, simpleCatalogJudgedInPart, setSimpleCatalogJudgedInPart, bool, false) \
  ROW(changed, simpleCachedRecordingsStillOnDisk, setSimpleCachedRecordingsStillOnDisk, model_rows::SortedInts, ) \
  ROW(changed, simpleCatalogMatchKey, setSimpleCatalogMatchKey, std::optional<QString>, ) \
  ROW(changed, simpleCatalogIssue, setSimpleCatalogIssue, std::optional<QString>, ) \
  ROW(changed, simpleCatalogPollTask, setSimpleCatalogPollTask, TaskHandle, ) \
  ROW(changed, simpleFileRestoreSummary, setSimpleFileRestoreSummary, std::optional<SimpleFileRestoreSummary>, ) \
  ROW(changed, simpleRebuildsLeftOut, setSimpleRebuildsLeftOut, int, 0) \
  ROW(every, simpleCarve, setSimpleCarve, std::optional<helper_protocol::HelperFileCarveStatusResponse>, ) \
  ROW(changed, simpleCarveIssue, setSimpleCarveIssue, std::optional<QString>, ) \
  ROW(every, simpleCatalogFiles, setSimpleCatalogFiles, model_rows::CatalogFiles, ) \
  ROW(every, simpleCarveFiles, setSimpleCarveFiles, model_rows::CarveFiles, ) \
  ROW(changed, simpleCarvePollTask, setSimpleCarvePollTask, TaskHandle, ) \
  ROW(every, simpleFrameSamples, setSimpleFrameSamples, FrameSamples::States, ) \
  ROW(plain, simpleReadFailureCodes, setSimpleReadFailureCodes, QStringList, ) \
  ROW(changed, simpleEjecting, setSimpleEjecting, bool, false) \
  ROW(changed, simpleEjectStatus, setSimpleEjectStatus, std::optional<QString>, ) \
  ROW(changed, simpleSortOrder, setSimpleSortOrder, SimpleSortOrder, SimpleSortOrder::duration) \
  /* Guided previews */ \
  ROW(changed, simplePreviewTask, setSimplePreviewTask, TaskHandle, ) \
  ROW(changed, simplePreviewQueue, setSimplePreviewQueue, model_rows::IntList, ) \
  ROW(changed, simplePreviewGeneration, setSimplePreviewGeneration, int, 0) \
  ROW(changed, simplePreviewingGroupId, setSimplePreviewingGroupId, std::optional<int>, ) \
  ROW(changed, simplePreviewStatuses, setSimplePreviewStatuses, model_rows::PreviewStatuses, ) \
  ROW(changed, simplePreviewErrors, setSimplePreviewErrors, model_rows::IntToText, ) \
  ROW(every, simplePreviews, setSimplePreviews, model_rows::IntToPictures, ) \
  ROW(changed, simplePreviewMovies, setSimplePreviewMovies, model_rows::IntToUrl, ) \
  ROW(changed, simplePreviewMovieErrors, setSimplePreviewMovieErrors, model_rows::IntToText, ) \
  ROW(changed, simpleAutomaticPreviewScanID, setSimpleAutomaticPreviewScanID, std::optional<QString>, ) \
  ROW(changed, simpleAutomaticPreviewBytesRemaining, setSimpleAutomaticPreviewBytesRemaining, uint64_t, 0) \
  ROW(changed, simpleAutomaticPreviewIDs, setSimpleAutomaticPreviewIDs, model_rows::Ints, ) \
  ROW(changed, simpleAutomaticPreviewTask, setSimpleAutomaticPreviewTask, TaskHandle, ) \
  ROW(changed, simpleInspectGroupId, setSimpleInspectGroupId, std::optional<int>, ) \
  ROW(changed, simpleTemplateCandidates, setSimpleTemplateCandidates, std::optional<std::vector<QUrl>>, ) \
  ROW(plain, simpleProbeCache, setSimpleProbeCache, model_rows::TextToProbe, ) \
  ROW(plain, profileProbes, setProfileProbes, model_rows::TextToProfile, ) \
  /* Recovery sessions of the guided wizard */ \
  ROW(changed, simpleSessionLoading, setSimpleSessionLoading, bool, false) \
  ROW(changed, simpleLoadedSessionKey, setSimpleLoadedSessionKey, std::optional<QString>, ) \
  ROW(changed, simpleSessionSaveTask, setSimpleSessionSaveTask, TaskHandle, ) \
  ROW(changed, simpleSessionPersistenceIssue, setSimpleSessionPersistenceIssue, std::optional<QString>, ) \
  ROW(changed, simpleCompletedOutputs, setSimpleCompletedOutputs, model_rows::SavedOutputs, ) \
  ROW(changed, simpleRestoreOutcomeHistory, setSimpleRestoreOutcomeHistory, model_rows::SavedOutcomes, ) \
  ROW(changed, simplePendingSessionWrites, setSimplePendingSessionWrites, model_rows::PendingSessions, )
// clang-format on

// The identity of each row, in the table's order.
enum class AppModelProperty {
#define DOVRIN_APP_MODEL_IDENTITY(kind, name, setter, Type, ...) name,
  DOVRIN_APP_MODEL_ROWS(DOVRIN_APP_MODEL_IDENTITY)
#undef DOVRIN_APP_MODEL_IDENTITY
};

enum class AppModelRowKind { changed, every, kept, plain };

#define DOVRIN_APP_MODEL_COUNT(...) +1
inline constexpr size_t appModelPropertyCount = 0 DOVRIN_APP_MODEL_ROWS(DOVRIN_APP_MODEL_COUNT);
#undef DOVRIN_APP_MODEL_COUNT

// The rows whose types their subsystems have not built yet. The issue that builds a type adds
// its rows to the table above exactly as the model's design tables them and takes them off this
// list; a test checks that the table, the owned objects and this list together are the design's
// rows, each once.
// Sized by its entries, so taking one off cannot leave an empty name behind.
inline constexpr auto notYetModelRows = std::to_array<std::string_view>({
    // recovery sessions
    "simpleCachedCatalogMatches", "simpleStorageValidator"});

}  // namespace app
