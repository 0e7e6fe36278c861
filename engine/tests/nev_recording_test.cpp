// Reading NEV recordings: the head and its tracks, frames judged by their codestream, the search
// for frame heads, chunks of sound as laid, the follower through damage, and the survey.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/rebuild/nev/nev_rebuild.h"
#include "engine/tests/support/memory_source.h"
#include "engine/tests/support/nev_builder.h"

namespace {
namespace nev_recording_cases {

using Bytes = std::vector<uint8_t>;
using nev_rebuild::StepKind;
using test_support::MemorySource;

// Writes `v` big-endian, as atoms store their numbers: 4,100 becomes 00 00 10 04. Nothing checks
// the range, so four bytes must exist from `at` on.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Where an atom of `type` first begins inside [from, to) of `bytes`, found by its type.
size_t atom_at(const Bytes& b, std::string_view type, size_t from = 0) {
  // An atom's type stands 4 bytes behind its start, after the size, so the search begins there and
  // steps back by 4 on a match. It compares plain bytes and knows nothing of nesting: the first
  // match wins. When there is none the test fails and 0 comes back.
  for (size_t i = from + 4; i + 4 <= b.size(); ++i)
    if (std::memcmp(b.data() + i, type.data(), 4) == 0) return i - 4;
  ADD_FAILURE() << "no " << type;
  return 0;
}

// The result has two layers that the tests tell apart: an error for a failed read or for tracks
// that are not known, and an empty optional when no usable head is there.
nev_rebuild::Result<std::optional<nev_rebuild::Head>> head_of(const Bytes& bytes) {
  const MemorySource source(bytes);
  return nev_rebuild::head_of(source, 0, bytes.size(), crm_rebuild::HeaderBasis::own);
}

TEST(NevFrames, JudgedByTheLengthsInsideTheCodestream) {
  const Bytes whole = nev_builder::frame_bytes(4'096, 1920, 1080, 3);
  const auto picture = nev_rebuild::frame_holds(whole);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 1920u);
  EXPECT_EQ(picture->height, 1080u);

  struct Case {
    const char* name;
    Bytes frame;
  };
  std::vector<Case> cases;
  // Each change works on a fresh copy of the good frame, so every case differs from a frame that
  // holds by that one change alone.
  auto changed = [&](const char* name, auto change) {
    Bytes f = whole;
    change(f);
    cases.push_back({name, f});
  };
  changed("last two bytes not FF 11", [](Bytes& f) { f[f.size() - 1] = 0x12; });
  // In the built frame a slice head of 6 bytes starts at 78, and the precinct behind it opens with
  // its length, whose third byte is the lowest. One more or one less there makes the following
  // piece be looked for a byte away from where it is.
  changed("a precinct one byte too long", [](Bytes& f) { ++f[78 + 6 + 2]; });
  changed("a precinct one byte short", [](Bytes& f) { --f[78 + 6 + 2]; });
  // The frame is 4,096 bytes long, so its head and its real length disagree by 4.
  changed("head says another size", [](Bytes& f) { put32(f, 0, 4'100); });
  changed("codestream length off by one", [](Bytes& f) { ++f[38 + 7]; });
  changed("no start of codestream", [](Bytes& f) { f[37] = 0x11; });
  changed("weights table gone", [](Bytes& f) { f[67] = 0x16; });
  changed("slice numbered 1 first", [](Bytes& f) { f[78 + 5] = 1; });
  // A box counts its own 8-byte head in its size, so 4 is less than any box can have.
  changed("a box of 4 bytes", [](Bytes& f) { put32(f, 20, 4); });
  changed("cut by one byte", [](Bytes& f) { f.pop_back(); });
  Bytes small = nev_builder::frame_bytes(1'024, 64, 32, 1);
  EXPECT_TRUE(nev_rebuild::frame_holds(small));
  small.pop_back();
  // The head is set to the shorter length as well, so that this case does not merely repeat the
  // one where head and length disagree.
  put32(small, 0, 1'023);
  cases.push_back({"1,023 bytes", small});
  for (const Case& c : cases) EXPECT_FALSE(nev_rebuild::frame_holds(c.frame)) << c.name;

  // Zeros inside a precinct's data leave every length alone: not seen.
  Bytes zeros = whole;
  std::fill(zeros.begin() + 200, zeros.begin() + 900, 0);
  EXPECT_TRUE(nev_rebuild::frame_holds(zeros));
}

TEST(NevFrames, TheSearchFindsHeadsAcrossWindowsAndReportsFailedReads) {
  // A head straddling the first 4 MiB window's end, and one of another size before it.
  Bytes bytes(9 << 20, 0x5A);
  // Only the first 16 bytes of each frame are put in. That is all the search looks at; whether the
  // frame behind a head holds is judged elsewhere.
  const Bytes other = nev_builder::frame_bytes(2'048, 16, 16, 1);
  std::copy(other.begin(), other.begin() + 16, bytes.begin() + 1'000);
  // For a search that begins at 2,000, the first window ends 7 bytes into this head and the other
  // 9 lie beyond it.
  const size_t straddling = 2'000 + nev_rebuild::kSearchWindowBytes - 7;
  const Bytes frame = nev_builder::frame_bytes(4'096, 16, 16, 2);
  std::copy(frame.begin(), frame.begin() + 16, bytes.begin() + straddling);
  MemorySource source(bytes);

  auto any = nev_rebuild::next_frame(source, 0, bytes.size(), std::nullopt);
  ASSERT_TRUE(any.ok());
  ASSERT_TRUE(*any);
  EXPECT_EQ((*any)->position, 1'000u);
  EXPECT_EQ((*any)->size, 2'048u);
  // With a size given, the head at 1,000 is passed over, since it says 2,048.
  auto sized = nev_rebuild::next_frame(source, 0, bytes.size(), 4'096);
  ASSERT_TRUE(sized.ok() && *sized);
  EXPECT_EQ((*sized)->position, straddling);
  // Not before the start, and only with its 16 bytes inside the stretch.
  EXPECT_FALSE(*nev_rebuild::next_frame(source, 1'001, straddling + 15, std::nullopt));
  // The keep-going test stops the search after a full window.
  EXPECT_FALSE(*nev_rebuild::next_frame(source, 2'000, bytes.size(), 4'096,
                                        [](uint64_t) { return false; }));

  // The failing byte lies 100 past the end of the first window, so that window is read well and
  // the second read is the one that fails.
  source.failing_offset = 2'000 + nev_rebuild::kSearchWindowBytes + 100;
  auto failed = nev_rebuild::next_frame(source, 2'000, bytes.size(), 4'096);
  ASSERT_FALSE(failed.ok());
  // The second window starts 16 bytes before the first one ends, so that a head across the border
  // is seen whole: 2,000 + 4 MiB - 16 is 0x4007c0.
  EXPECT_EQ(failed.error().messages.front(), "reading the source at 0x4007c0");
}

TEST(NevHead, ReadsTheTracksAndThePattern) {
  nev_builder::Spec spec;
  // The chunk offsets are read from the 64-bit table here; the default recording has them in
  // "stco".
  spec.co64 = true;
  spec.samples_per_chunk = 3'200;
  const auto r = nev_builder::build(spec);
  const auto read = head_of(r.bytes);
  ASSERT_TRUE(read.ok()) << read.error().error.text();
  ASSERT_TRUE(*read);
  const auto& h = **read;
  EXPECT_EQ(h.width, 1920u);
  EXPECT_EQ(h.height, 1080u);
  EXPECT_EQ(h.frame_size, 4'096u);
  EXPECT_EQ(h.picture_sample_count, 12u);
  EXPECT_EQ(h.picture_timescale, 24'000u);
  EXPECT_EQ(h.frame_duration, 1'001u);
  EXPECT_EQ(h.mdat_offset, r.mdat);
  EXPECT_EQ(h.first_picture_chunk, r.frames[0].position);
  ASSERT_TRUE(h.sound);
  EXPECT_EQ(h.sound->sample_size, 6u);
  EXPECT_EQ(h.sound->first_chunk_samples, 3'200u);
  EXPECT_EQ(h.sound->chunks.size(), r.sound.size());
  const auto pattern = nev_rebuild::pattern_of(h, 0);
  // At 48 kHz and 24000/1001 frames a second a frame lasts 2,002 samples. A chunk of 3,200 samples
  // is about 1.6 frames and counts as 2; one of 1,600 is about 0.8 and counts as 1.
  EXPECT_EQ(pattern.frames_per_chunk, 2u);
  EXPECT_EQ(r.frames_per_chunk, 2u);

  // 48 kHz, 1,600 samples a chunk, 24000/1001 frames a second: one frame a chunk.
  const auto one = head_of(nev_builder::build(nev_builder::Spec{}).bytes);
  ASSERT_TRUE(one.ok() && *one);
  EXPECT_EQ(nev_rebuild::pattern_of(**one, 0).frames_per_chunk, 1u);
  // Without sound nothing of sound is followed.
  nev_builder::Spec silent;
  silent.sound = false;
  const auto quiet = head_of(nev_builder::build(silent).bytes);
  ASSERT_TRUE(quiet.ok() && *quiet);
  EXPECT_FALSE(nev_rebuild::pattern_of(**quiet, 0).has_sound());
}

TEST(NevHead, DamagedOrUnmeasuredHeads) {
  // The two outcomes differ in kind: `no_head` is a successful read with nothing in it,
  // `unknown_tracks` is an error with a reason.
  enum class Expect { no_head, unknown_tracks };
  struct Case {
    const char* name;
    nev_builder::Spec spec;
    std::function<void(Bytes&)> change;
    Expect expect;
  };
  nev_builder::Spec base;
  nev_builder::Spec v1 = base;
  v1.mvhd_version = 1;
  nev_builder::Spec timecode = base;
  timecode.timecode_track = true;
  nev_builder::Spec pairs = base;
  pairs.picture_chunk_samples = 2;
  nev_builder::Spec close = base;
  // With a room of 8 the first picture directly follows the "mdat" head. Moving the offsets back
  // by 4 then puts it inside that head, where no picture can be.
  close.mdat_room = 8;
  // The edits count from the start of a table atom: its size, type and version with flags take 12
  // bytes, the number of entries stands at 12 and the first entry at 16. In "stsc" that entry
  // opens with its first chunk, which counts from 1.
  const std::vector<Case> cases = {
      {"brand not niko", base, [](Bytes& b) { b[8] = 'N'; }, Expect::no_head},
      {"no moov before mdat", base, [](Bytes& b) { std::memcpy(b.data() + atom_at(b, "moov") + 4, "abcd", 4); },
       Expect::no_head},
      {"mvhd version 1", v1, {}, Expect::unknown_tracks},
      {"a timecode track", timecode, {}, Expect::unknown_tracks},
      {"a picture chunk of two samples", pairs, {}, Expect::unknown_tracks},
      {"first picture chunk 4 bytes behind mdat", close,
       [](Bytes& b) {
         // Every chunk offset of the picture track moved 4 bytes back.
         const size_t stco = atom_at(b, "stco");
         const uint32_t n = (uint32_t{b[stco + 12]} << 24) | (b[stco + 13] << 16) | (b[stco + 14] << 8) | b[stco + 15];
         // All offsets move by the same 4 bytes, so the distances between the chunks stay right
         // and only their place behind "mdat" is wrong.
         for (uint32_t i = 0; i < n; ++i) {
           const size_t at = stco + 16 + 4 * i;
           const uint32_t v = (uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
           put32(b, at, v - 4);
         }
       },
       Expect::no_head},
      {"stsc first chunk 0", base, [](Bytes& b) { put32(b, atom_at(b, "stsc") + 16, 0); }, Expect::no_head},
      {"stsc first chunk past the count", base,
       [](Bytes& b) { put32(b, atom_at(b, "stsc") + 16, 1'000); }, Expect::no_head},
      {"stco count past its atom", base, [](Bytes& b) { put32(b, atom_at(b, "stco") + 12, 0x4000'0000); },
       Expect::no_head},
      {"index zeroed", base, [](Bytes& b) { std::fill(b.begin() + atom_at(b, "moov"), b.begin() + atom_at(b, "mdat"), 0); },
       Expect::no_head},
  };
  for (const Case& c : cases) {
    auto r = nev_builder::build(c.spec);
    // Cases that differ by their spec alone have an empty function, and calling one would throw.
    if (c.change) c.change(r.bytes);
    const auto read = head_of(r.bytes);
    if (c.expect == Expect::no_head) {
      ASSERT_TRUE(read.ok()) << c.name;
      EXPECT_FALSE(*read) << c.name;
    } else {
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_EQ(read.error().reason, nev_rebuild::NothingToRebuild::unknown_tracks) << c.name;
    }
  }

  // A failed read of the index is a failure with its context.
  const auto r = nev_builder::build(base);
  MemorySource source(r.bytes);
  source.failing_offset = r.index.position + 100;
  const auto failed = nev_rebuild::head_of(source, 0, r.bytes.size(), crm_rebuild::HeaderBasis::own);
  ASSERT_FALSE(failed.ok());
  // A reason is given when the recording itself cannot be rebuilt. A source that fails to read
  // leaves it empty, which lets a caller tell the two apart.
  EXPECT_FALSE(failed.error().reason);
  EXPECT_EQ(failed.error().error.messages.front(), "reading what stands before the media");
}

TEST(NevSound, AChunkStandsAsLaidOnlyBehindAFrameWithItsZeros) {
  const auto r = nev_builder::build(nev_builder::Spec{});
  MemorySource source(r.bytes);
  const auto& chunk = r.sound[0];
  const uint64_t end = r.bytes.size();
  EXPECT_TRUE(nev_rebuild::stands_as_laid(source, 0, 4'096, chunk.position, chunk.size, end));
  // The trailing zeros overwritten.
  auto damaged = r;
  nev_builder::fill(damaged, chunk.position + chunk.size + 3, 1, 0x77);
  MemorySource changed(damaged.bytes);
  EXPECT_FALSE(nev_rebuild::stands_as_laid(changed, 0, 4'096, chunk.position, chunk.size, end));
  // Not after the end of a frame.
  auto moved = r;
  // The byte before the chunk is the last one of the frame in front, the 11 of its closing FF 11.
  // Changing it takes away the sign that a frame ended here.
  nev_builder::fill(moved, chunk.position - 1, 1, 0x10);
  MemorySource unmarked(moved.bytes);
  EXPECT_FALSE(nev_rebuild::stands_as_laid(unmarked, 0, 4'096, chunk.position, chunk.size, end));
  // A chunk reaching the stretch end stands.
  EXPECT_TRUE(nev_rebuild::stands_as_laid(source, 0, 4'096, chunk.position, chunk.size, chunk.position + chunk.size));
}

struct Walk {
  std::string kinds;  // one letter per step: F frame, f frame that does not hold, L laid, S/s sound, G gap
  // Where the follower stopped.
  uint64_t end = 0;
};

// Follows the recording from its first frame and writes the steps down as letters, so that a whole
// walk can be compared as one string. An `end` of 0 means the end of the bytes, and a `limit` of 0
// sets no limit.
nev_rebuild::Result<Walk> walk(const nev_builder::Recording& r, bool own_map, uint64_t limit = 0,
                               uint64_t end = 0) {
  MemorySource source(r.bytes);
  const auto head = head_of(r.bytes);
  nev_builder::Recording intact = r;
  // The pattern comes from the head as built, even where the test damaged it.
  nev_rebuild::Pattern pattern;
  pattern.frame_size = static_cast<uint32_t>(r.frames[0].size);
  pattern.frames_per_chunk = r.frames_per_chunk;
  // Without sound there are no sample counts to take the first of, so the pattern gets 0 for
  // samples and for their size, and no sound is followed.
  pattern.samples_per_chunk = r.sound_samples.empty() ? 0 : r.sound_samples[0];
  pattern.sample_bytes = r.frames_per_chunk ? 6 : 0;
  nev_rebuild::SoundMap map;
  // Left empty unless the case asks for the index's map and the head can be read; the follower
  // then goes by the pattern alone.
  if (own_map && head.ok() && *head) map = nev_rebuild::sound_map_of(**head, 0);
  const auto followed = TRY(nev_rebuild::follow(source, end ? end : r.bytes.size(), pattern,
                                                r.frames[0].position, true, &map, limit));
  Walk w;
  w.end = followed.end;
  for (const auto& s : followed.steps) {
    switch (s.kind) {
      // A frame whose head is there but whose codestream is not right keeps its place as a small
      // f. Only a frame whose head is lost turns into L or G.
      case StepKind::frame: w.kinds += s.holds ? 'F' : 'f'; break;
      case StepKind::laid_frame: w.kinds += 'L'; break;
      case StepKind::sound: w.kinds += s.holds ? 'S' : 's'; break;
      case StepKind::skipped: w.kinds += 'G'; break;
    }
  }
  return w;
}

TEST(NevFollow, FramesAndSoundThroughDamage) {
  nev_builder::Spec silent;
  silent.sound = false;
  silent.frames = 8;
  nev_builder::Spec two;  // two frames a chunk of 3,200 samples
  two.samples_per_chunk = 3'200;
  two.frames = 6;
  struct Case {
    const char* name;
    nev_builder::Spec spec;
    std::function<void(nev_builder::Recording&)> damage;
    bool own_map;
    std::string kinds;
  };
  const std::vector<Case> cases = {
      {"whole, no sound", silent, {}, false, "FFFFFFFF"},
      {"a damaged frame", silent, [](auto& r) { nev_builder::damage_frame(r, 2); }, false, "FFfFFFFF"},
      {"three heads overwritten: laid out", silent,
       [](auto& r) {
         // Overwriting 16 bytes takes away the head only. The next head found is exactly 3 × 4,096
         // = 12,288 bytes after the last good frame, so three frames are laid out between them.
         for (size_t i = 2; i < 5; ++i) nev_builder::fill(r, r.frames[i].position, 16, 0x33);
       },
       false, "FFLLLFFF"},
      {"a stretch that does not land: one gap", silent,
       [](auto& r) {
         nev_builder::fill(r, r.frames[2].position, 16, 0x33);
         // The erased 100 bytes take the head of frame 3 with them. From frame 2 to the head of
         // frame 4 it is now 8,192 - 100 = 8,092 bytes, which is not a whole number of frames, so
         // the stretch becomes one gap and four frames follow.
         r.bytes.erase(r.bytes.begin() + static_cast<long>(r.frames[3].position),
                       r.bytes.begin() + static_cast<long>(r.frames[3].position + 100));
       },
       false, "FFGFFFF"},
      {"whole with sound, by the pattern", two, {}, false, "FFSFFSFFS"},
      {"whole with sound, by the index's map", two, {}, true, "FFSFFSFFS"},
      {"zeros after a chunk overwritten", two,
       [](auto& r) { nev_builder::fill(r, r.sound[1].position + r.sound[1].size, 1, 9); }, false,
       "FFSFFsFFS"},
      {"a frame head lost between chunks: laid out with its chunk", two,
       [](auto& r) { nev_builder::fill(r, r.frames[2].position, 16, 0x33); }, false, "FFSLFSFFS"},
  };
  for (const Case& c : cases) {
    auto r = nev_builder::build(c.spec);
    if (c.damage) c.damage(r);
    const auto w = walk(r, c.own_map);
    ASSERT_TRUE(w.ok()) << c.name << ": " << w.error().error.text();
    EXPECT_EQ(w->kinds, c.kinds) << c.name;
  }

  // Cut after 1 of 2 frames of a chunk: the last chunk is short and stands when its padded end
  // reaches the end.
  nev_builder::Spec five = two;
  five.frames = 5;
  auto r = nev_builder::build(five);
  ASSERT_EQ(r.sound_samples.back(), 1'600u);
  // Cuts right behind the last samples, so the zeros that would follow the chunk are gone.
  const uint64_t cut = r.sound.back().position + r.sound.back().size;
  r.bytes.resize(cut);
  MemorySource source(r.bytes);
  // Behind the first field stand the frame size, the frames and the samples of a chunk, and the
  // bytes of a sample. No map is passed below, so the short last chunk has to be worked out from
  // these alone.
  nev_rebuild::Pattern pattern{0, 4'096, 2, 3'200, 6};
  const auto followed = nev_rebuild::follow(source, cut, pattern, r.frames[0].position, true, nullptr, 0);
  ASSERT_TRUE(followed.ok());
  std::string kinds;
  for (const auto& step : followed->steps) kinds += std::to_string(static_cast<int>(step.kind));
  // 0 is a frame and 2 is sound: two frames and a chunk, twice, then one frame with its chunk of
  // half the samples.
  ASSERT_EQ(kinds, "00200202");
  EXPECT_EQ(followed->steps.back().kind, StepKind::sound);
  EXPECT_EQ(followed->steps.back().samples, 1'600u);
  EXPECT_EQ(followed->end, cut);
}

TEST(NevFollow, EveryFramePieceCountsAgainstTheLimit) {
  nev_builder::Spec silent;
  silent.sound = false;
  silent.frames = 20;
  auto r = nev_builder::build(silent);
  // Exactly as many frames as the limit are still allowed; the error comes with the first one past
  // it.
  ASSERT_TRUE(walk(r, false, 20).ok());
  const auto eleven = walk(r, false, 10);
  ASSERT_FALSE(eleven.ok());
  EXPECT_EQ(eleven.error().error.text(), "more than 10 frames: the recording is longer than the limit allows");
  // Ten heads overwritten: ten frames read, ten laid out; together past 15.
  for (size_t i = 5; i < 15; ++i) nev_builder::fill(r, r.frames[i].position, 16, 0x33);
  const auto laid = walk(r, false, 15);
  ASSERT_FALSE(laid.ok());
  EXPECT_EQ(laid.error().error.text(), "more than 15 frames: the recording is longer than the limit allows");

  // A frame that cannot be read after its head was seen.
  auto whole = nev_builder::build(silent);
  MemorySource source(whole.bytes);
  // The failing byte is 100 into frame 3, behind its 16-byte head, so the search finds the frame
  // and the read of the whole of it fails.
  source.failing_offset = whole.frames[3].position + 100;
  nev_rebuild::Pattern pattern{0, 4'096, 0, 0, 0};
  const auto failed = nev_rebuild::follow(source, whole.bytes.size(), pattern, whole.frames[0].position, true, nullptr, 0);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().messages.front(), "reading a frame at 0x" + crm_rebuild::hex_of(whole.frames[3].position));
}

TEST(NevSurvey, CountsFramesByTheirHeadsWithinTheDeadline) {
  const auto far = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto r = nev_builder::build(nev_builder::Spec{});
  MemorySource source(r.bytes);
  auto s = nev_rebuild::survey(source, far);
  ASSERT_TRUE(s.ok() && *s);
  EXPECT_EQ((*s)->frames, 12u);
  EXPECT_TRUE((*s)->index_read);
  ASSERT_TRUE((*s)->frame_rate);
  EXPECT_EQ((*s)->frame_rate->numerator, 24'000u);
  EXPECT_EQ((*s)->frame_rate->denominator, 1'001u);
  EXPECT_FALSE((*s)->cut_short);
  // Frames are counted by their heads only: a damaged frame still counts.
  nev_builder::damage_frame(r, 4);
  // The frame rate comes from the index, so it goes away with it, while the count of 12 rests on
  // the frame heads and stays.
  nev_builder::zero_index(r);
  MemorySource no_index(r.bytes);
  s = nev_rebuild::survey(no_index, far);
  ASSERT_TRUE(s.ok() && *s);
  EXPECT_FALSE((*s)->index_read);
  EXPECT_FALSE((*s)->frame_rate);
  EXPECT_EQ((*s)->frames, 12u);
  // A passed deadline ends the walk early.
  s = nev_rebuild::survey(source, std::chrono::steady_clock::now() - std::chrono::seconds(1));
  ASSERT_TRUE(s.ok() && *s);
  EXPECT_TRUE((*s)->cut_short);
  // No frame at all.
  MemorySource nothing(Bytes(100'000, 0x44));
  s = nev_rebuild::survey(nothing, far);
  // Bytes without a frame give an ok but empty result, apart from a failed read.
  ASSERT_TRUE(s.ok());
  EXPECT_FALSE(*s);
}

}  // namespace nev_recording_cases
}  // namespace
