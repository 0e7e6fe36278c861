/*
 * Judges whether a QuickTime-style container is whole and whether its sample tables account for
 * its media data, recording flags, counts, issues and notes in one result. A check walks the
 * atoms, sets zero padding at the end aside, settles the structure verdict from the top-level
 * atoms that remain and then, given a complete moov, reads and judges the sample tables. Unless
 * lean reading is off, both readings try it first and fall back to the parsers. The checker's
 * state carries over from file to file, so each run has to replace what the last one left.
 */
#include "engine/catalog/quicktime_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

#include "engine/catalog/quicktime_facts.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/prores.h"
#include "engine/quicktime/sample_table.h"

namespace file_catalog {

namespace {

using container::Atom;
using container::AtomStatus;
using quicktime_facts::BlockReads;
using quicktime_facts::FlatIndex;
using quicktime_facts::TableFacts;
using quicktime_facts::TopAtom;
using quicktime_facts::TrackFacts;

bool all_zero_type(const TopAtom& atom) {
  return std::all_of(atom.type.begin(), atom.type.end(), [](uint8_t b) { return b == 0; });
}

bool is(const TopAtom& atom, const char (&type)[5]) { return std::memcmp(atom.type.data(), type, 4) == 0; }

// Where the atoms end when everything after them is zero bytes, or nothing. Only the last
// 64 MiB are looked at: a longer run of zeros is not padding a camera or a copy leaves, and the
// parser's own issues then say what the tail is.
std::optional<uint64_t> zero_padding_start(const source::ReadAt& view, const TopAtom& last) {
  uint64_t end = 0;
  if (last.status == AtomStatus::complete) {
    if (__builtin_add_overflow(last.offset, last.observed_size, &end)) return std::nullopt;
  } else if (last.status == AtomStatus::extends_to_region_end && all_zero_type(last)) {
    // Zero bytes read as an atom header give size 0, which means "up to the end of the file", and
    // an all-zero type. The padding therefore begins at that atom's own offset, not after it.
    end = last.offset;
  } else {
    return std::nullopt;
  }
  const uint64_t length = view.len();
  // An end of 0 would declare the whole file padding, and an end at the file's length leaves
  // nothing to pad.
  if (end == 0 || end >= length || length - end > kMaxTrailingZeroBytes) return std::nullopt;
  std::vector<uint8_t> piece(static_cast<size_t>(std::min(kTrailingZeroPiece, length - end)));
  for (uint64_t at = end; at < length;) {
    const uint64_t n = std::min<uint64_t>(piece.size(), length - at);
    const std::span<uint8_t> bytes(piece.data(), static_cast<size_t>(n));
    // A failed read counts like a non-zero byte: padding is reported only when the whole tail was
    // seen to be zero.
    if (!view.read_exact_at(at, bytes).ok()) return std::nullopt;
    if (std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; })) return std::nullopt;
    at += n;
  }
  return end;
}

