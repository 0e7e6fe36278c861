// APFS containers: the object layer on hostile nodes, the checkpoint choice, volume walks in
// both name layouts, the extent rules, the merge of several volumes and the assembly's numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include "common/bounded.h"
#include "engine/catalog/apfs_catalog.h"
#include "engine/catalog/assembly.h"
#include "engine/filesystems/apfs.h"
#include "support/apfs_image_builder.h"
#include "support/catalog_listing.h"
#include "support/exfat_image_builder.h"
#include "support/fat_image_builder.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace apfs_catalog_cases {

using test_support::ApfsContainerBuilder;
using test_support::ApfsRecord;
using test_support::ApfsVolumeSpec;
using test_support::apfs_directory_record;
using test_support::apfs_extent;
using test_support::apfs_inode;
using test_support::kApfsModeDirectory;
using test_support::kApfsModeRegular;
using test_support::MemorySource;

// APFS gives the root folder of every volume inode number 2; the records below name 1 as its
// parent.
constexpr uint64_t kRoot = 2;

// Matches the name alone, whatever the folder, and gives the first match or nullptr. The pointer
// leads into the catalog, which must outlive it.
const file_catalog::CatalogedFile* find_file(const file_catalog::ForeignVolumeCatalog& c, std::string_view name) {
  for (const auto& f : c.files)
    if (f.file_name == name) return &f;
  return nullptr;
}

// Keeps the catalog's order, so the tests that compare this list also fix the order in which
// folders are listed.
std::vector<std::string> directory_paths(const file_catalog::ForeignVolumeCatalog& c) {
  std::vector<std::string> paths;
  for (const auto& d : c.directories) paths.push_back(d.path);
  return paths;
}

// Compares whole texts, not parts of them.
bool has_limit(const file_catalog::ForeignVolumeCatalog& c, std::string_view text) {
  return std::find(c.limits.begin(), c.limits.end(), text) != c.limits.end();
}

// Catalogs an image as a container at offset 0. The method name whole_device becomes the front of
// the volume's discovery method, as in whole_device:apfs:REEL.
file_catalog::ForeignVolumeCatalog catalog(std::vector<uint8_t> image, const apfs::CatalogLimits& limits = {},
                                           uint64_t index = 1) {
  MemorySource source(std::move(image));
  auto result = apfs::catalog_container(source, 0, "whole_device", index, limits);
  EXPECT_TRUE(result) << (result ? "" : result.error().text());
  // Two layers are opened: the result may hold an error, and its value may be empty when no
  // container was found. Either one records a failure and gives an empty catalog, so callers index
  // files with at() or check the size first.
  if (!result || !*result) {
    ADD_FAILURE() << "no APFS container";
    return {};
  }
  return std::move(**result);
}

TEST(ApfsObjects, ChecksumAndSuperblockChecks) {
  ApfsContainerBuilder b(64);
  b.add_volume({});
  b.commit(5);
  auto block0 = b.block(0);
  EXPECT_TRUE(apfs::checksum_valid(block0));
  // An APFS object header takes 32 bytes, so 31 must be refused by length.
  EXPECT_FALSE(apfs::checksum_valid(block0.first(31)));
  auto sb = apfs::parse_superblock(block0, 1 << 20);
  ASSERT_TRUE(sb);
  EXPECT_EQ(sb->xid, 5u);
  EXPECT_EQ(sb->block_size, 4096u);
  EXPECT_EQ(sb->block_count, 64u);
  // The offset is not read from the block: the parser hands back the one it was given, here 1 MiB.
  EXPECT_EQ(sb->container_offset, 1u << 20);
  // 1024 is the identifier the builder gives a first volume when the spec names none.
  EXPECT_EQ(sb->volume_ids, std::vector<uint64_t>{1024});
  // One changed bit anywhere in the block must break the checksum.
  block0[100] ^= 1;
  EXPECT_FALSE(apfs::checksum_valid(block0));
  std::vector<uint8_t> copy(block0.begin(), block0.end());
  // The block size is a little-endian number at byte 36; writing 00 30 there turns 4096 into
  // 0x3000, which is 12288.
  copy[36] = 0;
  copy[37] = 0x30;  // 12 KiB: not a power of two
  EXPECT_FALSE(apfs::parse_superblock(copy, 0));
}

// A node with `keys` keys and table entries as given, for the node checks.
std::vector<uint8_t> raw_node(uint32_t keys, uint16_t flags, std::vector<std::array<uint16_t, 4>> toc) {
  std::vector<uint8_t> block(4096, 0);
  // Only the low byte is written, so a flag above 255 would be lost.
  block[32] = static_cast<uint8_t>(flags);
  std::memcpy(block.data() + 36, &keys, 4);
  // Follows from the entries passed, not from keys, so a node can claim more keys than its table
  // holds: 2 keys need 16 bytes and one entry gives 8.
  const uint16_t toc_length = static_cast<uint16_t>(8 * toc.size());
  std::memcpy(block.data() + 42, &toc_length, 2);
  for (size_t i = 0; i < toc.size(); ++i) std::memcpy(block.data() + 56 + 8 * i, toc[i].data(), 8);
  return block;
}

