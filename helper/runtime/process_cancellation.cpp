/*
 * Asks a child to end and leaves the forced kill to a timer action, so no caller waits out the
 * grace.
 */
#include "helper/runtime/process_cancellation.h"

#include <csignal>

namespace helper::HelperProcessCancellation {

void stop(const std::shared_ptr<ChildProcess>& child, Supervisor& supervisor, std::chrono::steady_clock::duration wait) {
  if (!child || !child->running()) return;
  (void)child->signal(SIGTERM);
  // The child may end during the grace, so running() is asked again.
  supervisor.after(wait, [child] {
    if (child->running()) (void)child->signal(SIGKILL);
  });
}

}  // namespace helper::HelperProcessCancellation
