// The connect-window loop with its real durations (0.25 s steps, 3 s wait phases, 5 s renewal)
// against a prompt scripted helper through the real client, in one run:
// - the process's CPU time over 60 s of the loop, as a share of those 60 s of one core: at
//   most 0.5 % (the loop sends one request per renewal and otherwise sleeps on timers);
// - the requests sent in those 60 s (10 or 11);
// - the GUI thread's longest stall over 15 s of the loop (goal 50 ms), measured apart so that
//   the probe's own ticking does not count as the loop's CPU time.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/work/disks/source_protection_model.h"
#include "app/work/disks/tests/ready_model.h"
#include "app/model/app_model.h"
#include "helper-protocol/helper_json.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"
#include "support/stall_probe.h"

namespace {

namespace hp = helper_protocol;
using namespace std::chrono_literals;

double processCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void serveFor(std::chrono::milliseconds span) {
  QEventLoop loop;
  QTimer::singleShot(span, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using bench_support::check;

  test_support::ScratchDir scratch;
  hp::HelperSourceProtectionResponse open;
  open.connectWindowUntil = 1e9;
  const std::string body = hp::HelperJSON::encode(open).value();
  const std::string status = app_test::acceptedStatusJson();
  const std::string socket = scratch.file("helper.sock");
  app_test::ScriptedHelper helper(socket, [&](const hp::RequestFrame& frame) {
    return app_test::ScriptedReply{.body = frame.operation == hp::Operation::status ? status : body};
  });

  app::MemorySettingsStore settings;
  app::AppModel model{app::AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};
  app_test::makeHelperReady(model);
  model.setConnectWindowRequest(app::standardConnectWindowRequest(app_test::scriptedClientOptions(socket)));

  bool ok = true;
  const app::TaskHandle handle = app::start(&model, app::systemScheduler(), app::keepConnectWindowOpen(model));
  serveFor(100ms);  // past the first request's connection set-up
  const size_t before = helper.requests().size();
  const double cpuBefore = processCpuSeconds();
  serveFor(60s);
  const double cpu = processCpuSeconds() - cpuBefore;
  int sent = 0;
  const auto requests = helper.requests();
  for (size_t i = before; i < requests.size(); ++i) sent += requests[i].operation == hp::Operation::sourceProtection;
  ok &= check("process CPU time over 60 s of the loop, share of one core", 100.0 * cpu / 60.0, 0.5, "%");
  // One request per 5 s renewal: fewer than 10 is a loop that stalls, more than 11 one that spins.
  ok &= check("connect-window requests in 60 s (at most 11)", double(sent), 11.0, "requests");
  ok &= bench_support::result_at_least("connect-window requests in 60 s (at least 10)", double(sent), 10.0, "requests");

  {
    app_test::StallProbe probe;
    serveFor(15s);
    ok &= check("longest GUI-thread stall during the loop (goal)", double(probe.longestWallGap().count()),
                double(app_test::benchStallGoal.count()), "ms");
  }
  handle.cancel();
  serveFor(500ms);
  ok &= bench_support::result_holds("the cancelled loop ends within 0.5 s", handle.finished());
  ok &= bench_support::result_holds("the cancelled loop no longer keeps the window", !model.connectWindowKept());
  return ok ? 0 : 1;
}
