/*
 * Plans a rebuilt recording in two passes and writes nothing itself. The first pass turns the
 * scanned frames into a list of steps, each a frame or a gap, ordered by the index or by byte
 * position. The second walks that list once and appends output samples made of held bytes and
 * source ranges, reading damaged frames again and patching them from a donor. That walk carries
 * the output count, the end of the last frame and the cached donor from step to step, so the steps
 * must be taken in order. Small helpers around it translate failure reasons and rate codes and
 * word the summary.
 */
#include "engine/quicktime/prores_rebuild_plan.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <variant>

namespace prores_rebuild {
namespace {

using prores::FrameState;
using prores::ScanEntry;

// Sixteen hex digits and the terminator are the most a 64-bit value needs, so 24 characters are
// enough.
std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

// Frame and picture sizes are stored most significant byte first. Needs four writable bytes at
// `p`.
void put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

size_t pictures_of(const prores::FrameFormat& format) {
  return format.field_order == prores::FieldOrder::progressive ? 1 : 2;
}

// Subtracts rather than adds in the test, so a huge frame size cannot wrap the sum. The frame must
// not begin past `stretch_end`, or the difference itself wraps. With offset 100, size 50 and a
// stretch ending at 120, only 20 bytes remain and the result is 120.
uint64_t end_of(const ScanEntry& frame, uint64_t stretch_end) {
  return stretch_end - frame.offset > frame.frame_size_bytes ? frame.offset + frame.frame_size_bytes : stretch_end;
}

// A frame lacking a field, or whose damage reaches its last slice, ends short of where the next
// one begins: the space behind it is lost too.
bool cut_short(const FrameState& state, const prores::FrameFormat& format) {
  if (state.size() < pictures_of(format)) return true;
  for (const auto& picture : state) {
    // The boundaries hold one entry more than there are slices. An empty table counts as zero
    // slices, so damage of whatever extent then reaches the end. Looking at the last damaged range
    // alone relies on the ranges being in ascending order.
    const uint64_t slices = picture.layout.slice_boundaries.empty() ? 0 : picture.layout.slice_boundaries.size() - 1;
    if (!picture.damaged.empty() && picture.damaged.back().end >= slices) return true;
  }
  return false;
}

// One step of the order: a frame (index into the frames) or a gap.
struct Step {
  bool is_gap = false;
  uint64_t frame = 0;
  Gap gap;
};

// The element at `index` once `values` were sorted; reorders `values`.
uint64_t nth(std::vector<uint64_t>& values, size_t index) {
  // Puts just the wanted element in its sorted place, which is cheaper than a full sort. `index`
  // must be below the size, so callers handle an empty vector first.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

// The new frame made of the damaged frame's sound slices and the donor's in place of the damaged
// ones; nothing when the pictures do not match slice for slice.
struct Repaired {
  // The frame header comes first, then for each picture either the donor's whole picture or a
  // rebuilt header with its slice table, followed by the slice data.
  std::vector<Piece> pieces;
  uint64_t size = 0;
  Repair repair;
};
// Holds only headers and slice tables in memory; slice data stays a reference to the source. Sizes
// are patched in once known: each picture's after its slices, the frame's at the very end.
// `repair.output_frame` is left for the caller to set.
std::optional<Repaired> repair_frame(const ScanEntry& damaged, const ReadFrame& bad, const ScanEntry& donor,
                                     const ReadFrame& good, const prores::FrameFormat& format) {
  Repaired out;
  out.repair.source_offset = damaged.offset;
  out.repair.donor_source_offset = donor.offset;
  // Eight bytes, the frame size and the frame identifier, stand before the frame header proper.
  const uint64_t head = 8 + uint64_t{format.header_size};
  if (bad.bytes.size() < head) return std::nullopt;
  Bytes frame_header(bad.bytes.begin(), bad.bytes.begin() + static_cast<std::ptrdiff_t>(head));
  out.pieces.push_back(Piece::held(std::move(frame_header)));
  uint64_t total = head;

  for (size_t p = 0; p < pictures_of(format); ++p) {
    // Indexed without a check, so the donor must have a state and a slice table for each picture
    // of the format. `plan` calls this only after `frame_is_whole` has accepted the donor.
    const prores::PictureState& from_donor = good.state[p];
    const auto& donor_layout = from_donor.layout;
    const uint64_t donor_slices = donor_layout.slice_boundaries.size() - 1;
    if (p >= bad.state.size()) {
      // The field is gone: the donor's is taken whole.
      out.pieces.push_back(Piece::source(donor.offset + donor_layout.position, donor_layout.picture_size_bytes));
      total += donor_layout.picture_size_bytes;
      out.repair.replaced.push_back({{0, donor_slices}});
      out.repair.replaced_slices += donor_slices;
      out.repair.slice_count += donor_slices;
      continue;
    }
    const prores::PictureState& picture = bad.state[p];
    const auto& layout = picture.layout;
    const uint64_t slices = layout.slice_boundaries.size() - 1;
    // Slices are swapped by number. Were the count or the width to differ, slice k of the donor
    // would cover another part of the picture.
    if (slices != donor_slices || layout.log2_slice_width != donor_layout.log2_slice_width) return std::nullopt;
    // The picture header as it was, its size rewritten below, then a new slice table.
    const uint64_t header = layout.header_size_bytes;
    if (layout.position + header > bad.bytes.size()) return std::nullopt;
    Bytes head_and_table(bad.bytes.begin() + static_cast<std::ptrdiff_t>(layout.position),
                         bad.bytes.begin() + static_cast<std::ptrdiff_t>(layout.position + header));
    // Two bytes per slice follow the header, zero until the loop below fills them. An 8-byte
    // header and 10 slices give 28 bytes.
    head_and_table.resize(header + 2 * slices);
    std::vector<Piece> slice_pieces;
    uint64_t slice_bytes = 0;
    // Cursor into the damaged ranges. It only moves forward, which needs them in ascending order:
    // with a range [2, 4), slices 2 and 3 come from the donor, and at slice 4 the cursor steps
    // past it.
    size_t range = 0;
    std::vector<std::array<uint64_t, 2>> replaced;
    for (const auto& r : picture.damaged) {
      replaced.push_back({r.first, r.end});
      out.repair.replaced_slices += r.end - r.first;
    }
    bool last_from_donor = false;
    for (uint64_t k = 0; k < slices; ++k) {
      while (range < picture.damaged.size() && picture.damaged[range].end <= k) ++range;
      const bool from_donor_slice = range < picture.damaged.size() && picture.damaged[range].first <= k;
      const auto& bounds = from_donor_slice ? donor_layout.slice_boundaries : layout.slice_boundaries;
      const uint64_t base = from_donor_slice ? donor.offset : damaged.offset;
      // Boundaries count from the first byte of their own frame, hence the separate `base`. A pair
      // that runs backwards becomes an empty slice instead of a wrapped size.
      const uint64_t size = bounds[k + 1] >= bounds[k] ? bounds[k + 1] - bounds[k] : 0;
      head_and_table[header + 2 * k] = static_cast<uint8_t>(size >> 8);
      head_and_table[header + 2 * k + 1] = static_cast<uint8_t>(size);
      slice_bytes += size;
      auto* last = slice_pieces.empty() ? nullptr : std::get_if<Piece::Source>(&slice_pieces.back().value);
      // Neighbouring slices from the same frame are joined into one source range. If slices 2 and
      // 3 of 10 are damaged and the data is contiguous, three pieces result: 0 to 1, 2 to 3 and 4
      // to 9. Comparing the origin as well keeps ranges of two frames apart even where they touch
      // in the source.
      if (last && last_from_donor == from_donor_slice && last->offset + last->length == base + bounds[k]) {
        last->length += size;
      } else if (size > 0) {
        slice_pieces.push_back(Piece::source(base + bounds[k], size));
        last_from_donor = from_donor_slice;
      }
    }
    // The picture size covers header, table and slices: 8 + 2 * 10 + 5000 = 5028. It goes into
    // bytes 1 to 4 of the picture header, so at least five bytes must be there; byte 0 stays as it
    // was.
    const uint64_t picture_size = header + 2 * slices + slice_bytes;
    if (picture_size > std::numeric_limits<uint32_t>::max() || head_and_table.size() < 5) return std::nullopt;
    put_be32(head_and_table.data() + 1, static_cast<uint32_t>(picture_size));
    out.pieces.push_back(Piece::held(std::move(head_and_table)));
    for (auto& piece : slice_pieces) out.pieces.push_back(std::move(piece));
    total += picture_size;
    out.repair.replaced.push_back(std::move(replaced));
    out.repair.slice_count += slices;
  }
  if (total > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  // The total is known only now. The held frame header must still be the first piece, as
  // `std::get` throws on a piece of another kind.
  put_be32(std::get<Piece::Bytes>(out.pieces.front().value).bytes.data(), static_cast<uint32_t>(total));
  out.size = total;
  return out;
}

}  // namespace

std::string_view message(NothingToRebuild reason) {
  switch (reason) {
    case NothingToRebuild::no_frames: return "no ProRes frame was found";
    case NothingToRebuild::no_whole_frame:
      return "no frame of the recording is whole: there is nothing to rebuild it from";
    case NothingToRebuild::whole: return "every frame of the recording is whole";
  }
  return "";
}

// No reason maps to `rebuilt`: that outcome belongs to a run that did write a file.
RebuildOutcome outcome_of(NothingToRebuild reason) {
  switch (reason) {
    case NothingToRebuild::no_frames: return RebuildOutcome::no_frames;
    case NothingToRebuild::no_whole_frame: return RebuildOutcome::no_whole_frame;
    case NothingToRebuild::whole: return RebuildOutcome::whole;
  }
  return RebuildOutcome::no_frames;
}

// Codes count from 1, the table from 0: code 4 reads entry 3, 30000/1001. Code 0 and those above
// 11 give nothing.
std::optional<Rate> rate_of_code(uint8_t code) {
  static constexpr Rate kRates[] = {{24000, 1001}, {24, 1}, {25, 1},  {30000, 1001}, {30, 1},    {50, 1},
                                    {60000, 1001}, {60, 1}, {100, 1}, {120000, 1001}, {120, 1}};
  if (code < 1 || code > 11) return std::nullopt;
  return kRates[code - 1];
}

common::Result<ReadFrame> FrameReader::read(const ScanEntry& entry) const {
  // Must come before the size is worked out below, where `end - entry.offset` would wrap for a
  // frame past the stretch.
  if (entry.offset >= end) return common::Error("the frame at 0x" + hex(entry.offset) + " changed: it lies past the stretch",
                                                common::ErrorKind::invalid_data);
  ReadFrame frame;
  // The frame size came from a frame header, which bounds it to 256 MiB.
  frame.bytes.resize(std::min<uint64_t>(entry.frame_size_bytes, end - entry.offset));
  if (auto status = source->read_exact_at(entry.offset, frame.bytes); !status.ok())
    return std::move(status).error().context("reading the frame at 0x" + hex(entry.offset));
  // Gets the declared size beside the bytes, which may be fewer: a frame declaring 1000 bytes with
  // 600 left in the stretch is assessed on 600 bytes, with 1000 as its size.
  auto state = prores::assess_frame(frame.bytes, entry.frame_size_bytes, format);
  if (!state.ok())
    return common::Error("the frame at 0x" + hex(entry.offset) + " changed: " + state.error().text(),
                         common::ErrorKind::invalid_data);
  frame.state = std::move(state).value();
  return frame;
}

common::Result<Plan, Failure> plan(const source::ReadAt& source, const PlanOptions& options,
                                   std::span<const ScanEntry> frames, const prores::FrameFormat& format,
                                   std::span<const uint64_t> indexed_offsets, uint64_t other_formats,
                                   uint64_t rejected_markers) {
  if (frames.empty()) return Failure(NothingToRebuild::no_frames);
  if (std::none_of(frames.begin(), frames.end(), [](const ScanEntry& f) { return f.whole; }))
    return Failure(NothingToRebuild::no_whole_frame);

  Plan out;
  out.format = format;
  out.counts.other_formats = other_formats;
  out.counts.rejected_markers = rejected_markers;
  const uint64_t end = options.end;
  // Compares before adding, so an index offset beyond the stretch lands on `end` however large it
  // is. With a stretch from 1000 to 5000, relative 9000 gives 5000.
  const auto absolute = [&](uint64_t relative) {
    return relative > end - options.start ? end : options.start + relative;
  };

  // --- The order.
  std::vector<Step> steps;
  bool own_index = false;
  if (!indexed_offsets.empty()) {
    std::unordered_map<uint64_t, uint64_t> by_offset;
    by_offset.reserve(frames.size());
    for (uint64_t i = 0; i < frames.size(); ++i) by_offset.emplace(frames[i].offset, i);
    uint64_t named = 0;
    for (uint64_t relative : indexed_offsets) named += by_offset.count(absolute(relative));
    // With ten frames, five index hits are enough to follow the index (5 * 2 >= 10); four fall
    // back to byte order.
    own_index = named * 2 >= frames.size();
    if (own_index) {
      std::vector<bool> used(frames.size(), false);
      uint64_t used_count = 0;
      std::optional<uint64_t> last;
      std::optional<Gap> run;
      for (uint64_t relative : indexed_offsets) {
        const uint64_t offset = absolute(relative);
        const auto it = by_offset.find(offset);
        // An entry that leads to no found frame, or to the same frame as the one just placed,
        // counts as one missing frame. Consecutive ones gather in a single run, which the next
        // placed frame closes: A, missing, missing, B becomes A, a gap of 2, B.
        if (it == by_offset.end() || (last && *last == it->second)) {
          if (!run) {
            run = Gap{};
            run->source_start = offset;
          }
          run->estimated_missing_frames += 1;
          continue;
        }
        const uint64_t i = it->second;
        if (run) {
          run->source_end = offset;
          // Index gaps are marked filled whatever `max_fill_frames` says; that limit applies to
          // byte-order gaps.
          run->filled = true;
          steps.push_back({true, 0, *run});
          run.reset();
        } else if (last) {
          // Counted only when no gap lies between the two frames. The index may list frames out of
          // source order, and a step backwards adds nothing.
          const uint64_t previous_end = end_of(frames[*last], end);
          out.bytes_between_frames += offset > previous_end ? offset - previous_end : 0;
        }
        steps.push_back({false, i, {}});
        // A frame the index lists again later gets another step, but counts once here, so that
        // `outside_index` is the number of found frames the index never names. Those frames get no
        // step and do not reach the output.
        if (!used[i]) {
          used[i] = true;
          used_count += 1;
        }
        last = i;
      }
      // Entries still missing after the last placed frame form a gap that runs to the end of the
      // stretch.
      if (run) {
        run->source_end = end;
        run->filled = true;
        steps.push_back({true, 0, *run});
      }
      out.counts.outside_index = frames.size() - used_count;
      // Each entry became a frame step or one missing frame, and index gaps are filled, so entry n
      // belongs to output sample n. A change that drops or adds a sample in this order would break
      // that pairing.
      if (indexed_offsets.size() == [&] {
            uint64_t n = 0;
            for (const Step& s : steps) n += s.is_gap ? s.gap.estimated_missing_frames : 1;
            return n;
          }()) {
        out.sample_positions.reserve(indexed_offsets.size());
        for (uint64_t relative : indexed_offsets) out.sample_positions.push_back(absolute(relative));
      }
    }
  }
  if (!own_index) {
    out.byte_order = true;
    const size_t n = frames.size();
    std::vector<uint64_t> spacings;
    spacings.reserve(n > 0 ? n - 1 : 0);
    // Relies on the frames being in ascending source order; the unsigned difference would wrap
    // otherwise. Entry i - 1 is the distance from frame i - 1 to frame i.
    for (size_t i = 1; i < n; ++i) spacings.push_back(frames[i].offset - frames[i - 1].offset);
    // A copy, because `nth` reorders its input while the loop below needs the spacings in place.
    std::vector<uint64_t> scratch = spacings;
    const uint64_t typical = scratch.empty() ? 0 : nth(scratch, (scratch.size() - 1) / 2);
    uint64_t filled_total = 0;
    steps.push_back({false, 0, {}});
    for (size_t i = 1; i < n; ++i) {
      const uint64_t d = spacings[i - 1];
      const uint64_t previous_end = end_of(frames[i - 1], end);
      const uint64_t between = frames[i].offset > previous_end ? frames[i].offset - previous_end : 0;
      // Missing frames are looked for only behind a damaged frame. Behind a whole one, extra bytes
      // are merely counted.
      if (frames[i - 1].whole || typical == 0) {
        out.bytes_between_frames += between;
        steps.push_back({false, i, {}});
        continue;
      }
      std::vector<uint64_t> local;
      const size_t from = i > 8 ? i - 8 : 1;  // spacing d(j) exists from j = 1 on
      const size_t to = std::min(n - 1, i + 8);
      // Spacings above 1.7 times the typical one are left out, as they may themselves span missing
      // frames: with 1000 typical, up to 1700 is kept. Should `typical * 17` not fit in 64 bits,
      // nonzero neighbours are kept unfiltered.
      const bool overflow = typical > std::numeric_limits<uint64_t>::max() / 17;
      for (size_t j = from; j <= to; ++j) {
        if (j == i) continue;
        const uint64_t dj = spacings[j - 1];
        if (dj == 0) continue;
        if (overflow || typical * 17 >= static_cast<unsigned __int128>(dj) * 10) local.push_back(dj);
      }
      // The median of up to eight spacings on either side follows local changes in frame size. The
      // floor of 1 keeps the division below from dividing by zero.
      const uint64_t spacing = std::max<uint64_t>(1, local.empty() ? typical : nth(local, local.size() / 2));
      // Rounds to the nearest number of frames. A distance of 3100 at a spacing of 1000 gives 3,
      // so 2 are missing; 1400 gives 1 and no gap.
      const uint64_t k = static_cast<uint64_t>((static_cast<unsigned __int128>(d) + spacing / 2) / spacing);
      if (k > 1) {
        Gap gap;
        gap.estimated_missing_frames = k - 1;
        // The damaged frame's declared size may reach past the next frame; the minimum keeps the
        // gap's start from passing its end.
        gap.source_start = std::min(frames[i].offset, previous_end);
        gap.source_end = frames[i].offset;
        // Filling is bounded by the frame limit as well as the fill limit: the samples are
        // planned in memory before the writer sees them.
        gap.filled = k - 1 <= options.max_fill_frames && k - 1 <= options.max_frames &&
                     filled_total <= options.max_frames - (k - 1);
        // Only filled gaps use up the frame limit. The order of the tests above matters: `k - 1`
        // must be known to fit in `max_frames` before the subtraction, which would wrap otherwise.
        if (gap.filled) filled_total += k - 1;
        steps.push_back({true, 0, gap});
      } else {
        out.bytes_between_frames += between;
      }
      steps.push_back({false, i, {}});
    }
  }

  // --- The output.
  FrameReader reader{&source, end, format};
  // Number of samples planned so far, and thus the output index of the next one. It must grow in
  // step with `out.samples`.
  uint64_t count = 0;
  std::optional<uint64_t> last_end;
  bool last_cut_short = false;
  bool stored_before = false;  // a sample with bytes of its own lies before
  uint64_t tally[16] = {};
  uint64_t whole_bytes = 0;
  uint64_t whole_count = 0;
  std::optional<uint64_t> donor_frame;  // the frame whose bytes `donor` holds
  ReadFrame donor;
  std::optional<uint64_t> previous_whole;
  size_t next_whole_search = 0;  // only ever moves forward

  for (size_t s = 0; s < steps.size(); ++s) {
    const Step& step = steps[s];
    if (step.is_gap) {
      Gap gap = step.gap;
      gap.after_output_frame = count > 0 ? count - 1 : 0;
      const bool before_first = count == 0;
      if (gap.filled && before_first && out.byte_order) gap.filled = false;
      if (gap.filled) {
        for (uint64_t m = 0; m < gap.estimated_missing_frames; ++m) {
          PlannedSample sample;
          // Nothing comes before these samples to be shown again, so they point forward to the
          // first frame after the gap. With 3 missing at the start, samples 0 to 2 name sample 3.
          if (before_first) sample.shown_as = count + gap.estimated_missing_frames;
          out.samples.push_back(std::move(sample));
        }
        out.counts.missing_filled += gap.estimated_missing_frames;
        count += gap.estimated_missing_frames;
      } else {
        out.counts.missing_not_filled += gap.estimated_missing_frames;
      }
      // An index gap starts at the first missing frame's listed offset, yet the bytes from the
      // last frame's end onwards are lost too. Last end 5000, first missing 5200 and next frame
      // 9000 give 5000 to 9000.
      const uint64_t lost_start = last_end ? std::min(*last_end, gap.source_start) : gap.source_start;
      if (gap.source_end > lost_start) out.lost.push_back({lost_start, gap.source_end});
      out.gaps.push_back(gap);
      continue;
    }
    const ScanEntry& frame = frames[step.frame];
    if (last_cut_short && last_end && frame.offset > *last_end) out.lost.push_back({*last_end, frame.offset});
    // The mask keeps the code within the 16 counters. Damaged frames are counted as well.
    tally[frame.frame_rate_code & 0x0F] += 1;
    out.counts.found += 1;
    last_cut_short = false;
    if (frame.whole) {
      // A frame may declare padding past its last picture; where the stretch ends inside it, only
      // the bytes the stretch holds are copied.
      PlannedSample sample;
      const uint64_t length = end_of(frame, end) - frame.offset;
      sample.pieces.push_back(Piece::source(frame.offset, length));
      sample.size = length;
      out.samples.push_back(std::move(sample));
      out.counts.recorded += 1;
      whole_bytes += frame.frame_size_bytes;
      whole_count += 1;
      stored_before = true;
      previous_whole = step.frame;
    } else {
      // The donor: the nearest whole frame before, else the first whole one after.
      std::optional<uint64_t> donor_index = previous_whole;
      if (!donor_index) {
        // Reached only while no whole frame has been passed. Steps already searched are not
        // visited again, so a long damaged beginning costs one pass in total.
        if (next_whole_search < s) next_whole_search = s;
        while (next_whole_search < steps.size() &&
               (steps[next_whole_search].is_gap || !frames[steps[next_whole_search].frame].whole))
          ++next_whole_search;
        if (next_whole_search < steps.size()) donor_index = steps[next_whole_search].frame;
      }
      auto damaged = reader.read(frame);
      if (!damaged.ok()) return Failure(std::move(damaged).error());
      std::optional<Repaired> repaired;
      // There may be no donor even though a whole frame exists, since the index can leave that
      // frame out of the steps.
      if (donor_index) {
        if (donor_frame != donor_index) {
          auto read = reader.read(frames[*donor_index]);
          if (!read.ok()) return Failure(std::move(read).error());
          donor = std::move(read).value();
          donor_frame = donor_index;
        }
        // The donor is judged by the bytes just read, not by the scan's `whole` flag, because
        // `repair_frame` depends on its layout.
        if (prores::frame_is_whole(donor.state, format))
          repaired = repair_frame(frame, *damaged, frames[*donor_index], donor, format);
      }
      if (repaired) {
        // Set before `count` moves on, while it is still the index of the sample being added.
        repaired->repair.output_frame = count;
        PlannedSample sample;
        sample.pieces = std::move(repaired->pieces);
        sample.size = repaired->size;
        out.samples.push_back(std::move(sample));
        out.counts.repaired += 1;
        out.counts.repaired_slices += repaired->repair.replaced_slices;
        out.repairs.push_back(std::move(repaired->repair));
        stored_before = true;
      } else {
        out.counts.beyond_repair += 1;
        // Left without pieces, the sample shows the one stored before it again.
        PlannedSample sample;
        if (!stored_before) {
          // Nothing stored before it to show again: it is written as it lies.
          const uint64_t length = end_of(frame, end) - frame.offset;
          sample.pieces.push_back(Piece::source(frame.offset, length));
          sample.size = length;
          stored_before = true;
        }
        out.samples.push_back(std::move(sample));
      }
      // What lies behind the usable part is reported lost even when the frame was repaired. Offset
      // 1000, size 800 and a usable length of 500 give 1500 to 1800.
      const uint64_t trusted = prores::trusted_length(damaged->state, format, frame.frame_size_bytes);
      const uint64_t tail_start = end - frame.offset > trusted ? frame.offset + trusted : end;
      const uint64_t frame_end = end_of(frame, end);
      if (frame_end > tail_start) out.lost.push_back({tail_start, frame_end});
      last_cut_short = cut_short(damaged->state, format);
    }
    count += 1;
    last_end = end_of(frame, end);
  }
  // No frame follows to close the space behind a last frame that was cut short, so it runs to the
  // end of the stretch.
  if (last_cut_short && last_end && end > *last_end) out.lost.push_back({*last_end, end});

  uint64_t best = 0;
  uint8_t best_code = 0;
  // Code 0 takes no part in the vote. On a tie the higher code wins: codes 2 and 5 with three
  // frames each give code 5, 30/1. A winner above 11 leaves the rate empty.
  for (uint8_t code = 1; code < 16; ++code)
    if (tally[code] > 0 && tally[code] >= best) {
      best = tally[code];
      best_code = code;
    }
  if (best > 0) out.header_rate = rate_of_code(best_code);
  out.mean_whole_frame_bytes = whole_count > 0 ? whole_bytes / whole_count : 0;
  return out;
}

// Keeps the order of the tables, because `plan` takes the place in this list as the place in the
// output.
std::optional<std::vector<uint64_t>> indexed_frame_offsets(const source::ReadAt& source,
                                                           std::span<const container::Atom> stbl_children) {
  auto samples = indexed_samples(source, stbl_children);
  if (!samples) return std::nullopt;
  std::vector<uint64_t> offsets;
  offsets.reserve(samples->size());
  for (const IndexedSample& s : *samples) offsets.push_back(s.offset);
  return offsets;
}

std::string summary_lines(const RebuildSummary& s) {
  // Keeps the stored name when it matches none of the known profiles.
  std::string_view profile = s.profile;
  for (auto p : {prores::Profile::proxy, prores::Profile::lt, prores::Profile::standard, prores::Profile::hq,
                 prores::Profile::four_four, prores::Profile::four_four_xq})
    if (prores::profile_json_name(p) == s.profile) profile = prores::profile_display_name(p);
  const auto number = [](uint64_t v) { return std::to_string(v); };
  // Prints 0 when the format is not an object, or the value is absent or not an unsigned number.
  const auto field = [&](std::string_view key) {
    const json::Value* v = s.format.is_object() ? s.format.find(key) : nullptr;
    return v && v->as_u64() ? number(*v->as_u64()) : std::string("0");
  };
  // As `plan` counts them, the found frames are the sum of those recorded, repaired and beyond
  // repair. A frame the index lists twice counts twice.
  const FrameCounts& f = s.frames;
  std::string t = "Recording: " + field("width") + " x " + field("height") + ", " + std::string(profile) + ", " +
                  number(s.frame_rate.numerator) + "/" + number(s.frame_rate.denominator) + " frames per second (" +
                  std::string(kFrameRateBases.display(s.frame_rate.basis)) + ")\n";
  t += "Frames: " + number(s.output.frame_count) + " in the rebuilt file (" + number(s.output.duration_ms) +
       " ms); " + number(f.found) + " found, " + number(f.recorded) + " as recorded, " + number(f.repaired) +
       " repaired (" + number(f.repaired_slices) + " slices), " + number(f.beyond_repair) + " beyond repair\n";
  t += "Missing: about " + number(f.missing_filled) + " filled with the frame before, about " +
       number(f.missing_not_filled) + " left out; " + number(s.gaps.size()) + " gap(s)\n";
  t += "Left behind: " + number(s.bytes_between_frames) + " byte(s) between the frames, " + number(f.other_formats) +
       " frame(s) of another format\n";
  return t;
}

}  // namespace prores_rebuild
