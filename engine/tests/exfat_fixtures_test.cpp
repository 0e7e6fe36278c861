// Discovery, geometry and root entry sets of images made by the real tools (sfdisk, mkfs.exfat,
// exfat-fuse; see data/exfat/make-fixtures.sh), checked against what the images are known to
// hold and, where The Sleuth Kit is installed, against mmls, fsstat and fls.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "engine/filesystems/exfat.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace exfat_fixtures_cases {

using test_support::MemorySource;

// What one image is known to hold. The Sleuth Kit tests reuse the same rows for the tool arguments
// and the offset to parse.
struct Fixture {
  const char* file;
  uint64_t sector_size;
  // In discovery order, since the test compares the lists as vectors. Partitions that hold no
  // exFAT volume are listed as well.
  std::vector<std::string> probes;  // method@offset
  // In bytes. Zero means the image is a bare volume without a partition table, which the mmls test
  // relies on to skip it.
  uint64_t exfat_offset;
  std::vector<std::string> root_files;  // name, with " (deleted)" for hypotheses
};

const Fixture kFixtures[] = {
    {"exfat-volume.img.gz", 512, {"raw_volume_start@0"}, 0,
     {"A001.BRAW", "a-long-clip-name-0001.braw", "deleted-clip.braw (deleted)", "empty.txt", "frag-one.mov",
      "frag-two.mov", "after.txt"}},
    {"mbr-exfat.img.gz", 512, {"raw_volume_start@0", "mbr_partition_1@1048576", "mbr_partition_2@9437184"},
     1048576, {"C0001.braw", "erased.braw (deleted)"}},
    {"gpt-exfat.img.gz", 512, {"raw_volume_start@0", "gpt_partition_1@1048576", "gpt_partition_2@4194304"},
     4194304, {"C0001.braw", "erased.braw (deleted)"}},
    {"gpt-4k-exfat.img.gz", 4096, {"raw_volume_start@0", "gpt_partition_1@1048576"}, 1048576,
     {"C0001.braw", "erased.braw (deleted)"}},
};

// Keeps the order of the root directory and marks deleted files in the form used by the table and
// by fls_root_files, so the lists can be compared directly.
std::vector<std::string> root_names(const exfat::ParsedVolume& v) {
  std::vector<std::string> out;
  for (const auto& f : v.root_files) out.push_back(f.file_name + (f.deleted ? " (deleted)" : ""));
  return out;
}

TEST(ExfatFixtures, DiscoveryVolumesAndRootFiles) {
  for (const auto& fx : kFixtures) {
    SCOPED_TRACE(fx.file);
    MemorySource src(load_gz_fixture(std::string("exfat/") + fx.file));
    // The sector size must be the image's own: partition tables count in sectors, and a GPT header
    // sits in the second one, at byte 512 or 4096.
    auto d = exfat::discover_volume_offsets(src, fx.sector_size);
    ASSERT_TRUE(d.ok()) << d.error().text();
    std::vector<std::string> probes;
    for (const auto& p : d->probes) probes.push_back(p.discovery_method + "@" + std::to_string(p.byte_offset));
    EXPECT_EQ(probes, fx.probes);
    EXPECT_TRUE(d->report.warnings.empty());

    std::vector<exfat::ParsedVolume> volumes;
    for (const auto& p : d->probes) {
      auto v = exfat::parse_volume(src, p.byte_offset, p.discovery_method);
      ASSERT_TRUE(v.ok()) << v.error().text();
      // Success without a value means that no exFAT volume starts at this probe, as at offset 0 of
      // a partitioned image. Only a failed result is an error.
      if (v->has_value()) volumes.push_back(std::move(**v));
    }
    // However many probes were tried, exactly one may turn out to be exFAT.
    ASSERT_EQ(volumes.size(), 1u);
    const auto& v = volumes[0];
    EXPECT_EQ(v.volume_offset_bytes, fx.exfat_offset);
    EXPECT_EQ(v.bytes_per_sector, fx.sector_size);
    ASSERT_TRUE(v.allocation_bitmap.has_value()) << v.allocation_bitmap_error.value_or("");
    EXPECT_FALSE(v.root_directory_file_entry_error.has_value());
    // Order and duplicates count here, unlike in the comparison with fls below.
    EXPECT_EQ(root_names(v), fx.root_files);
  }
}

