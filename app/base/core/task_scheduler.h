// Where tasks take their clocks and their sleeps from. The application passes the system form to
// the objects that start tasks; tests pass a ManualScheduler, whose time moves only when the test
// advances it, so that a three-second poll or a thirty-second window is tested without waiting.
#pragma once

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace app {

class Scheduler {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~Scheduler() = default;

  // The monotonic clock, for intervals and deadlines.
  virtual Clock::time_point now() const = 0;
  // The calendar clock, for dates that are shown or stored.
  virtual std::chrono::system_clock::time_point wallNow() const = 0;

  // Calls `wake` once, on the thread of `context`, when now() has reached `at` (never before).
  // When `context` goes first, or the scheduler does, `wake` is destroyed unrun, on that thread
  // (a task sleeping on it is then dropped). Called on the thread of `context`.
  virtual void wakeAt(Clock::time_point at, QObject* context, std::function<void()> wake) = 0;
};

// The real clocks, and wakes from a precise Qt timer on the context's event loop.
class SystemScheduler final : public Scheduler {
 public:
  Clock::time_point now() const override;
  std::chrono::system_clock::time_point wallNow() const override;
  void wakeAt(Clock::time_point at, QObject* context, std::function<void()> wake) override;
};

// One for the whole process; it holds no state.
Scheduler& systemScheduler();

// The test form: time stands still until advance() moves it. advance() runs every wake that
// falls due, in the order of their times (in the order they were asked for at equal times), on
// the calling thread, setting now() to each wake's time before it runs it; a wake asked for
// while advancing runs in the same call when it falls due before the target. A wake whose
// context is gone when it falls due is destroyed unrun, as are the wakes still pending when the
// scheduler is destroyed.
class ManualScheduler final : public Scheduler {
 public:
  // now() starts a day after the clock's epoch (so that subtracting an interval never goes
  // below it), the calendar clock at `wallStart`.
  explicit ManualScheduler(std::chrono::system_clock::time_point wallStart =
                               std::chrono::system_clock::time_point(std::chrono::seconds(1'767'225'600)));

  Clock::time_point now() const override { return now_; }
  std::chrono::system_clock::time_point wallNow() const override { return wallStart_ + (now_ - start_); }
  void wakeAt(Clock::time_point at, QObject* context, std::function<void()> wake) override;

  void advance(Clock::duration by) { advanceTo(now_ + by); }
  void advanceTo(Clock::time_point to);
  // The earliest pending wake, if any.
  std::optional<Clock::time_point> nextWake() const;
  size_t pendingWakes() const { return wakes_.size(); }

 private:
  struct Wake {
    Clock::time_point at;
    std::uint64_t order;
    QPointer<QObject> context;
    std::function<void()> wake;
  };
  Clock::time_point start_;
  Clock::time_point now_;
  std::chrono::system_clock::time_point wallStart_;
  std::uint64_t nextOrder_ = 0;
  std::vector<Wake> wakes_;
};

}  // namespace app
