// What the interface shows of scene preparation: which scan is being prepared, in which phase,
// how far, with which message and issues, and what is already prepared. The model holds one for
// its whole life (`AppModel::sceneAnalysis`); the preparation run and the operations around it
// write into it, the guided views read it. GUI thread only.
//
// Every field but `resumeTask` announces itself through its own signal, and only when a write
// changes it; an equal value is stored without a signal.
//
// `prepared` and `samples` are shared, not copied: a run that finishes a group changes that
// group's entry (setPreparedGroup, setGroupSamples: compared and announced alone), and work on a
// worker takes the map as it stands (preparedSnapshot, samplesSnapshot) without copying it; a
// change after a snapshot copies once.
//
// load and save do their file work on a worker and apply its result on the GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/scene/preparation_plan.h"
#include "app/records/scene/prepared_records.h"
#include "app/records/scene/recording_samples.h"

namespace app {

class SceneAnalysisProgress final : public QObject {
  Q_OBJECT

 public:
  // `idle`; `overview` while the recording overview's sample pictures are made; `preparing`
  // while groups are decoded and their fragments made.
  enum class Phase { idle, overview, preparing };

  using PreparedMap = std::map<int64_t, PreparedGroupRecord>;
  using SamplesMap = std::map<int64_t, RecordingSamples>;

  static constexpr const char* receiptName = "analysis.json";
  // Room for 100,000 issue lines; a larger file counts as not saved.
  static constexpr uint64_t maximumReceiptBytes = 33'554'432;

  // A scan's Fragments folder, where its prepared fragments and frozen selections live: the
  // user's data folder + "Fragments" + the scan identifier in lower case. Nothing is created or
  // tested. Nothing for an identifier that is not one plain folder name (empty, ".", "..", or
  // holding "/" or a NUL byte), which would reach outside the Fragments folder.
  static std::optional<std::filesystem::path> catalogRoot(std::string_view scanID);

  // The scheduler runs load's and save's file work; every field takes its initial value.
  explicit SceneAnalysisProgress(Scheduler& scheduler, QObject* parent = nullptr);

  // Units done, their total and their word in the current step of fetching a group's frames,
  // as the helper's extraction status reports them.
  const std::optional<uint64_t>& phaseCompleted() const { return phaseCompleted_; }
  void setPhaseCompleted(std::optional<uint64_t> value);
  const std::optional<uint64_t>& phaseTotal() const { return phaseTotal_; }
  void setPhaseTotal(std::optional<uint64_t> value);
  const std::optional<QString>& phaseUnit() const { return phaseUnit_; }
  void setPhaseUnit(std::optional<QString> value);
  // A preparation run is active.
  bool running() const { return running_; }
  void setRunning(bool value);
  Phase phase() const { return phase_; }
  void setPhase(Phase value);
  // The run waits for the source disk to come back.
  bool waitingForSource() const { return waitingForSource_; }
  void setWaitingForSource(bool value);
  // The scan the progress belongs to.
  const std::optional<std::string>& scanID() const { return scanID_; }
  void setScanID(std::optional<std::string> value);
  // The status line, already in the interface language.
  const QString& message() const { return message_; }
  void setMessage(QString value);
  int64_t completedGroups() const { return completedGroups_; }
  void setCompletedGroups(int64_t value);
  int64_t totalGroups() const { return totalGroups_; }
  void setTotalGroups(int64_t value);
  int64_t attemptedFrames() const { return attemptedFrames_; }
  void setAttemptedFrames(int64_t value);
  int64_t totalFrames() const { return totalFrames_; }
  void setTotalFrames(int64_t value);
  // Issue lines in the interface language, in the order they arose.
  const QStringList& issues() const { return issues_; }
  void setIssues(QStringList value);
  // Why each recording this run could not make ready failed, in the interface language: its
  // row says so instead of waiting for a turn that came and went. Cleared with the issues.
  const std::map<int64_t, QString>& groupFailures() const { return groupFailures_; }
  void setGroupFailure(int64_t groupID, QString reason);
  void clearGroupFailures();
  // The scan's Fragments folder.
  const std::optional<std::filesystem::path>& root() const { return root_; }
  void setRoot(std::optional<std::filesystem::path> value);
  // The overview samples of each group.
  const SamplesMap& samples() const { return *samples_; }
  std::shared_ptr<const SamplesMap> samplesSnapshot() const { return samples_; }
  void setSamples(SamplesMap value);
  // One group's samples, compared and announced alone.
  void setGroupSamples(int64_t groupID, RecordingSamples value);
  // The prepared record of each group.
  const PreparedMap& prepared() const { return *prepared_; }
  std::shared_ptr<const PreparedMap> preparedSnapshot() const { return prepared_; }
  void setPrepared(PreparedMap value);
  void setPreparedGroup(int64_t groupID, PreparedGroupRecord record);
  // The scan's preparation plan.
  const std::optional<PreparationPlan>& plan() const { return plan_; }
  void setPlan(std::optional<PreparationPlan> value);
  // The group being worked on, and its frames done and in all.
  const std::optional<int64_t>& currentGroupID() const { return currentGroupID_; }
  void setCurrentGroupID(std::optional<int64_t> value);
  int64_t currentFramesDone() const { return currentFramesDone_; }
  void setCurrentFramesDone(int64_t value);
  int64_t currentFramesTotal() const { return currentFramesTotal_; }
  void setCurrentFramesTotal(int64_t value);