TEST(ExfatFixtures, ContiguousAndFragmentedFilesOfTheVolume) {
  MemorySource src(load_gz_fixture("exfat/exfat-volume.img.gz"));
  auto v = exfat::parse_volume(src, 0, "raw_volume_start");
  ASSERT_TRUE(v.ok() && v->has_value());
  std::map<std::string, exfat::RootFileCandidate> by_name;
  for (const auto& f : (*v)->root_files) by_name[f.file_name] = f;
  // no_fat_chain marks a file stored in consecutive clusters; the fragmented one has to be
  // followed through the FAT.
  EXPECT_TRUE(by_name["A001.BRAW"].no_fat_chain);
  EXPECT_EQ(by_name["A001.BRAW"].data_length_bytes, 65536u);
  EXPECT_FALSE(by_name["frag-one.mov"].no_fat_chain);
  EXPECT_EQ(by_name["empty.txt"].data_length_bytes, 0u);
  EXPECT_EQ(by_name["empty.txt"].first_cluster, 0u);
  EXPECT_EQ(by_name["deleted-clip.braw"].checksum_validation_method, "restored_in_use_bits_hypothesis");
  // The clip's first cluster holds what the script wrote.
  auto first = exfat::cluster_offset(exfat::geometry_of(**v), by_name["A001.BRAW"].first_cluster);
  ASSERT_TRUE(first.ok());
  // Sized to the expected text: 4 letters and digits, 3 spaces, 8 digits and the newline make 16
  // bytes.
  std::string head(16, '\0');
  ASSERT_TRUE(src.read_exact_at(*first, std::span(reinterpret_cast<uint8_t*>(head.data()), head.size())).ok());
  EXPECT_EQ(head, "a001   00000001\n");
}

// --- agreement with The Sleuth Kit -----------------------------------------------------------

bool sleuthkit_present() {
  return tool_available("mmls") && tool_available("fsstat") && tool_available("fls");
}

std::string tsk_missing() { return "The Sleuth Kit (mmls, fsstat, fls) is not installed; scripts/setup installs it"; }

// Keeps the scratch directory together with the path inside it, so the directory object lives as
// long as the caller still hands the path to a tool.
struct ImageFile {
  test_support::ScratchDir dir;
  std::string path;
};

// The external tools need a real file, while the parser reads the same unpacked bytes from memory.
std::unique_ptr<ImageFile> unpack(const Fixture& fx) {
  auto f = std::make_unique<ImageFile>();
  auto bytes = load_gz_fixture(std::string("exfat/") + fx.file);
  f->path = f->dir.write("image.img", bytes);
  return f;
}

// The start sectors of mmls's partition rows (not "Meta", not unallocated).
std::set<uint64_t> mmls_starts(const std::string& text) {
  std::set<uint64_t> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string index, slot;
    uint64_t start = 0;
    // Lines whose third word is no number, such as column headings, fail here and are skipped.
    // Starts are zero-padded but read as decimal: 0000002048 gives 2048.
    if (!(row >> index >> slot >> start)) continue;
    // Row indexes end in a colon, as in "002:". That drops a line like "Offset Sector: 0", which
    // does have a number as its third word.
    if (index.empty() || index.back() != ':' || slot == "Meta" || slot == "-------") continue;
    out.insert(start);
  }
  return out;
}

// "key: value" lines of fsstat, keyed by their text before ": " with the leading stars dropped.
std::map<std::string, std::string> fsstat_fields(const std::string& text) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    // Nested items are printed with leading stars, so "** FAT 1" becomes "FAT 1".
    key.erase(0, key.find_first_not_of("* "));
    // emplace leaves an existing key alone, so the first value wins if a key is repeated.
    out.emplace(key, line.substr(colon + 2));
  }
  return out;
}

