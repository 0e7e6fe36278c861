// Writing a recording's own index again around new positions. Containers on the way to the
// sample tables (trak, mdia, minf, stbl) are rebuilt from their children; every other atom is
// copied as it lies. Each table's size is known before it is built, so a table that could not
// be stated is refused before any memory is spent on it.
#include <algorithm>
#include <utility>

#include "common/bounded.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/quicktime/quicktime_index.h"

namespace quicktime_index {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using container::Atom;
using prores_rebuild::Region;

namespace {

// Serialises index atoms into big-endian bytes, replacing the tables that depend on where samples
// lie. The public again enters put_again, which descends through the containers and hands each
// stbl to put_stbl; there the Placement decides between a picture track, with one chunk per frame
// and perhaps new timing, and a carried track, with new chunk offsets and perhaps a cut. All
// writers append to one buffer through Out, and each atom that is opened must be closed to get its
// size. A failure at any depth ends the whole call, so a half-built buffer is never returned.
// runs_table and sync_table expose the same writers for single tables.
constexpr uint64_t k2to31 = uint64_t{1} << 31;
constexpr uint64_t k2to32 = uint64_t{1} << 32;
// The largest body an atom with a 32-bit size can hold.
constexpr uint64_t kMaxBody = k2to32 - 9;

Error grew_too_large() { return Error("an atom of the index grew too large", ErrorKind::invalid_input); }
Error no_offsets() { return Error("a track of the index has no table of offsets", ErrorKind::invalid_data); }

// Appends big-endian fields; atoms are opened with a placeholder size filled in on closing.
struct Out {
  // Borrowed, not owned: the buffer has to outlive the Out that appends to it.
  Bytes& b;

  void u8(uint8_t v) { b.push_back(v); }
  void u32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) u8(static_cast<uint8_t>(v >> shift));
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v >> 32));
    u32(static_cast<uint32_t>(v));
  }
  void bytes(std::span<const uint8_t> more) { b.insert(b.end(), more.begin(), more.end()); }
  // Returns an index instead of a pointer because the buffer may move as it grows. The type must
  // have four characters, since close counts on an 8-byte header.
  size_t open(std::string_view type) {
    const size_t at = b.size();
    u32(0);
    for (char c : type) u8(static_cast<uint8_t>(c));
    return at;
  }
  // Checks the body against the 32-bit size before writing it in.
  Status close(size_t at) {
    // Everything appended since open counts as body, nested atoms included. A stss with two
    // samples has 4 + 4 + 8 = 16 bytes of body and states a size of 24.
    const uint64_t body = b.size() - at - 8;
    if (body > kMaxBody) return grew_too_large();
    const uint32_t size = static_cast<uint32_t>(body + 8);
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(size >> (24 - 8 * k));
    return common::ok();
  }
};

// A table of `count` entries of `entry_bytes` after `head_bytes` of fixed fields: refused
// before it is built when its body could not be stated.
Status table_fits(uint64_t head_bytes, uint64_t count, uint64_t entry_bytes) {
  // Dividing keeps a large count from overflowing. It relies on head_bytes being no more than
  // kMaxBody and entry_bytes not being zero.
  if (count > (kMaxBody - head_bytes) / entry_bytes) return grew_too_large();
  return common::ok();
}

// Fails with an error where the reader's payload gives an empty optional: at this point the index
// has been accepted, so an atom that cannot be read stops the rewrite.
Result<Bytes> read_payload(const Region& region, const Atom& atom) {
  if (atom.observed_size > kMaxIndexBytes)
    return Error("the " + container::atom_type(atom) + " atom is larger than expected", ErrorKind::limit_exceeded);
  const uint64_t length = atom.observed_size > atom.header_size ? atom.observed_size - atom.header_size : 0;
  Bytes bytes(static_cast<size_t>(length));
  TRY(region.read_exact_at(atom.offset + atom.header_size, bytes));
  return bytes;
}

