// The export of an extraction artifact without rebuilds, run on a worker while the GUI thread's
// event loop runs and answers every destination check (the worker waits on the GUI thread,
// never the reverse), against the tools' road over the same tree in the same run: `cp -r` of
// the "files" tree, `sync` of every copy and its folder, `sha256sum` of every copy.
//   - 4,096 files of 64 KiB (the helper's largest batch), and four files of 512 MiB;
//   - each at most 1.3 x the tools;
//   - the growth of peak resident memory at most 64 MiB + 2 KiB per entry;
//   - the GUI thread's longest stall reported against a 50 ms goal;
//   - 1,000 files of which a third are damaged, rebuilt by a scripted engine (every damaged
//     camera-RAW and picture file through all nine of its candidates): the GUI thread's longest
//     stall against the same 50 ms goal (the export's time beside the copies alone of the same
//     batch is printed).
// Usage: app_export_bench [SCRATCH] (default: a folder under the system's temporary folder).
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/work/export/original_file_export.h"
#include "app/work/export/rebuild_stage.h"
#include "support/artifact_builders.h"
#include "support/scripted_rebuilds.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
namespace ofe = app::OriginalFileExport;
constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;

struct Exported {
  double seconds = 0;
  double stallMilliseconds = 0;
  uint64_t residentGrowth = 0;
  int64_t copied = 0;
  bool ok = false;
};

Exported exportOnce(const fs::path& artifact, const fs::path& destination,
                    const std::optional<ofe::Rebuilds>& rebuilds = std::nullopt) {
  Exported out;
  const uint64_t before = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  QObject gui;
  QEventLoop loop;
  const app_test::StallProbe probe(std::chrono::milliseconds(1));
  // The guided restore's check of each location hops to the GUI thread and is waited for there.
  const ofe::Validate validate = [&gui](const fs::path& location) -> ofe::ExportStatus {
    bool accepted = false;
    QMetaObject::invokeMethod(
        &gui, [&] { accepted = !location.empty(); }, Qt::BlockingQueuedConnection);
    if (!accepted) return ofe::ExportError::invalidAsset();
    return {};
  };
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    ofe::ExportResult<ofe::Result> result =
        rebuilds ? ofe::copy(artifact, destination, rebuilds->references, validate, rebuilds->rebuild,
                             rebuilds->rebuildPictures, rebuilds->rebuildRaw, {}, rebuilds->playback, {})
                 : ofe::copy(artifact, destination, {}, validate, nullptr, nullptr, nullptr, {}, nullptr, {});
    out.ok = result.ok() && result->failures.empty();
    if (result.ok()) out.copied = result->copied;
    if (result.ok() && !result->failures.empty()) std::fprintf(stderr, "%s\n", qPrintable(result->failures.front()));
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  out.seconds = bench_support::seconds_since(start);
  out.stallMilliseconds = double(probe.longestWallGap().count());
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  out.residentGrowth = peak > before ? peak - before : 0;
  return out;
}

// cp -r of the tree, sync of every copy and every folder, sha256sum of every copy.
std::optional<double> toolsOnce(const fs::path& files, const fs::path& target) {
  auto copied = bench_support::run_timed({"cp", "-r", files.string(), target.string()});
  if (!copied) return std::nullopt;
  std::vector<std::string> syncing{"sync"};
  std::vector<std::string> hashing{"sha256sum"};
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    syncing.push_back(entry.path().string());
    if (entry.is_regular_file()) hashing.push_back(entry.path().string());
  }
  syncing.push_back(target.string());
  auto synced = bench_support::run_timed(syncing);
  auto hashed = bench_support::run_timed(hashing);
  if (!synced || !hashed) return std::nullopt;
  return copied->seconds + synced->seconds + hashed->seconds;
}

