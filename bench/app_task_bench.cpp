// The application's task layer: 100,000 worker round trips of one task (co_await on_worker, then
// back on the GUI thread) against the plain Qt form of the same hand-over, QtConcurrent::run
// with a queued call back to the GUI thread, measured in the same run. Both chains run one trip
// at a time, so each trip pays a worker's wake and the GUI thread's. While each chain runs a
// GUI-thread timer measures the longest gap between its ticks: the GUI thread's worst stall.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "app/base/core/task.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

constexpr int kTrips = 100'000;

struct Run {
  double seconds = 0;
  double stallMilliseconds = 0;
  long checksum = 0;
};

// Runs the event loop until `finished` is called; timed from `begin` on.
Run timed(const std::function<void(std::function<void()> finished)>& begin) {
  QEventLoop loop;
  Run run;
  const app_test::StallProbe probe(std::chrono::milliseconds(1));
  const auto start = std::chrono::steady_clock::now();
  begin([&] { loop.quit(); });
  loop.exec();
  run.seconds = bench_support::seconds_since(start);
  run.stallMilliseconds = double(probe.longestWallGap().count());
  return run;
}

app::Task<void> taskTrips(long* checksum, std::function<void()> finished) {
  const app::CancellationToken token = co_await app::current_token();
  for (int i = 0; i < kTrips; ++i) {
    auto work = [i] { return i & 7; };
    *checksum += co_await app::on_worker(work, token);
  }
  finished();
}

Run taskRun(QObject& receiver) {
  long checksum = 0;
  app::TaskHandle handle;
  Run run = timed([&](std::function<void()> finished) {
    handle = app::start(&receiver, app::systemScheduler(), taskTrips(&checksum, std::move(finished)));
  });
  run.checksum = checksum;
  return run;
}

// The same chain in Qt's own terms: each trip runs on the global pool and queues the next
// trip's start back to the GUI thread.
Run concurrentRun(QObject& receiver) {
  long checksum = 0;
  int trip = 0;
  std::function<void()> done;
  std::function<void()> next = [&] {
    if (trip == kTrips) {
      done();
      return;
    }
    const int i = trip++;
    (void)QtConcurrent::run([&, i] {
      const int value = i & 7;
      QMetaObject::invokeMethod(&receiver, [&, value] {
        checksum += value;
        next();
      }, Qt::QueuedConnection);
    });
  };
  Run run = timed([&](std::function<void()> finished) {
    done = std::move(finished);
    next();
  });
  run.checksum = checksum;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QObject receiver;
  using bench_support::check;

  // Rounds alternate, so that both see the same load on a shared machine; the best of each counts.
  Run task{1e300, 0, 0}, concurrent{1e300, 0, 0};
  double taskStall = 0, concurrentStall = 0;
  for (int round = 0; round < 5; ++round) {
    const Run t = taskRun(receiver);
    const Run c = concurrentRun(receiver);
    if (t.checksum != c.checksum) {
      std::fprintf(stderr, "the chains disagree: %ld against %ld\n", t.checksum, c.checksum);
      return 1;
    }
    std::printf("round %d: on_worker %.3f s, QtConcurrent %.3f s\n", round + 1, t.seconds, c.seconds);
    task.seconds = std::min(task.seconds, t.seconds);
    concurrent.seconds = std::min(concurrent.seconds, c.seconds);
    taskStall = std::max(taskStall, t.stallMilliseconds);
    concurrentStall = std::max(concurrentStall, c.stallMilliseconds);
  }
  std::printf("%d on_worker round trips: %.3f s (%.2f us each); QtConcurrent::run with a queued call: %.3f s "
              "(%.2f us each); longest GUI-thread gap %.2f ms (QtConcurrent's %.2f ms)\n",
              kTrips, task.seconds, task.seconds / kTrips * 1e6, concurrent.seconds,
              concurrent.seconds / kTrips * 1e6, taskStall, concurrentStall);
  bool ok = check("100,000 on_worker round trips / QtConcurrent::run with a queued call", task.seconds / concurrent.seconds,
                  2.0, "x");
  ok &= check("longest GUI-thread stall during the on_worker round trips (goal)", taskStall, 50.0, "ms");
  return ok ? 0 : 1;
}
