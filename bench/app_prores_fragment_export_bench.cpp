// A fragment exported as a repaired ProRes 422 movie, as the export's worker does it: a
// 600-frame 1920 × 1080 fragment with cell repairs on 5 % of its frames, read in windows of 200
// (scripted helper and engine runs), every frame decoded at full size by the compiled frame
// validator double in batches of up to 9 (its pictures are ten 1920 × 1080 test pictures),
// repaired, and written and checked by FragmentMovieExport::write. Against, in the same run:
// decoding the same 600 PPM files with QImage plus `ffmpeg -c:v prores_ks -profile:v 2`
// encoding the same 600 pictures. Best of two each.
//  - the export at most 1.3 × the decoding plus ffmpeg's encoding;
//  - the peak resident growth during the export at most 20 × 1920 × 1080 × 4 bytes + 256 MiB;
//  - the longest stall of the GUI thread while the export runs on a worker, printed against the
//    50 ms goal.
//
//   app_prores_fragment_export_bench
//
// Exits 1 when a target is missed, 2 when the bench could not run.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "app/records/first_run/blackmagic_runtime.h"
#include "app/work/fragments/fragment_movie_export.h"
#include "app/work/fragments/movie_pictures.h"
#include "support/bundle_builders.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The ffmpeg command below spells this size out as "1920x1080", so a change here has to be made
// there too, or the raw pictures are cut at the wrong places.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Keep this a multiple of kPictures: ffmpeg's loop count is an integer division, and a remainder
// would leave it fewer frames than the export.
constexpr int64_t kFrames = 600;
constexpr int64_t kWindow = 200;
constexpr int kPictures = 10;
constexpr int kRounds = 2;
constexpr double kMiB = 1024.0 * 1024.0;

using bench_support::seconds_since;

[[noreturn]] void cannotRun(const std::string& why) {
  std::fprintf(stderr, "app_prores_fragment_export_bench cannot run: %s\n", why.c_str());
  std::exit(2);
}

// Zero-padded to 64 hex digits, the shape of a SHA-256; the 65th character is the terminator.
// Frame 10 gives 135, so the text ends in 87. The plan and the extraction double both call this,
// which makes their digests for a frame agree.
std::string digestOf(int64_t n) {
  char text[65];
  std::snprintf(text, sizeof text, "%064llx", static_cast<unsigned long long>(n * 13 + 5));
  return text;
}

