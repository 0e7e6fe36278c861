// One window of 600 coded frames decoded as the scene preparation decodes it (the real engine
// rebuilds the window around its reference, the real 5.1 frame validator decodes it on the
// stand-in SDK in waves of batches, every picture is kept as JPEG and recorded in the group's
// checkpoint, which is saved), against the same synthesis and the same validator batches called
// directly through the engine client in the same run (best of three each):
//  - the window at most 1.25 x the direct calls;
//  - the peak resident memory during the window at most lanes x 9 x 960 x 960 x 4 bytes + 128 MiB.
//
// Needs root: the validator accepts the SDK only root-owned in the machine's library folder, so
// the stand-in is installed into a scratch folder and bound over /opt in a mount namespace of
// this process's own; the machine's /opt is never changed.
//
//   app_decode_window_bench [scratch folder]
//
// Exits 1 when a target is missed, 2 when the bench could not run.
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
#include "app/work/scene/decode_window.h"
#include "common/sha256.h"
#include "support/bench_folder.h"
#include "support/bundle_builders.h"
#include "support/coded_recording.h"
#include "support/limit_check.h"
#include "support/real_validator_bundle.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/stand_in_sdk.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;
namespace recording = app_test::coded_recording;
using Clock = std::chrono::steady_clock;

constexpr int64_t kFrames = 600;
constexpr int kRounds = 3;
const std::string kScan = "0000002c-0000-4000-8000-000000000000";

std::string installedSdk;  // the scratch installation, removed however the bench ends

void removeInstallation() {
  if (installedSdk.empty()) return;
  std::error_code ignored;
  fs::remove_all(installedSdk, ignored);
}

[[noreturn]] void cannotRun(const std::string& why) {
  std::fprintf(stderr, "app_decode_window_bench cannot run: %s\n", why.c_str());
  removeInstallation();
  std::exit(2);
}

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) cannotRun("cannot write " + file.string());
}

using bench_support::seconds_since;


}  // namespace

