/*
 * Tests the cache's keys and its loading against real folders in a scratch directory. An Entry
 * writes a valid two-picture entry, and each case of the table then spoils or stretches one thing,
 * either in the Entry before it is written or in the folder afterwards. Changes made before
 * writing get matching digests, while changes made afterwards leave the manifest as it was, which
 * decides the check a case reaches. The last test separates the two unhappy outcomes, absent and
 * failed.
 */
#include "app/previews/preview_cache.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

// RGB32 ignores the top byte of `colour`, so 0x40ff20 is stored as an opaque pixel, and PNG being
// lossless it reads back exactly.
std::string png(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// An entry as a save leaves it: `pictures` as sample-<i>.png and a manifest binding them.
struct Entry {
  std::string key = app::PreviewCache::key("group 4");
  std::vector<std::string> pictures{png(32, 18, 0xff2040), png(32, 18, 0x40ff20)};
  // The digests are computed from `pictures` at the time of the call. A picture replaced
  // beforehand therefore passes the digest check and is refused, if at all, for its size or
  // content.
  std::string manifest() const {
    json::Value m = json::Value::object();
    m.add("schemaVersion", json::Value(int64_t(1)));
    m.add("key", json::Value(key));
    m.add("templateSha256", json::Value(std::string(64, 'a')));
    m.add("framePackSha256", json::Value(std::string(64, 'b')));
    json::Value images = json::Value::array();
    for (const auto& p : pictures) images.push(json::Value(common::sha256_hex(p)));
    m.add("images", std::move(images));
    return json::to_compact_text(m);
  }
  fs::path write(const fs::path& root) const {
    const fs::path folder = root / key;
    fs::create_directories(folder);
    for (size_t i = 0; i < pictures.size(); ++i)
      std::ofstream(folder / ("sample-" + std::to_string(i) + ".png"), std::ios::binary) << pictures[i];
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test changes or loads it.
    std::ofstream(folder / "manifest.json", std::ios::binary) << manifest();
    return folder;
  }
};

TEST(PreviewCache, KeyIsTheLowerCaseDigestOfTheText) {
  EXPECT_EQ(app::PreviewCache::key(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  for (const char* refused : {"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855", "abc", ""})
    EXPECT_FALSE(app::PreviewCache::validKey(refused)) << refused;
}

TEST(PreviewCache, LoadsOnlyAnEntryWhoseEveryPartChecksOut) {
  struct Case {
    const char* name;
    std::function<void(Entry&)> before;                // changes what is written
    std::function<void(const fs::path&)> after;        // changes the written entry folder
    int pictures;                                      // -1: absent
  };
  const auto none = [](const fs::path&) {};
  // The numbers sit on both sides of the cache's limits: 961 pixels against 960, ten pictures
  // against nine, and file sizes one byte apart.
  const std::vector<Case> cases = {
      {"intact", [](Entry&) {}, none, 2},
      {"a manifest of 16,383 bytes", [](Entry&) {},
       [](const fs::path& f) {
         // The compact manifest holds no white space, so one extraction reads all of it. Spaces
         // after the value leave the JSON valid, and only the file's size changes.
         std::string text;
         std::ifstream(f / "manifest.json") >> text;
         std::ofstream(f / "manifest.json") << text << std::string(16'383 - text.size(), ' ');
       },
       2},
      {"a manifest of 16,384 bytes", [](Entry&) {},
       [](const fs::path& f) {
         // One byte more reaches manifestLimit, which a manifest has to stay below.
         std::string text;
         std::ifstream(f / "manifest.json") >> text;
         std::ofstream(f / "manifest.json") << text << std::string(16'384 - text.size(), ' ');
       },
       -1},
      {"a picture changed by one bit", [](Entry&) {},
       [](const fs::path& f) {
         // Opening for both reading and writing keeps the other bytes, so the length stays the
         // same and only the digest can tell.
         std::fstream file(f / "sample-1.png", std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(40);
         file.put('\x01');
       },
       -1},
      {"a picture 961 pixels wide", [](Entry& e) { e.pictures[0] = png(961, 4, 0); }, none, -1},
      {"ten pictures", [](Entry& e) { e.pictures.resize(10, e.pictures[0]); }, none, -1},
      {"a manifest of another key", [](Entry& e) { e.key = std::string(64, 'c'); },
       [](const fs::path& f) { fs::rename(f, f.parent_path() / app::PreviewCache::key("group 4")); }, -1},
      {"a manifest that is a link", [](Entry&) {},
       [](const fs::path& f) {
         // The link leads to the unchanged manifest, so being a link is the sole reason for
         // refusal.
         fs::rename(f / "manifest.json", f / "elsewhere.json");
         fs::create_symlink(f / "elsewhere.json", f / "manifest.json");
       },
       -1},
      {"a picture that is a link", [](Entry&) {},
       [](const fs::path& f) {
         // The attributes are those of the link itself, so this is an absent entry and not a read
         // failure.
         fs::rename(f / "sample-0.png", f / "elsewhere.png");
         fs::create_symlink(f / "elsewhere.png", f / "sample-0.png");
       },
       -1},
      {"an entry folder that is a link", [](Entry&) {},
       [](const fs::path& f) {
         fs::rename(f, f.parent_path() / "elsewhere");
         fs::create_symlink(f.parent_path() / "elsewhere", f);
       },
       -1},
      {"a picture file of more than 8 MiB", [](Entry& e) { e.pictures[1] += std::string(8'388'609 - e.pictures[1].size(), '\0'); },
       none, -1},
      {"a picture file of exactly 8 MiB", [](Entry& e) { e.pictures[1] += std::string(8'388'608 - e.pictures[1].size(), '\0'); },
       none, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir scratch;
    Entry entry;
    c.before(entry);
    c.after(entry.write(scratch.path()));
    // The key is spelled out because one case changes `entry.key` and then moves its folder to
    // this name.
    const auto loaded = app::PreviewCache::load(scratch.path(), app::PreviewCache::key("group 4"));
    // Even the spoiled entries must load without an error, since absence is an ordinary result.
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    if (c.pictures < 0) {
      EXPECT_FALSE(loaded.value());
    } else {
      ASSERT_TRUE(loaded.value());
      ASSERT_EQ(loaded.value()->size(), size_t(c.pictures));
      // Picture 1 has a colour of its own, so this also shows that the order was kept.
      EXPECT_EQ(loaded.value()->at(1).pixel(3, 3), QColor(0x40ff20).rgb());
    }
  }
}

TEST(PreviewCache, AMissingPictureIsAFailureAndAMissingEntryIsAbsent) {
  test_support::ScratchDir scratch;
  const Entry entry;
  EXPECT_FALSE(app::PreviewCache::load(scratch.path(), entry.key).value());
  // The manifest still lists two pictures: the first loads, and looking up the second fails.
  fs::remove(entry.write(scratch.path()) / "sample-1.png");
  EXPECT_FALSE(app::PreviewCache::load(scratch.path(), entry.key).ok());
  std::string upper = entry.key;
  // The upper-case key is refused before the disk is looked at, so the result is absent instead of
  // the failure above.
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  EXPECT_FALSE(app::PreviewCache::load(scratch.path(), upper).value());
}

}  // namespace
}  // namespace app_test
