// Slice headers, the walk over one sample, and edit lists.
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/rebuild/h26x/h26x.h"
#include "engine/rebuild/h26x/h26x_internal.h"

namespace h26x {
namespace {

// A slice header is read from at most this many bytes after the NAL header, so the cost of a
// sample does not grow with the size of its slices.
constexpr size_t kSliceHeaderBytes = 96;
// SEI units are looked into only this far (NAL header included).
constexpr size_t kSeiBytes = 4096;
// A unit may end in up to this many zero bytes (trailing_zero_8bits); more is taken for a
// stretch of zeroed media rather than padding.
constexpr size_t kMaxTrailingZeros = 15;

std::optional<bool> flag(Bits& bits) {
  const auto v = bits.bits(1);
  if (!v) return std::nullopt;
  return *v != 0;
}

std::optional<SliceHeader> read_avc_slice(std::span<const uint8_t> unit, const Configuration& config) {
  if (unit.empty() || (unit[0] & 0x80) != 0) return std::nullopt;
  const uint8_t type = unit[0] & 0x1F;
  if (type != 1 && type != 5) return std::nullopt;
  if (unit[0] == 0x05) return std::nullopt;  // an IDR unit with nal_ref_idc 0
  std::array<uint8_t, kSliceHeaderBytes> buffer;
  const auto body = unit.subspan(1, std::min(unit.size() - 1, kSliceHeaderBytes));
  Bits bits{std::span<const uint8_t>(buffer.data(), unescape_into(body, buffer.data()))};

  SliceHeader header;
  header.nal_unit_type = type;
  const auto first_mb = bits.ue();
  if (!first_mb) return std::nullopt;
  const auto slice_type = bits.ue();
  if (!slice_type || *slice_type > 9) return std::nullopt;
  const auto pps_id = bits.ue();
  if (!pps_id) return std::nullopt;
  const auto sets = config.sets_of(*pps_id);
  if (!sets) return std::nullopt;
  const PictureSet& pps = *sets->picture;
  const SequenceSet& sps = *sets->sequence;

  if (sps.separate_colour_plane && !bits.skip(2)) return std::nullopt;  // colour_plane_id
  const auto frame_num = bits.bits(sps.frame_num_bits);
  if (!frame_num) return std::nullopt;
  bool field_pic = false;
  bool bottom = false;
  if (!sps.frame_mbs_only) {
    const auto f = flag(bits);
    if (!f) return std::nullopt;
    field_pic = *f;
    if (field_pic) {
      const auto b = flag(bits);
      if (!b) return std::nullopt;
      bottom = *b;
    }
  }
  if (*first_mb >= (sps.picture_size_mbs >> (field_pic ? 1 : 0))) return std::nullopt;

  header.intra = *slice_type % 5 == 2 || *slice_type % 5 == 4;
  header.idr = type == 5;
  if (header.idr) {
    if (!header.intra || *frame_num != 0) return std::nullopt;
    if (!bits.ue()) return std::nullopt;  // idr_pic_id
  }
  const bool frame_delta = pps.bottom_field_pic_order_in_frame_present && !field_pic;
  if (sps.poc_type == 0) {
    const auto lsb = bits.bits(sps.poc_lsb_bits);
    if (!lsb) return std::nullopt;
    header.poc_lsb = *lsb;
    if (frame_delta) {
      const auto d = bits.se();
      if (!d) return std::nullopt;
      header.delta1 = *d;
    }
  } else if (sps.poc_type == 1 && !sps.delta_pic_order_always_zero) {
    const auto d0 = bits.se();
    if (!d0) return std::nullopt;
    header.delta0 = *d0;
    if (frame_delta) {
      const auto d1 = bits.se();
      if (!d1) return std::nullopt;
      header.delta1 = *d1;
    }
  }
  header.address = *first_mb;
  header.picture_set_id = *pps_id;
  header.frame_num = *frame_num;
  header.field = !field_pic ? Field::frame : bottom ? Field::bottom : Field::top;
  header.reference = (unit[0] & 0x60) != 0;
  return header;
}

std::optional<SliceHeader> read_hevc_slice(std::span<const uint8_t> unit, const Configuration& config) {
  if (unit.size() < 2) return std::nullopt;
  std::array<uint8_t, kSliceHeaderBytes> buffer;
  const auto body = unit.subspan(2, std::min(unit.size() - 2, kSliceHeaderBytes));
  const size_t length = unescape_into(body, buffer.data());
  if (length == 0) return std::nullopt;
  Bits bits{std::span<const uint8_t>(buffer.data(), length)};

  SliceHeader header;
  const uint8_t type = (unit[0] >> 1) & 0x3F;
  header.nal_unit_type = type;
  const bool irap = type >= 16 && type <= 23;
  header.idr = type == 19 || type == 20;
  const auto first = flag(bits);
  if (!first) return std::nullopt;
  if (irap && !bits.skip(1)) return std::nullopt;  // no_output_of_prior_pics_flag
  const auto pps_id = bits.ue();
  if (!pps_id) return std::nullopt;
  const HevcPictureSet* pps = nullptr;
  for (const HevcPictureSet& p : config.hevc_picture_sets) {
    if (p.id == *pps_id) {
      pps = &p;
      break;
    }
  }
  if (pps == nullptr) return std::nullopt;
  const HevcSequenceSet* sps = nullptr;
  for (const HevcSequenceSet& s : config.hevc_sequence_sets) {
    if (s.id == pps->sequence_set_id) {
      sps = &s;
      break;
    }
  }
  if (sps == nullptr) return std::nullopt;

  if (!*first) {
    if (pps->dependent_slice_segments_enabled) {
      const auto dependent = flag(bits);
      if (!dependent) return std::nullopt;
      header.dependent = *dependent;
    }
    const auto address = bits.bits(sps->slice_address_bits);
    if (!address || *address == 0 || *address >= sps->picture_size_ctbs) return std::nullopt;
    header.address = *address;
  }
  if (header.dependent) {
    header.intra = true;
  } else {
    if (!bits.skip(pps->num_extra_slice_header_bits)) return std::nullopt;
    const auto slice_type = bits.ue();
    if (!slice_type || *slice_type > 2) return std::nullopt;
    if (irap && *slice_type != 2) return std::nullopt;
    header.intra = *slice_type == 2;
    if (pps->output_flag_present && !bits.skip(1)) return std::nullopt;  // pic_output_flag
    if (sps->separate_colour_plane && !bits.skip(2)) return std::nullopt;  // colour_plane_id
    if (!header.idr) {
      const auto lsb = bits.bits(sps->poc_lsb_bits);
      if (!lsb) return std::nullopt;
      header.poc_lsb = *lsb;
    }
  }
  header.picture_set_id = *pps_id;
  const bool temporal_id_zero = (unit[1] & 0x07) == 1;
  // Sub-layer non-reference pictures have even types below 16; RADL and RASL pictures are
  // never referenced by the pictures that follow them.
  header.reference = temporal_id_zero && (type < 6 || type > 9) && (type % 2 == 1 || type >= 16);
  return header;
}

// Whether the SEI messages of a prefix SEI unit's payload (its bytes after the NAL header, up
// to the unit's first kSeiBytes) hold a recovery point.
bool holds_recovery_point(std::span<const uint8_t> unit, size_t header_length) {
  const size_t cut = std::min(unit.size(), kSeiBytes);
  std::array<uint8_t, kSeiBytes> buffer;
  const size_t n = unescape_into(unit.subspan(header_length, cut - header_length), buffer.data());
  size_t i = 0;
  while (i < n) {
    uint32_t type = 0;
    while (i < n && buffer[i] == 0xFF) type += buffer[i++];
    if (i == n) return false;
    type += buffer[i++];
    uint32_t size = 0;
    while (i < n && buffer[i] == 0xFF) size += buffer[i++];
    if (i == n) return false;
    size += buffer[i++];
    if (type == 6) return true;
    if (size >= n - i) return false;  // the next message would start at or after the end
    i += size;
  }
  return false;
}

// The first z in [from, end - 1) where p[z] and p[z + 1] are both zero, or `end`. Coded
// pictures hold a zero byte every few dozen bytes but a pair rarely, so a byte-wise look (or
// memchr for each zero) costs far more than comparing sixteen positions and the next sixteen at
// once.
size_t next_zero_pair(const uint8_t* p, size_t from, size_t end) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Loads p[i, i + 16) and p[i + 1, i + 17): both inside [0, end).
  while (i + 17 <= end) {
    const __m128i here = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero);
    const __m128i after = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), zero);
    const int pairs = _mm_movemask_epi8(_mm_and_si128(here, after));
    if (pairs != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(pairs)));
    i += 16;
  }
