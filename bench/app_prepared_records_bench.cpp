// The prepared group records at the sizes a large card gives, each against a plain measure of
// the same work in the same run (best of five each):
//  - loading 20,000 record files (one scene each, the first 10,000 fragments taken by the
//    catalog) and assembling the catalog from them, against `cat` reading the same files:
//    at most 3 x;
//  - the order of work over 100,000 groups with 100,000 chosen ids (repeated and unknown ones
//    among them), 10,000 prepared and 10,000 left out, in mode "all", against sorting the
//    100,000 frame counts: at most 20 x;
//  - removing a group's stale fragment files from a folder of 40,000 fragment files (20 of them
//    stale), against listing that folder: at most 2 x.
//
//   app_prepared_records_bench
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/records/scene/preparation_order.h"
#include "app/records/scene/preparation_plan.h"
#include "app/records/scene/prepared_records.h"
#include "support/fragment_builders.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRounds = 5;
constexpr int64_t kRecords = 20'000;
constexpr int64_t kGroups = 100'000;
constexpr int64_t kFragmentFiles = 40'000;
const std::string kScan = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
const std::string kSource(64, 'd');
const std::string kContract = "decode-v3-sdk-5.1";

double best(const std::function<void()>& work) { return bench_support::best_seconds(kRounds, work); }

bool verdict(const char* what, double measured, double against, double limit) {
  return bench_support::check_ratio(what, measured, against, limit);
}

app::PreparedGroupRecord record(int64_t group) {
  app::PreparedGroupRecord r;
  r.scanID = kScan;
  r.groupID = group;
  r.frameCount = 240;
  r.decodedFrames = 240;
  r.decodeContract = kContract;
  r.fragments = {app_test::validFragment("g" + std::to_string(group) + "-f0-239", 240, 25, 1)};
  r.fragments[0].title = "Opname " + std::to_string(group) + " · deel 1";
  r.fragments[0].scene = "Buiten, daglicht";
  r.damageSchema = 4;
  r.analysisRules = 3;
  r.framesNotShown = 0;
  return r;
}

bool recordsAndCatalog(const fs::path& root) {
  fs::create_directories(root / "prepared");
  for (int64_t g = 1; g <= kRecords; ++g)
    test_support::ScratchDir::write_at(app::PreparedGroupRecord::url(root, g).string(), app::documentText(record(g)));
  const std::string cat = "cd '" + (root / "prepared").string() + "' && cat -- group-*.json > /dev/null";
  size_t fragments = 0;
  const double measured = best([&] {
    const auto records = app::PreparedGroupRecord::loadAll(root, kScan, kContract);
    const auto catalog = app::PreparedCatalog::assemble(records, kScan, kSource, kRecords);
    fragments = catalog ? catalog->fragments.size() : 0;
  });
  const double against = best([&] {
    if (std::system(cat.c_str()) != 0) std::fprintf(stderr, "cat failed\n");
  });
  std::printf("%lld record files; catalog of %zu fragments\n", static_cast<long long>(kRecords), fragments);
  return verdict("loadAll + assemble / cat", measured, against, 3) && fragments == 10'000;
}

bool order() {
  std::mt19937_64 random(7);
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups(kGroups);
  std::vector<int64_t> counts(kGroups);
  for (int64_t i = 0; i < kGroups; ++i) {
    groups[i].groupId = i + 1;
    groups[i].frameCount = counts[i] = static_cast<int64_t>(random() % 200'000);
  }
  app::PreparationPlan plan;
  plan.scanID = kScan;
  plan.mode = app::PreparationPlan::Mode::all;
  for (int64_t i = 0; i < 100'000; ++i) plan.selected.push_back(static_cast<int64_t>(random() % (kGroups * 2)));
  std::set<int64_t> prepared, leavingOut;
  for (int64_t i = 0; i < 10'000; ++i) {
    prepared.insert(static_cast<int64_t>(random() % kGroups));
    leavingOut.insert(static_cast<int64_t>(random() % kGroups));
  }
  const std::vector<int64_t> preparedIDs(prepared.begin(), prepared.end());
  const std::vector<int64_t> leavingOutIDs(leavingOut.begin(), leavingOut.end());
  size_t ordered = 0;
  const double measured = best([&] { ordered = app::preparationOrder(plan, groups, preparedIDs, leavingOutIDs).size(); });
  int64_t sink = 0;
  const double against = best([&] {
    std::vector<int64_t> sorted = counts;
    std::sort(sorted.begin(), sorted.end());
    sink += sorted[sorted.size() / 2];
  });
  std::printf("%zu groups ordered (median %lld)\n", ordered, static_cast<long long>(sink % 1000));
  return verdict("order / sorting the frame counts", measured, against, 20);
}

bool staleFragments(const fs::path& root) {
  fs::create_directories(root);
  static const char* kEndings[] = {".mp4", ".jpg", ".plan.json", ".assets.json"};
  // 9,990 fragments of other groups and 10 of group 4, five of them kept.
  std::vector<std::string> stale;
  std::set<std::string, std::less<>> keeping;
  for (int64_t k = 0; k < kFragmentFiles / 4; ++k) {
    const bool mine = k < 10;
    const std::string id = mine ? "g4-f" + std::to_string(k * 100) + "-" + std::to_string(k * 100 + 99)
                                : "g" + std::to_string(10 + k) + "-f0-99";
    if (mine && k % 2 == 0) keeping.insert(id);
    for (const char* ending : kEndings) {
      const std::string name = id + ending;
      test_support::ScratchDir::write_at((root / name).string(), "");
      if (mine && k % 2 == 1) stale.push_back(name);
    }
  }
  double measured = 1e30;
  for (int i = 0; i < kRounds; ++i) {
    for (const auto& name : stale) test_support::ScratchDir::write_at((root / name).string(), "");
    const auto start = Clock::now();
    app::PreparedCatalog::removeStaleFragments(root, 4, keeping);
    measured = std::min(measured, bench_support::seconds_since(start));
  }
  size_t listed = 0;
  const double against = best([&] {
    DIR* dir = ::opendir(root.c_str());
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    listed = names.size();
  });
  bool gone = true;
  for (const auto& name : stale) gone = gone && !fs::exists(root / name);
  std::printf("%zu entries listed; %zu stale files removed\n", listed, stale.size());
  return verdict("removeStaleFragments / listing", measured, against, 2) && gone;
}

}  // namespace

int main() {
  test_support::ScratchDir dir;
  bool ok = recordsAndCatalog(dir.path() / "records");
  ok = order() && ok;
  ok = staleFragments(dir.path() / "fragments") && ok;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
