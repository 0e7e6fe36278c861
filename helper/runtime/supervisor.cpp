#include "helper/runtime/supervisor.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace helper {

ChildProcess::ChildProcess(uint64_t id, platform::Child child)
    : id_(id), pid_(child.pid), pidfd_(std::move(child.pidfd)) {}

bool ChildProcess::running() const {
  std::lock_guard lock(mutex_);
  return !exit_.has_value();
}

std::optional<platform::ChildExit> ChildProcess::exit() const {
  std::lock_guard lock(mutex_);
  return exit_;
}

common::Status ChildProcess::signal(int signal) const { return platform::signalChild(pidfd_.get(), signal); }

void ChildProcess::onEnd(EndObserver observer) {
  std::unique_lock lock(mutex_);
  if (!exit_) {
    observers_.push_back(std::move(observer));
    return;
  }
  const platform::ChildExit exit = *exit_;
  lock.unlock();
  observer(exit);
}

std::vector<ChildProcess::EndObserver> ChildProcess::ended(const platform::ChildExit& exit) {
  std::lock_guard lock(mutex_);
  exit_ = exit;
  return std::move(observers_);
}

Supervisor::Supervisor()
    : epoll_(::epoll_create1(EPOLL_CLOEXEC)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!epoll_.valid() || !wake_.valid()) {
    std::perror("supervisor: epoll or eventfd");
    std::abort();
  }
  struct epoll_event event {};
  event.events = EPOLLIN;
  event.data.u64 = 0;  // child ids start at 1
  ::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, wake_.get(), &event);
  watcher_ = std::thread(&Supervisor::watchLoop, this);
  timer_ = std::thread(&Supervisor::timerLoop, this);
}

Supervisor::~Supervisor() {
  {
    std::lock_guard lock(timerMutex_);
    stopping_ = true;
  }
  timerChanged_.notify_all();
  const uint64_t one = 1;
  ssize_t ignored = ::write(wake_.get(), &one, sizeof one);
  (void)ignored;
  watcher_.join();
  timer_.join();
}

Supervisor& Supervisor::shared() {
  // Never destroyed: termination handlers may still run while the process exits.
  static Supervisor* supervisor = new Supervisor();
  return *supervisor;
}

common::Result<std::shared_ptr<ChildProcess>> Supervisor::watch(platform::Child child, Termination terminated) {
  std::unique_lock lock(mutex_);
  const uint64_t id = ++nextId_;
  auto handle = std::make_shared<ChildProcess>(id, std::move(child));
  struct epoll_event event {};
  // Level-triggered: a pidfd that is readable already (the child ended before this) is seen at
  // the next wait.
  event.events = EPOLLIN;
  event.data.u64 = id;
  children_.emplace(id, Watched{handle, std::move(terminated)});
  if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, handle->pidfd_.get(), &event) != 0) {
    const int err = errno;
    children_.erase(id);
    lock.unlock();
    // Unwatched, the child would never be reaped: end it here rather than leave it behind.
    (void)handle->signal(SIGKILL);
    if (auto exit = platform::reapChild(handle->pidfd_.get()); exit.ok()) handle->ended(exit.value());
    return common::Error::from_errno(err, "watching child " + std::to_string(handle->pid()));
  }
  return handle;
}

void Supervisor::after(Clock::duration delay, std::function<void()> action) {
  {
    std::lock_guard lock(timerMutex_);
    timers_.push(Timed{Clock::now() + delay, nextOrder_++, std::move(action)});
  }
  timerChanged_.notify_all();
}

size_t Supervisor::watched() const {
  std::lock_guard lock(mutex_);
  return children_.size();
}

void Supervisor::watchLoop() {
  struct epoll_event events[32];
  for (;;) {
    const int n = ::epoll_wait(epoll_.get(), events, 32, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::perror("supervisor: epoll_wait");
      std::abort();
    }
    for (int i = 0; i < n; ++i) {
      const uint64_t id = events[i].data.u64;
      if (id == 0) return;  // woken to stop
      Watched watched;
      {
        std::lock_guard lock(mutex_);
        auto it = children_.find(id);
        if (it == children_.end()) continue;
        watched = std::move(it->second);
        children_.erase(it);
      }
      ChildProcess& child = *watched.child;
      ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, child.pidfd_.get(), nullptr);
      auto exit = platform::reapChild(child.pidfd_.get());
      // Only this thread reaps, so the one failure left is a child that is not ours any more;
      // it is reported as killed rather than left running in the tables.
      const platform::ChildExit end = exit.ok() ? exit.value() : platform::ChildExit{true, 0, SIGKILL};
      std::vector<ChildProcess::EndObserver> observers = child.ended(end);
      // Each on its own: a failing termination handler must not keep the sleep guard counting.
      try {
        if (watched.terminated) watched.terminated(child, end);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "supervisor: termination handler of child %d failed: %s\n", child.pid(), e.what());
      }
      for (auto& observer : observers) {
        try {
          observer(end);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "supervisor: end observer of child %d failed: %s\n", child.pid(), e.what());
        }
      }
    }
  }
}

void Supervisor::timerLoop() {
  std::unique_lock lock(timerMutex_);
  for (;;) {
    if (stopping_) return;
    if (timers_.empty()) {
      timerChanged_.wait(lock);
      continue;
    }
    // A copy: wait_until keeps reading its deadline while the lock is released, and a push in
    // the meantime may move the queue's elements.
    const Clock::time_point when = timers_.top().when;
    if (Clock::now() < when) {
      timerChanged_.wait_until(lock, when);
      continue;
    }
    std::function<void()> action = std::move(const_cast<Timed&>(timers_.top()).action);
    timers_.pop();
    lock.unlock();
    try {
      action();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "supervisor: a delayed action failed: %s\n", e.what());
    }
    lock.lock();
  }
}

}  // namespace helper
