// MBR and GPT discovery of volume probes, from byte-level tables.
#include <fcntl.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/json.h"
#include "engine/filesystems/crc32.h"
#include "engine/filesystems/exfat.h"
#include "support/exfat_image_builder.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace partition_discovery_cases {

using exfat_test::GptEntrySpec;
using exfat_test::GptSpec;
using test_support::MemorySource;

// Joins each probe's method and byte offset, in the order of discovery, so one comparison checks
// the names, the offsets, the order and the number of probes. An MBR entry 1 at sector 8 of 512
// bytes gives "mbr_partition_1@4096".
std::vector<std::string> methods(const exfat::PartitionDiscovery& d) {
  std::vector<std::string> out;
  for (const auto& p : d.probes) out.push_back(p.discovery_method + "@" + std::to_string(p.byte_offset));
  return out;
}

// Runs discovery over bytes held in memory. The source is gone when this returns, so callers use
// only what the result itself holds.
exfat::PartitionDiscovery discover(std::vector<uint8_t> bytes, uint64_t sector = 512) {
  MemorySource src(std::move(bytes));
  auto d = exfat::discover_volume_offsets(src, sector);
  // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. On failure
  // the caller gets an empty discovery, whose missing probes then fail its own comparison. error()
  // is asked for only when there is one.
  EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.error().text());
  return d.ok() ? std::move(d).value() : exfat::PartitionDiscovery{};
}

TEST(PartitionDiscovery, SmallSourcesAndMbrEntries) {
  // Shorter than one sector: only the raw start, nothing examined.
  auto tiny = discover(std::vector<uint8_t>(511, 0));
  EXPECT_EQ(methods(tiny), std::vector<std::string>{"raw_volume_start@0"});
  EXPECT_FALSE(tiny.report.mbr_signature_present);
  EXPECT_FALSE(tiny.report.gpt_signature_present);

  // One sector: the MBR is examined, the GPT cannot be.
  std::vector<uint8_t> one(512, 0);
  // The arguments after the buffer are the entry number from 1 to 4, the type, the first sector
  // and the sector count. The call also leaves a valid boot signature, which the check on this
  // otherwise zeroed sector relies on.
  exfat_test::write_mbr_entry(one, 1, 0x07, 1, 10);
  std::memcpy(one.data() + 8, "EFI PART", 8);  // not at LBA 1: ignored
  auto d1 = discover(one);
  EXPECT_TRUE(d1.report.mbr_signature_present);
  EXPECT_EQ(d1.report.mbr_partition_candidates, 0u);  // offset 512 is not inside 512 bytes
  EXPECT_FALSE(d1.report.gpt_signature_present);

  // Every type but 0x00 and 0xEE is a candidate; zero starts, zero counts, starts beyond the
  // source are not.
  std::vector<uint8_t> disk(64 * 512, 0);
  // Entry 1 starts at 8 * 512 = 4096 and entry 4 at 40 * 512 = 20480. Entry 2 falls out for its
  // type and entry 3 for its zero count, and the probes keep the numbers of their table slots.
  exfat_test::write_mbr_entry(disk, 1, 0x83, 8, 4);
  exfat_test::write_mbr_entry(disk, 2, 0x00, 16, 4);
  exfat_test::write_mbr_entry(disk, 3, 0x07, 32, 0);
  exfat_test::write_mbr_entry(disk, 4, 0x07, 40, 8);
  auto d = discover(disk);
  EXPECT_EQ(methods(d), (std::vector<std::string>{"raw_volume_start@0", "mbr_partition_1@4096",
                                                   "mbr_partition_4@20480"}));
  EXPECT_EQ(d.report.mbr_partition_candidates, 2u);
  EXPECT_EQ(d.report.volume_probe_offsets, (std::vector<uint64_t>{0, 4096, 20480}));

  // Sector 64 is byte 32768, exactly the length of the disk, so the bound on a start is exclusive.
  // Of the entries that give no probe here, only this one is named in skipped; the zero start and
  // the zero count are passed over quietly.
  exfat_test::write_mbr_entry(disk, 4, 0x0C, 64, 8);  // starts at the source's end
  exfat_test::write_mbr_entry(disk, 1, 0x0C, 0, 8);   // first sector 0
  const auto past_end = discover(disk);
  EXPECT_EQ(methods(past_end), std::vector<std::string>{"raw_volume_start@0"});
  // A partition the source ends before is named, not dropped in silence.
  ASSERT_EQ(past_end.skipped.size(), 1u);
  EXPECT_EQ(past_end.skipped[0].what, "MBR partition 4");
  EXPECT_EQ(past_end.skipped[0].offset_bytes, 64u * 512);

  // Without the boot signature the table is ignored.
  disk[510] = 0;
  exfat_test::write_mbr_entry(disk, 2, 0x07, 8, 4);
  // Writing the entry restored the signature, so it has to be cleared again. Entry 2 is otherwise
  // valid, at sector 8 with 4 sectors, so only the missing signature can keep it out of the
  // probes.
  disk[510] = 0;
  auto unsigned_disk = discover(disk);
  EXPECT_FALSE(unsigned_disk.report.mbr_signature_present);
  EXPECT_EQ(unsigned_disk.probes.size(), 1u);
}

