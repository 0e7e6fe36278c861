// The overview records of a large card, against a plain measure of the same work in the same run
// (best of five each):
//  - loading 100,000 group records of one picture each with RecordingSamples::loadAll, against
//    `cat` reading the same files (handed to it by find and xargs): at most 1.5 x;
//  - the peak resident memory the load adds: at most 1 KiB per record + 16 MiB;
//  - the rebuilt recordings card's list of 10,000 waiting recordings, each strip with nine
//    pictures of its own (hard links to nine JPEG files), scrolled from top to bottom in a real
//    window: the event loop's longest stall against the 50 ms goal, no picture read on the GUI
//    thread, the picture loader's cache within 64 MiB.
// `cat` can spend far longer in the kernel per file than a plain read on some machines, so the
// same files read in-process (open, read, close) are timed too and printed beside it, without
// a verdict: the parse and checks are what that second ratio shows.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" app_recording_samples_bench
// (on another display, or offscreen, the list is measured there and the platform is printed).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/base/core/documents.h"
#include "app/views/lists/tests/rebuilt_card.h"
#include "app/records/scene/recording_samples.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRounds = 5;
constexpr int64_t kRecords = 100'000;
const std::string kScan = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

double best(const std::function<void()>& work) { return bench_support::best_seconds(kRounds, work); }

bool verdict(const char* what, double measured, double against, double limit) {
  return bench_support::check_ratio(what, measured, against, limit);
}

double peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);  // KiB on Linux
}

app::RecordingSamples record(int64_t group) {
  app::RecordingSamples r;
  r.scanID = kScan;
  r.groupID = group;
  r.images = {{"group-" + std::to_string(group) + "-0.jpg", std::string(64, 'c')}};
  return r;
}

}  // namespace

// The card's list of `strips` waiting recordings in a window, scrolled through.
bool scrollStrips(int strips) {
  app_test::Card card;
  if (!app_test::addWaitingStrips(card, strips)) {
    std::printf("the waiting recordings could not be laid out\n");
    return false;
  }
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  app::RebuiltGroup* group = card.group.release();  // the window owns it from here
  column->addWidget(group);
  column->addStretch(1);
  window.resize(1100, 1000);
  window.show();
  QTreeView& view = group->rowsView();
  app_test::serveUntil([&] { return view.isVisible() && view.model()->rowCount() == 5 + strips; });
  const app_test::ListScroll scrolled = app_test::scrollThrough(view, 25);
  const int reads = card.reads->load();
  card.loader.waitForWorkers();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  const bool within = card.loader.cachedBytes() <= app::PictureLoader::cacheBytes;
  const bool offGui = card.guiReads->load() == 0;
  std::printf("%d strips scrolled on %s: %d steps in %lld ms, %d pictures read during the scroll, %d in all\n", strips,
              qPrintable(QGuiApplication::platformName()), scrolled.steps, static_cast<long long>(scrolled.milliseconds),
              reads, card.reads->load());
  std::printf("%-44s %9lld bytes (limit %lld) %s\n", "picture cache after the scroll",
              static_cast<long long>(card.loader.cachedBytes()), static_cast<long long>(app::PictureLoader::cacheBytes),
              within ? "ok" : "MISSED");
  std::printf("%-44s %9d %s\n", "pictures read on the GUI thread", card.guiReads->load(), offGui ? "ok" : "MISSED");
  const bool calm = scrolled.longestWallGap <= app_test::benchStallGoal;
  std::printf("%-44s %9lld ms (goal %lld ms; %lld ms less waits for a processor) %s\n", "longest stall while scrolling",
              static_cast<long long>(scrolled.longestWallGap.count()),
              static_cast<long long>(app_test::benchStallGoal.count()),
              static_cast<long long>(scrolled.longestGap.count()), calm ? "ok" : "MISSED");
  return within && offGui && calm && reads > 0;
}

int main(int argc, char** argv) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path();
  fs::create_directories(app::RecordingSamples::overviewFolder(root));
  for (int64_t g = 1; g <= kRecords; ++g)
    test_support::ScratchDir::write_at(app::RecordingSamples::url(root, g).string(), app::documentText(record(g)));

  const double before = peakResidentKiB();
  size_t loaded = app::RecordingSamples::loadAll(root, kScan).size();
  const double added = peakResidentKiB() - before;
  const double allowed = static_cast<double>(kRecords) + 16 * 1024;
  const bool memory = added <= allowed;
  std::printf("%-44s %9.0f KiB (limit %.0f KiB) %s\n", "peak resident memory added by loadAll", added, allowed,
              memory ? "ok" : "MISSED");

  const std::string cat =
      "cd '" + app::RecordingSamples::overviewFolder(root).string() + "' && find . -maxdepth 1 -name 'group-*.json' -print0 | xargs -0 cat -- > /dev/null";
  const double measured = best([&] { loaded = app::RecordingSamples::loadAll(root, kScan).size(); });
  const double against = best([&] {
    if (std::system(cat.c_str()) != 0) std::fprintf(stderr, "cat failed\n");
  });
  const fs::path folder = app::RecordingSamples::overviewFolder(root);
  const double plain = best([&] {
    char buffer[4096];
    for (const auto& entry : fs::directory_iterator(folder)) {
      const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      while (::read(fd, buffer, sizeof buffer) > 0) {
      }
      ::close(fd);
    }
  });
  std::printf("%-44s %9.4f s against %9.4f s: ratio %6.2f (no limit; shown beside the target)\n",
              "loadAll / plain reads of the same files", measured, plain, measured / plain);
  std::printf("%zu of %lld records loaded\n", loaded, static_cast<long long>(kRecords));
  const bool speed = verdict("loadAll / cat", measured, against, 1.5);

  // After the load's memory is measured: the application's own start-up is not the load's.
  QApplication application(argc, argv);
  const bool strips = scrollStrips(10'000);
  return speed && memory && strips && loaded == static_cast<size_t>(kRecords) ? 0 : 1;
}
