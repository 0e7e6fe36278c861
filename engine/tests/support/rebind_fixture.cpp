/*
 * Builds a matching set of evidence in a scratch folder: a disk image, a completed checkpoint and
 * a catalog whose hashes all come from the same bytes. Construction writes only the image and
 * derives its canonical path and device identity. checkpoint() and catalog() then return documents
 * a test can alter before write() stores them at the paths request() passes on. device() opens the
 * image through the fixture's own StandInSystem, where fail_offset can be set to make a read fail.
 */
#include "support/rebind_fixture.h"

#include <filesystem>

#include "common/sha256.h"
#include "engine/scan/checkpoint.h"
#include "engine/scan/combined_checkpoint.h"
#include "engine/sources/physical_device.h"
#include "support/memory_source.h"

namespace test_support {

namespace {

std::string sha256_of(const uint8_t* data, size_t size) { return common::to_hex(common::sha256(data, size)); }

}  // namespace

common::Result<size_t> StandInSystem::pread(int fd, uint64_t offset, std::span<uint8_t> buffer) const {
  // Checking the order first keeps the unsigned subtraction from wrapping. With fail_offset
  // 70,000, a read of 65,536 bytes at 65,536 fails because 4,464 is below the length, while the
  // same read at 0 goes through.
  if (fail_offset && *fail_offset >= offset && *fail_offset - offset < buffer.size())
    return common::Error::from_errno(EIO);
  return SourceSystem::pread(fd, offset, buffer);
}

platform::DiskInfo card_reader_info(const std::string& name, uint64_t size_bytes) {
  platform::DiskInfo i;
  i.device_identifier = name;
  i.device_node = "/dev/" + name;
  i.media_name = "Card Reader Media";
  i.registry_entry_name = "Card Reader";
  i.bus_protocol = "USB";
  i.device_tree_path = "/sys/devices/pci0000:00/usb2/2-1/block/" + name;
  i.content = "gpt";
  i.virtual_or_physical = "Physical";
  i.size_bytes = size_bytes;
  i.logical_block_size_bytes = 512;
  i.whole_disk = true;
  i.internal = false;
  i.removable_media = true;
  i.removable_media_or_external_device = true;
  return i;
}

platform::RecordedDiskTool card_at(const std::string& name, uint64_t size_bytes) {
  const platform::DiskInfo i = card_reader_info(name, size_bytes);
  platform::ListedDisk d;
  d.device_identifier = name;
  d.size_bytes = size_bytes;
  d.content = "gpt";
  platform::ListedVolume v;
  v.device_identifier = name + "1";
  v.volume_uuid = "A1B2-C3D4";
  v.content = "exfat";
  // size_bytes must be at least 1,024 or this unsigned subtraction wraps; 262,144 gives a volume
  // of 261,120 bytes.
  v.size_bytes = size_bytes - 1024;
  d.volumes = {v};
  platform::RecordedDiskTool tool;
  tool.list.whole_disks = {name};
  tool.list.disks = {d};
  tool.infos[name] = i;
  return tool;
}

// Members are initialised in declaration order, so the image is already on disk when canonical()
// needs it, and the tool is filled before discovery reads it.
RebindFixture::RebindFixture()
    : canonical(std::filesystem::canonical(disk_path).string()),
      identity(physical_device::discover_external_physical_devices(tool)->devices.at(0).identity_sha256) {}

std::string RebindFixture::full_sha256() const { return sha256_of(bytes.data(), bytes.size()); }

std::vector<std::string> RebindFixture::ranges() const {
  std::vector<std::string> out;
  // Each step reads a full kChunk, so kSourceBytes has to stay a multiple of it; the last range
  // starts at 196,608.
  for (uint64_t at = 0; at < kSourceBytes; at += kChunk) out.push_back(sha256_of(bytes.data() + at, kChunk));
  return out;
}

json::Value RebindFixture::checkpoint() const {
  combined_scan::CombinedScanOptions options;
  options.chunk_size_bytes = kChunk;
  options.entropy_block_size_bytes = 65'536;
  options.maximum_hits_per_pattern = 100;
  const std::string anchor = *checkpoint::source_anchor_sha256(MemorySource(bytes));
  combined_scan::CombinedCheckpoint c = combined_scan::fresh_checkpoint({kRecordedPath, anchor}, kSourceBytes, options);
  // The hash state covers the whole source, in agreement with next_offset, the range digests and
  // completed below.
  resumable_sha256::ResumableSha256 hash;
  hash.update(bytes.data(), bytes.size());
  c.hash_state = hash.export_state();
  c.next_offset = kSourceBytes;
  c.range_sha256 = ranges();
  c.pattern_hits = {{10, 200'000}, {30}};
  c.completed = true;
  json::Value v = combined_scan::to_json(c);
  // Parsed from text to keep the largest unsigned 64-bit value exact; a double would round it to
  // 2^64.
  v.add("elapsed_ns", json::parse("18446744073709551615").value());
  return v;
}

json::Value RebindFixture::catalog() const {
  // The path and sizes repeat kRecordedPath and kSourceBytes as literals, so a change to those
  // constants must be made here too. start_offset is 2^53 + 1, which a double would round down by
  // one.
  return json::parse(std::string(R"({
      "schema_version": 2,
      "source_device": {
        "recorded_path": "/dev/sdb",
        "size_bytes": 262144,
        "full_source_sha256": ")") + full_sha256() + R"(",
        "full_hash_bytes_recorded": 262144,
        "identity_sha256": ")" + identity + R"(",
        "recorded_unix_ns": 18446744073709551615
      },
      "groups": [{"start_offset": 9007199254740993, "group_id": 1, "delta": -9223372036854775808,
                  "score": 0.1, "tier": "priority_a_available_clean_boundary"}],
      "generator": {"version": "1.0", "options": null}
    })").value();
}

void RebindFixture::write(const json::Value& checkpoint_doc, const json::Value& catalog_doc) const {
  ScratchDir::write_at(checkpoint_path, json::write_compact(checkpoint_doc));
  ScratchDir::write_at(catalog_path, json::write_compact(catalog_doc));
}

source::FileSource RebindFixture::device() const {
  return source::FileSource::open_device(disk_path, kSourceBytes, 512, system).value();
}

// The output folder is only named here; the fixture does not create it.
evidence_rebind::RebindRequest RebindFixture::request() const {
  evidence_rebind::RebindRequest r;
  r.checkpoint_path = checkpoint_path;
  r.catalog_path = catalog_path;
  r.output_directory = output;
  r.source_identity_sha256 = identity;
  return r;
}

json::Value RebindFixture::output_document(std::string_view name) const {
  return json::parse(read_file(output + "/" + std::string(name))).value();
}

}  // namespace test_support
