// A completed scan of a small disk, its recovery catalog, and the same disk standing in as a
// device file: what the evidence rebinding reads. The engine's rebind tests edit the documents
// case by case; the helper's tests run the real rebinding to get verification files exactly as
// the engine writes them.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/result.h"
#include "engine/scan/evidence_rebind.h"
#include "engine/sources/source.h"
#include "platform/disk_tool.h"
#include "support/scratch_dir.h"

namespace test_support {

// Lets a regular file stand in for a device, and fails any read that covers `fail_offset`.
class StandInSystem : public source::SourceSystem {
 public:
  common::Result<size_t> pread(int fd, uint64_t offset, std::span<uint8_t> buffer) const override;
  bool accepts_as_device(const struct stat&) const override { return true; }
  std::optional<uint64_t> fail_offset;
};

// What the disk tool reports for a card of `size_bytes` in an external USB card reader, named
// `name`: whole, removable, external, GPT, with 512-byte blocks.
platform::DiskInfo card_reader_info(const std::string& name, uint64_t size_bytes);

// An external card reader whose card is now `name`, holding one exFAT volume.
platform::RecordedDiskTool card_at(const std::string& name, uint64_t size_bytes);

// A completed scan of a 256 KiB disk recorded under "/dev/sdb" in four 64 KiB ranges, its
// recovery catalog, and the same disk now standing in as a device file.
struct RebindFixture {
  static constexpr uint64_t kSourceBytes = 262'144;  // four ranges; a middle one lies outside the anchor
  static constexpr uint64_t kChunk = 65'536;
  static constexpr const char* kRecordedPath = "/dev/sdb";

  ScratchDir dir;
  std::vector<uint8_t> bytes = pattern_bytes(kSourceBytes, 21);
  std::string disk_path = dir.write("disk.img", bytes);
  std::string canonical;
  std::shared_ptr<StandInSystem> system = std::make_shared<StandInSystem>();
  std::string checkpoint_path = dir.file("marker-checkpoint.json");
  std::string catalog_path = dir.file("recovery-catalog.json");
  std::string output = dir.file("rebound");
  platform::RecordedDiskTool tool = card_at("sdc", kSourceBytes);
  std::string identity;

  RebindFixture();

  std::string full_sha256() const;
  // The digest of each 64 KiB range, as the scan records them.
  std::vector<std::string> ranges() const;
  // The completed scan's checkpoint document.
  json::Value checkpoint() const;
  // The recovery catalog: keys deliberately out of byte order, and integers no double holds exactly.
  json::Value catalog() const;

  void write(const json::Value& checkpoint_doc, const json::Value& catalog_doc) const;
  void write() const { write(checkpoint(), catalog()); }

  source::FileSource device() const;
  evidence_rebind::RebindRequest request() const;

  json::Value output_document(std::string_view name) const;
};

}  // namespace test_support