// Serves stts and ctts alike, as both hold pairs of a 32-bit count and a 32-bit value. The caller
// supplies version and flags because the version of a ctts decides whether its offsets are read as
// signed.
template <class Run>
Status put_runs(Out& o, std::string_view type, std::span<const Run> runs, std::span<const uint8_t, 4> vf) {
  if (runs.size() > UINT32_MAX) return Error("too many runs for one table", ErrorKind::invalid_input);
  TRY(table_fits(8, runs.size(), 8));
  const size_t at = o.open(type);
  o.bytes(vf);
  o.u32(static_cast<uint32_t>(runs.size()));
  for (const Run& r : runs) {
    if constexpr (std::is_same_v<Run, TimingRun>) {
      o.u32(r.sample_count);
      o.u32(r.sample_delta);
    } else {
      o.u32(r.sample_count);
      o.u32(r.offset);
    }
  }
  return o.close(at);
}

constexpr std::array<uint8_t, 4> kZeroFlags{};

// An empty list still writes a table, and that differs from leaving it out: a table without
// entries says no sample is a sync sample, while no table says all of them are.
Status put_sync(Out& o, std::span<const uint32_t> samples) {
  if (samples.size() > UINT32_MAX) return Error("too many samples for one table", ErrorKind::invalid_input);
  TRY(table_fits(8, samples.size(), 4));
  const size_t at = o.open("stss");
  o.u32(0);
  o.u32(static_cast<uint32_t>(samples.size()));
  for (uint32_t s : samples) o.u32(s);
  return o.close(at);
}

// A chunk offset table of `count` offsets given by `offset_of`: 64-bit entries only when one
// needs them.
template <class OffsetOf>
Status put_offsets(Out& o, size_t count, OffsetOf offset_of) {
  if (count > UINT32_MAX) return Error("too many chunks for one index", ErrorKind::invalid_input);
  bool wide = false;
  // A single offset of 2^32 or more widens the whole table. offset_of is called again when the
  // entries are written, so it must give the same answer both times.
  for (size_t k = 0; k < count && !wide; ++k) wide = offset_of(k) >= k2to32;
  TRY(table_fits(8, count, wide ? 8 : 4));
  const size_t at = o.open(wide ? "co64" : "stco");
  o.u32(0);
  o.u32(static_cast<uint32_t>(count));
  for (size_t k = 0; k < count; ++k) {
    if (wide)
      o.u64(offset_of(k));
    else
      o.u32(static_cast<uint32_t>(offset_of(k)));
  }
  return o.close(at);
}

// Writes up to two edits: an empty one for the lead, then the stretch of media itself. With lead
// 0, start 20 and duration 500 there is one entry, 500 then 20.
Status put_edit(Out& o, const Edit& edit) {
  // The limit is 2^31, not 2^32, because the media time is signed in the short form. All fields
  // widen together, as the version applies to the whole table.
  const bool long_form = edit.lead >= k2to31 || edit.start >= k2to31 || edit.duration >= k2to31;
  const auto value = [&](uint64_t v) {
    if (long_form)
      o.u64(v);
    else
      o.u32(static_cast<uint32_t>(v));
  };
  const size_t edts = o.open("edts");
  const size_t elst = o.open("elst");
  o.u32(long_form ? 0x01000000 : 0);
  o.u32((edit.lead != 0) + (edit.duration != 0));
  if (edit.lead != 0) {
    value(edit.lead);
    // The short form keeps the low 32 bits, which are all ones too, so the value reads as -1 in
    // both forms.
    value(UINT64_MAX);  // an empty stretch: media time -1
    o.u32(0x00010000);
  }
  if (edit.duration != 0) {
    value(edit.duration);
    value(edit.start);
    o.u32(0x00010000);
  }
  TRY(o.close(elst));
  return o.close(edts);
}

// The tables a retimed or cut track drops: they describe samples by number, and the numbers
// they name no longer hold.
bool dropped_when_renumbered(const Atom& atom) {
  for (std::string_view t : {"sdtp", "stps", "sbgp", "sgpd", "subs", "stdp", "padb", "stsh"})
    if (container::has_type(atom, t)) return true;
  return false;
}

// --- A carried track cut where the file ends: its tables keep the first `samples` samples
// and the chunks of its new offset table.

std::span<const uint8_t, 4> flags_of(const Bytes& payload) {
  // The result points into the payload, which must stay alive while it is used; a payload too
  // short to hold the field gives zeros.
  static constexpr std::array<uint8_t, 4> kNone{};
  if (payload.size() < 4) return kNone;
  return std::span<const uint8_t, 4>(payload.data(), 4);
}

