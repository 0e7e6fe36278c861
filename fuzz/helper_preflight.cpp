// The helper's reading of the engine's preflight report and its checks against a request, and
// the mount table it unmounts from. A report that passes the checks names the identity, size
// and sector size asked for and a whole-disk path of its own disk name; every mount the table
// gives is one of its lines, and a disk's mounts are among them.
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "helper/disks/device_preparation.h"
#include "platform/mounts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const auto request =
      helper_protocol::HelperPhysicalScanStartRequest::make(std::string(64, 'a'), 1 << 20, 512, true, true, false);
  if (auto report = helper::decodeEnginePreflight(text); report.ok()) {
    // "/" as /sys: every name is looked up for real and none is a whole disk there.
    auto device = helper::validatePreflightIdentity(report.value(), request, "/");
    if (device.ok()) {
      if (device.value().identitySha256 != request.physicalDeviceIdentitySha256 ||
          device.value().sizeBytes != request.expectedSizeBytes)
        fuzz::fail("a report of another device passed");
    } else if (!device.error().is(helper::HelperFailure::preflightMismatch)) {
      fuzz::fail("a refused report is not a mismatch");
    }
  } else if (report.error().kind) {
    fuzz::fail("a decoding error became a helper case");
  }
  if (auto mounts = platform::linux_disk::parse_mountinfo(text); mounts.ok()) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (mounts.value().size() > lines + 1) fuzz::fail("more mounts than lines");
    platform::DiskDevices devices{{"sdb", "sdb1"}, {"8:16", "8:17"}};
    if (platform::mountsOf(mounts.value(), devices).size() > mounts.value().size()) fuzz::fail("mounts made up");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string a(64, 'a');
  seeds.add("ready.json",
            "{\"schema_version\":1,\"requested_identity_sha256\":\"" + a +
                "\",\"match_count\":1,\"status\":\"ready\",\"ready_for_privileged_read_only_open\":true,"
                "\"device\":{\"identity_sha256\":\"" + a +
                "\",\"device_identifier\":\"sdb\",\"raw_device_path\":\"/dev/sdb\",\"size_bytes\":1048576,"
                "\"logical_sector_size_bytes\":512,\"all_volumes_unmounted\":true,"
                "\"ready_for_privileged_read_only_open\":true,\"volumes\":[{\"device_identifier\":\"sdb1\","
                "\"volume_uuid\":\"1234-ABCD\",\"mounted\":false}]},\"safety\":{\"discovery_is_read_only\":true,"
                "\"source_opened\":false,\"scan_started\":false}}");
  seeds.add("mountinfo", "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                         "90 28 8:17 / /media/a\\040b rw - exfat /dev/sdb1 rw\n");
}
