// The ProRes video description of a recording's index (which reads a track's samples from its
// tables), then a recording written with that description and read back. Beyond crashes it
// checks the bounds the description promises and that the written recording gives the same
// description again, with one frame offset per frame written.
#include <algorithm>

#include "engine/quicktime/prores_rebuild.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/movie_seeds.h"
#include "support/memory_sink.h"

namespace pr = prores_rebuild;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto read = pr::read_video_description(source);
  if (!read.ok() || !read->has_value()) return 0;
  const pr::VideoDescription& d = **read;
  if (d.sample_entry.size() < 86 || d.sample_entry.size() > 65'536) fuzz::fail("an entry outside its bounds");
  if (!std::equal(d.sample_entry.begin() + 4, d.sample_entry.begin() + 8, prores::profile_code(d.profile).begin()))
    fuzz::fail("the profile is not the entry's format");
  if (d.timescale == 0 || d.frame_duration == 0) fuzz::fail("a description without its clock");
  if (d.frame_offsets.size() > pr::kMaxIndexedSamples) fuzz::fail("more frames than the limit");
  if (d.width != (d.sample_entry[32] << 8 | d.sample_entry[33])) fuzz::fail("a width not the entry's");

  // A few small frames written with the description, then read back.
  const size_t frames = std::min<size_t>(d.frame_offsets.size(), 8) + 1;
  std::vector<pr::PlannedSample> samples;
  for (size_t k = 0; k < frames; ++k) samples.push_back({std::nullopt, {pr::Piece::zeros(k + 1)}, k + 1});
  pr::WrittenVideo video;
  video.sample_entry = d.sample_entry;
  video.runs = d.runs;
  video.timescale = d.timescale;
  video.frame_duration = d.frame_duration;
  test_support::MemorySink sink;
  auto written = pr::write_recording_with_sound(source, samples, video, {}, std::nullopt, sink, nullptr);
  if (!written.ok()) return 0;  // a duration past 32 bits is refused, as it should be
  const fuzz::SpanSource rebuilt(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sink.bytes.data()),
                                                          sink.bytes.size()));
  auto again = pr::read_video_description(rebuilt);
  if (!again.ok() || !again->has_value()) fuzz::fail("the written recording has no description: " +
                                                     (again.ok() ? std::string("none") : again.error().text()));
  const pr::VideoDescription& e = **again;
  if (e.sample_entry != d.sample_entry || e.profile != d.profile || e.timescale != d.timescale)
    fuzz::fail("the written description differs");
  if (e.frame_offsets.size() != frames) fuzz::fail("the written frames are not all indexed");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  fuzz::add_movie_seeds(seeds);
  for (const char* name : {"proxy", "4444", "interlaced"})
    seeds.add_data_file("carve/prores_" + std::string(name) + ".mov");
  seeds.add_data_file("quicktime/prores_odd.mov");
}
