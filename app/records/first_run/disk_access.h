#pragma once

#include <optional>
#include <string>

namespace app {

// Whether an engine or helper error code means the disk could not be opened for want of access:
// exactly "device_open_failed" or "source_access_denied". The one rule for the first run's
// access card and the wizard's disk step.
inline bool meansDiskAccessDenied(const std::optional<std::string>& code) {
  return code && (*code == "device_open_failed" || *code == "source_access_denied");
}

}  // namespace app
