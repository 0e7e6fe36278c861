// The FAT16/FAT32 reader: which boot sectors make a volume and of which kind, 8.3 names, FAT
// dates, long-name runs and their checksums, and directories read through chains that are
// sound, cleared (a deleted folder) or damaged.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/filesystems/fat.h"
#include "engine/sources/read_at.h"
#include "support/fat_image_builder.h"

namespace {
namespace fat_cases {

using fat_test::append;
using fat_test::FatImage;
using fat_test::FatImageSpec;
using fat_test::make_fat_image;
using fat_test::named_entry;
using fat_test::short_entry;

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// A boot sector (two tables, 512 root entries on FAT16) describing `clusters` clusters of
// `per_cluster` sectors of `sector` bytes, with the 16-bit sectors-per-FAT field set or left 0.
// The table is sized for the kind the count makes.
std::vector<uint8_t> boot_sector(uint64_t clusters, bool fat16_size_field, uint16_t sector = 512,
                                 uint8_t per_cluster = 1) {
  const FatImage image = make_fat_image();
  std::vector<uint8_t> b(image.bytes.begin(), image.bytes.begin() + 512);
  const bool wide = !fat16_size_field || clusters >= 65'525;
  const uint64_t per_fat = ((clusters + 2) * (wide ? 4 : 2) + sector - 1) / sector;
  const uint64_t root_sectors = fat16_size_field ? 512 * 32 / sector : 0;
  const uint64_t total = 4 + 2 * per_fat + root_sectors + clusters * per_cluster;
  put16(b, 11, sector);
  b[13] = per_cluster;
  put16(b, 17, fat16_size_field ? 512 : 0);
  put16(b, 19, 0);
  put32(b, 32, static_cast<uint32_t>(total));
  put16(b, 22, fat16_size_field ? static_cast<uint16_t>(per_fat) : 0);
  put32(b, 36, fat16_size_field ? 0 : static_cast<uint32_t>(per_fat));
  return b;
}

constexpr uint64_t kLargeSource = uint64_t{1} << 40;

std::optional<fat::Kind> kind_of(const std::vector<uint8_t>& sector, uint64_t source_length = kLargeSource) {
  auto g = fat::parse_boot_sector(sector, 0, source_length);
  if (!g) return std::nullopt;
  return g->kind;
}

TEST(FatBootSector, ClusterCountsDecideTheKind) {
  struct Case {
    uint64_t clusters;
    bool fat16_size_field;
    std::optional<fat::Kind> kind;
  };
  const Case cases[] = {
      {4'084, true, fat::Kind::fat12},     // fewer than 4,085 clusters: the 12-bit table
      {1, true, fat::Kind::fat12},
      {4'085, true, fat::Kind::fat16},
      {65'524, true, fat::Kind::fat16},
      {65'525, true, fat::Kind::fat32},    // too many clusters for FAT16, whatever the field says
      {4'085, false, fat::Kind::fat32},    // a 16-bit FAT size of 0 is FAT32
      {4'084, false, std::nullopt},       // FAT12 keeps the 16-bit table size field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clusters) + (c.fat16_size_field ? " fat16 field" : " fat32 field"));
    const auto sector = boot_sector(c.clusters, c.fat16_size_field);
    EXPECT_EQ(kind_of(sector), c.kind);
    auto g = fat::parse_boot_sector(sector, 0, kLargeSource);
    if (c.kind && g) {
      EXPECT_EQ(g->cluster_count, c.clusters);
    }
  }
}

TEST(FatBootSector, EveryRuleRefusesTheVolume) {
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"jump", 0, {0x00}},
      {"OEM NTFS", 3, {'N', 'T', 'F', 'S', ' ', ' ', ' ', ' '}},
      {"OEM EXFAT", 3, {'E', 'X', 'F', 'A', 'T', ' ', ' ', ' '}},
      {"bytes per sector 256", 11, {0x00, 0x01}},
      {"bytes per sector 8192", 11, {0x00, 0x20}},
      {"bytes per sector 768", 11, {0x00, 0x03}},
      {"sectors per cluster 3", 13, {3}},
      {"sectors per cluster 0", 13, {0}},
      {"reserved 0", 14, {0, 0}},
      {"three tables", 16, {3}},
      {"no tables", 16, {0}},
      {"signature", 510, {0x55, 0xAB}},
      {"total sectors 0", 32, {0, 0, 0, 0}},
      {"sectors per FAT 0", 22, {0, 0}},
      {"table too small for the clusters", 22, {1, 0}},
      {"data region before its start", 32, {40, 0, 0, 0}},
  };
  const auto good = boot_sector(4'085, true);
  ASSERT_EQ(kind_of(good), fat::Kind::fat16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto sector = good;
    std::copy(c.bytes.begin(), c.bytes.end(), sector.begin() + static_cast<std::ptrdiff_t>(c.at));
    EXPECT_EQ(kind_of(sector), std::nullopt);
  }
  // A FAT layout under an NTFS OEM name is still no FAT volume; other OEM names are fine.
  auto other = good;
  std::copy_n("mkfs.fat", 8, other.begin() + 3);
  EXPECT_EQ(kind_of(other), fat::Kind::fat16);
  // 4096-byte sectors and 128 sectors per cluster are the largest accepted.
  EXPECT_EQ(kind_of(boot_sector(4'085, true, 4096, 128)), fat::Kind::fat16);
}

TEST(FatBootSector, AVolumeCutShortIsReadAsFarAsTheSourceGoes) {
  const FatImage image = make_fat_image();
  const std::span<const uint8_t> sector(image.bytes.data(), 512);
  auto whole = fat::parse_boot_sector(sector, 0, image.bytes.size());
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->bytes_past_source_end, 0u);
  auto short_one = fat::parse_boot_sector(sector, 0, image.bytes.size() - 1);
  ASSERT_TRUE(short_one.has_value());
  EXPECT_EQ(short_one->bytes_past_source_end, 1u);
  EXPECT_FALSE(fat::parse_boot_sector(sector, UINT64_MAX - 100, UINT64_MAX).has_value());  // no overflow

  const source::SpanSource cut(std::span<const uint8_t>(image.bytes).first(image.bytes.size() - 512));
  auto opened = fat::open_volume(cut, 0);
  ASSERT_TRUE(opened.ok());
  ASSERT_TRUE(opened->has_value());
  EXPECT_EQ((*opened)->geometry.bytes_past_source_end, 512u);
  // The table itself must be there.
  const source::SpanSource no_table(std::span<const uint8_t>(image.bytes).first(600));
  auto tableless = fat::open_volume(no_table, 0);
  ASSERT_TRUE(tableless.ok());
  EXPECT_FALSE(tableless->has_value());
  const source::SpanSource tiny(std::span<const uint8_t>(image.bytes).first(100));
  auto none = fat::open_volume(tiny, 0);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

TEST(FatBootSector, GeometryOfAFat16Volume) {
  const FatImage image = make_fat_image();
  const source::SpanSource source(image.bytes);
  auto opened = fat::open_volume(source, 0);
  ASSERT_TRUE(opened.ok() && opened->has_value());
  const fat::Geometry& g = (*opened)->geometry;
  EXPECT_EQ(fat::filesystem_name(g.kind), "fat16");
  EXPECT_EQ(g.cluster_count, 4'085u);
  EXPECT_EQ(g.cluster_size_bytes, 512u);
  EXPECT_EQ(g.fat_offset_bytes, image.fat_offset);
  EXPECT_EQ(g.root_offset_bytes, image.root_offset);
  EXPECT_EQ(g.root_length_bytes, 64u * 32);
  EXPECT_EQ(g.data_offset_bytes, image.data_offset);
  EXPECT_EQ(g.data_end_bytes, image.bytes.size());
  EXPECT_EQ((*opened)->table.size(), (4'085u + 2) * 2);
  EXPECT_EQ(fat::cluster_offset(g, 3), image.data_offset + 512);
}

TEST(FatNames, ShortNames) {
  struct Case {
    std::string name11;
    bool deleted;
    std::string expected;
    uint8_t case_flags = 0;  // byte 12: 0x08 the base name in lower case, 0x10 the extension
  };
  const Case cases[] = {
      {"ABC     TXT", false, "ABC.TXT"},
      {"\xE5" "BC     TXT", true, "?BC.TXT"},
      {"README     ", false, "README"},
      {"\x05" "TE     MOV", false, "\xC3\xA5TE.MOV"},  // 0x05 stands for a leading 0xE5
      {"CAF\xC9    TXT", false, "CAF\xC3\x89.TXT"},    // ISO 8859-1
      {"A B     C  ", false, "A B.C"},
      {"           ", false, ""},
      {"CLIP    MOV", false, "clip.mov", 0x18},
      {"CLIP    MOV", false, "clip.MOV", 0x08},
      {"CLIP    MOV", false, "CLIP.mov", 0x10},
      {"A_1\xC9    MOV", false, "a_1\xC3\x89.MOV", 0x08},  // only A-Z change case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    auto e = short_entry(c.name11, 0x20, 0, 0);
    e[12] = c.case_flags;
    EXPECT_EQ(fat::short_name(e, c.deleted), c.expected);
  }
}

TEST(FatNames, DosTimestamps) {
  struct Case {
    uint16_t date, time;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {0x0000, 0x0000, std::nullopt},
      {0x5A21, 0x7BBD, "2025-01-01T15:29:58"},
      {0x5A21, 0x0000, "2025-01-01T00:00:00"},
      {0x5A20, 0x7BBD, std::nullopt},                 // day 0
      {0x5BA1, 0x7BBD, std::nullopt},                 // month 13
      {0x5A01, 0x7BBD, std::nullopt},                 // month 0
      {0x5A21, 0xC000, std::nullopt},                 // hour 24
      {0x5A21, 0x0780, std::nullopt},                 // minute 60
      {0x5A21, 0xBF7F, "2025-01-01T23:59:62"},        // seconds as stored, doubled
      {0x5A5F, 0x0000, "2025-02-31T00:00:00"},        // the day is not checked against the month
      {0x0021, 0x0000, "1980-01-01T00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.date) + " " + std::to_string(c.time));
    EXPECT_EQ(fat::dos_timestamp(c.date, c.time), c.text);
  }
}

std::vector<std::string> names_of(std::span<const uint8_t> directory) {
  std::vector<std::string> out;
  for (const auto& e : fat::parse_entries(directory)) out.push_back((e.deleted ? "-" : "") + e.name);
  return out;
}

TEST(FatEntries, LongNamesAndTheirChecksums) {
  std::vector<uint8_t> dir;
  append(dir, short_entry("REEL       ", 0x08, 0, 0));  // volume label: skipped
  append(dir, named_entry(u"A002 a long clip name.mov", "A002A~1 MOV", 0x20, 5, 100));
  append(dir, named_entry(u"\u00dcn\u00efc\u00f8d\u00e9 clip.txt", "NCDCLI~1TXT", 0x20, 6, 10));

  // A present run whose checksum differs from its short entry: the short name stands.
  auto mismatched = fat_test::long_name_entries(u"not this name.txt", 0x00);
  append(mismatched, short_entry("THIS    TXT", 0x20, 7, 1));
  append(dir, mismatched);

  // A deleted long name with its deleted short entry keeps the long name.
  auto gone = named_entry(u"deleted clip.txt", "DELETE~1TXT", 0x20, 8, 1);
  fat_test::delete_entries(gone);
  append(dir, gone);

  // A run cut off by a volume label does not name the next entry.
  auto cut = fat_test::long_name_entries(u"lost.txt", 0x00);
  append(dir, cut);
  append(dir, short_entry("LABEL      ", 0x08, 0, 0));
  append(dir, short_entry("PLAIN   TXT", 0x20, 9, 1));

  // A run of 21 entries (273 units) is damage: the short name is used.
  std::u16string huge(21 * 13, u'x');
  append(dir, named_entry(huge, "HUGE    TXT", 0x20, 10, 1));
  // The longest name, 255 units and its end mark, fills 20 entries and is accepted.
  std::u16string twenty(255, u'y');
  append(dir, named_entry(twenty, "TWENTY  TXT", 0x20, 11, 1));

  // Names with NUL and blank names drop their entry; a name with "/" is kept as read.
  append(dir, named_entry(u"a/b.txt", "AB      TXT", 0x20, 12, 1));
  append(dir, short_entry(std::string_view("N\0UL    TXT", 11), 0x20, 13, 1));
  append(dir, short_entry("           ", 0x20, 14, 1));
  append(dir, short_entry("DIR        ", 0x10, 15, 0));

  // The end entry ends the directory; what follows is not read.
  append(dir, std::vector<uint8_t>(32, 0));
  append(dir, short_entry("AFTER   TXT", 0x20, 16, 1));

  const auto names = names_of(dir);
  const std::vector<std::string> expected = {"A002 a long clip name.mov",
                                             "\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 clip.txt",
                                             "THIS.TXT",
                                             "-deleted clip.txt",
                                             "PLAIN.TXT",
                                             "HUGE.TXT",
                                             std::string(255, 'y'),
                                             "a/b.txt",
                                             "DIR"};
  EXPECT_EQ(names, expected);

  const auto entries = fat::parse_entries(dir);
  ASSERT_EQ(entries.size(), expected.size());
  EXPECT_EQ(entries[0].first_cluster, 5u);
  EXPECT_EQ(entries[0].size, 100u);
  EXPECT_EQ(entries[0].attributes, 0x20);
  EXPECT_EQ(entries[0].modified, "2025-01-01T15:29:58");
  EXPECT_TRUE(entries[8].directory);
}

TEST(FatEntries, UnpairedSurrogateAndHighClusterWord) {
  std::vector<uint8_t> dir;
  append(dir, named_entry(u"bad\xD800name", "BADNAME TXT", 0x20, 0x00012345, 1));
  const auto entries = fat::parse_entries(dir);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "BADNAME.TXT");
  EXPECT_EQ(entries[0].first_cluster, 0x00012345u);
}

// ---- Directories through their chains

struct Chained {
  FatImage image;
  std::optional<fat::Volume> volume;
};

Chained open(FatImage image) {
  Chained c{std::move(image), std::nullopt};
  const source::SpanSource source(c.image.bytes);
  auto opened = fat::open_volume(source, 0);
  if (opened.ok() && opened->has_value()) c.volume = std::move(**opened);
  return c;
}

// A directory of 16 entries per cluster filled with plausible file entries named F0001...
std::vector<uint8_t> entries(int first, int count) {
  std::vector<uint8_t> out;
  for (int k = first; k < first + count; ++k) {
    char name[12];
    std::snprintf(name, sizeof name, "F%04u   TXT", static_cast<unsigned>(k) % 10000u);
    append(out, short_entry(name, 0x20, 0, 0));
  }
  return out;
}

std::string read_names(const Chained& c, uint32_t first, uint64_t limit = fat::kMaxDirectoryBytes,
                       std::optional<std::string>* issue = nullptr) {
  const source::SpanSource source(c.image.bytes);
  auto read = fat::read_chain_directory(source, c.volume->geometry, c.volume->table, first, limit);
  if (issue) *issue = read.issue ? std::optional(read.issue->text()) : std::nullopt;
  std::string out;
  for (const auto& e : fat::parse_entries(read.bytes)) out += (out.empty() ? "" : " ") + e.name;
  return out;
}

TEST(FatDirectories, ChainsSoundClearedAndDamaged) {
  struct Case {
    const char* what;
    std::vector<uint32_t> fat_links;  // pairs: cluster, value
    std::string names;
    std::optional<std::string> issue;
    uint32_t first = 10;
    uint64_t limit = fat::kMaxDirectoryBytes;
  };
  // Clusters 10, 11, 12 hold F0000-F0047; cluster 13 holds file data (not entries), 14 nothing.
  const Case cases[] = {
      {"a chain through three clusters", {10, 11, 11, 12, 12, 0xFFFF}, "F0000-F0047", std::nullopt},
      {"a chain in another order", {10, 12, 12, 11, 11, 0xFFFF}, "F0000-F0015 F0032-F0047 F0016-F0031", std::nullopt},
      {"a cleared chain goes on while clusters look like entries", {10, 0, 11, 0, 12, 0}, "F0000-F0047", std::nullopt},
      {"a cleared chain stops before data", {12, 0}, "F0032-F0047", std::nullopt, 12},
      {"a cleared chain stops before an empty cluster", {10, 11, 11, 12, 12, 13, 13, 0}, "F0000-F0047", std::nullopt},
      {"a bad cluster mark ends it", {10, 11, 11, 0xFFF7}, "F0000-F0031", std::nullopt},
      {"a reserved value ends it", {10, 1}, "F0000-F0015", std::nullopt},
      {"a cycle keeps what was read", {10, 11, 11, 10}, "F0000-F0031", "cycle in FAT directory chain"},
      {"a link outside the data region", {10, 11, 11, 5000}, "F0000-F0031",
       "directory cluster outside the data region"},
      {"a first cluster of 0", {}, "", "directory cluster outside the data region", 0},
      {"a first cluster past the last", {}, "", "directory cluster outside the data region", 4'087},
      {"the size bound", {10, 11, 11, 12, 12, 0xFFFF}, "F0000-F0031",
       "directory exceeds the bounded 64 MiB parser limit", 10, 1024},
  };
  FatImage base = make_fat_image();
  fat_test::write_clusters(base, {10, 11, 12}, entries(0, 48));
  std::vector<uint8_t> data(512, 0xFF);
  fat_test::write_clusters(base, {13}, data);
  const auto expand = [](std::string spec) {
    // "F0000-F0047" → every name in the range
    std::string out;
    size_t at = 0;
    while (at < spec.size()) {
      const size_t end = spec.find(' ', at);
      const std::string part = spec.substr(at, end == std::string::npos ? std::string::npos : end - at);
      const int from = std::stoi(part.substr(1, 4)), to = std::stoi(part.substr(7, 4));
      for (int k = from; k <= to; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", k);
        out += (out.empty() ? "" : " ") + std::string(name);
      }
      at = end == std::string::npos ? spec.size() : end + 1;
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FatImage image = base;
    for (size_t k = 0; k + 1 < c.fat_links.size(); k += 2) fat_test::set_fat(image, c.fat_links[k], c.fat_links[k + 1]);
    const Chained chained = open(std::move(image));
    ASSERT_TRUE(chained.volume);
    std::optional<std::string> issue;
    EXPECT_EQ(read_names(chained, c.first, c.limit, &issue), expand(c.names));
    EXPECT_EQ(issue, c.issue);
  }
}

TEST(FatDirectories, AReadErrorKeepsTheClustersReadBefore) {
  FatImage image = make_fat_image();
  fat_test::write_clusters(image, {10, 11, 4'086}, entries(0, 48));
  fat_test::link_chain(image, {10, 11, 4'086});
  Chained c = open(image);
  ASSERT_TRUE(c.volume);
  // The source ends before the volume's last cluster.
  const uint64_t last = fat_test::cluster_offset(image, 4'086);
  const source::SpanSource cut(std::span<const uint8_t>(image.bytes).first(last));
  auto read = fat::read_chain_directory(cut, c.volume->geometry, c.volume->table, 10);
  ASSERT_TRUE(read.issue);
  EXPECT_EQ(read.issue->messages.front(), "reading FAT directory cluster 4086 at byte " + std::to_string(last));
  EXPECT_EQ(fat::parse_entries(read.bytes).size(), 32u);
  // A table cut short: the link of the cluster is not in it.
  auto short_table = std::span<const uint8_t>(c.volume->table).first(20);
  const source::SpanSource whole(image.bytes);
  auto outside = fat::read_chain_directory(whole, c.volume->geometry, short_table, 10);
  ASSERT_TRUE(outside.issue);
  EXPECT_EQ(outside.issue->text(), "FAT entry outside the table");
  EXPECT_EQ(fat::parse_entries(outside.bytes).size(), 16u);
}

}  // namespace fat_cases
}  // namespace
