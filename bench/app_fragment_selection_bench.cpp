// The fragment selection over a full catalog, in one run:
// - the first load of 10,000 fragments with 2 GiB of previews (every preview and thumbnail
//   checked against its digest) against `sha256sum` of the same files, both from a warm page
//   cache (target at most 1.2 x);
// - a reload with nothing changed against that first load (target at most 0.05 x: kept digests
//   are not computed again);
// - the longest wait of the GUI thread (a 5 ms timer) during the first load and during 50
//   choices frozen side by side, against the 50 ms goal.
// The files are left to settle for a few seconds before the first load, as the files of an
// earlier preparation run have.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/clients/fragments/fragment_selection_model.h"
#include "support/fragment_builders.h"
#include "support/limit_check.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
using bench_support::check;
using Clock = std::chrono::steady_clock;

constexpr int kFragments = 10'000;
constexpr uint64_t kPreviewBytes = (2ull << 30) / kFragments;

using bench_support::seconds_since;

// Runs the events until the tasks have finished and every piece of file work has landed.
void settle(const std::vector<app::TaskHandle>& tasks) {
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const bool finished = std::all_of(tasks.begin(), tasks.end(), [](const app::TaskHandle& t) { return t.finished(); });
    if (finished && app::task_detail::workSettled()) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  bool ok = true;
  test_support::ScratchDir scratch;
  app_test::FragmentFolder folder(scratch.path() / "scan");
  std::string filler(kPreviewBytes, '\0');
  for (size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (int g = 1; g <= kFragments; ++g) {
    // Distinct bytes per preview: its number at the front.
    const std::string number = std::to_string(g);
    std::string preview = filler;
    preview.replace(0, number.size(), number);
    folder.add(g, 50, 25, 1, preview, "thumbnail " + number + std::string(4096, 't'));
  }
  folder.publish();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));

  const std::string hashAll = "cd '" + folder.root().string() +
                              "' && ls | grep -E '\\.(mp4|jpg)$' | xargs /usr/bin/sha256sum > /dev/null";
  bench_support::shell_seconds_or_exit(hashAll);  // warms the page cache for both
  const double tool = bench_support::shell_seconds_or_exit(hashAll);

  app::MemorySettingsStore settings;
  app::FragmentSelectionModel model(settings, app::systemScheduler());
  model.storageRoot = [&folder](const std::string&) { return folder.root(); };
  const auto load = [&model] {
    const app::TaskHandle loading = app::start(
        &model, app::systemScheduler(),
        model.load(app_test::FragmentFolder::scanID, app_test::FragmentFolder::sourceIdentity()));
    settle({loading});
  };

  double first = 0;
  std::chrono::milliseconds loadStall{};
  {
    app_test::StallProbe probe;
    const auto start = Clock::now();
    load();
    first = seconds_since(start);
    loadStall = probe.longestWallGap();
  }
  if (!model.catalog() || model.catalog()->fragments.size() != size_t(kFragments)) {
    std::fprintf(stderr, "the first load did not give the catalog: %s\n",
                 model.issue().value_or(QString()).toStdString().c_str());
    return 1;
  }
  std::vector<double> reloads;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    load();
    reloads.push_back(seconds_since(start));
  }
  const double reload = bench_support::median(reloads);

  std::chrono::milliseconds freezeStall{};
  double freezing = 0;
  {
    app_test::StallProbe probe;
    const auto start = Clock::now();
    std::vector<app::TaskHandle> choices;
    for (int g = 1; g <= 50; ++g)
      choices.push_back(
          app::start(&model, app::systemScheduler(), model.select("g" + std::to_string(g) + "-f0-49", true)));
    settle(choices);
    freezing = seconds_since(start);
    freezeStall = probe.longestWallGap();
  }
  if (!model.selection() || model.selection()->fragments.size() != 50) {
    std::fprintf(stderr, "the 50 choices did not land\n");
    return 1;
  }

  std::printf("%d fragments, %.2f GiB of previews: first load %.2f s, sha256sum %.2f s, reload %.3f s, "
              "50 choices %.2f s\n",
              kFragments, double(kPreviewBytes) * kFragments / double(1ull << 30), first, tool, reload, freezing);
  ok &= check("first load / sha256sum of the same files", first / tool, 1.2, "x");
  ok &= check("reload with nothing changed / first load", reload / first, 0.05, "x");
  check("longest GUI-thread wait during the first load (goal)", double(loadStall.count()), 50, "ms");
  check("longest GUI-thread wait during 50 choices (goal)", double(freezeStall.count()), 50, "ms");
  return ok ? 0 : 1;
}
