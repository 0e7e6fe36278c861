// How long the GUI thread went without serving its events: a timer on the GUI thread ticks
// every few milliseconds, and the probe keeps the longest gap between ticks. Tests fail above
// testStallLimit; benchmarks print the gap against benchStallGoal.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace app_test {

inline constexpr std::chrono::milliseconds testStallLimit{250};
inline constexpr std::chrono::milliseconds benchStallGoal{50};

class StallProbe : public QObject {
 public:
  // Starts ticking on the thread that makes it (the GUI thread).
  explicit StallProbe(std::chrono::milliseconds tick = std::chrono::milliseconds(5));

  // The longest gap so far, the one still open included.
  std::chrono::milliseconds longestGap() const;

 private:
  void tick();

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastTickMs_ = 0;
  qint64 longestMs_ = 0;
};

}  // namespace app_test
