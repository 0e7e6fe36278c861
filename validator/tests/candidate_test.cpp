// The candidate picture's reader on small files: each refusal with its message, and a picture
// size from a damaged header that is held against the file's length before anything is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/braw_builder.h"
#include "support/scratch_dir.h"
#include "validator/frame/candidate.h"

namespace {
namespace candidate_cases {

using namespace frameverify;

// Feeds read_candidate files made from one built frame, and checks the picture it returns or the
// error it refuses them with. The frame opens with a big-endian metadata size and the picture
// starts that many bytes in, so be32 both predicts the result and tells the refusal cases where to
// put their damage. The result is a variant, and taking the alternative it does not hold throws.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// A sound frame sample of a 256 x 144 picture in 8 x 4 slices.
std::vector<uint8_t> sample() {
  braw_builder::FrameSpec spec;
  spec.picture.slice_columns = 8;
  spec.picture.slice_rows = 4;
  spec.picture.width = 256;
  spec.picture.height = 144;
  spec.picture.slice_height = 36;
  return braw_builder::build_frame(spec).bytes;
}

TEST(Candidate, ReadsThePictureAfterTheMetadata) {
  test_support::ScratchDir dir;
  std::vector<uint8_t> file(100, 0x33);  // the sample lies 100 bytes in
  const std::vector<uint8_t> frame = sample();
  file.insert(file.end(), frame.begin(), frame.end());
  const auto read = read_candidate(dir.write("damaged.mov", file), 100);
  // The error text is evaluated only when the assertion fails; on a good read this std::get would
  // throw.
  ASSERT_TRUE(std::holds_alternative<CandidatePicture>(read)) << std::get<CandidateError>(read).message;
  const auto& c = std::get<CandidatePicture>(read);
  EXPECT_EQ(c.metadata_size, be32(frame, 0));
  EXPECT_EQ(c.slice_columns, 8);
  EXPECT_EQ(c.slice_rows, 4);
  EXPECT_EQ(c.raw_width, 256);
  EXPECT_EQ(c.raw_height, 144);
  EXPECT_EQ(c.slice_height, 36);
  // The metadata size is counted from the frame's first byte, its own size word included, so the
  // two sizes add up to the whole frame.
  EXPECT_EQ(c.picture_size, frame.size() - c.metadata_size);
  EXPECT_EQ(c.bytes, std::vector<uint8_t>(frame.begin() + c.metadata_size, frame.end()));
}

TEST(Candidate, RefusalsCarryTheirMessages) {
  const std::vector<uint8_t> frame = sample();
  // Each edit works on a fresh copy of the sound frame, so a case carries one damage and its
  // message has one cause.
  const auto with = [&](auto edit) {
    std::vector<uint8_t> bytes = frame;
    edit(bytes);
    return bytes;
  };
  const uint32_t metadata = be32(frame, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t offset;
    const char* message;
  };
  // Several cases sit just beyond a limit. With 7 bytes left, the size word and the tag (4 + 4
  // bytes) do not fit, and a metadata size of 7 could not hold them either. Cutting the last byte
  // leaves every header sound, but the picture size then reaches one byte past the end.
  const std::vector<Case> cases = {
      {"offset 2^63", frame, uint64_t{1} << 63, kCandidateMetadataHeader},
      {"offset past the end", frame, frame.size(), kCandidateMetadataHeader},
      {"7 bytes left", frame, frame.size() - 7, kCandidateMetadataHeader},
      {"no bmdf", with([](auto& b) { b[4] = 'x'; }), 0, kCandidateNoBmdf},
      {"metadata size 7", with([](auto& b) { braw_builder::put_be32(b, 0, 7); }), 0, kCandidateNoBmdf},
      {"metadata past the end", with([](auto& b) { braw_builder::put_be32(b, 0, 0xfffffff0u); }), 0,
       kCandidatePictureHeader},
      {"no braw", with([&](auto& b) { b[metadata] = 'x'; }), 0, kCandidateNoBraw},
      {"picture size 127", with([&](auto& b) { braw_builder::put_be32(b, metadata + 4, 127); }), 0, kCandidateTooSmall},
      // A damaged size word of almost 4 GiB: refused from the file's length, nothing allocated.
      {"picture size 4 GiB", with([&](auto& b) { braw_builder::put_be32(b, metadata + 4, 0xffffffffu); }), 0,
       kCandidateBeyondSource},
      {"cut one byte short", std::vector<uint8_t>(frame.begin(), frame.end() - 1), 0, kCandidateBeyondSource},
  };
  test_support::ScratchDir dir;
  for (const Case& c : cases) {
    const auto read = read_candidate(dir.write("candidate", c.bytes), c.offset);
    ASSERT_TRUE(std::holds_alternative<CandidateError>(read)) << c.name;
    EXPECT_EQ(std::get<CandidateError>(read).message, c.message) << c.name;
    // The in-memory reader (the fuzz target's) agrees.
    const auto in_memory = read_candidate(std::span<const uint8_t>(c.bytes), c.offset);
    ASSERT_TRUE(std::holds_alternative<CandidateError>(in_memory)) << c.name;
    EXPECT_EQ(std::get<CandidateError>(in_memory).message, c.message) << c.name;
  }
  // The alternative is not checked first here: had the read succeeded, std::get would throw and
  // fail the test that way.
  const auto missing = read_candidate(dir.file("missing"), 0);
  EXPECT_EQ(std::get<CandidateError>(missing).message, kCandidateOpen);
}

}  // namespace candidate_cases
}  // namespace
