// A dbus-daemon of the test's own, listening on a socket in a scratch folder, for the tests of
// the layers that speak D-Bus (the desktop's appearance, the battery check).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform_test {

class PrivateBus {
 public:
  // Starts the daemon with its socket at `folder`/bus and waits until it accepts connections;
  // `started()` says whether it came up (false also when dbus-daemon is not installed).
  explicit PrivateBus(const std::filesystem::path& folder);
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  static bool installed();
  bool started() const { return started_; }
  // "unix:path=…", for sd_bus_set_address or DBUS_*_BUS_ADDRESS.
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  pid_t daemon_ = -1;
  bool started_ = false;
};

}  // namespace platform_test
