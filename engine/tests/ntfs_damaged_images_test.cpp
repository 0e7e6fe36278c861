// NTFS volumes damaged the ways a failing card or a broken dump damages them, each made here
// from a healthy volume that ntfs-3g wrote: the catalog of every copy lists at least what The
// Sleuth Kit lists on the same copy, names each structure it passed over, and marks the files
// it listed from damaged ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/bounded.h"
#include "engine/catalog/assembly.h"
#include "engine/catalog/ntfs_catalog.h"
#include "engine/filesystems/ntfs.h"
#include "support/catalog_listing.h"
#include "support/data_file.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace ntfs_damaged_images_cases {

using file_catalog::CatalogedFile;
using file_catalog::FileCatalogReport;
using test_support::MemorySource;
using test_support::ScratchDir;

// A volume image whose $MFT records can be read and written back as they lie on disk.
struct Image {
  std::vector<uint8_t> bytes;
  ntfs::VolumeGeometry g;
  uint64_t mft = 0;

  explicit Image(std::vector<uint8_t> b) : bytes(std::move(b)) {
    g = ntfs::parse_boot_sector(std::span<const uint8_t>(bytes).first(512), 0).value();
    mft = ntfs::mft_offset(g).value();
  }
  uint64_t slot(uint64_t n) const { return mft + n * g.record_size_bytes; }
  std::vector<uint8_t> record(uint64_t n) const {
    std::vector<uint8_t> r(bytes.begin() + slot(n), bytes.begin() + slot(n) + g.record_size_bytes);
    EXPECT_TRUE(ntfs::has_record_magic(r) && ntfs::apply_fixups(r)) << "record " << n;
    return r;
  }
  // Writes a repaired record back with its update sequence applied again.
  void put_record(uint64_t n, std::vector<uint8_t> r) {
    const uint64_t array = bounded::le16(r, 4);
    const uint64_t count = bounded::le16(r, 6);
    for (uint64_t k = 1; k < count; ++k) {
      std::copy_n(r.begin() + k * 512 - 2, 2, r.begin() + array + 2 * k);
      std::copy_n(r.begin() + array, 2, r.begin() + k * 512 - 2);
    }
    std::copy(r.begin(), r.end(), bytes.begin() + slot(n));
  }
  uint64_t number_of(std::string_view name) const {
    for (uint64_t n = 0; n < 128; ++n) {
      std::vector<uint8_t> r(bytes.begin() + slot(n), bytes.begin() + slot(n) + g.record_size_bytes);
      if (!ntfs::has_record_magic(r) || !ntfs::apply_fixups(r)) continue;
      if (ntfs::parse_record(r, n).name == std::string(name)) return n;
    }
    ADD_FAILURE() << name << " not found";
    return 0;
  }
  // Sets UTF-16 unit `unit_index` of `name` to `unit` wherever the record `n` holds the name.
  void set_name_unit(uint64_t n, std::string_view name, size_t unit_index, uint16_t unit) {
    std::vector<uint8_t> r = record(n);
    std::vector<uint8_t> units;
    for (char c : name) units.insert(units.end(), {static_cast<uint8_t>(c), 0});
    auto at = std::search(r.begin(), r.end(), units.begin(), units.end());
    ASSERT_NE(at, r.end()) << name << " in record " << n;
    at[2 * unit_index] = static_cast<uint8_t>(unit & 0xFF);
    at[2 * unit_index + 1] = static_cast<uint8_t>(unit >> 8);
    put_record(n, std::move(r));
  }
  void set_base(uint64_t n, uint64_t base) {
    std::vector<uint8_t> r = record(n);
    for (int k = 0; k < 8; ++k) r[0x20 + k] = static_cast<uint8_t>((base | uint64_t{1} << 48) >> (8 * k));
    put_record(n, std::move(r));
  }
  // A name stored with a bad unit both in its record and in its folder's index, as a file
  // system that wrote it so holds it.
  void break_name(std::string_view name, std::string_view folder, size_t unit_index, uint16_t unit) {
    set_name_unit(number_of(name), name, unit_index, unit);
    set_name_unit(number_of(folder), name, unit_index, unit);
  }
};

const CatalogedFile* file_at(const FileCatalogReport& report, std::string_view path) {
  for (const auto& f : report.files)
    if (catalog_file_path(f) == path) return &f;
  return nullptr;
}

// What The Sleuth Kit lists on `bytes`; empty when it cannot read the volume at all.
std::set<std::string> fls_on(const ScratchDir& dir, const std::vector<uint8_t>& bytes) {
  const std::string image = dir.write("damaged.img", bytes);
  const auto listing = run_tool({"fls", "-r", "-p", "-f", "ntfs", image});
  return listing ? fls_entries(*listing) : std::set<std::string>{};
}

struct Skip {
  std::string what;
  std::string why_part;
};

