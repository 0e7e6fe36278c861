// Pictures found by their units where a recording's index is lost, and the test whether a
// stretch without index or reference holds H.264 pictures at all.
//
// The search walks candidate positions window by window. A picture is delimited by its units
// (each judged from its first 4,096 bytes), kept or dropped by rules that need only the walk and
// the first slice header, and only a picture a rule keeps is read whole and assessed: in bytes
// of another file written over a recording, candidates come every few KiB and claim units of
// megabytes, and assessing each one first would read the same megabytes thousands of times.
// Whether the picture a rule leans on (the one after a candidate) is real is still decided by
// its assessment, so the pictures kept are those of assessing every candidate first.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/sources/source.h"

namespace h26x_rebuild {

using common::Error;
using common::Result;

namespace {

constexpr uint64_t kUnitHeadBytes = 4'096;
// Pictures probed while judging one candidate and its successors, kept so that the picture
// found at a kept one's end is not walked and assessed twice.
constexpr size_t kProbesKept = 8;
// holds_unread_pictures: units followed from one candidate, the longest unit followed, and the
// bytes of a unit it needs to judge it.
constexpr unsigned kRunUnits = 64;
constexpr uint64_t kMaxFollowedUnit = 67'108'864;
constexpr uint64_t kUnreadHeadBytes = 7;
constexpr unsigned kRunsWanted = 8;
constexpr uint64_t kSlicesWanted = 8;
// The payload bytes of a slice looked at to tell coded data from quiet sound, and the bytes of
// its header passed over first.
constexpr size_t kCodedBytesLooked = 64;
constexpr uint64_t kSliceHeadBytes = 1 + 8;
// How much one search may look ahead for the run after a run without one before it, and in
// pieces of what size.
constexpr uint64_t kUnreadLookAheadBudget = 67'108'864;
constexpr uint64_t kUnreadLookAheadPiece = 65'536;

uint64_t length_at(std::span<const uint8_t> bytes, size_t width) {
  uint64_t v = 0;
  for (size_t k = 0; k < width; ++k) v = (v << 8) | bytes[k];
  return v;
}

// Whether a unit of `unit_length` bytes whose first bytes are `unit` can begin a picture: an SEI
// or parameter set, a delimiter of one payload byte ending in its stop bit, or the first slice
// of a picture (first payload bit 1; not an H.264 IDR slice with nal_ref_idc 0).
bool is_start_unit(h26x::Codec codec, std::span<const uint8_t> unit, uint64_t unit_length) {
  const auto cls = h26x::unit_kind(codec, unit);
  if (!cls) return false;
  const size_t hl = cls->header_length;
  switch (cls->kind) {
    case h26x::UnitKind::Sei:
    case h26x::UnitKind::ParameterSet:
      return true;
    case h26x::UnitKind::Delimiter:
      return unit_length == hl + 1 && unit.size() > hl && (unit[hl] & 0x1F) == 0x10;
    case h26x::UnitKind::Slice:
      if (codec == h26x::Codec::h264 && (unit[0] & 0x7F) == 5) return false;
      return unit.size() > hl && (unit[hl] & 0x80) != 0;
    default:
      return false;
  }
}

// Whether `bytes` (a length field onward, as many as are present, at most L + 3 looked at)
// hold a length of 1 to 32 MiB with a start unit behind it.
bool starts_picture(std::span<const uint8_t> bytes, size_t L, h26x::Codec codec) {
  if (bytes.size() < L + 1) return false;
  const uint64_t length = length_at(bytes, L);
  if (length < 1 || length > kMaxUnitBytes) return false;
  const size_t present = std::min<size_t>({3, bytes.size() - L, static_cast<size_t>(length)});
  return is_start_unit(codec, bytes.subspan(L, present), length);
}

// The first non-zero byte of data[from, to), or `to`: zeroed stretches of a card are common, and
// no length field of 1 or more begins more than its width before the next non-zero byte.
size_t first_nonzero(const uint8_t* data, size_t from, size_t to) {
  size_t k = from;
  while (k < to && (k & 7) != 0 && data[k] == 0) ++k;
  if (k < to && data[k] != 0) return k;
  while (to - k >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, data + k, 8);
    if (word != 0) break;
    k += 8;
  }
  while (k < to && data[k] == 0) ++k;
  return k;
}

// Whether an SEI unit's messages fill it exactly: at least one message walked, and exactly the
// stop byte 0x80 left after trailing zeros are cut and emulation prevention removed.
bool sei_fills(std::span<const uint8_t> unit, size_t header_length) {
  size_t n = unit.size();
  while (n > header_length && unit[n - 1] == 0) --n;
  const Bytes payload = h26x::unescaped(unit.subspan(header_length, n - header_length));
  size_t i = 0;
  unsigned messages = 0;
  while (true) {
    if (payload.size() - i == 1 && payload[i] == 0x80) return messages > 0;
    if (i >= payload.size()) return false;
    for (int field = 0; field < 2; ++field) {  // payload type, then payload size
      uint64_t value = 0;
      while (i < payload.size() && payload[i] == 0xFF) value += payload[i++];
      if (i == payload.size()) return false;
      value += payload[i++];
      if (field == 1) {
        if (value > payload.size() - i) return false;
        i += static_cast<size_t>(value);
      }
    }
    ++messages;
  }
}

// Filler data taken into a picture: every byte after its header is 0xFF but the unit's last
// (its stop byte), within the bytes read of it.
bool is_clean_filler(std::span<const uint8_t> present, uint64_t unit_length, size_t header_length) {
  const size_t stop = present.size() == unit_length ? present.size() - 1 : present.size();
  for (size_t k = header_length; k < stop; ++k)
    if (present[k] != 0xFF) return false;
  return true;
}

const h26x::SampleAssessment* units_of(const FoundPicture& p) {
  return std::get_if<h26x::SampleAssessment>(&p.assessment);
}

bool listed(std::span<const uint64_t> values, uint64_t v) {
  return std::binary_search(values.begin(), values.end(), v);
}

bool listed(std::span<const uint8_t> values, uint8_t v) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

// A picture judged by its first slice header alone: one slice, no recovery point.
void judge_by_first_slice(FoundPicture& picture) {
  auto& a = std::get<h26x::SampleAssessment>(picture.assessment);
  a.slices = 1;
  a.fields = 1;
  a.recovery_point = false;
  a.all_intra = a.first_slice.intra;
  a.reference = a.first_slice.reference ? h26x::Reference::yes : h26x::Reference::no;
}

// Whether what lies at a kept picture's end shows that nothing of the picture was cut off
// there: the end of the stretch, or a unit that can begin a picture, right there or one of the
// recording's gaps after it (the sound it lays between its pictures). Only the picture a break
// cuts lacks both; the next picture need not be whole itself.
bool ends_whole(Search& search, uint64_t at, const Layout& layout, size_t L, h26x::Codec codec) {
  if (at == search.end) return true;
  const auto begins_picture = [&](uint64_t position) {
    const auto bytes = search.head(position, L + 3);
    return bytes && starts_picture(*bytes, L, codec);
  };
  if (begins_picture(at)) return true;
  for (const uint64_t gap : layout.gap_sizes) {
    uint64_t position = 0;
    if (!__builtin_add_overflow(at, gap, &position) && begins_picture(position)) return true;
  }
  return false;
}

// One search for pictures: the candidate loop and the keep rules over one `Search`.
class Finder {
 public:
  Finder(Search& search, const h26x::Configuration& configuration, const Layout& layout)
      : search_(search), config_(configuration), layout_(layout), L_(configuration.unit_length_size) {}

