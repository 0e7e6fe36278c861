#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
namespace processors_cases {

// What taskset -c 0 does to a process: one CPU left to run on.
TEST(Processors, TheCountFollowsTheAffinityMask) {
  cpu_set_t before;
  CPU_ZERO(&before);
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(platform::processor_count(), CPU_COUNT(&before));
  EXPECT_GE(platform::processor_count(), 1);

  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const int pinned = platform::processor_count();
  ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(pinned, 1);
}

}  // namespace processors_cases
}  // namespace
