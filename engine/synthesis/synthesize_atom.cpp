/*
 * Turns a template's movie atom into one that describes new media, by walking the template's atom
 * tree and appending each result to one growing byte vector. `rebuild_movie_atom` starts the walk
 * and `rebuild_atom` decides per atom: build a sample table anew from `RebuildContext`, copy the
 * atom and patch fields in it, descend into it, or copy it unchanged. Entering a track fixes the
 * handler ("vide", "soun") that is passed down, and the tables beneath take their numbers by it.
 * Sizes are patched last, from the bytes really written. `recording_identity_item_replacements`
 * reads the template's key list and yields the map by which the walk recognises the metadata items
 * to neutralise.
 */
#include "engine/synthesis/synthesize_atom.h"

#include <algorithm>
#include <cstring>

#include "common/bounded.h"

namespace synthesize {
namespace {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using container::Atom;
using Handler = std::optional<std::string_view>;

constexpr std::string_view kUnsupportedMediaTiming = "unsupported track handler for media timing synthesis";

Error integer_conversion(std::string_view what, uint64_t value) {
  return Error(std::string(what) + " " + std::to_string(value) + " does not fit in 32 bits", ErrorKind::overflow);
}

// Sample tables and version-0 headers hold 32-bit fields, so a larger number is refused rather
// than cut down. 4294967295 passes, 4294967296 is an overflow error naming `what`.
Result<uint32_t> to_u32(uint64_t value, std::string_view what) {
  if (value > UINT32_MAX) return integer_conversion(what, value);
  return static_cast<uint32_t>(value);
}

// Overwrites four bytes already in `out`, most significant first; the caller must have checked
// that `at + 4` is within the vector.
void put_be32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void append_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}
void append_be64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (56 - 8 * i)));
}
uint32_t be32_at(const std::vector<uint8_t>& bytes, size_t at) {
  return bounded::be32(std::span<const uint8_t>(bytes), at);
}

bool is_handler(Handler handler, std::string_view type) { return handler && *handler == type; }

uint64_t end_of(const Atom& atom) { return atom.offset + atom.observed_size; }

// Appends [offset, offset + length) of the template to `out`, read straight into place.
Status copy_range(std::vector<uint8_t>& out, const source::ReadAt& source, uint64_t offset, uint64_t length) {
  // Adjacent children leave gaps of zero length, which end here without a read.
  if (length == 0) return common::ok();
  if (length > kMaxTemplateMovieAtomBytes)
    return Error("profile template movie atom exceeds " + std::to_string(kMaxTemplateMovieAtomBytes) + " bytes",
                 ErrorKind::limit_exceeded);
  // The old size is remembered before growing and the span is made afterwards, because `resize`
  // may move the storage. When the read fails the added bytes stay in `out`, so a caller must give
  // up the vector on error.
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(length));
  return source.read_exact_at(offset, std::span<uint8_t>(out).subspan(at));
}

// The atom's whole bytes appended to `out`; returns where they begin.
Result<size_t> append_atom_bytes(std::vector<uint8_t>& out, const source::ReadAt& source, const Atom& atom) {
  // An index is returned, not a pointer, since later appends may move the vector's storage.
  const size_t at = out.size();
  TRY(copy_range(out, source, atom.offset, atom.observed_size));
  return at;
}

// A new atom is written in place: its header first with a size to be patched by `end_atom`.
size_t begin_atom(std::vector<uint8_t>& out, std::string_view type) {
  // `type` must have four characters: `end_atom` and the offsets used by callers count on an
  // 8-byte header.
  const size_t at = out.size();
  append_be32(out, 0);
  out.insert(out.end(), type.begin(), type.end());
  return at;
}
Status end_atom(std::vector<uint8_t>& out, size_t at) {
  const uint64_t size = out.size() - at;
  // `at` comes from `begin_atom`, so at least the 8 header bytes follow it and the subtraction
  // cannot wrap.
  if (size - 8 > kMaxAtomPayloadBytes)
    return Error("atom payload of " + std::to_string(size - 8) + " bytes does not fit in 32 bits", ErrorKind::overflow);
  put_be32(out, at, static_cast<uint32_t>(size));
  return common::ok();
}

