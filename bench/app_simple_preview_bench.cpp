// A found recording's preview, measured in one run:
// - a preview served from a complete cache entry of nine 960 x 540 pictures against
//   PreviewCache::load of that entry alone: at most 2 x, best of five each, with no engine or
//   helper work at all;
// - the GUI thread's longest stall while a preview of nine 960 x 540 pictures is made (cache
//   load, the decode's deliveries, the first-picture and final cache saves) and while it is
//   served from the cache, against the 50 ms goal.
// The decode is scripted here (pictures delivered one by one as the SDK's runs would), so the
// figures are the preview's own work, not the engine's or the validator's.
// - a preview made from the helper's retained nine samples with the real engine's synthesis and
//   the validator double's runs, against the same synthesis, the validator's frame-0 run and its
//   batch of frames 1-8 run directly and their pictures read: at most 1.2 x that + 100 ms.
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/work/jobs/physical_scans.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/records/previews/preview_cache.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/wizard/wizard.h"
#include "common/sha256.h"
#include "helper-protocol/storage_paths.h"
#include "app/work/preview_queue/sdk_thumbnails.h"
#include "app/records/previews/validator_picture.h"
#include "support/bundle_builders.h"
#include "support/coded_recording.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
namespace hp = helper_protocol;
using Clock = std::chrono::steady_clock;

// Both benchmarks prepare and preview this one group. It selects the frames file, the kept
// extraction and the entry read from the model's preview statuses, so it has to be a group of the
// scan built below.
constexpr int kGroup = 2;
// The labels of the final checks spell out "best of 5" and "best of 3" by hand, so a change to
// either round count has to be made there too.
constexpr int kRounds = 5;
constexpr int kRealRounds = 3;
const std::string kScan = app_test::helperId(1);

// Nine pictures that all differ: the index shifts red by 31 per picture, so the top left pixel's
// red runs 0, 31, 62 up to 248. The x ^ y term adds fine detail to blue.
std::vector<QImage> largePictures() {
  std::vector<QImage> out;
  for (int i = 0; i < 9; ++i) {
    QImage picture(960, 540, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      // Each row is fetched through scanLine, so the row stride is respected. RGB32 holds one
      // 32-bit value per pixel, which is what makes the QRgb cast fit.
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) line[x] = qRgb((x * 7 + i * 31) & 255, (y * 3) & 255, (x ^ y) & 255);
    }
    out.push_back(picture);
  }
  return out;
}

// A picture of the validator's preview size, as the validator writes it: smooth, as a camera's
// picture is more than noise.
std::string ppmPicture(int width, int height) {
  // A binary PPM: the header ends with exactly one newline after 255, then come three raw bytes
  // per pixel. At 960 x 540 that is 15 header bytes and 1,555,200 picture bytes.
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  // Integer division keeps the ramps inside a byte: at width 960 the last column gives 959 * 255 /
  // 960 = 254.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bytes += std::string{char(x * 255 / width), char(y * 255 / height), char(128)};
  return bytes;
}

// The validator double's answers for a preview clip of nine frames at 1920 x 1080: frame 0's
// report and picture, and the clip's frame count for the batch of the other eight.
void scriptValidator(const fs::path& clip, const fs::path& answers) {
  // A raw string that is not formatted here: {clip} and {ppm} go into the file literally. The
  // processed size must stay equal to the size of the picture written below.
  const std::string report =
      R"({"schema_version":7,"clip":"{clip}","compiled_header_sdk_version":"6.0","runtime_sdk_version":"6.0",)"
      R"("clip_frame_count":9,"reference_frame":0,"clip_width":1920,"clip_height":1080,"clip_frame_rate":25.0,)"
      R"("failure_stage":null,"decoded":true,"processed":true,"processed_width":960,"processed_height":540,)"
      R"("output_ppm":"{ppm}","output_written":true})";
  // The script lies beside the clip under its name plus ".scenario" and is rewritten for each
  // synthesized clip. The temporary stream closes at the end of the statement, so the file is
  // complete before a validator run follows.
  std::ofstream(clip.string() + ".scenario") << "print " << (answers / "frame-0.json").string() << "\ncopy "
                                             << (answers / "frame-0.ppm").string() << "\nframe-count 9\n";
  // The answers do not depend on the clip, so the direct runs and the preview rounds share one
  // set, written on the first call. There is no lock: the direct thread is joined before the first
  // preview round starts.
  if (!fs::exists(answers / "frame-0.json")) {
    fs::create_directories(answers);
    std::ofstream(answers / "frame-0.json") << report;
    std::ofstream(answers / "frame-0.ppm", std::ios::binary) << ppmPicture(960, 540);
  }
}

