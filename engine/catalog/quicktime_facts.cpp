#include "engine/catalog/quicktime_facts.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/bounded.h"

namespace file_catalog::quicktime_facts {

namespace {

using container::Atom;
using container::AtomStatus;
using container::FourCC;

bool is(const FourCC& type, const char (&name)[5]) { return std::memcmp(type.data(), name, 4) == 0; }

bool holds_fragments(const Atom& atom) {
  if (container::has_type(atom, "mvex") || container::has_type(atom, "moof")) return true;
  return std::any_of(atom.children.begin(), atom.children.end(), holds_fragments);
}

// Buffers that grew past this for one large file are given back after it.
constexpr size_t kKeptBufferBytes = 4u << 20;

uint32_t be32_at(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace

const uint8_t* BlockReads::load(uint64_t offset, uint64_t n) const {
  uint64_t end = 0;
  if (n == 0 || n > kBlockBytes / 8 || __builtin_add_overflow(offset, n, &end) || end > length_) return nullptr;
  if (!(held_ > 0 && offset >= start_ && end <= start_ + held_)) {
    const uint64_t left = length_ - offset;
    const bool reading_on = held_ > 0 && offset >= start_ && offset - start_ <= held_ + kBlockBytes;
    next_ = reading_on ? std::min(next_ * 2, kBlockBytes) : kFirstBlockBytes;
    const uint64_t length = left <= kBlockBytes ? left : std::max(next_, n);
    // Left uninitialised: every byte served was read first.
    if (!block_) block_ = std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes);
    if (!view_.read_exact_at(offset, std::span<uint8_t>(block_.get(), static_cast<size_t>(length))).ok()) {
      held_ = 0;
      return nullptr;
    }
    start_ = offset;
    held_ = length;
  }
  return block_.get() + (offset - start_);
}

common::Status BlockReads::read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const {
  const uint8_t* bytes = held(offset, buffer.size());
  if (!bytes) return view_.read_exact_at(offset, buffer);
  std::copy_n(bytes, buffer.size(), buffer.begin());
  return common::ok();
}

void top_atoms_of(const container::AtomReport& report, std::vector<TopAtom>& atoms,
                  std::vector<uint64_t>& issue_offsets) {
  atoms.clear();
  issue_offsets.clear();
  for (const Atom& a : report.atoms)
    atoms.push_back({a.offset, a.observed_size, a.header_size, a.status, a.type, holds_fragments(a)});
  for (const auto& issue : report.issues) issue_offsets.push_back(issue.offset);
}

void table_facts_of(const sample_table::SampleTableReport& report, uint64_t file_length, TableFacts& facts) {
  facts.issues = !report.issues.empty();
  facts.tracks.clear();
  for (const auto& t : report.tracks) {
    TrackFacts f;
    f.video = t.handler_type == "vide";
    f.main = f.video || t.handler_type == "soun";
    f.braw = t.is_braw_video;
    f.declared_samples = t.declared_sample_count;
    f.duration_seconds = t.media_duration_seconds;
    f.outside_file = t.samples_outside_file;
    f.outside_media = t.samples_outside_mdat;
    for (const auto& chunk : t.compact_chunks) {
      uint64_t end = 0;
      if (!chunk.total_size) {
        if (chunk.offset >= file_length) ++f.outside_file;
      } else if (!__builtin_add_overflow(chunk.offset, *chunk.total_size, &end)) {
        f.indexed_end = std::max(f.indexed_end.value_or(0), end);
      }
    }
    if (t.is_braw_video)
      for (const auto& sample : t.samples)
        if (sample.size != 0) f.smallest_sample = std::min(f.smallest_sample.value_or(UINT32_MAX), sample.size);
    facts.tracks.push_back(f);
  }
}

// --- The atoms: the parser's walk, region by region, without its issues.

bool FlatIndex::walk(const BlockReads& view, uint64_t max_depth, uint64_t max_atoms) {
  atoms_.clear();
  mdats_.clear();
  traks_.clear();
  max_depth_ = std::min(max_depth, container::kMaxSupportedDepth);
  // The flat list numbers its atoms in 32 bits; no parse may hold more anyway.
  max_atoms_ = std::min<uint64_t>(max_atoms, UINT32_MAX);
  if (!region(view, 0, view.len(), 0)) return false;
  for (const Flat& a : atoms_)
    if (a.depth == 0 && is(a.type, "moov")) return true;
  return false;
}

bool FlatIndex::region(const BlockReads& view, uint64_t start, uint64_t end, uint8_t depth) {
  uint64_t p = start;
  while (p < end) {
    // The parser records an issue at each of these; the parser then speaks for the file.
    if (atoms_.size() >= max_atoms_) return false;
    const uint64_t r = end - p;
    if (r < 8) return false;
    uint8_t header[16];
    // Served from the block without a copy when it holds them, as nearly every header is.
    const uint8_t* h = view.held(p, 8);
    if (!h) {
      if (!view.read_exact_at(p, std::span<uint8_t>(header, 8)).ok()) return false;
      h = header;
    }
    FourCC type;
    std::memcpy(type.data(), h + 4, 4);
    const uint32_t s = be32_at(h);
    uint64_t size = s;
    uint8_t header_size = 8;
    AtomStatus status = AtomStatus::complete;
    if (s == 0) {
      size = r;
      status = AtomStatus::extends_to_region_end;
    } else if (s == 1) {
      if (r < 16 || !view.read_exact_at(p + 8, std::span<uint8_t>(header + 8, 8)).ok()) return false;
      size = bounded::be64(std::span<const uint8_t>(header, 16), 8);
      if (size < 16) return false;
      header_size = 16;
    } else if (s < 8) {
      return false;
    }
    // An end past the region is a truncation, which the parser reports.
    if (size > r) return false;

    // Written in place: the list is the walk's one store of atoms.
    const size_t index = atoms_.size();
    Flat& atom = atoms_.emplace_back();
    atom.offset = p;
    atom.declared_size = size;
    atom.observed_size = size;
    atom.header_size = header_size;
    atom.depth = depth;
    atom.status = status;
    atom.type = type;
    if (depth == 0) top_ = index;
    if (is(type, "mvex") || is(type, "moof")) atoms_[top_].holds_fragments = true;
    if (is(type, "mdat")) mdats_.push_back(index);
    if (is(type, "trak")) traks_.push_back(index);
    if (depth < max_depth_) {
      std::optional<uint64_t> prefix;
      const uint64_t payload = size - header_size;
      if (is(type, "meta")) {
        prefix = 4;
        if (payload >= 8) {
          uint8_t head[8];
          if (!view.read_exact_at(p + header_size, std::span<uint8_t>(head, 8)).ok()) return false;
          if (container::meta_payload_starts_with_child(std::span<const uint8_t, 8>(head, 8), payload)) prefix = 0;
        }
      } else {
        prefix = container::child_prefix(type);
      }
      if (prefix) {
        if (*prefix > payload) return false;
        if (!region(view, p + header_size + *prefix, p + size, depth + 1)) return false;
      }
    }
    atoms_[index].end = static_cast<uint32_t>(atoms_.size());

    if (size >= r) break;
    p += size;
  }
  return true;
}

void FlatIndex::top_atoms(std::vector<TopAtom>& atoms) const {
  atoms.clear();
  for (size_t k = 0; k < atoms_.size(); k = atoms_[k].end) {
    const Flat& a = atoms_[k];
    atoms.push_back({a.offset, a.observed_size, a.header_size, a.status, a.type, a.holds_fragments});
  }
}

void FlatIndex::append_tree(size_t index, std::vector<Atom>& out) const {
  const Flat& f = atoms_[index];
  Atom atom;
  atom.offset = f.offset;
  atom.declared_size = f.declared_size;
  atom.observed_size = f.observed_size;
  atom.header_size = f.header_size;
  atom.status = f.status;
  atom.type = f.type;
  for (size_t k = index + 1; k < f.end; k = atoms_[k].end) append_tree(k, atom.children);
  out.push_back(std::move(atom));
}

std::vector<Atom> FlatIndex::tree(size_t taken) const {
  std::vector<Atom> out;
  for (size_t k = 0; k < atoms_.size() && out.size() < taken; k = atoms_[k].end) append_tree(k, out);
  return out;
}

void FlatIndex::trim() {
  for (auto* buffer : {&stsc_, &offsets_, &sizes_})
    if (buffer->capacity() > kKeptBufferBytes) std::vector<uint8_t>().swap(*buffer);
  if (atoms_.capacity() * sizeof(Flat) > kKeptBufferBytes) std::vector<Flat>().swap(atoms_);
}

// --- The tables: the sample-table parser's reading of one track, for sums and bounds.

bool FlatIndex::in_media(uint64_t begin, uint64_t end) const {
  auto after = std::upper_bound(media_starts_.begin(), media_starts_.end(), begin);
  if (after == media_starts_.begin()) return false;
  return media_ends_[static_cast<size_t>(after - media_starts_.begin()) - 1] >= end;
}

// The bytes of one track. When the block already holds the whole track, as it does for an
// index read in one piece, every field and table is used where it lies and nothing more is
// read, so no pointer handed out can go stale; otherwise each read goes to the view as asked.
struct FlatIndex::TrackBytes {
  const BlockReads& view;
  bool in_block = false;

