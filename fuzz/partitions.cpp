// Partition discovery: the MBR and the GPT (header, partition array, both CRCs) read from the
// first sectors of the input, at both logical sector sizes a card or disk reports. The probes
// always start with the raw volume start and never repeat an offset.
#include <unordered_set>

#include "engine/filesystems/exfat.h"
#include "fuzz/support/exfat_seeds.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  for (const uint64_t sector : {uint64_t{512}, uint64_t{4096}}) {
    auto found = exfat::discover_volume_offsets(source, sector);
    if (!found.ok()) continue;  // the first two sectors are not there
    if (found->probes.empty() || found->probes.front().byte_offset != 0 ||
        found->probes.front().discovery_method != "raw_volume_start")
      fuzz::fail("the probes do not start with the raw volume start");
    std::unordered_set<uint64_t> seen;
    for (const auto& probe : found->probes)
      if (!seen.insert(probe.byte_offset).second) fuzz::fail("two probes at one offset");
    auto round = exfat::partition_discovery_report_from_json(exfat::to_json(found->report));
    if (!round.ok()) fuzz::fail("the discovery report does not read back: " + round.error().text());
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_disk_seeds(seeds);
  // The first sectors of the disks made with the real tools: the tables and the GPT array.
  seeds.add_gz_data_file("exfat/mbr-exfat.img.gz", 4096);
  seeds.add_gz_data_file("exfat/gpt-exfat.img.gz", 24'576);
  seeds.add_gz_data_file("exfat/gpt-4k-exfat.img.gz", 40'960);
}
