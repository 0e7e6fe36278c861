/*
 * Supplies tests with a source protection platform built on in-memory layers, and with real disk
 * descriptions in which one disk's entries are altered after being read.
 */
#include "support/protection_layers.h"

#include <unistd.h>

namespace helper_test {

helper::SourceProtectionPlatform ProtectionLayers::platform(const std::filesystem::path& folder) {
  helper::SourceProtectionPlatform p;
  p.blockDevices = blocks;
  p.mounts = mounts;
  p.disks = disks;
  // The platform receives a bare pointer to this object's logger, so this ProtectionLayers must
  // outlive it.
  p.logger = &logger;
  p.now = [] { return 1'700'000'000.0; };
  p.paths.folder = folder;
  p.paths.identities.clear();
  p.paths.owner = ::geteuid();
  p.mountinfo.clear();
  return p;
}

common::Result<platform::DiskDescription> TaggedDisk::describe(std::string_view name) const {
  auto d = TRY(real_.describe(name));
  if (d.wholeDisk == disk_) {
    d.external = true;
    // A disk with partitions carries no file system of its own.
    auto volumes = TRY(real_.volumes(disk_));
    if (!d.whole || volumes == std::vector<std::string>{disk_}) d.volumeIdentity = identity_;
  }
  return d;
}

}  // namespace helper_test
