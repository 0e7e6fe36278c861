// How the helper judges a mount of a newly seen volume, and the eject windows of protected
// sources. Both are plain values without locking: the helper's source-protection service owns
// them, guards them with its own lock and passes in the current time (seconds since
// 1970-01-01 UTC), read once per judgement. Nothing here reads a clock.
//
// Volume identities (UUIDs, or FAT/exFAT serials such as "1A2B-3C4D") are compared upper-cased
// in ASCII: decide upper-cases the one it is given, ejectingVolumeUUIDs upper-cases what it
// returns, and protected sources store theirs upper-case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "helper-protocol/source_protection.h"

namespace helper_protocol {

// A set of volume identities, looked up by string_view without building a string. Its texts
// live in an arena the set owns: building a set costs a pointer bump per identity instead of
// two allocations, and dropping it frees a few chunks. Sets are built and dropped whole (the
// protected set anew when protection changes, the ejecting set per judgement), so nothing is
// ever erased. Moving is cheap; copying builds a new arena.
class VolumeIdentitySet {
 public:
  VolumeIdentitySet();
  VolumeIdentitySet(std::initializer_list<std::string_view> identities);
  VolumeIdentitySet(const VolumeIdentitySet& other);
  VolumeIdentitySet& operator=(const VolumeIdentitySet& other);
  VolumeIdentitySet(VolumeIdentitySet&&) noexcept;
  VolumeIdentitySet& operator=(VolumeIdentitySet&&) noexcept;
  ~VolumeIdentitySet();

  // Room for `count` identities; on an empty set it also sizes the arena's first chunk.
  void reserve(size_t count);
  // Adds `identity` as given; false when it was there already.
  bool insert(std::string_view identity);
  bool contains(std::string_view identity) const;
  size_t size() const;
  bool empty() const { return size() == 0; }

  friend bool operator==(const VolumeIdentitySet& a, const VolumeIdentitySet& b);

 private:
  struct Storage;
  std::unique_ptr<Storage> storage_;
};

namespace SourceMountPolicy {

enum class Decision { allow, allowOwnReadOnly, mountReadOnly, refuseDuringEject };

// The open connect window, both ends included.
struct ConnectWindow {
  double start = 0;
  double end = 0;
};

// The first test that applies gives the result:
//   1 an internal disk                                              allow
//   2 the volume's identity (upper-cased) is under an eject window   refuseDuringEject
//   3 the helper's own read-only mount of the volume is pending      allowOwnReadOnly
//   4 the volume's identity (upper-cased) is protected               mountReadOnly
//   5 no connect window                                             allow
//   6 no time the disk appeared                                     allow
//   7 the disk appeared inside the window (ends included)           mountReadOnly
//   8 otherwise                                                     allow
// Both sets hold upper-case identities; a lookup costs the same whatever their size.
Decision decide(std::optional<std::string_view> volumeUUID, bool external, std::optional<double> diskAppearedAt,
                const VolumeIdentitySet& protectedVolumeUUIDs, const VolumeIdentitySet& ejectingVolumeUUIDs,
                std::optional<ConnectWindow> connectWindow, bool ownReadOnlyPending);

// Whether a disk counts as outside the machine: its internal flag present and false, or its
// media removable. An absent internal flag with fixed media is not outside. On Linux the two
// flags are the disk tool's `internal` and `removable_media`.
bool outsideTheMac(std::optional<bool> internalDevice, bool removableMedia);

// The whole disk of the volume `volume` (a kernel name that passed validVolumeName), asked of
// the kernel's tree under `sysRoot`: the disk above a partition, or the device itself.
common::Result<std::string> wholeDisk(std::string_view volume, const std::filesystem::path& sysRoot = "/sys");

}  // namespace SourceMountPolicy

// The eject windows of protected sources, by source identity. An expired window is not
// removed by the queries; it simply stops counting.
class SourceEjectWindows {
 public:
  // The length of every eject window.
  static constexpr double seconds = 120;

  // Opens (or reopens) the window of `identity`: its deadline becomes now + 120 s, replacing
  // an earlier one. Returns the deadline.
  double open(const std::string& identity, double now);
  // Removes the window of `identity`; nothing happens when it has none.
  void close(const std::string& identity);
  // Whether `identity` has a window whose deadline lies after `now`.
  bool isOpen(const std::string& identity, double now) const;
  // The upper-cased volume identities of every source in `sources` whose window is open at
  // `now`.
  VolumeIdentitySet ejectingVolumeUUIDs(const std::vector<HelperProtectedSource>& sources, double now) const;

 private:
  std::unordered_map<std::string, double> deadlines_;
};

// `text` with "a"–"z" turned into "A"–"Z" and every other byte kept.
std::string upperCasedIdentity(std::string_view text);

}  // namespace helper_protocol
