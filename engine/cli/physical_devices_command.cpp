/*
 * Runs a disk discovery or a preflight and renders the result as text or JSON. The arms unpack the
 * command's arguments and call the overloads without a tool, which supply the Linux disk tool and
 * pass on to the overloads that do the work. Those get a report first and append to the output
 * only once they have it, so an error leaves the caller's string as it was.
 */
#include "engine/cli/physical_devices_command.h"

#include <string>

#include "common/output_naming.h"

namespace cli {

namespace {

using common::Status;

// The order of the tests matters: a ready disk is named first, then one that is unmounted yet
// still not ready, and what is left has a mounted volume.
std::string readiness_phrase(const physical_device::PhysicalDeviceDescriptor& d) {
  if (d.ready_for_privileged_read_only_open) return "ready for privileged read-only open";
  if (d.all_volumes_unmounted) return "not safe for direct-device open";
  return "not ready; one or more volumes are mounted";
}

}  // namespace

json::Value inventory_json(const physical_device::PhysicalDeviceInventory& inventory) {
  return json::to_json(inventory);
}

std::string inventory_text(const physical_device::PhysicalDeviceInventory& inventory) {
  std::string t = "Reelkeep read-only physical-device discovery\n\n";
  // The number comes from the inventory's own count, not from the length of the list printed below
  // it.
  t += "External physical disks: " + std::to_string(inventory.device_count) + "\n";
  for (const auto& d : inventory.devices) {
    t += "\n";
    // The media's name is the card's own text: shown with its control characters escaped.
    t += file_catalog::printable_name(d.media_name) + " (" + file_catalog::printable_name(d.device_identifier) + ")\n";
    t += "  identity: " + d.identity_sha256 + "\n";
    t += "  size: " + std::to_string(d.size_bytes) + " bytes\n";
    t += "  bus: " + file_catalog::printable_name(d.bus_protocol) + "\n";
    t += "  mounted volumes: " + std::to_string(d.mounted_volume_count) + "\n";
    t += "  preflight: " + readiness_phrase(d) + "\n";
  }
  // A fixed sentence, not a value from the inventory. It has to change if discovery ever opens a
  // device.
  t += "\nNo source media was opened and no scan was started.\n";
  return t;
}

json::Value preflight_json(const physical_device::PhysicalDevicePreflight& report) {
  return json::to_json(report);
}

// Status and match count are printed for every report; they are what explains a report without a
// device.
std::string preflight_text(const physical_device::PhysicalDevicePreflight& report) {
  std::string t = "Reelkeep physical-device preflight\n\n";
  t += "Identity: " + report.requested_identity_sha256 + "\n";
  t += "Status: " + report.status + "\n";
  t += "Matches: " + std::to_string(report.match_count) + "\n";
  // The device is optional, and these four lines are the only ones that read it. Without one they
  // are left out instead of being printed empty.
  if (report.device) {
    t += "Resolved device: " + file_catalog::printable_name(report.device->device_identifier) + "\n";
    t += "Media: " + file_catalog::printable_name(report.device->media_name) + "\n";
    t += "Size: " + std::to_string(report.device->size_bytes) + " bytes\n";
    t += "Mounted volumes: " + std::to_string(report.device->mounted_volume_count) + "\n";
  }
  t += "Source opened: no\n";
  t += "Scan started: no\n";
  return t;
}

Status run_physical_devices(const platform::DiskTool& tool, bool json_output, std::string& out) {
  auto inventory = TRY(physical_device::discover_external_physical_devices(tool));
  out += json_output ? json::write_pretty(inventory_json(inventory)) : inventory_text(inventory);
  return common::ok();
}

Status run_physical_devices(bool json_output, std::string& out) {
  // The tool is a local passed by reference, which is enough because the call finishes before it
  // goes away.
  const platform::LinuxDiskTool tool;
  return run_physical_devices(tool, json_output, out);
}

Status run_physical_device_preflight(const platform::DiskTool& tool, std::string_view identity_sha256,
                                     bool json_output, std::string& out) {
  auto report = TRY(physical_device::preflight_physical_device(tool, identity_sha256));
  out += json_output ? json::write_pretty(preflight_json(report)) : preflight_text(report);
  return common::ok();
}

Status run_physical_device_preflight(std::string_view identity_sha256, bool json_output, std::string& out) {
  const platform::LinuxDiskTool tool;
  return run_physical_device_preflight(tool, identity_sha256, json_output, out);
}

common::Status physical_devices_arm(const Command& command, std::string& out) {
  // std::get throws when the command holds another subcommand's arguments, so the dispatcher must
  // pair this arm with its own argument type.
  const auto& args = std::get<PhysicalDevicesArgs>(command.args);
  return run_physical_devices(args.format == OutputFormat::json, out);
}

common::Status physical_device_preflight_arm(const Command& command, std::string& out) {
  const auto& args = std::get<PhysicalDevicePreflightArgs>(command.args);
  return run_physical_device_preflight(args.identity_sha256, args.format == OutputFormat::json, out);
}

}  // namespace cli
