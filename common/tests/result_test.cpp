/*
 * Tests how an error travels through Result-returning functions, gaining context at each level
 * while its kind is kept.
 */
#include "common/result.h"

#include <gtest/gtest.h>

namespace {
namespace result_cases {

using common::Error;
using common::Result;

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return Error("not a digit", common::ErrorKind::invalid_input);
  return c - '0';
}

// The second character is read only after the first proves to be a digit, so an empty string stops
// at its terminator.
Result<int> sum_two(const char* s) {
  int a = TRY_CTX(parse_digit(s[0]), "reading first digit");
  int b = TRY(parse_digit(s[1]));
  return a + b;
}

TEST(Result, ChainsContextOutermostFirst) {
  auto ok = sum_two("34");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, 7);

  auto bad = sum_two("x4");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind, common::ErrorKind::invalid_input);
  auto outer = std::move(bad).context("adding");
  EXPECT_EQ(outer.error().text(), "adding: reading first digit: not a digit");
}

TEST(Result, SystemErrorKeepsItsOwnTextLast) {
  // The errno text closes the message, after the context.
  Error e = Error::from_errno(ENOSPC, "writing report");
  EXPECT_EQ(e.text(), "writing report: No space left on device (os error 28)");
  EXPECT_EQ(e.os_error, ENOSPC);
  EXPECT_EQ(Error::from_errno(ENOENT).kind, common::ErrorKind::not_found);
}

}  // namespace result_cases
}  // namespace
