// exFAT directory entry sets: present sets and deleted-set hypotheses.
#include "common/bounded.h"
#include "engine/filesystems/exfat.h"
#include "engine/filesystems/utf16_names.h"

namespace exfat {

using bounded::le16;
using bounded::le32;
using bounded::le64;

namespace {

constexpr size_t kEntryBytes = 32;
// Two header bytes and 15 UTF-16 units of two bytes fill a 32-byte name entry.
constexpr size_t kNameUnitsPerEntry = 15;

// The set that starts at entry `i`, or nothing when it breaks a rule.
std::optional<DirectoryEntrySet> parse_set_at(std::span<const uint8_t> dir, size_t entry_count, size_t i) {
  auto file = dir.subspan(i * kEntryBytes, kEntryBytes);
  // Deletion clears the top bit of every type byte in a set (0x85 to 0x05, 0xC0 to 0x40, 0xC1 to
  // 0x41), so the state of the first entry decides which types the others must have.
  const bool deleted = file[0] == 0x05;
  const uint8_t stream_type = deleted ? 0x40 : 0xC0;
  const uint8_t name_type = deleted ? 0x41 : 0xC1;
  const size_t secondary_count = file[1];
  // A set needs a stream entry and at least one name entry, and must end inside the directory.
  // With 10 entries and `i` at 7, a count of 2 reaches entry 9 and passes, while 3 is refused.
  if (secondary_count < 2 || secondary_count >= entry_count - i) return std::nullopt;
  auto set = dir.subspan(i * kEntryBytes, (secondary_count + 1) * kEntryBytes);
  auto stream = set.subspan(kEntryBytes, kEntryBytes);
  if (stream[0] != stream_type) return std::nullopt;
  const uint16_t checksum = entry_set_checksum(set, deleted);

  const uint8_t flags = stream[1];
  const uint8_t name_length = stream[3];
  if ((flags != 1 && flags != 3) || stream[2] != 0 || le16(stream, 6) != 0 || le32(stream, 16) != 0 ||
      name_length == 0) {
    return std::nullopt;
  }
  // Rounds up: 15 units need one name entry, 16 need (16 + 14) / 15 = 2.
  const size_t name_entries = (name_length + kNameUnitsPerEntry - 1) / kNameUnitsPerEntry;
  // One secondary entry is the stream, so the name may take at most the rest. Further secondaries
  // are covered by the checksum, but their types are not looked at.
  if (name_entries >= secondary_count) return std::nullopt;
  for (size_t k = 0; k < name_entries; ++k) {
    if (set[(2 + k) * kEntryBytes] != name_type) return std::nullopt;
  }
  // A set whose checksum fails but whose entries are well formed (a flipped bit in a
  // timestamp, a replaced name unit) is still the file: it is kept and marked, not dropped.
  const bool checksum_mismatch = checksum != le16(file, 2);

  std::vector<uint16_t> units;
  units.reserve(name_entries * kNameUnitsPerEntry);
  for (size_t k = 0; k < name_entries; ++k) {
    auto entry = set.subspan((2 + k) * kEntryBytes, kEntryBytes);
    for (size_t u = 0; u < kNameUnitsPerEntry; ++u) units.push_back(le16(entry, 2 + 2 * u));
  }
  // Units after the name's end must be zero; anything else means the recorded length and the name
  // entries disagree.
  for (size_t u = name_length; u < units.size(); ++u) {
    if (units[u] != 0) return std::nullopt;
  }
  units.resize(name_length);
  // An unpaired surrogate is replaced by U+FFFD and counted; a name holding "/" or "\" is
  // kept as read: the catalog keeps the tree's shape around it.
  utf16_names::DecodedName name = utf16_names::decode(units, utf16_names::Nul::kept);

  const uint64_t valid_data_length = le64(stream, 8);
  const uint32_t first_cluster = le32(stream, 20);
  const uint64_t data_length = le64(stream, 24);
  if (valid_data_length > data_length) return std::nullopt;
  // Empty data must have no cluster, and data must start at cluster 2 or later. The upper bound is
  // not tested, since the cluster count is not known at this point.
  if (data_length == 0 && first_cluster != 0) return std::nullopt;
  if (data_length != 0 && first_cluster < 2) return std::nullopt;

  DirectoryEntrySet s;
  s.file_name = std::move(name.text);
  s.checksum_mismatch = checksum_mismatch;
  s.name_units_replaced = name.units_replaced;
  // Names how the checksum was computed, not whether it matched; `checksum_mismatch` says that.
  s.checksum_validation_method = std::string(deleted ? kRestoredInUseBits : kRecordedChecksum);
  s.entry_index = i;
  s.deleted = deleted;
  s.file_attributes = le16(file, 4);
  s.directory = (s.file_attributes & 0x10) != 0;
  s.no_fat_chain = flags == 3;
  s.first_cluster = first_cluster;
  s.valid_data_length_bytes = valid_data_length;
  s.data_length_bytes = data_length;
  s.create_timestamp = le32(file, 8);
  s.last_modified_timestamp = le32(file, 12);
  s.create_10ms_increment = file[20];
  s.last_modified_10ms_increment = file[21];
  s.create_utc_offset = file[22];
  s.last_modified_utc_offset = file[23];
  return s;
}

}  // namespace

// Rotates the 16-bit sum right by one bit, then adds the byte: a sum of 1 and a byte of 0x85 give
// 0x8085. Bytes 2 and 3 hold the stored checksum and are left out.
uint16_t entry_set_checksum(std::span<const uint8_t> set, bool restore_in_use) {
  uint16_t sum = 0;
  for (size_t k = 0; k < set.size(); ++k) {
    if (k == 2 || k == 3) continue;
    uint8_t b = set[k];
    // The checksum was recorded while the set was in use, so a deleted set matches only with the
    // top bit of each entry's type byte put back.
    if (restore_in_use && k % kEntryBytes == 0) b |= 0x80;
    sum = static_cast<uint16_t>(((sum & 1) ? 0x8000 : 0) + (sum >> 1) + b);
  }
  return sum;
}

std::vector<DirectoryEntrySet> parse_directory_entry_sets(std::span<const uint8_t> directory) {
  std::vector<DirectoryEntrySet> sets;
  const size_t entry_count = directory.size() / kEntryBytes;
  size_t i = 0;
  while (i < entry_count) {
    const uint8_t type = directory[i * kEntryBytes];
    if (type == 0x85 || type == 0x05) {
      if (auto s = parse_set_at(directory, entry_count, i)) {
        // An accepted set is stepped over whole: at index 4 with 2 secondaries the scan goes on at
        // 7. A refused one advances by a single entry, so a good set that begins inside a broken
        // one is still found.
        const size_t next = i + 1 + directory[i * kEntryBytes + 1];
        sets.push_back(std::move(*s));
        i = next;
        continue;
      }
    }
    ++i;
  }
  return sets;
}

std::vector<RootFileCandidate> parse_root_file_candidates(std::span<const uint8_t> directory) {
  std::vector<RootFileCandidate> files;
  for (auto& s : parse_directory_entry_sets(directory)) {
    if (s.directory) continue;
    files.push_back(RootFileCandidate{std::move(s.file_name), std::move(s.checksum_validation_method),
                                      s.entry_index, s.deleted, s.file_attributes, s.no_fat_chain,
                                      s.first_cluster, s.valid_data_length_bytes, s.data_length_bytes});
  }
  return files;
}

}  // namespace exfat
