// A found recording's rebuild and save, measured in one run:
// - the rebuild of a 10,000-frame group whose engine output is 256 MiB (the synthesis writes and
//   hashes it; the SDK's checks are scripted), saved with its record and the verified copy,
//   against the same writing and hashing followed by `cp` and `sha256sum` run directly: at most
//   1.2 x, best of three each;
// - the GUI thread's longest stall from the frame check through the record, the copy and its
//   hash, against the 50 ms goal.
// The engine and the validator are scripted for these two, so their figures are the rebuild's own
// work on files, not the engine's or the validator's. Then, with both running:
// - a 10,000-frame group of coded frames rebuilt from a handed-over frames file with the real
//   engine's synthesis and the validator double's runs (frames 0, n / 2 and n - 1, then every
//   frame in batches of nine, as many lanes at once as the rebuild runs), saved with its record
//   and the verified copy, against the same synthesis, validator runs, `cp` and `sha256sum` run
//   directly: at most 1.2 x, best of three each.
#include <QCoreApplication>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/engine_command.h"
#include "app/records/previews/decode_clip.h"
#include "app/work/restore/tests/recording_rebuild_fixture.h"
#include "common/sha256.h"
#include "platform/processors.h"
#include "support/bundle_builders.h"
#include "support/coded_recording.h"
#include "support/helper_report.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
constexpr size_t kBytes = size_t{256} << 20;
constexpr int kRounds = 3;

