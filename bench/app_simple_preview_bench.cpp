// A found recording's preview, measured in one run:
// - a preview served from a complete cache entry of nine 960 x 540 pictures against
//   PreviewCache::load of that entry alone: at most 2 x, best of five each, with no engine or
//   helper work at all;
// - the GUI thread's longest stall while a preview of nine 960 x 540 pictures is made (cache
//   load, the decode's deliveries, the first-picture and final cache saves) and while it is
//   served from the cache, against the 50 ms goal.
// The decode is scripted here (pictures delivered one by one as the SDK's runs would), so the
// figures are the preview's own work, not the engine's or the validator's.
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/job_workflow/physical_scans.h"
#include "app/job_workflow/tests/helper_job_replies.h"
#include "app/previews/preview_cache.h"
#include "app/recovery_sessions/storage/storage_preflight.h"
#include "app/simple_previews/preview_render.h"
#include "app/simple_recovery/group_extraction.h"
#include "app/simple_recovery/wizard.h"
#include "common/sha256.h"
#include "helper-protocol/storage_paths.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
namespace hp = helper_protocol;
using Clock = std::chrono::steady_clock;

constexpr int kGroup = 2;
constexpr int kRounds = 5;
const std::string kScan = app_test::helperId(1);

std::vector<QImage> largePictures() {
  std::vector<QImage> out;
  for (int i = 0; i < 9; ++i) {
    QImage picture(960, 540, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) line[x] = qRgb((x * 7 + i * 31) & 255, (y * 3) & 255, (x ^ y) & 255);
    }
    out.push_back(picture);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using bench_support::check;

  app_test::HelperJobsFixture t;
  app::AppModel& model = *t.f.model;
  t.helperVerified();
  t.diskReady();
  auto scan = app_test::scanStatus(kScan, "completed", 3);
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
  kept.outputSha256 = common::sha256_hex("nine samples");
  t.helper.say(hp::Operation::listPhysicalExtractions, app_test::extractionListJson({kept}));

  static const std::vector<QImage> pictures = largePictures();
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
    return [](app::SimplePreviewPicturesCallback onSample) -> app::Task<app::SimplePreviewStepResult<void>> {
      for (size_t n = 1; n <= pictures.size(); ++n) {
        auto delivering = onSample(std::vector<QImage>(pictures.begin(), pictures.begin() + static_cast<ptrdiff_t>(n)));
        const bool goOn = co_await std::move(delivering);
        if (!goOn) co_return app::SimplePreviewStepFailure::cancellation();
      }
      co_return app::SimplePreviewStepResult<void>{};
    }(std::move(onSample));
  };
  parts.installedRuntimeVersion = [] { return std::optional<std::string>("5.1"); };
  app::installSimplePreviewParts(model, std::move(parts));

  const auto render = [&] {
    const app::TaskHandle handle = app::start(&model, t.f.scheduler, app::simpleRenderPreview(model, kGroup, false));
    t.f.drive(handle);
  };
  const auto phase = [&] { return model.simplePreviewStatuses().at(kGroup).phase; };

  // Made anew.
  app_test::StallProbe madeProbe;
  render();
  const std::chrono::milliseconds madeStall = madeProbe.longestWallGap();
  bool ok = phase() == app::SimplePreviewStatus::Phase::available && engineRuns == 2;
  if (!ok) std::fprintf(stderr, "the preview was not made\n");

  // Served from the cache, against loading that entry alone.
  const std::string key = model.simplePreviewStatuses().at(kGroup).cacheKey.value_or("").toStdString();
  const fs::path root = workspace / "preview-cache-v1";
  std::vector<double> loads;
  std::vector<double> served;
  std::chrono::milliseconds servedStall{0};
  for (int round = 0; ok && round < kRounds; ++round) {
    const auto began = Clock::now();
    auto loaded = app::PreviewCache::load(root, key);
    loads.push_back(bench_support::milliseconds(Clock::now() - began));
    ok = loaded.ok() && loaded.value() && loaded.value()->size() == 9;

    model.setSimplePreviews({});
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
  const double load = *std::min_element(loads.begin(), loads.end());
  const double serve = *std::min_element(served.begin(), served.end());
  std::printf("PreviewCache::load of the nine-picture entry (best of %d): %.1f ms\n", kRounds, load);
  ok &= check("a preview served from its complete cache entry (best of 5)", serve, 2.0 * load, "ms");
  ok &= check("engine and validator runs while served from the cache", engineRuns - 2, 0, "runs");
  std::printf("%-70s %10lld ms (goal 50, tests fail above 250)\n", "longest GUI stall while made anew",
              static_cast<long long>(madeStall.count()));
  std::printf("%-70s %10lld ms (goal 50, tests fail above 250)\n", "longest GUI stall while served from the cache",
              static_cast<long long>(servedStall.count()));
  return ok ? 0 : 1;
}