TEST(PartitionDiscovery, GptBehindProtectiveMbr) {
  std::vector<uint8_t> disk(200 * 512, 0);
  // The protective entry has type 0xEE and covers the disk after sector 0. It must not count as an
  // MBR candidate, or the whole GPT disk would be offered as a partition.
  exfat_test::write_mbr_entry(disk, 1, 0xEE, 1, 199);
  GptSpec spec;
  // Each entry is a first and a last sector. The second starts at 0, the third ends before it
  // starts and the fourth has its flag off, so 1 and 5 remain. Numbers follow the slot in the
  // table, not the survivors: the fifth entry is gpt_partition_5 at 120 * 512 = 61440.
  spec.entries = {{40, 79}, {0, 10}, {90, 80}, {100, 120, false}, {120, 150}};
  exfat_test::write_gpt(disk, spec);
  auto d = discover(disk);
  EXPECT_EQ(methods(d), (std::vector<std::string>{"raw_volume_start@0", "gpt_partition_1@20480",
                                                   "gpt_partition_5@61440"}));
  EXPECT_EQ(d.report.mbr_partition_candidates, 0u);
  EXPECT_TRUE(d.report.gpt_signature_present);
  EXPECT_TRUE(d.report.gpt_header_crc_valid);
  EXPECT_TRUE(d.report.gpt_partition_array_crc_valid);
  EXPECT_EQ(d.report.gpt_partition_candidates, 2u);
  EXPECT_TRUE(d.report.warnings.empty());
}

