/*
 * Writes the report's fields into one JSON line by joining strings. Each flag, count and digest is
 * taken as set and none is derived from another, so a test can build contradictory reports, such
 * as a ready one with a mounted volume. Strings are not escaped.
 */
#include "support/preflight_report.h"

namespace helper_test {

std::string PreflightReport::json() const {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::string out = "{\"schema_version\":1,\"requested_identity_sha256\":\"" + requested +
                    "\",\"match_count\":" + std::to_string(matchCount) + ",\"status\":\"" + status +
                    "\",\"ready_for_privileged_read_only_open\":" + flag(ready);
  // Without a device the key is left out altogether, not written as null.
  if (withDevice) {
    out += ",\"device\":{\"identity_sha256\":\"" + identity + "\",\"device_identifier\":\"" + disk +
           "\",\"raw_device_path\":\"" + rawPath + "\",\"size_bytes\":" + std::to_string(sizeBytes) +
           ",\"logical_sector_size_bytes\":" + std::to_string(sectorBytes) +
           ",\"all_volumes_unmounted\":" + flag(allUnmounted) +
           ",\"ready_for_privileged_read_only_open\":" + flag(deviceReady) + ",\"model\":\"ignored\",\"volumes\":[";
    // The optional UUID piece closes the name's quote and leaves its own open, so the text before
    // "mounted" closes whichever string came last.
    for (size_t i = 0; i < volumes.size(); ++i)
      out += std::string(i ? "," : "") + "{\"device_identifier\":\"" + volumes[i].name +
             (volumes[i].uuid.empty() ? "" : "\",\"volume_uuid\":\"" + volumes[i].uuid) +
             "\",\"mounted\":" + flag(volumes[i].mounted) + "}";
    out += "]}";
  }
  out += ",\"safety\":{\"discovery_is_read_only\":true,\"source_opened\":" + std::string(flag(sourceOpened)) +
         ",\"scan_started\":false}}";
  return out;
}

}  // namespace helper_test
