// The source protection's costs, in one run:
//   1. 1,000 mount-table changes, each one new writable mount of an external volume judged
//      against 10,000 protected identities, cost at most 1 ms each, and at most 4 times the
//      same changes judged against ten (lookups, not scans);
//   2. as root with a loop device: a writable mount of a protected volume, made by the bench
//      while the disk's flag is off, is read-only within 200 ms (the mount-table watcher);
//   3. as root with a loop device: the protection of a mounted source (the saved list flushed,
//      the disk's flag set, the volume remounted read-only) takes at most 50 ms beyond the
//      preflight, which is the engine's run and is not part of it here.
// Each line prints the measured value and its limit; exit status 1 when any is missed. Parts 2
// and 3 say why when the machine cannot run them.
//
//   helper_protection_bench
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "helper/disks/source_protection_service.h"
#include "support/partitioned_loop.h"
#include "support/protection_layers.h"

namespace {

using BenchClock = std::chrono::steady_clock;
using helper::SourceProtectionPlatform;
using helper::SourceProtectionService;

bool check(const char* what, double value, double limit, const char* unit) {
  const bool ok = value <= limit;
  std::printf("%-66s %10.3f %-4s limit %8.3f  %s\n", what, value, unit, limit, ok ? "ok" : "MISSED");
  return ok;
}

std::string serial(uint64_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", static_cast<unsigned>(n >> 16 & 0xffff),
                static_cast<unsigned>(n & 0xffff));
  return text;
}

std::string identity(uint64_t n) {
  char text[65];
  std::snprintf(text, sizeof text, "%064llx", static_cast<unsigned long long>(n * 0x9e3779b97f4a7c15ull + 1));
  return text;
}

// Milliseconds per change of `changes` new writable mounts, each of a disk that appeared
// before any window, judged with `protectedCount` protected identities.
double judgementMs(size_t protectedCount, size_t changes, const std::filesystem::path& state) {
  helper_test::ProtectionLayers layers;
  SourceProtectionService service(layers.platform(state));
  platform::TestDiskEvents events;
  service.start(&events);
  for (size_t k = 0; k < protectedCount; ++k)
    service.protect(identity(k), 1 << 20, {{"sdp" + std::to_string(k), serial(k), false}}, 1000);
  for (size_t k = 0; k < changes; ++k) {
    const std::string disk = "sdx" + std::to_string(k);
    layers.disks->addDisk(disk, {serial(1'000'000 + k)});
    layers.blocks->flags[disk] = false;
  }
  double total = 0;
  for (size_t k = 0; k < changes; ++k) {
    platform::Mount m;
    m.mount_id = 1000 + k;
    m.device_number = "8:" + std::to_string(k);
    m.mount_point = "/media/v" + std::to_string(k);
    m.source = "/dev/sdx" + std::to_string(k) + "1";
    layers.mounts->mounts.push_back(m);
    const auto start = BenchClock::now();
    service.mountTableChanged();
    total += std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
  }
  std::filesystem::remove_all(state);
  return total / static_cast<double>(changes);
}

bool isReadOnlyMount(const std::string& source) {
  platform::LinuxMountTable table;
  auto list = table.list();
  if (!list.ok()) return false;
  for (const auto& m : list.value())
    if (m.source == source) return m.read_only;
  return false;
}

}  // namespace

int main() {
  bool ok = true;
  const auto scratch = std::filesystem::temp_directory_path() / ("dovrin-protection-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  {
    const double many = judgementMs(10'000, 1'000, scratch / "many");
    const double few = judgementMs(10, 1'000, scratch / "few");
    ok &= check("mount-table change judged, 10,000 protected identities (ms)", many, 1.0, "ms");
    ok &= check("  against ten protected identities (ratio)", many / few, 4.0, "x");
  }

  std::string why;
  auto loop = helper_test::PartitionedLoop::make(why, true);
  if (!loop) {
    std::printf("parts 2 and 3 not run: %s\n", why.c_str());
  } else {
    const std::string point = (scratch / "mount").string();
    std::filesystem::create_directories(point);
    const std::string partition = loop->disk() + "p1";
    auto makePlatform = [&](platform::Logger& logger) {
      SourceProtectionPlatform platform;
      platform.disks = std::make_shared<helper_test::TaggedDisk>(loop->disk(), "ABCD-0123");
      platform.logger = &logger;
      platform.paths.folder = scratch / "state";
      platform.paths.identities.clear();
      return platform;
    };
    platform::RecordingLogger logger;
    platform::TestDiskEvents events;
    platform::LinuxBlockDevices blocks;
    {
      auto platform = makePlatform(logger);
      platform.mountinfo.clear();
      SourceProtectionService service(std::move(platform));
      service.start(&events);
      if (loop->mountPartition(point, true) != 0) {
        std::printf("part 3 not run: the partition could not be mounted\n");
      } else {
        const auto start = BenchClock::now();
        const auto writable = service.protect(identity(1), 16 << 20, {{partition, "ABCD-0123", true}}, 1000);
        const double ms = std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
        ok &= writable.empty() && isReadOnlyMount(loop->partition());
        ok &= check("protection of a mounted source beyond its preflight (ms)", ms, 50.0, "ms");
        ::umount2(point.c_str(), 0);
      }
      service.release(identity(1), 1000);
    }
    {
      SourceProtectionService service(makePlatform(logger));
      service.start(&events);
      service.protect(identity(1), 16 << 20, {{partition, "ABCD-0123", false}}, 1000);
      // A mount that got in while the flag was off, as an automounter's might.
      (void)platform::setWholeDiskReadOnly(blocks, loop->disk(), false);
      if (loop->mountPartition(point, true) != 0) {
        std::printf("part 2 not run: the partition could not be mounted writable\n");
      } else {
        const auto start = BenchClock::now();
        double ms = 0;
        while ((ms = std::chrono::duration<double, std::milli>(BenchClock::now() - start).count()) < 2000 &&
               !isReadOnlyMount(loop->partition()))
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ok &= check("writable mount of a protected volume until read-only (ms)", ms, 200.0, "ms");
        ::umount2(point.c_str(), MNT_DETACH);
      }
      service.release(identity(1), 1000);
    }
    (void)platform::setWholeDiskReadOnly(blocks, loop->disk(), false);
  }
  std::filesystem::remove_all(scratch);
  return ok ? 0 : 1;
}
