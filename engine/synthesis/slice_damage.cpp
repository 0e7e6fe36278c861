/*
 * Grades the slices of each picture in a pack and plans which picture tables to replace.
 * damage_report reads one picture at a time: read_grid checks the slice grid, judge turns the
 * bytes into flag bits, and with a reference a short record of the picture table is kept. Only
 * after the last picture do decide_rules and plan_restores run, because both need results from the
 * whole pack. frame_entry later combines the stored flags with the rule switches, and write_json
 * calls it per picture. layout_of and judge index without bounds checks, so read_grid must succeed
 * on the same bytes first.
 */
#include "engine/synthesis/slice_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/bounded.h"
#include "common/sha256.h"
#include "engine/braw/braw.h"
#include "engine/sources/source.h"

namespace slice_damage {
namespace {

using common::Error;
using common::Result;

uint16_t be16(std::span<const uint8_t> b, uint64_t at) { return bounded::be16(b, static_cast<size_t>(at)); }
uint32_t be32(std::span<const uint8_t> b, uint64_t at) { return bounded::be32(b, static_cast<size_t>(at)); }

// The length test must come first, since the comparison reads as many bytes from the picture as
// the magic holds.
bool has_magic(std::span<const uint8_t> picture) {
  return picture.size() >= braw::kPictureMagic.size() &&
         std::equal(braw::kPictureMagic.begin(), braw::kPictureMagic.end(), picture.begin());
}

// Reads two header bytes unchecked, so the caller must already know that the picture holds its
// fixed prefix. Two byte values multiply to at most 255 x 255 = 65025 slices.
uint64_t slice_count(std::span<const uint8_t> picture) {
  return uint64_t{picture[braw::kSliceColumnsField]} * picture[braw::kSliceRowsField];
}

// The slice offsets of a complete picture with a usable grid, into `offsets`; false otherwise.
bool read_grid(std::span<const uint8_t> picture, std::vector<uint32_t>& offsets) {
  // The size field must equal the span's length exactly, so a picture cut short and one with extra
  // bytes behind it are both refused.
  const uint64_t size = picture.size();
  if (size < braw::kPicturePrefixBytes || !has_magic(picture) || be32(picture, braw::kPictureSizeField) != size)
    return false;
  const uint8_t columns = picture[braw::kSliceColumnsField];
  const uint8_t rows = picture[braw::kSliceRowsField];
  if (columns == 0 || columns > braw::kMaximumSliceColumns || rows == 0) return false;
  const uint64_t slices = slice_count(picture);
  // The offset table must fit before any entry is read: 16 slices need 128 + 4 x 16 = 192 bytes.
  const uint64_t table_end = braw::kPicturePrefixBytes + braw::kSliceOffsetEntryBytes * slices;
  if (table_end > size) return false;
  offsets.resize(slices);
  for (uint64_t k = 0; k < slices; ++k) {
    offsets[k] = be32(picture, braw::kPicturePrefixBytes + braw::kSliceOffsetEntryBytes * k);
    // Strictly rising offsets mean that no slice is empty and that picture_findings can
    // binary-search them. A refusal here leaves `offsets` partly filled, so callers may use it
    // only after a true result.
    if (k > 0 && offsets[k] <= offsets[k - 1]) return false;
  }
  // Slice data may not begin inside the offset table, and the last slice must hold at least one
  // byte. Since the offsets rise, these two tests bound all the slices between them.
  return offsets.front() >= table_end && offsets.back() < size;
}

// Reads the header fields and the two-byte width of each column without checks of its own; both
// callers run read_grid first.
SliceLayout layout_of(std::span<const uint8_t> picture) {
  SliceLayout layout;
  layout.raw_width = be16(picture, braw::kRawWidthField);
  layout.raw_height = be16(picture, braw::kRawHeightField);
  layout.slice_height = be16(picture, braw::kSliceHeightField);
  layout.slice_columns = picture[braw::kSliceColumnsField];
  layout.slice_rows = picture[braw::kSliceRowsField];
  layout.slice_widths.resize(layout.slice_columns);
  for (size_t c = 0; c < layout.slice_widths.size(); ++c)
    layout.slice_widths[c] = be16(picture, braw::kSliceWidthTableOffset + 2 * c);
  return layout;
}

// A slice has no stored length: it ends where the next one starts, and the last one ends with the
// picture.
uint64_t slice_end(std::span<const uint32_t> offsets, uint64_t picture_size, size_t slice) {
  return slice + 1 < offsets.size() ? offsets[slice + 1] : picture_size;
}

// Slices are numbered down one column and then down the next, so with 3 rows the slices 2, 5 and 8
// end their columns. `rows` must not be zero, which read_grid ensures.
bool last_of_column(size_t slice, uint8_t rows) { return slice % rows == rows - 1u; }

// Printable: 0x20 to 0x7E, tab, line feed, carriage return. Written without branches or a
// table so that the compiler counts a block with vector instructions.
uint64_t printable_in_block(const uint8_t* block) {
  uint32_t count = 0;
  for (size_t i = 0; i < kTextBlockBytes; ++i) {
    const uint8_t b = block[i];
    // The subtraction wraps in eight bits, so one comparison tests both ends of the range: 0x20
    // gives 0 and 0x7E gives 0x5E, which count, while 0x1F gives 0xFF and 0x7F gives 0x5F, which
    // do not.
    count += static_cast<uint8_t>(b - 0x20) < 0x5F;
    // These three values lie below 0x20, so no byte is counted twice and a block yields at most
    // 256.
    count += (b == 0x09) | (b == 0x0A) | (b == 0x0D);
  }
  return count;
}

// Bits per byte of `bytes`, from one histogram (four interleaved counts, so that neighbouring
// equal bytes do not wait on one another's increments).
double entropy_bits(std::span<const uint8_t> bytes) {
  // The result runs from 0 for a single repeated value to 8 for evenly spread bytes. It cannot
  // exceed log2 of the length, so a slice of 31 bytes or fewer always falls below the 5-bit limit.
  if (bytes.empty()) return 0.0;
  uint32_t h[4][256] = {};
  size_t i = 0;
  for (; i + 4 <= bytes.size(); i += 4) {
    ++h[0][bytes[i]];
    ++h[1][bytes[i + 1]];
    ++h[2][bytes[i + 2]];
    ++h[3][bytes[i + 3]];
  }
  for (; i < bytes.size(); ++i) ++h[0][bytes[i]];
  const double total = static_cast<double>(bytes.size());
  double bits = 0.0;
  for (size_t v = 0; v < 256; ++v) {
    const uint64_t count = uint64_t{h[0][v]} + h[1][v] + h[2][v] + h[3][v];
    // An absent value adds nothing, and skipping it avoids 0 x log2(0), which would turn the sum
    // into NaN.
    if (count == 0) continue;
    const double p = static_cast<double>(count) / total;
    bits -= p * std::log2(p);
  }
  return bits;
}

// Copying the bytes allows any alignment. The caller must have 8 readable bytes at `p`.
bool zero_word(const uint8_t* p) {
  uint64_t word = 0;
  std::memcpy(&word, p, 8);
  return word == 0;
}

// Rules 6 to 9 over a picture whose grid was read into `offsets`.
Findings judge(std::span<const uint8_t> picture, std::span<const uint32_t> offsets, uint8_t rows) {
  const uint64_t size = picture.size();
  const uint64_t data = offsets.front();
  Findings found;
  found.flags.assign(offsets.size(), 0);
  const uint8_t* bytes = picture.data();

  // Zero runs: 8-byte words at multiples of 8 from the start of the slice data, each zero
  // word grown byte by byte into its maximal run.
  uint64_t pos = data;
  // `pos` can step past the end through the rounding below, so it is compared with `size` before
  // the unsigned subtraction, which would otherwise wrap. Testing only aligned words misses no run
  // that matters: 15 zeros in a row already cover a whole aligned word, and the shortest reported
  // run is 16.
  while (pos < size && size - pos >= 8) {
    if (!zero_word(bytes + pos)) {
      pos += 8;
      continue;
    }
    // Growing backwards stops at the first slice, so zeros in front of the slice data never
    // lengthen a run.
    uint64_t start = pos;
    while (start > data && bytes[start - 1] == 0) --start;
    uint64_t end = pos + 8;
    while (size - end >= 8 && zero_word(bytes + end)) end += 8;
    while (end < size && bytes[end] == 0) ++end;
    const uint64_t length = end - start;
    if (length >= kShortZeroRunBytes) {
      // The whole run decides between long and short, not its share in one slice. A run of 600
      // zeros with 10 in one slice and 590 in the next marks both as long, unless a share counts
      // as padding.
      const bool long_run = length >= kMinimumZeroRunBytes;
      bool flagged = false;
      picture_findings(offsets, size, start, end, [&](size_t slice, uint64_t from, uint64_t to) {
        // Padding is judged per slice: the share must reach the very end of a column's last slice
        // and stay under 1024 bytes. The same run can still flag the slice after it.
        const bool padding = last_of_column(slice, rows) && to == slice_end(offsets, size, slice) &&
                             to - from < kColumnPaddingToleranceBytes;
        if (padding) return;
        found.flags[slice] |= long_run ? kLongZeroRun : kShortZeroRun;
        flagged = true;
      });
      // The full run length is added once, however many slices it crosses, and only if at least
      // one of them was flagged.
      if (long_run && flagged) found.zeroed_bytes += length;
    }
    // Continues at the next word boundary counted from `data`: with data 200 and end 221, 21
    // rounds up to 24 and the scan goes on at 224. Zeros skipped here are recovered by the
    // backward growth if their run goes on into a zero word.
    pos = data + (end - data + 7) / 8 * 8;
  }

  // Text stretches: neighbouring whole blocks with enough printable bytes, overlapping
  // stretches merged; a remainder shorter than a block is not looked at.
  const auto mark_text = [&](uint64_t from, uint64_t to) {
    picture_findings(offsets, size, from, to, [&](size_t slice, uint64_t a, uint64_t b) {
      // The overlap is measured inside each slice, so text that only grazes a neighbour does not
      // mark it, and a slice shorter than 64 bytes can never get this flag.
      if (b - a >= kTextSliceOverlapBytes) found.flags[slice] |= kForeignText;
    });
  };
  const uint64_t blocks = (size - data) / kTextBlockBytes;
  std::optional<std::pair<uint64_t, uint64_t>> stretch;
  // Each block is counted once and its count carried to the next step, so every neighbouring pair
  // is tested without reading a block twice.
  uint64_t previous = blocks > 0 ? printable_in_block(bytes + data) : 0;
  for (uint64_t k = 1; k < blocks; ++k) {
    const uint64_t current = printable_in_block(bytes + data + k * kTextBlockBytes);
    // A full block of 256 printable bytes needs 205 more in its neighbour to reach 461.
    if (previous + current >= kTextMinimumPrintableBytes) {
      const uint64_t from = data + (k - 1) * kTextBlockBytes;
      const uint64_t to = from + kTextWindowBytes;
      // Pairs arrive in rising order, so extending the end is enough: [0, 512) followed by [256,
      // 768) becomes [0, 768). Stretches that only touch are joined too, which lets a slice's
      // overlap be measured over the whole stretch.
      if (stretch && from <= stretch->second) {
        stretch->second = to;
      } else {
        if (stretch) mark_text(stretch->first, stretch->second);
        stretch.emplace(from, to);
      }
    }
    previous = current;
  }
  // The last stretch has no successor to close it, so it is marked here.
  if (stretch) mark_text(stretch->first, stretch->second);

  for (size_t slice = 0; slice < offsets.size(); ++slice) {
    const uint64_t from = offsets[slice];
    uint64_t to = slice_end(offsets, size, slice);
    if (bytes[from] < kSliceStartMinimum) found.flags[slice] |= kBrokenStart;
    if (last_of_column(slice, rows)) {
      // At most 511 trailing zeros are dropped, and never past the slice start. With 800 trailing
      // zeros 289 stay in the measurement, while a slice of 300 zeros shrinks to nothing, scores 0
      // bits and is flagged.
      const uint64_t floor = to - std::min<uint64_t>(to - from, kMaxTrailingPaddingBytes);
      while (to > floor && bytes[to - 1] == 0) --to;
    }
    if (entropy_bits(picture.subspan(from, to - from)) < kLowEntropyBits) found.flags[slice] |= kLowEntropy;
  }
  return found;
}

// What the picture-table steps keep of one picture: fixed, whatever the table's length.
struct TableRecord {
  std::array<uint8_t, 16> digest{};  // the first half of the table's SHA-256
  bool has_table = false;
  bool trusted = false;
};

// The digest serves only to compare tables for equality, so a record keeps 16 bytes instead of the
// table itself.
std::array<uint8_t, 16> table_digest(std::span<const uint8_t> table) {
  const common::Sha256Digest full = common::sha256(table.data(), table.size());
  std::array<uint8_t, 16> half{};
  std::copy_n(full.begin(), half.size(), half.begin());
  return half;
}

// Equal to the reference, or zero exactly where the reference is zero.
bool matches_reference(std::span<const uint8_t> table, const PictureTable& reference) {
  // Different values are accepted as long as the zero positions agree: 5 0 7 matches 9 0 1, but 5
  // 0 0 does not. Both tables must have the same length, which damage_report ensures by comparing
  // their offsets first.
  if (std::equal(table.begin(), table.end(), reference.bytes.begin(), reference.bytes.end())) return true;
  for (size_t i = 0; i < table.size(); ++i)
    if ((table[i] == 0) != (reference.bytes[i] == 0)) return false;
  return true;
}

// Stable tables (the same bytes in kStableTableRun pictures in a row) become trusted, then
// every picture with an untrusted table takes the nearest trusted one, the earlier on a tie.
// Both passes are linear in the pictures.
void plan_restores(std::vector<TableRecord>& tables, SliceDamageReport& report) {
  const uint64_t n = tables.size();
  uint64_t run_start = 0;
  // Runs one step past the last picture so that a run reaching the end of the pack is closed as
  // well. Pictures 3 to 10 with equal tables close at i = 11, and 11 - 3 = 8 makes them trusted. A
  // picture without a table breaks a run.
  for (uint64_t i = 1; i <= n; ++i) {
    const bool continues = i < n && tables[i].has_table && tables[run_start].has_table &&
                           tables[i].digest == tables[run_start].digest;
    if (continues) continue;
    if (tables[run_start].has_table && i - run_start >= kStableTableRun)
      for (uint64_t k = run_start; k < i; ++k) tables[k].trusted = true;
    run_start = i;
  }
  // The nearest trusted picture after the current one only moves forward, so the search for
  // it is linear over the whole pack, and nothing is held per waiting picture.
  std::optional<uint64_t> previous;
  uint64_t next = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (!tables[i].has_table) continue;
    if (tables[i].trusted) {
      previous = i;
      continue;
    }
    // The search must start after the current picture; an index already further ahead stays valid,
    // because no trusted table lies between.
    if (next <= i) next = i + 1;
    while (next < n && !(tables[next].has_table && tables[next].trusted)) ++next;
    uint64_t source = 0;
    // With trusted tables at 4 and 8, picture 6 is two away from both and takes 4. The earlier one
    // is also taken when nothing trusted follows.
    if (previous && (next == n || i - *previous <= next - i)) {
      source = *previous;
    } else if (next < n) {
      source = next;
    } else {
      // Without a trusted table anywhere in the pack, the picture is left out of the plan and
      // keeps its own table.
      continue;
    }
    report.restored_picture_tables.push_back(i);
    report.restore_plan.push_back({i, source});
  }
}

// Over the flags of every picture with an entry: a rule applies only while it marks under a
// quarter of the slices that are otherwise clean.
void decide_rules(SliceDamageReport& report) {
  uint64_t clean = 0;
  uint64_t broken = 0;
  uint64_t short_runs = 0;
  uint64_t low = 0;
  for (uint8_t f : report.slice_flags) {
    // Slices already counted as overwritten are left out, so heavy overwriting cannot switch off
    // the weaker rules.
    if (f & (kLongZeroRun | kForeignText)) continue;
    ++clean;
    broken += (f & kBrokenStart) != 0;
    short_runs += (f & kShortZeroRun) != 0;
    low += (f & kLowEntropy) != 0;
  }
  // The division is done in floating point to keep the fraction: 10 clean slices give 2.5, so 2
  // marks keep a rule on and 3 turn it off. A rule that marks nothing still counts as applied when
  // there are clean slices.
  const double quarter = static_cast<double>(clean) / 4.0;
  report.slice_start_rule_applied = clean > 0 && static_cast<double>(broken) < quarter;
  report.short_zero_run_rule_applied = clean > 0 && static_cast<double>(short_runs) < quarter;
  report.low_entropy_rule_applied = clean > 0 && static_cast<double>(low) < quarter;
}

}  // namespace