// The new atoms below are full atoms: version and flags 0 after the header.
size_t begin_full_atom(std::vector<uint8_t>& out, std::string_view type) {
  // The position returned is that of the size field, as `end_atom` needs it, not that of the
  // payload.
  const size_t at = begin_atom(out, type);
  append_be32(out, 0);
  return at;
}

// Writes a single run, because the samples of a track all last equally long. 240 frames of delta
// 1001 become entry count 1, then the pair 240 and 1001, 24 bytes with the header.
Status append_stts(std::vector<uint8_t>& out, Handler handler, const RebuildContext& context) {
  uint32_t count = 0;
  uint32_t delta = 0;
  if (is_handler(handler, "vide")) {
    count = TRY(to_u32(context.video_sample_count, "stts video sample count"));
    delta = context.video_sample_delta;
  } else if (is_handler(handler, "soun")) {
    count = TRY(to_u32(context.total_audio_samples, "stts audio sample count"));
    // One sound sample lasts one tick of the audio timescale, which is why `append_mdhd` can use
    // the sample total as the duration.
    delta = 1;
  } else {
    return Error("unsupported track handler for stts synthesis", ErrorKind::unsupported);
  }
  const size_t at = begin_full_atom(out, "stts");
  append_be32(out, 1);
  append_be32(out, count);
  append_be32(out, delta);
  return end_atom(out, at);
}

// Tells a reader how many samples each chunk holds. `counts` has one element per sound chunk and
// plays no part for video, where each frame is a chunk of its own.
Status append_stsc(std::vector<uint8_t>& out, Handler handler, std::span<const uint32_t> counts) {
  if (is_handler(handler, "vide")) {
    const size_t at = begin_full_atom(out, "stsc");
    // Entry count 1, then first chunk 1, one sample per chunk, sample description 1; the entry
    // holds for the rest of the track, however many frames there are.
    for (uint32_t v : {1u, 1u, 1u, 1u}) append_be32(out, v);
    return end_atom(out, at);
  }
  if (!is_handler(handler, "soun")) return Error("unsupported track handler for stsc synthesis", ErrorKind::unsupported);
  const size_t at = begin_full_atom(out, "stsc");
  const size_t count_at = out.size();
  // The number of entries is known only after the runs are merged, so a zero holds its place until
  // the loop is done. With no chunks it stays zero.
  append_be32(out, 0);
  uint64_t entries = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    // An entry applies until the next one's first chunk, so a chunk with the same count as its
    // predecessor needs none. Counts 2000, 2000, 1500, 2000 give the entries (1, 2000), (3, 1500)
    // and (4, 2000), chunks being numbered from 1.
    if (k > 0 && counts[k] == counts[k - 1]) continue;
    append_be32(out, TRY(to_u32(k + 1, "stsc first chunk")));
    append_be32(out, counts[k]);
    append_be32(out, 1);
    ++entries;
  }
  put_be32(out, count_at, TRY(to_u32(entries, "stsc entry count")));
  return end_atom(out, at);
}

Status append_stsz(std::vector<uint8_t>& out, Handler handler, const RebuildContext& context) {
  if (is_handler(handler, "vide")) {
    const uint32_t count = TRY(to_u32(context.video_sample_sizes.size(), "stsz video sample count"));
    const size_t at = begin_full_atom(out, "stsz");
    // A common size of 0 announces that a table with one size per sample follows.
    append_be32(out, 0);
    append_be32(out, count);
    for (uint32_t size : context.video_sample_sizes) append_be32(out, size);
    return end_atom(out, at);
  }
  if (is_handler(handler, "soun")) {
    const uint32_t count = TRY(to_u32(context.total_audio_samples, "stsz audio sample count"));
    const size_t at = begin_full_atom(out, "stsz");
    // Sound samples share one size, so the atom ends after the count and has no table. The size
    // must not be 0 here, as that would promise a table.
    append_be32(out, context.audio_indexed_sample_size);
    append_be32(out, count);
    return end_atom(out, at);
  }
  return Error("unsupported track handler for stsz synthesis", ErrorKind::unsupported);
}

