// The readers of MXF packets that keep no rebuild state: a packet at an offset, the search for the
// next key, units of a start-code stream, and the test whether a stretch is MXF at all.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/rebuild/mxf/mxf_pictures_internal.h"
#include "engine/sources/source.h"

namespace mxf_pictures {

using common::Error;
using common::Result;
using detail::be;
using detail::ber;
using detail::kKeyPrefix;

namespace detail {

// Decodes the BER length after a key. A first byte under 0x80 is the length itself; 0x81 to 0x88
// says how many big-endian bytes follow. For 83 01 00 00 the count is 3, the length 65536 and the
// size 4. The indefinite form 0x80, counts over 8 and a field cut short give nullopt.
std::optional<Ber> ber(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  const uint8_t first = bytes[0];
  if (first < 0x80) return Ber{first, 1};
  if (first == 0x80 || first > 0x88) return std::nullopt;
  const uint32_t count = first & 0x0F;
  if (bytes.size() < 1 + size_t{count}) return std::nullopt;
  return Ber{be(bytes.subspan(1, count)), 1 + count};
}

// The result counts from the start of hay, not from the argument from. A miss, an empty needle and
// a start too near the end all give hay.size(), so callers test for a hit with a less-than.
size_t find(std::span<const uint8_t> hay, std::span<const uint8_t> needle, size_t from) {
  if (needle.empty() || from >= hay.size() || hay.size() - from < needle.size()) return hay.size();
  const void* hit = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return hit == nullptr ? hay.size() : static_cast<size_t>(static_cast<const uint8_t*>(hit) - hay.data());
}

}  // namespace detail

// Byte 7, the registry version in a SMPTE key, is not compared here or in fill_key, so keys that
// differ only there are taken alike. Bytes 0 to 3 are left to the callers, which have matched
// kKeyPrefix before they ask.
bool family_key(std::span<const uint8_t> key) {
  return key.size() >= 16 && key[8] == 0x0D && key[9] == 0x01 && key[10] >= 0x01 && key[10] <= 0x03;
}

bool fill_key(std::span<const uint8_t> key) {
  return key.size() >= 16 && key[4] == 0x01 && key[5] == 0x01 && key[6] == 0x01 && key[8] == 0x03 &&
         key[9] == 0x01 && key[10] == 0x02 && key[11] == 0x10 && key[12] == 0x01;
}

namespace {

// Reads up to key[13] without a size test, so the caller must pass a whole 16-byte key. A system
// item is recognised whatever bytes 4 and 5 hold, while picture and sound also need 01 02 there.
Kind kind_of(std::span<const uint8_t> key) {
  if (key[8] == 0x0D && key[9] == 0x01 && key[10] == 0x03 && key[11] == 0x01) {
    const uint8_t item = key[12];
    if (item == 0x04 || item == 0x14) return Kind::system;
    if (key[4] == 0x01 && key[5] == 0x02) {
      if (item == 0x15) return Kind::picture;
      if (item == 0x16) return Kind::sound;
    }
    return Kind::other;
  }
  if (std::equal(detail::kPartitionPrefix.begin(), detail::kPartitionPrefix.end(), key.begin()))
    return key[13] >= 0x02 && key[13] <= 0x04 ? Kind::partition : Kind::other;
  return Kind::other;
}

}  // namespace

// Reads the packet head at offset and classifies it. Only a failed read is an error; bytes that
// are no packet return early with the kind still at its default, which the walk tests as
// not_a_packet. With any_key set, a key matching kKeyPrefix is enough; without it the key must
// also be of a known family or a fill item.
Result<Packet> packet_at(const source::ReadAt& source, uint64_t offset, uint64_t end, bool any_key) {
  Packet p;
  p.offset = offset;
  // 17 bytes are the least a packet can take: a 16-byte key and one length byte. This also makes
  // the subspan at 16 below valid.
  if (offset >= end || end - offset < 17) return p;
  p.read_count = static_cast<uint8_t>(std::min<uint64_t>(kPacketHeadBytes, end - offset));
  if (auto st = source.read_exact_at(offset, std::span(p.bytes.data(), p.read_count)); !st.ok())
    return std::move(st).error().context("reading a packet's key at 0x" + source::hex_offset(offset));
  const auto head = p.head();
  if (!std::equal(kKeyPrefix.begin(), kKeyPrefix.end(), head.begin())) return p;
  const auto length = ber(head.subspan(16));
  if (!length || length->length > kMaxValueBytes) return p;
  const auto key = head.first(16);
  if (!any_key && !family_key(key) && !fill_key(key)) return p;
  // The remaining room is compared with the header first, so that subtracting the header from it
  // in the second test cannot wrap around.
  const uint64_t header = 16 + uint64_t{length->size};
  // The value must lie wholly before the end of the stretch: a packet running past it is not one.
  if (end - offset < header || end - offset - header < length->length) return p;
  p.header_length = static_cast<uint32_t>(header);
  p.value_offset = offset + header;
  p.value_length = length->length;
  p.value_end = p.value_offset + length->length;
  p.kind = kind_of(key);
  return p;
}

// Searches forward window by window for the first key that packet_at would also accept with
// any_key off. The empty optional means either that no key was found or that keep_going returned
// false; a caller that must tell these apart has to remember its own answer.
Result<std::optional<uint64_t>> next_key(const source::ReadAt& source, uint64_t start, uint64_t end,
                                         const KeepGoing& keep_going) {
  if (start >= end || end - start < 17) return std::optional<uint64_t>{};
  Bytes window;
  uint64_t position = start;
  bool first = true;
  while (position < end && end - position >= 17) {
    if (keep_going && !keep_going(position - start)) return std::optional<uint64_t>{};
    const uint64_t length = std::min(first ? kFirstWindowBytes : kWindowBytes, end - position);
    first = false;
    window.resize(length);
    if (auto st = source.read_exact_at(position, window); !st.ok())
      return std::move(st).error().context("reading " + std::to_string(length) + " bytes at 0x" + source::hex_offset(position));
    const bool last = position + length == end;
    // A window that does not reach the end is searched only so far that the longest packet
    // header beginning in it lies whole in it; the next window starts there.
    const size_t searched = last ? window.size() : window.size() - kWindowOverlap;
    const std::span<const uint8_t> bytes(window);
    // The prefix has 4 bytes, so 3 bytes past the searched part are included to catch one that
    // begins on its last byte. A miss returns the size of that span, which is never below
    // searched, and so ends the loop.
    for (size_t at = detail::find(bytes.first(std::min(window.size(), searched + 3)), kKeyPrefix);
         at < searched; at = detail::find(bytes.first(std::min(window.size(), searched + 3)), kKeyPrefix, at + 1)) {
      // Later hits lie still nearer to the end of the window, so the search of this window stops
      // instead of trying them.
      if (window.size() - at < 17) break;
      const auto key = bytes.subspan(at, 16);
      // The prefix can turn up by chance inside picture or sound data. Such a hit is passed over
      // and the search resumes one byte further on.
      if (!family_key(key) && !fill_key(key)) continue;
      const auto value = ber(bytes.subspan(at + 16));
      if (!value || value->length > kMaxValueBytes) continue;
      const uint64_t offset = position + at;
      const uint64_t header = 16 + uint64_t{value->size};
      if (end - offset < header || end - offset - header < value->length) continue;
      return std::optional<uint64_t>{offset};
    }
    if (last) break;
    // Advances by the searched part and not by the window length, so the overlap is read again and
    // a header lying across the border is seen whole. This needs both window sizes to be larger
    // than kWindowOverlap.
    position += searched;
  }
  return std::optional<uint64_t>{};
}

// Finds the units between start codes, as offsets from the byte after 00 00 01 up to the next
// code, less trailing zeros. In 00 00 01 65 AA 00 00 00 01 41 the units are 3 to 5 and 9 to 10:
// the zero at 5 is padding before the code at 6. The vector is emptied first, and a caller may
// pass the same one again to reuse its storage.
void units_into(std::span<const uint8_t> bytes, std::vector<UnitSpan>& out) {
  out.clear();
  const size_t n = bytes.size();
  const uint8_t* data = bytes.data();
  // Start codes end in 01: look for that byte and test the two before it.
  auto next_code = [&](size_t from) -> size_t {  // the offset of the 00 00 01, or n
    // The 01 of a code lies at least two bytes after from, so the two bytes tested before it never
    // reach back into the previous code.
    size_t k = from + 2;
    while (k < n) {
      const void* hit = std::memchr(data + k, 0x01, n - k);
      if (hit == nullptr) return n;
      k = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
      if (data[k - 1] == 0 && data[k - 2] == 0) return k - 2;
      ++k;
    }
    return n;
  };
  size_t code = n < 3 ? n : next_code(0);
  while (code < n) {
    const size_t start = code + 3;
    const size_t following = start >= n ? n : next_code(start);
    size_t stop = following;
    while (stop > start && data[stop - 1] == 0) --stop;
    // Two codes with nothing but zeros between them yield no unit. Callers rely on this when they
    // read a unit's first byte without a size test.
    if (stop > start) out.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(stop)});
    code = following;
  }
}

