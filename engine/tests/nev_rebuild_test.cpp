// The NEV rebuild: how frames and sound are planned around damage, the index written again, the
// layout of the new file, and the reasons that write nothing.
#include <gtest/gtest.h>

#include "engine/rebuild/nev/nev_rebuild.h"
#include "engine/tests/support/memory_sink.h"
#include "engine/tests/support/memory_source.h"
#include "engine/tests/support/nev_builder.h"

namespace {
namespace nev_rebuild_cases {

using Bytes = std::vector<uint8_t>;
using nev_builder::Recording;
using nev_rebuild::NothingToRebuild;
using test_support::MemorySink;
using test_support::MemorySource;

// The outcome of one rebuild next to what reached the sink, so a test can check the reason for a
// failure and, with it, that nothing was written.
struct Rebuilt {
  nev_rebuild::Result<nev_rebuild::RebuildSummary> summary;
  Bytes bytes;
};

// Runs the rebuild over the whole recording, from 0 to its last byte. The byte limit stays at the
// request's default, so the one test that needs it builds its own request.
Rebuilt rebuild(const Recording& r, const Recording* reference = nullptr, bool only_if_damaged = false,
                uint64_t frame_limit = 1'000'000) {
  MemorySource source(r.bytes);
  // The request keeps plain pointers to both sources, so the reference source is held here, in the
  // function's own scope, and outlives the call to the rebuild.
  std::optional<MemorySource> ref;
  if (reference) ref.emplace(reference->bytes);
  nev_rebuild::Request request;
  request.source = &source;
  request.end = r.bytes.size();
  request.reference = ref ? &*ref : nullptr;
  request.frame_limit = frame_limit;
  request.only_if_damaged = only_if_damaged;
  MemorySink sink;
  auto summary = nev_rebuild::rebuild(request, sink);
  // The sink's bytes are handed back on failure too; the tests of the reasons rely on this to see
  // that the output stayed empty.
  return {std::move(summary), Bytes(sink.bytes.begin(), sink.bytes.end())};
}

// Cuts frame `i` out of the recording as its bytes stand now, so take it from an undamaged frame
// when it serves as the expected picture. The positions are those noted by the builder: inserting
// or erasing bytes does not move them. An index past the last frame throws.
Bytes frame_of(const Recording& r, size_t i) {
  const auto& f = r.frames.at(i);
  return Bytes(r.bytes.begin() + static_cast<long>(f.position), r.bytes.begin() + static_cast<long>(f.position + f.size));
}

// The rebuilt file read back by our own readers: its head and its followed steps.
struct ReadBack {
  nev_rebuild::Head head;
  nev_rebuild::Followed followed;
};
ReadBack read_back(const Bytes& bytes) {
  MemorySource source(bytes);
  auto head = nev_rebuild::head_of(source, 0, bytes.size(), crm_rebuild::HeaderBasis::own);
  EXPECT_TRUE(head.ok() && *head);
  // After a failed expectation an empty result goes back instead of a dereference of nothing. The
  // test then runs on, and its later checks on counts and pictures fail too.
  if (!head.ok() || !*head) return {};
  const auto map = nev_rebuild::sound_map_of(**head, 0);
  // The walk starts at the first picture chunk the new index names, so a wrong offset there shows
  // up as steps that are missing or do not hold. The closing 0 is the frame limit and sets none.
  auto followed = nev_rebuild::follow(source, bytes.size(), nev_rebuild::pattern_of(**head, 0),
                                      (*head)->first_picture_chunk, true, &map, 0);
  EXPECT_TRUE(followed.ok());
  return {**head, followed.ok() ? *followed : nev_rebuild::Followed{}};
}

// Pictures are numbered from 0 over the steps of kind `frame` alone; sound between them is passed
// over. The length comes from the head that was read back, not from the step. A number past the
// last picture fails the test and gives empty bytes.
Bytes picture_at(const Bytes& out, const ReadBack& back, size_t picture) {
  size_t seen = 0;
  for (const auto& s : back.followed.steps) {
    if (s.kind != nev_rebuild::StepKind::frame) continue;
    // The count is compared before it goes up: for picture 2 the frames seen as 0 and 1 are passed
    // and the third is copied.
    if (seen++ == picture)
      return Bytes(out.begin() + static_cast<long>(s.position),
                   out.begin() + static_cast<long>(s.position + back.head.frame_size));
  }
  ADD_FAILURE() << "no picture " << picture;
  return {};
}

TEST(NevRebuild, WithoutSoundADamagedFrameIsLeftOutInOneExactGap) {
  nev_builder::Spec spec;
  spec.sound = false;
  spec.frames = 8;
  Recording r = nev_builder::build(spec);
  nev_builder::damage_frame(r, 2);
  const auto out = rebuild(r);
  ASSERT_TRUE(out.summary.ok()) << out.summary.error().error.text();
  const auto& s = *out.summary;
  EXPECT_EQ(s.frames.found, 7u);
  EXPECT_EQ(s.frames.kept, 7u);
  // Without sound the bad frame is dropped from the output, so it counts as missing and not as
  // damaged. With sound it is the other way round, as the next test shows.
  EXPECT_EQ(s.frames.damaged, 0u);
  EXPECT_EQ(s.frames.missing, 1u);
  ASSERT_EQ(s.gaps.size(), 1u);
  // Output frames count from 0: frames 0 and 1 are kept, so the gap follows number 1. Its source
  // range runs from the start of frame 2 to the start of frame 3, which is one frame exactly.
  EXPECT_EQ(s.gaps[0].after_output_frame, 1u);
  EXPECT_TRUE(s.gaps[0].exact);
  EXPECT_EQ(s.gaps[0].source_start, r.frames[2].position);
  EXPECT_EQ(s.gaps[0].source_end, r.frames[3].position);
  EXPECT_TRUE(s.other_tracks.empty());
  EXPECT_EQ(s.output.size_bytes, out.bytes.size());
  EXPECT_EQ(s.limitations.size(), 2u);

  const auto back = read_back(out.bytes);
  EXPECT_EQ(back.head.picture_sample_count, 7u);
  ASSERT_EQ(back.followed.steps.size(), 7u);
  for (const auto& step : back.followed.steps) EXPECT_TRUE(step.holds);
  // With frame 2 left out, the source's frame 3 moves up to be picture 2 of the output.
  EXPECT_EQ(picture_at(out.bytes, back, 2), frame_of(r, 3));
}

TEST(NevRebuild, WithSoundAFrameIsShownAsTheOneBeforeAndSoundStays) {
  Recording r = nev_builder::build(nev_builder::Spec{});  // one frame a chunk
  ASSERT_EQ(r.frames_per_chunk, 1u);
  nev_builder::damage_frame(r, 5);
  const auto out = rebuild(r);
  ASSERT_TRUE(out.summary.ok()) << out.summary.error().error.text();
  const auto& s = *out.summary;
  EXPECT_EQ(s.frames.found, 12u);
  // The twelfth picture is still written, as a repeat of its neighbour. That keeps twelve pictures
  // against twelve chunks of sound, so nothing after the damage shifts in time and no gap is
  // listed.
  EXPECT_EQ(s.frames.kept, 11u);
  EXPECT_EQ(s.frames.damaged, 1u);
  EXPECT_EQ(s.frames.missing, 0u);
  EXPECT_TRUE(s.gaps.empty());
  ASSERT_EQ(s.other_tracks.size(), 1u);
  EXPECT_EQ(s.other_tracks[0].handler, "soun");
  EXPECT_EQ(s.other_tracks[0].chunks, 12u);
  // Each of the 12 chunks holds 1,600 samples of 6 bytes, 9,600 bytes, which makes 115,200 in all.
  EXPECT_EQ(s.other_tracks[0].bytes, 12u * 1'600 * 6);
  EXPECT_EQ(s.other_tracks[0].written_anew_bytes, 0u);
  EXPECT_EQ(s.limitations.size(), 3u);
  // The whole file's bytes are the recording's own but for picture 5.
  const auto back = read_back(out.bytes);
  EXPECT_EQ(picture_at(out.bytes, back, 5), frame_of(r, 4));
  EXPECT_EQ(picture_at(out.bytes, back, 6), frame_of(r, 6));
  // Compares the first 100 bytes from the first picture chunk with the start of the recording's
  // frame 0, so a shift of the media's start by even one byte is noticed.
  const std::string_view media(reinterpret_cast<const char*>(out.bytes.data()) + back.head.first_picture_chunk, 100);
  EXPECT_EQ(media, std::string_view(reinterpret_cast<const char*>(r.bytes.data()) + r.frames[0].position, 100));
}

TEST(NevRebuild, ASoundChunkThatDoesNotStandGivesSilenceToTheFramesBeforeIt) {
  Recording r = nev_builder::build(nev_builder::Spec{});
  // Only one byte, 10 past the end of chunk 3, is changed. The samples themselves are untouched;
  // it is the broken run of zeros behind them that makes the chunk not stand.
  nev_builder::fill(r, r.sound[3].position + r.sound[3].size + 10, 1, 0x55);
  const auto out = rebuild(r);
  ASSERT_TRUE(out.summary.ok()) << out.summary.error().error.text();
  const auto& s = *out.summary;
  EXPECT_EQ(s.frames.found, 12u);
  EXPECT_EQ(s.frames.kept, 12u);
  ASSERT_EQ(s.other_tracks.size(), 1u);
  EXPECT_EQ(s.other_tracks[0].chunks, 12u);
  // One chunk of silence, 9,600 bytes, is written anew. It still counts among the 12 chunks, so
  // the sound keeps its length.
  EXPECT_EQ(s.other_tracks[0].written_anew_bytes, 1'600u * 6);
  // The silence stands where the chunk stood, and is zeros.
  const auto back = read_back(out.bytes);
  ASSERT_TRUE(back.head.sound);
  const auto& chunk = back.head.sound->chunks[3];
  EXPECT_TRUE(std::all_of(out.bytes.begin() + static_cast<long>(chunk.offset),
                          out.bytes.begin() + static_cast<long>(chunk.offset + 1'600 * 6),
                          [](uint8_t b) { return b == 0; }));
}

TEST(NevRebuild, ASkippedStretchIsAnEstimatedGap) {
  nev_builder::Spec spec;
  spec.sound = false;
  spec.frames = 16;
  Recording r = nev_builder::build(spec);
  // Ten frames gone and 100 more bytes: the pattern cannot land on the next frame.
  nev_builder::fill(r, r.frames[3].position, 10 * 4'096, 0x33);
  // Ten frames of 4,096 bytes and the 100 inserted make a stretch of 41,060 bytes, which is no
  // multiple of the frame size. That is why the gap is an estimate: ten frames fit, with 100 bytes
  // over.
  r.bytes.insert(r.bytes.begin() + static_cast<long>(r.frames[13].position), 100, 0x44);
  const auto out = rebuild(r);
  ASSERT_TRUE(out.summary.ok()) << out.summary.error().error.text();
  const auto& s = *out.summary;
  // Frames 0 to 2 stand before the stretch and 13 to 15 behind it.
  EXPECT_EQ(s.frames.found, 6u);
  ASSERT_EQ(s.gaps.size(), 1u);
  EXPECT_FALSE(s.gaps[0].exact);
  EXPECT_EQ(s.gaps[0].missing_frames, 10u);
  EXPECT_EQ(s.gaps[0].after_output_frame, 2u);
  EXPECT_EQ(s.gaps[0].source_start, r.frames[3].position);
  // `r.frames` still holds the position from before the insertion, so the 100 bytes are added to
  // reach where frame 13 now begins.
  EXPECT_EQ(s.gaps[0].source_end, r.frames[13].position + 100);
}

TEST(NevRebuild, LostFramesAtEitherEndMakeNoGap) {
  nev_builder::Spec spec;
  spec.sound = false;
  spec.frames = 6;
  Recording r = nev_builder::build(spec);
  nev_builder::damage_frame(r, 0);
  nev_builder::damage_frame(r, 5);
  const auto out = rebuild(r);
  ASSERT_TRUE(out.summary.ok());
  EXPECT_EQ(out.summary->frames.found, 4u);
  // A gap lies between two output frames. A loss before the first or after the last has a kept
  // frame on one side only, so it is neither listed nor counted as missing.
  EXPECT_TRUE(out.summary->gaps.empty());
  EXPECT_EQ(out.summary->frames.missing, 0u);
}

TEST(NevRebuild, TheReferenceLendsItsIndexWhenTheOwnIsGone) {
  const Recording whole = nev_builder::build(nev_builder::Spec{});
  Recording gone = whole;
  nev_builder::zero_index(gone);
  nev_builder::Spec other;
  other.width = 3840;
  other.height = 2160;
  const Recording other_size = nev_builder::build(other);
  struct Case {
    const char* name;
    const Recording* reference;
    // Empty when the rebuild is expected to succeed.
    std::optional<NothingToRebuild> reason;
  };
  const Case cases[] = {
      {"no reference", nullptr, NothingToRebuild::needs_reference},
      {"another picture size", &other_size, NothingToRebuild::needs_reference},
      {"the same camera and settings", &whole, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto out = rebuild(gone, c.reference);
    if (c.reason) {
      ASSERT_FALSE(out.summary.ok()) << c.name;
      EXPECT_EQ(out.summary.error().reason, c.reason) << c.name;
      EXPECT_TRUE(out.bytes.empty()) << c.name;
      continue;
    }
    ASSERT_TRUE(out.summary.ok()) << c.name << ": " << out.summary.error().error.text();
    EXPECT_EQ(out.summary->header_basis, crm_rebuild::HeaderBasis::reference);
    EXPECT_EQ(out.summary->frames.kept, 12u);
    EXPECT_EQ(out.summary->limitations.size(), 4u);
    const auto back = read_back(out.bytes);
    EXPECT_EQ(back.head.picture_sample_count, 12u);
    EXPECT_EQ(picture_at(out.bytes, back, 11), frame_of(whole, 11));
  }
  // Nothing that holds at all.
  Recording nothing = gone;
  for (size_t i = 0; i < nothing.frames.size(); ++i) nev_builder::damage_frame(nothing, i);
  // The reference fits here, yet it cannot help once no frame holds.
  EXPECT_EQ(rebuild(nothing, &whole).summary.error().reason, NothingToRebuild::no_frames);
  const Recording empty{Bytes(50'000, 0x21)};
  // No reference is given either, but the reason is `no_frames` and not `needs_reference`: a
  // reference is asked for only when there are frames it could serve.
  EXPECT_EQ(rebuild(empty).summary.error().reason, NothingToRebuild::no_frames);
}

TEST(NevRebuild, OnlyIfDamagedOnAWholeRecordingWritesNothing) {
  const Recording whole = nev_builder::build(nev_builder::Spec{});
  const auto skipped = rebuild(whole, nullptr, true);
  ASSERT_FALSE(skipped.summary.ok());
  EXPECT_EQ(skipped.summary.error().reason, NothingToRebuild::whole);
  EXPECT_TRUE(skipped.bytes.empty());
  // The same recording without the flag is rebuilt in full, so the flag alone made the difference.
  const auto rebuilt = rebuild(whole);
  ASSERT_TRUE(rebuilt.summary.ok());
  EXPECT_EQ(rebuilt.summary->frames.kept, 12u);
}

// Where "mdat" goes, how much room stands before the first picture, the tables and counts
// written again.
TEST(NevRebuild, TheLayoutAndTheIndexWrittenAgain) {
  struct Case {
    const char* name;
    uint64_t free_bytes;
    uint64_t room;
    bool mdat_moves;  // to a multiple of 512 behind the new index, with "free" before it
    // Counted, like `room`, from the start of the "mdat" atom to the first picture, so the atom's
    // own header is part of it.
    uint64_t new_room;
  };
  const Case cases[] = {
      {"index grew over the media's place", 0, 8, true, 16},
      {"room kept", 2'000, 64, false, 64},
  };
  for (const Case& c : cases) {
    nev_builder::Spec spec;
    spec.free_bytes = c.free_bytes;
    spec.mdat_room = c.room;
    const Recording r = nev_builder::build(spec);
    const auto out = rebuild(r);
    ASSERT_TRUE(out.summary.ok()) << c.name;
    const auto back = read_back(out.bytes);
    if (c.mdat_moves) {
      // At the next multiple of 512 behind the new index, with a "free" atom before it.
      EXPECT_EQ(back.head.mdat_offset % 512, 0u) << c.name;
      EXPECT_GT(back.head.mdat_offset, r.mdat) << c.name;
      // The "free" atom is expected directly behind the file type and the index. Its first 4 bytes
      // are its size, so the type is read from 4 to 8.
      const size_t free = back.head.file_type.size() + back.head.index.size();
      EXPECT_EQ(std::string(out.bytes.begin() + free + 4, out.bytes.begin() + free + 8), "free") << c.name;
    } else {
      EXPECT_EQ(back.head.mdat_offset, r.mdat) << c.name;
    }
    EXPECT_EQ(back.head.first_picture_chunk - back.head.mdat_offset, c.new_room) << c.name;
    // No sync-sample table; chunk offsets in "co64"; the picture count in "NCTG".
    const std::string text(out.bytes.begin(), out.bytes.end());
    EXPECT_EQ(text.find("stss"), std::string::npos) << c.name;
    EXPECT_NE(text.find("co64"), std::string::npos) << c.name;
    // The tag entries start 4 bytes on, behind the atom's type. Each has an 8-byte head; the first
    // has a 2-byte value, so it takes 10 bytes in all. Numbers are big-endian and the count is
    // small, so the last byte of each value is enough to check.
    const size_t nctg = text.find("NCTG");
    ASSERT_NE(nctg, std::string::npos);
    // First entry: tag 0x13 type 3 left alone; second: type 4 with the picture count.
    EXPECT_EQ(out.bytes[nctg + 4 + 8 + 1], 7) << c.name;
    EXPECT_EQ(out.bytes[nctg + 4 + 10 + 8 + 3], 12) << c.name;
  }

  // 240 pictures at 24000/1001 last 10010 ms.
  nev_builder::Spec many;
  many.sound = false;
  many.frames = 240;
  many.frame_bytes = 1'024;
  const auto out = rebuild(nev_builder::build(many));
  ASSERT_TRUE(out.summary.ok());
  // 240 pictures of 1,001 ticks are 240,240 ticks; at 24,000 a second that is 10.01 seconds.
  EXPECT_EQ(out.summary->output.duration_ms, 10'010u);
  EXPECT_EQ(out.summary->output.frame_count, 240u);
}

TEST(NevRebuild, ByteLimitAndFrameLimit) {
  const Recording r = nev_builder::build(nev_builder::Spec{});
  MemorySource source(r.bytes);
  nev_rebuild::Request request;
  request.source = &source;
  request.end = r.bytes.size();
  request.frame_limit = 1'000'000;
  request.byte_limit = 1'000;
  MemorySink sink;
  const auto limited = nev_rebuild::rebuild(request, sink);
  ASSERT_FALSE(limited.ok());
  // Only the end of the message is compared, since the part before it is not fixed here. The empty
  // sink shows that the limit is applied before anything is written.
  EXPECT_TRUE(limited.error().error.text().ends_with("bytes: more than the limit allows"));
  EXPECT_TRUE(sink.bytes.empty());
  const auto frames = rebuild(r, nullptr, false, 5);
  ASSERT_FALSE(frames.summary.ok());
  EXPECT_EQ(frames.summary.error().error.text(), "more than 5 frames: the recording is longer than the limit allows");
}

}  // namespace nev_rebuild_cases
}  // namespace

namespace {
namespace nev_rebuild_cases {

// The picture count in "NCTG" (tag 0x13, type 4) after the type-3 entry before it, and a type
// outside 1 to 12 ending the walk with nothing changed.
TEST(NevRebuild, ThePictureCountInTheCameraTags) {
  nev_builder::Spec spec;
  spec.sound = false;
  spec.frames = 6;
  for (const uint8_t first_type : {3, 13}) {
    Recording r = nev_builder::build(spec);
    nev_builder::damage_frame(r, 2);
    const std::string text(r.bytes.begin(), r.bytes.end());
    const size_t nctg = text.find("NCTG");
    ASSERT_NE(nctg, std::string::npos);
    // The entry's type takes bytes 4 and 5 of its head; this sets the low one. The entry's length
    // is left as built, so only the type differs between the two rounds.
    r.bytes[nctg + 4 + 5] = first_type;
    const auto out = rebuild(r);
    ASSERT_TRUE(out.summary.ok());
    EXPECT_EQ(out.summary->frames.found, 5u);
    const std::string written(out.bytes.begin(), out.bytes.end());
    const size_t at = written.find("NCTG") + 4 + 10 + 8 + 3;
    // Six frames less the damaged one are 5. With type 13 the walk stops at the first entry and
    // never reaches the second, which keeps the 6 the recording came with.
    EXPECT_EQ(out.bytes[at], first_type == 3 ? 5 : 6) << "first type " << int{first_type};
  }
}

}  // namespace nev_rebuild_cases
}  // namespace
