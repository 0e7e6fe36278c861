// Finding a disk again by its identity before any disk work: the engine's preflight report, the
// checks of that report against the request, the rule for whole-disk device paths, unmounting
// a disk's volumes, the read-only open proof, and the error codes of refused starts.
//
// Nothing here keeps state between calls. Every preflight is a fresh engine run; every device
// opened here is closed before the call returns, and no byte of media is ever read.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "common/result.h"
#include "helper-protocol/message.h"
#include "helper-protocol/read_only_open.h"
#include "helper-protocol/scan_messages.h"
#include "helper/engine_runs/engine_runs.h"
#include "helper/runtime/failure.h"
#include "platform/mounts.h"

namespace helper {

template <typename T>
using HelperOutcome = common::Result<T, HelperError>;

// The engine's "physical-device-preflight" report as the helper reads it (snake_case keys; keys
// not listed are ignored). When a device is present, all its members but `volumes` are required.
struct EnginePreflight {
  struct EngineVolume {
    std::string deviceIdentifier;
    std::optional<std::string> volumeUuid;
    bool mounted = false;
    static constexpr std::string_view messageName = "EngineVolume";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<EngineVolume, N>;
      using helper_protocol::field;
      return std::tuple{field("device_identifier", &M::deviceIdentifier), field("volume_uuid", &M::volumeUuid),
                        field("mounted", &M::mounted)};
    }
  };
  struct EngineDevice {
    std::string identitySha256;
    std::string deviceIdentifier;  // the whole disk's kernel name
    std::string rawDevicePath;     // "/dev/" + deviceIdentifier
    uint64_t sizeBytes = 0;
    uint64_t logicalSectorSizeBytes = 0;
    bool allVolumesUnmounted = false;
    bool readyForPrivilegedReadOnlyOpen = false;
    std::optional<std::vector<EngineVolume>> volumes;
    static constexpr std::string_view messageName = "EngineDevice";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<EngineDevice, N>;
      using helper_protocol::field;
      return std::tuple{field("identity_sha256", &M::identitySha256),
                        field("device_identifier", &M::deviceIdentifier),
                        field("raw_device_path", &M::rawDevicePath),
                        field("size_bytes", &M::sizeBytes),
                        field("logical_sector_size_bytes", &M::logicalSectorSizeBytes),
                        field("all_volumes_unmounted", &M::allVolumesUnmounted),
                        field("ready_for_privileged_read_only_open", &M::readyForPrivilegedReadOnlyOpen),
                        field("volumes", &M::volumes)};
    }
  };
  struct EngineSafety {
    bool discoveryIsReadOnly = false;
    bool sourceOpened = false;
    bool scanStarted = false;
    static constexpr std::string_view messageName = "EngineSafety";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<EngineSafety, N>;
      using helper_protocol::field;
      return std::tuple{field("discovery_is_read_only", &M::discoveryIsReadOnly),
                        field("source_opened", &M::sourceOpened), field("scan_started", &M::scanStarted)};
    }
  };

  int64_t schemaVersion = 0;
  std::string requestedIdentitySha256;
  int64_t matchCount = 0;
  std::string status;  // the helper goes on only on "ready"
  bool readyForPrivilegedReadOnlyOpen = false;
  std::optional<EngineDevice> device;
  EngineSafety safety;

  static constexpr std::string_view messageName = "EnginePreflight";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<EnginePreflight, N>;
    using helper_protocol::field;
    return std::tuple{field("schema_version", &M::schemaVersion),
                      field("requested_identity_sha256", &M::requestedIdentitySha256),
                      field("match_count", &M::matchCount),
                      field("status", &M::status),
                      field("ready_for_privileged_read_only_open", &M::readyForPrivilegedReadOnlyOpen),
                      field("device", &M::device),
                      field("safety", &M::safety)};
  }
};

// The largest preflight output accepted, on either stream (exactly this many bytes pass).
inline constexpr size_t maximumPreflightOutputBytes = 65'536;

