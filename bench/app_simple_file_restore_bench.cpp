// The guided file restore, in one run: planning every batch of 1,000,000 queued items (the rest
// handed on as a position) costs at most 2 times one loop summing their sizes; emptying a
// handed-over folder of 4,096 files in 200 folders (files 0400, folders 0500) costs at most 1.3
// times `find DIR -mindepth 1 -delete` of an identical writable tree; restoring 4,096 small
// files and one 2 GiB file that a scripted helper hands over in two batches (the restore's own
// copy with its receipts and their SHA-256, no rebuilds, the hand-overs kept for the reference)
// costs at most 1.3 times `cp -r` of the same trees plus `sha256sum` of the copies, its peak
// resident memory stays within 64 MiB above the model with its catalog loaded, and the GUI
// thread's longest stall during it is reported against the 50 ms goal. Each line prints its
// limit; the program exits with status 1 when one is missed.
//
//   app_simple_file_restore_bench [scratch folder]
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/base/core/settings_store.h"
#include "app/work/disks/tests/ready_model.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/restore/file_restore.h"
#include "app/records/wizard/staged_files.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/storage_paths.h"
#include "support/artifact_builders.h"
#include "support/handed_tree.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/scripted_helper.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
namespace sf = app::StagedFiles;
using BenchClock = std::chrono::steady_clock;

using bench_support::seconds_since;

bool line(const char* what, double ratio, double limit) {
  std::printf("%-60s %.3f (limit %.1f)%s\n", what, ratio, limit, ratio <= limit ? "" : "  MISSED");
  return bench_support::result_at_most(what, ratio, limit, "x");
}

using bench_support::best_seconds;

void makeTree(const fs::path& top, bool handedOver) {
  for (int folder = 0; folder < 200; ++folder) {
    const fs::path dir = top / "files" / std::to_string(folder);
    fs::create_directories(dir);
    for (int file = folder; file < 4'096; file += 200) {
      const fs::path path = dir / ("clip-" + std::to_string(file) + ".mov");
      std::ofstream(path, std::ios::binary) << "recovered bytes of a small file";
      if (handedOver) ::chmod(path.c_str(), 0400);
    }
    if (handedOver) ::chmod(dir.c_str(), 0500);
  }
  if (handedOver) {
    ::chmod((top / "files").c_str(), 0500);
    ::chmod(top.c_str(), 0500);
  }
  std::system("sync");
}

namespace hp = helper_protocol;

constexpr int kSmallFiles = 4'096;

// The extraction id of hand-over `n` and the folder the helper hands it over in.
std::string handOverId(int n) { return "00000000-0000-4000-8000-00000000900" + std::to_string(n); }
fs::path handOverFolder(int n) {
  return hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::fileExtraction, static_cast<uint32_t>(::getuid()),
                                      handOverId(n))
      .value();
}
constexpr uint64_t kLargeBytes = uint64_t{2} << 30;

// The two hand-overs: the small files in 200 folders, and the large file alone.
void makeHandOvers(const fs::path& small, const fs::path& large) {
  app::test_support::ArtifactBuilder first(small);
  for (int file = 0; file < kSmallFiles; ++file)
    first.addSized("DCIM/" + std::to_string(file % 200) + "/clip-" + std::to_string(file) + ".mov", 16'384,
                   static_cast<uint32_t>(file));
  first.write();
  app::test_support::ArtifactBuilder second(large);
  second.addSized("DCIM/long/A001.mov", kLargeBytes, 7);
  second.write();
  std::system("sync");
}

struct RestoreRun {
  double seconds = 0;
  int64_t copied = 0;
  QStringList failures;
  uint64_t peakAboveCatalog = 0;
  std::chrono::milliseconds longestStall{0};
};

