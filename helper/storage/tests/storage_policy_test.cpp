/*
 * Tests the storage rules as plain calculations, with no disk access: which extraction folders to
 * remove, how much output to expect, how much free space to ask for, and which names count as
 * extractions. Tables of cases supply sizes, ages and expected results. Sizes near 2^64 are
 * included because a wrapped sum or product would turn a huge amount into a small one.
 */
#include "helper/storage/storage_policy.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
namespace storage_policy_cases {

namespace policy = helper::ExtractionStoragePolicy;
using namespace std::chrono_literals;

constexpr uint64_t GiB = 1ull << 30;
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
const helper::Date kNow = helper::Date{} + std::chrono::seconds(1'800'000'000);

struct Folder {
  std::string id;
  uint64_t bytes;
  std::chrono::seconds age;
  bool unreleased = false;
};

// Keeps the input order, which the expected removals depend on, and turns each age into a time
// before kNow.
std::vector<policy::Entry> entries(const std::vector<Folder>& folders) {
  std::vector<policy::Entry> out;
  for (const auto& f : folders) out.push_back({f.id, f.unreleased, f.bytes, kNow - f.age});
  return out;
}

// Active ids are left out of everything. Of the rest, unreleased, empty and over-12-hour folders
// go first, in input order. If what remains is over 8 GiB, folders at least an hour old follow,
// oldest first, until it fits.
TEST(ExtractionStoragePolicy, RemovalsFollowAgeOwnershipAndTheBudget) {
  struct Case {
    const char* what;
    std::vector<Folder> folders;
    std::set<std::string, std::less<>> active;
    std::vector<std::string> removed;
  };
  // Traced for 4+3+3 GiB: 10 is over 8, the 3-hour-old folder goes, 6 remain and the walk stops.
  // For 1+1+9 GiB, removing both older ones still leaves 9, but the last is too young to go. With
  // three equal times of 5 GiB each, 15 falls to 10 and then 5, so the third stays.
  const Case cases[] = {
      {"10 GiB over the budget: the older one goes", {{"a", 5 * GiB, 2h}, {"b", 5 * GiB, 3h}}, {}, {"b"}},
      {"both younger than an hour stay over the budget",
       {{"a", 5 * GiB, 30min}, {"b", 5 * GiB, 40min}}, {}, {}},
      {"unreleased goes whatever its age", {{"a", 1, 1min, true}}, {}, {"a"}},
      {"empty goes whatever its age", {{"a", 0, 1min}}, {}, {"a"}},
      {"an active id is kept, unreleased or empty", {{"a", 1, 1min, true}, {"b", 0, 1min}}, {"a", "b"}, {}},
      {"12 h and 1 s old goes", {{"a", 1, 12h + 1s}}, {}, {"a"}},
      {"exactly 12 h old stays", {{"a", 1, 12h}}, {}, {}},
      {"13 h old goes, 11 h old stays within the budget", {{"a", GiB, 13h}, {"b", GiB, 11h}}, {}, {"a"}},
      {"4+3+3 GiB: only the 3-hour-old goes",
       {{"a", 4 * GiB, 3h}, {"b", 3 * GiB, 2h}, {"c", 3 * GiB, 30min}}, {}, {"a"}},
      {"1+1+9 GiB: both older go, the young one stays over the budget",
       {{"a", GiB, 3h}, {"b", GiB, 2h}, {"c", 9 * GiB, 30min}}, {}, {"a", "b"}},
      {"an active folder does not count towards the budget",
       {{"a", 5 * GiB, 3h}, {"b", 5 * GiB, 2h}}, {"b"}, {}},
      {"exactly the budget is kept", {{"a", 4 * GiB, 3h}, {"b", 4 * GiB, 2h}}, {}, {}},
      {"step-2 removals first in input order, then oldest first",
       {{"young", 6 * GiB, 2h}, {"stale", 1, 13h}, {"old", 6 * GiB, 5h}, {"root", 1, 1min, true}},
       {}, {"stale", "root", "old"}},
      {"equal times keep their input order",
       {{"x", 5 * GiB, 2h}, {"y", 5 * GiB, 2h}, {"z", 5 * GiB, 2h}}, {}, {"x", "y"}},
      {"a total past 2^64 still removes the old ones",
       {{"a", kMax, 2h}, {"b", kMax, 3h}, {"c", 1, 4h}}, {}, {"c", "b", "a"}},
      {"a huge young folder keeps the walk going past it",
       {{"huge", kMax - 1, 10min}, {"a", 9 * GiB, 2h}}, {}, {"a"}},
  };
  // In the case past 2^64, clamping the total at kMax would not do: taking off "c" and "b" would
  // bring it to zero and wrongly keep "a", although "a" alone is far over the budget.
  for (const auto& c : cases) {
    EXPECT_EQ(policy::removals(entries(c.folders), c.active, kNow), c.removed) << c.what;
  }
}

TEST(ExtractionStoragePolicy, ExpectedOutputAndRequiredFreeSpace) {
  struct Case {
    const char* what;
    uint64_t bytes;
    int64_t frames;
    std::optional<int64_t> preview;
    std::optional<std::vector<int64_t>> range;
    uint64_t expected;
  };
  // A range takes its share of the group plus a tenth: 10'000'000'000 * 100 / 1000 is
  // 1'000'000'000, then 1'100'000'000. A preview takes precedence over a range and expects 256
  // MiB. Neither may exceed the group's size, which is also the answer when the range is absent,
  // empty or malformed, or there are no frames to divide by.
  const Case cases[] = {
      {"frame range 100..200", 10'000'000'000, 1000, std::nullopt, std::vector<int64_t>{100, 200}, 1'100'000'000},
      {"preview samples", 10'000'000'000, 1000, 3, std::vector<int64_t>{100, 200}, 268'435'456},
      {"preview of a small group", 1000, 10, 3, std::nullopt, 1000},
      {"no range", 5000, 10, std::nullopt, std::nullopt, 5000},
      {"three numbers", 5000, 10, std::nullopt, std::vector<int64_t>{1, 2, 3}, 5000},
      {"empty range", 5000, 10, std::nullopt, std::vector<int64_t>{4, 4}, 5000},
      {"no frames", 5000, 0, std::nullopt, std::vector<int64_t>{0, 4}, 5000},
      {"estimate above the group", 1000, 10, std::nullopt, std::vector<int64_t>{0, 10}, 1000},
      {"widest range: no signed overflow, the group caps it", 1000, 1, std::nullopt,
       std::vector<int64_t>{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}, 1000},
      {"product past 2^64 saturates", kMax, 1, std::nullopt, std::vector<int64_t>{0, 3}, kMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(policy::expectedOutputBytes(c.bytes, c.frames, c.preview, c.range), c.expected) << c.what;
  }
  // The expected output plus 3 GiB (3'221'225'472 bytes). Near the top of the type the sum stops
  // at kMax, since a wrapped one would ask for almost nothing.
  EXPECT_EQ(policy::requiredFreeBytes(1'100'000'000), 4'321'225'472u);
  EXPECT_EQ(policy::requiredFreeBytes(kMax - 5), kMax);
}

TEST(ExtractionStoragePolicy, ExtractionNamesAreLowerCaseUuidsOnly) {
  EXPECT_TRUE(policy::isExtractionName("0123abcd-4567-89ef-0123-456789abcdef"));
  // Each name breaks one rule: upper case, one character short, a trailing newline, a wrong
  // separator, a digit past f, then nothing at all and a user folder's name.
  for (std::string_view name : {"0123ABCD-4567-89ef-0123-456789abcdef", "0123abcd-4567-89ef-0123-456789abcde",
                                "0123abcd-4567-89ef-0123-456789abcdef\n", "0123abcd_4567-89ef-0123-456789abcdef",
                                "0123abcd-4567-89ef-0123-456789abcdeg", "", "501"}) {
    EXPECT_FALSE(policy::isExtractionName(name)) << name;
  }
}

}  // namespace storage_policy_cases
}  // namespace
