// The findings page at a big card's scale (1,000,000 catalogued files, 200,000 carved files), all
// in one run:
//   1. building the findings costs at most 1.5 times a QCollator sort-key sort of the same
//      1,000,000 names;
//   2. "Alles" on the whole copied card and the counts and summary after it cost at most 3 times
//      inserting the same ids into a std::set;
//   3. the GUI thread's longest stall while the findings are rebuilt once a second for 10 s and
//      during "Alles" and "Geen" is printed against the 50 ms goal;
//   4. scrolling an open section of 1,000,000 shown rows page by page, the longest paint (the GUI
//      thread's processor time) is at most 16 ms;
//   5. what the list keeps costs at most 64 bytes per row beyond the records.
// Each line prints the measured value and its limit; the program exits with status 1 when a
// limit is missed (the stall is a goal and only printed).
//
//   QT_QPA_PLATFORM=offscreen app_findings_bench [files] [carves]
#include <QApplication>
#include <QCollator>
#include <QCollatorSortKey>
#include <QElapsedTimer>
#include <QScrollBar>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/views/lists/copied_group.h"
#include "app/views/lists/findings_source.h"
#include "app/views/lists/recovery_bar.h"
#include "support/finding_records.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

using BenchClock = std::chrono::steady_clock;

using bench_support::seconds_since;

using bench_support::print_at_most;

size_t heapInUse() { return mallinfo2().uordblks; }

// The calling thread's processor time: a paint runs on it alone, and the machine's other work
// (the bench shares it) must not count as paint.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <typename F>
double timed(F&& f) {
  const auto start = BenchClock::now();
  f();
  return seconds_since(start);
}

using bench_support::best_seconds;

