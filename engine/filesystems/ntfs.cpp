// NTFS boot sector, MFT records and data runs.
#include "engine/filesystems/ntfs.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "common/bounded.h"
#include "engine/filesystems/utf16_names.h"

namespace ntfs {

using bounded::checked_add;
using bounded::checked_mul;
using bounded::fits;
using bounded::le16;
using bounded::le32;
using bounded::le64;

namespace {

constexpr std::array<uint8_t, 8> kOemId = {'N', 'T', 'F', 'S', ' ', ' ', ' ', ' '};
// An 8-byte file reference carries the record number in its low 48 bits and a sequence number in
// the high 16. Masking leaves the number alone, so that references can be compared with record
// numbers.
constexpr uint64_t kReferenceMask = 0x0000'FFFF'FFFF'FFFFull;
constexpr uint32_t kStandardInformation = 0x10;
constexpr uint32_t kAttributeList = 0x20;
constexpr uint32_t kFileName = 0x30;
constexpr uint32_t kData = 0x80;
constexpr uint32_t kEndOfAttributes = 0xFFFF'FFFF;
constexpr size_t kRecordHeaderBytes = 0x28;
constexpr size_t kAttributeListEntryBytes = 26;
constexpr size_t kFileNameFixedBytes = 66;
// Beyond this many extension records, membership is kept in a set rather than found by scanning.
constexpr size_t kLinearExtensionLookups = 16;

// Clearing the lowest set bit leaves 0 only when a single bit was set; 0 itself has to be excluded
// by hand.
bool power_of_two(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Win32 names beat POSIX names, which beat DOS 8.3 names and unknown namespaces.
int namespace_rank(uint8_t name_space) {
  // Namespace 3 marks one name that serves as both the Win32 and the DOS name, so it ranks with
  // the plain Win32 names. The lowest rank is 1, which still beats the starting rank of 0 in
  // parse_record, so a record whose only name is a DOS one gets that name.
  if (name_space == 1 || name_space == 3) return 3;
  if (name_space == 0) return 2;
  return 1;
}

// Appends record numbers to the caller's vector in first-seen order, without duplicates. It holds
// a reference, so the vector must outlive it, and nothing else may append to that vector
// meanwhile, or the set would miss the addition.
struct ExtensionList {
  std::vector<uint64_t>& list;
  std::unordered_set<uint64_t> seen;

  void add(uint64_t number) {
    if (list.size() < kLinearExtensionLookups) {
      if (std::find(list.begin(), list.end(), number) != list.end()) return;
    } else {
      // Reached once the list holds 16 numbers. The set is empty only on the first such call and
      // is then filled from the list, so the 16 found by scanning are still recognised as
      // duplicates.
      if (seen.empty()) seen.insert(list.begin(), list.end());
      if (!seen.insert(number).second) return;
    }
    list.push_back(number);
  }
};

}  // namespace

// Works on the bytes alone: whether the volume fits the source is left to within_source. The
// offset is only stored in the geometry, which lets find_boot_sector_copy parse a sector that lies
// elsewhere and still describe the volume at its own start.
std::optional<VolumeGeometry> parse_boot_sector(std::span<const uint8_t> boot, uint64_t volume_offset_bytes) {
  if (boot.size() < kBootSectorBytes) return std::nullopt;
  if (!std::equal(kOemId.begin(), kOemId.end(), boot.begin() + 3)) return std::nullopt;
  if (boot[0x1FE] != 0x55 || boot[0x1FF] != 0xAA) return std::nullopt;
  const uint64_t bytes_per_sector = le16(boot, 0x0B);
  if (boot[0x0C] == 0 || !power_of_two(bytes_per_sector) || bytes_per_sector < 256 || bytes_per_sector > 4096)
    return std::nullopt;
  const uint8_t spc_byte = boot[0x0D];
  if (spc_byte == 0) return std::nullopt;
  // Values up to 128 are a plain count; larger ones are a negative power of two. 0xF4 is 244, so
  // 256 - 244 = 12 gives 4,096 sectors. The remainder keeps the shift below 64, where it is
  // defined.
  const uint64_t sectors_per_cluster = spc_byte <= 128 ? spc_byte : uint64_t{1} << ((256 - spc_byte) % 64);
  const uint64_t total_sectors = le64(boot, 0x28);
  if (total_sectors == 0) return std::nullopt;
  const auto cluster_size = checked_mul(bytes_per_sector, sectors_per_cluster);
  if (!cluster_size) return std::nullopt;
  // Signed on purpose: a value of 0 or more counts clusters per record, a negative one is a power
  // of two in bytes. 0xF6 is -10 and gives 1,024 bytes, which is how a record smaller than a
  // cluster is expressed.
  const int8_t per_record = static_cast<int8_t>(boot[0x40]);
  std::optional<uint64_t> record_size;
  if (per_record >= 0) {
    record_size = checked_mul(static_cast<uint64_t>(per_record), *cluster_size);
  } else {
    record_size = uint64_t{1} << ((-static_cast<int>(per_record)) % 64);
  }
  // Also refuses a count of 0 clusters, since 0 is not a power of two, and -128, whose shift wraps
  // to 0 and gives a size of 1.
  if (!record_size || !power_of_two(*record_size) || *record_size < 512 || *record_size > 65'536)
    return std::nullopt;
  VolumeGeometry g;
  g.volume_offset_bytes = volume_offset_bytes;
  g.bytes_per_sector = bytes_per_sector;
  g.cluster_size_bytes = *cluster_size;
  // Rounds down, so sectors after the last whole cluster belong to no cluster. The divisor cannot
  // be 0, as a zero byte was refused above.
  g.cluster_count = total_sectors / sectors_per_cluster;
  g.total_sectors = total_sectors;
  g.mft_first_cluster = le64(boot, 0x30);
  g.record_size_bytes = *record_size;
  g.mft_mirror_cluster = le64(boot, 0x38);
  if (g.mft_first_cluster >= g.cluster_count) return std::nullopt;
  return g;
}

// Absolute source offset of the first MFT record, or nothing when the arithmetic overflows. The
// result is not compared with the source's length; within_source does that.
std::optional<uint64_t> mft_offset(const VolumeGeometry& g) {
  const auto into = checked_mul(g.cluster_size_bytes, g.mft_first_cluster);
  if (!into) return std::nullopt;
  return checked_add(g.volume_offset_bytes, *into);
}

namespace {

// The volume's size must not overflow, and a volume cut short by the end of its image is still
// read while the first record of its $MFT is there.
common::Result<std::optional<VolumeGeometry>> within_source(const source::ReadAt& source, VolumeGeometry geometry) {
  const auto volume_bytes = checked_mul(geometry.total_sectors, geometry.bytes_per_sector);
  // A size that overflows is an error, unlike a volume that does not fit, which is reported as no
  // volume.
  if (!volume_bytes)
    return common::Error(std::string(kVolumeSizeOverflow), common::ErrorKind::invalid_data);
  const auto volume_end = checked_add(geometry.volume_offset_bytes, *volume_bytes);
  // An end that overflows is treated like one past the source: the volume is then kept only if one
  // whole MFT record can be read at mft_offset.
  if (!volume_end || *volume_end > source.len()) {
    const auto mft = mft_offset(geometry);
    if (!mft || !fits(*mft, geometry.record_size_bytes, source.len())) return std::optional<VolumeGeometry>{};
  }
  return std::optional<VolumeGeometry>(geometry);
}

}  // namespace

// Three outcomes: a geometry, an empty optional when no acceptable volume starts here, and an
// error when the read fails or the declared volume size overflows.
common::Result<std::optional<VolumeGeometry>> recognise_volume(const source::ReadAt& source,
                                                               uint64_t volume_offset_bytes) {
  if (!fits(volume_offset_bytes, kBootSectorBytes, source.len())) return std::optional<VolumeGeometry>{};
  std::array<uint8_t, kBootSectorBytes> boot{};
  TRY(source.read_exact_at(volume_offset_bytes, boot));
  auto geometry = parse_boot_sector(boot, volume_offset_bytes);
  if (!geometry) return std::optional<VolumeGeometry>{};
  return within_source(source, *geometry);
}

// Gathers the places where a copy of the boot sector may lie, then accepts the first whose own
// fields put it exactly at the end of the volume starting at the given offset. The main sector
// need not be valid; a failed read ends the search with the error.
common::Result<std::optional<BootSectorCopy>> find_boot_sector_copy(const source::ReadAt& source,
                                                                    uint64_t volume_offset_bytes) {
  if (!fits(volume_offset_bytes, kBootSectorBytes, source.len())) return std::optional<BootSectorCopy>{};
  std::array<uint8_t, kBootSectorBytes> boot{};
  TRY(source.read_exact_at(volume_offset_bytes, boot));
  // Each place: the copy's offset and the sector size it must declare (0: any).
  std::vector<std::pair<uint64_t, uint64_t>> places;
  // These two fields may have survived in a damaged boot sector, so they serve as a hint only:
  // they suggest a place, and the copy found there must still pass every check below.
  const uint64_t own_sector = le16(boot, 0x0B);
  const uint64_t own_total = le64(boot, 0x28);
  if (power_of_two(own_sector) && own_sector >= 256 && own_sector <= 4096 && own_total != 0) {
    const auto into = checked_mul(own_total, own_sector);
    if (const auto at = into ? checked_add(volume_offset_bytes, *into) : std::nullopt) places.emplace_back(*at, 0);
  }
  // The copy may also be the last sector of the source. The sector size is unknown, so each is
  // tried, and the copy has to declare the size that was used to find it.
  for (const uint64_t sector : {512u, 4096u, 1024u, 2048u, 256u})
    if (source.len() >= sector) places.emplace_back(source.len() - sector, sector);
  for (const auto& [at, sector] : places) {
    // A place at or before the volume's start is skipped, so the main boot sector is never
    // returned as its own copy.
    if (at <= volume_offset_bytes || !fits(at, kBootSectorBytes, source.len())) continue;
    std::array<uint8_t, kBootSectorBytes> copy{};
    TRY(source.read_exact_at(at, copy));
    auto geometry = parse_boot_sector(copy, volume_offset_bytes);
    if (!geometry || (sector != 0 && geometry->bytes_per_sector != sector)) continue;
    const auto into = checked_mul(geometry->total_sectors, geometry->bytes_per_sector);
    // Ties the copy to this volume. With the volume at 0 and 1,000 sectors of 512 bytes, the copy
    // must lie at 512,000; a boot sector belonging to a volume that starts elsewhere gives another
    // place. An overflowing sum compares unequal and is skipped too.
    if (!into || checked_add(volume_offset_bytes, *into) != at) continue;
    auto accepted = TRY(within_source(source, *geometry));
    if (accepted) return std::optional<BootSectorCopy>(BootSectorCopy{*accepted, at});
  }
  return std::optional<BootSectorCopy>{};
}

// Restores the last two bytes of each stride, which on the medium hold the sequence number, from
// the update array. All strides are checked before any is changed, so a false return leaves the
// record untouched. A second call on the same record would normally fail, as the sequence numbers
// are gone by then.
bool apply_fixups(std::span<uint8_t> record) {
  if (record.size() < 8) return false;
  const uint64_t array_offset = le16(record, 4);
  const uint64_t count = le16(record, 6);
  // The count includes the sequence number itself, so 1 or less means there is nothing to restore
  // and the record is refused.
  if (count <= 1 || !fits(array_offset, 2 * count, record.size())) return false;
  if ((count - 1) * kFixupStrideBytes > record.size()) return false;
  const uint16_t sequence = le16(record, array_offset);
  // A stride end that differs from the sequence number means the sectors were not all written
  // together. With a stride of 512, a 1,024-byte record has a count of 3 and is checked at bytes
  // 510 and 1,022.
  for (uint64_t k = 1; k < count; ++k) {
    const uint64_t end = k * kFixupStrideBytes;
    if (le16(record, end - 2) != sequence) return false;
  }
  for (uint64_t k = 1; k < count; ++k) {
    const uint64_t end = k * kFixupStrideBytes;
    record[end - 2] = record[array_offset + 2 * k];
    record[end - 1] = record[array_offset + 2 * k + 1];
  }
  return true;
}

// Turns the packed run list into absolute clusters. Each offset is a signed distance from the
// previous run that had one. The bytes 21 18 34 56 give 24 clusters from 0x5634 (22,068); a
// following 11 10 F0 gives 16 clusters from 22,052. The list ends at a zero header or at the end
// of the bytes, and any error discards all the runs.
common::Result<std::vector<DataRun>> decode_data_runs(std::span<const uint8_t> runs) {
  std::vector<DataRun> out;
  int64_t previous = 0;
  size_t pos = 0;
  while (pos < runs.size()) {
    const uint8_t header = runs[pos];
    if (header == 0) break;
    const size_t length_bytes = header & 0x0F;
    const size_t offset_bytes = header >> 4;
    // The high nibble is the offset's width and the low one the length's; above 0x8F the offset
    // would need more than 8 bytes.
    if (header > 0x8F || length_bytes == 0 || length_bytes > 8)
      return common::Error(std::string(kInvalidRunHeader), common::ErrorKind::invalid_data);
    if (runs.size() - pos < 1 + length_bytes + offset_bytes)
      return common::Error(std::string(kTruncatedRun), common::ErrorKind::invalid_data);
    uint64_t count = 0;
    for (size_t i = 0; i < length_bytes; ++i) count |= uint64_t{runs[pos + 1 + i]} << (8 * i);
    DataRun run{count, std::nullopt};
    // A run without offset bytes is sparse: it keeps an empty start and leaves the previous
    // cluster as it was, so the next distance counts from the last allocated run.
    if (offset_bytes > 0) {
      uint64_t raw = 0;
      const size_t at = pos + 1 + length_bytes;
      for (size_t i = 0; i < offset_bytes; ++i) raw |= uint64_t{runs[at + i]} << (8 * i);
      // Extends the sign of a short offset: the single byte F0 becomes -16. Eight bytes already
      // fill the integer, and a shift by 64 would be undefined.
      if (offset_bytes < 8 && (runs[at + offset_bytes - 1] & 0x80) != 0) raw |= ~uint64_t{0} << (8 * offset_bytes);
      int64_t cluster = 0;
      if (__builtin_add_overflow(previous, static_cast<int64_t>(raw), &cluster))
        return common::Error(std::string(kRunOffsetOverflow), common::ErrorKind::overflow);
      if (cluster < 0) return common::Error(std::string(kNegativeCluster), common::ErrorKind::invalid_data);
      run.start_cluster = cluster;
      previous = cluster;
    }
    if (out.size() >= kMaxRunsPerAttribute)
      return common::Error(std::string(kRunLimit), common::ErrorKind::limit_exceeded);
    out.push_back(run);
    pos += 1 + length_bytes + offset_bytes;
  }
  return out;
}

bool has_record_magic(std::span<const uint8_t> record) {
  return record.size() >= 4 && record[0] == 'F' && record[1] == 'I' && record[2] == 'L' && record[3] == 'E';
}

// Reads the attributes in one pass and never fails: a malformed length ends the pass and what was
// gathered before it is returned. Neither the magic nor the fixups are handled here, so
// has_record_magic and apply_fixups belong before this call.
ParsedRecord parse_record(std::span<const uint8_t> record, uint64_t record_number) {
  ParsedRecord r;
  r.record_number = record_number;
  if (record.size() < kRecordHeaderBytes) return r;
  const uint8_t flags = record[0x16];
  r.in_use = (flags & 0x01) != 0;
  r.is_directory = (flags & 0x02) != 0;
  r.base_record = le64(record, 0x20) & kReferenceMask;
  // The record's own used size bounds the walk, but never beyond the bytes actually given.
  const size_t limit = std::min<uint64_t>(record.size(), le32(record, 0x18));
  r.sequence = le16(record, 0x10);
  ExtensionList extensions{r.extension_records, {}};
  int best_rank = 0;

  size_t offset = le16(record, 0x14);
  // The first comparison keeps the subtraction from wrapping when the record's first attribute
  // offset lies past the limit.
  while (offset <= limit && limit - offset >= 16) {
    const uint32_t type = le32(record, offset);
    if (type == kEndOfAttributes) break;
    const uint64_t length = le32(record, offset + 4);
    // The minimum of 16 also guarantees progress; a length of 0 would loop forever.
    if (length < 16 || length > limit - offset) break;
    const auto attribute = record.subspan(offset, length);
    const bool non_resident = attribute[8] != 0;
    const uint8_t name_length = attribute[9];
    std::span<const uint8_t> value;
    // Kept apart from the span because an empty value is valid: a resident file of 0 bytes has a
    // value, while one whose bounds leave the attribute has none.
    bool has_value = false;
    if (!non_resident && length >= 24) {
      const uint64_t value_length = le32(attribute, 0x10);
      const uint64_t value_offset = le16(attribute, 0x14);
      if (fits(value_offset, value_length, length)) {
        value = attribute.subspan(value_offset, value_length);
        has_value = true;
      }
    }

    if (type == kStandardInformation && has_value && value.size() >= 16) {
      r.has_standard_information = true;
      const uint64_t created = le64(value, 0);
      const uint64_t modified = le64(value, 8);
      // Times that has_iso_time refuses are dropped here, so a stored time can be turned into text
      // by filetime_to_iso.
      r.created = has_iso_time(created) ? std::optional<uint64_t>(created) : std::nullopt;
      r.modified = has_iso_time(modified) ? std::optional<uint64_t>(modified) : std::nullopt;
    } else if (type == kAttributeList && has_value && value.size() >= kAttributeListEntryBytes) {
      size_t pos = 0;
      while (value.size() - pos >= kAttributeListEntryBytes) {
        const uint64_t entry_length = le16(value, pos + 4);
        if (entry_length < kAttributeListEntryBytes || entry_length > value.size() - pos) break;
        const uint64_t reference = le64(value, pos + 0x10) & kReferenceMask;
        // Only unnamed data held in another record matters: the byte at 6 is the entry's name
        // length. Several entries may point to the same record, which is why they go through the
        // duplicate check.
        if (le32(value, pos) == kData && value[pos + 6] == 0 && reference != record_number) extensions.add(reference);
        pos += entry_length;
      }
    } else if (type == kFileName && has_value && value.size() >= kFileNameFixedBytes) {
      const size_t units = value[0x40];
      const int rank = namespace_rank(value[0x41]);
      if (value.size() >= kFileNameFixedBytes + 2 * units &&
          (rank > best_rank || (rank == best_rank && r.name_units_replaced))) {
        // A NUL or an unpaired surrogate becomes U+FFFD and is reported, so that a file whose
        // name took a bad unit is still listed, and recognisably so. A "/" is kept: the catalog
        // writes it so that the tree keeps its shape.
        utf16_names::DecodedName name =
            utf16_names::decode_le(value.subspan(0x42, 2 * units), utf16_names::Nul::replaced);
        // Of two names of one rank, a whole one is worth more than one with units replaced.
        if (rank > best_rank || name.units_replaced == 0) {
          r.name = std::move(name.text);
          r.name_units_replaced = name.units_replaced != 0;
          // Taken from the same attribute as the name, so the name and its parent always belong
          // together, even when a file has names in several directories.
          r.parent = le64(value, 0) & kReferenceMask;
          // The top 16 bits of the same 8-byte reference, which the mask above removed.
          r.parent_sequence = le16(value, 6);
          best_rank = rank;
        }
      }
    } else if (type == kData && name_length == 0) {
      r.has_data = true;
      const uint16_t data_flags = le16(attribute, 0x0C);
      // The flags accumulate, so one set on any unnamed data attribute of the record stays set.
      r.compressed = r.compressed || (data_flags & 0x0001) != 0;
      r.encrypted = r.encrypted || (data_flags & 0x4000) != 0;
      r.sparse = r.sparse || (data_flags & 0x8000) != 0;
      if (!non_resident) {
        if (has_value) {
          // Converted from an offset within the attribute to one within the record, as
          // stream_extents adds it to the record's position. An attribute at 0x100 with its value
          // at 0x18 gives 0x118.
          r.resident_value = ResidentValue{offset + static_cast<uint64_t>(value.data() - attribute.data()),
                                           value.size()};
          r.data_size = value.size();
          r.valid_size = value.size();
        }
      } else if (length >= 64) {
        // The first nonzero size stands; later unnamed data attributes add their runs without
        // replacing it.
        if (r.data_size == 0) {
          r.data_size = le64(attribute, 0x30);
          r.valid_size = std::min(r.data_size, le64(attribute, 0x38));
        }
        // An offset past the attribute is cut to its length, which leaves an empty run list rather
        // than a read out of bounds.
        const size_t runs_offset = std::min<uint64_t>(le16(attribute, 0x20), length);
        auto runs = decode_data_runs(attribute.subspan(runs_offset));
        if (runs) {
          r.runs.insert(r.runs.end(), runs->begin(), runs->end());
        } else {
          // The error is kept with the record instead of ending the parse, so its name, times and
          // other attributes remain usable.
          r.data_run_error = runs.error().text();
        }
      }
    }
    offset += length;
  }
  return r;
}

// Maps the unnamed data to absolute byte ranges, cut to the data size and with touching runs
// merged. A resident value gives one range inside the record, and only if the caller allows it. A
// sparse run, a run outside the volume or an overflow met before the size is used up empties the
// whole result, so no caller gets a map with a hole in it.
std::vector<ByteExtent> stream_extents(const VolumeGeometry& g, const ParsedRecord& record, bool allow_resident,
                                       uint64_t record_offset_bytes) {
  std::vector<ByteExtent> out;
  if (record.resident_value) {
    if (!allow_resident || record.resident_value->length == 0) return out;
    const auto start = checked_add(record_offset_bytes, record.resident_value->offset);
    const auto end = start ? checked_add(*start, record.resident_value->length) : std::nullopt;
    if (end) out.push_back({*start, *end});
    return out;
  }
  uint64_t remaining = record.data_size;
  for (const DataRun& run : record.runs) {
    if (remaining == 0) break;
    if (!run.start_cluster) return {};
    const uint64_t first = static_cast<uint64_t>(*run.start_cluster);
    // A run reaching past the volume's clusters is damage: neither its start nor its end may.
    if (first >= g.cluster_count || run.cluster_count > g.cluster_count - first) return {};
    const auto into = checked_mul(first, g.cluster_size_bytes);
    const auto start = into ? checked_add(g.volume_offset_bytes, *into) : std::nullopt;
    const auto run_bytes = checked_mul(run.cluster_count, g.cluster_size_bytes);
    if (!start || !run_bytes) return {};
    // The last run usually ends in slack. With 4,096-byte clusters, a 5,000-byte file in a run of
    // 2 clusters takes 5,000 of its 8,192 bytes.
    const uint64_t length = std::min(remaining, *run_bytes);
    if (length == 0) continue;
    const auto end = checked_add(*start, length);
    if (!end) return {};
    if (!out.empty() && out.back().end == *start) {
      out.back().end = *end;
    } else {
      out.push_back({*start, *end});
    }
    remaining -= length;
  }
  return out;
}

std::optional<std::string> filetime_to_iso(uint64_t filetime) {
  if (!has_iso_time(filetime)) return std::nullopt;
  // Ticks of 100 ns since 1601 become seconds since 1970. The subtraction is unsigned and would
  // wrap for an earlier time, so it relies on the check above.
  const uint64_t seconds = filetime / 10'000'000 - 11'644'473'600ull;
  const uint64_t days = seconds / 86'400;
  const uint64_t rest = seconds % 86'400;
  // Civil date of a day count since 1970-01-01 on the proleptic Gregorian calendar.
  const uint64_t z = days + 719'468;
  // The calendar repeats every 400 years, or 146,097 days. Years are counted from 1 March here,
  // which puts the leap day last and keeps the month arithmetic regular.
  const uint64_t era = z / 146'097;
  const uint64_t doe = z - era * 146'097;
  // Takes out the leap days before dividing by 365. For 2024-02-29, day 19,782, z is 739,250, era
  // is 5 and doe is 8,765, which gives year 23 of the era: 2023, counted from March.
  const uint64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  uint64_t year = yoe + era * 400;
  const uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // March to July has 153 days, and that five-month pattern repeats. In the same example doy is
  // 365, so mp is 11, the day 29 and the month 2.
  const uint64_t mp = (5 * doy + 2) / 153;
  const uint64_t day = doy - (153 * mp + 2) / 5 + 1;
  const uint64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the previous March-based year, so 2023 becomes 2024 in the
  // example.
  if (month <= 2) ++year;
  // Formatted by hand: a catalog formats two times for each of millions of files, and a
  // formatted print costs more than the whole record's parse.
  std::string text = std::to_string(year);
  if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
  // Writes exactly two digits, so the value must be below 100.
  const auto two = [&text](char separator, uint64_t value) {
    text += separator;
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
  };
  two('-', month);
  two('-', day);
  two('T', rest / 3600);
  two(':', rest / 60 % 60);
  two(':', rest % 60);
  text += 'Z';
  return text;
}

}  // namespace ntfs