// "stco" when every offset fits in 32 bits, else "co64", whichever the template had.
Status append_chunk_offsets(std::vector<uint8_t>& out, Handler handler, const RebuildContext& context) {
  const std::vector<uint64_t>* offsets = nullptr;
  if (is_handler(handler, "vide")) offsets = &context.video_chunk_offsets;
  if (is_handler(handler, "soun")) offsets = &context.audio_chunk_offsets;
  if (!offsets) return Error("unsupported track handler for chunk-offset synthesis", ErrorKind::unsupported);
  const uint32_t count = TRY(to_u32(offsets->size(), "chunk offset count"));
  // One offset past 32 bits widens the whole table, since an atom cannot mix the two forms. A
  // largest offset of 4294967295 still gives "stco", 4294967296 gives "co64".
  const bool wide = std::any_of(offsets->begin(), offsets->end(), [](uint64_t o) { return o > UINT32_MAX; });
  const size_t at = begin_full_atom(out, wide ? "co64" : "stco");
  append_be32(out, count);
  for (uint64_t offset : *offsets) {
    if (wide) {
      append_be64(out, offset);
    } else {
      append_be32(out, static_cast<uint32_t>(offset));
    }
  }
  return end_atom(out, at);
}

// The item's value field gets the neutral value, padded with zero bytes; every size, the type
// indicator and the locale stay, so the movie atom keeps its size.
Status append_identity_item(std::vector<uint8_t>& out, const source::ReadAt& source, const Atom& item,
                            const std::string& value) {
  const size_t at = TRY(append_atom_bytes(out, source, item));
  const uint64_t size = item.observed_size;
  const uint64_t h = item.header_size;
  // The length is tested first, so the name comparison and the size read after it stay inside the
  // copied item.
  if (size < h + 16 || std::memcmp(&out[at + h + 4], "data", 4) != 0)
    return Error("recording identity metadata item has no supported data atom", ErrorKind::invalid_data);
  const uint32_t data_size = be32_at(out, at + h);
  // The data atom must fill the item exactly, which rules out a second one behind it. An item of
  // 40 bytes with an 8-byte header needs a data size of 32, leaving 16 bytes for the value.
  if (data_size < 16 || data_size != size - h)
    return Error("recording identity metadata data atom has an invalid size", ErrorKind::invalid_data);
  if (value.size() > data_size - 16u)
    return Error("neutral recording identity value does not fit its metadata item", ErrorKind::invalid_data);
  uint8_t* field = &out[at + h + 16];
  // Clearing the whole field first keeps the tail of a longer old value from surviving. A 5-byte
  // value in a 16-byte field is followed by 11 zeros.
  std::memset(field, 0, data_size - 16u);
  std::memcpy(field, value.data(), value.size());
  return common::ok();
}

// Copies the template's atom and overwrites timescale and duration, both in the track's own units;
// the bytes after the duration stay as the template has them.
Status append_mdhd(std::vector<uint8_t>& out, const source::ReadAt& source, const Atom& atom, Handler handler,
                   const RebuildContext& context) {
  const size_t at = TRY(append_atom_bytes(out, source, atom));
  const size_t p = at + atom.header_size;
  // Version 0 places its times at 4 and 8, the timescale at 12 and the duration at 16, hence the
  // 20 bytes. Version 1 has wider times, so the same offsets would hit other fields.
  if (atom.observed_size < atom.header_size + 20u || out[p] != 0)
    return Error("only complete version-0 mdhd templates are supported", ErrorKind::unsupported);
  uint32_t timescale = 0;
  uint64_t duration = 0;
  if (is_handler(handler, "vide")) {
    timescale = context.video_timescale;
    duration = context.video_media_duration;
  } else if (is_handler(handler, "soun")) {
    timescale = context.audio_timescale;
    duration = context.total_audio_samples;
  } else {
    return Error(std::string(kUnsupportedMediaTiming), ErrorKind::unsupported);
  }
  // Eight bytes cover the creation and modification times, which stand side by side.
  if (context.zero_times) std::memset(&out[p + 4], 0, 8);
  put_be32(out, p + 12, timescale);
  put_be32(out, p + 16, TRY(to_u32(duration, "mdhd duration")));
  return common::ok();
}