  // `n` bytes at `offset` (inside the track), through `scratch` of at least `n` bytes.
  const uint8_t* fields(uint64_t offset, size_t n, uint8_t* scratch) const {
    if (in_block) return view.holding(offset, n);
    return view.read_exact_at(offset, std::span<uint8_t>(scratch, n)).ok() ? scratch : nullptr;
  }
  // `n` bytes at `offset` (inside the track), read whole into `into` when not held.
  const uint8_t* entries(uint64_t offset, size_t n, std::vector<uint8_t>& into) const {
    if (in_block) return view.holding(offset, n);
    into.resize(n);
    return view.read_exact_at(offset, into).ok() ? into.data() : nullptr;
  }
};

// A full-box table: version 0, a 32-bit entry count at most `max_samples`, and `skip` more
// header bytes, then `count` entries of `width` bytes inside the payload, read whole. Returns
// the entries (anything but nullptr when there are none), or nullptr when refused or unread.
const uint8_t* FlatIndex::table(const TrackBytes& bytes, size_t atom, size_t width, size_t skip,
                                uint64_t max_samples, std::vector<uint8_t>& into, uint64_t& count) {
  static constexpr uint8_t kNone = 0;
  const Flat& a = atoms_[atom];
  const uint64_t start = a.offset + a.header_size;
  const uint64_t payload = a.observed_size - a.header_size;
  const uint64_t head_bytes = 8 + skip;
  if (payload < head_bytes) return nullptr;
  uint8_t scratch[12];
  const uint8_t* head = bytes.fields(start, static_cast<size_t>(head_bytes), scratch);
  if (!head || head[0] != 0) return nullptr;
  count = be32_at(head + head_bytes - 4);
  if (count > max_samples || width * count > payload - head_bytes) return nullptr;
  if (count == 0) return &kNone;
  return bytes.entries(start + head_bytes, static_cast<size_t>(width * count), into);
}

bool FlatIndex::track(const TrackBytes& bytes, size_t trak, uint64_t max_samples, TrackFacts& facts) {
  const auto payload_of = [&](size_t k) { return atoms_[k].offset + atoms_[k].header_size; };
  const auto payload_size = [&](size_t k) { return atoms_[k].observed_size - atoms_[k].header_size; };

  // The first of each wanted type below the trak, in the parser's depth-first order, and the
  // tables among the direct children of its stbl.
  std::optional<size_t> hdlr, stsd, stbl, mdhd;
  for (size_t k = trak + 1; k < atoms_[trak].end; ++k) {
    const FourCC& type = atoms_[k].type;
    if (!hdlr && is(type, "hdlr")) hdlr = k;
    else if (!stsd && is(type, "stsd")) stsd = k;
    else if (!stbl && is(type, "stbl")) stbl = k;
    else if (!mdhd && is(type, "mdhd")) mdhd = k;
  }
  FourCC handler{};
  bool has_handler = false;
  if (hdlr && payload_size(*hdlr) >= 12) {
    uint8_t scratch[4];
    const uint8_t* b = bytes.fields(payload_of(*hdlr) + 8, 4, scratch);
    if (!b) return false;
    std::memcpy(handler.data(), b, 4);
    has_handler = true;
  }
  facts.video = has_handler && is(handler, "vide");
  const bool sound = has_handler && is(handler, "soun");
  facts.main = facts.video || sound;
  if (facts.video && stsd)
    for (size_t k = *stsd + 1; k < atoms_[*stsd].end; k = atoms_[k].end)
      for (std::string_view braw : sample_table::kBrawSampleEntries)
        if (std::memcmp(atoms_[k].type.data(), braw.data(), 4) == 0) facts.braw = true;

  if (!stbl) return false;
  std::optional<size_t> stts, stsz, stsc, stco, co64;
  for (size_t k = *stbl + 1; k < atoms_[*stbl].end; k = atoms_[k].end) {
    const FourCC& type = atoms_[k].type;
    if (!stts && is(type, "stts")) stts = k;
    else if (!stsz && is(type, "stsz")) stsz = k;
    else if (!stsc && is(type, "stsc")) stsc = k;
    else if (!stco && is(type, "stco")) stco = k;
    else if (!co64 && is(type, "co64")) co64 = k;
  }

  if (mdhd) {
    uint8_t scratch[32];
    const uint64_t size = payload_size(*mdhd);
    if (size < 4) return false;
    const uint8_t* version = bytes.fields(payload_of(*mdhd), 4, scratch);
    if (!version) return false;
    const size_t need = version[0] == 0 ? 20 : version[0] == 1 ? 32 : 0;
    if (need == 0 || size < need) return false;
    const uint8_t* b = bytes.fields(payload_of(*mdhd), need, scratch);
    if (!b) return false;
    const uint32_t timescale = be32_at(b + (need == 20 ? 12 : 20));
    const uint64_t duration = need == 20 ? be32_at(b + 16) : uint64_t{be32_at(b + 24)} << 32 | be32_at(b + 28);
    if (timescale != 0) facts.duration_seconds = static_cast<double>(duration) / timescale;
  }
  if (stts) {
    // Not used by the verdict, but a table the parser refuses fails its track.
    uint64_t runs = 0;
    const uint8_t* entries = table(bytes, *stts, 8, 0, max_samples, sizes_, runs);
    if (!entries) return false;
    uint64_t duration = 0;
    for (uint64_t k = 0; k < runs; ++k) {
      const uint32_t count = be32_at(entries + 8 * k);
      const uint32_t delta = be32_at(entries + 8 * k + 4);
      if (count == 0 || delta == 0 || __builtin_add_overflow(duration, uint64_t{count} * delta, &duration))
        return false;
    }
  }
  if (!stsz || payload_size(*stsz) < 12) return false;
  uint8_t stsz_scratch[12];
  const uint8_t* stsz_head = bytes.fields(payload_of(*stsz), 12, stsz_scratch);
  if (!stsz_head || stsz_head[0] != 0) return false;
  const uint32_t default_size = be32_at(stsz_head + 4);
  const uint32_t declared = be32_at(stsz_head + 8);
  facts.declared_samples = declared;
  // A table of varying sizes that declares more than it holds, or more than the maximum, is
  // the parser's to report.
  if (default_size == 0 && !facts.braw && (declared > max_samples || declared > (payload_size(*stsz) - 12) / 4))
    return false;

  // A sound track's samples are sized by its sample entry's frame, as the parser takes them.
  uint32_t constant_size = default_size;
  if (sound && stsd && atoms_[*stsd].end > *stsd + 1) {
    const size_t entry = *stsd + 1;
    const uint64_t size = payload_size(entry);
    if (size >= 28) {
      const bool v1_room = size >= 44;
      uint8_t scratch[44];
      const uint8_t* b = bytes.fields(payload_of(entry), v1_room ? 44 : 28, scratch);
      if (!b) return false;
      const auto be16_at = [&](size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); };
      const uint16_t version = be16_at(8);
      const uint16_t channels = be16_at(16);
      const bool v1_fields = version == 1 && v1_room;
      uint32_t bytes_per_frame = v1_fields ? be32_at(b + 36) : 0;
      if (!v1_fields) bytes_per_frame = static_cast<uint32_t>((be16_at(18) + 7) / 8) * channels;
      if (bytes_per_frame != 0) constant_size = bytes_per_frame;
    }
  }