// How long the engine's preflight may run, and how long unmounting a disk may take.
struct DeviceTimeLimits {
  std::chrono::milliseconds preflight{30'000};
  std::chrono::milliseconds unmount{60'000};
};

// Decodes the report; a decoding error is passed on as it is (not a helper case).
HelperOutcome<EnginePreflight> decodeEnginePreflight(std::string_view json);

// Runs "physical-device-preflight" <identity> "--format" "json" from the engine's descriptor
// (fixed environment, watched, tracked by the sleep guard), reading at most one byte past the
// cap of each stream and killing the engine as soon as a cap or the time limit is passed. A
// launch failure passes on as it is; a non-zero exit, a signal, a passed cap or time limit is
// enginePreflightFailed; then the report is decoded.
HelperOutcome<EnginePreflight> runEnginePreflight(int engine, const std::string& enginePath,
                                                  const std::string& identity, std::chrono::milliseconds timeLimit,
                                                  EngineServices services = {});

// A whole disk's device path: `identifier` is a kernel disk name that names a whole disk now
// attached (sysfs under `sysRoot`), and `path` is exactly "/dev/" + identifier.
bool validRawWholeDiskPath(std::string_view path, std::string_view identifier,
                           const std::filesystem::path& sysRoot = "/sys");

// The report against the request: schema 1, the identity asked for, one match, a read-only
// discovery that opened nothing and started nothing, a device with that identity, the expected
// size and sector size, and a valid whole-disk path. Else preflightMismatch. Readiness and
// mount state are not judged here.
HelperOutcome<EnginePreflight::EngineDevice> validatePreflightIdentity(
    const EnginePreflight& report, const helper_protocol::HelperPhysicalScanStartRequest& request,
    const std::filesystem::path& sysRoot = "/sys");

// The same checks of an identity and a size alone, the sector size not judged: what letting go
// of a disk needs to know it is the disk asked about.
HelperOutcome<EnginePreflight::EngineDevice> validatePreflightDevice(const EnginePreflight& report,
                                                                     const std::string& identity, uint64_t sizeBytes,
                                                                     const std::filesystem::path& sysRoot = "/sys");

// Opens `path` O_RDONLY|O_NOFOLLOW|O_CLOEXEC (readOnlyOpenFailed with the errno), checks it is a
// block or character device (notADevice), closes it. Reads nothing.
Checked verifyDeviceOpensReadOnly(const std::string& path);

// Unmounts every mount of the whole disk `identifier`, of its partitions and of the holders
// built on them, the most recent first, passing over the table again until none is left or
// `timeLimit` has passed (a mount left: unmountFailed). An identifier that is no whole disk:
// preflightMismatch.
Checked unmountWholeDisk(const std::string& identifier, platform::MountTable& mounts,
                         std::chrono::milliseconds timeLimit, const std::filesystem::path& sysRoot = "/sys");

// The steps of a device preparation, bound to the real helper by the connection service and to
// recorded answers by tests.
struct DeviceSteps {
  uint32_t effectiveUserId = 0;
  std::function<HelperOutcome<EnginePreflight>(const std::string& identity)> preflight;
  std::function<Checked(const std::string& identifier)> unmount;
  std::function<Checked(const std::string& path)> openReadOnly = verifyDeviceOpensReadOnly;
  std::filesystem::path sysRoot = "/sys";
};

// The root check, the preflight and its identity checks; when volumes are mounted, the unmount
// (only when the request allows it, else sourceStillMounted) and a second preflight; then the
// readiness checks (preflightMismatch) and the read-only open proof. Gives the device.
HelperOutcome<EnginePreflight::EngineDevice> prepareDeviceForScan(
    const helper_protocol::HelperPhysicalScanStartRequest& request, const DeviceSteps& steps);

// The read-only open check: root, preflight, every check of the report (mounted volumes
// refuse; nothing is unmounted), the read-only open proof. Gives the success response.
HelperOutcome<helper_protocol::HelperReadOnlyOpenResponse> verifyReadOnlyOpen(
    const helper_protocol::HelperReadOnlyOpenRequest& request, const DeviceSteps& steps);

// The error code of a refused start (any error that is not a helper case: "scan_start_refused").
std::string_view scanStartFailureCode(const HelperError& error);

}  // namespace helper
