/*
 * Holds one power assertion for as long as the set of tracked child ids is not empty. track adds
 * an id and registers release as the child's end observer; release removes the id and gives the
 * assertion up with the last one. The lock covers set and assertion together, so they change as
 * one.
 */
#include "helper/runtime/sleep_guard.h"

namespace helper {

EngineSleepGuard& EngineSleepGuard::shared() {
  static EngineSleepGuard* guard = new EngineSleepGuard(platform::linux_power_assertions());
  return *guard;
}

void EngineSleepGuard::track(const std::shared_ptr<ChildProcess>& child) {
  if (!child) return;
  const uint64_t id = child->id();
  {
    std::lock_guard lock(lock_);
    if (!tracked_.insert(id).second) return;
    // Only the step from no children to one asks for the assertion. A refusal is stored as 0, so
    // children added while others run do not ask again.
    if (tracked_.size() == 1 && assertion_ == 0) assertion_ = power_.preventIdleSleep(sleepAssertionName).value_or(0);
  }
  // Outside the lock: a child reaped already calls back at once, and release takes the lock.
  child->onEnd([this, id](const platform::ChildExit&) { release(id); });
}

void EngineSleepGuard::release(uint64_t child) {
  std::lock_guard lock(lock_);
  if (tracked_.erase(child) == 0) return;
  if (tracked_.empty() && assertion_ != 0) {
    power_.release(assertion_);
    assertion_ = 0;
  }
}

size_t EngineSleepGuard::running() const {
  std::lock_guard lock(lock_);
  return tracked_.size();
}

bool EngineSleepGuard::holdsAssertion() const {
  std::lock_guard lock(lock_);
  return assertion_ != 0;
}

}  // namespace helper
