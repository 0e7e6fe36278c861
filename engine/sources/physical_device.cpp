/*
 * Discovery asks the disk tool for its list, queries each listed disk, drops those that are
 * neither external nor removable, and turns the rest into sorted descriptors. Building a
 * descriptor normalizes the tool's optional answers, hashes some of them into the identity and
 * collects warnings; a descriptor without warnings is the ready one. Preflight runs a whole
 * discovery again and looks for the requested identity among the results. The only state is local
 * to a call, so the two are tied together by the identity string alone.
 */
#include "engine/sources/physical_device.h"

#include <algorithm>
#include <map>
#include <utility>

#include "common/sha256.h"
#include "platform/disk_name.h"

namespace physical_device {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;

// Hashed ahead of the fields, so changing this text changes every identity.
constexpr std::string_view kIdentityDomain = "DOVRIN-PHYSICAL-DEVICE-IDENTITY-V1";

// The code points are those of Unicode's White_Space property; the zero-width space U+200B is not
// among them and so counts as visible text.
bool is_unicode_white_space(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 || cp == 0x202f ||
         cp == 0x205f || cp == 0x3000;
}

// True when `text` holds a character that is not Unicode white space. A byte that does not
// start a valid UTF-8 sequence counts as such a character.
bool has_non_white_space(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0;
    size_t length = 0;
    if (b0 < 0x80) {
      cp = b0;
      length = 1;
    } else if ((b0 & 0xe0) == 0xc0) {
      cp = b0 & 0x1f;
      length = 2;
    } else if ((b0 & 0xf0) == 0xe0) {
      cp = b0 & 0x0f;
      length = 3;
    } else if ((b0 & 0xf8) == 0xf0) {
      cp = b0 & 0x07;
      length = 4;
    } else {
      return true;
    }
    // A sequence cut off by the end of the text is settled here, before the loop below could index
    // past the end.
    if (length > text.size() - i) return true;
    for (size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xc0) != 0x80) return true;
      // Each continuation byte adds six bits: E3 80 80 starts as 0x3, becomes 0xC0, then 0x3000,
      // the ideographic space.
      cp = (cp << 6) | (b & 0x3f);
    }
    if (!is_unicode_white_space(cp)) return true;
    i += length;
  }
  return false;
}

// Changes ASCII letters only and ignores the locale, so the result that goes into the identity is
// the same on every machine.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Prefixes the field with its length as eight big-endian bytes (300 gives 00 00 00 00 00 00 01
// 2c). The prefix keeps field boundaries in the hash: "ab" then "c" differs from "a" then "bc".
void append_field(common::Sha256& hash, std::string_view field) {
  uint8_t length[8];
  uint64_t n = field.size();
  for (int i = 7; i >= 0; --i) {
    length[i] = static_cast<uint8_t>(n & 0xff);
    n >>= 8;
  }
  hash.update(length, sizeof length);
  hash.update(field);
}

// Upper-casing makes a UUID reported in either letter case yield the same item. Without a usable
// UUID the item falls back to content and size, such as "layout:ext4:1048576", or "layout::0" when
// both are absent.
std::string volume_item(const platform::ListedVolume& volume) {
  if (volume.volume_uuid && has_non_white_space(*volume.volume_uuid)) {
    return "uuid:" + ascii_upper(*volume.volume_uuid);
  }
  return "layout:" + volume.content.value_or("") + ":" + std::to_string(volume.size_bytes.value_or(0));
}

// The 512 minimum comes first and also rules out a zero divisor in the remainder. A size of
// 1048576 with 512-byte blocks passes (2048 blocks); 1000000 fails because it leaves a remainder,
// and a block size of 1536 fails as no power of two.
bool geometry_is_valid(uint64_t size_bytes, uint64_t block_bytes) {
  return block_bytes >= 512 && (block_bytes & (block_bytes - 1)) == 0 && size_bytes != 0 &&
         size_bytes % block_bytes == 0;
}

