/*
 * Checks whether the bytes at a candidate offset form a BRAW picture, and records each test with
 * its numbers in the candidate's check list. Validation reads the fixed prefix, then the
 * slice-width table, then the slice-offset table, and proves each range lies inside the source
 * before reading it. Fields are copied into the candidate as they are decoded, so a rejected one
 * keeps what was read before the failure. The status is derived last, from the failed checks
 * alone. A failed check is a normal result; read failures and most offset overflows are returned
 * as errors instead.
 */
#include <charconv>
#include <string>
#include <vector>

#include "engine/braw/braw.h"
#include "engine/braw/braw_internal.h"

namespace braw {

using detail::be16;
using detail::be32;
using detail::checked_add;

// Lower-case hexadecimal without padding: 255 gives "0xff" and 0 gives "0x0".
std::string hex_offset(uint64_t value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, 16);
  (void)ec;  // 16 digits always suffice for 64 bits
  return "0x" + std::string(digits, end);
}

std::string_view picture_status_name(PictureStatus status) { return kPictureStatuses.name(status); }

// Needs the finished check list. No failure means that every rule was evaluated, since the checks
// stop early only after a failed one. A region failure accompanied by any other failure is a
// rejection.
void PictureCandidate::finish() {
  const size_t failed = checks.failed_count();
  const bool region_failed = failed == 1 && checks.failed(Check::picture_region_in_source);
  if (failed == 0) {
    status = PictureStatus::validated_complete;
  } else if (failed == 1 && region_failed) {
    // The structure is sound as far as it lies in the source; only the declared end
    // reaches past it.
    status = PictureStatus::truncated_declared_region;
  } else {
    status = PictureStatus::rejected_structure;
  }
}

