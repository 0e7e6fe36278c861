/*
 * Builds the argument lists of engine runs: the source device and its geometry first, then the
 * report path.
 */
#include "helper/file_jobs/file_jobs.h"

namespace helper {

// Sizes go out as decimal text: 1 MiB in 512-byte sectors gives "1048576" and "512".
std::vector<std::string> fileJobDeviceArguments(std::string_view subcommand,
                                                const EnginePreflight::EngineDevice& device) {
  return {std::string(subcommand),
          device.rawDevicePath,
          "--device-size",
          std::to_string(device.sizeBytes),
          "--sector-size",
          std::to_string(device.logicalSectorSizeBytes),
          "--acknowledge-source-unmounted"};
}

// Extends the shared start, so "--report" and its path come last.
std::vector<std::string> fileJobArguments(std::string_view subcommand, const EnginePreflight::EngineDevice& device,
                                          const std::string& report) {
  auto arguments = fileJobDeviceArguments(subcommand, device);
  arguments.push_back("--report");
  arguments.push_back(report);
  return arguments;
}

}  // namespace helper
