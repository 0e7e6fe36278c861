// The application's asynchronous work: a model operation is a coroutine, `app::Task<T>`, run on
// the GUI thread; its blocking steps run on long-lived worker threads and it resumes on the GUI
// thread afterwards, so the GUI thread never waits on a child process, the helper or a disk.
//
//   app::Task<void> Model::refresh() {
//     const app::CancellationToken token = co_await app::current_token();
//     auto list = [tool = tool_](const app::CancellationToken& t) { return tool->list(t); };
//     auto disks = co_await app::on_worker(list, token);  // a named function: see on_worker
//     disks_ = std::move(disks);                  // back on the GUI thread
//     const bool slept = co_await app::sleep_for(std::chrono::seconds(3));
//     if (!slept) co_return;                      // cancelled
//     co_await checkAgain();                      // a child task: awaited, inherits the token
//   }
//   refreshTask_ = app::start(this, scheduler_, refresh());
//
// The rules:
// - start() runs the task at once, on the calling thread, up to its first suspension; it is
//   called on the thread of the receiver (the QObject whose state the task works on: the model).
// - Every resumption after a suspension is delivered through that thread's event loop (a queued
//   event) and only while the receiver lives: a resumption whose receiver is gone is dropped, and
//   with it the whole task: its coroutine frames are destroyed on that thread without running
//   another line of the task, its token is cancelled and its handle reports `dropped`. So a task
//   that writes into its receiver never writes into a destroyed one.
// - Each task has its own CancellationToken; a child task (a Task awaited inside another) gets a
//   child of its parent's token, so cancelling a task cancels everything it awaits. Cancellation
//   is cooperative: work looks at its token and ends early with a result that says so; nothing is
//   abandoned half-way, and on_worker runs its function even with a cancelled token (the
//   function sees the token).
// - Sleeps and clocks come from the Scheduler passed to start(); a child inherits it.
// - A worker blocked for ever costs one worker thread and nothing else: workers are detached and
//   never joined, so quitting the application never waits for one.
// - Failures are results: a task returns them as values. An exception is a fault: thrown out of
//   an on_worker function or a child task it is rethrown at the co_await that waited for it (so
//   the awaiting task may catch it); thrown out of a started task it ends the task as `failed`,
//   is written to the log and kept in the handle's failure(). It is never dropped unseen.
// - Task objects, handles and the awaitables belong to the thread the task was started on;
//   only CancellationToken and TaskHandle::cancel() may be used from any thread.
//
// Two faults of g++ 12's coroutines (Debian 12's compiler) shape how tasks are written:
// - A co_await in the condition of an if, while, for or switch is miscompiled (the task never
//   runs, or jumps to a trap): await into a variable first, then test it:
//     for (;;) { const bool slept = co_await app::sleep_for(step); if (!slept) break; ... }
//   An initializer, an argument, the right of an assignment and `co_return co_await` are sound.
// - An aggregate temporary with a destructor made inside a co_await expression (a lambda that
//   captures, a braced record holding a string, a default argument such as `Options o = {}` of
//   an awaited task function) is destroyed twice: build it in a named variable first, and give
//   task functions overloads instead of default arguments. on_worker refuses such a function
//   at compile time.
// The application's test program checks its sources for the first, capturing lambdas and
// default arguments of task functions.
#pragma once

#include <QObject>

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "app/base/core/task_scheduler.h"
#include "app/base/core/task_token.h"