// Only the segment duration changes, and it counts in the movie timescale, unlike the media
// duration in mdhd. The media start time and rate of the template's edit are kept.
Status append_elst(std::vector<uint8_t>& out, const source::ReadAt& source, const Atom& atom, Handler handler,
                   const RebuildContext& context) {
  const uint64_t duration = TRY(track_movie_duration(handler, context));
  const size_t at = TRY(append_atom_bytes(out, source, atom));
  const size_t p = at + atom.header_size;
  // With more than one entry the new duration would have to be divided among them, so a single
  // entry is required.
  if (atom.observed_size < atom.header_size + 12u || out[p] != 0 || be32_at(out, p + 4) != 1)
    return Error("only complete version-0 single-entry elst templates are supported", ErrorKind::unsupported);
  put_be32(out, p + 8, TRY(to_u32(duration, "elst segment duration")));
  return common::ok();
}

Status append_mvhd(std::vector<uint8_t>& out, const source::ReadAt& source, const Atom& atom,
                   const RebuildContext& context) {
  // The movie lasts as long as its video track, also when a sound track is carried.
  const uint64_t duration = TRY(track_movie_duration("vide", context));
  std::vector<uint8_t> patched = TRY(patch_duration_atom(source, atom, duration, "mvhd", context.zero_times));
  // A zero movie timescale makes `track_movie_duration` return 0 without an error, so it has to be
  // refused here.
  if (context.movie_timescale == 0) return Error("movie timescale must be nonzero", ErrorKind::invalid_input);
  const size_t p = atom.header_size;
  if (patched.size() < p + 20 || patched[p] != 0)
    return Error("only complete version-0 mvhd timescale fields are supported", ErrorKind::unsupported);
  // The timescale must be the one the durations were converted into, and the template's own may
  // differ. `patched` holds just this atom, so offsets count from its start and not from `out`.
  put_be32(patched, p + 12, context.movie_timescale);
  out.insert(out.end(), patched.begin(), patched.end());
  return common::ok();
}

// Atoms of these types are opened so that their descendants can be rebuilt. Other types are copied
// whole, with whatever they contain.
bool is_container_type(const Atom& atom) {
  static constexpr std::string_view kContainers[] = {"trak", "moov", "edts", "mdia", "minf", "stbl", "meta", "ilst"};
  return std::any_of(std::begin(kContainers), std::end(kContainers),
                     [&](std::string_view t) { return container::has_type(atom, t); });
}

// Tracks are known by their offset in the template. The view returned points into the context's
// map, so the context must outlive the walk.
Handler handler_of_track(const Atom& trak, const RebuildContext& context) {
  auto found = context.track_handlers.find(trak.offset);
  if (found == context.track_handlers.end()) return std::nullopt;
  return std::string_view(found->second);
}

// Tracks the new file does not carry are dropped from the movie atom, and with a timecode
// track gone, the video track's reference to it.
bool dropped(const Atom& parent, Handler parent_handler, const Atom& child, const RebuildContext& context) {
  if (container::has_type(parent, "moov") && container::has_type(child, "trak")) {
    const Handler h = handler_of_track(child, context);
    // A track without a known handler is neither video nor sound, so both `keep_` flags drop it.
    // With neither flag set, only the timecode track goes.
    const bool video = is_handler(h, "vide");
    const bool sound = is_handler(h, "soun");
    if (context.keep_video_only && !video) return true;
    if (context.keep_video_and_sound && !video && !sound) return true;
    if (context.timecode_present && is_handler(h, "tmcd")) return true;
  }
  // A kept reference would point at a track that is no longer there.
  return container::has_type(parent, "trak") && context.timecode_present && is_handler(parent_handler, "vide") &&
         container::has_type(child, "tref");
}

