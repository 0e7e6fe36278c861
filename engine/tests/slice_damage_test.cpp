// The slice-damage report: one kind of damage per picture with its expected frame entry, the
// pictures that get no entry, the rules that switch themselves off, the picture tables chosen
// for restoring, and the document's form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json.h"
#include "engine/synthesis/slice_damage.h"
#include "support/braw_builder.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace slice_damage_cases {

namespace sd = slice_damage;
using Bytes = std::vector<uint8_t>;

// Two columns of two rows give four slices, hence a 16-byte offset table at 128 and a first slice
// at 144. slice_at relies on these numbers, so changing the grid means changing it too.
constexpr uint8_t kColumns = 2;
constexpr uint8_t kRows = 2;
constexpr uint32_t kSliceBytes = 4096;

// Tests override single fields with designated initializers and keep the healthy defaults for the
// rest.
struct PictureShape {
  uint32_t slice_bytes = kSliceBytes;
  uint32_t table_bytes = 0;  // picture-table bytes, then 16 more, before the first slice
  uint8_t columns = kColumns;
  uint8_t rows = kRows;
  uint32_t seed = 1;
};

// A healthy picture: slices of pseudo-random bytes, each starting with a byte from 0x80, and
// a picture table whose every fourth byte is 0.
Bytes picture(const PictureShape& shape = {}) {
  braw_builder::PictureSpec spec;
  spec.slice_columns = shape.columns;
  spec.slice_rows = shape.rows;
  const uint32_t slices = uint32_t{shape.columns} * shape.rows;
  // With the default shape this is 128 + 16 = 144. With 32 table bytes it is 144 + 32 + 16 = 192,
  // and slice_at no longer gives the slice offsets.
  const uint32_t first = 128 + 4 * slices + (shape.table_bytes ? shape.table_bytes + 16 : 0);
  std::vector<uint32_t> offsets;
  for (uint32_t k = 0; k < slices; ++k) offsets.push_back(first + k * shape.slice_bytes);
  spec.slice_offsets = offsets;
  Bytes bytes = braw_builder::build_picture(spec);
  bytes.resize(first + size_t{slices} * shape.slice_bytes);
  // The declared size has to follow the resize, because a picture whose size field differs from
  // its extent gets no entry.
  braw_builder::put_be32(bytes, 4, static_cast<uint32_t>(bytes.size()));
  const Bytes noise = test_support::pattern_bytes(bytes.size() - first, shape.seed);
  std::copy(noise.begin(), noise.end(), bytes.begin() + first);
  // Setting the top bit keeps the first byte of each slice at 0x80 or above, whatever the noise
  // put there, so the slice-start rule finds nothing in a healthy picture.
  for (uint32_t o : offsets) bytes[o] |= 0x80;
  // The table reads 0, 2, 3, 4, 0, 6, 7, 8 and so on; the zero positions form the pattern by which
  // tables are compared with the reference.
  for (uint32_t i = 0; i < shape.table_bytes; ++i) bytes[128 + 4 * slices + i] = i % 4 == 0 ? 0 : static_cast<uint8_t>(i + 1);
  return bytes;
}

// The offset of slice `k` in a picture of the default shape.
uint64_t slice_at(uint32_t k, uint32_t slice_bytes = kSliceBytes) { return 128 + 4 * 4 + uint64_t{k} * slice_bytes; }

// Pictures lie back to back in `bytes`, and `extents` says where each one starts and how long it
// claims to be. The optional size changes only the claim; all the bytes are still appended, so
// later offsets stay right.
struct Pack {
  Bytes bytes;
  std::vector<sd::PictureExtent> extents;
  void add(const Bytes& p, std::optional<uint64_t> size = {}) {
    // Must run before the insert, while bytes.size() is still the offset of the new picture.
    extents.push_back({bytes.size(), size.value_or(p.size())});
    bytes.insert(bytes.end(), p.begin(), p.end());
  }
};