// Builds the descriptor from two answers: info, asked for this disk alone, and element, its entry
// in the list, which may be null. With a null element the disk has no volumes, counts as
// unmounted, and skips the size comparison.
PhysicalDeviceDescriptor describe(const std::string& name, const platform::DiskInfo& info,
                                  const platform::ListedDisk* element) {
  PhysicalDeviceDescriptor d;
  d.device_identifier = name;
  d.block_device_path = info.device_node.value_or(platform::disk_device_path(name));
  d.raw_device_path = platform::disk_device_path(name);
  d.media_name = info.media_name.value_or("Unknown media");
  d.io_registry_entry_name = info.registry_entry_name.value_or("");
  d.bus_protocol = info.bus_protocol.value_or("");
  d.device_tree_path = info.device_tree_path.value_or("");
  // The disk's own information wins; the list's content is used only when that has none. The
  // choice matters because content is part of the identity.
  if (info.content) {
    d.content = *info.content;
  } else if (element && element->content) {
    d.content = *element->content;
  }
  d.size_bytes = info.size_bytes.value_or(0);
  d.logical_sector_size_bytes = info.logical_block_size_bytes.value_or(0);
  d.solid_state = info.solid_state;
  d.smart_status = info.smart_status;
  // Unknown answers take the cautious side: an absent whole_disk becomes false and an absent
  // internal becomes true.
  d.whole_disk = info.whole_disk == true;
  d.internal = info.internal.value_or(true);

  std::vector<std::string> items;
  bool has_uuid = false;
  if (element) {
    for (const auto& v : element->volumes) {
      PhysicalVolumeDescriptor pv;
      pv.device_identifier = v.device_identifier;
      pv.volume_name = v.volume_name;
      pv.volume_uuid = v.volume_uuid;
      pv.content = v.content;
      pv.size_bytes = v.size_bytes;
      // A blank mount point is dropped, so it neither marks the volume as mounted nor adds to the
      // count that blocks readiness.
      if (v.mount_point && has_non_white_space(*v.mount_point)) pv.mount_point = v.mount_point;
      pv.mounted = pv.mount_point.has_value();
      if (pv.mounted) ++d.mounted_volume_count;
      if (v.volume_uuid && has_non_white_space(*v.volume_uuid)) has_uuid = true;
      items.push_back(volume_item(v));
      d.volumes.push_back(std::move(pv));
    }
  }
  d.all_volumes_unmounted = d.mounted_volume_count == 0;
  // One volume with a usable UUID is enough for the stronger label, even if others contribute only
  // their layout.
  d.identity_strength = has_uuid ? "volume_uuid_and_geometry" : "media_model_and_geometry_only";
  // Must follow the assignments above, because it hashes the defaulted values: a disk without a
  // media name is hashed as "Unknown media". Items are moved out here and not used again.
  d.identity_sha256 = identity_sha256(d.media_name, d.io_registry_entry_name, d.bus_protocol, d.content,
                                      d.size_bytes, d.logical_sector_size_bytes, std::move(items));

  // Each test compares an optional with a definite value, so an absent answer fails it and the
  // disk is reported as not external.
  d.external_physical = info.whole_disk == true &&
                        (info.internal == false || info.removable_media == true) &&
                        info.removable_media_or_external_device == true &&
                        info.virtual_or_physical == "Physical";
  // The list and the information come from two separate questions; a disk whose medium was
  // swapped in between shows it here.
  const bool size_consistent = !element || !element->size_bytes || *element->size_bytes == d.size_bytes;
  const bool geometry_valid = geometry_is_valid(d.size_bytes, d.logical_sector_size_bytes);
  if (!size_consistent) d.warnings.emplace_back(kWarningSizeChanged);
  if (!geometry_valid) d.warnings.emplace_back(kWarningGeometry);
  if (!d.external_physical) d.warnings.emplace_back(kWarningNotExternal);
  if (d.mounted_volume_count != 0) d.warnings.emplace_back(kWarningMounted);
  // Readiness is exactly the absence of warnings, so any warning added above also blocks the open.
  d.ready_for_privileged_read_only_open = d.warnings.empty();
  return d;
}

}  // namespace

