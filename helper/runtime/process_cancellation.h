// Stopping the helper's engine runs: a termination request first, and a forced kill through the
// child's pidfd if it is still there after a grace.
#pragma once

#include <chrono>
#include <memory>

#include "helper/runtime/supervisor.h"

namespace helper {

namespace HelperProcessCancellation {

// The grace of a lost source lease and of a cancelled extraction.
inline constexpr std::chrono::seconds grace{3};
// The grace of a cancelled scan, which gets time to save its checkpoint.
inline constexpr std::chrono::seconds scanCancelGrace{5};

// When `child` still runs: SIGTERM now, and `wait` later on the supervisor's timer thread
// SIGKILL if it runs then. Nothing at all for a child that has ended. Returns at once; the
// delayed check keeps the handle (and so the pidfd) alive until it has run. Any thread.
void stop(const std::shared_ptr<ChildProcess>& child, Supervisor& supervisor = Supervisor::shared(),
          std::chrono::steady_clock::duration wait = grace);

}  // namespace HelperProcessCancellation

namespace ExtractionCancellationPolicy {

// Whether cancelling one piece of work stops its engine process: not when the process does
// shared work (a recovery catalog built once for several extractions) that other active
// waiters still need; in every other case it does.
constexpr bool stopSharedProcess(bool isSharedWork, bool hasActivePeers) { return !(isSharedWork && hasActivePeers); }

}  // namespace ExtractionCancellationPolicy

}  // namespace helper
