// The NTFS primitives: boot sector rules, update sequence repair, record parsing, data runs,
// stream extents and times.
#include "engine/filesystems/ntfs.h"

#include <gtest/gtest.h>

#include "common/bounded.h"
#include "support/exfat_image_builder.h"
#include "support/memory_source.h"
#include "support/ntfs_image_builder.h"

namespace {
namespace ntfs_cases {

using exfat_test::put16;
using exfat_test::put64;
using ntfs_test::encode_runs;
using ntfs_test::Run;
using test_support::MemorySource;

// Cuts a built volume of 64 clusters down to its first 512 bytes. Each call gives a fresh valid
// sector, so a test can change one field and know that field caused the result.
std::vector<uint8_t> boot_sector() {
  auto volume = ntfs_test::make_volume(64, 16);
  volume.bytes.resize(512);
  return volume.bytes;
}

TEST(NtfsBootSector, AcceptedGeometry) {
  auto boot = boot_sector();
  // The second argument is where the volume starts on its source. It comes back in the geometry,
  // and mft_offset adds it: 1 MiB + cluster 4 * 4096.
  auto g = ntfs::parse_boot_sector(boot, 1 << 20);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->volume_offset_bytes, 1u << 20);
  EXPECT_EQ(g->bytes_per_sector, 512u);
  EXPECT_EQ(g->cluster_size_bytes, 4096u);
  EXPECT_EQ(g->cluster_count, 64u);
  EXPECT_EQ(g->mft_first_cluster, 4u);
  EXPECT_EQ(g->record_size_bytes, 1024u);
  EXPECT_EQ(ntfs::mft_offset(*g), (1u << 20) + 4 * 4096u);

  boot[0x0D] = 0xF4;  // 2^12 sectors per cluster
  // 409,600 sectors at 4,096 to the cluster make the 100 clusters expected below.
  put64(boot, 0x28, 4096 * 100);
  boot[0x40] = 2;  // two clusters per record: too large
  EXPECT_FALSE(ntfs::parse_boot_sector(boot, 0));
  // Read as a signed byte this is -10, meaning 2^10 = 1024 bytes whatever the cluster size, so the
  // large cluster no longer matters.
  boot[0x40] = 0xF6;
  g = ntfs::parse_boot_sector(boot, 0);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->cluster_size_bytes, 4096u * 512);
  EXPECT_EQ(g->cluster_count, 100u);
  EXPECT_EQ(g->record_size_bytes, 1024u);
}

TEST(NtfsBootSector, RefusedFieldsMeanNotNtfs) {
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  // Each row spoils one field. Words are little-endian, so {0, 0x20} is 8192. A record size byte
  // above 0x7F is a negative power: 0xF8 is -8, so 256 bytes, and 0xEF is -17, so 128 KiB.
  // Clusters run from 0 to 63, so 64 is the first $MFT position outside the volume.
  const Case cases[] = {
      {"OEM identifier", 3, {'N', 'T', 'F', 'S', ' ', ' ', ' ', 'X'}},
      {"boot signature", 0x1FE, {0x55, 0xAB}},
      {"200 bytes per sector", 0x0B, {200, 0}},
      {"8192 bytes per sector", 0x0B, {0, 0x20}},
      {"256 bytes per sector held in the low byte", 0x0B, {0, 1}},  // 256 is allowed
      {"0 sectors per cluster", 0x0D, {0}},
      {"0 total sectors", 0x28, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"$MFT at the cluster count", 0x30, {64, 0, 0, 0, 0, 0, 0, 0}},
      {"256-byte records", 0x40, {0xF8}},
      {"128 KiB records", 0x40, {0xEF}},
  };
  for (const Case& c : cases) {
    auto boot = boot_sector();
    std::copy(c.bytes.begin(), c.bytes.end(), boot.begin() + c.at);
    // One row is expected to pass, and it is picked by its label: rewording that label turns its
    // expectation around. "256-byte records" does not match, because of its hyphen.
    const bool allowed = std::string(c.what).starts_with("256 bytes");
    EXPECT_EQ(ntfs::parse_boot_sector(boot, 0).has_value(), allowed) << c.what;
  }
}

