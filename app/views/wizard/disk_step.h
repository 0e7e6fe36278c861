// The wizard's first page: the user picks the source disk, sees whether it is kept read-only,
// and starts, resumes or reopens its search. It keeps no state of its own: what it shows is
// read from the model and every control calls one model operation or sets one model row. While
// it is on screen it keeps the helper's connect window open, so a disk attached now is opened
// read-only. GUI thread only.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/base/core/task.h"
#include "app/views/lists/drive_notices.h"
#include "app/records/engine/physical_devices.h"

class QLabel;
class QVBoxLayout;

namespace app {

class AppModel;

// Why "Doorzoek deze schijf" is disabled, the first reason that holds in this order; none when
// it is enabled. Only the chosen identity counts, not whether that disk is still listed.
enum class SimpleSearchBlock {
  starting,               // a search is being started
  noDisk,                 // no disk chosen
  noEngine,               // the engine was not found
  helperNeedsUpdate,      // the helper must be updated first
  registeringHelper,      // the helper is being registered
  helperSetupNotAllowed,  // the application runs from where it cannot set up its helper
  searchRunning,          // a search runs
};
std::optional<SimpleSearchBlock> simpleSearchBlock(const AppModel& model);

class SimpleDiskStep final : public QWidget {
 public:
  // What the page calls outside the model's rows; a running application passes `standard()`.
  struct Actions {
    std::function<Task<void>(AppModel&)> keepConnectWindowOpen;
    std::function<Task<void>(AppModel&)> refreshDevices;
    std::function<void(AppModel&, const PhysicalDeviceDescriptor&)> selectDevice;
    std::function<Task<void>(AppModel&, PhysicalDeviceDescriptor)> releaseProtection;
    std::function<Task<void>(AppModel&, QString jobId)> resumeScan;
    std::function<Task<void>(AppModel&)> search;
    std::function<void(AppModel&)> chooseImage;  // the file panel of a disk image
    static Actions standard();
  };

  SimpleDiskStep(AppModel& model, Actions actions = Actions::standard(), QWidget* parent = nullptr);
  ~SimpleDiskStep() override;

  // The parts, for tests.
  bool connectWindowRunning() const;
  // The connection advice lines, worked out every 10 s while the step is shown.
  ConnectionAdviceLines& adviceLines() const { return *adviceLines_; }
  QPushButton& refreshButton() { return *refresh_; }
  QWidget* emptyState() const { return empty_; }
  QList<QWidget*> deviceRows() const;
  int dividerCount() const;
  QWidget* protectionPanel() const { return protection_; }
  QPushButton* releaseButton() const { return release_; }
  QLabel* protectionMessage() const { return protectionMessage_; }
  QStringList issueLines() const;
  QPushButton* resumeButton() const { return resume_; }
  QPushButton* previousFindingsButton() const { return previous_; }
  QPushButton& searchButton() { return *search_; }
  QWidget& imageGroup() { return *imageBody_; }
  QPushButton& imageToggle() { return *imageToggle_; }
  QPushButton& chooseImageButton() { return *chooseImage_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void rebuild();
  void runTask(Task<void> task);

  AppModel& model_;
  Actions actions_;
  TaskHandle connectWindow_;
  QWidget* fullDiskAccess_ = nullptr;  // made when the disk is first refused
  QVBoxLayout* accessColumn_ = nullptr;
  QVBoxLayout* sections_;
  QWidget* listBox_;  // holds the drive list, which is made again on changes
  ConnectionAdviceLines* adviceLines_;
  QPointer<QWidget> built_;
  QPushButton* refresh_;
  QWidget* refreshBusy_;
  QWidget* empty_ = nullptr;
  QPointer<QWidget> list_;
  QWidget* protection_ = nullptr;
  QPushButton* release_ = nullptr;
  QLabel* protectionMessage_ = nullptr;
  QWidget* issues_ = nullptr;
  QPushButton* resume_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* search_;
  QWidget* searchBusy_;
  QPushButton* imageToggle_;
  QWidget* imageBody_;
  QPushButton* chooseImage_;
};

}  // namespace app
