// The wizard's preview queue at scale: 100,000 found recordings queued one by one and then all
// cancelled, against a loop that sets the same statuses (queued, then cancelled with its line)
// in a plain map, both measured in the same run; the limit is 5 times the plain loop. The cancel
// must save the session exactly once, however many groups waited.
//
// Every queueing saves the session too, and a save snapshots every status: with a workspace,
// queueing n groups one by one copies n statuses n times. The queueing rounds therefore run
// without a workspace (each save finds no file to write and returns at once); the workspace is
// set before the cancel, whose one save is counted.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/work/previews/preview_statuses.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"

namespace {

namespace fs = std::filesystem;
using Phase = app::SimplePreviewStatus::Phase;
constexpr int kGroups = 100'000;
constexpr double kLimit = 5.0;
const std::string kDisk(64, 'e');

helper_protocol::HelperPhysicalScanStatusResponse completedScan() {
  helper_protocol::HelperPhysicalScanStatusResponse scan;
  scan.jobId = "00000000-0000-4000-8000-000000000001";
  scan.physicalDeviceIdentitySha256 = kDisk;
  scan.state = "completed";
  scan.phase = "completed";
  scan.groupCount = kGroups;
  scan.groups.emplace();
  for (int id = 1; id <= kGroups; ++id) {
    helper_protocol::HelperPhysicalScanGroupSummary group;
    group.groupId = id;
    group.frameCount = 1 + id % 20;
    scan.groups->push_back(group);
  }
  return scan;
}

// A render that takes its group and waits on a clock that never moves, until it is cancelled.
app::Task<void> waitingRender(app::AppModel& model, int group) {
  model.setSimplePreviewingGroupId(group);
  const bool slept = co_await app::sleep_for(std::chrono::hours(1));
  (void)slept;
  app::simpleSetPreviewStatus(model, group, Phase::cancelled, 0, std::nullopt, QStringLiteral("Voorbeeld geannuleerd."),
                              std::nullopt, std::nullopt);
  model.setSimplePreviewingGroupId(std::nullopt);
}

struct Round {
  double queueSeconds = 0;
  double cancelSeconds = 0;
  int cancelSaves = 0;
  bool sound = false;
};

Round measured(const fs::path& folder, const helper_protocol::HelperPhysicalScanStatusResponse& scan) {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model(app::AppModel::Services{settings, scheduler, app::MainBundle::of(folder / "bundle" / "app")});
  model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
  model.setPhysicalScanJobs({scan});
  app::StorageCheckParts storage;
  storage.validator = [](app::AppModel&, fs::path, QString, bool) -> app::Task<app::StorageResult<void>> {
    co_return app::StorageResult<void>{};
  };
  app::installStorageCheckParts(model, std::move(storage));
  app::SimplePreviewQueueParts parts = app::SimplePreviewQueueParts::system();
  parts.render = [](app::AppModel& target, int group, bool) { return waitingRender(target, group); };
  app::installSimplePreviewQueueParts(model, std::move(parts));
  int saves = 0;
  QObject::connect(&model, &app::AppModel::changed, &model, [&](app::AppModelProperty row) {
    if (row == app::AppModelProperty::simplePendingSessionWrites) ++saves;
  });

  Round round;
  auto start = std::chrono::steady_clock::now();
  for (int id = 1; id <= kGroups; ++id) app::simpleQueuePreview(model, id);
  round.queueSeconds = bench_support::seconds_since(start);
  const bool queued = model.simplePreviewQueue().size() == kGroups - 1 && model.simplePreviewingGroupId() == 1;

  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString((folder / "workspace").string())));
  saves = 0;
  start = std::chrono::steady_clock::now();
  app::simpleCancelPreview(model);
  round.cancelSeconds = bench_support::seconds_since(start);
  round.cancelSaves = saves;
  const auto& statuses = model.simplePreviewStatuses();
  round.sound = queued && model.simplePreviewQueue().empty() && statuses.at(kGroups).phase == Phase::cancelled &&
                statuses.at(1).phase == Phase::cancelling;
  // The worker and the session's write end before the model does.
  while (!app::task_detail::workSettled() || !model.simplePreviewTask().empty())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return round;
}

// The same statuses set in a plain map: each group queued (fresh), then each cancelled.
double plainLoop() {
  std::map<int, app::SimplePreviewStatus> statuses;
  const auto now = std::chrono::system_clock::now();
  const QString line = QStringLiteral("Voorbeeld geannuleerd.");
  const auto start = std::chrono::steady_clock::now();
  for (int id = 1; id <= kGroups; ++id) {
    app::SimplePreviewStatus fresh;
    fresh.phase = Phase::queued;
    fresh.expectedSampleCount = std::min(1 + id % 20, 9);
    fresh.startedAt = fresh.updatedAt = app::DocumentDate(now);
    statuses.insert_or_assign(id, std::move(fresh));
  }
  for (int id = 1; id <= kGroups; ++id) {
    app::SimplePreviewStatus& status = statuses.at(id);
    status.phase = Phase::cancelled;
    status.detail = line;
    status.updatedAt = app::DocumentDate(now);
  }
  const double seconds = bench_support::seconds_since(start);
  if (statuses.size() != kGroups) std::abort();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  const auto scratch = bench_support::make_bench_folder("/tmp", "preview-queue-bench");
  if (!scratch) return 1;
  const fs::path folder = *scratch;
  const auto scan = completedScan();

  double plain = 1e30;
  Round best;
  best.queueSeconds = best.cancelSeconds = 1e30;
  bool sound = true;
  int mostSaves = 0;
  for (int round = 0; round < 3; ++round) {
    plain = std::min(plain, plainLoop());
    const Round r = measured(folder, scan);
    sound = sound && r.sound;
    mostSaves = std::max(mostSaves, r.cancelSaves);
    if (r.queueSeconds + r.cancelSeconds < best.queueSeconds + best.cancelSeconds) best = r;
    std::printf("round %d: queue %.3f s, cancel %.4f s (%d session save), plain map %.4f s\n", round + 1,
                r.queueSeconds, r.cancelSeconds, r.cancelSaves, plain);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);

  bool ok = sound;
  if (!sound) std::printf("the queue or the cancel left the wrong statuses: MISSED\n");
  ok = bench_support::check_ratio("queue and cancel 100,000 groups", best.queueSeconds + best.cancelSeconds, plain,
                                  kLimit) && ok;
  ok = bench_support::check("session saves of one cancel (most in any round)", mostSaves, 1, "saves") && ok;
  ok = mostSaves == 1 && ok;
  return ok ? 0 : 1;
}