// The result has two layers: the outer one fails when the volume could not be judged, the inner
// one is empty when the bytes were judged not to be NTFS. The checks with a star look at the inner
// layer.
TEST(NtfsBootSector, RecognisingAVolumeOnASource) {
  auto volume = ntfs_test::make_volume(64, 16);
  {
    MemorySource src(volume.bytes);
    auto g = ntfs::recognise_volume(src, 0);
    ASSERT_TRUE(g);
    EXPECT_TRUE(*g);
    EXPECT_FALSE(*ntfs::recognise_volume(src, 4096));     // no boot sector there
    EXPECT_FALSE(*ntfs::recognise_volume(src, src.len() - 100));  // 512 bytes do not fit
  }
  {
    // Cut short but still holding record 0: read.
    MemorySource src(std::vector<uint8_t>(volume.bytes.begin(), volume.bytes.begin() + 5 * 4096));
    EXPECT_TRUE(*ntfs::recognise_volume(src, 0));
    // Cut before record 0 ends: not NTFS.
    MemorySource cut(std::vector<uint8_t>(volume.bytes.begin(), volume.bytes.begin() + 4 * 4096 + 1000));
    // Record 0 fills bytes 16,384 to 17,408, and this source ends at 17,384, 24 bytes too early.
    EXPECT_FALSE(*ntfs::recognise_volume(cut, 0));
  }
  {
    auto bytes = volume.bytes;
    bytes[0x0D] = 0xC0;  // 2^64 sectors per cluster: taken modulo 64, so 1
    // One 4096-byte sector per cluster keeps the cluster at 4096 bytes, so the $MFT position stays
    // valid and the sector count alone is at fault: UINT64_MAX * 4096 does not fit in 64 bits.
    put64(bytes, 0x28, UINT64_MAX);
    put16(bytes, 0x0B, 4096);
    MemorySource src(bytes);
    auto g = ntfs::recognise_volume(src, 0);
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error().text(), "NTFS volume size overflow");
  }
  {
    MemorySource src(volume.bytes);
    src.failing_offset = 10;
    // A read error must not pass for "no NTFS here", so the outer layer fails.
    EXPECT_FALSE(ntfs::recognise_volume(src, 0));
  }
}

// Builds an empty record and overwrites only its update sequence count at offset 6. The count
// includes the sequence number itself, so a sound 1 KiB record has 3: the number and two saved
// words.
std::vector<uint8_t> record_of(size_t size, uint16_t count) {
  auto r = ntfs_test::build_record({}, size);
  put16(r, 6, count);
  return r;
}

TEST(NtfsFixups, RepairAndRefusal) {
  {
    auto r = ntfs_test::build_record({}, 1024);
    r[510] = 0xAA;  // what the array saves for the first stride
    // The array starts at 0x30 with the sequence number; the saved words follow, at 0x32 for the
    // first 512 bytes and at 0x34 for the second.
    r[0x32] = r[510];
    r[0x33] = r[511];
    // The end of the stride must hold the sequence number, 7 here, or the repair refuses the
    // record.
    r[510] = 7;
    r[511] = 0;
    // Only the saved word changes here; the second stride keeps the end it was built with, and the
    // repair must put 0x12 and 0x34 there.
    r[0x34] = 0x12;
    r[0x35] = 0x34;
    EXPECT_TRUE(ntfs::apply_fixups(r));
    EXPECT_EQ(r[510], 0xAA);
    EXPECT_EQ(r[1022], 0x12);
    EXPECT_EQ(r[1023], 0x34);
  }
  {
    // A 4,096-byte record protects each 512 bytes: nine words, eight strides.
    auto r = ntfs_test::build_record({}, 4096);
    EXPECT_EQ(bounded::le16(r, 6), 9u);
    EXPECT_TRUE(ntfs::apply_fixups(r));
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
  };
  // A count of 1 or 0 leaves no saved word, and a count of 4 claims three strides, 1536 bytes, in
  // a 1024-byte record.
  std::vector<Case> cases = {
      {"count of 1", record_of(1024, 1)},
      {"count of 0", record_of(1024, 0)},
      {"strides past the record", record_of(1024, 4)},
  };
  auto wrong = ntfs_test::build_record({}, 1024);
  // The first stride still matches, so this shows that one bad stride is enough to refuse the
  // whole record.
  wrong[1023] ^= 1;
  cases.push_back({"second stride's word differs", wrong});
  auto array_out = ntfs_test::build_record({}, 1024);
  // Three words from byte 1020 would end at 1026, past the record's 1024.
  put16(array_out, 4, 1020);
  cases.push_back({"array past the record", array_out});
  for (auto& c : cases) EXPECT_FALSE(ntfs::apply_fixups(c.record)) << c.what;
}

