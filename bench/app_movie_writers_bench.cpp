// The application's two movie writers against the ffmpeg program encoding the same raw frames
// with the same settings, each pair measured in turn in the same run:
//  - a scene's preview movie of 1,500 pictures from a trivial picture source
//    (SceneAnalysisIO::movie, drawing with PreviewMovie::render on the decode lanes), against
//    `ffmpeg -f rawvideo -pix_fmt bgra -s 960x540 -r 50 … -c:v libx264 -g 50 -bf 0` over the
//    movie's first 50 drawn frames read 30 times;
//  - a fragment's 300-frame 1920 × 1080 ProRes 422 movie (FragmentMovieExport::write), against
//    `ffmpeg -f rawvideo -pix_fmt bgra -s 1920x1080 -r 25 … -c:v prores_ks -profile:v 2` over ten
//    of its pictures read 30 times; its check (FragmentMovieExport::verify) against `ffmpeg -i
//    out.mov -f null -`. write includes its check: its encoding share is write's time less the
//    check's.
// Also the process's peak resident memory above what it held before each writer, against
// (lanes + 2) pictures + 64 MiB.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/work/fragments/fragment_movie_export.h"
#include "app/work/previews/preview_movie.h"
#include "app/work/scene/scene_movie.h"
#include "platform/processors.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
constexpr double kMiB = 1024.0 * 1024.0;

using bench_support::seconds_since;

QImage pattern(int width, int height, int index) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(QColor::fromHsv(index * 29 % 360, 180, 200));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  for (int x = 0; x < width; x += 64) painter.drawLine(x, 0, width - x, height);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), height / 8));
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(index));
  return picture;
}

void appendRaw(std::ofstream& out, const QImage& frame) {
  for (int y = 0; y < frame.height(); ++y)
    out.write(reinterpret_cast<const char*>(frame.constScanLine(y)), std::streamsize(frame.width()) * 4);
}

