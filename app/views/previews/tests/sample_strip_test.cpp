#include "app/views/previews/sample_strip.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/base/design/picture_loader.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace sample_strip_cases {

namespace fs = std::filesystem;
using app::PictureLoader;
using app::RecordingSamples;
using app::SampleStrip;

RecordingSamples record(int64_t group, int pictures) {
  RecordingSamples s;
  s.scanID = "scan";
  s.groupID = group;
  for (int i = 0; i < pictures; ++i)
    s.images.push_back({"group-" + std::to_string(group) + "-" + std::to_string(i) + ".jpg", std::string(64, 'a')});
  return s;
}

// Pictures by file name, served by a reader that notes the thread it ran on; a name it does
// not know cannot be read.
struct Pictures {
  struct State {
    std::mutex lock;
    std::map<QString, QImage> files;
    std::map<QString, int64_t> stamps;  // modification time by file
    std::atomic<int> reads{0};
    std::atomic<bool> readOnGuiThread{false};
  };
  std::shared_ptr<State> state = std::make_shared<State>();
  QThread* gui = QThread::currentThread();

  void put(const QString& file, QImage picture) {
    std::lock_guard guard(state->lock);
    state->files[file] = std::move(picture);
    state->stamps[file] += 1;
  }

  std::unique_ptr<PictureLoader> loader() const {
    auto stamp = [s = state](const QString& file) -> std::optional<PictureLoader::Stamp> {
      std::lock_guard guard(s->lock);
      const auto found = s->stamps.find(file);
      if (found == s->stamps.end()) return std::nullopt;
      return PictureLoader::Stamp{1, found->second};
    };
    auto read = [s = state, gui = gui, stamp](const QString& file, QSize fit) {
      ++s->reads;
      if (QThread::currentThread() == gui) s->readOnGuiThread = true;
      PictureLoader::Read out;
      out.stamp = stamp(file);
      std::lock_guard guard(s->lock);
      const auto found = s->files.find(file);
      if (found != s->files.end()) out.picture = found->second.scaled(fit, Qt::KeepAspectRatio);
      return out;
    };
    return std::make_unique<PictureLoader>(read, stamp);
  }
};