TEST(NtfsDataRuns, DecodingAndItsFailures) {
  // The format stores each start as a signed step from the previous one: +100, none for the sparse
  // run, -10, +210. A backward step and a step across a gap are both covered.
  auto runs = ntfs::decode_data_runs(encode_runs({{3, 100}, {2, std::nullopt}, {4, 90}, {1, 300}}));
  ASSERT_TRUE(runs);
  ASSERT_EQ(runs->size(), 4u);
  EXPECT_EQ((*runs)[0], (ntfs::DataRun{3, 100}));
  EXPECT_EQ((*runs)[1], (ntfs::DataRun{2, std::nullopt}));
  EXPECT_EQ((*runs)[2], (ntfs::DataRun{4, 90}));  // counted from the last real cluster
  EXPECT_EQ((*runs)[3], (ntfs::DataRun{1, 300}));
  // A list that ends exactly at the attribute's end needs no 0 header.
  EXPECT_EQ(ntfs::decode_data_runs(std::vector<uint8_t>{0x11, 5, 10})->size(), 1u);

  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // The header's low half gives the size of the length field, the high half that of the cluster
  // step. So 0x09 and 0x90 ask for nine-byte fields, 0x10 has no length, and 0x11 with one byte
  // after it lacks its step. 0xF0 is -16, which leads below cluster 0. Two steps of 2^63 - 1 leave
  // the signed 64-bit range.
  const Case cases[] = {
      {{0x09, 1}, "invalid data run header"},
      {{0x90, 1}, "invalid data run header"},
      {{0x10, 1}, "invalid data run header"},
      {{0x11, 1}, "truncated data run"},
      {{0x11, 1, 0xF0, 0}, "negative cluster number"},
      {{0x81, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x81, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0x7F, 0},
       "data run offset overflow"},
  };
  for (const Case& c : cases) {
    auto r = ntfs::decode_data_runs(c.bytes);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().text(), c.message);
  }

  std::vector<uint8_t> many;
  // Each pair is a sparse run of one cluster, the shortest run there is. The limit itself is
  // accepted; one run more is an error, not a shortened list.
  for (int i = 0; i < 65'536; ++i) many.insert(many.end(), {0x01, 1});
  EXPECT_EQ(ntfs::decode_data_runs(many)->size(), 65'536u);
  many.insert(many.end(), {0x01, 1});
  auto over = ntfs::decode_data_runs(many);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().text(), "data run limit reached");
}

// Builds, repairs and parses a record in the order a reader must. The number matters to the
// result: an attribute list entry that points back to the record itself is not an extension
// record.
ntfs::ParsedRecord parsed(const ntfs_test::RecordSpec& spec, uint64_t number = 40) {
  auto r = ntfs_test::build_record(spec);
  EXPECT_TRUE(ntfs::apply_fixups(r));
  return ntfs::parse_record(r, number);
}