  // Whether C is kept after the last kept picture `a`; C is then assessed (unless only headers
  // are judged) and may still turn out to be no picture.
  bool keeps(const FoundPicture* a, const FoundPicture& c) {
    bool only_late_rules = false;
    if (a && !continues(*a, c, config_)) {
      if (c.opens_cleanly) return true;
      only_late_rules = true;
    }
    if (!only_late_rules && (c.opens_cleanly || (a && c.offset == a->end()))) return true;
    if (successor_continues(c, c.end())) return true;
    if (!only_late_rules && a) {
      const uint64_t distance = c.offset - a->end();
      if (listed(layout_.gap_sizes, distance)) return true;
      if (layout_.window && c.offset != a->end() && distance <= *layout_.window) {
        if (after_a_gap_continues(c)) return true;
        if (!layout_.first_bytes.empty() && c.end() == search_.end) return true;
        if (byte_after_is_first_byte(c)) return true;
      }
    }
    // A picture after a break in the chain (bytes lost before it) is kept on the same evidence
    // as an IDR picture: a successor that continues it across the sound or other data the
    // recording lays between its pictures. Without this every picture between damage and the
    // next IDR picture would be lost in recordings that interleave sound.
    if (idr(c) || only_late_rules) {
      if (after_a_gap_continues(c)) return true;
      if (layout_.window && byte_after_is_first_byte(c) && looked_ahead(c)) return true;
    }
    return false;
  }

