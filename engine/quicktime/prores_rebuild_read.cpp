// Reading what a rebuild takes from an existing index: payloads, a track's samples and the
// ProRes video description. Hostile bytes: every payload is bounded before it is read and
// every count before anything is sized by it.
#include <algorithm>
#include <array>
#include <utility>

#include "common/bounded.h"
#include "engine/quicktime/prores_rebuild.h"

namespace prores_rebuild {

using common::Error;
using common::ErrorKind;
using common::Result;

namespace {

// Two walks over the traks of `moov` share the helpers here, and each stops at the first video
// track that meets its needs. Both parse the atom tree, step down through `mdia`, `minf` and
// `stbl`, and accept a track by the ProRes code in its first sample entry. One returns the track's
// description with its timing. The other returns just the samples, which `indexed_samples`
// computes for both from the size, chunk and offset tables. They differ on failure: the
// description walk passes on a failed header or timing read as an error, while the sample walk
// skips that track.
constexpr uint64_t kMaxAtomsRead = 100'000;
constexpr uint64_t kMaxDepthRead = 8;
// An entry of at least this size holds the format at bytes 4 to 7 and the width and height at
// bytes 32 to 35, which are read without further checks.
constexpr uint64_t kMinEntryBytes = 86;
constexpr uint64_t kMaxEntryBytes = 65'536;

// A payload whose read fails (or is too large) counts as missing.
std::optional<Bytes> payload_or_nothing(const source::ReadAt& source, const container::Atom* atom,
                                        uint64_t limit) {
  // Accepting null lets callers pass the result of `child` straight in.
  if (!atom) return std::nullopt;
  auto p = payload(source, *atom, limit);
  if (!p.ok()) return std::nullopt;
  return std::move(*p);
}

std::optional<prores::Profile> profile_of_code(std::span<const uint8_t> code) {
  static constexpr prores::Profile kAll[] = {prores::Profile::proxy, prores::Profile::lt,
                                             prores::Profile::standard, prores::Profile::hq,
                                             prores::Profile::four_four, prores::Profile::four_four_xq};
  for (prores::Profile p : kAll) {
    const std::string_view c = prores::profile_code(p);
    // The four-iterator form also compares lengths, so a code that is not exactly as long as the
    // profile's never matches.
    if (std::equal(code.begin(), code.end(), c.begin(), c.end())) return p;
  }
  return std::nullopt;
}

// The delta with the largest total sample count (runs with one delta add up); the larger
// delta among equal totals.
std::optional<uint32_t> most_common_delta(std::span<const TimingRun> runs) {
  std::vector<std::pair<uint32_t, uint64_t>> totals;
  totals.reserve(runs.size());
  for (const TimingRun& r : runs) totals.push_back({r.sample_delta, r.sample_count});
  // Pairs sort by delta first, which puts runs of one delta side by side for the single pass
  // below. Runs of 1000 x 5, 1001 x 10 and 1000 x 5 total 10 for each delta, and 1001 wins the
  // tie.
  std::sort(totals.begin(), totals.end());
  std::optional<uint32_t> best;
  uint64_t best_total = 0;
  for (size_t k = 0; k < totals.size();) {
    const uint32_t delta = totals[k].first;
    uint64_t total = 0;
    for (; k < totals.size() && totals[k].first == delta; ++k) total += totals[k].second;
    // Ascending deltas: `>=` lets the larger of equal totals win.
    if (!best || total >= best_total) {
      best = delta;
      best_total = total;
    }
  }
  return best;
}

}  // namespace

Result<Bytes> payload(const source::ReadAt& source, const container::Atom& atom, uint64_t limit) {
  // An atom no longer than its header has an empty payload; a plain subtraction would wrap to a
  // huge length.
  const uint64_t length = atom.observed_size > atom.header_size ? atom.observed_size - atom.header_size : 0;
  if (length > limit)
    return Error("the " + container::atom_type(atom) + " atom is larger than expected", ErrorKind::limit_exceeded);
  uint64_t start = 0;
  if (__builtin_add_overflow(atom.offset, atom.header_size, &start))
    return Error("read offset overflow", ErrorKind::overflow);
  Bytes bytes(static_cast<size_t>(length));
  TRY(source.read_exact_at(start, bytes));
  return bytes;
}

// Chunk numbers count from 1 and must be asked for in ascending order, because `at` only moves
// forward; that keeps a walk over all chunks linear. `entries` must not be empty. With entries
// starting at chunk 1 (10 samples) and chunk 5 (4 samples), chunks 1 to 4 give 10 and every later
// one gives 4.
uint32_t ChunkRuns::samples_in(uint64_t number) {
  while (at + 1 < entries.size() && entries[at + 1].first_chunk <= number) ++at;
  return entries[at].samples_per_chunk;
}

std::optional<ChunkRuns> chunk_runs(std::span<const uint8_t> stsc) {
  if (stsc.size() < 8) return std::nullopt;
  const uint64_t count = bounded::be32(stsc, 4);
  // Dividing the room left avoids an overflowing product and bounds the reserve below. A 32-byte
  // payload has room for (32 - 8) / 12 = 2 entries, so a count of 3 gives nothing. A count of 0
  // passes and yields empty runs, which callers must check before `samples_in`.
  if (count > (stsc.size() - 8) / 12) return std::nullopt;
  ChunkRuns runs;
  runs.entries.reserve(count);
  for (uint64_t k = 0; k < count; ++k) {
    const size_t at = 8 + 12 * k;
    runs.entries.push_back({bounded::be32(stsc, at), bounded::be32(stsc, at + 4), 0});
  }
  return runs;
}

std::optional<std::vector<IndexedSample>> indexed_samples(const source::ReadAt& source,
                                                          std::span<const container::Atom> children) {
  const auto stsz = payload_or_nothing(source, child(children, "stsz"), kTablePayloadLimit);
  const auto stsc = payload_or_nothing(source, child(children, "stsc"), kTablePayloadLimit);
  std::optional<Bytes> offsets = payload_or_nothing(source, child(children, "stco"), kTablePayloadLimit);
  bool wide = false;
  // The 64-bit table is tried when the 32-bit one is absent, too large or unreadable.
  if (!offsets) {
    offsets = payload_or_nothing(source, child(children, "co64"), kTablePayloadLimit);
    wide = true;
  }
  if (!stsz || !stsc || !offsets) return std::nullopt;
  if (stsz->size() < 12 || offsets->size() < 8 || stsc->size() < 8) return std::nullopt;
  const uint64_t b = bounded::be32(*stsz, 8);
  // With one constant size there are no per-sample entries to limit the count by the payload, so
  // this cap is what bounds the output.
  if (b > kMaxIndexedSamples) return std::nullopt;
  const uint32_t constant = bounded::be32(*stsz, 4);
  const uint64_t chunks = bounded::be32(*offsets, 4);
  std::optional<ChunkRuns> runs = chunk_runs(*stsc);
  if (!runs) return std::nullopt;

  std::vector<IndexedSample> out;
  size_t next_size = 12;  // the next stsz entry
  const size_t offset_width = wide ? 8 : 4;
  // Every chunk reads its offset from the table, which bounds the loop by the payload.
  for (uint64_t t = 0; t < chunks; ++t) {
    // Checked inside the loop so that a track with no chunks and no samples still gives an empty
    // list instead of nothing.
    if (runs->entries.empty()) return std::nullopt;
    const uint32_t samples = runs->samples_in(t + 1);
    const uint64_t at = 8 + offset_width * t;
    if (!bounded::fits(at, offset_width, offsets->size())) return std::nullopt;
    uint64_t u = wide ? bounded::be64(*offsets, at) : bounded::be32(*offsets, at);
    for (uint32_t s = 0; s < samples; ++s) {
      // The count in `stsz` rules: a last chunk whose run promises more samples is cut short here,
      // before a size past the table is read.
      if (out.size() == b) return out;
      uint64_t size = constant;
      if (constant == 0) {
        if (!bounded::fits(next_size, 4, stsz->size())) return std::nullopt;
        size = bounded::be32(*stsz, next_size);
        next_size += 4;
      }
      out.push_back({u, size});
      // Samples of a chunk lie back to back. A chunk at 1000 with sizes 300 and 200 gives offsets
      // 1000 and 1300.
      if (__builtin_add_overflow(u, size, &u)) return std::nullopt;
    }
  }
  // Chunks that hold fewer samples than declared make the whole index unusable; no partial list is
  // returned.
  if (out.size() != b) return std::nullopt;
  return out;
}

bool description_fits(const VideoDescription& d, const prores::FrameFormat& f) {
  // Chroma only separates the two 4444 profiles from the other four, so a frame cannot contradict
  // the choice within either group.
  const bool four_four = d.profile == prores::Profile::four_four || d.profile == prores::Profile::four_four_xq;
  return d.width == f.width && d.height == f.height && four_four == (f.chroma == prores::Chroma::full);
}

Result<std::optional<VideoDescription>> read_video_description(const source::ReadAt& source) {
  const container::AtomReport tree = TRY(container::parse_atoms(source, kMaxDepthRead, kMaxAtomsRead));
  const container::Atom* moov = child(tree.atoms, "moov");
  if (!moov || moov->children.empty()) return std::optional<VideoDescription>();

  for (const container::Atom& trak : moov->children) {
    if (!container::has_type(trak, "trak")) continue;
    const container::Atom* mdia = child(trak.children, "mdia");
    if (!mdia) continue;
    const container::Atom* hdlr = child(mdia->children, "hdlr");
    if (!hdlr) continue;
    // A failed or oversized read here ends the whole call with an error, even when the track is
    // not video.
    const Bytes handler_payload = TRY(payload(source, *hdlr, kHeaderPayloadLimit));
    // The handler type is at bytes 8 to 11 of the payload, after the version and flags and one
    // more 32-bit field.
    if (handler_payload.size() < 12 || !std::equal(handler_payload.begin() + 8, handler_payload.begin() + 12,
                                                   std::string_view("vide").begin()))
      continue;
    const container::Atom* minf = child(mdia->children, "minf");
    const container::Atom* stbl = minf ? child(minf->children, "stbl") : nullptr;
    const container::Atom* stsd = stbl ? child(stbl->children, "stsd") : nullptr;
    if (!stsd || stsd->children.empty()) continue;
    const container::Atom& entry_atom = stsd->children.front();
    if (entry_atom.observed_size < kMinEntryBytes || entry_atom.observed_size > kMaxEntryBytes) continue;
    // Declared per track, so nothing gathered from a track skipped later leaks into the next one.
    VideoDescription d;
    d.sample_entry.resize(static_cast<size_t>(entry_atom.observed_size));
    TRY(source.read_exact_at(entry_atom.offset, d.sample_entry));
    const std::optional<prores::Profile> profile = profile_of_code(std::span(d.sample_entry).subspan(4, 4));
    if (!profile) continue;

    const container::Atom* mdhd = child(mdia->children, "mdhd");
    const container::Atom* stts = child(stbl->children, "stts");
    if (!mdhd || !stts) continue;
    const Bytes media_header = TRY(payload(source, *mdhd, kHeaderPayloadLimit));
    std::optional<uint32_t> timescale;
    // Version 1 stores its two times in 64 bits, which moves the timescale from byte 12 to byte
    // 20. Any other version or a short header leaves it unset, and the track is skipped below.
    if (!media_header.empty() && media_header[0] == 1 && media_header.size() >= 24)
      timescale = bounded::be32(media_header, 20);
    else if (!media_header.empty() && media_header[0] == 0 && media_header.size() >= 16)
      timescale = bounded::be32(media_header, 12);
    const Bytes timing = TRY(payload(source, *stts, kTablePayloadLimit));
    const uint64_t declared = timing.size() >= 8 ? bounded::be32(timing, 4) : 0;
    const uint64_t held = timing.size() >= 8 ? (timing.size() - 8) / 8 : 0;
    // Unlike `chunk_runs`, a table cut short keeps the runs it holds: 30 bytes declaring 5 runs
    // give (30 - 8) / 8 = 2.
    for (uint64_t k = 0; k < std::min(declared, held); ++k)
      d.runs.push_back({bounded::be32(timing, 8 + 8 * k), bounded::be32(timing, 12 + 8 * k)});
    const std::optional<uint32_t> delta = most_common_delta(d.runs);
    if (!timescale || *timescale == 0 || !delta || *delta == 0) continue;

    if (const container::Atom* tkhd = child(trak.children, "tkhd")) {
      const Bytes header = TRY(payload(source, *tkhd, kHeaderPayloadLimit));
      // In version 1 two times and the duration each grow by 4 bytes, so the width moves from 76
      // to 88. A short header or a zero dimension leaves `display` unset without rejecting the
      // track.
      const size_t at = !header.empty() && header[0] == 1 ? 88 : 76;
      if (header.size() >= at + 8) {
        const uint32_t w = bounded::be32(header, at), h = bounded::be32(header, at + 4);
        if (w != 0 && h != 0) d.display = std::pair{w, h};
      }
    }
    // Unusable sample tables leave `frame_offsets` empty; the description is still returned.
    if (auto samples = indexed_samples(source, stbl->children)) {
      d.frame_offsets.reserve(samples->size());
      for (const IndexedSample& s : *samples) d.frame_offsets.push_back(s.offset);
    }
    d.track_offset = trak.offset;
    d.timescale = *timescale;
    d.frame_duration = *delta;
    // These offsets count from the start of the entry, its 8-byte header included.
    d.width = bounded::be16(d.sample_entry, 32);
    d.height = bounded::be16(d.sample_entry, 34);
    d.profile = *profile;
    return std::optional<VideoDescription>(std::move(d));
  }
  return std::optional<VideoDescription>();
}

// Only a failure to parse the atom tree is an error. Timing and media headers are not consulted,
// so this can settle on a track that `read_video_description` passes over.
Result<std::optional<std::vector<IndexedSample>>> read_prores_samples(const source::ReadAt& source) {
  using Found = std::optional<std::vector<IndexedSample>>;
  const container::AtomReport tree = TRY(container::parse_atoms(source, kMaxDepthRead, kMaxAtomsRead));
  const container::Atom* moov = child(tree.atoms, "moov");
  if (!moov) return Found();
  for (const container::Atom& trak : moov->children) {
    if (!container::has_type(trak, "trak")) continue;
    const container::Atom* mdia = child(trak.children, "mdia");
    const auto handler = payload_or_nothing(source, mdia ? child(mdia->children, "hdlr") : nullptr,
                                            kHeaderPayloadLimit);
    if (!handler || handler->size() < 12 ||
        !std::equal(handler->begin() + 8, handler->begin() + 12, std::string_view("vide").begin()))
      continue;
    // `mdia` is not null here, since without it `handler` would be empty and the track already
    // skipped.
    const container::Atom* minf = child(mdia->children, "minf");
    const container::Atom* stbl = minf ? child(minf->children, "stbl") : nullptr;
    const container::Atom* stsd = stbl ? child(stbl->children, "stsd") : nullptr;
    if (!stsd || stsd->children.empty()) continue;
    // The entry's size and format: the eight bytes of its header.
    const container::Atom& entry = stsd->children.front();
    std::array<uint8_t, 8> head{};
    if (entry.observed_size < head.size() || !source.read_exact_at(entry.offset, head).ok()) continue;
    if (!profile_of_code(std::span(head).subspan(4, 4))) continue;
    // A ProRes track with unusable tables does not end the search; an empty but consistent index
    // does, and is returned as an empty list.
    if (auto samples = indexed_samples(source, stbl->children)) return Found(std::move(*samples));
  }
  return Found();
}

}  // namespace prores_rebuild
