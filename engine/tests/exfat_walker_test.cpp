// The exFAT walk of the file catalog and the catalog's assembly, on volumes laid out byte by
// byte: what a deleted or damaged tree still yields, every bound of the walk, and how the
// volumes of other file systems are numbered and merged.
#include <gtest/gtest.h>

#include <map>

#include "engine/catalog/assembly.h"
#include "engine/catalog/exfat_walker.h"
#include "support/exfat_image_builder.h"
#include "support/memory_source.h"

namespace {
namespace exfat_walker_cases {

using exfat_test::ExfatImage;
using exfat_test::ExfatImageSpec;
using exfat_test::ExfatTree;
using file_catalog::CatalogedDirectory;
using file_catalog::CatalogedFile;
using file_catalog::ExtentMethod;
using file_catalog::SignatureStatus;
using file_catalog::Walker;

using test_support::MemorySource;

// Given to .mov files as their first bytes, so that the content agrees with the file name and the
// signature check can report a match.
const std::vector<uint8_t> kMovieHead = {0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ',
                                         0, 0, 0, 0,    'q', 't', ' ', ' '};

// Copies of what a walker gathered, which outlive the walker and its source. The two lookups
// return references into this object, so it must stay alive while they are used.
struct Walked {
  std::vector<CatalogedDirectory> directories;
  std::vector<CatalogedFile> files;
  std::vector<std::string> limits;
  // The first file of that name wins, so names looked up in a test should be unique. A missing
  // name throws, which ends the test at once and also lets a test prove absence with EXPECT_THROW.
  const CatalogedFile& file(const std::string& name) const {
    for (const auto& f : files)
      if (f.file_name == name) return f;
    throw std::runtime_error("no file " + name);
  }
  const CatalogedDirectory& directory(const std::string& path) const {
    for (const auto& d : directories)
      if (d.path == path) return d;
    throw std::runtime_error("no directory " + path);
  }
};

// Several rounds go through one and the same walker, so its records add up and the limits count
// across all rounds, as they would over several volumes.
Walked walk(const ExfatImage& image, int times = 1, file_catalog::WalkLimits limits = {}) {
  MemorySource source(image.bytes);
  auto parsed = exfat::parse_volume(source, 0, "raw_volume_start");
  if (!parsed || !*parsed) throw std::runtime_error("test volume does not parse");
  std::vector<exfat::ParsedVolume> volumes = {std::move(**parsed)};
  // The index is set by hand, since no catalog is assembled here to number the volume.
  volumes[0].volume_index = 1;
  Walker walker(source, volumes, limits);
  for (int k = 0; k < times; ++k) walker.walk_volume(volumes[0]);
  return {walker.directories, walker.files, walker.limits};
}

// 512-byte clusters, so that a folder of a few entries needs several clusters.
ExfatImageSpec small_clusters(uint64_t sectors = 4096) {
  ExfatImageSpec spec;
  // A shift of 0 means one sector per cluster.
  spec.sectors_per_cluster_shift = 0;
  spec.volume_length_sectors = sectors;
  return spec;
}

// One tree holds live, fragmented, empty, deleted and misdirected entries, so that the walk order
// and the handling of each kind are checked together.
TEST(ExfatWalk, DeletedAndFragmentedEntriesKeepWhatTheirBytesProve) {
  ExfatImage image = exfat_test::make_exfat_image(small_clusters());
  // The tree only collects nodes at first; layout() writes them to the image. Node fields must
  // therefore be set before layout(), while damage to FAT or bytes comes after it. A parent of -1
  // is the root.
  ExfatTree tree(image);
  const int dcim = tree.folder(-1, u"DCIM");
  const int clips = tree.folder(dcim, u"CLIPS");
  tree.node(tree.file(clips, u"A001.mov", 1500)).head = kMovieHead;
  const int frag = tree.file(clips, u"frag.mov", 1300);
  // 1300 bytes need three clusters, which are laid out with gaps between them, so the right bytes
  // can be found only through the FAT.
  tree.node(frag).no_fat_chain = false;
  tree.node(frag).fragmented = true;
  tree.node(frag).head = kMovieHead;
  tree.file(clips, u"empty.txt", 0);
  // A deleted folder of three clusters whose chain deletion cleared: the sets of its first
  // cluster are still listed.
  const int trash = tree.folder(-1, u"TRASH");
  tree.node(trash).deleted = true;
  // Each file takes three 32-byte entries, 96 bytes in all. Sixteen of them make 1536 bytes,
  // exactly three clusters.
  for (int k = 0; k < 16; ++k) tree.file(trash, u"gone-" + std::u16string(1, u'a' + k) + u".mov", 700);
  const int gone_nfc = tree.file(-1, u"gone-contig.mov", 2000);
  tree.node(gone_nfc).deleted = true;
  tree.node(gone_nfc).head = kMovieHead;
  const int gone_chain = tree.file(-1, u"gone-chain.mov", 1200);
  tree.node(gone_chain).deleted = true;
  tree.node(gone_chain).no_fat_chain = false;
  // 300 bytes fit in one cluster, so no FAT link is needed to find the data, unlike the 1200 bytes
  // of gone-chain.mov, which span three clusters.
  const int gone_small = tree.file(-1, u"gone-small.mov", 300);
  tree.node(gone_small).deleted = true;
  tree.node(gone_small).no_fat_chain = false;
  const int outside = tree.file(-1, u"outside.bin", 100);
  tree.node(outside).first_cluster = 0xFFFFFF00;
  tree.layout();
  // The partial listing checked below needs a folder that goes on past its first cluster.
  ASSERT_GE(tree.node(trash).clusters.size(), 3u);
  const Walked w = walk(image);

  ASSERT_EQ(w.directories.size(), 4u);
  EXPECT_EQ(w.directories[0].path, "/");
  EXPECT_EQ(w.directories[1].path, "/DCIM");
  EXPECT_EQ(w.directories[2].path, "/TRASH");
  // CLIPS comes after TRASH: the folders of one level are listed before those of the next, with
  // the root at depth 0.
  EXPECT_EQ(w.directories[3].path, "/DCIM/CLIPS");
  EXPECT_EQ(w.directories[3].depth, 2u);
  const CatalogedDirectory& trashed = w.directory("/TRASH");
  EXPECT_EQ(trashed.entry_state, file_catalog::EntryState::deleted_candidate);
  // The first cluster is read, then its cleared FAT entry gives no next one. The issue is recorded
  // and the sets already read are kept.
  EXPECT_EQ(trashed.read_issue, "invalid cluster in exFAT directory FAT chain");
  // 512 bytes hold five sets of three entries.
  EXPECT_EQ(trashed.entry_sets, 5u);
  const CatalogedFile& in_trash = w.file("gone-a.mov");
  EXPECT_TRUE(in_trash.inside_deleted_directory);
  EXPECT_TRUE(in_trash.hypothesis_only);
  // Its own set is still marked in use, but the folder holding it is gone: not a live file.
  EXPECT_EQ(in_trash.entry_state, file_catalog::EntryState::deleted_candidate);
  EXPECT_EQ(in_trash.directory_path, "/TRASH");

  const CatalogedFile& a001 = w.file("A001.mov");
  EXPECT_EQ(a001.extent_method, ExtentMethod::no_fat_chain);
  ASSERT_EQ(a001.extents.size(), 1u);
  // An extent ends with the file's last byte, not with its last cluster: 1500 bytes, though three
  // clusters hold 1536.
  EXPECT_EQ(a001.extents[0].end_offset_exclusive - a001.extents[0].start_offset, 1500u);
  EXPECT_EQ(a001.signature_status, SignatureStatus::matches);
  EXPECT_EQ(a001.allocation_classification, exfat::AllocationClassification::allocated);
  EXPECT_TRUE(a001.extractable);
  EXPECT_FALSE(a001.hypothesis_only);

  const CatalogedFile& fragmented = w.file("frag.mov");
  EXPECT_EQ(fragmented.extent_method, ExtentMethod::active_fat_chain);
  ASSERT_EQ(fragmented.extents.size(), 3u);
  // Two full clusters take 1024 of the 1300 bytes, which leaves 276 for the last extent.
  EXPECT_EQ(fragmented.extents[2].end_offset_exclusive - fragmented.extents[2].start_offset, 1300u - 2 * 512);
  // The starts lie 1024 bytes apart, so one foreign cluster sits between two pieces. Adjacent
  // clusters would not have given three extents.
  EXPECT_EQ(fragmented.extents[1].start_offset - fragmented.extents[0].start_offset, 2 * 512u);
  EXPECT_EQ(fragmented.allocation_classification, exfat::AllocationClassification::allocated);

  const CatalogedFile& empty = w.file("empty.txt");
  // An empty file owns no cluster, so there is nothing to locate, to look up in the bitmap or to
  // extract. The reason stands in the issue field although nothing is damaged.
  EXPECT_EQ(empty.extent_issue, "empty file");
  EXPECT_EQ(empty.extent_method, ExtentMethod::unknown);
  EXPECT_EQ(empty.allocation_classification, std::nullopt);
  EXPECT_FALSE(empty.extractable);

  // A deleted contiguous file is a hypothesis, whatever its flag says.
  const CatalogedFile& contig = w.file("gone-contig.mov");
  EXPECT_TRUE(contig.no_fat_chain);
  // A live file with the same flag, such as A001.mov, is reported as no_fat_chain. After deletion
  // the clusters may belong to another file, so the same layout counts only as an assumption.
  EXPECT_EQ(contig.extent_method, ExtentMethod::contiguity_hypothesis);
  EXPECT_EQ(contig.extent_issue, "deleted entry; cluster ownership unproven");
  EXPECT_EQ(contig.entry_state, file_catalog::EntryState::deleted_candidate);
  // Deletion clears the in-use bit in each entry's type byte, and the set checksum covers those
  // bytes. It can match only once the bits are put back for the calculation.
  EXPECT_EQ(contig.checksum_validation_method, "restored_in_use_bits_hypothesis");
  EXPECT_EQ(contig.allocation_classification, exfat::AllocationClassification::available_for_allocation);
  EXPECT_TRUE(contig.extractable);

  const CatalogedFile& chain = w.file("gone-chain.mov");
  EXPECT_EQ(chain.extent_method, ExtentMethod::contiguity_hypothesis);
  // The flag says that the file relied on the FAT, but its links are cleared. The walk falls back
  // to one run from the first cluster and says so in the issue.
  EXPECT_EQ(chain.extent_issue, "FAT chain contains a cleared or invalid entry; contiguity assumed");
  ASSERT_EQ(chain.extents.size(), 1u);
  EXPECT_EQ(chain.extents[0].end_offset_exclusive - chain.extents[0].start_offset, 1200u);
  const CatalogedFile& small = w.file("gone-small.mov");
  EXPECT_EQ(small.extent_method, ExtentMethod::contiguity_hypothesis);
  // With a single cluster there is no link to miss, so the text is that of a deleted contiguous
  // file and not that of a broken chain.
  EXPECT_EQ(small.extent_issue, "deleted entry; cluster ownership unproven");

  const CatalogedFile& out = w.file("outside.bin");
  EXPECT_EQ(out.extent_method, ExtentMethod::unknown);
  // 4294967040 is 0xFFFFFF00, the first cluster set above. The file stays in the catalog with its
  // name but without extents.
  EXPECT_EQ(out.extent_issue, "exFAT cluster index 4294967040 is outside the cluster heap");
  EXPECT_TRUE(out.extents.empty());

  // File ids follow the walk.
  for (size_t k = 0; k < w.files.size(); ++k) EXPECT_EQ(w.files[k].file_id, k);
  EXPECT_TRUE(w.limits.empty());
}

TEST(ExfatWalk, ResolvedExtentsOfContiguousStreams) {
  // A heap of 100 clusters from byte 1048576: clusters 2 to 101, with the last number the byte
  // just behind cluster 101.
  const file_catalog::HeapGeometry g{1'048'576, 4096, 100, 1'048'576 + 4096 * 100};
  struct Case {
    uint32_t first;
    uint64_t length;
    std::optional<std::string> issue;
  };
  // Cluster 101 is the last one, so 4096 bytes fit there and 4097 do not. With UINT64_MAX, start
  // plus length would wrap to 1048575, below the end of the heap, so the check must not rest on
  // that plain sum.
  const std::vector<Case> cases = {
      {2, 10'000, std::nullopt},
      {101, 4096, std::nullopt},
      {101, 4097, "contiguous extent exceeds the cluster heap"},
      {1, 10, "exFAT cluster index 1 is outside the cluster heap"},
      {102, 10, "exFAT cluster index 102 is outside the cluster heap"},
      {2, UINT64_MAX, "contiguous extent exceeds the cluster heap"},
  };
  for (const Case& c : cases) {
    const auto r = Walker::resolve_extents(g, c.first, c.length, ExtentMethod::no_fat_chain);
    EXPECT_EQ(r.issue, c.issue) << c.first << " " << c.length;
    if (c.issue) {
      EXPECT_EQ(r.method, ExtentMethod::unknown);
      EXPECT_TRUE(r.extents.empty());
    } else {
      ASSERT_EQ(r.extents.size(), 1u);
      EXPECT_EQ(r.method, ExtentMethod::no_fat_chain);
      // Cluster 2 is the first of the heap, hence the - 2: cluster 101 starts at 1048576 + 99 *
      // 4096 = 1454080.
      EXPECT_EQ(r.extents[0].start_offset, 1'048'576 + (c.first - 2) * 4096ull);
      EXPECT_EQ(r.extents[0].end_offset_exclusive - r.extents[0].start_offset, c.length);
    }
  }
}

TEST(ExfatWalk, BrokenChainsBecomeIssues) {
  ExfatImage image = exfat_test::make_exfat_image(small_clusters());
  ExfatTree tree(image);
  const int looped = tree.folder(-1, u"LOOPED");
  // Eight sets of 96 bytes are 768 bytes: the first cluster and half of the second. The sixth set
  // lies across the border between the two.
  for (int k = 0; k < 8; ++k) tree.file(looped, u"clip-" + std::u16string(1, u'a' + k) + u".mov", 10);
  tree.node(looped).recorded_length = 8192;  // longer than its chain, so the loop is followed
  const int cyc = tree.file(-1, u"cycle.mov", 2000);
  tree.node(cyc).no_fat_chain = false;
  const int ends = tree.file(-1, u"short.mov", 2000);
  tree.node(ends).no_fat_chain = false;
  tree.layout();
  // The folder's second cluster leads back to its first.
  const auto& dir = tree.node(looped).clusters;
  ASSERT_GE(dir.size(), 2u);
  exfat_test::set_fat(image, dir[1], dir[0]);
  // Entries past the sets in its last cluster, so that no end-of-directory entry stops the read.
  const uint64_t tail = exfat_test::cluster_offset(image, dir[1]) + 256;
  std::fill(image.bytes.begin() + static_cast<std::ptrdiff_t>(tail),
            image.bytes.begin() + static_cast<std::ptrdiff_t>(tail + 256), 0xFF);
  const auto& c = tree.node(cyc).clusters;
  // 2000 bytes need four clusters, but the third leads back to the second, so the fourth step
  // lands on a cluster already used.
  exfat_test::set_fat(image, c[2], c[1]);
  // The chain now stops after two clusters, 1024 of the 2000 bytes.
  exfat_test::set_fat(image, tree.node(ends).clusters[1], 0xFFFFFFFF);
  const Walked w = walk(image);

  const CatalogedDirectory& d = w.directory("/LOOPED");
  EXPECT_EQ(d.read_issue, "cycle in exFAT directory cluster chain");
  // A count of 8 also shows that the set lying across the two clusters was put together, and that
  // the loop did not list any set twice.
  EXPECT_EQ(d.entry_sets, 8u);  // both clusters were read before the loop
  EXPECT_EQ(w.file("cycle.mov").extent_issue, "FAT chain leaves the heap or cycles");
  EXPECT_EQ(w.file("cycle.mov").extent_method, ExtentMethod::unknown);
  EXPECT_EQ(w.file("short.mov").extent_issue, "FAT chain ends before the declared data length");
}

TEST(ExfatWalk, FileOfMoreClustersThanTheParserFollows) {
  ExfatImage image = exfat_test::make_exfat_image(small_clusters());
  exfat_test::FileSetSpec spec;
  spec.name = u"huge.mov";
  // Flags of 1 leave the no-FAT-chain bit clear, so the clusters of this file would have to be
  // looked up in the FAT.
  spec.flags = 1;
  spec.first_cluster = 10;
  // One byte more than 2^26 full clusters, so the file needs 67108865 of them. The volume holds
  // nothing like that; the recorded length alone sets off the bound.
  spec.data_length = (uint64_t{1} << 26) * image.cluster_size + 1;
  spec.valid_data_length = spec.data_length;
  exfat_test::append_root_entries(image, exfat_test::file_entry_set(spec));
  spec.name = u"gone-huge.mov";
  spec.deleted = true;
  exfat_test::append_root_entries(image, exfat_test::file_entry_set(spec));
  const Walked w = walk(image);
  // The deleted file gets the same refusal; it does not fall back to an assumed contiguous run as
  // shorter deleted files do.
  for (const char* name : {"huge.mov", "gone-huge.mov"}) {
    EXPECT_EQ(w.file(name).extent_issue, "cluster chain exceeds the bounded parser limit") << name;
    EXPECT_EQ(w.file(name).extent_method, ExtentMethod::unknown);
  }
}

// EARLY is reached before LIVE, so without the check for reuse it would take LIVE's entries as its
// own and now.txt would appear as deleted.
TEST(ExfatWalk, ADeletedFolderWhoseClusterWentToAnotherListsNoneOfItsEntries) {
  ExfatImage image = exfat_test::make_exfat_image(small_clusters());
  ExfatTree tree(image);
  // The deleted folder comes first in the root; its first cluster is the live folder's now.
  const int early = tree.folder(-1, u"EARLY");
  const int live = tree.folder(-1, u"LIVE");
  tree.file(live, u"now.txt", 10);
  tree.node(early).same_data_as = live;
  tree.node(early).deleted = true;
  tree.layout();
  // The bitmap has to show these clusters in use: that is the sign that the deleted folder no
  // longer owns them.
  for (uint32_t c : tree.node(live).clusters) exfat_test::set_allocated(image, c, true);
  const Walked w = walk(image);
  EXPECT_EQ(w.directory("/EARLY").read_issue, std::string(file_catalog::kReusedFolderCluster));
  EXPECT_EQ(w.directory("/EARLY").entry_sets, 0u);
  EXPECT_EQ(w.directory("/LIVE").entry_sets, 1u);
  const CatalogedFile& now = w.file("now.txt");
  EXPECT_EQ(now.directory_path, "/LIVE");
  EXPECT_EQ(now.entry_state, file_catalog::EntryState::active);
  // One file in all: now.txt is listed under LIVE and not a second time under EARLY.
  EXPECT_EQ(w.files.size(), 1u);
}

TEST(ExfatWalk, DepthAndDuplicateFoldersAreBounded) {
  ExfatImage image = exfat_test::make_exfat_image(small_clusters(8192));
  ExfatTree tree(image);
  int parent = -1;
  // Fifty nested folders go two levels past the bound of 48, so the file in the innermost one must
  // not be found.
  for (int level = 1; level <= 50; ++level) parent = tree.folder(parent, u"d");
  tree.file(parent, u"deepest.txt", 10);
  // A deleted entry naming the folder SAME is not walked twice; a folder of length 0 has
  // nothing to read and no issue.
  const int same = tree.folder(-1, u"SAME");
  tree.file(same, u"once.txt", 10);
  const int alias = tree.folder(-1, u"ALIAS");
  tree.node(alias).same_data_as = same;
  tree.node(alias).deleted = true;
  const int zero = tree.folder(-1, u"ZERO");
  tree.node(zero).recorded_length = 0;
  tree.layout();
  const Walked w = walk(image);
  uint64_t deepest = 0;
  for (const auto& d : w.directories) deepest = std::max(deepest, d.depth);
  EXPECT_EQ(deepest, 48u);
  EXPECT_EQ(w.limits, std::vector<std::string>{"directory depth limit reached"});
  // The alias leaves no directory record at all, unlike a deleted folder whose cluster was reused,
  // which keeps a record with an issue.
  EXPECT_THROW(w.directory("/ALIAS"), std::runtime_error);
  EXPECT_EQ(w.directory("/SAME").entry_sets, 1u);
  EXPECT_EQ(w.directory("/ZERO").entry_sets, 0u);
  EXPECT_EQ(w.directory("/ZERO").read_issue, std::nullopt);
  EXPECT_THROW(w.file("deepest.txt"), std::runtime_error);
}

// Each walk runs twice through one walker, so the bounds must hold for the sum of both rounds, and
// the message must appear once and not once per round.
TEST(ExfatWalk, RecordLimitsStopTheWalk) {
  // Folders of length 0 are queued without reading; the record bounds are lowered so that a
  // small volume reaches them.
  ExfatImage image = exfat_test::make_exfat_image(small_clusters());
  ExfatTree tree(image);
  for (int k = 0; k < 30; ++k) tree.node(tree.folder(-1, u"f")).recorded_length = 0;
  const int clips = tree.folder(-1, u"CLIPS");
  for (int k = 0; k < 4; ++k) tree.file(clips, u"c" + std::u16string(1, u'0' + k) + u".mov", 10);
  tree.folder(clips, u"AFTER");  // queued only while the file bound is not met
  tree.layout();
  file_catalog::WalkLimits limits;
  // The tree has 33 directories: the root, 30 empty ones, CLIPS and AFTER. The first round already
  // meets a bound of 20.
  limits.directories = 20;
  const Walked w = walk(image, 2, limits);
  EXPECT_EQ(w.directories.size(), 20u);
  EXPECT_EQ(w.limits, std::vector<std::string>{"directory count limit reached"});

  limits.directories = 100;
  // The first round takes four files and the second stops after two more. The directory bound of
  // 100 stays out of the way, as both rounds together reach 65.
  limits.files = 6;
  const Walked f = walk(image, 2, limits);
  EXPECT_EQ(f.files.size(), 6u);
  EXPECT_EQ(f.limits, std::vector<std::string>{"file count limit reached"});
  // The second walk met the bound in CLIPS and skipped the rest of it, AFTER included.
  EXPECT_EQ(f.directories.size(), 33u + 32u);
}

}  // namespace exfat_walker_cases
}  // namespace

namespace {
namespace exfat_walker_cases {

TEST(ExfatWalk, DirectoryBytesAreBoundedPerFolderAndInAll) {
  // Four contiguous folders start one cluster apart in one long run of clusters that never
  // ends a directory, so each would read past 64 MiB (32 KiB clusters).
  ExfatImageSpec spec;
  // 64 sectors of 512 bytes make clusters of 32 KiB, so 2048 of them are exactly 64 MiB.
  spec.sectors_per_cluster_shift = 6;
  spec.volume_length_sectors = (66ull << 20) / 512;
  ExfatImage image = exfat_test::make_exfat_image(spec);
  // The last cluster is cluster_count + 1, so the run covers the final 2056 clusters: 64 MiB and
  // eight more. Even the fourth folder, starting three clusters in, can read past the bound.
  const uint32_t run = image.cluster_count + 2 - 2048 - 8;
  ExfatTree tree(image);
  for (int k = 0; k < 4; ++k) {
    const int big = tree.folder(-1, u"BIG" + std::u16string(1, u'a' + k));
    tree.node(big).no_fat_chain = true;
    // Each folder gets its own first cluster, since a folder starting where another did may be
    // taken for a duplicate and skipped.
    tree.node(big).first_cluster = run + static_cast<uint32_t>(k);
    tree.node(big).recorded_length = 128ull << 20;
  }
  tree.layout();
  // The filling below would overwrite whatever the tree had placed inside the run.
  ASSERT_LT(tree.first_free_cluster(), run);
  const uint64_t at = exfat_test::cluster_offset(image, run);
  std::fill(image.bytes.begin() + static_cast<std::ptrdiff_t>(at),
            image.bytes.begin() + static_cast<std::ptrdiff_t>(at + (2048 + 8) * image.cluster_size), 0xFF);
  // The 64 MiB bound of one folder as it stands; the whole walk's bound lowered to just past
  // two such folders (the root takes one cluster).
  file_catalog::WalkLimits limits;
  // The root takes one cluster and two folders take 64 MiB each, which leaves a single cluster for
  // the third.
  limits.total_directory_bytes = (128ull << 20) + 2 * 32768;
  const Walked w = walk(image, 1, limits);
  ASSERT_EQ(w.directories.size(), 5u);
  for (size_t k = 1; k <= 2; ++k)
    EXPECT_EQ(w.directories[k].read_issue, "exFAT directory exceeds the bounded 64 MiB parser limit") << k;
  // The text says 1 GiB although the bound was lowered here: it is fixed and does not follow the
  // limit passed in.
  for (size_t k = 3; k <= 4; ++k)
    EXPECT_EQ(w.directories[k].read_issue, "total exFAT directory bytes exceed the bounded 1 GiB parser limit") << k;
  // The third folder read one cluster before it passed the bound; the fourth read none.
  EXPECT_TRUE(w.limits.empty());
}

// Stand-ins for the catalogers of other file systems: one that finds a volume at a given
// offset, one that fails everywhere it is asked.
constexpr uint64_t kForeignOffset = 2048 * 512;

// At any other offset this succeeds with nothing, the answer for a place without such a volume.
// File ids start at 0 again, so the assembly has to renumber them.
common::Result<std::optional<file_catalog::ForeignVolumeCatalog>> foreign_at_offset(
    const source::ReadAt&, uint64_t offset, std::string_view method, uint64_t index) {
  if (offset != kForeignOffset) return std::optional<file_catalog::ForeignVolumeCatalog>();
  file_catalog::ForeignVolumeCatalog c;
  c.volume.volume_index = index;
  c.volume.filesystem = "ntfs";
  c.volume.discovery_method = std::string(method);
  c.directories.push_back({index, "ntfs", "/", file_catalog::EntryState::active, 0, 3, std::nullopt});
  for (uint64_t k = 0; k < 3; ++k) {
    CatalogedFile f;
    f.file_id = k;
    f.volume_index = index;
    f.filesystem = "ntfs";
    f.file_name = "n" + std::to_string(k);
    c.files.push_back(f);
  }
  // The first text is one the exFAT walk uses as well, so the merged list shows whether repeated
  // limits are dropped.
  c.limits = {"file count limit reached", "MFT record limit reached"};
  return std::optional<file_catalog::ForeignVolumeCatalog>(std::move(c));
}

common::Result<std::optional<file_catalog::ForeignVolumeCatalog>> failing(const source::ReadAt&, uint64_t,
                                                                          std::string_view, uint64_t) {
  return common::Error("boot sector unreadable");
}

// The foreign volume lies first on the disk and the exFAT volume second, so the order in the
// report cannot come from the disk layout.
TEST(CatalogAssembly, ExfatVolumesComeFirstAndForeignFilesAreRenumbered) {
  // An MBR disk: a foreign volume in partition 1, an exFAT volume in partition 2.
  ExfatImage volume = exfat_test::make_exfat_image(small_clusters());
  ExfatTree tree(volume);
  for (int k = 0; k < 4; ++k) tree.file(-1, u"c" + std::u16string(1, u'0' + k) + u".txt", 10);
  tree.layout();
  std::vector<uint8_t> disk((2048 + 4096 + 4096) * 512, 0);
  // Type 0x07 is shared by NTFS and exFAT, so the partition table does not tell which of the two
  // lies there.
  exfat_test::write_mbr_entry(disk, 1, 0x07, 2048, 4096);
  exfat_test::write_mbr_entry(disk, 2, 0x07, 2048 + 4096, 4096);
  std::copy(volume.bytes.begin(), volume.bytes.end(), disk.begin() + (2048 + 4096) * 512);
  MemorySource source(disk);
  // HFS+ has no function and leaves no warning, so a null row is passed over. The two failing rows
  // show that an error from one cataloger does not end the whole run.
  const file_catalog::ForeignCatalogerRow rows[] = {
      {"NTFS", foreign_at_offset}, {"FAT", failing}, {"HFS+", nullptr}, {"APFS", failing}};
  auto report = file_catalog::catalog_files(source, "disk\xff.img", 512, rows);
  file_catalog::WalkLimits capped;
  // The bound counts the merged list: four exFAT files leave room for one of the three foreign
  // ones, while both volumes and both root directories stay.
  capped.files = 5;
  auto capped_report = file_catalog::catalog_files(source, "disk.img", 512, rows, capped);
  ASSERT_TRUE(capped_report) << capped_report.error().text();
  EXPECT_EQ(capped_report->files.size(), 5u);
  EXPECT_EQ(capped_report->volumes.size(), 2u);
  EXPECT_EQ(capped_report->directories.size(), 2u);
  EXPECT_EQ(capped_report->summary.limits_reached,
            (std::vector<std::string>{"file count limit reached", "MFT record limit reached"}));
  ASSERT_TRUE(report) << report.error().text();
  // The byte 0xFF is not valid UTF-8 and comes out as U+FFFD, whose three bytes are EF BF BD.
  EXPECT_EQ(report->source.path, "disk\xEF\xBF\xBD.img");
  EXPECT_EQ(report->source.size_bytes, disk.size());
  ASSERT_EQ(report->volumes.size(), 2u);
  EXPECT_EQ(report->volumes[0].filesystem, "exfat");
  EXPECT_EQ(report->volumes[0].volume_index, 1u);
  EXPECT_EQ(report->volumes[0].discovery_method, "mbr_partition_2");
  EXPECT_EQ(report->volumes[1].filesystem, "ntfs");
  EXPECT_EQ(report->volumes[1].volume_index, 2u);
  ASSERT_EQ(report->files.size(), 7u);
  for (size_t k = 0; k < 7; ++k) EXPECT_EQ(report->files[k].file_id, k);
  // Ids 0 to 3 belong to the exFAT files, so the foreign file that came with id 0 now has id 4.
  EXPECT_EQ(report->files[4].file_name, "n0");
  // The raw start is offered to every cataloger; the foreign partition stops at NTFS.
  EXPECT_EQ(report->partition_discovery.warnings,
            (std::vector<std::string>{"FAT probe at byte 0 ignored: boot sector unreadable",
                                      "APFS probe at byte 0 ignored: boot sector unreadable"}));
  EXPECT_EQ(report->summary.limits_reached,
            (std::vector<std::string>{"file count limit reached", "MFT record limit reached"}));
  EXPECT_EQ(report->summary.files_total, 7u);
  EXPECT_EQ(report->limitations.size(), 7u);
}

TEST(CatalogAssembly, RefusesSectorSizesAndReportsEmptySources) {
  MemorySource empty(std::vector<uint8_t>(64 * 1024, 0));
  // 0 and 256 are below the minimum; 768 and 1000 are large enough but not powers of two.
  for (uint64_t bad : {0ull, 256ull, 768ull, 1000ull}) {
    auto r = file_catalog::catalog_files(empty, "x", bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().text(), "sector size must be a power of two of at least 512 bytes");
  }
  auto r = file_catalog::catalog_files(empty, "x", 4096);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_TRUE(r->volumes.empty());
  EXPECT_TRUE(r->files.empty());
  // A source without volumes is a valid result: the summary equals a default one, and the seven
  // limitations are still listed.
  EXPECT_EQ(r->summary, file_catalog::FileCatalogSummary{});
  EXPECT_EQ(r->limitations.size(), 7u);
}

TEST(CatalogAssembly, BrokenExfatProbeIsAWarning) {
  ExfatImage volume = exfat_test::make_exfat_image(small_clusters());
  MemorySource source(volume.bytes);
  // Byte 4096 is the start of sector 8, which the boot checksum has to read.
  source.failing_offset = 4096;  // inside the boot region, past what discovery reads
  auto r = file_catalog::catalog_files(source, "x", 512);
  ASSERT_TRUE(r) << r.error().text();
  ASSERT_EQ(r->partition_discovery.warnings.size(), 1u);
  // rfind with position 0 tests for a prefix, so the source's own wording of the read error is
  // left open.
  EXPECT_EQ(r->partition_discovery.warnings[0].rfind("exFAT probe at byte 0 ignored: ", 0), 0u)
      << r->partition_discovery.warnings[0];
  // A failed read drops the volume, whereas a source that merely ends inside the boot region still
  // gives one from its fields.
  EXPECT_TRUE(r->volumes.empty());
}

}  // namespace exfat_walker_cases
}  // namespace
