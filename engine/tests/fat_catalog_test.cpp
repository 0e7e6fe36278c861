// The FAT volume catalog: the walk over present and deleted folders, file records with their
// extents, allocation and signatures, every chain failure, the bounds of the walk, and the
// volumes that mkfs.fat and mtools made, against The Sleuth Kit's fls and icat.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "engine/catalog/assembly.h"
#include "engine/catalog/document.h"
#include "engine/catalog/fat_walker.h"
#include "engine/filesystems/fat.h"
#include "engine/sources/read_at.h"
#include "support/engine_process.h"
#include "support/catalog_listing.h"
#include "support/external_tool.h"
#include "support/fat_image_builder.h"
#include "support/gz_fixture.h"
#include "support/scratch_dir.h"

namespace {
namespace fat_catalog_cases {

using file_catalog::CatalogedFile;
using file_catalog::EntryState;
using file_catalog::ExtentMethod;
using file_catalog::ForeignVolumeCatalog;
using fat_test::append;
using fat_test::FatImage;
using fat_test::named_entry;
using fat_test::short_entry;

// The probe has three outcomes: an error, no FAT volume, or a catalog. This helper accepts the
// last and fails the test on the others, returning an empty catalog so that the caller can go on.
// Volume index 3 is an arbitrary choice that VolumeDirectoriesAndFiles expects to find again in
// the record.
ForeignVolumeCatalog catalog_of(const std::vector<uint8_t>& bytes, const file_catalog::WalkLimits& limits = {}) {
  const source::SpanSource source(bytes);
  auto found = file_catalog::catalog_fat_volume(source, 0, "raw_volume_start", 3, limits);
  EXPECT_TRUE(found.ok()) << found.error().text();
  EXPECT_TRUE(found.ok() && found->has_value());
  return found.ok() && found->has_value() ? std::move(**found) : ForeignVolumeCatalog{};
}

// Matches the bare name in whatever folder it lies and returns the first hit, or null. The pointer
// leads into `c.files`, so the catalog must outlive it; do not pass a temporary.
const CatalogedFile* file_named(const ForeignVolumeCatalog& c, const std::string& name) {
  for (const auto& f : c.files)
    if (f.file_name == name) return &f;
  return nullptr;
}

// Stores the value little-endian, lowest byte first, as FAT keeps its numbers: 1 becomes 01 00 00
// 00. The caller must leave four bytes of room at `at`.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// Round brackets matter here: braces would build a vector of two elements instead of n copies. A
// run of one letter also gives the signature check something that looks like text.
std::vector<uint8_t> text_bytes(char fill, size_t n) { return std::vector<uint8_t>(n, static_cast<uint8_t>(fill)); }

// A FAT16 volume of 512-byte clusters:
//   /clip.txt         present, clusters 20-21 (one extent)
//   /frag.txt         present, clusters 22, 30, 31 (two extents)
//   /gone.txt         deleted, cluster 40 (free)
//   /?eused.txt       deleted, clusters 24-25, 24 reused by /reuser.bin
//   /short.txt        chain ends after one cluster of two
//   /loop.txt         chain 26 → 27 → 26
//   /hole.txt         chain 28 → free
//   /away.txt         chain 29 → 9000
//   /empty.txt, /zero.txt (first cluster 0, size 5), /archive.tar.GZ, /photo.jpg, /README
//   /DCIM (cluster 50) with DCIM/a.txt; /GONE (deleted, chain cleared, clusters 60-61) with
//   inner files; /COPY (deleted entry pointing at DCIM's cluster 50); /NOWHERE (deleted, cluster 0)
FatImage tree_volume() {
  FatImage image = fat_test::make_fat_image();
  std::vector<uint8_t> root;
  // Adds a directory entry, its table chain and its data in one step. An empty chain gives first
  // cluster 0 and writes no data. With `link` false the table is left alone so that the caller can
  // wire a broken chain. The data is capped at the room in the chain: loop.txt claims 1600 bytes
  // but gets 1024 in its two clusters.
  const auto file = [&](std::u16string_view name, std::string_view name11, std::vector<uint32_t> chain,
                        uint32_t size, char fill, bool link = true) {
    append(root, named_entry(name, name11, 0x20, chain.empty() ? 0 : chain.front(), size));
    if (link && !chain.empty()) fat_test::link_chain(image, chain);
    if (!chain.empty()) fat_test::write_clusters(image, chain, text_bytes(fill, std::min<size_t>(size, chain.size() * 512)));
  };
  file(u"clip.txt", "CLIP    TXT", {20, 21}, 700, 'c');
  // 1300 bytes are 512 in cluster 22, then 512 in cluster 30 and 276 in cluster 31. The last two
  // clusters adjoin, hence two extents from three clusters.
  file(u"frag.txt", "FRAG    TXT", {22, 30, 31}, 1300, 'f');
  {
    // The entries are marked deleted but keep first cluster and size, and no chain is linked, so
    // cluster 40 stays free. The long name entries survive, which is why the catalog can still
    // show the full name.
    auto gone = named_entry(u"gone.txt", "GONE    TXT", 0x20, 40, 600);
    fat_test::delete_entries(gone);
    append(root, gone);
    fat_test::write_clusters(image, {40, 41}, text_bytes('g', 600));
  }
  {
    // A short entry alone, with its first byte replaced by 0xE5, FAT's mark for a deleted entry.
    // That byte held the first letter, so the name can be recovered just as ?EUSED.TXT.
    auto reused = short_entry("REUSED  TXT", 0x20, 24, 1000);
    reused[0] = 0xE5;
    append(root, reused);
    // The old data goes in before reuser.bin takes cluster 24; the other way round it would
    // overwrite the live file. Cluster 24 is then in use and 25 free, which makes the allocation
    // mixed.
    fat_test::write_clusters(image, {24, 25}, text_bytes('u', 1000));
    file(u"reuser.bin", "REUSER  BIN", {24}, 100, 'r');
  }
  // 1000 bytes need two clusters, but the table ends the chain after cluster 32.
  file(u"short.txt", "SHORT   TXT", {32, 33}, 1000, 's', false);
  fat_test::set_fat(image, 32, fat_test::end_of_chain(image));
  // 1600 bytes need four clusters, so the reader has to go past 27 and come back to 26 before the
  // size is met.
  file(u"loop.txt", "LOOP    TXT", {26, 27}, 1600, 'l', false);
  fat_test::set_fat(image, 26, 27);
  fat_test::set_fat(image, 27, 26);
  file(u"hole.txt", "HOLE    TXT", {28}, 1000, 'h', false);
  fat_test::set_fat(image, 28, 0);
  // With 4,085 clusters numbered from 2, the last valid one is 4086, so a link to 9000 leaves the
  // volume.
  file(u"away.txt", "AWAY    TXT", {29}, 1000, 'a', false);
  fat_test::set_fat(image, 29, 9000);
  file(u"empty.txt", "EMPTY   TXT", {}, 0, 'e');
  // Differs from empty.txt in its size: five bytes are claimed without a cluster to hold them, and
  // that is reported as a bad first cluster and not as an empty file.
  append(root, named_entry(u"zero.txt", "ZERO    TXT", 0x20, 0, 5));
  file(u"archive.tar.GZ", "ARCHIV~1GZ ", {34}, 10, 'z');
  file(u"photo.jpg", "PHOTO   JPG", {36}, 10, 'j');
  append(root, short_entry("README     ", 0x20, 35, 3));
  fat_test::link_chain(image, {35});
  fat_test::write_clusters(image, {35}, text_bytes('x', 3));

  // Folders.
  append(root, named_entry(u"DCIM", "DCIM       ", 0x10, 50, 0));
  fat_test::link_chain(image, {50});
  // The second argument is the parent's cluster; a folder directly below the root stores 0 there,
  // by FAT convention.
  std::vector<uint8_t> dcim = fat_test::dot_entries(50, 0);
  append(dcim, named_entry(u"a.txt", "A       TXT", 0x20, 51, 10));
  fat_test::link_chain(image, {51});
  fat_test::write_clusters(image, {51}, text_bytes('A', 10));
  fat_test::write_clusters(image, {50}, dcim);

  auto gone_dir = named_entry(u"GONE", "GONE       ", 0x10, 60, 0);
  fat_test::delete_entries(gone_dir);
  append(root, gone_dir);
  std::vector<uint8_t> gone = fat_test::dot_entries(60, 0);
  // Sixteen files and the two dot entries make 18 entries of 32 bytes, 576 in all, so the last two
  // spill into cluster 61. No link joins 60 to 61, which forces the walk to go on without the
  // table.
  for (int k = 0; k < 16; ++k) {
    char name[12];
    std::snprintf(name, sizeof name, "IN%02d    TXT", k);
    auto e = short_entry(name, 0x20, 70 + k, 10);
    e[0] = 0xE5;
    append(gone, e);
  }
  fat_test::write_clusters(image, {60, 61}, gone);  // 18 entries: two clusters, chain cleared

  // Points at the cluster that the live DCIM owns, so following it blindly would list a.txt a
  // second time under a deleted folder.
  auto copy = short_entry("COPY       ", 0x10, 50, 0);
  copy[0] = 0xE5;
  append(root, copy);
  auto nowhere = short_entry("NOWHERE    ", 0x10, 0, 0);
  nowhere[0] = 0xE5;
  append(root, nowhere);
  // The root is written last, once all its entries have been gathered in `root`.
  fat_test::write_root(image, root);
  return image;
}

TEST(FatCatalog, VolumeDirectoriesAndFiles) {
  const FatImage image = tree_volume();
  const ForeignVolumeCatalog c = catalog_of(image.bytes);
  EXPECT_EQ(c.volume.volume_index, 3u);
  EXPECT_EQ(c.volume.filesystem, "fat16");
  EXPECT_EQ(c.volume.discovery_method, "raw_volume_start");
  EXPECT_EQ(c.volume.cluster_size_bytes, 512u);
  // 4,085 is the smallest cluster count that makes a volume FAT16; one fewer would be FAT12.
  EXPECT_EQ(c.volume.cluster_count, 4'085u);
  EXPECT_TRUE(c.volume.allocation_bitmap_available);
  EXPECT_TRUE(c.limits.empty());

  std::vector<std::string> dirs;
  for (const auto& d : c.directories)
    dirs.push_back(d.path + (d.entry_state == EntryState::deleted_candidate ? " deleted" : "") +
                   (d.read_issue ? " : " + *d.read_issue : ""));
  // The deleted COPY names DCIM's cluster: it is listed, and nothing of DCIM is read as its.
  EXPECT_EQ(dirs, (std::vector<std::string>{"/", "/DCIM", "/GONE deleted",
                                            "/?OPY deleted : " + std::string(file_catalog::kReusedFolderCluster),
                                            "/?OWHERE deleted : directory cluster outside the data region"}));
  EXPECT_EQ(c.directories[0].filesystem, "fat16");
  // The dot entries count as entry sets too: 16 files and 2 dots. They yield no file records, so
  // the loop below finds 16.
  EXPECT_EQ(c.directories[2].entry_sets, 18u);

  // A file's id equals its position in the list, so an id can be used as an index.
  for (size_t k = 0; k < c.files.size(); ++k) EXPECT_EQ(c.files[k].file_id, k);
  // Every file of the deleted folder, across both of its cleared clusters.
  int inside = 0;
  for (const auto& f : c.files) {
    EXPECT_EQ(f.checksum_validation_method, "lfn_checksum_or_short_name");
    EXPECT_FALSE(f.no_fat_chain);
    if (f.directory_path != "/GONE") continue;
    ++inside;
    // Being in a deleted folder is enough to make a file a hypothesis, whatever the state of its
    // own clusters.
    EXPECT_TRUE(f.inside_deleted_directory && f.hypothesis_only);
    EXPECT_EQ(f.entry_state, EntryState::deleted_candidate);
  }
  EXPECT_EQ(inside, 16);

  const CatalogedFile* a = file_named(c, "a.txt");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->directory_path, "/DCIM");
  EXPECT_FALSE(a->hypothesis_only);
  EXPECT_EQ(a->created, "2025-01-01T15:29:58");
  EXPECT_EQ(a->file_attributes, 0x20);
  // The extension is what follows the last dot, in lower case, so archive.tar.GZ gives gz; a name
  // without a dot gives an empty one.
  EXPECT_EQ(file_named(c, "archive.tar.GZ")->extension, "gz");
  EXPECT_EQ(file_named(c, "README")->extension, "");
}

TEST(FatCatalog, ExtentsAllocationAndSignatures) {
  const FatImage image = tree_volume();
  const ForeignVolumeCatalog c = catalog_of(image.bytes);
  // Turns a cluster number into its byte offset in the image, so the extents below can be written
  // in clusters.
  const auto at = [&](uint32_t cluster) { return fat_test::cluster_offset(image, cluster); };
  using file_catalog::FileExtent;
  using exfat::AllocationClassification;
  struct Case {
    std::string name;
    ExtentMethod method;
    std::vector<FileExtent> extents;
    std::optional<std::string> issue;
    std::optional<AllocationClassification> allocation;
    bool extractable;
  };
  // Extents stop at the file size and not at the cluster border: frag.txt has 512 bytes in the
  // first and 512 + 276 in the second, 1300 in all. When a chain fails, nothing partial is kept:
  // there are no extents and no allocation, and the issue names the cause.
  const Case cases[] = {
      {"clip.txt", ExtentMethod::active_fat_chain, {{at(20), at(20) + 700}}, std::nullopt,
       AllocationClassification::allocated, true},
      {"frag.txt", ExtentMethod::active_fat_chain, {{at(22), at(23)}, {at(30), at(31) + 276}}, std::nullopt,
       AllocationClassification::allocated, true},
      {"gone.txt", ExtentMethod::contiguity_hypothesis, {{at(40), at(40) + 600}}, std::nullopt,
       AllocationClassification::available_for_allocation, true},
      {"?EUSED.TXT", ExtentMethod::contiguity_hypothesis, {{at(24), at(24) + 1000}}, std::nullopt,
       AllocationClassification::mixed, true},
      {"short.txt", ExtentMethod::unknown, {}, "FAT chain ends before the file size", std::nullopt, false},
      {"loop.txt", ExtentMethod::unknown, {}, "chain cycles", std::nullopt, false},
      {"hole.txt", ExtentMethod::unknown, {}, "FAT chain contains a free or bad cluster", std::nullopt, false},
      {"away.txt", ExtentMethod::unknown, {}, "chain leaves the data region", std::nullopt, false},
      {"empty.txt", ExtentMethod::unknown, {}, "empty file", std::nullopt, false},
      {"zero.txt", ExtentMethod::unknown, {}, "first cluster outside the data region", std::nullopt, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const CatalogedFile* f = file_named(c, k.name);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->extent_method, k.method);
    EXPECT_EQ(f->extents, k.extents);
    EXPECT_EQ(f->extent_issue, k.issue);
    EXPECT_EQ(f->allocation_classification, k.allocation);
    EXPECT_EQ(f->extractable, k.extractable);
    // A FAT entry records a single size, so the two lengths of the shared file record have to
    // agree.
    EXPECT_EQ(f->data_length_bytes, f->valid_data_length_bytes);
    // Without extents there is no content to sample, hence not_checked. The other files hold
    // letters, which pass as text.
    EXPECT_EQ(f->signature_status, k.extents.empty() ? file_catalog::SignatureStatus::not_checked
                                                     : file_catalog::SignatureStatus::plausible_text);
  }
  // The loop above has already asserted that this file exists, so the pointer is not null. The
  // file was deleted from the live root: its layout is a guess, but its folder is not deleted.
  const CatalogedFile* gone = file_named(c, "gone.txt");
  EXPECT_EQ(gone->entry_state, EntryState::deleted_candidate);
  EXPECT_TRUE(gone->hypothesis_only);
  EXPECT_FALSE(gone->inside_deleted_directory);
  // A JPEG name over text bytes: the signature disagrees, so the file is not offered.
  const CatalogedFile* jpeg = file_named(c, "photo.jpg");
  EXPECT_EQ(jpeg->category, file_catalog::FileCategory::image);
  EXPECT_EQ(jpeg->signature_status, file_catalog::SignatureStatus::mismatch);
  EXPECT_FALSE(jpeg->extractable);
  EXPECT_TRUE(file_named(c, "archive.tar.GZ")->extractable);
}

TEST(FatCatalog, ADeletedDataClusterEndsTheDeletedFolder) {
  // A cleared folder chain followed by a cluster of file data: the walk does not read the data
  // as entries (its first entry is not plausible), and the deleted file's extent is a
  // hypothesis whose clusters the table now gives to another file.
  FatImage image = fat_test::make_fat_image();
  // The table entries of clusters 100 and 101 stay free, so the walk has no chain to follow and
  // must judge by content where the folder ends.
  auto dir = named_entry(u"OLD", "OLD        ", 0x10, 100, 0);
  fat_test::delete_entries(dir);
  fat_test::write_root(image, dir);
  auto inner = short_entry("CLIP    MOV", 0x20, 200, 10);
  inner[0] = 0xE5;
  fat_test::write_clusters(image, {100}, inner);
  // A full cluster of 0xFF has room for 16 entries; the single entry set expected below shows that
  // none of them was taken for one.
  fat_test::write_clusters(image, {101}, std::vector<uint8_t>(512, 0xFF));
  const ForeignVolumeCatalog c = catalog_of(image.bytes);
  ASSERT_EQ(c.directories.size(), 2u);
  EXPECT_EQ(c.directories[1].entry_sets, 1u);
  ASSERT_EQ(c.files.size(), 1u);
  // The lost first letter does not hinder the category, which follows from the extension MOV.
  EXPECT_EQ(c.files[0].file_name, "?LIP.MOV");
  EXPECT_EQ(c.files[0].category, file_catalog::FileCategory::video);
}

TEST(FatCatalog, ClustersADeletedFolderNoLongerOwnsAreNotItsEntries) {
  // Root: a deleted folder EARLY whose first cluster 100 is the live folder LIVE's now, and a
  // deleted folder CLEARED at the free cluster 110 followed by cluster 111 of LIVE's chain.
  FatImage image = fat_test::make_fat_image();
  // EARLY stands before LIVE in the root, so handing a cluster to the first entry that names it
  // would give the live folder's content to the deleted one.
  std::vector<uint8_t> root;
  auto early = named_entry(u"EARLY", "EARLY      ", 0x10, 100, 0);
  fat_test::delete_entries(early);
  append(root, early);
  auto cleared = named_entry(u"CLEARED", "CLEARED    ", 0x10, 110, 0);
  fat_test::delete_entries(cleared);
  append(root, cleared);
  append(root, named_entry(u"LIVE", "LIVE       ", 0x10, 100, 0));
  fat_test::write_root(image, root);
  // The chain jumps from 100 to 111, which puts a live cluster directly behind CLEARED's free
  // cluster 110.
  fat_test::link_chain(image, {100, 111});
  std::vector<uint8_t> first = fat_test::dot_entries(100, 0);
  while (first.size() < 512) append(first, short_entry("NOW     TXT", 0x20, 0, 0));
  fat_test::write_clusters(image, {100}, first);
  auto old = short_entry("OLD     TXT", 0x20, 0, 0);
  old[0] = 0xE5;
  // Sixteen deleted entries fill cluster 110 to the last byte. No end marker stops the reader
  // there, so it has to notice that 111 belongs to someone else.
  std::vector<uint8_t> gone = old;
  while (gone.size() < 512) append(gone, old);
  fat_test::write_clusters(image, {110}, gone);
  fat_test::write_clusters(image, {111}, short_entry("LATER   TXT", 0x20, 0, 0));
  const ForeignVolumeCatalog c = catalog_of(image.bytes);
  size_t now = 0;
  for (const auto& f : c.files) {
    if (f.file_name == "NOW.TXT" || f.file_name == "LATER.TXT") {
      EXPECT_EQ(f.directory_path, "/LIVE") << f.file_name;
      EXPECT_EQ(f.entry_state, EntryState::active);
      now += f.file_name == "NOW.TXT";
    } else {
      EXPECT_EQ(f.directory_path, "/CLEARED") << f.file_name;
      EXPECT_EQ(f.entry_state, EntryState::deleted_candidate);
    }
  }
  EXPECT_EQ(now, 14u);  // 16 entries of the cluster less "." and ".."
  // EARLY is the one folder skipped. CLEARED still owns its first cluster, so it is read and
  // merely ends before 111.
  EXPECT_EQ(c.skipped.total, 1u);
  ASSERT_FALSE(c.skipped.kept.empty());
  EXPECT_EQ(c.skipped.kept[0].what, "folder /EARLY");
}

TEST(FatCatalog, Fat32RootThroughItsChain) {
  fat_test::FatImageSpec spec;
  spec.fat32 = true;  // 4,085 clusters, but a 16-bit table size of 0: FAT32
  FatImage image = fat_test::make_fat_image(spec);
  std::vector<uint8_t> root;
  // Sixteen entries of 32 bytes fill cluster 2 exactly, so UNDATED.TXT lands in cluster 9 and is
  // found just by following the root's chain.
  for (int k = 0; k < 16; ++k) append(root, short_entry("PAD        ", 0x10, 0, 0));  // deleted folders below
  for (size_t k = 0; k < root.size(); k += 32) root[k] = 0xE5;
  // The two trailing zeros are the date and time. A zero date is no calendar day, so the catalog
  // must give null and not an invented time.
  append(root, short_entry("UNDATED TXT", 0x20, 20, 4, 0x0000, 0x0000));
  fat_test::write_clusters(image, {2, 9}, root);
  fat_test::link_chain(image, {2, 9});
  fat_test::link_chain(image, {20});
  fat_test::write_clusters(image, {20}, text_bytes('t', 4));
  const ForeignVolumeCatalog c = catalog_of(image.bytes);
  EXPECT_EQ(c.volume.filesystem, "fat32");
  ASSERT_FALSE(c.directories.empty());
  EXPECT_EQ(c.directories[0].read_issue, std::nullopt);
  EXPECT_EQ(c.directories[0].filesystem, "fat32");
  // The sixteen deleted folders share cluster 0: each is queued and read, each has its issue.
  EXPECT_EQ(c.directories.size(), 17u);
  EXPECT_EQ(c.directories[1].read_issue, "directory cluster outside the data region");
  ASSERT_EQ(c.files.size(), 1u);
  EXPECT_EQ(c.files[0].file_name, "UNDATED.TXT");
  EXPECT_EQ(c.files[0].created, std::nullopt);
  EXPECT_EQ(c.files[0].modified, std::nullopt);
  EXPECT_EQ(c.files[0].extents.size(), 1u);

  // A root cluster outside the data region: the volume is listed with the root's issue.
  put32(image.bytes, 44, 1);
  const ForeignVolumeCatalog lost = catalog_of(image.bytes);
  ASSERT_EQ(lost.directories.size(), 1u);
  EXPECT_EQ(lost.directories[0].read_issue, "directory cluster outside the data region");
  EXPECT_TRUE(lost.files.empty());
}

// A chain of `levels` nested folders, one cluster each from cluster 10.
FatImage deep_volume(int levels) {
  FatImage image = fat_test::make_fat_image();
  fat_test::write_root(image, short_entry("L00        ", 0x10, 10, 0));
  // Level k lives in cluster 10 + k and holds an empty F.TXT and, except in the last level, the
  // entry of the next folder.
  for (int k = 0; k < levels; ++k) {
    const uint32_t self = 10 + k;
    std::vector<uint8_t> entries = fat_test::dot_entries(self, k == 0 ? 0 : self - 1);
    if (k + 1 < levels) {
      char name[12];
      // Two letters' width for the number is assured by the remainder of 100, so the text is 11
      // characters and fits the buffer with its terminator.
      std::snprintf(name, sizeof name, "L%02u        ", static_cast<unsigned>(k + 1) % 100u);
      append(entries, short_entry(name, 0x10, self + 1, 0));
    }
    append(entries, short_entry("F       TXT", 0x20, 0, 0));
    fat_test::link_chain(image, {self});
    fat_test::write_clusters(image, {self}, entries);
  }
  return image;
}

TEST(FatCatalog, FortyNineLevelsListDownToDepthFortyEight) {
  const ForeignVolumeCatalog c = catalog_of(deep_volume(49).bytes);
  // Level L48 would sit at depth 49 and is not listed, and this bound leaves no text in `limits`.
  // Each path component, such as /L00, has four characters, which gives 48 * 4. The root holds no
  // file, so 48 folders give 48 files.
  ASSERT_EQ(c.directories.size(), 49u);  // the root and 48 levels
  EXPECT_EQ(c.directories.back().depth, 48u);
  EXPECT_EQ(c.directories.back().path.size(), 48u * 4);
  EXPECT_TRUE(c.limits.empty());
  EXPECT_EQ(c.files.size(), 48u);
}

TEST(FatCatalog, CountBoundsStopTheWalkWithTheirTexts) {
  const FatImage image = deep_volume(10);
  file_catalog::WalkLimits few;
  // The root counts towards the bound, so four directories are the root and three levels.
  few.directories = 4;
  const ForeignVolumeCatalog dirs = catalog_of(image.bytes, few);
  EXPECT_EQ(dirs.directories.size(), 4u);
  EXPECT_EQ(dirs.limits, (std::vector<std::string>{"directory count limit reached"}));

  file_catalog::WalkLimits files;
  files.files = 3;
  const ForeignVolumeCatalog capped = catalog_of(image.bytes, files);
  EXPECT_EQ(capped.files.size(), 3u);
  EXPECT_EQ(capped.directories.size(), 11u);  // the walk goes on; each later folder skips its files
  EXPECT_EQ(capped.limits, (std::vector<std::string>{"file count limit reached"}));

  // A directory over the size bound keeps the clusters read and notes the bound.
  FatImage big = fat_test::make_fat_image();
  fat_test::write_root(big, short_entry("BIG        ", 0x10, 10, 0));
  std::vector<uint8_t> entries;
  // 48 entries of 32 bytes are 1536 bytes, three full clusters. The bound of 1024 admits two of
  // them, hence 32 entry sets.
  for (int k = 0; k < 48; ++k) append(entries, short_entry("F       TXT", 0x20, 0, 0));
  fat_test::write_clusters(big, {10, 11, 12}, entries);
  fat_test::link_chain(big, {10, 11, 12});
  file_catalog::WalkLimits small;
  small.directory_bytes = 1024;
  const ForeignVolumeCatalog bounded = catalog_of(big.bytes, small);
  ASSERT_EQ(bounded.directories.size(), 2u);
  // The text is fixed and names 64 MiB even when a caller sets a smaller bound, as here. It
  // appears both on the folder and among the volume's limits.
  EXPECT_EQ(bounded.directories[1].read_issue, "directory exceeds the bounded 64 MiB parser limit");
  EXPECT_EQ(bounded.directories[1].entry_sets, 32u);
  EXPECT_EQ(bounded.limits, (std::vector<std::string>{"directory exceeds the bounded 64 MiB parser limit"}));
}

TEST(FatCatalog, ProbesThatAreNoVolumeAndReadErrors) {
  FatImage image = fat_test::make_fat_image();
  {
    // NTFS's OEM name over a sound FAT layout is not FAT.
    FatImage ntfs = image;
    // The OEM name occupies 8 bytes from offset 3 of the boot sector. A foreign volume is an
    // ordinary answer, a successful result without a value, and not an error.
    std::copy_n("NTFS    ", 8, ntfs.bytes.begin() + 3);
    const source::SpanSource source(ntfs.bytes);
    auto found = file_catalog::catalog_fat_volume(source, 0, "raw_volume_start", 1);
    ASSERT_TRUE(found.ok());
    EXPECT_FALSE(found->has_value());
  }
  // A table that cannot be read fails the cataloger; the assembly turns that into its warning.
  class FailingTable final : public source::ReadAt {
   public:
    // Keeps a reference to the bytes, so the image must live as long as this source.
    explicit FailingTable(const std::vector<uint8_t>& bytes, uint64_t from) : bytes_(bytes), from_(from) {}
    common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
      // Fails a read that touches the 512 bytes from `from_`. Both ends are exclusive: a read that
      // ends at `from_` or starts at `from_ + 512` goes through, so the boot sector stays readable
      // and the probe gets as far as the table.
      if (offset + buffer.size() > from_ && offset < from_ + 512)
        return common::Error("Input/output error (os error 5)", common::ErrorKind::io);
      return source::SpanSource(bytes_).read_exact_at(offset, buffer);
    }
    uint64_t len() const override { return bytes_.size(); }

   private:
    const std::vector<uint8_t>& bytes_;
    uint64_t from_;
  };
  const FailingTable failing(image.bytes, image.fat_offset);
  auto report = file_catalog::catalog_files(failing, "card.img", 512);
  ASSERT_TRUE(report.ok()) << report.error().text();
  EXPECT_TRUE(report->volumes.empty());
  ASSERT_EQ(report->partition_discovery.warnings.size(), 1u);
  // The warning carries both offsets, that of the probed volume and that of the failed read, ahead
  // of the system's text.
  EXPECT_EQ(report->partition_discovery.warnings[0],
            "FAT probe at byte 0 ignored: reading file allocation table at byte " + std::to_string(image.fat_offset) +
                ": Input/output error (os error 5)");
}

// ---- Volumes made by mkfs.fat and mtools

struct Fixture {
  std::string name;
  std::string filesystem;
};

// "path" for every directory and file of fls -r -p, with "*" marking deleted ones; the
// volume label and the virtual files are left out.
std::map<std::string, bool> fls_listing(const std::string& text) {
  std::map<std::string, bool> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    // An fls line has the type and inode, a tab, then the path. A line without a tab holds no
    // entry, and v/v or V/V marks the virtual ones.
    if (tab == std::string::npos || line.rfind("v/v", 0) == 0 || line.rfind("V/V", 0) == 0) continue;
    std::string path = line.substr(tab + 1);
    if (path.find("(Volume Label Entry)") != std::string::npos) continue;
    // The search covers the whole line, name included; that works because FAT does not allow an
    // asterisk in a name.
    out["/" + path] = line.find(" * ") != std::string::npos;
  }
  return out;
}