// An empty result normally means that the call succeeded but found no readable picture. A failed
// call also returns empty, but records a test failure first, so the two cannot be confused in a
// passing test.
std::optional<sd::SliceDamageReport> report_of(const Pack& pack, const std::optional<sd::PictureTable>& reference = {}) {
  test_support::MemorySource source(pack.bytes);
  auto report = sd::damage_report(source, pack.extents, reference);
  EXPECT_TRUE(report.ok()) << report.error().text();
  return report.ok() ? *report : std::nullopt;
}

// Does no range check: from + count must stay inside the picture.
void fill(Bytes& p, uint64_t from, uint64_t count, uint8_t value) {
  std::fill_n(p.begin() + static_cast<ptrdiff_t>(from), count, value);
}

// The argument order is damaged slices, zeroed bytes, then the slice counts for text, broken
// starts, short zero runs and low entropy. With everything left out it is the entry of a healthy
// picture, which differs from having no entry.
sd::FrameEntry entry(std::vector<uint16_t> damaged, uint64_t zeroed = 0, uint16_t text = 0, uint16_t broken = 0,
                     uint16_t short_runs = 0, uint16_t low = 0) {
  return {std::move(damaged), zeroed, text, broken, short_runs, low};
}

// One damage in picture 0 of a pack whose other pictures are healthy, so that every rule
// applies; the entry picture 0 gets.
TEST(SliceDamage, OneDamagePerPicture) {
  struct Case {
    const char* name;
    uint32_t slice_bytes;
    std::function<void(Bytes&)> damage;
    sd::FrameEntry expected;
  };
  // Builds a damage function over two neighbouring 256-byte blocks. The inner lambda captures by
  // value, since it is called long after this one has returned.
  const auto text = [](uint64_t from, uint64_t printable_first, uint64_t printable_second) {
    return [=](Bytes& p) {
      // Two blocks of bytes that are not printable, then the printable counts given.
      fill(p, from, 512, 0xC1);
      // Noise would contain printable bytes by chance; over a 0xC1 background the counts are
      // exact. 230 + 231 gives 461 of 512, the minimum for text, and 230 + 230 falls one short.
      fill(p, from, printable_first, 'a');
      fill(p, from + 256, printable_second, 'b');
    };
  };
  const uint64_t data = slice_at(0);
  // Slices are numbered down the columns, so 0 and 1 form the first column and slice_at(2) - 800
  // lies in slice 1, the last of its column. Zeros there pass as padding at 800 bytes but not at
  // 1100, the tolerance being 1024. Elsewhere, runs of 16 to 511 zeros count as short runs, and
  // from 512 on their length is added to the zeroed bytes.
  const std::vector<Case> cases = {
      {"healthy", kSliceBytes, [](Bytes&) {}, entry({})},
      {"600 zeros mid-slice", kSliceBytes, [&](Bytes& p) { fill(p, data + 1000, 600, 0); }, entry({0}, 600)},
      {"800 zeros ending a column", kSliceBytes, [](Bytes& p) { fill(p, slice_at(2) - 800, 800, 0); }, entry({})},
      {"1100 zeros ending a column", kSliceBytes, [](Bytes& p) { fill(p, slice_at(2) - 1100, 1100, 0); }, entry({1}, 1100)},
      {"800 zeros ending a slice not last in its column", kSliceBytes,
       [](Bytes& p) { fill(p, slice_at(1) - 800, 800, 0); }, entry({0}, 800)},
      // Slice 1 now starts with 00 too.
      {"600 zeros across two slices", kSliceBytes, [](Bytes& p) { fill(p, slice_at(1) - 300, 600, 0); },
       entry({0, 1}, 600, 0, 1)},
      {"300 zeros", kSliceBytes, [&](Bytes& p) { fill(p, data + 1001, 300, 0); }, entry({0}, 0, 0, 0, 1)},
      {"16 zeros", kSliceBytes, [&](Bytes& p) { fill(p, data + 1003, 16, 0); }, entry({0}, 0, 0, 0, 1)},
      {"15 zeros", kSliceBytes, [&](Bytes& p) { fill(p, data + 1000, 15, 0); }, entry({})},
      {"230 + 231 printable", kSliceBytes, text(data + 1024, 230, 231), entry({0}, 0, 1)},
      {"230 + 230 printable", kSliceBytes, text(data + 1024, 230, 230), entry({})},
      // Slices of 15 x 256 + 448 bytes: the stretch over blocks 15 and 16 reaches 64 bytes into
      // slice 1, whose start it breaks.
      {"64 bytes of text in a slice", 15 * 256 + 448, text(data + 15 * 256, 256, 256), entry({0, 1}, 0, 2, 1)},
      {"63 bytes of text in a slice", 15 * 256 + 449, text(data + 15 * 256, 256, 256), entry({0, 1}, 0, 1, 1)},
      {"start below 0x80", kSliceBytes, [&](Bytes& p) { p[slice_at(3)] = 0x7F; }, entry({3}, 0, 0, 1)},
      {"flat slice", kSliceBytes, [&](Bytes& p) { fill(p, slice_at(2), kSliceBytes, 0x93); }, entry({2}, 0, 0, 0, 0, 1)},
      // In slices of 600 bytes, 511 zeros end a column's last slice: padding, left out of the
      // entropy too; in another slice they are a short run, and no longer also low entropy.
      {"511 zeros ending a column", 600, [](Bytes& p) { fill(p, slice_at(4, 600) - 511, 511, 0); }, entry({})},
      {"511 zeros ending another slice", 600, [](Bytes& p) { fill(p, slice_at(3, 600) - 511, 511, 0); },
       entry({2}, 0, 0, 0, 1, 0)},
  };
  for (const Case& c : cases) {
    Pack pack;
    Bytes damaged = picture({.slice_bytes = c.slice_bytes});
    c.damage(damaged);
    pack.add(damaged);
    // Four healthy pictures raise the total to 20 slices. One short zero run is then 1 in 20; in a
    // picture alone it would be 1 in 4, enough to switch its rule off.
    for (uint32_t k = 0; k < 4; ++k) pack.add(picture({.slice_bytes = c.slice_bytes, .seed = 10 + k}));
    const auto report = report_of(pack);
    ASSERT_TRUE(report) << c.name;
    EXPECT_TRUE(report->slice_start_rule_applied && report->short_zero_run_rule_applied && report->low_entropy_rule_applied)
        << c.name;
    EXPECT_EQ(sd::frame_entry(*report, 0), c.expected) << c.name;
    // The neighbours must have an entry with nothing in it, which also shows that damage is not
    // attributed to the wrong picture.
    for (uint64_t k = 1; k < 5; ++k) EXPECT_EQ(sd::frame_entry(*report, k), entry({})) << c.name << " picture " << k;
  }
}

