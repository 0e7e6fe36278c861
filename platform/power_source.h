// Whether the machine draws its power from its battery.
//
// The Linux form asks UPower's "OnBattery" property on the system bus (or on the bus whose
// address the constructor is given). Every read asks anew and waits at most one second for the
// answer: a blocking bus call would otherwise wait 25 s when nobody answers, so callers still
// read it off the GUI thread. No bus, no UPower, no such property, an answer of another type or
// a time-out all read as "not on battery"; a read never throws. Tests inject their own form.
#pragma once

#include <atomic>
#include <string>

namespace platform {

class PowerSource {
 public:
  virtual ~PowerSource() = default;
  virtual bool isOnBattery() const = 0;
};

class UPowerPowerSource final : public PowerSource {
 public:
  // `busAddress`: a D-Bus address such as "unix:path=/run/…"; empty for the system bus.
  explicit UPowerPowerSource(std::string busAddress = {});
  bool isOnBattery() const override;

 private:
  std::string busAddress_;
};

// The machine's power source, over the system bus. Thread-safe; keeps no state.
const PowerSource& linux_power_source();

// For tests: answers what it was last told. Thread-safe.
class TestPowerSource final : public PowerSource {
 public:
  bool isOnBattery() const override { return onBattery_.load(); }
  void setOnBattery(bool onBattery) { onBattery_.store(onBattery); }

 private:
  std::atomic<bool> onBattery_{false};
};

}  // namespace platform
