// Rebuilding H.264/H.265 recordings whose own index still reads: which indexed pictures are
// kept, the new timing, the gaps and damaged ranges, the moved edit, and recordings made by
// ffmpeg with a stretch of their media lost, judged by ffmpeg and ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/media_probe.h"
#include "support/memory_sink.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace h26x_own_index_cases {

using Bytes = std::vector<uint8_t>;
using h26x_rebuild::NothingToRebuild;
using h26x_rebuild::OwnIndexPlan;
using h26x_rebuild::PictureTrack;
using h26x_rebuild::SampleSummary;
using test_support::MemorySink;
using test_support::MemorySource;

constexpr uint64_t kBase = 1000;  // where the stretch begins in the source
constexpr uint64_t kSize = 100;   // every hand-made sample

// --- Hand-made indexes.

h26x::Configuration avc_configuration() {
  h26x::Configuration c;
  c.codec = h26x::Codec::h264;
  h26x::SequenceSet sps;
  sps.frame_num_bits = 4;
  c.sequence_sets.push_back(sps);
  c.picture_sets.push_back({});
  return c;
}

PictureTrack track_of(size_t count, bool with_sync = true, h26x::Codec codec = h26x::Codec::h264) {
  PictureTrack t;
  t.configuration = avc_configuration();
  t.configuration.codec = codec;
  for (size_t i = 0; i < count; ++i) t.samples.push_back({i * kSize, kSize});
  t.durations.assign(count, 512);
  t.composition_offsets.assign(count, 0);
  if (with_sync) t.sync = std::vector<bool>(count, false);
  t.timescale = 12800;
  t.common_duration = 512;
  return t;
}

h26x::SampleAssessment picture(uint32_t frame, bool idr, bool reference = true) {
  h26x::SampleAssessment a;
  a.slices = 1;
  a.idr = a.first_slice.idr = idr;
  a.all_intra = idr;
  a.first_slice.frame_num = frame;
  a.reference = reference ? h26x::Reference::yes : h26x::Reference::no;
  return a;
}
SampleSummary idr() { return SampleSummary::whole(picture(0, true)); }
SampleSummary p(uint32_t frame, bool reference = true) { return SampleSummary::whole(picture(frame, false, reference)); }
SampleSummary damaged(uint64_t sample, bool first = false) {
  return SampleSummary::damaged(kBase + sample * kSize + (first ? 0 : 10), first);
}

// An H.265 picture of NAL unit type `type`.
SampleSummary hevc(uint8_t type) {
  h26x::SampleAssessment a;
  a.slices = 1;
  a.first_slice.nal_unit_type = type;
  a.idr = a.first_slice.idr = type == 19 || type == 20;
  a.all_intra = type >= 16 && type <= 21;
  a.reference = h26x::Reference::yes;
  return SampleSummary::whole(a);
}

common::Result<std::optional<OwnIndexPlan>, h26x_rebuild::Failure> plan(const PictureTrack& t,
                                                                        const std::vector<SampleSummary>& judged,
                                                                        bool only_if_damaged = false) {
  return h26x_rebuild::plan_own_index(t, judged, kBase, kBase + t.samples.size() * kSize, only_if_damaged);
}

TEST(H26xOwnIndex, TheIndexIsUsedWhenEnoughOfItDecodes) {
  struct Case {
    const char* name;
    size_t whole, damaged, missing;
    bool used;
  };
  const Case cases[] = {
      {"9 decode, 11 damaged", 9, 11, 0, false},
      {"10 decode, 10 damaged", 10, 10, 0, true},
      {"16 decode, outnumbered", 16, 40, 0, true},
      {"missing samples are not weighed", 3, 3, 20, true},
      {"nothing decodes", 0, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SampleSummary> judged;
    judged.push_back(idr());
    for (size_t k = 1; k < c.whole; ++k) judged.push_back(p(static_cast<uint32_t>(k % 16)));
    if (c.whole == 0) judged.clear();
    for (size_t k = 0; k < c.damaged; ++k) judged.push_back(damaged(judged.size()));
    for (size_t k = 0; k < c.missing; ++k) judged.push_back(SampleSummary::missing());
    auto r = plan(track_of(judged.size()), judged);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->has_value(), c.used);
  }
}