bool is_identity_sha256(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string identity_sha256(std::string_view media_name, std::string_view io_registry_entry_name,
                            std::string_view bus_protocol, std::string_view content, uint64_t size_bytes,
                            uint64_t logical_sector_size_bytes, std::vector<std::string> volume_items) {
  common::Sha256 hash;
  hash.update(kIdentityDomain);
  const uint8_t zero = 0;
  hash.update(&zero, 1);
  append_field(hash, media_name);
  append_field(hash, io_registry_entry_name);
  append_field(hash, bus_protocol);
  append_field(hash, content);
  append_field(hash, std::to_string(size_bytes));
  append_field(hash, std::to_string(logical_sector_size_bytes));
  // Sorting makes the identity independent of the order in which the tool lists the volumes. A
  // disk without volumes still adds an empty field, which is eight zero length bytes.
  std::sort(volume_items.begin(), volume_items.end());
  std::string joined;
  for (size_t i = 0; i < volume_items.size(); ++i) {
    if (i) joined += '\n';
    joined += volume_items[i];
  }
  append_field(hash, joined);
  return common::to_hex(hash.finish());
}

Result<PhysicalDeviceInventory> discover_external_physical_devices(const platform::DiskTool& tool) {
  platform::DiskList list = TRY_CTX(tool.list_physical(), "disk tool read-only discovery failed");

  // Every whole disk is asked about, internal ones included.
  std::map<std::string, platform::DiskInfo> table;
  for (const auto& name : list.whole_disks) {
    // The name is checked before it is built into a path or handed back to the tool; one bad name
    // ends the discovery.
    if (!platform::is_disk_name(name)) {
      return Error("disk tool returned an invalid whole-disk identifier", ErrorKind::invalid_data);
    }
    const std::string node = platform::disk_device_path(name);
    table[name] = TRY_CTX(tool.info(name), "disk tool returned invalid information for " + node);
  }

  // Candidates: not internal, or holding removable media. Others are never reported.
  for (auto it = table.begin(); it != table.end();) {
    // An unknown internal flag does not qualify by itself. An internal card reader with removable
    // media does.
    const bool candidate = it->second.internal == false || it->second.removable_media == true;
    it = candidate ? std::next(it) : table.erase(it);
  }

  // The pointers refer into list.disks, so list must stay alive and unchanged until the
  // descriptors are built. If an identifier appears twice, the later entry is used.
  std::map<std::string, const platform::ListedDisk*> elements;
  for (const auto& disk : list.disks) {
    if (table.count(disk.device_identifier)) elements[disk.device_identifier] = &disk;
  }

  std::vector<std::string> kept;
  for (const auto& name : list.whole_disks) {
    if (table.count(name)) kept.push_back(name);
  }

  // Each record is taken out when its descriptor is built, so a name listed twice finds
  // nothing the second time.
  PhysicalDeviceInventory inventory;
  for (const auto& name : kept) {
    auto it = table.find(name);
    if (it == table.end()) {
      return Error("missing disk tool information for " + name, ErrorKind::invalid_data);
    }
    platform::DiskInfo info = std::move(it->second);
    table.erase(it);
    // Guards against describing one disk under another's name when the answer is for a different
    // device than the one asked about.
    if (info.device_identifier != name) {
      return Error("disk tool device identifier changed during discovery", ErrorKind::invalid_data);
    }
    auto element = elements.find(name);
    inventory.devices.push_back(describe(name, info, element == elements.end() ? nullptr : element->second));
  }

  // Disks equal in both keys keep the order of the tool's list.
  std::stable_sort(inventory.devices.begin(), inventory.devices.end(),
                   [](const PhysicalDeviceDescriptor& a, const PhysicalDeviceDescriptor& b) {
                     if (a.media_name != b.media_name) return a.media_name < b.media_name;
                     return a.identity_sha256 < b.identity_sha256;
                   });
  inventory.device_count = inventory.devices.size();
  return inventory;
}

Result<PhysicalDeviceInventory> discover_external_physical_devices() {
  const platform::LinuxDiskTool tool;
  return discover_external_physical_devices(tool);
}

Result<PhysicalDevicePreflight> preflight_physical_device(const platform::DiskTool& tool,
                                                          std::string_view identity_sha256) {
  if (!is_identity_sha256(identity_sha256)) {
    return Error("physical-device identity must be a lowercase SHA-256 value", ErrorKind::invalid_input);
  }
  PhysicalDeviceInventory inventory = TRY(discover_external_physical_devices(tool));

  PhysicalDevicePreflight report;
  report.requested_identity_sha256 = std::string(identity_sha256);
  // Points into inventory.devices, which must not grow or be reordered while these are in use.
  std::vector<PhysicalDeviceDescriptor*> matches;
  for (auto& d : inventory.devices) {
    if (d.identity_sha256 == identity_sha256) matches.push_back(&d);
  }
  report.match_count = matches.size();
  if (matches.empty()) {
    report.status = "device_not_present";
  } else if (matches.size() > 1) {
    report.status = "ambiguous_identity";
  } else {
    const PhysicalDeviceDescriptor& d = *matches.front();
    if (d.ready_for_privileged_read_only_open) {
      report.status = "ready";
    } else if (d.all_volumes_unmounted) {
      report.status = "device_not_safe_for_direct_open";
    } else {
      report.status = "volumes_mounted";
    }
    // Moves from the object d refers to, so the status has to be settled first.
    report.device = std::move(*matches.front());
  }
  report.ready_for_privileged_read_only_open = report.status == "ready";
  report.safety.volumes_unmounted = report.ready_for_privileged_read_only_open;
  return report;
}

Result<PhysicalDevicePreflight> preflight_physical_device(std::string_view identity_sha256) {
  const platform::LinuxDiskTool tool;
  return preflight_physical_device(tool, identity_sha256);
}

// The json:: qualifier selects the record-based conversion; unqualified, these functions would
// call themselves.
json::Value to_json(const PhysicalVolumeDescriptor& volume) { return json::to_json(volume); }
json::Value to_json(const PhysicalDeviceDescriptor& device) { return json::to_json(device); }
json::Value to_json(const PhysicalDeviceSafety& safety) { return json::to_json(safety); }

}  // namespace physical_device

// Pairs with the JSON_RECORD_EXTERN lines in the header: a record type added there needs its line
// here too.
JSON_RECORD_INSTANTIATE(physical_device::PhysicalVolumeDescriptor)
JSON_RECORD_INSTANTIATE(physical_device::PhysicalDeviceDescriptor)
JSON_RECORD_INSTANTIATE(physical_device::PhysicalDeviceSafety)
JSON_RECORD_INSTANTIATE(physical_device::PhysicalDeviceInventory)
JSON_RECORD_INSTANTIATE(physical_device::PhysicalDevicePreflight)
