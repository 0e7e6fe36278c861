// The watermarked preview movie of nine 960x540 pictures: PreviewMovie::create (drawing every
// frame and encoding it) against `ffmpeg -f lavfi -i testsrc2=s=960x540:r=30 -frames:v 135
// -c:v libx264 -b:v 900k -g 15 -pix_fmt yuv420p` (the same encoding of a generated pattern),
// and the lookup of a valid 8 MiB movie against `sha256sum` of it, each pair measured in turn in
// the same run. Also the process's peak resident memory while movies are written, and the GUI
// thread's longest stall while the model's preparation writes one.
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/records/previews/preview_cache.h"
#include "app/work/previews/preview_movie.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/previews/preview_movie_preparation.h"
#include "app/work/previews/preview_statuses.h"
#include "common/sha256.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
constexpr uint64_t kMiB = 1024 * 1024;
const QString kCaption = QStringLiteral("STEEKPROEVEN · GEEN DOORLOPENDE VIDEO");

// Nine distinct test pictures. The hue steps by 40 and the second stop lies 120 further, wrapped
// to stay below 360: picture 8 runs from 320 to 80 (440 % 360).
std::vector<QImage> pictures() {
  std::vector<QImage> out;
  for (int i = 0; i < 9; ++i) {
    // The image starts uninitialised; the gradient fill below covers every pixel before anything
    // is read.
    QImage picture(960, 540, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 960, 540);
    gradient.setColorAt(0, QColor::fromHsv(i * 40, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv((i * 40 + 120) % 360, 160, 60));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    // Twenty lines that all cross at the centre (480, 270), which gives sharp edges on top of the
    // smooth gradient.
    for (int x = 0; x < 960; x += 48) painter.drawLine(x, 0, 960 - x, 540);
    // The painter is still active on this image, so QImage makes a deep copy here instead of
    // sharing the pixels.
    out.push_back(picture);
  }
  return out;
}

// Runs the preparation for group 1, then calls back so that the caller's event loop can end. The
// callback is taken by value and lives in the coroutine's frame; the model must outlive the task.
app::Task<void> preparing(app::AppModel& model, std::function<void()> finished) {
  co_await app::simplePreparePreviewMovie(model, 1);
  finished();
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the application object, which reads it on construction; the 0 keeps a platform that
  // is already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  const auto scratch = bench_support::make_bench_folder("/tmp", "preview-movie-bench");
  if (!scratch) return 1;
  const fs::path folder = *scratch;
  // Drawn before the first memory reading, so their 960 x 540 x 4 x 9 bytes (about 17.8 MiB) count
  // as resident before writing, not as added by it.
  const std::vector<QImage> nine = pictures();

  // Writing: ours against ffmpeg's encoding of as many frames.
  const uint64_t before = bench_support::status_bytes("VmRSS");
  // Without this reset the peak would also cover whatever start-up used before the movies are
  // written.
  bench_support::reset_peak_resident();
  double ours = 1e300, theirs = 1e300;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    // Each round has its own key, so a movie left by an earlier round is not stored under the one
    // being written.
    const auto movie = app::PreviewMovie::create(nine, folder / "movies", app::PreviewCache::key(std::to_string(round).c_str()),
                                                 kCaption, app::CancellationToken());
    const double seconds = bench_support::seconds_since(start);
    // 135 frames at 30 per second make 4.5 s of video. -y lets later rounds overwrite the first
    // round's file, and -nostdin keeps ffmpeg off the terminal.
    const auto ffmpeg = bench_support::run_timed(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=960x540:r=30", "-frames:v", "135",
         "-c:v", "libx264", "-b:v", "900k", "-g", "15", "-pix_fmt", "yuv420p", (folder / "ffmpeg.mp4").string()});
    if (!movie.ok() || !ffmpeg) {
      std::fprintf(stderr, "a write failed: %s\n",
                   movie.ok() ? "ffmpeg failed" : movie.error().description().toStdString().c_str());
      fs::remove_all(folder);
      return 1;
    }
    std::printf("round %d: create %.3f s, ffmpeg %.3f s\n", round + 1, seconds, ffmpeg->seconds);
    // The two minima are kept separately, so the final ratio may combine different rounds.
    ours = std::min(ours, seconds);
    theirs = std::min(theirs, ffmpeg->seconds);
  }
  // Read before the 8 MiB buffer below exists, so that buffer cannot raise the reported peak.
  const uint64_t peak = bench_support::status_bytes("VmHWM");

  // Lookup of an 8 MiB movie: its digest is most of it.
  const std::string key = app::PreviewCache::key("eight MiB");
  fs::create_directories(folder / "stored" / key);
  std::string bytes(8 * kMiB, '\0');
  // A repeatable, non-constant fill: byte 0 is 0 and byte 1 is 187, the low eight bits of
  // 2654435761 >> 13. It is no playable video, yet the lookup below has to accept it on the
  // strength of its receipt.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // looked up or hashed.
  std::ofstream(folder / "stored" / key / "preview.mp4", std::ios::binary) << bytes;
  app::PreviewMovie::Receipt receipt;
  receipt.key = key;
  receipt.sampleCount = 9;
  // Taken over the same bytes as the file, so that the receipt matches the stored movie.
  receipt.sha256 = common::sha256_hex(bytes);
  std::ofstream(folder / "stored" / key / "movie.json", std::ios::binary) << receipt.text();
  double lookup = 1e300, digest = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const auto found = app::PreviewMovie::load(folder / "stored", key);
    const double seconds = bench_support::seconds_since(start);
    const auto sha = bench_support::run_timed({"sha256sum", (folder / "stored" / key / "preview.mp4").string()});
    // An empty value without an error is a failure too; otherwise a quick miss would be timed as a
    // lookup.
    if (!found.ok() || !found.value() || !sha) {
      std::fprintf(stderr, "the lookup of the stored movie failed\n");
      fs::remove_all(folder);
      return 1;
    }
    lookup = std::min(lookup, seconds);
    digest = std::min(digest, sha->seconds);
  }

  // The model's preparation: the GUI thread serves its events while the movie is written.
  app::MemorySettingsStore settings;
  // Like the settings, declared outside the block so that it outlives the model that uses it.
  app::SystemScheduler scheduler;
  double stall = 0;
  {
    app::AppModel model(app::AppModel::Services{settings, scheduler, app::MainBundle::of(fs::absolute(argv[0]))});
    model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString((folder / "workspace").string())));
    model.setSelectedPhysicalDeviceIdentity(QStringLiteral("bench disk"));
    app::StorageCheckParts parts;
    // Accepts every destination at once, so no real storage check takes part in the measured
    // preparation.
    parts.validator = [](app::AppModel&, fs::path, QString, bool) -> app::Task<app::StorageResult<void>> {
      co_return app::StorageResult<void>{};
    };
    app::installStorageCheckParts(model, std::move(parts));
    // Group 1 gets its status and nine pictures before the start, because the preparation is given
    // only the model and the group number.
    app::simpleSetPreviewStatus(model, 1, app::SimplePreviewStatus::Phase::available, 9, 9, std::nullopt, std::nullopt,
                                QString(64, 'e'));
    app::simpleStorePreviews(model, nine, 1);
    QEventLoop loop;
    // Watching begins before the task starts, so work done directly inside start counts as a stall
    // as well.
    const app_test::StallProbe probe(std::chrono::milliseconds(1));
    app::TaskHandle handle = app::start(&model, scheduler, preparing(model, [&] { loop.quit(); }));
    // If the task already ended inside start, its quit came before the loop ran and had no effect;
    // entering the loop then would wait forever.
    if (!handle.finished()) loop.exec();
    stall = double(probe.longestWallGap().count());
    // Without a published movie the measured gap would say nothing about writing one.
    if (!model.simplePreviewMovies().count(1)) {
      std::fprintf(stderr, "the preparation published no movie\n");
      fs::remove_all(folder);
      return 1;
    }
  }
  fs::remove_all(folder);

  std::printf("create of nine pictures: %.3f s; ffmpeg testsrc2 135 frames: %.3f s; lookup of 8 MiB: %.4f s; "
              "sha256sum: %.4f s; resident before writing %.1f MiB, peak %.1f MiB; longest GUI-thread gap %.1f ms\n",
              ours, theirs, lookup, digest, double(before) / kMiB, double(peak) / kMiB, stall);
  using bench_support::check;
  // Joined with &= rather than &&, so every later check still runs and prints after a miss.
  bool ok = check("create of nine pictures / ffmpeg encoding 135 frames", ours / theirs, 2.5, "x");
  ok &= check("lookup of a valid 8 MiB movie / sha256sum of it", lookup / digest, 1.2, "x");
  // The limit applies to the whole process, the nine source pictures included, not just to what
  // writing added.
  ok &= check("peak resident memory while writing (MiB)", double(peak) / kMiB, 96.0, "MiB");
  // Both readings are unsigned, so the comparison prevents a wrapped, huge difference when the
  // peak is not above the start.
  std::printf("of which the writing added %.1f MiB (the encoder's frames and lookahead, the drawn frames)\n",
              double(peak > before ? peak - before : 0) / kMiB);
  // Although labelled a goal, a miss here also makes the exit code 1.
  ok &= check("longest GUI-thread stall during the preparation (goal)", stall, 50.0, "ms");
  return ok ? 0 : 1;
}