// What the tables say of the video and of where the samples lie.
void judge_tables(const TableFacts& facts, std::span<const TopAtom> taken, QuickTimeCheck& check) {
  bool any_video = false, every_count = true, every_zero = true;
  uint64_t samples = 0;
  for (const TrackFacts& track : facts.tracks) {
    if (!track.video) continue;
    any_video = true;
    if (!track.declared_samples) {
      // One video track without a declared count makes the total unknown, so no sum is reported,
      // and the absence of samples can no longer be claimed either.
      every_count = false;
      every_zero = false;
      continue;
    }
    if (*track.declared_samples != 0) every_zero = false;
    if (__builtin_add_overflow(samples, *track.declared_samples, &samples)) samples = UINT64_MAX;
    if (track.duration_seconds) {
      if (auto ms = duration_ms_of_seconds(*track.duration_seconds))
        check.video_duration_ms = std::max(check.video_duration_ms.value_or(0), *ms);
    }
  }
  if (any_video) {
    if (every_count) check.indexed_video_samples = samples;
    // A fragmented movie indexes its samples in its fragments, so an empty track is expected.
    const bool fragmented = std::any_of(taken.begin(), taken.end(), [](const TopAtom& a) { return a.holds_fragments; });
    if (!fragmented && every_zero) check.issues.emplace_back(kNoIndexedVideoSamples);
  }

  // Sound and picture samples outside the file or the media matter; those of other
  // tracks (timecode, notes) only get a note.
  uint64_t outside_file = 0, outside_media = 0, auxiliary = 0;
  for (const TrackFacts& track : facts.tracks) {
    // For a track that is not main both references name the same counter, so its two kinds of
    // stray samples add up there. Sums stick at the maximum instead of wrapping to a small number.
    uint64_t& into_file = track.main ? outside_file : auxiliary;
    uint64_t& into_media = track.main ? outside_media : auxiliary;
    if (__builtin_add_overflow(into_file, track.outside_file, &into_file)) into_file = UINT64_MAX;
    if (__builtin_add_overflow(into_media, track.outside_media, &into_media)) into_media = UINT64_MAX;
  }
  if (outside_file > 0)
    check.issues.emplace_back(kSamplesOutsideFile);
  else if (outside_media > 0)
    check.issues.emplace_back(kSamplesOutsideMediaData);
  if (auxiliary > 0) check.notes.emplace_back(kAuxiliarySamplesOutsideMediaData);

  // Media after the last indexed chunk of a BRAW recording is frames the index lost.
  if (std::none_of(facts.tracks.begin(), facts.tracks.end(), [](const TrackFacts& t) { return t.braw; })) return;
  struct Range {
    uint64_t start = 0, end = 0;
  };
  // The media ranges in file order; the top level holds few atoms, so no list is kept.
  const auto range_of = [](const TopAtom& atom) -> std::optional<Range> {
    // The range holds the payload only, without the atom header. An observed size smaller than the
    // header would put the end before the start, and such an atom is passed over.
    Range r;
    if (!is(atom, "mdat") || __builtin_add_overflow(atom.offset, uint64_t{atom.header_size}, &r.start) ||
        __builtin_add_overflow(atom.offset, atom.observed_size, &r.end) || r.end < r.start)
      return std::nullopt;
    return r;
  };
  // Without a usable mdat range the unindexed byte count stays unset, which differs from a count
  // of zero.
  if (std::none_of(taken.begin(), taken.end(), [&](const TopAtom& a) { return range_of(a).has_value(); })) return;
  std::optional<uint64_t> indexed_end;
  for (const TrackFacts& track : facts.tracks)
    if (track.indexed_end) indexed_end = std::max(indexed_end.value_or(0), *track.indexed_end);
  uint64_t unindexed = 0;
  const auto add = [&](uint64_t n) {
    if (__builtin_add_overflow(unindexed, n, &unindexed)) unindexed = UINT64_MAX;
  };
  // With no indexed end on any track, nothing is indexed and every media range counts in full.
  bool found = !indexed_end;
  for (const TopAtom& atom : taken) {
    const std::optional<Range> r = range_of(atom);
    if (!r) continue;
    if (found) {
      // Ranges after the one holding the indexed end count whole, and that one counts only from
      // the indexed end on. With payloads 100 to 500 and 600 to 900 and an indexed end of 400, the
      // sum is 100 + 300 = 400 bytes.
      add(r->end - r->start);
    } else if (r->start < *indexed_end && r->end >= *indexed_end) {
      found = true;
      add(r->end - *indexed_end);
    }
  }
  // The indexed end falls in no media range, so there is no point to count from and the field
  // stays unset.
  if (!found) return;
  check.unindexed_media_bytes = unindexed;

  std::optional<uint64_t> smallest;
  for (const TrackFacts& track : facts.tracks)
    if (track.braw && track.smallest_sample) smallest = std::min<uint64_t>(smallest.value_or(UINT64_MAX), *track.smallest_sample);
  // The leftover must reach both the fixed threshold and the smallest BRAW sample; a remainder too
  // short to hold even that sample raises no issue.
  if (smallest && unindexed >= std::max(*smallest, kUnindexedMediaThreshold))
    check.issues.emplace_back(kMediaPartiallyIndexed);
}

// The caller may hand in the same result for one file after another, and an early return in the
// check leaves later fields untouched, so old values must go first.
void reset(QuickTimeCheck& check) {
  check.indexed_video_samples.reset();
  check.unindexed_media_bytes.reset();
  check.video_duration_ms.reset();
  check.top_level_atoms.clear();
  check.issues.clear();
  check.notes.clear();
  check.structure_issue_count = 0;
  check.trailing_zero_bytes = 0;
  check.parsed = check.complete = check.sample_tables_inspected = false;
}

}  // namespace

