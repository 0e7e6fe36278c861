// The mount decision, the eject windows and the extraction request's rules, in one run:
//   1. `decide` with 10,000 protected identifiers and 1,000 ejecting ones costs at most 1 µs a
//      call, and at most 4 times the same calls against sets of ten (lookups, not scans);
//   2. `validate()` of a file extraction request of 4,096 distinct ids costs at most 1 ms;
//   3. `ejectingVolumeUUIDs` over 1,000 protected sources, every one under an open window,
//      costs at most 100 µs.
// Each line prints the measured value and its limit; exit status 1 when any is missed.
//
//   helper_policy_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/mount_policy.h"
#include "support/limit_check.h"

namespace {

using namespace helper_protocol;
using bench_support::best_seconds_per_call;

bool check(const char* what, double value, double limit, const char* unit) {
  const bool ok = value <= limit;
  std::printf("%-62s %10.3f %-4s limit %8.3f  %s\n", what, value, unit, limit, ok ? "ok" : "MISSED");
  return ok;
}

// A volume UUID in upper-case canonical form, distinct for every `n`.
std::string uuid(uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08llX-%04X-4%03X-A%03X-%012llX", static_cast<unsigned long long>(n),
                static_cast<unsigned>(n & 0xffff), static_cast<unsigned>(n & 0xfff), static_cast<unsigned>(n >> 4 & 0xfff),
                static_cast<unsigned long long>(n * 2654435761ull & 0xffffffffffffull));
  return text;
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string identity(uint64_t n) {
  char text[65];
  std::snprintf(text, sizeof text, "%064llx", static_cast<unsigned long long>(n * 0x9e3779b97f4a7c15ull));
  return text;
}

// The mount attempts judged: external volumes under an eject window, protected ones (their
// identifiers lower-cased as a device may report them), unknown ones with and without an
// appearance time, and internal ones.
struct Attempt {
  std::string uuid;
  bool external = true;
  std::optional<double> appeared;
};

std::vector<Attempt> attempts(size_t protectedCount, size_t ejectingCount, size_t n) {
  std::vector<Attempt> out;
  std::mt19937_64 random(42);
  for (size_t k = 0; k < n; ++k) {
    const uint64_t pick = random();
    switch (k % 5) {
      case 0: out.push_back({uuid(pick % ejectingCount), true, std::nullopt}); break;
      case 1: out.push_back({lower(uuid(pick % protectedCount)), true, std::nullopt}); break;
      case 2: out.push_back({uuid(1'000'000 + pick % 1'000'000), true, 1000.0 + static_cast<double>(pick % 2000)}); break;
      case 3: out.push_back({uuid(2'000'000 + pick % 1'000'000), true, std::nullopt}); break;
      default: out.push_back({uuid(pick % protectedCount), false, 1500.0}); break;
    }
  }
  return out;
}

double decideSeconds(size_t protectedCount, size_t ejectingCount) {
  VolumeIdentitySet protectedSet;
  VolumeIdentitySet ejecting;
  for (size_t k = 0; k < protectedCount; ++k) protectedSet.insert(uuid(k));
  for (size_t k = 0; k < ejectingCount; ++k) ejecting.insert(uuid(k));
  const auto tries = attempts(protectedCount, ejectingCount, 4096);
  const SourceMountPolicy::ConnectWindow window{1000, 1900};
  size_t readOnly = 0;
  const double seconds = best_seconds_per_call(7, 200'000, [&](int i) {
    const auto& a = tries[static_cast<size_t>(i) & 4095];
    readOnly += SourceMountPolicy::decide(a.uuid, a.external, a.appeared, protectedSet, ejecting, window, false) ==
                SourceMountPolicy::Decision::mountReadOnly;
  });
  if (readOnly == 0) std::printf("(no attempt was mounted read-only)\n");
  return seconds;
}

}  // namespace

int main() {
  bool all_ok = true;

  const double large = decideSeconds(10'000, 1'000);
  const double small = decideSeconds(10, 10);
  all_ok &= check("decide, 10,000 protected and 1,000 ejecting", large * 1e6, 1.0, "µs");
  all_ok &= check("decide at that size / decide against sets of ten", large / small, 4.0, "x");

  {
    std::vector<int64_t> ids(4096);
    std::mt19937_64 random(7);
    for (size_t k = 0; k < ids.size(); ++k) ids[k] = static_cast<int64_t>(k * 488);  // spread below 2,000,000
    std::shuffle(ids.begin(), ids.end(), random);
    const auto request =
        HelperFileExtractionStartRequest::make("0f8fad5b-d9cb-469f-a165-70867728950e", ids, true, std::nullopt);
    bool valid = true;
    const double seconds = best_seconds_per_call(7, 200, [&](int) { valid &= request.validate().ok(); });
    if (!valid) {
      std::printf("the 4,096-id request was refused\n");
      return 1;
    }
    all_ok &= check("validate() of a 4,096-id file extraction request", seconds * 1e6, 1000.0, "µs");
  }

  {
    std::vector<HelperProtectedSource> sources;
    SourceEjectWindows windows;
    for (uint64_t k = 0; k < 1000; ++k) {
      sources.push_back(HelperProtectedSource::make(identity(k), 1ull << 36, {uuid(k)}, 501, 1000.0));
      windows.open(sources.back().identity, 1000.0);
    }
    size_t found = 0;
    // Many short rounds: the best of them is the one a busy machine disturbed least.
    const double seconds =
        best_seconds_per_call(40, 50, [&](int) { found += windows.ejectingVolumeUUIDs(sources, 1060.0).size(); });
    if (found != 40 * 50 * 1000u) {
      std::printf("ejecting volumes missing: %zu\n", found);
      return 1;
    }
    all_ok &= check("ejectingVolumeUUIDs over 1,000 sources, all ejecting", seconds * 1e6, 100.0, "µs");
  }

  return all_ok ? 0 : 1;
}