#endif
  for (; i + 1 < end; ++i)
    if (p[i] == 0 && p[i + 1] == 0) return i;
  return end;
}

// The offset within `unit` of the first byte pattern a whole unit cannot hold: more than
// kMaxTrailingZeros trailing zeros, or a 00 00 pair followed by 00, 01 or 02 (a start code or
// zeros inside the unit) or by 03 and a byte of 04 or more (an emulation prevention byte that
// protects nothing). Every byte of every picture passes here, so pairs are looked for sixteen
// positions at a time.
std::optional<size_t> forbidden_pattern(std::span<const uint8_t> unit) {
  size_t end = unit.size();
  while (end > 0 && unit[end - 1] == 0) --end;
  if (unit.size() - end > kMaxTrailingZeros) return end;
  const uint8_t* p = unit.data();
  size_t i = 0;
  while (true) {
    const size_t z = next_zero_pair(p, i, end);
    if (z == end) break;
    // A pair at z; the unit without its trailing zeros ends in a non-zero byte, so z + 2 < end.
    const uint8_t next = p[z + 2];
    if (next <= 2) return z;
    if (next == 3 && z + 3 < end && p[z + 3] >= 4) return z;
    i = z + 2;
  }
  return std::nullopt;
}

uint64_t read_length(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  uint64_t v = 0;
  for (size_t k = 0; k < width; ++k) v = (v << 8) | bytes[offset + k];
  return v;
}

}  // namespace

