// Preflight reports as the engine writes them, for tests of the helper's device checks and for
// the stand-in engine's scenarios.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace helper_test {

struct ReportVolume {
  std::string name;
  bool mounted = false;
  std::string uuid;  // "volume_uuid", left out when empty
};

struct PreflightReport {
  std::string identity = std::string(64, 'a');
  std::string requested = std::string(64, 'a');
  int matchCount = 1;
  std::string status = "ready";
  bool ready = true;
  bool withDevice = true;
  std::string disk = "sdb";
  std::string rawPath = "/dev/sdb";
  uint64_t sizeBytes = 64ull << 20;
  uint64_t sectorBytes = 512;
  bool allUnmounted = true;
  bool deviceReady = true;
  std::vector<ReportVolume> volumes;
  bool sourceOpened = false;

  // The snake_case JSON document, on one line.
  std::string json() const;
};

}  // namespace helper_test
