// Scene preparation's controls and run steps at the scale of a full disk, in one run:
// - the GUI thread's share of resumePlannedPreparation over a scan of 100,000 groups, and the
//   plan's order of those groups (which a run asks before every group) worked out directly,
//   each against the 5 ms the GUI thread may spend on it;
// - publishing the catalog of 5,000 prepared groups (assembled, checked and written as
//   catalog.json) against `cp` writing the same catalog's bytes (target at most 3 x);
// - the longest wait of the GUI thread (a 5 ms timer) while 1,000 groups are published one
//   after another, against the 50 ms goal;
// - a whole preparation run of 10,000 groups through an instant scripted group stage (the order
//   worked out afresh before every group, every closing step written) against 10,000 sorts of
//   their frame counts (target at most 3 x), and the GUI thread's longest wait during a run of
//   2,000 such groups against the 50 ms goal.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/work/scene/preparation_run.h"
#include "app/records/scene/preparation_order.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/work/scene/scene_analysis.h"
#include "app/work/preparation/scene_preparation_run.h"
#include "support/fragment_builders.h"
#include "support/limit_check.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
using bench_support::check;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 100'000;
constexpr int kPublishedGroups = 5'000;
constexpr int kScriptedGroups = 1'000;
constexpr int kRunGroups = 10'000;
constexpr int kWatchedRunGroups = 2'000;
const std::string kDisk(64, 'a');
const std::string kScan = "0000002a-0000-4000-8000-000000000000";

using bench_support::seconds_since;

// Runs the events until the tasks have finished and every piece of file work has landed; keeps
// the longest single pass of the event loop.
void settle(const std::vector<app::TaskHandle>& tasks, double* longestPass = nullptr) {
  for (;;) {
    const auto start = Clock::now();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (longestPass) *longestPass = std::max(*longestPass, seconds_since(start));
    const bool finished = std::all_of(tasks.begin(), tasks.end(), [](const app::TaskHandle& t) { return t.finished(); });
    if (finished && app::task_detail::workSettled()) return;
  }
}

helper_protocol::HelperPhysicalScanGroupSummary group(int64_t id) {
  helper_protocol::HelperPhysicalScanGroupSummary g;
  g.groupId = id;
  g.frameCount = 2 + (id * 7919) % 5000;
  g.width = 3840;
  g.height = 2160;
  g.sliceColumns = 4;
  g.sliceRows = 2;
  return g;
}

app::PreparedGroupRecord record(int64_t id) {
  app::PreparedGroupRecord r;
  r.scanID = kScan;
  r.groupID = id;
  r.frameCount = 120;
  r.decodedFrames = 120;
  r.decodeContract = "decode-v3";
  r.fragments = {app_test::validFragment("g" + std::to_string(id) + "-f0-119")};
  return r;
}

app::Task<void> noReload(app::AppModel&, std::string, std::string) { co_return; }

// The instant group stage: the group prepared at once, without fragments, nothing written.
app::Task<app::PreparedGroupResult> instantStage(app::AppModel&, app::PreparationRun&,
                                                 const app::PreparationGroupWork& work, app::PreparationGroupScope&) {
  app::PreparedGroupRecord r;
  r.scanID = work.job.jobId;
  r.groupID = work.group.groupId;
  r.frameCount = work.group.frameCount;
  r.decodedFrames = work.group.frameCount;
  r.decodeContract = work.runContract.value_or("decode-v3");
  co_return r;
}

// Every neighbour of the run answers at once; the stage is instant.
app::PreparationRunParts instantParts() {
  app::PreparationRunParts p;
  p.installedRuntimeVersion = [] { return std::optional<std::string>("5.1"); };
  p.validateDestination = [](app::AppModel&, fs::path, bool) -> app::Task<app::StorageResult<void>> {
    co_return app::StorageResult<void>();
  };
  p.loadGroupPages = [](app::AppModel&) -> app::Task<void> { co_return; };
  p.learnReferenceProfiles = [](app::AppModel&, std::vector<helper_protocol::HelperPhysicalScanGroupSummary>,
                                app::PhysicalDeviceDescriptor) -> app::Task<std::set<std::string>> { co_return {}; };
  p.templateCandidates = [](app::AppModel&, app::PhysicalDeviceDescriptor) -> app::Task<std::vector<QUrl>> {
    co_return std::vector<QUrl>();
  };
  p.verifyEngine = [](app::AppModel&) -> app::Task<app::EngineResult<void>> { co_return app::EngineResult<void>(); };
  using Overviewed = common::Result<void, app::GroupExtractionFailure>;
  p.overview = [](app::AppModel&, app::RecordingOverview::OverviewRequest, app::RecordingOverview::TemplateLookup,
                  app::RecordingOverview::OverviewCheck) -> app::Task<Overviewed> { co_return Overviewed(); };
  p.groupStage = instantStage;
  p.reloadSelection = noReload;
  return p;
}

