#include "engine/synthesis/braw_sound.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/sources/source.h"

namespace braw_sound {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

int32_t sample_le(const uint8_t* p) {
  const int32_t v = int32_t{p[0]} | int32_t{p[1]} << 8 | int32_t{p[2]} << 16;
  return (v ^ 0x800000) - 0x800000;
}

int32_t sample_be(const uint8_t* p) {
  const int32_t v = int32_t{p[0]} << 16 | int32_t{p[1]} << 8 | int32_t{p[2]};
  return (v ^ 0x800000) - 0x800000;
}

// One reading of one channel. With samples s divided by 2^23, the mean power P is
// S / (2^46 n) and the mean squared step D is Q / (2^46 (n - 1)), where S and Q are the sums
// of the integer squares; both fit 64 bits for n up to a window (2^12 squares below 2^48), so
// the comparisons P > 0.1 and D > 1.5 P are made exactly in integers.
template <bool BigEndian>
bool reading_is_noise(const uint8_t* p, uint64_t n, uint32_t stride) {
  uint64_t s = 0;
  uint64_t q = 0;
  int64_t previous = BigEndian ? sample_be(p) : sample_le(p);
  s += static_cast<uint64_t>(previous * previous);
  for (uint64_t i = 1; i < n; ++i) {
    p += stride;
    const int64_t v = BigEndian ? sample_be(p) : sample_le(p);
    const int64_t d = v - previous;
    s += static_cast<uint64_t>(v * v);
    q += static_cast<uint64_t>(d * d);
    previous = v;
  }
  using U = unsigned __int128;
  const bool loud = U{s} * 10 > U{n} << 46;
  const bool rough = U{q} * 2 * n > U{s} * 3 * (n - 1);
  return loud && rough;
}

bool all_zero(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

bool window_is_noise(std::span<const uint8_t> window, uint64_t moments, uint32_t bytes_per_moment) {
  const uint32_t channels = bytes_per_moment / 3;
  if (channels == 0 || moments < 2 || window.size() / bytes_per_moment < moments) return false;
  // One reading that does not look like noise clears the window, so the usual case (sound in
  // the byte order it was recorded in) costs one pass over one channel.
  for (uint32_t c = 0; c < channels; ++c) {
    const uint8_t* first = window.data() + 3 * c;
    if (!reading_is_noise<false>(first, moments, bytes_per_moment)) return false;
    if (!reading_is_noise<true>(first, moments, bytes_per_moment)) return false;
  }
  return true;
}

Result<Buffers> find_buffers(const source::ReadAt& pack, std::span<const Gap> gaps, uint32_t sample_rate,
                             uint32_t bytes_per_moment) {
  if (bytes_per_moment == 0 || bytes_per_moment > kMaxBytesPerMoment)
    return Error("one moment of sound must take 1 to " + std::to_string(kMaxBytesPerMoment) + " bytes, not " +
                     std::to_string(bytes_per_moment),
                 ErrorKind::invalid_input);
  const uint64_t buffer_bytes = uint64_t{sample_rate} * bytes_per_moment;
  // The one buffer every read goes through: a window of moments, which also holds any padding.
  // Nothing read lies outside the pack, so a small pack needs no more than its size.
  std::vector<uint8_t> window(std::min<uint64_t>(
      std::max<uint64_t>(kWindowMoments * bytes_per_moment, kPaddingAlignment), pack.len()));
  auto read = [&](uint64_t offset, uint64_t length) -> Status {
    auto st = pack.read_exact_at(offset, std::span<uint8_t>(window.data(), length));
    if (!st.ok()) return std::move(st).error().context("reading the sound pack at 0x" + source::hex_offset(offset));
    return common::ok();
  };

  Buffers out;
  StretchCounts& n = out.counts;
  std::optional<uint64_t> previous;
  for (const Gap& gap : gaps) {
    if (previous && gap.after_frame <= *previous) return Error(std::string(kNotInOrder), ErrorKind::invalid_data);
    previous = gap.after_frame;
    uint64_t end = 0;
    if (__builtin_add_overflow(gap.output_offset, gap.length_bytes, &end))
      return Error(std::string(kStretchOverflows), ErrorKind::overflow);
    if (end > pack.len()) return Error(std::string(kStretchOutsidePack), ErrorKind::invalid_data);
    ++n.stretches;

    // A stretch is one buffer, or head padding up to the buffer's 4 KiB boundary, the buffer
    // and tail padding of less than 4 KiB.
    uint64_t head = 0;
    uint64_t tail = 0;
    if (gap.length_bytes != buffer_bytes) {
      head = gap.length_bytes % kPaddingAlignment;
      const uint64_t rounded = gap.length_bytes - head;
      if (rounded < buffer_bytes || rounded - buffer_bytes >= kPaddingAlignment) {
        ++n.of_another_size;
        continue;
      }
      tail = rounded - buffer_bytes;
    }

    bool padding_zero = true;
    if (head > 0) {
      TRY(read(gap.output_offset, head));
      padding_zero = all_zero(std::span<const uint8_t>(window.data(), head));
    }
    if (padding_zero && tail > 0) {
      TRY(read(end - tail, tail));
      padding_zero = all_zero(std::span<const uint8_t>(window.data(), tail));
    }
    if (!padding_zero) {
      ++n.padding_not_empty;
      continue;
    }

    const uint64_t start = gap.output_offset + head;
    bool noise = false;
    for (uint64_t done = 0; done < sample_rate && !noise;) {
      const uint64_t moments = std::min<uint64_t>(kWindowMoments, sample_rate - done);
      if (moments < kMinJudgedMoments) break;
      const uint64_t bytes = moments * bytes_per_moment;
      TRY(read(start + done * bytes_per_moment, bytes));
      noise = window_is_noise(std::span<const uint8_t>(window.data(), bytes), moments, bytes_per_moment);
      done += moments;
    }
    if (noise) {
      ++n.holding_other_data;
      continue;
    }
    ++n.buffers;
    ++(head == 0 && tail == 0 ? n.laid_without_padding : n.laid_as_on_a_card);
    out.found.push_back({gap.after_frame, start});
  }
  return out;
}

json::Value PieceSourceForm::to_value(const std::optional<uint64_t>& pack_offset) const {
  if (!pack_offset) return json::Value("silence");
  json::Value recorded = json::Value::object();
  recorded.add("pack_offset", json::Value(static_cast<unsigned long long>(*pack_offset)));
  json::Value out = json::Value::object();
  out.add("recorded", std::move(recorded));
  return out;
}

Status PieceSourceForm::from_value(const json::Value& v, std::optional<uint64_t>& pack_offset) const {
  if (v.is_string()) {
    if (*v.as_string() == "silence") {
      pack_offset.reset();
      return common::ok();
    }
    return json::unknown_variant(v, {"silence", "recorded"});
  }
  const json::Object* o = v.as_object();
  if (!o || o->size() != 1 || o->front().first != "recorded")
    return json::invalid_type(v, "the text \"silence\" or an object holding only \"recorded\"");
  const auto recorded = TRY(json::RecordReader::open(o->front().second, "Recorded", {"pack_offset"}, true));
  pack_offset = TRY(recorded.u64("pack_offset"));
  return common::ok();
}

std::optional<Plan> lay_out(uint64_t pictures, std::span<const FoundBuffer> buffers,
                            const synthesize::SoundProfile& profile) {
  using I = __int128;
  constexpr I kMax = std::numeric_limits<uint64_t>::max();
  const I per_picture = profile.moments_per_picture;
  const I second = profile.sample_rate;
  const I total = I{pictures} * per_picture;

  Plan plan;
  plan.pieces.reserve(2 * buffers.size() + 1);
  I recorded = 0, silent = 0, before = 0, twice = 0, beyond = 0;
  // Every sum is checked as it grows: one that leaves 64 bits leaves no plan.
  auto add = [&](I& sum, I moments) {
    sum += moments;
    return sum <= kMax;
  };
  auto piece = [&](uint64_t after_frame, std::optional<I> pack_offset, I moments) {
    if (moments > kMax || (pack_offset && (*pack_offset < 0 || *pack_offset > kMax))) return false;
    std::optional<uint64_t> offset;
    if (pack_offset) offset = static_cast<uint64_t>(*pack_offset);
    plan.pieces.push_back({after_frame, offset, static_cast<uint64_t>(moments)});
    return true;
  };

  I cursor = 0;
  for (const FoundBuffer& b : buffers) {
    if (b.after_frame >= pictures) continue;
    const I end = (I{profile.lead_pictures} + 1 + I{b.after_frame}) * per_picture;
    const I start = end - second;
    // Wholly after the last picture (a second shorter than the lead): all of it lies beyond,
    // and none of it may reach the time line.
    if (start >= total) {
      if (!add(beyond, end - start)) return std::nullopt;
      continue;
    }
    const I clipped_end = std::min(end, total);
    if (!add(beyond, end - clipped_end)) return std::nullopt;
    // Wholly before the recording: it overlapped nothing taken, so it is counted once, here.
    if (clipped_end <= 0) {
      if (!add(before, clipped_end - start)) return std::nullopt;
      continue;
    }
    if (clipped_end <= cursor) {
      if (!add(twice, std::max(clipped_end - start, I{0}))) return std::nullopt;
      continue;
    }
    if (cursor < start) {
      if (!piece(b.after_frame, std::nullopt, start - cursor) || !add(silent, start - cursor)) return std::nullopt;
    }
    const I from = std::max(cursor, start);
    const I below_zero = start < 0 ? std::min(from, I{0}) - start : I{0};
    if (!add(before, below_zero) || !add(twice, from - start - below_zero)) return std::nullopt;
    const I pack_offset = I{b.pack_offset} + (from - start) * I{profile.bytes_per_moment};
    if (!piece(b.after_frame, pack_offset, clipped_end - from) || !add(recorded, clipped_end - from))
      return std::nullopt;
    cursor = clipped_end;
  }
  if (recorded == 0) return std::nullopt;
  if (cursor < total) {
    if (!piece(pictures - 1, std::nullopt, total - cursor) || !add(silent, total - cursor)) return std::nullopt;
  }
  plan.moments_recorded = static_cast<uint64_t>(recorded);
  plan.moments_silent = static_cast<uint64_t>(silent);
  plan.moments_before_the_first_frame = static_cast<uint64_t>(before);
  plan.moments_held_twice = static_cast<uint64_t>(twice);
  plan.moments_beyond_the_last_frame = static_cast<uint64_t>(beyond);
  return plan;
}

}  // namespace braw_sound

JSON_RECORD_INSTANTIATE(braw_sound::Gap)
JSON_RECORD_INSTANTIATE(braw_sound::StretchCounts)
JSON_RECORD_INSTANTIATE(braw_sound::Piece)
JSON_RECORD_INSTANTIATE(braw_sound::Plan)