// Reads "first - last", where last is inclusive. Text that doesn't parse, including an empty
// string for a missing field, leaves zeros for what could not be read.
std::pair<uint64_t, uint64_t> sector_range(const std::string& text) {
  std::istringstream in(text);
  uint64_t a = 0, b = 0;
  char dash = 0;
  in >> a >> dash >> b;
  return {a, b};
}

// Arguments for fsstat and fls to find the volume in the image. The offset is in sectors, not
// bytes: 1048576 becomes 2048 with 512-byte sectors, but 256 with 4096-byte ones, where -b is
// passed too.
std::vector<std::string> tsk_volume_args(const Fixture& fx) {
  std::vector<std::string> args;
  if (fx.sector_size != 512) args.insert(args.end(), {"-b", std::to_string(fx.sector_size)});
  if (fx.exfat_offset != 0) args.insert(args.end(), {"-o", std::to_string(fx.exfat_offset / fx.sector_size)});
  return args;
}

TEST(ExfatSleuthKitAgreement, DiscoveryAgreesWithMmls) {
  if (!sleuthkit_present()) GTEST_SKIP() << tsk_missing();
  for (const auto& fx : kFixtures) {
    if (fx.exfat_offset == 0) continue;  // no partition table
    SCOPED_TRACE(fx.file);
    auto image = unpack(fx);
    std::vector<std::string> argv = {"mmls"};
    if (fx.sector_size != 512) argv.insert(argv.end(), {"-b", std::to_string(fx.sector_size)});
    argv.push_back(image->path);
    auto out = run_tool(argv);
    ASSERT_TRUE(out.has_value());
    std::set<uint64_t> tsk;
    // mmls reports sectors and discovery reports bytes. Sector 256 of the 4096-byte image becomes
    // 1048576.
    for (uint64_t s : mmls_starts(*out)) tsk.insert(s * fx.sector_size);

    MemorySource src(load_gz_fixture(std::string("exfat/") + fx.file));
    auto d = exfat::discover_volume_offsets(src, fx.sector_size);
    ASSERT_TRUE(d.ok());
    std::set<uint64_t> ours;
    for (const auto& p : d->probes) {
      // The probe at the start of the image is tried regardless of any table, so it has no row in
      // mmls.
      if (p.discovery_method != "raw_volume_start") ours.insert(p.byte_offset);
    }
    EXPECT_EQ(ours, tsk);
    // Two empty sets would also be equal, so at least one partition must have been found.
    EXPECT_FALSE(ours.empty());
  }
}

TEST(ExfatSleuthKitAgreement, GeometryAgreesWithFsstat) {
  if (!sleuthkit_present()) GTEST_SKIP() << tsk_missing();
  for (const auto& fx : kFixtures) {
    SCOPED_TRACE(fx.file);
    auto image = unpack(fx);
    std::vector<std::string> argv = {"fsstat"};
    for (auto& a : tsk_volume_args(fx)) argv.push_back(a);
    argv.push_back(image->path);
    auto out = run_tool(argv);
    ASSERT_TRUE(out.has_value());
    auto f = fsstat_fields(*out);

    MemorySource src(load_gz_fixture(std::string("exfat/") + fx.file));
    // Parses at the known offset without discovery, so a failure here concerns the geometry alone.
    // The method text is only a label.
    auto parsed = exfat::parse_volume(src, fx.exfat_offset, "probe");
    ASSERT_TRUE(parsed.ok() && parsed->has_value());
    const auto& v = **parsed;
    // A field that fsstat did not print reads as an empty string and fails the comparison.
    EXPECT_EQ(f["Sector Size"], std::to_string(v.bytes_per_sector));
    EXPECT_EQ(f["Cluster Size"], std::to_string(v.cluster_size_bytes));
    EXPECT_EQ(f["Number of FATs"], std::to_string(v.number_of_fats));
    // Cluster numbers begin at 2, so the last is count + 1: 20 clusters run from 2 to 21. Widening
    // first keeps the addition from wrapping.
    EXPECT_EQ(f["Cluster Range"], "2 - " + std::to_string(uint64_t{v.cluster_count} + 1));
    EXPECT_EQ(f["Partition Offset"], std::to_string(v.partition_offset_sectors_recorded));
    const auto heap = sector_range(f["Cluster Heap"]);
    EXPECT_EQ(heap.first, v.cluster_heap_offset_sectors);
    // fsstat ends the heap at the last sector of the volume, inclusive, so one more gives the
    // length.
    EXPECT_EQ(heap.second + 1, v.volume_length_sectors);
    const auto fat = sector_range(f["FAT 1"]);
    EXPECT_EQ(fat.first, v.fat_offset_sectors);
    // Both ends belong to the range: sectors 128 to 159 are 159 - 128 + 1 = 32.
    EXPECT_EQ(fat.second - fat.first + 1, v.fat_length_sectors);
    const auto root = sector_range(f["Root Directory"]);
    // Cluster 2 is the first of the heap, hence the 2 taken off. With 8 sectors per cluster, root
    // cluster 5 starts 24 sectors into the heap.
    EXPECT_EQ(root.first, v.cluster_heap_offset_sectors +
                              uint64_t{v.first_cluster_of_root_directory - 2} * v.sectors_per_cluster);
  }
}