bool run(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr int64_t kRealFrames = 10'000;

// The validator double's answers for a rebuilt clip of the coded geometry: frame 0's report and
// picture (asked alone), and the clip's frame count and size for every batch.
void scriptValidator(const fs::path& clip, const fs::path& answers) {
  using app_test::coded_recording::height;
  using app_test::coded_recording::width;
  if (!fs::exists(answers / "frame-0.json")) {
    fs::create_directories(answers);
    std::ofstream(answers / "frame-0.json")
        << test_support::HelperReport(kRealFrames)
               .sized(width, height)
               .set("compiled_header_sdk_version", "\"6.0\"")
               .set("runtime_sdk_version", "\"6.0\"")
               .rendered()
               .text();
    std::string picture = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    picture.resize(picture.size() + size_t{width} * height * 3, '\x60');
    std::ofstream(answers / "frame-0.ppm", std::ios::binary) << picture;
  }
  std::ofstream(clip.string() + ".scenario") << "print " << (answers / "frame-0.json").string() << "\ncopy "
                                             << (answers / "frame-0.ppm").string() << "\nframe-count " << kRealFrames
                                             << "\nsize " << width << " " << height << "\n";
}

// `program` with `arguments`, its output dropped, waited for; whether it ended with status 0.
bool runProgram(const fs::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every frame of `clip` through the validator `program` in batches of nine, `lanes` batches at
// once, each in a folder of its own removed after it, as the rebuild's check runs them.
bool checkEveryFrame(const fs::path& program, const fs::path& clip, const fs::path& folder, int64_t lanes) {
  std::atomic<int64_t> next{0};
  std::atomic<bool> ok{true};
  std::vector<std::thread> runs;
  for (int64_t lane = 0; lane < lanes; ++lane)
    runs.emplace_back([&, lane] {
      const fs::path own = folder / ("lane-" + std::to_string(lane));
      for (int64_t first = next.fetch_add(9); first < kRealFrames; first = next.fetch_add(9)) {
        std::string frames;
        for (int64_t f = first; f < std::min(first + 9, kRealFrames); ++f)
          frames += (frames.empty() ? "" : ",") + std::to_string(f);
        fs::create_directories(own);
        if (!runProgram(program, {"--clip", clip.string(), "--batch-frames", frames, "--output-directory",
                                  own.string(), "--preview-max-dimension", std::to_string(app::smallestPictureSide)}))
          ok = false;
        fs::remove_all(own);
      }
    });
  for (std::thread& run : runs) run.join();
  return ok;
}

// The rebuild of a 10,000-frame group from a frames file with the real engine and the validator
// double, against the same runs made directly.
bool realEngineRebuild() {
  using namespace app_test;
  WorkflowSetup setup;
  setup.engine = realEngine();
  // The double stands for the SDK's validator 6.0.
  setup.installedRuntimeVersion = [] { return std::optional<std::string>("6.0"); };
  HelperJobsFixture t(setup);
  app::AppModel& model = *t.f.model;
  t.helperVerified();
  t.diskReady();
  const fs::path scratch = t.f.scratch.path();
  const fs::path workspace = scratch / "workspace", destination = scratch / "Restored", answers = scratch / "answers";
  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.string())));
  fs::create_directories(destination);
  app::StorageCheckParts storage;
  storage.validator = [](app::AppModel&, fs::path, QString, bool) -> app::Task<app::StorageResult<void>> {
    co_return app::StorageResult<void>{};
  };
  app::installStorageCheckParts(model, std::move(storage));

  // The helper's frames file of the group; the healthy recording lends its container.
  const fs::path pack = scratch / "group-2.frames.bin";
  { std::ofstream(pack, std::ios::binary) << coded_recording::framePack(0, kRealFrames); }
  const fs::path healthy = scratch / "A001_C009.braw";
  { std::ofstream(healthy, std::ios::binary) << coded_recording::referenceTemplate(); }
  hp::HelperPhysicalScanGroupSummary group = scanGroup(2);
  group.frameCount = kRealFrames;
  group.width = coded_recording::width;
  group.height = coded_recording::height;
  group.sliceColumns = coded_recording::sliceColumns;
  group.sliceRows = coded_recording::sliceRows;
  const auto extraction = extractionStatus(helperId(1), processHelperId(9601), "completed", 2);
  const app::SimpleDisplayGeometry geometry{coded_recording::width, coded_recording::height};

  app::SimplePreviewParts parts = app::SimplePreviewParts::system();
  const app::SimplePreviewParts system = parts;
  parts.matchingTemplates = [geometry](app::AppModel&, hp::HelperPhysicalScanGroupSummary, std::vector<QUrl> given,
                                       int) -> app::Task<app::SimplePreviewStepResult<std::vector<app::SimplePreviewTemplate>>> {
    co_return std::vector<app::SimplePreviewTemplate>{{given.front(), geometry}};
  };
  parts.synthesize = [system, answers](app::EngineClient& engine, const fs::path& framePack, const fs::path& profile,
                                       const fs::path& output, const fs::path& report,
                                       const app::CancellationToken& token) {
    auto summary = system.synthesize(engine, framePack, profile, output, report, token);
    if (summary.ok()) scriptValidator(output, answers);
    return summary;
  };
  app::installSimplePreviewParts(model, std::move(parts));
  app::installSimpleRebuildParts(model, app::SimpleRebuildParts::system());

  // The same work run directly: the engine's synthesis with the command line the application
  // gives it, the validator's three sample frames, every frame, cp and sha256sum.
  const int64_t lanes = app::DecodeClip::lanesFor(platform::processor_count());
  const fs::path direct = scratch / "direct", validator = sdkHelperDouble();
  bool ok = true;
  const double alone = bench_support::best_seconds(kRounds, [&] {
    fs::remove_all(direct);
    fs::create_directories(direct);
    const fs::path clip = direct / "video-2.braw";
    const app::EngineCommand synthesis(app::engine_commands::SynthesizeVideoOnly{pack, healthy, clip,
                                                                                direct / "report.json"});
    ok = ok && runProgram(realEngine(), synthesis.arguments());
    scriptValidator(clip, answers);
    ok = ok && runProgram(validator, {"--clip", clip.string(), "--reference-frame", "0", "--output-ppm",
                                      (direct / "frame-0.ppm").string(), "--preview-max-dimension",
                                      std::to_string(app::previewPictureSide)});
    ok = ok && runProgram(validator, {"--clip", clip.string(), "--batch-frames",
                                      std::to_string(kRealFrames / 2) + "," + std::to_string(kRealFrames - 1),
                                      "--output-directory", direct.string(), "--preview-max-dimension",
                                      std::to_string(app::previewPictureSide)});
    ok = ok && checkEveryFrame(validator, clip, direct / "checks", lanes);
    ok = ok && run("cp '" + clip.string() + "' '" + (direct / "copy.braw").string() + "'");
    ok = ok && run("sha256sum '" + (direct / "copy.braw").string() + "' >/dev/null");
  });
  if (!ok) {
    std::fprintf(stderr, "the direct runs failed\n");
    return false;
  }

  double rebuilt = 1e30;
  for (int round = 0; ok && round < kRounds; ++round) {
    fs::remove_all(destination);
    fs::create_directories(destination);
    const auto start = std::chrono::steady_clock::now();
    const app::SimpleRebuildResult result =
        t.f.result(app::simpleRebuild(model, group, extraction, pack, {QUrl::fromLocalFile(QString::fromStdString(
                                                                          healthy.string()))},
                                      destination, HelperJobsFixture::disk()));
    rebuilt = std::min(rebuilt, bench_support::seconds_since(start));
    ok = result.ok() && result.value().outputPath.has_value();
    if (!ok)
      std::fprintf(stderr, "the group was not rebuilt: %s\n",
                   result.ok() ? result.value().technicalDetail.value_or(result.value().detail).toStdString().c_str()
                               : result.error().description.toStdString().c_str());
  }
  if (!ok) return false;
  std::printf("synthesis, %lld frames checked in %lld lanes, cp and sha256sum run directly (best of %d): %.1f ms\n",
              static_cast<long long>(kRealFrames), static_cast<long long>(lanes), kRounds, alone * 1000);
  return bench_support::check_ratio("10,000-frame rebuild, real engine", rebuilt, alone, 1.2);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using bench_support::check;
  bool ok = true;

  // The same work done directly: the output written and hashed, copied with cp, hashed again.
  test_support::ScratchDir scratch;
  const double direct = bench_support::best_seconds(kRounds, [&] {
    std::string bytes(kBytes, '\x5a');
    { std::ofstream(scratch.path() / "video.braw", std::ios::binary) << bytes; }
    (void)common::sha256_hex(bytes);
    fs::remove(scratch.path() / "copy.braw");
    ok &= run("cp '" + (scratch.path() / "video.braw").string() + "' '" + (scratch.path() / "copy.braw").string() + "'");
    ok &= run("sha256sum '" + (scratch.path() / "copy.braw").string() + "' >/dev/null");
  });

  std::chrono::milliseconds stall{0};
  double rebuilt = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    app_test::RebuildFixture x;
    x.frameCount = 10'000;
    x.offer(1);
    x.attempts = {{.largeOutput = kBytes}};
    std::optional<app_test::StallProbe> probe;
    x.onCheck = [&probe](const fs::path&) { probe.emplace(); };
    const auto start = std::chrono::steady_clock::now();
    const app::SimpleRebuildResult result = x.rebuild();
    rebuilt = std::min(rebuilt, bench_support::seconds_since(start));
    if (!result.ok() || !result.value().outputPath) {
      std::fprintf(stderr, "the recording was not rebuilt\n");
      ok = false;
    }
    if (probe) stall = std::max(stall, probe->longestWallGap());
  }

  ok &= bench_support::check_ratio("rebuild and verified save of a 256 MiB output", rebuilt, direct, 1.2);
  std::printf("%-70s %10lld ms (goal 50, tests fail above 250) %s\n", "longest GUI stall during the copy and hashing",
              static_cast<long long>(stall.count()), stall <= app_test::benchStallGoal ? "ok" : "MISSED");
  ok &= realEngineRebuild();
  return ok ? 0 : 1;
}
