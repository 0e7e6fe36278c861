// The engine's evidence rebind run in-process for the helper's loop-device tests: its command
// proves the disk through the engine's discovery, which leaves virtual disks out, so the tests
// call its core on the loop device they attached. Kept apart from the helper's message coding,
// whose readers the engine's records would shadow.
#pragma once

#include <cstdint>
#include <string>

namespace helper_test {

struct RebindInputs {
  std::string device;  // /dev/loopN
  uint64_t sizeBytes = 0;
  uint64_t sectorSizeBytes = 512;
  std::string identity;
  std::string checkpoint;
  std::string catalog;
  std::string outputDirectory;  // made by the rebind
};

// Empty when the rebind wrote its folder; else the engine's error.
std::string rebindEvidence(const RebindInputs& inputs);

}  // namespace helper_test
