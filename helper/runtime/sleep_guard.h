// Keeping the machine from idle sleep while any child the helper started runs: engine runs, the
// engine's preflight, the device re-check and the disk tool's unmount. One assertion covers them
// all; it is taken when the first is tracked and ended when the last has been reaped.
//
// Children are counted by their handle's id, never by pid: a pid reused by a later child would
// otherwise count twice or drop the assertion under a child that still runs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "helper/runtime/supervisor.h"
#include "platform/power.h"

namespace helper {

inline constexpr std::string_view sleepAssertionName = "Reelkeep is reading a disk";

class EngineSleepGuard {
 public:
  // The guard is called from the supervisor's thread when a tracked child ends: it must outlive
  // the supervisor that watches its children (the shared ones live for the whole process).
  explicit EngineSleepGuard(platform::PowerAssertions& power) : power_(power) {}
  EngineSleepGuard(const EngineSleepGuard&) = delete;
  EngineSleepGuard& operator=(const EngineSleepGuard&) = delete;

  // The helper's one guard over logind, made on first use and never destroyed.
  static EngineSleepGuard& shared();

  // Counts a freshly launched child and makes sure the assertion is held (a refused assertion
  // is silent: the count goes on and the next move from idle tries again); the child is
  // forgotten when the supervisor has reaped it, at once when that happened already. Tracking
  // the same child twice counts it once. Never fails. Any thread.
  void track(const std::shared_ptr<ChildProcess>& child);

  // Children tracked and not yet ended; whether an assertion is held.
  size_t running() const;
  bool holdsAssertion() const;

 private:
  void release(uint64_t child);

  platform::PowerAssertions& power_;
  mutable std::mutex lock_;
  std::set<uint64_t> tracked_;
  uint32_t assertion_ = 0;  // 0: none
};

}  // namespace helper
