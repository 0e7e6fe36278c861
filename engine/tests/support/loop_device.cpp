/*
 * Attaches an image by running losetup and keeps the device path it prints. A non-empty path_
 * marks the object that must detach, so a moved-from one does nothing at its end.
 */
#include "support/loop_device.h"

#include <unistd.h>

#include "support/external_tool.h"

namespace test_support {

std::optional<LoopDevice> LoopDevice::attach(const std::string& image, std::string& why, bool writable) {
  if (::geteuid() != 0) {
    why = "attaching a loop device needs root";
    return std::nullopt;
  }
  if (!tool_available("losetup")) {
    why = "losetup is not installed";
    return std::nullopt;
  }
  auto out = writable ? run_tool({"losetup", "--find", "--show", image})
                      : run_tool({"losetup", "--find", "--show", "--read-only", image});
  if (!out || out->empty()) {
    why = "losetup could not attach a loop device on this machine";
    return std::nullopt;
  }
  LoopDevice d;
  // losetup ends the path with a newline, which must not become part of it.
  d.path_ = out->substr(0, out->find('\n'));
  return d;
}

LoopDevice::~LoopDevice() {
  if (!path_.empty()) run_tool({"losetup", "--detach", path_});
}

}  // namespace test_support
