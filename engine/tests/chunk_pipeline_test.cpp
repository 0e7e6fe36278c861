// The chunk pipeline with spare buffers: pipelines run one after another over the buffers
// the earlier ones gave back see exactly the chunks a pipeline with fresh buffers sees,
// whatever size the spare buffers have. And its reads past the page cache: only the aligned
// chunks go that way, the others through the source, with the carried bytes in front of each
// whichever way the chunk before came.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/sources/chunk_pipeline.h"
#include "platform/unique_fd.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace chunk_pipeline_cases {

using test_support::MemorySource;

struct Seen {
  uint64_t offset = 0;
  size_t carried = 0;
  std::vector<uint8_t> data;  // carried and new bytes
  std::vector<uint8_t> fresh_in_stage;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// Every chunk of a pass over two segments of `source` (the second with carried bytes when
// `carry` is set), as the caller and a threaded stage see it.
std::vector<Seen> run(const MemorySource& source, std::vector<std::vector<uint8_t>>* spare, size_t carry) {
  // By sequence, sized ahead: the stage may work on the next chunk while the caller reads.
  std::vector<std::vector<uint8_t>> staged(16);
  std::vector<chunk_pipeline::Stage> stages;
  stages.push_back({[&](const chunk_pipeline::Chunk& chunk) {
    staged.at(chunk.sequence).assign(chunk.fresh().begin(), chunk.fresh().end());
  }});
  chunk_pipeline::Settings settings;
  if (carry == 0)
    settings.segments = {{0, 3000}, {5000, 1500}};
  else
    settings.segments = {{100, 5000}};
  settings.chunk_bytes = 1024;
  settings.carry_bytes = carry;
  settings.buffers = 3;
  settings.spare_buffers = spare;
  std::vector<Seen> seen;
  {
    chunk_pipeline::Pipeline pipeline(source, std::move(settings), std::move(stages));
    const chunk_pipeline::Chunk* before = nullptr;
    while (const chunk_pipeline::Chunk* chunk = pipeline.next()) {
      EXPECT_TRUE(chunk->read_status.ok());
      pipeline.finish_stages(*chunk);
      seen.push_back(
          {chunk->offset, chunk->carried, {chunk->data().begin(), chunk->data().end()}, staged.at(chunk->sequence)});
      if (before) pipeline.release(*before);
      before = chunk;
    }
  }
  return seen;
}

TEST(ChunkPipeline, SpareBuffersGiveTheSameChunksAndComeBack) {
  std::vector<uint8_t> bytes(8000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 256);
  const MemorySource source(bytes);
  for (size_t carry : {size_t{0}, size_t{7}}) {
    const std::vector<Seen> fresh = run(source, nullptr, carry);
    ASSERT_FALSE(fresh.empty());
    // Spares too small (grown), larger than needed (kept) and filled with other bytes, and
    // fewer spares than slots.
    std::vector<std::vector<uint8_t>> spare = {std::vector<uint8_t>(10, 0xee), std::vector<uint8_t>(9000, 0xdd)};
    EXPECT_EQ(run(source, &spare, carry), fresh) << carry;
    EXPECT_EQ(spare.size(), 3u) << carry;
    // The buffers given back serve the next pipeline.
    const void* first = spare.front().data();
    EXPECT_EQ(run(source, &spare, carry), fresh) << carry;
    ASSERT_EQ(spare.size(), 3u) << carry;
    bool reused = false;
    for (const auto& buffer : spare) reused = reused || buffer.data() == first;
    EXPECT_TRUE(reused) << carry;
  }
}

// The file behind the direct descriptor holds other bytes than the source, so every chunk
// shows which way it was read.
TEST(ChunkPipeline, DirectReadsTakeTheAlignedChunksOnly) {
  constexpr size_t kBlock = chunk_pipeline::kDirectAlignment;
  std::vector<uint8_t> on_disk(10 * kBlock + 300), in_source(on_disk.size());
  for (size_t i = 0; i < on_disk.size(); ++i) {
    on_disk[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    in_source[i] = static_cast<uint8_t>(~on_disk[i]);
  }
  test_support::ScratchDir dir;
  const std::string path = dir.write("disk.img", on_disk);
  platform::UniqueFd direct(::open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC));
  if (!direct.valid()) GTEST_SKIP() << "the temporary folder's file system refuses reads past the page cache";
  const MemorySource source(in_source);

  struct Case {
    const char* name;
    std::vector<chunk_pipeline::Segment> segments;
    uint64_t chunk_bytes;
    size_t carry;
    size_t direct_chunks;
  };
  const std::vector<Case> cases = {
      // Whole blocks, then the short tail through the source.
      {"one segment with carried bytes", {{0, on_disk.size()}}, 2 * kBlock, 160, 5},
      // The first segment on whole blocks, the second off them.
      {"a segment off the blocks", {{kBlock, 3 * kBlock}, {kBlock + 512, 2 * kBlock}}, kBlock, 0, 3},
      // Chunks of a block and a half: every other one starts on a block, none ends on one.
      {"chunks off the blocks", {{0, 6 * kBlock}}, kBlock + kBlock / 2, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chunk_pipeline::Settings settings;
    settings.segments = c.segments;
    settings.chunk_bytes = c.chunk_bytes;
    settings.carry_bytes = c.carry;
    settings.buffers = 3;
    settings.direct_descriptor = direct.get();
    std::vector<uint64_t> advised;
    settings.after_read = [&](uint64_t offset, uint64_t) { advised.push_back(offset); };
    chunk_pipeline::Pipeline pipeline(source, std::move(settings), {});
    std::vector<uint8_t> before;  // the bytes the chunk before ended with
    std::vector<uint64_t> through_source;
    size_t chunks = 0;
    while (const chunk_pipeline::Chunk* chunk = pipeline.next()) {
      ASSERT_TRUE(chunk->read_status.ok());
      ++chunks;
      const bool aligned = chunk->offset % kBlock == 0 && chunk->length % kBlock == 0;
      if (!aligned) through_source.push_back(chunk->offset);
      const std::vector<uint8_t>& expected = aligned ? on_disk : in_source;
      const auto fresh = chunk->fresh();
      EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), expected.begin() + static_cast<std::ptrdiff_t>(chunk->offset)))
          << chunk->offset;
      const auto data = chunk->data();
      ASSERT_EQ(chunk->carried, std::min(c.carry, before.size()));
      EXPECT_TRUE(std::equal(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(chunk->carried),
                             before.end() - static_cast<std::ptrdiff_t>(chunk->carried)));
      before.assign(data.begin(), data.end());
      pipeline.finish_stages(*chunk);
      pipeline.release(*chunk);
    }
    EXPECT_EQ(chunks - through_source.size(), c.direct_chunks);
    // The cache advice follows the reads that went through the cache, and only those.
    EXPECT_EQ(advised, through_source);
  }
}

}  // namespace chunk_pipeline_cases
}  // namespace
