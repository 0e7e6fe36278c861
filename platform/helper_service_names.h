// The names the privileged helper's service goes by on this system: its systemd service and
// socket units and the socket they listen on. The registration installs and checks the units
// under these names; the protocol's constants (helper-protocol/constants.h) are these same names.
#pragma once

#include <string_view>

namespace platform::helper_service {

inline constexpr std::string_view serviceUnitName = "com.dovrin.privileged-helper.service";
inline constexpr std::string_view socketUnitName = "com.dovrin.privileged-helper.socket";
// In a root-owned folder (0755); the socket itself is 0666.
inline constexpr std::string_view socketPath = "/run/dovrin/privileged-helper.sock";

}  // namespace platform::helper_service