bool waitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 600'000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const size_t fileCount = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const size_t carveCount = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200'000;
  const QLocale locale(QStringLiteral("nl_NL"));
  bool ok = true;

  const std::vector<app::CatalogFileEntry> files = app_test::manyCatalogFiles(fileCount);
  const std::vector<app::CarvedFileEntry> carves = app_test::manyCarvedFiles(carveCount);
  std::printf("%zu catalogued files, %zu carved files\n", files.size(), carves.size());

  // 1. The build against a sort-key sort of the same names.
  const double reference = best_seconds(3, [&] {
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(files.size());
    for (const auto& file : files)
      keys.push_back(collator.sortKey(QString::fromUtf8(file.fileName.data(), qsizetype(file.fileName.size()))));
    std::vector<uint32_t> order(keys.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a].compare(keys[b]) < 0; });
  });
  size_t copied = 0;
  const double build =
      best_seconds(3, [&] { copied = app::RecoveryFindings::build(files, carves, locale).copiedCount(); });
  std::printf("findings: %zu copied\n", copied);
  {
    app::FindingsInput input;
    const double gather = timed([&] { input.gatherFiles(files, 0, files.size()); input.gatherCarves(carves, 0, carves.size()); });
    const double order = timed([&] { (void)app::RecoveryFindings::order(std::move(input), locale); });
    std::printf("  (gather %.3f s, order %.3f s)\n", gather, order);
  }
  ok &= print_at_most("building the findings / sort-key sort of the names (ratio)", build / reference, 1.5, "", 72);
  std::printf("  (build %.3f s, sort-key sort %.3f s)\n", build, reference);

  // 5. What the findings keep, per row.
  {
    const size_t before = heapInUse();
    auto kept = std::make_unique<app::RecoveryFindings>(app::RecoveryFindings::build(files, carves, locale));
    const size_t after = heapInUse();
    const double perRow = double(after - std::min(after, before)) / double(files.size() + carves.size());
    ok &= print_at_most("the findings' own memory per catalogued or carved file (bytes)", perRow, 64, " B", 72);
  }

  // 2. "Alles" and the summary against inserting the same ids into a set.
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  model.setSimpleCatalogFiles(files);
  model.setSimpleCarveFiles(carves);
  app::RecoveryFindingsSource source(model, locale);
  // The copied card and the bar, as the page has them: they read the counts and the summary on
  // every change of the choice or the findings, and that reading counts in the stalls below.
  app::CopiedGroup card(source);
  app::RecoveryBar bar(source, {});
  if (!waitUntil([&] { return !source.building() && source.builds() > 0; })) {
    std::printf("the findings were never built\n");
    return 1;
  }
  const std::vector<app::FindingEntry> all = source.findings().allCopied();
  const double inserting = best_seconds(3, [&] {
    std::set<int> files, carves;
    for (const auto& e : all) (e.kind == app::FindingEntry::Kind::file ? files : carves).insert(int(e.id));
  });
  // The reference freed a million set nodes on this thread; glibc sorts such small free blocks
  // on a later, larger allocation, which would land inside "Alles" below. Sorted now instead.
  malloc_trim(0);
  app_test::StallProbe allProbe;
  double choosing = 1e300;
  for (int round = 0; round < 3; ++round) {
    source.selectAllCopied(false);  // "Geen", built the same way
    (void)waitUntil([&] { return !source.choosing(); });
    // As the button does it: the sets are built on a worker and swapped in while the event loop
    // is served; the counts and summary are then read as the card and bar read them.
    choosing = std::min(choosing, timed([&] {
                          source.selectAllCopied(true);
                          (void)waitUntil([&] { return !source.choosing(); });
                          (void)source.chosenCopiedTotal();
                          (void)source.summary();
                        }));
  }
  QCoreApplication::processEvents();
  ok &= print_at_most("\"Alles\" on the copied card and its summary / set insertion (ratio)", choosing / inserting, 3,
                      "", 72);
  std::printf("  (choosing %.3f s, set insertion %.3f s, %zu chosen)\n", choosing, inserting,
              model.simpleSelectedFileIds().size() + model.simpleSelectedCarveIds().size());
  std::printf("%-72s %lld ms (goal %lld ms)\n", "longest GUI stall during \"Alles\" and \"Geen\" (wall)",
              static_cast<long long>(allProbe.longestWallGap().count()),
              static_cast<long long>(app_test::benchStallGoal.count()));
  std::printf("  (less the time the GUI thread waited for a processor: %lld ms)\n",
              static_cast<long long>(allProbe.longestGap().count()));

  // 3. The findings rebuilt once a second for 10 s.
  {
    app_test::StallProbe probe;
    const uint64_t first = source.builds();
    QElapsedTimer clock;
    clock.start();
    qint64 next = 0;
    while (clock.elapsed() < 10'000) {
      if (clock.elapsed() >= next) {
        // The catalog announced again, as a poll of the search does; nothing is copied.
        model.edit<app::AppModel::Property::simpleCatalogFiles>([](auto&) {});
        next += 1000;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    waitUntil([&] { return !source.building(); });
    std::printf("%-72s %lld ms (goal %lld ms; %llu builds)\n", "longest GUI stall while rebuilding once a second (wall)",
                static_cast<long long>(probe.longestWallGap().count()),
                static_cast<long long>(app_test::benchStallGoal.count()),
                static_cast<unsigned long long>(source.builds() - first));
    std::printf("  (less the time the GUI thread waited for a processor: %lld ms)\n",
                static_cast<long long>(probe.longestGap().count()));
  }

  // 4. An open section of a million shown rows, scrolled page by page.
  {
    app::FindingsListModel rows(source, app::CatalogCategory::video);
    rows.showMore(rows.entries().size() / app::FindingsListModel::pageSize + 1);
    app::FindingsListView view(rows);
    view.resize(1240, app::FindingsListView::maximumHeight);
    view.show();
    QCoreApplication::processEvents();
    const size_t before = heapInUse();
    QScrollBar* bar = view.verticalScrollBar();
    double longest = 0;
    double longestWall = 0;
    int pages = 0;
    // Page after page from the top, then pages spread over the whole list.
    auto paintAt = [&](int value) {
      bar->setValue(value);
      const double start = threadSeconds();
      longestWall = std::max(longestWall, timed([&] { view.viewport()->repaint(); }));
      longest = std::max(longest, threadSeconds() - start);
      ++pages;
    };
    view.viewport()->repaint();  // the first paint loads the faces; scrolling is what is measured
    for (int i = 0; i < 300; ++i) paintAt(bar->value() + bar->pageStep());
    for (int i = 0; i <= 300; ++i) paintAt(int(int64_t(bar->maximum()) * i / 300));
    const double perShownRow = double(heapInUse() - std::min(heapInUse(), before)) / double(rows.rowCount());
    std::printf("section of %d rows, %d pages painted, %zu rows made\n", rows.rowCount(), pages, rows.madeRows());
    ok &= print_at_most("longest paint of a page of the section (ms)", longest * 1000, 16, " ms", 72);
    std::printf("  (on the wall clock, with the machine's other work: %.3f ms)\n", longestWall * 1000);
    ok &= print_at_most("the section's own memory per shown row after scrolling (bytes)", perShownRow, 64, " B", 72);
  }
  return ok ? 0 : 1;
}