QImage filled(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

void settle(PictureLoader& loader) {
  loader.waitForWorkers();
  QElapsedTimer clock;
  clock.start();
  // The results land through the event loop.
  while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(SampleStrip, TilesAndNames) {
  Pictures pictures;
  auto loader = pictures.loader();
  const fs::path root = "/fragments/scan";
  struct Case {
    const char* name;
    int64_t frames;
    std::optional<RecordingSamples> samples;
    std::optional<fs::path> root;
    int tiles;
    std::string accessible;
  };
  const std::vector<Case> cases = {
      {"three frames, no record", 3, std::nullopt, root, 3, "Nog geen voorbeeldbeelden"},
      {"no Fragments folder", 500, record(12, 4), std::nullopt, 9, "Nog geen voorbeeldbeelden"},
      {"one picture", 500, record(12, 1), root, 9, "1 voorbeeldbeeld van opname 12"},
      {"four pictures", 9, record(12, 4), root, 9, "4 voorbeeldbeelden van opname 12"},
      {"a record without pictures", 2, record(12, 0), root, 2, "Nog geen voorbeeldbeelden"},
      {"no frames", 0, std::nullopt, root, 0, "Nog geen voorbeeldbeelden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SampleStrip strip = SampleStrip::of(c.frames, 12, c.samples, c.root, *loader);
    EXPECT_EQ(strip.tileCount(), c.tiles);
    EXPECT_EQ(strip.accessibleName().toStdString(), c.accessible);
    const auto boxes = strip.tiles(QRect(0, 0, 1000, 200));
    ASSERT_EQ(boxes.size(), static_cast<size_t>(c.tiles));
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_NEAR(boxes[i].width() * 9.0 / 16.0, boxes[i].height(), 1.0);
      if (i > 0) {
        EXPECT_GE(boxes[i].left() - boxes[i - 1].right() - 1, SampleStrip::spacing);
      }
    }
  }
  // Nine tiles in 1,000 pixels: eight gaps of 6, each tile 105 wide; right to left mirrors.
  const SampleStrip nine(500, 3, {}, *loader);
  const auto boxes = nine.tiles(QRect(0, 0, 1000, 200));
  EXPECT_EQ(boxes.front(), QRect(0, 0 + (200 - 59) / 2, 105, 59));
  EXPECT_EQ(boxes[1].left(), 111);
  EXPECT_EQ(nine.tiles(QRect(0, 0, 1000, 200), Qt::RightToLeft).front(), boxes.back());
  EXPECT_EQ(nine.height(1000), 59);
}

TEST(SampleStrip, PaintsPicturesLetterboxedAndPlaceholdersWithoutReadingOnTheGuiThread) {
  Pictures pictures;
  auto loader = pictures.loader();
  const fs::path root = "/fragments/scan";
  const RecordingSamples samples = record(12, 4);
  const auto files = samples.urls(root);
  pictures.put(QString::fromStdString(files[0].string()), filled(160, 90, Qt::red));
  pictures.put(QString::fromStdString(files[1].string()), filled(120, 90, Qt::green));  // 4:3
  // files[2] is missing on disk; files[3] is there.
  pictures.put(QString::fromStdString(files[3].string()), filled(160, 90, Qt::blue));
  const SampleStrip strip = SampleStrip::of(9, 12, samples, root, *loader);

  QImage canvas(1000, 100, QImage::Format_RGB32);
  auto paint = [&] {
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    strip.paint(painter, canvas.rect());
  };
  paint();  // nothing cached yet: every tile a placeholder, the loads started
  const auto boxes = strip.tiles(canvas.rect());
  for (const QRect& box : boxes) EXPECT_GT(qGray(canvas.pixel(box.center())), 200);
  settle(*loader);
  paint();
  EXPECT_EQ(QColor(canvas.pixel(boxes[0].center())), QColor(Qt::red));
  EXPECT_EQ(QColor(canvas.pixel(boxes[1].center())), QColor(Qt::green));
  // The 4:3 picture leaves black bars at the tile's sides.
  EXPECT_EQ(QColor(canvas.pixel(boxes[1].left() + 2, boxes[1].center().y())), QColor(Qt::black));
  EXPECT_GT(qGray(canvas.pixel(boxes[2].center())), 200);  // unreadable: placeholder
  EXPECT_EQ(QColor(canvas.pixel(boxes[3].center())), QColor(Qt::blue));
  for (size_t i = 4; i < boxes.size(); ++i) EXPECT_GT(qGray(canvas.pixel(boxes[i].center())), 200);
  EXPECT_FALSE(pictures.state->readOnGuiThread);
  // Each file was read once; painting again reads nothing.
  const int reads = pictures.state->reads;
  EXPECT_EQ(reads, 4);
  paint();
  settle(*loader);
  EXPECT_EQ(pictures.state->reads, reads);
  EXPECT_TRUE(loader->unreadable(QString::fromStdString(files[2].string()), boxes[2].size()));
}

TEST(PictureLoader, AChangedFileIsReadAgain) {
  Pictures pictures;
  auto loader = pictures.loader();
  pictures.put("/a.jpg", filled(16, 9, Qt::red));
  std::vector<QString> announced;
  QObject::connect(loader.get(), &PictureLoader::ready, [&](const QString& file) { announced.push_back(file); });
  EXPECT_TRUE(loader->picture("/a.jpg", QSize(16, 9)).isNull());
  settle(*loader);
  EXPECT_EQ(QColor(loader->picture("/a.jpg", QSize(16, 9)).pixel(0, 0)), QColor(Qt::red));
  pictures.put("/a.jpg", filled(16, 9, Qt::blue));  // a new modification time
  // Past the recheck interval a look at the file finds the change and drops the entry.
  QElapsedTimer clock;
  clock.start();
  while (announced.size() < 2 && clock.elapsed() < 30'000) {
    (void)loader->picture("/a.jpg", QSize(16, 9));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_EQ(announced.size(), 2u);
  (void)loader->picture("/a.jpg", QSize(16, 9));
  settle(*loader);
  EXPECT_EQ(QColor(loader->picture("/a.jpg", QSize(16, 9)).pixel(0, 0)), QColor(Qt::blue));
}

TEST(PictureLoader, StaysWithinItsCacheAndReadsRealFiles) {
  Pictures pictures;
  auto loader = pictures.loader();
  // 40 pictures of 4 MiB each: the oldest go once 64 MiB is reached.
  for (int i = 0; i < 40; ++i) {
    const QString file = QString("/p%1.jpg").arg(i);
    pictures.put(file, filled(1024, 1024, Qt::gray));
    (void)loader->picture(file, QSize(1024, 1024));
  }
  settle(*loader);
  EXPECT_LE(loader->cachedBytes(), PictureLoader::cacheBytes);
  EXPECT_GT(loader->cachedBytes(), PictureLoader::cacheBytes / 2);
  EXPECT_FALSE(loader->picture("/p39.jpg", QSize(1024, 1024)).isNull());
  EXPECT_TRUE(loader->picture("/p0.jpg", QSize(1024, 1024)).isNull());

  // The system's reader decodes a JPEG straight at the size drawn; a link is not followed.
  test_support::ScratchDir scratch;
  const QString jpeg = QString::fromStdString((scratch.path() / "frame.jpg").string());
  ASSERT_TRUE(filled(960, 540, Qt::red).save(jpeg, "JPEG", 85));
  fs::create_symlink(scratch.path() / "frame.jpg", scratch.path() / "link.jpg");
  PictureLoader system;
  (void)system.picture(jpeg, QSize(160, 120));
  (void)system.picture(QString::fromStdString((scratch.path() / "link.jpg").string()), QSize(160, 120));
  settle(system);
  EXPECT_EQ(system.picture(jpeg, QSize(160, 120)).size(), QSize(160, 90));
  EXPECT_TRUE(system.unreadable(QString::fromStdString((scratch.path() / "link.jpg").string()), QSize(160, 120)));
}

// Picture files sit in folders the disk's findings fill: a PNG whose chunk claims more bytes
// than the file holds, or whose compressed text would inflate, is not handed to the decoder as
// it is, and a file past the loader's bound stays a placeholder.
TEST(PictureLoader, TheSystemReaderBoundsWhatItDecodes) {
  test_support::ScratchDir scratch;
  auto path = [&](const char* name) { return QString::fromStdString((scratch.path() / name).string()); };
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(filled(32, 18, Qt::green).save(&buffer, "PNG"));
  }
  auto write = [&](const char* name, const QByteArray& bytes) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  };
  // After the header chunk: a zTXt chunk whose length claims 0x70485973 bytes.
  QByteArray claims = png.left(33) + QByteArray("\x70\x48\x59\x73zTXt", 8) + png.mid(33);
  write("plain.png", png);
  write("claims.png", claims);
  write("cut.png", png.chopped(12));
  {
    QFile big(path("big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.write(png) == png.size() && big.resize(64 * 1024 * 1024 + 1));
  }
  PictureLoader system;
  for (const char* name : {"plain.png", "claims.png", "cut.png", "big.png"}) (void)system.picture(path(name), QSize(64, 36));
  settle(system);
  EXPECT_EQ(system.picture(path("plain.png"), QSize(64, 36)).size(), QSize(32, 18));
  for (const char* name : {"claims.png", "cut.png", "big.png"}) EXPECT_TRUE(system.unreadable(path(name), QSize(64, 36))) << name;
}

}  // namespace sample_strip_cases
}  // namespace
}  // namespace app_test
