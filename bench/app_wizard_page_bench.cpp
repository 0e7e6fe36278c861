// The wizard's page on the findings of a big card (100,000 catalogued files), all in one run:
//   1. the page's own work for a poll that moves nothing it shows (the stage, the header, the
//      title, the eject line and the jobs' keys read again) costs at most 0.25 times what the
//      model's announcement of the same poll costs everything else listening (the findings list,
//      the recovery bar, the wizard's cache);
//   2. the GUI thread's longest stall while the scan, the catalog and the carve are polled once a
//      simulated second for 60 s is printed against the 50 ms goal.
// Each line prints the measured value and its limit; the program exits with status 1 when a
// limit is missed (the stall is a goal and only printed).
//
//   QT_QPA_PLATFORM=offscreen app_wizard_page_bench [files]
#include <QApplication>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/views/wizard/tests/wizard_page_fixture.h"
#include "support/finding_records.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace {

using BenchClock = std::chrono::steady_clock;
using app_test::searchCarve;
using app_test::searchCatalog;
using app_test::searchScan;

using bench_support::seconds_since;

using bench_support::print_at_most;

void settle() { app_test::serveUntil([] { return app::task_detail::workSettled(); }); }

// The time of `polls` scan polls that change only the scan's progress, events served after each.
double pollTime(app_test::WizardPage& page, int polls, int& progress) {
  const auto start = BenchClock::now();
  for (int k = 0; k < polls; ++k) {
    page.model.setPhysicalScanJobs({searchScan("running", 5'000 + (++progress % 4'000))});
    QCoreApplication::processEvents();
  }
  return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100'000;
  bool met = true;

  app_test::WizardPage page;
  page.chooseListedDisk();
  page.model.setSimpleCatalog(searchCatalog("running"));
  page.model.setSimpleCatalogFiles(app_test::manyCatalogFiles(files));
  page.model.setSimpleCarveFiles(app_test::manyCarvedFiles(files / 50));
  page.scanIn("running");
  page.window.show();
  settle();

  // The page's share: the same polls with the page listening and with its listening cut off.
  constexpr int kPolls = 2'000;
  constexpr int kRounds = 5;
  int progress = 0;
  double with = 1e9;
  double without = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    with = std::min(with, pollTime(page, kPolls, progress));
    QObject::disconnect(&page.model, nullptr, page.view, nullptr);
    without = std::min(without, pollTime(page, kPolls, progress));
    // Listening again as made: a fresh page on the same model.
    delete page.view;
    page.view = new app::SimpleRecoveryView(page.model, true, page.parts());
    page.window.setCentralWidget(page.view);
    settle();
  }
  met &= print_at_most("page's own work per poll / everything else's", (with - without) / without, 0.25, "x");

  app_test::StallProbe probe;
  for (int second = 1; second <= 60; ++second) {
    page.model.setPhysicalScanJobs({searchScan("running", 5'000 + second * 10)});
    page.model.setSimpleCatalog(searchCatalog("running"));
    page.model.setSimpleCarve(searchCarve("running", 1'000 + second * 10));
    page.scheduler.advance(std::chrono::seconds(1));
    QTest::qWait(10);
  }
  settle();
  const auto stall = probe.longestWallGap();
  std::printf("%-64s %lld ms (goal %lld ms)%s\n", "longest GUI stall over 60 polled seconds", (long long)stall.count(),
              (long long)app_test::benchStallGoal.count(), stall <= app_test::benchStallGoal ? "" : "  over the goal");
  return met ? 0 : 1;
}
