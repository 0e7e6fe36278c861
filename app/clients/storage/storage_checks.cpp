/*
 * Answers questions about storage: whether a source device is connected, whether a volume is
 * read-only, how much is free, which disks carry a path and how much space a selection needs. To
 * find the disks, a path is resolved, matched to its mount by device number, and followed from the
 * mount's block device down to the disks beneath. A step that cannot tell gives a failure, so an
 * empty set of disks means just one thing: a memory volume the caller accepts. Sizes are added
 * with overflow checks.
 */
#include "app/clients/storage/storage_checks.h"

#include <errno.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMiB = 1'048'576;

bool safe(const PhysicalDevicePreflight& preflight) {
  return preflight.safety.discoveryIsReadOnly && !preflight.safety.sourceOpened && !preflight.safety.scanStarted;
}

SimplePreviewError notIdentified() { return SimplePreviewError(targetNotIdentifiedMessage()); }

// Returns false on overflow and leaves the wrapped value in sum, so a caller must give up the sum
// at that point.
bool add(uint64_t& sum, uint64_t value) { return !__builtin_add_overflow(sum, value, &sum); }

}  // namespace

QString StorageFailure::description() const {
  return std::visit([](const auto& failure) -> QString {
    using F = std::decay_t<decltype(failure)>;
    // common::Error has text() where the other alternatives have description(); the choice is made
    // at compile time, since neither call would compile for the other kind.
    if constexpr (std::is_same_v<F, common::Error>) return QString::fromStdString(failure.text());
    else return failure.description();
  }, failure_);
}

QString sourceNotConfirmedMessage() { return localized("Sluit de oorspronkelijke schijf opnieuw aan."); }
QString targetNotIdentifiedMessage() { return localized("De doelschijf kon niet veilig worden vastgesteld."); }
QString selectionTooLargeMessage() { return localized("De selectie is te groot."); }
QString freeSpaceUncheckedMessage() { return localized("Vrije ruimte kon niet worden gecontroleerd."); }
QString destinationTooFullMessage(uint64_t need, uint64_t free) {
  return localized("Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.", byteCountText(need),
                   byteCountText(free));
}
QString workspaceTooFullMessage(uint64_t need, uint64_t free) {
  return localized(
      "Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in "
      "Instellingen een andere werkmap.",
      byteCountText(need), byteCountText(free));
}

StorageResult<PhysicalDeviceDescriptor> simpleStorageSource(const PhysicalDevicePreflight& preflight,
                                                           const std::string& sourceIdentity) {
  // A preflight made for another identity says nothing about this source, so even its zero matches
  // must not be read as a disconnected disk.
  const bool asked = preflight.requestedIdentitySha256 == sourceIdentity;
  if (asked && preflight.matchCount == 0 && safe(preflight)) return SourceDisconnected{};
  // The device found must carry the identity as well. Two or more matches, or a match without a
  // device, end in the unconfirmed message below.
  if (asked && preflight.matchCount == 1 && preflight.device && preflight.device->identitySha256 == sourceIdentity &&
      safe(preflight))
    return *preflight.device;
  return SimplePreviewError(sourceNotConfirmedMessage());
}

// False also covers a volume that could not be read, so it is no proof that the volume can be
// written.
bool volumeIsReadOnly(const fs::path& path) {
  struct statvfs st {};
  if (::statvfs(path.c_str(), &st) != 0) return false;
  return (st.f_flag & ST_RDONLY) != 0;
}

// Finds the nearest folder that exists, for a path that may still have to be made: with only
// /mnt/a present, /mnt/a/b/c gives /mnt/a. The root is the last resort.
fs::path existingStorageAncestor(const fs::path& path) {
  // The usual case, a folder that exists: resolved in one pass.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    fs::path out(real);
    std::free(real);
    return out;
  }
  // Resolves links in the part that exists and keeps the rest; if that fails, the path is only
  // tidied as text.
  const auto resolved = [](const fs::path& p) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : real;
  };
  fs::path current = resolved(path.is_absolute() ? path : fs::absolute(path));
  for (;;) {
    std::error_code ec;
    // An error while looking counts as absent, so the walk goes on upwards.
    if (fs::exists(current, ec) && !ec) break;
    if (current == current.root_path() || !current.has_relative_path()) return fs::path("/");
    const fs::path up = current.parent_path();
    if (up == current) return fs::path("/");
    current = up;
  }
  return resolved(current);
}

StorageResult<uint64_t> freeSpace(const fs::path& path) {
  struct statvfs st {};
  if (::statvfs(path.c_str(), &st) != 0) return common::Error::from_errno(errno, "reading the free space of " + path.string());
  uint64_t bytes = 0;
  // f_bavail counts the blocks open to ordinary users, without those reserved for root, in units
  // of f_frsize. A product beyond 64 bits is reported as unchecked rather than wrapped to a small
  // number.
  if (__builtin_mul_overflow(uint64_t(st.f_bavail), uint64_t(st.f_frsize), &bytes))
    return SimplePreviewError(freeSpaceUncheckedMessage());
  return bytes;
}