  if (!stsc || (!stco && !co64) || (stco && co64)) return false;
  uint64_t size_count = 0;
  const uint8_t* sizes = nullptr;
  if (facts.braw) {
    if (default_size != 0) {
      if (declared > max_samples) return false;
      size_count = declared;
    } else if (!(sizes = table(bytes, *stsz, 4, 4, max_samples, sizes_, size_count))) {
      return false;
    }
  }
  uint64_t stsc_count = 0, chunk_count = 0;
  const uint8_t* stsc_entries = table(bytes, *stsc, 12, 0, max_samples, stsc_, stsc_count);
  if (!stsc_entries) return false;
  const size_t width = co64 ? 8 : 4;
  const uint8_t* offsets = table(bytes, co64 ? *co64 : *stco, width, 0, max_samples, offsets_, chunk_count);
  if (!offsets) return false;
  if (declared == 0 || chunk_count == 0 || stsc_count == 0) return true;

  // The tables were read whole for their counts, so every entry below lies inside them.
  const auto first_chunk = [&](uint64_t e) { return be32_at(stsc_entries + 12 * e); };
  if (first_chunk(0) != 1) return false;
  for (uint64_t e = 0; e < stsc_count; ++e) {
    if (e > 0 && first_chunk(e) <= first_chunk(e - 1)) return false;
    if (be32_at(stsc_entries + 12 * e + 4) == 0 || be32_at(stsc_entries + 12 * e + 8) == 0) return false;
  }