TEST(SliceDamage, EntropyOfFlatAndUniformSlices) {
  SCOPED_TRACE("a slice of one value has 0 bits, a slice of every value equally often 8");
  Bytes p = picture();
  fill(p, slice_at(0) + 1, kSliceBytes - 1, 0x80);
  // 4096 bytes hold each of the 256 values 16 times, which gives log2(256) = 8 bits. Counting from
  // 0x80 keeps the start byte valid, and the zeros stand alone, so no other rule marks the slice.
  for (uint32_t i = 0; i < kSliceBytes; ++i) p[slice_at(1) + i] = static_cast<uint8_t>(i + 0x80);
  sd::SliceLayout layout;
  const auto found = sd::findings_of(p, layout);
  ASSERT_TRUE(found);
  // Equality, not a bit test: low entropy must be the only flag set.
  EXPECT_EQ(found->flags[0], sd::kLowEntropy);
  EXPECT_EQ(found->flags[1], 0);
  EXPECT_EQ(layout.slice_widths, (std::vector<uint16_t>{32, 32}));
}

// When every slice starts below 0x80 the rule would mark them all: it is not applied.
TEST(SliceDamage, RulesThatWouldMarkMostSlicesAreNotApplied) {
  Pack pack;
  for (uint32_t k = 0; k < 3; ++k) {
    Bytes p = picture({.seed = k + 1});
    // All 12 slices of the pack now break the start rule, so it would single out nothing.
    for (uint32_t s = 0; s < 4; ++s) p[slice_at(s)] = 0x10;
    pack.add(p);
  }
  const auto report = report_of(pack);
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->slice_start_rule_applied);
  EXPECT_TRUE(report->short_zero_run_rule_applied);
  // Entries are still present but empty: switching a rule off does not make the pictures
  // unreadable.
  for (uint64_t k = 0; k < 3; ++k) EXPECT_EQ(sd::frame_entry(*report, k), entry({}));
  // One picture alone with a 300-byte run: 1 of 4 clean slices is not under a quarter.
  Pack one;
  Bytes p = picture();
  fill(p, slice_at(0) + 100, 300, 0);
  one.add(p);
  const auto alone = report_of(one);
  EXPECT_FALSE(alone->short_zero_run_rule_applied);
  EXPECT_EQ(sd::frame_entry(*alone, 0), entry({}));
}