TEST(NtfsRecords, NamesRankedByNamespace) {
  using ntfs_test::file_name;
  struct Case {
    const char* what;
    std::vector<ntfs_test::Attribute> names;
    std::optional<std::string> chosen;
    bool replaced = false;
  };
  // Namespaces 1 and 3 share the top rank, above 0 and 2. Within a rank the first name wins,
  // unless it had a unit replaced and a later one is whole. The literals are split before "b"
  // because it is a hex digit and would otherwise join the escape.
  const Case cases[] = {
      {"DOS then Win32", {file_name(5, "CLIP~1.MOV", 2), file_name(5, "clip one.mov", 1)}, "clip one.mov"},
      {"POSIX then Win32", {file_name(5, "posix", 0), file_name(5, "win32", 1)}, "win32"},
      {"Win32 then POSIX", {file_name(5, "win32", 1), file_name(5, "posix", 0)}, "win32"},
      {"two Win32: the first", {file_name(5, "first", 3), file_name(5, "second", 1)}, "first"},
      {"Win32 with a slash, then DOS", {file_name(5, "a/b", 1), file_name(5, "AB~1", 2)}, "a/b"},
      // A bad unit is replaced and marked, so that the file stays listed.
      {"a NUL replaced", {file_name(5, std::string("a\0b", 3), 1)}, "a\xEF\xBF\xBD" "b", true},
      {"unpaired high surrogate replaced", {ntfs_test::file_name_units(5, {'a', 0xD800, 'b'})}, "a\xEF\xBF\xBD" "b", true},
      {"unpaired low surrogate at the end", {ntfs_test::file_name_units(5, {'a', 0xDC00})}, "a\xEF\xBF\xBD", true},
      {"high surrogate last", {ntfs_test::file_name_units(5, {'a', 0xDBFF})}, "a\xEF\xBF\xBD", true},
      {"a whole name of the same rank wins", {ntfs_test::file_name_units(5, {'x', 0}), file_name(5, "whole", 3)},
       "whole"},
      {"a higher rank wins even with a unit replaced", {file_name(5, "CLIP~1", 2), ntfs_test::file_name_units(5, {'c', 0})},
       "c\xEF\xBF\xBD", true},
      {"a pair decoded", {ntfs_test::file_name_units(5, {0xD83C, 0xDFAC, '.', 'm'})}, "\xF0\x9F\x8E\xAC.m"},
      {"unknown namespace ranks like DOS", {file_name(5, "odd", 9), file_name(5, "later", 2)}, "odd"},
  };
  for (const Case& c : cases) {
    ntfs_test::RecordSpec spec;
    spec.attributes = c.names;
    auto r = parsed(spec);
    EXPECT_EQ(r.name, c.chosen) << c.what;
    // The parent reference is stored inside the name attribute, so it comes and goes with the
    // chosen name.
    EXPECT_EQ(r.parent.has_value(), c.chosen.has_value()) << c.what;
    EXPECT_EQ(r.name_units_replaced, c.replaced) << c.what;
  }
}