// Root directory files of `fls -r -p [-d]`: regular files without a folder in their path,
// without TSK's own metadata files and the volume label.
std::vector<std::string> fls_root_files(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    // "r/r" marks a regular file in both the name and the metadata column; the name follows the
    // tab.
    if (line.rfind("r/r ", 0) != 0 || tab == std::string::npos) continue;
    const std::string name = line.substr(tab + 1);
    // Because -p prints full paths, a slash means the file lies in a folder. TSK's own entries
    // begin with a dollar sign.
    if (name.find('/') != std::string::npos || name.rfind("$", 0) == 0 ||
        name.find("(Volume Label Entry)") != std::string::npos) {
      continue;
    }
    // fls puts a star between the type and the address of a deleted entry; it becomes the suffix
    // used for our own names.
    out.push_back(name + (line.find(" * ") != std::string::npos ? " (deleted)" : ""));
  }
  return out;
}

TEST(ExfatSleuthKitAgreement, RootEntrySetsAgreeWithFls) {
  if (!sleuthkit_present()) GTEST_SKIP() << tsk_missing();
  for (const auto& fx : kFixtures) {
    SCOPED_TRACE(fx.file);
    auto image = unpack(fx);
    std::vector<std::string> all = {"fls", "-r", "-p"};
    for (auto& a : tsk_volume_args(fx)) all.push_back(a);
    // Copied before the image path is added, so that -d stands among the options and the path
    // comes last in both commands.
    std::vector<std::string> deleted = all;
    deleted.push_back("-d");
    all.push_back(image->path);
    deleted.push_back(image->path);
    auto all_out = run_tool(all);
    auto deleted_out = run_tool(deleted);
    ASSERT_TRUE(all_out.has_value() && deleted_out.has_value());

    MemorySource src(load_gz_fixture(std::string("exfat/") + fx.file));
    auto parsed = exfat::parse_volume(src, fx.exfat_offset, "probe");
    ASSERT_TRUE(parsed.ok() && parsed->has_value());
    // Multisets ignore the order of listing but still count repeats, so a name reported twice on
    // one side only is a difference.
    std::multiset<std::string> ours, ours_deleted;
    for (const auto& f : (*parsed)->root_files) {
      ours.insert(f.file_name + (f.deleted ? " (deleted)" : ""));
      if (f.deleted) ours_deleted.insert(f.file_name + " (deleted)");
    }
    auto tsk_all = fls_root_files(*all_out);
    auto tsk_deleted = fls_root_files(*deleted_out);
    EXPECT_EQ(ours, std::multiset<std::string>(tsk_all.begin(), tsk_all.end()));
    // Checks the deleted files on their own against -d, which lists nothing else.
    EXPECT_EQ(ours_deleted, std::multiset<std::string>(tsk_deleted.begin(), tsk_deleted.end()));
    // Each fixture holds a deleted file, so agreement on an empty list would mean that both sides
    // missed it.
    EXPECT_FALSE(ours_deleted.empty());
  }
}

}  // namespace exfat_fixtures_cases
}  // namespace
