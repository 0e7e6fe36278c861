// The four recovery steps of a finished diagnosis job: the chosen group's exact frames
// (extraction), a new video-only BRAW built on the healthy reference (synthesis), the installed
// RAW SDK's verdict on a few of its frames (SDK validation) and evenly spaced watermarked
// pictures of it (preview). Each step runs one engine run on a worker, keeps its report only
// when the report's acceptance rule passes, and says how it went in the model's notice or
// alert. The steps are free functions on the model, run on the GUI thread.
//
// Every step follows one frame: a step whose busy set holds a job returns at once, unseen; it
// clears both messages, tests its preconditions in order (the first failure is the alert, no
// marker set), sets its own busy marker, runs, accepts, keeps, and resets its marker on every
// way out. A failed step leaves every stored report as it was.
//
// The runs' command lines and their outcomes are free functions below, taking only what they
// need, so that another road (a group the helper extracted from a disk) runs them alike.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/base/core/task.h"
#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/recovery_runs.h"
#include "app/records/engine/watermarked_preview.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/engine_command.h"
#include "app/clients/engine/preview_acceptance.h"

namespace app {

class AppModel;

// The roles of the three chained runs, part of their output names.
inline constexpr const char* extractionRole = "extraction";
inline constexpr const char* synthesisRole = "video-only-braw";
inline constexpr const char* sdkValidationRole = "sdk-validation";
// What the preview run is asked for.
inline constexpr int64_t previewFrameCount = 9;
inline constexpr uint64_t previewOutputLimit = 67'108'864;
inline constexpr int64_t sdkFrameChecks = 3;

// A new lower-case UUID: the operation id of one run, so every run's outputs are named anew.
std::string newOperationId();

// The extraction of `groupId` out of the job's source, named by `operationId`.
engine_commands::ExecuteExtraction extractionCommand(const LocalJobStatusReport& job,
                                                     const DiagnosisReportSummary& summary, int64_t groupId,
                                                     const std::string& operationId);
// The synthesis of an accepted extraction into `outputRoot`; the digests are the extraction
// report file's (as hashed when it was accepted) and the reference clip's.
engine_commands::ExecuteSynthesis synthesisCommand(const ExtractionRunReport& extraction,
                                                   const std::filesystem::path& reference,
                                                   const std::filesystem::path& outputRoot,
                                                   const engine_commands::RunNames& names,
                                                   const std::string& manifestSha256,
                                                   const std::string& referenceSha256);
// The SDK validation of a synthesized BRAW; the engine client fills in the validator.
engine_commands::ExecuteSdkValidation sdkValidationCommand(const SynthesisRunReport& synthesis,
                                                           const std::string& synthesisReportSha256,
                                                           const std::filesystem::path& outputRoot,
                                                           const engine_commands::RunNames& names);
// The preview of a validated BRAW into a new folder "customer-preview-group-<G>-<uuid>".
engine_commands::RenderWatermarkedPreview previewCommand(const SynthesisRunReport& synthesis,
                                                         const SdkValidationRunReport& validation,
                                                         const std::filesystem::path& outputRoot,
                                                         const std::string& uuid);

// An accepted run report and the SHA-256 of its file (the next run is told to expect it).
template <typename Report>
struct KeptRun {
  Report report;
  std::string reportSha256;
};

// What a run came to: kept, or the text the alert shows (the engine client's description, the
// rule's refusal, a read error). A cancelled run ends as an empty text.
template <typename Report>
using RunOutcome = std::variant<KeptRun<Report>, QString>;

// Each runs its command on a worker, applies the run's acceptance rule there and, on
// acceptance, hashes the report file it will hand on.
Task<RunOutcome<ExtractionRunReport>> runExtraction(std::shared_ptr<EngineClient> engine,
                                                    engine_commands::ExecuteExtraction command);
// Hashes the reference clip just before the run; the report is read from its file.
Task<RunOutcome<SynthesisRunReport>> runSynthesis(std::shared_ptr<EngineClient> engine,
                                                  engine_commands::ExecuteSynthesis command);
// Ends with the runtime's explanation, running nothing, when the installed RAW SDK is missing
// or of a version no validator is built for.
Task<RunOutcome<SdkValidationRunReport>> runSdkValidation(std::shared_ptr<EngineClient> engine,
                                                          engine_commands::ExecuteSdkValidation command);
// The preview's rule reads its pictures: on a worker, through `access`.
Task<RunOutcome<WatermarkedPreviewReport>> runPreview(std::shared_ptr<EngineClient> engine,
                                                      engine_commands::RenderWatermarkedPreview command,
                                                      PreviewExpectation expected,
                                                      std::shared_ptr<PreviewPictureAccess> access);

// What the steps keep beside the model's rows: the digests of the accepted reports' files, by
// path, and the file access of the preview's rule (the file system unless a test sets another).
struct RecoveryStepParts {
  std::shared_ptr<PreviewPictureAccess> pictures;
  std::map<std::string, std::string> reportDigests;
  // The operation id of each run (newOperationId; a test makes them known in advance).
  std::function<std::string()> operationIds = newOperationId;
};
RecoveryStepParts& recoveryStepParts(AppModel& model);

// The four steps, on the job as listed.
Task<void> extractSelectedGroup(AppModel& model, LocalJobStatusReport job);
Task<void> synthesizeSelectedGroup(AppModel& model, LocalJobStatusReport job);
Task<void> validateSynthesizedBrawWithSdk(AppModel& model, LocalJobStatusReport job);
Task<void> renderWatermarkedPreview(AppModel& model, LocalJobStatusReport job);

}  // namespace app
