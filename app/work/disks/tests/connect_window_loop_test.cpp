#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/work/disks/source_protection_model.h"
#include "app/work/disks/tests/ready_model.h"
#include "app/model/app_model.h"
#include "helper-protocol/helper_json.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace connect_window_loop_cases {

using app::AppModel;
using namespace std::chrono_literals;
using Clock = app::Scheduler::Clock;
namespace hp = helper_protocol;

// What the scripted request saw, and how it answers.
struct Requests {
  struct Sent {
    int64_t seconds;
    Clock::time_point at;
  };
  std::vector<Sent> sent;
  bool answer = true;  // false: no answer (a refused or failed request)
  app::Scheduler* scheduler = nullptr;

  int count(int64_t seconds) const {
    int n = 0;
    for (const Sent& s : sent) n += s.seconds == seconds;
    return n;
  }
};

app::Task<std::optional<app::ConnectWindowAnswer>> scripted(std::shared_ptr<Requests> requests, int64_t seconds) {
  requests->sent.push_back({seconds, requests->scheduler->now()});
  if (!requests->answer) co_return std::nullopt;
  co_return app::ConnectWindowAnswer(std::set<QString>{QString(64, 'a')}, QStringList{"sdc1"});
}

// Notes when a request was sent and when it ended, around `request`.
template <typename Asked>
app::Task<std::optional<app::ConnectWindowAnswer>> timed(std::shared_ptr<std::vector<Asked>> asked,
                                                         app::ConnectWindowRequest request, AppModel& model,
                                                         int64_t seconds) {
  const auto sent = Clock::now();
  auto task = request(model, seconds);
  std::optional<app::ConnectWindowAnswer> answer = co_await std::move(task);
  if (seconds != 0) asked->push_back({sent, Clock::now(), answer.has_value()});
  co_return answer;
}

void pump() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct LoopFixture {
  LoopFixture() {
    requests->scheduler = &scheduler;
    auto shared = requests;
    model.setConnectWindowRequest([shared](AppModel&, int64_t seconds) { return scripted(shared, seconds); });
  }
  void ready() { makeHelperReady(model); }
  app::TaskHandle keep() {
    auto handle = app::start(&model, scheduler, app::keepConnectWindowOpen(model));
    pump();
    return handle;
  }
  // Lets `span` pass on the scheduler in 10 ms steps, serving the GUI thread's events in between.
  void pass(Clock::duration span) {
    const auto until = scheduler.now() + span;
    while (scheduler.now() < until) {
      scheduler.advance(std::min<Clock::duration>(10ms, until - scheduler.now()));
      pump();
    }
  }
  Clock::duration sinceStart(const Requests::Sent& s) const { return s.at - start; }

  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  AppModel model{AppModel::Services{settings, scheduler, app::MainBundle{}}};
  std::shared_ptr<Requests> requests = std::make_shared<Requests>();
  Clock::time_point start = scheduler.now();
};

TEST(ConnectWindowLoop, RenewsOncePerRenewalNotPerStepAndClosesWhenCancelled) {
  LoopFixture f;
  f.ready();
  const app::TaskHandle handle = f.keep();
  EXPECT_TRUE(f.model.connectWindowKept());
  EXPECT_TRUE(f.model.connectWindowOpen());
  EXPECT_EQ(f.model.connectWindowAskedOf(), std::optional<int>(0));
  EXPECT_EQ(f.model.readOnlyWindowVolumes(), QStringList{"sdc1"});
  f.pass(60s);
  // Asked at 0 s and then every two wait phases (6 s).
  EXPECT_GE(f.requests->count(900), 10);
  EXPECT_LE(f.requests->count(900), 11);
  ASSERT_GE(f.requests->sent.size(), 2u);
  EXPECT_EQ(f.requests->sent[1].at - f.requests->sent[0].at, 6s);

  handle.cancel();
  f.pass(1s);
  EXPECT_TRUE(handle.finished());
  EXPECT_EQ(f.requests->count(0), 1);
  EXPECT_EQ(f.requests->sent.back().seconds, 0);
  EXPECT_FALSE(f.model.connectWindowKept());
  EXPECT_FALSE(f.model.connectWindowOpen());
  EXPECT_EQ(f.model.connectWindowAskedOf(), std::nullopt);
  EXPECT_TRUE(f.model.readOnlyWindowVolumes().isEmpty());
  // The protection the window reported stays: it is the helper's, not the window's.
  EXPECT_EQ(f.model.protectedSourceIdentities().size(), 1u);
}

