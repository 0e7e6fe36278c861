/*
 * Checks that a BRAW movie can serve as a reference and measures its raster, slice layout and
 * timing. The path runs from the atom tree to the single video track, then to its sample tables
 * and finally to the bytes of the first indexed frame, and a report is returned only when every
 * check passes. The order matters, since early checks establish what later ones dereference, such
 * as a non-empty sample list. The length noted at the start is compared again once the last read
 * is done.
 */
#include "engine/synthesis/profile_probe.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <utility>

#include "common/bounded.h"
#include "engine/quicktime/sample_table.h"
#include "engine/braw/braw.h"
#include "engine/sources/source.h"

namespace profile_probe {

namespace {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;
using container::Atom;

// Refusals made here carry invalid_data, while a failed read keeps the error of the source that
// reported it.
Error refused(std::string message) { return Error(std::move(message), ErrorKind::invalid_data); }

// Only direct children are counted, so an atom of the same type nested deeper does not make a
// track ambiguous.
size_t count_children(const Atom& parent, std::string_view type) {
  return static_cast<size_t>(std::count_if(parent.children.begin(), parent.children.end(),
                                           [&](const Atom& child) { return container::has_type(child, type); }));
}

// Returns the first match without looking for a second, and null when there is none. Callers
// dereference the result, so they must first have seen count_children return exactly 1.
const Atom* only_child(const Atom& parent, std::string_view type) {
  for (const auto& child : parent.children)
    if (container::has_type(child, type)) return &child;
  return nullptr;
}

enum class Handler { other, video, sound };

// The handler of one track: exactly one mdia, exactly one hdlr in it, long enough to hold the
// handler type 8 bytes into its payload.
Result<Handler> track_handler(const source::ReadAt& source, const Atom& trak) {
  if (count_children(trak, "mdia") != 1) return refused("reference track media metadata is ambiguous");
  const Atom& mdia = *only_child(trak, "mdia");
  if (count_children(mdia, "hdlr") != 1) return refused("reference track handler metadata is ambiguous");
  const Atom& hdlr = *only_child(mdia, "hdlr");
  // The 12 bytes are the 8 that precede the handler type plus its own 4. With an 8-byte header the
  // atom must therefore span at least 20 bytes, and the type is read 16 bytes after its start.
  if (hdlr.observed_size < uint64_t{hdlr.header_size} + 12)
    return refused("reference track handler metadata is incomplete");
  std::array<uint8_t, 4> type{};
  TRY(source.read_exact_at(hdlr.offset + hdlr.header_size + 8, type));
  if (type == std::array<uint8_t, 4>{'s', 'o', 'u', 'n'}) return Handler::sound;
  if (type == std::array<uint8_t, 4>{'v', 'i', 'd', 'e'}) return Handler::video;
  return Handler::other;
}

// Complete means every sample is listed once, lies in the media data, has a size and the one
// sample description, and the timing table covers exactly those samples with the media header's
// duration.
bool index_complete(const sample_table::TrackSampleTable& t) {
  const uint64_t n = t.normalized_sample_count;
  // Refusing zero samples here is what lets probe take the front of the sample list later without
  // testing it again.
  if (n == 0 || t.declared_sample_count != n || t.samples.size() != n) return false;
  if (t.samples_outside_file != 0 || t.samples_outside_mdat != 0) return false;
  for (const auto& s : t.samples)
    if (s.size == 0 || s.sample_description_index != 1) return false;
  // The timing runs must not be empty either, because probe reads the delta of the first run as
  // its reference value.
  if (t.timing_sample_count != n || t.timing_runs.empty()) return false;
  for (const auto& run : t.timing_runs)
    if (run.sample_count == 0 || run.sample_delta == 0) return false;
  return t.timing_duration == t.media_duration;
}

// Whether two samples share a byte. The samples are taken in offset order; a track written in
// that order (the usual case) is checked where it lies, any other is sorted once.
Result<bool> samples_overlap(std::span<const sample_table::IndexedSample> samples) {
  using Range = std::pair<uint64_t, uint64_t>;
  // Ranges are half-open: the end is the first byte after the sample. A sum that leaves 64 bits
  // gives no range.
  auto range_of = [](const sample_table::IndexedSample& s) -> std::optional<Range> {
    auto end = bounded::checked_add(s.offset, s.size);
    if (!end) return std::nullopt;
    return Range{s.offset, *end};
  };
  bool sorted = true;
  std::optional<Range> before;
  for (const auto& s : samples) {
    const auto r = range_of(s);
    if (!r) return Error("indexed sample end offset overflow", ErrorKind::overflow);
    // Pairs compare by start and then by end, so equal ranges still count as sorted and are left
    // for the overlap test below.
    if (before && *r < *before) {
      sorted = false;
      break;
    }
    before = r;
  }
  std::vector<Range> ranges;
  if (!sorted) {
    ranges.reserve(samples.size());
    for (const auto& s : samples) ranges.push_back(*range_of(s));
    std::sort(ranges.begin(), ranges.end());
  }
  // Sorted by start, a range that overlaps any earlier one overlaps the one just before it.
  std::optional<Range> previous;
  for (size_t k = 0; k < samples.size(); ++k) {
    const Range r = sorted ? *range_of(samples[k]) : ranges[k];
    // Touching samples are fine: 0 to 100 followed by 100 to 200 passes, while a second start of
    // 99 overlaps. Since the loop returns at the first overlap, all earlier ranges are disjoint
    // and the previous one has the furthest end. Two samples with one start always meet here, as
    // index_complete has already refused empty ones.
    if (previous && r.first < previous->second) return true;
    previous = r;
  }
  return false;
}

// Works on the track atom itself, not on the parsed tables, so a duplicated table is refused even
// if the parser settled on one of them.
Status check_video_atoms(const source::ReadAt& source, const Atom& trak) {
  for (std::string_view type : {"mdhd", "stbl", "stsd", "stsz", "stsc", "stts"})
    if (collect(trak.children, type).size() != 1)
      return refused("reference video must have exactly one " + std::string(type) + " atom");
  const Atom& stsd = *collect(trak.children, "stsd").front();
  static constexpr std::array<uint8_t, 8> kOneVersionZeroEntry = {0, 0, 0, 0, 0, 0, 0, 1};
  std::array<uint8_t, 8> head{};
  // The size is tested before the read, so that bytes following a short atom are never taken for
  // its own.
  if (stsd.observed_size < uint64_t{stsd.header_size} + head.size())
    return refused("reference sample description must declare one version-zero entry");
  TRY(source.read_exact_at(stsd.offset + stsd.header_size, head));
  if (head != kOneVersionZeroEntry) return refused("reference sample description must declare one version-zero entry");
  // Chunk offsets may be held in 32-bit stco or 64-bit co64 form. The counts are added, so a track
  // with one of each (sum 2) is refused just like a track with none.
  if (collect(trak.children, "stco").size() + collect(trak.children, "co64").size() != 1)
    return refused("reference video has ambiguous chunk offset tables");
  return common::ok();
}

// The first indexed sample must be exactly one validated BRAW frame.
Result<braw::FrameCandidate> first_frame(const source::ReadAt& source, const sample_table::IndexedSample& first) {
  // The marker lies 4 bytes into the sample: for a sample at offset 4096 it is looked for at 4100.
  auto marker = bounded::checked_add(first.offset, 4);
  if (!marker) return refused("first sample marker overflow");
  std::array<uint8_t, 4> signature{};
  // Four bytes past the end of the file cannot hold the marker either.
  if (!bounded::fits(*marker, signature.size(), source.len()))
    return refused("first indexed sample does not contain a BRAW metadata signature");
  TRY(source.read_exact_at(*marker, signature));
  if (signature != std::array<uint8_t, 4>{'b', 'm', 'd', 'f'})
    return refused("first indexed sample does not contain a BRAW metadata signature");

  // Passing this single marker limits validation to the first frame, however long the clip is.
  const uint64_t markers[] = {*marker};
  braw::FrameScanReport frames = TRY(braw::validate_frame_markers(source, markers, false));
  if (frames.candidates.empty()) return refused("first indexed BRAW frame is missing");
  braw::FrameCandidate& frame = frames.candidates.front();
  const auto end = bounded::checked_add(first.offset, first.size);
  // Both ends must agree with the index: the frame has to start at the sample's offset and stop
  // exactly at offset plus size, so a sample with spare bytes after its frame is refused. The test
  // for an overflowed end stands before its dereference.
  if (!frame.validated || frames.validated_count != 1 || frame.sample_offset != first.offset || !end ||
      frame.candidate_end != *end)
    return refused("first indexed BRAW frame does not exactly match its validated extent");
  // The frame is a reference into the local scan report, so without the move it would be copied.
  return std::move(frame);
}

}  // namespace

// The pointers lead into the atoms passed in, which must outlive the result.
std::vector<const Atom*> collect(std::span<const Atom> atoms, std::string_view type) {
  std::vector<const Atom*> found;
  sample_table::collect_atoms(atoms, type, found);
  return found;
}

Result<ProbeReport> probe(const source::ReadAt& source, const CurrentLength& current_length, std::string source_path) {
  // Taken before any parsing, so that the later comparison spans every read made in between.
  const uint64_t opened_length = source.len();
  const container::AtomReport tree = TRY(container::parse_atoms(source, kMaxDepth, kMaxAtoms));
  // A tree cut short by the depth or atom limit could hide a second video track, so it is refused
  // rather than used in part.
  if (tree.limit_reached || !tree.issues.empty())
    return refused("reference profile requires complete, unambiguous container metadata");

  const std::vector<const Atom*> traks = collect(tree.atoms, "trak");
  const Atom* video = nullptr;
  uint64_t video_tracks = 0, sound_tracks = 0;
  for (const Atom* trak : traks) {
    switch (TRY(track_handler(source, *trak))) {
      case Handler::sound: ++sound_tracks; break;
      // Holds the latest video track found; it is used only once the count below has proved that
      // there is exactly one.
      case Handler::video: ++video_tracks; video = trak; break;
      case Handler::other: break;
    }
  }
  if (video_tracks != 1) return refused("reference profile requires exactly one video track");

  // The video track and every mdat, so that samples outside the media data are counted.
  std::vector<Atom> measured = {*video};
  for (const Atom* mdat : collect(tree.atoms, "mdat")) measured.push_back(*mdat);
  // Only the samples, counts and timing are checked: the chunk records would cost more than
  // the tables themselves on a long clip.
  const sample_table::SampleTableReport tables = TRY(
      sample_table::parse_sample_tables(source, measured, kMaxIndexedSamples, sample_table::ChunkRecords::dropped));
  // The copies have served their purpose. The tree still owns the originals, and the table is
  // matched to them by offset below.
  measured.clear();
  if (tables.sample_limit_reached || !tables.issues.empty())
    return refused("reference profile requires complete, bounded sample tables");

  const sample_table::TrackSampleTable* table = nullptr;
  uint64_t video_tables = 0;
  for (const auto& t : tables.tracks)
    if (t.handler_type == "vide") {
      ++video_tables;
      table = &t;
    }
  // The count is tested first because the table pointer is null when no video table was found.
  if (video_tables != 1 || !table->is_braw_video || table->sample_entries.size() != 1)
    return refused("reference profile requires exactly one BRAW video track and sample entry");
  if (!index_complete(*table)) return refused("reference video indexing, sample extents or timing are incomplete");
  if (!table->media_timescale || *table->media_timescale == 0)
    return refused("reference video has no positive media timescale");

  // The atom checks need the track in the tree, and its file offset is the key shared by table and
  // atom.
  const auto indexed = std::find_if(traks.begin(), traks.end(),
                                    [&](const Atom* t) { return t->offset == table->track_atom_offset; });
  if (indexed == traks.end()) return refused("indexed video track is missing from container metadata");
  TRY(check_video_atoms(source, **indexed));
  if (TRY(samples_overlap(table->samples))) return refused("reference video samples overlap");

  // This is the first sample in index order, which need not be the one with the lowest offset.
  const braw::FrameCandidate frame = TRY(first_frame(source, table->samples.front()));
  // Nothing is read from the source after this point, so a file that grew or shrank during the
  // probe is caught before its values are reported.
  if (TRY(current_length()) != opened_length) return refused("reference changed size while reading its profile");

  ProbeReport report;
  const uint32_t first_delta = table->timing_runs.front().sample_delta;
  // Deltas are compared, not the number of runs: two runs of 10 and 5 samples, both with delta
  // 1000, are constant timing. If one run differs, constant_sample_delta keeps its default.
  report.constant_timing = std::all_of(table->timing_runs.begin(), table->timing_runs.end(),
                                       [&](const auto& run) { return run.sample_delta == first_delta; });
  if (report.constant_timing) report.constant_sample_delta = first_delta;
  // The frame's measurements are optional, so each is tested before the assignments below
  // dereference it.
  if (!frame.width) return refused("validated frame has no coded width");
  if (!frame.height) return refused("validated frame has no coded height");
  if (!frame.slice_columns) return refused("validated frame has no slice columns");
  if (!frame.slice_rows) return refused("validated frame has no slice rows");
  if (!frame.slice_height) return refused("validated frame has no slice height");
  report.coded_width = *frame.width;
  report.coded_height = *frame.height;
  report.slice_columns = *frame.slice_columns;
  report.slice_rows = *frame.slice_rows;
  report.slice_height = *frame.slice_height;
  report.indexed_frame_count = table->normalized_sample_count;
  report.video_timescale = *table->media_timescale;
  report.sound_tracks = sound_tracks;
  report.source_path = std::move(source_path);
  report.size_bytes = opened_length;
  return report;
}

Result<ProbeReport> probe_file(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, hence the deleter that calls
  // free. It fails for a path that does not exist, and errno then holds the reason.
  const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) return Error::from_errno(errno);
  const std::string canonical = resolved.get();
  const source::FileSource source = TRY(source::FileSource::open(canonical));
  // The callback asks the open file for its present length, whereas probe takes its starting
  // length from len(). It captures the source by reference, which holds because probe finishes
  // before the source is closed.
  return probe(source, [&] { return source.current_len(); }, canonical);
}

json::Value to_json(const ProbeReport& r) { return json::to_json(r); }

// The closing words keep the reader from taking the frame count as checked content: probe
// validates the data of one frame and knows the others only through the index.
std::string text_line(const ProbeReport& r) {
  return "Coded BRAW raster: " + std::to_string(r.coded_width) + " x " + std::to_string(r.coded_height) +
         "; indexed frames: " + std::to_string(r.indexed_frame_count) +
         "; first frame structurally validated (remaining frames unverified)";
}

}  // namespace profile_probe

JSON_RECORD_INSTANTIATE(profile_probe::ProbeReport)