std::optional<uint64_t> duration_ms_of_seconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return std::nullopt;
  const double ms = std::ceil(seconds * 1000.0);
  // Written as a negated comparison so that a product that overflowed to infinity also takes the
  // cap; the cast below then only sees values that fit. Rounding is upward: 1.0005 seconds gives
  // 1001 ms.
  if (!(ms < static_cast<double>(kMaxDurationMs))) return kMaxDurationMs;
  return static_cast<uint64_t>(ms);
}

// Computes count * per_unit * 1000 / divisor in 128 bits. For 100 units of 1001 at a divisor of
// 24000 that is 100100000 / 24000, giving 4170 ms, or 4171 when rounding up. A zero divisor gives
// nothing.
std::optional<uint64_t> duration_ms(uint64_t count, uint64_t per_unit, uint64_t divisor, bool round_up) {
  if (divisor == 0) return std::nullopt;
  // 2^64 x 2^64 x 1000 does not fit 128 bits; such a product is far beyond the cap anyway.
  unsigned __int128 product = 0;
  if (__builtin_mul_overflow(static_cast<unsigned __int128>(count), static_cast<unsigned __int128>(per_unit),
                             &product) ||
      __builtin_mul_overflow(product, static_cast<unsigned __int128>(1000), &product))
    return kMaxDurationMs;
  unsigned __int128 ms = product / divisor;
  if (round_up && product % divisor != 0) ++ms;
  // The cap is applied before narrowing to 64 bits, so a large quotient cannot lose its high bits.
  return ms >= kMaxDurationMs ? kMaxDurationMs : static_cast<uint64_t>(ms);
}

// The comparison is exact: the extension has to arrive in lower case and without its dot.
bool quicktime_family_extension(std::string_view extension) {
  static constexpr std::array<std::string_view, 11> kFamily = {"mov", "mp4", "m4v", "m4a",  "3gp", "crm",
                                                               "cr3", "nev", "braw", "heic", "heif"};
  return std::find(kFamily.begin(), kFamily.end(), extension) != kFamily.end();
}

// Working storage of a checker, kept between checks so that its buffers can be used again.
struct QuickTimeChecker::State {
  std::unique_ptr<uint8_t[]> block;
  FlatIndex flat;
  std::vector<TopAtom> top;
  std::vector<uint64_t> issue_offsets;
  TableFacts tables;
  // Off in the check made with the parsers, so that it never takes the lean reading.
  bool lean = true;
};

QuickTimeChecker::QuickTimeChecker() : state_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State type.
QuickTimeChecker::~QuickTimeChecker() = default;