TEST(ConnectWindowLoop, WaitsForReadinessAndClosesNothingItNeverOpened) {
  LoopFixture f;
  const app::TaskHandle handle = f.keep();
  f.pass(2s);
  EXPECT_TRUE(f.requests->sent.empty());
  EXPECT_FALSE(f.model.connectWindowOpen());

  // Ready after bootstrapping began and the helper was verified: asked within one step.
  f.ready();
  const auto readyAt = f.scheduler.now();
  f.pass(250ms);
  ASSERT_EQ(f.requests->sent.size(), 1u);
  EXPECT_LE(f.requests->sent[0].at - readyAt, 250ms);
  EXPECT_TRUE(f.model.connectWindowOpen());

  // The helper falls away: the window shows closed at the next step.
  f.model.setPrivilegedHelperState(std::nullopt);
  f.pass(3250ms);
  EXPECT_FALSE(f.model.connectWindowOpen());
  EXPECT_EQ(f.requests->sent.size(), 1u);

  handle.cancel();
  f.pass(1s);
  EXPECT_TRUE(handle.finished());
  EXPECT_EQ(f.requests->count(0), 1);  // a request was sent before, so the window is closed

  // Cancelled before ever being ready: nothing at all is sent.
  LoopFixture never;
  const app::TaskHandle early = never.keep();
  never.pass(1s);
  early.cancel();
  never.pass(1s);
  EXPECT_TRUE(early.finished());
  EXPECT_TRUE(never.requests->sent.empty());
  EXPECT_FALSE(never.model.connectWindowKept());
}

TEST(ConnectWindowLoop, ANewHelperGenerationIsAskedWithinOneStep) {
  LoopFixture f;
  f.ready();
  const app::TaskHandle handle = f.keep();
  f.pass(1s);
  ASSERT_EQ(f.requests->sent.size(), 1u);
  f.model.setHelperGeneration(1);
  const auto raisedAt = f.scheduler.now();
  f.pass(250ms);
  ASSERT_EQ(f.requests->sent.size(), 2u);
  EXPECT_LE(f.requests->sent[1].at - raisedAt, 250ms);
  EXPECT_EQ(f.model.connectWindowAskedOf(), std::optional<int>(1));
  handle.cancel();
  f.pass(1s);
}

TEST(ConnectWindowLoop, ARefusedRequestIsRepeatedAfterOneWaitPhaseAndStillClosedOnCancel) {
  LoopFixture f;
  f.ready();
  f.requests->answer = false;
  const app::TaskHandle handle = f.keep();
  EXPECT_FALSE(f.model.connectWindowOpen());
  EXPECT_EQ(f.model.connectWindowAskedOf(), std::optional<int>(0));
  f.pass(3s);
  ASSERT_EQ(f.requests->sent.size(), 2u);
  EXPECT_EQ(f.requests->sent[1].at - f.requests->sent[0].at, 3s);
  handle.cancel();
  f.pass(1s);
  EXPECT_TRUE(handle.finished());
  EXPECT_EQ(f.requests->count(0), 1);
}

TEST(ConnectWindowLoop, ASecondCallersLoopStartsOnlyWhenTheFirstHasEnded) {
  LoopFixture f;
  f.ready();
  const app::TaskHandle first = f.keep();
  const app::TaskHandle second = f.keep();
  f.pass(7s);
  // One loop: the prompt renewals of one window, not of two.
  EXPECT_EQ(f.requests->count(900), 2);
  first.cancel();
  f.pass(100ms);
  EXPECT_TRUE(first.finished());
  EXPECT_FALSE(second.finished());
  // The first loop closed its window; the second opened its own straight after.
  ASSERT_GE(f.requests->sent.size(), 4u);
  EXPECT_EQ(f.requests->sent[2].seconds, 0);
  EXPECT_EQ(f.requests->sent[3].seconds, 900);
  EXPECT_TRUE(f.model.connectWindowKept());
  EXPECT_TRUE(f.model.connectWindowOpen());
  second.cancel();
  f.pass(1s);
  EXPECT_TRUE(second.finished());
  EXPECT_FALSE(f.model.connectWindowKept());
}