TEST(NtfsRecords, HeaderTimesListAndData) {
  ntfs_test::RecordSpec spec;
  spec.in_use = false;
  spec.directory = true;
  spec.base_record = 0x0003'0000'0000'0011;  // sequence 3, record 17
  spec.attributes = {
      ntfs_test::standard_information(132'000'000'000'000'000ull, 0),
      ntfs_test::attribute_list({{0x80, 0, 40}, {0x80, 0, 41}, {0x30, 0, 42}, {0x80, 1, 43}, {0x80, 0, 41},
                                 {0x80, 0, 0x0001'0000'0000'002C}}),
      ntfs_test::file_name(0x0005'0000'0000'0005, "clip.mov"),
      ntfs_test::resident_data({'x'}, 0, 2),  // named: ignored
      ntfs_test::nonresident_data(encode_runs({{2, 10}}), 6000, 9000, 0x8001),
      ntfs_test::nonresident_data({0x11, 1, 0xF0, 0}, 1, 1),  // fails: its runs dropped
      ntfs_test::nonresident_data(encode_runs({{1, 20}}), 99, 99),
  };
  auto r = parsed(spec);
  EXPECT_FALSE(r.in_use);
  EXPECT_TRUE(r.is_directory);
  EXPECT_EQ(r.base_record, 17u);
  EXPECT_EQ(r.parent, 5u);
  EXPECT_EQ(r.created, 132'000'000'000'000'000ull);
  // A stored time of 0 means no time, so it is left empty.
  EXPECT_EQ(r.modified, std::nullopt);
  // Of the six entries, 40 is this record, 42 has type 0x30, 43 has 1 in its middle field, and the
  // second 41 is a repeat. The last entry loses its sequence number in the top 16 bits, leaving
  // 0x2C = 44.
  EXPECT_EQ(r.extension_records, (std::vector<uint64_t>{41, 44}));
  EXPECT_TRUE(r.has_data);
  // In the flags 0x8001 the low bit means compressed and 0x8000 sparse; the encrypted bit, 0x4000,
  // is clear.
  EXPECT_TRUE(r.compressed);
  EXPECT_TRUE(r.sparse);
  EXPECT_FALSE(r.encrypted);
  EXPECT_EQ(r.data_size, 6000u);  // the first non-resident attribute sets the sizes
  // The valid length was given as 9000 and is held to the data size, so it cannot reach past the
  // stream's end.
  EXPECT_EQ(r.valid_size, 6000u);
  // Runs of the unnamed data attributes are joined in order. The one that fails adds no runs but
  // leaves its error, and the attribute after it is still read.
  EXPECT_EQ(r.runs, (std::vector<ntfs::DataRun>{{2, 10}, {1, 20}}));
  EXPECT_EQ(r.data_run_error, "negative cluster number");
  EXPECT_FALSE(r.resident_value);

  ntfs_test::RecordSpec resident;
  resident.attributes = {ntfs_test::resident_data({1, 2, 3, 4, 5})};
  auto raw = ntfs_test::build_record(resident);
  ASSERT_TRUE(ntfs::apply_fixups(raw));
  auto rr = ntfs::parse_record(raw, 9);
  ASSERT_TRUE(rr.resident_value);
  EXPECT_EQ(rr.resident_value->length, 5u);
  // The value's offset counts from the start of the record, not of the attribute.
  EXPECT_EQ(raw[rr.resident_value->offset + 4], 5);
  EXPECT_EQ(rr.data_size, 5u);
}

TEST(NtfsRecords, UsedSizeAndAttributeBoundsHold) {
  ntfs_test::RecordSpec spec;
  spec.in_use = true;
  spec.directory = true;
  spec.base_record = 12;
  spec.attributes = {ntfs_test::file_name(5, "kept")};
  auto raw = ntfs_test::build_record(spec);
  ASSERT_TRUE(ntfs::apply_fixups(raw));
  auto small = raw;
  // The used size at 0x18 now ends 15 bytes after the first attribute starts, one short of the
  // smallest attribute header. No attribute is read, yet the header fields still are.
  exfat_test::put32(small, 0x18, bounded::le16(raw, 0x14) + 15);
  auto r = ntfs::parse_record(small, 3);
  EXPECT_FALSE(r.name);
  EXPECT_TRUE(r.in_use);
  EXPECT_TRUE(r.is_directory);
  EXPECT_EQ(r.base_record, 12u);

  // Lengths that would leave the record stop the walk; a too-short record reads nothing.
  auto past = raw;
  // Offset 4 of an attribute is its length, and offset 0x10 below is the length of its resident
  // value; both are set beyond the 1024-byte record.
  exfat_test::put32(past, bounded::le16(raw, 0x14) + 4, 5000);
  EXPECT_FALSE(ntfs::parse_record(past, 3).name);
  auto value_out = raw;
  exfat_test::put32(value_out, bounded::le16(raw, 0x14) + 0x10, 4000);
  EXPECT_FALSE(ntfs::parse_record(value_out, 3).name);
  // Twenty bytes end before the flags at 0x16, so in_use keeps its default.
  EXPECT_FALSE(ntfs::parse_record(std::span<const uint8_t>(raw.data(), 20), 3).in_use);
}

TEST(NtfsExtents, FromRunsAndResidentValues) {
  ntfs::VolumeGeometry g{1 << 20, 512, 4096, 100, 800, 4, 1024};
  ntfs::ParsedRecord r;
  r.has_data = true;
  r.data_size = 6144;  // 1.5 clusters of a 3-cluster run
  r.runs = {{3, 10}};
  EXPECT_EQ(ntfs::stream_extents(g, r, true, 0),
            (std::vector<ntfs::ByteExtent>{{(1 << 20) + 40960, (1 << 20) + 40960 + 6144}}));
  r.data_size = 5 * 4096;
  r.runs = {{2, 10}, {3, 12}};  // adjacent: one extent
  EXPECT_EQ(ntfs::stream_extents(g, r, true, 0).size(), 1u);
  r.runs = {{2, 10}, {3, 20}};
  EXPECT_EQ(ntfs::stream_extents(g, r, true, 0).size(), 2u);
  r.runs = {{2, 10}};  // runs end before the size: what was found
  // Five clusters were asked for and the runs hold two, so the extent stops at 8,192 bytes instead
  // of being stretched to the size.
  EXPECT_EQ(ntfs::stream_extents(g, r, true, 0), (std::vector<ntfs::ByteExtent>{{(1 << 20) + 40960, (1 << 20) + 49152}}));

  struct Case {
    const char* what;
    std::vector<ntfs::DataRun> runs;
  };
  // One bad run empties the whole result, even after a good one. The size is still five clusters,
  // so the walk does reach the second run. The volume has clusters 0 to 99: 97 + 5 = 102 is too
  // far, and 1 + UINT64_MAX wraps to 0, which a plain end check would let through.
  const Case empty[] = {
      {"sparse run", {{1, 10}, {1, std::nullopt}, {1, 30}}},
      {"start at the cluster count", {{1, 10}, {1, 100}}},
      {"end past the cluster count", {{1, 10}, {5, 97}}},
      {"count that overflows", {{UINT64_MAX, 1}}},
  };
  for (const Case& c : empty) {
    r.runs = c.runs;
    EXPECT_TRUE(ntfs::stream_extents(g, r, true, 0).empty()) << c.what;
  }
  r.runs = {{3, 97}};
  r.data_size = 3 * 4096;
  EXPECT_EQ(ntfs::stream_extents(g, r, true, 0).size(), 1u);  // ends exactly at the last cluster

  ntfs::ParsedRecord resident;
  resident.resident_value = ntfs::ResidentValue{368, 400};
  // The last argument is where the record lies on the source: 5000 + 368 = 5368, and 400 bytes on
  // is 5768. With the flag false, a resident value gives no extent.
  EXPECT_EQ(ntfs::stream_extents(g, resident, true, 5000), (std::vector<ntfs::ByteExtent>{{5368, 5768}}));
  EXPECT_TRUE(ntfs::stream_extents(g, resident, false, 5000).empty());
  resident.resident_value->length = 0;
  EXPECT_TRUE(ntfs::stream_extents(g, resident, true, 5000).empty());
  EXPECT_TRUE(ntfs::stream_extents(g, ntfs::ParsedRecord{}, true, 5000).empty());
}

TEST(NtfsTimes, FiletimeToIso) {
  // Times count 100 ns ticks from 1601, and 116,444,736,000,000,000 is the start of 1970; one tick
  // earlier gives no text. Fractions are dropped, not rounded: 9,999,999 ticks more stay in the
  // same second. The largest value needs a five-digit year.
  const std::pair<uint64_t, std::optional<std::string>> cases[] = {
      {0, std::nullopt},
      {116'444'735'999'999'999ull, std::nullopt},
      {116'444'736'000'000'000ull, "1970-01-01T00:00:00Z"},
      {132'000'000'000'000'000ull, "2019-04-17T18:40:00Z"},
      {132'000'000'009'999'999ull, "2019-04-17T18:40:00Z"},
      {126'227'808'000'000'000ull, "2001-01-01T00:00:00Z"},
      {UINT64_MAX, "60056-05-28T05:36:10Z"},
  };
  for (const auto& [t, text] : cases) EXPECT_EQ(ntfs::filetime_to_iso(t), text) << t;
}

}  // namespace ntfs_cases
}  // namespace
