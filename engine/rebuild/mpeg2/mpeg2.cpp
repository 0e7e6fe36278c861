#include "engine/rebuild/mpeg2/mpeg2.h"

#include <cstring>

namespace mpeg2 {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

constexpr uint8_t kPicture = 0x00;
constexpr uint8_t kLastSlice = 0xAF;
constexpr uint8_t kUserData = 0xB2;
constexpr uint8_t kSequenceHeader = 0xB3;
constexpr uint8_t kExtension = 0xB5;
constexpr uint8_t kSequenceEnd = 0xB7;
constexpr uint8_t kGop = 0xB8;

constexpr uint8_t kSequenceExtension = 1;
constexpr uint8_t kPictureCodingExtension = 8;
constexpr uint8_t kFramePicture = 3;
constexpr uint8_t kCodingB = 3;

// The offset of the first byte other than 00 and 01 that follows three or more 00 bytes: a
// start code may be preceded by any number of stuffing zeros, but a run of zeros that leads
// into anything but a start code is not MPEG-2 video.
size_t stuffing_error(std::span<const uint8_t> s) {
  const uint8_t* p = s.data();
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const void* hit = std::memchr(p + i, 0, n - i);
    if (hit == nullptr) break;
    const size_t z = static_cast<size_t>(static_cast<const uint8_t*>(hit) - p);
    size_t j = z;
    while (j < n && p[j] == 0) ++j;
    if (j - z >= 3 && j < n && p[j] != 1) return j;
    i = j + 1;
  }
  return kNone;
}

// The offset of the first 00 00 01 at or after `from` whose code byte lies in the sample.
size_t next_start_code(std::span<const uint8_t> s, size_t from) {
  const uint8_t* p = s.data();
  const size_t n = s.size();
  // Look for the 01 (at least two bytes in, with a code byte after it) and check behind it.
  size_t i = from + 2;
  while (i + 1 < n) {
    const void* hit = std::memchr(p + i, 1, n - 1 - i);
    if (hit == nullptr) break;
    const size_t q = static_cast<size_t>(static_cast<const uint8_t*>(hit) - p);
    if (p[q - 1] == 0 && p[q - 2] == 0) return q - 2;
    i = q + 1;
  }
  return kNone;
}

uint32_t ceil_div(uint32_t a, uint32_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// Rows of macroblocks in one field picture, or in a frame of a progressive sequence.
uint32_t rows_per_picture(const SequenceInfo& info) {
  return info.progressive_sequence == 1 ? ceil_div(info.vertical_size, 16) : ceil_div(info.vertical_size, 32);
}

// Frame rates by frame_rate_code 1 to 8.
constexpr uint32_t kRates[9][2] = {{0, 0},         {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001},
                                   {30, 1},        {50, 1},       {60000, 1001}, {60, 1}};

}  // namespace

