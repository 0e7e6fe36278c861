// The recording overview as the user waits for it, with the longest stall of the event loop
// against the 50 ms goal:
//  - the overview of 20 groups through doubles of the helper and the engine, every one of the
//    nine validator pictures of each group a full 960 × 540 PPM really converted to a JPEG of
//    480 × 270 and hashed;
//  - a list of 10,000 sample strips scrolled from top to bottom, 12 rows in view, their
//    pictures (nine real JPEG files) coming from the picture loader, whose cache must stay
//    within 64 MiB.
// Run on the display the environment gives (Xvfb under scripts/bench, offscreen otherwise).
//
//   app_recording_overview_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/model/app_model.h"
#include "app/base/design/picture_loader.h"
#include "app/work/preview_queue/recording_overview.h"
#include "app/views/previews/sample_strip.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
namespace ro = app::RecordingOverview;

// Serves both as the request's job id and as the key of the catalog root in main, so the two must
// stay the same string.
const std::string kScan = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
constexpr int64_t kGroups = 20;
constexpr int kStrips = 10'000;
constexpr int kRowsInView = 12;

// Builds a binary PPM: a text header, then three bytes for each pixel, row by row from the top. At
// 960 × 540 that is a 15-byte header and 1,555,200 bytes of pixels.
std::string ppm(int width, int height) {
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  // The cast comes first so that the whole product is computed as size_t rather than int.
  bytes.reserve(bytes.size() + static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The mask wraps the ramp every 256 pixels: x = 300 gives 44.
      bytes.push_back(static_cast<char>(x & 0xff));
      bytes.push_back(static_cast<char>(y & 0xff));
      bytes.push_back(static_cast<char>((x + y) & 0xff));
    }
  return bytes;
}

// The picture is built once, and copies of the decode lambda share it through the pointer, so
// building it costs nothing during the measured run.
ro::SampleEngine engine() {
  auto picture = std::make_shared<const std::string>(ppm(960, 540));
  ro::SampleEngine out;
  // Reports success at once and writes no file; the nine frames match the nine pictures expected
  // of a group.
  out.synthesize = [](const fs::path&, const fs::path&, const app::DecodeClip&, const fs::path&,
                      const app::CancellationToken&) -> app::EngineResult<app::VideoOnlySynthesisSummary> {
    app::VideoOnlySynthesisSummary summary;
    summary.videoFrames = 9;
    summary.profileFrameGeometryMatch = true;
    return summary;
  };
  // The answer mirrors the question: one inner list per batch and one picture per frame, both in
  // the order asked, with each picture carrying the frame number it stands for.
  out.decode = [picture](const app::DecodeClip&, const std::vector<app::FrameBatch>& batches, const fs::path&,
                         const app::CancellationToken&)
      -> app::EngineResult<std::vector<std::vector<app::PreviewPicture>>> {
    std::vector<std::vector<app::PreviewPicture>> out;
    for (const auto& batch : batches) {
      std::vector<app::PreviewPicture> pictures;
      for (const int64_t frame : batch) {
        app::PreviewPicture p;
        p.result.referenceFrame = frame;
        p.result.decoded = p.result.processed = p.result.outputWritten = true;
        // These must agree with the dimensions given to ppm() above, since the bytes carry their
        // own size in the header.
        p.result.processedWidth = 960;
        p.result.processedHeight = 540;
        p.picture = *picture;
        pictures.push_back(std::move(p));
      }
      out.push_back(std::move(pictures));
    }
    return out;
  };
  out.lanes = [](const app::DecodeClip&) { return int64_t{6}; };
  return out;
}

ro::OverviewSteps steps(const fs::path& handOver) {
  ro::OverviewSteps out;
  out.engine = engine();
  // A coroutine lambda reads its captures from the closure, not from its own frame, so the closure
  // must outlive the task it returns. The directory is only named, not created: group 3 gets
  // "extraction-3" under the hand-over path.
  out.ensure = [handOver](app::AppModel&, helper_protocol::HelperPhysicalScanStatusResponse job,
                          helper_protocol::HelperPhysicalScanGroupSummary g, app::PhysicalDeviceDescriptor,
                          std::optional<int64_t>, bool, std::optional<std::vector<int64_t>>,
                          app::ExtractionMeasure) -> app::Task<app::GroupExtractionResult> {
    helper_protocol::HelperPhysicalExtractionStatusResponse status;
    status.scanJobId = job.jobId;
    status.extractionId = "extraction-" + std::to_string(g.groupId);
    status.artifactDirectory = (handOver / status.extractionId).string();
    co_return status;
  };
  // Every request for a chunk ends in a failure, so no picture in this bench can come by that way.
  out.chunk = [](app::AppModel&, helper_protocol::HelperPhysicalScanStatusResponse,
                 helper_protocol::HelperPhysicalScanGroupSummary, app::PhysicalDeviceDescriptor,
                 app::FrameRange) -> app::Task<app::ChunkResult> {
    co_return app::GroupExtractionFailure(app::SourceBlocksChanged{});
  };
  out.discard = [](app::AppModel&, const std::optional<fs::path>&, const std::string&, const std::string&) {};
  return out;
}

