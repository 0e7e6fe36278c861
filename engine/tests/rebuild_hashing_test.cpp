#include "engine/output/hashing.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include "platform/unique_fd.h"
#include "support/memory_sink.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace rebuild_hashing_cases {

using crm_rebuild::Hashing;
using crm_rebuild::Piece;
using crm_rebuild::SourceStretch;
using test_support::MemorySink;
using test_support::MemorySource;

constexpr uint64_t MiB = 1'048'576;

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The source of the cases: 4 MiB + 4 KiB of a fixed sequence.
const std::vector<uint8_t>& source_bytes() {
  static const std::vector<uint8_t> bytes = test_support::pattern_bytes(4 * MiB + 4096, 3);
  return bytes;
}

TEST(RebuildHashing, AHeaderAndAStretchOfThreeBuffers) {
  MemorySource source(source_bytes());
  MemorySink sink;
  std::vector<uint8_t> buffer(crm_rebuild::kCopyBufferBytes);
  const std::vector<Piece> plan = {bytes_of("sixteen byte hdr"), SourceStretch{0x1000, 3 * MiB}};
  Hashing hashing(sink, 16 + 3 * MiB);
  for (const Piece& p : plan) ASSERT_TRUE(hashing.piece(source, p, buffer).ok());
  auto written = hashing.finish();
  ASSERT_TRUE(written.ok()) << written.error().text();
  EXPECT_EQ(source.reads, 3u);
  EXPECT_EQ(sink.writes, (std::vector<size_t>{16, MiB, MiB, MiB}));
  EXPECT_EQ(written->bytes, 16 + 3 * MiB);
  EXPECT_EQ(written->sha256, common::sha256_hex(sink.bytes));
  EXPECT_EQ(sink.bytes.substr(16), std::string(source_bytes().begin() + 0x1000, source_bytes().begin() + 0x1000 + 3 * MiB));
}

TEST(RebuildHashing, FailuresAndTheirWords) {
  std::vector<uint8_t> buffer(crm_rebuild::kCopyBufferBytes);
  // A read that fails in the second chunk names that chunk's position; the first stays written.
  {
    MemorySource source(source_bytes());
    source.failing_offset = 0x1000 + MiB + 10;
    MemorySink sink;
    Hashing hashing(sink, 3 * MiB);
    auto st = hashing.piece(source, SourceStretch{0x1000, 3 * MiB}, buffer);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "reading the source at 0x101000: injected read failure at offset 1052682");
    EXPECT_EQ(hashing.written(), MiB);
  }
  // An output that refuses bytes: its own error stays under the writer's words.
  {
    MemorySource source(source_bytes());
    MemorySink sink;
    sink.capacity = 10;
    Hashing hashing(sink, 100);
    auto st = hashing.write_all(bytes_of("more than ten bytes"));
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "writing the rebuilt recording: No space left on device (os error 28)");
    EXPECT_EQ(hashing.written(), 0u);
    EXPECT_FALSE(hashing.finish().ok());
  }
  // A plan that was miscounted: fewer bytes than planned fail the finish; more are refused
  // before they reach the output.
  {
    MemorySink sink;
    Hashing hashing(sink, 10);
    ASSERT_TRUE(hashing.write_all(bytes_of("1234567")).ok());
    auto finished = hashing.finish();
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(finished.error().text(), "wrote 7 bytes where 10 were planned");
  }
  {
    MemorySink sink;
    Hashing hashing(sink, 4);
    ASSERT_TRUE(hashing.write_all(bytes_of("123")).ok());
    EXPECT_EQ(hashing.write_all(bytes_of("45")).error().text(), "would write 5 bytes where 4 were planned");
    EXPECT_EQ(sink.bytes, "123");
  }
}

TEST(RebuildHashing, EmptyPiecesChangeNothing) {
  MemorySource source(source_bytes());
  MemorySink sink;
  std::vector<uint8_t> buffer(16);
  Hashing hashing(sink, 3);
  ASSERT_TRUE(hashing.piece(source, std::vector<uint8_t>{}, buffer).ok());
  ASSERT_TRUE(hashing.piece(source, SourceStretch{source_bytes().size() + 100, 0}, buffer).ok());
  ASSERT_TRUE(hashing.write_all(bytes_of("abc")).ok());
  ASSERT_TRUE(hashing.piece(source, std::vector<uint8_t>{}, buffer).ok());
  EXPECT_EQ(source.reads, 0u);
  auto written = hashing.finish();
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written->sha256, common::sha256_hex("abc"));
}