int decodeLanes() {
  const int cores = platform::processor_count();
  if (cores < 2) return 1;
  if (cores < 12) return cores / 2;
  return 6;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  const auto scratch = bench_support::make_bench_folder("/tmp", "movie-writers-bench");
  if (!scratch) return 1;
  const fs::path folder = *scratch;
  bool ok = true;
  const int lanes = decodeLanes();
  std::printf("processors %d, decode lanes %d\n", platform::processor_count(), lanes);

  // The preview: a trivial source (one picture), drawn and encoded.
  const QImage still = pattern(960, 540, 0);
  const app::SceneAnalysisIO::MoviePicture trivial = [&still](int64_t) -> common::Result<QImage, app::FragmentError> {
    return still;
  };
  {
    std::ofstream raw(folder / "preview.raw", std::ios::binary);
    for (int i = 0; i < 50; ++i) {
      auto frame = app::PreviewMovie::render(still, QStringLiteral("Mogelijk deel · speelt af op 50 fps · geen geluid"),
                                             i, 1500, i / 50.0);
      if (!frame.ok()) return 1;
      appendRaw(raw, frame.value());
    }
  }
  double ours = 1e300, theirs = 1e300, previewPeak = 0;
  for (int round = 0; round < 2; ++round) {
    const fs::path out = folder / ("preview-" + std::to_string(round) + ".mp4");
    const double before = double(bench_support::status_bytes("VmRSS"));
    bench_support::reset_peak_resident();
    const auto start = std::chrono::steady_clock::now();
    const auto written = app::SceneAnalysisIO::movie(1500, out, lanes, trivial, app::CancellationToken());
    const double seconds = seconds_since(start);
    previewPeak = std::max(previewPeak, double(bench_support::status_bytes("VmHWM")) - before);
    const auto ffmpeg = bench_support::run_timed(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "960x540", "-r", "50",
         "-stream_loop", "29", "-i", (folder / "preview.raw").string(), "-c:v", "libx264", "-g", "50", "-bf", "0",
         "-pix_fmt", "yuv420p", (folder / "ffmpeg.mp4").string()});
    if (!written.ok() || !ffmpeg) {
      std::fprintf(stderr, "a preview write failed\n");
      fs::remove_all(folder);
      return 1;
    }
    std::printf("preview round %d: movie %.3f s, ffmpeg %.3f s\n", round + 1, seconds, ffmpeg->seconds);
    ours = std::min(ours, seconds);
    theirs = std::min(theirs, ffmpeg->seconds);
  }
  ok &= bench_support::check("preview of 1,500 pictures / ffmpeg libx264 of the same frames", ours / theirs, 1.3, "x");
  ok &= bench_support::check("preview: peak resident growth, MiB", previewPeak / kMiB,
                             (lanes + 2) * 960.0 * 540 * 4 / kMiB + 64, "MiB");

  // The ProRes export: ten pictures handed out in turn.
  std::vector<QImage> ten;
  {
    std::ofstream raw(folder / "prores.raw", std::ios::binary);
    for (int i = 0; i < 10; ++i) {
      ten.push_back(pattern(1920, 1080, i));
      appendRaw(raw, ten.back());
    }
  }
  const app::FragmentMovieExport::Picture pictures = [&ten](int64_t p) -> common::Result<QImage, app::FragmentFailure> {
    return ten[size_t(p % 10)];
  };
  double write = 1e300, encode = 1e300, check = 1e300, decode = 1e300, proresPeak = 0;
  for (int round = 0; round < 2; ++round) {
    const fs::path out = folder / ("export-" + std::to_string(round) + ".mov");
    const double before = double(bench_support::status_bytes("VmRSS"));
    bench_support::reset_peak_resident();
    auto start = std::chrono::steady_clock::now();
    const auto written = app::FragmentMovieExport::write(out, 1920, 1080, 25, 300, pictures, app::CancellationToken());
    const double writeSeconds = seconds_since(start);
    proresPeak = std::max(proresPeak, double(bench_support::status_bytes("VmHWM")) - before);
    start = std::chrono::steady_clock::now();
    const auto verified = app::FragmentMovieExport::verify(out, 300, 25, 1920, 1080, app::CancellationToken());
    const double checkSeconds = seconds_since(start);
    const auto ffmpeg = bench_support::run_timed(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "1920x1080", "-r", "25",
         "-stream_loop", "29", "-i", (folder / "prores.raw").string(), "-c:v", "prores_ks", "-profile:v", "2",
         "-pix_fmt", "yuv422p10le", (folder / "ffmpeg.mov").string()});
    const auto null =
        bench_support::run_timed({"ffmpeg", "-nostdin", "-v", "error", "-i", out.string(), "-f", "null", "-"});
    if (!written.ok() || !verified.ok() || !ffmpeg || !null) {
      std::fprintf(stderr, "a ProRes write or check failed\n");
      fs::remove_all(folder);
      return 1;
    }
    std::printf("prores round %d: write %.3f s (check %.3f s), ffmpeg encode %.3f s, ffmpeg decode %.3f s\n",
                round + 1, writeSeconds, checkSeconds, ffmpeg->seconds, null->seconds);
    write = std::min(write, writeSeconds);
    encode = std::min(encode, ffmpeg->seconds);
    check = std::min(check, checkSeconds);
    decode = std::min(decode, null->seconds);
  }
  ok &= bench_support::check("ProRes 300 x 1920x1080: write less its check / ffmpeg prores_ks", (write - check) / encode,
                             1.2, "x");
  std::printf("%-70s %10.3f x (for information: write with its check / ffmpeg encode)\n",
              "ProRes 300 x 1920x1080: write / ffmpeg prores_ks", write / encode);
  ok &= bench_support::check("ProRes check / ffmpeg -f null", check / decode, 1.2, "x");
  ok &= bench_support::check("ProRes: peak resident growth, MiB", proresPeak / kMiB,
                             (lanes + 2) * 1920.0 * 1080 * 4 / kMiB + 64, "MiB");
  fs::remove_all(folder);
  return ok ? 0 : 2;
}