TEST(PartitionDiscovery, PrimaryGptFailingItsCheckGivesWayToTheBackup) {
  struct Case {
    const char* name;
    // An absolute byte offset on the disk: 512 + 40 lies in the header at LBA 1, 1024 + 40 in the
    // first entry of the array at LBA 2.
    uint64_t byte_to_flip;  // 0: LBA 1 zeroed instead
    // The expected flags describe the primary copy, even in the cases where the backup supplies
    // the partitions.
    bool header_ok, array_ok;
    bool backup;
    const char* warning;  // its beginning
  };
  // With a backup the warning says that the primary was not taken; without one the damaged primary
  // is still used and called unverified.
  for (const Case& c : {Case{"header", 512 + 40, false, true, true, "primary GPT not taken: GPT header CRC mismatch"},
                        Case{"array", 1024 + 40, true, false, true, "primary GPT not taken: GPT partition array CRC"},
                        Case{"LBA 1 zeroed", 0, false, false, true, "primary GPT not taken: no GPT header at LBA 1"},
                        Case{"header, no backup", 512 + 40, false, true, false, "GPT unverified: GPT header CRC"},
                        Case{"array, no backup", 1024 + 40, true, false, false, "GPT unverified: GPT partition array"}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> disk(200 * 512, 0);
    GptSpec spec;
    spec.entries = {{40, 79}};
    exfat_test::write_gpt(disk, spec);
    if (c.backup) exfat_test::write_backup_gpt(disk, spec);
    if (c.byte_to_flip == 0) {
      // Only the header sector is cleared. The array at LBA 2 stays, but nothing points to it any
      // more, so the partition has to come from the backup.
      std::fill_n(disk.begin() + 512, 512, 0);
    } else {
      // One flipped bit breaks the CRC but leaves the partition's start alone. In the array it
      // changes the last sector of entry 1 from 79 to 78, so the expected probe at 40 * 512 =
      // 20480 is the same in every case.
      disk[c.byte_to_flip] ^= 1;
    }
    auto d = discover(disk);
    // A probe is a candidate the volume readers check: the partition is offered either way.
    EXPECT_EQ(methods(d), (std::vector<std::string>{"raw_volume_start@0", "gpt_partition_1@20480"}));
    EXPECT_EQ(d.report.gpt_signature_present, c.byte_to_flip != 0);
    EXPECT_EQ(d.report.gpt_header_crc_valid, c.header_ok);
    EXPECT_EQ(d.report.gpt_partition_array_crc_valid, c.array_ok);
    EXPECT_EQ(d.report.gpt_partition_candidates, 1u);
    ASSERT_EQ(d.report.warnings.size(), 1u);
    // rfind with position 0 can match only at the start of the string, so this tests for a prefix.
    EXPECT_EQ(d.report.warnings[0].rfind(c.warning, 0), 0u) << d.report.warnings[0];
    ASSERT_EQ(d.skipped.size(), 1u);
    EXPECT_EQ(d.skipped[0].what, "primary GPT");
  }
  // A disk cut short before its second partition: the first is a probe, the second is named.
  {
    std::vector<uint8_t> disk(200 * 512, 0);
    GptSpec spec;
    // The disk has 200 sectors and the second partition starts at 300, so it lies wholly past the
    // end. The table itself is intact, which is why skipped names the partition and not the
    // primary GPT.
    spec.entries = {{40, 79}, {300, 399}};
    exfat_test::write_gpt(disk, spec);
    auto d = discover(disk);
    EXPECT_EQ(methods(d), (std::vector<std::string>{"raw_volume_start@0", "gpt_partition_1@20480"}));
    ASSERT_EQ(d.skipped.size(), 1u);
    EXPECT_EQ(d.skipped[0].what, "GPT partition 2");
  }
  // Neither copy: no table at LBA 1 and none at the end gives nothing and says nothing.
  std::vector<uint8_t> blank(200 * 512, 0);
  // An absent primary header is worth a warning only when a backup shows that there was a table,
  // as in the zeroed case above.
  auto d = discover(blank);
  EXPECT_EQ(d.probes.size(), 1u);
  EXPECT_TRUE(d.report.warnings.empty());
  EXPECT_TRUE(d.skipped.empty());
}

TEST(PartitionDiscovery, GptDefectsBecomeOneWarning) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*damage)(GptSpec&);
    const char* warning;
  };
  // The cases sit just past the limits or overflow the arithmetic. 131073 entries of 128 bytes are
  // 16777344 bytes, one entry over 16 MiB. Sector 2^60 times 512 does not fit in 64 bits.
  // UINT64_MAX / 512 times 512 is 2^64 - 512, which fits, but adding the array's length does not.
  // Sector 190 of 200 leaves 5120 bytes, too few for the array.
  const Case cases[] = {
      {"header too small", [](GptSpec& s) { s.header_size = 91; }, "GPT ignored: invalid GPT header size 91"},
      {"header above sector", [](GptSpec& s) { s.header_size = 513; }, "GPT ignored: invalid GPT header size 513"},
      {"no entries", [](GptSpec& s) { s.entry_count = 0; }, "GPT ignored: invalid GPT partition entry geometry"},
      {"entry too small", [](GptSpec& s) { s.entry_size = 120; }, "GPT ignored: invalid GPT partition entry geometry"},
      {"entry not multiple of 8", [](GptSpec& s) { s.entry_size = 132; }, "GPT ignored: invalid GPT partition entry geometry"},
      {"array too large", [](GptSpec& s) { s.entry_count = 131073; },
       "GPT ignored: GPT partition array exceeds the bounded parser limit"},
      {"array offset overflow", [](GptSpec& s) { s.array_lba = uint64_t{1} << 60; },
       "GPT ignored: GPT partition array offset overflow"},
      {"array end overflow", [](GptSpec& s) { s.array_lba = (UINT64_MAX / 512); },
       "GPT ignored: GPT partition array end overflow"},
      {"array beyond source", [](GptSpec& s) { s.array_lba = 190; },
       "GPT ignored: GPT partition array exceeds source bounds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> disk(200 * 512, 0);
    // An ordinary MBR partition at 100 * 512 = 51200. It shows below that a refused GPT costs only
    // the GPT's own partitions: the one at sector 40 is missing from the probes.
    exfat_test::write_mbr_entry(disk, 1, 0x07, 100, 50);
    GptSpec good;
    good.entries = {{40, 79}};
    exfat_test::write_gpt(disk, good);
    // Rewrite only the header fields, so that no array is written outside the disk.
    GptSpec bad = good;
    c.damage(bad);
    exfat_test::put32(disk, 512 + 12, bad.header_size);
    exfat_test::put64(disk, 512 + 72, bad.array_lba);
    exfat_test::put32(disk, 512 + 80, bad.entry_count);
    exfat_test::put32(disk, 512 + 84, bad.entry_size);
    // The CRC is made to match again, so the damaged field and not a checksum mismatch is what
    // gets reported. It covers header_size bytes, so it is left alone when that size is itself out
    // of range.
    if (bad.header_size >= 92 && bad.header_size <= 512) exfat_test::refresh_gpt_header_crc(disk, 512);
    auto d = discover(disk);
    EXPECT_EQ(d.report.warnings, std::vector<std::string>{c.warning});
    EXPECT_TRUE(d.report.gpt_signature_present);
    // Both flags stay false for an ignored table, even where the header CRC was made to match
    // above.
    EXPECT_FALSE(d.report.gpt_header_crc_valid);
    EXPECT_FALSE(d.report.gpt_partition_array_crc_valid);
    // Discovery goes on with what it had.
    EXPECT_EQ(methods(d), (std::vector<std::string>{"raw_volume_start@0", "mbr_partition_1@51200"}));
  }
}

