// A chosen fragment exported as a rebuilt BRAW file, as the export does it: a fragment of 2,000
// coded frames read in windows of 700 (the helper's hand-over is a copy of each window's pack),
// held to its plan, gathered, rebuilt by the real engine around its reference, every frame
// decoded by the real 5.1 frame validator on the stand-in SDK, and published with its report;
// against the same synthesis and the same validator batches called directly through the engine
// client in the same run (best of three each). And the copy of packs into one frame pack
// (`append`) against `cp` of the same packs (about 1 GiB) in the same run:
//  - append at most 1.2 x cp;
//  - the export at most 1.2 x the direct calls;
//  - the peak resident growth during the export at most 64 MiB (the validators are processes of
//    their own);
//  - the GUI thread's longest stall during the export, printed against the 50 ms goal.
//
// Needs root: the validator accepts the SDK only root-owned in the machine's library folder, so
// the stand-in is installed into a scratch folder and bound over /opt in a mount namespace of
// this process's own; the machine's /opt is never changed.
//
//   app_braw_fragment_export_bench [folder, default the system's temporary folder]
//
// Its files go into a folder of its own made inside the one given, removed at the end.
//
// Exits 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/base/core/task_scheduler.h"
#include "app/clients/engine/engine_client.h"
#include "app/work/fragments/fragment_export.h"
#include "app/records/fragments/fragment_braw_export.h"
#include "common/sha256.h"
#include "support/bench_folder.h"
#include "support/bundle_builders.h"
#include "support/coded_recording.h"
#include "support/fragment_builders.h"
#include "support/limit_check.h"
#include "support/real_validator_bundle.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/stand_in_sdk.h"
#include "support/stall_probe.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;
namespace recording = app_test::coded_recording;
using Clock = std::chrono::steady_clock;

constexpr int64_t kFrames = 2'000;
constexpr int64_t kWindow = 700;
constexpr int kRounds = 3;
constexpr int kPacks = 8;
constexpr size_t kPackBytes = 134'217'728;  // 8 x 128 MiB = 1 GiB
const std::string kScan = "0000002d-0000-4000-8000-000000000000";

std::string installedSdk;  // the scratch installation, removed however the bench ends
std::string ownFolder;     // the bench's folder inside the one given, the same

void removeInstallation() {
  std::error_code ignored;
  if (!ownFolder.empty()) fs::remove_all(ownFolder, ignored);
  if (installedSdk.empty()) return;
  fs::remove_all(installedSdk, ignored);
}

[[noreturn]] void cannotRun(const std::string& why) {
  std::fprintf(stderr, "app_braw_fragment_export_bench cannot run: %s\n", why.c_str());
  removeInstallation();
  std::exit(2);
}

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) cannotRun("cannot write " + file.string());
}

using bench_support::seconds_since;

std::string frameDigest(int64_t n) { return common::sha256_hex("frame " + std::to_string(n)); }


}  // namespace