namespace app {

template <typename T = void>
class Task;
class TaskHandle;

namespace task_detail {

struct Chain;        // what the steps of one started task share (receiver, thread, scheduler, handle)
struct HandleState;  // what a TaskHandle sees of its task
struct SleepState;

// The promise data every task has, whatever its result.
struct PromiseBase {
  std::shared_ptr<Chain> chain;
  std::optional<CancellationToken> token;
  std::coroutine_handle<> continuation;  // the awaiting parent; none for a started task
  std::exception_ptr error;
};

template <typename P>
PromiseBase& base(std::coroutine_handle<P> h) {
  static_assert(std::is_base_of_v<PromiseBase, P>, "only an app::Task can await this");
  return h.promise();
}

// A started task reached its end (returned or threw): records it in the handle, wakes the
// handle's waiters and logs an exception. The frame is destroyed by the caller.
void finishRoot(PromiseBase& promise) noexcept;
// Resumes `h` on the chain's thread through its event loop; from any thread.
void post(const std::shared_ptr<Chain>& chain, std::coroutine_handle<> h);
Scheduler& schedulerOf(const Chain& chain);

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <typename P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
    PromiseBase& promise = h.promise();
    if (promise.continuation) return promise.continuation;
    finishRoot(promise);
    h.destroy();
    return std::noop_coroutine();
  }
  void await_resume() const noexcept {}
};

template <typename T>
struct ReturnSlot {
  std::optional<T> value;
  template <typename U = T>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
  T take() { return std::move(*value); }
};

template <>
struct ReturnSlot<void> {
  void return_void() noexcept {}
  void take() noexcept {}
};

// A job of the worker threads. The item lives in the awaiting coroutine's frame until the
// resumption that run() posts has been delivered.
struct WorkItem {
  virtual void run() noexcept = 0;
  WorkItem* next = nullptr;

 protected:
  ~WorkItem() = default;
};
// Queues the item for a worker thread; the pool's starter thread adds one when none is idle (up
// to maximumWorkerThreads), so the caller never waits for a thread to be made. Throws
// std::system_error when the starter itself cannot be started (the pool's first submit).
void submit(WorkItem* item);
// How many items are queued or running, process-wide. An item's result is posted to its task's
// thread before it stops counting, so a count of 0 means every result is in an event queue.
size_t workItemsInFlight();
// True when no item is queued or running and no resumption waits in any event queue or is being
// delivered. Asked on the thread whose events the caller runs (new work starts only from there),
// it means every piece of work started so far has landed.
bool workSettled();

template <typename F>
constexpr bool takesToken = std::is_invocable_v<F&, const CancellationToken&>;

template <typename F>
using WorkResult =
    typename std::conditional_t<takesToken<F>, std::invoke_result<F&, const CancellationToken&>, std::invoke_result<F&>>::type;

template <typename F, typename R>
class WorkerAwaiter final : public WorkItem {
 public:
  WorkerAwaiter(F fn, CancellationToken token) : fn_(std::move(fn)), token_(std::move(token)) {}

  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    chain_ = base(h).chain;
    handle_ = h;
    submit(this);
  }
  R await_resume() {
    if (error_) std::rethrow_exception(error_);
    if constexpr (!std::is_void_v<R>) return std::move(*result_);
  }

  void run() noexcept override {
    try {
      if constexpr (std::is_void_v<R>) {
        invoke();
      } else {
        result_.emplace(invoke());
      }
    } catch (...) {
      error_ = std::current_exception();
    }
    // After the post this object may be gone (its frame resumed and moved on): take what the
    // post needs first.
    auto chain = std::move(chain_);
    post(chain, handle_);
  }

 private:
  decltype(auto) invoke() {
    if constexpr (takesToken<F>)
      return fn_(static_cast<const CancellationToken&>(token_));
    else
      return fn_();
  }

  F fn_;
  CancellationToken token_;
  std::shared_ptr<Chain> chain_;
  std::coroutine_handle<> handle_;
  std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result_{};
  std::exception_ptr error_;
};

class SleepAwaiter {
 public:
  explicit SleepAwaiter(Scheduler::Clock::duration duration) : duration_(duration) {}
  explicit SleepAwaiter(Scheduler::Clock::time_point until) : until_(until) {}
  SleepAwaiter(SleepAwaiter&&) = default;
  ~SleepAwaiter();