TEST(PartitionDiscovery, SameStartFromMbrAndGptKeepsTheMbrProbe) {
  std::vector<uint8_t> disk(200 * 512, 0);
  // Sector 40 is also where the first GPT entry starts. The MBR is taken first, so its probe
  // stands and the GPT's duplicate is dropped.
  exfat_test::write_mbr_entry(disk, 2, 0x07, 40, 40);
  GptSpec spec;
  spec.entries = {{40, 79}, {100, 150}};
  exfat_test::write_gpt(disk, spec);
  auto d = discover(disk);
  EXPECT_EQ(methods(d), (std::vector<std::string>{"raw_volume_start@0", "mbr_partition_2@20480",
                                                   "gpt_partition_2@51200"}));
  EXPECT_EQ(d.report.mbr_partition_candidates, 1u);
  // Candidates are counted before duplicates are dropped: two here, though only one GPT probe is
  // listed.
  EXPECT_EQ(d.report.gpt_partition_candidates, 2u);
}

TEST(PartitionDiscovery, LargeLogicalSectors) {
  std::vector<uint8_t> disk(64 * 4096, 0);
  // Sector numbers scale with the size passed to discover: 10 * 4096 = 40960, and the GPT entry at
  // 20 * 4096 = 81920. The GPT header also moves, since LBA 1 is now byte 4096.
  exfat_test::write_mbr_entry(disk, 1, 0x07, 10, 4);
  GptSpec spec;
  spec.sector_size = 4096;
  spec.entries = {{20, 30}};
  exfat_test::write_gpt(disk, spec);
  auto d = discover(disk, 4096);
  EXPECT_EQ(methods(d), (std::vector<std::string>{"raw_volume_start@0", "mbr_partition_1@40960",
                                                   "gpt_partition_1@81920"}));
  EXPECT_EQ(d.report.logical_sector_size_bytes, 4096u);
}

TEST(PartitionDiscovery, ReadFailureOfTheFirstSectorsIsAnError) {
  // Byte 100 lies in the MBR sector and byte 600 in the GPT header sector. A read that fails there
  // fails the whole discovery, unlike a damaged table, which leaves a warning.
  for (uint64_t failing : {uint64_t{100}, uint64_t{600}}) {
    MemorySource src(std::vector<uint8_t>(4096, 0));
    src.failing_offset = failing;
    auto d = exfat::discover_volume_offsets(src, 512);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().kind, common::ErrorKind::io);
  }
}

