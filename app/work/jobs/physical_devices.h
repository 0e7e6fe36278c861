// The attached external disks as the model knows them: the engine's read-only inventory with
// the link speed of each disk, the selection kept or made, the chosen disk's protection, the
// engine's preflight of the chosen disk and the helper's proof of a read-only open. Free
// functions on the model, on the GUI thread; the engine, the helper and sysfs are read on
// workers. Nothing is written but the settings' "DovrinLastPhysicalDeviceDiscovery".
#pragma once

#include <QString>
#include <chrono>

#include "app/base/core/task.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/records/engine/physical_devices.h"

namespace app {

class AppModel;

// The user default that keeps the last discovery's one line, success or failure.
inline constexpr const char* lastPhysicalDeviceDiscoveryKey = "DovrinLastPhysicalDeviceDiscovery";

// Runs the engine's inventory, checks its contract, lists the disks with their link speeds,
// keeps or picks the selection, protects the selected disk and says what was found. Never
// fails: a failure lands in the detail line and, when no other alert is up, in globalError.
Task<void> refreshPhysicalDevices(AppModel& model);

// Makes `device` the selected disk (refused without a word while an export, a scene
// preparation, a restore or a preview runs); its protection starts and is not waited for.
void selectPhysicalDevice(AppModel& model, const PhysicalDeviceDescriptor& device);

// The engine's preflight of the disk of `identity`, run on a worker and decoded; the one engine
// run that asks whether a disk is attached and untouched.
Task<EngineResult<PhysicalDevicePreflight>> physicalDevicePreflight(AppModel& model, QString identity);

// The engine's preflight of the selected disk, kept for the scan start; with a ready disk and
// a ready helper, the helper's proof that the disk opens read-only.
Task<void> preflightSelectedPhysicalDevice(AppModel& model);

}  // namespace app
