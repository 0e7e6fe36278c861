// Command layers of "physical-devices" and "physical-device-preflight": one discovery or
// one preflight, written into `out` as text or as one pretty JSON document for the entry to
// print. Nothing is written when the discovery fails; the error goes back to the entry. No
// device is opened.
#pragma once

#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/sources/physical_device.h"
#include "platform/disk_tool.h"

namespace cli {

// `tool` answers the disk questions (the running system's, or a test's).
common::Status run_physical_devices(const platform::DiskTool& tool, bool json_output, std::string& out);
common::Status run_physical_devices(bool json_output, std::string& out);

common::Status run_physical_device_preflight(const platform::DiskTool& tool, std::string_view identity_sha256,
                                             bool json_output, std::string& out);
common::Status run_physical_device_preflight(std::string_view identity_sha256, bool json_output,
                                             std::string& out);

// The dispatch arms.
common::Status physical_devices_arm(const Command& command, std::string& out);
common::Status physical_device_preflight_arm(const Command& command, std::string& out);

// The printed forms, exposed for tests.
json::Value inventory_json(const physical_device::PhysicalDeviceInventory& inventory);
std::string inventory_text(const physical_device::PhysicalDeviceInventory& inventory);
json::Value preflight_json(const physical_device::PhysicalDevicePreflight& report);
std::string preflight_text(const physical_device::PhysicalDevicePreflight& report);

}  // namespace cli