// Uses only the first slice offset and the slice count, so a picture whose other offsets are
// broken can still yield its table.
std::optional<PictureTable> PictureTable::of(std::span<const uint8_t> picture) {
  constexpr uint64_t kMinimum = braw::kPicturePrefixBytes + braw::kSliceOffsetEntryBytes;
  if (picture.size() < kMinimum || !has_magic(picture)) return std::nullopt;
  const uint64_t first = be32(picture, braw::kPicturePrefixBytes);
  // Offsets up to 15 are refused because the subtraction of 16 below would wrap around.
  if (first <= 15 || first > picture.size()) return std::nullopt;
  const uint64_t slices = slice_count(picture);
  if (slices == 0) return std::nullopt;
  const uint64_t start = braw::kPicturePrefixBytes + braw::kSliceOffsetEntryBytes * slices;
  const uint64_t end = first - 16;
  // With 16 slices and a first offset of 1000 the table runs from 192 to 984, which is 792 bytes.
  // An empty table counts as absent.
  if (start >= end) return std::nullopt;
  PictureTable table;
  table.start_offset = start;
  table.end_offset = end;
  table.bytes.assign(picture.begin() + static_cast<ptrdiff_t>(start), picture.begin() + static_cast<ptrdiff_t>(end));
  return table;
}

