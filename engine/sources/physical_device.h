// The external physical whole disks of the machine, each under a stable SHA-256 identity,
// and the re-resolution of one identity to the disk that carries it now.
//
// Everything comes from the disk tool (platform/disk_tool.h): no disk is opened, no byte of
// media is read, nothing is mounted, unmounted or claimed. Nothing is cached: every call
// asks the disk tool afresh, so an identity is recomputed from the disk's current state.
//
// The identity is the name under which a disk crosses process boundaries (application,
// privileged helper, engine). It covers the media and registry names, the bus, the content,
// the geometry and the volumes' UUIDs (or their layout), never the kernel name, paths or
// mount state: a disk keeps its identity when it comes back under another name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"
#include "platform/disk_tool.h"

namespace physical_device {

inline constexpr uint32_t kIdentitySchema = 1;

// One volume of a disk.
struct PhysicalVolumeDescriptor {
  std::string device_identifier;
  std::optional<std::string> volume_name;
  std::optional<std::string> volume_uuid;  // as the disk tool gave it
  std::optional<std::string> content;
  std::optional<uint64_t> size_bytes;
  std::optional<std::string> mount_point;  // absent when blank
  bool mounted = false;                    // exactly when mount_point is present

  friend bool operator==(const PhysicalVolumeDescriptor&, const PhysicalVolumeDescriptor&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<PhysicalVolumeDescriptor>) {
  using R = json::declared<PhysicalVolumeDescriptor, N>;
  return json::record<R>("PhysicalVolumeDescriptor",
                         json::required("device_identifier", &R::device_identifier),
                         json::optional("volume_name", &R::volume_name),
                         json::optional("volume_uuid", &R::volume_uuid),
                         json::optional("content", &R::content),
                         json::optional("size_bytes", &R::size_bytes),
                         json::optional("mount_point", &R::mount_point),
                         json::required("mounted", &R::mounted));
}

// One external-physical-disk candidate.
struct PhysicalDeviceDescriptor {
  uint32_t identity_schema = kIdentitySchema;
  std::string identity_sha256;
  std::string identity_strength;  // "volume_uuid_and_geometry" or "media_model_and_geometry_only"
  std::string device_identifier;  // kernel name
  std::string block_device_path;  // "/dev/<name>"
  std::string raw_device_path;    // "/dev/<name>"
  std::string media_name;
  std::string io_registry_entry_name;
  std::string bus_protocol;
  std::string device_tree_path;
  std::string content;
  uint64_t size_bytes = 0;
  uint64_t logical_sector_size_bytes = 0;
  std::optional<bool> solid_state;
  std::optional<std::string> smart_status;
  bool whole_disk = false;
  bool internal = true;
  bool external_physical = false;
  uint64_t mounted_volume_count = 0;
  bool all_volumes_unmounted = true;
  bool ready_for_privileged_read_only_open = false;
  std::vector<PhysicalVolumeDescriptor> volumes;
  std::vector<std::string> warnings;

  friend bool operator==(const PhysicalDeviceDescriptor&, const PhysicalDeviceDescriptor&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<PhysicalDeviceDescriptor>) {
  using R = json::declared<PhysicalDeviceDescriptor, N>;
  return json::record<R>("PhysicalDeviceDescriptor",
                         json::required("identity_schema", &R::identity_schema),
                         json::required("identity_sha256", &R::identity_sha256),
                         json::required("identity_strength", &R::identity_strength),
                         json::required("device_identifier", &R::device_identifier),
                         json::required("block_device_path", &R::block_device_path),
                         json::required("raw_device_path", &R::raw_device_path),
                         json::required("media_name", &R::media_name),
                         json::required("io_registry_entry_name", &R::io_registry_entry_name),
                         json::required("bus_protocol", &R::bus_protocol),
                         json::required("device_tree_path", &R::device_tree_path),
                         json::required("content", &R::content),
                         json::required("size_bytes", &R::size_bytes),
                         json::required("logical_sector_size_bytes", &R::logical_sector_size_bytes),
                         json::optional("solid_state", &R::solid_state),
                         json::optional("smart_status", &R::smart_status),
                         json::required("whole_disk", &R::whole_disk),
                         json::required("internal", &R::internal),
                         json::required("external_physical", &R::external_physical),
                         json::required("mounted_volume_count", &R::mounted_volume_count),
                         json::required("all_volumes_unmounted", &R::all_volumes_unmounted),
                         json::required("ready_for_privileged_read_only_open",
                                        &R::ready_for_privileged_read_only_open),
                         json::required("volumes", &R::volumes),
                         json::required("warnings", &R::warnings));
}

struct PhysicalDeviceSafety {
  bool discovery_is_read_only = true;
  bool source_opened = false;
  bool volumes_unmounted = false;
  bool scan_started = false;
  bool privileged_helper_required_for_scan = true;

