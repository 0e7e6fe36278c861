#pragma once
// The end of a test program's run as ctest reads it. ctest runs a whole suite in one process
// (cmake/test_suites.cmake); a suite whose every test skipped, because the machine lacks what
// they need, ends with status 77 so that ctest reports it skipped rather than passed. A failure
// keeps its status, whatever else skipped.
#include <gtest/gtest.h>

namespace dovrin::test {

inline constexpr int skippedStatus = 77;

// Runs every selected test; returns RUN_ALL_TESTS()'s status, or 77 when it passed, no test
// passed and one skipped.
inline int runAllTests() {
  const int status = RUN_ALL_TESTS();
  const auto* unit = ::testing::UnitTest::GetInstance();
  if (status == 0 && unit->successful_test_count() == 0 && unit->skipped_test_count() > 0) return skippedStatus;
  return status;
}

}  // namespace dovrin::test
