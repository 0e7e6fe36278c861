// The engine's disk discovery ("physical-devices") and its preflight of one disk identity
// ("physical-device-preflight"), as the application reads them (engine_document.h), with the
// checks a document must pass before anything of it is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/records/engine/engine_document.h"

namespace app {

// What the discovery itself did; stated by both documents.
struct PhysicalDeviceDiscoverySafety {
  bool discoveryIsReadOnly = false;
  bool sourceOpened = false;
  bool volumesUnmounted = false;
  bool scanStarted = false;
  bool privilegedHelperRequiredForScan = false;
  friend bool operator==(const PhysicalDeviceDiscoverySafety&, const PhysicalDeviceDiscoverySafety&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<PhysicalDeviceDiscoverySafety>) {
  using R = json::declared<PhysicalDeviceDiscoverySafety, N>;
  return engineRecord<R>("PhysicalDeviceDiscoverySafety",
                         json::required("discoveryIsReadOnly", &R::discoveryIsReadOnly),
                         json::required("sourceOpened", &R::sourceOpened),
                         json::required("volumesUnmounted", &R::volumesUnmounted),
                         json::required("scanStarted", &R::scanStarted),
                         json::required("privilegedHelperRequiredForScan", &R::privilegedHelperRequiredForScan));
}

struct PhysicalVolumeDescriptor {
  std::string deviceIdentifier;
  std::optional<std::string> volumeName;
  std::optional<std::string> volumeUuid;
  std::optional<std::string> content;
  std::optional<uint64_t> sizeBytes;
  std::optional<std::string> mountPoint;
  bool mounted = false;
  // Lists of volumes are keyed by it.
  const std::string& id() const { return deviceIdentifier; }
  friend bool operator==(const PhysicalVolumeDescriptor&, const PhysicalVolumeDescriptor&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<PhysicalVolumeDescriptor>) {
  using R = json::declared<PhysicalVolumeDescriptor, N>;
  return engineRecord<R>("PhysicalVolumeDescriptor", json::required("deviceIdentifier", &R::deviceIdentifier),
                         json::optional("volumeName", &R::volumeName), json::optional("volumeUuid", &R::volumeUuid),
                         json::optional("content", &R::content), json::optional("sizeBytes", &R::sizeBytes),
                         json::optional("mountPoint", &R::mountPoint), json::required("mounted", &R::mounted));
}

// One external physical whole disk; the application's handle of a disk everywhere.
struct PhysicalDeviceDescriptor {
  int64_t identitySchema = 0;
  std::string identitySha256;
  std::string identityStrength;  // the engine's word, carried, never branched on
  std::string deviceIdentifier;
  std::string blockDevicePath;
  std::string rawDevicePath;
  std::string mediaName;
  std::string ioRegistryEntryName;
  std::string busProtocol;
  std::string deviceTreePath;
  std::string content;
  uint64_t sizeBytes = 0;
  uint64_t logicalSectorSizeBytes = 0;
  std::optional<bool> solidState;
  std::optional<std::string> smartStatus;
  bool wholeDisk = false;
  bool internal = false;
  bool externalPhysical = false;
  int64_t mountedVolumeCount = 0;
  bool allVolumesUnmounted = false;
  bool readyForPrivilegedReadOnlyOpen = false;
  std::vector<PhysicalVolumeDescriptor> volumes;
  std::vector<std::string> warnings;  // the engine's own English words
  // The disk's identity: lists of disks are keyed by it.
  const std::string& id() const { return identitySha256; }
  friend bool operator==(const PhysicalDeviceDescriptor&, const PhysicalDeviceDescriptor&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<PhysicalDeviceDescriptor>) {
  using R = json::declared<PhysicalDeviceDescriptor, N>;
  return engineRecord<R>(
      "PhysicalDeviceDescriptor", json::required("identitySchema", &R::identitySchema),
      json::required("identitySha256", &R::identitySha256), json::required("identityStrength", &R::identityStrength),
      json::required("deviceIdentifier", &R::deviceIdentifier), json::required("blockDevicePath", &R::blockDevicePath),
      json::required("rawDevicePath", &R::rawDevicePath), json::required("mediaName", &R::mediaName),
      json::required("ioRegistryEntryName", &R::ioRegistryEntryName), json::required("busProtocol", &R::busProtocol),
      json::required("deviceTreePath", &R::deviceTreePath), json::required("content", &R::content),
      json::required("sizeBytes", &R::sizeBytes),
      json::required("logicalSectorSizeBytes", &R::logicalSectorSizeBytes),
      json::optional("solidState", &R::solidState), json::optional("smartStatus", &R::smartStatus),
      json::required("wholeDisk", &R::wholeDisk), json::required("internal", &R::internal),
      json::required("externalPhysical", &R::externalPhysical),
      json::required("mountedVolumeCount", &R::mountedVolumeCount),
      json::required("allVolumesUnmounted", &R::allVolumesUnmounted),
      json::required("readyForPrivilegedReadOnlyOpen", &R::readyForPrivilegedReadOnlyOpen),
      json::required("volumes", &R::volumes), json::required("warnings", &R::warnings));
}

// "physical-devices".
struct PhysicalDeviceInventory {
  int64_t schemaVersion = 0;
  std::string platform;
  bool supported = false;
  int64_t deviceCount = 0;  // carried, not checked
  std::vector<PhysicalDeviceDescriptor> devices;
  PhysicalDeviceDiscoverySafety safety;
  friend bool operator==(const PhysicalDeviceInventory&, const PhysicalDeviceInventory&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<PhysicalDeviceInventory>) {
  using R = json::declared<PhysicalDeviceInventory, N>;
  return engineRecord<R>("PhysicalDeviceInventory", json::required("schemaVersion", &R::schemaVersion),
                         json::required("platform", &R::platform), json::required("supported", &R::supported),
                         json::required("deviceCount", &R::deviceCount), json::required("devices", &R::devices),
                         json::required("safety", &R::safety));
}

// "physical-device-preflight". `status` stays text: a word the application does not know
// never fails decoding, and means the disk cannot be used.
struct PhysicalDevicePreflight {
  int64_t schemaVersion = 0;
  std::string requestedIdentitySha256;
  int64_t matchCount = 0;
  std::string status;
  bool readyForPrivilegedReadOnlyOpen = false;
  std::optional<PhysicalDeviceDescriptor> device;
  PhysicalDeviceDiscoverySafety safety;
  friend bool operator==(const PhysicalDevicePreflight&, const PhysicalDevicePreflight&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<PhysicalDevicePreflight>) {
  using R = json::declared<PhysicalDevicePreflight, N>;
  return engineRecord<R>("PhysicalDevicePreflight", json::required("schemaVersion", &R::schemaVersion),
                         json::required("requestedIdentitySha256", &R::requestedIdentitySha256),
                         json::required("matchCount", &R::matchCount), json::required("status", &R::status),
                         json::required("readyForPrivilegedReadOnlyOpen", &R::readyForPrivilegedReadOnlyOpen),
                         json::optional("device", &R::device), json::required("safety", &R::safety));
}

// The preflight verdicts the application branches on; every other word means "not usable".
inline constexpr std::string_view kPreflightReady = "ready";
inline constexpr std::string_view kPreflightVolumesMounted = "volumes_mounted";
inline constexpr std::string_view kPreflightDeviceNotPresent = "device_not_present";

// Whether a decoded document states a read-only discovery and may be used: schema version 1,
// discovery supported (inventory) or at most one disk matched (preflight), and a discovery that
// was read-only, opened no source and started no scan. Nothing else is looked at.
bool acceptsInventory(const PhysicalDeviceInventory& inventory);
bool acceptsPreflight(const PhysicalDevicePreflight& preflight);

}  // namespace app

JSON_RECORD_EXTERN(app::PhysicalDeviceInventory)
JSON_RECORD_EXTERN(app::PhysicalDevicePreflight)
