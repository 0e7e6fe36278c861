// Frame sampling's choice of what to take: the frames of a ProRes run for nine spread targets,
// through one read-ahead window, the frames a ProRes QuickTime file's index names, and the key
// pictures of an H.264/H.265 recording's picture
// track: frames whole, of one format, inside the input, in order and never overlapping;
// pictures inside the input, at most 64 MiB, never more than asked for.
#include "engine/cli/sample_prores_frames.h"
#include "engine/quicktime/prores_rebuild.h"
#include "fuzz/support/fuzz_target.h"
#include "support/prores_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const fuzz::SpanSource source(bytes);
  namespace spf = sample_prores_frames;

  auto chosen = spf::choose_frames(source, 0, size, spf::kMaxFrames);
  if (!chosen.ok()) fuzz::fail("choose_frames failed on a readable input: " + chosen.error().text());
  if (chosen->frames.size() > spf::kMaxFrames) fuzz::fail("more frames taken than targets");
  if (chosen->frames.empty() != !chosen->format) fuzz::fail("a format without frames, or frames without one");
  uint64_t previous_end = 0;
  for (const auto& f : chosen->frames) {
    if (f.offset < previous_end) fuzz::fail("frames out of order or overlapping");
    if (f.size == 0 || f.offset > size || f.size > size - f.offset) fuzz::fail("a frame outside the input");
    auto start = prores::read_frame_start(bytes.subspan(f.offset));
    if (!start.ok() || !(start->format == *chosen->format)) fuzz::fail("a frame of another format taken");
    previous_end = f.offset + f.size;
  }
  (void)spf::frame_rate_of(chosen->frames);

  // A QuickTime file of ProRes: frames taken through its index are whole, of one format,
  // inside the input, each at most its sample's size.
  auto indexed = prores_rebuild::read_prores_samples(source);
  if (indexed.ok() && *indexed) {
    const auto through_index = spf::choose_indexed_frames(source, **indexed, spf::kMaxFrames);
    if (through_index.frames.size() > spf::kMaxFrames) fuzz::fail("more indexed frames taken than targets");
    if (through_index.frames.empty() != !through_index.format) fuzz::fail("an indexed format without frames");
    for (const auto& f : through_index.frames) {
      if (f.size == 0 || f.offset > size || f.size > size - f.offset) fuzz::fail("an indexed frame outside the input");
      auto start = prores::read_frame_start(bytes.subspan(f.offset));
      if (!start.ok() || !(start->format == *through_index.format) || start->frame_size_bytes != f.size)
        fuzz::fail("an indexed frame of another format or size taken");
    }
  }

  auto track = h26x_rebuild::read_picture_track(source);
  if (track.ok() && *track) {
    const auto taken = spf::choose_pictures(source, size, **track, spf::kMaxFrames);
    if (taken.size() > spf::kMaxFrames) fuzz::fail("more pictures taken than targets");
    for (const auto& p : taken)
      if (p.size == 0 || p.size > spf::kMaxPictureBytes || p.offset > size || p.size > size - p.offset)
        fuzz::fail("a picture outside the input or of a refused size");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  test_support::ProResFrameSpec plain;
  plain.log2_slice_width = 0;
  plain.frame_rate_code = 3;
  std::vector<uint8_t> run;
  for (int k = 0; k < 12; ++k) {
    auto frame = test_support::build_prores_frame(plain);
    if (k < 2) frame[test_support::first_picture_offset(plain) + 8 + 2 * 12 + 1] = 0;  // damaged
    run.insert(run.end(), frame.begin(), frame.end());
  }
  seeds.add("prores-run.bin", run);
  for (const char* name : {"quicktime/h264_aac.mp4", "quicktime/hevc.mov", "quicktime/prores_odd.mov",
                           "quicktime/prores_pcm_tc.mov"})
    seeds.add_data_file(name);
}