TEST(RebuildHashing, TheCeilingRefusesAPlanBeforeTheOutputExists) {
  EXPECT_TRUE(crm_rebuild::check_ceiling(1000, 1000).ok());
  EXPECT_TRUE(crm_rebuild::check_ceiling(1000, std::nullopt).ok());
  EXPECT_EQ(crm_rebuild::check_ceiling(1001, 1000).error().text(),
            "the rebuilt recording would be 1001 bytes: more than the limit allows");
}

TEST(RebuildHashing, AdjacentStretchesMergeIntoOne) {
  std::vector<Piece> plan;
  crm_rebuild::add_piece(plan, SourceStretch{100, 50});
  crm_rebuild::add_piece(plan, SourceStretch{150, 10});   // merges
  crm_rebuild::add_piece(plan, SourceStretch{170, 10});   // a gap: apart
  crm_rebuild::add_piece(plan, bytes_of("xy"));
  crm_rebuild::add_piece(plan, SourceStretch{180, 5});    // behind bytes: apart
  crm_rebuild::add_piece(plan, SourceStretch{185, 0});    // empty: dropped
  crm_rebuild::add_piece(plan, std::vector<uint8_t>{});  // empty: dropped
  ASSERT_EQ(plan.size(), 4u);
  EXPECT_EQ(std::get<SourceStretch>(plan[0]).length, 60u);
  EXPECT_EQ(std::get<SourceStretch>(plan[1]).offset, 170u);
  EXPECT_EQ(crm_rebuild::piece_length(plan[2]), 2u);
  EXPECT_EQ(std::get<SourceStretch>(plan[3]).offset, 180u);
}

// Queued stretches give the bytes that copying each at once gives, and stay in order with the
// bytes written between them: what follows the queue, or a stretch of another source, copies
// the queue out first. Stretches that continue one another are read as one.
TEST(RebuildHashing, QueuedCopiesKeepTheOrderOfTheWrites) {
  MemorySource source(source_bytes());
  MemorySource other(test_support::pattern_bytes(MiB, 4));
  std::vector<uint8_t> buffer(crm_rebuild::kCopyBufferBytes);
  struct Step {
    const MemorySource* from;  // none: held bytes
    uint64_t offset, length;
  };
  const std::vector<Step> steps = {
      {&source, 0x1000, 100},      {&source, 0x1064, MiB + 7},  // continues the one before
      {nullptr, 0, 5},             {&source, 10, 3},
      {&other, 200, 4096},         {&source, 3 * MiB, MiB},
  };
  uint64_t total = 0;
  for (const Step& step : steps) total += step.length;
  MemorySink at_once, queued;
  Hashing one(at_once, total), many(queued, total);
  for (const Step& step : steps) {
    if (!step.from) {
      ASSERT_TRUE(one.write_all(bytes_of("hello")).ok());
      ASSERT_TRUE(many.write_all(bytes_of("hello")).ok());
      continue;
    }
    ASSERT_TRUE(one.copy(*step.from, step.offset, step.length, buffer).ok());
    ASSERT_TRUE(many.queue_copy(*step.from, step.offset, step.length).ok());
  }
  EXPECT_EQ(many.written() + many.queued(), total);
  const size_t reads_before_finish = source.reads;
  auto a = one.finish();
  auto b = many.finish();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(queued.bytes, at_once.bytes);
  EXPECT_EQ(b->sha256, a->sha256);
  EXPECT_EQ(many.queued(), 0u);
  // The last stretch waited for the finish.
  EXPECT_GT(source.reads, reads_before_finish);
}

// Other programs match the system's "No space left on device" in the engine's messages: a full
// disk must leave it as the last link of the chain, whether the bytes go straight through the
// 1 MiB buffer or wait in it until the finish.
TEST(RebuildHashing, AFullDiskKeepsTheSystemsTextLast) {
  platform::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  if (!full.valid()) GTEST_SKIP() << "this machine has no /dev/full";
  MemorySource source(source_bytes());
  std::vector<uint8_t> buffer(crm_rebuild::kCopyBufferBytes);
  {
    output::FileSink sink(full.get(), crm_rebuild::kCopyBufferBytes);
    Hashing hashing(sink, 2 * MiB);
    auto st = hashing.piece(source, SourceStretch{0, 2 * MiB}, buffer);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "writing the rebuilt recording: No space left on device (os error 28)");
  }
  {
    output::FileSink sink(full.get(), crm_rebuild::kCopyBufferBytes);
    Hashing hashing(sink, 3);
    ASSERT_TRUE(hashing.write_all(bytes_of("abc")).ok());
    auto finished = hashing.finish();
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(finished.error().messages.back(), "No space left on device (os error 28)");
  }
}

}  // namespace rebuild_hashing_cases
}  // namespace
