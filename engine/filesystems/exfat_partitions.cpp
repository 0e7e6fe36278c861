// MBR and GPT discovery of the offsets where a volume may begin.
#include <array>
#include <optional>
#include <cstring>

#include "common/bounded.h"
#include "engine/filesystems/crc32.h"
#include "engine/filesystems/exfat.h"

namespace exfat {

using bounded::le16;
using bounded::le32;
using bounded::le64;
using common::Error;
using common::ErrorKind;
using common::Result;

namespace {

constexpr uint64_t kMbrBytes = 512;
// Entry count and entry size come from the disk, so their product is capped before anything is
// allocated for it.
constexpr uint64_t kGptArrayLimitBytes = 16 * 1024 * 1024;

Error gpt_error(std::string message, ErrorKind kind = ErrorKind::invalid_data) {
  return Error(std::move(message), kind);
}

}  // namespace

// The first caller to name an offset wins; a later one with the same offset is dropped along with
// its method name. The order of calls therefore decides both the probe order and the label.
void push_probe(std::vector<VolumeProbe>& probes, std::unordered_set<uint64_t>& seen,
                uint64_t byte_offset, std::string discovery_method) {
  if (!seen.insert(byte_offset).second) return;
  probes.push_back(VolumeProbe{std::move(discovery_method), byte_offset});
}

// Reads one GPT header, primary or backup, and its entry array; the caller has already matched the
// signature. Unusable geometry is an error, but a CRC mismatch is only recorded in the result, so
// that the caller can weigh the entries against another copy.
Result<GptParse> parse_gpt(const source::ReadAt& source, std::span<const uint8_t> lba1,
                           uint64_t logical_sector_size) {
  // The last field read below is the array CRC at bytes 88-91, hence the minimum of 92.
  if (lba1.size() < 92) return gpt_error("GPT header sector of " + std::to_string(lba1.size()) + " bytes is too short");
  const uint32_t header_size = le32(lba1, 12);
  if (header_size < 92 || header_size > logical_sector_size || header_size > lba1.size()) {
    return gpt_error("invalid GPT header size " + std::to_string(header_size));
  }
  GptParse out;
  {
    std::vector<uint8_t> header(lba1.begin(), lba1.begin() + header_size);
    // The header CRC is defined over the header with its own four bytes set to zero, so a copy is
    // changed and the sector stays as read.
    std::memset(header.data() + 16, 0, 4);
    out.header_crc_valid = bounded::crc32(header) == le32(lba1, 16);
  }
  const uint64_t array_lba = le64(lba1, 72);
  const uint32_t entry_count = le32(lba1, 80);
  const uint32_t entry_size = le32(lba1, 84);
  const uint32_t array_crc = le32(lba1, 88);
  // The minimum of 128 also keeps the reads of the first and last LBA, at bytes 32-47 of an entry,
  // within its span.
  if (entry_count == 0 || entry_size < 128 || entry_size % 8 != 0) {
    return gpt_error("invalid GPT partition entry geometry");
  }
  // Both factors are 32-bit, so the product fits in 64 bits.
  const uint64_t array_bytes = uint64_t{entry_count} * entry_size;
  if (array_bytes > kGptArrayLimitBytes) {
    return gpt_error("GPT partition array exceeds the bounded parser limit");
  }
  const auto array_offset = bounded::checked_mul(array_lba, logical_sector_size);
  if (!array_offset) return gpt_error("GPT partition array offset overflow", ErrorKind::overflow);
  const auto array_end = bounded::checked_add(*array_offset, array_bytes);
  if (!array_end) return gpt_error("GPT partition array end overflow", ErrorKind::overflow);
  if (*array_end > source.len()) return gpt_error("GPT partition array exceeds source bounds");

  auto array = TRY(bounded::read_region(source, *array_offset, array_bytes, kGptArrayLimitBytes,
                                        "GPT partition array"));
  out.partition_array_crc_valid = bounded::crc32(array) == array_crc;

  static constexpr std::array<uint8_t, 16> kUnused{};
  for (uint64_t i = 0; i < entry_count; ++i) {
    auto entry = std::span<const uint8_t>(array).subspan(static_cast<size_t>(i * entry_size), entry_size);
    // A zero partition type marks an unused slot. Slots may be empty in between, so the loop goes
    // on to the end of the array.
    if (std::memcmp(entry.data(), kUnused.data(), kUnused.size()) == 0) continue;
    const uint64_t first_lba = le64(entry, 32);
    const uint64_t last_lba = le64(entry, 40);
    if (first_lba < 1 || first_lba > last_lba) continue;
    const auto offset = bounded::checked_mul(first_lba, logical_sector_size);
    if (!offset) continue;
    // Entries beyond the source are kept apart, so that the caller can report them without probing
    // them.
    if (*offset >= source.len()) {
      out.past_source_end.push_back(GptEntryOffset{i, *offset});
      continue;
    }
    out.unverified_entries.push_back(GptEntryOffset{i, *offset});
  }
  // `entries` stays empty unless both checksums hold, while `unverified_entries` is filled either
  // way. A caller that takes the latter must say so.
  if (out.header_crc_valid && out.partition_array_crc_valid) out.entries = out.unverified_entries;
  return out;
}

// Collects probe offsets from the source start, then the MBR, then the GPT, and notes in `skipped`
// what was named but not used. Damaged GPT structures become warnings, while a failed read of the
// MBR or of LBA 1 ends the discovery with an error.
Result<PartitionDiscovery> discover_volume_offsets(const source::ReadAt& source,
                                                   uint64_t logical_sector_size) {
  PartitionDiscovery out;
  auto& report = out.report;
  report.logical_sector_size_bytes = logical_sector_size;
  std::unordered_set<uint64_t> seen;
  // Pushed first, so a source that is itself a volume without a partition table is probed too.
  push_probe(out.probes, seen, 0, "raw_volume_start");
  const uint64_t length = source.len();

  if (length >= kMbrBytes) {
    auto mbr = TRY(bounded::read_region(source, 0, kMbrBytes, kMbrBytes, "MBR sector"));
    if (mbr[510] == 0x55 && mbr[511] == 0xAA) {
      report.mbr_signature_present = true;
      for (int n = 1; n <= 4; ++n) {
        // The four 16-byte slots fill bytes 446-509, right up to the signature at 510.
        auto entry = std::span<const uint8_t>(mbr).subspan(446 + 16 * (n - 1), 16);
        const uint8_t type = entry[4];
        const uint32_t first_sector = le32(entry, 8);
        const uint32_t sector_count = le32(entry, 12);
        // Type 0xEE is the protective entry that covers a GPT disk; its partitions are taken from
        // the GPT below.
        if (type == 0x00 || type == 0xEE || first_sector == 0 || sector_count == 0) continue;
        const auto offset = bounded::checked_mul(first_sector, logical_sector_size);
        if (offset && *offset >= length)
          out.skipped.push_back({*offset, "MBR partition " + std::to_string(n),
                                 "starts past the end of the source, which holds " + std::to_string(length) + " bytes"});
        if (!offset || *offset >= length) continue;
        // Counted before duplicates are dropped, so the candidate count can exceed the number of
        // probes.
        ++report.mbr_partition_candidates;
        push_probe(out.probes, seen, *offset, "mbr_partition_" + std::to_string(n));
      }
    }
  }

  const auto two_sectors = bounded::checked_mul(logical_sector_size, 2);
  // LBA 1 spans the second logical sector, so the source must hold two. The test also keeps the
  // last-sector calculation below from wrapping under zero.
  if (two_sectors && length >= *two_sectors) {
    auto lba1 = TRY(bounded::read_region(source, logical_sector_size, logical_sector_size,
                                         logical_sector_size, "GPT header sector"));
    const auto push_entries = [&](const std::vector<GptEntryOffset>& entries) {
      for (const auto& e : entries) {
        ++report.gpt_partition_candidates;
        push_probe(out.probes, seen, e.byte_offset, "gpt_partition_" + std::to_string(e.entry_index + 1));
      }
    };
    // A partition the table names but the source ends before (a dump that stopped early).
    const auto note_past_end = [&](const GptParse& gpt) {
      for (const auto& e : gpt.past_source_end)
        out.skipped.push_back({e.byte_offset, "GPT partition " + std::to_string(e.entry_index + 1),
                               "starts past the end of the source, which holds " + std::to_string(length) + " bytes"});
    };
    std::optional<GptParse> primary;
    std::string primary_fault = "no GPT header at LBA 1";
    if (std::memcmp(lba1.data(), "EFI PART", 8) == 0) {
      report.gpt_signature_present = true;
      auto gpt = parse_gpt(source, lba1, logical_sector_size);
      if (!gpt) {
        report.warnings.push_back("GPT ignored: " + gpt.error().text());
        primary_fault = gpt.error().text();
      } else {
        report.gpt_header_crc_valid = gpt->header_crc_valid;
        report.gpt_partition_array_crc_valid = gpt->partition_array_crc_valid;
        // Means something only when one of the CRCs failed. With both valid the primary is taken
        // below and the text is never read.
        primary_fault = !gpt->header_crc_valid ? "GPT header CRC mismatch" : "GPT partition array CRC mismatch";
        primary = std::move(*gpt);
      }
    }
    // A primary that passes both checks is final even when it lists no partitions; the backup is
    // not consulted.
    if (primary && primary->header_crc_valid && primary->partition_array_crc_valid) {
      push_entries(primary->entries);
      note_past_end(*primary);
    } else {
      // The backup header sits in the disk's last sector; a primary header that still holds
      // its CRC says where.
      uint64_t backup_lba = length / logical_sector_size - 1;
      // The alternate LBA at byte 32 is believed only under a valid header CRC, and only if its
      // sector lies within the source. Otherwise the last whole sector stands: 1,048,576 bytes
      // with 512-byte sectors give LBA 2047.
      if (report.gpt_signature_present && report.gpt_header_crc_valid) {
        const uint64_t named = le64(lba1, 32);
        const auto at = bounded::checked_mul(named, logical_sector_size);
        if (named > 1 && at && bounded::fits(*at, logical_sector_size, length)) backup_lba = named;
      }
      std::optional<GptParse> backup;
      // LBA 0 and 1 hold the MBR and the primary header, so a source of just two sectors has no
      // place for a backup.
      if (backup_lba > 1) {
        // A failed read here counts as having no backup and does not end the discovery. The
        // product cannot overflow, since either way of choosing the LBA keeps it within the source
        // length.
        auto header = bounded::read_region(source, backup_lba * logical_sector_size, logical_sector_size,
                                           logical_sector_size, "backup GPT header sector");
        if (header && std::memcmp(header->data(), "EFI PART", 8) == 0) {
          auto gpt = parse_gpt(source, *header, logical_sector_size);
          if (gpt && gpt->header_crc_valid && gpt->partition_array_crc_valid) backup = std::move(*gpt);
        }
      }
      const bool primary_seen = report.gpt_signature_present;
      // Reached also when LBA 1 has no GPT signature at all, so a disk with a wiped primary header
      // is still read through its backup.
      if (backup && !backup->entries.empty()) {
        const std::string why = primary_fault + "; backup GPT at LBA " + std::to_string(backup_lba) + " used";
        report.warnings.push_back("primary GPT not taken: " + why);
        out.skipped.push_back({logical_sector_size, "primary GPT", why});
        push_entries(backup->entries);
        note_past_end(*backup);
      } else if (primary && !primary->unverified_entries.empty()) {
        const std::string why = primary_fault + " and no sound backup GPT; its entries tried as volume probes";
        report.warnings.push_back("GPT unverified: " + why);
        out.skipped.push_back({logical_sector_size, "primary GPT", why});
        push_entries(primary->unverified_entries);
        note_past_end(*primary);
      } else if (primary_seen) {
        // Without a signature at LBA 1 and without a usable backup nothing is noted: the source is
        // simply not a GPT disk.
        out.skipped.push_back({logical_sector_size, "primary GPT", primary_fault + " and no sound backup GPT"});
      }
    }
  }

  for (const auto& p : out.probes) report.volume_probe_offsets.push_back(p.byte_offset);
  return out;
}

json::Value to_json(const PartitionDiscoveryReport& report) { return json::to_json(report); }

Result<PartitionDiscoveryReport> partition_discovery_report_from_json(const json::Value& value) {
  return json::from_json<PartitionDiscoveryReport>(value);
}

}  // namespace exfat
