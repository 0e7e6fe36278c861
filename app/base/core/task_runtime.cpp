// The machinery under app/base/core/task.h: the per-thread dispatcher that delivers resumptions, the
// chain a started task's frames share, the handles, sleeps and the worker threads.
#include <pthread.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "app/base/core/task.h"
#include "platform/logger.h"

namespace app {

namespace task_detail {

namespace {

class Dispatcher;

// How workers reach a thread's dispatcher: the pointer is cleared, under the lock, when the
// dispatcher goes, so a worker never posts to a destroyed object.
struct Mailbox {
  std::mutex lock;
  Dispatcher* target = nullptr;
};

}  // namespace

struct Waiter {
  std::shared_ptr<Chain> chain;
  std::coroutine_handle<> handle;
};

struct HandleState {
  explicit HandleState(CancellationToken t) : token(std::move(t)) {}
  CancellationToken token;
  TaskHandle::End end = TaskHandle::End::running;
  std::optional<std::string> failure;
  std::vector<Waiter> waiters;
};

struct Chain {
  QPointer<QObject> receiver;
  std::shared_ptr<Mailbox> mailbox;   // read by workers; set once
  QPointer<QObject> dispatcher;       // the context of this chain's timers
  Scheduler* scheduler = nullptr;
  std::coroutine_handle<> root;       // the started task's frame; the children hang below it
  std::shared_ptr<HandleState> state;
  bool alive = true;                  // false once the task ended or was dropped
};

struct SleepState {
  std::shared_ptr<Chain> chain;
  std::coroutine_handle<> handle;
  std::atomic<bool> settled{false};  // the first of the timer and the cancellation wins
  bool fullTime = false;             // written by the winner before it resumes the task
};

namespace {

void notifyWaiters(HandleState& state) {
  auto waiters = std::move(state.waiters);
  state.waiters.clear();
  for (auto& waiter : waiters) post(waiter.chain, waiter.handle);
}

// The task's receiver is gone (or its thread's dispatcher is): destroy its frames without
// running any more of it. Destroying the root frame destroys the awaited children with it.
void dropChain(const std::shared_ptr<Chain>& chain) {
  if (!chain->alive) return;
  chain->alive = false;
  auto keep = chain;  // the frames hold the chain too
  chain->state->end = TaskHandle::End::dropped;
  chain->state->token.cancel();
  notifyWaiters(*chain->state);
  if (auto root = std::exchange(chain->root, {})) root.destroy();
}

// Resumes `h` on the chain's own thread, unless the task has ended or its receiver is gone.
void deliver(const std::shared_ptr<Chain>& chain, std::coroutine_handle<> h) {
  if (!chain->alive) return;
  if (!chain->receiver) {
    dropChain(chain);
    return;
  }
  h.resume();
}

// Resumptions made and not yet destroyed: an event counts from before it is posted until it
// was delivered (and whatever the resumed frame did has returned) or dropped.
std::atomic<size_t> resumptionsPending{0};

QEvent::Type resumeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class ResumeEvent final : public QEvent {
 public:
  ResumeEvent(std::shared_ptr<Chain> chain, std::coroutine_handle<> h)
      : QEvent(resumeEventType()), chain_(std::move(chain)), handle_(h) {
    resumptionsPending.fetch_add(1, std::memory_order_relaxed);
  }
  // Destroyed undelivered on its thread: the dispatcher went away with the event queued (the
  // application is ending), so its task can never resume: drop it there.
  ~ResumeEvent() override {
    if (chain_) dropChain(chain_);
    resumptionsPending.fetch_sub(1, std::memory_order_release);
  }
  // Made on a worker, read on the chain's thread: the event queue's lock orders the two, and
  // this pair says so where a race checker can see it (Qt's own lock is not instrumented).
  void publish() { published_.store(true, std::memory_order_release); }
  void deliverNow() {
    (void)published_.load(std::memory_order_acquire);
    auto chain = std::move(chain_);
    deliver(chain, handle_);
  }
  // Never posted (the thread's dispatcher is gone): destroyed on a worker, where the task's
  // frames must not be touched.
  void abandon() { chain_.reset(); }

 private:
  std::shared_ptr<Chain> chain_;
  std::coroutine_handle<> handle_;
  std::atomic<bool> published_{false};
};

class Dispatcher final : public QObject {
 public:
  Dispatcher() : mailbox(std::make_shared<Mailbox>()) { mailbox->target = this; }
  ~Dispatcher() override {
    std::lock_guard guard(mailbox->lock);
    mailbox->target = nullptr;
    // ~QObject then deletes the events still queued for this object (~ResumeEvent drops them).
  }
  // Nothing but resumptions is ever posted to a dispatcher (and they are of a user event type,
  // which Qt hands here).
  void customEvent(QEvent* e) override { static_cast<ResumeEvent*>(e)->deliverNow(); }
  const std::shared_ptr<Mailbox> mailbox;
};

// One dispatcher per thread that starts tasks. The main thread's goes with the application
// object (its queued resumptions are dropped then, while the objects they refer to may still
// be destroyed in order); another thread's at the thread's end.
struct DispatcherSlot {
  Dispatcher* dispatcher = nullptr;
  ~DispatcherSlot() { delete dispatcher; }
};
thread_local DispatcherSlot dispatcherSlot;

void destroyMainDispatcher() {
  delete std::exchange(dispatcherSlot.dispatcher, nullptr);
}

Dispatcher& threadDispatcher() {
  if (!dispatcherSlot.dispatcher) {
    dispatcherSlot.dispatcher = new Dispatcher;
    if (auto* application = QCoreApplication::instance(); application && application->thread() == QThread::currentThread())
      qAddPostRoutine(destroyMainDispatcher);
  }
  return *dispatcherSlot.dispatcher;
}

void logFailure(const std::string& message) {
  platform::standard_error_logger().log(platform::LogLevel::error, "task", message);
}

// Long-lived worker threads, started when work arrives and none is idle, never joined: a worker
// blocked for ever keeps its thread, and the process still ends. The pool itself is never
// destroyed, since detached workers may use it while the process ends.
//
// Workers are started by a starter thread of the pool's own, never by the thread that submits:
// making a thread can take tens of milliseconds on a loaded machine, and the GUI thread, which
// submits most work, must not wait for that.
class WorkerPool {
 public:
  void submit(WorkItem* item) {
    std::unique_lock guard(lock_);
    item->next = nullptr;
    if (tail_)
      tail_->next = item;
    else
      head_ = item;
    tail_ = item;
    ++queued_;
    ++inFlight_;
    if (!starterRunning_) {
      try {
        std::thread(&WorkerPool::startWorkers, this).detach();
        starterRunning_ = true;
      } catch (const std::system_error&) {
        unlink(item);
        throw;
      }
    }
    if (idle_ + starting_ < queued_ && threads_ + starting_ < maximumWorkerThreads) {
      ++starting_;
      startWanted_.notify_one();
    }
    guard.unlock();
    available_.notify_one();
  }