void picture_findings(std::span<const uint32_t> slice_offsets, uint64_t picture_size, uint64_t from, uint64_t to,
                      const std::function<void(size_t slice, uint64_t from, uint64_t to)>& touched) {
  if (slice_offsets.empty() || from >= to) return;
  // Finds the first slice starting after `from` and steps back one. With offsets 200, 300, 500 and
  // the stretch [250, 520), it starts at slice 0 and reports [250, 300), [300, 500) and [500,
  // 520).
  auto after = std::upper_bound(slice_offsets.begin(), slice_offsets.end(), from);
  size_t slice = after == slice_offsets.begin() ? 0 : static_cast<size_t>(after - slice_offsets.begin()) - 1;
  for (; slice < slice_offsets.size() && slice_offsets[slice] < to; ++slice) {
    const uint64_t start = std::max<uint64_t>(from, slice_offsets[slice]);
    const uint64_t end = std::min<uint64_t>(to, slice_end(slice_offsets, picture_size, slice));
    if (start < end) touched(slice, start, end);
  }
}

// `layout` is left untouched when the picture is refused. The flags are raw: whether the weaker
// ones count as damage is decided only over a whole pack.
std::optional<Findings> findings_of(std::span<const uint8_t> picture, SliceLayout& layout) {
  std::vector<uint32_t> offsets;
  if (!read_grid(picture, offsets)) return std::nullopt;
  layout = layout_of(picture);
  return judge(picture, offsets, layout.slice_rows);
}