// A read-only source over a file, so that a GPT array of 16 MiB can sit in a sparse file.
class FileReader : public source::ReadAt {
 public:
  explicit FileReader(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~FileReader() override { close(fd_); }
  // pread may return fewer bytes than asked for, so the loop continues at offset + done until the
  // buffer is full. A return of 0 is the end of the file and counts as an error, like a failed
  // read.
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    size_t done = 0;
    while (done < buffer.size()) {
      ssize_t n = pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
      if (n <= 0) return common::Error("short read", common::ErrorKind::io);
      done += static_cast<size_t>(n);
    }
    return common::ok();
  }
  // Seeking to the end yields the size. It moves the descriptor's position, which does not disturb
  // the reads because pread takes its own offset.
  uint64_t len() const override {
    off_t end = lseek(fd_, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
  }

 private:
  int fd_;
};

TEST(PartitionDiscovery, GptArrayOfSixteenMebibytesIsTheLimit) {
  test_support::ScratchDir dir;
  // 131072 * 128 is 16777216 bytes, exactly 16 MiB and still accepted; one more entry goes over.
  for (uint32_t entries : {131072u, 131073u}) {
    SCOPED_TRACE(entries);
    const uint64_t array_bytes = uint64_t{entries} * 128;
    // Header and first entry in memory; the rest of the array is a hole of zeros.
    std::vector<uint8_t> head(3 * 512, 0);
    exfat_test::write_mbr_entry(head, 1, 0xEE, 1, 0xFFFFFFFF);
    std::memcpy(head.data() + 512, "EFI PART", 8);
    exfat_test::put32(head, 512 + 12, 92);
    exfat_test::put64(head, 512 + 72, 2);
    exfat_test::put32(head, 512 + 80, entries);
    exfat_test::put32(head, 512 + 84, 128);
    // A type GUID that is all zeros marks an unused entry, so one nonzero byte puts this entry in
    // use. The others stay zero, which leaves a single candidate.
    head[1024] = 0xA2;
    // The largest array ends at sector 32770, so a start at 40000 lies behind it and inside the
    // extended file.
    exfat_test::put64(head, 1024 + 32, 40000);
    exfat_test::put64(head, 1024 + 40, 40010);
    // The full array is built only to compute its CRC. Over the limit it stays empty and its CRC
    // field stays unset, as the size alone must refuse the table.
    std::vector<uint8_t> array(array_bytes <= (16u << 20) ? array_bytes : 0, 0);
    if (!array.empty()) {
      std::copy(head.begin() + 1024, head.end(), array.begin());
      exfat_test::put32(head, 512 + 88, bounded::crc32(array));
    }
    // This comes after the array CRC is stored at offset 88, because the header CRC covers that
    // field.
    exfat_test::refresh_gpt_header_crc(head, 512);
    const std::string path = dir.write("sparse-" + std::to_string(entries) + ".img", head);
    // Extending the file leaves a hole that reads as zeros, the same bytes the array CRC was
    // computed over.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(1024 + array_bytes + (64u << 20))), 0);
    FileReader src(path);
    auto d = exfat::discover_volume_offsets(src, 512);
    ASSERT_TRUE(d.ok());
    if (entries == 131072) {
      EXPECT_TRUE(d->report.warnings.empty());
      EXPECT_TRUE(d->report.gpt_partition_array_crc_valid);
      EXPECT_EQ(d->report.gpt_partition_candidates, 1u);
    } else {
      EXPECT_EQ(d->report.warnings,
                std::vector<std::string>{"GPT ignored: GPT partition array exceeds the bounded parser limit"});
    }
  }
}

TEST(PartitionDiscovery, ReportJsonRoundTrip) {
  exfat::PartitionDiscoveryReport r;
  r.logical_sector_size_bytes = 512;
  r.mbr_signature_present = true;
  r.mbr_partition_candidates = 1;
  r.volume_probe_offsets = {0, 1048576};
  r.warnings = {"GPT ignored: invalid GPT header size 91"};
  const std::string text = json::write_pretty(exfat::to_json(r));
  // The whole text is fixed, so field names, their order, the indentation and the final newline
  // are all part of the check.
  EXPECT_EQ(text,
            "{\n"
            "  \"logical_sector_size_bytes\": 512,\n"
            "  \"mbr_signature_present\": true,\n"
            "  \"mbr_partition_candidates\": 1,\n"
            "  \"gpt_signature_present\": false,\n"
            "  \"gpt_header_crc_valid\": false,\n"
            "  \"gpt_partition_array_crc_valid\": false,\n"
            "  \"gpt_partition_candidates\": 0,\n"
            "  \"volume_probe_offsets\": [\n"
            "    0,\n"
            "    1048576\n"
            "  ],\n"
            "  \"warnings\": [\n"
            "    \"GPT ignored: invalid GPT header size 91\"\n"
            "  ]\n"
            "}\n");
  auto back = exfat::partition_discovery_report_from_json(json::parse(text).value());
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(back->volume_probe_offsets, r.volume_probe_offsets);
  EXPECT_EQ(back->warnings, r.warnings);
  EXPECT_TRUE(back->mbr_signature_present);

  // A field that is absent is an error and is not filled with its default.
  auto missing = exfat::partition_discovery_report_from_json(json::parse("{\"logical_sector_size_bytes\": 512}").value());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().text().find("missing field"), std::string::npos);
  auto not_object = exfat::partition_discovery_report_from_json(json::parse("[1]").value());
  ASSERT_FALSE(not_object.ok());
  EXPECT_NE(not_object.error().text().find("struct PartitionDiscoveryReport"), std::string::npos);
}

}  // namespace partition_discovery_cases
}  // namespace