 private:
  void unlink(WorkItem* item) {
    WorkItem* previous = nullptr;
    for (WorkItem* at = head_; at; previous = at, at = at->next) {
      if (at != item) continue;
      (previous ? previous->next : head_) = at->next;
      if (tail_ == at) tail_ = previous;
      --queued_;
      --inFlight_;
      return;
    }
  }

  void startWorkers() {
    pthread_setname_np(pthread_self(), "app workers");
    std::unique_lock guard(lock_);
    for (;;) {
      while (starting_ == 0) startWanted_.wait(guard);
      guard.unlock();
      bool made = true;
      try {
        std::thread(&WorkerPool::work, this).detach();
      } catch (const std::system_error&) {
        made = false;
      }
      guard.lock();
      if (made) {
        ++threads_;
        --starting_;
      } else if (threads_ != 0) {
        --starting_;  // the running workers take the item when they come free
      } else {
        // No worker at all yet: nothing would ever run the queued items, so try again shortly.
        guard.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        guard.lock();
      }
    }
  }

  void work() {
    pthread_setname_np(pthread_self(), "app worker");
    std::unique_lock guard(lock_);
    for (;;) {
      while (!head_) {
        ++idle_;
        available_.wait(guard);
        --idle_;
      }
      WorkItem* item = head_;
      head_ = item->next;
      if (!head_) tail_ = nullptr;
      --queued_;
      guard.unlock();
      item->run();
      guard.lock();
      --inFlight_;
    }
  }

 public:
  size_t inFlight() {
    std::lock_guard guard(lock_);
    return inFlight_;
  }

 private:

  std::mutex lock_;
  std::condition_variable available_;
  std::condition_variable startWanted_;
  WorkItem* head_ = nullptr;
  WorkItem* tail_ = nullptr;
  size_t queued_ = 0;
  size_t idle_ = 0;
  size_t threads_ = 0;
  size_t starting_ = 0;  // workers asked of the starter and not made yet
  bool starterRunning_ = false;
  size_t inFlight_ = 0;  // queued or running
};

WorkerPool& workerPool() {
  static WorkerPool* const pool = new WorkerPool;
  return *pool;
}

}  // namespace

void submit(WorkItem* item) { workerPool().submit(item); }
size_t workItemsInFlight() { return workerPool().inFlight(); }
// The order matters: an item posts its result before it stops counting, so once no item counts,
// every result is already among the pending resumptions.
bool workSettled() {
  if (workerPool().inFlight() != 0) return false;
  return resumptionsPending.load(std::memory_order_acquire) == 0;
}

namespace {

// Tasks whose thread's dispatcher was gone when a worker finished for them: their frames may
// not be destroyed on the worker, and nothing will resume them. They are kept here, reachable,
// until the process (which is ending) is gone.
void keepAbandoned(std::shared_ptr<Chain> chain) {
  static std::mutex lock;
  static auto* const abandoned = new std::vector<std::shared_ptr<Chain>>;
  std::lock_guard guard(lock);
  abandoned->push_back(std::move(chain));
}

}  // namespace

void post(const std::shared_ptr<Chain>& chain, std::coroutine_handle<> h) {
  auto* event = new ResumeEvent(chain, h);
  event->publish();
  {
    std::lock_guard guard(chain->mailbox->lock);
    if (chain->mailbox->target) {
      QCoreApplication::postEvent(chain->mailbox->target, event);
      return;
    }
  }
  event->abandon();
  delete event;
  keepAbandoned(chain);
}

Scheduler& schedulerOf(const Chain& chain) { return *chain.scheduler; }

void finishRoot(PromiseBase& promise) noexcept {
  Chain& chain = *promise.chain;
  chain.alive = false;
  chain.root = {};
  HandleState& state = *chain.state;
  if (promise.error) {
    state.end = TaskHandle::End::failed;
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      state.failure = e.what();
    } catch (...) {
      state.failure = "an exception that is not a std::exception";
    }
    logFailure("a task ended with an exception: " + *state.failure);
  } else {
    state.end = TaskHandle::End::completed;
  }
  notifyWaiters(state);
}

bool handleFinished(const HandleState& state) { return state.end != TaskHandle::End::running; }

void cancelHandle(const HandleState& state) { state.token.cancel(); }

void addWaiter(HandleState& state, PromiseBase& waiter, std::coroutine_handle<> h) {
  state.waiters.push_back(Waiter{waiter.chain, h});
}

SleepAwaiter::~SleepAwaiter() = default;

bool SleepAwaiter::begin(PromiseBase& promise, std::coroutine_handle<> h) {
  const CancellationToken& token = *promise.token;
  Chain& chain = *promise.chain;
  const auto until = until_ ? *until_ : chain.scheduler->now() + *duration_;
  if (token.cancelled()) {
    immediate_ = false;
    return false;
  }
  if (until <= chain.scheduler->now()) {
    immediate_ = true;
    return false;
  }
  state_ = std::make_shared<SleepState>();
  state_->chain = promise.chain;
  state_->handle = h;
  // Without its thread's dispatcher (the application is ending) nothing would deliver the
  // wake: the task stays suspended.
  if (!chain.dispatcher) return true;
  // A wake destroyed unrun (its scheduler or its context went first) can never resume the
  // task: it is dropped then, on this thread, rather than left suspended for ever.
  struct WakeGuard {
    explicit WakeGuard(std::shared_ptr<SleepState> s) : state(std::move(s)) {}
    WakeGuard(const WakeGuard&) = delete;
    WakeGuard& operator=(const WakeGuard&) = delete;
    ~WakeGuard() {
      if (!state->settled.exchange(true)) dropChain(state->chain);
    }
    const std::shared_ptr<SleepState> state;
  };
  chain.scheduler->wakeAt(until, chain.dispatcher.data(), [guard = std::make_shared<WakeGuard>(state_)] {
    SleepState& state = *guard->state;
    if (state.settled.exchange(true)) return;
    state.fullTime = true;
    deliver(state.chain, state.handle);
  });
  // Registered last: a token cancelled meanwhile runs this at once, which posts (never resumes
  // inline, since the task is still suspending).
  registration_ = token.onCancel([state = state_] {
    if (state->settled.exchange(true)) return;
    post(state->chain, state->handle);
  });
  return true;
}

bool SleepAwaiter::await_resume() {
  registration_ = {};
  return state_ ? state_->fullTime : immediate_;
}

}  // namespace task_detail

using task_detail::Chain;
using task_detail::HandleState;

void TaskHandle::cancel() const {
  if (state_) state_->token.cancel();
}

bool TaskHandle::finished() const { return !state_ || state_->end != End::running; }

TaskHandle::End TaskHandle::end() const { return state_ ? state_->end : End::completed; }

std::optional<std::string> TaskHandle::failure() const {
  return state_ ? state_->failure : std::nullopt;
}

CancellationToken TaskHandle::token() const { return state_ ? state_->token : CancellationToken(); }

TaskHandle start(QObject* receiver, Scheduler& scheduler, Task<void> task, const CancellationToken* parent) {
  auto state = std::make_shared<HandleState>(parent ? parent->child() : CancellationToken());
  if (!receiver || receiver->thread() != QThread::currentThread()) {
    task_detail::logFailure(receiver ? "a task was started off its receiver's thread; it was not run"
                                     : "a task was started without a receiver; it was not run");
    state->end = TaskHandle::End::dropped;
    state->token.cancel();
    return TaskHandle(std::move(state));
  }
  auto& dispatcher = task_detail::threadDispatcher();
  auto chain = std::make_shared<Chain>();
  chain->receiver = receiver;
  chain->mailbox = dispatcher.mailbox;
  chain->dispatcher = &dispatcher;
  chain->scheduler = &scheduler;
  chain->state = state;
  auto h = std::exchange(task.h_, {});
  chain->root = h;
  h.promise().chain = chain;
  h.promise().token.emplace(state->token);
  h.resume();
  return TaskHandle(std::move(state));
}

}  // namespace app
