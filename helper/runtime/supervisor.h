// The helper's process supervision: one thread that watches every child it started and reaps
// each exactly once, and one timer thread for every delayed action (a SIGKILL after a grace,
// periodic checks, the start-up sweep).
//
// Only the supervisor reaps. SIGCHLD keeps its default disposition and nothing waits for "any
// child", so the pid of a watched child stays its own until the supervisor has reaped it; and
// every signal goes through the child's pidfd, which the handle keeps open for as long as anyone
// holds the handle: a signal sent after the reap fails (ESRCH) and reaches no newcomer.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>
#include <vector>

#include "common/result.h"
#include "platform/child_process.h"
#include "platform/unique_fd.h"

namespace helper {

class Supervisor;

// One child the helper started. Handles are shared; the child's pidfd lives as long as the last.
class ChildProcess {
 public:
  using EndObserver = std::function<void(const platform::ChildExit&)>;

  // A number never given to another child of this process (pids are reused; this is not).
  uint64_t id() const { return id_; }
  pid_t pid() const { return pid_; }
  // True until the supervisor has reaped the child.
  bool running() const;
  // How it ended, once reaped.
  std::optional<platform::ChildExit> exit() const;
  // Signals the child through its pidfd; fails with ESRCH once the child was reaped.
  common::Status signal(int signal) const;
  // The pidfd, borrowed for as long as the handle lives (to wait on it, never to reap).
  int descriptor() const { return pidfd_.get(); }
  // Calls `observer` once with the end: on the supervisor's thread after the reap, or at once on
  // the calling thread when the child was reaped already.
  void onEnd(EndObserver observer);

  ChildProcess(uint64_t id, platform::Child child);

 private:
  friend class Supervisor;
  // Records the end and hands back the observers to call.
  std::vector<EndObserver> ended(const platform::ChildExit& exit);

  const uint64_t id_;
  const pid_t pid_;
  const platform::UniqueFd pidfd_;
  mutable std::mutex mutex_;
  std::optional<platform::ChildExit> exit_;
  std::vector<EndObserver> observers_;
};

class Supervisor {
 public:
  // Called once, on the supervisor's thread, after the child has been reaped.
  using Termination = std::function<void(ChildProcess&, const platform::ChildExit&)>;
  using Clock = std::chrono::steady_clock;

  // Starts the watching thread and the timer thread.
  Supervisor();
  // Stops both threads; children still running are no longer watched (and never reaped here).
  ~Supervisor();
  Supervisor(const Supervisor&) = delete;
  Supervisor& operator=(const Supervisor&) = delete;

  // The helper's one instance, made on first use and never destroyed.
  static Supervisor& shared();

  // Takes the child over (its pid and pidfd; its pipes, if any, are closed: take them out
  // first): its end is reaped on the watching thread, then `terminated` runs there,
  // then the handle's end observers. A child that has ended already is reaped as soon as the
  // thread looks. Thread-safe. Fails only when the child cannot be watched (epoll refuses it);
  // the child is then killed and reaped here, before the error comes back.
  common::Result<std::shared_ptr<ChildProcess>> watch(platform::Child child, Termination terminated = {});

  // Runs `action` on the timer thread `delay` from now. Actions run one at a time, in the order
  // of their times; an action must not wait for long. Thread-safe.
  void after(Clock::duration delay, std::function<void()> action);

  // Children watched and not yet reaped.
  size_t watched() const;

 private:
  struct Watched {
    std::shared_ptr<ChildProcess> child;
    Termination terminated;
  };
  struct Timed {
    Clock::time_point when;
    uint64_t order;
    std::function<void()> action;
    bool operator>(const Timed& other) const {
      return when != other.when ? when > other.when : order > other.order;
    }
  };

  void watchLoop();
  void timerLoop();

  platform::UniqueFd epoll_;
  platform::UniqueFd wake_;  // an eventfd that ends watchLoop

  mutable std::mutex mutex_;
  uint64_t nextId_ = 0;
  std::map<uint64_t, Watched> children_;

  std::mutex timerMutex_;
  std::condition_variable timerChanged_;
  std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>> timers_;
  uint64_t nextOrder_ = 0;
  bool stopping_ = false;

  std::thread watcher_;
  std::thread timer_;
};

}  // namespace helper
