// The picture track of an H.264/H.265 recording's index, run-length tables unrolled, and the
// layout its indexed pictures keep. Hostile bytes: payloads are bounded before they are read,
// counts are checked against the payload that holds them before anything is sized by them.
#include <algorithm>
#include <map>
#include <string_view>

#include "common/bounded.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/quicktime_index.h"
#include "engine/rebuild/h26x/h26x_rebuild.h"

namespace h26x_rebuild {

using common::Result;
using prores_rebuild::child;
using prores_rebuild::payload;

namespace {

// Returns the first trak under moov that has a video handler, a first sample entry with a readable
// configuration, and a non-zero timescale and common duration. A trak that lacks one of these is
// passed over, while a failed read or parse ends the whole search with its error. The sample list
// sets the length that the timing, composition and sync tables must match, and if one does not
// fit, they are all dropped together while the track is still returned. The gap statistics are
// worked out separately, from a sample list the caller passes in.
constexpr uint64_t kMaxDepth = 8;
constexpr uint64_t kMaxAtoms = 100'000;
constexpr uint64_t kHeaderLimit = prores_rebuild::kHeaderPayloadLimit;
constexpr uint64_t kTableLimit = prores_rebuild::kTablePayloadLimit;
constexpr uint64_t kEditLimit = 1'048'576;
constexpr uint64_t kMinEntryBytes = 86;
constexpr uint64_t kMaxEntryBytes = 65'536;
// The 8-byte entry header and the 78 bytes of a visual sample entry come before its boxes.
constexpr size_t kEntryBoxesStart = 86;

bool named(std::span<const uint8_t> bytes, size_t at, std::string_view name) {
  // The length test comes first because std::equal reads as many bytes as the name has, so a name
  // may be at most four characters long.
  return bytes.size() >= at + 4 && std::equal(name.begin(), name.end(), bytes.begin() + at);
}

// The configuration box the entry's type wants, or nothing for a type that is not ours.
std::optional<std::string_view> wanted_box(std::span<const uint8_t> entry) {
  for (const std::string_view t : {"hvc1", "hev1", "dvh1", "dvhe"})
    if (named(entry, 4, t)) return "hvcC";
  for (const std::string_view t : {"avc1", "avc3"})
    if (named(entry, 4, t)) return "avcC";
  return std::nullopt;
}

std::optional<h26x::Configuration> configuration_of(std::span<const uint8_t> entry, std::string_view box) {
  size_t at = kEntryBoxesStart;
  // The subtraction cannot wrap: track_of refuses entries under 86 bytes, and each step moves by a
  // size already checked against what remains. In a 200-byte entry, a 50-byte box at 86 leads to
  // the next at 136, with 64 bytes left.
  while (entry.size() - at >= 8) {
    const uint64_t size = bounded::be32(entry, at);
    // A size of 0 would keep the loop in place, and one below 8 would make the body length wrap.
    // The special sizes 0 (to the end) and 1 (64-bit size) are refused as well.
    if (size < 8 || size > entry.size() - at) return std::nullopt;
    if (named(entry, at + 4, box)) {
      const auto body = entry.subspan(at + 8, static_cast<size_t>(size - 8));
      return box == "avcC" ? h26x::Configuration::from_decoder_record(body)
                           : h26x::Configuration::from_hevc_record(body);
    }
    at += static_cast<size_t>(size);
  }
  return std::nullopt;
}

// The duration whose stts counts add up to the most samples; nothing without entries.
std::optional<uint32_t> common_duration(std::span<const uint8_t> stts) {
  if (stts.size() < 8) return std::nullopt;
  // Clamped to the whole 8-byte entries present, so a table cut short still gives a duration from
  // what it holds.
  const uint64_t count = std::min<uint64_t>(bounded::be32(stts, 4), (stts.size() - 8) / 8);
  std::map<uint32_t, uint64_t> totals;
  for (uint64_t k = 0; k < count; ++k) {
    const size_t at = static_cast<size_t>(8 + 8 * k);
    totals[bounded::be32(stts, at + 4)] += bounded::be32(stts, at);
  }
  std::optional<uint32_t> best;
  uint64_t best_total = 0;
  for (const auto& [duration, total] : totals) {
    // The map runs in ascending order and the comparison is strict, so a tie goes to the shorter
    // duration. Runs of 2 at 1000, 3 at 1001 and 2 more at 1000 give 1000, with 4 samples against
    // 3.
    if (!best || total > best_total) {
      best = duration;
      best_total = total;
    }
  }
  return best;
}

// One flag per sample from an stss payload, or nothing when a listed number lies outside the
// payload or names no sample.
std::optional<std::vector<bool>> sync_flags(std::span<const uint8_t> stss, uint64_t sample_count) {
  if (stss.size() < 8) return std::nullopt;
  const uint64_t count = bounded::be32(stss, 4);
  // Dividing the payload length avoids a product of the untrusted count. A count of zero passes
  // and yields flags that are all false.
  if (count > (stss.size() - 8) / 4) return std::nullopt;
  std::vector<bool> flags(static_cast<size_t>(sample_count), false);
  for (uint64_t k = 0; k < count; ++k) {
    const uint64_t n = bounded::be32(stss, static_cast<size_t>(8 + 4 * k));
    // Sample numbers start at 1, so sample 1 sets flag 0. Order is not checked, and a repeated
    // number just sets the same flag again.
    if (n < 1 || n > sample_count) return std::nullopt;
    flags[static_cast<size_t>(n - 1)] = true;
  }
  return flags;
}

// The checks of one trak; nothing passes it over.
Result<std::optional<PictureTrack>> track_of(const source::ReadAt& source, const container::Atom& trak) {
  // An empty optional inside a successful result: the caller moves on to the next trak, whereas an
  // error raised by TRY stops it.
  const std::optional<PictureTrack> none;
  const container::Atom* mdia = child(trak.children, "mdia");
  const container::Atom* hdlr = mdia ? child(mdia->children, "hdlr") : nullptr;
  if (!hdlr) return none;
  const Bytes handler = TRY(payload(source, *hdlr, kHeaderLimit));
  if (handler.size() <= 11 || !named(handler, 8, "vide")) return none;

  const container::Atom* minf = child(mdia->children, "minf");
  const container::Atom* stbl = minf ? child(minf->children, "stbl") : nullptr;
  const container::Atom* stsd = stbl ? child(stbl->children, "stsd") : nullptr;
  if (!stsd || stsd->children.empty()) return none;
  const container::Atom& entry_atom = stsd->children.front();
  // Bounds the size before the buffer is allocated, and guarantees that the boxes start inside the
  // entry or right at its end.
  if (entry_atom.observed_size < kMinEntryBytes || entry_atom.observed_size > kMaxEntryBytes) return none;
  PictureTrack track;
  track.entry.resize(static_cast<size_t>(entry_atom.observed_size));
  TRY(source.read_exact_at(entry_atom.offset, track.entry));
  const auto box = wanted_box(track.entry);
  if (!box) return none;
  auto configuration = configuration_of(track.entry, *box);
  if (!configuration) return none;
  track.configuration = std::move(*configuration);

  const container::Atom* mdhd = child(mdia->children, "mdhd");
  const container::Atom* stts = child(stbl->children, "stts");
  if (!mdhd || !stts) return none;
  const Bytes media_header = TRY(payload(source, *mdhd, kHeaderLimit));
  // Version 1 has 64-bit creation and modification times, which puts the timescale at 4 + 8 + 8 =
  // 20; with 32-bit times it is at 4 + 4 + 4 = 12.
  if (!media_header.empty() && media_header[0] == 1 && media_header.size() >= 24)
    track.timescale = bounded::be32(media_header, 20);
  else if (!media_header.empty() && media_header[0] == 0 && media_header.size() >= 16)
    track.timescale = bounded::be32(media_header, 12);
  if (track.timescale == 0) return none;
  const Bytes timing = TRY(payload(source, *stts, kTableLimit));
  const auto duration = common_duration(timing);
  if (!duration || *duration == 0) return none;
  track.common_duration = *duration;

  if (const container::Atom* tkhd = child(trak.children, "tkhd")) {
    const Bytes header = TRY(payload(source, *tkhd, kHeaderLimit));
    // Offset of the width, 12 bytes further on in version 1 because of its wider times. The
    // 36-byte matrix ends right there, so it starts at 40 or 52, and the height follows at 80 or
    // 92. Width and height stay in raw 16.16 form: 1920 is 0x07800000.
    const size_t at = !header.empty() && header[0] == 1 ? 88 : 76;
    if (header.size() >= at) {
      std::copy(header.begin() + (at - 36), header.begin() + at, track.matrix.begin());
      track.has_matrix = true;
    }
    if (header.size() >= at + 4) track.width = bounded::be32(header, at);
    if (header.size() >= at + 8) {
      track.height = bounded::be32(header, at + 4);
      track.has_size = track.width != 0 && track.height != 0;
    }
  }

  // A table that does not fit the samples leaves the track without them: nothing about their
  // timing can then be trusted.
  auto samples = prores_rebuild::indexed_samples(source, stbl->children);
  if (samples && samples->size() <= prores_rebuild::kMaxIndexedSamples) track.samples = std::move(*samples);
  // Taken after the move, so a failed or oversized sample list gives 0 here and ends in the
  // clearing branch below.
  const uint64_t count = track.samples.size();
  auto durations = expanded(timing, count);
  // Without a ctts every sample gets offset 0; a ctts that does not fit replaces this with
  // nothing.
  std::optional<std::vector<uint32_t>> offsets = std::vector<uint32_t>(static_cast<size_t>(count), 0);
  if (const container::Atom* ctts = child(stbl->children, "ctts")) {
    const Bytes table = TRY(payload(source, *ctts, kTableLimit));
    offsets = expanded(table, count);
  }
  // A missing stss is not a failure: sync then stays unset, which differs from a table that lists
  // no samples.
  bool sync_usable = true;
  if (const container::Atom* stss = child(stbl->children, "stss")) {
    const Bytes table = TRY(payload(source, *stss, kTableLimit));
    track.sync = sync_flags(table, count);
    sync_usable = track.sync.has_value();
  }
  // The sync flags were stored before this test, so they must be reset along with the samples they
  // describe.
  if (!durations || !offsets || count == 0 || !sync_usable) {
    track.samples.clear();
    track.sync.reset();
  } else {
    track.durations = std::move(*durations);
    track.composition_offsets = std::move(*offsets);
  }

  if (const container::Atom* edts = child(trak.children, "edts")) {
    if (const container::Atom* elst = child(edts->children, "elst")) {
      const Bytes edits = TRY(payload(source, *elst, kEditLimit));
      track.edits = h26x::read_edit_list(edits);
    }
  }
  track.trak_offset = trak.offset;
  return std::optional<PictureTrack>(std::move(track));
}

}  // namespace

Result<std::optional<PictureTrack>> read_picture_track(const source::ReadAt& source) {
  const container::AtomReport tree = TRY(container::parse_atoms(source, kMaxDepth, kMaxAtoms));
  const container::Atom* moov = child(tree.atoms, "moov");
  if (!moov) return std::optional<PictureTrack>();
  for (const container::Atom& trak : moov->children) {
    if (!container::has_type(trak, "trak")) continue;
    auto track = TRY(track_of(source, trak));
    if (track) return track;
  }
  return std::optional<PictureTrack>();
}

// Serves stts and ctts alike, since both hold pairs of a run length and a value. Runs (3, 1001)
// and (1, 2002) for 4 samples give 1001, 1001, 1001, 2002.
std::optional<std::vector<uint32_t>> expanded(std::span<const uint8_t> payload, uint64_t sample_count) {
  if (payload.size() < 8) return std::nullopt;
  const uint64_t count = bounded::be32(payload, 4);
  std::vector<uint32_t> values;
  if (count == 0) {
    if (sample_count == 0) return values;
    return std::nullopt;
  }
  // Entries announced beyond the payload are ignored here; the final length test still demands
  // that those present cover the samples exactly.
  const uint64_t held = std::min(count, uint64_t{(payload.size() - 8) / 8});
  values.reserve(static_cast<size_t>(std::min<uint64_t>(sample_count, prores_rebuild::kMaxIndexedSamples)));
  for (uint64_t k = 0; k < held; ++k) {
    const size_t at = static_cast<size_t>(8 + 8 * k);
    const uint64_t n = bounded::be32(payload, at);
    const uint32_t value = bounded::be32(payload, at + 4);
    // Tested before the insert, so a huge run length cannot cause a huge allocation. The vector
    // never outgrows sample_count, so the subtraction does not wrap.
    if (n > sample_count - values.size()) return std::nullopt;
    values.insert(values.end(), static_cast<size_t>(n), value);
  }
  if (values.size() != sample_count) return std::nullopt;
  return values;
}

Layout Layout::of(std::span<const Sample> samples, const source::ReadAt* source) {
  constexpr size_t kLookedAt = 4'096;
  constexpr size_t kMostGapSizes = 32;
  constexpr size_t kMostFirstBytes = 8;
  std::vector<Sample> sorted(samples.begin(), samples.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const Sample& a, const Sample& b) { return a.offset != b.offset ? a.offset < b.offset : a.size < b.size; });
  // Cut only after sorting, so the samples kept are neighbours in the file; cutting first could
  // count dropped samples as gaps.
  if (sorted.size() > kLookedAt) sorted.resize(kLookedAt);

