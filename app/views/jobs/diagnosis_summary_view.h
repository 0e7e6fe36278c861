// What one finished diagnosis job found and how its chosen recording comes back: the overview of
// counts, the found groups with the choice of the one to restore, the preview evidence, the
// restore of the chosen group (its phase, status line, the restore button or the rebuilt file, and
// the watermarked preview), and, folded away and closed whenever the view is made, the
// engineering steps.
//
// The view follows the model: it keeps its widgets and changes only what differs when the job's
// choice, reports or running operations change, so a report of tens of thousands of groups costs
// the two rows a new choice moves between. Every button starts its model operation and does not
// wait for it; every reveal goes through the `Reveal` it is given.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <array>
#include <memory>
#include <optional>

#include "app/base/core/reveal.h"
#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/watermarked_preview.h"
#include "app/views/jobs/diagnosis_group_list.h"
#include "app/views/jobs/recovery_steps_view.h"
#include "app/views/jobs/watermarked_preview_player.h"

class QVBoxLayout;

namespace app {

class AppModel;
enum class AppModelProperty;

// The restore of the chosen group, inside "Herstel geselecteerde video".
class DiagnosisRestoreSection : public QWidget {
  Q_OBJECT

 public:
  DiagnosisRestoreSection(AppModel& model, LocalJobStatusReport job, Reveal reveal,
                          std::shared_ptr<PreviewPictureFiles> files, QWidget* parent = nullptr);

  void setJob(const LocalJobStatusReport& job);
  void refresh();

  QLabel& phaseLabel() { return *phaseText_; }
  QLabel& phaseSymbol() { return *phaseSymbol_; }
  QProgressBar& phaseProgress() { return *phaseProgress_; }
  QLabel& statusLine() { return *status_; }
  QLabel& chosenValue() { return *chosen_; }
  QWidget& ready() { return *ready_; }
  QPushButton& revealVideo() { return *revealVideo_; }
  QPushButton& restoreButton() { return *restore_; }
  QProgressBar& restoreProgress() { return *restoreProgress_; }
  QWidget& previewArea() { return *previewArea_; }
  QPushButton& previewButton() { return *preview_; }
  QProgressBar& previewProgress() { return *previewProgress_; }
  QPushButton& revealPreviewFiles() { return *revealPreviewFiles_; }
  QPushButton& revealPreviewReport() { return *revealPreviewReport_; }
  WatermarkedPreviewPlayer* player() const { return player_; }

 private:
  QString jobId() const;

  AppModel& model_;
  LocalJobStatusReport job_;
  Reveal reveal_;
  std::shared_ptr<PreviewPictureFiles> files_;
  std::optional<QString> restoredPath_;
  std::optional<WatermarkedPreviewReport> previewShown_;
  QLabel* phaseSymbol_;
  QLabel* phaseText_;
  QProgressBar* phaseProgress_;
  QLabel* status_;
  QLabel* chosen_;
  QWidget* ready_;
  QPushButton* revealVideo_;
  QPushButton* restore_;
  QProgressBar* restoreProgress_;
  QWidget* previewArea_;
  QPushButton* preview_;
  QProgressBar* previewProgress_;
  QWidget* playerArea_;
  QVBoxLayout* playerColumn_;
  QPushButton* revealPreviewFiles_;
  QPushButton* revealPreviewReport_;
  WatermarkedPreviewPlayer* player_ = nullptr;
};

class DiagnosisSummaryView : public QWidget {
  Q_OBJECT

 public:
  DiagnosisSummaryView(AppModel& model, LocalJobStatusReport job, const DiagnosisReportSummary& summary,
                       Reveal reveal = {},  // empty: modelReveal(model)
                       std::shared_ptr<PreviewPictureFiles> files = systemPreviewPictureFiles(),
                       QWidget* parent = nullptr);

  // A newer status of the same job, or a new report: only what differs changes. The view keeps
  // no copy of the report; its group list keeps a small record per group.
  void setJob(const LocalJobStatusReport& job);
  void setSummary(const DiagnosisReportSummary& summary);

  // The overview's value labels in their order (eight), and the preview evidence's (three).
  QLabel& overviewValue(int row) { return *overview_.at(size_t(row)); }
  QLabel& evidenceValue(int row) { return *evidence_.at(size_t(row)); }
  QWidget& previewFilesPresent() { return *previewFiles_; }
  DiagnosisGroupList& groups() { return *groups_; }
  DiagnosisRestoreSection& restore() { return *restore_; }
  QToolButton& technicalToggle() { return *technicalToggle_; }
  QWidget& technicalContent() { return *technicalContent_; }
  // The engineering steps, inside the disclosure.
  RecoveryStepsView& steps() { return *steps_; }

 private:
  void showSummary(const DiagnosisReportSummary& summary);
  void followModel(AppModelProperty property);
  std::optional<int64_t> chosenGroup() const;

  AppModel& model_;
  LocalJobStatusReport job_;
  std::array<QLabel*, 8> overview_{};
  std::array<QLabel*, 3> evidence_{};
  QWidget* previewFiles_;
  DiagnosisGroupList* groups_;
  DiagnosisRestoreSection* restore_;
  QToolButton* technicalToggle_;
  QWidget* technicalContent_;
  RecoveryStepsView* steps_;
};

}  // namespace app
