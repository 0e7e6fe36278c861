// The shared readers of hostile structures: checked arithmetic, the cursor, bounded region reads.
#include <gtest/gtest.h>

#include "common/bounded.h"
#include "engine/filesystems/crc32.h"
#include "support/memory_source.h"

namespace {
namespace bounded_readers_cases {

TEST(BoundedReaders, CheckedArithmetic) {
  EXPECT_EQ(bounded::checked_add(UINT64_MAX - 1, 1), std::optional<uint64_t>(UINT64_MAX));
  EXPECT_FALSE(bounded::checked_add(UINT64_MAX, 1).has_value());
  // The product is 2^64, one more than 64 bits can hold, so the result is empty rather than
  // wrapped to 0.
  EXPECT_FALSE(bounded::checked_mul(uint64_t{1} << 32, uint64_t{1} << 32).has_value());
  auto e = bounded::mul_or(UINT64_MAX, 2, "exFAT cluster offset overflow");
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.error().kind, common::ErrorKind::overflow);
  EXPECT_EQ(e.error().text(), "exFAT cluster offset overflow");
  // An empty range may start exactly at the end, but not one past it.
  EXPECT_TRUE(bounded::fits(10, 0, 10));
  EXPECT_FALSE(bounded::fits(11, 0, 10));
  // Offset plus length would wrap to 1 here and look small, so the check must not rest on a plain
  // sum.
  EXPECT_FALSE(bounded::fits(UINT64_MAX, 2, UINT64_MAX));
  EXPECT_FALSE(bounded::fits(0, 11, 10));
}

TEST(BoundedReaders, CursorFailsPastItsEndAndChildrenAreClamped) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The base of 1000 only shifts reported positions: after 2 + 4 bytes are read, the child begins
  // at 1006.
  bounded::Cursor c{bytes, 1000, 0};
  EXPECT_EQ(*c.u16le("magic"), 0x0201);
  EXPECT_EQ(*c.u32be("length"), 0x03040506u);
  // Taking the child moves the parent past bytes 7, 8 and 9, leaving it just the last one.
  auto child = c.sub(3, "child");
  ASSERT_TRUE(child.ok());
  EXPECT_EQ(child->base_offset, 1006u);
  EXPECT_EQ(*child->u16le("a"), 0x0807);
  // The child holds only the 9 by now; it must fail rather than run on into the parent's 10.
  auto past = child->u16le("b");
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.error().text(), "reading b at byte 1008: needs 2 bytes, only 1 remain");
  EXPECT_EQ(c.remaining(), 1u);
  EXPECT_FALSE(c.u64le("tail").ok());
  EXPECT_EQ(c.remaining(), 1u);  // a failed read consumes nothing
  EXPECT_FALSE(c.sub(2, "too big").ok());
}

TEST(BoundedReaders, RegionReadsCheckLimitAndSourceBeforeAllocating) {
  test_support::MemorySource src(std::vector<uint8_t>(100, 7));
  // Both bounds are inclusive: 90 + 10 ends exactly at the source's 100 bytes, and the length
  // equals the limit.
  auto ok = bounded::read_region(src, 90, 10, 10, "tail");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->size(), 10u);
  // A claimed length far beyond memory is refused by the limit, not by a failed allocation.
  auto huge = bounded::read_region(src, 0, UINT64_MAX, 1 << 20, "directory");
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error().text(), "directory of 18446744073709551615 bytes exceeds the bounded limit of 1048576 bytes");
  auto beyond = bounded::read_region(src, 95, 10, 100, "array");
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error().text(), "array at byte 95 (10 bytes) exceeds source bounds");
  // Only the first call reached the source; both refusals came before a read.
  EXPECT_EQ(src.reads, 1u);
  // Offset 50 falls inside the 40 to 60 range read next, which passes both bounds checks.
  src.failing_offset = 50;
  auto failed = bounded::read_region(src, 40, 20, 100, "cluster");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().messages.front(), "reading cluster at byte 40");
}

TEST(BoundedReaders, ChainGuardAndCrc) {
  bounded::ChainGuard g;
  EXPECT_TRUE(g.visit(5));
  EXPECT_TRUE(g.visit(6));
  // A repeat is caught even with another value in between, as in a chain looping 5, 6, 5.
  EXPECT_FALSE(g.visit(5));
  const std::string check = "123456789";
  // This is the standard CRC-32 check value for these nine digits.
  EXPECT_EQ(bounded::crc32(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())), 0xCBF43926u);
}

}  // namespace bounded_readers_cases
}  // namespace