  // The walked picture at `offset` (cached), or null.
  FoundPicture* walked(uint64_t offset) {
    for (Probe& p : probes_)
      if (p.offset == offset) return p.picture ? &*p.picture : nullptr;
    Probe probe{offset, search_.walk(offset, config_), Assessed::unknown};
    if (probe.picture && search_.headers_only) judge_by_first_slice(*probe.picture);
    probes_[next_probe_] = std::move(probe);
    Probe& stored = probes_[next_probe_];
    next_probe_ = (next_probe_ + 1) % kProbesKept;
    return stored.picture ? &*stored.picture : nullptr;
  }

  // The picture at `offset` when it is one: with whole pictures judged, its assessment passes.
  // The pointer lasts until the next probe.
  const FoundPicture* real(uint64_t offset) {
    FoundPicture* picture = walked(offset);
    if (!picture || search_.headers_only) return picture;
    for (Probe& p : probes_) {
      if (p.offset != offset || !p.picture) continue;
      if (p.assessed == Assessed::unknown)
        p.assessed = search_.assess(*p.picture, config_) ? Assessed::whole : Assessed::damaged;
      return p.assessed == Assessed::whole ? &*p.picture : nullptr;
    }
    return nullptr;
  }

  void forget() {
    for (Probe& p : probes_) p = Probe{};
  }

 private:
  enum class Assessed : uint8_t { unknown, whole, damaged };
  struct Probe {
    uint64_t offset = UINT64_MAX;
    std::optional<FoundPicture> picture;
    Assessed assessed = Assessed::unknown;
  };

  static bool idr(const FoundPicture& p) {
    const auto* a = units_of(p);
    return a && a->idr;
  }

  // A picture found at `at` continues `c`.
  bool successor_continues(const FoundPicture& c, uint64_t at) {
    if (at >= search_.end) return false;
    const FoundPicture* next = walked(at);
    if (!next || !continues(c, *next, config_)) return false;
    return real(at) != nullptr;
  }

  bool after_a_gap_continues(const FoundPicture& c) {
    for (const uint64_t gap : layout_.gap_sizes) {
      uint64_t at = 0;
      if (__builtin_add_overflow(c.end(), gap, &at)) continue;
      if (successor_continues(c, at)) return true;
    }
    return false;
  }

  bool byte_after_is_first_byte(const FoundPicture& c) {
    if (layout_.first_bytes.empty()) return false;
    const auto byte = search_.head(c.end(), 1);
    return byte && byte->size() == 1 && listed(layout_.first_bytes, (*byte)[0]);
  }

  // Rule of an IDR picture whose successor lies somewhere within the layout's window: every
  // position from C's end + 1 over window + L + 2 bytes, scanned in pieces of at most 4 MiB
  // overlapping by L + 2, so that a window learned from a huge gap never takes its size in
  // memory.
  bool looked_ahead(const FoundPicture& c) {
    const uint64_t from = c.end() + 1;
    if (from >= search_.end) return false;
    uint64_t span = 0;
    if (__builtin_add_overflow(*layout_.window, L_ + 2, &span)) span = UINT64_MAX;
    span = std::min(span, search_.end - from);
    if (span <= L_ + 1) return false;
    const uint64_t stop = from + span - (L_ + 1);  // positions below this one
    const uint64_t span_end = from + span;
    uint64_t piece_start = from;
    while (piece_start < stop) {
      const uint64_t n = std::min(kWindowBytes, span_end - piece_start);
      lookahead_.resize(static_cast<size_t>(n));
      if (!search_.source.read_exact_at(piece_start, lookahead_).ok()) return false;
      const bool last = piece_start + n == span_end;
      const uint64_t piece_stop = last ? stop : std::min(stop, piece_start + n - (L_ + 2));
      for (uint64_t q = piece_start; q < piece_stop; ++q) {
        const size_t at = static_cast<size_t>(q - piece_start);
        if (L_ == 4) {
          const void* zero = std::memchr(lookahead_.data() + at, 0, static_cast<size_t>(piece_stop - q));
          if (!zero) break;
          q = piece_start + static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - lookahead_.data());
        }
        const size_t k = static_cast<size_t>(q - piece_start);
        const auto bytes = std::span<const uint8_t>(lookahead_).subspan(k, std::min<size_t>(L_ + 3, lookahead_.size() - k));
        if (!starts_picture(bytes, L_, config_.codec)) continue;
        if (successor_continues(c, q)) return true;
      }
      if (last) break;
      piece_start += n - (L_ + 2);
    }
    return false;
  }