// The bytes between children are kept; the header is always the 8-byte form.
Status append_container(std::vector<uint8_t>& out, const source::ReadAt& source, const Atom& atom, Handler handler,
                        const RebuildContext& context) {
  // Walks the children with `cursor` at the first template byte not yet dealt with. For an atom at
  // 100 with an 8-byte header, children at 108 (50 bytes) and 160 (40 bytes) and its end at 200,
  // it rebuilds the first, copies bytes 158 to 160, rebuilds the second and has nothing left to
  // copy.
  const size_t at = begin_atom(out, container::atom_type(atom));
  uint64_t cursor = atom.offset + atom.header_size;
  for (const Atom& child : atom.children) {
    // Offsets are unsigned, so an overlap has to be caught before the subtraction below, where it
    // would wrap to a huge length.
    if (child.offset < cursor) return Error("template child atoms overlap", ErrorKind::invalid_data);
    TRY(copy_range(out, source, cursor, child.offset - cursor));
    if (!dropped(atom, handler, child, context)) TRY(rebuild_atom(out, source, child, handler, context));
    // The cursor passes a dropped child too; otherwise its bytes would be copied as part of the
    // next gap.
    cursor = end_of(child);
  }
  if (cursor > end_of(atom)) return Error("template child atoms overlap", ErrorKind::invalid_data);
  TRY(copy_range(out, source, cursor, end_of(atom) - cursor));
  // Children may have grown, shrunk or gone, so the size comes from the output and not from the
  // template.
  return end_atom(out, at);
}

// A strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::span<const uint8_t> s) {
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = s[i];
    size_t n = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      n = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    // A sequence needs `n` bytes after its lead byte, so one cut off by the end of the input is
    // refused before those bytes are read.
    if (s.size() - i <= n) return false;
    for (size_t k = 1; k <= n; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Indexed by the number of following bytes: the smallest code point that needs that many. C0
    // AF decodes to 0x2F, below 0x80, and is refused as overlong.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

const Atom* first_of(std::span<const Atom> atoms, std::string_view type) {
  for (const Atom& a : atoms)
    if (container::has_type(a, type)) return &a;
  return nullptr;
}

}  // namespace

Result<std::vector<uint8_t>> rebuild_movie_atom(const source::ReadAt& template_source, const Atom& moov,
                                                const RebuildContext& context) {
  if (moov.observed_size > kMaxTemplateMovieAtomBytes || moov.declared_size > kMaxTemplateMovieAtomBytes)
    return Error("profile template movie atom exceeds " + std::to_string(kMaxTemplateMovieAtomBytes) + " bytes",
                 ErrorKind::limit_exceeded);
  // The result is at most the template's atom and the new tables, so it is reserved once and
  // never copied while it grows.
  std::vector<uint8_t> out;
  // Four bytes per frame size, eight per chunk offset as if all were wide, and twelve per sound
  // chunk, the most stsc can need when no two neighbouring counts agree.
  out.reserve(moov.observed_size + 4 * context.video_sample_sizes.size() +
              8 * (context.video_chunk_offsets.size() + context.audio_chunk_offsets.size()) +
              12 * context.audio_chunk_sample_counts.size() + 4096);
  // No handler applies above the tracks, so a media table met outside a track is refused as
  // unsupported.
  TRY(rebuild_atom(out, template_source, moov, std::nullopt, context));
  return out;
}

