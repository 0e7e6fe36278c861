// The counting view of one stretch of a source.
#include "engine/filetypes/metered_reads.h"

#include <gtest/gtest.h>

#include <numeric>

#include "support/memory_source.h"

namespace {
namespace metered_reads_cases {

using file_catalog::MeteredReads;
using test_support::MemorySource;

// The byte at offset n holds n, because std::iota counts up from 0, so a value read back tells
// which source offset it came from. Past 256 bytes the values repeat.
MemorySource numbered(size_t size) {
  std::vector<uint8_t> b(size);
  std::iota(b.begin(), b.end(), 0);
  return MemorySource(b);
}

TEST(MeteredReads, ReadsInsideTheViewAndCountsEveryRequest) {
  const MemorySource source = numbered(256);
  MeteredReads view = MeteredReads::open(source, 100, 50).value();
  EXPECT_EQ(view.len(), 50u);

  std::vector<uint8_t> buffer(10);
  ASSERT_TRUE(view.read_exact_at(40, buffer).ok());
  // View offset 40 is source offset 100 + 40 = 140, so the ten bytes hold 140 to 149.
  EXPECT_EQ(buffer.front(), 140);
  EXPECT_EQ(buffer.back(), 149);
  EXPECT_EQ(view.bytes_read(), 10u);

  // A refused read is charged too: a budget counts what was asked.
  std::vector<uint8_t> past(11);
  auto refused = view.read_exact_at(40, past);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "read [0x28, 0x33) exceeds view size 0x32");
  EXPECT_EQ(view.bytes_read(), 21u);
  // The first read ended at 100 + 40 + 10 = 150. A higher mark would mean that the refused read
  // had reached the source.
  EXPECT_EQ(source.furthest_end, 150u);

  std::vector<uint8_t> one(1);
  auto overflow = view.read_exact_at(UINT64_MAX, one);
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error().text(), "read offset overflow");
  EXPECT_EQ(view.bytes_read(), 22u);
}

TEST(MeteredReads, FailingSourceReadIsChargedAndPassedOn) {
  MemorySource source = numbered(64);
  source.failing_offset = 20;
  MeteredReads view(source, 16, 32);
  std::vector<uint8_t> buffer(8);
  // View bytes 0 to 7 are source bytes 16 to 23, which take in the failing offset 20.
  auto failed = view.read_exact_at(0, buffer);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().text(), "injected read failure at offset 20");
  EXPECT_EQ(view.bytes_read(), 8u);
}

TEST(MeteredReads, CounterSaturates) {
  const MemorySource source = numbered(16);
  const MeteredReads view(source, 0, 16);
  // Spans that claim huge sizes are never dereferenced: the view refuses them first.
  const std::span<uint8_t> huge(static_cast<uint8_t*>(nullptr), SIZE_MAX);
  EXPECT_FALSE(view.read_exact_at(0, huge).ok());
  EXPECT_EQ(view.bytes_read(), UINT64_MAX);
  // With a 64-bit size_t the first request already filled the counter. Plain addition would now
  // wrap it to UINT64_MAX - 1.
  EXPECT_FALSE(view.read_exact_at(0, huge).ok());
  EXPECT_EQ(view.bytes_read(), UINT64_MAX);
}

TEST(MeteredReads, OpenRefusesViewsOutsideTheSource) {
  const MemorySource source = numbered(256);
  // The end wraps to 0, which a plain comparison with the source size would accept.
  auto overflow = MeteredReads::open(source, UINT64_MAX - 1, 2);
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error().text(), "view end overflow");
  auto past = MeteredReads::open(source, 250, 7);
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.error().text(), "view [0xfa, 0x101) exceeds source size 0x100");
  // A view may end exactly at the source's end, and an empty one may start there.
  EXPECT_TRUE(MeteredReads::open(source, 250, 6).ok());
  EXPECT_TRUE(MeteredReads::open(source, 256, 0).ok());
}

TEST(MeteredReads, UncheckedViewNeverWrapsItsAbsoluteOffset) {
  const MemorySource source = numbered(16);
  const MeteredReads view(source, UINT64_MAX - 3, 16);
  std::vector<uint8_t> buffer(8);
  // The read ends at 16, inside the view's length, so only the absolute offset can refuse it.
  // UINT64_MAX - 3 + 8 would wrap to 4, a readable place in this source.
  auto r = view.read_exact_at(8, buffer);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "read offset overflow");
  EXPECT_EQ(source.reads, 0u);
}

}  // namespace metered_reads_cases
}  // namespace