// Applied to the paths of both listings, so that the two are compared in one common spelling.
const auto comparable = fat_comparable_path;

class FatFixtures : public ::testing::TestWithParam<Fixture> {};

TEST_P(FatFixtures, CatalogAgreesWithTheSleuthKit) {
  test_support::ScratchDir dir;
  const std::string image = dir.write("card.img", load_gz_fixture("fat/" + GetParam().name + ".img.gz"));
  const std::string report = dir.file("c.json");
  // Runs the engine as its own process and reads the report back, so the command line, the writing
  // and the loading of the catalog are tested along with the walk.
  auto run = test_support::run_engine({"catalog-files", image, "--report", report});
  ASSERT_EQ(run.status, 0) << run.err;
  auto catalog = file_catalog::load_catalog(report);
  ASSERT_TRUE(catalog) << catalog.error().text();
  ASSERT_EQ(catalog->volumes.size(), 1u);
  const auto& volume = catalog->volumes[0];
  EXPECT_EQ(volume.filesystem, GetParam().filesystem);
  EXPECT_TRUE(catalog->partition_discovery.warnings.empty());

  // `by_path` keeps the exact paths for looking up single files, while `ours` holds the comparable
  // ones for the match with fls. The pointers lead into `catalog->files`, which must not change
  // while they are in use.
  std::map<std::string, const CatalogedFile*> by_path;
  std::map<std::string, bool> ours;
  for (const auto& d : catalog->directories)
    if (d.path != "/") ours[comparable(d.path)] = d.entry_state == EntryState::deleted_candidate;
  for (const auto& f : catalog->files) {
    const std::string path = catalog_file_path(f);
    ours[comparable(path)] = f.entry_state == EntryState::deleted_candidate;
    by_path[path] = &f;
  }
  // What the fixture script made, by name.
  const CatalogedFile* frag = by_path["/fragmented.txt"];
  ASSERT_TRUE(frag);
  EXPECT_EQ(frag->extent_method, ExtentMethod::active_fat_chain);
  EXPECT_EQ(frag->extents.size(), 2u);
  EXPECT_TRUE(frag->extractable);
  const CatalogedFile* deleted = by_path["/deleted clip.txt"];
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->entry_state, EntryState::deleted_candidate);
  EXPECT_TRUE(deleted->hypothesis_only);
  EXPECT_EQ(deleted->extent_method, ExtentMethod::contiguity_hypothesis);
  EXPECT_TRUE(by_path["/DCIM/100REEL/A002 a long clip name.txt"]);
  // The literals are split because a hex escape swallows every hex digit that follows it: without
  // the break, the letters c and d would become part of the escape.
  EXPECT_TRUE(by_path["/DCIM/100REEL/takes/\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 clip.txt"]);
  int inside = 0;
  for (const auto& f : catalog->files) inside += f.inside_deleted_directory && f.hypothesis_only;
  EXPECT_EQ(inside, 2);  // both files of the deleted folder, one of them a folder deeper

  // Placed after the checks that need no outside tool, so those still run where The Sleuth Kit is
  // absent.
  if (!tool_available("fls") || !tool_available("icat"))
    GTEST_SKIP() << "The Sleuth Kit (fls, icat) is not installed; scripts/setup installs it";
  auto listing = run_tool({"fls", "-r", "-p", image});
  ASSERT_TRUE(listing);
  std::map<std::string, bool> theirs;
  std::map<std::string, std::string> inode_of;
  for (const auto& [path, gone] : fls_listing(*listing)) theirs[comparable(path)] = gone;
  EXPECT_EQ(ours, theirs);

  // The bytes of a present fragmented file and of a deleted one, as icat gives them.
  std::istringstream lines(*listing);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    // Searches backwards from the tab, so a colon in the path cannot be mistaken for the one
    // behind the inode. In "r/r * 37:" the last space before that colon then marks the start of
    // 37.
    const size_t colon = line.rfind(':', tab);
    if (tab == std::string::npos || colon == std::string::npos) continue;
    const size_t number = line.find_last_of(" ", colon);
    inode_of["/" + line.substr(tab + 1)] = line.substr(number + 1, colon - number - 1);
  }
  const auto bytes = load_gz_fixture("fat/" + GetParam().name + ".img.gz");
  for (const std::string path : {"/fragmented.txt", "/deleted clip.txt", "/DCIM/100REEL/A001C001.TXT"}) {
    SCOPED_TRACE(path);
    const CatalogedFile* f = by_path[path];
    ASSERT_TRUE(f);
    // Joins the extents in file order. The last one stops at the file size, so the result can be
    // compared with icat's output without trimming any slack.
    std::string copied;
    for (const auto& e : f->extents)
      copied.append(bytes.begin() + static_cast<std::ptrdiff_t>(e.start_offset),
                    bytes.begin() + static_cast<std::ptrdiff_t>(e.end_offset_exclusive));
    // A path that fls did not list gives an empty string here, which the assertion stops before
    // icat is run with it.
    const auto inode = inode_of[path];
    ASSERT_FALSE(inode.empty());
    auto icat = run_tool({"icat", image, inode});
    ASSERT_TRUE(icat);
    EXPECT_EQ(copied.size(), f->data_length_bytes);
    EXPECT_EQ(copied, *icat);
  }
}

