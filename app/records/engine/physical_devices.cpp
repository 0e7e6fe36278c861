/*
 * Decides whether a decoded discovery or preflight document may be used: both rules share one test
 * of the safety block, and each adds its own conditions on top.
 */
#include "app/records/engine/physical_devices.h"

namespace app {

namespace {
bool readOnlyDiscovery(const PhysicalDeviceDiscoverySafety& safety) {
  return safety.discoveryIsReadOnly && !safety.sourceOpened && !safety.scanStarted;
}
}  // namespace

bool acceptsInventory(const PhysicalDeviceInventory& inventory) {
  return inventory.schemaVersion == 1 && inventory.supported && readOnlyDiscovery(inventory.safety);
}

// No match passes too: a matchCount of 0 is accepted, 2 is not.
bool acceptsPreflight(const PhysicalDevicePreflight& preflight) {
  return preflight.schemaVersion == 1 && preflight.matchCount <= 1 && readOnlyDiscovery(preflight.safety);
}

}  // namespace app

JSON_RECORD_INSTANTIATE(app::PhysicalDeviceInventory)
JSON_RECORD_INSTANTIATE(app::PhysicalDevicePreflight)
