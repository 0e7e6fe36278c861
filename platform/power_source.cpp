#include "platform/power_source.h"

#include <systemd/sd-bus.h>

#include <cstdint>

namespace platform {

namespace {

constexpr uint64_t kCallTimeoutMicroseconds = 1'000'000;

// A bus of our own for one read; nullptr when it cannot be reached.
sd_bus* openBus(const std::string& address) {
  sd_bus* bus = nullptr;
  if (address.empty()) {
    if (sd_bus_open_system(&bus) < 0) return nullptr;
  } else {
    if (sd_bus_new(&bus) < 0) return nullptr;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
      sd_bus_unref(bus);
      return nullptr;
    }
  }
  return bus;
}

}  // namespace

UPowerPowerSource::UPowerPowerSource(std::string busAddress) : busAddress_(std::move(busAddress)) {}

bool UPowerPowerSource::isOnBattery() const {
  sd_bus* bus = openBus(busAddress_);
  if (bus == nullptr) return false;
  bool onBattery = false;
  if (sd_bus_set_method_call_timeout(bus, kCallTimeoutMicroseconds) >= 0) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int value = 0;
    // A property of another type than a Boolean fails here and reads as false.
    if (sd_bus_get_property_trivial(bus, "org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower",
                                    "OnBattery", &error, 'b', &value) >= 0) {
      onBattery = value != 0;
    }
    sd_bus_error_free(&error);
  }
  sd_bus_flush_close_unref(bus);
  return onBattery;
}

const PowerSource& linux_power_source() {
  static const UPowerPowerSource source;
  return source;
}

}  // namespace platform
