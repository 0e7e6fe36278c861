// The source protection's layers for tests and benchmarks: flags, mounts and disk descriptions
// kept in memory, and the real descriptions of one disk marked as the protection should see it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "helper/disks/source_protection_service.h"

namespace helper_test {

struct ProtectionLayers {
  std::shared_ptr<platform::TestBlockDevices> blocks = std::make_shared<platform::TestBlockDevices>();
  std::shared_ptr<platform::TestMountTable> mounts = std::make_shared<platform::TestMountTable>();
  std::shared_ptr<platform::TestDiskDescriptions> disks = std::make_shared<platform::TestDiskDescriptions>();
  platform::RecordingLogger logger;

  // These layers, the list kept under `folder` and owned by the tester, no identity state, no
  // watcher thread, the clock at 1,700,000,000 s.
  helper::SourceProtectionPlatform platform(const std::filesystem::path& folder);
};

// sysfs and the udev database as they are, with `disk` counted as external and every volume of
// it carrying `identity` (loop devices are virtual, and CI runs no udev daemon).
class TaggedDisk final : public platform::DiskDescriptions {
 public:
  TaggedDisk(std::string disk, std::string identity) : disk_(std::move(disk)), identity_(std::move(identity)) {}
  common::Result<platform::DiskDescription> describe(std::string_view name) const override;
  common::Result<std::vector<std::string>> volumes(std::string_view disk) const override {
    return real_.volumes(disk);
  }
  common::Result<std::vector<std::string>> wholeDisks() const override { return real_.wholeDisks(); }
  common::Result<std::string> medium(std::string_view disk) const override { return real_.medium(disk); }

 private:
  std::string disk_, identity_;
  platform::LinuxDiskDescriptions real_;
};

}  // namespace helper_test
