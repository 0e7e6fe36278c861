/*
 * Builds the arguments an engine file job starts with: subcommand, raw device path, sizes as
 * decimal text and the report path, to which the carve appends its own options.
 */
#include "helper/file_jobs.h"

namespace helper {

std::vector<std::string> fileJobArguments(std::string_view subcommand, const EnginePreflight::EngineDevice& device,
                                          const std::string& report) {
  return {std::string(subcommand),
          device.rawDevicePath,
          "--device-size",
          std::to_string(device.sizeBytes),
          "--sector-size",
          std::to_string(device.logicalSectorSizeBytes),
          "--acknowledge-source-unmounted",
          "--report",
          report};
}

}  // namespace helper
