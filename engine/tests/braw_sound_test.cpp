// Finding the buffers of sound in the stretches between frames (layouts, padding, the content
// test on real sound in both byte orders, order and bounds of the stretches, one window held
// however long a second claims to be), laying them on the rebuilt time line with the worked
// numbers, and the phase of a profile's sound read from its index.
#include "engine/synthesis/braw_sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/synthesis/audio_phase.h"
#include "support/external_tool.h"
#include "support/gz_fixture.h"
#include "support/memory_source.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "support/sound_stretches.h"

namespace {
namespace braw_sound_cases {

using braw_sound::FoundBuffer;
using braw_sound::Gap;
using braw_sound::Piece;
using test_support::kSoundSecondBytes;
using test_support::MemorySource;
using test_support::SoundPack;

common::Result<braw_sound::Buffers> find(const SoundPack& pack, uint32_t rate = 48'000, uint32_t bytes = 6) {
  const MemorySource source(pack.bytes);
  return braw_sound::find_buffers(source, pack.gaps, rate, bytes);
}

TEST(SineFixture, IsWhatFfmpegWrites) {
  if (!tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed; the committed sound is used as it is";
  const auto made = run_tool(test_support::sine_ffmpeg_arguments());
  ASSERT_TRUE(made);
  const auto committed = load_gz_fixture(test_support::kSineFixture);
  EXPECT_EQ(std::vector<uint8_t>(made->begin(), made->end()), committed);
}

TEST(FindBuffers, JudgesEachStretch) {
  const auto sound = test_support::sine_second(0);
  auto with_byte = [](std::vector<uint8_t> bytes, size_t at) {
    bytes[at] = 1;
    return bytes;
  };
  const auto card = test_support::laid_on_a_card(sound);
  struct Case {
    std::string name;
    std::vector<uint8_t> stretch;
    std::string counted;      // the count it adds to, besides "stretches"
    uint64_t buffer_at = 0;   // for accepted buffers: where the buffer begins in the stretch
  };
  const std::vector<Case> cases = {
      {"one second exactly", sound, "laid_without_padding", 0},
      {"291,840 bytes as on a card", card, "laid_as_on_a_card", 1024},
      {"big-endian sound", test_support::sine_second(1, true), "laid_without_padding", 0},
      // The head is what the length leaves over 4 KiB; the tail then brings the buffer's end to
      // a 4 KiB boundary of the stretch (2,816 bytes after 288,000).
      {"largest head", test_support::padded(sound, 4095, 2816), "laid_as_on_a_card", 4095},
      {"tail only", test_support::padded(sound, 0, 2816), "laid_as_on_a_card", 0},
      {"digital silence", std::vector<uint8_t>(kSoundSecondBytes, 0), "laid_without_padding", 0},
      {"one byte short", std::vector<uint8_t>(sound.begin(), sound.end() - 1), "of_another_size"},
      {"one byte long", test_support::padded(sound, 0, 1), "of_another_size"},
      {"a tail of 4 KiB more", test_support::padded(sound, 0, 2816 + 4096), "of_another_size"},
      {"nonzero head", with_byte(card, 1023), "padding_not_empty"},
      {"nonzero tail", with_byte(card, card.size() - 1), "padding_not_empty"},
      {"random bytes", test_support::pattern_bytes(kSoundSecondBytes, 7), "holding_other_data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundPack pack;
    pack.add(0, std::vector<uint8_t>(100, 0xee));  // other bytes before: offsets are the pack's
    pack.gaps.clear();
    const uint64_t at = pack.add(4, c.stretch);
    auto found = find(pack);
    ASSERT_TRUE(found.ok()) << found.error().text();
    const json::Value counts = json::to_json(found->counts);
    for (const auto& [key, value] : *counts.as_object()) {
      const bool buffer_count = key == "buffers" && (c.counted == "laid_without_padding" || c.counted == "laid_as_on_a_card");
      EXPECT_EQ(*value.as_u64(), key == "stretches" || key == c.counted || buffer_count ? 1u : 0u) << key;
    }
    if (found->counts.buffers == 1) {
      EXPECT_EQ(found->found, (std::vector<FoundBuffer>{{4, at + c.buffer_at}}));
    } else {
      EXPECT_TRUE(found->found.empty());
    }
  }
}

TEST(FindBuffers, StretchesInOrderAndInsideThePack) {
  SoundPack pack;
  pack.add(3, test_support::pattern_bytes(1000));  // refused, yet it sets the order
  pack.add(3, test_support::sine_second(0));
  auto same = find(pack);
  ASSERT_FALSE(same.ok());
  EXPECT_EQ(same.error().text(), "the stretches between the frames are not in their order");

  struct Case {
    std::string name;
    Gap gap;
    std::string error;
  };
  const uint64_t size = kSoundSecondBytes;
  const std::vector<Case> cases = {
      {"overflow", {1, 2, UINT64_MAX - 1}, "a stretch between frames overflows"},
      {"one byte past", {1, size, 1}, "a stretch between frames lies outside the sound pack"},
      {"starts past", {1, 0, size + 1}, "a stretch between frames lies outside the sound pack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundPack p;
    p.add(0, test_support::sine_second(0));
    p.gaps.push_back(c.gap);
    auto r = find(p);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), c.error);
  }
  SoundPack empty_end;
  empty_end.add(0, test_support::sine_second(0));
  empty_end.gaps.push_back({1, 0, size});  // an empty stretch at the very end lies inside
  auto ok = find(empty_end);
  ASSERT_TRUE(ok.ok()) << ok.error().text();
  EXPECT_EQ(ok->counts.stretches, 2u);
  EXPECT_EQ(ok->counts.of_another_size, 1u);
}

TEST(FindBuffers, ReadFailuresAndMomentSizes) {
  SoundPack pack;
  pack.add(0, test_support::laid_on_a_card(test_support::sine_second(0)));
  MemorySource failing(pack.bytes);
  failing.failing_offset = 200'000;
  auto r = braw_sound::find_buffers(failing, pack.gaps, 48'000, 6);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().messages.front().rfind("reading the sound pack at 0x", 0), 0u) << r.error().text();

  for (uint32_t bytes : {0u, 97u}) {
    auto refused = find(pack, 48'000, bytes);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(), "one moment of sound must take 1 to 96 bytes, not " + std::to_string(bytes));
  }
}

// A source of any length whose bytes are noise, remembering the largest read.
class NoiseSource : public source::ReadAt {
 public:
  explicit NoiseSource(uint64_t length) : length_(length) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    largest = std::max<uint64_t>(largest, buffer.size());
    uint64_t state = offset * 0x9E3779B97F4A7C15ull + 1;
    for (auto& b : buffer) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      b = static_cast<uint8_t>(state);
    }
    return common::ok();
  }
  uint64_t len() const override { return length_; }
  mutable uint64_t largest = 0;

 private:
  uint64_t length_;
};

TEST(FindBuffers, HoldsOneWindowHoweverLongASecondClaimsToBe) {
  // A damaged template stating 4,000,000,000 moments per second: one second of 32 channels is
  // 384 GB, and the stretch is as long. Only windows of 4,096 moments are ever read.
  const uint64_t second = uint64_t{4'000'000'000} * 96;
  const NoiseSource pack(second + 4096);
  const std::vector<Gap> gaps = {{0, second, 0}, {1, second + 1024 + 2048, 0}};
  auto r = braw_sound::find_buffers(pack, gaps, 4'000'000'000u, 96);
  ASSERT_TRUE(r.ok()) << r.error().text();
  EXPECT_EQ(r->counts.holding_other_data, 1u);
  EXPECT_EQ(r->counts.padding_not_empty, 1u);
  EXPECT_EQ(pack.largest, 4096u * 96);
}

TEST(NoiseTest, ShortWindowsAndChannels) {
  const auto noise = test_support::pattern_bytes(64 * 6, 3);
  EXPECT_TRUE(braw_sound::window_is_noise(noise, 64, 6));
  // Sound on the second channel alone keeps the window.
  auto mixed = noise;
  for (size_t m = 0; m < 64; ++m) std::memset(mixed.data() + m * 6 + 3, 0, 3);
  EXPECT_FALSE(braw_sound::window_is_noise(mixed, 64, 6));
  // No whole channel: nothing to judge.
  EXPECT_FALSE(braw_sound::window_is_noise(std::vector<uint8_t>(128, 0x55), 64, 2));

  // A last window of fewer than 64 moments is not judged: a second of 4,096 + 63 moments whose
  // tail is noise is accepted, with 64 it is refused.
  for (uint32_t tail : {63u, 64u}) {
    const uint32_t rate = 4096 + tail;
    std::vector<uint8_t> stretch(uint64_t{rate} * 6, 0);
    const auto loud = test_support::pattern_bytes(tail * 6, 9);
    std::copy(loud.begin(), loud.end(), stretch.end() - static_cast<ptrdiff_t>(loud.size()));
    SoundPack pack;
    pack.add(0, stretch);
    auto r = find(pack, rate, 6);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->counts.buffers, tail == 63 ? 1u : 0u) << tail;
  }
}

// ---------------------------------------------------------------------------------------
// Laying out.

synthesize::SoundProfile profile(int64_t lead = 0) { return {48'000, 6, 2'000, lead, false}; }

Piece recorded(uint64_t after, uint64_t offset, uint64_t moments) { return {after, offset, moments}; }
Piece silence(uint64_t after, uint64_t moments) { return {after, std::nullopt, moments}; }

struct Totals {
  uint64_t recorded, silent, before, twice, beyond;
};

void expect_plan(const std::optional<braw_sound::Plan>& plan, uint64_t pictures, const std::vector<Piece>& pieces,
                 Totals t) {
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->pieces, pieces);
  EXPECT_EQ(plan->moments_recorded, t.recorded);
  EXPECT_EQ(plan->moments_silent, t.silent);
  EXPECT_EQ(plan->moments_before_the_first_frame, t.before);
  EXPECT_EQ(plan->moments_held_twice, t.twice);
  EXPECT_EQ(plan->moments_beyond_the_last_frame, t.beyond);
  // The pieces cover the time line exactly.
  uint64_t covered = 0;
  for (const auto& p : plan->pieces) covered += p.moments;
  EXPECT_EQ(covered, pictures * 2'000);
}

TEST(LayOut, WorkedNumbers) {
  // A buffer after frame 23 covers moments 0 to 48,000 exactly.
  expect_plan(braw_sound::lay_out(48, std::vector<FoundBuffer>{{23, 1000}}, profile()), 48,
              {recorded(23, 1000, 48'000), silence(47, 48'000)}, {48'000, 48'000, 0, 0, 0});
  // A buffer after frame 10 begins 26,000 moments before the start.
  expect_plan(braw_sound::lay_out(24, std::vector<FoundBuffer>{{10, 0}}, profile()), 24,
              {recorded(10, 26'000 * 6, 22'000), silence(23, 26'000)}, {22'000, 26'000, 26'000, 0, 0});
  // After frames 23 and 35: the second covers 24,000 to 72,000, half of it taken already.
  expect_plan(braw_sound::lay_out(36, std::vector<FoundBuffer>{{23, 0}, {35, 300'000}}, profile()), 36,
              {recorded(23, 0, 48'000), recorded(35, 300'000 + 144'000, 24'000)}, {72'000, 0, 0, 24'000, 0});
}

TEST(LayOut, DroppedMomentsAndHoles) {
  // Lead -1: the buffer after frame 0 ends at moment 0 and lies wholly before the recording.
  // It is counted once, before the first frame, not also as held twice.
  expect_plan(braw_sound::lay_out(24, std::vector<FoundBuffer>{{0, 0}, {23, 500}}, profile(-1)), 24,
              {recorded(23, 500 + 2'000 * 6, 46'000), silence(23, 2'000)}, {46'000, 2'000, 48'000 + 2'000, 0, 0});
  // Lead 2 near the end: 4,000 moments fall after the last frame; a hole between two buffers
  // is silence after the later one's frame; a buffer past the frames takes no part.
  expect_plan(braw_sound::lay_out(30, std::vector<FoundBuffer>{{0, 0}, {29, 7}, {30, 9}}, profile(2)), 30,
              {recorded(0, 42'000 * 6, 6'000), silence(29, 10'000), recorded(29, 7, 44'000)},
              {50'000, 10'000, 42'000, 0, 4'000});
  // A buffer that adds nothing new is held twice whole.
  expect_plan(braw_sound::lay_out(48, std::vector<FoundBuffer>{{30, 0}, {20, 6}}, profile()), 48,
              {silence(30, 14'000), recorded(30, 0, 48'000), silence(47, 34'000)}, {48'000, 48'000, 0, 48'000, 0});
  // A second shorter than the lead: the buffer after the last frame starts after the last
  // picture ends, so all of it lies beyond and the time line stays exactly covered.
  const synthesize::SoundProfile short_second{1'000, 6, 2'000, 2, false};
  expect_plan(braw_sound::lay_out(5, std::vector<FoundBuffer>{{0, 0}, {4, 6}}, short_second), 5,
              {silence(0, 5'000), recorded(0, 0, 1'000), silence(4, 4'000)}, {1'000, 9'000, 0, 0, 1'000});
}

TEST(LayOut, NoPlan) {
  EXPECT_FALSE(braw_sound::lay_out(48, {}, profile()));
  EXPECT_FALSE(braw_sound::lay_out(48, std::vector<FoundBuffer>{{48, 0}, {0, 0}}, profile(-1)));
  // The closing silence of a recording too long for 64 bits.
  EXPECT_FALSE(braw_sound::lay_out(UINT64_MAX, std::vector<FoundBuffer>{{23, 0}}, profile()));
  // A pack offset past 64 bits.
  EXPECT_FALSE(braw_sound::lay_out(24, std::vector<FoundBuffer>{{10, UINT64_MAX - 10}}, profile()));
}

// ---------------------------------------------------------------------------------------
// The phase of a profile's sound.

namespace mb = movie_builder;

sample_table::SampleTableReport tables_of(const std::vector<uint8_t>& bytes) {
  const MemorySource source(bytes);
  auto atoms = container::parse_atoms(source, 12, 100'000);
  EXPECT_TRUE(atoms.ok());
  auto tables = sample_table::parse_sample_tables(source, atoms->atoms, 1'000'000);
  EXPECT_TRUE(tables.ok());
  return *tables;
}

TEST(ProfilePhase, ReadFromTheIndex) {
  struct Case {
    uint32_t pictures_before_chunk;
    uint32_t chunk_moments;
    std::optional<int64_t> phase;
  };
  const std::vector<Case> cases = {
      {24, 48'000, 0}, {23, 48'000, 1}, {22, 48'000, 2}, {21, 48'000, std::nullopt},
      {25, 48'000, -1}, {24, 47'000, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pictures_before_chunk);
    mb::ReferenceClipSpec spec;
    spec.frames.resize(27);
    spec.sound.front().pictures_per_chunk = c.pictures_before_chunk;
    spec.sound.front().chunk_samples = {c.chunk_moments};
    const auto report = tables_of(mb::braw_movie(mb::reference_clip(spec)).bytes);
    const auto& video = report.tracks.at(0);
    const auto& sound = report.tracks.at(1);
    ASSERT_TRUE(video.is_braw_video);
    ASSERT_EQ(sound.handler_type, "soun");
    const auto& chunk = sound.compact_chunks.at(0);
    auto phase = audio::infer_profile_audio_phase(video.samples, {chunk.offset, chunk.first_sample_index, chunk.sample_count},
                                                  2'000);
    if (c.phase) {
      ASSERT_TRUE(phase.ok()) << phase.error().text();
      EXPECT_EQ(phase->phase, *c.phase);
      EXPECT_EQ(phase->last_picture_before_chunk, c.pictures_before_chunk - 1);
      EXPECT_EQ(phase->chunk_moments, c.chunk_moments);
    } else {
      EXPECT_FALSE(phase.ok());
    }
  }
}

TEST(ProfilePhase, Refusals) {
  const std::vector<sample_table::IndexedSample> pictures = {{0, 100, 0, 50, 1}, {1, 150, 0, 50, 1}, {2, 150, 0, 0, 1}};
  // Equal offsets: the later in the list wins.
  auto later = audio::infer_profile_audio_phase(pictures, {200, 0, 8'000}, 2'000);
  ASSERT_TRUE(later.ok());
  EXPECT_EQ(later->last_picture_before_chunk, 2u);
  EXPECT_EQ(later->phase, 1);
  EXPECT_FALSE(audio::infer_profile_audio_phase(pictures, {200, 1, 8'000}, 2'000).ok());  // not the sound's start
  EXPECT_FALSE(audio::infer_profile_audio_phase(pictures, {200, 0, 0}, 2'000).ok());
  EXPECT_FALSE(audio::infer_profile_audio_phase(pictures, {200, 0, 8'000}, 0).ok());
  EXPECT_FALSE(audio::infer_profile_audio_phase(pictures, {120, 0, 8'000}, 2'000).ok());  // nothing ends before
  const std::vector<sample_table::IndexedSample> wrapping = {{0, UINT64_MAX - 1, 0, 50, 1}};
  EXPECT_FALSE(audio::infer_profile_audio_phase(wrapping, {UINT64_MAX, 0, 2'000}, 2'000).ok());
}

}  // namespace braw_sound_cases
}  // namespace
