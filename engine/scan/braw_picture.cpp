/*
 * Validates one possible picture at a given source offset by reading its header and two tables and
 * recording a named pass or fail for each rule. validate_picture_candidate lets run_picture_checks
 * fill the candidate, then finish turns the recorded checks into a status. Bad structure is
 * therefore a result held in the candidate, while a failed read or an overflowing prefix or table
 * offset is an error that yields no candidate.
 */
#include <charconv>
#include <string>
#include <vector>

#include "engine/scan/braw.h"
#include "engine/scan/braw_internal.h"

namespace braw {

using detail::be16;
using detail::be32;
using detail::checked_add;

// Writes lower-case digits without padding: 4096 becomes "0x1000" and 0 becomes "0x0".
std::string hex_offset(uint64_t value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, 16);
  (void)ec;  // 16 digits always suffice for 64 bits
  return "0x" + std::string(digits, end);
}

std::string_view picture_status_name(PictureStatus status) { return kPictureStatuses.name(status); }

// Records the outcome either way and hands `passed` back, so that a caller can record a rule and
// branch on it in one expression.
bool PictureCandidate::check(std::string name, bool passed, std::string detail) {
  checks.push_back(ValidationCheck{std::move(name), passed, std::move(detail)});
  return passed;
}

// Must run after the checks, because an empty list has no failures and would count as complete. A
// failed region check alone gives the truncated status; together with any other failure it gives
// rejection. A source that ends inside the offset table fails two checks, the region and the
// table, and so is rejected.
void PictureCandidate::finish() {
  size_t failed = 0;
  bool region_failed = false;
  for (const auto& c : checks) {
    if (c.passed) continue;
    ++failed;
    // This text must stay equal to the name run_picture_checks records, or truncated pictures
    // would be rejected.
    if (c.name == "picture_region_in_source") region_failed = true;
  }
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

// Shows exactly four bytes, high digit first: the bytes of "braw" give "[62, 72, 61, 77]".
std::string magic_bytes_text(const uint8_t* p) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "[";
  for (int i = 0; i < 4; ++i) {
    if (i) out += ", ";
    out.push_back(digits[p[i] >> 4]);
    out.push_back(digits[p[i] & 15]);
  }
  out += "]";
  return out;
}

