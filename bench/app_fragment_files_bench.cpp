// The fragment files of a decoded group against the bare movie writer, measured in the same run:
//  - a group of 3,000 decoded 960 × 540 frames (JPEG files in a group folder, as the decoding
//    leaves them) in ten scenes of 100 to 500 frames, 5 % of its frames repaired from their
//    neighbours, made into fragments (makeFragment: poster, label, plan, repaired movie, poster,
//    plan and assets files, digests), against SceneAnalysisIO::movie over the same scenes with
//    each frame's JPEG loaded as it is (no repairs, no other file): at most 1.3 ×;
//  - the same group made again unchanged, against that first pass: at most 0.1 ×, with no movie
//    encoded and every movie byte for byte the same.
// Optional argument: the number of frames (default 3,000; scenes scaled alike).
#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/base/core/task_token.h"
#include "app/clients/engine/engine_client.h"
#include "app/records/previews/decode_clip.h"
#include "app/work/scene/group_fragments.h"
#include "app/records/scene/scene_pictures.h"
#include "app/records/scene/scene_stills.h"
#include "app/work/scene/scene_movie.h"
#include "common/sha256.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"

namespace {

namespace fs = std::filesystem;

using bench_support::seconds_since;

// Frame `index` of scene `scene`: the scene's colour and lines, moving with the frame.
QImage frame(int scene, int index) {
  QImage picture(960, 540, QImage::Format_RGB32);
  picture.fill(QColor::fromHsv(scene * 37 % 360, 160, 190));
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::white, 3));
  for (int x = 0; x < 960; x += 80) painter.drawLine(x + index % 80, 0, 960 - x, 540);
  painter.drawEllipse(QPoint(200 + index % 500, 270), 60 + scene * 5, 60);
  return picture;
}

std::string hex(int64_t n) {
  char digits[65];
  std::snprintf(digits, sizeof digits, "%064llx", static_cast<unsigned long long>(n * 11 + 5));
  return digits;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  const int64_t total = argc > 1 ? std::max(100L, std::atol(argv[1])) : 3000;
  const auto scratch = bench_support::make_bench_folder("/tmp", "fragment-files-bench");
  if (!scratch) return 1;
  const fs::path top = *scratch;
  const fs::path root = top / "Fragments";
  const fs::path folder = root / "group-1-eeeeeeeeeeee-decode";
  fs::create_directories(folder);

  // Ten scenes of 100 to 500 frames over 3,000, scaled to the frame count asked for.
  const int64_t lengths[] = {100, 200, 300, 400, 500, 250, 350, 150, 450, 300};
  auto checkpoint = std::make_shared<app::SceneGroupCheckpoint>();
  checkpoint->scanID = "0000002a-0000-4000-8000-000000000000";
  checkpoint->groupID = 1;
  checkpoint->profileHash = std::string(64, 'e');
  app::SceneRanges analysis;
  analysis.grid = {16, 8};
  int64_t next = 0;
  std::printf("writing %lld frames...\n", static_cast<long long>(total));
  for (int s = 0; s < 10; ++s) {
    const int64_t length = s == 9 ? total - next : lengths[s] * total / 3000;
    std::vector<int64_t> range;
    for (int64_t k = 0; k < length; ++k, ++next) {
      const std::string name = app::sceneFrameImageName(next);
      const auto digest = app::SceneAnalysisIO::keepUnflushed(frame(s, static_cast<int>(k)), folder / name);
      if (!digest.ok()) {
        std::fprintf(stderr, "cannot write %s\n", name.c_str());
        return 1;
      }
      app::SceneFrame recorded;
      recorded.index = next;
      recorded.image = name;
      recorded.sha256 = *digest;
      recorded.sourceSha256 = hex(next);
      recorded.damagedSlices = std::vector<int64_t>{};
      (void)checkpoint->append(recorded);
      range.push_back(next);
      // Every twentieth frame mended from the one before: 5 %.
      if (k > 0 && next % 20 == 0)
        analysis.result.repairs.push_back(
            app::FrameRepair{next, next - 1, std::vector<int64_t>{0, 1, 2, 17, 18, 19, 40, 41}, std::nullopt, std::nullopt});
    }
    analysis.result.ranges.push_back(range);
  }
  checkpoint->expectedFrames = next;

  app::GroupFragmentSource source;
  source.scanID = checkpoint->scanID;
  source.sourceHash = std::string(64, 'c');
  source.groupID = 1;
  source.root = root;
  source.folder = folder;
  source.checkpoint = checkpoint;
  source.analysis = analysis;
  source.settings = "3840x2160:4x2";
  app::FragmentWriting writing;
  writing.lanes = app::DecodeClip{}.lanes();
  const app::CancellationToken token;

  // The bare writer: each scene's JPEGs loaded as they are.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const auto bareStart = std::chrono::steady_clock::now();
  for (size_t s = 0; s < analysis.result.ranges.size(); ++s) {
    const std::vector<int64_t>& range = analysis.result.ranges[s];
    const app::SceneAnalysisIO::MoviePicture image = [&](int64_t position) {
      return app::SceneAnalysisIO::image(folderFd, app::sceneFrameImageName(range[static_cast<size_t>(position)]));
    };
    const fs::path out = top / ("bare-" + std::to_string(s) + ".mp4");
    if (!app::SceneAnalysisIO::movie(static_cast<int64_t>(range.size()), out, writing.lanes, image, token).ok()) {
      std::fprintf(stderr, "the bare movie of scene %zu failed\n", s);
      return 1;
    }
  }
  const double bare = seconds_since(bareStart);
  ::close(folderFd);

  const auto pass = [&](bool& anyWritten, std::map<std::string, std::string>& movies) {
    app::SceneLabels labels;
    const auto start = std::chrono::steady_clock::now();
    for (size_t s = 0; s < analysis.result.ranges.size(); ++s) {
      app::FragmentScene scene;
      scene.frames = analysis.result.ranges[s];
      scene.title = QStringLiteral("Opname 1 · deel %1").arg(s + 1);
      auto made = app::makeFragment(source, scene, labels, writing, token);
      if (!made.ok()) {
        std::fprintf(stderr, "fragment %zu failed: %s\n", s, made.error().failure.description().toStdString().c_str());
        std::exit(1);
      }
      anyWritten |= made->movieWritten;
      movies[made->fragment.id] = made->fragment.previewSHA256;
    }
    return seconds_since(start);
  };
  bool firstWrote = false, secondWrote = false;
  std::map<std::string, std::string> firstMovies, secondMovies;
  const double first = pass(firstWrote, firstMovies);
  const double second = pass(secondWrote, secondMovies);

  bool ok = true;
  std::printf("%lld frames, %zu scenes, %zu repairs, %lld lanes\n", static_cast<long long>(next),
              analysis.result.ranges.size(), analysis.result.repairs.size(), static_cast<long long>(writing.lanes));
  ok &= bench_support::check_ratio("fragment files / bare movie writer", first, bare, 1.3);
  ok &= bench_support::check_ratio("unchanged group again / first pass", second, first, 0.1);
  const bool same = !secondWrote && firstMovies == secondMovies;
  std::printf("%-44s %s\n", "second pass: no movie encoded, movies the same", same ? "ok" : "MISSED");
  ok &= same;
  fs::remove_all(top);
  return ok ? 0 : 1;
}