  bool await_ready() const noexcept { return false; }
  template <typename P>
  bool await_suspend(std::coroutine_handle<P> h) {
    return begin(base(h), h);
  }
  bool await_resume();

 private:
  bool begin(PromiseBase& promise, std::coroutine_handle<> h);
  std::optional<Scheduler::Clock::duration> duration_;
  std::optional<Scheduler::Clock::time_point> until_;
  std::shared_ptr<SleepState> state_;
  CancellationToken::Registration registration_;
  bool immediate_ = false;  // the answer when no suspension happened
};

// Reads the running task's promise without suspending.
template <typename R, R (*Read)(PromiseBase&)>
struct PromiseReader {
  PromiseBase* promise = nullptr;
  bool await_ready() const noexcept { return false; }
  template <typename P>
  bool await_suspend(std::coroutine_handle<P> h) noexcept {
    promise = &base(h);
    return false;
  }
  R await_resume() const { return Read(*promise); }
};

inline CancellationToken readToken(PromiseBase& promise) { return *promise.token; }
inline Scheduler& readScheduler(PromiseBase& promise) { return schedulerOf(*promise.chain); }

bool handleFinished(const HandleState& state);
void cancelHandle(const HandleState& state);
void addWaiter(HandleState& state, PromiseBase& waiter, std::coroutine_handle<> h);

class HandleAwaiter {
 public:
  HandleAwaiter(std::shared_ptr<HandleState> state, bool cancelFirst)
      : state_(std::move(state)), cancelFirst_(cancelFirst) {}
  bool await_ready() const {
    if (!state_) return true;
    if (cancelFirst_) cancelHandle(*state_);
    return handleFinished(*state_);
  }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    addWaiter(*state_, base(h), h);
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<HandleState> state_;
  bool cancelFirst_;
};

}  // namespace task_detail

// A coroutine with a result of type T (void for none). Made suspended: it runs when a task
// awaits it (`T value = co_await child();`, once) or, for Task<void>, when start() starts it.
// Destroying a Task that never ran destroys its frame unrun.
template <typename T>
class [[nodiscard]] Task {
 public:
  struct promise_type : task_detail::PromiseBase, task_detail::ReturnSlot<T> {
    Task get_return_object() noexcept { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    task_detail::FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (h_) h_.destroy();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }

  // Awaited inside another task: runs this one with the parent's receiver and scheduler and a
  // child of its token, and gives its result (or rethrows its exception).
  class Awaiter {
   public:
    explicit Awaiter(std::coroutine_handle<promise_type> child) : child_(child) {}
    bool await_ready() const noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
      task_detail::PromiseBase& parentPromise = task_detail::base(parent);
      promise_type& promise = child_.promise();
      promise.chain = parentPromise.chain;
      promise.token.emplace(parentPromise.token->child());
      promise.continuation = parent;
      return child_;
    }
    T await_resume() {
      promise_type& promise = child_.promise();
      if (promise.error) std::rethrow_exception(promise.error);
      return promise.take();
    }

   private:
    std::coroutine_handle<promise_type> child_;
  };
  Awaiter operator co_await() && noexcept { return Awaiter(h_); }

 private:
  friend TaskHandle start(QObject*, Scheduler&, Task<void>, const CancellationToken*);
  explicit Task(std::coroutine_handle<promise_type> h) noexcept : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

// The handle of a started task (the "task" of the model's tables). Copies share the task. An
// empty handle (default-made) stands for no task: finished, nothing to cancel. Destroying or
// replacing a handle neither cancels nor stops its task.
class TaskHandle {
 public:
  enum class End {
    running,
    completed,  // returned
    failed,     // threw; failure() says what
    dropped,    // its receiver was gone when it was to resume (or at start)
  };

  TaskHandle() = default;

  bool empty() const { return !state_; }
  // Cancels the task's token and so every child's; from any thread.
  void cancel() const;
  bool finished() const;
  End end() const;
  // The exception's what() of a failed task.
  std::optional<std::string> failure() const;
  // The task's own token (a fresh cancelled-never token for an empty handle).
  CancellationToken token() const;