// Appends the new form of one atom and, through `append_container`, of those beneath it. `handler`
// is that of the enclosing track. The first matching case wins, so the order of the tests matters.
Status rebuild_atom(std::vector<uint8_t>& out, const source::ReadAt& template_source, const Atom& atom,
                    Handler handler, const RebuildContext& context) {
  if (atom.status == container::AtomStatus::truncated)
    return Error("cannot synthesize from truncated template atom " + container::atom_type(atom),
                 ErrorKind::invalid_data);
  // A metadata item's type is not a name but the number of its key, so the four bytes are compared
  // as an integer: the item for key 3 has the type bytes 00 00 00 03. This comes before the tests
  // by name, which such a type could not match.
  const uint32_t key = (uint32_t{atom.type[0]} << 24) | (uint32_t{atom.type[1]} << 16) |
                       (uint32_t{atom.type[2]} << 8) | uint32_t{atom.type[3]};
  if (auto value = context.recording_identity_replacements.find(key);
      value != context.recording_identity_replacements.end()) {
    return append_identity_item(out, template_source, atom, value->second);
  }
  const std::string type = container::atom_type(atom);
  if (type.size() != 4) return copy_range(out, template_source, atom.offset, atom.observed_size);
  if (type == "trak") {
    // From here down the track's own handler replaces the one passed in; this is how stts, stsz
    // and the others learn which media they describe.
    const Handler track = handler_of_track(atom, context);
    if (atom.children.empty()) return copy_range(out, template_source, atom.offset, atom.observed_size);
    return append_container(out, template_source, atom, track, context);
  }
  if (type == "mvhd") return append_mvhd(out, template_source, atom, context);
  if (type == "tkhd") {
    // The track header counts in the movie timescale, so the media duration is converted before it
    // is stored.
    const uint64_t duration = TRY(track_movie_duration(handler, context));
    std::vector<uint8_t> patched = TRY(patch_duration_atom(template_source, atom, duration, "tkhd", context.zero_times));
    out.insert(out.end(), patched.begin(), patched.end());
    return common::ok();
  }
  if (type == "elst") return append_elst(out, template_source, atom, handler, context);
  if (type == "mdhd") return append_mdhd(out, template_source, atom, handler, context);
  if (type == "stts") return append_stts(out, handler, context);
  if (type == "stsc") return append_stsc(out, handler, context.audio_chunk_sample_counts);
  if (type == "stsz") return append_stsz(out, handler, context);
  if (type == "stco" || type == "co64") return append_chunk_offsets(out, handler, context);
  // A container without children is copied as it stands, header included.
  if (is_container_type(atom) && !atom.children.empty())
    return append_container(out, template_source, atom, handler, context);
  // Sample descriptions and handler atoms come this way, so the new tracks keep the template's
  // format description.
  return copy_range(out, template_source, atom.offset, atom.observed_size);
}

// Converts a track's length from media ticks to movie ticks.
Result<uint64_t> track_movie_duration(Handler handler, const RebuildContext& context) {
  uint64_t media = 0;
  uint32_t timescale = 0;
  if (is_handler(handler, "vide")) {
    media = context.video_media_duration;
    timescale = context.video_timescale;
  } else if (is_handler(handler, "soun")) {
    media = context.total_audio_samples;
    timescale = context.audio_timescale;
  } else {
    return Error(std::string(kUnsupportedMediaTiming), ErrorKind::unsupported);
  }
  // The core refuses zero timescales before it gets here; a zero is refused rather than divided by.
  if (timescale == 0) return Error("media timescale must be nonzero", ErrorKind::invalid_input);
  // Multiplying before dividing keeps the precision, at the price of a possible overflow, which is
  // checked. 240240 ticks at 24000 with a movie timescale of 600 give 144144000 / 24000 = 6006.
  const auto product = bounded::checked_mul(media, context.movie_timescale);
  if (!product) return Error("track duration conversion overflow", ErrorKind::overflow);
  // The division rounds down: 1001 ticks at 24000 become 25 ticks of 600, not 25.025.
  return *product / timescale;
}

// Returns a copy of the whole atom, header included and of unchanged length, so the caller can
// append it as it is.
Result<std::vector<uint8_t>> patch_duration_atom(const source::ReadAt& template_source, const Atom& atom,
                                                 uint64_t duration, std::string_view type, bool zero_times) {
  // Offset of the duration after the atom header. In tkhd the track number and a reserved field
  // stand before it, in mvhd only the timescale, hence 20 against 16.
  const uint64_t field = type == "mvhd" ? 16 : 20;
  const auto unsupported = [&] {
    return Error("only complete version-0 " + std::string(type) + " templates are supported", ErrorKind::unsupported);
  };
  // This also guarantees that the version byte and the two times, which lie before the duration,
  // exist.
  if (atom.observed_size < atom.header_size + field + 4) return unsupported();
  std::vector<uint8_t> bytes;
  TRY(copy_range(bytes, template_source, atom.offset, atom.observed_size));
  const size_t p = atom.header_size;
  if (bytes[p] != 0) return unsupported();
  if (zero_times) std::memset(&bytes[p + 4], 0, 8);
  auto value = to_u32(duration, std::string(type) + " duration");
  if (!value) return std::move(value).error().context("duration exceeds version-0 field");
  put_be32(bytes, p + field, *value);
  return bytes;
}

Result<std::vector<uint8_t>> build_stsc(Handler handler, std::span<const uint32_t> audio_chunk_sample_counts) {
  std::vector<uint8_t> out;
  TRY(append_stsc(out, handler, audio_chunk_sample_counts));
  return out;
}