// A preview made anew from the helper's retained nine samples (coded frames) with the real
// engine's synthesis and the validator double's decodes, against the same synthesis, the
// validator's frame-0 run and its 1-8 batch run directly and the reading of their pictures: at
// most 1.2 x that + 100 ms, best of three each.
bool realEnginePreview() {
  app_test::WorkflowSetup setup;
  // The engine has to be in the setup before the fixture is built from it on the next line.
  setup.engine = app_test::realEngine();
  app_test::HelperJobsFixture t(setup);
  app::AppModel& model = *t.f.model;
  t.helperVerified();
  t.diskReady();
  auto scan = app_test::scanStatus(kScan, "completed", 3);
  // The groups take the geometry of the coded frames because the real engine reads the samples.
  // With 40 frames each, the nine retained samples are only a part of the group.
  for (auto& g : *scan.groups) {
    g.frameCount = 40;
    g.width = app_test::coded_recording::width;
    g.height = app_test::coded_recording::height;
    g.sliceColumns = app_test::coded_recording::sliceColumns;
    g.sliceRows = app_test::coded_recording::sliceRows;
    g.totalValidatedFrameBytes = uint64_t{64} << 20;
  }
  app::upsertPhysicalScan(model, scan);
  const fs::path scratch = t.f.scratch.path();
  const fs::path workspace = scratch / "workspace", answers = scratch / "answers";
  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.string())));
  app::StorageCheckParts storage;
  // This storage check step succeeds at once, so it adds no validator work to the measured time.
  storage.validator = [](app::AppModel&, fs::path, QString, bool) -> app::Task<app::StorageResult<void>> {
    co_return app::StorageResult<void>{};
  };
  app::installStorageCheckParts(model, std::move(storage));
  app::installSimpleExtractionParts(model, {});

  // The helper keeps nine samples of the group; the healthy recording lends its container.
  const std::string samples = app_test::coded_recording::framePack(0, 9);
  const std::string extractionId = app_test::processHelperId(9502);
  // The path comes from the user id and the extraction id, not from the scratch folder, so this
  // function has to delete the folder itself. The id differs from the one in main, which keeps the
  // two artifacts apart.
  const fs::path artifact =
      hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::physicalExtraction, ::getuid(), extractionId).value();
  fs::create_directories(artifact);
  const fs::path pack = app::extractionFramesFile(artifact, kGroup);
  { std::ofstream(pack, std::ios::binary) << samples; }
  auto kept = app_test::extractionStatus(kScan, extractionId, "completed", kGroup);
  kept.previewSamples = 9;
  kept.expectedFrameCount = 40;
  // Hash and size are taken from the same string that was written to the frames file, so the
  // helper's record and the file agree. Change the samples and all three follow.
  kept.outputSha256 = common::sha256_hex(samples);
  kept.outputBytes = kept.expectedOutputBytes = samples.size();
  kept.width = app_test::coded_recording::width;
  kept.height = app_test::coded_recording::height;
  t.helper.say(hp::Operation::listPhysicalExtractions, app_test::extractionListJson({kept}));
  const fs::path healthy = scratch / "A001_C009.braw";
  { std::ofstream(healthy, std::ios::binary) << app_test::coded_recording::referenceTemplate(); }

  // The validator double stands for the SDK's validator 6.0.
  const auto validator = std::make_shared<app::EngineClient>(
      app::MainBundle::of(t.f.bundle.tree.executable),
      [] { return app::BlackmagicRuntime::statusOf(std::string("6.0")); },
      [] { return std::optional<std::string>("6.0"); });
  app::SimplePreviewParts parts = app::SimplePreviewParts::system();
  // An untouched copy of the system parts. The synthesize replacement below calls the real one
  // through it, which would be lost once the member of `parts` is overwritten.
  const app::SimplePreviewParts system = parts;
  parts.templateCandidates = [healthy](app::AppModel&, app::PhysicalDeviceDescriptor, bool,
                                       bool) -> app::Task<app::SimplePreviewStepResult<std::vector<QUrl>>> {
    co_return std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(healthy.string()))};
  };
  // The first candidate is accepted without a comparison, so the list above must not be empty.
  // 1920 x 1080 is the clip size in the scripted report.
  parts.matchingTemplates = [](app::AppModel&, hp::HelperPhysicalScanGroupSummary, std::vector<QUrl> given,
                               int) -> app::Task<app::SimplePreviewStepResult<std::vector<app::SimplePreviewTemplate>>> {
    co_return std::vector<app::SimplePreviewTemplate>{{given.front(), {1920, 1080}}};
  };
  // The real synthesis runs first, and only a successful one gets a validator script, since the
  // script belongs to the clip just written. It must be in place before the decode step asks about
  // that clip.
  parts.synthesize = [system, answers](app::EngineClient& engine, const fs::path& framePack, const fs::path& profile,
                                       const fs::path& output, const fs::path& report,
                                       const app::CancellationToken& token) {
    auto summary = system.synthesize(engine, framePack, profile, output, report, token);
    if (summary.ok()) scriptValidator(output, answers);
    return summary;
  };
  // Only the two validator calls are replaced: the application's own simpleSdkThumbnails still
  // drives the decode. Its returned value is dropped and only a failure is passed on, so the
  // pictures reach the preview through onSample.
  parts.sdkThumbnails = [validator](app::AppModel& target, app::SimplePreviewDecodeRequest request,
                                    app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
    app::SimplePreviewDecoder decoder;
    const fs::path clip = request.clip;
    decoder.decodeFrame = [validator, clip](int64_t frame,
                                            fs::path ppm) -> app::Task<app::EngineResult<app::SdkHelperFrameResult>> {
      // The token is read inside the task, before the work moves to a worker, and is handed on so
      // that cancelling the preview can reach the blocking validator run.
      const app::CancellationToken token = co_await app::current_token();
      auto run = [validator, clip, frame, ppm](const app::CancellationToken& runToken) {
        return validator->sdkFrameCheck(clip, frame, ppm, runToken);
      };
      co_return co_await app::on_worker(run, token);
    };
    decoder.decodeBatch = [validator, clip](std::vector<int64_t> frames,
                                            fs::path directory) -> app::Task<app::EngineResult<app::SdkHelperFrameResults>> {
      const app::CancellationToken token = co_await app::current_token();
      auto run = [validator, clip, frames, directory](const app::CancellationToken& runToken) {
        return validator->sdkFrameBatch(clip, frames, directory, app::previewPictureSide, runToken);
      };
      co_return co_await app::on_worker(run, token);
    };
    auto decoding = app::simpleSdkThumbnails(target, request.clip, request.group, request.directory,
                                             request.sampledFrameCount, true, request.displayGeometry,
                                             std::move(onSample), std::move(decoder));
    app::SimplePreviewStepResult<app::SimpleSdkThumbnails> decoded = co_await std::move(decoding);
    if (!decoded.ok()) co_return std::move(decoded).error();
    co_return app::SimplePreviewStepResult<void>{};
  };
  // The same version as in the validator client and the scripted report, so the three sources
  // agree on 6.0.
  parts.installedRuntimeVersion = [] { return std::optional<std::string>("6.0"); };
  app::installSimplePreviewParts(model, std::move(parts));

  // The same work directly: the synthesis, frame 0, the batch of 1-8 and their pictures read.
  const fs::path direct = scratch / "direct";
  // Each step below is joined with `ok &&`, so after the first failure the remaining steps are
  // skipped. `alone` then means nothing, and the preview rounds are not entered.
  bool ok = true;
  // Off the GUI thread, as the engine client wants its runs.
  double alone = 0;
  // The lambda writes `ok` and `alone` by reference. The immediate join makes both ready to read
  // and keeps the GUI thread out of the runs.
  std::thread([&] {
    alone = bench_support::best_seconds(kRealRounds, [&] {
    fs::remove_all(direct);
    fs::create_directories(direct);
    const fs::path clip = direct / "preview-2.braw";
    auto made = model.engine().synthesizeVideoOnly(pack, healthy, app::DecodeClip{clip}, direct / "report.json");
    ok = ok && made.ok() && made.value().videoFrames == 9;
    scriptValidator(clip, answers);
    ok = ok && validator->sdkFrameCheck(clip, 0, direct / "frame-0.ppm").ok();
    ok = ok && validator->sdkFrameBatch(clip, {1, 2, 3, 4, 5, 6, 7, 8}, direct, app::previewPictureSide).ok();
    // Frame 0 comes from the single run and frames 1 to 8 from the batch. All nine land in the
    // same folder as frame-0.ppm to frame-8.ppm.
    for (int frame = 0; frame < 9; ++frame)
      ok = ok && app::readValidatorPicture(direct / ("frame-" + std::to_string(frame) + ".ppm")).ok();
    });
  }).join();
  if (!ok) std::fprintf(stderr, "the direct runs failed\n");

  // Larger than any real time, so the first round always replaces it.
  double made = 1e30;
  for (int round = 0; ok && round < kRealRounds; ++round) {
    // Both the cache on disk and the pictures in the model are dropped. Otherwise rounds two and
    // three could be served from the first one's result and would not measure the making.
    fs::remove_all(workspace / "preview-cache-v1");
    model.setSimplePreviews({});
    const auto start = Clock::now();
    const app::TaskHandle handle = app::start(&model, t.f.scheduler, app::simpleRenderPreview(model, kGroup, false));
    t.f.drive(handle);
    made = std::min(made, bench_support::seconds_since(start));
    const auto& status = model.simplePreviewStatuses().at(kGroup);
    ok = status.phase == app::SimplePreviewStatus::Phase::available && status.sampleCount == 9;
    if (!ok)
      std::fprintf(stderr, "the preview was not made: %s\n", status.technicalDetail.value_or(status.detail.value_or("")).toStdString().c_str());
  }
  // Comes before the test of `ok`, so the artifact folder is also removed when a run failed.
  fs::remove_all(artifact);
  if (!ok) return false;
  std::printf("synthesis, frame 0, batch 1-8 and their pictures run directly (best of %d): %.1f ms\n", kRealRounds,
              alone * 1000);
  // The fixed 100 ms is added after the factor: if the direct runs take 500 ms, the limit is 1.2 *
  // 500 + 100 = 700 ms.
  return bench_support::check("a preview made from nine retained samples, real engine (best of 3)", made * 1000,
                              1.2 * alone * 1000 + 100, "ms");
}

}  // namespace