TEST(SliceDamage, PicturesWithoutEntries) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    // Empty means that the extent covers the whole picture, as Pack::add does by default.
    std::optional<uint64_t> extent;  // a size in the pack other than the picture's
  };
  const uint64_t table = 128;
  // Each case breaks one condition for reading a picture. 32 x 255 slices would need 32,640 bytes
  // of offsets in a picture of 16,000. Repeating slice 1's offset for slice 2 shows that equal
  // offsets do not count as rising, and 140 is below 144, where the offset table ends. The two
  // width cases are well formed in themselves but disagree with the layout taken from the first
  // picture.
  const std::vector<Case> cases = {
      {"shorter than 128 bytes", {}, 127},
      {"wrong magic", [](Bytes& p) { p[0] = 'B'; }, {}},
      {"declared size differs", [](Bytes& p) { braw_builder::put_be32(p, 4, static_cast<uint32_t>(p.size() + 1)); }, {}},
      {"0 columns", [](Bytes& p) { p[10] = 0; }, {}},
      {"33 columns", [](Bytes& p) { p[10] = 33; }, {}},
      {"0 rows", [](Bytes& p) { p[11] = 0; }, {}},
      {"offset table past the picture", [](Bytes& p) { p[11] = 255; p[10] = 32; braw_builder::put_be32(p, 4, 16000); p.resize(16000); }, {}},
      {"offsets not rising", [=](Bytes& p) { braw_builder::put_be32(p, table + 8, static_cast<uint32_t>(slice_at(1))); }, {}},
      {"first slice inside the offset table", [=](Bytes& p) { braw_builder::put_be32(p, table, 140); }, {}},
      {"last offset at the end", [=](Bytes& p) { braw_builder::put_be32(p, table + 12, static_cast<uint32_t>(p.size())); }, {}},
      {"raw width differs", [](Bytes& p) { braw_builder::put_be16(p, 12, 65); }, {}},
      {"slice width differs", [](Bytes& p) { braw_builder::put_be16(p, 66, 31); }, {}},
  };
  for (const Case& c : cases) {
    Pack pack;
    pack.add(picture());
    Bytes p = picture({.seed = 2});
    // The case that only shortens the extent has no damage function, and calling an empty
    // std::function throws.
    if (c.damage) c.damage(p);
    pack.add(p, c.extent);
    pack.add(picture({.seed = 3}));
    const auto report = report_of(pack);
    ASSERT_TRUE(report) << c.name;
    // The unreadable picture keeps its place in the list, so the index of the one after it does
    // not shift.
    EXPECT_EQ(report->pictures.size(), 3u);
    EXPECT_TRUE(sd::frame_entry(*report, 0)) << c.name;
    EXPECT_FALSE(sd::frame_entry(*report, 1)) << c.name;
    EXPECT_TRUE(sd::frame_entry(*report, 2)) << c.name;
  }
  // The first readable picture sets the layout, even after unreadable ones.
  Pack pack;
  Bytes bad = picture();
  bad[0] = 'x';
  pack.add(bad);
  Bytes wide = picture();
  braw_builder::put_be16(wide, 12, 65);
  pack.add(wide);
  pack.add(picture());
  const auto report = report_of(pack);
  ASSERT_TRUE(report);
  // Picture 0 has no valid magic, so the width of 65 in picture 1 becomes the layout, and the
  // otherwise healthy picture 2 with its 64 is the one left out.
  EXPECT_EQ(report->layout.raw_width, 65);
  EXPECT_FALSE(sd::frame_entry(*report, 0));
  EXPECT_TRUE(sd::frame_entry(*report, 1));
  EXPECT_FALSE(sd::frame_entry(*report, 2));
}

