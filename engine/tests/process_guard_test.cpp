/*
 * Tests three helpers: the text form of a byte count, the check that the parent process is still
 * the expected one, and the reading of this process's resource use. The parent check takes its
 * lookup as a function, so fixed answers can drive the refusals before the real parent is tried.
 */
#include "engine/sources/process_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
namespace process_guard_cases {

using namespace process_guard;

TEST(HumanSize, UnitsAndRounding) {
  // The unit is chosen before rounding: 1048575 is below 1024 * 1024, so it stays in KiB and
  // 1023.999 prints as 1024.00.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.00 KiB"},
      {1536, "1.50 KiB"},
      {1152, "1.12 KiB"},  // 1.125: the tie rounds to even
      {1048575, "1024.00 KiB"},
      {1073741824, "1.00 GiB"},
      {5000000000000ull, "4656.61 GiB"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(human_size(n), text) << n;
}

uint32_t parent_is_one() { return 1; }
uint32_t parent_is_4242() { return 4242; }

TEST(ExpectedParent, ZeroAndOneNeverStandForALiveHelper) {
  EXPECT_TRUE(ensure_expected_parent(std::nullopt, parent_is_one).ok());
  EXPECT_TRUE(ensure_expected_parent(4242u, parent_is_4242).ok());
  // Expected 1 is refused although the lookup answers 1 too, so a match alone is not enough; 0 and
  // 4243 simply differ from 4242.
  const std::pair<uint32_t, ParentPidFn> refused[] = {{1, parent_is_one}, {0, parent_is_4242}, {4243, parent_is_4242}};
  for (auto [expected, fn] : refused) {
    auto st = ensure_expected_parent(expected, fn);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "the supervising physical-scan helper is no longer the engine parent");
  }
  EXPECT_TRUE(ensure_expected_parent(static_cast<uint32_t>(getppid())).ok());
}

TEST(ResourceUsage, MeasuresThisProcessInBytes) {
  auto u = process_resource_usage();
  ASSERT_TRUE(u.has_value());
  EXPECT_GT(u->peak_resident_bytes, 1024u * 1024u);  // KiB from the system, written as bytes
  EXPECT_EQ(json::to_compact_text(resource_usage_json(std::nullopt)), "null");
}

}  // namespace process_guard_cases
}  // namespace