  Search& search_;
  const h26x::Configuration& config_;
  const Layout& layout_;
  const size_t L_;
  std::array<Probe, kProbesKept> probes_{};
  size_t next_probe_ = 0;
  Bytes lookahead_;
};

// The H.264 start units holds_unread_pictures follows, from a unit's first bytes (its 4-byte
// length included, at least 6 bytes): a first slice, an SEI or parameter set, a delimiter.
bool avc_start(std::span<const uint8_t> b, uint64_t length) {
  const uint8_t header = b[4];
  if (header & 0x80) return false;
  const uint8_t type = header & 0x1F;
  if (type == 1 || type == 5) return header != 5 && (b[5] & 0x80) != 0;
  if (type >= 6 && type <= 8) return true;
  if (type == 9) return length == 2 && (b[5] & 0x1F) == 0x10;
  return false;
}

// Whether the two payload bytes of a unit's first 7 bytes can open what its header names. A
// picture's first slice: first_mb_in_slice 0, slice_type 0 to 9, an IDR slice of type I or SI
// with nal_ref_idc set, pic_parameter_set_id at most 255 (when the bytes reach it). A sequence
// set: a profile that exists, its two reserved constraint bits clear. A picture set: ids in
// range. Quiet sound is full of units that pass the header byte alone (a sample of +6 reads as
// an SEI, of +1 as a slice); these fields are what it rarely passes.
bool avc_opens(std::span<const uint8_t> b) {
  if (b.size() < kUnreadHeadBytes) return true;
  const uint8_t header = b[4];
  const uint8_t type = header & 0x1F;
  h26x::Bits bits{b.subspan(5, 2)};
  if (type == 1 || type == 5) {
    const auto first_mb = bits.ue();
    if (!first_mb || *first_mb != 0) return false;
    const auto slice_type = bits.ue();
    if (!slice_type) return true;
    if (*slice_type > 9) return false;
    if (type == 5 && ((header & 0x60) == 0 || (*slice_type % 5 != 2 && *slice_type % 5 != 4))) return false;
    const auto pps = bits.ue();
    return !pps || *pps <= 255;
  }
  if (type == 7) {
    static constexpr uint8_t kProfiles[] = {66, 77, 88, 100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    return std::find(std::begin(kProfiles), std::end(kProfiles), b[5]) != std::end(kProfiles) && (b[6] & 3) == 0;
  }
  if (type == 8) {
    const auto pps = bits.ue();
    if (!pps || *pps > 255) return false;
    const auto sps = bits.ue();
    return !sps || *sps <= 31;
  }
  return true;
}

// Whether the first bytes of a slice's payload look like coded picture data: at most a quarter
// of them 0x00 or 0xFF. Coded data is dense, so such bytes are rare in it; quiet sound is made
// of them (the high bytes of samples near silence), and its small values read as slices by the
// hundred. Too few bytes to tell pass.
bool looks_coded(std::span<const uint8_t> payload) {
  if (payload.size() < kCodedBytesLooked) return true;
  const auto flat = std::count_if(payload.begin(), payload.begin() + kCodedBytesLooked,
                                  [](uint8_t b) { return b == 0x00 || b == 0xFF; });
  return static_cast<uint64_t>(flat) * 4 <= kCodedBytesLooked;
}

// A candidate: a zero byte, a length of 1 to 32 MiB, a start unit that can open what it names.
bool avc_candidate(std::span<const uint8_t> b) {
  if (b.size() < 6 || b[0] != 0) return false;
  const uint64_t length = length_at(b, 4);
  return length >= 1 && length <= kMaxUnitBytes && avc_start(b, length) && avc_opens(b);
}


}  // namespace

common::Status Search::hold(uint64_t offset, uint64_t most) {
  const uint64_t count = offset >= end ? 0 : std::min({end - offset, most, kWindowBytes});
  window.resize(static_cast<size_t>(count));
  window_start = offset;
  if (auto read = source.read_exact_at(offset, window); !read.ok()) {
    window.clear();
    return std::move(read).error().context("reading " + std::to_string(count) + " bytes at 0x" + source::hex_offset(offset));
  }
  return common::ok();
}