// Runs (count, value) of an stts or ctts payload, cut after `samples` samples.
template <class Run>
std::vector<Run> runs_cut(const Bytes& payload, uint64_t samples) {
  std::vector<Run> runs;
  if (payload.size() < 8) return runs;
  // The stated count is capped by the pairs the payload really holds.
  const uint64_t count = std::min<uint64_t>(bounded::be32(payload, 4), (payload.size() - 8) / 8);
  for (uint64_t k = 0, taken = 0; k < count && taken < samples; ++k) {
    // The run that crosses the cut is shortened. Runs (10, a) and (10, b) cut after 15 samples
    // become (10, a) and (5, b).
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(bounded::be32(payload, 8 + 8 * k), samples - taken));
    const uint32_t v = bounded::be32(payload, 12 + 8 * k);
    // Runs that cover no samples are left out of the new table.
    if (n == 0) continue;
    runs.push_back({n, v});
    taken += n;
  }
  return runs;
}

// chunks is the length of the track's new offset table, which the stsc written here has to agree
// with.
Status put_cut_table(Out& o, const Region& region, const Atom& atom, const TrackCut& cut, uint64_t chunks) {
  const Bytes p = TRY(read_payload(region, atom));
  if (container::has_type(atom, "stts")) return put_runs<TimingRun>(o, "stts", runs_cut<TimingRun>(p, cut.samples), flags_of(p));
  if (container::has_type(atom, "ctts"))
    return put_runs<CompositionRun>(o, "ctts", runs_cut<CompositionRun>(p, cut.samples), flags_of(p));
  if (container::has_type(atom, "stss")) {
    std::vector<uint32_t> kept;
    const uint64_t count = p.size() < 8 ? 0 : std::min<uint64_t>(bounded::be32(p, 4), (p.size() - 8) / 4);
    // Sync samples are numbered from 1, so a cut after 15 samples keeps the numbers 1 to 15.
    for (uint64_t k = 0; k < count; ++k)
      if (const uint32_t s = bounded::be32(p, 8 + 4 * k); s >= 1 && s <= cut.samples) kept.push_back(s);
    return put_sync(o, kept);
  }
  if (container::has_type(atom, "stsz")) {
    const uint32_t constant = p.size() >= 8 ? bounded::be32(p, 4) : 0;
    const uint64_t held = p.size() >= 12 ? (p.size() - 12) / 4 : 0;
    // A constant size has no list behind it, so the cut alone sets the count; otherwise the count
    // cannot exceed the sizes present.
    const uint64_t count = constant != 0 ? cut.samples : std::min(cut.samples, held);
    const size_t at = o.open("stsz");
    o.bytes(flags_of(p));
    o.u32(constant);
    o.u32(static_cast<uint32_t>(count));
    if (constant == 0) o.bytes(std::span<const uint8_t>(p).subspan(12, static_cast<size_t>(4 * count)));
    return o.close(at);
  }
  // stsc: the entries that reach the last chunk kept, the last one's count made that chunk's.
  std::vector<sample_table::StscEntry> entries;
  const uint64_t count = p.size() < 8 ? 0 : std::min<uint64_t>(bounded::be32(p, 4), (p.size() - 8) / 12);
  if (chunks > 0 && count > 0) {
    prores_rebuild::ChunkRuns runs;
    // The entries are loaded into the ChunkRuns type the reader uses, so both sides find the run
    // of a chunk in the same way.
    for (uint64_t k = 0; k < count; ++k)
      runs.entries.push_back({bounded::be32(p, 8 + 12 * k), bounded::be32(p, 12 + 12 * k), bounded::be32(p, 16 + 12 * k)});
    (void)runs.samples_in(chunks);
    // samples_in was called only to move runs.at to the run that holds the last chunk; the entries
    // after that run describe chunks that are gone.
    entries.assign(runs.entries.begin(), runs.entries.begin() + static_cast<ptrdiff_t>(runs.at) + 1);
    sample_table::StscEntry& last = entries.back();
    const uint64_t first = entries.size() == 1 ? 1 : last.first_chunk;
    // Take one run of 10 samples per chunk, five chunks kept and 4 samples in the last. The run
    // starts at chunk 1, so an entry for chunk 5 with 4 samples is added. Had the run begun at
    // chunk 5, its own count would be changed instead, as two entries may not name the same first
    // chunk.
    if (last.samples_per_chunk != cut.last_chunk_samples) {
      if (first == chunks)
        last.samples_per_chunk = cut.last_chunk_samples;
      else
        entries.push_back({static_cast<uint32_t>(chunks), cut.last_chunk_samples, last.sample_description_index});
    }
  }
  const size_t at = o.open("stsc");
  o.bytes(flags_of(p));
  o.u32(static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries) {
    o.u32(e.first_chunk);
    o.u32(e.samples_per_chunk);
    o.u32(e.sample_description_index);
  }
  return o.close(at);
}

