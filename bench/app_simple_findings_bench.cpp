// The findings page's reads on a large search, all in one run:
//   1. the first read of the recording groups after a change costs at most 2 times a
//      std::stable_sort of the same ids, for groups in the helper's order and shuffled;
//   2. a repeated read of the groups and of the search state costs at most 1 µs;
//   3. what the findings keep costs at most 16 bytes per group;
//   4. choosing all of 1,000,000 catalogued files ("Alles") costs at most 3 times inserting
//      their ids into a std::unordered_set;
//   5. while 100 scan updates are each followed by what a redraw reads, the GUI thread's
//      longest stall is printed against the 50 ms goal.
// Each line prints the measured value and its limit; the program exits with status 1 when a
// limit is missed (the stall is a goal and only printed).
//
//   app_simple_findings_bench
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/views/lists/recovery_findings.h"
#include "app/work/wizard/wizard.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

using BenchClock = std::chrono::steady_clock;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
constexpr int kGroups = 100'000;
constexpr int kRounds = 9;
const std::string kDisk(64, 'a');
const std::string kJob = "0a1b2c3d-0000-4000-8000-00000000abcd";

using bench_support::seconds_since;

using bench_support::print_at_most;

struct Setup {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  helper_protocol::HelperPhysicalScanStatusResponse scan;

  Setup() {
    app::PhysicalDeviceDescriptor disk;
    disk.identitySha256 = kDisk;
    model.setPhysicalDevices({disk});
    model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(kDisk));
    scan.jobId = kJob;
    scan.physicalDeviceIdentitySha256 = kDisk;
    scan.state = "running";
    scan.phase = "single_pass_hash_markers_and_signatures";
    scan.phaseTotalBytes = 1'000'000'000'000;
    model.setPhysicalScanJobs({scan});
    model.setSimpleGroupsJobId(QString::fromStdString(kJob));
  }
};

std::vector<Group> groupsWithIds(const std::vector<int64_t>& ids) {
  std::vector<Group> groups(ids.size());
  for (size_t k = 0; k < ids.size(); ++k) groups[k].groupId = ids[k];
  return groups;
}

// The best of several rounds of the first read after a change, against stable_sort of the ids.
bool firstRead(Setup& setup, const std::vector<int64_t>& ids, const char* what) {
  double best = 1e9;
  double sortBest = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    setup.model.setSimpleAllGroups(groupsWithIds(ids));
    const auto start = BenchClock::now();
    const size_t seen = app::simpleGroups(setup.model).size();
    best = std::min(best, seconds_since(start));
    if (seen != ids.size()) std::abort();

    std::vector<int64_t> copy = ids;
    const auto sortStart = BenchClock::now();
    std::stable_sort(copy.begin(), copy.end());
    sortBest = std::min(sortBest, seconds_since(sortStart));
  }
  return print_at_most(what, best / sortBest, 2.0, "x");
}

// Choosing every entry of a list of `count` restorable files, in the name order the page shows
// (ids shuffled), against inserting the same ids into an unordered set; best of several rounds.
bool selectAll(int count) {
  std::vector<app::CatalogFileEntry> files(static_cast<size_t>(count));
  std::vector<app::FindingEntry> entries(static_cast<size_t>(count));
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937_64(5));
  for (int k = 0; k < count; ++k) {
    files[size_t(k)].fileId = k;
    files[size_t(k)].extractable = true;
    files[size_t(k)].fileName = "A" + std::to_string(k) + ".braw";
    entries[size_t(k)] = {order[size_t(k)], uint32_t(order[size_t(k)]), app::FindingEntry::Kind::file, false, true};
  }
  const app::FindingRecords records{&files, nullptr};
  double best = 1e9;
  double setBest = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    Setup setup;
    const auto start = BenchClock::now();
    app::simpleSelect(setup.model, entries, records, true);
    best = std::min(best, seconds_since(start));
    if (setup.model.simpleSelectedFileIds().size() != size_t(count)) std::abort();

    const auto setStart = BenchClock::now();
    std::unordered_set<int64_t> ids;
    for (const app::FindingEntry& entry : entries) ids.insert(entry.id);
    setBest = std::min(setBest, seconds_since(setStart));
    if (ids.size() != size_t(count)) std::abort();
  }
  std::printf("choosing all of %d files: %.1f ms; unordered_set of their ids: %.1f ms\n", count, best * 1e3,
              setBest * 1e3);
  return print_at_most("choosing all 1,000,000 files / unordered_set insertion of ids", best / setBest, 3.0, "x");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  bool met = true;
  Setup setup;

  std::vector<int64_t> ids(kGroups);
  std::iota(ids.begin(), ids.end(), 0);
  met &= firstRead(setup, ids, "first read of 100,000 groups in order / stable_sort of ids");
  std::shuffle(ids.begin(), ids.end(), std::mt19937_64(7));
  met &= firstRead(setup, ids, "first read of 100,000 shuffled groups / stable_sort of ids");

  constexpr int kReads = 1'000'000;
  app::simpleGroups(setup.model);
  app::simpleSearchState(setup.model, std::chrono::system_clock::now());
  size_t sink = 0;
  auto start = BenchClock::now();
  for (int k = 0; k < kReads; ++k) sink += app::simpleGroups(setup.model).size();
  met &= print_at_most("repeated read of the groups", seconds_since(start) / kReads * 1e6, 1.0, " us");
  const auto now = std::chrono::system_clock::now();
  start = BenchClock::now();
  for (int k = 0; k < kReads; ++k) sink += app::simpleSearchState(setup.model, now).value.index();
  met &= print_at_most("repeated read of the search state", seconds_since(start) / kReads * 1e6, 1.0, " us");

  const auto& kept = app::simpleGroups(setup.model);
  met &= print_at_most("bytes kept per group", double(kept.capacity() * sizeof(kept[0])) / kGroups, 16.0, " B");
  met &= selectAll(1'000'000);

  app_test::StallProbe probe;
  for (int update = 0; update < 100; ++update) {
    setup.scan.phaseCompletedBytes = uint64_t(update) * 1'000'000'000;
    setup.model.setPhysicalScanJobs({setup.scan});
    app::observeScanStatus(setup.model, setup.scan, now + std::chrono::seconds(update));
    sink += app::simpleGroups(setup.model).size();
    sink += app::simpleSearchState(setup.model, now + std::chrono::seconds(update)).value.index();
    QCoreApplication::processEvents();
  }
  const auto stall = probe.longestWallGap();
  std::printf("%-64s %lld ms (goal %lld ms)%s\n", "longest GUI stall over 100 scan updates", (long long)stall.count(),
              (long long)app_test::benchStallGoal.count(), stall <= app_test::benchStallGoal ? "" : "  over the goal");
  if (sink == 0) std::puts("");
  return met ? 0 : 1;
}