std::optional<SliceHeader> read_slice(std::span<const uint8_t> unit, const Configuration& configuration) {
  return configuration.codec == Codec::h264 ? read_avc_slice(unit, configuration)
                                            : read_hevc_slice(unit, configuration);
}

SampleAssessment assess_sample(std::span<const uint8_t> sample, const Configuration& configuration,
                               bool stop_at_other) {
  SampleAssessment a;
  const size_t prefix = configuration.unit_length_size;
  bool have_first = false;
  bool second_field_started = false;
  const auto stop = [&](uint64_t at) {
    a.rejected = true;
    a.stop_offset = at;
    return a;
  };

  size_t offset = 0;
  while (offset < sample.size()) {
    if (sample.size() - offset < prefix) return stop(offset);
    const uint64_t length = read_length(sample, offset, prefix);
    if (length > sample.size() - offset - prefix) return stop(offset);
    const auto unit = sample.subspan(offset + prefix, static_cast<size_t>(length));
    const auto cls = unit_kind(configuration.codec, unit);
    if (!cls) return stop(offset);
    if (cls->kind == UnitKind::Other && stop_at_other) return stop(offset);

    if (cls->kind == UnitKind::Sei && !have_first && holds_recovery_point(unit, cls->header_length)) {
      a.recovery_point = true;
    } else if (cls->kind == UnitKind::Slice) {
      const auto header = read_slice(unit, configuration);
      if (!header) return stop(offset);
      if (!have_first) {
        if (header->address != 0) return stop(offset);
        have_first = true;
        a.first_slice = *header;
        a.slices = 1;
        a.fields = 1;
        a.idr = header->idr;
        a.all_intra = header->intra;
        a.reference = header->reference ? Reference::yes : Reference::no;
      } else {
        const SliceHeader& first = a.first_slice;
        // Only one second field: a third start at address 0 is a picture too many.
        const bool starts_second = !second_field_started && header->field != Field::frame &&
                                   first.field != Field::frame && header->address == 0 &&
                                   header->field != first.field;
        if (header->frame_num != first.frame_num) return stop(offset);
        if (configuration.codec == Codec::h265 && !header->dependent && header->poc_lsb != first.poc_lsb) {
          return stop(offset);
        }
        if (!starts_second && header->address == 0) return stop(offset);
        if (!starts_second && !second_field_started && header->idr != first.idr) return stop(offset);
        ++a.slices;
        if (starts_second) {
          second_field_started = true;
          a.fields = 2;
        }
        a.all_intra = a.all_intra && header->intra;
        if (header->reference) a.reference = Reference::yes;
      }
    }

    if (const auto at = forbidden_pattern(unit)) return stop(offset + prefix + *at);
    offset += prefix + static_cast<size_t>(length);
  }
  if (!have_first) return stop(0);
  return a;
}

std::optional<std::vector<EditListEntry>> read_edit_list(std::span<const uint8_t> payload) {
  const uint8_t version = payload.empty() ? 0 : payload[0];
  const uint64_t count = payload.size() >= 8 ? read_length(payload, 4, 4) : 0;
  const uint64_t stride = version == 1 ? 20 : 12;
  const uint64_t values = version == 1 ? 16 : 8;
  std::vector<EditListEntry> entries;
  if (count == 0) return entries;
  // The last entry's values must lie in the payload; count is below 2^32, so this cannot overflow.
  if (8 + (count - 1) * stride + values > payload.size()) return std::nullopt;
  entries.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(8 + i * stride);
    EditListEntry e;
    if (version == 1) {
      e.segment_duration = read_length(payload, at, 8);
      e.media_time = static_cast<int64_t>(read_length(payload, at + 8, 8));
    } else {
      e.segment_duration = read_length(payload, at, 4);
      e.media_time = static_cast<int32_t>(static_cast<uint32_t>(read_length(payload, at + 4, 4)));
    }
    entries.push_back(e);
  }
  return entries;
}

}  // namespace h26x
