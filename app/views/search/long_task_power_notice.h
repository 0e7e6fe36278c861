// The warning that the computer runs on its battery while long work (a search, scene
// preparation) runs: a lid closed or a flat battery pauses the work until the computer wakes.
//
// While the notice is on screen it asks the power source at once and then every 30 s. The
// question goes to a worker thread (the bus call may hang until its own time-out) and the answer
// is applied on the GUI thread; a power source that never answers leaves the notice as it was.
// Hidden, it stops asking; an answer that arrives after that is dropped. On mains power the
// notice takes no room. GUI thread only.
#pragma once

#include <QLabel>
#include <QWidget>

#include <chrono>
#include <memory>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "platform/power_source.h"

namespace app {

class LongTaskPowerNotice final : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds pollInterval{30};

  // `onBattery`: the state shown until the first answer. `source` is asked on a worker, so it is
  // shared with the question in flight.
  LongTaskPowerNotice(bool onBattery, std::shared_ptr<const platform::PowerSource> source, Scheduler& scheduler,
                      QWidget* parent = nullptr);
  // The machine's power source and the real clocks.
  explicit LongTaskPowerNotice(bool onBattery, QWidget* parent = nullptr);
  ~LongTaskPowerNotice() override;

  bool onBattery() const { return onBattery_; }
  // Whether the notice is asking now (between its showing and its hiding).
  bool polling() const { return !poll_.empty() && !poll_.finished(); }
  QLabel& label() { return *label_; }

  // The machine's power source, shared.
  static std::shared_ptr<const platform::PowerSource> machinePowerSource();

 signals:
  void onBatteryChanged(bool onBattery);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Task<void> poll();
  void setOnBattery(bool onBattery);

  std::shared_ptr<const platform::PowerSource> source_;
  Scheduler& scheduler_;
  bool onBattery_ = false;
  QLabel* symbol_;
  QLabel* label_;
  TaskHandle poll_;
};

}  // namespace app
