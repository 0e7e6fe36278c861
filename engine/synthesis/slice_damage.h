// Which slices of which pictures of a BRAW frame pack are damaged: overwritten with zeros,
// with foreign text, or otherwise showing foreign bytes; and which pictures' picture tables
// (the bytes between the slice-offset table and the slice data) were damaged, each with the
// healthy picture whose table replaces it.
//
// Every picture is read once, into one buffer reused for the next; the report keeps per
// picture a small fixed record and one byte of flags per slice, so its size grows with the
// pack only by those. Damaged or foreign bytes are normal input: a picture that is not a
// complete BRAW picture with a usable slice grid gets no entry, never an error; only a failed
// read of the pack is an error. Nothing is written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "common/json_stream.h"
#include "common/result.h"
#include "engine/sources/read_at.h"

namespace slice_damage {

inline constexpr uint32_t kSchemaVersion = 4;
// A zero run this long is overwriting; a shorter one (from kShortZeroRunBytes) may be the codec's.
inline constexpr uint64_t kMinimumZeroRunBytes = 512;
inline constexpr uint64_t kShortZeroRunBytes = 16;
// Zeros that end a column's last slice and are shorter than this are the column's padding.
inline constexpr uint64_t kColumnPaddingToleranceBytes = 1024;
// Text is looked for in two neighbouring blocks of 256 bytes holding at least 461 printable bytes.
inline constexpr uint64_t kTextBlockBytes = 256;
inline constexpr uint64_t kTextWindowBytes = 512;
inline constexpr uint64_t kTextMinimumPrintableBytes = 461;
// A slice is foreign text when at least this much of it lies in a text stretch.
inline constexpr uint64_t kTextSliceOverlapBytes = 64;
// Coded slice data starts with a byte from 0x80.
inline constexpr uint8_t kSliceStartMinimum = 0x80;
// Below this many bits per byte a slice does not look like coded data; trailing zeros of a
// column's last slice, at most this many, are padding and not counted.
inline constexpr double kLowEntropyBits = 5.0;
inline constexpr uint64_t kMaxTrailingPaddingBytes = 511;
// The same table in this many pictures in a row is a stable table.
inline constexpr uint64_t kStableTableRun = 8;

// The per-slice flags, one bit each in one byte per slice.
enum SliceFlag : uint8_t {
  kLongZeroRun = 1,
  kShortZeroRun = 2,
  kForeignText = 4,
  kBrokenStart = 8,
  kLowEntropy = 16,
};

// The picture-table bytes of one picture and where they lie in it.
struct PictureTable {
  uint64_t start_offset = 0;  // 128 + 4 x slices
  uint64_t end_offset = 0;    // the first slice's offset minus 16
  std::vector<uint8_t> bytes;

  // Absent unless the picture has at least 132 bytes, the magic, a first slice offset from 16
  // to the picture's length, a nonzero slice count, and a table start before its end.
  static std::optional<PictureTable> of(std::span<const uint8_t> picture);
  friend bool operator==(const PictureTable&, const PictureTable&) = default;
};

// The geometry every picture of a report shares.
struct SliceLayout {
  uint16_t raw_width = 0;
  uint16_t raw_height = 0;
  uint16_t slice_height = 0;
  uint8_t slice_columns = 0;
  uint8_t slice_rows = 0;
  std::vector<uint16_t> slice_widths;  // one per column
  friend bool operator==(const SliceLayout&, const SliceLayout&) = default;
};

// The flags of one picture's slices (SliceFlag bits, one byte per slice in offset-table order)
// and the bytes of the long zero runs that flagged a slice.
struct Findings {
  std::vector<uint8_t> flags;
  uint64_t zeroed_bytes = 0;
};

// The slices a stretch [from, to) of a picture touches: the slice holding `from` (the last one
// whose offset is at most `from`) and every later one whose offset lies before `to`; each with
// its overlap. `slice_offsets` rise strictly, the first at most `from`; the last slice ends at
// `picture_size`.
void picture_findings(std::span<const uint32_t> slice_offsets, uint64_t picture_size, uint64_t from, uint64_t to,
                      const std::function<void(size_t slice, uint64_t from, uint64_t to)>& touched);

// The findings of one picture, or absent when it is not a complete BRAW picture with a usable
// slice grid. The layout it was read with is stored in `layout`.
std::optional<Findings> findings_of(std::span<const uint8_t> picture, SliceLayout& layout);

// One picture of the report: its flags lie at `flags_offset` of the report's slice flags; a
// picture without an entry has kNoEntry there.
inline constexpr uint64_t kNoEntry = UINT64_MAX;
struct PictureRecord {
  uint64_t flags_offset = kNoEntry;
  uint64_t zeroed_bytes = 0;
  bool has_entry() const { return flags_offset != kNoEntry; }
};

struct PictureRestore {
  uint64_t picture = 0;  // whose table is replaced
  uint64_t source = 0;   // whose table bytes replace it
  friend bool operator==(const PictureRestore&, const PictureRestore&) = default;
};

// A frame entry as the document writes it.
struct FrameEntry {
  std::vector<uint16_t> damaged_slices;  // ascending
  uint64_t zeroed_bytes = 0;
  uint16_t foreign_text_slices = 0;
  uint16_t broken_start_slices = 0;
  uint16_t short_zero_run_slices = 0;
  uint16_t low_entropy_slices = 0;
  friend bool operator==(const FrameEntry&, const FrameEntry&) = default;
};

struct SliceDamageReport {
  uint32_t schema_version = kSchemaVersion;
  bool slice_start_rule_applied = false;
  bool short_zero_run_rule_applied = false;
  bool low_entropy_rule_applied = false;
  SliceLayout layout;
  std::vector<PictureRecord> pictures;  // one per picture of the pack, in pack order
  std::vector<uint8_t> slice_flags;     // the slices of every picture with an entry
  std::vector<uint64_t> restored_picture_tables;  // ascending
  std::vector<PictureRestore> restore_plan;       // not in the document
};

// The report over the pictures of `pack`, given as (offset, size) pairs in pack order, with
// the healthy reference's picture table when there is one. Absent when no picture could be
// read as a complete BRAW picture; an error ("failed to read the picture at 0x...") when a
// picture cannot be read from the pack.
struct PictureExtent {
  uint64_t offset = 0;
  uint64_t size = 0;
};
common::Result<std::optional<SliceDamageReport>> damage_report(const source::ReadAt& pack,
                                                               std::span<const PictureExtent> pictures,
                                                               const std::optional<PictureTable>& reference);

// The entry of picture `picture` under the report's rules, or absent.
std::optional<FrameEntry> frame_entry(const SliceDamageReport& report, uint64_t picture);

// The document's object, written as it goes (one frame entry at a time):
// {"schema_version", "minimum_zero_run_bytes", "column_padding_tolerance_bytes",
//  "text_window_bytes", "text_minimum_printable_bytes", "slice_start_rule_applied",
//  "short_zero_run_rule_applied", "low_entropy_rule_applied", "layout" {...}, "frames" [...],
//  "restored_picture_tables" [...]}.
void write_json(json::DocumentWriter& out, const SliceDamageReport& report);

}  // namespace slice_damage
