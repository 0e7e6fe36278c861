// HFS+ and HFSX volumes: the volume header, forks and their byte ranges, the B-tree checks and
// the leaf walk on built volumes, the catalog of folders and files (overflow extents, the
// hard-link store, orphans, dates, bitmaps, bounds), and a volume xorriso wrote against The
// Sleuth Kit's view of it.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <set>

#include "engine/catalog/assembly.h"
#include "engine/catalog/hfsplus_catalog.h"
#include "engine/filesystems/hfsplus.h"
#include "engine/filesystems/utf16_names.h"
#include "common/output_naming.h"
#include "support/catalog_listing.h"
#include "support/engine_process.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/hfsplus_image_builder.h"
#include "support/scratch_dir.h"

namespace {
namespace hfsplus_cases {

using file_catalog::CatalogedFile;
using file_catalog::ForeignVolumeCatalog;
using hfsplus_test::HfsBuilder;

// Stores a value most significant byte first, the byte order of HFS+ on disk: 4096 (0x1000)
// becomes 00 00 10 00. There is no bounds check, so at + 4 must not pass the end of the vector.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}
// The high half goes first, which makes the eight bytes big-endian as a whole: 9ull << 30 is
// stored as 00 00 00 02 40 00 00 00.
void put64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
  put32(b, at, static_cast<uint32_t>(v >> 32));
  put32(b, at + 4, static_cast<uint32_t>(v));
}

// The k * 7 term alone repeats every 256 bytes, so every 512 or 4,096-byte block would look the
// same. The k / 251 term shifts the pattern from block to block, so a comparison fails when
// extents are swapped, doubled or left out.
std::vector<uint8_t> content(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(seed + k * 7 + k / 251);
  return bytes;
}

// Catalogs a volume that starts at byte 0 and has three outcomes: an error, a good result holding
// nothing (the bytes are not such a volume), or a good result with a catalog. Tests that care
// which of the first two happened call this instead of must_catalog.
common::Result<std::optional<ForeignVolumeCatalog>> catalog(const std::vector<uint8_t>& image,
                                                            const hfsplus::CatalogLimits& limits = {}) {
  source::SpanSource source(image);
  return hfsplus::catalog_volume(source, 0, "whole_device", 1, limits);
}

// Both failures are recorded without stopping the test, and an empty catalog comes back. Callers
// therefore assert the number of files before they index into the list.
ForeignVolumeCatalog must_catalog(const std::vector<uint8_t>& image, const hfsplus::CatalogLimits& limits = {}) {
  auto result = catalog(image, limits);
  if (!result) ADD_FAILURE() << result.error().text();
  if (!result || !*result) {
    ADD_FAILURE() << "not recognised";
    return {};
  }
  return std::move(**result);
}

std::string full_path(const CatalogedFile& f) { return catalog_file_path(f); }

// Returns a pointer into the catalog's own file list, so the catalog must outlive it and must not
// be reassigned while it is in use. A path that is not listed gives null.
const CatalogedFile* find(const ForeignVolumeCatalog& c, const std::string& path) {
  for (const auto& f : c.files)
    if (full_path(f) == path) return &f;
  return nullptr;
}

// The file's bytes as extraction copies them: its extents, in order.
std::vector<uint8_t> extent_bytes(const std::vector<uint8_t>& image, const CatalogedFile& f) {
  std::vector<uint8_t> out;
  // Ranges are half-open and are not checked against the image, so they must lie inside it.
  // Nothing is trimmed here: a comparison with the original content holds only if the last range
  // already ends at the logical size and not at the end of its block.
  for (const auto& e : f.extents)
    out.insert(out.end(), image.begin() + static_cast<ptrdiff_t>(e.start_offset),
               image.begin() + static_cast<ptrdiff_t>(e.end_offset_exclusive));
  return out;
}

// ---- Volume header and forks

TEST(HfsPlusVolume, RecognitionFollowsEveryHeaderRule) {
  // Each row changes its own copy of one good image, so a result can only come from that row's
  // edit. The damage is a plain function pointer, so its lambda cannot capture; filesystem is
  // compared only for rows that are recognised.
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
    bool recognised;
    const char* filesystem;
  };
  // The header starts at byte 1024, with the signature in its first two bytes and the version in
  // the next two, so 1025 and 1027 are their low bytes. The block size is at 1064 (1024 + 40), the
  // block count at 1068 (1024 + 44), and the catalog fork, which begins with its logical size, at
  // 1024 + 272.
  const Case cases[] = {
      {"HFS+ version 4", [](std::vector<uint8_t>&) {}, true, "hfsplus"},
      {"HFS+ version 5", [](std::vector<uint8_t>& b) { b[1027] = 5; }, true, "hfsplus"},
      {"HFSX version 5", [](std::vector<uint8_t>& b) { b[1025] = 'X', b[1027] = 5; }, true, "hfsx"},
      {"other signature", [](std::vector<uint8_t>& b) { b[1025] = 'Y'; }, false, ""},
      {"version 3", [](std::vector<uint8_t>& b) { b[1027] = 3; }, false, ""},
      {"block size not a power of two", [](std::vector<uint8_t>& b) { put32(b, 1064, 3072); }, false, ""},
      {"block size 256", [](std::vector<uint8_t>& b) { put32(b, 1064, 256); }, false, ""},
      {"no blocks", [](std::vector<uint8_t>& b) { put32(b, 1068, 0); }, false, ""},
      // A dump that stopped early: read as far as it goes.
      {"last block past the source", [](std::vector<uint8_t>& b) { put32(b, 1068, 65); }, true, "hfsplus"},
      {"empty catalog fork", [](std::vector<uint8_t>& b) { put64(b, 1024 + 272, 0); }, false, ""},
  };
  HfsBuilder builder;
  builder.total_blocks = 64;
  builder.root();
  const std::vector<uint8_t> good = builder.build();
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    c.damage(image);
    source::SpanSource source(image);
    auto volume = hfsplus::recognize_volume(source, 0);
    // Bytes that are not a volume give a good result holding nothing, never an error, and that
    // applies to the rejected rows too.
    ASSERT_TRUE(volume) << c.what;
    EXPECT_EQ(volume->has_value(), c.recognised) << c.what;
    if (*volume) {
      EXPECT_EQ((*volume)->filesystem, c.filesystem) << c.what;
      // The image holds 64 blocks of 4,096 bytes. A header that claims 65 is one block ahead of
      // the source, so exactly 4,096 bytes are missing; the other recognised rows miss none.
      EXPECT_EQ((*volume)->missing_bytes, std::string_view(c.what) == "last block past the source" ? 4096u : 0u)
          << c.what;
    }
  }
  // Offsets that leave no room for a header are not volumes, without a read.
  source::SpanSource source(good);
  // The header needs 1,536 bytes from the volume's start: 1,024 before it and 512 of its own.
  // UINT64_MAX - 1535 plus 1,536 wraps to 0, which an unguarded sum would take as inside the
  // source, and size - 1535 is one byte short of enough room.
  for (uint64_t offset : {UINT64_MAX - 1535, UINT64_MAX, uint64_t{good.size()} - 1535}) {
    auto volume = hfsplus::recognize_volume(source, offset);
    ASSERT_TRUE(volume);
    EXPECT_FALSE(volume->has_value());
  }
}

