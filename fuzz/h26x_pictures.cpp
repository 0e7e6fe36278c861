// H.264/H.265 recordings whose index may be lost: the picture track of the input's index, the
// layout its samples keep, the pictures found by their units (assessed whole and judged by
// their first slice headers), and whether the input holds unread H.264 pictures. Without a
// picture track the first input byte picks a built configuration (even: H.264, odd: H.265) and
// the rest is searched with it. Beyond crashes it checks what the search promises: pictures in
// source order that never overlap, each within the stretch and at most 64 MiB, one sample list
// as long as its timing, and no more pictures than the limit.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "fuzz/support/fuzz_target.h"
#include "support/h26x_builder.h"

namespace {

namespace hr = h26x_rebuild;

h26x::Configuration built_configuration(bool hevc) {
  if (!hevc) {
    return *h26x::Configuration::from_decoder_record(
        test_support::avcc_record(3, {test_support::avc_sps({}).bytes}, {test_support::avc_pps({}).bytes}));
  }
  return *h26x::Configuration::from_hevc_record(test_support::hvcc_record(
      3, {{32, {test_support::hevc_vps()}}, {33, {test_support::hevc_sps({}).bytes}}, {34, {test_support::hevc_pps({}).bytes}}}));
}

void check(const std::vector<hr::FoundPicture>& pictures, uint64_t start, uint64_t end, uint64_t limit) {
  uint64_t previous_end = start;
  for (const hr::FoundPicture& p : pictures) {
    if (p.offset < previous_end) fuzz::fail("pictures out of order or overlapping");
    if (p.length == 0 || p.length > hr::kMaxPictureBytes) fuzz::fail("a picture of a length out of bounds");
    if (p.length > end - p.offset) fuzz::fail("a picture past the stretch's end");
    if (!std::holds_alternative<h26x::SampleAssessment>(p.assessment)) fuzz::fail("a found picture judged as MPEG-2");
    if (std::get<h26x::SampleAssessment>(p.assessment).slices == 0) fuzz::fail("a picture without a slice");
    previous_end = p.offset + p.length;
  }
  if (limit != 0 && pictures.size() > limit) fuzz::fail("more pictures than the limit");
}

void search(const source::ReadAt& source, uint64_t start, const h26x::Configuration& configuration,
            const hr::Layout& layout) {
  const uint64_t end = source.len();
  for (const bool headers_only : {false, true}) {
    const uint64_t limit = headers_only ? 3 : 0;
    auto found = hr::find_pictures(source, start, end, configuration, layout, limit, headers_only, nullptr);
    if (!found.ok()) fuzz::fail("a search of memory failed: " + found.error().text());
    check(*found, start, end, limit);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  auto track = hr::read_picture_track(source);
  if (track.ok() && track->has_value()) {
    const hr::PictureTrack& t = **track;
    if (t.entry.size() < 86 || t.entry.size() > 65'536) fuzz::fail("an entry outside its bounds");
    if (t.timescale == 0 || t.common_duration == 0) fuzz::fail("a track without its clock");
    if (t.durations.size() != t.samples.size() || t.composition_offsets.size() != t.samples.size())
      fuzz::fail("timing that does not fit the samples");
    if (t.sync && t.sync->size() != t.samples.size()) fuzz::fail("sync flags that do not fit the samples");
    const hr::Layout layout = hr::Layout::of(t.samples, &source);
    if (layout.gap_sizes.size() > 32 || layout.first_bytes.size() > 8) fuzz::fail("a layout past its bounds");
    search(source, 0, t.configuration, layout);
  } else if (size > 0) {
    search(source, 1, built_configuration(data[0] & 1), {});
  }
  auto unread = hr::holds_unread_pictures(source, 0, size);
  if (!unread.ok()) fuzz::fail("the unread-picture test of memory failed: " + unread.error().text());
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  for (const char* name : {"hevc_hvc1.mov", "hevc_dvh1.mov"}) seeds.add_gz_data_file("lost_index/" + std::string(name) + ".gz", 1 << 14);
  for (const char* name : {"avc_pcm-lost.mov", "avc_aac-jpeg.mp4", "hevc_hev1-cut.mov"})
    seeds.add_gz_data_file("lost_index/" + std::string(name) + ".gz", 1 << 14);
  for (const char* name : {"avc_main", "avc_mbaff", "hevc_main"})
    seeds.add_gz_data_file("video/" + std::string(name) + ".mov.gz", 1 << 14);
  // Pictures behind lengths for the built configurations: an IDR picture and two that follow.
  test_support::AvcSliceFields idr;
  test_support::AvcSliceFields p1;
  p1.nal_unit_type = 1;
  p1.slice_type = 5;
  p1.frame_num = 1;
  std::vector<uint8_t> stream = {0};
  for (const auto& f : {idr, p1}) {
    const auto units = test_support::length_prefixed({test_support::avc_slice(f, {}, {}).bytes});
    stream.insert(stream.end(), units.begin(), units.end());
  }
  seeds.add("avc_pictures.bin", stream);
}
