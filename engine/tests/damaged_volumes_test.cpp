// Damaged copies of healthy exFAT, FAT and GPT images, made here from the fixtures and the
// generated card: cut short, one byte of a boot structure changed, sector 0 zeroed, a bit of an
// entry set flipped, an unpaired surrogate in a name, a zeroed stretch of the table, a primary
// GPT broken. On each the catalog must list at least every folder and file The Sleuth Kit's fls
// lists on the same damaged copy, and name what it skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <functional>
#include <map>

#include "engine/catalog/assembly.h"
#include "engine/sources/read_at.h"
#include "build_paths.h"
#include "support/catalog_listing.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/scratch_dir.h"

namespace {
namespace damaged_volume_cases {

using Bytes = std::vector<uint8_t>;
using file_catalog::EntryState;
using file_catalog::FileCatalogReport;
using test_support::ScratchDir;

FileCatalogReport catalog_of(const Bytes& bytes) {
  const source::SpanSource source(bytes);
  auto report = file_catalog::catalog_files(source, "damaged.img", 512);
  EXPECT_TRUE(report.ok()) << report.error().text();
  return report.ok() ? std::move(*report) : FileCatalogReport{};
}

uint16_t le16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The File entry of the exFAT entry set whose name begins with `name` (ASCII), found by its
// first File Name entry.
size_t exfat_set_of(const Bytes& b, const std::string& name) {
  for (size_t e = 0; e + 64 <= b.size(); e += 32) {
    if (b[e] != 0xC1) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && k < 15 && same; ++k) same = le16(b, e + 2 + 2 * k) == uint8_t(name[k]);
    if (!same || e < 64 || b[e - 64] != 0x85) continue;
    return e - 64;
  }
  ADD_FAILURE() << "no entry set named " << name;
  return 0;
}

void refresh_set_checksum(Bytes& b, size_t file_entry) {
  const size_t length = 32 * (size_t{b[file_entry + 1]} + 1);
  uint16_t sum = 0;
  for (size_t k = 0; k < length; ++k) {
    if (k == 2 || k == 3) continue;
    sum = static_cast<uint16_t>(((sum & 1) ? 0x8000 : 0) + (sum >> 1) + b[file_entry + k]);
  }
  put16(b, file_entry + 2, sum);
}

// The image a case starts from, made once per test program.
struct Base {
  Bytes bytes;
  uint64_t fls_offset_sectors = 0;  // where fls finds the volume
  bool fat_names = false;           // fls and the catalog spell deleted FAT names differently
  std::string missing;              // why the machine cannot make it
};

Base sample_card() {
  ScratchDir dir;
  const std::string image = dir.file("card.img");
  if (!run_tool({DOVRIN_SAMPLE_IMAGE_BINARY, image})) return {{}, 0, false, "dovrin-sample-image failed"};
  const std::string text = test_support::read_file(image);
  return {Bytes(text.begin(), text.end()), 2048, false, ""};
}

// A FAT32 volume of 64 MB written by mkfs.fat and mtools: folders and twenty files.
Base fat32_card() {
  for (const char* tool : {"mkfs.fat", "mmd", "mcopy"})
    if (!tool_available(tool)) return {{}, 0, true, std::string(tool) + " is not installed; scripts/setup installs it"};
  ScratchDir dir;
  const std::string image = dir.file("fat32.img");
  ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
  if (!run_tool({"mkfs.fat", "-C", "-F", "32", "-n", "REEL", "-i", "0DA7A032", image, "65536"}) ||
      !run_tool({"mmd", "-i", image, "::/DCIM", "::/DCIM/100REEL"}))
    return {{}, 0, true, "mkfs.fat or mmd failed"};
  std::vector<std::string> copy = {"mcopy", "-i", image};
  for (int k = 1; k <= 20; ++k) {
    const auto content = test_support::pattern_bytes(static_cast<size_t>(k) * 50'000, static_cast<uint32_t>(k));
    copy.push_back(dir.write("clip" + std::to_string(k) + ".mov", content));
  }
  copy.push_back("::/DCIM/100REEL/");
  if (!run_tool(copy)) return {{}, 0, true, "mcopy failed"};
  const std::string text = test_support::read_file(image);
  return {Bytes(text.begin(), text.end()), 0, true, ""};
}

Base fixture(const std::string& path, uint64_t fls_offset, bool fat_names) {
  return {load_gz_fixture(path), fls_offset, fat_names, ""};
}

const Base& base(const std::string& name) {
  static std::map<std::string, Base> made;
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  Base b = name == "sample card"    ? sample_card()
           : name == "fat32 64 MB"  ? fat32_card()
           : name == "catalog card" ? fixture("exfat/catalog-card.img.gz", 0, false)
           : name == "gpt exfat"    ? fixture("exfat/gpt-exfat.img.gz", 8192, false)
                                    : fixture("fat/fat16.img.gz", 0, true);
  return made.emplace(name, std::move(b)).first->second;
}

struct Case {
  std::string what;
  std::string base;
  std::function<void(Bytes&)> damage;
  std::string skip_why;  // a text the catalog's skipped list must hold
  bool damaged_files = false;  // some file is listed with a damage text
  bool readable = true;        // something of the volume is left to list
};

constexpr uint64_t kMiB = 1'048'576;
constexpr uint64_t kSampleVolume = 2048 * 512;  // the generated card's partition

void cut(Bytes& b, uint64_t size) { b.resize(static_cast<size_t>(std::min<uint64_t>(size, b.size()))); }
// Cuts the image in the middle of the first file (by its place) of at least 16 KiB that the
// healthy image lists, so that the folders before it are whole and it reaches past the end.
void cut_through_a_file(Bytes& b) {
  const FileCatalogReport healthy = catalog_of(b);
  uint64_t at = b.size();
  for (const auto& f : healthy.files) {
    if (f.extents.empty() || f.data_length_bytes < 16'384 || f.extents.front().start_offset >= at) continue;
    at = f.extents.front().start_offset + f.data_length_bytes / 2;
  }
  cut(b, at);
}
void zero(Bytes& b, uint64_t at, uint64_t n) { std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), n, 0); }

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"exFAT sample card cut to 40 of 64 MiB", "sample card", [](Bytes& b) { cut(b, 40 * kMiB); },
       "volume cut short by the end of the source"},
      {"exFAT serial number changed, no backup region", "sample card", [](Bytes& b) { b[kSampleVolume + 100] ^= 1; },
       "no sound backup boot region"},
      {"exFAT boot code byte changed, no backup region", "sample card",
       [](Bytes& b) { b[kSampleVolume + 300] ^= 0x40; }, "no sound backup boot region"},
      {"exFAT serial number changed", "catalog card", [](Bytes& b) { b[100] ^= 1; }, "backup boot region used"},
      {"exFAT boot code byte changed", "catalog card", [](Bytes& b) { b[200] ^= 0x10; }, "backup boot region used"},
      {"exFAT sector 0 zeroed", "catalog card", [](Bytes& b) { zero(b, 0, 512); }, "backup boot region used"},
      {"exFAT cut through a file", "catalog card", cut_through_a_file, "bytes missing", true},
      {"exFAT folder's creation time, one bit", "catalog card", [](Bytes& b) { b[exfat_set_of(b, "DCIM") + 8] ^= 1; },
       "entry set checksum mismatch"},
      {"exFAT unpaired surrogate in a folder's name", "catalog card",
       [](Bytes& b) {
         const size_t set = exfat_set_of(b, "CLIP");
         put16(b, set + 64 + 2 + 2 * 1, 0xDC01);  // a low surrogate with no high one before it
         refresh_set_checksum(b, set);
       },
       "replaced by U+FFFD"},
      {"exFAT unpaired surrogate in a file's name, checksum left", "catalog card",
       [](Bytes& b) { put16(b, exfat_set_of(b, "index.d.ts") + 64 + 2, 0xDC01); }, "replaced by U+FFFD", true},
      {"FAT32 cut to 30 of 64 MB", "fat32 64 MB", [](Bytes& b) { cut(b, 30'000'000); },
       "volume cut short by the end of the source"},
      {"FAT32 sector 0 zeroed", "fat32 64 MB", [](Bytes& b) { zero(b, 0, 512); }, "backup boot sector at sector 6"},
      {"FAT32 bytes per sector changed", "fat32 64 MB", [](Bytes& b) { b[12] ^= 0x40; },
       "backup boot sector at sector 6"},
      {"FAT32 zeroed stretch of the table", "fat32 64 MB", [](Bytes& b) { zero(b, 32 * 512 + 16 * 1024, 4096); },
       "chain not followed", true},
      {"FAT32 cut through a file", "fat32 64 MB", cut_through_a_file, "bytes missing", true},
      {"FAT16 cut short", "fat16", [](Bytes& b) { cut(b, 2 * kMiB); }, "volume cut short by the end of the source"},
      {"FAT16 bytes per sector changed, no backup", "fat16", [](Bytes& b) { b[12] ^= 0x40; },
       "names a FAT file system but fails the checks", false, false},
      {"FAT16 zeroed stretch of the table", "fat16", [](Bytes& b) { zero(b, 2 * 512 + 4, 60); }, "chain not followed", true},
      {"GPT primary header byte changed", "gpt exfat", [](Bytes& b) { b[512 + 40] ^= 1; }, "backup GPT at LBA"},
      {"GPT primary array byte changed", "gpt exfat", [](Bytes& b) { b[1024 + 100] ^= 1; }, "backup GPT at LBA"},
      {"GPT header sector zeroed", "gpt exfat", [](Bytes& b) { zero(b, 512, 512); }, "backup GPT at LBA"},
      {"GPT protective MBR zeroed and header damaged", "gpt exfat",
       [](Bytes& b) {
         zero(b, 0, 512);
         b[512 + 40] ^= 1;
       },
       "backup GPT at LBA"},
      {"GPT disk cut short", "gpt exfat", [](Bytes& b) { cut(b, 8 * kMiB); }, "volume cut short"},
      {"GPT disk cut short, primary damaged", "gpt exfat",
       [](Bytes& b) {
         cut(b, 8 * kMiB);
         b[512 + 40] ^= 1;
       },
       "no sound backup GPT"},
  };
  return all;
}

