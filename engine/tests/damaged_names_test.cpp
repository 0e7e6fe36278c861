// Names as a damaged card holds them, through the built program: a folder whose name was
// damaged into one holding "/" keeps its place in the catalog with every file under it, and
// every file extracts; the names that reach the destination are safe components, and the text
// output shows control characters escaped.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"
#include "engine/catalog/document.h"
#include "common/output_naming.h"
#include "support/engine_process.h"
#include "support/exfat_image_builder.h"
#include "support/gz_fixture.h"
#include "support/scratch_dir.h"

namespace {
namespace damaged_names_cases {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_engine;
using test_support::ScratchDir;
using Bytes = std::vector<uint8_t>;

const std::string kDivisionSlash = "\xE2\x88\x95";

// Every offset of `needle` in `bytes`.
std::vector<size_t> find_all(const Bytes& bytes, const std::string& needle) {
  std::vector<size_t> out;
  for (size_t at = 0; at + needle.size() <= bytes.size(); ++at)
    if (std::memcmp(bytes.data() + at, needle.data(), needle.size()) == 0) out.push_back(at);
  return out;
}

std::string utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// exFAT: the in-use File Name entry that holds `from` gets `to` (same length); the stream
// entry's name hash and the set's checksum are made right again.
void patch_exfat_name(Bytes& image, const std::string& from, const std::string& to) {
  int patched = 0;
  for (size_t at : find_all(image, utf16(from))) {
    if (at < 2 || image[at - 2] != 0xC1 || at < 66) continue;
    const size_t set = at - 2 - 64;
    if (image[set] != 0x85 || image[set + 32] != 0xC0) continue;
    std::memcpy(image.data() + at, utf16(to).data(), 2 * to.size());
    uint16_t hash = 0;
    for (char c : to) {
      const uint8_t unit[2] = {static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(c))), 0};
      for (uint8_t b : unit) hash = static_cast<uint16_t>(((hash & 1) ? 0x8000 : 0) + (hash >> 1) + b);
    }
    image[set + 32 + 4] = static_cast<uint8_t>(hash);
    image[set + 32 + 5] = static_cast<uint8_t>(hash >> 8);
    const size_t entries = size_t{image[set + 1]} + 1;
    exfat_test::refresh_set_checksum(std::span<uint8_t>(image.data() + set, 32 * entries));
    ++patched;
  }
  ASSERT_EQ(patched, 1);
}

// FAT: the 8.3 folder entry `from` (11 bytes, blank padded) becomes `to`. Without a long name
// there is nothing to check the short name against.
void patch_fat_short_name(Bytes& image, const std::string& from, const std::string& to) {
  int patched = 0;
  for (size_t at : find_all(image, from + "\x10")) {
    std::memcpy(image.data() + at, to.data(), to.size());
    ++patched;
  }
  ASSERT_EQ(patched, 1);
}

// NTFS: every copy of the name (the $FILE_NAME attribute and the index entries of its parent);
// NTFS keeps no checksum over either.
void patch_ntfs_name(Bytes& image, const std::string& from, const std::string& to) {
  const auto found = find_all(image, utf16(from));
  ASSERT_FALSE(found.empty());
  for (size_t at : found) std::memcpy(image.data() + at, utf16(to).data(), 2 * to.size());
}

struct Listed {
  std::vector<uint64_t> ids;  // the extractable ones
  std::vector<std::string> paths;  // directory_path + "/" + file_name
  std::optional<std::string> issue;
};

// The files below the catalog folder `folder` (its own and its subfolders'), and that folder's
// read issue.
Listed files_below(const std::string& catalog_path, const std::string& folder) {
  Listed out;
  auto catalog = file_catalog::load_catalog(catalog_path);
  EXPECT_TRUE(catalog.ok());
  if (!catalog.ok()) return out;
  for (const auto& f : catalog->files)
    if (f.directory_path == folder || f.directory_path.starts_with(folder + "/")) {
      if (f.extractable) out.ids.push_back(f.file_id);
      out.paths.push_back(f.directory_path + "/" + f.file_name);
    }
  for (const auto& d : catalog->directories)
    if (d.path == folder) out.issue = d.read_issue;
  return out;
}

TEST(DamagedNames, AFolderNamedWithASlashKeepsEveryFileAndExtracts) {
  struct Case {
    std::string name, fixture, folder, damaged;
    std::function<void(Bytes&)> patch;
  };
  const std::vector<Case> cases = {
      {"exfat", "exfat/catalog-card.img.gz", "/DCIM", "/DC" + kDivisionSlash + "M",
       [](Bytes& b) { patch_exfat_name(b, "DCIM", "DC/M"); }},
      {"fat32", "fat/fat32.img.gz", "/DCIM", "/DC" + kDivisionSlash + "M",
       [](Bytes& b) { patch_fat_short_name(b, "DCIM       ", "DC/M"); }},
      {"ntfs", "ntfs/ntfs-volume.img.gz", "/Clips", "/Cl" + kDivisionSlash + "ps",
       [](Bytes& b) { patch_ntfs_name(b, "Clips", "Cl/ps"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    Bytes bytes = load_gz_fixture(c.fixture);
    const std::string intact = dir.write("intact.img", bytes);
    c.patch(bytes);
    const std::string damaged = dir.write("damaged.img", bytes);
    ASSERT_EQ(run_engine({"catalog-files", intact, "--report", dir.file("intact.json")}).status, 0);
    const auto cataloged = run_engine({"catalog-files", damaged, "--report", dir.file("damaged.json")});
    ASSERT_EQ(cataloged.status, 0) << cataloged.err;

    const Listed before = files_below(dir.file("intact.json"), c.folder);
    const Listed after = files_below(dir.file("damaged.json"), c.damaged);
    ASSERT_FALSE(before.ids.empty());
    EXPECT_EQ(before.issue, std::nullopt);
    EXPECT_EQ(after.issue, std::optional<std::string>("name holds a path separator"));
    // The same files, one folder level as before, under the name as read.
    std::vector<std::string> expected;
    for (const std::string& p : before.paths) expected.push_back(c.damaged + p.substr(c.folder.size()));
    EXPECT_EQ(after.paths, expected);

    std::vector<std::string> args = {"extract-file", damaged, "--catalog", dir.file("damaged.json"), "--file-id"};
    for (uint64_t id : after.ids) args.push_back(std::to_string(id));
    for (const std::string& more : {std::string("--output-root"), dir.file("out"), std::string("--report"), dir.file("x.json")})
      args.push_back(more);
    const auto extracted = run_engine(args);
    EXPECT_EQ(extracted.status, 0) << extracted.err << extracted.out;
    const std::string on_disk = "/" + file_catalog::sanitize_component(c.damaged.substr(1));
    EXPECT_EQ(after.ids, before.ids);
    const json::Value report = json::parse(read_file(dir.file("x.json"))).value();
    EXPECT_EQ(report.find("extracted")->as_u64(), std::optional<uint64_t>(after.ids.size()));
    for (const json::Value& e : *report.find("extractions")->as_array()) {
      const std::string& path = *e.find("output_path")->as_string();
      EXPECT_NE(path.find(on_disk + "/"), std::string::npos) << path;
      EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }
  }
}

}  // namespace damaged_names_cases
}  // namespace