// The loop through the real client to a scripted helper, with a 5 ms step: the GUI thread keeps
// serving its events while the requests run on workers.
TEST(ConnectWindowLoop, KeepsTheGuiThreadFreeWithShortSteps) {
  test_support::ScratchDir scratch;
  hp::HelperSourceProtectionResponse open;
  open.connectWindowUntil = 1e9;
  const std::string body = hp::HelperJSON::encode(open).value();
  ScriptedHelper helper(scratch.file("helper.sock"), [body](const hp::RequestFrame& frame) {
    if (frame.operation == hp::Operation::status) return ScriptedReply{.body = acceptedStatusJson()};
    return ScriptedReply{.body = body, .delay = 20ms};
  });
  app::MemorySettingsStore settings;
  AppModel model{AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};
  makeHelperReady(model);
  model.setConnectWindowRequest(app::standardConnectWindowRequest(scriptedClientOptions(scratch.file("helper.sock"))));
  model.setConnectWindowPollInterval(30ms);
  model.setConnectWindowWaitInterval(5ms);
  model.setConnectWindowRenewal(100ms);

  StallProbe probe;
  const app::TaskHandle handle = app::start(&model, app::systemScheduler(), app::keepConnectWindowOpen(model));
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(model.connectWindowOpen());
  handle.cancel();
  while (!handle.finished() && clock.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(handle.finished());
  EXPECT_LT(probe.longestGap(), testStallLimit);
  // One request per renewal (at most one every two 30 ms phases and the 20 ms reply), not one
  // per 5 ms step (300).
  int opened = 0, closed = 0;
  for (const auto& frame : helper.requests()) {
    if (frame.operation != hp::Operation::sourceProtection) continue;
    (frame.body.find("\"connectWindowSeconds\":0") != std::string::npos ? closed : opened) += 1;
  }
  EXPECT_GE(opened, 5);
  EXPECT_LE(opened, 1500 / (2 * 30 + 20) + 1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(model.connectWindowOpen());
}

// A helper that never answers: the request fails at the client's time-out (30 s in use, 300 ms
// here), the window shows closed, and the next request follows one wait phase later.
TEST(ConnectWindowLoop, AHelperThatNeverAnswersClosesTheWindowAndIsAskedAgainAfterOneWaitPhase) {
  test_support::ScratchDir scratch;
  ScriptedHelper helper(scratch.file("helper.sock"), [](const hp::RequestFrame& frame) {
    if (frame.operation == hp::Operation::status) return ScriptedReply{.body = acceptedStatusJson()};
    return ScriptedReply{.delay = 1500ms, .close = true};
  });
  app::MemorySettingsStore settings;
  AppModel model{AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};
  makeHelperReady(model);
  struct Asked {
    Clock::time_point sent, ended;
    bool answered;
  };
  auto asked = std::make_shared<std::vector<Asked>>();
  const app::ConnectWindowRequest standard =
      app::standardConnectWindowRequest(scriptedClientOptions(scratch.file("helper.sock"), 300ms));
  model.setConnectWindowRequest([asked, standard](AppModel& m, int64_t seconds) { return timed(asked, standard, m, seconds); });
  model.setConnectWindowPollInterval(400ms);
  model.setConnectWindowWaitInterval(50ms);
  model.setConnectWindowRenewal(1s);
  model.setConnectWindowOpen(true);  // as if an earlier helper had answered

  const app::TaskHandle handle = app::start(&model, app::systemScheduler(), app::keepConnectWindowOpen(model));
  QElapsedTimer clock;
  clock.start();
  while (asked->size() < 2 && clock.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_GE(asked->size(), 2u);
  EXPECT_FALSE((*asked)[0].answered);
  EXPECT_GE((*asked)[0].ended - (*asked)[0].sent, 300ms);
  EXPECT_LT((*asked)[0].ended - (*asked)[0].sent, 1000ms);
  const auto gap = (*asked)[1].sent - (*asked)[0].ended;
  EXPECT_GE(gap, 400ms);
  EXPECT_LT(gap, 400ms + 250ms);
  EXPECT_FALSE(model.connectWindowOpen());
  EXPECT_EQ(model.connectWindowAskedOf(), std::optional<int>(0));
  handle.cancel();
  while (!handle.finished() && clock.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(handle.finished());
}

}  // namespace connect_window_loop_cases
}  // namespace
}  // namespace app_test
