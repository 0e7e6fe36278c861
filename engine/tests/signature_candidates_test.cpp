/*
 * Checks which offsets combined_scan::candidate_step lists as possible file starts and where it
 * leaves its cursors when a chunk ends. The tests write signatures or frame headers into a
 * zero-filled buffer, hand it over as a chunk and compare the candidate list in the caller's
 * CandidateState. That state carries over between calls, so a second call continues from what the
 * first one left. The fourth argument is the size of the source: passing the buffer's own size
 * means the source ends there, a larger number means more chunks follow.
 */
#include "engine/scan/signature_candidates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/prores_frames.h"

namespace {
namespace signature_candidates_cases {

using combined_scan::CandidateState;
using combined_scan::ScanBufferView;
using combined_scan::SignatureCandidate;
using file_carve::CarveFormat;

constexpr uint64_t kMiB = 1'048'576;

// Overwrites bytes in place and does not grow the vector, so at + text.size() must not pass its
// end.
void put(std::vector<uint8_t>& bytes, uint64_t at, std::string_view text) {
  std::memcpy(bytes.data() + at, text.data(), text.size());
}

// A ProRes frame header that declares `size_bytes`; the rest of the frame is left as it is.
void put_frame(std::vector<uint8_t>& bytes, uint64_t at, uint32_t size_bytes, uint16_t width = 64) {
  // The size goes big-endian over the first four bytes of the built frame, so kMiB becomes 00 10
  // 00 00. At most 156 bytes are copied, fewer when the buffer ends sooner. `at` must not lie past
  // the end, because bytes.size() - at is unsigned and would wrap.
  test_support::ProResFrameSpec spec;
  spec.width = width;
  std::vector<uint8_t> frame = test_support::build_prores_frame(spec);
  frame[0] = static_cast<uint8_t>(size_bytes >> 24);
  frame[1] = static_cast<uint8_t>(size_bytes >> 16);
  frame[2] = static_cast<uint8_t>(size_bytes >> 8);
  frame[3] = static_cast<uint8_t>(size_bytes);
  std::memcpy(bytes.data() + at, frame.data(),
              std::min<size_t>({frame.size(), 156, bytes.size() - at}));
}

// The whole source as one chunk.
std::vector<SignatureCandidate> candidates_of(const std::vector<uint8_t>& bytes) {
  CandidateState state;
  combined_scan::candidate_step(ScanBufferView{bytes, 0, 0}, 0, bytes.size(), bytes.size(), state);
  return state.candidates;
}

SignatureCandidate prores(uint64_t at) { return {at, CarveFormat::prores_frames}; }

// The comparison covers order as well as content, and the expected lists are not sorted by offset:
// a candidate at 512,000 stands before the ProRes run that starts at 1,000.
TEST(SignatureCandidates, ProResRuns) {
  // Not a multiple of 512, so frames have to be found off that grid. The other files' signatures
  // sit at 512 x 1,000, between the first frame at 1,000 and the next at 1,049,576.
  static constexpr uint64_t first = 1'000;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> build;
    std::vector<SignatureCandidate> expected;
  } cases[] = {
      {"adjacent frames of one format are one run",
       [](std::vector<uint8_t>& b) {
         for (uint64_t i = 0; i < 3; ++i) put_frame(b, first + i * kMiB, kMiB);
       },
       {prores(first)}},
      {"a frame 9 MiB after the run's first is listed again",
       [](std::vector<uint8_t>& b) {
         for (uint64_t i = 0; i < 3; ++i) put_frame(b, first + i * kMiB, kMiB);
         // The run ends at first + 3 MiB, so the gap before this frame is only 6 MiB; its distance
         // from the listed frame is what brings the second entry.
         put_frame(b, first + 9 * kMiB, kMiB);
       },
       {prores(first), prores(first + 9 * kMiB)}},
      {"another format starts another run",
       [](std::vector<uint8_t>& b) {
         put_frame(b, first, kMiB, 64);
         put_frame(b, first + kMiB, kMiB, 96);
       },
       {prores(first), prores(first + kMiB)}},
      {"a gap beyond 16 MiB after the run's end starts another run",
       [](std::vector<uint8_t>& b) {
         put_frame(b, first, kMiB);
         // The first frame ends at first + 1 MiB, which makes the gap exactly one byte more than
         // 16 MiB.
         put_frame(b, first + kMiB + 16 * kMiB + 1, kMiB);
       },
       {prores(first), prores(first + 17 * kMiB + 1)}},
      {"a movie index between two frames ends the run",
       [](std::vector<uint8_t>& b) {
         put_frame(b, first, kMiB);
         put(b, first + kMiB / 2, "moov");
         put_frame(b, first + kMiB, kMiB);
       },
       {prores(first), prores(first + kMiB)}},
      {"transport stream packets between two frames do not end the run",
       [](std::vector<uint8_t>& b) {
         put_frame(b, first, kMiB);
         put(b, 512 * 1'000, "\x47\x00\x11\x10");
         put_frame(b, first + kMiB, kMiB);
       },
       {{512 * 1'000, CarveFormat::mpeg_transport_stream}, prores(first)}},
      {"another file between two frames ends the run",
       [](std::vector<uint8_t>& b) {
         put_frame(b, first, kMiB);
         put(b, 512 * 1'000, "PK\x03\x04");
         put_frame(b, first + kMiB, kMiB);
       },
       {{512 * 1'000, CarveFormat::zip}, prores(first), prores(first + kMiB)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes(19 * kMiB, 0);
    c.build(bytes);
    EXPECT_EQ(candidates_of(bytes), c.expected);
  }
}

TEST(SignatureCandidates, EndsOfTheSourceAndOfTheBuffer) {
  // The last multiple of 512 with fewer than 64 bytes after it is never tested.
  std::vector<uint8_t> bytes(1'060, 0);
  put(bytes, 512, "\xff\xd8\xff\xe0");
  put(bytes, 1'024, "\xff\xd8\xff\xe0");
  CandidateState state;
  combined_scan::candidate_step(ScanBufferView{bytes, 0, 0}, 0, bytes.size(), bytes.size(), state);
  EXPECT_EQ(state.candidates, (std::vector<SignatureCandidate>{{512, CarveFormat::jpeg}}));
  // Only 36 bytes follow 1,024, under the 64 needed, so the cursor stays there even though the
  // source has ended.
  EXPECT_EQ(state.next_candidate_offset, 1'024u);

  // A frame header cut off by the end of the source is listed; in the middle of the source the
  // same bytes wait for the next chunk, which carries them.
  std::vector<uint8_t> cut(4'096, 0);
  put_frame(cut, 4'096 - 54, kMiB);
  CandidateState at_end;
  combined_scan::candidate_step(ScanBufferView{cut, 0, 0}, 0, cut.size(), cut.size(), at_end);
  EXPECT_EQ(at_end.candidates, (std::vector<SignatureCandidate>{prores(4'096 - 54)}));
  CandidateState mid_source;
  combined_scan::candidate_step(ScanBufferView{cut, 0, 0}, 0, cut.size(), 1'000'000, mid_source);
  EXPECT_TRUE(mid_source.candidates.empty());
  // "icpf" comes after the four size bytes, at 4,096 - 54 + 4. A floor above that would make the
  // next chunk skip this frame.
  EXPECT_LE(mid_source.prores_frame_floor, 4'096u - 50);
}

TEST(SignatureCandidates, LimitOfAllFormatsTogether) {
  std::vector<uint8_t> bytes(4'096, 0);
  put(bytes, 0, "\xff\xd8\xff\xe0");
  put(bytes, 1'024, "\xff\xd8\xff\xe0");
  put_frame(bytes, 2'000, kMiB);
  struct Case {
    const char* name;
    size_t already;
    size_t expected;
  } cases[] = {
      {"one below the limit", combined_scan::kMaxSignatureCandidates - 1,
       combined_scan::kMaxSignatureCandidates},
      {"damaged list beyond the limit", combined_scan::kMaxSignatureCandidates + 2,
       combined_scan::kMaxSignatureCandidates + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CandidateState state;
    state.candidates.assign(c.already, {0, CarveFormat::pdf});
    combined_scan::candidate_step(ScanBufferView{bytes, 0, 0}, 0, bytes.size(), bytes.size(), state);
    // Three signatures compete for one free place in the first case, so only one is added. A list
    // already over the limit is neither extended nor trimmed.
    EXPECT_EQ(state.candidates.size(), c.expected);
    EXPECT_TRUE(state.limit_reached);
    // Nothing is examined once the limit was reached.
    const auto before = state.candidates;
    combined_scan::candidate_step(ScanBufferView{bytes, 0, 0}, 0, bytes.size(), bytes.size(), state);
    EXPECT_EQ(state.candidates, before);
  }
}

TEST(SignatureCandidates, ResumedFloorReachesTheMarkersLeftForTheNextChunk) {
  // The chunk that ended at `next_offset` left every "icpf" from next_offset - 151 on.
  EXPECT_EQ(combined_scan::initial_prores_frame_floor(0), 0u);
  EXPECT_EQ(combined_scan::initial_prores_frame_floor(100), 0u);
  // This is 65,385. For an offset of 100 the subtraction would go below zero, so the floor is 0
  // instead.
  EXPECT_EQ(combined_scan::initial_prores_frame_floor(65'536), 65'536u - 151);
  std::vector<uint8_t> chunk(65'536, 0);
  put_frame(chunk, 65'536 - 156, kMiB);  // "icpf" at 65,536 - 152: examined now
  std::vector<uint8_t> early(65'536, 0);
  put_frame(early, 65'536 - 155, kMiB);  // "icpf" at 65,536 - 151: left for the next chunk
  CandidateState examined;
  combined_scan::candidate_step(ScanBufferView{chunk, 0, 0}, 0, 65'536,
                                1'000'000, examined);
  EXPECT_EQ(examined.candidates, (std::vector<SignatureCandidate>{prores(65'536 - 156)}));
  CandidateState left;
  combined_scan::candidate_step(ScanBufferView{early, 0, 0}, 0, 65'536, 1'000'000, left);
  EXPECT_TRUE(left.candidates.empty());
  // The floor may be at most 65,385, exactly where the "icpf" in `early` sits; anything higher
  // would lose that frame on resuming.
  EXPECT_LE(left.prores_frame_floor, combined_scan::initial_prores_frame_floor(65'536));
}

}  // namespace signature_candidates_cases
}  // namespace