int main(int argc, char** argv) {
  if (::geteuid() != 0) cannotRun("installing the stand-in SDK root-owned, as the validator demands, needs root");
  const auto made = bench_support::make_bench_folder("/run", "dovrin-bench-sdk");
  if (!made) cannotRun("no scratch folder under /run");
  const std::string destdir = *made;
  installedSdk = destdir;
  // Before any thread exists: a namespace is the whole process's.
  if (const std::string why = bench_support::installStandInSdk(destdir, DOVRIN_CMAKE_COMMAND, DOVRIN_BUILD_DIR);
      !why.empty())
    cannotRun(why);

  QCoreApplication application(argc, argv);
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "app_decode_window_bench";
  fs::remove_all(root);
  fs::create_directories(root);

  const app_test::EngineBundle bundle = app_test::realValidatorBundle(root / "bundle", DOVRIN_FRAMEVERIFY_5_1);
  const auto engine = app_test::realValidatorClient(bundle);

  const fs::path templateFile = root / "template.braw", pack = root / "group-1.frames.bin";
  writeFile(templateFile, recording::referenceTemplate());
  writeFile(pack, recording::framePack(0, kFrames));
  const std::string profileHash = common::sha256_hex(recording::referenceTemplate());
  const int64_t lanes = app::DecodeClip{}.lanes();

  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.width = recording::width;
  group.height = recording::height;
  group.sliceColumns = recording::sliceColumns;
  group.sliceRows = recording::sliceRows;
  group.frameCount = kFrames;
  group.totalValidatedFrameBytes = fs::file_size(pack);
  const app::SimplePreviewTemplate profile{QUrl::fromLocalFile(QString::fromStdString(templateFile.string())),
                                           {recording::width, recording::height}};

  // The window as the preparation decodes it; the helper's hand-over is a copy of the pack.
  double windowBest = 1e30;
  uint64_t windowPeakGrowth = 0;
  int64_t pictures = 0;
  auto windowRound = [&](int round) {
    const fs::path workspace = root / ("workspace-" + std::to_string(round));
    const fs::path folder = root / ("Fragments-" + std::to_string(round)) / "group-1";
    const fs::path hands = root / ("hands-" + std::to_string(round));
    fs::create_directories(workspace);
    fs::create_directories(folder);
    app::WindowDecodeParts parts;
    parts.stillWanted = [] { return true; };
    parts.extractChunk = [&](helper_protocol::HelperPhysicalScanGroupSummary, app::FrameRange range,
                             app::ExtractionMeasure) -> app::Task<app::ChunkResult> {
      app::ExtractedChunk chunk;
      chunk.range = range;
      chunk.artifact = hands;
      fs::create_directories(hands);
      chunk.pack = hands / "group-1.frames.bin";
      fs::copy_file(pack, chunk.pack);
      for (int64_t n = range.lower; n < range.upper; ++n) chunk.frameHashes.append(std::string(64, 'a'));
      chunk.scanJobId = kScan;
      chunk.extractionId = "x-0";
      co_return chunk;
    };
    parts.extractWholeGroup = [](helper_protocol::HelperPhysicalScanGroupSummary) -> app::Task<app::GroupExtractionResult> {
      co_return app::GroupExtractionFailure(app::SourceBlocksChanged{});
    };
    parts.discardExtraction = [](std::optional<fs::path> artifact, std::string, std::string) {
      if (artifact) fs::remove_all(*artifact);
    };
    parts.synthesize = [&](const fs::path& p, const fs::path& t, const app::DecodeClip& clip, const fs::path& report,
                           const app::CancellationToken& token) {
      return engine->synthesizeVideoOnly(p, t, clip, report, token);
    };
    parts.previewPictures = [&](const app::DecodeClip& clip, const std::vector<app::FrameBatch>& batches,
                                const fs::path& where, const app::CancellationToken& token) {
      return engine->previewPictures(clip, batches, where, token);
    };
    parts.lanes = [lanes] { return lanes; };
    parts.showMessage = [](QString) {};
    parts.showFramesDone = [](int64_t) {};

    app::SceneGroupCheckpoint checkpoint;
    checkpoint.scanID = kScan;
    checkpoint.sourceHash = std::string(64, 'c');
    checkpoint.groupID = 1;
    checkpoint.profileHash = profileHash;
    checkpoint.expectedFrames = kFrames;
    checkpoint.decoderHash = "decode-v3-sdk-5.1";
    checkpoint.engineHash = "pipeline-v3";
    checkpoint.damageSchema = 4;
    app::PreparationWindowGroup frames;
    frames.folder = folder;
    frames.checkpoint = std::move(checkpoint);
    for (int64_t n = 0; n < kFrames; ++n) frames.pendingFrames.insert(n);
    app::StageTimings timings{"prepare_group", 1, kFrames, "bench"};
    app::WindowDecodeGroup window{group, frames, {}, workspace, profile, timings};

    QObject receiver;
    app::ManualScheduler scheduler;
    std::optional<app::ChunkStepResult> result;
    auto run = [](app::Task<app::ChunkStepResult> task, std::optional<app::ChunkStepResult>& out) -> app::Task<void> {
      out = co_await std::move(task);
    };
    const uint64_t before = bench_support::status_bytes("VmRSS");
    bench_support::reset_peak_resident();
    const auto start = Clock::now();
    const app::TaskHandle handle =
        app::start(&receiver, scheduler, run(app::decodeWindow(app::FrameRange{0, kFrames}, false, window, parts), result));
    // Waiting for events, not polling: a polling loop would take a processor from the validator.
    while (!handle.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    windowBest = std::min(windowBest, seconds_since(start));
    for (const auto& [stage, seconds] : timings.seconds) std::printf("  %s %.3f s", stage.c_str(), seconds);
    std::printf("  (round %d: %.3f s)\n", round + 1, seconds_since(start));
    const uint64_t peak = bench_support::status_bytes("VmHWM");
    windowPeakGrowth = std::max(windowPeakGrowth, peak > before ? peak - before : 0);
    if (!result || !result->ok())
      cannotRun("the window failed: " + (result ? result->error().description().toStdString() : std::string("no end")));
    pictures = 0;
    for (int64_t n = 0; n < kFrames; ++n) pictures += frames.checkpoint.frame(static_cast<size_t>(n)).image ? 1 : 0;
  };

  // The same synthesis and the same waves of validator batches, called directly.
  std::vector<app::FrameBatch> batches;
  for (int64_t first = 0; first < kFrames; first += app::window_limits::batchFrames) {
    app::FrameBatch batch;
    for (int64_t k = first; k < std::min(kFrames, first + app::window_limits::batchFrames); ++k) batch.push_back(k);
    batches.push_back(batch);
  }
  double directBest = 1e30;
  auto directRound = [&](int round) {
    const fs::path folder = root / ("direct-" + std::to_string(round));
    fs::create_directories(folder);
    const auto start = Clock::now();
    // Off the GUI thread, as the engine client demands.
    std::async(std::launch::async, [&] {
      const app::CancellationToken token;
      const app::DecodeClip clip{folder / "decode.braw"};
      const auto synthesis = engine->synthesizeVideoOnly(pack, templateFile, clip, folder / "decode.json", token);
      if (!synthesis.ok()) cannotRun("the direct synthesis failed: " + synthesis.error().description().toStdString());
      for (const app::FrameWave& wave : app::DecodeLanes::waves(batches, lanes)) {
        const auto decoded = engine->previewPictures(clip, wave, folder, token);
        if (!decoded.ok()) cannotRun("a direct wave failed: " + decoded.error().description().toStdString());
      }
    }).get();
    directBest = std::min(directBest, seconds_since(start));
  };
  // The rounds taken in turn, so that a change in the machine's load falls on both.
  for (int round = 0; round < kRounds; ++round) {
    windowRound(round);
    directRound(round);
  }

  std::printf("%lld of %lld frames kept as pictures; %lld lanes\n", static_cast<long long>(pictures),
              static_cast<long long>(kFrames), static_cast<long long>(lanes));
  bool ok = pictures == kFrames;
  ok = bench_support::check_ratio("window of 600 frames / synthesis and batches directly", windowBest, directBest,
                                  1.25) && ok;
  const double limitMiB = (static_cast<double>(lanes) * 9 * 960 * 960 * 4 + 128.0 * 1048576) / 1048576;
  ok = bench_support::check("peak resident growth during the window", windowPeakGrowth / 1048576.0, limitMiB, "MiB") &&
       ok;

  fs::remove_all(root);
  ::umount2("/opt", MNT_DETACH);
  removeInstallation();
  return ok ? 0 : 1;
}
