// The detail page of one engine job in the advanced interface: who the job is and where its
// source lies, its state, phase and progress, the run, pause, resume and cancel controls, its
// forensic identity, its result, the diagnosis summary once the model holds it, and its error.
//
// The page follows the job of its id in the model's job list, which the model replaces every
// 0.75 s while a run is active: it keeps its widgets and changes only what differs. It asks the
// model to load the diagnosis report when it is shown and again only when the result's hash
// changes. Every button starts its model operation and does not wait for it.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/base/core/task.h"
#include "app/base/design/middle_elided_label.h"
#include "app/base/core/reveal.h"
#include "app/records/engine/local_jobs.h"
#include "app/views/jobs/watermarked_preview_player.h"

class QVBoxLayout;

namespace app {

class AppModel;
class DiagnosisSummaryView;
class StateBadge;
enum class AppModelProperty;

// Whether each control is available for a job in `state`: start, pause, resume, cancel.
struct JobControls {
  bool start = false;
  bool pause = false;
  bool resume = false;
  bool cancel = false;
  bool operator==(const JobControls&) const = default;
};
JobControls jobControls(LocalJobState state, bool pauseRequested);

// The fraction as a whole percentage in the interface's locale ("42 %", "42%" …).
QString jobPercentText(double fraction);

class JobDetailView : public QScrollArea {
  Q_OBJECT

 public:
  // How the page asks for the job's diagnosis report (the model's load, unless a test says).
  using SummaryLoad = std::function<Task<void>(AppModel&, LocalJobStatusReport)>;

  // An empty `reveal`: modelReveal(model), its failure the model's error.
  JobDetailView(AppModel& model, QString jobId, Reveal reveal = {}, QWidget* parent = nullptr);
  // As above, with the files the preview player reads through and the report's load.
  JobDetailView(AppModel& model, QString jobId, Reveal reveal, std::shared_ptr<PreviewPictureFiles> files,
                SummaryLoad load, QWidget* parent = nullptr);
  ~JobDetailView() override;

  const QString& jobId() const { return jobId_; }
  // The job shown, or nothing while the model does not list it.
  const std::optional<LocalJobStatusReport>& job() const { return job_; }

  QLabel& title() { return *title_; }
  QLabel& sourcePath() { return *source_; }
  StateBadge* stateBadge() const { return badge_; }
  QLabel& phaseLabel() { return *phase_; }
  QLabel& percentLabel() { return *percent_; }
  QProgressBar& bar() { return *bar_; }
  QPushButton& startButton() { return *start_; }
  QPushButton& pauseButton() { return *pause_; }
  QPushButton& resumeButton() { return *resume_; }
  QPushButton& cancelButton() { return *cancel_; }
  QPushButton& revealJobFolder() { return *revealFolder_; }
  // The identity's values: source hash, size, operation, events, restarts.
  QLabel& identityValue(int row) { return *identity_.at(size_t(row)); }
  QGroupBox& resultBox() { return *result_; }
  QLabel& resultValue(int row) { return *resultValues_.at(size_t(row)); }
  QPushButton& revealResult() { return *revealResult_; }
  DiagnosisSummaryView* summary() const { return summary_; }
  QGroupBox& errorBox() { return *error_; }
  QLabel& errorCode() { return *errorCode_; }
  QLabel& errorMessage() { return *errorMessage_; }
  QLabel& retryLine() { return *retry_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void followModel(AppModelProperty property);
  void display();
  void showSummary();
  void loadSummaryWhenNeeded();

  AppModel& model_;
  QString jobId_;
  Reveal reveal_;
  std::shared_ptr<PreviewPictureFiles> files_;
  SummaryLoad loadSummary_;
  std::optional<LocalJobStatusReport> job_;
  // The result hash the load last ran for (nothing for a job without a result); unset until the
  // page is first shown.
  std::optional<std::optional<std::string>> loadedFor_;
  TaskHandle load_;
  QVBoxLayout* column_;
  QLabel* title_;
  MiddleElidedLabel* source_;
  QLayout* badgeSlot_;
  StateBadge* badge_ = nullptr;
  QLabel* phase_;
  QLabel* percent_;
  QProgressBar* bar_;
  QPushButton* start_;
  QPushButton* pause_;
  QPushButton* resume_;
  QPushButton* cancel_;
  QPushButton* revealFolder_;
  std::array<QLabel*, 5> identity_{};
  QGroupBox* result_;
  std::array<QLabel*, 3> resultValues_{};
  MiddleElidedLabel* resultPath_ = nullptr;
  QPushButton* revealResult_;
  DiagnosisSummaryView* summary_ = nullptr;
  QGroupBox* error_;
  QLabel* errorCode_;
  QLabel* errorMessage_;
  QLabel* retry_;
};

}  // namespace app