// The model with a completed catalog of the 4,097 files, all selected, restored below
// `destination` through a scripted helper that hands over `small` and then `large`.
RestoreRun restore(const fs::path& scratch, const fs::path& small, const fs::path& large, const fs::path& destination) {
  const std::string socket = (scratch / "helper.sock").string();
  const std::string catalogId = "00000000-0000-4000-8000-000000000500";
  int started = 0;
  app_test::ScriptedHelper helper(socket, [&](const hp::RequestFrame& frame) {
    if (frame.operation != hp::Operation::startFileExtraction)
      return app_test::ScriptedReply{.body = app_test::acceptedStatusJson()};
    const auto request = hp::HelperJSON::decode<hp::HelperFileExtractionStartRequest>(frame.body).value();
    hp::HelperFileExtractionStatusResponse status;
    status.catalogId = catalogId;
    status.extractionId = handOverId(started);
    status.state = status.phase = "completed";
    status.requestedCount = status.extractedCount = status.passedValidationCount =
        static_cast<int64_t>(request.fileIds.size());
    status.artifactReady = true;
    status.artifactDirectory = (started++ == 0 ? small : large).string();
    return app_test::ScriptedReply{.body = hp::HelperJSON::encode(status).value()};
  });

  app::MemorySettingsStore settings;
  app::AppModel model{app::AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};
  app_test::makeHelperReady(model);
  app::JobWorkflowParts workflow;
  workflow.helperClient = app_test::scriptedClientOptions(socket, std::chrono::seconds(30));
  app::installJobWorkflowParts(model, std::move(workflow));
  app::StorageCheckParts storage;
  storage.validator = [](app::AppModel&, fs::path, QString, bool) -> app::Task<app::StorageResult<void>> {
    co_return app::StorageResult<void>{};
  };
  app::installStorageCheckParts(model, std::move(storage));
  app::SimpleFileRestoreParts parts = app::SimpleFileRestoreParts::system();
  parts.stagingVolume = scratch;
  parts.freeBytes = [](const fs::path&) -> std::optional<uint64_t> { return uint64_t{100} << 30; };
  parts.artifactMatches = [](const std::string&, const std::string&) { return false; };  // kept for cp -r
  parts.rebuilds = {};
  app::installSimpleFileRestoreParts(model, std::move(parts));

  hp::HelperFileCatalogStatusResponse catalog;
  catalog.catalogId = catalogId;
  catalog.state = "completed";
  model.setSimpleCatalog(catalog);
  app::model_rows::CatalogFiles files;
  std::set<int> selected;
  for (int id = 1; id <= kSmallFiles + 1; ++id) {
    app::CatalogFileEntry entry;
    entry.fileId = id;
    entry.fileName = "clip-" + std::to_string(id) + ".mov";
    entry.validDataLengthBytes = id <= kSmallFiles ? 16'384 : kLargeBytes;
    files.push_back(std::move(entry));
    selected.insert(id);
  }
  model.setSimpleCatalogFiles(std::move(files));
  model.setSimpleSelectedFileIds(std::move(selected));

  // The chosen disk the destination is checked against.
  app::PhysicalDeviceDescriptor device;
  device.identitySchema = 1;
  device.identitySha256 = std::string(64, 'a');
  device.deviceIdentifier = "sdb";
  device.mediaName = "Camera Card";
  device.wholeDisk = device.externalPhysical = true;
  model.setPhysicalDevices({device});
  model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(device.identitySha256));
  RestoreRun run;
  std::optional<app::SimpleFileRestoreSummary> summary;
  auto task = [](app::AppModel& model, fs::path destination, app::PhysicalDeviceDescriptor device,
                 std::optional<app::SimpleFileRestoreSummary>& out) -> app::Task<void> {
    auto restoring = app::simpleRestoreSelectedFiles(model, destination, device, std::nullopt);
    out.emplace(co_await std::move(restoring));
  };
  const uint64_t loaded = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  app_test::StallProbe probe;
  const auto start = BenchClock::now();
  const app::TaskHandle handle = app::start(&model, app::systemScheduler(), task(model, destination, device, summary));
  while (!summary && !handle.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  run.seconds = seconds_since(start);
  run.longestStall = probe.longestWallGap();
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  run.peakAboveCatalog = peak > loaded ? peak - loaded : 0;
  if (summary) {
    run.copied = summary->copied;
    run.failures = summary->failures;
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "app_simple_file_restore_bench";
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  bool ok = true;

  // Planning: 1,000,000 items of up to 64 MiB, a 100 GiB room and the 32 GiB budget.
  std::vector<sf::Sized<int64_t>> queue;
  queue.reserve(1'000'000);
  std::mt19937_64 random(7);
  for (int64_t id = 0; id < 1'000'000; ++id) queue.push_back({id, random() % (64ull << 20)});
  uint64_t batches = 0, planned = 0;
  const double planning = best_seconds(21, [&] {
    batches = planned = 0;
    size_t position = 0;
    const std::span<const sf::Sized<int64_t>> all(queue);
    while (position < all.size()) {
      const auto step = sf::next(all.subspan(position), sf::maximumBatchCount, sf::budgetCapBytes, 100ull << 30);
      position += step.rest;
      planned += step.batch.size();
      ++batches;
    }
  });
  volatile uint64_t sink = 0;
  const double summing = best_seconds(21, [&] {
    uint64_t total = 0;
    for (const auto& item : queue) total += item.bytes;
    sink = total;
  });
  std::printf("planning %llu batches of %llu items %.4f s, one summing loop %.4f s\n",
              static_cast<unsigned long long>(batches), static_cast<unsigned long long>(planned), planning, summing);
  ok &= planned == queue.size();
  ok &= line("planning every batch / one loop summing the sizes", planning / summing, 2.0);

  // Emptying a handed-over folder against find -delete.
  double emptying = 0, finding = 0;
  bool complete = true;
  for (int run = 0; run < 3; ++run) {
    const fs::path ours = scratch / ("ours-" + std::to_string(run));
    makeTree(ours, true);
    auto start = BenchClock::now();
    complete &= sf::empty(ours);
    emptying += seconds_since(start);
    const fs::path theirs = scratch / ("find-" + std::to_string(run));
    makeTree(theirs, false);
    const std::string command = "find '" + theirs.string() + "' -mindepth 1 -delete";
    start = BenchClock::now();
    complete &= std::system(command.c_str()) == 0;
    finding += seconds_since(start);
  }
  std::printf("emptying 3 x 4,096 files in 200 folders %.3f s (%s), find -delete %.3f s\n", emptying,
              complete ? "complete" : "INCOMPLETE", finding);
  ok &= complete;
  ok &= line("emptying a handed-over folder / find -mindepth 1 -delete", emptying / finding, 1.3);

  // The restore of 4,096 small files and one 2 GiB file against cp -r and sha256sum.
  // Where the helper hands its extractions over (on the system disk), as the client checks.
  const fs::path small = handOverFolder(0), large = handOverFolder(1);
  bench_support::remove_handed_tree(small.string());
  bench_support::remove_handed_tree(large.string());
  makeHandOvers(small, large);
  const RestoreRun run = restore(scratch, small, large, scratch / "restored");
  for (const QString& failure : run.failures) std::printf("  restore failure: %s\n", failure.toStdString().c_str());
  ok &= run.copied == kSmallFiles + 1 && run.failures.isEmpty();
  std::system("sync");
  const std::string reference = "cp -r '" + (small / "files").string() + "' '" + (scratch / "copied-small").string() +
                                "' && cp -r '" + (large / "files").string() + "' '" +
                                (scratch / "copied-large").string() + "' && find '" + (scratch / "copied-small").string() +
                                "' '" + (scratch / "copied-large").string() +
                                "' -type f -print0 | xargs -0 sha256sum > /dev/null";
  auto start = BenchClock::now();
  ok &= std::system(reference.c_str()) == 0;
  const double copying = seconds_since(start);
  std::printf("restoring %lld of 4,097 files (4,096 x 16 KiB, 1 x 2 GiB) %.2f s, cp -r + sha256sum %.2f s\n",
              static_cast<long long>(run.copied), run.seconds, copying);
  if (run.copied == kSmallFiles + 1)
    ok &= line("restoring the two batches / cp -r plus sha256sum of the copies", run.seconds / copying, 1.3);
  else
    bench_support::result_holds("restoring the two batches: every file copied", false);
  std::printf("%-60s %.1f MiB (limit 64.0)%s\n", "peak resident above the loaded catalog",
              double(run.peakAboveCatalog) / (1 << 20), run.peakAboveCatalog <= (uint64_t{64} << 20) ? "" : "  MISSED");
  ok &= bench_support::result_at_most("peak resident above the loaded catalog", double(run.peakAboveCatalog) / (1 << 20),
                                      64.0, "MiB");
  std::printf("%-60s %lld ms (goal 50)%s\n", "longest GUI stall while restoring",
              static_cast<long long>(run.longestStall.count()), run.longestStall.count() <= 50 ? "" : "  over the goal");
  bench_support::remove_handed_tree(small.string());
  bench_support::remove_handed_tree(large.string());
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