struct Case {
  std::string what;
  std::function<void(Image&)> damage;
  std::vector<Skip> skipped;
  std::map<std::string, std::string> damaged;  // file path -> a part of its damage text
  std::vector<std::string> lost;  // files the damage took; fls cannot list them either
  // A file listed under another name now: its path on the healthy volume, its path here; and
  // the entry The Sleuth Kit gives it (a name cut at its NUL, "^" for a bad unit).
  std::string renamed_from, renamed_to, fls_entry;
};

TEST(NtfsDamagedImages, ListAtLeastWhatTheSleuthKitListsAndNameWhatWasSkipped) {
  if (!tool_available("fls")) GTEST_SKIP() << "The Sleuth Kit (fls) is not installed; scripts/setup installs it";
  // 512-byte sectors and 1 KiB records; 4 KiB sectors and records.
  for (const std::string fixture : {"ntfs-volume", "ntfs-4k"}) {
    SCOPED_TRACE(fixture);
    const Image healthy(load_gz_fixture("ntfs/" + fixture + ".img.gz"));
    const uint64_t big = healthy.number_of("big.bin");
    const uint64_t take = healthy.number_of("take-01.txt");
    const uint64_t notes = healthy.number_of("notes.txt");
    // The healthy catalog: where big.bin lies, to cut the image inside it.
    MemorySource healthy_src(healthy.bytes);
    const auto whole = file_catalog::catalog_files(healthy_src, "healthy.img", 512);
    ASSERT_TRUE(whole) << whole.error().text();
    const CatalogedFile* big_file = file_at(*whole, "/Clips/big.bin");
    ASSERT_TRUE(big_file && big_file->extents.size() == 1);
    const uint64_t big_start = big_file->extents[0].start_offset;
    const std::string end_copy = std::to_string(healthy.bytes.size() - healthy.g.bytes_per_sector);
    const std::string base_note = "which is no base record of it; read as a base record";

    const std::vector<Case> cases = {
        {"two records naming each other as base records",
         [&](Image& v) {
           v.set_base(take, notes);
           v.set_base(notes, take);
         },
         {{"MFT record " + std::to_string(take), "names record " + std::to_string(notes) + ", " + base_note},
          {"MFT record " + std::to_string(notes), "names record " + std::to_string(take) + ", " + base_note}},
         {{"/Clips/Day1/Scene2/take-01.txt", base_note}, {"/notes.txt", base_note}}},
        {"a NUL in a name",
         [](Image& v) { v.break_name("take-01.txt", "Scene2", 2, 0); },
         {{"MFT record " + std::to_string(take) + " name", "NUL"}},
         {{"/Clips/Day1/Scene2/ta\xEF\xBF\xBD" "e-01.txt", "replaced by U+FFFD"}},
         {},
         "/Clips/Day1/Scene2/take-01.txt",
         "/Clips/Day1/Scene2/ta\xEF\xBF\xBD" "e-01.txt",
         "f /Clips/Day1/Scene2/ta"},
        {"an unpaired surrogate in a name",
         [](Image& v) { v.break_name("big.bin", "Clips", 2, 0xD800); },
         {{"MFT record " + std::to_string(big) + " name", "unpaired UTF-16 surrogate"}},
         {{"/Clips/bi\xEF\xBF\xBD.bin", "replaced by U+FFFD"}},
         {},
         "/Clips/big.bin",
         "/Clips/bi\xEF\xBF\xBD.bin",
         "f /Clips/bi^bin"},
        {"a zeroed boot sector",
         [](Image& v) { std::fill_n(v.bytes.begin(), 512, 0); },
         {{"boot sector", "fails its checks; its copy at byte " + end_copy + " was read instead"}}},
        {"one byte of the boot sector's OEM name",
         [](Image& v) { v.bytes[3] ^= 0x20; },
         {{"boot sector", "fails its checks; its copy at byte " + end_copy}}},
        {"the boot sector's $MFT cluster off by one",
         [](Image& v) { v.bytes[0x30] ^= 1; },
         {{"boot sector", "names no readable $MFT (NTFS $MFT record 0 describes a stream that starts "
                          "elsewhere); its copy at byte " + end_copy}}},
        {"a zeroed $MFT record 0",
         [](Image& v) { std::fill_n(v.bytes.begin() + v.mft, v.g.record_size_bytes, 0); },
         {{"MFT record 0", "its copy in $MFTMirr at byte "}}},
        {"three zeroed MFT records",
         [&](Image& v) { std::fill_n(v.bytes.begin() + v.slot(take), 3 * v.g.record_size_bytes, 0); },
         {{"MFT records " + std::to_string(take) + " to " + std::to_string(take + 2), "zeroed"}},
         {},
         {"/Clips/Day1/Scene2/take-01.txt", "/notes.txt", "/Clips/big.bin"}},
        {"cut short inside a file",
         [&](Image& v) { v.bytes.resize(big_start + 100'000); },
         {{"volume end", "bytes before the volume does; read as far as the source holds it"}},
         {{"/Clips/big.bin", "extents reach past the end of the source: " +
                                 std::to_string(big_file->valid_data_length_bytes - 100'000) + " of its " +
                                 std::to_string(big_file->valid_data_length_bytes) + " bytes are not there"}}},
        {"cut short inside the $MFT",
         [&](Image& v) { v.bytes.resize(v.slot(notes) + 100); },
         {{"volume end", "read as far as the source holds it"},
          {"MFT records " + std::to_string(notes) + " to ", "past the end of the source"}},
         {{"/Clips/Day1/Scene2/take-01.txt", "extents reach past the end of the source"}},
         {"/notes.txt", "/Clips/big.bin", "/sparse.bin", "/packed/packed.txt", "/deleted.txt", "/gone/lost.txt"}},
    };

    ScratchDir dir;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Image damaged = healthy;
      c.damage(damaged);
      MemorySource src(damaged.bytes);
      const auto report = file_catalog::catalog_files(src, "damaged.img", 512);
      ASSERT_TRUE(report) << report.error().text();
      ASSERT_EQ(report->volumes.size(), 1u);
      EXPECT_EQ(report->volumes[0].filesystem, "ntfs");

      std::set<std::string> reference;
      for (const std::string& entry : fls_on(dir, damaged.bytes))
        reference.insert(!c.fls_entry.empty() && entry == c.fls_entry ? "f " + c.renamed_to : entry);
      const std::set<std::string> ours = catalog_entries(*report);
      EXPECT_EQ(entries_missing(ours, reference), std::vector<std::string>{});
      for (const std::string& path : c.lost) EXPECT_FALSE(file_at(*report, path)) << path;
      // Every file the healthy volume lists that the damage did not take is still listed.
      for (const CatalogedFile& f : whole->files) {
        const std::string path = catalog_file_path(f);
        if (std::find(c.lost.begin(), c.lost.end(), path) != c.lost.end()) continue;
        EXPECT_TRUE(file_at(*report, path == c.renamed_from ? c.renamed_to : path)) << path;
      }

      for (const Skip& s : c.skipped) {
        const bool named = std::any_of(report->skipped.begin(), report->skipped.end(), [&](const auto& k) {
          return k.volume_index == 1 && k.filesystem == "NTFS" && k.what.starts_with(s.what) &&
                 k.why.find(s.why_part) != std::string::npos;
        });
        EXPECT_TRUE(named) << s.what << ": " << s.why_part;
      }
      EXPECT_EQ(report->summary.structures_skipped, report->skipped.size());
      EXPECT_GE(report->skipped.size(), c.skipped.size());
      for (const auto& [path, part] : c.damaged) {
        const CatalogedFile* f = file_at(*report, path);
        ASSERT_TRUE(f) << path;
        ASSERT_TRUE(f->damage) << path;
        EXPECT_NE(f->damage->find(part), std::string::npos) << *f->damage;
      }
      EXPECT_EQ(report->summary.files_listed_damaged, c.damaged.size());
    }
  }
}

// A healthy volume where a folder of 15 files was deleted and its record reused for a file:
// the deleted files go to the orphans, never under the file that took their folder's record.
TEST(NtfsDamagedImages, DeletedFilesOfAReusedFolderRecordAreOrphans) {
  const Image image(load_gz_fixture("ntfs/ntfs-reused.img.gz"));
  MemorySource src(image.bytes);
  const auto report = file_catalog::catalog_files(src, "reused.img", 512);
  ASSERT_TRUE(report) << report.error().text();
  std::vector<std::string> orphans;
  for (const CatalogedFile& f : report->files) {
    EXPECT_FALSE(f.directory_path.starts_with("/Fill/late_")) << catalog_file_path(f);
    if (f.directory_path == ntfs::kOrphanPath) {
      orphans.push_back(f.file_name);
      EXPECT_EQ(f.entry_state, file_catalog::EntryState::deleted_candidate);
      EXPECT_TRUE(f.inside_deleted_directory);
      EXPECT_TRUE(f.hypothesis_only);
      EXPECT_TRUE(f.extractable);
    }
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 15; ++i) expected.push_back("shot_" + std::to_string(i) + ".bin");
  EXPECT_EQ(orphans, expected);
  for (const std::string path : {"/Fill/late_0.bin", "/Fill/late_1.bin", "/Fill/late_2.bin"})
    EXPECT_TRUE(file_at(*report, path)) << path;

  // The Sleuth Kit agrees: the same 15 files stand in its orphans folder, none under late_2.bin.
  const auto bytes = test_support::read_data_file("ntfs/ntfs-reused.fls.txt");
  const std::string listing(bytes.begin(), bytes.end());
  for (const std::string& name : expected)
    EXPECT_NE(listing.find("$OrphanFiles/" + name + "\n"), std::string::npos) << name;
  EXPECT_EQ(listing.find("late_2.bin/"), std::string::npos);
  EXPECT_EQ(entries_missing(catalog_entries(*report), fls_entries(listing)), std::vector<std::string>{});
}

}  // namespace ntfs_damaged_images_cases
}  // namespace