  // Samples to chunks, a chunk's samples at once, as the parser maps them.
  const uint64_t samples = facts.braw ? size_count : declared;
  const bool sizes_known = facts.braw || constant_size != 0;
  const uint64_t file_length = bytes.view.len();
  uint64_t i = 0, e = 0;
  for (uint64_t k = 0; k < chunk_count; ++k) {
    while (e + 1 < stsc_count && first_chunk(e + 1) <= k + 1) ++e;
    const uint32_t per_chunk = be32_at(stsc_entries + 12 * e + 4);
    const uint64_t count = std::min<uint64_t>(per_chunk, samples - i);
    const uint64_t offset = width == 8 ? uint64_t{be32_at(offsets + 8 * k)} << 32 | be32_at(offsets + 8 * k + 4)
                                       : be32_at(offsets + 4 * k);
    uint64_t position = offset;
    if (facts.braw) {
      for (uint64_t n = 0; n < count; ++n, ++i) {
        const uint32_t size = default_size != 0 ? default_size : be32_at(sizes + 4 * i);
        if (__builtin_add_overflow(position, uint64_t{size}, &position)) return false;
        if (size != 0) facts.smallest_sample = std::min(facts.smallest_sample.value_or(UINT32_MAX), size);
      }
    } else {
      uint64_t span = 0;
      if (constant_size != 0 && (__builtin_mul_overflow(count, uint64_t{constant_size}, &span) ||
                                 __builtin_add_overflow(position, span, &position)))
        return false;
      i += count;
    }
    if (count < per_chunk) return false;
    if (sizes_known) {
      if (file_length < position) facts.outside_file += per_chunk;
      if (!in_media(offset, position)) facts.outside_media += per_chunk;
      facts.indexed_end = std::max(facts.indexed_end.value_or(0), position);
    } else if (offset >= file_length) {
      ++facts.outside_file;
    }
  }
  return i >= samples;
}

bool FlatIndex::tables(const BlockReads& view, size_t taken, uint64_t max_samples, TableFacts& facts) {
  facts.issues = false;
  facts.tracks.clear();
  size_t taken_end = 0;
  for (size_t n = 0; n < taken && taken_end < atoms_.size(); ++n) taken_end = atoms_[taken_end].end;

  // The mdat payloads at every depth, as the parser measures chunks against them.
  media_.clear();
  for (size_t k : mdats_) {
    if (k >= taken_end) break;
    media_.emplace_back(atoms_[k].offset + atoms_[k].header_size, atoms_[k].offset + atoms_[k].observed_size);
  }
  if (!std::is_sorted(media_.begin(), media_.end())) std::sort(media_.begin(), media_.end());
  media_starts_.clear();
  media_ends_.clear();
  uint64_t furthest = 0;
  for (const auto& [start, end] : media_) {
    furthest = std::max(furthest, end);
    media_starts_.push_back(start);
    media_ends_.push_back(furthest);
  }

  for (size_t k : traks_) {
    if (k >= taken_end) break;
    TrackFacts& f = facts.tracks.emplace_back();
    const TrackBytes bytes{view, view.holding(atoms_[k].offset, atoms_[k].observed_size) != nullptr};
    if (!track(bytes, k, max_samples, f)) return false;
  }
  return true;
}

}  // namespace file_catalog::quicktime_facts
