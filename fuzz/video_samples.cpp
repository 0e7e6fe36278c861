// The bitstream readers the rebuilds judge pictures by: an `avcC` or `hvcC` record and one
// length-prefixed sample read against it, the parameter-set and slice readers on single units,
// an MPEG-2 sample on its own and against the sequence it names, and an `elst` payload.
//
// The first input byte picks the reader (0 H.264, 1 H.265, 2 MPEG-2, 3 edit list and single
// units); for the first two the next two bytes are the record's length, the record follows and
// the rest is the sample. Beyond crashes the target checks what the headers promise: a stop
// offset within the sample, an accepted sample with a slice, a configuration whose picture sets
// all name a sequence set it holds, entries that lie within the payload.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "engine/rebuild/h26x/h26x.h"
#include "engine/rebuild/mpeg2/mpeg2.h"
#include "fuzz/support/fuzz_target.h"
#include "support/h26x_builder.h"
#include "support/mpeg2_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The two codecs keep their parameter sets in separate vectors, so a configuration must fill its
// own pair and leave the other pair empty.
void check_configuration(const h26x::Configuration& c) {
  // Both record formats store the length size minus one in two bits, so a stored 2 would mean
  // three bytes, a size neither format allows; the record reader has to refuse it.
  if (c.unit_length_size != 1 && c.unit_length_size != 2 && c.unit_length_size != 4)
    fuzz::fail("a unit length size other than 1, 2 or 4");
  if (c.codec == h26x::Codec::h264) {
    if (c.sequence_sets.empty() || c.picture_sets.empty() || !c.hevc_sequence_sets.empty() ||
        !c.hevc_picture_sets.empty())
      fuzz::fail("an avcC configuration without its own sets or with the other codec's");
    for (const auto& p : c.picture_sets)
      if (!c.sets_of(p.id)) fuzz::fail("a picture set naming a sequence set the configuration lacks");
  } else {
    if (c.hevc_sequence_sets.empty() || c.hevc_picture_sets.empty() || !c.sequence_sets.empty() ||
        !c.picture_sets.empty())
      fuzz::fail("an hvcC configuration without its own sets or with the other codec's");
    // Here the link is checked by comparing ids directly, while the H.264 branch asks sets_of with
    // the picture set's own id.
    for (const auto& p : c.hevc_picture_sets)
      if (std::none_of(c.hevc_sequence_sets.begin(), c.hevc_sequence_sets.end(),
                       [&](const auto& s) { return s.id == p.sequence_set_id; }))
        fuzz::fail("a picture set naming a sequence set the configuration lacks");
  }
}

// Every sample gets the offset and field checks, rejected or not; only an accepted one must also
// have a slice and a stop offset still at 0, since the offset marks where a rejected sample
// stopped.
void check_assessment(const h26x::SampleAssessment& a, size_t sample_size) {
  if (a.stop_offset > sample_size) fuzz::fail("a stop offset past the sample's end");
  if (!a.rejected && (a.slices == 0 || a.stop_offset != 0)) fuzz::fail("an accepted sample without a slice");
  if (a.fields != 1 && a.fields != 2) fuzz::fail("a sample of neither one nor two fields");
}

// Splits the input into record and sample the way with_mode joins them, then reads the sample only
// if the record gives a configuration.
void h26x_sample(h26x::Codec codec, std::span<const uint8_t> rest) {
  if (rest.size() < 2) return;
  // The big-endian length is cut to the bytes that remain, because subspan past the end is
  // undefined. With 102 bytes in `rest` and a length of 0x0100, the record gets 100 bytes and the
  // sample is empty.
  const size_t record_size = std::min<size_t>((size_t{rest[0]} << 8) | rest[1], rest.size() - 2);
  const auto record = rest.subspan(2, record_size);
  const auto sample = rest.subspan(2 + record_size);
  const auto configuration = codec == h26x::Codec::h264 ? h26x::Configuration::from_decoder_record(record)
                                                        : h26x::Configuration::from_hevc_record(record);
  if (!configuration) return;
  check_configuration(*configuration);
  // The same promises must hold for both values of the flag, so each input is assessed twice.
  for (const bool stop_at_other : {false, true})
    check_assessment(h26x::assess_sample(sample, *configuration, stop_at_other), sample.size());
  (void)h26x::read_slice(sample, *configuration);
}

// The first pass has no sequence to compare with; the second gets the sequence the first one
// reported, so a sample is also judged against its own headers.
void mpeg2_sample(std::span<const uint8_t> sample) {
  const auto own = mpeg2::assess_sample(sample, std::nullopt);
  for (const auto& a : {own, mpeg2::assess_sample(sample, own.sequence)}) {
    if (a.rejected > 1) fuzz::fail("a rejection flag other than 0 or 1");
    if (a.offset > sample.size()) fuzz::fail("an offset past the sample's end");
    // Two is the limit because a frame may be coded as two field pictures.
    if (a.pictures > 2) fuzz::fail("more than two pictures in one sample");
    // Unlike the H.26x assessment, an accepted sample here reports the offset of its end, not 0,
    // so acceptance means that all its bytes were read.
    if (!a.rejected && (a.state == mpeg2::kNoPicture || a.pictures == 0 || a.offset != sample.size()))
      fuzz::fail("an accepted sample without its picture");
  }
}