void QuickTimeChecker::check(const source::ReadAt& file, QuickTimeCheck& check) {
  State& s = *state_;
  reset(check);
  const BlockReads view(file, s.block);

  // The lean walk speaks for a sound tree; anything else is the parser's.
  std::optional<container::AtomReport> report;
  const bool lean = s.lean && s.flat.walk(view, kQuickTimeMaxDepth, kQuickTimeMaxAtoms);
  if (lean) {
    s.flat.top_atoms(s.top);
    // A tree accepted by the lean walk has no structure issues; offsets left from an earlier file
    // would otherwise be counted for this one.
    s.issue_offsets.clear();
  } else {
    auto parsed = container::parse_atoms(view, kQuickTimeMaxDepth, kQuickTimeMaxAtoms);
    if (!parsed.ok()) {
      check.issues.emplace_back(kContainerUnparsed);
      return;
    }
    report = std::move(*parsed);
    top_atoms_of(*report, s.top, s.issue_offsets);
  }
  check.parsed = true;

  // The atoms taken into account end where zero padding begins.
  size_t taken_count = s.top.size();
  check.structure_issue_count = s.issue_offsets.size();
  if (!s.top.empty()) {
    if (auto end = zero_padding_start(view, s.top.back())) {
      check.notes.emplace_back(kTrailingZeroPadding);
      check.trailing_zero_bytes = view.len() - *end;
      // Keeps the atoms that start before the padding. With atoms at 0, 32 and 1000 and padding
      // from 1000, two are kept and the zero atom is dropped, so it cannot spoil the verdict
      // below. Structure issues at or after that point are dropped likewise.
      taken_count = 0;
      while (taken_count < s.top.size() && s.top[taken_count].offset < *end) ++taken_count;
      check.structure_issue_count = static_cast<uint64_t>(
          std::count_if(s.issue_offsets.begin(), s.issue_offsets.end(), [&](uint64_t at) { return at < *end; }));
    }
  }
  const std::span<const TopAtom> taken = std::span<const TopAtom>(s.top).first(taken_count);
  for (const TopAtom& atom : taken) check.top_level_atoms.push_back(prores::printable_fourcc(atom.type));

  // The structure verdict.
  const auto any = [&](auto&& pred) { return std::any_of(taken.begin(), taken.end(), pred); };
  const bool truncated = any([](const TopAtom& a) { return a.status == AtomStatus::truncated; });
  const bool has_mdat = any([](const TopAtom& a) { return is(a, "mdat"); });
  const bool has_moov = any([](const TopAtom& a) { return is(a, "moov"); });
  const bool all_complete =
      std::all_of(taken.begin(), taken.end(), [](const TopAtom& a) { return a.status == AtomStatus::complete; });
  check.complete = !taken.empty() && all_complete && has_moov && has_mdat && check.structure_issue_count == 0;
  if (!check.complete) {
    const size_t before = check.issues.size();
    if (truncated) check.issues.emplace_back(kContainerTruncated);
    if (!has_mdat) check.issues.emplace_back(kMediaDataMissing);
    if (!has_moov) check.issues.emplace_back(kIndexMissing);
    if (!truncated && check.structure_issue_count > 0) check.issues.emplace_back(kContainerStructureIssues);
    // Ensures that an incomplete file carries at least one issue, as when moov and mdat are
    // present but another atom is neither complete nor truncated and no structure issue was
    // counted.
    if (check.issues.size() == before) check.issues.emplace_back(kContainerIncompleteIssue);
  }

  // The sample tables, when the index is whole; read lean when the tree was, and by
  // the parser whenever the lean reading gives up.
  if (!any([](const TopAtom& a) { return is(a, "moov") && a.status == AtomStatus::complete; })) return;
  // The lean table reading needs the flat index of a successful lean walk, hence the order of the
  // two conditions.
  if (!(lean && s.flat.tables(view, taken_count, kQuickTimeMaxSamples, s.tables))) {
    std::vector<Atom> tree;
    if (lean) tree = s.flat.tree(taken_count);
    // The report is filled only when the lean walk was not used, so it is read only in that case.
    // The tree is declared outside the choice because the span points into it until parsing ends.
    const std::span<const Atom> atoms = lean ? std::span<const Atom>(tree) : std::span<const Atom>(report->atoms).first(taken_count);
    auto parsed = sample_table::parse_sample_tables(view, atoms, kQuickTimeMaxSamples);
    // Tables cut off at the sample limit are not judged at all, since partial counts could pass
    // for missing samples or unindexed media.
    if (!parsed.ok() || parsed->sample_limit_reached) {
      check.notes.emplace_back(kSampleTablesNotInspected);
      s.flat.trim();
      return;
    }
    table_facts_of(*parsed, view.len(), s.tables);
  }
  s.flat.trim();
  check.sample_tables_inspected = true;
  if (s.tables.issues) check.notes.emplace_back(kSampleTableIssues);
  // Tables that were read but list no tracks still count as inspected; only the judgement is left
  // out.
  if (s.tables.tracks.empty()) {
    check.notes.emplace_back(kNoMediaTracks);
    return;
  }
  judge_tables(s.tables, taken, check);
}

QuickTimeCheck check_quicktime(const source::ReadAt& file) {
  QuickTimeChecker checker;
  QuickTimeCheck check;
  checker.check(file, check);
  return check;
}

QuickTimeCheck check_quicktime_with_parsers(const source::ReadAt& file) {
  QuickTimeChecker checker;
  // Must be set before the check, which then takes the parser for both the atoms and the tables.
  checker.state_->lean = false;
  QuickTimeCheck check;
  checker.check(file, check);
  return check;
}

}  // namespace file_catalog
