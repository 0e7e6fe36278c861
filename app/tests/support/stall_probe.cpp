/*
 * Measures the gaps between ticks on the thread that makes the probe, by the wall clock and again
 * less that thread's wait for a processor. The constructor takes the first readings; tick() closes
 * a gap, keeps the longest of each kind and moves the readings on. The two queries change nothing:
 * they weigh the gap still open against the longest kept.
 */
#include "support/stall_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace app_test {

StallProbe::StallProbe(std::chrono::milliseconds tick) {
  // The file names the thread that opens it, whichever thread reads it later.
  schedstat_ = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  // Waiting from before the probe is the baseline, so it is not deducted from the first gap.
  lastReadyNs_ = readyWaitNs();
  clock_.start();
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(int(tick.count()));
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { this->tick(); });
  timer_.start();
}

StallProbe::~StallProbe() {
  if (schedstat_ >= 0) ::close(schedstat_);
}

// The second of the file's three numbers: nanoseconds spent ready to run, waiting for a processor.
int64_t StallProbe::readyWaitNs() const {
  if (schedstat_ < 0) return 0;
  char text[128];
  const ssize_t got = ::pread(schedstat_, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  text[got] = '\0';
  char* end = nullptr;
  (void)std::strtoll(text, &end, 10);
  const long long waited = std::strtoll(end, nullptr, 10);
  return waited > 0 ? waited : 0;
}

void StallProbe::tick() {
  const int64_t now = clock_.nsecsElapsed();
  const int64_t ready = readyWaitNs();
  const int64_t wall = now - lastTickNs_;
  longestWallNs_ = std::max(longestWallNs_, wall);
  // A 40 ms gap with 30 ms of waiting counts as 10 ms. The clamp makes a failed read, which gives
  // 0, deduct nothing from this gap.
  longestNs_ = std::max(longestNs_, wall - std::clamp<int64_t>(ready - lastReadyNs_, 0, wall));
  lastTickNs_ = now;
  lastReadyNs_ = ready;
}

std::chrono::milliseconds StallProbe::longestGap() const {
  const int64_t wall = clock_.nsecsElapsed() - lastTickNs_;
  const int64_t open = wall - std::clamp<int64_t>(readyWaitNs() - lastReadyNs_, 0, wall);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(std::max(longestNs_, open)));
}

std::chrono::milliseconds StallProbe::longestWallGap() const {
  const int64_t open = clock_.nsecsElapsed() - lastTickNs_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(std::max(longestWallNs_, open)));
}

}  // namespace app_test
