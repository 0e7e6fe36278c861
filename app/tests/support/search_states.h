// The disk list's disk and the helper's replies as a guided search of it leaves them, for tests
// of the findings page: the disk, a scan, a file catalog and a carve of `kSearchDisk` in a given state. Plain values,
// header only; put them into the model with setPhysicalScanJobs, setSimpleCatalog and
// setSimpleCarve after choosing the disk (setSelectedPhysicalDeviceIdentity(searchDisk())).
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "app/records/engine/physical_devices.h"
#include "helper-protocol/carve_messages.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/scan_messages.h"

namespace app_test {

inline const std::string kSearchDisk(64, 'a');
inline QString searchDisk() { return QString::fromStdString(kSearchDisk); }

// The disk as the disk list shows it: "CARD" of 64 GB at /dev/sdb.
inline app::PhysicalDeviceDescriptor searchCard() {
  app::PhysicalDeviceDescriptor disk;
  disk.identitySchema = 1;
  disk.identitySha256 = kSearchDisk;
  disk.deviceIdentifier = "sdb";
  disk.blockDevicePath = "/dev/sdb";
  disk.mediaName = "CARD";
  disk.sizeBytes = 64'000'000'000;
  return disk;
}

// Scan "scan-1" of the disk in `state` and `phase`, at `basisPoints`.
inline helper_protocol::HelperPhysicalScanStatusResponse searchScan(std::string state, int64_t basisPoints = 5'000,
                                                                    std::string phase = "full_hash_and_braw_scan") {
  helper_protocol::HelperPhysicalScanStatusResponse status;
  status.jobId = "scan-1";
  status.physicalDeviceIdentitySha256 = kSearchDisk;
  status.state = std::move(state);
  status.phase = std::move(phase);
  status.overallBasisPoints = basisPoints;
  return status;
}

inline helper_protocol::HelperFileCatalogStatusResponse searchCatalog(std::string state,
                                                                      const std::string& disk = kSearchDisk) {
  helper_protocol::HelperFileCatalogStatusResponse catalog;
  catalog.catalogId = "catalog-1";
  catalog.physicalDeviceIdentitySha256 = disk;
  catalog.state = std::move(state);
  return catalog;
}

inline helper_protocol::HelperFileCarveStatusResponse searchCarve(std::string state, int64_t basisPoints = 1'000,
                                                                  std::optional<int64_t> hits = std::nullopt) {
  helper_protocol::HelperFileCarveStatusResponse carve;
  carve.physicalDeviceIdentitySha256 = kSearchDisk;
  carve.state = std::move(state);
  carve.overallBasisPoints = basisPoints;
  carve.hits = hits;
  return carve;
}

}  // namespace app_test
