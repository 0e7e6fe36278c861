// Whether the privileged helper's service may read raw disks. Linux grants no disk access per
// program; what can keep the root helper from block devices is its service's device sandbox, which
// an administrator may have added in a drop-in. The probe asks systemd, without privileges, for
// the service's PrivateDevices, DevicePolicy and DeviceAllow, and fails closed on anything it
// cannot read. Blocking (a child, at most its time-out): call it on a worker.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// Judges `systemctl show --property=LoadState,PrivateDevices,DevicePolicy,DeviceAllow` output: a
// loaded unit with PrivateDevices "no" and either DevicePolicy "auto" without any DeviceAllow
// entry, or an entry that grants read on "block-*". Anything missing, repeated, unknown or cut
// short is a refusal.
bool deviceAccessGranted(std::string_view showOutput);

class DeviceAccessProbe {
 public:
  struct Parts {
    std::filesystem::path systemctl = "/usr/bin/systemctl";
    std::string service;  // the helper's service unit
    std::chrono::milliseconds timeout = std::chrono::seconds(5);
  };
  // The helper's service through the system's systemctl.
  DeviceAccessProbe();
  explicit DeviceAccessProbe(Parts parts) : parts_(std::move(parts)) {}

  // Runs systemctl and judges its answer; false when it cannot be started, fails, runs over its
  // time-out or prints more than 64 KiB.
  bool operator()() const;

 private:
  Parts parts_;
};

}  // namespace app