// The Sleuth Kit shows a name's unpaired UTF-16 unit as "^" where the catalog writes U+FFFD.
std::set<std::string> comparable(const std::set<std::string>& entries, bool fat_names) {
  std::set<std::string> out;
  for (std::string e : entries) {
    for (size_t at = e.find("\xEF\xBF\xBD"); at != std::string::npos; at = e.find("\xEF\xBF\xBD", at))
      e.replace(at, 3, "^");
    out.insert(fat_names ? e.substr(0, 2) + fat_comparable_path(e.substr(2)) : e);
  }
  return out;
}

class DamagedVolumes : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedVolumes, ListAtLeastWhatTheSleuthKitListsAndNameWhatWasSkipped) {
  const Case& c = GetParam();
  const Base& from = base(c.base);
  if (!from.missing.empty()) GTEST_SKIP() << from.missing;
  if (!tool_available("fls")) GTEST_SKIP() << "The Sleuth Kit (fls) is not installed; scripts/setup installs it";
  Bytes bytes = from.bytes;
  c.damage(bytes);
  ASSERT_NE(bytes, from.bytes) << "the damage changed nothing";

  const FileCatalogReport report = catalog_of(bytes);
  ScratchDir dir;
  const std::string image = dir.write("damaged.img", bytes);
  const auto listed = run_tool({"fls", "-r", "-p", "-o", std::to_string(from.fls_offset_sectors), image});
  // fls gives up on some damaged copies (no file system found): then it lists nothing.
  const std::set<std::string> theirs = comparable(listed ? fls_entries(*listed) : std::set<std::string>{}, from.fat_names);
  const std::set<std::string> ours = comparable(catalog_entries(report), from.fat_names);
  EXPECT_EQ(entries_missing(ours, theirs), std::vector<std::string>{}) << c.what;
  EXPECT_EQ(report.files.empty(), !c.readable) << c.what;

