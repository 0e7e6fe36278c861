// The guided previews' pictures and template search, in one run:
//   - reading, decoding and scaling 100 PPM pictures of 3840 x 2160 to 960 wide costs at most
//     1.5 times one `ffmpeg` process scaling the same files as an image sequence to 960 wide
//     (the 100 names are hard links to one file, so both read from the page cache);
//   - the walk for healthy BRAW candidates over a tree of 200,000 entries costs at most 1.5
//     times `find ROOT -maxdepth 4 -type f -iname '*.braw' -size +1000000c`;
//   - the GUI thread's longest stall while an SDK thumbnail run reads and scales nine pictures of
//     960 x 540 (a scripted decoder in the validator's place) is reported against the 50 ms goal;
//   - with the stand-in SDK, the SDK thumbnails of a clip of 9 coded frames through the real 5.1
//     validator cost at most 1.1 times running it directly for frame 0 and then for the batch of
//     frames 1 to 8, plus 50 ms (best of three each).
// Each line prints its limit; the program exits with status 1 when one is missed.
//
// The SDK line needs root: the validator accepts the SDK only root-owned in the machine's library
// folder, so the stand-in is installed into a scratch folder and bound over /opt in a mount
// namespace of this process's own (the machine's /opt is never changed). Without root the line
// says why it was not measured.
//
//   app_simple_pictures_bench [scratch folder]
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/records/previews/ppm_image.h"
#include "app/work/preview_queue/sdk_thumbnails.h"
#include "app/work/references/reference_scan.h"
#include "build_paths.h"
#include "support/bench_folder.h"
#include "support/bundle_builders.h"
#include "support/coded_recording.h"
#include "support/limit_check.h"
#include "support/movie_builder.h"
#include "support/program_process.h"
#include "support/read_file.h"
#include "support/real_validator_bundle.h"
#include "support/stall_probe.h"
#include "support/stand_in_sdk.h"