// Runs the checks in their fixed order; returning early ends validation after a failed
// check that later rules cannot be evaluated without.
common::Status run_picture_checks(const source::ReadAt& source, PictureCandidate& pic) {
  const uint64_t p = pic.picture_offset;
  const uint64_t source_len = source.len();

  // An offset near the top of the 64-bit range would wrap and seem to lie inside the source, so
  // the sum is checked before it is compared.
  auto prefix_end = checked_add(p, kMinimumPicturePrefixBytes);
  if (!prefix_end) return common::Error("picture prefix overflow", common::ErrorKind::overflow);
  if (!pic.check("picture_prefix_in_source", *prefix_end <= source_len,
                 "minimum picture prefix ends at " + hex_offset(*prefix_end))) {
    return common::ok();
  }

  uint8_t prefix[kMinimumPicturePrefixBytes];
  TRY(source.read_exact_at(p, std::span<uint8_t>(prefix, sizeof prefix)));
  const bool magic = prefix[0] == 'b' && prefix[1] == 'r' && prefix[2] == 'a' && prefix[3] == 'w';
  if (!pic.check("braw_magic_at_candidate_offset", magic,
                 "observed magic bytes " + magic_bytes_text(prefix))) {
    return common::ok();
  }

  const uint32_t size = be32(prefix + 4);
  const uint8_t columns = prefix[10];
  const uint8_t rows = prefix[11];
  const uint16_t width = be16(prefix + 12);
  const uint16_t height = be16(prefix + 14);
  const uint16_t slice_height = be16(prefix + 16);
  // The declared values are stored before they are judged, so a candidate rejected further down
  // still carries them.
  pic.picture_size = size;
  pic.header_bytes_8_and_9 = std::array<uint8_t, 2>{prefix[8], prefix[9]};
  pic.slice_columns = columns;
  pic.slice_rows = rows;
  pic.width = width;
  pic.height = height;
  pic.slice_height = slice_height;

  if (!pic.check("picture_size_contains_fixed_prefix", size >= kPicturePrefixBytes,
                 "declared picture size is " + std::to_string(size) + " bytes")) {
    return common::ok();
  }

  // Neither outcome ends the checks: the tables may still lie in the source, and finish needs
  // their results to tell a truncated picture from a rejected one. If the sum overflows, the end
  // offset stays empty and the check is recorded as failed.
  const auto end = checked_add(p, size);
  pic.picture_end_offset_exclusive = end;
  if (end) {
    pic.check("picture_region_in_source", *end <= source_len,
              "declared picture candidate ends at " + hex_offset(*end));
  } else {
    pic.check("picture_region_in_source", false, "declared picture candidate end overflows u64");
  }

  pic.check("nonzero_dimensions", width != 0 && height != 0,
            "picture dimensions are " + std::to_string(width) + "x" + std::to_string(height));

  // Stopping here protects the code below: a zero slice height would divide by zero, and zero
  // columns or rows would leave an offset table without a first entry.
  if (!pic.check("nonzero_slice_raster", columns != 0 && rows != 0 && slice_height != 0,
                 "slice raster is " + std::to_string(columns) + " column(s) x " +
                     std::to_string(rows) + " row(s), height " + std::to_string(slice_height))) {
    return common::ok();
  }

  // Division rounded up: height 1080 with slice height 512 gives (1080 + 511) / 512 = 3 rows. The
  // declared count must match exactly, so surplus rows fail as well.
  const uint32_t rows_needed = (uint32_t{height} + slice_height - 1) / slice_height;
  pic.check("slice_rows_cover_picture_height", rows_needed == rows,
            "ceil(" + std::to_string(height) + "/" + std::to_string(slice_height) +
                ") = " + std::to_string(rows_needed) + "; declared rows = " + std::to_string(rows));

  // The width table sits between 64 and the offset table at 128.
  const uint64_t width_table_end_relative = kSliceWidthTableOffset + 2 * uint64_t{columns};
  // This also limits the column count: 32 columns end at 64 + 64 = 128 and pass, 33 end at 130 and
  // fail. The read into the 64-byte width_table below depends on that limit.
  if (!pic.check("slice_width_table_before_offset_table",
                 width_table_end_relative <= kPicturePrefixBytes,
                 "slice-width table ends at picture-relative " +
                     hex_offset(width_table_end_relative))) {
    return common::ok();
  }

  const auto width_table_end = checked_add(p, width_table_end_relative);
  if (!width_table_end) {
    return common::Error("slice-width table source end overflow", common::ErrorKind::overflow);
  }
  if (!pic.check("slice_width_table_in_source", *width_table_end <= source_len,
                 "slice-width table ends at source offset " + hex_offset(*width_table_end))) {
    return common::ok();
  }

  uint8_t width_table[64];
  TRY(source.read_exact_at(p + kSliceWidthTableOffset, std::span<uint8_t>(width_table, 2 * size_t{columns})));
  uint64_t width_sum = 0;
  for (size_t i = 0; i < columns; ++i) width_sum += be16(width_table + 2 * i);
  pic.slice_width_sum = width_sum;
  pic.check("slice_widths_sum_to_picture_width", width_sum == width,
            "slice widths sum to " + std::to_string(width_sum) + "; picture width is " +
                std::to_string(width));

  // C <= 32 and R <= 255 here, so the table holds at most 8,160 entries.
  const uint32_t entries = uint32_t{columns} * rows;
  pic.slice_offset_count = entries;
  // With 8 columns and 3 rows there are 24 entries, so the table ends at 128 + 96 = 224, shown as
  // 0xe0.
  const uint64_t table_end_relative = kPicturePrefixBytes + 4 * uint64_t{entries};
  if (!pic.check("slice_offset_table_in_picture", table_end_relative <= size,
                 std::to_string(entries) + " entries occupy picture-relative [" +
                     hex_offset(kPicturePrefixBytes) + ", " + hex_offset(table_end_relative) +
                     ")")) {
    return common::ok();
  }

  const auto table_end = checked_add(p, table_end_relative);
  if (!table_end) {
    return common::Error("slice-offset table source end overflow", common::ErrorKind::overflow);
  }
  if (!pic.check("slice_offset_table_in_source", *table_end <= source_len,
                 "slice-offset table ends at source offset " + hex_offset(*table_end))) {
    return common::ok();
  }

  // The earlier limits keep this buffer to 32,640 bytes at most. The raster check guarantees at
  // least one entry, so reading the first and last entry is valid and `entries - 1` cannot wrap.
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
  pic.check("slice_offsets_strictly_increasing", increasing,
            "checked " + std::to_string(entries - 1) + " adjacent offset pair(s)");
  // Testing only the first offset here and the last one below bounds the whole table when the
  // offsets increase; when they don't, the order check has already failed.
  pic.check("slice_data_starts_after_offset_table", first >= table_end_relative,
            "first slice starts at picture-relative " + hex_offset(first) + "; table ends at " +
                hex_offset(table_end_relative));
  pic.check("slice_offsets_within_picture", last < size,
            "last slice starts at picture-relative " + hex_offset(last) + "; size is " +
                hex_offset(size));
  // Success means that the checks ran, not that they passed; the verdict is left to finish.
  return common::ok();
}

}  // namespace

common::Result<PictureCandidate> validate_picture_candidate(const source::ReadAt& source,
                                                            uint64_t picture_offset) {
  PictureCandidate pic;
  pic.picture_offset = picture_offset;
  TRY(run_picture_checks(source, pic));
  pic.finish();
  return pic;
}

}  // namespace braw