// The fixture name becomes the suffix of the test name, so a failure shows which volume it
// concerns.
INSTANTIATE_TEST_SUITE_P(Tools, FatFixtures,
                         ::testing::Values(Fixture{"fat32", "fat32"}, Fixture{"fat16", "fat16"},
                                           Fixture{"fat12", "fat12"}),
                         [](const auto& info) { return info.param.name; });

TEST(FatFixtureVolumes, Fat12TableEntriesShareThreeBytes) {
  const auto bytes = load_gz_fixture("fat/fat12.img.gz");
  const source::SpanSource source(bytes);
  auto volume = fat::open_volume(source, 0);
  ASSERT_TRUE(volume.ok()) << volume.error().text();
  ASSERT_TRUE(volume->has_value());
  const fat::Geometry& g = (*volume)->geometry;
  EXPECT_EQ(g.kind, fat::Kind::fat12);
  EXPECT_LT(g.cluster_count, 4'085u);
  // Entries 0 and 1 hold the media byte and the end mark; the 12-bit halves of their three
  // bytes decode apart.
  std::vector<uint8_t> table = {0xF0, 0xFF, 0xFF, 0x03, 0x40, 0x00};
  EXPECT_EQ(fat::table_entry(g, table, 1)->link, fat::Link::end);
  EXPECT_EQ(fat::table_entry(g, table, 2)->next, 3u);
  EXPECT_EQ(fat::table_entry(g, table, 3)->next, 4u);
  // Entry 4 would start at byte 6, just past the six bytes of the table, so there is no value
  // instead of a read beyond the end.
  EXPECT_FALSE(fat::table_entry(g, table, 4).has_value());
}

}  // namespace fat_catalog_cases
}  // namespace