namespace {

namespace fs = std::filesystem;

std::string ppmHeader(int width, int height) {
  return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
}

void writePicture(const fs::path& file, int width, int height) {
  std::string bytes = ppmHeader(width, height);
  bytes.reserve(bytes.size() + static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bytes.push_back(static_cast<char>(x * 255 / width));
      bytes.push_back(static_cast<char>(y * 255 / height));
      bytes.push_back(static_cast<char>((x + y) % 256));
    }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Our reading of the 100 pictures: each file read whole, decoded and scaled to 960.
bool decodeAll(const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    const std::string bytes = bench_support::read_file(file.string()).value_or("");
    const auto picture = app::PPMImage::decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (!picture) return false;
    const QImage small = app::PPMImage::thumbnail(*picture, 960);
    if (small.width() != 960) return false;
  }
  return true;
}

// A tree of 200,050 entries: 50 folders of 40 folders of 99 files each; one file in every fifth
// of those folders is a sparse BRAW clip of 1,000,001 bytes (400 clips, the walk's cap, so both
// walks see all of them).
void makeTree(const fs::path& root) {
  for (int a = 0; a < 50; ++a) {
    for (int b = 0; b < 40; ++b) {
      const fs::path dir = root / ("d" + std::to_string(a)) / ("e" + std::to_string(b));
      fs::create_directories(dir);
      const bool withClip = (a * 40 + b) % 5 == 0;
      for (int f = withClip ? 1 : 0; f < 99; ++f) std::ofstream(dir / ("f" + std::to_string(f) + ".txt")) << "x";
      if (withClip) {
        std::ofstream clip(dir / "A001.braw", std::ios::binary);
        clip.seekp(1'000'000);
        clip.put('x');
      }
    }
  }
}

app::Task<void> thumbnails(app::AppModel& model, fs::path folder, bool& ok) {
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.frameCount = 9;
  group.width = 960;
  group.height = 540;
  app::SimplePreviewDecoder decoder;
  auto answer = [](int64_t frame) {
    app::SdkHelperFrameResult a;
    a.clipFrameCount = 9;
    a.referenceFrame = frame;
    a.clipWidth = a.processedWidth = 960;
    a.clipHeight = a.processedHeight = 540;
    a.decoded = a.processed = a.outputWritten = true;
    return a;
  };
  decoder.decodeFrame = [answer](int64_t frame, fs::path) -> app::Task<app::EngineResult<app::SdkHelperFrameResult>> {
    co_return answer(frame);
  };
  decoder.decodeBatch = [answer](std::vector<int64_t> frames,
                                 fs::path) -> app::Task<app::EngineResult<app::SdkHelperFrameResults>> {
    app::SdkHelperFrameResults results;
    for (const int64_t f : frames) results.push_back(answer(f));
    co_return results;
  };
  auto onSample = [](std::vector<QImage>) -> app::Task<bool> { co_return true; };
  auto running = app::simpleSdkThumbnails(model, folder / "clip.braw", group, folder, 9, false, std::nullopt,
                                          onSample, decoder);
  auto result = co_await std::move(running);
  ok = result.ok() && result.value().pictures.size() == 9;
}

// The clip of the SDK line: 9 frames coded for the stand-in SDK, without sound.
std::string codedClip() {
  namespace recording = app_test::coded_recording;
  movie_builder::ReferenceClipSpec spec;
  spec.frames.clear();
  for (int64_t n = 0; n < 9; ++n) spec.frames.push_back(recording::frame(recording::scenePicture(n * 7)));
  spec.sound.clear();
  const auto movie = movie_builder::braw_movie(movie_builder::reference_clip(spec));
  return std::string(movie.bytes.begin(), movie.bytes.end());
}

// Drives `task` to its end on the GUI thread's event loop.
void drive(app::AppModel& model, app::ManualScheduler& scheduler, app::Task<void> task) {
  const app::TaskHandle handle = app::start(&model, scheduler, std::move(task));
  while (!handle.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

app::Task<void> sdkThumbnails(app::AppModel& model, fs::path clip, fs::path folder, bool& ok) {
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.frameCount = 400;
  group.width = app_test::coded_recording::width;
  group.height = app_test::coded_recording::height;
  auto onSample = [](std::vector<QImage>) -> app::Task<bool> { co_return true; };
  auto running =
      app::simpleSdkThumbnails(model, clip, group, folder, 9, false, std::nullopt, onSample, std::nullopt);
  auto result = co_await std::move(running);
  ok = result.ok() && result.value().pictures.size() == 9;
}

// The SDK line, the stand-in installed: true when met.
bool sdkLine(const fs::path& folder) {
  const fs::path root = folder / "sdk";
  fs::create_directories(root);
  const app_test::EngineBundle bundle = app_test::realValidatorBundle(root / "bundle", DOVRIN_FRAMEVERIFY_5_1);
  const std::shared_ptr<app::EngineClient> client = app_test::realValidatorClient(bundle);
  const fs::path clip = root / "clip.braw";
  std::ofstream(clip, std::ios::binary | std::ios::trunc) << codedClip();

  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel::Services services{settings, scheduler, app::MainBundle::of(bundle.tree.executable)};
  services.installedRuntimeVersion = [] { return std::optional<std::string>("5.1"); };
  app::AppModel model(services);
  bool thumbnailed = true;
  int round = 0;
  const double ours = bench_support::best_seconds(3, [&] {
    const fs::path attempt = root / ("attempt-" + std::to_string(round++));
    fs::create_directories(attempt);
    bool ok = false;
    drive(model, scheduler, sdkThumbnails(model, clip, attempt, ok));
    thumbnailed = ok && thumbnailed;
  });
  bool direct = true;
  const double theirs = bench_support::best_seconds(3, [&] {
    const fs::path attempt = root / ("direct-" + std::to_string(round++));
    fs::create_directories(attempt);
    // On a thread of its own: the engine client refuses to run a program on the GUI thread.
    std::thread run([&] {
      const auto first = client->sdkFrameCheck(clip, 0, attempt / "frame-0.ppm");
      const auto rest = client->sdkFrameBatch(clip, {1, 2, 3, 4, 5, 6, 7, 8}, attempt, app::previewPictureSide);
      direct = first.ok() && rest.ok() && rest.value().size() == 8 && direct;
    });
    run.join();
  });
  while (!app::task_detail::workSettled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  std::printf("SDK thumbnails of 9 frames: ours %.3f s (%s), validator directly %.3f s (%s)\n", ours,
              thumbnailed ? "9 pictures" : "failed", theirs, direct ? "9 frames" : "failed");
  const bool met = bench_support::check("SDK thumbnails of 9 frames vs the validator directly (1.1 x + 50 ms)", ours,
                                        1.1 * theirs + 0.05, "s");
  return thumbnailed && direct && met;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Before any thread exists: a mount namespace is the whole process's.
  std::string sdkSkipped;
  std::string installedSdk;
  if (::geteuid() != 0) {
    sdkSkipped = "installing the stand-in SDK root-owned, as the validator demands, needs root";
  } else {
    if (const auto made = bench_support::make_bench_folder("/run", "dovrin-bench-sdk"); !made) {
      sdkSkipped = "no scratch folder under /run";
    } else {
      installedSdk = *made;
      sdkSkipped = bench_support::installStandInSdk(installedSdk, DOVRIN_CMAKE_COMMAND, DOVRIN_BUILD_DIR);
    }
  }
  QGuiApplication application(argc, argv);
  const fs::path scratch = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const fs::path folder = scratch / ("pictures-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  bool ok = true;

  // Pictures: 100 hard links to one 3840 x 2160 picture.
  const fs::path pictures = folder / "pictures";
  fs::create_directories(pictures);
  writePicture(pictures / "source.ppm", 3840, 2160);
  std::vector<fs::path> files;
  for (int i = 0; i < 100; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%03d.ppm", i);
    fs::create_hard_link(pictures / "source.ppm", pictures / name);
    files.push_back(pictures / name);
  }
  bool decoded = true;
  const double ours = bench_support::best_seconds(3, [&] { decoded = decodeAll(files) && decoded; });
  int ffmpegStatus = 0;
  const double theirs = bench_support::best_seconds(3, [&] {
    ffmpegStatus = test_support::run_program("/usr/bin/ffmpeg", {"-v", "error", "-threads", "1", "-i",
                                                                 (pictures / "frame-%03d.ppm").string(), "-vf",
                                                                 "scale=960:-1", "-f", "null", "-"})
                       .status;
  });
  std::printf("100 pictures: ours %.3f s, ffmpeg %.3f s (status %d)\n", ours, theirs, ffmpegStatus);
  ok = decoded && ffmpegStatus == 0 && ok;
  ok = bench_support::check_ratio("decode and scale 100 PPMs of 3840x2160 to 960", ours, theirs, 1.5) && ok;

  // The candidate walk against find.
  const fs::path tree = folder / "tree";
  makeTree(tree);
  std::system("sync");
  size_t found = 0;
  const double walk = bench_support::best_seconds(5, [&] { found = app::simpleHealthyCandidates({tree}).size(); });
  std::string listed;
  const double find = bench_support::best_seconds(5, [&] {
    listed = test_support::run_program("/usr/bin/find", {tree.string(), "-maxdepth", "4", "-type", "f", "-iname",
                                                         "*.braw", "-size", "+1000000c"})
                 .out;
  });
  const size_t findCount = static_cast<size_t>(std::count(listed.begin(), listed.end(), '\n'));
  std::printf("candidate walk: ours %.3f s (%zu clips), find %.3f s (%zu clips)\n", walk, found, find, findCount);
  ok = found == findCount && found == 400 && ok;
  ok = bench_support::check_ratio("healthy candidates over 200,000 entries vs find", walk, find, 1.5) && ok;

  // The GUI thread while nine 960 x 540 pictures are read and scaled.
  const fs::path attempt = folder / "attempt";
  fs::create_directories(attempt);
  std::chrono::milliseconds stall{0};
  bool thumbnailed = false;
  {
    app::MemorySettingsStore settings;
    app::ManualScheduler scheduler;
    app::AppModel model(app::AppModel::Services{settings, scheduler, app::MainBundle::of(folder / "bundle" / "app")});
    for (int f = 0; f < 9; ++f) writePicture(attempt / ("frame-" + std::to_string(f) + ".ppm"), 960, 540);
    app_test::StallProbe probe;
    const app::TaskHandle handle = app::start(&model, scheduler, thumbnails(model, attempt, thumbnailed));
    while (!handle.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stall = probe.longestWallGap();
    while (!app::task_detail::workSettled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ok = thumbnailed && ok;
  ok = bench_support::check("GUI stall while nine 960x540 pictures are read and scaled (goal)",
                            static_cast<double>(stall.count()), static_cast<double>(app_test::benchStallGoal.count()),
                            "ms") &&
       ok;

  // The SDK line.
  if (sdkSkipped.empty())
    ok = sdkLine(folder) && ok;
  else
    std::printf("SDK thumbnails of 9 frames vs the validator directly: not measured (%s)\n", sdkSkipped.c_str());

  std::error_code ignored;
  fs::remove_all(folder, ignored);
  if (!installedSdk.empty()) {
    ::umount2("/opt", MNT_DETACH);
    fs::remove_all(installedSdk, ignored);
  }
  return ok ? 0 : 1;
}