// Must stay in step with put_cut_table, which treats whatever is not one of its first four types
// as stsc.
bool cut_table(const Atom& atom) {
  for (std::string_view t : {"stts", "ctts", "stss", "stsz", "stsc"})
    if (container::has_type(atom, t)) return true;
  return false;
}

// Declared ahead because put_stbl and put_again call each other.
Status put_again(Out& o, const Region& region, const Atom& atom, const Placement& placement);

Status put_stbl(Out& o, const Region& region, const Atom& stbl, const Placement& placement) {
  if (stbl.children.empty()) return no_offsets();
  // A placement that is not Picture is taken to be Carried. The pointers below lead into the
  // placement, so it has to outlive the call.
  const auto* picture = std::get_if<Placement::Picture>(&placement.value);
  const auto* carried = std::get_if<Placement::Carried>(&placement.value);
  const Retimed* retimed = picture ? picture->retimed : nullptr;
  const TrackCut* cut = carried && carried->cut ? &*carried->cut : nullptr;
  bool offsets_written = false, ctts_met = false, stss_met = false;

  const size_t at = o.open("stbl");
  for (const Atom& c : stbl.children) {
    if (container::has_type(c, "stco") || container::has_type(c, "co64")) {
      // A track may hold both stco and co64. The first one met is replaced by the new table and
      // the other is left out, so only one set of offsets remains.
      if (offsets_written) continue;
      offsets_written = true;
      if (picture)
        TRY(put_offsets(o, picture->samples.size(), [&](size_t k) { return picture->samples[k].offset; }));
      else
        TRY(put_offsets(o, carried->chunk_offsets.size(), [&](size_t k) { return carried->chunk_offsets[k]; }));
      continue;
    }
    // This comes before any copying, or the stale tables would pass through with the atoms that
    // are kept as they lie.
    if ((retimed || cut) && dropped_when_renumbered(c)) continue;
    // Only carried tracks have a cut, so the picture's tables never take this path.
    if (cut && cut_table(c)) {
      TRY(put_cut_table(o, region, c, *cut, carried->chunk_offsets.size()));
      continue;
    }
    if (picture) {
      if (container::has_type(c, "stsz")) {
        const size_t n = picture->samples.size();
        if (n > UINT32_MAX) return Error("too many frames", ErrorKind::invalid_input);
        TRY(table_fits(12, n, 4));
        const size_t s = o.open("stsz");
        // The constant size is written as zero, so the size of each frame is listed even when all
        // are equal.
        o.u32(0);
        o.u32(0);
        o.u32(static_cast<uint32_t>(n));
        for (const SampleEntry& e : picture->samples) o.u32(e.size);
        TRY(o.close(s));
        continue;
      }
      if (container::has_type(c, "stsc")) {
        // Each frame has just been given its own entry in the offset table, so the recording's
        // runs of several samples per chunk no longer apply and a fixed table replaces them.
        static constexpr uint8_t kOneSampleChunks[] = {0, 0, 0, 0x1C, 's', 't', 's', 'c', 0, 0, 0, 0, 0, 0,
                                                       0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        o.bytes(kOneSampleChunks);
        continue;
      }
      if (container::has_type(c, "stz2"))
        return Error("the picture track states its frame sizes in a form that is not rewritten", ErrorKind::unsupported);
      if (retimed && container::has_type(c, "stts")) {
        TRY(put_runs<TimingRun>(o, "stts", retimed->runs, kZeroFlags));
        continue;
      }
      if (retimed && container::has_type(c, "ctts")) {
        // Noted even when the table is then left out, so the step after the loop does not mistake
        // it for one the track never had.
        ctts_met = true;
        if (retimed->offsets.empty()) continue;
        // The table's own version and flags are kept, since the version says how its offsets are
        // to be read.
        std::array<uint8_t, 4> vf{};
        TRY(region.read_exact_at(c.offset + c.header_size, vf));
        TRY(put_runs<CompositionRun>(o, "ctts", retimed->offsets, vf));
        continue;
      }
      if (retimed && container::has_type(c, "stss")) {
        stss_met = true;
        // Without a sync list the old table is dropped, which marks every frame as a sync sample.
        if (retimed->sync) TRY(put_sync(o, *retimed->sync));
        continue;
      }
    }
    TRY(put_again(o, region, c, placement));
  }
  if (!offsets_written) return no_offsets();
  // Timing may call for tables the recording did not have; they go at the end of stbl.
  if (retimed) {
    if (!ctts_met && !retimed->offsets.empty()) TRY(put_runs<CompositionRun>(o, "ctts", retimed->offsets, kZeroFlags));
    if (!stss_met && retimed->sync) TRY(put_sync(o, *retimed->sync));
  }
  return o.close(at);
}

// The same placement is passed all the way down. Containers get a fresh 32-bit header whatever
// form the old one had, and their size follows from what their children became.
Status put_again(Out& o, const Region& region, const Atom& atom, const Placement& placement) {
  if (container::has_type(atom, "stbl")) return put_stbl(o, region, atom, placement);
  const bool trak = container::has_type(atom, "trak");
  if (!trak && !container::has_type(atom, "mdia") && !container::has_type(atom, "minf")) {
    const Bytes copy = TRY(verbatim(region, atom));
    o.bytes(copy);
    return common::ok();
  }
  const auto* picture = std::get_if<Placement::Picture>(&placement.value);
  // Only a retimed picture with an edit replaces the edit list; otherwise the old edts is copied
  // like any other child.
  const Edit* edit = trak && picture && picture->retimed && picture->retimed->edit ? &*picture->retimed->edit : nullptr;
  bool edit_written = false;
  const size_t at = o.open(container::atom_type(atom));
  for (const Atom& c : atom.children) {
    if (edit && container::has_type(c, "edts")) continue;
    // The new edit list goes directly before mdia, whether or not the track had one, and
    // edit_written keeps it to a single copy.
    if (edit && !edit_written && container::has_type(c, "mdia")) {
      TRY(put_edit(o, *edit));
      edit_written = true;
    }
    TRY(put_again(o, region, c, placement));
  }
  return o.close(at);
}

}  // namespace