std::optional<std::span<const uint8_t>> Search::head(uint64_t offset, uint64_t count) {
  if (offset >= end) return std::nullopt;
  const uint64_t n = std::min(count, end - offset);
  if (offset >= window_start && offset - window_start <= window.size() && n <= window.size() - (offset - window_start))
    return std::span<const uint8_t>(window).subspan(static_cast<size_t>(offset - window_start), static_cast<size_t>(n));
  scratch_.resize(static_cast<size_t>(n));
  if (!source.read_exact_at(offset, scratch_).ok()) return std::nullopt;
  return std::span<const uint8_t>(scratch_);
}

std::optional<FoundPicture> Search::walk(uint64_t offset, const h26x::Configuration& configuration) {
  const size_t L = configuration.unit_length_size;
  if (L == 0 || L > 4) return std::nullopt;
  const h26x::Codec codec = configuration.codec;
  uint64_t position = offset;
  uint64_t total = 0;
  bool have_slice = false, delimiter = false, second_field = false, first_unit = true, opens = false;
  h26x::SampleAssessment a;

  // Each unit advances the walk by at least L + 1 bytes, and the walk ends at 64 MiB.
  while (true) {
    const auto bytes = head(position, kUnitHeadBytes);
    if (!bytes || bytes->size() < L) break;
    const uint64_t length = length_at(*bytes, L);
    if (length < 1 || length > kMaxUnitBytes) break;
    const auto unit = bytes->subspan(L, static_cast<size_t>(std::min<uint64_t>(length, bytes->size() - L)));
    const auto cls = h26x::unit_kind(codec, unit);
    const size_t hl = cls ? cls->header_length : 0;
    const h26x::UnitKind kind = cls ? cls->kind : h26x::UnitKind::Other;
    std::optional<h26x::SliceHeader> slice;

    if (!cls) break;
    if (kind == h26x::UnitKind::Filler) {
      if (!is_clean_filler(unit, length, hl)) break;
    } else if (!have_slice) {
      if (kind == h26x::UnitKind::Sei || kind == h26x::UnitKind::ParameterSet) {
        if (first_unit && kind == h26x::UnitKind::Sei && length <= unit.size()) opens = sei_fills(unit, hl);
      } else if (kind == h26x::UnitKind::Delimiter) {
        if (delimiter) break;
        if (length != hl + 1 || unit.size() <= hl || (unit[hl] & 0x1F) != 0x10) return std::nullopt;
        delimiter = true;
        if (first_unit) opens = true;
      } else if (kind == h26x::UnitKind::Slice) {
        slice = h26x::read_slice(unit, configuration);
        if (!slice) break;
        if (slice->address != 0) return std::nullopt;
        have_slice = true;
        a.first_slice = *slice;
        a.slices = 0;
        a.idr = slice->idr;
        a.all_intra = true;
        a.reference = h26x::Reference::no;
      } else {
        break;
      }
    } else {
      if (kind == h26x::UnitKind::SuffixSei) {
      } else if (kind == h26x::UnitKind::End) {
        if (length != hl) break;
      } else if (kind == h26x::UnitKind::Slice) {
        slice = h26x::read_slice(unit, configuration);
        if (!slice) break;
        const h26x::SliceHeader& first = a.first_slice;
        bool belongs = false;
        if (codec == h26x::Codec::h264) {
          const bool second_starts = !second_field && slice->address == 0 && slice->field != h26x::Field::frame &&
                                     first.field != h26x::Field::frame && slice->field != first.field;
          belongs = slice->frame_num == first.frame_num &&
                    ((slice->address != 0 && (slice->idr == first.idr || second_field)) || second_starts);
          if (belongs && second_starts) {
            second_field = true;
            a.fields = 2;
          }
        } else {
          belongs = slice->address != 0 && slice->idr == first.idr &&
                    (slice->dependent || slice->poc_lsb == first.poc_lsb);
        }
        if (!belongs) break;
      } else {
        break;  // SEI, parameter sets and delimiters begin the next picture; others end this one
      }
    }

    if (slice) {
      ++a.slices;
      a.all_intra = a.all_intra && slice->intra;
      if (slice->reference) a.reference = h26x::Reference::yes;
    }
    total += L + length;
    if (total > kMaxPictureBytes) return std::nullopt;
    position += L + length;
    first_unit = false;
  }
  if (!have_slice) return std::nullopt;
  if (offset > end || total > end - offset) return std::nullopt;
  FoundPicture picture;
  picture.assessment = a;
  picture.offset = offset;
  picture.length = total;
  picture.opens_cleanly = opens;
  return picture;
}