TEST(ApfsObjects, NodeChecksRefuseEntriesOutsideTheBlock) {
  const uint16_t leaf = apfs::kNodeLeaf;
  // With one table entry the keys start at 56 + 8 = 64, so a key at 4030 of length 200 would end
  // at 4294, past 4096. Value offsets count back from the end of the values: 5000 reaches before
  // the block, and 16 with length 200 runs past its end.
  struct Case {
    const char* what;
    std::vector<uint8_t> node;
    bool accepted;
  } cases[] = {
      {"sound entry", raw_node(1, leaf, {{0, 8, 16, 16}}), true},
      {"70,000 keys", raw_node(70000, leaf, {{0, 8, 16, 16}}), false},
      {"table shorter than the key count", raw_node(2, leaf, {{0, 8, 16, 16}}), false},
      {"key past the block", raw_node(1, leaf, {{4030, 200, 16, 16}}), false},
      {"value offset above the value end", raw_node(1, leaf, {{0, 8, 5000, 16}}), false},
      {"value past the block", raw_node(1, leaf, {{0, 8, 16, 200}}), false},
      {"root footer moves the values", raw_node(1, leaf | apfs::kNodeRoot, {{0, 8, 16, 16}}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(apfs::parse_node(c.node).has_value(), c.accepted) << c.what;
  // Row 6 is the root node, so the rows must keep their order.
  auto root = apfs::parse_node(cases[6].node);
  ASSERT_TRUE(root);
  // A root node ends in a 40-byte footer, so values count back from 4056 and this one starts at
  // 4040. The addresses match because entries are spans into the block, which must outlive the
  // parsed node.
  EXPECT_EQ(root->entries[0].value.data(), cases[6].node.data() + 4096 - 40 - 16);
}

// A volume that shows every listing rule: folders, a hard link, a name only in the inode, a
// symlink, an orphan folder, and files whose extents are adjacent, gapped, a hole, past the
// container, short, and beyond the size.
struct SampleVolume {
  ApfsContainerBuilder builder{256};
  uint64_t notes_block = 0;
};

// Also writes the file data into b and reports the first notes block, so it must run on the
// builder that later gets the volume, before the commit. The builder needs 256 blocks for
// outside.mov to lie outside.
std::vector<ApfsRecord> sample_records(ApfsContainerBuilder& b, bool hashed, uint64_t& notes_block) {
  // 6000 bytes fill one block of 4,096 and part of a second, which gives the two extents something
  // to join and a tail to cut.
  std::string notes(6000, 'n');
  notes_block = b.add_data(std::span(reinterpret_cast<const uint8_t*>(notes.data()), notes.size()));
  const uint64_t clip_block = b.add_data(std::vector<uint8_t>(8192, 0x55));
  std::vector<ApfsRecord> r;
  // A folder takes two records: its inode, and a directory record under the parent. Only the
  // directory record differs between the name layouts.
  auto dir = [&](uint64_t id, uint64_t parent, std::string_view name) {
    r.push_back(apfs_inode(id, parent, id, kApfsModeDirectory, name, std::nullopt));
    r.push_back(apfs_directory_record(parent, name, id, hashed));
  };
  // Both times are nanoseconds since 1970. The first carries a fraction of a second, which the
  // listed time must drop.
  auto file = [&](uint64_t id, uint64_t parent, std::string_view name, uint64_t size) {
    r.push_back(apfs_inode(id, parent, id, kApfsModeRegular, name, size, 1'600'000'000'123'456'789ull,
                           1'700'000'000'000'000'000ull));
    r.push_back(apfs_directory_record(parent, name, id, hashed));
  };
  r.push_back(apfs_inode(kRoot, 1, kRoot, kApfsModeDirectory, "root", std::nullopt));
  dir(16, kRoot, "Clips");
  dir(17, 16, "Day 1");
  file(20, kRoot, "notes.txt", 6000);
  // The numbers are the file's identifier, the position in the file, the length and the first
  // block.
  r.push_back(apfs_extent(20, 0, 4096, notes_block));
  r.push_back(apfs_extent(20, 4096, 4096, notes_block + 1));  // adjacent: one range
  r.push_back(apfs_extent(20, 8192, 4096, 3));                // beyond the size: ignored
  file(21, 17, "gap.mov", 8192);
  // Starts at 4096, so the first 4,096 bytes of the file have no place on the disk.
  r.push_back(apfs_extent(21, 4096, 4096, clip_block));
  file(22, 17, "sparse.mov", 8192);
  r.push_back(apfs_extent(22, 0, 4096, clip_block));
  // Block 0 marks a range that was never written, so the file is treated as having a gap there.
  r.push_back(apfs_extent(22, 4096, 4096, 0));  // a hole
  file(23, 17, "outside.mov", 4096);
  // The container's blocks are 0 to 255, so 256 is the first one outside it.
  r.push_back(apfs_extent(23, 0, 4096, 256));
  file(24, 17, "short.mov", 16384);
  // Covers 8192 of the recorded 16384 bytes.
  r.push_back(apfs_extent(24, 0, 8192, clip_block));
  file(25, 17, "empty.txt", 0);
  // No recorded size at all, unlike empty.txt with size 0; both are expected to be listed as empty
  // files.
  r.push_back(apfs_inode(26, 17, 26, kApfsModeRegular, "nostream.txt", std::nullopt));
  r.push_back(apfs_directory_record(17, "nostream.txt", 26, hashed));
  // A hard link: the first directory record met names the file.
  r.push_back(apfs_directory_record(16, "link.txt", 20, hashed));
  // Named only by its own inode.
  r.push_back(apfs_inode(27, 16, 27, kApfsModeRegular, "inode-named.txt", 0));
  // A symlink is neither file nor folder here, so the expected lists do not contain ln.
  r.push_back(apfs_inode(28, 16, 28, test_support::kApfsModeSymlink, "ln", 0));
  r.push_back(apfs_directory_record(16, "ln", 28, hashed));
  // Parent 99 does not exist and no directory record names this folder; the expected listing shows
  // /$Orphan and no lost.
  r.push_back(apfs_inode(29, 99, 29, kApfsModeDirectory, "lost", std::nullopt));
  return r;
}

TEST(ApfsVolume, ListsFoldersAndFilesInBothNameLayouts) {
  struct Layout {
    uint64_t features;
    bool hashed;
  } layouts[] = {{0x1, true}, {0x8, true}, {0x9, true}, {0x0, false}};
  // Either of the two feature bits, or both, goes with hashed directory keys, and neither with
  // plain ones; the records must be built to match.
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.features);
    ApfsContainerBuilder b(256);
    uint64_t notes_block = 0;
    ApfsVolumeSpec spec;
    spec.name = "REEL";
    spec.features = layout.features;
    spec.records = sample_records(b, layout.hashed, notes_block);
    // Small leaves spread the records over several nodes. The expected name link.txt depends on
    // the link's record falling in a later leaf than the file's own.
    spec.records_per_leaf = 5;
    b.add_volume(spec);
    b.commit(7);
    const auto c = catalog(b.image());
    EXPECT_EQ(c.volume.discovery_method, "whole_device:apfs:REEL");
    EXPECT_EQ(c.volume.filesystem, "apfs");
    EXPECT_EQ(c.volume.cluster_size_bytes, 4096u);
    EXPECT_EQ(c.volume.cluster_count, 256u);
    EXPECT_EQ(directory_paths(c), (std::vector<std::string>{"/", "/Clips", "/Clips/Day 1", "/$Orphan"}));
    std::vector<std::string> names;
    for (const auto& f : c.files) names.push_back(f.directory_path + "|" + f.file_name);
    // The walk reads a node's last child first, so the hard link's record in a later leaf is
    // met before the file's own and names it.
    EXPECT_EQ(names, (std::vector<std::string>{"/Clips|link.txt", "/Clips/Day 1|gap.mov", "/Clips/Day 1|sparse.mov",
                                               "/Clips/Day 1|outside.mov", "/Clips/Day 1|short.mov",
                                               "/Clips/Day 1|empty.txt", "/Clips/Day 1|nostream.txt",
                                               "/Clips|inode-named.txt"}));
    EXPECT_EQ(c.limits, std::vector<std::string>{std::string(apfs::kVolumeLimit)});

    const auto* notes = find_file(c, "link.txt");
    ASSERT_TRUE(notes);
    // The two adjacent extents become one range, and its end is cut from 8192 to the file size of
    // 6000.
    EXPECT_EQ(notes->extents,
              (std::vector<file_catalog::FileExtent>{{notes_block * 4096, notes_block * 4096 + 6000}}));
    EXPECT_TRUE(notes->extractable);
    // The value is named after FAT but is also what a completely mapped APFS file gets.
    EXPECT_EQ(notes->extent_method, file_catalog::ExtentMethod::active_fat_chain);
    // 1,600,000,000 whole seconds; the fraction 0.123456789 is gone.
    EXPECT_EQ(notes->created, "2020-09-13T12:26:40Z");
    EXPECT_EQ(notes->modified, "2023-11-14T22:13:20Z");
    EXPECT_EQ(notes->checksum_validation_method, "fletcher64_object_checksums");
    EXPECT_EQ(notes->file_attributes, 32);
    EXPECT_EQ(notes->extension, "txt");
    EXPECT_EQ(notes->signature_status, file_catalog::SignatureStatus::plausible_text);

    // A file that cannot be mapped completely keeps no extents at all: short.mov lists none
    // although its first 8192 bytes have a place.
    const std::pair<const char*, const char*> issues[] = {
        {"gap.mov", "extent gap in the file's logical range"},
        {"sparse.mov", "extent gap in the file's logical range"},
        {"outside.mov", "extent leaves the container"},
        {"short.mov", "extents cover less than the recorded size"},
        {"empty.txt", "empty file"},
        {"nostream.txt", "empty file"},
    };
    for (const auto& [name, issue] : issues) {
      const auto* f = find_file(c, name);
      ASSERT_TRUE(f) << name;
      EXPECT_EQ(f->extent_issue, issue) << name;
      EXPECT_TRUE(f->extents.empty()) << name;
      EXPECT_FALSE(f->extractable) << name;
      EXPECT_EQ(f->extent_method, file_catalog::ExtentMethod::unknown) << name;
    }
  }
}

TEST(ApfsVolume, PathsClimbAtMost65LevelsAndLoopsEndAsOrphans) {
  ApfsContainerBuilder b(64);
  std::vector<ApfsRecord> r;
  uint64_t parent = kRoot;
  // Identifiers 100 to 169, each folder inside the one before. They have directory records but no
  // inodes, so paths must be built from names alone.
  for (uint64_t id = 100; id < 170; ++id) {  // 70 nested folders
    r.push_back(apfs_directory_record(parent, "d" + std::to_string(id), id, true));
    parent = id;
  }
  r.push_back(apfs_inode(500, 169, 500, kApfsModeRegular, "deep.txt", 0));
  r.push_back(apfs_directory_record(169, "deep.txt", 500, true));
  // Two folders naming each other.
  r.push_back(apfs_directory_record(301, "a", 300, true));
  // Folder 300 lies in 301 and 301 in 300, so a climb from looped.txt never reaches the root and
  // must be ended by the level limit.
  r.push_back(apfs_directory_record(300, "b", 301, true));
  r.push_back(apfs_inode(501, 300, 501, kApfsModeRegular, "looped.txt", 0));
  r.push_back(apfs_directory_record(300, "looped.txt", 501, true));
  b.add_volume({.records = r, .records_per_leaf = 40});
  b.commit(2);
  const auto c = catalog(b.image());
  ASSERT_EQ(c.files.size(), 2u);
  std::string expected = "/$Orphan";
  // 105 to 169 are the 65 names nearest the file; the five above them, 100 to 104, are given up
  // and /$Orphan takes their place.
  for (uint64_t id = 105; id < 170; ++id) expected += "/d" + std::to_string(id);
  EXPECT_EQ(c.files[0].directory_path, expected);
  // Only the start is checked, since where in the loop the climb stops does not matter.
  EXPECT_TRUE(c.files[1].directory_path.starts_with("/$Orphan/"));
}

TEST(ApfsContainer, NewestSoundCheckpointWins) {
  ApfsContainerBuilder b(256);
  const uint64_t old_data = b.add_data(std::vector<uint8_t>(100, 'o'));
  // The fixed identifier makes the second add_volume a newer state of the same volume, not a
  // second volume.
  ApfsVolumeSpec v{.name = "REEL", .oid = 1024};
  v.records = {apfs_inode(40, kRoot, 40, kApfsModeRegular, "old.txt", 100),
               apfs_directory_record(kRoot, "old.txt", 40, true), apfs_extent(40, 0, 4096, old_data)};
  b.add_volume(v);
  // Transaction 5, with its superblock in block 0. The later commits go to other blocks, so the
  // older checkpoint stays in the image.
  b.commit(5, {0});
  v.records = {apfs_inode(41, kRoot, 41, kApfsModeRegular, "new.txt", 100),
               apfs_directory_record(kRoot, "new.txt", 41, true), apfs_extent(41, 0, 4096, old_data)};
  b.add_volume(v);
  b.commit(6, {3});
  // A torn later checkpoint: its checksum fails.
  b.commit(9, {5});
  // Changed after the builder sealed the block, so transaction 9 is the highest number but fails
  // its checksum and must not be chosen.
  b.block(5)[200] ^= 0xFF;
  auto c = catalog(b.image());
  ASSERT_EQ(c.files.size(), 1u);
  EXPECT_EQ(c.files[0].file_name, "new.txt");

  // Equal transactions: block 0 wins; a damaged block 0 still gives the descriptor area.
  ApfsContainerBuilder tie(256);
  v.records = {apfs_inode(40, kRoot, 40, kApfsModeRegular, "zero.txt", 0),
               apfs_directory_record(kRoot, "zero.txt", 40, true)};
  tie.add_volume(v);
  tie.commit(6, {0});
  v.records = {apfs_inode(41, kRoot, 41, kApfsModeRegular, "area.txt", 0),
               apfs_directory_record(kRoot, "area.txt", 41, true)};
  tie.add_volume(v);
  // The same transaction number as in block 0 but with other contents, so the file name tells
  // which superblock was used.
  tie.commit(6, {2});
  EXPECT_EQ(catalog(tie.image()).files.at(0).file_name, "zero.txt");
  // Block 0 now fails its checksum and loses the choice, yet it still has to tell where the
  // descriptor area lies.
  tie.block(0)[300] ^= 1;
  EXPECT_EQ(catalog(tie.image()).files.at(0).file_name, "area.txt");
  // A newer checkpoint in descriptor block 4 counts only while the descriptor count is 1 to
  // 4,096 once bit 31 is masked.
  tie.block(0)[300] ^= 1;
  // The last added state is area.txt, so from here that name means block 4 was reached and
  // zero.txt that it was not.
  tie.commit(7, {4});
  // With bit 31 masked, 0x80000008 counts as 8. A count of 0 or 4097 is refused, and 3 ends the
  // area short of block 4; what remains is at best equal to block 0, which wins ties.
  const std::pair<uint32_t, const char*> counts[] = {
      {8, "area.txt"}, {0x8000'0008u, "area.txt"}, {0, "zero.txt"}, {4097, "zero.txt"}, {3, "zero.txt"}};
  for (const auto& [count, expected] : counts) {
    std::memcpy(tie.block(0).data() + 104, &count, 4);
    // Without a new checksum the edited block 0 would be rejected for that reason, and the count
    // would not be what is tested.
    tie.seal(0);
    EXPECT_EQ(catalog(tie.image()).files.at(0).file_name, expected) << count;
  }
}

TEST(ApfsContainer, ObjectMapEntriesNewerThanTheCheckpointAreIgnored) {
  ApfsContainerBuilder b(128);
  const uint64_t oid = b.add_volume({.name = "REEL", .records = {apfs_inode(kRoot, 1, kRoot, kApfsModeDirectory,
                                                                            "root", std::nullopt)}});
  // A torn transaction 9 remapped the volume to a block that holds nothing.
  b.commit(5, {0}, {}, {{oid, 9, 100}});
  const auto c = catalog(b.image());
  // Block 100 lies inside the 128 blocks, so range alone would not exclude the entry; it is passed
  // over because its transaction 9 is later than checkpoint 5.
  EXPECT_EQ(c.volume.discovery_method, "whole_device:apfs:REEL");
  EXPECT_EQ(directory_paths(c), std::vector<std::string>{"/"});
}

TEST(ApfsContainer, VolumesMergeEncryptedAndFailingOnesSay) {
  ApfsContainerBuilder b(256);
  auto one_file = [](uint64_t id, std::string_view name) {
    return std::vector<ApfsRecord>{apfs_inode(kRoot, 1, kRoot, kApfsModeDirectory, "root", std::nullopt),
                                   apfs_inode(id, kRoot, id, kApfsModeRegular, name, 0),
                                   apfs_directory_record(kRoot, name, id, true)};
  };
  const uint64_t first = b.add_volume({.name = "A", .records = one_file(30, "a.txt")});
  const uint64_t locked = b.add_volume({.name = "Vault", .encrypted = true});
  const uint64_t broken = b.add_volume({.name = "B", .records = one_file(31, "b.txt")});
  const uint64_t second = b.add_volume({.name = "C", .records = one_file(32, "c.txt")});
  // Done before the commit, yet still in effect afterwards, because add_volume has already written
  // and sealed the volume's object map.
  b.block(b.volume_omap_block(broken))[60] ^= 1;  // its object map fails the checksum
  // 77 belongs to no volume. It adds no limit text and takes no volume number.
  b.commit(3, {0}, {first, 77, locked, broken, second});
  const auto c = catalog(b.image(), {}, 4);
  // Numbering starts at the index passed in: A gets 4, Vault 5, B none because it failed, and C 6.
  EXPECT_EQ(c.volume.volume_index, 4u);
  EXPECT_EQ(c.volume.discovery_method, "whole_device:apfs:A");
  ASSERT_EQ(c.files.size(), 2u);
  EXPECT_EQ(c.files[0].volume_index, 4u);
  EXPECT_EQ(c.files[1].file_name, "c.txt");
  EXPECT_EQ(c.files[1].volume_index, 6u);  // after the encrypted volume
  // File identifiers run on across merged volumes: a.txt has 0 and c.txt has 1.
  EXPECT_EQ(c.files[1].file_id, 1u);
  // The texts follow the order of the volume list. The first volume adds no merge text, and B
  // gives only its skip because nothing of it was merged.
  EXPECT_EQ(c.limits, (std::vector<std::string>{
                          std::string(apfs::kVolumeLimit),
                          "additional APFS volume 'whole_device:apfs:Vault' merged into the container catalog",
                          "APFS volume '" "Vault" "' is encrypted (FileVault); its files cannot be cataloged "
                          "without the key",
                          "APFS volume " + std::to_string(broken) + " skipped: APFS volume object map unreadable",
                          "additional APFS volume 'whole_device:apfs:C' merged into the container catalog",
                          std::string(apfs::kVolumeLimit)}));

  ApfsContainerBuilder vault(64);
  vault.add_volume({.name = "Vault", .encrypted = true});
  vault.commit(2);
  const auto only = catalog(vault.image(), {}, 2);
  // A lone encrypted volume still gives its name to the container's entry, though no file can be
  // listed.
  EXPECT_EQ(only.volume.discovery_method, "whole_device:apfs:Vault");
  EXPECT_EQ(only.limits, std::vector<std::string>{apfs::encrypted_volume_text("Vault")});

  ApfsContainerBuilder none(64);
  const uint64_t v = none.add_volume({.name = "X"});
  none.block(none.volume_omap_block(v))[60] ^= 1;
  none.commit(2);
  const auto failed = catalog(none.image(), {}, 2);
  // With no readable volume there is no name to add, so the bare method remains, but the container
  // keeps its index.
  EXPECT_EQ(failed.volume.discovery_method, "whole_device");
  EXPECT_EQ(failed.volume.volume_index, 2u);
  EXPECT_EQ(failed.limits, (std::vector<std::string>{"APFS volume " + std::to_string(v) +
                                                         " skipped: APFS volume object map unreadable",
                                                     std::string(apfs::kNoReadableVolume)}));
}

TEST(ApfsContainer, NotApfsAndContainerErrors) {
  MemorySource empty(std::vector<uint8_t>(8192, 0));
  // Three outcomes are kept apart: an empty value means no APFS here, a filled one a catalog, and
  // an error a container that was recognized but could not be read.
  auto none = apfs::catalog_container(empty, 0, "x", 1);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  // Adding even one block to this offset would wrap past 64 bits; it must come back as no
  // container, not as an error.
  auto far = apfs::catalog_container(empty, UINT64_MAX - 100, "x", 1);
  ASSERT_TRUE(far);
  EXPECT_FALSE(*far);

  ApfsContainerBuilder b(64);
  b.add_volume({});
  b.commit(2);
  auto image = b.image();
  // Byte 160 of the superblock holds the block number of the container's object map.
  const uint64_t omap = bounded::le64(b.block(0), 160);
  // Changes the copied image only; the builder's own blocks stay intact for the read failure
  // tested below.
  image[omap * 4096 + 70] ^= 1;
  MemorySource broken(image);
  auto result = apfs::catalog_container(broken, 0, "x", 1);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "APFS container object map unreadable");

  MemorySource failing(b.image());
  // Inside the object map's block, so the superblock is read first and the failure meets a
  // container already recognized.
  failing.failing_offset = omap * 4096 + 10;
  EXPECT_FALSE(apfs::catalog_container(failing, 0, "x", 1));
}

TEST(ApfsWalk, DamagedTreesTerminateReadingEachBlockOnce) {
  // An index root whose children are itself, one leaf named many times, and a missing child.
  ApfsContainerBuilder b(64);
  std::vector<ApfsRecord> records;
  // Twelve inodes at four to a leaf make three leaves under an index root. There are no directory
  // records, so the names come from the inodes.
  for (uint64_t id = 40; id < 52; ++id) {
    records.push_back(apfs_inode(id, kRoot, id, kApfsModeRegular, "f" + std::to_string(id), 0));
  }
  const uint64_t oid = b.add_volume({.records = records, .records_per_leaf = 4});
  b.commit(2);
  const auto full = catalog(b.image());
  ASSERT_EQ(full.files.size(), 12u);

  // Point every child of the root at the root's own identifier or at the first leaf.
  const uint64_t root_oid = bounded::le64(b.block(b.volume_block(oid)), 136);
  // Counting back from the volume's superblock: the tree is 1 before, the object map object 2, the
  // root 3. This rests on the builder's writing order, and the next assertion catches a change of
  // it.
  const uint64_t root_block = b.volume_block(oid) - 3;  // leaves, root, object map object, its tree
  auto node = apfs::parse_node(b.block(root_block));
  ASSERT_TRUE(node && !node->leaf());
  // Index entries hold object identifiers, which the object map turns into blocks, so the links
  // are redirected with identifiers and not block numbers.
  const uint64_t first_leaf = bounded::le64(node->entries[0].value, 0);
  for (size_t i = 0; i < node->entries.size(); ++i) {
    // The entry's value is a span into the builder's block, so writing through it edits the image
    // in place.
    auto* value = const_cast<uint8_t*>(node->entries[i].value.data());
    const uint64_t child = i == 0 ? root_oid : first_leaf;
    std::memcpy(value, &child, 8);
  }
  // With a valid checksum the node is accepted, and the bad links themselves are put to the test.
  b.seal(root_block);
  MemorySource source(b.image());
  const uint64_t reads_before = source.reads;
  auto looped = apfs::catalog_container(source, 0, "x", 1);
  ASSERT_TRUE(looped && *looped);
  // The index names blocks twice: the leaves it hides are found through the object map.
  EXPECT_EQ((*looped)->files.size(), 12u);
  // A loose bound: it leaves room for the superblocks and maps, while a walk that followed the
  // loop again and again would exceed it.
  EXPECT_LT(source.reads - reads_before, 30u);
  // The repeated blocks must be reported and not passed over in silence.
  EXPECT_FALSE((*looped)->skipped.kept.empty());
}

TEST(ApfsWalk, RecordBudgetAndFileCapSayWhereTheyStopped) {
  ApfsContainerBuilder b(128);
  std::vector<ApfsRecord> records;
  for (uint64_t id = 40; id < 70; ++id)
    records.push_back(apfs_inode(id, kRoot, id, kApfsModeRegular, "f" + std::to_string(id), 0));
  b.add_volume({.records = records, .records_per_leaf = 8});
  b.commit(2);
  // Each record here is one inode, so a budget of 10 records gives exactly 10 files.
  const auto budget = catalog(b.image(), {.records = 10});
  EXPECT_EQ(budget.files.size(), 10u);
  EXPECT_TRUE(has_limit(budget, apfs::kRecordBudgetLimit));
  EXPECT_TRUE(has_limit(budget, apfs::kVolumeLimit));
  const auto capped = catalog(b.image(), {.files = 7});
  ASSERT_EQ(capped.files.size(), 7u);
  // Seven files from f40 on end at f46.
  EXPECT_EQ(capped.files.back().file_name, "f46");  // the lowest identifiers
  EXPECT_TRUE(has_limit(capped, "file count limit reached"));
  // Two nodes per walk: each object map's root leaf, then the tree's root and its last leaf.
  const auto few_nodes = catalog(b.image(), {.nodes = 2});
  // Thirty records at eight to a leaf leave six in the last one, f64 to f69, and the walk reads
  // the last child first.
  ASSERT_EQ(few_nodes.files.size(), 6u);
  EXPECT_EQ(few_nodes.files.front().file_name, "f64");
}

// Containers made by mkapfs, each with one empty volume, in the three name layouts.
TEST(ApfsFixtures, MkapfsContainersGiveOneVolumeWithItsRootFolder) {
  const std::pair<const char*, uint64_t> fixtures[] = {
      {"apfs/apfs-ci.img.gz", 0x1}, {"apfs/apfs-cs.img.gz", 0x8}, {"apfs/apfs-plain.img.gz", 0x0}};
  for (const auto& [path, features] : fixtures) {
    SCOPED_TRACE(path);
    MemorySource source(load_gz_fixture(path));
    auto report = file_catalog::catalog_files(source, path, 512);
    ASSERT_TRUE(report) << report.error().text();
    ASSERT_EQ(report->volumes.size(), 1u);
    const auto& volume = report->volumes[0];
    EXPECT_EQ(volume.filesystem, "apfs");
    EXPECT_TRUE(volume.discovery_method.ends_with(":apfs:REEL")) << volume.discovery_method;
    EXPECT_EQ(volume.cluster_size_bytes, 4096u);
    // 131,072 blocks of 4,096 bytes make 512 MiB.
    EXPECT_EQ(volume.cluster_count, 131072u);
    ASSERT_FALSE(report->directories.empty());
    EXPECT_EQ(report->directories[0].path, "/");
    EXPECT_TRUE(report->files.empty());
    const auto& limits = report->summary.limits_reached;
    EXPECT_NE(std::find(limits.begin(), limits.end(), apfs::kVolumeLimit), limits.end());
    // The volume superblock carries the layout the fixture was made with.
    apfs::ContainerSuperblock container;
    auto block0 = std::span(source.bytes()).first(4096);
    container = *apfs::parse_superblock(block0, 0);
    EXPECT_TRUE(apfs::checksum_valid(block0));
    auto omap = apfs::read_omap(source, container, container.omap_block);
    ASSERT_TRUE(omap && *omap);
    // The object map turns the volume's identifier into the block of its superblock.
    const uint64_t vsb = (**omap).at(container.volume_ids.at(0));
    // The feature flags lie at byte 56; the mask 0x9 keeps the two bits that decide the name
    // layout, so other flags do not disturb the comparison.
    EXPECT_EQ(bounded::le64(std::span(source.bytes()).subspan(vsb * 4096, 4096), 56) & 0x9, features);
  }
}

// The builder's containers read the same through libfsapfs: every folder and file path the
// catalog lists, and nothing else, in both name layouts.
TEST(ApfsOutsideReaders, BuilderContainerPathsMatch) {
  for (bool hashed : {true, false}) {
    SCOPED_TRACE(hashed);
    ApfsContainerBuilder b(128);
    const uint64_t data = b.add_data(std::vector<uint8_t>(5000, 'a'));
    std::vector<ApfsRecord> r = {apfs_inode(kRoot, 1, kRoot, kApfsModeDirectory, "root", std::nullopt)};
    // Regular files all share the same two data blocks, since only paths are compared.
    auto add = [&](uint64_t id, uint64_t parent, std::string_view name, uint16_t mode) {
      r.push_back(apfs_inode(id, parent, id, mode, name, mode == kApfsModeRegular ? 5000 : std::optional<uint64_t>()));
      r.push_back(apfs_directory_record(parent, name, id, hashed));
      if (mode == kApfsModeRegular) r.push_back(apfs_extent(id, 0, 8192, data));
    };
    add(16, kRoot, "Clips", kApfsModeDirectory);
    add(17, 16, "Day 1", kApfsModeDirectory);
    add(20, kRoot, "notes.txt", kApfsModeRegular);
    add(21, 17, "A001.mov", kApfsModeRegular);
    // A name outside ASCII checks that its encoding, and in the hashed layout its key, suit the
    // other reader as well.
    add(22, 16, "Ünïcode.wav", kApfsModeRegular);
    b.add_volume({.name = "REEL", .features = hashed ? 0x1u : 0x0u, .records = r,
                  .records_per_leaf = 4});
    b.commit(3);
    std::vector<std::string> ours;
    const auto c = catalog(b.image());
    // The root is left out because the parsing of the tool's output below drops its line too.
    for (const auto& d : c.directories)
      if (d.path != "/") ours.push_back(d.path);
    for (const auto& f : c.files) ours.push_back(catalog_file_path(f));
    std::sort(ours.begin(), ours.end());
    // Two folders and three files, so that two empty lists cannot count as a match.
    ASSERT_EQ(ours.size(), 5u);

    test_support::ScratchDir scratch;
    const std::string image = scratch.write("container.img", b.image());
    bool compared = false;
    if (tool_available("fsapfsinfo")) {
      if (auto listed = run_tool({"fsapfsinfo", "-H", image})) {
        std::vector<std::string> theirs;
        std::istringstream lines(*listed);
        for (std::string line; std::getline(lines, line);) {
          const auto close = line.find("}/");
          // A line such as /{id}/Clips is cut to /Clips by keeping the slash after the brace. The
          // size check drops the root, whose line ends at that slash.
          if (line.starts_with("/{") && close != std::string::npos && close + 2 < line.size())
            theirs.push_back(line.substr(close + 1));
        }
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(theirs, ours) << "fsapfsinfo";
        compared = true;
      }
    }
    // The skip returns from the test, so a missing tool in the first layout also leaves out the
    // second.
    if (!compared) GTEST_SKIP() << "fsapfsinfo (libfsapfs-utils) is not installed or refuses the builder's container";
  }
}

TEST(ApfsVolume, TimesAreWholeSecondsSince1970AndZeroHasNone) {
  EXPECT_FALSE(apfs::time_to_iso(0));
  // One nanosecond is below a second and rounds down to the epoch; only an exact zero counts as no
  // time.
  EXPECT_EQ(apfs::time_to_iso(1), "1970-01-01T00:00:00Z");
  // This time and the next lie a day and a nanosecond apart, with 29 February 2000 between them,
  // which checks the leap day of a century year divisible by 400.
  EXPECT_EQ(apfs::time_to_iso(951'782'399'999'999'999), "2000-02-28T23:59:59Z");
  EXPECT_EQ(apfs::time_to_iso(951'868'800'000'000'000), "2000-03-01T00:00:00Z");
  // The largest value is 18,446,744,073 whole seconds, and it must convert without overflowing.
  EXPECT_EQ(apfs::time_to_iso(UINT64_MAX), "2554-07-21T23:34:33Z");
}

TEST(ApfsAssembly, AVolumeAfterTheContainerIsNumberedPastItsVolumes) {
  ApfsContainerBuilder b(64);
  auto root = std::vector<ApfsRecord>{apfs_inode(kRoot, 1, kRoot, kApfsModeDirectory, "root", std::nullopt)};
  b.add_volume({.name = "A", .records = root});
  b.add_volume({.name = "B", .records = root});
  b.commit(2);
  // A FAT16 volume with one file in the partition after the container.
  fat_test::FatImage fat = fat_test::make_fat_image();
  fat_test::link_chain(fat, {2});
  const std::string clip(100, 'c');
  fat_test::write_clusters(fat, {2}, std::span(reinterpret_cast<const uint8_t*>(clip.data()), clip.size()));
  fat_test::write_root(fat, fat_test::short_entry("CLIP    TXT", 0x20, 2, 100));
  // One MiB of leading space, then the container, then the FAT volume directly behind it.
  std::vector<uint8_t> disk(2048 * 512 + b.image().size() + fat.bytes.size(), 0);
  std::copy(b.image().begin(), b.image().end(), disk.begin() + 2048 * 512);
  // MBR entries count sectors of 512 bytes: 64 blocks of 4,096 bytes are 512 sectors, which puts
  // the FAT volume at sector 2,560.
  const uint32_t container_sectors = static_cast<uint32_t>(b.image().size() / 512);
  std::copy(fat.bytes.begin(), fat.bytes.end(), disk.begin() + (2048 + container_sectors) * 512);
  exfat_test::write_mbr_entry(disk, 1, 0xAF, 2048, container_sectors);
  exfat_test::write_mbr_entry(disk, 2, 0x0E, 2048 + container_sectors,
                              static_cast<uint32_t>(fat.bytes.size() / 512));
  MemorySource source(disk);
  // Every reader of this build, in its row order: FAT comes before APFS, yet the FAT volume
  // lies after the container and is numbered past both of its volumes.
  auto report = file_catalog::catalog_files(source, "disk.img", 512);
  ASSERT_TRUE(report) << report.error().text();
  // The container counts as one entry in volumes although it holds two.
  ASSERT_EQ(report->volumes.size(), 2u);
  EXPECT_EQ(report->volumes[0].filesystem, "apfs");
  EXPECT_EQ(report->volumes[0].volume_index, 1u);
  // The second volume, B, shows only through its root folder, which carries the number 2.
  EXPECT_EQ(report->directories.at(1).volume_index, 2u);
  EXPECT_EQ(report->volumes[1].filesystem, "fat16");
  // Not 2: that number is taken by the container's second volume, so the files of both cannot be
  // confused.
  EXPECT_EQ(report->volumes[1].volume_index, 3u);
  ASSERT_EQ(report->files.size(), 1u);
  EXPECT_EQ(report->files[0].file_name, "CLIP.TXT");
  EXPECT_EQ(report->files[0].volume_index, 3u);
}

// An object map the newest checkpoint cannot read gives way to the one an older checkpoint
// left: the container's own, or only the damaged volume's; the files so listed are marked.
TEST(ApfsContainer, OlderCheckpointsStandInForDamagedObjectMaps) {
  struct Case {
    const char* what;
    bool container_map;  // the newest container object map, or else the newest volume object map
    // Compared as a whole, whereas the reason below only has to occur within the reported text.
    const char* skip_what;
    const char* skip_why;
  };
  const Case cases[] = {
      {"volume object map", false, "volume", "read as it stood at the older checkpoint 5"},
      {"container object map", true, "container object map", "of checkpoint 6 unreadable; checkpoint 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ApfsContainerBuilder b(256);
    // Both states use this identifier, so they are two ages of one volume and old.txt is what the
    // older one still holds.
    ApfsVolumeSpec v{.name = "REEL", .oid = 1024};
    v.records = {apfs_inode(40, kRoot, 40, kApfsModeRegular, "old.txt", 0),
                 apfs_directory_record(kRoot, "old.txt", 40, true)};
    b.add_volume(v);
    b.commit(5, {0});
    v.records = {apfs_inode(41, kRoot, 41, kApfsModeRegular, "new.txt", 0),
                 apfs_directory_record(kRoot, "new.txt", 41, true)};
    b.add_volume(v);
    b.commit(6, {3});
    // Before the damage the newest state must win; otherwise old.txt below would prove nothing.
    EXPECT_EQ(catalog(b.image()).files.at(0).file_name, "new.txt");
    // Block 3 holds the superblock of transaction 6, whose object map number lies at byte 160. In
    // the other case the map is the one written by the second add_volume.
    const uint64_t damaged = c.container_map ? bounded::le64(b.block(3), 160) : b.volume_omap_block(1024);
    b.block(damaged)[60] ^= 1;
    MemorySource source(b.image());
    auto report = file_catalog::catalog_files(source, "reel.img", 512);
    ASSERT_TRUE(report) << report.error().text();
    ASSERT_EQ(report->files.size(), 1u);
    EXPECT_EQ(report->files[0].file_name, "old.txt");
    // The listing comes from an older state, so the file must carry a damage text and not look
    // current.
    EXPECT_TRUE(report->files[0].damage);
    EXPECT_TRUE(std::any_of(report->skipped.begin(), report->skipped.end(), [&](const file_catalog::CatalogSkip& s) {
      return s.what == c.skip_what && s.why.find(c.skip_why) != std::string::npos;
    })) << (report->skipped.empty() ? "" : report->skipped[0].what + ": " + report->skipped[0].why);
  }
}

// ---- Damaged volumes

bool skipped_with(const file_catalog::FileCatalogReport& report, std::string_view what, std::string_view why) {
  return std::any_of(report.skipped.begin(), report.skipped.end(), [&](const file_catalog::CatalogSkip& s) {
    return s.filesystem == "APFS" && s.what.find(what) != std::string::npos && s.why.find(why) != std::string::npos;
  });
}

// A volume of 60 files in three folders, its tree 24 leaves under one index root, damaged as a
// failing card damages it: each copy lists at least every entry The Sleuth Kit lists on it (its
// pool reader, "fls -P apfs -B <volume superblock>"), or, where that reader refuses the
// builder's container, the healthy listing less what the damage truly destroyed: no entry for a
// bad index node or an unmapped root (their leaves are all found through the object map), at
// most the eight records of a leaf whose checksum fails (none while its layout holds: its
// records are then listed and marked).
TEST(ApfsDamage, DamagedVolumesListWhatTheHealthyOneDidAndNameTheirSkips) {
  ApfsContainerBuilder b(512);
  std::vector<ApfsRecord> r = {apfs_inode(kRoot, 1, kRoot, kApfsModeDirectory, "root", std::nullopt)};
  const uint64_t data = b.add_data(std::vector<uint8_t>(4096, 'd'));
  const std::pair<uint64_t, const char*> folders[] = {{16, "DCIM"}, {17, "Clips"}, {18, "Audio"}};
  for (const auto& [id, name] : folders) {
    r.push_back(apfs_inode(id, kRoot, id, kApfsModeDirectory, name, std::nullopt));
    r.push_back(apfs_directory_record(kRoot, name, id, true, true));
  }
  // One root inode, two records for each of three folders and three for each of 60 files make 187
  // records, which at eight to a leaf fill 24 leaves.
  for (uint64_t k = 0; k < 60; ++k) {
    const uint64_t id = 100 + k;
    const uint64_t parent = 16 + k % 3;
    const std::string name = "take_" + std::to_string(k) + ".mov";
    r.push_back(apfs_inode(id, parent, id, kApfsModeRegular, name, 4096));
    r.push_back(apfs_directory_record(parent, name, id, true));
    // All files point at the same block, since listing and not content is tested.
    r.push_back(apfs_extent(id, 0, 4096, data));
  }
  const uint64_t oid = b.add_volume({.name = "REEL", .records = r, .records_per_leaf = 8});
  b.commit(3);
  // Every case damages its own copy of this image, so no damage carries over to the next.
  const std::vector<uint8_t> healthy = b.image();
  const uint64_t volume_block = b.volume_block(oid);
  const uint64_t root_block = volume_block - 3;  // leaves, the index root, the object map and its tree
  ASSERT_FALSE(apfs::parse_node(b.block(root_block))->leaf());
  ASSERT_EQ(apfs::parse_node(b.block(root_block))->entries.size(), 24u);

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* skip_what;
    const char* skip_why;
    // Bounds both the files missing from the count and the entries missing against the healthy
    // listing.
    size_t files_lost_at_most;
    bool files_marked = false;  // files listed from a node whose checksum fails carry a damage text
  };
  // Flips one bit without renewing the checksum, so the block is known to be bad while nearly all
  // of it can still be read.
  const auto flip = [](std::vector<uint8_t>& image, uint64_t block, size_t at) { image[block * 4096 + at] ^= 0x10; };
  const Case cases[] = {
      {"healthy", [](std::vector<uint8_t>&) {}, "", "", 0},
      {"one bit of the index root", [&](std::vector<uint8_t>& i) { flip(i, root_block, 200); },
       "file-system tree node", "checksum mismatch", 0},
      {"one bit of a leaf", [&](std::vector<uint8_t>& i) { flip(i, root_block - 5, 300); }, "file-system tree node",
       "checksum mismatch", 8, true},
      {"the root tree not in the object map",
       [&](std::vector<uint8_t>& i) {
         // Byte 136 holds the identifier of the root tree; with one bit changed it names an object
         // the map does not list.
         i[volume_block * 4096 + 136] ^= 0x01;
         const auto sealed = apfs::object_checksum(std::span(i).subspan(volume_block * 4096, 4096));
         // The first eight bytes of a block hold its checksum. Renewing it keeps the superblock
         // valid, so the missing map entry is the only damage.
         std::memcpy(i.data() + volume_block * 4096, &sealed, 8);
       },
       "file-system tree", "not in the volume object map", 0},
  };
  // Filled by the healthy case, which must therefore stay first; the cases after it are compared
  // with this set.
  std::set<std::string> healthy_entries;
  const bool fls_here = tool_available("fls");
  bool fls_read_healthy = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = healthy;
    c.damage(image);
    MemorySource source(image);
    auto report = file_catalog::catalog_files(source, "reel.img", 512);
    ASSERT_TRUE(report) << report.error().text();
    const auto ours = catalog_entries(*report);
    if (std::string_view(c.what) == "healthy") {
      healthy_entries = ours;
      EXPECT_EQ(report->files.size(), 60u);
      EXPECT_TRUE(report->skipped.empty());
    } else {
      EXPECT_TRUE(skipped_with(*report, c.skip_what, c.skip_why));
      // Each damaged case must also report that the remaining leaves were looked for through the
      // object map.
      EXPECT_TRUE(skipped_with(*report, "file-system tree", "read through the volume object map"));
    }
    EXPECT_GE(report->files.size() + c.files_lost_at_most, 60u);
    // Files are marked only when a leaf was read despite its bad checksum; leaves found whole
    // behind a bad root stay unmarked.
    EXPECT_EQ(report->summary.files_listed_damaged > 0, c.files_marked);
    // Compares entries and not just counts, so a lost name cannot be hidden by an extra one.
    EXPECT_LE(entries_missing(ours, healthy_entries).size(), c.files_lost_at_most);
    std::optional<std::string> listed;
    if (fls_here) {
      test_support::ScratchDir dir;
      listed = run_tool({"fls", "-P", "apfs", "-B", std::to_string(volume_block), "-r", "-p",
                         dir.write("reel.img", image)});
      // Whether fls can read the undamaged image decides if its output counts in the later cases.
      if (std::string_view(c.what) == "healthy") fls_read_healthy = listed.has_value() && !listed->empty();
      if (listed && fls_read_healthy) {
        // One direction only: whatever fls lists must be in the catalog, while the catalog may
        // list more.
        EXPECT_EQ(entries_missing(ours, fls_entries(*listed)), std::vector<std::string>{});
      }
    }
    std::cout << c.what << ": catalog " << report->files.size() << " files, fls "
              << (!fls_here ? "absent" : listed ? std::to_string(fls_entries(*listed).size()) + " entries" : "fails")
              << "\n";
  }
}

}  // namespace apfs_catalog_cases
}  // namespace
