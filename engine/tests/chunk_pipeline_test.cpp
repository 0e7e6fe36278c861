// The chunk pipeline with spare buffers: pipelines run one after another over the buffers
// the earlier ones gave back see exactly the chunks a pipeline with fresh buffers sees,
// whatever size the spare buffers have.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/sources/chunk_pipeline.h"
#include "support/memory_source.h"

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

}  // namespace chunk_pipeline_cases
}  // namespace
