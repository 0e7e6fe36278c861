// The frame scan and the rebuild plan over frames built byte by byte: what is found, judged,
// ordered, filled, closed and repaired.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/quicktime/prores.h"
#include "engine/quicktime/prores_rebuild_plan.h"
#include "support/memory_source.h"
#include "support/prores_frames.h"

namespace {
namespace prores_plan_cases {

namespace pr = prores_rebuild;
using test_support::build_prores_frame;
using test_support::MemorySource;
using test_support::ProResFrameSpec;

using Bytes = std::vector<uint8_t>;

// Breaks slice `k` of the frame's first picture: a slice header of size 0 is never sound.
void damage_slice(Bytes& frame, const ProResFrameSpec& spec, uint64_t k, size_t picture = 0) {
  auto start = prores::read_frame_start(frame);
  ASSERT_TRUE(start.ok());
  auto states = prores::assess_frame(frame, frame.size(), start->format);
  ASSERT_TRUE(states.ok());
  ASSERT_GT(states->size(), picture);
  frame[(*states)[picture].layout.slice_boundaries[k]] = 0;
  (void)spec;
}

// Frames laid at the given offsets in a source of `size` bytes (zeros between them).
struct Laid {
  Bytes bytes;
  std::vector<uint64_t> offsets;
};
Laid lay(const std::vector<Bytes>& frames, const std::vector<uint64_t>& offsets, uint64_t size) {
  Laid l{Bytes(size, 0), offsets};
  for (size_t i = 0; i < frames.size(); ++i) std::memcpy(l.bytes.data() + offsets[i], frames[i].data(), frames[i].size());
  return l;
}

struct Planned {
  prores::FrameScan scan;
  common::Result<pr::Plan, pr::Failure> plan = pr::Failure(common::Error("not run"));
};
Planned scan_and_plan(const MemorySource& source, std::vector<uint64_t> indexed = {}, uint64_t max_fill = 1500,
                      uint64_t max_frames = 1'000'000) {
  Planned p;
  auto scan = prores::scan_frames(source, 0, source.len(), 1'000'000);
  EXPECT_TRUE(scan.ok());
  p.scan = std::move(*scan);
  if (p.scan.formats.empty()) {
    p.plan = pr::plan(source, {0, source.len(), max_fill, max_frames}, p.scan.entries, prores::FrameFormat{}, indexed,
                      0, p.scan.rejected_markers);
    return p;
  }
  p.plan = pr::plan(source, {0, source.len(), max_fill, max_frames}, p.scan.entries, p.scan.formats[0], indexed, 0,
                    p.scan.rejected_markers);
  return p;
}

TEST(ProresFrameScan, FindsJudgesAndRejects) {
  const ProResFrameSpec spec;
  const Bytes whole = build_prores_frame(spec);
  Bytes damaged = whole;
  damage_slice(damaged, spec, 1);
  Bytes bytes(40, 0);
  std::memcpy(bytes.data() + 10, "icpf", 4);  // a marker with no frame around it
  const uint64_t first = bytes.size();
  bytes.insert(bytes.end(), whole.begin(), whole.end());
  const uint64_t second = bytes.size() + 5;
  bytes.resize(second, 0);
  bytes.insert(bytes.end(), damaged.begin(), damaged.end());
  const MemorySource source(bytes);

  auto scan = prores::scan_frames(source, 0, source.len(), 100);
  ASSERT_TRUE(scan.ok());
  EXPECT_EQ(scan->rejected_markers, 1u);
  ASSERT_EQ(scan->entries.size(), 2u);
  EXPECT_EQ(scan->entries[0], (prores::ScanEntry{first, 0, static_cast<uint32_t>(whole.size()), 0, true}));
  EXPECT_EQ(scan->entries[1].offset, second);
  EXPECT_FALSE(scan->entries[1].whole);
  EXPECT_EQ(scan->formats.size(), 1u);
  EXPECT_FALSE(scan->limit_reached);

  // The limit stops at the N-th frame; 27 bytes hold nothing; an end past the source is refused.
  auto limited = prores::scan_frames(source, 0, source.len(), 1);
  ASSERT_TRUE(limited.ok());
  EXPECT_TRUE(limited->limit_reached);
  EXPECT_EQ(limited->entries.size(), 1u);
  auto tiny = prores::scan_frames(source, first, first + 27, 100);
  ASSERT_TRUE(tiny.ok());
  EXPECT_TRUE(tiny->entries.empty());
  auto outside = prores::scan_frames(source, 0, source.len() + 1, 100);
  ASSERT_FALSE(outside.ok());
  EXPECT_EQ(outside.error().text(), "the range to scan lies outside the source");
}

TEST(ProresPlan, NothingToRebuild) {
  const ProResFrameSpec spec;
  Bytes damaged = build_prores_frame(spec);
  damage_slice(damaged, spec, 0);
  const MemorySource none(Bytes(4096, 0));
  auto p = scan_and_plan(none);
  ASSERT_FALSE(p.plan.ok());
  EXPECT_EQ(p.plan.error().reason, pr::NothingToRebuild::no_frames);
  const MemorySource broken(lay({damaged, damaged}, {0, 1000}, 2000).bytes);
  p = scan_and_plan(broken);
  ASSERT_FALSE(p.plan.ok());
  EXPECT_EQ(p.plan.error().reason, pr::NothingToRebuild::no_whole_frame);
  EXPECT_EQ(p.plan.error().error.text(), "no frame of the recording is whole: there is nothing to rebuild it from");
}

// Byte order with spacings 100, 100, 300, 100 and the frame before the 300 damaged: about two
// frames are missing there, filled or closed by the fill limit and the frame limit.
TEST(ProresPlan, ByteOrderGapIsEstimatedFromTheSpacing) {
  ProResFrameSpec spec;
  spec.width = 16;
  spec.height = 16;
  spec.luma_matrix = spec.chroma_matrix = false;
  const Bytes whole = build_prores_frame(spec);
  ASSERT_LT(whole.size(), 100u);
  Bytes damaged = whole;
  damage_slice(damaged, spec, 0);
  const Laid laid = lay({whole, whole, damaged, whole, whole}, {0, 100, 200, 500, 600}, 700);
  const MemorySource source(laid.bytes);
  struct Case {
    uint64_t max_fill, max_frames;
    bool filled;
  };
  for (const Case c : {Case{2, 1'000'000, true}, Case{1, 1'000'000, false}, Case{1500, 1, false}}) {
    SCOPED_TRACE(c.max_fill);
    auto p = scan_and_plan(source, {}, c.max_fill, c.max_frames);
    ASSERT_TRUE(p.plan.ok()) << p.plan.error().error.text();
    const pr::Plan& plan = *p.plan;
    EXPECT_TRUE(plan.byte_order);
    ASSERT_EQ(plan.gaps.size(), 1u);
    EXPECT_EQ(plan.gaps[0].estimated_missing_frames, 2u);
    EXPECT_EQ(plan.gaps[0].after_output_frame, 2u);
    EXPECT_EQ(plan.gaps[0].source_end, 500u);
    EXPECT_EQ(plan.gaps[0].filled, c.filled);
    EXPECT_EQ(plan.samples.size(), c.filled ? 7u : 5u);
    EXPECT_EQ(plan.counts.missing_filled, c.filled ? 2u : 0u);
    EXPECT_EQ(plan.counts.missing_not_filled, c.filled ? 0u : 2u);
    EXPECT_EQ(plan.counts.repaired, 1u);
    EXPECT_EQ(plan.counts.recorded, 4u);
    // The space between whole frames is left behind, not counted missing.
    EXPECT_EQ(plan.bytes_between_frames, 3 * (100 - whole.size()));
  }
}

TEST(ProresPlan, OwnIndexOrTheBytes) {
  ProResFrameSpec spec;
  spec.luma_matrix = spec.chroma_matrix = false;
  const Bytes whole = build_prores_frame(spec);
  const uint64_t stride = whole.size() + 16;
  std::vector<Bytes> frames(11, whole);
  std::vector<uint64_t> offsets;
  for (uint64_t i = 0; i < 11; ++i) offsets.push_back(i * stride);
  // An index of 10 offsets, 5 of them frames: with 10 frames found it is followed, with 11 not.
  std::vector<uint64_t> index;
  for (uint64_t i = 0; i < 5; ++i) index.push_back(offsets[4 - i]);
  for (uint64_t i = 0; i < 5; ++i) index.push_back(offsets[4] + 1 + i);
  {
    const MemorySource ten(lay({frames.begin(), frames.begin() + 10}, {offsets.begin(), offsets.begin() + 10},
                               10 * stride)
                               .bytes);
    auto p = scan_and_plan(ten, index);
    ASSERT_TRUE(p.plan.ok());
    EXPECT_FALSE(p.plan->byte_order);
    EXPECT_EQ(p.plan->counts.outside_index, 5u);
    ASSERT_EQ(p.plan->gaps.size(), 1u);  // the trailing run ends at the stretch's end
    EXPECT_EQ(p.plan->gaps[0].estimated_missing_frames, 5u);
    EXPECT_TRUE(p.plan->gaps[0].filled);
    EXPECT_EQ(p.plan->samples.size(), 10u);
    ASSERT_EQ(p.plan->sample_positions.size(), 10u);
    EXPECT_EQ(p.plan->sample_positions[0], offsets[4]);
    const auto* first = std::get_if<pr::Piece::Source>(&p.plan->samples[0].pieces.at(0).value);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->offset, offsets[4]);
  }
  {
    const MemorySource eleven(lay(frames, offsets, 11 * stride).bytes);
    auto p = scan_and_plan(eleven, index);
    ASSERT_TRUE(p.plan.ok());
    EXPECT_TRUE(p.plan->byte_order);
    EXPECT_TRUE(p.plan->sample_positions.empty());
  }
  // The same frame named twice in a row is a filled gap of one; a gap before the first frame
  // shows the first frame after it.
  const MemorySource three(lay({whole, whole, whole}, {0, stride, 2 * stride}, 3 * stride).bytes);
  auto p = scan_and_plan(three, {5, 0, stride, stride, 2 * stride});
  ASSERT_TRUE(p.plan.ok());
  ASSERT_EQ(p.plan->gaps.size(), 2u);
  EXPECT_EQ(p.plan->gaps[1].estimated_missing_frames, 1u);
  EXPECT_EQ(p.plan->gaps[1].after_output_frame, 2u);
  ASSERT_EQ(p.plan->samples.size(), 5u);
  EXPECT_EQ(p.plan->samples[0].shown_as, std::optional<uint64_t>(1));
  EXPECT_TRUE(p.plan->samples[3].pieces.empty());
  EXPECT_FALSE(p.plan->samples[3].shown_as);
  EXPECT_EQ(p.plan->counts.missing_filled, 2u);
}

// Size of the pieces of a sample, and the bytes they make.
Bytes bytes_of(const pr::PlannedSample& sample, const Bytes& source) {
  Bytes out;
  for (const auto& piece : sample.pieces) {
    if (const auto* s = std::get_if<pr::Piece::Source>(&piece.value))
      out.insert(out.end(), source.begin() + s->offset, source.begin() + s->offset + s->length);
    else if (const auto* b = std::get_if<pr::Piece::Bytes>(&piece.value))
      out.insert(out.end(), b->bytes.begin(), b->bytes.end());
  }
  return out;
}

TEST(ProresPlan, RepairsSliceBySliceOrGivesUp) {
  ProResFrameSpec spec;
  const Bytes whole = build_prores_frame(spec);
  ProResFrameSpec other = spec;
  other.log2_slice_width = 1;  // more slices in the same picture
  const Bytes different = build_prores_frame(other);
  ASSERT_EQ(prores::read_frame_start(whole)->format, prores::read_frame_start(different)->format);
  Bytes damaged = whole;
  damage_slice(damaged, spec, 2);
  const uint64_t stride = 4096;

  // A damaged frame between whole ones takes the damaged slices of the whole one before it.
  {
    const Laid laid = lay({whole, damaged, whole}, {0, stride, 2 * stride}, 3 * stride);
    const MemorySource source(laid.bytes);
    auto p = scan_and_plan(source);
    ASSERT_TRUE(p.plan.ok());
    ASSERT_EQ(p.plan->repairs.size(), 1u);
    const pr::Repair& r = p.plan->repairs[0];
    EXPECT_EQ(r.output_frame, 1u);
    EXPECT_EQ(r.donor_source_offset, 0u);
    // The slice before a damaged one is suspect too.
    EXPECT_EQ(r.replaced, (std::vector<std::vector<std::array<uint64_t, 2>>>{{{1, 3}}}));
    const Bytes rebuilt = bytes_of(p.plan->samples[1], laid.bytes);
    EXPECT_EQ(rebuilt.size(), p.plan->samples[1].size);
    EXPECT_EQ(rebuilt, whole);  // every slice of the built frames is alike
    // Its tail from the damage on is lost.
    ASSERT_FALSE(p.plan->lost.empty());
    EXPECT_EQ(p.plan->lost[0].end, stride + damaged.size());
  }
  // A donor of another slice count: beyond repair, the frame before shown again; as the first
  // frame, written as it lies.
  for (bool first : {false, true}) {
    SCOPED_TRACE(first);
    const Laid laid = first ? lay({damaged, different}, {0, stride}, 2 * stride)
                            : lay({different, damaged}, {0, stride}, 2 * stride);
    const MemorySource source(laid.bytes);
    auto p = scan_and_plan(source);
    ASSERT_TRUE(p.plan.ok());
    EXPECT_EQ(p.plan->counts.beyond_repair, 1u);
    EXPECT_TRUE(p.plan->repairs.empty());
    const pr::PlannedSample& sample = p.plan->samples[first ? 0 : 1];
    if (first) {
      EXPECT_EQ(bytes_of(sample, laid.bytes), damaged);
    } else {
      EXPECT_TRUE(sample.pieces.empty());
      EXPECT_FALSE(sample.shown_as);
    }
  }
}

TEST(ProresPlan, AMissingSecondFieldIsTakenWhole) {
  ProResFrameSpec spec;
  spec.interlace = 1;
  const Bytes whole = build_prores_frame(spec);
  auto start = prores::read_frame_start(whole);
  auto states = prores::assess_frame(whole, whole.size(), start->format);
  ASSERT_TRUE(states.ok());
  ASSERT_EQ(states->size(), 2u);
  // The second field's picture header made unreadable: the frame keeps its first field only.
  Bytes damaged = whole;
  damaged[(*states)[1].layout.position] = 0;
  const Laid laid = lay({whole, damaged}, {0, 8192}, 16384);
  const MemorySource source(laid.bytes);
  auto p = scan_and_plan(source);
  ASSERT_TRUE(p.plan.ok()) << p.plan.error().error.text();
  ASSERT_EQ(p.plan->repairs.size(), 1u);
  const uint64_t slices = (*states)[1].layout.slice_boundaries.size() - 1;
  EXPECT_EQ(p.plan->repairs[0].replaced[1], (std::vector<std::array<uint64_t, 2>>{{0, slices}}));
  EXPECT_EQ(bytes_of(p.plan->samples[1], laid.bytes), whole);
  // The frame was cut short: everything up to the end of the stretch is lost with it.
  EXPECT_EQ(p.plan->lost.back().end, 16384u);
}

TEST(ProresPlan, RateFromTheFrameHeaders) {
  for (const auto& [code, rate] : std::vector<std::pair<uint8_t, std::optional<pr::Rate>>>{
           {1, pr::Rate{24000, 1001}}, {3, pr::Rate{25, 1}}, {11, pr::Rate{120, 1}}, {12, std::nullopt}, {0, std::nullopt}})
    EXPECT_EQ(pr::rate_of_code(code), rate) << int(code);
}

}  // namespace prores_plan_cases
}  // namespace
