// Keeping the machine from idle sleep while the helper's children read a disk.
//
// The Linux form is a logind inhibitor lock: what "idle", who "Reelkeep", why the caller's
// reason, mode "block", held for as long as its descriptor stays open. A machine without a
// system bus or without logind has nothing to inhibit: taking the lock then fails quietly and
// the work goes on. Tests inject their own implementation through the users' constructors.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PowerAssertions {
 public:
  virtual ~PowerAssertions() = default;
  // Takes an assertion against idle sleep named `reason`; its identifier (never 0), or nothing
  // when the system refuses or has no such service.
  virtual std::optional<uint32_t> preventIdleSleep(std::string_view reason) = 0;
  // Ends an assertion `preventIdleSleep` gave.
  virtual void release(uint32_t assertion) = 0;
};

// logind through the system bus (libsystemd's sd-bus). Thread-safe.
PowerAssertions& linux_power_assertions();

// For tests: counts what was asked; `refuse` makes every creation fail. Thread-safe.
class TestPowerAssertions final : public PowerAssertions {
 public:
  std::optional<uint32_t> preventIdleSleep(std::string_view reason) override;
  void release(uint32_t assertion) override;

  void setRefuse(bool refuse);
  // Assertions created and not yet released.
  std::vector<uint32_t> held() const;
  uint32_t created() const;
  uint32_t released() const;
  std::string lastReason() const;

 private:
  mutable std::mutex mutex_;
  bool refuse_ = false;
  uint32_t next_ = 0;
  uint32_t released_ = 0;
  std::vector<uint32_t> held_;
  std::string lastReason_;
};

}  // namespace platform