TEST(SliceDamage, NoReportWithoutAReadablePicture) {
  EXPECT_FALSE(report_of(Pack{}));
  Pack pack;
  // 200 bytes are enough for the 128-byte header, but zeros carry no magic.
  pack.add(Bytes(200, 0));
  EXPECT_FALSE(report_of(pack));
}

TEST(SliceDamage, FailedReadEndsTheReport) {
  Pack pack;
  pack.add(picture());
  pack.add(picture());
  test_support::MemorySource source(pack.bytes);
  // The read fails 10 bytes into the second picture, yet the message must name the start of that
  // picture.
  source.failing_offset = pack.extents[1].offset + 10;
  auto report = sd::damage_report(source, pack.extents, {});
  ASSERT_FALSE(report.ok());
  EXPECT_EQ(report.error().messages.front(), "failed to read the picture at 0x" + [&] {
    char hex[20];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(pack.extents[1].offset));
    return std::string(hex);
  }());
  // A picture past the pack's end fails the same way, before anything is allocated for it.
  pack.extents.push_back({pack.bytes.size() - 10, 1ull << 40});
  // A fresh source with no failing offset, so the only cause left is the extent, which claims 1
  // TiB from 10 bytes before the end.
  test_support::MemorySource whole(pack.bytes);
  auto past = sd::damage_report(whole, pack.extents, {});
  ASSERT_FALSE(past.ok());
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix; the offset that follows is not compared.
  EXPECT_EQ(past.error().messages.front().rfind("failed to read the picture at 0x", 0), 0u);
}

TEST(SliceDamage, PictureTableOfAPicture) {
  const Bytes p = picture({.table_bytes = 32});
  const auto table = sd::PictureTable::of(p);
  ASSERT_TRUE(table);
  // The table starts where the four offsets end, 128 + 16, and stops 16 bytes before the first
  // slice at 192.
  EXPECT_EQ(table->start_offset, 144u);
  EXPECT_EQ(table->end_offset, 176u);
  EXPECT_EQ(table->bytes, Bytes(p.begin() + 144, p.begin() + 176));
  // No room for a table, a first offset below 16 or past the end, no slices, no magic.
  EXPECT_FALSE(sd::PictureTable::of(picture()));
  // The table's end is the first offset minus 16, which 15 would take below zero; the other value
  // lies one past the last valid offset.
  for (uint32_t first : {15u, static_cast<uint32_t>(p.size() + 1)}) {
    Bytes q = p;
    braw_builder::put_be32(q, 128, first);
    EXPECT_FALSE(sd::PictureTable::of(q)) << first;
  }
  Bytes q = p;
  q[11] = 0;
  EXPECT_FALSE(sd::PictureTable::of(q));
  // The first offset occupies bytes 128 to 131, so 131 bytes are one too few to read it.
  EXPECT_FALSE(sd::PictureTable::of(Bytes(p.begin(), p.begin() + 131)));
}

