// How long the GUI thread went without serving its events: a timer on the GUI thread ticks
// every few milliseconds, and the probe keeps the longest gap between ticks. Tests fail above
// testStallLimit; benchmarks print the gap against benchStallGoal.
//
// Tests run many at once, so a gap may be the machine's: the thread ready to run while every
// processor served other programs. longestGap() leaves out that time (the kernel counts it per
// thread), keeping what the thread spent working or blocked; longestWallGap() is the gap as a
// user on a busy machine would feel it, which benchmarks report since they run alone.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>

namespace app_test {

inline constexpr std::chrono::milliseconds testStallLimit{250};
inline constexpr std::chrono::milliseconds benchStallGoal{50};

class StallProbe : public QObject {
 public:
  // Starts ticking on the thread that makes it (the GUI thread).
  explicit StallProbe(std::chrono::milliseconds tick = std::chrono::milliseconds(5));
  ~StallProbe() override;

  // The longest gap so far, the one still open included, less the time the thread waited for a
  // processor (the whole gap where the kernel does not say).
  std::chrono::milliseconds longestGap() const;
  // The longest gap so far on the wall clock.
  std::chrono::milliseconds longestWallGap() const;
  // Whether the kernel tells this thread's time waiting for a processor.
  bool seesWaitsForProcessor() const { return schedstat_ >= 0; }

 private:
  void tick();
  int64_t readyWaitNs() const;  // 0 where the kernel does not say

  QTimer timer_;
  QElapsedTimer clock_;
  int schedstat_ = -1;  // this thread's schedstat, opened once
  int64_t lastTickNs_ = 0;
  int64_t lastReadyNs_ = 0;
  int64_t longestNs_ = 0;
  int64_t longestWallNs_ = 0;
};

}  // namespace app_test
