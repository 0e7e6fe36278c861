// Small services several commands share: noticing that the supervising parent is gone,
// measuring the engine's own resource usage, and writing byte counts for people.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/json_record.h"
#include "common/result.h"

namespace process_guard {

inline constexpr const char* kParentGoneMessage =
    "the supervising physical-scan helper is no longer the engine parent";

// Source of the current parent process id; tests inject their own.
using ParentPidFn = uint32_t (*)();
uint32_t system_parent_pid();

// Succeeds when no parent is expected or the current parent is the expected one. 0 and 1
// always fail: 0 is no process, and 1 adopts orphans, so it never stands for a live helper.
common::Status ensure_expected_parent(std::optional<uint32_t> expected,
                                      ParentPidFn parent_pid = system_parent_pid);

struct ResourceUsage {
  double user_cpu_seconds = 0;
  double system_cpu_seconds = 0;
  uint64_t peak_resident_bytes = 0;

  friend bool operator==(const ResourceUsage&, const ResourceUsage&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<ResourceUsage>) {
  using R = json::declared<ResourceUsage, N>;
  return json::record<R>("ResourceUsage", json::required("user_cpu_seconds", &R::user_cpu_seconds),
                         json::required("system_cpu_seconds", &R::system_cpu_seconds),
                         json::required("peak_resident_bytes", &R::peak_resident_bytes));
}

std::optional<ResourceUsage> process_resource_usage();
// The "process" object, or null when the measurement failed.
json::Value resource_usage_json(const std::optional<ResourceUsage>& usage);

// "0 B", "1023 B", "1.50 KiB", "4656.61 GiB".
std::string human_size(uint64_t bytes);

}  // namespace process_guard

JSON_RECORD_EXTERN(process_guard::ResourceUsage)