namespace {

// Runs the checks in their fixed order; returning early ends validation after a failed
// check that later rules cannot be evaluated without.
common::Status run_picture_checks(const source::ReadAt& source, PictureCandidate& pic) {
  const uint64_t p = pic.picture_offset;
  const uint64_t source_len = source.len();

  auto prefix_end = checked_add(p, kMinimumPicturePrefixBytes);
  if (!prefix_end) return common::Error("picture prefix overflow", common::ErrorKind::overflow);
  if (!pic.checks.add(Check::picture_prefix_in_source, *prefix_end <= source_len, {*prefix_end})) {
    return common::ok();
  }

  uint8_t prefix[kMinimumPicturePrefixBytes];
  TRY(source.read_exact_at(p, std::span<uint8_t>(prefix, sizeof prefix)));
  const bool magic = prefix[0] == 'b' && prefix[1] == 'r' && prefix[2] == 'a' && prefix[3] == 'w';
  if (!pic.checks.add(Check::braw_magic_at_candidate_offset, magic, {be32(prefix)})) {
    return common::ok();
  }

  const uint32_t size = be32(prefix + 4);
  const uint8_t columns = prefix[10];
  const uint8_t rows = prefix[11];
  const uint16_t width = be16(prefix + 12);
  const uint16_t height = be16(prefix + 14);
  const uint16_t slice_height = be16(prefix + 16);
  pic.picture_size = size;
  pic.header_bytes_8_and_9 = std::array<uint8_t, 2>{prefix[8], prefix[9]};
  pic.slice_columns = columns;
  pic.slice_rows = rows;
  pic.width = width;
  pic.height = height;
  pic.slice_height = slice_height;

  if (!pic.checks.add(Check::picture_size_contains_fixed_prefix, size >= kPicturePrefixBytes, {size})) {
    return common::ok();
  }

  // Neither outcome stops validation, because both tables get their own source bounds below. With
  // p = 1000, size = 500 and a source of 1200 bytes, the end 1500 fails, yet a table ending at
  // 1160 can still be read. An overflowing end is recorded under a different check, so finish()
  // rejects it rather than calling it truncated.
  const auto end = checked_add(p, size);
  pic.picture_end_offset_exclusive = end;
  if (end) {
    pic.checks.add(Check::picture_region_in_source, *end <= source_len, {*end});
  } else {
    pic.checks.add(Check::picture_region_end_overflows, false);
  }

  pic.checks.add(Check::nonzero_dimensions, width != 0 && height != 0, {width, height});

  // Stopping here keeps a zero slice_height out of the division below and guarantees at least one
  // offset entry.
  if (!pic.checks.add(Check::nonzero_slice_raster, columns != 0 && rows != 0 && slice_height != 0,
                      {columns, rows, slice_height})) {
    return common::ok();
  }

  // Rounds up, so a partial last slice counts as a row: height 1080 with slice height 256 needs 5.
  // The 32-bit sum cannot wrap as a 16-bit one could.
  const uint32_t rows_needed = (uint32_t{height} + slice_height - 1) / slice_height;
  pic.checks.add(Check::slice_rows_cover_picture_height, rows_needed == rows,
                 {height, slice_height, rows_needed, rows});

  // The width table sits between 64 and the offset table at 128.
  const uint64_t width_table_end_relative = kSliceWidthTableOffset + 2 * uint64_t{columns};
  // This also keeps the read below within the 64-byte width_table: 32 columns end at 128 and pass,
  // 33 end at 130 and stop.
  if (!pic.checks.add(Check::slice_width_table_before_offset_table,
                      width_table_end_relative <= kPicturePrefixBytes, {width_table_end_relative})) {
    return common::ok();
  }

  const auto width_table_end = checked_add(p, width_table_end_relative);
  if (!width_table_end) {
    return common::Error("slice-width table source end overflow", common::ErrorKind::overflow);
  }
  if (!pic.checks.add(Check::slice_width_table_in_source, *width_table_end <= source_len, {*width_table_end})) {
    return common::ok();
  }

  uint8_t width_table[64];
  TRY(source.read_exact_at(p + kSliceWidthTableOffset, std::span<uint8_t>(width_table, 2 * size_t{columns})));
  uint64_t width_sum = 0;
  for (size_t i = 0; i < columns; ++i) width_sum += be16(width_table + 2 * i);
  pic.slice_width_sum = width_sum;
  pic.checks.add(Check::slice_widths_sum_to_picture_width, width_sum == width, {width_sum, width});

  // C <= 32 and R <= 255 here, so the table holds at most 8,160 entries.
  const uint32_t entries = uint32_t{columns} * rows;
  pic.slice_offset_count = entries;
  const uint64_t table_end_relative = kPicturePrefixBytes + 4 * uint64_t{entries};
  // Measured against the declared size, which the file supplies; the source length is tested
  // separately below.
  if (!pic.checks.add(Check::slice_offset_table_in_picture, table_end_relative <= size,
                      {entries, kPicturePrefixBytes, table_end_relative})) {
    return common::ok();
  }

  const auto table_end = checked_add(p, table_end_relative);
  if (!table_end) {
    return common::Error("slice-offset table source end overflow", common::ErrorKind::overflow);
  }
  if (!pic.checks.add(Check::slice_offset_table_in_source, *table_end <= source_len, {*table_end})) {
    return common::ok();
  }

  std::vector<uint8_t> table(4 * size_t{entries});
  TRY(source.read_exact_at(p + kPicturePrefixBytes, table));
  bool increasing = true;
  // Equal neighbours fail too. A single entry has no pair to compare and passes.
  for (size_t i = 0; i + 1 < entries; ++i) {
    if (be32(&table[4 * i]) >= be32(&table[4 * (i + 1)])) {
      increasing = false;
      break;
    }
  }
  const uint32_t first = be32(&table[0]);
  const uint32_t last = be32(&table[4 * (size_t{entries} - 1)]);
  pic.first_slice_offset = first;
  pic.last_slice_offset = last;
  pic.checks.add(Check::slice_offsets_strictly_increasing, increasing, {entries - 1});
  pic.checks.add(Check::slice_data_starts_after_offset_table, first >= table_end_relative,
                 {first, table_end_relative});
  // Only the last offset is compared; together with the increasing order it bounds all of them.
  pic.checks.add(Check::slice_offsets_within_picture, last < size, {last, size});
  return common::ok();
}

}  // namespace

// An error discards the candidate, while failed checks still return one with its status set.
common::Result<PictureCandidate> validate_picture_candidate(const source::ReadAt& source,
                                                            uint64_t picture_offset) {
  PictureCandidate pic;
  pic.picture_offset = picture_offset;
  TRY(run_picture_checks(source, pic));
  pic.finish();
  pic.checks.shrink();
  return pic;
}

}  // namespace braw
