// dovrin-protect-device <kernel name> <file-system identity>: the device rule's program (see
// helper/disks/device_rule.h). Exit status 0 whatever it found, so that udev goes on with the event;
// 1 when a listed device could not be made read-only, which udev logs.
#include "helper/disks/device_rule.h"

int main(int argc, char** argv) {
  if (argc != 3) return 0;
  platform::LinuxBlockDevices devices;
  return helper::applyDeviceRule(argv[1], argv[2], helper::DeviceRulePaths{}, devices) ==
                 helper::DeviceRuleOutcome::failed
             ? 1
             : 0;
}
