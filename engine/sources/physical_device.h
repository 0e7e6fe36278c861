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
};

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
};

struct PhysicalDeviceSafety {
  bool discovery_is_read_only = true;
  bool source_opened = false;
  bool volumes_unmounted = false;
  bool scan_started = false;
  bool privileged_helper_required_for_scan = true;
};

struct PhysicalDeviceInventory {
  uint32_t schema_version = 1;
  std::string platform = "linux";
  bool supported = true;
  uint64_t device_count = 0;
  std::vector<PhysicalDeviceDescriptor> devices;  // by media name, then identity
  PhysicalDeviceSafety safety;
};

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
};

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