  // Copies of one handle are equal; an empty handle equals only another empty one (so that a
  // model property holding a task announces only a real change).
  bool operator==(const TaskHandle& other) const { return state_ == other.state_; }

  // Inside a task: `co_await handle;` resumes once the task has finished (at once when it has);
  // `co_await handle.cancelAndWait();` cancels it first. Neither rethrows a failure.
  task_detail::HandleAwaiter operator co_await() const { return {state_, false}; }
  task_detail::HandleAwaiter cancelAndWait() const { return {state_, true}; }

 private:
  friend TaskHandle start(QObject*, Scheduler&, Task<void>, const CancellationToken*);
  explicit TaskHandle(std::shared_ptr<task_detail::HandleState> state) : state_(std::move(state)) {}
  std::shared_ptr<task_detail::HandleState> state_;
};

// Starts `task` on the calling thread, which must be `receiver`'s, running it up to its first
// suspension before returning. Its token is fresh, or a child of `parent` when given (so a task
// started by another task can be cancelled with it). `scheduler` must outlive the task. A null
// receiver, or one of another thread, starts nothing: the handle is `dropped` at once (and the
// misuse is logged).
TaskHandle start(QObject* receiver, Scheduler& scheduler, Task<void> task, const CancellationToken* parent = nullptr);
inline TaskHandle start(QObject* receiver, Scheduler& scheduler, Task<void> task, const CancellationToken& parent) {
  return start(receiver, scheduler, std::move(task), &parent);
}

// How many worker threads there are at most: enough for every blocking wait the application
// holds at once (child processes, the helper, disks) with room to spare. Past it, work waits in
// order for a worker to come free.
inline constexpr size_t maximumWorkerThreads = 64;

// Inside a task: runs `fn` on a worker thread and resumes with its result on the task's thread.
// `fn` is called as fn(token) when it takes a `const CancellationToken&`, else as fn(); it is
// always called, cancelled or not. An exception out of `fn` is rethrown at the co_await.
// `fn` must not touch GUI-thread objects; it owns or copies what it reads.
//
// A function with state (a lambda that captures) is passed as a named variable and copied:
//   auto work = [path](const app::CancellationToken& t) { return readCatalog(path, t); };
//   auto catalog = co_await app::on_worker(work, token);
// g++ 12 destroys an aggregate temporary made inside a co_await expression twice (a capturing
// lambda is one), which frees what it captured twice; so such a temporary is refused here at
// compile time. Functions without state (plain functions, lambdas that capture nothing) may be
// written in place. The same care applies to any co_await: build records and lambdas that own
// something in a named variable before the expression that awaits.
template <typename F>
auto on_worker(F&& fn, CancellationToken token) {
  using Function = std::remove_cvref_t<F>;
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<Function>,
                "app::on_worker: name a function that captures and pass the variable "
                "(g++ 12 destroys such a temporary inside a co_await twice)");
  return task_detail::WorkerAwaiter<Function, task_detail::WorkResult<Function>>(Function(std::forward<F>(fn)),
                                                                                 std::move(token));
}

// Inside a task: sleeps on the task's scheduler; true when the time passed, false when the
// task's token was cancelled first (then it ends at once, or does not sleep at all).
inline task_detail::SleepAwaiter sleep_for(Scheduler::Clock::duration duration) {
  return task_detail::SleepAwaiter(duration);
}
inline task_detail::SleepAwaiter sleep_until(Scheduler::Clock::time_point until) {
  return task_detail::SleepAwaiter(until);
}

// Inside a task: its token (for on_worker and poll loops) and its scheduler (for clocks).
inline auto current_token() {
  return task_detail::PromiseReader<CancellationToken, &task_detail::readToken>{};
}
inline auto current_scheduler() {
  return task_detail::PromiseReader<Scheduler&, &task_detail::readScheduler>{};
}

}  // namespace app
