// MXF recordings read packet by packet: the whole reading without a lent description, with one
// lent by a built reference and with a picture limit of 1, and the packets, key search and units
// of the input. Beyond crashes it checks what the reading promises: pictures in package order,
// each within the stretch, no more than the limit; sound stretches within the stretch; one sound
// entry per picture and per layout; packets whose values lie within the stretch. The rebuild
// from what was found is run to the end into a counter, and its summary must state what it wrote.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/rebuild/mxf/mxf_pictures.h"
#include "fuzz/support/fuzz_target.h"
#include "support/h26x_builder.h"
#include "support/memory_sink.h"
#include "support/mpeg2_builder.h"
#include "support/mxf_builder.h"

namespace {

namespace mp = mxf_pictures;

void check_stretch(const h26x_rebuild::SoundStretch& s, uint64_t end) {
  if (s.length > end || s.offset > end - s.length) fuzz::fail("sound past the stretch's end");
}

// The rebuild's walk and timing over what the reader found: every written picture is one of
// the pictures, in order, and the timing either fits an index or fails with its message.
void walk(const mp::Recording& r, uint64_t end) {
  h26x_rebuild::PictureDescription d;
  d.codec = r.coding == mp::Coding::mpeg2 ? h26x_rebuild::PictureCodec::mpeg2 : h26x_rebuild::PictureCodec::h264;
  d.configuration = r.configuration;
  const h26x_rebuild::BesideSound* sound = r.sound ? &*r.sound : nullptr;
  auto w = h26x_rebuild::walk_found(r.pictures, d, sound, {end, 1500});
  uint64_t previous = 0;
  for (size_t k = 0; k < w.written.size(); ++k) {
    const auto& p = w.written[k];
    if (p.picture >= r.pictures.size() || (k > 0 && p.picture <= previous)) fuzz::fail("written pictures out of order");
    if (p.restart > k) fuzz::fail("a restart after its picture");
    previous = p.picture;
  }
  if (sound && w.slots.size() != w.written.size()) fuzz::fail("sound slots that do not fit the written pictures");
  std::vector<int64_t> keys;
  if (d.codec == h26x_rebuild::PictureCodec::mpeg2) {
    keys = h26x_rebuild::mpeg2_display_positions(w, r.pictures, sound != nullptr).positions;
  } else {
    for (size_t k = 0; k < w.written.size(); ++k) keys.push_back(static_cast<int64_t>(k));
  }
  (void)h26x_rebuild::timing_of(w, keys, r.frame_rate.denominator);
  h26x_rebuild::held_ms_of(w, r.frame_rate.numerator, r.frame_rate.denominator);
}

// The whole rebuild from what the reader found, written and counted: a summary that states
// what was written, or a reason, or a failure.
void rebuild(const mp::Recording& r, const source::ReadAt& source, uint64_t end) {
  h26x_rebuild::PictureDescription d;
  d.codec = r.coding == mp::Coding::mpeg2 ? h26x_rebuild::PictureCodec::mpeg2 : h26x_rebuild::PictureCodec::h264;
  d.configuration = r.configuration;
  d.sample_entry = r.sample_description;
  d.width = r.width;
  d.height = r.height;
  d.rate_numerator = r.frame_rate.numerator;
  d.rate_denominator = r.frame_rate.denominator;
  h26x_rebuild::FoundArguments args;
  args.stretch_end = end;
  args.max_output_bytes = 64ull << 20;
  test_support::CountingSink sink;
  auto summary = h26x_rebuild::rebuild_found(source, r.pictures, d, r.sound ? &*r.sound : nullptr, args, sink, {});
  if (!summary.ok()) return;
  if (summary->output.size_bytes != sink.count) fuzz::fail("a summary that does not state the bytes written");
  if (summary->pictures.recorded == 0 || summary->pictures.recorded > r.pictures.size())
    fuzz::fail("a summary of pictures that were not given");
  const size_t sounds = r.sound ? r.sound->layouts.size() + r.sound->runs.size() : 0;
  if (summary->other_tracks.size() > sounds) fuzz::fail("more sound tracks than the sound holds");
}

void check(const mp::Reading& reading, const source::ReadAt& source, uint64_t end, uint64_t limit) {
  if (const auto* r = std::get_if<mp::Recording>(&reading)) {
    if (limit != 0 && r->pictures.size() > limit) fuzz::fail("more pictures than the limit");
    uint64_t previous = 0;
    for (const auto& p : r->pictures) {
      if (p.offset < previous) fuzz::fail("pictures out of order");
      if (p.length > end || p.offset > end - p.length) fuzz::fail("a picture past the stretch's end");
      for (const auto& u : p.units)
        if (u.offset < p.offset || u.length > p.end() - u.offset) fuzz::fail("a unit outside its picture");
      previous = p.end();
    }
    if (r->frame_rate.numerator == 0 || r->frame_rate.denominator == 0) fuzz::fail("a frame rate of 0");
    if (r->sound) {
      if (r->sound->with_pictures.size() != r->pictures.size() || r->sound->frames.size() != r->pictures.size())
        fuzz::fail("sound entries that do not fit the pictures");
      for (const auto& entry : r->sound->with_pictures) {
        if (entry.size() != r->sound->layouts.size()) fuzz::fail("a sound entry without its layouts");
        for (const auto& s : entry)
          if (s) check_stretch(*s, end);
      }
      for (const auto& b : r->sound->between)
        if (b.next_picture >= r->pictures.size()) fuzz::fail("sound between before no picture");
    }
    walk(*r, end);
    rebuild(*r, source, end);
  } else if (const auto* laid = std::get_if<mp::Laid>(&reading)) {
    for (const auto& slot : laid->slots) {
      if (slot.sound.size() != laid->layouts.size()) fuzz::fail("a slot without its layouts");
      if (slot.picture && *slot.picture >= end) fuzz::fail("a ProRes picture past the end");
      for (const auto& s : slot.sound)
        if (s) check_stretch(*s, end);
    }
    if (!laid->slots.empty() && !laid->slots.front().picture) fuzz::fail("slots that do not begin with a picture");
  }
}

const mp::Lent& built_lent() {
  static const mp::Lent lent = [] {
    mp::Lent l;
    const auto sps = test_support::avc_sps({}).bytes, pps = test_support::avc_pps({}).bytes;
    const std::vector<std::span<const uint8_t>> units = {sps, pps};
    auto d = mp::description_of(units);
    if (!d) fuzz::fail("the built description does not build");
    l.configuration = d->configuration;
    l.sample_description = d->sample_description;
    l.picture_length = 1'000;
    l.frame_rate = mp::FrameRate{25, 1};
    return l;
  }();
  return lent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource source(std::span<const uint8_t>(data, size));
  for (uint64_t limit : {uint64_t{0}, uint64_t{1}}) {
    for (const mp::Lent* lent : {static_cast<const mp::Lent*>(nullptr), &built_lent()}) {
      auto reading = mp::read(source, 0, size, limit, lent, {});
      if (!reading.ok()) fuzz::fail("reading memory failed: " + reading.error().text());
      check(*reading, source, size, limit);
    }
  }
  if (size > 1) {
    auto reading = mp::read(source, 1, size - 1, 0, nullptr, {});
    if (!reading.ok()) fuzz::fail("reading memory failed: " + reading.error().text());
    check(*reading, source, size - 1, 0);
  }
  for (uint64_t at = 0; at < std::min<uint64_t>(size, 64); ++at) {
    auto packet = mp::packet_at(source, at, size, (at & 1) != 0);
    if (!packet.ok()) fuzz::fail("reading a packet of memory failed");
    if (packet->kind != mp::Kind::not_a_packet && packet->value_end > size) fuzz::fail("a packet past the end");
  }
  auto key = mp::next_key(source, 0, size, {});
  if (!key.ok()) fuzz::fail("searching memory failed");
  if (*key && **key + 17 > size) fuzz::fail("a key without its header");
  for (const auto& u : mp::units(std::span<const uint8_t>(data, size)))
    if (u.start >= u.end || u.end > size) fuzz::fail("a unit out of bounds");
  (void)mp::begins(source, 0, size);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  for (const char* name : {"m2_sd", "h264", "prores"}) seeds.add_gz_data_file("mxf/" + std::string(name) + ".mxf.gz", 1 << 14);
  using namespace test_support;
  std::vector<uint8_t> built;
  const auto append = [&](const std::vector<uint8_t>& part) { built.insert(built.end(), part.begin(), part.end()); };
  append(mxf_partition(2, 0, 0));
  for (uint16_t k = 0; k < 3; ++k) {
    append(mxf_system_pack({0x04, k, std::array<uint8_t, 4>{0, 0, 0, 0x10}}));
    append(mxf_klv(mxf_sound_key(), std::vector<uint8_t>(3'840, 1)));
    append(mxf_klv(mxf_picture_key(), mxf_prores_value(64)));
  }
  seeds.add("built_prores", built);
  built.clear();
  for (uint16_t k = 0; k < 3; ++k) {
    append(mxf_system_pack({0x04, k, std::nullopt}));
    append(mxf_klv(mxf_picture_key(),
                   joined({mpeg2_sequence_header(64, 32, 3), mpeg2_sequence_extension(true), mpeg2_gop_header(true),
                           mpeg2_picture_header(0, 1), mpeg2_picture_coding_extension(3), mpeg2_slices(1, 2)})));
  }
  seeds.add("built_mpeg2", built);
}