  bool named = false;
  for (const auto& s : report.skipped) named = named || s.why.find(c.skip_why) != std::string::npos;
  EXPECT_TRUE(named) << c.what << ": no skip says \"" << c.skip_why << "\"";
  EXPECT_EQ(report.summary.structures_skipped, report.skipped.size()) << c.what;
  if (c.damaged_files) {
    EXPECT_GT(report.summary.files_listed_damaged, 0u) << c.what;
  }
  std::cout << "[ listed ] " << c.what << ": catalog " << report.files.size() << " files, fls "
            << std::count_if(theirs.begin(), theirs.end(), [](const std::string& e) { return e[0] == 'f'; })
            << " files\n";
}

INSTANTIATE_TEST_SUITE_P(Images, DamagedVolumes, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (char ch : info.param.what)
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

// A FAT16 volume where a deleted folder's first cluster went to a live folder's chain and the
// cluster after it to a file: entries read there belong to others and are never listed as
// the deleted folder's live files.
TEST(DamagedVolumes, ClustersADeletedFolderNoLongerOwnsGiveNoActiveFiles) {
  for (const char* tool : {"mkfs.fat", "mmd", "mcopy", "mdeltree", "fls"})
    if (!tool_available(tool)) GTEST_SKIP() << tool << " is not installed; scripts/setup installs it";
  ScratchDir dir;
  ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
  const std::string image = dir.file("fat16.img");
  ASSERT_TRUE(run_tool({"mkfs.fat", "-C", "-F", "16", "-n", "REEL", "-i", "0DA7A016", image, "65536"}));
  ASSERT_TRUE(run_tool({"mmd", "-i", image, "::/KEEP", "::/GONE", "::/LIVE"}));
  std::vector<std::string> gone = {"mcopy", "-i", image};
  for (int k = 1; k <= 40; ++k) gone.push_back(dir.write("gone_" + std::to_string(k) + ".txt", "gone\n"));
  gone.push_back("::/GONE/");
  ASSERT_TRUE(run_tool(gone));
  ASSERT_TRUE(run_tool({"mdeltree", "-i", image, "::/GONE"}));
  // The live folder grows into the clusters the deleted one held.
  std::vector<std::string> live = {"mcopy", "-i", image};
  for (int k = 1; k <= 150; ++k) live.push_back(dir.write("live_file_" + std::to_string(k) + ".txt", "live\n"));
  live.push_back("::/LIVE/");
  ASSERT_TRUE(run_tool(live));

  const std::string text = test_support::read_file(image);
  const FileCatalogReport report = catalog_of(Bytes(text.begin(), text.end()));
  const auto listed = run_tool({"fls", "-r", "-p", image});
  ASSERT_TRUE(listed);
  const std::set<std::string> theirs = comparable(fls_entries(*listed), true);
  const std::set<std::string> ours = comparable(catalog_entries(report), true);
  EXPECT_EQ(entries_missing(ours, theirs), std::vector<std::string>{});
  size_t live_files = 0;
  for (const auto& f : report.files) {
    if (f.directory_path == "/LIVE") ++live_files;
    if (f.inside_deleted_directory) {
      EXPECT_NE(f.entry_state, EntryState::active) << f.directory_path << "/" << f.file_name;
    }
    EXPECT_EQ(f.file_name.rfind("live_file_", 0) == 0, f.directory_path == "/LIVE") << f.directory_path << "/" << f.file_name;
  }
  EXPECT_EQ(live_files, 150u);
  std::cout << "[ listed ] reused clusters: catalog " << report.files.size() << " files, fls "
            << std::count_if(theirs.begin(), theirs.end(), [](const std::string& e) { return e[0] == 'f'; })
            << " files\n";
}

}  // namespace damaged_volume_cases
}  // namespace