// Hues step by 37 degrees, so all ten backgrounds differ (index 9 gives 333).
QImage pattern(int index) {
  QImage picture(kWidth, kHeight, QImage::Format_RGB888);
  picture.fill(QColor::fromHsv(index * 37 % 360, 160, 210));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  // Each line ends at the mirrored x, so all of them cross at the picture's centre, under the
  // number.
  for (int x = 0; x < kWidth; x += 48) painter.drawLine(x, 0, kWidth - x, kHeight);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), kHeight / 6));
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(index));
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing text with QPainter needs a QGuiApplication, even when the target is only a QImage.
  QGuiApplication app(argc, argv);
  test_support::ScratchDir scratch;
  const fs::path pictures = scratch.path() / "pictures";
  fs::create_directories(pictures);
  for (int k = 0; k < kPictures; ++k)
    if (!pattern(k).save(QString::fromStdString((pictures / ("p" + std::to_string(k) + ".ppm")).string()), "PPM"))
      cannotRun("the test pictures cannot be written");
  // Each window's frames as the double serves them: frame r of a window is its own link.
  for (int64_t lower = 0; lower < kFrames; lower += kWindow) {
    // The folder carries the window's first frame in its name, and synthesizeVideoOnly finds it
    // again by that number. Frame 207 becomes window-200/frame-7.ppm, a link to p7.ppm.
    const fs::path window = scratch.path() / ("window-" + std::to_string(lower));
    fs::create_directories(window);
    for (int64_t n = lower; n < std::min(kFrames, lower + kWindow); ++n)
      fs::create_symlink(pictures / ("p" + std::to_string(n % kPictures) + ".ppm"),
                         window / ("frame-" + std::to_string(n - lower) + ".ppm"));
  }

  const app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "bundle");
  // Both of the client's closures hold this by reference, so it has to be declared before the
  // client and outlive it.
  std::optional<std::string> installed = "6.0";
  app::EngineClient client{app::MainBundle::of(bundle.tree.executable),
                           [&] { return app::BlackmagicRuntime::statusOf(installed); }, [&] { return installed; }};

  // The plan: frames 0 … 599, every 20th frame mended with cells of the frame before.
  app::SceneFragmentPlan plan;
  plan.version = 4;
  plan.groupID = 1;
  plan.playbackRate = 50;
  std::vector<app::FrameRepair> repairs;
  std::vector<app::SceneSourceFrame> sources;
  for (int64_t n = 0; n < kFrames; ++n) {
    plan.frameIndices.push_back(n);
    sources.push_back({n, digestOf(n)});
    // Picks 10, 30, … 590, which is 30 of 600 frames. The source n - 1 is never negative, never a
    // repaired frame itself, and lies in the same window, because the windows start at multiples
    // of 20.
    if (n % 20 == 10) {
      app::FrameRepair repair;
      repair.frame = n;
      repair.source = n - 1;
      // Counted row by row in the 4 × 4 grid set below, these are the diagonal: a quarter of the
      // picture's cells. An index has to stay below 16.
      repair.cells = std::vector<int64_t>{0, 5, 10, 15};
      repairs.push_back(repair);
    }
  }
  plan.repairs = repairs;
  plan.repairGrid = std::vector<int64_t>{4, 4};
  plan.sourceFrames = sources;
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.frameCount = kFrames;
  group.totalValidatedFrameBytes = kFrames * 1'000'000;

  const fs::path work = scratch.path() / "work";
  fs::create_directories(work);
  app::MoviePictureParts parts;
  // The pack is only the range as text, such as "200-400", which synthesizeVideoOnly reads back to
  // learn which window it serves. The temporary stream closes at the end of its statement, so the
  // text is on file before the chunk is returned.
  parts.extractChunk = [&](app::FrameRange range, const app::CancellationToken&) -> app::ChunkResult {
    app::ExtractedChunk chunk;
    chunk.range = range;
    chunk.pack = work / ("pack-" + std::to_string(range.lower));
    std::ofstream(chunk.pack) << range.lower << "-" << range.upper;
    for (int64_t n = range.lower; n < range.upper; ++n) chunk.frameHashes.append(digestOf(n));
    return chunk;
  };
  // Nothing is discarded: the next round writes packs of the same names over the old ones.
  parts.discardExtraction = [](std::optional<fs::path>, std::string, std::string) {};
  parts.synthesizeVideoOnly = [&](const app::engine_commands::SynthesizeVideoOnly& command,
                                  const app::CancellationToken&) -> app::EngineResult<app::VideoOnlySynthesisSummary> {
    std::ifstream in(command.framePack);
    int64_t lower = 0, upper = 0;
    char dash = 0;
    in >> lower >> dash >> upper;
    // The clip is a four-byte placeholder. What the validator double serves comes from the
    // scenario file beside it: for "200-400", the folder window-200 and a frame count of 200.
    std::ofstream(command.output) << "BRAW";
    std::ofstream(command.output.string() + ".scenario")
        << "pictures " << (scratch.path() / ("window-" + std::to_string(lower))).string() << "\nframe-count "
        << (upper - lower) << "\n";
    app::VideoOnlySynthesisSummary s;
    s.videoFrames = upper - lower;
    s.profileFrameGeometryMatch = true;
    return s;
  };
  // The one part that goes through the real client, so starting the validator and reading its
  // pictures back count in the export's time.
  parts.sdkFrameBatch = [&](const fs::path& clip, const std::vector<int64_t>& frames, const fs::path& directory,
                            const app::CancellationToken& t) {
    return client.sdkFrameBatch(clip, frames, directory, app::fullPictureSide, t);
  };

  bool ok = true;
  double ours = 1e300, peak = 0;
  std::chrono::milliseconds stall{0};
  for (int round = 0; round < kRounds; ++round) {
    const fs::path movie = scratch.path() / ("export-" + std::to_string(round) + ".mov");
    app::StageTimings timing("export_fragment", 1, kFrames, "bench");
    app::MoviePictureInput input;
    input.plan = plan;
    input.group = group;
    input.profileTemplate = scratch.path() / "reference.braw";
    input.scratch = work;
    input.width = kWidth;
    input.height = kHeight;
    input.framesPerWindow = kWindow;
    app::MoviePictures moviePictureFunction(input, parts, timing);
    // Taken before the peak is reset, so that the high-water mark read after the export, less this
    // value, is the growth of this round alone. Both belong to this process; the memory of child
    // processes is not in them.
    const double before = double(bench_support::status_bytes("VmRSS"));
    bench_support::reset_peak_resident();
    app_test::StallProbe probe;
    const Clock::time_point start = Clock::now();
    // The launch policy matters: a deferred task would never report ready, and the polling loop
    // below would not end.
    auto running = std::async(std::launch::async, [&] {
      const app::CancellationToken token;
      const app::FragmentMovieExport::Picture picture = [&](int64_t i) { return moviePictureFunction.picture(i, token); };
      return app::FragmentMovieExport::write(movie, kWidth, kHeight, 50, kFrames, picture, token);
    });
    // A wait of zero only polls, so the GUI thread keeps handling events instead of blocking on
    // the worker.
    while (running.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto written = running.get();
    const double seconds = seconds_since(start);
    if (!written.ok()) {
      // The picture source's own failure is reported first; the writer's error is used only when
      // there is none.
      const auto& failure = moviePictureFunction.failure();
      cannotRun("the export failed: " +
                (failure ? failure->description() : written.error().description()).toStdString());
    }
    // The worst round counts for memory and stall, the best one for time.
    peak = std::max(peak, double(bench_support::status_bytes("VmHWM")) - before);
    stall = std::max(stall, probe.longestGap());
    std::printf("export round %d: %.3f s (pictures %.3f s:", round + 1, seconds, moviePictureFunction.pictureSeconds());
    for (const auto& [stage, spent] : timing.seconds) std::printf(" %s %.3f s", stage.c_str(), spent);
    std::printf(")\n");
    ours = std::min(ours, seconds);
    // Removed outside the timed span, so the rounds' movies do not pile up in the scratch folder.
    fs::remove(movie);
  }

  // The same pictures decoded with QImage, and encoded by ffmpeg.
  double decode = 1e300, encode = 1e300;
  {
    // RGB32 pixels lie in memory as B, G, R, 0xff on a little-endian machine, which is ffmpeg's
    // bgra. The enclosing block closes the stream, so the file is complete before ffmpeg reads it.
    std::ofstream raw(scratch.path() / "pictures.raw", std::ios::binary);
    for (int k = 0; k < kPictures; ++k) {
      const QImage p = pattern(k).convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < kHeight; ++y) raw.write(reinterpret_cast<const char*>(p.constScanLine(y)), kWidth * 4);
    }
  }
  for (int round = 0; round < kRounds; ++round) {
    const Clock::time_point start = Clock::now();
    // The ten files are decoded 60 times each, one image at a time on this thread.
    for (int64_t n = 0; n < kFrames; ++n) {
      QImage p(QString::fromStdString((pictures / ("p" + std::to_string(n % kPictures) + ".ppm")).string()));
      if (p.isNull()) cannotRun("a test picture does not decode");
    }
    decode = std::min(decode, seconds_since(start));
    // The loop count is the number of extra plays: 600 / 10 - 1 = 59, so the ten pictures run 60
    // times and give 600 frames.
    const auto ffmpeg = bench_support::run_timed(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "1920x1080", "-r", "50",
         "-stream_loop", std::to_string(kFrames / kPictures - 1), "-i", (scratch.path() / "pictures.raw").string(),
         "-c:v", "prores_ks", "-profile:v", "2", "-pix_fmt", "yuv422p10le",
         (scratch.path() / "ffmpeg.mov").string()});
    if (!ffmpeg) cannotRun("ffmpeg could not encode the pictures");
    encode = std::min(encode, ffmpeg->seconds);
    // The clock has also run through ffmpeg, so its seconds are taken off again for the printed
    // decoding time.
    std::printf("reference round %d: QImage decode %.3f s, ffmpeg prores_ks %.3f s\n", round + 1, seconds_since(start) -
                ffmpeg->seconds, ffmpeg->seconds);
  }
  // The two best times may come from different rounds. With 6 s of decoding and 20 s of encoding,
  // the export may take 33.8 s. Using &= runs each check even after a miss, so every result is
  // printed.
  ok &= bench_support::check("ProRes export of 600 x 1920x1080 / (QImage decode + ffmpeg prores_ks)",
                             ours / (decode + encode), 1.3, "x");
  // Twenty pictures of 8,294,400 bytes are about 158 MiB, which puts the limit near 414 MiB.
  ok &= bench_support::check("ProRes export: peak resident growth, MiB", peak / kMiB,
                             (20.0 * kWidth * kHeight * 4 + 256 * kMiB) / kMiB, "MiB");
  // Leaves ok alone, so a long stall does not change the exit status.
  std::printf("%-70s %10lld ms (goal 50 ms)\n", "GUI thread's longest stall during the export",
              static_cast<long long>(stall.count()));
  return ok ? 0 : 1;
}
