// A connection to the desktop session's bus, for the layers that ask the session something.
#pragma once

#include <systemd/sd-bus.h>

#include <string>

namespace platform {

// The bus at `address` ("unix:path=…"), or the user's session bus when it is empty; calls on
// it wait at most `callMicroseconds`. Null when none can be reached. Close with
// sd_bus_flush_close_unref.
sd_bus* openSessionBus(const std::string& address, uint64_t callMicroseconds);

}  // namespace platform
