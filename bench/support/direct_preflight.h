// The engine's device preflight run the plain way, the baseline the helper's disk operations
// are measured against.
#pragma once

#include <string>

namespace bench_support {

// Runs `engine` "physical-device-preflight" `identity` "--format" "json" with posix_spawn,
// reads both pipes to their end and waits: the milliseconds it took, or -1 when it could not
// be started.
double direct_preflight_ms(const std::string& engine, const std::string& identity);

}  // namespace bench_support
