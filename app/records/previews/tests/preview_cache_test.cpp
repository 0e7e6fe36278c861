/*
 * Checks the preview cache on real files: the keys it accepts, what it loads, what it saves and
 * which entries it trims. The load tests build entries by hand through Entry, whose write() lays
 * down the pictures and a manifest holding their digests, and then damage the result in one way.
 * The save tests go the other way, reading back from disk what save() wrote and loading it again.
 * Three outcomes are kept apart throughout: a failure, a success without a value for an absent or
 * refused entry, and a success with pictures. Tests that touch the disk use scratch folders, so no
 * entry carries over between them.
 */
#include "app/records/previews/preview_cache.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
namespace preview_cache_cases {

namespace fs = std::filesystem;

std::string png(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The buffer has to be open for writing before the image is saved into it; the encoded file then
  // collects in `bytes`.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// An entry as a save leaves it: `pictures` as sample-<i>.png and a manifest binding them.
struct Entry {
  std::string key = app::PreviewCache::key("group 4");
  std::vector<std::string> pictures{png(32, 18, 0xff2040), png(32, 18, 0x40ff20)};
  // Built from the current `key` and `pictures` at each call, so a test that swaps a picture
  // before write() still gets matching digests. A refusal then comes from the rule under test and
  // not from a stale digest.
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
  // Returns the entry's folder so that a test can go on to damage what was written.
  fs::path write(const fs::path& root) const {
    const fs::path folder = root / key;
    fs::create_directories(folder);
    for (size_t i = 0; i < pictures.size(); ++i)
      std::ofstream(folder / ("sample-" + std::to_string(i) + ".png"), std::ios::binary) << pictures[i];
    std::ofstream(folder / "manifest.json", std::ios::binary) << manifest();
    return folder;
  }
};

TEST(PreviewCache, KeyIsTheLowerCaseDigestOfTheText) {
  EXPECT_EQ(app::PreviewCache::key(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Each string breaks one rule: the first has the right length but capital letters, the second is
  // too short and the third is empty.
  for (const char* refused : {"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855", "abc", ""})
    EXPECT_FALSE(app::PreviewCache::validKey(refused)) << refused;
}

// Runs each case through the same steps: change the entry, write it, change the written folder,
// load. A damaged or oversized entry has to come back as a success without a value, so a caller
// sees it as not cached and not as an error.
TEST(PreviewCache, LoadsOnlyAnEntryWhoseEveryPartChecksOut) {
  struct Case {
    const char* name;
    std::function<void(Entry&)> before;                // changes what is written
    std::function<void(const fs::path&)> after;        // changes the written entry folder
    int pictures;                                      // -1: absent
  };
  const auto none = [](const fs::path&) {};
  const std::vector<Case> cases = {
      {"intact", [](Entry&) {}, none, 2},
      {"a manifest of 16,383 bytes", [](Entry&) {},
       [](const fs::path& f) {
         // The compact manifest holds no blanks, so one formatted read takes all of it. Padding
         // with spaces keeps the JSON valid and changes only the file's size, which puts 16,383
         // bytes on the accepted side and 16,384 on the refused side.
         std::string text;
         std::ifstream(f / "manifest.json") >> text;
         std::ofstream(f / "manifest.json") << text << std::string(16'383 - text.size(), ' ');
       },
       2},
      {"a manifest of 16,384 bytes", [](Entry&) {},
       [](const fs::path& f) {
         std::string text;
         std::ifstream(f / "manifest.json") >> text;
         std::ofstream(f / "manifest.json") << text << std::string(16'384 - text.size(), ' ');
       },
       -1},
      {"a picture changed by one bit", [](Entry&) {},
       [](const fs::path& f) {
         // Opened for reading and writing so that the file is not truncated. Only the byte at
         // offset 40 is replaced, and the manifest, written earlier, still holds the digest of the
         // former bytes.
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
         // The target stays in the same folder with its content intact, so being a link is the
         // only thing wrong with it.
         fs::rename(f / "manifest.json", f / "elsewhere.json");
         fs::create_symlink(f / "elsewhere.json", f / "manifest.json");
       },
       -1},
      {"a picture that is a link", [](Entry&) {},
       [](const fs::path& f) {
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
    // `before` must run ahead of write(), which derives both the folder name and the manifest from
    // the entry; `after` gets the finished folder.
    c.before(entry);
    c.after(entry.write(scratch.path()));
    // Asks for the fixed key and not entry.key. In the case of another key the entry is written
    // under 64 times 'c' and its folder then renamed to this key, so the folder is found but its
    // manifest names a different one.
    const auto loaded = app::PreviewCache::load(scratch.path(), app::PreviewCache::key("group 4"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    if (c.pictures < 0) {
      EXPECT_FALSE(loaded.value());
    } else {
      ASSERT_TRUE(loaded.value());
      ASSERT_EQ(loaded.value()->size(), size_t(c.pictures));
      // Looking at the second picture also shows that the order is kept: index 1 is the 0x40ff20
      // one. QColor adds the opaque alpha that pixel() reports for an RGB32 image.
      EXPECT_EQ(loaded.value()->at(1).pixel(3, 3), QColor(0x40ff20).rgb());
    }
  }
}

TEST(PreviewCache, AMissingPictureIsAFailureAndAMissingEntryIsAbsent) {
  test_support::ScratchDir scratch;
  const Entry entry;
  // Nothing has been written yet, so this is the absent entry: a success without a value.
  EXPECT_FALSE(app::PreviewCache::load(scratch.path(), entry.key).value());
  // The manifest still lists two digests while only sample-0.png is left. Unlike a changed
  // picture, which makes the entry absent, a listed file that cannot be found is reported as a
  // failure.
  fs::remove(entry.write(scratch.path()) / "sample-1.png");
  EXPECT_FALSE(app::PreviewCache::load(scratch.path(), entry.key).ok());
  std::string upper = entry.key;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  // The capital spelling gives an absent entry, where the same digest in lower case has just given
  // a failure.
  EXPECT_FALSE(app::PreviewCache::load(scratch.path(), upper).value());
}


QImage solid(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Stand for the two digests a manifest records beside the pictures; 64 characters is the length of
// a SHA-256 digest in hex.
const std::string kTemplate(64, 'a');
const std::string kPack(64, 'b');

TEST(PreviewCache, SaveWritesAnEntryThatLoadsAndReplacesAnEarlierOne) {
  test_support::ScratchDir scratch;
  // Neither folder level exists yet, so save() has to create the parents as well.
  const fs::path root = scratch.path() / "workspace" / "preview-cache-v1";
  const std::string key = app::PreviewCache::key("group 7");
  // An earlier entry with one picture under the same key. If the second save merged with it
  // instead of replacing it, the comparisons below would not hold.
  ASSERT_TRUE(app::PreviewCache::save(root, key, {solid(4, 4, 0xff0000)}, kTemplate, kPack).ok());
  // The sizes touch the limits: 960 is the largest side accepted, once as width and once as
  // height, and 1 x 1 is the smallest picture.
  const std::vector<QImage> pictures{solid(960, 540, 0x102030), solid(1, 1, 0xffffff), solid(300, 960, 0x00ff00)};
  const auto saved = app::PreviewCache::save(root, key, pictures, kTemplate, kPack);
  ASSERT_TRUE(saved.ok()) << saved.error().description().toStdString();

  // One entry under the key, private, nothing staged left behind.
  EXPECT_EQ(test_support::list_dir(root), std::vector<std::string>{key});
  struct stat status {};
  ASSERT_EQ(::stat((root / key).c_str(), &status), 0);
  // The mask leaves only the permission bits, dropping the file type that st_mode also carries.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(root.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  // The manifest binds the files in its members' order.
  app::PreviewCache::Manifest expected{1, key, kTemplate, kPack, {}};
  for (int i = 0; i < 3; ++i)
    expected.images.push_back(
        common::sha256_hex(test_support::read_file((root / key / ("sample-" + std::to_string(i) + ".png")).string())));
  // Compares the whole manifest byte for byte, so a change in member order, spacing or digest
  // order shows up here.
  EXPECT_EQ(test_support::read_file((root / key / "manifest.json").string()), expected.text());
  // rfind with position 0 matches only at the start of the text. It pins the leading members
  // independently of text(), which the comparison above uses for its expected side.
  EXPECT_EQ(expected.text().rfind("{\"schemaVersion\":1,\"key\":", 0), 0u);

  const auto loaded = app::PreviewCache::load(root, key);
  ASSERT_TRUE(loaded.ok() && loaded.value());
  ASSERT_EQ(loaded.value()->size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded.value()->at(i).size(), pictures[i].size());
    EXPECT_EQ(loaded.value()->at(i).pixel(0, 0), pictures[i].pixel(0, 0));
  }
}

// Each case spoils one argument and leaves the others valid. The keys of 63 and 65 characters sit
// on either side of the required 64, and 961 is one pixel past the largest side.
TEST(PreviewCache, SaveRefusesBadArgumentsBeforeCreatingAnything) {
  const std::string key = app::PreviewCache::key("group 1");
  std::string upper = key;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  const std::vector<QImage> one{solid(8, 8, 0)};
  struct Case {
    const char* name;
    std::string key;
    std::vector<QImage> pictures;
    std::string pack;
  };
  const std::vector<Case> cases = {
      {"a key of 63 characters", key.substr(1), one, kPack},
      {"a key of 65 characters", key + "0", one, kPack},
      {"a key with capitals", upper, one, kPack},
      {"no pictures", key, {}, kPack},
      {"ten pictures", key, std::vector<QImage>(10, solid(8, 8, 0)), kPack},
      {"a picture 961 wide", key, {solid(961, 8, 0)}, kPack},
      {"a picture 961 high", key, {solid(8, 961, 0)}, kPack},
      {"an empty picture", key, {QImage()}, kPack},
      {"an empty frame-pack hash", key, one, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDir scratch;
    const fs::path root = scratch.path() / "preview-cache-v1";
    const auto saved = app::PreviewCache::save(root, c.key, c.pictures, kTemplate, c.pack);
    ASSERT_FALSE(saved.ok());
    // Checked with ASSERT because the next line dereferences it.
    ASSERT_TRUE(saved.error().writeError());
    EXPECT_EQ(*saved.error().writeError(), app::PreviewWriteError::invalidFileName);
    EXPECT_FALSE(saved.error().description().isEmpty());
    // The root itself must not exist, which shows that the arguments were checked before the first
    // folder was made.
    EXPECT_FALSE(fs::exists(root));
  }
}

TEST(PreviewCache, APictureWhoseHeaderClaimsTooManyPixelsIsNeverDecoded) {
  test_support::ScratchDir scratch;
  Entry entry;
  // A header claiming 20,000 x 20,000 in front of a small picture's data.
  std::string claimed = entry.pictures[0];
  // In a PNG the width starts at byte 16 and the height at byte 20, each as four bytes with the
  // highest first. 20,000 is 0x4E20, so the loop writes 00 00 4E 20 at both places.
  for (int at : {16, 20}) {
    const uint32_t side = 20'000;
    for (int i = 0; i < 4; ++i) claimed[at + i] = static_cast<char>((side >> (24 - 8 * i)) & 0xff);
  }
  // Put back before write(), so the manifest holds the digest of the altered bytes and the digest
  // comparison cannot be what refuses the picture.
  entry.pictures[0] = claimed;
  entry.write(scratch.path());
  const auto loaded = app::PreviewCache::load(scratch.path(), entry.key);
  ASSERT_TRUE(loaded.ok());
  EXPECT_FALSE(loaded.value());
}

// An entry folder of `bytes` (held by a sparse file) last changed `age` seconds ago.
void sparseEntry(const fs::path& root, const std::string& key, uint64_t bytes, int age) {
  fs::create_directories(root / key);
  std::ofstream(root / key / "sample-0.png").close();
  // Growing an empty file this way sets its length without writing data, so entries of many MiB
  // cost next to no time or disk space.
  fs::resize_file(root / key / "sample-0.png", bytes);
  // Set last, because creating the file inside the folder updates the folder's own modification
  // time. The two values are access and modification time.
  const timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (root / key).c_str(), times, 0), 0);
}

TEST(PreviewCache, SavingPastTheLimitRemovesTheOldestEntriesButNeverTheNewOne) {
  test_support::ScratchDir scratch;
  const fs::path root = scratch.path() / "preview-cache-v1";
  constexpr uint64_t MiB = 1 << 20;
  const std::string oldest = app::PreviewCache::key("oldest"), older = app::PreviewCache::key("older"),
                    recent = app::PreviewCache::key("recent");
  // Together the three hold 200 MiB. Without the oldest 140 MiB remain, and without the next one
  // 100 MiB; the save below is expected to go that far and stop there.
  sparseEntry(root, oldest, 60 * MiB, 300);
  sparseEntry(root, older, 40 * MiB, 200);
  sparseEntry(root, recent, 100 * MiB, 100);
  // Neither counted nor removed: a staging folder, a plain file of a key's name, a link.
  fs::create_directories(root / ".preview-left-over");
  std::ofstream(root / app::PreviewCache::key("file")).close();
  // Were these 500 MiB counted, removing the two oldest entries would not be enough and `recent`
  // would go too.
  fs::resize_file(root / app::PreviewCache::key("file"), 500 * MiB);
  fs::create_directory_symlink(root / recent, root / app::PreviewCache::key("link"));

  const std::string key = app::PreviewCache::key("new");
  ASSERT_TRUE(app::PreviewCache::save(root, key, {solid(16, 16, 0x123456)}, kTemplate, kPack).ok());
  EXPECT_FALSE(fs::exists(root / oldest));
  EXPECT_FALSE(fs::exists(root / older));
  EXPECT_TRUE(fs::exists(root / recent));
  EXPECT_TRUE(fs::exists(root / key));
  EXPECT_TRUE(fs::exists(root / ".preview-left-over"));
  EXPECT_TRUE(fs::exists(root / app::PreviewCache::key("file")));
  // Looks at the link itself, since exists() would follow it to the `recent` folder.
  EXPECT_TRUE(fs::is_symlink(root / app::PreviewCache::key("link")));

  // The kept entry stays even when it is the oldest and alone above the limit; without a key to
  // keep every entry goes.
  sparseEntry(root, recent, 200 * MiB, 1000);
  // `recent` is now the oldest entry and the largest, yet the small newer one is removed because
  // only the key passed here is protected.
  ASSERT_TRUE(app::PreviewCache::trim(root, recent).ok());
  EXPECT_TRUE(fs::exists(root / recent));
  EXPECT_FALSE(fs::exists(root / key));
  ASSERT_TRUE(app::PreviewCache::trim(root, std::nullopt).ok());
  EXPECT_FALSE(fs::exists(root / recent));
  EXPECT_TRUE(fs::exists(root / ".preview-left-over"));
  // A root that does not exist is a failure, not an empty cache.
  EXPECT_FALSE(app::PreviewCache::trim(scratch.path() / "missing", std::nullopt).ok());
}

}  // namespace preview_cache_cases
}  // namespace
}  // namespace app_test