std::vector<UnitSpan> units(std::span<const uint8_t> bytes) {
  std::vector<UnitSpan> out;
  units_into(bytes, out);
  return out;
}

// The partition prefix may stand anywhere in the first window, so bytes in front of the first
// partition do no harm. A failed read answers false rather than raising an error.
bool begins(const source::ReadAt& source, uint64_t start, uint64_t end) {
  if (start >= end || end - start < detail::kPartitionPrefix.size()) return false;
  Bytes head(std::min<uint64_t>(end - start, kFirstWindowBytes));
  if (!source.read_exact_at(start, head).ok()) return false;
  return detail::find(head, detail::kPartitionPrefix) < head.size();
}

bool accepted(FrameRate rate) {
  return std::find(kAcceptedRates.begin(), kAcceptedRates.end(), rate) != kAcceptedRates.end();
}

// Looks for the tag bytes without parsing the sets around them. The last two tag bytes are the
// length 16, matching the label that follows, and a chance hit is dropped unless the label starts
// with kKeyPrefix.
std::optional<Label> named_coding(std::span<const uint8_t> bytes) {
  static constexpr std::array<uint8_t, 4> tag = {0x32, 0x01, 0x00, 0x10};
  for (size_t h = detail::find(bytes, tag); h < bytes.size(); h = detail::find(bytes, tag, h + 1)) {
    if (bytes.size() - h < 20) continue;
    const auto label = bytes.subspan(h + 4, 16);
    if (!std::equal(kKeyPrefix.begin(), kKeyPrefix.end(), label.begin())) continue;
    Label out;
    std::copy(label.begin(), label.end(), out.begin());
    return out;
  }
  return std::nullopt;
}