  Layout layout;
  std::vector<uint64_t> gaps;
  bool reading = source != nullptr;
  for (size_t k = 0; k + 1 < sorted.size(); ++k) {
    uint64_t first_end = 0;
    if (__builtin_add_overflow(sorted[k].offset, sorted[k].size, &first_end)) continue;
    // Touching or overlapping samples leave no gap. A sample at 1000 of 500 bytes followed by one
    // at 1600 gives a gap of 100, whose first byte is read at 1500.
    if (first_end >= sorted[k + 1].offset) continue;
    gaps.push_back(sorted[k + 1].offset - first_end);
    if (!reading) continue;
    uint8_t byte = 0;
    if (!source->read_exact_at(first_end, std::span(&byte, 1)).ok()) {
      reading = false;
      continue;
    }
    if (std::find(layout.first_bytes.begin(), layout.first_bytes.end(), byte) == layout.first_bytes.end()) {
      layout.first_bytes.push_back(byte);
      // A ninth distinct value ends the reading, which also empties the list below; gap sizes are
      // still collected.
      if (layout.first_bytes.size() > kMostFirstBytes) reading = false;
    }
  }
  // Only a reading that ran to the last gap says which bytes begin every gap.
  if (!reading) layout.first_bytes.clear();
  if (gaps.empty()) return layout;
  std::sort(gaps.begin(), gaps.end());
  gaps.erase(std::unique(gaps.begin(), gaps.end()), gaps.end());
  uint64_t window = 0;
  // Four times the largest gap plus 4096, so a largest gap of 100 gives 4496; on overflow the
  // window becomes the maximum value.
  if (!__builtin_mul_overflow(gaps.back(), 4, &window) && !__builtin_add_overflow(window, 4'096, &window))
    layout.window = window;
  else
    layout.window = UINT64_MAX;
  // With more than 32 distinct sizes the list stays empty. The move comes last because the window
  // needs the largest gap.
  if (gaps.size() <= kMostGapSizes) layout.gap_sizes = std::move(gaps);
  return layout;
}

}  // namespace h26x_rebuild