Result<std::optional<SliceDamageReport>> damage_report(const source::ReadAt& pack,
                                                       std::span<const PictureExtent> pictures,
                                                       const std::optional<PictureTable>& reference) {
  SliceDamageReport report;
  bool layout_set = false;
  report.pictures.resize(pictures.size());
  std::vector<TableRecord> tables(reference ? pictures.size() : 0);
  std::vector<uint8_t> buffer;
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const PictureExtent extent = pictures[i];
    const auto failed = [&](Error cause) {
      return std::move(cause).context("failed to read the picture at 0x" + source::hex_offset(extent.offset));
    };
    // The extent is checked before the buffer grows, so an oversized entry ends in an error
    // instead of a huge allocation.
    if (!bounded::fits(extent.offset, extent.size, pack.len())) {
      return failed(Error("the picture of " + std::to_string(extent.size) + " bytes ends past the pack's " +
                              std::to_string(pack.len()) + " bytes",
                          common::ErrorKind::invalid_input));
    }
    // The buffer only grows; the span below is cut to this picture's size, so bytes left by a
    // larger earlier picture are never seen.
    if (buffer.size() < extent.size) buffer.resize(static_cast<size_t>(extent.size));
    const std::span<uint8_t> picture(buffer.data(), static_cast<size_t>(extent.size));
    if (auto read = pack.read_exact_at(extent.offset, picture); !read) return failed(std::move(read).error());

    if (reference) {
      // A table counts only if it lies at the same offsets as the reference's. All recorded tables
      // therefore have equal length, and any of them fits in the place of another.
      if (auto table = PictureTable::of(picture);
          table && table->start_offset == reference->start_offset && table->end_offset == reference->end_offset) {
        tables[i].has_table = true;
        tables[i].digest = table_digest(table->bytes);
        tables[i].trusted = matches_reference(table->bytes, *reference);
      }
    }

    // The table was recorded before this test, so a picture without a frame entry can still have
    // its table restored or serve as a source.
    if (!read_grid(picture, offsets)) continue;
    SliceLayout layout = layout_of(picture);
    // The first picture with a usable grid sets the layout for the report. Later ones that differ
    // get no entry, so each entry owns the same number of flag bytes.
    if (!layout_set) {
      report.layout = std::move(layout);
      layout_set = true;
    } else if (!(layout == report.layout)) {
      continue;
    }
    Findings found = judge(picture, offsets, report.layout.slice_rows);
    // The offset must be taken before the flags are appended: with 16 slices per picture the third
    // entry starts at 32.
    report.pictures[i] = {report.slice_flags.size(), found.zeroed_bytes};
    report.slice_flags.insert(report.slice_flags.end(), found.flags.begin(), found.flags.end());
  }
  if (!layout_set) return std::optional<SliceDamageReport>();
  // Must follow the loop, since each switch depends on the flags of every entry.
  decide_rules(report);
  if (reference) plan_restores(tables, report);
  return std::optional<SliceDamageReport>(std::move(report));
}