// The 8 bytes after the tag are numerator and denominator: 00 00 75 30 00 00 03 E9 reads as
// 30000/1001. A pair outside kAcceptedRates is taken for a chance hit and the search goes on.
std::optional<FrameRate> named_frame_rate(std::span<const uint8_t> bytes) {
  static constexpr std::array<uint8_t, 4> tag = {0x30, 0x01, 0x00, 0x08};
  for (size_t h = detail::find(bytes, tag); h < bytes.size(); h = detail::find(bytes, tag, h + 1)) {
    if (bytes.size() - h < 12) continue;
    const FrameRate rate{static_cast<uint32_t>(be(bytes.subspan(h + 4, 4))),
                         static_cast<uint32_t>(be(bytes.subspan(h + 8, 4)))};
    if (accepted(rate)) return rate;
  }
  return std::nullopt;
}

// Infers the frame rate from the bytes of sound per frame, taken as samples of 3 or 2 bytes at
// 48000 a second. Elements of 5760 bytes hold 1920 samples of 3 bytes, and 48000 / 1920 is 25. The
// mean is used because at 30000/1001 the count alternates between 1601 and 1602 samples, averaging
// 1601.6.
std::optional<FrameRate> rate_of_sound(std::span<const uint64_t> sizes) {
  if (sizes.size() < 2) return std::nullopt;
  double total = 0;
  bool thirds = true, halves = true;
  for (uint64_t size : sizes) {
    total += static_cast<double>(size);
    thirds = thirds && size % 3 == 0;
    halves = halves && size % 2 == 0;
  }
  if (total == 0) return std::nullopt;
  const double n = static_cast<double>(sizes.size());
  const auto nearest = [](double f) -> std::optional<FrameRate> {
    std::optional<FrameRate> best;
    double best_distance = 0;
    for (const auto& rate : kAcceptedRates) {
      const double distance = std::fabs(static_cast<double>(rate.numerator) / rate.denominator - f);
      // Half a percent of tolerance covers both 30 and 30000/1001, which differ by a tenth of a
      // percent, so the nearest one within it is chosen and not the first.
      if (!(distance < f * 0.005)) continue;
      if (!best || distance < best_distance) best = rate, best_distance = distance;
    }
    return best;
  };
  if (thirds)
    if (auto rate = nearest(48000.0 / (total / 3 / n))) return rate;
  // Sizes divisible by 6 pass both tests. The 2-byte reading is tried only when the 3-byte one
  // came near no accepted rate.
  if (halves) return nearest(48000.0 / (total / 2 / n));
  return std::nullopt;
}

// Takes from an intact reference recording what a damaged one may lack. An error means that
// reading failed; an empty optional means that the reference has nothing to lend, because it has
// no configuration or itself leaned on a lent one.
Result<std::optional<Lent>> lent_by(const source::ReadAt& source) {
  const uint64_t length = source.len();
  auto reading = read(source, 0, std::min(length, kLentReadBytes), 1, nullptr, {});
  if (!reading.ok()) return std::move(reading).error();
  auto* recording = std::get_if<Recording>(&*reading);
  if (recording == nullptr || recording->uses_lent || !recording->configuration) return std::optional<Lent>{};
  Lent lent;
  if (!recording->pictures.empty()) lent.picture_length = recording->pictures.front().length;
  lent.configuration = std::move(*recording->configuration);
  lent.sample_description = std::move(recording->sample_description);
  // Only a rate the picture descriptor names is the reference's own: a system item's rate or an
  // inferred one says nothing about the damaged recording.
  if (recording->rate_basis == RateBasis::own_header && recording->rate_named) lent.frame_rate = recording->frame_rate;
  // The coding label is optional: if the head cannot be read, it stays unset and the rest is still
  // lent.
  Bytes head(std::min(length, kHeadBytes));
  if (source.read_exact_at(0, head).ok()) lent.coding = named_coding(head);
  return std::optional<Lent>{std::move(lent)};
}

}  // namespace mxf_pictures