// Unlike read_payload this starts at the atom's own offset, so the header comes along and the
// result can be appended as a complete atom.
Result<Bytes> verbatim(const Region& region, const Atom& atom) {
  if (atom.observed_size > kMaxIndexBytes)
    return Error("the " + container::atom_type(atom) + " atom is larger than expected", ErrorKind::limit_exceeded);
  Bytes bytes(static_cast<size_t>(atom.observed_size));
  TRY(region.read_exact_at(atom.offset, bytes));
  return bytes;
}

// Works for a single atom or a container. The Out refers to b, which is returned only after the
// last write has succeeded.
Result<Bytes> again(const Region& region, const Atom& atom, const Placement& placement) {
  Bytes b;
  Out o{b};
  TRY(put_again(o, region, atom, placement));
  return b;
}

Result<Bytes> runs_table(std::span<const TimingRun> runs) {
  Bytes b;
  Out o{b};
  TRY(put_runs<TimingRun>(o, "stts", runs, kZeroFlags));
  return b;
}

// Writes version 0 with no flags. Where a table's own version has to survive, the overload that
// takes it is the one to use.
Result<Bytes> runs_table(std::span<const CompositionRun> runs) {
  Bytes b;
  Out o{b};
  TRY(put_runs<CompositionRun>(o, "ctts", runs, kZeroFlags));
  return b;
}

Result<Bytes> runs_table(std::span<const CompositionRun> runs, std::span<const uint8_t, 4> version_and_flags) {
  Bytes b;
  Out o{b};
  TRY(put_runs<CompositionRun>(o, "ctts", runs, version_and_flags));
  return b;
}

// The numbers are written as given, neither sorted nor checked, so the caller supplies them in
// order and counted from 1.
Result<Bytes> sync_table(std::span<const uint32_t> samples) {
  Bytes b;
  Out o{b};
  TRY(put_sync(o, samples));
  return b;
}

}  // namespace quicktime_index