// The order matters: the scripted preview is made once with an empty cache, and that run leaves
// the entry the later rounds load and serve. A failure there ends the program with 1 before the
// real engine is tried; a missed limit lets the rest run and only changes the exit code.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using bench_support::check;

  app_test::HelperJobsFixture t;
  app::AppModel& model = *t.f.model;
  t.helperVerified();
  t.diskReady();
  auto scan = app_test::scanStatus(kScan, "completed", 3);
  // The geometry can stay as it is here, because the scripted synthesis never reads the frames.
  for (auto& g : *scan.groups) g.frameCount = 40;
  app::upsertPhysicalScan(model, scan);
  const fs::path workspace = t.f.scratch.path() / "workspace";
  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.string())));
  app::StorageCheckParts storage;
  storage.validator = [](app::AppModel&, fs::path, QString, bool) -> app::Task<app::StorageResult<void>> {
    co_return app::StorageResult<void>{};
  };
  app::installStorageCheckParts(model, std::move(storage));
  app::installSimpleExtractionParts(model, {});

  // The helper keeps nine samples of the group.
  const std::string extractionId = app_test::processHelperId(9501);
  const fs::path artifact =
      hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::physicalExtraction, ::getuid(), extractionId).value();
  fs::create_directories(artifact);
  { std::ofstream(app::extractionFramesFile(artifact, kGroup), std::ios::binary) << "nine samples"; }
  auto kept = app_test::extractionStatus(kScan, extractionId, "completed", kGroup);
  kept.previewSamples = 9;
  kept.expectedFrameCount = 40;
  // The hash has to be that of the text just written to the frames file. The text need not be real
  // frames, as nothing here decodes it.
  kept.outputSha256 = common::sha256_hex("nine samples");
  t.helper.say(hp::Operation::listPhysicalExtractions, app_test::extractionListJson({kept}));

  // Static, so the capture-free coroutine below can read it, and built before any probe or clock
  // starts, so drawing the pictures is not measured.
  static const std::vector<QImage> pictures = largePictures();
  // Counts synthesis and decode calls together: a preview made anew adds 2, one served from the
  // cache adds 0.
  std::atomic<int> engineRuns{0};
  app::SimplePreviewParts parts;
  parts.templateCandidates = [](app::AppModel&, app::PhysicalDeviceDescriptor, bool,
                                bool) -> app::Task<app::SimplePreviewStepResult<std::vector<QUrl>>> {
    co_return std::vector<QUrl>{QUrl::fromLocalFile("/healthy/A001.braw")};
  };
  parts.matchingTemplates = [](app::AppModel&, hp::HelperPhysicalScanGroupSummary, std::vector<QUrl> given,
                               int) -> app::Task<app::SimplePreviewStepResult<std::vector<app::SimplePreviewTemplate>>> {
    co_return std::vector<app::SimplePreviewTemplate>{{given.front(), {960, 540}}};
  };
  // No clip is written; the summary alone reports success. Its frame count matches the nine
  // pictures delivered later, and the 64 characters have the length of a hex SHA-256.
  parts.synthesize = [&engineRuns](app::EngineClient&, const fs::path&, const fs::path& profileTemplate,
                                   const fs::path&, const fs::path&,
                                   const app::CancellationToken&) -> app::EngineResult<app::VideoOnlySynthesisSummary> {
    ++engineRuns;
    app::VideoOnlySynthesisSummary summary;
    summary.profileTemplate = profileTemplate.string();
    summary.profileTemplateSha256 = std::string(64, 'c');
    summary.profileFrameGeometryMatch = true;
    summary.videoFrames = 9;
    return summary;
  };
  parts.sdkThumbnails = [&engineRuns](app::AppModel&, app::SimplePreviewDecodeRequest,
                                      app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
    ++engineRuns;
    // The callback is passed as a parameter, not captured: parameters move into the coroutine's
    // frame, while captures would die with this temporary lambda as soon as the task is returned.
    return [](app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
      for (size_t n = 1; n <= pictures.size(); ++n) {
        // Deliveries are cumulative: the first carries one picture, the second two, the ninth all
        // nine. The image data is shared by QImage, so the repeated vectors do not copy pixels.
        auto delivering = onSample(std::vector<QImage>(pictures.begin(), pictures.begin() + static_cast<ptrdiff_t>(n)));
        const bool goOn = co_await std::move(delivering);
        // A false answer from the callback means no more pictures are wanted, and the decode ends
        // as cancelled.
        if (!goOn) co_return app::SimplePreviewStepFailure::cancellation();
      }
      co_return app::SimplePreviewStepResult<void>{};
    }(std::move(onSample));
  };
  parts.installedRuntimeVersion = [] { return std::optional<std::string>("5.1"); };
  app::installSimplePreviewParts(model, std::move(parts));

  // Used for both measurements. Whether it makes or serves the preview depends on what the cache
  // and the model hold when it is called.
  const auto render = [&] {
    const app::TaskHandle handle = app::start(&model, t.f.scheduler, app::simpleRenderPreview(model, kGroup, false));
    t.f.drive(handle);
  };
  const auto phase = [&] { return model.simplePreviewStatuses().at(kGroup).phase; };

  // Made anew.
  app_test::StallProbe madeProbe;
  render();
  const std::chrono::milliseconds madeStall = madeProbe.longestWallGap();
  // Exactly 2: one synthesis and one decode. The served rounds are later judged against this
  // count.
  bool ok = phase() == app::SimplePreviewStatus::Phase::available && engineRuns == 2;
  if (!ok) std::fprintf(stderr, "the preview was not made\n");

  // Served from the cache, against loading that entry alone.
  const std::string key = model.simplePreviewStatuses().at(kGroup).cacheKey.value_or("").toStdString();
  // Must name the folder the preview itself saves to; with another folder or key the load below
  // finds no nine pictures and the round fails.
  const fs::path root = workspace / "preview-cache-v1";
  std::vector<double> loads;
  std::vector<double> served;
  std::chrono::milliseconds servedStall{0};
  for (int round = 0; ok && round < kRounds; ++round) {
    const auto began = Clock::now();
    auto loaded = app::PreviewCache::load(root, key);
    loads.push_back(bench_support::milliseconds(Clock::now() - began));
    // Three separate conditions: the load succeeded, an entry was found, and it holds all nine
    // pictures. A partial entry would make the comparison unfair.
    ok = loaded.ok() && loaded.value() && loaded.value()->size() == 9;

    // Only the model's pictures are cleared and the cache folder stays, so the next render has to
    // take them from disk.
    model.setSimplePreviews({});
    // A new probe each round, started after the direct load above. That load blocks this same
    // thread and would otherwise count as a stall of the preview.
    app_test::StallProbe probe;
    const auto start = Clock::now();
    render();
    served.push_back(bench_support::milliseconds(Clock::now() - start));
    servedStall = std::max(servedStall, probe.longestWallGap());
    ok = ok && phase() == app::SimplePreviewStatus::Phase::available && model.simplePreviews().at(kGroup).size() == 9;
  }
  fs::remove_all(artifact);
  if (!ok) {
    std::fprintf(stderr, "the cached preview was not served\n");
    return 1;
  }
  // Reached only when every round passed, so neither list is empty and the iterators can be
  // dereferenced.
  const double load = *std::min_element(loads.begin(), loads.end());
  const double serve = *std::min_element(served.begin(), served.end());
  std::printf("PreviewCache::load of the nine-picture entry (best of %d): %.1f ms\n", kRounds, load);
  // The limit moves with the machine: a 12 ms load allows 24 ms for serving.
  ok &= check("a preview served from its complete cache entry (best of 5)", serve, 2.0 * load, "ms");
  // The 2 runs of the first making are subtracted, so one extra synthesis or decode in any of the
  // five served rounds misses the limit of 0.
  ok &= check("engine and validator runs while served from the cache", engineRuns - 2, 0, "runs");
  // The stall figures are only printed. They do not enter `ok`, so a stall above the goal leaves
  // the exit code unchanged.
  std::printf("%-70s %10lld ms (goal 50, tests fail above 250)\n", "longest GUI stall while made anew",
              static_cast<long long>(madeStall.count()));
  std::printf("%-70s %10lld ms (goal 50, tests fail above 250)\n", "longest GUI stall while served from the cache",
              static_cast<long long>(servedStall.count()));
  // `&=` does not short-circuit, so the real engine's figures are measured and printed even when
  // an earlier limit was missed.
  ok &= realEnginePreview();
  return ok ? 0 : 1;
}