StorageResult<std::set<std::string>> backingDisks(const fs::path& path, MemoryVolume memory,
                                                  const StorageMachine& machine) {
  std::error_code ec;
  // canonical() needs the whole path to exist; a missing one returns an error here.
  const fs::path real = fs::canonical(path, ec);
  if (ec) return common::Error::from_errno(ec.value(), "resolving " + path.string());
  return backingDisksOfExisting(real, memory, machine);
}

StorageResult<std::set<std::string>> backingDisksOfExisting(const fs::path& real, MemoryVolume memory,
                                                            const StorageMachine& machine) {
  struct stat st {};
  if (::stat(real.c_str(), &st) != 0) return common::Error::from_errno(errno, "reading " + real.string());
  struct statfs kind {};
  if (::statfs(real.c_str(), &kind) != 0) return common::Error::from_errno(errno, "reading the volume of " + real.string());
  // These file systems live in memory and have no block device to follow, so the caller decides
  // whether that will do.
  if (kind.f_type == TMPFS_MAGIC || kind.f_type == RAMFS_MAGIC) {
    if (memory == MemoryVolume::accepted) return std::set<std::string>{};
    return notIdentified();
  }
  // Filled only when the caller passes no table. The reference below may point into it, so it has
  // to live to the end of the function.
  std::optional<std::vector<platform::Mount>> read;
  if (machine.table == nullptr) {
    platform::LinuxMountTable own;
    const platform::MountTable& mounts = machine.mounts ? *machine.mounts : own;
    auto listed = mounts.list();
    if (!listed.ok()) return notIdentified();
    read = std::move(listed).value();
  }
  const std::vector<platform::Mount>& table = machine.table ? *machine.table : *read;
  // Written as "major:minor", for example "8:1", to find the mount that holds the path.
  const std::string number = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  const std::optional<platform::Mount> mount = platform::mountHolding(table, number, real);
  if (!mount) return notIdentified();
  const std::optional<std::string> device = platform::blockDeviceOfMount(*mount, machine.sysRoot, machine.devRoot);
  if (!device) return notIdentified();
  auto backing = platform::backingOfDevice(*device, table, machine.sysRoot, machine.devRoot);
  if (!backing.ok()) return notIdentified();
  return parseBackingDisks(*backing);
}

// The order matters: known stores win, and a stacked device without them is refused before its
// parent is considered. After that a partition gives its whole disk, so parent_whole_disk "sda"
// yields {"sda"}, and a whole disk gives itself.
StorageResult<std::set<std::string>> parseBackingDisks(const platform::BlockBacking& backing) {
  if (!backing.stores.empty()) return backing.stores;
  if (backing.stacked) return notIdentified();
  if (!backing.parent_whole_disk.empty()) return std::set<std::string>{backing.parent_whole_disk};
  if (backing.whole && !backing.device.empty()) return std::set<std::string>{backing.device};
  return notIdentified();
}

// For frames of 300 and 100 MiB and one file of 50 MiB, output is 450 + 4.5 + 16 = 470.5 MiB,
// workspace 400 + 300 + 256 = 956 MiB and temporary 400 + 50 + 2048 = 2498 MiB. An empty selection
// still needs 16, 256 and 256 MiB.
common::Result<RecoveryStorageEstimate, SimplePreviewError> RecoveryStorageEstimate::estimate(
    std::span<const uint64_t> frameBytes, std::span<const uint64_t> fileBytes) {
  const SimplePreviewError tooLarge(selectionTooLargeMessage());
  uint64_t frames = 0, files = 0;
  for (uint64_t bytes : frameBytes)
    if (!add(frames, bytes)) return tooLarge;
  for (uint64_t bytes : fileBytes)
    if (!add(files, bytes)) return tooLarge;
  // max_element returns the end of an empty range, which must not be dereferenced, hence the zero.
  const uint64_t largestFrames = frameBytes.empty() ? 0 : *std::max_element(frameBytes.begin(), frameBytes.end());
  const uint64_t largestFile = fileBytes.empty() ? 0 : *std::max_element(fileBytes.begin(), fileBytes.end());
  RecoveryStorageEstimate out;
  uint64_t total = frames;
  if (!add(total, files)) return tooLarge;
  out.outputBytes = total;
  // The hundredth is taken from total, which stays unchanged while outputBytes grows, and is
  // rounded down.
  if (!add(out.outputBytes, total / 100) || !add(out.outputBytes, 16 * kMiB)) return tooLarge;
  out.workspaceBytes = frames;
  if (!add(out.workspaceBytes, largestFrames) || !add(out.workspaceBytes, 256 * kMiB)) return tooLarge;
  out.temporaryBytes = frames;
  // The fixed margin depends on whether there are files at all: without them it is 256 MiB, with
  // even one it is 2048 MiB.
  if (!add(out.temporaryBytes, largestFile) || !add(out.temporaryBytes, fileBytes.empty() ? 256 * kMiB : 2048 * kMiB))
    return tooLarge;
  return out;
}

}  // namespace app