// One preparation run of a scan of `count` groups shown in the wizard; its seconds.
double preparationRun(app::AppModel& model, int count, const std::string& scanID) {
  helper_protocol::HelperPhysicalScanStatusResponse scan;
  scan.jobId = scanID;
  scan.physicalDeviceIdentitySha256 = kDisk;
  scan.state = "completed";
  scan.phase = "completed";
  scan.sourceSha256 = std::string(64, 'c');
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups;
  for (int64_t id = 1; id <= count; ++id) groups.push_back(group(id));
  scan.groups = groups;
  scan.groupCount = count;
  model.setPhysicalScanJobs({scan});
  model.setSelectedPhysicalScanJobId(QString::fromStdString(scanID));
  model.sceneAnalysis().setPlan(std::nullopt);
  const auto start = Clock::now();
  const app::TaskHandle run = app::start(&model, app::systemScheduler(), app::prepareSceneFragments(model, scanID));
  settle({run});
  const double took = seconds_since(start);
  if (model.sceneAnalysis().completedGroups() != count) {
    std::fprintf(stderr, "the run of %d groups prepared %lld\n", count,
                 static_cast<long long>(model.sceneAnalysis().completedGroups()));
    std::exit(1);
  }
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  bool ok = true;
  test_support::ScratchDir scratch;
  ::setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
  app::MemorySettingsStore settings;
  app::AppModel model{app::AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};

  app::PhysicalDeviceDescriptor disk;
  disk.identitySha256 = kDisk;
  model.setPhysicalDevices({disk});
  model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
  helper_protocol::HelperPhysicalScanStatusResponse scan;
  scan.jobId = kScan;
  scan.physicalDeviceIdentitySha256 = kDisk;
  scan.state = "completed";
  scan.phase = "completed";
  scan.sourceSha256 = std::string(64, 'c');
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups;
  for (int64_t id = 1; id <= kGroups; ++id) groups.push_back(group(id));
  scan.groups = groups;
  scan.groupCount = kGroups;
  model.setPhysicalScanJobs({scan});
  model.setSelectedPhysicalScanJobId(QString::fromStdString(kScan));

  // 1. Resuming a planned preparation: every group has its overview, half are prepared, so the
  //    whole order has to be worked out; the run it starts is a no-op.
  app::SceneAnalysisProgress& progress = model.sceneAnalysis();
  app::PreparationPlan plan;
  plan.scanID = kScan;
  for (int64_t id = kGroups; id > kGroups - 500; --id) plan.selected.push_back(id);
  progress.setPlan(plan);
  {
    app::SceneAnalysisProgress::SamplesMap samples;
    app::SceneAnalysisProgress::PreparedMap prepared;
    for (int64_t id = 1; id <= kGroups; ++id) {
      app::RecordingSamples s;
      s.groupID = id;
      s.images.push_back({"overview-" + std::to_string(id) + ".jpg", std::string(64, 'e')});
      samples.emplace(id, std::move(s));
      if (id % 2 == 0) prepared.emplace(id, record(id));
    }
    progress.setSamples(std::move(samples));
    progress.setPrepared(std::move(prepared));
  }
  int started = 0;
  app::ScenePreparationParts parts;
  parts.prepareSceneFragments = [&started](app::AppModel&, std::string) -> app::Task<void> {
    ++started;
    co_return;
  };
  app::installScenePreparationParts(model, std::move(parts));
  std::vector<double> resumeStarts;
  double resumeLongestPass = 0;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    const app::TaskHandle resuming = app::start(&model, app::systemScheduler(), app::resumePlannedPreparation(model));
    resumeStarts.push_back(seconds_since(start));
    settle({resuming, model.simpleAutomaticPreviewTask()}, &resumeLongestPass);
  }
  if (started != 5) {
    std::fprintf(stderr, "the planned preparation started %d runs, not 5\n", started);
    return 1;
  }
  std::vector<int64_t> order;
  std::vector<double> orders;
  {
    std::vector<int64_t> prepared;
    for (const auto& entry : progress.prepared()) prepared.push_back(entry.first);
    for (int round = 0; round < 5; ++round) {
      const auto start = Clock::now();
      order = app::preparationOrder(plan, groups, prepared, {});
      orders.push_back(seconds_since(start));
    }
  }
  if (order.size() != size_t(kGroups / 2)) {
    std::fprintf(stderr, "the order holds %zu groups\n", order.size());
    return 1;
  }

  // 2. Publishing 5,000 prepared groups.
  const fs::path root = *app::SceneAnalysisProgress::catalogRoot(kScan);
  fs::create_directories(root);
  const auto makeRun = [&](int64_t recordings) {
    app::PreparationRun::Start start;
    start.scanID = kScan;
    start.device = disk;
    start.root = root;
    start.recordings = recordings;
    return std::make_unique<app::PreparationRun>(model, start, noReload);
  };
  std::vector<double> publishes;
  {
    const auto run = makeRun(kPublishedGroups);
    app::PreparationRun::PreparedMap records;
    for (int64_t id = 1; id <= kPublishedGroups; ++id) records.emplace(id, record(id));
    run->setPrepared(std::move(records));
    for (int round = 0; round < 5; ++round) {
      const auto start = Clock::now();
      std::optional<app::PreparationRun::Publishing> published;
      // Kept in a variable: the task's frame refers to what the lambda captured.
      const auto publishOnce = [&]() -> app::Task<void> { published = co_await run->publishCatalog(); };
      const app::TaskHandle publishing = app::start(&model, app::systemScheduler(), publishOnce());
      settle({publishing});
      publishes.push_back(seconds_since(start));
      if (!published || !published->ok()) {
        std::fprintf(stderr, "publishing 5,000 groups failed\n");
        return 1;
      }
    }
  }
  const uint64_t catalogBytes = fs::file_size(root / "catalog.json");
  const std::string copy = "cp '" + (root / "catalog.json").string() + "' '" + (scratch.path() / "copy.json").string() + "'";
  bench_support::shell_seconds_or_exit(copy);
  std::vector<double> copies;
  for (int round = 0; round < 5; ++round) {
    fs::remove(scratch.path() / "copy.json");
    copies.push_back(bench_support::shell_seconds_or_exit(copy));
  }

  // 3. 1,000 groups published one after another, the GUI thread watched.
  std::chrono::milliseconds publishStall{};
  double scripted = 0;
  {
    fs::remove(root / "catalog.json");
    const auto run = makeRun(kScriptedGroups);
    app_test::StallProbe probe;
    const auto start = Clock::now();
    const auto publishAll = [&]() -> app::Task<void> {
      for (int64_t id = 1; id <= kScriptedGroups; ++id) {
        run->setPreparedGroup(record(id));
        const app::PreparationRun::Publishing published = co_await run->publishCatalog();
        if (!published.ok()) co_return;
      }
    };
    const app::TaskHandle publishing = app::start(&model, app::systemScheduler(), publishAll());
    settle({publishing});
    scripted = seconds_since(start);
    publishStall = probe.longestWallGap();
    if (!fs::exists(root / "catalog.json")) {
      std::fprintf(stderr, "the 1,000 groups were not published\n");
      return 1;
    }
  }

  // 4. Whole runs through the instant stage, against sorting their frame counts as often.
  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(scratch.path().string())));
  app::installPreparationRunParts(model, instantParts());
  const double runTime = preparationRun(model, kRunGroups, "0000002c-0000-4000-8000-000000000000");
  std::vector<int64_t> counts;
  for (int64_t id = 1; id <= kRunGroups; ++id) counts.push_back(group(id).frameCount);
  int64_t kept = 0;
  const double sorts = bench_support::best_seconds(1, [&] {
    for (int round = 0; round < kRunGroups; ++round) {
      std::vector<int64_t> sorted = counts;
      std::stable_sort(sorted.begin(), sorted.end());
      kept += sorted[size_t(round) % sorted.size()];
    }
  });
  if (kept == 0) return 1;
  std::chrono::milliseconds runStall{};
  {
    app_test::StallProbe probe;
    preparationRun(model, kWatchedRunGroups, "0000002d-0000-4000-8000-000000000000");
    runStall = probe.longestWallGap();
  }

  const double resumeGui = bench_support::median(resumeStarts);
  const double orderTime = bench_support::median(orders);
  const double publish = bench_support::median(publishes);
  const double cp = bench_support::median(copies);
  std::printf("%d groups: resume's GUI-thread start %.2f ms, longest event-loop pass %.2f ms, order %.2f ms\n",
              kGroups, resumeGui * 1e3, resumeLongestPass * 1e3, orderTime * 1e3);
  std::printf("%d prepared groups: publish %.2f ms, catalog %.2f MiB, cp %.2f ms; %d groups published one by one "
              "in %.2f s\n",
              kPublishedGroups, publish * 1e3, double(catalogBytes) / double(1 << 20), cp * 1e3, kScriptedGroups,
              scripted);
  ok &= check("resumePlannedPreparation: GUI-thread time before the worker", resumeGui * 1e3, 5, "ms");
  ok &= check("resumePlannedPreparation: longest event-loop pass", resumeLongestPass * 1e3, 5, "ms");
  check("order of 100,000 groups, if it ran on the GUI thread (it runs on a worker)", orderTime * 1e3, 5, "ms");
  ok &= check("publishing 5,000 groups / cp of the catalog's bytes", publish / cp, 3, "x");
  check("longest GUI-thread wait while 1,000 groups publish (goal)", double(publishStall.count()), 50, "ms");
  ok &= bench_support::check_ratio("run of 10,000 groups / 10,000 sorts", runTime, sorts, 3);
  check("longest GUI-thread wait during a run of 2,000 groups (goal)", double(runStall.count()), 50, "ms");
  return ok ? 0 : 1;
}
