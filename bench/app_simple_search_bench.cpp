// The wizard's matching of found recordings with catalogued files, in one run:
//   10,000 groups against 100,000 BRAW extents spread over a 4 TB disk, once as laid out and
//   once with one extent spanning the whole disk sorted first (the layout that makes a walk
//   from the first interval that reaches a group quadratic); each costs at most 3 times a
//   std::sort of the same 100,000 intervals.
// Each line prints the measured ratio and its limit; the program exits with status 1 when a
// limit is missed.
//
//   app_simple_search_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "app/work/wizard/catalog_matching.h"
#include "support/limit_check.h"

namespace {

using Group = helper_protocol::HelperPhysicalScanGroupSummary;
constexpr int kGroups = 10'000;
constexpr int kExtents = 100'000;
constexpr int kExtentsPerFile = 4;
constexpr int kRounds = 5;
constexpr uint64_t kDisk = 4'000'000'000'000ull;

using bench_support::best_seconds;

bool report(const char* what, double value, double limit) {
  const bool met = value <= limit;
  std::printf("%-72s %.2f (limit %.2f)%s\n", what, value, limit, met ? "" : "  MISSED");
  return met;
}

}  // namespace

int main() {
  std::mt19937_64 random(134);
  const uint64_t slot = kDisk / kExtents;
  std::vector<app::CatalogFileEntry> files;
  std::vector<std::pair<uint64_t, uint64_t>> intervals;
  for (int f = 0; f < kExtents / kExtentsPerFile; ++f) {
    app::CatalogFileEntry file;
    file.fileId = f + 1;
    file.fileExtension = "braw";
    std::vector<app::CatalogFileExtent> extents;
    for (int e = 0; e < kExtentsPerFile; ++e) {
      const uint64_t start = (random() % kExtents) * slot;
      extents.push_back({start, start + slot / 2 + random() % (slot / 2)});
      intervals.emplace_back(extents.back().startOffset, extents.back().endOffsetExclusive);
    }
    file.extents = std::move(extents);
    files.push_back(std::move(file));
  }
  std::vector<Group> groups;
  for (int g = 0; g < kGroups; ++g) {
    Group group;
    group.groupId = g + 1;
    // Most groups lie on an extent of a catalogued file (and match it), one in five between them.
    if (g % 5 == 4) {
      group.startOffset = (random() % kExtents) * slot;
      group.endOffsetExclusive = group.startOffset + slot * 3;
    } else {
      const auto& [start, end] = intervals[random() % intervals.size()];
      group.startOffset = start;
      group.endOffsetExclusive = end;
    }
    group.totalValidatedFrameBytes = group.endOffsetExclusive - group.startOffset;
    groups.push_back(group);
  }

  const double sorting = best_seconds(kRounds, [&] {
    auto copy = intervals;
    std::sort(copy.begin(), copy.end());
  });
  size_t matched = 0;
  const double spread = best_seconds(kRounds, [&] { matched = app::matchCatalogEntries(groups, files).size(); });
  std::vector<app::CatalogFileEntry> spanning = files;
  app::CatalogFileEntry whole;
  whole.fileId = 0;
  whole.fileExtension = "braw";
  whole.extents = std::vector<app::CatalogFileExtent>{{0, kDisk}};
  spanning.insert(spanning.begin(), std::move(whole));
  size_t matchedSpanning = 0;
  const double spanned =
      best_seconds(kRounds, [&] { matchedSpanning = app::matchCatalogEntries(groups, spanning).size(); });

  std::printf("std::sort of %d intervals: %.1f ms; %zu and %zu of %d groups matched\n", kExtents, sorting * 1e3,
              matched, matchedSpanning, kGroups);
  bool met = report("matching, extents spread over the disk, against the sort", spread / sorting, 3.0);
  met &= report("matching, one extent spanning the disk first, against the sort", spanned / sorting, 3.0);
  return met ? 0 : 1;
}