bool Search::assess(FoundPicture& picture, const h26x::Configuration& configuration) {
  const auto bytes = head(picture.offset, picture.length);
  if (!bytes || bytes->size() != picture.length) return false;
  const h26x::SampleAssessment a = h26x::assess_sample(*bytes, configuration, true);
  if (a.rejected || a.slices == 0) return false;
  picture.assessment = a;
  return true;
}

std::optional<FoundPicture> Search::picture_at(uint64_t offset, const h26x::Configuration& configuration) {
  auto picture = walk(offset, configuration);
  if (!picture) return std::nullopt;
  if (headers_only) {
    judge_by_first_slice(*picture);
    return picture;
  }
  if (!assess(*picture, configuration)) return std::nullopt;
  return picture;
}

bool continues(const FoundPicture& a, const FoundPicture& b, const h26x::Configuration& configuration) {
  const auto* before = units_of(a);
  const auto* after = units_of(b);
  if (!before || !after) return true;
  if (after->idr || configuration.codec == h26x::Codec::h265) return true;
  const auto sets = configuration.sets_of(after->first_slice.picture_set_id);
  if (!sets || sets->sequence->gaps_in_frame_num_allowed) return true;
  const uint32_t frame = before->first_slice.frame_num;
  if (before->reference != h26x::Reference::yes) return after->first_slice.frame_num == frame;
  const auto before_sets = configuration.sets_of(before->first_slice.picture_set_id);
  const uint32_t bits = before_sets ? before_sets->sequence->frame_num_bits : 16;
  const uint64_t next = (uint64_t{frame} + 1) % (uint64_t{1} << bits);
  return after->first_slice.frame_num == next;
}

Result<std::vector<FoundPicture>> find_pictures(const source::ReadAt& source, uint64_t start, uint64_t end,
                                                const h26x::Configuration& configuration, const Layout& layout,
                                                uint64_t limit, bool headers_only, const Progress& progress) {
  std::vector<FoundPicture> kept;
  const uint64_t L = configuration.unit_length_size;
  const uint64_t total = end > start ? end - start : 0;
  const auto report = [&](uint64_t done) {
    if (progress) progress(done, total);
  };
  if (L == 0 || L > 4 || total <= L + 2) {
    report(total);
    return kept;
  }
  Search search(source, end, headers_only);
  Finder finder(search, configuration, layout);
  bool held = false;
  uint64_t p = start;
  // A candidate needs L + 3 bytes before the window's end; the positions are those of windows
  // loaded one after another, however far a kept picture moves the search.
  while (end - p > L + 2) {
    const uint64_t window_end = search.window_start + search.window.size();
    if (!held || p < search.window_start || p >= window_end || (window_end < end && window_end - p < L + 3)) {
      report(p - start);
      TRY(search.hold(p));
      held = true;
      continue;
    }
    const uint64_t last = window_end - (L + 3);  // the last position examined in this window
    const uint8_t* data = search.window.data();
    uint64_t candidate = UINT64_MAX;
    for (uint64_t q = p; q <= last; ++q) {
      size_t at = static_cast<size_t>(q - search.window_start);
      if (L == 4) {
        const void* zero = std::memchr(data + at, 0, static_cast<size_t>(last - q + 1));
        if (!zero) break;
        at = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data);
        q = search.window_start + at;
      }
      if (data[at] == 0 && length_at(std::span<const uint8_t>(data + at, L), L) == 0) {
        // A zero length: no candidate until L - 1 bytes before the next non-zero byte.
        const size_t limit = static_cast<size_t>(last - search.window_start) + L;
        const size_t nonzero = first_nonzero(data, at + L, limit);
        const size_t next = nonzero - (L - 1);
        q = search.window_start + next - 1;  // the loop's step lands on `next`
        continue;
      }
      if (starts_picture(std::span<const uint8_t>(data + at, static_cast<size_t>(L + 3)), L, configuration.codec)) {
        candidate = q;
        break;
      }
    }
    if (candidate == UINT64_MAX) {
      p = last + 1;
      continue;
    }
    const FoundPicture* c = finder.walked(candidate);
    const FoundPicture* picture = nullptr;
    if (c) {
      const FoundPicture current = *c;  // the probe cache may move on while the rules run
      if (finder.keeps(kept.empty() ? nullptr : &kept.back(), current)) picture = finder.real(candidate);
    }
    if (!picture) {
      p = candidate + 1;
      continue;
    }
    kept.push_back(*picture);
    kept.back().ends_whole = ends_whole(search, kept.back().end(), layout, L, configuration.codec);
    if (limit != 0 && kept.size() >= limit) break;
    p = kept.back().end();
  }
  report(total);
  return kept;
}

