// The ProRes frame header reader: the frame header and its matrices, each picture's slice table
// and the judgement of its slices, the frame at an offset, and a run of frames followed through
// the input, as the carver and the scan use them.
#include "engine/quicktime/prores.h"
#include "fuzz/support/fuzz_target.h"
#include "support/prores_frames.h"

// The header reader may refuse the bytes, which just skips the checks on its format. The searches
// further down must return ok on any bytes: having no frame there is a result, and an error is
// kept for input that can't be read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  if (auto start = prores::read_frame_start(bytes); start.ok()) {
    (void)prores::FrameFormat::profile_for(start->format, start->frame_size_bytes);
    (void)json::write_compact(prores::to_json(start->format));
    if (auto states = prores::assess_frame(bytes, start->frame_size_bytes, start->format); states.ok()) {
      for (const auto& state : *states) {
        // Tested apart from the ranges below, because a picture with no damaged slices never
        // enters that loop and an empty table would pass unseen.
        if (state.layout.slice_boundaries.empty()) fuzz::fail("a picture layout without slice boundaries");
        uint64_t previous_end = 0;
        // Ranges are half-open and must rise with at least one sound slice between them. After a
        // range 2 to 4, previous_end is 5, so a next range starting at 4 fails: touching ranges
        // have to arrive merged. The first may start at slice 0. An end may equal the table's last
        // index, so 9 boundaries allow an end of 8.
        for (const auto& range : state.damaged) {
          if (range.first >= range.end || range.first < previous_end ||
              range.end >= state.layout.slice_boundaries.size())
            fuzz::fail("damaged slice ranges out of order or out of the table");
          previous_end = range.end + 1;
        }
      }
    }
    auto same = prores::frame_at(source, 0, size, &start->format);
    if (!same.ok()) fuzz::fail("frame_at failed on a readable input: " + same.error().text());
  }
  // Without an expected format this also runs on input whose header was refused above.
  auto found = prores::frame_at(source, 0, size, nullptr);
  if (!found.ok()) fuzz::fail("frame_at failed on a readable input: " + found.error().text());

  auto followed = prores::follow_frames(source, 0, size);
  if (!followed.ok()) fuzz::fail("follow_frames failed on a readable input: " + followed.error().text());
  // The end is an offset past the last byte followed, so it may equal size.
  if (followed->end > size) fuzz::fail("follow_frames ran past the end");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  test_support::ProResFrameSpec plain;
  seeds.add("frame-422.bin", test_support::build_prores_frame(plain));
  test_support::ProResFrameSpec full = plain;
  full.chroma_format = 3;
  full.luma_matrix = false;
  full.frame_rate_code = 3;
  seeds.add("frame-444-no-matrix.bin", test_support::build_prores_frame(full));
  // Copied from plain, not full, so the matrices and chroma format stay at their defaults and
  // interlacing is tried by itself.
  test_support::ProResFrameSpec interlaced = plain;
  interlaced.interlace = 1;
  interlaced.extra_header_bytes = 6;
  seeds.add("frame-interlaced.bin", test_support::build_prores_frame(interlaced));
  // Three equal frames back to back, with no bytes between them, give follow_frames a run to step
  // through.
  std::vector<uint8_t> run;
  for (int k = 0; k < 3; ++k) {
    auto frame = test_support::build_prores_frame(plain);
    run.insert(run.end(), frame.begin(), frame.end());
  }
  seeds.add("three-frames.bin", run);
  for (const char* name : {"prores_proxy.mov", "prores_lt.mov", "prores_standard.mov", "prores_hq.mov",
                           "prores_4444.mov", "prores_4444xq.mov", "prores_interlaced.mov"})
    seeds.add_data_file(std::string("carve/") + name);
}
