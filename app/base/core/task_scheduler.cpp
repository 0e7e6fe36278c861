#include "app/base/core/task_scheduler.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace app {

namespace {

using Clock = Scheduler::Clock;

int timerMilliseconds(Clock::time_point at) {
  const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(remaining, 0, INT_MAX));
}

}  // namespace

Clock::time_point SystemScheduler::now() const { return Clock::now(); }

std::chrono::system_clock::time_point SystemScheduler::wallNow() const { return std::chrono::system_clock::now(); }

void SystemScheduler::wakeAt(Clock::time_point at, QObject* context, std::function<void()> wake) {
  // A timer owned by the context: when the context goes first, the timer and the wake go with
  // it, unrun. Qt's timers take an int of milliseconds: a longer wait is taken in several, and a
  // timer that fires before `at` (rounding) waits again for the rest, so a wake is never early.
  auto* timer = new QTimer(context);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, at, wake = std::move(wake)]() mutable {
    if (Clock::now() < at) {
      timer->start(timerMilliseconds(at));
      return;
    }
    timer->deleteLater();
    auto run = std::move(wake);
    run();
  });
  timer->start(timerMilliseconds(at));
}

Scheduler& systemScheduler() {
  static SystemScheduler scheduler;
  return scheduler;
}

ManualScheduler::ManualScheduler(std::chrono::system_clock::time_point wallStart)
    : start_(Clock::time_point(std::chrono::hours(24))), now_(start_), wallStart_(wallStart) {}

void ManualScheduler::wakeAt(Clock::time_point at, QObject* context, std::function<void()> wake) {
  wakes_.push_back(Wake{at, nextOrder_++, context, std::move(wake)});
}

std::optional<Clock::time_point> ManualScheduler::nextWake() const {
  if (wakes_.empty()) return std::nullopt;
  return std::min_element(wakes_.begin(), wakes_.end(), [](const Wake& a, const Wake& b) { return a.at < b.at; })->at;
}

void ManualScheduler::advanceTo(Clock::time_point to) {
  // A wake may ask for more wakes (a loop that sleeps again): take the earliest due one each
  // round instead of walking a list that changes under the walk.
  for (;;) {
    auto earliest = wakes_.end();
    for (auto it = wakes_.begin(); it != wakes_.end(); ++it)
      if (it->at <= to && (earliest == wakes_.end() || it->at < earliest->at ||
                           (it->at == earliest->at && it->order < earliest->order)))
        earliest = it;
    if (earliest == wakes_.end()) break;
    Wake due = std::move(*earliest);
    wakes_.erase(earliest);
    now_ = std::max(now_, due.at);
    if (due.context) due.wake();
  }
  now_ = std::max(now_, to);
}

}  // namespace app