Result<bool> holds_unread_pictures(const source::ReadAt& source, uint64_t start, uint64_t end) {
  if (end <= start) return false;
  const uint64_t search_end = start + std::min(kUnreadSearchBytes, end - start);
  Search search(source, end, false);
  bool held = false;
  uint64_t p = start;
  Bytes candidate_bytes, ahead;
  uint64_t ahead_budget = kUnreadLookAheadBudget;

  // The run of units from a candidate. Its first slice opens a picture, so its header must parse
  // as one, and its data must look coded; a parameter set followed must parse too.
  struct Run {
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t last_unit = 0;
    unsigned units = 0;
    uint64_t slices = 0;
    bool delimiter_first = false;
  };
  const auto follow = [&](uint64_t candidate) {
    Run run{candidate, candidate, candidate, 0, 0, false};
    while (run.units < kRunUnits) {
      const auto h = search.head(run.end, kUnreadHeadBytes);
      if (!h || h->size() < 5) break;
      const uint64_t length = length_at(*h, 4);
      if (length < 1 || length > kMaxFollowedUnit || length > end - run.end - 4) break;
      const uint8_t header = (*h)[4];
      const bool slice = (header & 0x9B) == 1;
      const bool counts = (h->size() >= kUnreadHeadBytes && avc_start(*h, length)) || slice;
      if (!counts) break;
      if (slice && run.slices == 0 && (h->size() < kUnreadHeadBytes || !avc_opens(*h))) break;
      if (!slice && !avc_opens(*h)) break;
      if (slice && length > kSliceHeadBytes) {
        const auto coded = search.head(run.end + 4 + kSliceHeadBytes,
                                       std::min<uint64_t>(kCodedBytesLooked, length - kSliceHeadBytes));
        if (coded && !looks_coded(*coded)) break;
      }
      if (run.units == 0) run.delimiter_first = (header & 0x1F) == 9;
      if (slice) ++run.slices;
      run.last_unit = run.end;
      run.end += 4 + length;
      ++run.units;
    }
    return run;
  };
  // A start unit at `at`.
  const auto starts_at = [&](uint64_t at) {
    const auto h = search.head(at, kUnreadHeadBytes);
    return h && h->size() == kUnreadHeadBytes && avc_candidate(*h);
  };
  // A run's claimed end is confirmed when a start unit lies where its recording would put the
  // next run: the same gap past it as it lies past the run before it.
  const auto confirmed_by = [&](const Run& run, uint64_t gap) {
    return run.end <= end && gap <= end - run.end && starts_at(run.end + gap);
  };
  // Without a run before it, the gap is learned from the first run after it (within 1 MiB): the
  // claim is confirmed when that run's end is followed by a start unit at the same gap. The
  // bytes looked through this way are bounded for the whole search.
  const auto confirmed_ahead = [&](const Run& run) {
    uint64_t q = run.end;
    const uint64_t stop = std::min({search_end, run.end + kUnreadRunDistance});
    while (q < stop && ahead_budget > 0) {
      const uint64_t n = std::min<uint64_t>({kUnreadLookAheadPiece, stop - q, ahead_budget});
      const auto piece = search.head(q, n + kUnreadHeadBytes - 1);
      if (!piece) return false;
      ahead.assign(piece->begin(), piece->end());
      ahead_budget -= n;
      for (uint64_t k = 0; k < n && k + kUnreadHeadBytes <= ahead.size(); ++k) {
        const void* zero = std::memchr(ahead.data() + k, 0, static_cast<size_t>(n - k));
        if (!zero) break;
        k = static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - ahead.data());
        if (k + kUnreadHeadBytes > ahead.size()) break;
        if (!avc_candidate(std::span<const uint8_t>(ahead).subspan(static_cast<size_t>(k), kUnreadHeadBytes))) continue;
        const Run next = follow(q + k);
        return next.slices > 0 && confirmed_by(next, q + k - run.end);
      }
      q += n;
    }
    return false;
  };

  // The latest accepted run, whether its claimed end was confirmed, and the end of the run
  // accepted before it.
  std::optional<Run> latest;
  bool latest_confirmed = false;
  std::optional<uint64_t> before_end;
  unsigned counted = 0;
  uint64_t slices_counted = 0;
  bool corroborated = false;

  while (p < search_end) {
    const uint64_t window_end = search.window_start + search.window.size();
    if (!held || p < search.window_start || p >= window_end ||
        (window_end < search_end && window_end - p <= kUnreadHeadBytes)) {
      TRY(search.hold(p, search_end - p));
      held = true;
      continue;
    }
    // Each window's last 7 bytes are left to the next; at the end of the searched stretch the
    // last few positions are looked at through `head`, which may read up to 6 bytes past it.
    const uint64_t last = window_end < search_end ? window_end - kUnreadHeadBytes - 1 : search_end - 1;
    const uint8_t* data = search.window.data();
    uint64_t candidate = UINT64_MAX;
    for (uint64_t q = p; q <= last; ++q) {
      const void* zero = std::memchr(data + (q - search.window_start), 0, static_cast<size_t>(last - q + 1));
      if (!zero) break;
      q = search.window_start + static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - data);
      const size_t at = static_cast<size_t>(q - search.window_start);
      if (window_end - q >= 4 && length_at(std::span<const uint8_t>(data + at, 4), 4) == 0) {
        // A zero length: no candidate until 3 bytes before the next non-zero byte.
        const size_t limit = static_cast<size_t>(std::min(last, window_end - 4) - search.window_start) + 4;
        const size_t next = first_nonzero(data, at + 4, limit) - 3;
        q = search.window_start + next - 1;
        continue;
      }
      std::span<const uint8_t> bytes;
      if (window_end - q >= kUnreadHeadBytes) {
        bytes = std::span<const uint8_t>(data + (q - search.window_start), kUnreadHeadBytes);
      } else {
        const auto h = search.head(q, kUnreadHeadBytes);
        if (!h) continue;
        candidate_bytes.assign(h->begin(), h->end());
        bytes = candidate_bytes;
      }
      if (avc_candidate(bytes)) {
        candidate = q;
        break;
      }
    }
    if (candidate == UINT64_MAX) {
      p = last + 1;
      continue;
    }

    const Run run = follow(candidate);
    if (run.slices == 0) {
      p = candidate + 1;
      continue;
    }
    // A run is accepted when it is the first, when it begins at most 1 MiB after the latest
    // one's end, or when it opens with a delimiter. Inside the claim of a latest run that
    // nothing confirmed (the claim may be a chance length read in sound or in coded data,
    // running past real pictures) a run takes its place when its own claim is confirmed.
    bool accepted = false, rival = false, confirmed = false;
    std::optional<uint64_t> previous = before_end;
    if (!latest) {
      accepted = true;
      confirmed = confirmed_by(run, 0) || confirmed_ahead(run);
    } else if (candidate >= latest->end && candidate - latest->end <= kUnreadRunDistance) {
      accepted = true;
      previous = latest->end;
      confirmed = confirmed_by(run, candidate - latest->end);
    } else if (!latest_confirmed && candidate < latest->end) {
      rival = true;
      const bool near = before_end && candidate >= *before_end && candidate - *before_end <= kUnreadRunDistance;
      confirmed = near ? confirmed_by(run, candidate - *before_end) : confirmed_by(run, 0) || confirmed_ahead(run);
      accepted = confirmed;
    } else if (run.delimiter_first) {
      accepted = true;
      previous.reset();
      confirmed = confirmed_by(run, 0);
    }
    if (!accepted) {
      p = candidate + 1;
      continue;
    }
    if (rival) {
      slices_counted = slices_counted - latest->slices + run.slices;
    } else {
      ++counted;
      slices_counted += run.slices;
    }
    // Runs of one unit come from random bytes too, by the dozen in 32 MiB, and a chance string
    // of eight of them is not rare enough to lean on: one run must also bear out a claim (its
    // end confirmed, or a unit of its own where its first unit said), or open with a delimiter.
    corroborated = corroborated || confirmed || run.units >= 2 || run.delimiter_first;
    if (counted >= kRunsWanted && corroborated) return true;
    latest = run;
    latest_confirmed = confirmed;
    if (!rival) before_end = previous;
    // Only a confirmed claim moves the search past it; otherwise the search goes on inside it.
    p = confirmed ? run.end : run.last_unit + 1;
  }
  return slices_counted >= kSlicesWanted && corroborated;
}

}  // namespace h26x_rebuild