std::optional<FrameEntry> frame_entry(const SliceDamageReport& report, uint64_t picture) {
  // An index beyond the pack gives the same absent result as a picture without an entry.
  if (picture >= report.pictures.size() || !report.pictures[picture].has_entry()) return std::nullopt;
  const PictureRecord& record = report.pictures[picture];
  const uint64_t slices = uint64_t{report.layout.slice_columns} * report.layout.slice_rows;
  const std::span<const uint8_t> flags(report.slice_flags.data() + record.flags_offset, slices);
  const bool start_rule = report.slice_start_rule_applied;
  const bool short_rule = report.short_zero_run_rule_applied;
  const bool low_rule = report.low_entropy_rule_applied;
  FrameEntry entry;
  entry.zeroed_bytes = record.zeroed_bytes;
  for (size_t s = 0; s < flags.size(); ++s) {
    const uint8_t f = flags[s];
    const bool overwritten = f & (kLongZeroRun | kForeignText);
    const bool broken = f & kBrokenStart;
    const bool short_run = f & kShortZeroRun;
    // Zero runs of the long kind and foreign text always count as damage; the other three flags
    // count only while their rule is on.
    if (overwritten || (start_rule && broken) || (short_rule && short_run) || (low_rule && (f & kLowEntropy)))
      entry.damaged_slices.push_back(static_cast<uint16_t>(s));
    // The counters do not add up to the damaged slices. A slice with foreign text and a broken
    // start is listed once but counted under both while the start rule is on, and one with only a
    // long zero run has no counter of its own.
    entry.foreign_text_slices += (f & kForeignText) != 0;
    entry.broken_start_slices += start_rule && broken;
    entry.short_zero_run_slices += short_rule && short_run && !overwritten && !broken;
    entry.low_entropy_slices += low_rule && (f & kLowEntropy) && !overwritten && !(start_rule && broken) &&
                                !(short_rule && short_run);
  }
  return entry;
}