bool measure(const char* name, const fs::path& scratch, uint64_t count, uint64_t bytes) {
  const fs::path artifact = scratch / (std::string(name) + "-artifact");
  {
    app::test_support::ArtifactBuilder builder(artifact);
    for (uint64_t i = 0; i < count; ++i)
      builder.addSized("DCIM/" + std::to_string(100 + i / 999) + "CANON/C" + std::to_string(i) + ".MOV", bytes,
                       static_cast<uint32_t>(i + 1));
    builder.write();
  }
  bench_support::run_program({"sync"});
  const fs::path ours = scratch / (std::string(name) + "-ours");
  const fs::path theirs = scratch / (std::string(name) + "-tools");
  const Exported run = exportOnce(artifact, ours);
  fs::remove_all(ours);
  const auto tools = toolsOnce(artifact / "files", theirs);
  fs::remove_all(theirs);
  fs::remove_all(artifact);
  if (!run.ok || run.copied != static_cast<int64_t>(count) || !tools) {
    std::fprintf(stderr, "%s: a run failed (copied %lld)\n", name, static_cast<long long>(run.copied));
    return false;
  }
  std::printf("%s: export %.3f s, cp -r + sync + sha256sum %.3f s\n", name, run.seconds, *tools);
  bool ok = bench_support::check((std::string(name) + ": export / tools").c_str(), run.seconds / *tools, 1.3, "x");
  const double memoryLimit = double(64 * kMiB + 2 * kKiB * count) / kMiB;
  ok &= bench_support::check((std::string(name) + ": peak resident growth").c_str(),
                             double(run.residentGrowth) / kMiB, memoryLimit, "MiB");
  bench_support::check((std::string(name) + ": longest GUI-thread stall (goal)").c_str(), run.stallMilliseconds, 50.0,
                       "ms");
  return ok;
}

// A third of 1,000 files damaged; the scripted engine asks every run for a reference.
bool measureRebuilds(const fs::path& scratch) {
  const fs::path artifact = scratch / "rebuilds-artifact";
  {
    app::test_support::ArtifactBuilder builder(artifact);
    for (int i = 0; i < 1000; ++i) {
      auto& file = builder.addSized((i % 4 == 0 ? "C" : "M") + std::to_string(i) + (i % 4 == 0 ? ".CRM" : ".MP4"),
                                    16 * kKiB, static_cast<uint32_t>(i + 1));
      if (i % 3 == 0) file.validation.set("passed", false);
    }
    builder.write();
  }
  const Exported copies = exportOnce(artifact, scratch / "rebuilds-copies");
  fs::remove_all(scratch / "rebuilds-copies");
  app::test_support::ScriptedRebuilds engine;
  for (int i = 0; i < 5000; ++i) {
    engine.raw.push_back(app::test_support::ScriptedAnswer::nothing("needs_reference"));
    engine.pictures.push_back(app::test_support::ScriptedAnswer::nothing("needs_reference"));
  }
  std::vector<fs::path> references;
  for (int i = 0; i < 4; ++i)
    for (const char* kind : {".mov", ".crm"}) references.push_back(scratch / ("U" + std::to_string(i) + kind));
  const Exported run = exportOnce(artifact, scratch / "rebuilds-ours", engine.all(references));
  fs::remove_all(scratch / "rebuilds-ours");
  fs::remove_all(artifact);
  if (!run.ok || !copies.ok || run.copied != 1000) {
    std::fprintf(stderr, "rebuilds: a run failed (copied %lld)\n", static_cast<long long>(run.copied));
    return false;
  }
  std::printf("1000 files with rebuilds: export %.3f s (%zu engine runs), copies alone %.3f s\n", run.seconds,
              engine.calls.size(), copies.seconds);
  bench_support::check("1000 files with rebuilds: longest GUI-thread stall (goal)", run.stallMilliseconds, 50.0, "ms");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "app_export_bench";
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  bool ok = measure("4096 x 64 KiB", scratch, 4096, 64 * kKiB);
  ok &= measure("4 x 512 MiB", scratch, 4, 512 * kMiB);
  ok &= measureRebuilds(scratch);
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
