/*
 * Reads the parent id and resource figures from the kernel and turns them into a status, a record
 * and readable text, keeping no state between calls.
 */
#include "engine/sources/process_guard.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace process_guard {

uint32_t system_parent_pid() { return static_cast<uint32_t>(getppid()); }

common::Status ensure_expected_parent(std::optional<uint32_t> expected, ParentPidFn parent_pid) {
  if (!expected) return {};
  // The range test runs first, so for 0 and 1 the parent source is never asked.
  if (*expected <= 1 || parent_pid() != *expected)
    return common::Error(kParentGoneMessage, common::ErrorKind::interrupted);
  return {};
}

std::optional<ResourceUsage> process_resource_usage() {
  struct rusage ru {};
  if (getrusage(RUSAGE_SELF, &ru) != 0) return std::nullopt;
  ResourceUsage u;
  // 2 whole seconds and 500000 microseconds give 2.5.
  u.user_cpu_seconds = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1000000.0;
  u.system_cpu_seconds = ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1000000.0;
  // Linux reports the maximum resident set size in KiB.
  u.peak_resident_bytes = ru.ru_maxrss > 0 ? static_cast<uint64_t>(ru.ru_maxrss) * 1024 : 0;
  return u;
}

json::Value resource_usage_json(const std::optional<ResourceUsage>& usage) { return json::to_json(usage); }

std::string human_size(uint64_t n) {
  struct Unit {
    uint64_t size;
    const char* name;
  };
  static const Unit units[] = {{1ull << 30, "GiB"}, {1ull << 20, "MiB"}, {1ull << 10, "KiB"}};
  // The first unit that fits wins, so the table must stay in descending order. The unit is chosen
  // before rounding: 1048575 is below 1 MiB and prints as "1024.00 KiB".
  for (const auto& u : units) {
    if (n >= u.size) {
      // printf rounds the exact binary value correctly, ties to even in the default mode.
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.2f %s", static_cast<double>(n) / static_cast<double>(u.size), u.name);
      return buf;
    }
  }
  return std::to_string(n) + " B";
}

}  // namespace process_guard

JSON_RECORD_INSTANTIATE(process_guard::ResourceUsage)