// Every reader below gets the same whole input, as an edit-list payload or as one unit without a
// length prefix, so one input exercises them all.
void single_units(std::span<const uint8_t> bytes) {
  if (auto entries = h26x::read_edit_list(bytes)) {
    // The payload has an 8-byte head and 12-byte entries, but only the first 8 bytes of the last
    // entry are asked for: two entries need 8 + 12 + 8 = 28 bytes. The empty test comes first
    // because size() - 1 would wrap at zero.
    if (!entries->empty() && 8 + (entries->size() - 1) * 12 + 8 > bytes.size())
      fuzz::fail("more edit-list entries than the payload holds");
  }
  // Unescaping only drops emulation-prevention bytes, so the result can be as long as the input
  // but not longer.
  if (h26x::unescaped(bytes).size() > bytes.size()) fuzz::fail("unescaping made bytes longer");
  for (const auto codec : {h26x::Codec::h264, h26x::Codec::h265})
    if (auto kind = h26x::unit_kind(codec, bytes); kind && kind->header_length > bytes.size())
      fuzz::fail("a unit kind read beyond the unit");
  (void)h26x::read_sequence_set(bytes);
  (void)h26x::read_picture_set(bytes);
  (void)h26x::read_hevc_sequence_set(bytes);
  (void)h26x::read_hevc_picture_set(bytes);
}

// Writes the record's length as two big-endian bytes, which h26x_sample reads back, so a record
// must be shorter than 65,536 bytes.
Bytes with_mode(uint8_t mode, const Bytes& record, const Bytes& sample) {
  Bytes input{mode, static_cast<uint8_t>(record.size() >> 8), static_cast<uint8_t>(record.size())};
  input.insert(input.end(), record.begin(), record.end());
  input.insert(input.end(), sample.begin(), sample.end());
  return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  // Only the low two bits count, so every first byte picks a reader: 4 acts as 0 and 7 as 3.
  switch (data[0] & 3) {
    case 0: h26x_sample(h26x::Codec::h264, rest); break;
    case 1: h26x_sample(h26x::Codec::h265, rest); break;
    case 2: mpeg2_sample(rest); break;
    default: single_units(rest); break;
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  using namespace test_support;
  // The same field values build the parameter sets and the slice, because a slice header's layout
  // depends on the sets it names; different values could make the slice unreadable against its
  // record.
  const AvcSpsFields avc_sps_fields;
  const AvcPpsFields avc_pps_fields;
  const auto avc_record = avcc_record(3, {avc_sps(avc_sps_fields).bytes}, {avc_pps(avc_pps_fields).bytes});
  const auto avc_picture = length_prefixed({avc_slice({}, avc_sps_fields, avc_pps_fields).bytes});
  seeds.add("avc-idr.bin", with_mode(0, avc_record, avc_picture));

  const HevcSpsFields hevc_sps_fields;
  const HevcPpsFields hevc_pps_fields;
  // The numbers 32, 33 and 34 are the H.265 unit types of the video, sequence and picture
  // parameter sets, each paired with its own unit.
  const auto hevc_record = hvcc_record(
      3, {{32, {hevc_vps()}}, {33, {hevc_sps(hevc_sps_fields).bytes}}, {34, {hevc_pps(hevc_pps_fields).bytes}}});
  const auto hevc_picture = length_prefixed({hevc_slice({}, hevc_sps_fields, hevc_pps_fields).bytes});
  seeds.add("hevc-idr.bin", with_mode(1, hevc_record, hevc_picture));

  // This mode has no record, so the seed is the mode byte followed directly by the sample, without
  // with_mode's length bytes. The 36 agrees with 576 lines in macroblock rows of 16.
  Bytes mpeg2{2};
  for (const auto& part : {mpeg2_sequence_header(720, 576, 3), mpeg2_sequence_extension(false),
                           mpeg2_gop_header(true), mpeg2_picture_header(0, 1), mpeg2_picture_coding_extension(3),
                           mpeg2_slices(1, 36)})
    mpeg2.insert(mpeg2.end(), part.begin(), part.end());
  seeds.add("mpeg2-pal-frame.bin", mpeg2);

  // After the mode byte come four zero bytes of version and flags and a count of 2. Each entry has
  // a duration of 0x03E8 = 1000, media time 0 and rate 1.0, which makes a payload of 8 + 2 * 12 =
  // 32 bytes.
  Bytes edits{3, 0, 0, 0, 0, 0, 0, 0, 2};
  for (int k = 0; k < 2; ++k) edits.insert(edits.end(), {0, 0, 0x03, 0xE8, 0, 0, 0, 0, 0, 1, 0, 0});
  seeds.add("edit-list.bin", edits);
  Bytes sps{3};
  const auto sps_unit = avc_sps(avc_sps_fields).bytes;
  sps.insert(sps.end(), sps_unit.begin(), sps_unit.end());
  seeds.add("avc-sps.bin", sps);
}
