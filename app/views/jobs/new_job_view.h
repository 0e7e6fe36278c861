// The advanced view's page for a new job: one scrolling page on which the user picks what to
// read (a physical disk, a damaged BRAW file or a forensic disk image), may add a healthy BRAW
// reference clip, and starts the read-only work: the helper's physical scan for a disk, an
// engine job in the workspace for a file or an image.
//
// The page follows the model and keeps only one flag of its own: whether the reference part is
// open (closed each time a page is made). Every button starts its model operation as a task the
// page does not wait for; progress, success and failure come back through the model (the busy
// flags, the notice, the global error).
#pragma once

#include <QScrollArea>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

#include "app/base/core/task.h"
#include "app/base/core/reveal.h"
#include "app/records/engine/job_enums.h"

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace app {

class AppModel;
class FileSelectionRow;
class PhysicalDeviceSelectionView;
class ReferenceAudioProfileSummary;

// The picker's label, in the picker's order: "BRAW-bestand", "Schijfimage", "Fysieke schijf".
QString sourceKindLabel(NewJobSourceSelection kind);
// The file row's title for the two file kinds; empty for a physical disk.
QString sourceRowTitle(NewJobSourceSelection kind);
// The note beneath the read-only promise: the helper's sentence for a disk, the image sentence
// for both file kinds.
QString sourceFootnote(NewJobSourceSelection kind);
inline constexpr std::array<NewJobSourceSelection, 3> kSourceKinds = {
    NewJobSourceSelection::regularFile, NewJobSourceSelection::forensicImage, NewJobSourceSelection::physicalDevice};

// Why the start button is disabled: the first of the rules that holds, in this order.
enum class StartBlock { none, creating, startingScan, noEngine, noDiskChosen, fileBlocked };
StartBlock startBlock(const AppModel& model);

// What the page's buttons start. The standard ones are the model's operations; tests record.
struct NewJobActions {
  std::function<Task<void>(AppModel&)> refreshDevices;
  std::function<Task<void>(AppModel&)> createAndRun;
  // The helper's scan of the chosen disk, extending no earlier job.
  std::function<Task<void>(AppModel&)> startPhysicalScan;
  std::function<void(AppModel&)> chooseSource;
  std::function<void(AppModel&)> chooseReference;
  std::function<void(AppModel&)> resetForm;

  static NewJobActions standard();
};

class NewJobView : public QScrollArea {
  Q_OBJECT

 public:
  NewJobView(AppModel& model, bool engineeringBuild, Reveal reveal, NewJobActions actions = NewJobActions::standard(),
             QWidget* parent = nullptr);

  // The picker's segment of `kind`.
  QAbstractButton& kindButton(NewJobSourceSelection kind) { return *kinds_[size_t(kind)]; }
  // The disk choice (shown for a physical disk) and the source's file row (for the file kinds).
  PhysicalDeviceSelectionView& deviceSelection() { return *devices_; }
  FileSelectionRow& sourceRow() { return *sourceRow_; }
  QToolButton& referenceToggle() { return *referenceToggle_; }
  QWidget& referenceContent() { return *referenceContent_; }
  FileSelectionRow& referenceRow() { return *referenceRow_; }
  QLabel& footnote() { return *footnote_; }
  QWidget& notice() { return *notice_; }
  QLabel& noticeText() { return *noticeText_; }
  QWidget& blocker() { return *blocker_; }
  QLabel& blockerText() { return *blockerText_; }
  QPushButton& clearButton() { return *clear_; }
  QPushButton& startButton() { return *start_; }
  QProgressBar& startProgress() { return *startProgress_; }
  // The tasks the page started last, for tests that follow them.
  const TaskHandle& lastRefresh() const { return refreshTask_; }
  const TaskHandle& lastStart() const { return startTask_; }

 private:
  void followKind();
  void followForm();
  void followBusy();
  // The tasks run with the model as their receiver: the page may go (the new job takes its
  // place in the detail) while they run.
  void pressStart();

  AppModel& model_;
  NewJobActions actions_;
  std::array<QAbstractButton*, 3> kinds_{};
  std::optional<NewJobSourceSelection> shownKind_;
  PhysicalDeviceSelectionView* devices_;
  FileSelectionRow* sourceRow_;
  QToolButton* referenceToggle_;
  QWidget* referenceContent_;
  FileSelectionRow* referenceRow_;
  ReferenceAudioProfileSummary* audio_;
  QLabel* footnote_;
  QWidget* notice_;
  QLabel* noticeText_;
  QWidget* blocker_;
  QLabel* blockerText_;
  QPushButton* clear_;
  QPushButton* start_;
  QProgressBar* startProgress_;
  TaskHandle refreshTask_;
  TaskHandle startTask_;
};

}  // namespace app
