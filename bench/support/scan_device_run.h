// The "scan-device" command run inside a benchmark: a regular image stands in for the device
// through the source's test seam, since the command opens devices only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/cli/scan_device_command.h"
#include "engine/sources/source.h"
#include "support/image_as_device.h"

namespace bench_support {

// The options the helper gives, with every output in `out` and the checkpoint at `checkpoint`.
inline cli::ScanDeviceArgs scan_device_args(const std::string& image, uint64_t size, const std::string& out,
                                            const std::string& checkpoint) {
  cli::ScanDeviceArgs a;
  a.device = image;
  a.device_size = size;
  a.report = out + "/report.json";
  a.checkpoint = checkpoint;
  a.progress = out + "/progress.json";
  a.signature_candidates = out + "/signature-candidates.json";
  a.max_candidates = 8'000'000;
  a.chunk_size = 8'388'608;
  a.entropy_block_size = 1'048'576;
  a.sector_size = 512;
  a.max_frame_gap = 67'108'864;
  a.acknowledge_no_image = a.acknowledge_source_unmounted = true;
  return a;
}

}  // namespace bench_support