  // The number of groups whose samples hold at least one picture.
  int64_t samplesReady() const;

  // The waiting task that resumes the run when the source returns. Not observed.
  TaskHandle resumeTask;

  // Shows what the scan's Fragments folder holds. Does nothing while a run is active.
  // Otherwise, at once: the scan, no issues, the counts 0, no current group, the saved-scan
  // message and the scan's folder as root (another scan's samples, records and plan are
  // cleared). Then, on a worker: the folder's samples, prepared records of every contract, plan
  // and analysis.json; applied on the GUI thread unless a run started or another load came
  // meanwhile. A receipt of this scan sets the counts and issues, and the message: the
  // interrupted one while groups remain, else the receipt's own. The returned handle ends
  // when the result is applied or dropped.
  TaskHandle load(const std::string& scan);

  // Writes the counts and texts to root/analysis.json (atomically, on a worker) when a scan is
  // set; a failure becomes the message "De voortgang kon niet worden bewaard: …". Saves write
  // in call order: a save overtaken by a later one writes nothing. The handle ends after the
  // write.
  TaskHandle save(const std::filesystem::path& root);
  // The same, except that a missing root writes nothing and leaves the message: the run's end,
  // where a run that ended before it made its folder (its destination refused, say) keeps the
  // message saying why it ended.
  TaskHandle saveIntoExistingFolder(const std::filesystem::path& root);

 signals:
  void phaseCompletedChanged();
  void phaseTotalChanged();
  void phaseUnitChanged();
  void runningChanged();
  void phaseChanged();
  void waitingForSourceChanged();
  void scanIDChanged();
  void messageChanged();
  void completedGroupsChanged();
  void totalGroupsChanged();
  void attemptedFramesChanged();
  void totalFramesChanged();
  void issuesChanged();
  void groupFailuresChanged();
  void rootChanged();
  void samplesChanged();
  void preparedChanged();
  void planChanged();
  void currentGroupIDChanged();
  void currentFramesDoneChanged();
  void currentFramesTotalChanged();

 public:
  struct SaveOrder;  // how save's writes keep their order (its own)

 private:
  TaskHandle saveReceipt(const std::filesystem::path& root, bool existingFolderOnly);

  Scheduler& scheduler_;
  std::optional<uint64_t> phaseCompleted_;
  std::optional<uint64_t> phaseTotal_;
  std::optional<QString> phaseUnit_;
  bool running_ = false;
  Phase phase_ = Phase::idle;
  bool waitingForSource_ = false;
  std::optional<std::string> scanID_;
  QString message_;
  int64_t completedGroups_ = 0;
  int64_t totalGroups_ = 0;
  int64_t attemptedFrames_ = 0;
  int64_t totalFrames_ = 0;
  QStringList issues_;
  std::map<int64_t, QString> groupFailures_;
  std::optional<std::filesystem::path> root_;
  std::shared_ptr<SamplesMap> samples_;  // snapshots share it read-only
  std::shared_ptr<PreparedMap> prepared_;  // snapshots share it read-only
  std::optional<PreparationPlan> plan_;
  std::optional<int64_t> currentGroupID_;
  int64_t currentFramesDone_ = 0;
  int64_t currentFramesTotal_ = 0;

  uint64_t loads_ = 0;  // the number of the latest load
  std::shared_ptr<SaveOrder> saveOrder_;
};

}  // namespace app
