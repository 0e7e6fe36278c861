// The walk over the packets of an MXF stretch: content packages, the pictures judged one by one,
// the sound elements with the partition values before them, and the system metadata packs'
// rate, continuity count and timecode.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/rebuild/mxf/mxf_pictures_internal.h"
#include "engine/sources/source.h"

namespace mxf_pictures {

using common::Result;
using detail::be;

namespace {

constexpr uint8_t kSpsType = 7;
constexpr uint8_t kPpsType = 8;
constexpr uint8_t kSeiType = 6;
// Parameter set lengths go into 16-bit fields of the avcC record, so a longer set cannot be
// written.
constexpr uint64_t kMaxSetBytes = 65'535;

// Writes the low 16 bits, big-endian, and drops anything above them without notice. Callers bound
// their values beforehand where these could be larger.
void put16(Bytes& out, uint64_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void put32(Bytes& out, uint64_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void put(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Tests the H.264 unit type in the low five bits: 0x65 gives 5 and 0x41 gives 1. The MPEG-2 slice
// code 0x01 passes as well, so picture() also looks for bytes with the high bit set before it
// decides on H.264.
bool is_slice_start(uint8_t first) {
  const uint8_t type = first & 0x1F;
  return type == 1 || type == 5;
}

// Whether an SEI unit's messages can be walked to its end; one that announces more than it holds
// is left out of the picture.
bool sei_walks(std::span<const uint8_t> unit) {
  size_t n = unit.size();
  while (n > 0 && unit[n - 1] == 0) --n;
  // A unit with nothing after its header byte has no message that could overrun, so it passes.
  if (n <= 1) return true;
  // Message sizes count bytes without the emulation prevention bytes, so these are taken out
  // before the walk.
  const auto payload = h26x::unescaped(unit.subspan(1, n - 1));
  size_t k = 0;
  // A single byte left over is the closing stop bit byte and no message, so the loop asks for two.
  while (payload.size() - k >= 2) {
    // Field 0 is the message type and field 1 its size. Each is a run of FF bytes plus one last
    // byte that is not FF, all added up: FF 05 means 260. A run that meets the end of the payload
    // fails the unit.
    for (int field = 0; field < 2; ++field) {
      uint64_t value = 0;
      while (true) {
        if (k >= payload.size()) return false;
        const uint8_t b = payload[k++];
        value += b;
        if (b != 0xFF) break;
      }
      if (field == 1) {
        if (value > payload.size() - k) return false;
        k += value;
      }
    }
  }
  return true;
}

struct Rate {
  FrameRate rate;
  bool usable = false;
};

// Bits 1 to 5 hold the rate code and bit 0 selects the 1000/1001 variant. 0x04 is code 2, giving
// 25/1; 0x07 is code 3 with the bit set, giving 30000/1001. An unlisted code, or a rate that
// accepted() turns down, comes back with usable false.
Rate rate_of_code(uint8_t byte) {
  static constexpr std::array<std::pair<uint8_t, uint32_t>, 6> codes = {
      {{1, 24}, {2, 25}, {3, 30}, {5, 50}, {6, 60}, {12, 120}}};
  const uint8_t code = (byte >> 1) & 0x1F;
  for (const auto& [c, fps] : codes) {
    if (c != code) continue;
    const FrameRate rate = (byte & 1) != 0 ? FrameRate{fps * 1000, 1001} : FrameRate{fps, 1};
    return {rate, accepted(rate)};
  }
  return {};
}

// The SMPTE 12M timecode at value bytes 40 to 44 of a system metadata pack. Every field is tested
// against its range, tens included: a units digit alone would let 79 seconds or 39 hours through.
std::optional<prores_rebuild::Timecode> pack_timecode(std::span<const uint8_t> value, uint32_t fps) {
  if (value.size() < 45 || value[40] != 0x81) return std::nullopt;
  const uint8_t f = value[41], s = value[42], m = value[43], h = value[44];
  if ((f & 0x0F) > 9 || (s & 0x0F) > 9 || (m & 0x0F) > 9 || (h & 0x0F) > 9) return std::nullopt;
  // The masks keep the flag bits above the tens out of the number. A frames byte of 0x69 gives
  // tens 2 and units 9, so frame 29, and its 0x40 bit is handed on separately as the last argument
  // below.
  const uint32_t frames = ((f >> 4) & 0x03) * 10 + (f & 0x0F);
  const uint32_t seconds = ((s >> 4) & 0x07) * 10 + (s & 0x0F);
  const uint32_t minutes = ((m >> 4) & 0x07) * 10 + (m & 0x0F);
  const uint32_t hours = ((h >> 4) & 0x03) * 10 + (h & 0x0F);
  if (frames >= fps || seconds >= 60 || minutes >= 60 || hours >= 24) return std::nullopt;
  return prores_rebuild::Timecode::shown_as(hours, minutes, seconds, frames, static_cast<uint8_t>(fps),
                                            (f & 0x40) != 0);
}

// Steps from packet to packet in run(), which sends each one by kind to picture(), sound(),
// system_item() or partition(). These group the elements into content packages in the Walk passed
// in, while the members here remember what links neighbouring packets. The source, the progress
// callback and the Walk are held by reference and must outlive the walker; lent may be null.
class Walker {
 public:
  Walker(const source::ReadAt& source, uint64_t start, uint64_t end, uint64_t limit, const Lent* lent,
         const Progress& progress, detail::Walk& w)
      : source_(source), start_(start), end_(end), limit_(limit), lent_(lent), progress_(progress), w_(w) {}

  common::Status run();

 private:
  // The ProRes test is given up once anything speaks for another coding: a decision made, an own
  // H.264 description found, or a picture that looked like H.264 but brought no description.
  bool may_be_prores() const {
    return w_.coding == detail::Decided::undecided && !w_.own && w_.without_description == 0;
  }
  void report(uint64_t at) {
    if (progress_) progress_(at - start_, end_ - start_);
  }
  // A limit of 0 means no limit. Only kept pictures count towards it, not damaged or ProRes ones.
  bool limit_reached() const { return limit_ != 0 && w_.pictures.size() >= limit_; }
  // The reference returned points into the package list and must not be used after another package
  // is opened.
  Package& open_package(uint64_t offset, bool by_system_item) {
    Package p;
    p.offset = offset;
    // A package follows on only when no key was searched for since the one before it: a search
    // that lands on a fill item or other packet in front of the package must not make the
    // frames the damage took look like none.
    p.follows_on = contiguous_ && !searched_ && !w_.packages.empty();
    searched_ = false;
    p.opened_by_system_item = by_system_item;
    w_.packages.push_back(std::move(p));
    return w_.packages.back();
  }
  Package& place_picture(uint64_t offset);
  // Returns true when the walk ends.
  Result<bool> picture(const Packet& packet);
  Result<bool> judge_h264(const Packet& packet, Package& package, bool ends_whole);
  // Appends a kept picture to its package; true when the limit is reached.
  bool keep(const Packet& packet, Package& package, bool ends_whole, h26x_rebuild::FoundPicture&& found);
  void sound(const Packet& packet);
  void system_item(const Packet& packet);
  void partition(const Packet& packet);
  bool cut_off_prores(uint64_t at);

  const source::ReadAt& source_;
  uint64_t start_, end_, limit_;
  const Lent* lent_;
  const Progress& progress_;
  detail::Walk& w_;

  // Numbers the picture elements in stream order, including those that turn out damaged, too short
  // or ProRes, so the numbers do not depend on how a picture is judged.
  uint64_t next_ordinal_ = 0;
  std::optional<uint64_t> last_ordinal_;  // of the last picture element, without a search since
  // True when the packet at hand starts exactly where the one before it ended; false at the start
  // of the walk and after a search.
  bool contiguous_ = false;
  // A key was searched for since the last package was opened. An element found after a search
  // never joins that package: the damage searched past may have taken the rest of it and the
  // start of the next, whose element this then is, and counting it in the last package would
  // hide a frame the damage took.
  bool searched_ = false;
  // Learnt when a picture joins a package that already holds sound, which at first only a package
  // opened by a system item allows. From then on sound may precede the picture in packages without
  // a system item too.
  bool sound_first_ = false;
  std::optional<std::pair<size_t, size_t>> last_sound_;  // package and element
  // The values of the latest partition, waiting for the sound element behind it. The first sound
  // takes them; a picture, another partition or a search discards them.
  std::optional<Partition> pending_;
  // Empty until the first packet is seen, then whether that packet was a header partition. A later
  // search turns it to false, while a search before the first packet leaves it open.
  std::optional<bool> at_header_;
  bool first_picture_seen_ = false;

  Bytes buffer_;  // one picture at a time
  Bytes judged_;  // the picture converted to length-prefixed units
  std::vector<UnitSpan> units_;
};

// Chooses the package a picture belongs to. A last package with sound but no picture is ambiguous:
// its sound may come before this picture, or its own picture may be lost. The picture joins it
// only if a system item opened it or the sound-first order is known; otherwise it gets a package
// of its own.
Package& Walker::place_picture(uint64_t offset) {
  if (contiguous_ && !searched_ && !w_.packages.empty()) {
    Package& last = w_.packages.back();
    if (!last.has_picture && (last.sounds.empty() || sound_first_ || last.opened_by_system_item)) {
      if (!last.sounds.empty()) sound_first_ = true;
      return last;
    }
  }
  return open_package(offset, false);
}

// Handles a ProRes picture whose announced length runs past the end of the stretch. packet_at
// refuses such a packet, so the header is parsed again here. True means that the picture was
// entered as the last one and the walk should stop.
bool Walker::cut_off_prores(uint64_t at) {
  std::array<uint8_t, kPacketHeadBytes> bytes{};
  const uint64_t count = std::min<uint64_t>(kPacketHeadBytes, end_ - at);
  if (count < 17 || !source_.read_exact_at(at, std::span(bytes.data(), count)).ok()) return false;
  const std::span<const uint8_t> head(bytes.data(), count);
  if (!std::equal(detail::kKeyPrefix.begin(), detail::kKeyPrefix.end(), head.begin())) return false;
  const auto length = detail::ber(head.subspan(16));
  if (!length || length->length > kMaxValueBytes) return false;
  const bool picture_key = head[4] == 0x01 && head[5] == 0x02 && head[8] == 0x0D && head[9] == 0x01 &&
                           head[10] == 0x03 && head[11] == 0x01 && head[12] == 0x15;
  if (!picture_key) return false;
  const uint64_t header = 16 + uint64_t{length->size};
  // The value must run past the end with at least its first 8 bytes before it.
  if (end_ - at < header + 8 || end_ - at - header >= length->length) return false;
  // A ProRes frame carries its tag after a 4-byte size. The longest header is 16 + 9 = 25 bytes,
  // so the tag ends by byte 33 of the head that was read.
  if (std::memcmp(head.data() + header + 4, "icpf", 4) != 0) return false;
  Package& package = place_picture(at);
  package.has_picture = true;
  package.ordinal = next_ordinal_++;
  package.prores_value = at + header;
  pending_.reset();
  ++w_.prores_count;
  return true;
}

// Places the picture in a package first and judges it afterwards, so that a damaged picture still
// holds its place among the frames. Then come the ProRes test, the decision on the coding and the
// check of the picture itself. True means that the limit on kept pictures is reached.
Result<bool> Walker::picture(const Packet& packet) {
  // Noted once, at the first picture element: whether the walk began on a header partition and has
  // had no search since.
  if (!first_picture_seen_) {
    first_picture_seen_ = true;
    w_.at_header_at_first_picture = at_header_.value_or(false);
  }
  Package& package = place_picture(packet.offset);
  package.has_picture = true;
  package.ordinal = next_ordinal_;
  // The package and last_ordinal_ get the same number. Sound elements that follow copy it as their
  // after_picture.
  last_ordinal_ = next_ordinal_++;
  pending_.reset();
  // Such a picture keeps its package and ordinal but is not counted as damaged.
  if (packet.value_length < 5 || packet.value_length > kMaxValueBytes) return false;
  report(packet.offset);

  if (may_be_prores()) {
    std::array<uint8_t, 8> first{};
    const auto head = packet.value_head();
    bool have = false;
    // The head read by packet_at usually holds these 8 bytes already, which saves a second read.
    if (head.size() >= 8) {
      std::copy_n(head.begin(), 8, first.begin());
      have = true;
    } else if (packet.value_length >= 8) {
      have = source_.read_exact_at(packet.value_offset, first).ok();
    }
    if (have && std::memcmp(first.data() + 4, "icpf", 4) == 0) {
      package.prores_value = packet.value_offset;
      ++w_.prores_count;
      return false;
    }
  }

  buffer_.resize(packet.value_length);
  if (auto st = source_.read_exact_at(packet.value_offset, buffer_); !st.ok())
    return std::move(st).error().context("reading a picture at 0x" + source::hex_offset(packet.value_offset));
  // Units matter only to the coding decision and to H.264 pictures.
  if (w_.coding != detail::Decided::mpeg2) units_into(buffer_, units_);

  // The picture's end is confirmed when it meets the end of the stretch or when another key prefix
  // follows directly. If fewer than 4 bytes follow, or they cannot be read, it stays unconfirmed.
  bool ends_whole = packet.value_end == end_;
  if (!ends_whole && end_ - packet.value_end >= 4) {
    std::array<uint8_t, 4> key{};
    ends_whole = source_.read_exact_at(packet.value_end, key).ok() && key == detail::kKeyPrefix;
  }

  bool any_high = false, any_slice = false;
  if (w_.coding != detail::Decided::mpeg2) {
    for (const auto& u : units_) {
      any_high = any_high || buffer_[u.start] >= 0x80;
      any_slice = any_slice || is_slice_start(buffer_[u.start]);
    }
  }
  bool as_h264 = w_.coding == detail::Decided::h264;
  // The first clear picture settles the coding for the rest of the walk. H.264 needs a slice unit
  // and no unit byte with the high bit set, because MPEG-2 codes such as B3 and B5 have that bit
  // while its slice codes can look like H.264 slices. If MPEG-2 finds no picture either, the
  // question stays open for the next picture.
  if (w_.coding == detail::Decided::undecided) {
    if (!any_high && any_slice) {
      w_.coding = detail::Decided::h264;
      as_h264 = true;
    } else if (mpeg2::assess_sample(buffer_, std::nullopt).state != mpeg2::kNoPicture) {
      w_.coding = detail::Decided::mpeg2;
    } else {
      as_h264 = true;  // this once
    }
  }
  if (as_h264) {
    // The parameter sets are looked for in each picture until one yields a description, which then
    // serves the pictures after it.
    if (!w_.own) {
      std::vector<std::span<const uint8_t>> spans;
      spans.reserve(units_.size());
      for (const auto& u : units_) spans.push_back(std::span<const uint8_t>(buffer_).subspan(u.start, u.end - u.start));
      w_.own = description_of(spans);
      if (!w_.own && !any_high && any_slice) ++w_.without_description;
    }
    return judge_h264(packet, package, ends_whole);
  }

  // MPEG-2.
  const auto assessment = mpeg2::assess_sample(buffer_, w_.sequence);
  // The first sequence whose progressive_sequence is not 2 is kept and passed to the assessment of
  // the pictures that follow. It is not replaced later.
  if (!w_.sequence && assessment.state != mpeg2::kNoPicture && assessment.sequence.progressive_sequence != 2)
    w_.sequence = assessment.sequence;
  if (assessment.state != mpeg2::kNoPicture && assessment.rejected == 0)
    return keep(packet, package, ends_whole, h26x_rebuild::FoundPicture{.assessment = assessment});
  ++w_.damaged;
  return limit_reached();
}

// Fills in the position and adds the picture to the list. The package stores the list size from
// before the push, which is the new picture's index, so these two steps must stay in this order.
bool Walker::keep(const Packet& packet, Package& package, bool ends_whole, h26x_rebuild::FoundPicture&& found) {
  found.offset = packet.value_offset;
  found.length = packet.value_length;
  found.ends_whole = ends_whole;
  found.opens_cleanly = true;
  package.picture = w_.pictures.size();
  w_.pictures.push_back(std::move(found));
  return limit_reached();
}

// Rewrites the units from start codes to length prefixes and has the result assessed. A picture
// that is rejected or has no slices counts as damaged and is not kept.
Result<bool> Walker::judge_h264(const Packet& packet, Package& package, bool ends_whole) {
  // The recording's own parameter sets take precedence over the lent ones.
  const h26x::Configuration* configuration = w_.own ? &w_.own->configuration
                                             : lent_ != nullptr ? &lent_->configuration
                                                                : nullptr;
  if (configuration == nullptr) return false;  // passed over, not counted
  judged_.clear();
  std::vector<h26x_rebuild::SourceUnit> kept;
  kept.reserve(units_.size());
  for (const auto& u : units_) {
    const std::span<const uint8_t> unit(buffer_.data() + u.start, u.end - u.start);
    // Only an SEI unit with broken messages is left out. Other units go in unchecked and are left
    // to the assessment.
    if ((unit[0] & 0x80) == 0 && (unit[0] & 0x1F) == kSeiType && !sei_walks(unit)) continue;
    // The four length bytes match the unit_length_size of 4 that description_of sets.
    put32(judged_, unit.size());
    judged_.insert(judged_.end(), unit.begin(), unit.end());
    // Records where the unit lies in the source, in step with judged_: a unit left out of one is
    // left out of the other.
    kept.push_back({packet.value_offset + u.start, static_cast<uint32_t>(unit.size())});
  }
  const auto assessment = h26x::assess_sample(judged_, *configuration, false);
  if (assessment.rejected || assessment.slices == 0) {
    ++w_.damaged;
    return limit_reached();
  }
  h26x_rebuild::FoundPicture found{.assessment = assessment};
  found.units = std::move(kept);
  return keep(packet, package, ends_whole, std::move(found));
}

// Adds a sound element to the last package, or to a new one. The last four key bytes tell the
// tracks apart, and a track that the package already holds means that the next content package has
// begun.
void Walker::sound(const Packet& packet) {
  std::array<uint8_t, 4> track{};
  std::copy_n(packet.bytes.begin() + 12, 4, track.begin());
  Package* package = nullptr;
  if (contiguous_ && !searched_ && !w_.packages.empty()) {
    Package& last = w_.packages.back();
    const bool has_track =
        std::any_of(last.sounds.begin(), last.sounds.end(), [&](const SoundElement& e) { return e.track == track; });
    if (!has_track) package = &last;
  }
  if (package == nullptr) package = &open_package(packet.offset, false);
  SoundElement element;
  element.partition = pending_;
  pending_.reset();
  // Empty if no picture came before, or if a search has come between.
  element.after_picture = last_ordinal_;
  element.offset = packet.value_offset;
  element.length = packet.value_length;
  element.track = track;
  package->sounds.push_back(element);
  // Kept as indices and not as a pointer, since both lists may move their elements when they grow.
  // run() uses it to set the complete flag later.
  last_sound_ = std::pair{w_.packages.size() - 1, package->sounds.size() - 1};
}

// Several system items in a row open one package: a further one joins as long as neither picture
// nor sound has arrived. Any system item takes part in this grouping, but only the metadata pack
// is read for values.
void Walker::system_item(const Packet& packet) {
  Package* package = nullptr;
  if (contiguous_ && !searched_ && !w_.packages.empty()) {
    Package& last = w_.packages.back();
    if (last.opened_by_system_item && !last.has_picture && last.sounds.empty()) package = &last;
  }
  if (package == nullptr) package = &open_package(packet.offset, true);
  const bool metadata_pack = packet.key(4) == 0x02 && packet.key(5) == 0x05 && packet.key(12) == 0x04 &&
                             packet.key(14) == 0x01;
  if (!metadata_pack) return;
  // Only the value bytes among the packet's first 70 are looked at.
  const auto value = packet.value_head().first(std::min<uint64_t>(packet.value_head().size(), packet.value_length));
  // Seven bytes reach to the end of the continuity count at bytes 5 and 6; the rate code is at
  // byte 1.
  if (value.size() < 7) return;
  const Rate rate = rate_of_code(value[1]);
  if (rate.usable) {
    if (!w_.stated_rate) w_.stated_rate = rate.rate;
    if (!package->timecode) {
      // Rounds up to whole frames per second: for 30000/1001 it is 31000 / 1001, which gives 30.
      // Rates over 30 get no timecode, because the two-bit tens digit of the frames cannot count
      // to 49 or 59.
      const uint32_t fps = (rate.rate.numerator + rate.rate.denominator - 1) / rate.rate.denominator;
      if (fps <= 30) package->timecode = pack_timecode(value, fps);
    }
  }
  // Taken even if the rate code was unusable. The first value in a package stays.
  if (!package->continuity) package->continuity = static_cast<uint16_t>(be(value.subspan(5, 2)));
}

// Reads 12 bytes at value offset 52, where the SMPTE 377 layout has the 8-byte body offset
// followed by the 4-byte BodySID; hence the minimum of 64 bytes. A short or unreadable partition
// leaves nothing pending and does not stop the walk.
void Walker::partition(const Packet& packet) {
  pending_.reset();
  if (packet.value_length < 64) return;
  std::array<uint8_t, 12> bytes{};
  if (!source_.read_exact_at(packet.value_offset + 52, bytes).ok()) return;
  pending_ = Partition{static_cast<uint32_t>(be(std::span(bytes).subspan(8, 4))), be(std::span(bytes).first(8))};
}

// Walks until the end, the picture limit, a cut-off ProRes picture or a search without result.
// Packages and pictures gathered before a read error stay in the Walk.
common::Status Walker::run() {
  uint64_t p = start_;
  while (p < end_ && end_ - p >= 17) {
    // Right behind a packet the position itself is good evidence, so any key with the prefix is
    // accepted. At the start and after a search the key must belong to a known family.
    auto packet = packet_at(source_, p, end_, contiguous_);
    if (!packet.ok()) return std::move(packet).error();
    if (packet->kind == Kind::not_a_packet) {
      if (may_be_prores() && cut_off_prores(p)) break;
      // Starting one byte further on guarantees progress. The callback only reports and always
      // returns true, so an empty result here means that no key is left.
      auto found = next_key(source_, p + 1, end_, [&](uint64_t done) {
        report(p + 1 + done);
        return true;
      });
      if (!found.ok()) return std::move(found).error();
      if (!*found) break;
      p = **found;
      // From here to the continue, everything that ties the next packet to the previous one is
      // dropped, so that no sound is matched with a picture or partition from before the gap.
      contiguous_ = false;
      searched_ = true;
      pending_.reset();
      if (at_header_) at_header_ = false;
      last_sound_.reset();
      last_ordinal_.reset();
      continue;
    }
    if (last_sound_) {
      // A sound element is complete once a packet begins exactly at its end. This must come before
      // the switch, where sound() replaces last_sound_ with the new element.
      if (contiguous_) w_.packages[last_sound_->first].sounds[last_sound_->second].complete = true;
      if (packet->kind != Kind::sound) last_sound_.reset();
    }
    if (!at_header_) at_header_ = packet->kind == Kind::partition && packet->key(13) == 0x02;
    bool ends = false;
    switch (packet->kind) {
      case Kind::picture: {
        auto done = picture(*packet);
        if (!done.ok()) return std::move(done).error();
        ends = *done;
        break;
      }
      case Kind::sound:
        sound(*packet);
        break;
      case Kind::system:
        system_item(*packet);
        break;
      case Kind::partition:
        partition(*packet);
        break;
      default:
        break;
    }
    // The end of a value lies at least 17 bytes past p, so the loop advances even over empty
    // packets.
    p = packet->value_end;
    contiguous_ = true;
    if (ends) break;
  }
  // The last sound has no packet after it to confirm its end, so it counts as complete only if it
  // ends exactly where the stretch does.
  if (last_sound_) {
    SoundElement& e = w_.packages[last_sound_->first].sounds[last_sound_->second];
    if (e.offset + e.length == end_) e.complete = true;
  }
  report(end_);
  return {};
}

}  // namespace

// Builds the H.264 configuration and an avc1 sample description from the first sequence set and
// all picture sets among the units. The result is all or nothing: one picture set that cannot be
// read, or that refers to another sequence set, gives nullopt.
std::optional<Description> description_of(std::span<const std::span<const uint8_t>> units) {
  std::optional<std::span<const uint8_t>> sps;
  std::vector<std::span<const uint8_t>> pps;
  for (const auto& unit : units) {
    if (unit.empty() || (unit[0] & 0x80) != 0) continue;
    const uint8_t type = unit[0] & 0x1F;
    if (type == kSpsType && !sps) sps = unit;
    if (type == kPpsType) {
      if (pps.size() == 256) return std::nullopt;
      pps.push_back(unit);
    }
  }
  // The number of picture sets is written as one byte, so 255 is the most it can state.
  if (!sps || pps.empty() || pps.size() > 255) return std::nullopt;
  // Bytes 1 to 3 of the sequence set are copied into the record below, so it must have at least
  // four.
  if (sps->size() < 4 || sps->size() > kMaxSetBytes) return std::nullopt;
  const auto sequence = h26x::read_sequence_set(*sps);
  if (!sequence) return std::nullopt;
  Description d;
  d.configuration.codec = h26x::Codec::h264;
  d.configuration.unit_length_size = 4;
  d.configuration.sequence_sets.push_back(*sequence);
  for (const auto& unit : pps) {
    if (unit.size() > kMaxSetBytes) return std::nullopt;
    const auto set = h26x::read_picture_set(unit);
    if (!set || set->sequence_set_id != sequence->id) return std::nullopt;
    d.configuration.picture_sets.push_back(*set);
  }

  // The avcC record opens with version 1, then profile, compatibility and level. 0xFF is six set
  // reserved bits and the length size less one, 3; 0xE1 is three set reserved bits and a count of
  // one sequence set.
  Bytes record = {1, (*sps)[1], (*sps)[2], (*sps)[3], 0xFF, 0xE1};
  put16(record, sps->size());
  record.insert(record.end(), sps->begin(), sps->end());
  record.push_back(static_cast<uint8_t>(pps.size()));
  for (const auto& unit : pps) {
    put16(record, unit.size());
    record.insert(record.end(), unit.begin(), unit.end());
  }
  // The reserved high bits are written as ones: chroma format 2 becomes FE, and 10 bits, stored as
  // 2, becomes FA. The closing 0 states that no sequence set extensions follow.
  if (sequence->chroma_info_present) {
    record.push_back(static_cast<uint8_t>(sequence->chroma_format_idc | 0xFC));
    record.push_back(static_cast<uint8_t>(sequence->bit_depth_luma_minus8 | 0xF8));
    record.push_back(static_cast<uint8_t>(sequence->bit_depth_chroma_minus8 | 0xF8));
    record.push_back(0);
  }

  Bytes& out = d.sample_description;
  out.reserve(94 + record.size());
  // 94 is the 86 bytes of the visual sample entry plus the 8-byte header of the avcC box, so it
  // must change with the fields written below.
  put32(out, 94 + record.size());
  put(out, "avc1");
  out.insert(out.end(), 6, 0);
  put16(out, 1);
  out.insert(out.end(), 16, 0);
  // The fields have 16 bits; a larger size is held at 65535 instead of wrapping to a small one.
  put16(out, std::min<uint32_t>(sequence->width, 65'535));
  put16(out, std::min<uint32_t>(sequence->height, 65'535));
  // The resolution as 16.16 fixed point: 0x0048 is 72 dots per inch, horizontally and then
  // vertically.
  put32(out, 0x00480000);
  put32(out, 0x00480000);
  put32(out, 0);
  put16(out, 1);
  out.insert(out.end(), 32, 0);
  put16(out, 24);
  put16(out, 0xFFFF);
  put32(out, record.size() + 8);
  put(out, "avcC");
  out.insert(out.end(), record.begin(), record.end());
  return d;
}

// Writes the 86-byte sample entry for MPEG-2, with an XDCAM type when chroma, size, scan and rate
// all match a row of the table. Without a match the type stays m2v1.
Bytes mpeg2_sample_description(const mpeg2::SequenceInfo& s) {
  struct Xdcam {
    uint8_t chroma;
    uint32_t width, height;
    bool progressive;
    uint32_t rate;
    const char* type;
  };
  static constexpr Xdcam types[] = {
      {1, 1280, 720, true, 24, "xdv4"},   {1, 1280, 720, true, 25, "xdv5"},   {1, 1280, 720, true, 30, "xdv1"},
      {1, 1280, 720, true, 50, "xdva"},   {1, 1280, 720, true, 60, "xdv9"},   {1, 1440, 1080, true, 24, "xdv6"},
      {1, 1440, 1080, true, 25, "xdv7"},  {1, 1440, 1080, true, 30, "xdv8"},  {1, 1440, 1080, false, 25, "xdv3"},
      {1, 1440, 1080, false, 30, "xdv2"}, {1, 1920, 1080, true, 24, "xdvd"},  {1, 1920, 1080, true, 25, "xdve"},
      {1, 1920, 1080, true, 30, "xdvf"},  {1, 1920, 1080, false, 25, "xdvc"}, {1, 1920, 1080, false, 30, "xdvb"},
      {2, 1280, 720, true, 24, "xd54"},   {2, 1280, 720, true, 25, "xd55"},   {2, 1280, 720, true, 30, "xd51"},
      {2, 1280, 720, true, 50, "xd5a"},   {2, 1280, 720, true, 60, "xd59"},   {2, 1920, 1080, true, 24, "xd5d"},
      {2, 1920, 1080, true, 25, "xd5e"},  {2, 1920, 1080, true, 30, "xd5f"},  {2, 1920, 1080, false, 25, "xd5c"},
      {2, 1920, 1080, false, 30, "xd5b"},
  };
  // Rounds to the nearest whole rate so that fractional rates find their row: 30000/1001 becomes
  // 30500 / 1001, which is 30. The maximum with 1 avoids a division by zero.
  const uint64_t r = (uint64_t{s.frame_rate_numerator} + s.frame_rate_denominator / 2) /
                     std::max<uint32_t>(s.frame_rate_denominator, 1);
  const char* type = "m2v1";
  // A progressive_sequence of 2 would otherwise compare as interlaced and match those rows, so it
  // is ruled out separately. No two rows share the same values, so at most one matches.
  for (const auto& t : types)
    if (t.chroma == s.chroma_format && t.width == s.horizontal_size && t.height == s.vertical_size &&
        t.progressive == (s.progressive_sequence == 1) && s.progressive_sequence != 2 && t.rate == r)
      type = t.type;
  Bytes out;
  out.reserve(86);
  put32(out, 86);
  put(out, type);
  out.insert(out.end(), 6, 0);
  put16(out, 1);
  out.insert(out.end(), 16, 0);
  put16(out, s.horizontal_size);
  put16(out, s.vertical_size);
  put32(out, 0x00480000);
  put32(out, 0x00480000);
  put32(out, 0);
  put16(out, 1);
  // The compressor name is a 32-byte field: one length byte, the 6 letters and 25 zeros.
  out.push_back(6);
  put(out, "MPEG-2");
  out.insert(out.end(), 25, 0);
  put16(out, 24);
  put16(out, 0xFFFF);
  return out;
}

namespace detail {

// Adds to out without clearing it, so the caller passes a fresh Walk unless it means to continue
// one.
common::Status walk(const source::ReadAt& source, uint64_t start, uint64_t end, uint64_t limit, const Lent* lent,
                    const Progress& progress, Walk& out) {
  Walker walker(source, start, end, limit, lent, progress, out);
  return walker.run();
}

}  // namespace detail

}  // namespace mxf_pictures