SampleAssessment assess_sample(std::span<const uint8_t> sample, const std::optional<SequenceInfo>& known) {
  const auto refuse = [](uint64_t at) {
    SampleAssessment r;
    r.rejected = 1;
    r.offset = at;
    r.state = kNoPicture;
    return r;
  };

  if (const size_t at = stuffing_error(sample); at != kNone) return refuse(at);
  const size_t first = next_start_code(sample, 0);
  if (first == kNone) return refuse(0);
  for (size_t i = 0; i < first; ++i) {
    if (sample[i] != 0) return refuse(0);
  }

  SampleAssessment a;
  bool have_sequence_header = false;
  bool have_sequence_extension = false;
  bool have_gop = false;
  uint8_t gop_state = kNoGop;
  SequenceInfo own;
  bool own_complete = false;
  // The picture (or field) now being read.
  bool coding_extension_seen = false;
  uint32_t slices_here = 0;
  uint32_t row_here = 0;
  uint8_t first_coding_type = 0;
  bool first_is_frame = false;

  // The sequence information for the completeness checks: the caller's, else the sample's.
  const auto at_hand = [&]() -> const SequenceInfo* {
    if (known && known->progressive_sequence != 2) return &*known;
    if (own_complete) return &own;
    return nullptr;
  };
  const auto stop = [&](uint64_t at) {
    a.rejected = 1;
    a.offset = at;
    return a;
  };

  for (size_t at = first; at != kNone;) {
    const size_t next = next_start_code(sample, at + 3);
    const uint8_t code = sample[at + 3];
    const size_t payload_end = next == kNone ? sample.size() : next;
    const std::span<const uint8_t> payload = sample.subspan(at + 4, payload_end - (at + 4));

    if (code == kSequenceHeader) {
      if (a.pictures > 0 || have_sequence_header) return stop(at);
      if (payload.size() < 7) return refuse(at);
      const uint8_t rate = payload[3] & 0x0F;
      const uint8_t aspect = payload[3] >> 4;
      own.horizontal_size = (uint32_t{payload[0]} << 4) | (payload[1] >> 4);
      own.vertical_size = (uint32_t{payload[1] & 0x0Fu} << 8) | payload[2];
      if (rate < 1 || rate > 8 || (payload[6] & 0x20) == 0 || own.horizontal_size == 0 ||
          own.vertical_size == 0 || aspect < 1 || aspect > 4) {
        return refuse(at);
      }
      own.frame_rate_numerator = kRates[rate][0];
      own.frame_rate_denominator = kRates[rate][1];
      own.aspect_ratio_information = aspect;
      have_sequence_header = true;
    } else if (code == kExtension) {
      if (payload.empty() || slices_here > 0) return stop(at);
      const uint8_t id = payload[0] >> 4;
      if (id == kSequenceExtension && a.pictures == 0) {
        if (!have_sequence_header || payload.size() < 3) return refuse(at);
        const uint8_t chroma = (payload[1] >> 1) & 3;
        if (chroma == 0) return refuse(at);
        own.progressive_sequence = (payload[1] >> 3) & 1;
        own.chroma_format = chroma;
        own.horizontal_size = (own.horizontal_size & 0xFFF) | (uint32_t(((payload[1] & 1) << 1) | (payload[2] >> 7)) << 12);
        own.vertical_size = (own.vertical_size & 0xFFF) | (uint32_t((payload[2] >> 5) & 3) << 12);
        have_sequence_extension = true;
      } else if (id == kPictureCodingExtension && a.pictures > 0 && !coding_extension_seen) {
        if (payload.size() < 3 || (payload[2] & 3) == 0) return stop(at);
        coding_extension_seen = true;
        if (a.pictures == 1) first_is_frame = (payload[2] & 3) == kFramePicture;
      }
      // Every other extension is passed over.
    } else if (code == kGop) {
      if (a.pictures > 0 || have_gop) return stop(at);
      if (payload.size() < 4) return refuse(at);
      gop_state = (payload[3] & 0x40) != 0 ? 1 : 0;
      have_gop = true;
    } else if (code == kPicture) {
      if (payload.size() < 2) return stop(at);
      const uint8_t coding_type = (payload[1] >> 3) & 7;
      if (coding_type < 1 || coding_type > 3) return stop(at);
      const uint32_t temporal_reference = (uint32_t{payload[0]} << 2) | (payload[1] >> 6);
      if (a.pictures == 0) {
        a.pictures = 1;
        a.temporal_reference = temporal_reference;
        a.picture_kind = static_cast<uint8_t>(coding_type - 1);
        a.state = gop_state;
        own_complete = have_sequence_header && have_sequence_extension;
        if (own_complete) a.sequence = own;
        first_coding_type = coding_type;
      } else if (a.pictures == 1) {
        // Only the second field of a field pair may follow.
        if (slices_here == 0 || first_is_frame || temporal_reference != a.temporal_reference) return stop(at);
        if (const SequenceInfo* info = at_hand(); info != nullptr && a.last_slice_row != rows_per_picture(*info)) {
          return stop(at);
        }
        if (coding_type == kCodingB && first_coding_type != kCodingB) return stop(at);
        a.pictures = 2;
      } else {
        return stop(at);
      }
      coding_extension_seen = false;
      slices_here = 0;
      row_here = 0;
    } else if (code >= 0x01 && code <= kLastSlice) {
      if (a.pictures == 0 || !coding_extension_seen) return stop(at);
      const bool in_order = slices_here == 0 ? code == 1 : (code == row_here || code == row_here + 1);
      if (!in_order || payload.empty() || (payload[0] >> 3) == 0) return stop(at);
      ++slices_here;
      ++a.slices;
      row_here = code;
      a.last_slice_row = code;
    } else if (code == kUserData) {
      if (slices_here > 0) return stop(at);
    } else if (code == kSequenceEnd) {
      if (slices_here == 0) return stop(at);
    } else {
      return stop(at);
    }
    at = next;
  }

  if (a.pictures == 0 || a.slices == 0) return refuse(0);
  a.offset = sample.size();
  // A second field that ends before its first slice leaves half the frame out, whatever the
  // last row of the first field says; the row count alone would take it for whole.
  if (a.pictures == 2 && slices_here == 0) a.rejected = 1;
  if (const SequenceInfo* info = at_hand(); info != nullptr) {
    uint32_t expected = rows_per_picture(*info);
    if (info->progressive_sequence != 1 && a.pictures == 1) expected *= 2;
    if (a.last_slice_row != expected) a.rejected = 1;
  }
  return a;
}

}  // namespace mpeg2
