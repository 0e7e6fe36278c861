#include <gtest/gtest.h>

#include <vector>

#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "support/found_pictures.h"

namespace {
namespace h26x_found_cases {

using h26x_rebuild::FoundPicture;
using h26x_rebuild::FoundWalk;
using h26x_rebuild::PictureCodec;
using h26x_rebuild::PictureDescription;
using h26x_rebuild::SoundSlot;
using h26x_rebuild::WalkArguments;

FoundPicture avc(uint64_t offset, uint64_t length, bool idr, uint32_t frame = 0) {
  return test_support::found_avc(offset, length, idr, frame);
}

FoundPicture hevc(uint64_t offset, uint64_t length, uint8_t type) {
  FoundPicture p = avc(offset, length, false);
  auto& a = std::get<h26x::SampleAssessment>(p.assessment);
  a.first_slice.nal_unit_type = type;
  a.idr = type == 19 || type == 20;
  return p;
}

// Pictures of `length` bytes, `gap` bytes apart, from `offset`; the first an IDR picture.
std::vector<FoundPicture> run_of(uint64_t offset, size_t count, uint64_t length, uint64_t gap, uint32_t frame = 0) {
  std::vector<FoundPicture> out;
  for (size_t i = 0; i < count; ++i) {
    out.push_back(avc(offset, length, i == 0, frame + static_cast<uint32_t>(i)));
    offset += length + gap;
  }
  return out;
}

h26x::Configuration avc_configuration() {
  h26x::Configuration c;
  h26x::SequenceSet sps;
  sps.frame_num_bits = 4;
  c.sequence_sets.push_back(sps);
  c.picture_sets.push_back(h26x::PictureSet{});
  return c;
}

PictureDescription description(PictureCodec codec = PictureCodec::h264) {
  PictureDescription d;
  d.codec = codec;
  return d;
}

FoundWalk walk(const std::vector<FoundPicture>& pictures, const PictureDescription& d = description(),
               uint64_t max_fill = 1500, const h26x_rebuild::BesideSound* sound = nullptr) {
  WalkArguments args;
  args.stretch_end = pictures.empty() ? 0 : pictures.back().end();
  args.max_fill_pictures = max_fill;
  return h26x_rebuild::walk_found(pictures, d, sound, args);
}

std::vector<uint64_t> written_of(const FoundWalk& w) {
  std::vector<uint64_t> out;
  for (const auto& p : w.written) out.push_back(p.picture);
  return out;
}

TEST(H26xFoundSpacing, WindowStrideAndSmallestKey) {
  // Laid end to end: no gap, so the window is 4096 and the stride the average length.
  auto tight = run_of(0, 4, 1000, 0);
  tight[3].length = 2000;
  auto s = h26x_rebuild::spacing_of(tight);
  EXPECT_EQ(s.window, 4096u);
  EXPECT_EQ(s.stride, 1000u);
  ASSERT_TRUE(s.smallest_key);
  EXPECT_EQ(*s.smallest_key, 500u);

  // The middle gap sets the window; a pair further apart than the window leaves the stride.
  auto spaced = run_of(0, 5, 900, 100);
  spaced.push_back(avc(spaced.back().end() + 1'000'000, 900, true));
  s = h26x_rebuild::spacing_of(spaced);
  EXPECT_EQ(s.window, 3 * 100 + 4096u);
  EXPECT_EQ(s.stride, 1000u);

  // A single picture: its length.
  s = h26x_rebuild::spacing_of(run_of(7, 1, 333, 0));
  EXPECT_EQ(s.stride, 333u);
  EXPECT_EQ(h26x_rebuild::spacing_of({}).stride, 1u);
}

TEST(H26xFoundWalk, MissingPicturesAreReckonedFromTheStride) {
  struct Case {
    uint64_t distance;
    uint64_t missing;
  };
  // Stride 100,000 bytes; a window of 4,396.
  for (const Case c : {Case{240'000, 2}, Case{30'000, 1}, Case{250'000, 3}}) {
    auto pictures = run_of(0, 5, 99'900, 100);
    pictures.push_back(avc(pictures.back().end() + c.distance, 99'900, true));
    const auto w = walk(pictures);
    SCOPED_TRACE(c.distance);
    ASSERT_EQ(w.written.size(), 6u);
    EXPECT_EQ(w.estimated_missing, c.missing);
    EXPECT_EQ(w.written[4].hold, c.missing);
    EXPECT_EQ(w.written[5].restart, 5u);
    ASSERT_EQ(w.gaps.size(), 1u);
    EXPECT_EQ(w.gaps[0].after_output_picture, 4u);
    EXPECT_EQ(w.gaps[0].pictures, c.missing);
    EXPECT_FALSE(w.gaps[0].exact);
    EXPECT_EQ(w.gaps[0].source_end - w.gaps[0].source_start, c.distance);
  }
}

TEST(H26xFoundWalk, StatedGapsAreHeldUpToTheFillLimitAndClosedBeyond) {
  for (const uint64_t missing : {1500u, 1501u}) {
    auto pictures = run_of(0, 3, 1000, 0);
    pictures[2].missing_before = missing;
    pictures[2].follows_on = false;
    pictures[2].assessment = std::get<h26x::SampleAssessment>(avc(0, 0, true).assessment);
    auto w = walk(pictures, description(), 1500);
    SCOPED_TRACE(missing);
    ASSERT_EQ(w.written.size(), 3u);
    EXPECT_EQ(w.written[1].hold, missing == 1500 ? 1500u : 0u);
    EXPECT_EQ(w.estimated_missing, 0u);
    ASSERT_EQ(w.gaps.size(), 1u);
    EXPECT_TRUE(w.gaps[0].exact);
    EXPECT_EQ(w.gaps[0].pictures, missing);
    h26x_rebuild::held_ms_of(w, 25, 1);
    EXPECT_EQ(w.gaps[0].held_ms, missing == 1500 ? 60'000u : 0u);
  }
}

TEST(H26xFoundWalk, PicturesBeforeABreakThatMayBeCutShortAreTakenOut) {
  struct Case {
    bool q_whole, before_whole, q_opens_cleanly;
    uint64_t damaged;
  };
  for (const Case c : {Case{true, false, false, 0}, Case{false, true, false, 1}, Case{false, false, false, 2},
                       Case{false, false, true, 1}}) {
    auto pictures = run_of(0, 4, 1000, 0);
    pictures[1].ends_whole = c.before_whole;
    pictures[2].ends_whole = c.q_whole;
    pictures[2].opens_cleanly = c.q_opens_cleanly;
    pictures[3] = avc(pictures[2].end() + 50'000, 1000, true);
    pictures[3].follows_on = false;
    const auto w = walk(pictures);
    SCOPED_TRACE(testing::Message() << c.q_whole << c.before_whole << c.q_opens_cleanly);
    EXPECT_EQ(w.damaged, c.damaged);
    EXPECT_EQ(w.written.size(), 4u - c.damaged);
    // The picture before stays on screen for what was taken out and what is missing.
    EXPECT_EQ(w.written[w.written.size() - 2].hold, c.damaged + w.estimated_missing);
    ASSERT_EQ(w.gaps.size(), 1u);
    EXPECT_EQ(w.gaps[0].after_output_picture, w.written.size() - 2);
  }
}

TEST(H26xFoundWalk, WritingBeginsAtAPictureDecodingCanBeginAt) {
  // Before the first IDR picture everything is dependent; without one nothing is written.
  auto pictures = run_of(0, 4, 1000, 0);
  pictures[0] = avc(0, 1000, false, 5);
  pictures[2] = avc(2000, 1000, true);
  auto w = walk(pictures);
  EXPECT_EQ(written_of(w), (std::vector<uint64_t>{2, 3}));
  EXPECT_EQ(w.dependent, 2u);
  EXPECT_TRUE(w.gaps.empty());

  pictures[2] = avc(2000, 1000, false, 7);
  EXPECT_TRUE(walk(pictures).written.empty());

  // An H.264 intra picture with a recovery point restarts decoding (open GOP).
  pictures[0] = avc(0, 1000, false, 5);
  auto& a = std::get<h26x::SampleAssessment>(pictures[0].assessment);
  a.all_intra = true;
  a.recovery_point = true;
  w = walk(pictures);
  EXPECT_EQ(w.written.size(), 4u);
  EXPECT_EQ(w.written[0].restart, 0u);
}

TEST(H26xFoundWalk, H265WritingBeginsAgainAtTheNextCraAndLeavesItsRaslPicturesOut) {
  // IDR, TRAIL, [zeroed stretch], TRAIL, CRA, RASL, RASL, TRAIL, CRA, RASL.
  std::vector<FoundPicture> pictures = {hevc(0, 1000, 19), hevc(1000, 1000, 1)};
  uint64_t at = 60'000;
  for (uint8_t type : {1, 21, 8, 8, 1, 21, 8}) {
    pictures.push_back(hevc(at, 1000, type));
    at += 1000;
  }
  pictures[2].follows_on = false;
  const auto w = walk(pictures, description(PictureCodec::h265));
  // The RASL pictures of the restart are lost with the stretch; those of a later CRA decode.
  EXPECT_EQ(written_of(w), (std::vector<uint64_t>{0, 1, 3, 6, 7, 8}));
  EXPECT_EQ(w.dependent, 3u);
  EXPECT_EQ(w.written[2].restart, 2u);
  EXPECT_EQ(w.written[5].restart, 2u);
}

TEST(H26xFoundWalk, H264LeadingPicturesOfARecoveryPointRestartAreLeftOut) {
  // IDR, P, [break], I with a recovery point (count 12), B 8, B 10 shown before it, P 18, and
  // after a later intra picture with a recovery point that follows without a break, B 20: its
  // leading pictures decode, every picture they need being written.
  auto d = description();
  d.configuration = avc_configuration();
  d.configuration->sequence_sets[0].poc_lsb_bits = 8;
  const auto picture = [](uint64_t offset, uint32_t frame, uint32_t count, bool reference) {
    FoundPicture p = avc(offset, 1000, false, frame);
    auto& a = std::get<h26x::SampleAssessment>(p.assessment);
    a.first_slice.poc_lsb = count;
    a.reference = reference ? h26x::Reference::yes : h26x::Reference::no;
    return p;
  };
  std::vector<FoundPicture> pictures = {avc(0, 1000, true, 0), picture(1000, 1, 4, true)};
  pictures.push_back(picture(60'000, 5, 12, true));
  pictures.push_back(picture(61'000, 6, 8, false));
  pictures.push_back(picture(62'000, 6, 10, false));
  pictures.push_back(picture(63'000, 6, 18, true));
  pictures.push_back(picture(64'000, 7, 24, true));
  pictures.push_back(picture(65'000, 8, 20, false));
  for (const size_t k : {2u, 6u}) {
    auto& a = std::get<h26x::SampleAssessment>(pictures[k].assessment);
    a.all_intra = true;
    a.recovery_point = true;
  }
  pictures[2].follows_on = false;
  const auto w = walk(pictures, d);
  EXPECT_EQ(written_of(w), (std::vector<uint64_t>{0, 1, 2, 5, 6, 7}));
  EXPECT_EQ(w.dependent, 2u);
  EXPECT_EQ(w.written[2].restart, 2u);
  EXPECT_EQ(w.written[5].restart, 2u);
  // The left-out pictures hold the restart for their durations.
  EXPECT_EQ(w.written[2].hold, 2u);
}

TEST(H26xFoundWalk, AfterABreakTheFrameNumberChainKeepsPicturesOnlyWhenLittleWasLost) {
  // IDR of 4,000 bytes: the smallest key size is 2,000. Each picture's frame number continues.
  for (const uint64_t lost : {1'999u, 2'000u}) {
    std::vector<FoundPicture> pictures = {avc(0, 4000, true, 0), avc(4000, 1000, false, 1)};
    pictures.push_back(avc(5000 + lost, 1000, false, 2));
    pictures[2].follows_on = false;  // a break, whatever the window says
    auto d = description();
    d.configuration = avc_configuration();
    const auto w = walk(pictures, d);
    SCOPED_TRACE(lost);
    EXPECT_EQ(w.written.size(), lost < 2000 ? 3u : 2u);
    EXPECT_EQ(w.dependent, lost < 2000 ? 0u : 1u);
  }
}

TEST(H26xFoundWalk, TheLastPictureIsTakenOutOnlyWellBeforeTheStretchEnds) {
  struct Case {
    uint64_t after;
    bool whole;
    size_t written;
  };
  for (const Case c : {Case{4096, false, 3}, Case{4097, false, 2}, Case{4097, true, 3}}) {
    auto pictures = run_of(0, 3, 1000, 0);
    pictures[2].ends_whole = c.whole;
    WalkArguments args{pictures.back().end() + c.after, 1500};
    const auto w = h26x_rebuild::walk_found(pictures, description(), nullptr, args);
    SCOPED_TRACE(c.after);
    EXPECT_EQ(w.written.size(), c.written);
    EXPECT_EQ(w.written.back().hold, 3u - c.written);
  }
}

TEST(H26xFoundWalk, GapRecordsAndTheirHolds) {
  // A closed gap before the first picture, then a closed gap followed by two left-out pictures.
  std::vector<FoundPicture> pictures = {avc(0, 1000, false, 3), avc(5'000'000, 1000, true), avc(6000000, 1000, false, 9),
                                        avc(6001000, 1000, false, 10), avc(6002000, 1000, true)};
  pictures[1].missing_before = 2000;
  pictures[1].follows_on = false;
  pictures[2].missing_before = 2000;
  pictures[2].follows_on = false;
  auto w = walk(pictures);
  h26x_rebuild::held_ms_of(w, 25, 1);
  EXPECT_EQ(written_of(w), (std::vector<uint64_t>{1, 4}));
  ASSERT_EQ(w.gaps.size(), 2u);
  EXPECT_FALSE(w.gaps[0].after_output_picture);
  EXPECT_EQ(w.gaps[0].held_ms, 0u);
  EXPECT_EQ(w.gaps[1].after_output_picture, 0u);
  EXPECT_EQ(w.gaps[1].held_ms, 80u);
}

// --- MPEG-2 groups.

FoundPicture mpeg2_picture(uint64_t offset, uint8_t kind, uint32_t tr, uint8_t gop_state = mpeg2::kNoGop,
                           bool sequence_header = false) {
  FoundPicture p;
  mpeg2::SampleAssessment m;
  m.picture_kind = kind;
  m.temporal_reference = tr;
  m.state = gop_state;
  if (sequence_header) m.sequence.progressive_sequence = 1;
  p.assessment = m;
  p.offset = offset;
  p.length = 100;
  p.ends_whole = true;
  return p;
}

std::vector<FoundPicture> mpeg2_list(std::initializer_list<std::tuple<char, uint32_t, uint8_t, bool>> spec) {
  std::vector<FoundPicture> out;
  uint64_t at = 0;
  for (const auto& [kind, tr, gop, sequence] : spec) {
    const uint8_t k = kind == 'I' ? 0 : kind == 'P' ? 1 : 2;
    out.push_back(mpeg2_picture(at, k, tr, gop, sequence));
    // The MXF reader states every count; adjacent packages lost nothing.
    if (out.size() > 1) out.back().missing_before = 0;
    at += 100;
  }
  return out;
}

TEST(H26xFoundWalk, Mpeg2GroupRule) {
  constexpr uint8_t kNo = mpeg2::kNoGop;
  struct Case {
    const char* name;
    std::vector<FoundPicture> pictures;
    std::vector<uint64_t> written;
  };
  std::vector<Case> cases = {
      {"open group: the leading B pictures are left out",
       mpeg2_list({{'I', 2, 0, true}, {'B', 0, kNo, false}, {'B', 1, kNo, false}, {'P', 5, kNo, false},
                   {'B', 3, kNo, false}, {'B', 4, kNo, false}}),
       {0, 3, 4, 5}},
      {"closed group: they are written",
       mpeg2_list({{'I', 2, 1, true}, {'B', 0, kNo, false}, {'B', 1, kNo, false}, {'P', 5, kNo, false}}),
       {0, 1, 2, 3}},
      {"nothing before an I picture with a sequence header",
       mpeg2_list({{'P', 5, kNo, false}, {'I', 0, 1, false}, {'I', 0, 1, true}, {'P', 1, kNo, false}}),
       {2, 3}},
  };
  // A P picture whose running number shows a lost picture ends the group until the next I
  // picture with a sequence header.
  auto lost = mpeg2_list({{'I', 0, 1, true}, {'P', 3, kNo, false}, {'P', 6, kNo, false}, {'B', 4, kNo, false},
                          {'I', 0, 1, false}, {'I', 0, 1, true}});
  lost[2].missing_before = 1;
  lost[2].follows_on = true;
  cases.push_back({"a lost picture ends the group", lost, {0, 1, 5}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written_of(walk(c.pictures, description(PictureCodec::mpeg2))), c.written);
  }
}

TEST(H26xFoundWalk, SoundSlotsFollowTheirPictures) {
  // Pictures 0, 1, [2 missing with two between entries], 2 (IDR), [1 missing], 3 dependent.
  auto pictures = run_of(0, 2, 1000, 0);
  pictures.push_back(avc(2000, 1000, true));
  pictures[2].missing_before = 2;
  pictures[2].follows_on = false;
  pictures.push_back(avc(3000, 1000, false, 9));
  pictures[3].follows_on = false;
  pictures[3].missing_before = 1;
  h26x_rebuild::BesideSound sound;
  sound.between.push_back({std::optional<uint64_t>(1), std::nullopt, {}, 2});
  sound.between.push_back({std::nullopt, std::optional<uint64_t>(1), {}, 2});
  sound.between.push_back({std::optional<uint64_t>(9), std::nullopt, {}, 2});  // passed over
  const auto w = walk(pictures, description(), 1500, &sound);
  ASSERT_EQ(w.slots.size(), 3u);
  using K = SoundSlot::Kind;
  EXPECT_EQ(w.slots[1], (std::vector<SoundSlot>{{K::own, 1}, {K::between, 0}, {K::between, 1}}));
  EXPECT_EQ(w.slots[2], (std::vector<SoundSlot>{{K::own, 2}, {K::missing, 0}, {K::own, 3}}));
  EXPECT_EQ(w.written[1].hold, 2u);
  EXPECT_EQ(w.written[2].hold, 2u);
}

}  // namespace h26x_found_cases
}  // namespace

namespace {
namespace h26x_found_cases {

FoundWalk held(std::initializer_list<uint64_t> holds) {
  FoundWalk w;
  uint64_t i = 0;
  for (const uint64_t h : holds) w.written.push_back({i++, h, 0});
  return w;
}

std::vector<uint32_t> offsets_of(const h26x_rebuild::FoundTiming& t, size_t count) {
  std::vector<uint32_t> out;
  for (const auto& run : t.offsets) out.insert(out.end(), run.sample_count, run.offset);
  if (out.empty()) out.assign(count, 0);
  return out;
}

TEST(H26xFoundTiming, PresentationFollowsDisplayOrderWithHolds) {
  // I0, P3 held one picture, B2: the B picture is shown before P3 and P3 after it, each for
  // its whole duration.
  const auto w = held({0, 1, 0});
  const std::vector<int64_t> keys = {0, 3, 2};
  const auto t = h26x_rebuild::timing_of(w, keys, 1000);
  ASSERT_TRUE(t.ok()) << t.error().text();
  const auto offsets = offsets_of(*t, 3);
  const std::vector<uint64_t> decoding = {0, 1000, 3000};
  std::vector<uint64_t> shown;
  for (size_t k = 0; k < 3; ++k) shown.push_back(decoding[k] + offsets[k]);
  EXPECT_EQ(shown, (std::vector<uint64_t>{2000, 4000, 3000}));
  EXPECT_EQ(t->media_start, 2000u);
  EXPECT_EQ(t->total, 4000u);
  ASSERT_EQ(t->durations.size(), 3u);
  EXPECT_EQ(t->durations[1].sample_delta, 2000u);

  // Without reordering there is no ctts and the first picture starts at once.
  const auto plain = h26x_rebuild::timing_of(held({0, 4, 0}), std::vector<int64_t>{0, 1, 2}, 1001);
  ASSERT_TRUE(plain.ok());
  EXPECT_TRUE(plain->offsets.empty());
  EXPECT_EQ(plain->media_start, 0u);
}

TEST(H26xFoundTiming, Mpeg2DisplayPositionsFromTemporalReferences) {
  // A closed group: I (temporal reference 2) with its header, then B 0 and B 1.
  const auto pictures = mpeg2_list({{'I', 2, 1, true}, {'B', 0, mpeg2::kNoGop, false}, {'B', 1, mpeg2::kNoGop, false}});
  auto w = walk(pictures, description(PictureCodec::mpeg2));
  ASSERT_EQ(w.written.size(), 3u);
  const auto d = h26x_rebuild::mpeg2_display_positions(w, pictures, false);
  EXPECT_EQ(d.positions, (std::vector<int64_t>{2, 0, 1}));
  EXPECT_EQ(d.first, 0u);
  const auto t = h26x_rebuild::timing_of(w, d.positions, 3600);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(offsets_of(*t, 3), (std::vector<uint32_t>{3 * 3600, 0, 0}));
  EXPECT_EQ(t->media_start, 3600u);

  // An I picture shown at 2 whose B pictures were never found: it is held until the
  // positions shown are covered, with a silent slot for each duration.
  const auto alone = mpeg2_list({{'I', 2, 1, true}});
  h26x_rebuild::BesideSound sound;
  auto a = walk(alone, description(PictureCodec::mpeg2), 1500, &sound);
  const auto ad = h26x_rebuild::mpeg2_display_positions(a, alone, true);
  EXPECT_EQ(ad.first, 2u);
  EXPECT_EQ(a.written.back().hold, 2u);
  EXPECT_EQ(a.slots.back().size(), 3u);
}

TEST(H26xFoundTiming, LimitsOfAnIndex) {
  EXPECT_TRUE(h26x_rebuild::timing_of(held({4'290'675}), std::vector<int64_t>{0}, 1001).ok());
  const auto too_long = h26x_rebuild::timing_of(held({4'290'676}), std::vector<int64_t>{0}, 1001);
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error().text(), "a gap is longer than an index can state");
  // A picture shown after 2^31 units of pictures stored before it.
  const auto far = h26x_rebuild::timing_of(held({0, 2'000'000, 2'000'000, 0}), std::vector<int64_t>{3, 1, 2, 0}, 1001);
  ASSERT_FALSE(far.ok());
  EXPECT_EQ(far.error().text(), "pictures are shown too far from where they are stored");
}

TEST(H26xFoundTiming, TimecodeOfTheFirstPictureShown) {
  using prores_rebuild::Timecode;
  struct Case {
    uint8_t rate;
    bool drop;
    uint32_t numerator, denominator;
    uint64_t first_shown;
    std::optional<uint32_t> frames;
  };
  const Case cases[] = {
      {25, false, 50, 1, 3, 900'001},       // one frame for every two positions
      {25, false, 25, 1, 3, 900'003},
      {24, false, 60, 1, 0, std::nullopt},  // 60 is not 24 or 48
      {30, true, 30000, 1001, 0, 900'000},
      {25, false, 50, 0, 0, std::nullopt},
      {25, false, 100, 1, 0, std::nullopt},  // four positions a frame
  };
  for (const auto& c : cases) {
    const auto t = h26x_rebuild::found_timecode(Timecode{900'000, c.rate, c.drop}, c.numerator, c.denominator,
                                                c.first_shown);
    SCOPED_TRACE(testing::Message() << int{c.rate} << " at " << c.numerator << "/" << c.denominator);
    ASSERT_EQ(t.has_value(), c.frames.has_value());
    if (t) {
      EXPECT_EQ(t->frames, *c.frames);
    }
  }
  // The count wraps at a day.
  const auto wrapped = h26x_rebuild::found_timecode(Timecode{25 * 86'400 - 1, 25, false}, 25, 1, 1);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->frames, 0u);
  EXPECT_EQ(wrapped->shows(), "00:00:00:00");
}

TEST(H26xFoundTiming, SyncSamples) {
  auto pictures = run_of(0, 3, 1000, 0);
  const auto w = walk(pictures);
  EXPECT_EQ(h26x_rebuild::sync_samples(w, pictures, PictureCodec::h264), (std::vector<uint32_t>{1}));
  const auto one = walk({pictures[0]});
  EXPECT_FALSE(h26x_rebuild::sync_samples(one, std::vector<FoundPicture>{pictures[0]}, PictureCodec::h264));
}

}  // namespace h26x_found_cases
}  // namespace

namespace {
namespace h26x_found_cases {

TEST(H26xFoundOrder, PictureOrderCountsGiveDisplayRanks) {
  auto d = description();
  d.configuration = avc_configuration();
  d.configuration->sequence_sets[0].poc_lsb_bits = 4;  // counts wrap at 16
  // I0 P6 b2 b4 P12 | P2 (14 wrapped past 16: 18) b14 b16 (0 wrapped: 16).
  struct Pic {
    uint32_t lsb;
    bool reference;
  };
  const Pic in[] = {{0, true}, {6, true}, {2, false}, {4, false}, {12, true}, {2, true}, {14, false}, {0, false}};
  std::vector<FoundPicture> pictures;
  uint32_t frame = 0;  // advances after each reference picture
  for (size_t i = 0; i < std::size(in); ++i) {
    pictures.push_back(avc(i * 1000, 1000, i == 0, frame));
    if (in[i].reference) ++frame;
    auto& a = std::get<h26x::SampleAssessment>(pictures.back().assessment);
    a.first_slice.poc_lsb = in[i].lsb;
    a.reference = in[i].reference ? h26x::Reference::yes : h26x::Reference::no;
  }
  const auto w = walk(pictures, d);
  ASSERT_EQ(w.written.size(), 8u);
  EXPECT_EQ(h26x_rebuild::display_ranks(w, pictures, d), (std::vector<int64_t>{0, 3, 1, 2, 4, 7, 5, 6}));

  // An IDR picture begins the counts anew: it is shown after everything before it.
  pictures[5] = avc(5000, 1000, true);
  const auto w2 = walk(pictures, d);
  const auto ranks = h26x_rebuild::display_ranks(w2, pictures, d);
  EXPECT_EQ(ranks[5], 5);
}

TEST(H26xFoundOrder, H265CountsBeginAnewAtARestart) {
  auto d = description(PictureCodec::h265);
  h26x::Configuration c;
  c.codec = h26x::Codec::h265;
  h26x::HevcSequenceSet sps;
  sps.poc_lsb_bits = 8;
  c.hevc_sequence_sets.push_back(sps);
  c.hevc_picture_sets.push_back(h26x::HevcPictureSet{});
  d.configuration = c;
  // IDR, TRAIL 1, [break], CRA 40 (restart), TRAIL 42, TRAIL 41 (non-reference).
  std::vector<FoundPicture> pictures = {hevc(0, 1000, 19), hevc(1000, 1000, 1), hevc(90'000, 1000, 21),
                                        hevc(91'000, 1000, 1), hevc(92'000, 1000, 0)};
  pictures[2].follows_on = false;
  const uint32_t lsbs[] = {0, 1, 40, 42, 41};
  for (size_t i = 0; i < pictures.size(); ++i) {
    auto& a = std::get<h26x::SampleAssessment>(pictures[i].assessment);
    a.first_slice.poc_lsb = lsbs[i];
    a.reference = i == 4 ? h26x::Reference::no : h26x::Reference::yes;
  }
  const auto w = walk(pictures, d);
  ASSERT_EQ(w.written.size(), 5u);
  EXPECT_EQ(h26x_rebuild::display_ranks(w, pictures, d), (std::vector<int64_t>{0, 1, 2, 4, 3}));
}

}  // namespace h26x_found_cases
}  // namespace
