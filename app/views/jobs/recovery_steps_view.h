// The engineering road from one chosen group of a finished diagnosis to a BRAW the official SDK
// decoded, one step at a time, inside the diagnosis summary's engineering disclosure: exact frame
// extraction, then the video-only BRAW synthesis on a healthy reference clip, then the SDK check
// of at most three frames. Each step waits for the user's acknowledgement (the model's three
// model-wide flags, bound both ways to the toggles), shows its running indicator while its run
// is this job's, and shows its report once the model holds one for this job; the next step
// lives inside the previous step's result block, so it appears only after that step's report.
//
// The view keeps no state beyond the reports it shows: it follows the model's rows, changes only
// the widgets whose value differs, and builds frame rows again only for a different list of frame
// results. Buttons start the model's operations and never wait for them; reveals go through the
// `Reveal` it is given, with the report's path as it stands (a file that is gone still asks).
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/base/core/reveal.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/recovery_runs.h"

class QGridLayout;
class QVBoxLayout;

namespace app {

class AppModel;
class FileSelectionRow;
class ReferenceAudioProfileSummary;

// Why a step button is disabled: the first rule that holds, in the order of the enabling table.
enum class StepBlock {
  none,
  extractionRunning,
  synthesisRunning,
  sdkValidationRunning,
  notAcknowledged,
  noGroupChosen,
  noReference,
};

// The three buttons' rules, read from the model for the job `jobId`. The synthesis is also
// blocked while an SDK validation runs: its operation would return at once then anyway.
StepBlock extractionBlock(const AppModel& model, const QString& jobId);
StepBlock synthesisBlock(const AppModel& model);
StepBlock sdkValidationBlock(const AppModel& model);

// What the steps' buttons start. The standard ones are the model's operations; tests record.
struct RecoveryStepActions {
  std::function<Task<void>(AppModel&, LocalJobStatusReport)> extract;
  std::function<Task<void>(AppModel&, LocalJobStatusReport)> synthesize;
  std::function<Task<void>(AppModel&, LocalJobStatusReport)> validate;
  std::function<void(AppModel&)> chooseReference;

  static RecoveryStepActions standard();
};

class RecoveryStepsView : public QWidget {
  Q_OBJECT

 public:
  // `catalogSha256`: the diagnosis catalog's digest, shown in the header.
  RecoveryStepsView(AppModel& model, LocalJobStatusReport job, std::string catalogSha256, Reveal reveal,
                    RecoveryStepActions actions = RecoveryStepActions::standard(), QWidget* parent = nullptr);

  // A newer status of the same job, or another report's digest: only what differs changes.
  void setJob(const LocalJobStatusReport& job);
  void setCatalogSha256(const std::string& sha256);

  // The header.
  QLabel& chosenGroup() { return *chosenGroup_; }
  QLabel& catalogSha256() { return *catalog_; }
  // Step 1 and its result block (which holds step 2).
  QCheckBox& extractionToggle() { return *extractionToggle_; }
  QPushButton& extractButton() { return *extract_; }
  QProgressBar& extractProgress() { return *extractProgress_; }
  QWidget& extractionResult() { return *extractionResult_; }
  QLabel& extractionGroup() { return *extractionGroup_; }
  QLabel& extractionBytes() { return *extractionBytes_; }
  QLabel& extractionSha256() { return *extractionSha_; }
  QPushButton& revealFramePack() { return *revealFramePack_; }
  QPushButton& revealExtractionReport() { return *revealExtractionReport_; }
  // Step 2 and its result block (which holds step 3).
  FileSelectionRow& referenceRow() { return *referenceRow_; }
  ReferenceAudioProfileSummary& referenceAudio() { return *referenceAudio_; }
  QCheckBox& synthesisToggle() { return *synthesisToggle_; }
  QPushButton& synthesizeButton() { return *synthesize_; }
  QProgressBar& synthesizeProgress() { return *synthesizeProgress_; }
  QWidget& synthesisResult() { return *synthesisResult_; }
  // Group, frames, size, SHA-256, audio.
  QLabel& synthesisValue(int row) { return *synthesisValues_.at(size_t(row)); }
  QLabel& synthesisNote() { return *synthesisNote_; }
  QPushButton& revealRestoredBraw() { return *revealBraw_; }
  QPushButton& revealSynthesisReport() { return *revealSynthesisReport_; }
  // Step 3 and its result.
  QCheckBox& sdkValidationToggle() { return *sdkToggle_; }
  QPushButton& validateButton() { return *validate_; }
  QProgressBar& validateProgress() { return *validateProgress_; }
  QWidget& sdkResult() { return *sdkResult_; }
  QWidget& sdkPassedLabel() { return *sdkPassed_; }
  QWidget& sdkFailedLabel() { return *sdkFailed_; }
  // SDK version, frames checked, frame positions.
  QLabel& sdkValue(int row) { return *sdkValues_.at(size_t(row)); }
  // One label and value per frame result, in report order.
  const std::vector<std::pair<QLabel*, QLabel*>>& frameRows() const { return frameRows_; }
  QPushButton& revealSdkReport() { return *revealSdkReport_; }

 private:
  void refresh();
  void showFrameResults(const std::vector<SdkFrameValidationResult>& results);
  QString jobId() const;

  AppModel& model_;
  LocalJobStatusReport job_;
  Reveal reveal_;
  RecoveryStepActions actions_;
  // The reports on screen, so that an announcement of the same report changes nothing.
  std::optional<ExtractionRunReport> extraction_;
  std::optional<SynthesisRunReport> synthesis_;
  std::optional<SdkValidationRunReport> validation_;

  QLabel* chosenGroup_;
  QLabel* catalog_;
  QCheckBox* extractionToggle_;
  QPushButton* extract_;
  QProgressBar* extractProgress_;
  QWidget* extractionResult_;
  QLabel* extractionGroup_;
  QLabel* extractionBytes_;
  QLabel* extractionSha_;
  QPushButton* revealFramePack_;
  QPushButton* revealExtractionReport_;
  FileSelectionRow* referenceRow_;
  ReferenceAudioProfileSummary* referenceAudio_;
  QCheckBox* synthesisToggle_;
  QPushButton* synthesize_;
  QProgressBar* synthesizeProgress_;
  QWidget* synthesisResult_;
  std::vector<QLabel*> synthesisValues_;
  QLabel* synthesisNote_;
  QPushButton* revealBraw_;
  QPushButton* revealSynthesisReport_;
  QCheckBox* sdkToggle_;
  QPushButton* validate_;
  QProgressBar* validateProgress_;
  QWidget* sdkResult_;
  QWidget* sdkPassed_;
  QWidget* sdkFailed_;
  std::vector<QLabel*> sdkValues_;
  QGridLayout* frameGrid_;
  std::vector<std::pair<QLabel*, QLabel*>> frameRows_;
  QPushButton* revealSdkReport_;
};

}  // namespace app
