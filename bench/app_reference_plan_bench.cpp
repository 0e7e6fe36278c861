// The plan of reference clips over a catalog at the engine's cap of 2,000,000 files, in one run:
//  - the plan of reference clips with the pick of its entries (`planReferenceClips`) at most 2
//    times as long as one pass reading each entry's size;
//  - the peak resident size growing by less than 16 MiB while they run.
// The catalog holds one BRAW clip in five, of varied sizes, with deleted, unextractable and
// hypothetical entries among them, as compact records in memory. Time ratios are the best of
// seven rounds each.
//
//   app_reference_plan_bench [catalog files]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/records/sessions/file_catalog_model.h"
#include "app/work/references/reference_clip_plan.h"
#include "bench/support/resident.h"
#include "support/limit_check.h"

namespace {

constexpr double kTimeRatioLimit = 2.0;
constexpr double kGrowthLimitMiB = 16.0;

// The best of seven rounds of each, the two taking turns so that a busy moment of the machine
// weighs on both alike.
std::pair<double, double> bestSeconds(const std::function<void()>& first, const std::function<void()>& second) {
  double best[2] = {1e300, 1e300};
  for (int k = 0; k < 7; ++k) {
    int which = 0;
    for (const auto* run : {&first, &second}) {
      const auto start = std::chrono::steady_clock::now();
      (*run)();
      best[which] = std::min(best[which], bench_support::seconds_since(start));
      ++which;
    }
  }
  return {best[0], best[1]};
}

bool report(const char* what, double value, double limit) {
  const bool ok = value <= limit;
  std::printf("%-58s %10.3f  limit <= %.3f  %s\n", what, value, limit, ok ? "ok" : "MISSED");
  return ok;
}

std::vector<app::CatalogFileEntry> catalog(uint64_t files) {
  std::vector<app::CatalogFileEntry> entries;
  entries.reserve(files);
  const app::SharedText folder(std::string("/DCIM/100CANON"));
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (uint64_t i = 0; i < files; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    app::CatalogFileEntry entry;
    entry.fileId = static_cast<int64_t>(i);
    entry.directoryPath = folder;
    const bool braw = i % 5 == 0;
    entry.fileExtension = braw ? (i % 10 == 0 ? "braw" : "BRAW") : "jpg";
    entry.fileName = "A" + std::to_string(i) + "." + entry.fileExtension;
    entry.extractable = i % 97 != 0;
    entry.hypothesisOnly = i % 89 == 0;
    if (i % 3 == 0) entry.entryState = app::EntryStateText("deleted_candidate");
    // Sizes from a few hundred bytes to some 20 GB.
    entry.validDataLengthBytes = (state % 20'000'000'000ull) >> (state % 24);
    if (braw && i % 7 == 0) {
      app::RecordingCheck check;
      check.state = app::RecordingCheckStateText(i % 2 ? "complete" : "index_partial");
      entry.recordingCheck = check;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t files = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2'000'000;
  const std::vector<app::CatalogFileEntry> entries = catalog(files);
  std::printf("catalog of %llu files in memory\n", static_cast<unsigned long long>(files));
  bool ok = true;

  volatile uint64_t sink = 0;
  size_t picked = 0;
  const auto [onePass, planning] = bestSeconds(
      [&] {
        uint64_t total = 0;
        for (const app::CatalogFileEntry& entry : entries) total += entry.validDataLengthBytes;
        sink = sink + total;
      },
      [&] { picked = app::planReferenceClips(entries).entries.size(); });
  std::printf("one pass reading sizes: %.2f ms; plan and pick (%zu entries): %.2f ms\n", onePass * 1e3, picked,
              planning * 1e3);
  ok &= report("plan and pick / one pass reading sizes", planning / onePass, kTimeRatioLimit);

  malloc_trim(0);
  const uint64_t before = bench_support::status_bytes("VmRSS");
  bench_support::reset_peak_resident();
  {
    picked = app::planReferenceClips(entries).entries.size();
  }
  const uint64_t peak = bench_support::status_bytes("VmHWM");
  const double growth = static_cast<double>(peak > before ? peak - before : 0) / 1048576.0;
  ok &= report("peak resident growth while planning (MiB)", growth, kGrowthLimitMiB);
  return ok ? 0 : 1;
}