TEST(H26xOwnIndex, OutcomesWithoutAFile) {
  {
    SCOPED_TRACE("every sample whole, and only damage asked for");
    auto r = plan(track_of(3), {idr(), p(1), p(2)}, true);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().reason, NothingToRebuild::whole);
    // One sample missing is damage.
    auto m = plan(track_of(4), {idr(), p(1), p(2), SampleSummary::missing()}, true);
    ASSERT_TRUE(m.ok() && *m);
  }
  {
    SCOPED_TRACE("no picture decoding can begin at");
    auto r = plan(track_of(3), {p(1), p(2), p(3)});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().reason, NothingToRebuild::no_pictures);
  }
  {
    SCOPED_TRACE("a kept picture lasting 2^32 units");
    auto t = track_of(3, false);
    t.durations = {0xFFFF'FFFFu, 1, 5};
    auto r = plan(t, {idr(), damaged(1), p(2)});
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().reason);
    EXPECT_EQ(r.error().error.messages.front(), "a gap is longer than an index can state");
  }
}

TEST(H26xOwnIndex, WhatIsKeptAfterALoss) {
  struct Case {
    const char* name;
    std::vector<SampleSummary> judged;
    bool with_sync;
    std::vector<uint64_t> kept;
    uint64_t damaged, dependent;
  };
  const Case cases[] = {
      // Nothing before the first IDR picture is kept.
      {"pictures before the first IDR", {p(3), p(4), idr(), p(1)}, true, {2, 3}, 0, 2},
      // A lost non-reference picture: the frame number does not move past it.
      {"a lost non-reference picture, with a sync table", {idr(), p(1), damaged(2), p(2), p(3)}, true,
       {0, 1, 3, 4}, 1, 0},
      {"the same without a sync table", {idr(), p(1), damaged(2), p(2), p(3), idr(), p(1)}, false,
       {0, 1, 5, 6}, 1, 2},
      {"a frame number that does not continue", {idr(), p(1), damaged(2), p(3), p(4)}, true, {0, 1}, 1, 2},
      // The whole picture right before one damaged from its first byte may hold the start of
      // the damage.
      {"the neighbour of damage from the first byte", {idr(), p(1), p(2), damaged(3, true), idr()}, true,
       {0, 1, 4}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = plan(track_of(c.judged.size(), c.with_sync), c.judged);
    ASSERT_TRUE(r.ok() && *r);
    const OwnIndexPlan& got = **r;
    EXPECT_EQ(got.kept, c.kept);
    EXPECT_EQ(got.pictures.damaged, c.damaged);
    EXPECT_EQ(got.pictures.dependent, c.dependent);
    EXPECT_EQ(got.pictures.found, c.judged.size());
    EXPECT_EQ(got.pictures.recorded, c.kept.size());
  }
}

TEST(H26xOwnIndex, DecodingBeginsAgainAtRestartsWithoutTheirLeadingPictures) {
  // H.265: IDR, TRAIL, lost, CRA, two RASL, TRAIL. After the loss decoding begins again at the
  // CRA picture; its RASL pictures cannot be decoded, the picture after them can.
  auto t = track_of(7, true, h26x::Codec::h265);
  std::vector<SampleSummary> judged = {hevc(19), hevc(1), damaged(2), hevc(21), hevc(8), hevc(8), hevc(1)};
  auto r = plan(t, judged);
  ASSERT_TRUE(r.ok() && *r);
  EXPECT_EQ((*r)->kept, (std::vector<uint64_t>{0, 1, 3, 6}));
  EXPECT_EQ((*r)->pictures.dependent, 2u);
  // Without the loss the RASL pictures decode.
  judged[2] = hevc(1);
  auto whole = plan(t, judged);
  ASSERT_TRUE(whole.ok() && *whole);
  EXPECT_EQ((*whole)->kept.size(), 7u);
  // A recording that begins at a CRA picture leaves its RASL pictures out.
  auto from_cra = plan(track_of(4, true, h26x::Codec::h265), {hevc(21), hevc(9), hevc(1), hevc(1)});
  ASSERT_TRUE(from_cra.ok() && *from_cra);
  EXPECT_EQ((*from_cra)->kept, (std::vector<uint64_t>{0, 2, 3}));
}

TEST(H26xOwnIndex, TimingGapsAndDamagedRanges) {
  // Missing at the start, a loss in the middle, missing at the end.
  auto t = track_of(8);
  t.sync = std::vector<bool>{false, true, false, false, false, true, false, false};
  t.composition_offsets = {0, 1024, 0, 0, 0, 1024, 0, 0};
  std::vector<SampleSummary> judged = {SampleSummary::missing(), idr(), p(1), damaged(3, true), damaged(4), idr(),
                                       p(1), SampleSummary::missing()};
  auto r = plan(t, judged);
  ASSERT_TRUE(r.ok() && *r);
  const OwnIndexPlan& got = **r;
  EXPECT_EQ(got.kept, (std::vector<uint64_t>{1, 5, 6}));
  // Sample 2 lies right before damage from the first byte.
  EXPECT_EQ(got.pictures.damaged, 3u);
  EXPECT_EQ(got.pictures.missing, 2u);
  // The last kept picture lasts to the end of the track, the missing sample's time included.
  ASSERT_EQ(got.runs.size(), 3u);
  EXPECT_EQ(got.runs[0].sample_count, 1u);
  EXPECT_EQ(got.runs[0].sample_delta, 4 * 512u);
  EXPECT_EQ(got.runs[1].sample_delta, 512u);
  EXPECT_EQ(got.runs[2].sample_delta, 2 * 512u);
  ASSERT_EQ(got.offsets.size(), 2u);
  EXPECT_EQ(got.offsets[0].sample_count, 2u);
  EXPECT_EQ(got.offsets[0].offset, 1024u);
  EXPECT_EQ(got.offsets[1].offset, 0u);
  // Both IDR pictures are marked; the P picture is not.
  ASSERT_TRUE(got.sync);
  EXPECT_EQ(*got.sync, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(got.pictures.key_pictures, 2u);

  ASSERT_EQ(got.gaps.size(), 3u);
  EXPECT_FALSE(got.gaps[0].after_output_picture);
  EXPECT_EQ(got.gaps[0].source_start, kBase);
  EXPECT_EQ(got.gaps[0].source_end, kBase + 100);
  EXPECT_EQ(got.gaps[0].held_ms, 0u);
  EXPECT_EQ(got.gaps[1].after_output_picture, 0u);
  EXPECT_EQ(got.gaps[1].source_start, kBase + 200);
  EXPECT_EQ(got.gaps[1].source_end, kBase + 500);
  EXPECT_EQ(got.gaps[1].pictures, 3u);
  EXPECT_EQ(got.gaps[1].held_ms, 120u);  // 3 x 512 / 12800 s
  EXPECT_EQ(got.gaps[2].after_output_picture, 2u);
  EXPECT_EQ(got.gaps[2].source_end, kBase + 800);  // the stretch's end
  for (const auto& gap : got.gaps) EXPECT_TRUE(gap.exact);

  // Damage from the first byte of sample 3 begins where the last whole sample (2) ended.
  ASSERT_EQ(got.damaged.size(), 1u);
  EXPECT_EQ(got.damaged[0].start, kBase + 300);
  EXPECT_EQ(got.damaged[0].end, kBase + 500);
}

TEST(H26xOwnIndex, TheEditMovesToTheFirstKeptPicture) {
  auto t = track_of(6);
  t.timescale = 12800;
  t.composition_offsets.assign(6, 1024);
  OwnIndexPlan plan;
  plan.kept = {2, 3, 4, 5};
  struct Case {
    const char* name;
    std::optional<std::vector<h26x::EditListEntry>> edits;
    std::optional<uint32_t> movie_timescale;
    std::optional<quicktime_index::Edit> edit;
  };
  // Movie timescale 1000: 512 units are 40 ms. The first kept picture is shown at 2048 media
  // units (decoded at 1024 + its offset 1024).
  const Case cases[] = {
      {"no entries", std::vector<h26x::EditListEntry>{}, 1000, quicktime_index::Edit{160, 1024, 80}},
      {"one entry", std::vector<h26x::EditListEntry>{{240, 1024}}, 1000, quicktime_index::Edit{80, 1024, 160}},
      {"an empty edit first", std::vector<h26x::EditListEntry>{{100, -1}, {240, 1024}}, 1000,
       quicktime_index::Edit{180, 1024, 160}},
      {"three entries", std::vector<h26x::EditListEntry>{{1, 0}, {1, 0}, {1, 0}}, 1000, std::nullopt},
      {"an unread list", std::nullopt, 1000, std::nullopt},
      {"no movie timescale", std::vector<h26x::EditListEntry>{}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.edits = c.edits;
    auto edit = h26x_rebuild::own_edit(t, plan, c.movie_timescale);
    ASSERT_TRUE(edit.ok());
    ASSERT_EQ(edit->has_value(), c.edit.has_value());
    if (!c.edit) continue;
    EXPECT_EQ((*edit)->lead, c.edit->lead);
    EXPECT_EQ((*edit)->start, c.edit->start);
    EXPECT_EQ((*edit)->duration, c.edit->duration);
  }
  // Nothing moves when the first sample is kept.
  plan.kept = {0, 1};
  t.edits = std::vector<h26x::EditListEntry>{};
  EXPECT_FALSE(*h26x_rebuild::own_edit(t, plan, 1000));
  // A movie timescale that makes the lead pass 64 bits.
  plan.kept = {5};
  t.timescale = 1;
  t.durations.assign(6, 0xFFFF'FFFFu);
  auto over = h26x_rebuild::own_edit(t, plan, 0xFFFF'FFFFu);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().messages.front(), "a gap is longer than an index can state");
}

TEST(H26xOwnIndex, ASampleIsJudgedByWhatItHolds) {
  const Bytes bytes(4096, 0);
  const MemorySource source(bytes);
  const prores_rebuild::Region region(source, 1000, 2000);
  Bytes buffer;
  const auto config = avc_configuration();
  // Outside the stretch: missing; zero bytes and over 64 MiB: damaged from the first byte
  // unread; zeros: no slice.
  auto out = h26x_rebuild::judge_sample(region, {1990, 20}, config, buffer);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->kind, SampleSummary::Kind::missing);
  for (const uint64_t size : {uint64_t{0}, h26x_rebuild::kMaxSampleBytes + 1}) {
    auto d = h26x_rebuild::judge_sample(region, {10, size}, config, buffer);
    ASSERT_TRUE(d.ok());
    if (size > 0) {
      EXPECT_EQ(d->kind, SampleSummary::Kind::missing);  // it does not fit the stretch either
      continue;
    }
    EXPECT_EQ(d->kind, SampleSummary::Kind::damaged);
    EXPECT_TRUE(d->from_first_byte);
    EXPECT_EQ(d->damage_from, 1010u);
  }
  EXPECT_TRUE(buffer.empty());
  auto zeros = h26x_rebuild::judge_sample(region, {100, 50}, config, buffer);
  ASSERT_TRUE(zeros.ok());
  EXPECT_EQ(zeros->kind, SampleSummary::Kind::damaged);
  EXPECT_TRUE(zeros->from_first_byte);
}

// --- Recordings made by ffmpeg, their media damaged, their index intact.

struct Rebuilt {
  std::string path;
  h26x_rebuild::RebuildSummary summary;
};

common::Result<h26x_rebuild::RebuildSummary, h26x_rebuild::Failure> rebuild(const Bytes& bytes, MemorySink& sink,
                                                                              const Bytes* reference = nullptr,
                                                                              bool only_if_damaged = false) {
  const MemorySource source(bytes);
  std::optional<MemorySource> lender;
  if (reference) lender.emplace(*reference);
  h26x_rebuild::RebuildArguments args;
  args.end = bytes.size();
  args.reference = lender ? &*lender : nullptr;
  args.only_if_damaged = only_if_damaged;
  return h26x_rebuild::rebuild(source, args, sink);
}

// The samples of the picture track in file order.
std::vector<h26x_rebuild::Sample> in_file_order(const Bytes& bytes) {
  const MemorySource source(bytes);
  auto track = h26x_rebuild::read_picture_track(source);
  EXPECT_TRUE(track.ok() && *track);
  if (!track.ok() || !*track) return {};
  auto samples = (*track)->samples;
  std::sort(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
  return samples;
}

// Zeroes from the middle of picture `from` to the middle of picture `to` (file order).
std::pair<uint64_t, uint64_t> zero(Bytes& bytes, size_t from, size_t to) {
  const auto samples = in_file_order(bytes);
  const uint64_t a = samples.at(from).offset + samples.at(from).size / 2;
  const uint64_t b = samples.at(to).offset + samples.at(to).size / 2;
  std::fill(bytes.begin() + static_cast<ptrdiff_t>(a), bytes.begin() + static_cast<ptrdiff_t>(b), 0);
  return {a, b};
}

// The judges: ffmpeg decodes every stream without a word, ffprobe counts the pictures written,
// and every written picture is one of the original's.
void judge(const test_support::ScratchDir& dir, const Rebuilt& r, const Bytes& original) {
  EXPECT_EQ(test_support::decoder_complaints(r.path), "");
  EXPECT_EQ(test_support::frames_read(r.path, "v:0"), r.summary.output.frame_count);
  std::set<std::string> hashes;
  for (const auto& [pos, hash] : test_support::packet_hashes(dir.write("original", original), "pos"))
    hashes.insert(hash);
  const auto written = test_support::packet_hashes(r.path, "pos");
  EXPECT_EQ(written.size(), r.summary.pictures.recorded);
  for (const auto& [pos, hash] : written) EXPECT_TRUE(hashes.count(hash)) << "a written picture is not the original's";
}

TEST(H26xOwnIndexPlays, AZeroedStretchKeepsSoundTimecodeAndEveryPictureThatDecodes) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  const test_support::ScratchDir dir;
  const Bytes plain = load_gz_fixture("lost_index/avc_pcm_timecode.mov.gz");
  // The same recording with its index in front.
  const std::string faststart = dir.file("faststart.mov");
  ASSERT_TRUE(run_tool({"ffmpeg", "-v", "error", "-nostdin", "-i", dir.write("plain.mov", plain), "-map", "0", "-c",
                        "copy", "-movflags", "+faststart", faststart}));
  const std::string front_text = test_support::read_file(faststart);
  const Bytes front(front_text.begin(), front_text.end());
  for (const Bytes* original : {&plain, &front}) {
    SCOPED_TRACE(original == &plain ? "index last" : "index first");
    Bytes damaged = *original;
    zero(damaged, 20, 23);
    MemorySink sink;
    auto r = rebuild(damaged, sink);
    ASSERT_TRUE(r.ok()) << r.error().error.text();
    const Rebuilt out{dir.write("out.mov", sink.bytes), *r};
    judge(dir, out, *original);
    const auto& s = out.summary;
    EXPECT_EQ(s.description_basis, h26x_rebuild::DescriptionBasis::own_index);
    EXPECT_EQ(s.order_basis, prores_rebuild::OrderBasis::own_index);
    EXPECT_EQ(s.frame_timing, prores_rebuild::FrameTiming::as_recorded);
    EXPECT_EQ(s.frame_rate.basis, h26x_rebuild::RateBasis::own_index);
    EXPECT_EQ(s.pictures.found, 50u);
    EXPECT_EQ(s.pictures.missing, 0u);
    EXPECT_GT(s.pictures.damaged + s.pictures.dependent, 0u);
    EXPECT_EQ(s.output.duration_ms, 2000u);
    ASSERT_FALSE(s.gaps.empty());
    for (const auto& gap : s.gaps) EXPECT_TRUE(gap.exact);
    // Sound and the camera's clock are carried; the sound over the stretch is silent.
    ASSERT_EQ(s.other_tracks.size(), 2u);
    EXPECT_EQ(s.other_tracks[0].handler, "soun");
    EXPECT_GT(s.other_tracks[0].silenced_bytes, 0u);
    EXPECT_EQ(s.other_tracks[1].codec, "tmcd");
    const auto streams = test_support::probe(out.path);
    EXPECT_EQ(test_support::Streams::tag(streams.stream("data"), "timecode"), "01:00:00:00");
    EXPECT_NE(streams.stream("audio"), nullptr);
    ASSERT_GE(s.limitations.size(), 3u);
    EXPECT_EQ(s.limitations.front().rfind("Sound that lay in a stretch the recording lost is silent.", 0), 0u);
    // Every picture before the damage (pictures 0 to 19; 20 to 23 hold the zeros) and every
    // one from the next IDR picture (24) on.
    EXPECT_EQ(s.pictures.recorded, 46u);
    EXPECT_EQ(s.pictures.damaged, 4u);
    EXPECT_EQ(s.pictures.dependent, 0u);
  }
}

TEST(H26xOwnIndexPlays, RestartsOfOpenGroupsAndCraPicturesAreKept) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  // libx265 by default, and x264 with open groups, begin again at pictures that are no IDR
  // pictures: what follows them is kept.
  for (const std::string name : {"lost_index/hevc_hvc1.mov.gz", "lost_index/avc_open_gop.mov.gz",
                                 "lost_index/avc_aac.mp4.gz"}) {
    SCOPED_TRACE(name);
    const test_support::ScratchDir dir;
    const Bytes original = load_gz_fixture(name);
    Bytes damaged = original;
    const size_t count = in_file_order(original).size();
    ASSERT_GE(count, 30u);
    zero(damaged, count / 3, count / 3 + 2);
    MemorySink sink;
    auto r = rebuild(damaged, sink);
    ASSERT_TRUE(r.ok()) << r.error().error.text();
    const Rebuilt out{dir.write("out.mov", sink.bytes), *r};
    judge(dir, out, original);
    // Pictures are written after the loss: from the restart on, all but its leading ones.
    EXPECT_GT(out.summary.pictures.recorded, count / 3 + count / 3);
    if (name.find("aac") != std::string::npos) {
      ASSERT_EQ(out.summary.other_tracks.size(), 1u);
      EXPECT_GT(out.summary.other_tracks[0].silenced_bytes, 0u);
    }
  }
}

TEST(H26xOwnIndexRoads, WhatEachStretchGives) {
  const Bytes whole = load_gz_fixture("lost_index/avc_pcm.mov.gz");
  const Bytes lost = load_gz_fixture("lost_index/avc_pcm-lost.mov.gz");
  MemorySink sink;
  {
    SCOPED_TRACE("a lost index with a reference");
    auto r = rebuild(lost, sink, &whole);
    ASSERT_TRUE(r.ok()) << r.error().error.text();
    EXPECT_EQ(r->description_basis, h26x_rebuild::DescriptionBasis::reference);
    EXPECT_EQ(r->order_basis, prores_rebuild::OrderBasis::byte_order);
    EXPECT_EQ(r->pictures.recorded, 50u);
  }
  struct Case {
    const char* name;
    Bytes bytes;
    const Bytes* reference;
    bool only_if_damaged;
    NothingToRebuild reason;
  };
  Bytes random(300'000);
  uint32_t x = 12345;
  for (auto& b : random) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
  const Case cases[] = {
      {"a lost index without a reference", lost, nullptr, false, NothingToRebuild::needs_reference},
      {"zeros", Bytes(300'000, 0), nullptr, false, NothingToRebuild::no_pictures},
      {"random bytes", random, nullptr, false, NothingToRebuild::no_pictures},
      {"whole, only damage asked for", whole, nullptr, true, NothingToRebuild::whole},
      {"a lost index, only damage asked for", lost, &whole, true, NothingToRebuild::no_pictures},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySink none;
    auto r = rebuild(c.bytes, none, c.reference, c.only_if_damaged);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().reason, c.reason) << r.error().error.text();
    EXPECT_TRUE(none.bytes.empty());
  }
}

TEST(H26xOwnIndexRoads, AnIndexTooDamagedToUseStillHasItsParameterSets) {
  // Most samples zeroed: the index is declined, but its parameter sets and layout find the
  // pictures that are left, also with only damage asked for.
  Bytes bytes = load_gz_fixture("lost_index/avc_pcm.mov.gz");
  zero(bytes, 8, 45);
  for (const bool only_if_damaged : {false, true}) {
    MemorySink sink;
    auto r = rebuild(bytes, sink, nullptr, only_if_damaged);
    ASSERT_TRUE(r.ok()) << r.error().error.text();
    EXPECT_EQ(r->order_basis, prores_rebuild::OrderBasis::byte_order);
    EXPECT_EQ(r->description_basis, h26x_rebuild::DescriptionBasis::own_index);
    EXPECT_GT(r->pictures.recorded, 5u);
  }
}

}  // namespace h26x_own_index_cases
}  // namespace
