// How long physical extraction folders are kept, and how much room a new extraction needs.
//
// Pure computation over plain values; the helper applies it to the folders it finds. A folder
// stays at least an hour and at most twelve hours; the folders one user keeps should together
// stay within 8 GiB; a new extraction needs its expected output plus 3 GiB free.
//
// Sizes are unsigned 64-bit and never wrap: the retained total is summed exactly, and sizes
// that would pass 2^64 - 1 stop there (saturate), so absurd sizes make the policy remove and
// refuse, never keep and admit.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace helper {

// A point in time, as the system clock gives it.
using Date = std::chrono::system_clock::time_point;

namespace ExtractionStoragePolicy {

inline constexpr double minimumRetention = 3'600;   // seconds
inline constexpr double maximumRetention = 43'200;  // seconds
inline constexpr uint64_t retainedBudgetBytes = 8'589'934'592;   // 8 GiB
inline constexpr uint64_t freeSpaceMarginBytes = 3'221'225'472;  // 3 GiB

// One extraction folder as the policy sees it.
struct Entry {
  std::string id;           // the folder's name: its extraction id
  bool unreleased = false;  // still owned by the helper's storage owner: never handed over
  uint64_t bytes = 0;       // total size of its files
  Date modified;            // the folder's modification time

  bool operator==(const Entry&) const = default;
};

// The ids to remove, in removal order. Entries whose id is active are neither removed nor
// counted. First, in input order, every other entry that is unreleased, holds 0 bytes or is
// older than maximumRetention; then, oldest first (equal times keep their input order), entries
// at least minimumRetention old while the rest together exceed retainedBudgetBytes.
std::vector<std::string> removals(const std::vector<Entry>& entries,
                                  const std::set<std::string, std::less<>>& active, Date now);

// The expected size of an extraction's output. With preview samples: the group's bytes, at most
// 256 MiB. With a frame range [start, end) of exactly two numbers, start below end and at least
// one frame in the group: bytes per frame times the frames asked for, plus a tenth, at most the
// group's bytes. Otherwise the group's bytes.
uint64_t expectedOutputBytes(uint64_t groupBytes, int64_t groupFrames,
                             std::optional<int64_t> previewSamples,
                             const std::optional<std::vector<int64_t>>& frameRange);

// The free space a new extraction needs: its expected output plus freeSpaceMarginBytes.
uint64_t requiredFreeBytes(uint64_t expectedOutputBytes);

// Whether `name` is an extraction folder's name: a lower-case canonical UUID and nothing else.
bool isExtractionName(std::string_view name);

}  // namespace ExtractionStoragePolicy

}  // namespace helper