  friend bool operator==(const PhysicalDeviceSafety&, const PhysicalDeviceSafety&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<PhysicalDeviceSafety>) {
  using R = json::declared<PhysicalDeviceSafety, N>;
  return json::record<R>("PhysicalDeviceSafety",
                         json::required("discovery_is_read_only", &R::discovery_is_read_only),
                         json::required("source_opened", &R::source_opened),
                         json::required("volumes_unmounted", &R::volumes_unmounted),
                         json::required("scan_started", &R::scan_started),
                         json::required("privileged_helper_required_for_scan",
                                        &R::privileged_helper_required_for_scan));
}

struct PhysicalDeviceInventory {
  uint32_t schema_version = 1;
  std::string platform = "linux";
  bool supported = true;
  uint64_t device_count = 0;
  std::vector<PhysicalDeviceDescriptor> devices;  // by media name, then identity
  PhysicalDeviceSafety safety;

  friend bool operator==(const PhysicalDeviceInventory&, const PhysicalDeviceInventory&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<PhysicalDeviceInventory>) {
  using R = json::declared<PhysicalDeviceInventory, N>;
  return json::record<R>("PhysicalDeviceInventory", json::required("schema_version", &R::schema_version),
                         json::required("platform", &R::platform), json::required("supported", &R::supported),
                         json::required("device_count", &R::device_count),
                         json::required("devices", &R::devices), json::required("safety", &R::safety));
}

struct PhysicalDevicePreflight {
  uint32_t schema_version = 1;
  std::string requested_identity_sha256;
  uint64_t match_count = 0;
  // "ready", "volumes_mounted", "device_not_safe_for_direct_open", "device_not_present" or
  // "ambiguous_identity".
  std::string status;
  bool ready_for_privileged_read_only_open = false;
  std::optional<PhysicalDeviceDescriptor> device;  // the one match, when there is exactly one
  PhysicalDeviceSafety safety;

  friend bool operator==(const PhysicalDevicePreflight&, const PhysicalDevicePreflight&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<PhysicalDevicePreflight>) {
  using R = json::declared<PhysicalDevicePreflight, N>;
  return json::record<R>("PhysicalDevicePreflight", json::required("schema_version", &R::schema_version),
                         json::required("requested_identity_sha256", &R::requested_identity_sha256),
                         json::required("match_count", &R::match_count), json::required("status", &R::status),
                         json::required("ready_for_privileged_read_only_open",
                                        &R::ready_for_privileged_read_only_open),
                         json::optional("device", &R::device), json::required("safety", &R::safety));
}

// Warnings, in the order they are given.
inline constexpr std::string_view kWarningSizeChanged = "disk size changed during discovery";
inline constexpr std::string_view kWarningGeometry = "device size or logical sector geometry is invalid";
inline constexpr std::string_view kWarningNotExternal = "device is not an external physical whole disk";
inline constexpr std::string_view kWarningMounted = "one or more volumes are mounted";

// One discovery through `tool`: the list, then the information on every listed whole disk
// (internal ones included, so that any failure ends the discovery), the candidate filter,
// the descriptors and their order. Any failure ends the whole discovery.
common::Result<PhysicalDeviceInventory> discover_external_physical_devices(const platform::DiskTool& tool);
// The same through the running system's disk tool.
common::Result<PhysicalDeviceInventory> discover_external_physical_devices();

// Refuses an identity that is not 64 lower-case hexadecimal digits before anything runs,
// then discovers afresh and reports the disks that carry `identity_sha256`. A discovery
// failure is returned unchanged; a missing, duplicated or unready disk is a status.
common::Result<PhysicalDevicePreflight> preflight_physical_device(const platform::DiskTool& tool,
                                                                  std::string_view identity_sha256);
common::Result<PhysicalDevicePreflight> preflight_physical_device(std::string_view identity_sha256);

// True for exactly 64 bytes of 0-9 and a-f.
bool is_identity_sha256(std::string_view text);

// The identity of a disk from its seven fields: media name, registry entry name, bus,
// content, size and logical sector size (decimal), and the volume items. `volume_items` are
// "uuid:<UUID in upper case>" or "layout:<content>:<size>", one per volume in any order.
std::string identity_sha256(std::string_view media_name, std::string_view io_registry_entry_name,
                            std::string_view bus_protocol, std::string_view content, uint64_t size_bytes,
                            uint64_t logical_sector_size_bytes, std::vector<std::string> volume_items);

// The JSON objects of a descriptor and of the safety booleans, members in declared order.
json::Value to_json(const PhysicalVolumeDescriptor& volume);
json::Value to_json(const PhysicalDeviceDescriptor& device);
json::Value to_json(const PhysicalDeviceSafety& safety);

}  // namespace physical_device

JSON_RECORD_EXTERN(physical_device::PhysicalVolumeDescriptor)
JSON_RECORD_EXTERN(physical_device::PhysicalDeviceDescriptor)
JSON_RECORD_EXTERN(physical_device::PhysicalDeviceSafety)
JSON_RECORD_EXTERN(physical_device::PhysicalDeviceInventory)
JSON_RECORD_EXTERN(physical_device::PhysicalDevicePreflight)