Result<std::vector<uint8_t>> build_stsz(Handler handler, const RebuildContext& context) {
  std::vector<uint8_t> out;
  TRY(append_stsz(out, handler, context));
  return out;
}

// For a payload that is already complete, so the size is written at once. `type` must have four
// characters, since the size counts 8 bytes of header whatever its length.
Result<std::vector<uint8_t>> make_atom(std::string_view type, std::span<const uint8_t> payload) {
  if (payload.size() > kMaxAtomPayloadBytes)
    return Error("atom payload of " + std::to_string(payload.size()) + " bytes does not fit in 32 bits",
                 ErrorKind::overflow);
  std::vector<uint8_t> out;
  out.reserve(8 + payload.size());
  append_be32(out, static_cast<uint32_t>(8 + payload.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Maps each key name to its number in the template's list, counted from 1, as item types refer to
// it. If a name occurs twice, the later number is kept.
Result<std::map<std::string, uint32_t>> metadata_key_indices(const source::ReadAt& template_source,
                                                             std::span<const Atom> moov_children) {
  const Atom* meta = first_of(moov_children, "meta");
  if (!meta) return Error("profile moov has no metadata atom", ErrorKind::invalid_data);
  const Atom* keys = first_of(meta->children, "keys");
  if (!keys) return Error("profile metadata has no keys atom", ErrorKind::invalid_data);
  if (keys->status == container::AtomStatus::truncated)
    return Error("profile metadata keys atom is truncated", ErrorKind::invalid_data);
  std::vector<uint8_t> payload;
  TRY(copy_range(payload, template_source, keys->offset + keys->header_size, keys->observed_size - keys->header_size));
  // The payload opens with version and flags, read as one number that must be 0, and then the
  // entry count.
  if (payload.size() < 8 || be32_at(payload, 0) != 0)
    return Error("profile metadata keys atom is incomplete or unsupported", ErrorKind::unsupported);
  const uint32_t count = be32_at(payload, 4);
  std::map<std::string, uint32_t> indices;
  size_t pos = 8;
  // Every entry takes at least 8 bytes of the payload, so the walk ends with it whatever the
  // count says.
  for (uint64_t number = 1; number <= count; ++number) {
    // `pos` cannot pass the end, as each step is checked against what remains, so this subtraction
    // does not wrap.
    if (payload.size() - pos < 8) return Error("profile metadata keys atom is truncated", ErrorKind::invalid_data);
    const uint32_t size = be32_at(payload, pos);
    if (size < 8 || size > payload.size() - pos)
      return Error("profile metadata key entry has an invalid size", ErrorKind::invalid_data);
    // An entry is its size, a 4-byte namespace and the name; the size counts all three. A size of
    // 20 means a name of 12 bytes. The namespace is passed over unchecked.
    const std::span<const uint8_t> name(payload.data() + pos + 8, size - 8u);
    if (!valid_utf8(name)) return Error("profile metadata key is not UTF-8", ErrorKind::invalid_data);
    indices[std::string(name.begin(), name.end())] = static_cast<uint32_t>(number);
    pos += size;
  }
  if (pos != payload.size()) return Error("profile metadata keys atom has trailing bytes", ErrorKind::invalid_data);
  return indices;
}

// Joins the neutral values to the key numbers of this template, for `rebuild_atom` to match
// against item types. If a key is third in the list, its value is stored under 3.
Result<std::map<uint32_t, std::string>> recording_identity_item_replacements(const source::ReadAt& template_source,
                                                                             std::span<const Atom> moov_children) {
  const auto indices = TRY(metadata_key_indices(template_source, moov_children));
  std::map<uint32_t, std::string> replacements;
  for (const IdentityValue& identity : kNeutralIdentityValues) {
    auto found = indices.find(std::string(identity.key));
    // Each identity key must be present, or the whole call fails. A key that is listed but has no
    // item is no error: its number is simply not met during the walk.
    if (found == indices.end())
      return Error("profile metadata has no " + std::string(identity.key) + " key", ErrorKind::invalid_data);
    replacements[found->second] = std::string(identity.value);
  }
  return replacements;
}

}  // namespace synthesize
