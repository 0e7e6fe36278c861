// The whole H.264/H.265 rebuild of the input, every road (the recording's own index, pictures
// found with its parameter sets, the MXF packets), written into a counter; the first byte's low
// bit asks for a rebuild only of what is damaged. Beside it, the own-index plan of the input's
// picture track with its samples judged. Beyond crashes it checks what the rebuild promises: a
// summary states the bytes it wrote and never more pictures than it found; gaps follow written
// pictures and never run backwards; the plan keeps samples of the track, in index order, and
// marks only kept pictures as sync samples.
#include <span>
#include <vector>

#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "fuzz/support/fuzz_target.h"
#include "support/memory_sink.h"

namespace {

namespace hr = h26x_rebuild;

void check_summary(const hr::RebuildSummary& s, const test_support::CountingSink& sink) {
  if (s.output.size_bytes != sink.count) fuzz::fail("a summary that does not state the bytes written");
  if (s.pictures.recorded == 0 || s.pictures.recorded > s.pictures.found) fuzz::fail("more pictures written than found");
  if (s.output.frame_count != s.pictures.recorded) fuzz::fail("a frame count that is not the pictures written");
  for (const auto& gap : s.gaps) {
    if (gap.source_end < gap.source_start) fuzz::fail("a gap that runs backwards");
    if (gap.after_output_picture && *gap.after_output_picture >= s.pictures.recorded)
      fuzz::fail("a gap after a picture that was not written");
  }
}

void check_plan(const source::ReadAt& source, const hr::PictureTrack& track) {
  const prores_rebuild::Region region(source, 0, source.len());
  std::vector<hr::SampleSummary> judged;
  hr::Bytes buffer;
  for (const auto& sample : track.samples) {
    auto j = hr::judge_sample(region, sample, track.configuration, buffer);
    if (!j.ok()) fuzz::fail("judging a sample in memory failed: " + j.error().text());
    judged.push_back(*j);
  }
  auto plan = hr::plan_own_index(track, judged, 0, source.len(), false);
  if (!plan.ok() || !*plan) return;
  const hr::OwnIndexPlan& p = **plan;
  for (size_t k = 0; k < p.kept.size(); ++k) {
    if (p.kept[k] >= track.samples.size()) fuzz::fail("a kept sample the track does not list");
    if (k > 0 && p.kept[k] <= p.kept[k - 1]) fuzz::fail("kept samples out of index order");
    if (judged[p.kept[k]].kind != hr::SampleSummary::Kind::whole) fuzz::fail("a kept sample that is not whole");
  }
  if (p.sync)
    for (uint32_t n : *p.sync)
      if (n == 0 || n > p.kept.size()) fuzz::fail("a sync sample that was not kept");
  (void)hr::own_edit(track, p, 600);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto track = hr::read_picture_track(source);
  if (track.ok() && *track) check_plan(source, **track);
  hr::RebuildArguments args;
  args.end = size;
  args.only_if_damaged = size > 0 && (data[0] & 1) != 0;
  args.max_output_bytes = 64ull << 20;
  test_support::CountingSink sink;
  auto summary = hr::rebuild(source, args, sink);
  if (summary.ok()) check_summary(*summary, sink);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  for (const char* name : {"avc_main", "avc_open_gop", "hevc_main"})
    seeds.add_gz_data_file("video/" + std::string(name) + ".mov.gz", 1 << 14);
  for (const char* name : {"avc_pcm-lost.mov", "hevc_hvc1-zeroed.mov"})
    seeds.add_gz_data_file("lost_index/" + std::string(name) + ".gz", 1 << 14);
  seeds.add_gz_data_file("mxf/h264.mxf.gz", 1 << 15);
}