int main(int argc, char** argv) {
  if (::geteuid() != 0) cannotRun("installing the stand-in SDK root-owned, as the validator demands, needs root");
  const auto sdkFolder = bench_support::make_bench_folder("/run", "dovrin-bench-sdk");
  if (!sdkFolder) cannotRun("no scratch folder under /run");
  const std::string destdir = *sdkFolder;
  installedSdk = destdir;
  // Before any thread exists: a namespace is the whole process's.
  if (const std::string why = bench_support::installStandInSdk(destdir, DOVRIN_CMAKE_COMMAND, DOVRIN_BUILD_DIR);
      !why.empty())
    cannotRun(why);

  QCoreApplication application(argc, argv);
  const auto made =
      bench_support::make_bench_folder(argc > 1 ? argv[1] : fs::temp_directory_path().string(), "braw-fragment-export-bench");
  if (!made) cannotRun("no folder of its own inside the one given");
  ownFolder = *made;
  const fs::path root = ownFolder;

  // 1. append against cp of the same packs.
  bool appendOk = false;
  {
    const fs::path packs = root / "packs";
    fs::create_directories(packs);
    std::string bytes(kPackBytes, '\0');
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 131) >> 7);
    for (int k = 0; k < kPacks; ++k) writeFile(packs / ("pack-" + std::to_string(k)), bytes);
    bytes.clear();
    bytes.shrink_to_fit();
    double appendBest = 1e30, cpBest = 1e30;
    for (int round = 0; round < kRounds; ++round) {
      const fs::path target = root / "appended.bin";
      fs::remove(target);
      writeFile(target, "");
      auto start = Clock::now();
      for (int k = 0; k < kPacks; ++k) {
        const auto appended = app::FragmentBrawExport::append((packs / ("pack-" + std::to_string(k))).string(),
                                                              target.string(), UINT64_MAX, app::CancellationToken());
        if (!appended.ok()) cannotRun("append failed");
      }
      appendBest = std::min(appendBest, seconds_since(start));
      fs::remove(target);
      const fs::path copies = root / "copies";
      fs::remove_all(copies);
      fs::create_directories(copies);
      start = Clock::now();
      std::vector<std::string> command = {"/bin/cp"};
      for (int k = 0; k < kPacks; ++k) command.push_back((packs / ("pack-" + std::to_string(k))).string());
      command.push_back(copies.string());
      if (!bench_support::run_program(command)) cannotRun("cp failed");
      ::sync();  // append flushes its target: cp's copies are flushed too
      cpBest = std::min(cpBest, seconds_since(start));
      fs::remove_all(copies);
    }
    fs::remove_all(packs);
    appendOk = bench_support::check_ratio("append of 8 packs of 128 MiB / cp and sync of the same packs",
                                                     appendBest, cpBest, 1.2);
    std::printf("(append %.3f s, cp %.3f s)\n", appendBest, cpBest);
  }

  // 2. The export against the same engine calls made directly.
  const app_test::EngineBundle bundle = app_test::realValidatorBundle(root / "bundle", DOVRIN_FRAMEVERIFY_5_1);
  const auto engine = app_test::realValidatorClient(bundle);
  const fs::path templateFile = root / "template.braw";
  writeFile(templateFile, recording::referenceTemplate());
  const std::string profileHash = common::sha256_hex(recording::referenceTemplate());
  const int64_t lanes = app::DecodeClip{}.lanes();
  const fs::path wholePack = root / "whole.frames.bin";
  writeFile(wholePack, recording::framePack(0, kFrames));

  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.width = recording::width;
  group.height = recording::height;
  group.sliceColumns = recording::sliceColumns;
  group.sliceRows = recording::sliceRows;
  group.frameCount = kFrames;
  group.totalValidatedFrameBytes = fs::file_size(wholePack);

  app::SceneFragmentPlan plan;
  plan.groupID = 1;
  plan.profileHash = profileHash;
  plan.scanID = kScan;
  plan.version = 4;
  std::vector<app::SceneSourceFrame> sources;
  std::string joined;
  for (int64_t n = 0; n < kFrames; ++n) {
    plan.frameIndices.push_back(n);
    sources.push_back({n, frameDigest(n)});
    joined += frameDigest(n);
  }
  plan.sourceFrames = sources;
  plan.packHash = common::sha256_hex(joined);

  // The windows' packs as the helper would hand them over, made before anything is timed; a
  // window's hand-over is a hard link to its pack, so the export's time is its own.
  const fs::path windows = root / "windows";
  fs::create_directories(windows);
  for (int64_t lower = 0; lower < kFrames; lower += kWindow)
    writeFile(windows / std::to_string(lower), recording::framePack(lower, std::min(kWindow, kFrames - lower)));

  double exportBest = 1e30;
  uint64_t exportPeakGrowth = 0;
  std::chrono::milliseconds stall{0};
  auto exportRound = [&](int round) {
    const fs::path workspace = root / ("workspace-" + std::to_string(round));
    const fs::path output = root / ("output-" + std::to_string(round));
    const fs::path hands = root / ("hands-" + std::to_string(round));
    fs::create_directories(workspace);
    fs::create_directories(output);
    app::BrawExportParts parts;
    parts.windowFrames = [](const helper_protocol::HelperPhysicalScanGroupSummary&) { return kWindow; };
    parts.extractChunk = [&](app::FrameRange range) -> app::Task<app::ChunkResult> {
      app::ExtractedChunk chunk;
      chunk.range = range;
      chunk.artifact = hands / std::to_string(range.lower);
      fs::create_directories(chunk.artifact);
      chunk.pack = chunk.artifact / "group-1.frames.bin";
      fs::create_hard_link(windows / std::to_string(range.lower), chunk.pack);
      for (int64_t n = range.lower; n < range.upper; ++n) chunk.frameHashes.append(frameDigest(n));
      chunk.scanJobId = kScan;
      chunk.extractionId = "x-" + std::to_string(range.lower);
      co_return chunk;
    };
    parts.discardExtraction = [](std::optional<fs::path> artifact, std::string, std::string) {
      if (artifact) fs::remove_all(*artifact);
    };
    parts.synthesizeVideoOnly = [&](const app::engine_commands::SynthesizeVideoOnly& c, const app::CancellationToken& t) {
      return engine->synthesizeVideoOnly(c, t);
    };
    parts.synthesizeWithSound = [&](const app::engine_commands::SynthesizeWithSound& c, const app::CancellationToken& t) {
      return engine->synthesizeWithSound(c, t);
    };
    parts.sdkFrameBatches = [&](const fs::path& clip, const std::vector<app::FrameBatch>& batches,
                                const fs::path& directory, const app::CancellationToken& t) {
      return engine->sdkFrameBatches(clip, batches, directory, t);
    };
    parts.freeSpace = [](const fs::path& folder) { return app::freeSpace(folder); };
    parts.validateDestination = [](fs::path) -> app::Task<app::StorageResult<void>> {
      co_return app::StorageResult<void>();
    };
    parts.lanes = [lanes] { return lanes; };
    parts.showMessage = [](QString) {};
    parts.statedLead = [](const fs::path&) { return std::optional<int>(); };

    app::BrawFragmentExport input;
    input.fragment = app_test::validFragment("g1-f0-" + std::to_string(kFrames - 1), kFrames);
    input.plan = plan;
    input.selection.scanID = kScan;
    input.group = group;
    input.profileTemplate = {QUrl::fromLocalFile(QString::fromStdString(templateFile.string())),
                             {recording::width, recording::height}};
    input.workspace = workspace;
    input.destination = output;
    input.output = output;
    app::StageTimings timing{"export_fragment", 1, kFrames, "bench"};

    QObject receiver;
    std::optional<app::BrawExportResult> result;
    auto run = [](app::Task<app::BrawExportResult> task, std::optional<app::BrawExportResult>& out) -> app::Task<void> {
      out = co_await std::move(task);
    };
    const uint64_t before = bench_support::status_bytes("VmRSS");
    bench_support::reset_peak_resident();
    app_test::StallProbe probe;
    const auto start = Clock::now();
    const app::TaskHandle handle =
        app::start(&receiver, app::systemScheduler(), run(app::exportBrawFragment(input, timing, parts), result));
    while (!handle.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    exportBest = std::min(exportBest, seconds_since(start));
    stall = std::max(stall, probe.longestWallGap());
    for (const auto& [stage, seconds] : timing.seconds) std::printf("  %s %.3f s", stage.c_str(), seconds);
    std::printf("  (round %d: %.3f s)\n", round + 1, seconds_since(start));
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    exportPeakGrowth = std::max(exportPeakGrowth, peak > before ? peak - before : 0);
    if (!result || !result->ok())
      cannotRun("the export failed: " + (result ? result->error().description().toStdString() : std::string("no end")));
    fs::remove_all(workspace);
    fs::remove_all(output);
    fs::remove_all(hands);
  };

  std::vector<app::FrameBatch> batches;
  for (int64_t first = 0; first < kFrames; first += 9) {
    app::FrameBatch batch;
    for (int64_t k = first; k < std::min(kFrames, first + 9); ++k) batch.push_back(k);
    batches.push_back(batch);
  }
  double directBest = 1e30;
  auto directRound = [&](int round) {
    const fs::path folder = root / ("direct-" + std::to_string(round));
    fs::create_directories(folder);
    const auto start = Clock::now();
    std::async(std::launch::async, [&] {
      const app::CancellationToken token;
      app::engine_commands::SynthesizeVideoOnly command{wholePack, templateFile, folder / "direct.braw",
                                                        folder / "direct.json"};
      const auto synthesis = engine->synthesizeVideoOnly(command, token);
      if (!synthesis.ok()) cannotRun("the direct synthesis failed: " + synthesis.error().description().toStdString());
      for (const app::FrameWave& wave : app::DecodeLanes::waves(batches, lanes)) {
        const auto decoded = engine->sdkFrameBatches(folder / "direct.braw", wave, folder, token);
        if (!decoded.ok()) cannotRun("a direct wave failed: " + decoded.error().description().toStdString());
      }
    }).get();
    directBest = std::min(directBest, seconds_since(start));
    fs::remove_all(folder);
  };
  for (int round = 0; round < kRounds; ++round) {
    exportRound(round);
    directRound(round);
  }

  std::printf("%lld frames in windows of %lld; %lld lanes\n", static_cast<long long>(kFrames),
              static_cast<long long>(kWindow), static_cast<long long>(lanes));
  bool ok = appendOk;
  ok = bench_support::check_ratio("export of 2,000 frames / synthesis and batches directly", exportBest, directBest,
                                  1.2) && ok;
  ok = bench_support::check("peak resident growth during the export", exportPeakGrowth / 1048576.0, 64.0, "MiB") && ok;
  std::printf("%-70s %10lld ms (goal %lld ms) %s\n", "longest GUI-thread stall during the export",
              static_cast<long long>(stall.count()), static_cast<long long>(app_test::benchStallGoal.count()),
              stall <= app_test::benchStallGoal ? "ok" : "above the goal");

  ::umount2("/opt", MNT_DETACH);
  removeInstallation();
  return ok ? 0 : 1;
}