// Each picture's table by kind: the reference's, another zero pattern, or a zero pattern like
// the reference's with other values.
enum class Table { reference, foreign, same_zeros, none };

sd::SliceDamageReport tables_report(const std::vector<Table>& kinds) {
  Pack pack;
  for (size_t k = 0; k < kinds.size(); ++k) {
    // Table::none still writes a table, but of 48 bytes: it ends at 192 rather than 176 and so
    // does not match the reference's range.
    Bytes p = picture({.table_bytes = kinds[k] == Table::none ? 48u : 32u, .seed = static_cast<uint32_t>(k + 1)});
    // Byte 1 of the table is 2 in the reference. Making it 0 changes the zero pattern, while 0xEE
    // below changes only the value and leaves the pattern alone.
    if (kinds[k] == Table::foreign) p[144 + 1] = 0;
    if (kinds[k] == Table::same_zeros) p[144 + 1] = 0xEE;
    pack.add(p);
  }
  const auto reference = sd::PictureTable::of(picture({.table_bytes = 32}));
  auto report = report_of(pack, reference);
  EXPECT_TRUE(report);
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded and an
  // empty report handed back.
  return report ? *report : sd::SliceDamageReport{};
}

TEST(SliceDamage, UntrustedTablesTakeTheNearestTrustedOne) {
  using T = Table;
  const auto r = tables_report({T::reference, T::foreign, T::foreign, T::foreign, T::reference});
  EXPECT_EQ(r.restored_picture_tables, (std::vector<uint64_t>{1, 2, 3}));
  // Each step pairs the picture to restore with the one its table comes from. Picture 2 is two
  // away from both 0 and 4, and the earlier one wins.
  EXPECT_EQ(r.restore_plan, (std::vector<sd::PictureRestore>{{1, 0}, {2, 0}, {3, 4}}));

  struct Case {
    const char* name;
    std::vector<Table> kinds;
    std::vector<sd::PictureRestore> plan;
  };
  // Eight equal tables in a row are trusted even when they differ from the reference. In the
  // missing-table case, picture 4 splits the foreign tables into runs of three and four. It is
  // neither restored nor used as a source, so pictures 5 to 8 reach back to picture 0.
  const std::vector<Case> cases = {
      {"ten equal foreign tables are stable", std::vector<Table>(10, T::foreign), {}},
      {"eight equal foreign tables are stable",
       {T::reference, T::foreign, T::foreign, T::foreign, T::foreign, T::foreign, T::foreign, T::foreign, T::foreign}, {}},
      {"seven are not",
       {T::foreign, T::foreign, T::foreign, T::foreign, T::foreign, T::foreign, T::foreign, T::reference},
       {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}}},
      {"a missing table ends a run and is left alone",
       {T::reference, T::foreign, T::foreign, T::foreign, T::none, T::foreign, T::foreign, T::foreign, T::foreign},
       {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}},
      {"zeros where the reference has them are trusted", {T::same_zeros, T::foreign, T::same_zeros}, {{1, 0}}},
      {"nothing trusted restores nothing", {T::foreign, T::foreign}, {}},
  };
  for (const Case& c : cases) {
    const auto report = tables_report(c.kinds);
    EXPECT_EQ(report.restore_plan, c.plan) << c.name;
    // The list of restored pictures has to repeat the plan's pictures in the same order, so it is
    // derived from the plan instead of being written out per case.
    std::vector<uint64_t> pictures;
    for (const auto& step : c.plan) pictures.push_back(step.picture);
    EXPECT_EQ(report.restored_picture_tables, pictures) << c.name;
  }
  // Without a reference nothing is planned.
  Pack pack;
  pack.add(picture({.table_bytes = 32}));
  EXPECT_TRUE(report_of(pack)->restore_plan.empty());
}

