// The CRM rebuild over whole and damaged recordings laid by the CRM builder: the head and the
// block readers, frame judging, the survey, the walk's decisions, the rewritten index and the
// layout of the new file.
#include <gtest/gtest.h>

#include <cstring>

#include "common/sha256.h"
#include "engine/rebuild/crm_layout.h"
#include "engine/rebuild/crm_rebuild.h"
#include "engine/tests/support/crm_builder.h"
#include "engine/tests/support/memory_sink.h"
#include "engine/tests/support/memory_source.h"

namespace {

using Bytes = std::vector<uint8_t>;
using crm_builder::Recording;
using crm_builder::Spec;
using test_support::MemorySink;
using test_support::MemorySource;

struct Rebuilt {
  crm_rebuild::Result<crm_rebuild::RebuildSummary> result;
  MemorySink sink;
};

crm_rebuild::RebuildArgs args_for(const MemorySource& source, const MemorySource* reference = nullptr) {
  crm_rebuild::RebuildArgs args;
  args.source = &source;
  args.start = 0;
  args.end = source.len();
  args.reference = reference;
  return args;
}

std::unique_ptr<Rebuilt> rebuild(const crm_rebuild::RebuildArgs& args) {
  auto out = std::make_unique<Rebuilt>(Rebuilt{crm_rebuild::Failure(common::Error("unset")), {}});
  out->result = crm_rebuild::rebuild(args, out->sink);
  return out;
}

std::optional<crm_rebuild::NothingToRebuild> reason_of(const Rebuilt& r) {
  if (r.result.ok()) return std::nullopt;
  return r.result.error().reason;
}

crm_rebuild::Head head_of(const Bytes& bytes) {
  MemorySource source(bytes);
  auto head = crm_rebuild::head_of(source, 0, source.len(), false);
  EXPECT_TRUE(head.ok());
  EXPECT_TRUE(head.ok() && *head);
  return head.ok() && *head ? **head : crm_rebuild::Head{};
}

// The frames of a file as its own index lists them: (position, size) of each.
std::vector<std::pair<uint64_t, uint64_t>> listed_frames(const Bytes& file) {
  const crm_rebuild::Head head = head_of(file);
  std::vector<std::pair<uint64_t, uint64_t>> out;
  // Walk the picture block headers the index's chunk offsets point just behind.
  MemorySource source(file);
  uint64_t position = head.media_start;
  while (auto block = crm_rebuild::block_at(source, position, file.size())) {
    position += block->header_length;
    if (std::string_view(block->tag.data(), 4) == "vide") {
      for (uint32_t size : block->sizes) {
        out.emplace_back(position, size);
        position += size;
      }
    } else {
      position += uint64_t{block->x} * block->n * (std::string_view(block->tag.data(), 4) == "lpcm" ? head.sound_unit() : 1);
    }
  }
  return out;
}

TEST(CrmRecording, WholeRecordingReadsBackAndRebuildsToTheSameFrames) {
  Spec spec;
  spec.padding = 256;  // room for the index written anew: the media keeps its place
  const Recording r = crm_builder::build(spec);
  MemorySource source(r.bytes);
  const crm_rebuild::Head head = head_of(r.bytes);
  EXPECT_EQ(head.media_start, r.media_start);
  ASSERT_EQ(head.tracks.size(), 4u);
  EXPECT_EQ(head.width, 4096u);
  EXPECT_EQ(head.height, 2160u);
  EXPECT_EQ(head.picture().sample_count, 12u);
  EXPECT_EQ(head.sound_unit(), 4u);

  auto whole_only = args_for(source);
  whole_only.only_if_damaged = true;
  auto skipped = rebuild(whole_only);
  EXPECT_EQ(reason_of(*skipped), crm_rebuild::NothingToRebuild::whole);
  EXPECT_TRUE(skipped->sink.bytes.empty());

  auto done = rebuild(args_for(source));
  ASSERT_TRUE(done->result.ok()) << done->result.error().error.text();
  const crm_rebuild::RebuildSummary& s = *done->result;
  EXPECT_EQ(s.frames.found, 12u);
  EXPECT_EQ(s.frames.kept, 12u);
  EXPECT_EQ(s.frames.damaged, 0u);
  EXPECT_TRUE(s.gaps.empty());
  ASSERT_EQ(s.other_tracks.size(), 3u);
  EXPECT_EQ(s.other_tracks[0].handler, "soun");
  EXPECT_EQ(s.other_tracks[0].bytes, 6 * r.samples_per_group * r.sound_unit);
  EXPECT_EQ(s.other_tracks[1].handler, "tmcd");
  EXPECT_EQ(s.other_tracks[2].handler, "meta");
  EXPECT_EQ(s.starts_at_timecode_frame, 1000u);
  EXPECT_EQ(s.output.frame_count, 12u);
  EXPECT_EQ(s.output.duration_ms, 480u);
  EXPECT_EQ(s.limitations.size(), 2u);
  EXPECT_EQ(s.output.size_bytes, done->sink.bytes.size());
  const Bytes out(done->sink.bytes.begin(), done->sink.bytes.end());
  EXPECT_EQ(s.output.sha256, common::sha256_hex(done->sink.bytes));
  // Own head, the media far enough in: a "free" atom fills the room and the media keeps its
  // place, byte for byte.
  EXPECT_EQ(Bytes(out.begin() + r.media_start, out.end()),
            Bytes(r.bytes.begin() + r.media_start, r.bytes.end()));
  EXPECT_EQ(head_of(out).media_start, r.media_start);
}

}  // namespace