// The request and the path are taken by value so that they live in the coroutine's frame across
// suspensions. The model and ok are references: the caller must keep both alive until the task has
// finished, and ok is written only at the very end.
app::Task<void> overview(app::AppModel& model, ro::OverviewRequest request, fs::path handOver, bool& ok) {
  // Every group gets the same template. The lookup, the check and the steps are named locals so
  // that they stay alive in this frame until the awaited task has ended.
  ro::TemplateLookup templates = [](helper_protocol::HelperPhysicalScanGroupSummary)
      -> app::Task<common::Result<app::SimplePreviewTemplate, app::GroupExtractionFailure>> {
    app::SimplePreviewTemplate t;
    t.url = QUrl::fromLocalFile("/templates/a.braw");
    co_return t;
  };
  ro::OverviewCheck check = [] { return true; };
  ro::OverviewSteps parts = steps(handOver);
  auto task = ro::prepareRecordingSamples(model, std::move(request), templates, check, parts);
  const auto ended = co_await std::move(task);
  ok = ended.ok();
}

// MISSED covers either failure, a stall over the goal or work that didn't complete, so a short
// stall can still print it. A gap equal to the goal passes.
bool report(const char* what, std::chrono::milliseconds gap, bool done) {
  const bool ok = done && gap <= app_test::benchStallGoal;
  std::printf("%-52s longest stall %5lld ms (goal %lld ms) %s\n", what, static_cast<long long>(gap.count()),
              static_cast<long long>(app_test::benchStallGoal.count()), ok ? "ok" : "MISSED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Created before the settings, the model and the catalog root, so that XDG_DATA_HOME already
  // points into it when they are set up.
  test_support::ScratchDir scratch;
  ::setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
  app::MemorySettingsStore settings;
  app::AppModel model{app::AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};
  const fs::path root = *app::SceneAnalysisProgress::catalogRoot(kScan);
  const fs::path workspace = scratch.path() / "workspace";
  fs::create_directories(workspace);
  bool allOk = true;

  // 1. The overview of 20 groups.
  {
    ro::OverviewRequest request;
    request.job.jobId = kScan;
    for (int64_t id = 1; id <= kGroups; ++id) {
      helper_protocol::HelperPhysicalScanGroupSummary g;
      g.groupId = id;
      g.frameCount = 2'000 + id;
      request.groups.push_back(g);
    }
    request.workspace = workspace;
    request.root = root;
    bool ok = false;
    QElapsedTimer clock;
    clock.start();
    // Started before the task, so that work done while starting it is watched too.
    const app_test::StallProbe probe(std::chrono::milliseconds(1));
    // The task writes to ok, a local of this block, so the loop below has to run until the handle
    // has finished before the block may be left.
    const app::TaskHandle handle =
        app::start(&model, app::systemScheduler(), overview(model, request, scratch.path() / "hand-over", ok));
    while (!handle.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Success alone isn't enough: all 20 groups must also have their samples ready in the model.
    const bool done = ok && model.sceneAnalysis().samplesReady() == kGroups;
    std::printf("overview of %lld groups: %lld ms, %lld with pictures\n", static_cast<long long>(kGroups),
                static_cast<long long>(clock.elapsed()), static_cast<long long>(model.sceneAnalysis().samplesReady()));
    // The call stands left of && so that the line is measured and printed even when an earlier
    // verdict was a miss.
    allOk = report("overview of 20 groups", probe.longestWallGap(), done) && allOk;
  }

  // 2. 10,000 strips scrolled, their pictures the nine files of group 1.
  {
    app::PictureLoader loader;
    // Filled by the first part, so this part depends on that one having run on the same model.
    const auto samples = model.sceneAnalysis().samples().at(1);
    const std::optional<fs::path> folder = root;
    QImage canvas(960, kRowsInView * 60, QImage::Format_RGB32);
    const app_test::StallProbe probe(std::chrono::milliseconds(1));
    QElapsedTimer clock;
    clock.start();
    // Moves three rows a step, from 0 to 9987 in 3,330 steps, so most strips are built and painted
    // four times.
    for (int top = 0; top + kRowsInView <= kStrips; top += 3) {
      canvas.fill(Qt::white);
      QPainter painter(&canvas);
      for (int row = 0; row < kRowsInView; ++row) {
        // Every strip names the same pictures under another group's record, as files of their own
        // would be: the loader's cache is what keeps this cheap.
        const app::SampleStrip strip = app::SampleStrip::of(9, top + row, samples, folder, loader);
        // Rows are 60 pixels apart and strips 54 high, leaving 6 between them; row 11 ends at 714
        // of the canvas's 720.
        strip.paint(painter, QRect(0, row * 60, 960, 54));
      }
      // Ended before events run, so that no painter is open on the canvas while other handlers
      // execute.
      painter.end();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // The scroll's stall, taken before the wait below blocks the thread on purpose.
    const auto longest = probe.longestWallGap();
    loader.waitForWorkers();
    // Handles what the workers left queued for this thread before the cache is measured.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const bool within = loader.cachedBytes() <= app::PictureLoader::cacheBytes;
    // The time printed includes the wait for the workers, as the clock is read only here.
    std::printf("10,000 strips scrolled: %lld ms; picture cache %lld bytes (limit %lld) %s\n",
                static_cast<long long>(clock.elapsed()), static_cast<long long>(loader.cachedBytes()),
                static_cast<long long>(app::PictureLoader::cacheBytes), within ? "ok" : "MISSED");
    // The cache verdict goes in as done, so a cache over its limit also marks the stall line
    // MISSED.
    allOk = report("10,000 strips scrolled", longest, within) && allOk;
  }
  return allOk ? 0 : 1;
}
