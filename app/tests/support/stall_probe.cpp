#include "support/stall_probe.h"

#include <algorithm>

namespace app_test {

StallProbe::StallProbe(std::chrono::milliseconds tick) {
  clock_.start();
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(int(tick.count()));
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { this->tick(); });
  timer_.start();
}

void StallProbe::tick() {
  const qint64 now = clock_.elapsed();
  longestMs_ = std::max(longestMs_, now - lastTickMs_);
  lastTickMs_ = now;
}

std::chrono::milliseconds StallProbe::longestGap() const {
  return std::chrono::milliseconds(std::max(longestMs_, clock_.elapsed() - lastTickMs_));
}

}  // namespace app_test