TEST(SliceDamage, DocumentKeysInOrderWithNullEntries) {
  Pack pack;
  Bytes damaged = picture();
  fill(damaged, slice_at(0) + 100, 600, 0);
  pack.add(damaged);
  // Has no magic, so its place in "frames" is null rather than an empty entry. The healthy
  // pictures after it show that the positions are kept.
  pack.add(Bytes(300, 7));
  pack.add(picture({.seed = 5}));
  pack.add(picture({.seed = 6}));
  const auto report = report_of(pack);
  ASSERT_TRUE(report);
  std::string text;
  // The writer hands over its output in pieces; they are joined here, and returning ok lets it go
  // on.
  json::PrettyWriter out([&](std::string_view piece) {
    text += piece;
    return common::ok();
  });
  sd::write_json(out, *report);
  ASSERT_TRUE(out.finish().ok());
  const std::string empty_entry =
      "{\n      \"damaged_slices\": [],\n      \"zeroed_bytes\": 0,\n      \"foreign_text_slices\": 0,\n"
      "      \"broken_start_slices\": 0,\n      \"short_zero_run_slices\": 0,\n      \"low_entropy_slices\": 0\n    }";
  // The whole text is compared, so key order, indentation, line breaks and the final newline are
  // all fixed. The 600 zeros in slice 0 of the first picture account for its zeroed_bytes and its
  // one damaged slice.
  EXPECT_EQ(text,
            "{\n"
            "  \"schema_version\": 4,\n"
            "  \"minimum_zero_run_bytes\": 512,\n"
            "  \"column_padding_tolerance_bytes\": 1024,\n"
            "  \"text_window_bytes\": 512,\n"
            "  \"text_minimum_printable_bytes\": 461,\n"
            "  \"slice_start_rule_applied\": true,\n"
            "  \"short_zero_run_rule_applied\": true,\n"
            "  \"low_entropy_rule_applied\": true,\n"
            "  \"layout\": {\n"
            "    \"raw_width\": 64,\n"
            "    \"raw_height\": 40,\n"
            "    \"slice_columns\": 2,\n"
            "    \"slice_rows\": 2,\n"
            "    \"slice_height\": 16,\n"
            "    \"slice_widths\": [\n      32,\n      32\n    ]\n"
            "  },\n"
            "  \"frames\": [\n"
            "    {\n      \"damaged_slices\": [\n        0\n      ],\n      \"zeroed_bytes\": 600,\n"
            "      \"foreign_text_slices\": 0,\n      \"broken_start_slices\": 0,\n"
            "      \"short_zero_run_slices\": 0,\n      \"low_entropy_slices\": 0\n    },\n"
            "    null,\n"
            "    " + empty_entry + ",\n"
            "    " + empty_entry + "\n"
            "  ],\n"
            "  \"restored_picture_tables\": []\n"
            "}\n");
}

// A stretch touches the slice holding its start and every later one it reaches.
TEST(SliceDamage, StretchToSlices) {
  const std::vector<uint32_t> offsets = {100, 200, 300};
  std::vector<std::array<uint64_t, 3>> seen;
  // Records the slice and the part of the stretch inside it, with the end excluded.
  const auto collect = [&](size_t s, uint64_t a, uint64_t b) { seen.push_back({s, a, b}); };
  // The stretch 150 to 320 is cut at the slice starts 200 and 300, giving three pieces.
  sd::picture_findings(offsets, 400, 150, 320, collect);
  EXPECT_EQ(seen, (std::vector<std::array<uint64_t, 3>>{{0, 150, 200}, {1, 200, 300}, {2, 300, 320}}));
  seen.clear();
  // A stretch starting exactly at 300 belongs to slice 2 alone, with no empty piece for slice 1.
  // The last slice has no successor, so the picture size of 400 bounds it.
  sd::picture_findings(offsets, 400, 300, 400, collect);
  EXPECT_EQ(seen, (std::vector<std::array<uint64_t, 3>>{{2, 300, 400}}));
}

}  // namespace slice_damage_cases
}  // namespace
