#include "app/base/core/task.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "platform/child_process.h"
#include "platform/unique_fd.h"

namespace {
namespace task_cases {

using namespace std::chrono_literals;
using app::CancellationToken;
using app::TaskHandle;

// Runs the GUI thread's event loop until `done`, or fails after a real-time bound (the workers
// are real threads).
[[nodiscard]] bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Delivers what is queued right now, without waiting for more.
void pumpBriefly() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(2ms);
  }
}

bool readable(int fd) {
  struct pollfd p {fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

// ---- the three worker steps ---------------------------------------------------------------

// What the workers and the frames report; outlives the model.
struct Probe {
  Probe() : gate(::eventfd(0, EFD_SEMAPHORE | EFD_CLOEXEC | EFD_NONBLOCK)) {}
  // Lets one waiting worker step finish.
  void open() const {
    const uint64_t one = 1;
    EXPECT_EQ(::write(gate.get(), &one, sizeof one), static_cast<ssize_t>(sizeof one));
  }
  platform::UniqueFd gate;
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::atomic<bool> workerOnGuiThread{false};
  std::atomic<bool> frameDestroyed{false};
  std::vector<int> stepsAtDestruction;
};

struct Model : QObject {
  explicit Model(std::shared_ptr<Probe> p) : probe(std::move(p)) {}
  ~Model() override { probe->stepsAtDestruction = steps; }
  std::shared_ptr<Probe> probe;
  std::vector<int> steps;  // written by the task on the GUI thread
  bool resumedOffThread = false;
};

// Each step sleeps a second on the scheduler, then waits on a worker for the gate or the
// token's descriptor, whichever comes first: a poll loop as a child-process wait would be.
app::Task<int> step(int n, std::shared_ptr<Probe> probe, QThread* gui) {
  const bool slept = co_await app::sleep_for(1s);
  if (!slept) co_return -n;
  const CancellationToken token = co_await app::current_token();
  auto waitForGate = [n, probe, gui](const CancellationToken& t) {
    probe->started++;
    if (QThread::currentThread() == gui) probe->workerOnGuiThread = true;
    auto cancelFd = t.descriptor();
    EXPECT_TRUE(cancelFd.ok());
    struct pollfd fds[2] = {{probe->gate.get(), POLLIN, 0}, {cancelFd.ok() ? *cancelFd : -1, POLLIN, 0}};
    int result = 0;
    for (;;) {
      ::poll(fds, 2, -1);
      if (fds[1].revents & POLLIN) {
        result = -n;
        break;
      }
      uint64_t value;
      if ((fds[0].revents & POLLIN) && ::read(probe->gate.get(), &value, sizeof value) == sizeof value) {
        result = n;
        break;
      }
    }
    probe->finished++;
    return result;
  };
  const int result = co_await app::on_worker(waitForGate, token);
  co_return result;
}

app::Task<void> threeSteps(Model* model) {
  struct FrameGuard {
    explicit FrameGuard(std::shared_ptr<Probe> p) : probe(std::move(p)) {}
    ~FrameGuard() { probe->frameDestroyed = true; }
    std::shared_ptr<Probe> probe;
  } guard(model->probe);
  QThread* gui = model->thread();
  for (int n = 1; n <= 3; ++n) {
    const int result = co_await step(n, model->probe, gui);
    // A resumption after the model was destroyed would write freed memory here.
    model->steps.push_back(result);
    if (QThread::currentThread() != gui) model->resumedOffThread = true;
    if (result < 0) co_return;
  }
}

enum class Interrupt { none, cancelWhileSleeping, cancelWhileWorking, destroyWhileSleeping, destroyWhileWorking };

struct StepsCase {
  const char* name;
  Interrupt interrupt;
  int atStep;
  std::vector<int> steps;
  TaskHandle::End end;
  int workersStarted;
};

TEST(Task, ThreeWorkerStepsOnTheTestScheduler) {
  const StepsCase cases[] = {
      {"three worker steps", Interrupt::none, 0, {1, 2, 3}, TaskHandle::End::completed, 3},
      {"parent cancelled during a child's sleep", Interrupt::cancelWhileSleeping, 2, {1, -2}, TaskHandle::End::completed, 1},
      {"parent cancelled while a child's worker polls", Interrupt::cancelWhileWorking, 2, {1, -2}, TaskHandle::End::completed, 2},
      {"receiver destroyed during a sleep", Interrupt::destroyWhileSleeping, 2, {1}, TaskHandle::End::dropped, 1},
      {"receiver destroyed while a worker runs", Interrupt::destroyWhileWorking, 2, {1}, TaskHandle::End::dropped, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::ManualScheduler scheduler;
    auto probe = std::make_shared<Probe>();
    auto model = std::make_unique<Model>(probe);
    const TaskHandle handle = app::start(model.get(), scheduler, threeSteps(model.get()));
    for (int n = 1; n <= 3; ++n) {
      // Nothing moves before the step's second has passed on the scheduler.
      scheduler.advance(999ms);
      pumpBriefly();
      ASSERT_EQ(probe->started, n - 1);
      ASSERT_FALSE(handle.finished());
      if (c.atStep == n && c.interrupt == Interrupt::cancelWhileSleeping) {
        handle.cancel();  // the sleep ends early: no more time passes
        break;
      }
      if (c.atStep == n && c.interrupt == Interrupt::destroyWhileSleeping) {
        model.reset();
        scheduler.advance(1ms);  // the wake finds the receiver gone
        break;
      }
      scheduler.advance(1ms);
      ASSERT_TRUE(pumpUntil([&] { return probe->started == n; }));
      if (c.atStep == n && c.interrupt == Interrupt::cancelWhileWorking) {
        handle.cancel();  // the worker's poll wakes on the token's descriptor
        break;
      }
      if (c.atStep == n && c.interrupt == Interrupt::destroyWhileWorking) {
        model.reset();
        probe->open();  // the worker finishes normally; its resumption finds the receiver gone
        break;
      }
      probe->open();
      ASSERT_TRUE(pumpUntil([&] { return model->steps.size() == static_cast<size_t>(n); }));
    }
    ASSERT_TRUE(pumpUntil([&] { return handle.finished() && probe->finished == probe->started; }));
    pumpBriefly();
    EXPECT_EQ(handle.end(), c.end);
    EXPECT_EQ(model ? model->steps : probe->stepsAtDestruction, c.steps);
    EXPECT_EQ(probe->started, c.workersStarted);
    EXPECT_TRUE(probe->frameDestroyed);  // ended or dropped, the frames are gone
    EXPECT_FALSE(probe->workerOnGuiThread);
    if (model) {
      EXPECT_FALSE(model->resumedOffThread);
    }
    // Cancelled by the caller, or by the drop so that what it started stops too.
    EXPECT_EQ(handle.token().cancelled(), c.interrupt != Interrupt::none);
    EXPECT_EQ(handle.failure(), std::nullopt);
  }
}

// ---- handles ------------------------------------------------------------------------------

app::Task<void> tick(int* ticks) {
  for (;;) {
    const bool slept = co_await app::sleep_for(250ms);
    if (!slept) co_return;
    ++*ticks;
  }
}

app::Task<void> stopAndWait(TaskHandle loop, bool* sawFinished) {
  co_await loop.cancelAndWait();
  *sawFinished = loop.finished();
}

app::Task<void> waitFor(TaskHandle other, bool* resumed) {
  co_await other;
  *resumed = true;
}

TEST(Task, HandleCancelsAndAwaitsFromAnotherTask) {
  app::ManualScheduler scheduler;
  QObject model;
  int ticks = 0;
  const TaskHandle loop = app::start(&model, scheduler, tick(&ticks));
  scheduler.advance(1s);
  EXPECT_EQ(ticks, 4);
  bool sawFinished = false;
  const TaskHandle stopper = app::start(&model, scheduler, stopAndWait(loop, &sawFinished));
  EXPECT_FALSE(stopper.finished());  // waits for the loop to take its cancellation
  ASSERT_TRUE(pumpUntil([&] { return stopper.finished(); }));
  EXPECT_TRUE(sawFinished);
  EXPECT_EQ(loop.end(), TaskHandle::End::completed);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(scheduler.pendingWakes(), 1u);  // the cancelled sleep's wake, now without effect
  scheduler.advance(1s);
  EXPECT_EQ(ticks, 4);

  // A handle is equal to its copies only.
  const TaskHandle copy = loop;
  EXPECT_EQ(copy, loop);
  EXPECT_FALSE(copy == stopper);
  EXPECT_EQ(TaskHandle(), TaskHandle());
  EXPECT_FALSE(TaskHandle() == loop);

  // A finished handle, or no task at all, is awaited without suspending.
  bool resumed = false;
  EXPECT_TRUE(app::start(&model, scheduler, waitFor(loop, &resumed)).finished());
  EXPECT_TRUE(resumed);
  resumed = false;
  EXPECT_TRUE(app::start(&model, scheduler, waitFor(TaskHandle(), &resumed)).finished());
  EXPECT_TRUE(resumed);
}

// A parent's token reaches a task started under it, not the other way round.
TEST(Task, TaskStartedUnderAParentTokenIsCancelledWithIt) {
  app::ManualScheduler scheduler;
  QObject model;
  int parentTicks = 0, childTicks = 0;
  const TaskHandle parent = app::start(&model, scheduler, tick(&parentTicks));
  const TaskHandle child = app::start(&model, scheduler, tick(&childTicks), parent.token());
  const TaskHandle other = app::start(&model, scheduler, tick(&childTicks), child.token());
  other.cancel();
  ASSERT_TRUE(pumpUntil([&] { return other.finished(); }));
  EXPECT_FALSE(child.finished());
  parent.cancel();
  ASSERT_TRUE(pumpUntil([&] { return parent.finished() && child.finished(); }));
}

TEST(Task, StartWithoutAReceiverOnItsThreadRunsNothing) {
  app::ManualScheduler scheduler;
  int ticks = 0;
  EXPECT_EQ(app::start(nullptr, scheduler, tick(&ticks)).end(), TaskHandle::End::dropped);
  QThread other;
  QObject elsewhere;
  elsewhere.moveToThread(&other);
  const TaskHandle handle = app::start(&elsewhere, scheduler, tick(&ticks));
  EXPECT_EQ(handle.end(), TaskHandle::End::dropped);
  EXPECT_TRUE(handle.token().cancelled());
  EXPECT_EQ(scheduler.pendingWakes(), 0u);
}

// ---- failures -----------------------------------------------------------------------------

app::Task<int> throwingChild() {
  co_await app::sleep_for(1ms);
  throw std::runtime_error("child fault");
  co_return 0;
}

app::Task<void> catches(std::vector<std::string>* caught) {
  const auto token = co_await app::current_token();
  try {
    co_await app::on_worker([]() -> int { throw std::runtime_error("worker fault"); }, token);
  } catch (const std::runtime_error& e) {
    caught->push_back(e.what());
  }
  try {
    co_await throwingChild();
  } catch (const std::runtime_error& e) {
    caught->push_back(e.what());
  }
  // Still a working task after both.
  caught->push_back(std::to_string(co_await app::on_worker([] { return 7; }, token)));
}

app::Task<void> throwsAfterAStep(bool beforeAnySuspension) {
  if (beforeAnySuspension) throw std::logic_error("fault at start");
  const auto token = co_await app::current_token();
  co_await app::on_worker([] {}, token);
  throw std::logic_error("fault after a worker step");
}

TEST(Task, ExceptionsReachTheAwaiterOrTheHandle) {
  app::ManualScheduler scheduler;
  QObject model;
  std::vector<std::string> caught;
  const TaskHandle catcher = app::start(&model, scheduler, catches(&caught));
  ASSERT_TRUE(pumpUntil([&] { return caught.size() == 1; }));
  scheduler.advance(1ms);
  ASSERT_TRUE(pumpUntil([&] { return catcher.finished(); }));
  EXPECT_EQ(catcher.end(), TaskHandle::End::completed);
  EXPECT_EQ(caught, (std::vector<std::string>{"worker fault", "child fault", "7"}));

  const TaskHandle early = app::start(&model, scheduler, throwsAfterAStep(true));
  EXPECT_EQ(early.end(), TaskHandle::End::failed);
  EXPECT_EQ(early.failure(), "fault at start");
  const TaskHandle late = app::start(&model, scheduler, throwsAfterAStep(false));
  ASSERT_TRUE(pumpUntil([&] { return late.finished(); }));
  EXPECT_EQ(late.end(), TaskHandle::End::failed);
  EXPECT_EQ(late.failure(), "fault after a worker step");
}

// ---- tokens -------------------------------------------------------------------------------

TEST(CancellationToken, ChildrenDescriptorsAndCallbacks) {
  const CancellationToken root;
  const CancellationToken child = root.child();
  const CancellationToken grandchild = child.child();
  auto fd = grandchild.descriptor();
  ASSERT_TRUE(fd.ok()) << fd.error().text();
  EXPECT_EQ(*grandchild.descriptor(), *fd);  // one descriptor for the token's life
  EXPECT_FALSE(readable(*fd));
  int calls = 0;
  auto kept = grandchild.onCancel([&] { ++calls; });
  { auto removed = grandchild.onCancel([&] { calls += 100; }); }

  child.cancel();
  EXPECT_TRUE(child.cancelled());
  EXPECT_TRUE(grandchild.cancelled());
  EXPECT_FALSE(root.cancelled());  // cancellation flows down only
  EXPECT_TRUE(readable(*fd));
  EXPECT_TRUE(readable(*fd));  // never consumed: every poller sees it
  EXPECT_EQ(calls, 1);
  child.cancel();
  EXPECT_EQ(calls, 1);

  // Born of a cancelled token: cancelled, its descriptor readable at once, its callback run now.
  const CancellationToken late = child.child();
  EXPECT_TRUE(late.cancelled());
  auto lateFd = late.descriptor();
  ASSERT_TRUE(lateFd.ok());
  EXPECT_TRUE(readable(*lateFd));
  bool ranNow = false;
  auto registration = late.onCancel([&] { ranNow = true; });
  EXPECT_TRUE(ranNow);

  // A long-lived parent whose children come and go does not keep them.
  for (int i = 0; i < 10'000; ++i) (void)root.child();
  const CancellationToken survivor = root.child();
  root.cancel();
  EXPECT_TRUE(survivor.cancelled());
}

TEST(CancellationToken, CancelFromAnotherThreadWakesAPoller) {
  const CancellationToken token;
  auto fd = token.descriptor();
  ASSERT_TRUE(fd.ok());
  std::thread canceller([token] {
    std::this_thread::sleep_for(20ms);
    token.cancel();
  });
  struct pollfd p {*fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 10'000), 1);
  canceller.join();
  EXPECT_TRUE(token.cancelled());
}

// ---- schedulers and sleeps ----------------------------------------------------------------

TEST(Scheduler, ManualSchedulerRunsWakesInTimeOrderWithoutWaiting) {
  app::ManualScheduler scheduler;
  QObject context;
  const auto t0 = scheduler.now();
  const auto wall0 = scheduler.wallNow();
  std::vector<std::pair<int, std::chrono::milliseconds>> log;
  auto record = [&](int id) {
    return [&, id] { log.emplace_back(id, std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - t0)); };
  };
  scheduler.wakeAt(t0 + 3s, &context, [&] {
    record(3)();
    scheduler.wakeAt(scheduler.now() + 1s, &context, record(4));  // asked for while advancing
  });
  scheduler.wakeAt(t0 + 1s, &context, record(1));
  scheduler.wakeAt(t0 + 1s, &context, record(2));  // same time: the order asked in
  scheduler.wakeAt(t0 + 9s, &context, record(9));  // past the target: stays
  {
    QObject gone;
    scheduler.wakeAt(t0 + 2s, &gone, record(99));
  }
  const auto realStart = std::chrono::steady_clock::now();
  scheduler.advance(5s);
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, 1s);
  using P = std::pair<int, std::chrono::milliseconds>;
  EXPECT_EQ(log, (std::vector<P>{{1, 1000ms}, {2, 1000ms}, {3, 3000ms}, {4, 4000ms}}));
  EXPECT_EQ(scheduler.now() - t0, 5s);
  EXPECT_EQ(scheduler.wallNow() - wall0, 5s);
  EXPECT_EQ(scheduler.pendingWakes(), 1u);
  EXPECT_EQ(scheduler.nextWake(), t0 + 9s);
}

app::Task<void> sleepFor(app::Scheduler::Clock::duration d, bool* result, app::Scheduler::Clock::time_point* wokeAt) {
  *result = co_await app::sleep_for(d);
  *wokeAt = (co_await app::current_scheduler()).now();
}

TEST(Scheduler, SleepsOnTheSystemAndTestSchedulers) {
  QObject model;
  bool full = false;
  app::Scheduler::Clock::time_point wokeAt;

  // The real clock: never early.
  const auto before = app::systemScheduler().now();
  const TaskHandle real = app::start(&model, app::systemScheduler(), sleepFor(30ms, &full, &wokeAt));
  ASSERT_TRUE(pumpUntil([&] { return real.finished(); }));
  EXPECT_TRUE(full);
  EXPECT_GE(wokeAt - before, 30ms);

  // No time to sleep: the task runs on without suspending.
  app::ManualScheduler scheduler;
  EXPECT_TRUE(app::start(&model, scheduler, sleepFor(0s, &full, &wokeAt)).finished());
  EXPECT_TRUE(full);

  // A scheduler that goes while a task sleeps on it drops the task rather than leave it
  // suspended for ever.
  TaskHandle orphan;
  {
    app::ManualScheduler shortLived;
    orphan = app::start(&model, shortLived, sleepFor(1h, &full, &wokeAt));
  }
  EXPECT_EQ(orphan.end(), TaskHandle::End::dropped);
}

// ---- workers ------------------------------------------------------------------------------

app::Task<void> sumOnWorkers(int base, std::atomic<int>* running, std::atomic<int>* peak, std::mutex* lock,
                             std::set<std::thread::id>* threads, long* total) {
  const auto token = co_await app::current_token();
  for (int i = 0; i < 3; ++i) {
    auto work = [=] {
      const int now = ++*running;
      int seen = peak->load();
      while (now > seen && !peak->compare_exchange_weak(seen, now)) {
      }
      {
        std::lock_guard guard(*lock);
        threads->insert(std::this_thread::get_id());
      }
      std::this_thread::sleep_for(1ms);
      --*running;
      return base + i;
    };
    *total += co_await app::on_worker(work, token);
  }
}

TEST(Task, ManyTasksShareTheWorkers) {
  app::ManualScheduler scheduler;
  QObject model;
  std::atomic<int> running{0}, peak{0};
  std::mutex lock;
  std::set<std::thread::id> threads;
  constexpr int kTasks = 200;
  std::vector<long> totals(kTasks, 0);
  std::vector<TaskHandle> handles;
  for (int t = 0; t < kTasks; ++t)
    handles.push_back(app::start(&model, scheduler, sumOnWorkers(t * 10, &running, &peak, &lock, &threads, &totals[t])));
  ASSERT_TRUE(pumpUntil([&] {
    for (const auto& h : handles)
      if (!h.finished()) return false;
    return true;
  }, 30s));
  for (int t = 0; t < kTasks; ++t) EXPECT_EQ(totals[t], 3 * t * 10 + 3) << t;
  EXPECT_GT(peak, 1);  // they ran side by side
  EXPECT_LE(threads.size(), app::maximumWorkerThreads);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

app::Task<void> blockOnGate(std::shared_ptr<Probe> probe) {
  const auto token = co_await app::current_token();
  auto wait = [probe] {
    probe->started++;
    uint64_t value;
    for (;;) {
      struct pollfd p {probe->gate.get(), POLLIN, 0};
      ::poll(&p, 1, -1);
      if (::read(probe->gate.get(), &value, sizeof value) == sizeof value) break;
    }
    probe->finished++;
  };
  co_await app::on_worker(wait, token);
}

// Past the cap of worker threads, work waits for a worker to come free; none is lost.
TEST(Task, WorkPastTheWorkerCapWaitsItsTurn) {
  app::ManualScheduler scheduler;
  QObject model;
  auto probe = std::make_shared<Probe>();
  constexpr int kBlocked = app::maximumWorkerThreads + 6;
  std::vector<TaskHandle> handles;
  for (int i = 0; i < kBlocked; ++i) handles.push_back(app::start(&model, scheduler, blockOnGate(probe)));
  const int cap = app::maximumWorkerThreads;
  ASSERT_TRUE(pumpUntil([&] { return probe->started == cap; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(probe->started, cap);
  for (int i = 0; i < kBlocked; ++i) probe->open();
  ASSERT_TRUE(pumpUntil([&] {
    for (const auto& h : handles)
      if (!h.finished()) return false;
    return true;
  }));
  EXPECT_EQ(probe->finished, kBlocked);
}

// Runs the quit probe with `arguments` to its end; it must end by itself, successfully, within
// 30 s. What it printed goes to `output`.
void runQuitProbe(std::vector<std::string> arguments, std::string& output) {
  platform::UniqueFd program(::open(DOVRIN_TASK_QUIT_PROBE, O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(program.valid());
  platform::ChildLaunch launch;
  launch.executable = program.get();
  launch.arguments = {DOVRIN_TASK_QUIT_PROBE};
  launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
  launch.environment = platform::currentEnvironment();
  auto child = platform::launchChild(launch);
  ASSERT_TRUE(child.ok()) << child.error().text();
  const auto captured = platform::drainChild(*child, 65'536, std::chrono::steady_clock::now() + 30s);
  auto exit = platform::reapChild(child->pidfd.get());
  ASSERT_TRUE(exit.ok());
  EXPECT_FALSE(captured.timedOut) << "the probe hung at exit";
  EXPECT_TRUE(exit->succeeded()) << captured.error;
  output = captured.output;
}

// A worker blocked for ever must not keep the application from ending: the probe quits with
// one, with a pending hour-long sleep and with a worker that finishes after the application
// object is gone, and must leave main and exit cleanly.
TEST(Task, QuittingNeverWaitsForABlockedWorker) {
  std::string output;
  ASSERT_NO_FATAL_FAILURE(runQuitProbe({}, output));
  EXPECT_EQ(output, "worker blocked\nreturned from the event loop\nleaving main\n");
}

// Work that outlives main still finds the program's bundle: the thread that tells the helper to
// discard an extraction computes the installation identity from it, and an application quitting
// right after a window of frames was given back ended in a fault while the statics were
// destroyed. The probe asks once more after main returned.
TEST(Task, TheProgramsBundleIsStillThereWhileTheProgramEnds) {
  std::string output;
  ASSERT_NO_FATAL_FAILURE(runQuitProbe({"bundle"}, output));
  const std::string folder = std::filesystem::path(DOVRIN_TASK_QUIT_PROBE).parent_path().string();
  EXPECT_EQ(output, "bundle " + folder + "\nbundle " + folder + "\n");
}

// Whether `code` declares a function returning a task with a default argument: g++ 12 frees the
// default's temporary twice when such a call stands inside a co_await.
// The pattern is tried only where "Task<" stands: tried at every place of every source, the
// checking build's regex took minutes over the application's sources.
bool declaresTaskWithDefaultArgument(const std::string& code) {
  static const std::regex taskFunction(R"(\bTask<[^;{}()]*>\s+[A-Za-z_][A-Za-z_0-9:]*\s*\()");
  for (size_t at = code.find("Task<"); at != std::string::npos; at = code.find("Task<", at + 1)) {
    std::smatch found;
    const auto flags = at == 0 ? std::regex_constants::match_continuous
                               : std::regex_constants::match_continuous | std::regex_constants::match_prev_avail;
    if (!std::regex_search(code.cbegin() + static_cast<std::ptrdiff_t>(at), code.cend(), found, taskFunction, flags))
      continue;
    int depth = 1;
    for (size_t i = at + static_cast<size_t>(found.length()); i < code.size() && depth > 0; ++i) {
      const char c = code[i];
      if (c == '(' || c == '{' || c == '<') ++depth;
      if (c == ')' || c == '}' || c == '>') --depth;
      if (depth == 1 && c == '=' && code[i + 1] != '=' && code[i - 1] != '=' && code[i - 1] != '!' &&
          code[i - 1] != '<' && code[i - 1] != '>')
        return true;
    }
  }
  return false;
}

TEST(Task, ADefaultArgumentOfATaskFunctionIsFound) {
  EXPECT_TRUE(declaresTaskWithDefaultArgument("Task<void> run(AppModel& model, Options options = {});"));
  EXPECT_TRUE(declaresTaskWithDefaultArgument("Task<bool> f(int a,\n std::vector<int> b = std::vector<int>(3));"));
  EXPECT_FALSE(declaresTaskWithDefaultArgument("Task<void> run(AppModel& model, Options options);"));
  EXPECT_FALSE(declaresTaskWithDefaultArgument("Task<void> f(std::function<bool(int)> test) { return x == 1; }"));
  // Another name ending in "Task" is not a task; a task function after other uses of one is found.
  EXPECT_FALSE(declaresTaskWithDefaultArgument("SubTask<void> run(Options options = {});"));
  EXPECT_TRUE(declaresTaskWithDefaultArgument("using Step = Task<int>;\nTask<void> run(int attempts = 3);"));
}

// The application's sources avoid the coroutine faults of g++ 12 that task.h describes: a
// co_await in a condition, a capturing lambda made inside a co_await expression, and a task
// function with a default argument.
TEST(Task, SourcesAvoidTheCompilersCoroutineFaults) {
  const std::regex inCondition(R"(\b(if|while|for|switch)\s*\(.*\bco_await\b)");
  const std::regex capturingLambda(R"(\bco_await\b.*\[[^\[\]]*[^\s\[\]][^\[\]]*\]\s*(\(|\{|mutable\b))");
  std::vector<std::string> faults;
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DOVRIN_APP_SOURCE_DIR)) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    std::string whole;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string code = line.substr(0, line.find("//"));
      whole += code + "\n";
      // Both patterns need the word itself; most lines lack it, and the regex is slow here.
      const bool awaits = code.find("co_await") != std::string::npos;
      if (awaits && (std::regex_search(code, inCondition) || std::regex_search(code, capturingLambda)))
        faults.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + line);
    }
    // This file names the fault in its own test cases.
    if (entry.path().filename() != "task_test.cpp" && declaresTaskWithDefaultArgument(whole))
      faults.push_back(entry.path().string() + ": a task function with a default argument");
  }
  EXPECT_GT(files, 0u);
  for (const auto& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace task_cases
}  // namespace