TEST(HfsPlusVolume, MegabyteBlocksAreReadAndTwoMegabytesAreNot) {
  HfsBuilder builder;
  builder.block_size = 1'048'576;
  builder.total_blocks = 6;
  builder.root();
  // 1,500,000 bytes fill one block of 1,048,576 and part of a second, so the file's range has to
  // be cut inside a block.
  const auto data = content(1'500'000, 3);
  builder.file(2, u"big.bin", 20, data);
  std::vector<uint8_t> image = builder.build();
  const ForeignVolumeCatalog c = must_catalog(image);
  ASSERT_EQ(c.files.size(), 1u);
  EXPECT_EQ(extent_bytes(image, c.files[0]), data);
  EXPECT_EQ(c.volume.cluster_size_bytes, 1'048'576u);
  // Doubling the block size while halving the count from 6 to 3 keeps the volume at 6 MiB, so its
  // length gives no reason to refuse it.
  put32(image, 1064, 2'097'152);
  put32(image, 1068, 3);
  auto again = catalog(image);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->has_value());
}

TEST(HfsPlusVolume, ForkRecordsAndTheirByteRanges) {
  std::array<uint8_t, 80> record{};
  std::vector<uint8_t> r(80);
  // The record starts with the 64-bit logical size, and its extents follow from byte 16 in slots
  // of eight bytes, start block then block count. The slot at byte 24 stays zero.
  put64(r, 0, 10'000);
  put32(r, 16, 10), put32(r, 20, 2);  // first
  put32(r, 32, 12), put32(r, 36, 1);  // third, right after the first: merged
  put32(r, 40, 30), put32(r, 44, 1);
  std::copy(r.begin(), r.end(), record.begin());
  const hfsplus::Fork fork = hfsplus::parse_fork(record);
  // The empty second slot is dropped without ending the list, and parsing keeps 10..11 and 12 as
  // separate extents. Joining neighbours is left to fork_extents.
  EXPECT_EQ(fork.extents, (std::vector<hfsplus::Extent>{{10, 2}, {12, 1}, {30, 1}}));
  // A volume that starts at byte 1,000,000 with 40 blocks of 4,096 bytes. Blocks 10 to 12 are
  // adjacent and hold 12,288 bytes, which covers the 10,000 wanted, so one range results: it
  // starts at 10 * 4096 = 40,960 into the volume, ends at the logical size, and block 30 is never
  // used.
  const hfsplus::VolumeGeometry g{1'000'000, 4096, 40, false};
  EXPECT_EQ(hfsplus::fork_extents(g, fork),
            (std::vector<hfsplus::ByteRange>{{1'000'000 + 40960, 1'000'000 + 40960 + 10'000}}));

  struct Case {
    const char* what;
    hfsplus::Fork fork;
    size_t ranges;
  };
  // The volume has 40 blocks. Extent {39, 2} would end at block 41, and 0xFFFFFFFF + 2 is 1 in 32
  // bits, which would pass a check made without widening. Size 4097 needs one byte more than its
  // single block holds. A fork that fails gives no ranges at all, not the part that fits, while
  // {50, 5} does no harm because the first block already covers the size.
  const Case cases[] = {
      {"last range cut at the logical size", {{{10, 1}, {20, 5}}, 4096 + 100}, 2},
      {"extents after the size is covered are ignored", {{{10, 1}, {50, 5}}, 4096}, 1},
      {"one block past the volume", {{{39, 2}}, 10}, 0},
      {"start plus count wraps in 32 bits", {{{0xFFFF'FFFF, 2}}, 10}, 0},
      {"extents short of the size", {{{10, 1}}, 4097}, 0},
      {"logical size 0", {{{10, 1}}, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(hfsplus::fork_extents(g, c.fork).size(), c.ranges) << c.what;
}

TEST(HfsPlusVolume, CatalogFileErrorsEndTheVolumeUnlessItsLeavesCanBeSwept) {
  HfsBuilder builder;
  builder.total_blocks = 64;
  builder.root();
  builder.file(2, u"clip.mov", 20, content(100, 1));
  const std::vector<uint8_t> good = builder.build();
  source::SpanSource probe(good);
  // The undamaged image is read first to learn where the catalog file starts, as the rows below
  // patch bytes inside it. The 64-bit factor on the next line keeps the product from being cut to
  // 32 bits.
  const hfsplus::Volume volume = *hfsplus::recognize_volume(probe, 0).value();
  const uint64_t catalog_at = volume.catalog.extents[0].start_block * uint64_t{4096};
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&, uint64_t);
    const char* message;
    bool swept = false;  // the header node is lost but the leaves are there: a sweep finds them
  };
  // Positions counted from the catalog's start lie in node 0: byte 8 is the node kind (0xFF is -1,
  // a leaf), bytes 32 and 33 the node size (3 and 0 make 768), and 36 the node count. The first
  // three rows break the fork in the volume header, so there is no usable catalog file to sweep.
  // The last row also wipes the nodes after the header, which leaves the sweep nothing to find,
  // and the first error stands.
  const Case cases[] = {
      {"a 9 GiB catalog file", [](std::vector<uint8_t>& b, uint64_t) { put64(b, 1024 + 272, 9ull << 30); },
       "HFS+ special file exceeds the bounded parser limit"},
      {"an extent past the volume", [](std::vector<uint8_t>& b, uint64_t) { put32(b, 1024 + 272 + 16, 63); },
       "HFS+ special file extents are invalid"},
      {"a catalog file of 100 bytes", [](std::vector<uint8_t>& b, uint64_t) { put64(b, 1024 + 272, 100); },
       "HFS+ B-tree header too small"},
      {"node 0 a leaf", [](std::vector<uint8_t>& b, uint64_t at) { b[at + 8] = 0xFF; },
       "HFS+ B-tree node 0 is not a header node", true},
      {"node size 768", [](std::vector<uint8_t>& b, uint64_t at) { b[at + 32] = 3, b[at + 33] = 0; },
       "HFS+ B-tree header geometry invalid", true},
      {"no nodes", [](std::vector<uint8_t>& b, uint64_t at) { put32(b, at + 36, 0); },
       "HFS+ B-tree header geometry invalid", true},
      {"8,000,001 nodes", [](std::vector<uint8_t>& b, uint64_t at) { put32(b, at + 36, 8'000'001); },
       "HFS+ B-tree header geometry invalid", true},
      {"header lost, no leaf left",
       [](std::vector<uint8_t>& b, uint64_t at) { std::fill_n(b.begin() + static_cast<ptrdiff_t>(at), 3 * 4096, 0); },
       "HFS+ B-tree node 0 is not a header node"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    c.damage(image, catalog_at);
    auto result = catalog(image);
    // A swept volume is a success with marks: the file is listed but carries a damage text, since
    // no sound index led to it, and the first skip names node 0 with the same message that would
    // otherwise have been the error.
    if (c.swept) {
      ASSERT_TRUE(result && *result) << c.what;
      const ForeignVolumeCatalog& swept = **result;
      ASSERT_EQ(swept.files.size(), 1u) << c.what;
      EXPECT_EQ(swept.files[0].file_name, "clip.mov") << c.what;
      EXPECT_TRUE(swept.files[0].damage) << c.what;
      ASSERT_FALSE(swept.skipped.kept.empty()) << c.what;
      EXPECT_EQ(swept.skipped.kept[0].what, "catalog B-tree node 0") << c.what;
      EXPECT_EQ(swept.skipped.kept[0].why, std::string(c.message) + "; its leaves are swept for") << c.what;
      continue;
    }
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error().text(), c.message) << c.what;
  }
  // Through the assembly, the error is a probe warning and the volume is left out.
  std::vector<uint8_t> image = good;
  // The same 9 GiB catalog size as in the table, now passed through catalog_files: one bad volume
  // must not fail the whole report.
  put64(image, 1024 + 272, 9ull << 30);
  source::SpanSource source(image);
  auto report = file_catalog::catalog_files(source, "hfs.img", 512);
  ASSERT_TRUE(report) << report.error().text();
  EXPECT_TRUE(report->volumes.empty());
  EXPECT_EQ(report->partition_discovery.warnings,
            std::vector<std::string>{"HFS+ probe at byte 0 ignored: HFS+ special file exceeds the bounded parser limit"});
}

// ---- The catalog

TEST(HfsPlusCatalog, FoldersFilesPathsAndRecords) {
  HfsBuilder builder;
  builder.root(u"Untitled Card");
  builder.folder(2, u"DCIM", 16);
  builder.folder(16, u"Día", 17);
  builder.folder(99, u"Lost", 18);  // parent record missing
  // The length is given because the name starts with four NULs, which would end a plain literal at
  // once: 4 NULs and 17 characters make 21 units. The expected path below counts 22 with its
  // leading slash.
  builder.folder(2, std::u16string(u"\0\0\0\0HFS+ Private Data", 21), 19);
  auto clip = content(10'000, 1);
  // A 20-byte (0x14) "ftyp" box with the QuickTime brand "qt  ", written over the start of the
  // content so that the signature can agree with the .MOV extension.
  const uint8_t head[] = {0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ', 0, 0, 0, 0, 'q', 't', ' ', ' '};
  std::copy(std::begin(head), std::end(head), clip.begin());
  builder.file(17, u"A001.MOV", 30, clip);
  builder.file(2, u"empty.txt", 31, {});
  // Parent 18 is the folder whose own parent is missing, so this file shows that an orphan's
  // children keep their place below it. Both dates lie before 1970 and must come out as absent.
  builder.file(18, u"stray.jpg", 32, content(100, 2), 1, hfsplus_test::kDate1969, hfsplus_test::kDate1969);
  builder.file(19, u"iNode33", 33, content(100, 3));  // hard-link store: hidden
  builder.file(2, u"bad/name", 34, content(10, 4));   // "/" in a name: shown as ":"
  // The record is added by hand, so its fork names block 60 without the builder having put data
  // there. The block lies inside the volume but is free in the bitmap.
  builder.catalog.push_back(hfsplus_test::catalog_file(2, u"gone.bin", 35, {{{60, 1}}, 4096}));
  const std::vector<uint8_t> image = builder.build();
  const ForeignVolumeCatalog c = must_catalog(image);

  std::vector<std::string> dirs;
  for (const auto& d : c.directories) dirs.push_back(d.path);
  // Compared in order, which here is the order of the builder calls. The hard-link store's folder
  // is listed although the file in it is not.
  EXPECT_EQ(dirs, (std::vector<std::string>{"/", "/DCIM", "/DCIM/Día", "/$Orphan/Lost",
                                            std::string("/\0\0\0\0HFS+ Private Data", 22)}));
  std::vector<std::string> files;
  for (const auto& f : c.files) files.push_back(full_path(f));
  EXPECT_EQ(files, (std::vector<std::string>{"/DCIM/Día/A001.MOV", "/empty.txt", "/$Orphan/Lost/stray.jpg",
                                             "/bad:name", "/gone.bin"}));
  EXPECT_EQ(c.volume.filesystem, "hfsplus");
  EXPECT_TRUE(c.volume.allocation_bitmap_available);
  EXPECT_TRUE(c.limits.empty());

  const CatalogedFile& a = c.files[0];
  // The id is the catalog's own number for the file, counted from 0, and not the number 30 that
  // the record has on the volume.
  EXPECT_EQ(a.file_id, 0u);
  EXPECT_EQ(a.extension, "mov");
  EXPECT_EQ(a.checksum_validation_method, "catalog_btree_record");
  EXPECT_EQ(a.file_attributes, 32);
  EXPECT_EQ(a.created, "2021-06-01T12:34:56Z");
  EXPECT_EQ(a.modified, "2021-06-01T12:34:56Z");
  EXPECT_EQ(a.data_length_bytes, 10'000u);
  EXPECT_EQ(a.extent_method, file_catalog::ExtentMethod::active_fat_chain);
  EXPECT_EQ(extent_bytes(image, a), clip);
  EXPECT_EQ(a.allocation_classification, exfat::AllocationClassification::allocated);
  EXPECT_EQ(a.category, file_catalog::FileCategory::video);
  EXPECT_EQ(a.signature_status, file_catalog::SignatureStatus::matches);
  EXPECT_TRUE(a.extractable);

  // A file without data is still listed, with the reason in extent_issue. It has no blocks, so
  // there is nothing to classify in the bitmap and no first cluster.
  const CatalogedFile& empty = c.files[1];
  EXPECT_EQ(empty.extent_issue, "empty data fork");
  EXPECT_TRUE(empty.extents.empty());
  EXPECT_EQ(empty.first_cluster, 0u);
  EXPECT_FALSE(empty.extractable);
  EXPECT_FALSE(empty.allocation_classification);

  EXPECT_FALSE(c.files[2].created);
  EXPECT_FALSE(c.files[2].modified);

  // A record whose fork points at a free block.
  EXPECT_EQ(c.files[4].allocation_classification, exfat::AllocationClassification::available_for_allocation);
}

TEST(HfsPlusCatalog, OverflowExtentsContinueFilesAndTheCatalogFile) {
  HfsBuilder builder;
  builder.block_size = 512;
  builder.total_blocks = 400;
  // A fork record has room for eight extents, so two of the ten pieces are found only through the
  // overflow file. That file has to be read before the catalog can be.
  builder.catalog_pieces = 10;  // the catalog file itself continues in the overflow file
  builder.root();
  // Twenty pieces are eight in the file's own record and twelve in overflow records, which hold
  // eight extents each: one of eight and one of four. The odd 7 bytes make the last range end
  // inside a block.
  const auto long_file = content(20 * 512 + 7, 5);
  builder.file(2, u"long.bin", 20, long_file, 20);
  // A resource fork's overflow record names the same file and is never followed.
  const hfsplus::Extent stray[] = {{300, 4}};
  // Placed at the front, so it comes before the records of the data fork and moves those two to
  // positions 1 and 2, which the swap below relies on.
  builder.overflow.insert(builder.overflow.begin(), hfsplus_test::overflow_extents(20, 0xFF, 8, stray));
  // Records of one file out of order are applied by start block.
  std::swap(builder.overflow[1], builder.overflow[2]);
  for (int k = 0; k < 6; ++k) builder.file(2, u"f" + std::u16string(1, u'0' + k), 30 + k, content(600, k));
  const std::vector<uint8_t> image = builder.build();
  ForeignVolumeCatalog c = must_catalog(image);
  ASSERT_EQ(c.files.size(), 7u);
  const CatalogedFile* f = find(c, "/long.bin");
  ASSERT_TRUE(f);
  // All 20 pieces stay separate ranges, and the byte comparison that follows proves their order.
  EXPECT_EQ(f->extents.size(), 20u);
  EXPECT_EQ(extent_bytes(image, *f), long_file);
  EXPECT_TRUE(f->extractable);

  // With the overflow file unreadable, the catalog file cannot be completed: the volume fails
  // as it must; a volume with an intact catalog file lists the file without its continuation.
  HfsBuilder broken;
  broken.block_size = 512;
  broken.total_blocks = 400;
  broken.corrupt_overflow_header = true;
  broken.root();
  broken.file(2, u"long.bin", 20, long_file, 20);
  c = must_catalog(broken.build());
  ASSERT_EQ(c.files.size(), 1u);
  // The eight extents in the file's own record are readable but too short for its size. The file
  // is listed without any extents, so a truncated copy cannot be extracted as if it were whole.
  EXPECT_EQ(c.files[0].extent_issue, "fork extents leave the volume");
  EXPECT_TRUE(c.files[0].extents.empty());
  EXPECT_FALSE(c.files[0].extractable);

  // The copy keeps the small blocks and the corrupt overflow header. What was built so far is
  // cleared, so that the volume is laid out anew with a catalog file in ten pieces that needs the
  // overflow file.
  HfsBuilder both = broken;
  both.image.clear();
  both.catalog.clear();
  both.overflow.clear();
  both.catalog_pieces = 10;
  both.root();
  auto failed = catalog(both.build());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "HFS+ special file extents are invalid");
}

TEST(HfsPlusCatalog, LeafCycleListsEachFileOnce) {
  HfsBuilder builder;
  // The root and seven files are eight records, so two per leaf give four leaves, nodes 1 to 4.
  // With the link added below, the chain runs 1, 2, 3, 4, 2 and so on, and a walk that does not
  // remember its nodes would not end.
  builder.records_per_leaf = 2;
  builder.root();
  for (int k = 0; k < 7; ++k) builder.file(2, u"clip" + std::u16string(1, u'0' + k), 20 + k, content(100, k));
  builder.catalog_cycle_to = 2;  // the last leaf links back to the second
  const ForeignVolumeCatalog c = must_catalog(builder.build());
  std::set<std::string> names;
  for (const auto& f : c.files) names.insert(f.file_name);
  // Both counts are needed: the list would grow if a file came twice, and the set would shrink if
  // one were lost and another doubled.
  EXPECT_EQ(c.files.size(), 7u);
  EXPECT_EQ(names.size(), 7u);
}

TEST(HfsPlusCatalog, BitmapOnlyWhenTheAllocationFileCoversEveryBlock) {
  HfsBuilder builder;
  builder.allocation_short = true;
  builder.hfsx = true;
  builder.version = 5;
  builder.root();
  builder.file(2, u"a.bin", 20, content(5000, 1));
  const ForeignVolumeCatalog c = must_catalog(builder.build());
  EXPECT_EQ(c.volume.filesystem, "hfsx");
  // A bitmap that does not reach every block is not used at all, so the file has no allocation
  // state, neither allocated nor free. Extraction does not depend on it, since the extents come
  // from the catalog record.
  EXPECT_FALSE(c.volume.allocation_bitmap_available);
  ASSERT_EQ(c.files.size(), 1u);
  EXPECT_EQ(c.files[0].filesystem, "hfsx");
  EXPECT_FALSE(c.files[0].allocation_classification);
  EXPECT_TRUE(c.files[0].extractable);
}

TEST(HfsPlusCatalog, BoundsLeaveTextsAndKeepWhatWasRead) {
  HfsBuilder builder;
  builder.root();
  builder.folder(2, u"sub", 16);
  for (int k = 0; k < 6; ++k) builder.file(16, u"c" + std::u16string(1, u'0' + k), 20 + k, content(10, k));
  const std::vector<uint8_t> image = builder.build();
  // Reaching a limit is no error: the first four files, c0 to c3, stay in the catalog and a text
  // in limits says why the list ends. Limits that are not named here keep their defaults.
  ForeignVolumeCatalog c = must_catalog(image, {.files = 4});
  ASSERT_EQ(c.files.size(), 4u);
  EXPECT_EQ(c.files[3].file_name, "c3");
  EXPECT_EQ(c.limits, std::vector<std::string>{"file count limit reached"});

  // Two folders and three files fill a budget of five records.
  c = must_catalog(image, {.records = 5});
  // The five records are the root, sub, c0, c1 and c2, so the root's own record counts against the
  // budget as well.
  EXPECT_EQ(c.directories.size(), 2u);
  EXPECT_EQ(c.files.size(), 3u);
  EXPECT_EQ(c.limits, std::vector<std::string>{"HFS+ record budget reached"});
}

TEST(HfsPlusCatalog, PathsOfBrokenFolderChains) {
  // Each entry maps a folder id to its name and its parent's id. Folder 12 is its own parent, 13
  // and 14 are each other's, and 15 hangs from id 1, the parent of the root.
  hfsplus::FolderTable folders{
      {2, {"Card", 1}},  {10, {"a", 2}},    {11, {"b", 10}},  {12, {"self", 12}},
      {13, {"x", 14}},   {14, {"y", 13}},   {15, {"top", 1}},  {16, {"DC/M", 2}},
      {17, {"in", 16}},
  };
  // A chain of 70 nested folders under the root.
  for (uint32_t k = 0; k < 70; ++k) folders[100 + k] = {"d", k == 0 ? 2 : 99 + k};
  // The cache starts with the root's path. It is shared by the calls below and filled on the way,
  // so resolving 11 also leaves the path of its parent 10 behind.
  hfsplus::PathCache cache{{2, "/"}};
  EXPECT_EQ(hfsplus::resolve_path(folders, cache, 11), "/a/b");
  EXPECT_EQ(cache.at(10), "/a");
  EXPECT_EQ(hfsplus::resolve_path(folders, cache, 12), "/$Orphan/self");
  // Only the start is fixed for a loop of two folders: the walk has to end and land under the
  // orphan folder, and the rest of the path is left open.
  EXPECT_EQ(hfsplus::resolve_path(folders, cache, 13).substr(0, 9), "/$Orphan/");
  EXPECT_EQ(hfsplus::resolve_path(folders, cache, 15), "/top");
  // A name holding "/" stays one level: the character is written as U+2215.
  EXPECT_EQ(hfsplus::resolve_path(folders, cache, 17), "/DC\u2215M/in");
  // An id without a record resolves to the orphan folder itself, so its children land directly in
  // it. Id 1 stands above the root and has no path of its own.
  EXPECT_EQ(hfsplus::resolve_path(folders, cache, 77), "/$Orphan");
  EXPECT_EQ(hfsplus::resolve_path(folders, cache, 1), "");
  const std::string deep = hfsplus::resolve_path(folders, cache, 169);
  EXPECT_EQ(deep.substr(0, 9), "/$Orphan/");
  // The chain does reach the root, but it is longer than the walk allows. One slash stands before
  // $Orphan and one before each folder name, so 66 slashes mean that 65 of the 70 names were kept.
  EXPECT_EQ(std::count(deep.begin(), deep.end(), '/'), 66);
}

TEST(HfsPlusCatalog, DatesAroundTheEpoch) {
  // Volume dates count seconds from 1904, and 2,082,844,800 of them pass before 1970. Zero and
  // anything earlier than 1970 give no date. The largest 32-bit value leaves 2,212,122,495 seconds
  // after 1970, which falls in 2040.
  EXPECT_FALSE(hfsplus::date_to_iso(0));
  EXPECT_FALSE(hfsplus::date_to_iso(2'082'844'799));
  EXPECT_EQ(hfsplus::date_to_iso(2'082'844'800), "1970-01-01T00:00:00Z");
  EXPECT_EQ(hfsplus::date_to_iso(0xFFFFFFFF), "2040-02-06T06:28:15Z");
}

// ---- A volume xorriso wrote

TEST(HfsPlusCatalog, XorrisoVolumeAgreesWithTheSleuthKit) {
  test_support::ScratchDir dir;
  const std::vector<uint8_t> image = load_gz_fixture("hfsplus/hfsplus-volume.img.gz");
  const std::string path = dir.write("hfs.img", image);
  // The volume is cataloged twice: by the engine as a separate process, whose exit status and
  // output are checked, and by the library call below, whose report the remaining checks use.
  auto run = test_support::run_engine({"catalog-files", path, "--report", dir.file("c.json"), "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  source::SpanSource source(image);
  auto report = file_catalog::catalog_files(source, path, 512);
  ASSERT_TRUE(report) << report.error().text();
  ASSERT_EQ(report->volumes.size(), 1u);
  EXPECT_EQ(report->volumes[0].filesystem, "hfsplus");
  EXPECT_NE(run.out.find("\"filesystem\": \"hfsplus\""), std::string::npos);

  // Entries are written as a kind letter and a path, the form fls_entries gives, so the two sets
  // can be compared directly. The root is checked separately and kept out of the set.
  std::set<std::string> ours;
  bool root_seen = false;
  for (const auto& d : report->directories) {
    if (d.path == "/") root_seen = true;
    else ours.insert("d " + d.path);
  }
  EXPECT_TRUE(root_seen);
  for (const auto& f : report->files) {
    ours.insert("f " + full_path(f));
    if (f.created) {
      EXPECT_EQ(f.created->back(), 'Z');
    }
  }
  const CatalogedFile* readme = nullptr;
  for (const auto& f : report->files)
    if (f.file_name == "readme.txt") readme = &f;
  ASSERT_TRUE(readme);
  EXPECT_EQ(readme->modified, "2021-06-01T12:34:56Z");

  // The skip comes only after the checks that need no outside tool, so a machine without The
  // Sleuth Kit still runs those.
  if (!tool_available("fls") || !tool_available("icat"))
    GTEST_SKIP() << "The Sleuth Kit (fls, icat) is not installed; scripts/setup installs it";
  auto listed = run_tool({"fls", "-r", "-p", "-f", "hfs", path});
  ASSERT_TRUE(listed);
  EXPECT_EQ(ours, fls_entries(*listed));
  // Every file's extents hold the bytes icat reads by its catalog id.
  std::map<std::string, std::string> ids;
  std::istringstream lines(*listed);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    // A line such as "r/r 21:<tab>DCIM/a.jpg" gives "/DCIM/a.jpg" the id "21": the id starts at
    // position 4 and the first colon is at 6, so two characters are taken. A colon inside a name
    // comes later in the line and does not matter.
    if (line.rfind("r/r ", 0) == 0 && tab != std::string::npos)
      ids["/" + line.substr(tab + 1)] = line.substr(4, line.find(':') - 4);
  }
  for (const auto& f : report->files) {
    const auto id = ids.find(full_path(f));
    ASSERT_NE(id, ids.end()) << full_path(f);
    auto bytes = run_tool({"icat", "-f", "hfs", path, id->second});
    ASSERT_TRUE(bytes) << full_path(f);
    const std::vector<uint8_t> ours_bytes = extent_bytes(image, f);
    EXPECT_EQ(std::string(ours_bytes.begin(), ours_bytes.end()), *bytes) << full_path(f);
  }
}

// ---- Salvage on built volumes

// The byte where the catalog file starts in a built volume (its first extent).
size_t built_catalog(const std::vector<uint8_t>& image) {
  source::SpanSource source(image);
  const hfsplus::Volume volume = *hfsplus::recognize_volume(source, 0).value();
  return size_t{volume.catalog.extents.at(0).start_block} * volume.geometry.block_size;
}

// Both fragments must occur in the same skip entry, so a matching name with some other reason does
// not count.
bool noted(const ForeignVolumeCatalog& c, std::string_view what, std::string_view why) {
  return std::any_of(c.skipped.kept.begin(), c.skipped.kept.end(), [&](const file_catalog::CatalogSkip& s) {
    return s.filesystem == "HFS+" && s.what.find(what) != std::string::npos && s.why.find(why) != std::string::npos;
  });
}

// Records and special files that cannot be read are named, and the rest of the volume is read.
TEST(HfsPlusSalvage, UnreadableRecordsAndSpecialFilesAreNamed) {
  // The two skip texts are fragments to search for. The build step is a plain function pointer
  // that changes the builder after its root was added.
  struct Case {
    const char* what;
    void (*build)(HfsBuilder&);
    const char* skip_what;
    const char* skip_why;
  };
  const Case cases[] = {
      {"an empty name", [](HfsBuilder& b) { b.file(2, u"", 30, content(10, 1)); }, "catalog file record",
       "its name is empty"},
      {"an extents overflow file that fails its header",
       [](HfsBuilder& b) {
         b.block_size = 512;
         b.total_blocks = 400;
         b.corrupt_overflow_header = true;
         b.file(2, u"long.bin", 30, content(20 * 512, 1), 20);
       },
       "extents overflow file", "not read: HFS+ B-tree node 0 is not a header node"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HfsBuilder builder;
    builder.root();
    c.build(builder);
    // Added after the row's unreadable part, so finding it shows that the reading went on and did
    // not stop there.
    builder.file(2, u"kept.txt", 31, content(10, 2));
    const ForeignVolumeCatalog cat = must_catalog(builder.build());
    EXPECT_TRUE(find(cat, "/kept.txt"));
    EXPECT_TRUE(noted(cat, c.skip_what, c.skip_why));
  }
}

// With the index root gone and the chain broken, the sweep reads the leaves the node map marks
// in use, each record once: a leaf marked free is stale and left alone, a second copy of a leaf
// adds nothing, and the files found so are marked.
TEST(HfsPlusSalvage, TheSweepReadsNodesInUseAndEachRecordOnce) {
  HfsBuilder builder;
  builder.records_per_leaf = 2;
  builder.root();
  for (int k = 0; k < 7; ++k) builder.file(2, u"f" + std::u16string(1, u'0' + k), 20 + k, content(10, k));
  std::vector<uint8_t> image = builder.build();
  const size_t at = built_catalog(image);
  // Gives the first byte of a node, in nodes of 4,096 bytes counted from the catalog file's start.
  // The iterators stay valid because the edits below overwrite bytes and never change the image's
  // size.
  const auto node = [&](size_t n) { return image.begin() + static_cast<ptrdiff_t>(at + 4096 * n); };
  // Leaves 1 to 4 hold (root, f0), (f1, f2), (f3, f4), (f5, f6); node 5 is the index root.
  ASSERT_EQ(static_cast<int8_t>(node(5)[8]), 0);
  std::fill_n(node(5), 4096, 0);          // the index root
  std::fill_n(node(1), 4, 0);             // the chain ends after the first leaf
  std::copy_n(node(2), 4096, node(4));    // leaf 4 overwritten with a copy of leaf 2
  // The node map in the header node follows the 14-byte descriptor, the 106-byte header record and
  // 128 reserved bytes: 14 + 106 + 128 = 248. Its first bit stands for node 0, so node 3 is 0x80
  // >> 3 = 0x10.
  image[at + 248] &= static_cast<uint8_t>(~(0x80 >> 3));  // leaf 3 marked free
  const ForeignVolumeCatalog c = must_catalog(image);
  std::vector<std::string> names;
  for (const auto& f : c.files) names.push_back(f.file_name + (f.damage ? " (damaged)" : ""));
  // f0 is unmarked because the chain still reaches leaf 1. The sweep finds f1 and f2 in leaf 2 and
  // drops their copies in leaf 4. Leaf 3 with f3 and f4 counts as free, and f5 and f6 were
  // overwritten.
  EXPECT_EQ(names, (std::vector<std::string>{"f0", "f1 (damaged)", "f2 (damaged)"}));
  EXPECT_TRUE(noted(c, "catalog B-tree node 1", "ends here, before the last leaf node 4"));
  EXPECT_TRUE(noted(c, "catalog B-tree node 5", "not a sound index or leaf node"));
  // The two are leaves 2 and 4: the copy counts as a node found although it adds no file, and the
  // free leaf 3 is not counted.
  EXPECT_TRUE(noted(c, "catalog B-tree node 0", "2 leaf nodes in use that no sound path reaches"));
}

// ---- Damaged cards against The Sleuth Kit

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  // The inverse of put32. Each byte is widened to 32 bits unsigned before its shift, as a byte of
  // 0x80 or more moved up by 24 would not fit a signed int.
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Where node `n` of the card's catalog file (one extent, nodes of 4,096 bytes) lies, from the
// volume header.
size_t catalog_node(const std::vector<uint8_t>& image, uint32_t n) {
  // The catalog's first start block times the block size, plus n whole nodes. Both numbers are
  // read from the image passed in, so a damage that spoils the volume header has to work out its
  // node positions first.
  return size_t{get32(image, 1024 + 272 + 16)} * get32(image, 1024 + 40) + n * size_t{4096};
}

// The same test as noted, but on the skips of a whole report instead of one volume's catalog.
bool skipped_with(const file_catalog::FileCatalogReport& report, std::string_view what, std::string_view why) {
  return std::any_of(report.skipped.begin(), report.skipped.end(), [&](const file_catalog::CatalogSkip& s) {
    return s.filesystem == "HFS+" && s.what.find(what) != std::string::npos && s.why.find(why) != std::string::npos;
  });
}

// A card xorriso wrote (300 files in three folders, a catalog of 25 leaves under one index
// node, a name holding "/"), damaged in the ways a failing card is: each copy lists at least
// every entry fls lists on that same copy, and names what it could not read. Where fls cannot
// open the copy at all, its listing of the healthy card is the reference: none of these
// damages destroys a catalog record, except the zeroed leaf, whose records fls loses too.
TEST(HfsPlusDamage, DamagedCardsListWhatTheSleuthKitListsAndNameTheirSkips) {
  const std::vector<uint8_t> healthy = load_gz_fixture("hfsplus/hfsplus-cards.img.gz");
  // The damages name fixed nodes of the fixture: 1 is the index root and 2 to 26 are the leaves.
  // The header node keeps its first leaf at 14 + 10, so a fixture with another layout stops here
  // and does not fail in confusing ways below.
  ASSERT_EQ(get32(healthy, catalog_node(healthy, 0) + 14 + 10), 2u) << "the card's first leaf moved";
  ASSERT_EQ(size_t{healthy[catalog_node(healthy, 0) + 32]} << 8 | healthy[catalog_node(healthy, 0) + 33], 4096u);
  struct Case {
    const char* what;
    // A std::function and not a plain pointer as in the other tables, because some rows capture
    // zero_node.
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* skip_what;  // a skipped structure that must be named ("" for none)
    const char* skip_why;
    size_t files_at_least;
    size_t files_damaged;  // files listed with a damage text, at least
    bool fls_loops = false;  // fls follows the loop until it is stopped: the healthy listing stands in
  };
  const auto zero_node = [](std::vector<uint8_t>& b, uint32_t n) {
    std::fill_n(b.begin() + static_cast<ptrdiff_t>(catalog_node(b, n)), 4096, 0);
  };
  // All 301 files are expected in every row but one: the zeroed leaf takes at most 14 with it,
  // which leaves 287. In the sweep row at least 288 carry a damage text, because the first leaf is
  // still reached the normal way and its files, up to 13, are not marked. The cut image keeps
  // every name, but at least 100 files are marked.
  const Case cases[] = {
      {"healthy", [](std::vector<uint8_t>&) {}, "", "", 301, 0},
      {"first leaf's forward link zeroed", [](std::vector<uint8_t>& b) { put32(b, catalog_node(b, 2), 0); },
       "catalog B-tree node 2", "ends here, before the last leaf node 26", 301, 0},
      {"a leaf linking back to the second", [](std::vector<uint8_t>& b) { put32(b, catalog_node(b, 10), 3); },
       "catalog B-tree node 10", "loops back", 301, 0, true},
      {"index root and the chain broken",
       [&](std::vector<uint8_t>& b) {
         // Both routes to the leaves have to go before the sweep is needed: with only the link
         // cut, as two rows above, the index still leads to all files. Zeroing node 1 does not
         // disturb the next line, as node positions come from the volume header.
         zero_node(b, 1);
         put32(b, catalog_node(b, 2), 0);
       },
       "catalog B-tree node 0", "found by a sweep", 301, 288},
      {"the catalog's header node zeroed", [&](std::vector<uint8_t>& b) { zero_node(b, 0); },
       "catalog B-tree node 0", "header node is lost", 301, 301},
      {"a leaf zeroed", [&](std::vector<uint8_t>& b) { zero_node(b, 14); }, "catalog B-tree node 14",
       "not a sound index or leaf node", 287, 0},
      {"main volume header zeroed", [](std::vector<uint8_t>& b) { std::fill_n(b.begin() + 1024, 512, 0); },
       "volume header", "alternate volume header", 301, 0},
      {"one byte of the main header's signature", [](std::vector<uint8_t>& b) { b[1025] = 'Z'; }, "volume header",
       "alternate volume header", 301, 0},
      {"the main header's catalog extent moved past the volume",
       [](std::vector<uint8_t>& b) { put32(b, 1024 + 272 + 16, 0x00FF'0000); }, "catalog file",
       "HFS+ special file extents are invalid); the alternate volume header's catalog file", 301, 0},
      {"cut short at 60 percent", [](std::vector<uint8_t>& b) { b.resize(b.size() * 6 / 10); }, "volume",
       "read as far as the source holds it", 301, 100},
  };
  const bool fls_here = tool_available("fls");
  std::set<std::string> healthy_fls;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = healthy;
    c.damage(image);
    source::SpanSource source(image);
    auto report = file_catalog::catalog_files(source, "card.img", 512);
    // Every row must give a report, even with a lost header or a shortened image. Damage shows up
    // in the skips and marks, not as an error.
    ASSERT_TRUE(report) << report.error().text();
    EXPECT_GE(report->files.size(), c.files_at_least);
    EXPECT_GE(report->summary.files_listed_damaged, c.files_damaged);
    // An empty skip_what asks for more than no check: the healthy card must have no skips at all.
    if (*c.skip_what)
      EXPECT_TRUE(skipped_with(*report, c.skip_what, c.skip_why));
    else
      EXPECT_TRUE(report->skipped.empty()) << report->skipped.front().what << ": " << report->skipped.front().why;
    EXPECT_EQ(report->summary.structures_skipped, report->skipped.size());
    // The name the user typed as "take:2.txt" is kept, as the POSIX path shows it.
    const auto ours = catalog_entries(*report);
    EXPECT_TRUE(ours.contains("f /Clips/take:2.txt"));
    // No file is listed twice, however its leaf was found.
    EXPECT_EQ(ours.size(), report->files.size() + report->directories.size() - 1);
    if (!fls_here) continue;
    test_support::ScratchDir dir;
    // The damaged copy is written out, so that fls reads the same bytes the catalog was made from.
    const std::string path = dir.write("card.img", image);
    const auto listed =
        c.fls_loops ? std::nullopt : run_tool({"fls", "-r", "-p", "-f", "hfs", path});
    // When fls fails or is not run, the healthy listing takes its place. The healthy row fills
    // that set, so it must stay first in the table; otherwise the comparison would run against an
    // empty set and prove nothing.
    std::set<std::string> theirs = listed ? fls_entries(*listed) : healthy_fls;
    if (std::string_view(c.what) == "healthy") {
      ASSERT_TRUE(listed);
      healthy_fls = theirs;
      EXPECT_EQ(ours, theirs);
    }
    // Only one direction is checked: the catalog may list more than fls does on a damaged card,
    // but nothing that fls lists may be absent. Full equality is asked of the healthy card alone.
    EXPECT_EQ(entries_missing(ours, theirs), std::vector<std::string>{});
    std::cout << c.what << ": catalog " << report->files.size() << " files, fls "
              << (listed ? std::to_string(theirs.size()) + " entries" : std::string("fails")) << "\n";
  }
  // The skip is reported after the loop, so the checks on the catalog's own results have run for
  // every row even without the tool.
  if (!fls_here) GTEST_SKIP() << "The Sleuth Kit (fls) is not installed; scripts/setup installs it";
}

// A file whose catalog name holds "/" comes out under the output root with that character
// made safe, and nothing is written outside the root.
TEST(HfsPlusDamage, ANameHoldingASlashIsExtractedInsideTheOutputRoot) {
  test_support::ScratchDir dir;
  const std::vector<uint8_t> image = load_gz_fixture("hfsplus/hfsplus-cards.img.gz");
  const std::string path = dir.write("card.img", image);
  const std::string catalog_path = dir.file("c.json");
  ASSERT_EQ(test_support::run_engine({"catalog-files", path, "--report", catalog_path}).status, 0);
  source::SpanSource source(image);
  auto report = file_catalog::catalog_files(source, path, 512);
  ASSERT_TRUE(report);
  // The id is looked up in the library's report but used with the catalog the engine wrote, so the
  // test depends on both runs numbering the files alike.
  const auto file = std::find_if(report->files.begin(), report->files.end(),
                                 [](const CatalogedFile& f) { return f.file_name == "take:2.txt"; });
  ASSERT_NE(file, report->files.end());
  const std::string out = dir.file("out");
  auto run = test_support::run_engine({"extract-file", path, "--catalog", catalog_path, "--file-id",
                                       std::to_string(file->file_id), "--output-root", out, "--report",
                                       dir.file("x.json")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string expected = file_catalog::output_path_for(out, file->directory_path, file->file_name);
  // The expected path comes from the naming code under test, so it is also pinned to a literal
  // here: the colon of the listed name turns into an underscore.
  EXPECT_EQ(expected, out + "/Clips/take_2.txt");
  std::ifstream copy(expected, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "colon\n");
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
    if (entry.is_regular_file()) written.push_back(entry.path().string());
  // The listing covers everything below the output root, so a second file or a stray folder with a
  // file in it would fail the test as well.
  EXPECT_EQ(written, std::vector<std::string>{expected});
}

// Names with a bad unit (a NUL, a surrogate without its other half) keep their file or folder:
// the unit becomes U+FFFD, the entry is marked and named among what was skipped, the files of
// such a folder keep their path, and each file comes out under the output root. The NULs of the
// hard-link store's name are its name and change nothing.
TEST(HfsPlusDamage, NamesWithBadUnitsAreListedMarkedAndExtractedInsideTheOutputRoot) {
  // The one text used for both a folder's read_issue and a file's damage, so the checks below can
  // compare for equality.
  const std::string bad(utf16_names::kNameUnitsReplaced);
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    uint32_t parent;
    std::u16string name;
    std::string path;
    bool marked;
  };
  // Lengths are spelled out where a NUL or surrogates are involved. 0xD800 is a first half
  // followed by "x" and 0xDC00 a second half with nothing before it, so both are replaced. 0xD83C
  // 0xDFA5 is a proper pair, U+1F3A5, and becomes four UTF-8 bytes without a mark. The last file
  // lies in the folder with the bad name: its path shows the replacement, but its own name is
  // sound.
  const Case cases[] = {
      {2, std::u16string(u"a\0b.bin", 7), "/a" + fffd + "b.bin", true},
      {2, std::u16string(1, u'\xD800') + u"x.txt", "/" + fffd + "x.txt", true},
      {2, u"end" + std::u16string(1, u'\xDC00'), "/end" + fffd, true},
      {2, u"pair" + std::u16string(u"\xD83C\xDFA5", 2), "/pair\xF0\x9F\x8E\xA5", false},
      {16, u"inside.txt", "/Di" + fffd + "r/inside.txt", false},
  };
  HfsBuilder builder;
  builder.root();
  builder.folder(2, u"Di" + std::u16string(1, u'\xDBFF') + u"r", 16);
  builder.folder(2, std::u16string(u"\0\0\0\0HFS+ Private Data", 21), 19);
  builder.file(19, u"iNode40", 40, content(10, 9));  // hard-link store: hidden
  // Each file gets its own id, length and seed, so contents mixed up between two outputs would
  // show in the byte comparison at the end.
  for (size_t k = 0; k < std::size(cases); ++k)
    builder.file(cases[k].parent, cases[k].name, static_cast<uint32_t>(30 + k),
                 content(10 + k, static_cast<uint8_t>(k)));
  const std::vector<uint8_t> image = builder.build();
  const ForeignVolumeCatalog c = must_catalog(image);

  // The root comes first, then the two folders in the order they were added.
  ASSERT_EQ(c.directories.size(), 3u);
  EXPECT_EQ(c.directories[1].path, "/Di" + fffd + "r");
  EXPECT_EQ(c.directories[1].read_issue, bad);
  EXPECT_EQ(c.directories[2].path, std::string("/\0\0\0\0HFS+ Private Data", 22));
  EXPECT_EQ(c.directories[2].read_issue, std::nullopt);
  // Five files for five rows: the file in the hard-link store is not among them.
  ASSERT_EQ(c.files.size(), std::size(cases));
  for (const Case& e : cases) {
    const CatalogedFile* f = find(c, e.path);
    ASSERT_TRUE(f) << e.path;
    EXPECT_EQ(f->damage, e.marked ? std::optional<std::string>(bad) : std::nullopt) << e.path;
  }
  std::vector<std::string> named;
  for (const auto& s : c.skipped.kept) named.push_back(s.what + ": " + s.why);
  // Sorted so that the comparison does not depend on the order in which files and folders were
  // noted. The replacement character starts with byte 0xEF, so that name sorts after "a" and
  // "end".
  std::sort(named.begin(), named.end());
  // The list is exact: the folder is named once, and neither the file inside it nor the hard-link
  // store adds an entry.
  EXPECT_EQ(named, (std::vector<std::string>{"catalog file record name a" + fffd + "b.bin: " + bad,
                                             "catalog file record name end" + fffd + ": " + bad,
                                             "catalog file record name " + fffd + "x.txt: " + bad,
                                             "catalog folder record name Di" + fffd + "r: " + bad}));

  test_support::ScratchDir dir;
  const std::string path = dir.write("card.img", image);
  const std::string catalog_path = dir.file("c.json");
  ASSERT_EQ(test_support::run_engine({"catalog-files", path, "--report", catalog_path}).status, 0);
  const std::string out = dir.file("out");
  std::vector<std::string> expected;
  // The ids come from the catalog made directly from the volume, while the engine reads the one it
  // wrote itself. The image holds a single volume, and the loop needs both to number its files the
  // same way.
  for (const CatalogedFile& f : c.files) {
    SCOPED_TRACE(full_path(f));
    auto run = test_support::run_engine({"extract-file", path, "--catalog", catalog_path, "--file-id",
                                         std::to_string(f.file_id), "--output-root", out, "--report",
                                         dir.file("x" + std::to_string(f.file_id) + ".json")});
    ASSERT_EQ(run.status, 0) << run.err;
    expected.push_back(file_catalog::output_path_for(out, f.directory_path, f.file_name));
    std::ifstream copy(expected.back(), std::ios::binary);
    const auto bytes = extent_bytes(image, f);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), std::string(bytes.begin(), bytes.end()));
  }
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
    if (entry.is_regular_file()) written.push_back(entry.path().string());
  // Directory iteration has no fixed order, so both lists are sorted. Their equality also shows
  // that no two replaced names ended up on the same output path, as that path would be listed once
  // and expected twice.
  std::sort(written.begin(), written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
}

}  // namespace hfsplus_cases
}  // namespace