void write_json(json::DocumentWriter& out, const SliceDamageReport& report) {
  const auto number = [&](std::string_view key, uint64_t value) {
    out.key(key);
    out.unsigned_integer(value);
  };
  const auto flag = [&](std::string_view key, bool value) {
    out.key(key);
    out.boolean(value);
  };
  const auto numbers = [&](std::string_view key, const auto& values) {
    out.key(key);
    out.begin_array();
    for (uint64_t v : values) out.unsigned_integer(v);
    out.end_array();
  };
  out.begin_object();
  number("schema_version", report.schema_version);
  number("minimum_zero_run_bytes", kMinimumZeroRunBytes);
  number("column_padding_tolerance_bytes", kColumnPaddingToleranceBytes);
  number("text_window_bytes", kTextWindowBytes);
  number("text_minimum_printable_bytes", kTextMinimumPrintableBytes);
  flag("slice_start_rule_applied", report.slice_start_rule_applied);
  flag("short_zero_run_rule_applied", report.short_zero_run_rule_applied);
  flag("low_entropy_rule_applied", report.low_entropy_rule_applied);
  const SliceLayout& layout = report.layout;
  out.key("layout");
  out.begin_object();
  number("raw_width", layout.raw_width);
  number("raw_height", layout.raw_height);
  number("slice_columns", layout.slice_columns);
  number("slice_rows", layout.slice_rows);
  number("slice_height", layout.slice_height);
  numbers("slice_widths", layout.slice_widths);
  out.end_object();
  // One entry at a time: the damaged-slice lists exist only while they are written.
  out.key("frames");
  out.begin_array();
  for (uint64_t i = 0; i < report.pictures.size(); ++i) {
    const auto entry = frame_entry(report, i);
    if (!entry) {
      // A null holds the place of a picture without an entry, so positions in the array stay equal
      // to picture indices.
      out.null();
      continue;
    }
    out.begin_object();
    numbers("damaged_slices", entry->damaged_slices);
    number("zeroed_bytes", entry->zeroed_bytes);
    number("foreign_text_slices", entry->foreign_text_slices);
    number("broken_start_slices", entry->broken_start_slices);
    number("short_zero_run_slices", entry->short_zero_run_slices);
    number("low_entropy_slices", entry->low_entropy_slices);
    out.end_object();
  }
  out.end_array();
  numbers("restored_picture_tables", report.restored_picture_tables);
  out.end_object();
}

}  // namespace slice_damage
