#include "engine/catalog/quicktime_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>

#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"

namespace file_catalog {

namespace {

using container::Atom;
using container::AtomStatus;

// The atom parser and the table readers ask for a few bytes at a time (every header, each
// table); one read of a block near them serves the next ones, so a check costs a few reads of
// the file rather than one per atom. A read costs mostly its system call, so the blocks are
// shaped for the usual layouts: the tail of a file (where cameras write the index) is read to
// its end in one piece; elsewhere a block starts small, since the first headers of a recording
// are followed by megabytes of media, and doubles while the parser keeps reading on from it
// (an index written first). Larger reads, and any read the block cannot serve whole, go to the
// view as asked, so a failing stretch fails exactly the reads that touch it.
class BlockReads final : public source::ReadAt {
 public:
  static constexpr uint64_t kFirstBlockBytes = 512;
  static constexpr uint64_t kBlockBytes = 65'536;

  explicit BlockReads(const source::ReadAt& view) : view_(view) {}

  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override {
    const uint64_t n = buffer.size();
    uint64_t end = 0;
    if (n == 0 || n > kBlockBytes / 8 || __builtin_add_overflow(offset, n, &end) || end > view_.len())
      return view_.read_exact_at(offset, buffer);
    if (!(held_ > 0 && offset >= start_ && end <= start_ + held_)) {
      const uint64_t left = view_.len() - offset;
      const bool reading_on = held_ > 0 && offset >= start_ && offset - start_ <= held_ + kBlockBytes;
      next_ = reading_on ? std::min(next_ * 2, kBlockBytes) : kFirstBlockBytes;
      const uint64_t length = left <= kBlockBytes ? left : std::max(next_, n);
      // Left uninitialised: every byte served was read first.
      if (!block_) block_ = std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes);
      if (!view_.read_exact_at(offset, std::span<uint8_t>(block_.get(), static_cast<size_t>(length))).ok()) {
        held_ = 0;
        return view_.read_exact_at(offset, buffer);
      }
      start_ = offset;
      held_ = length;
    }
    std::copy_n(block_.get() + (offset - start_), n, buffer.begin());
    return common::ok();
  }
  uint64_t len() const override { return view_.len(); }

 private:
  const source::ReadAt& view_;
  // The block is this reader's own bookkeeping; a check runs on one thread.
  mutable std::unique_ptr<uint8_t[]> block_;
  mutable uint64_t start_ = 0;
  mutable uint64_t held_ = 0;
  mutable uint64_t next_ = kFirstBlockBytes;
};

bool all_zero_type(const Atom& atom) {
  return std::all_of(atom.type.begin(), atom.type.end(), [](uint8_t b) { return b == 0; });
}

// Where the atoms end when everything after them is zero bytes, or nothing. Only the last
// 64 MiB are looked at: a longer run of zeros is not padding a camera or a copy leaves, and the
// parser's own issues then say what the tail is.
std::optional<uint64_t> zero_padding_start(const source::ReadAt& view, const Atom& last) {
  uint64_t end = 0;
  if (last.status == AtomStatus::complete) {
    if (__builtin_add_overflow(last.offset, last.observed_size, &end)) return std::nullopt;
  } else if (last.status == AtomStatus::extends_to_region_end && all_zero_type(last)) {
    end = last.offset;
  } else {
    return std::nullopt;
  }
  const uint64_t length = view.len();
  if (end == 0 || end >= length || length - end > kMaxTrailingZeroBytes) return std::nullopt;
  std::vector<uint8_t> piece(static_cast<size_t>(std::min(kTrailingZeroPiece, length - end)));
  for (uint64_t at = end; at < length;) {
    const uint64_t n = std::min<uint64_t>(piece.size(), length - at);
    const std::span<uint8_t> bytes(piece.data(), static_cast<size_t>(n));
    if (!view.read_exact_at(at, bytes).ok()) return std::nullopt;
    if (std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; })) return std::nullopt;
    at += n;
  }
  return end;
}

// Steps 5 to 8: what the sample tables say of the video and of where the samples lie.
void inspect_tables(const source::ReadAt& view, std::span<const Atom> atoms, QuickTimeCheck& check) {
  auto parsed = sample_table::parse_sample_tables(view, atoms, kQuickTimeMaxSamples);
  if (!parsed.ok() || parsed->sample_limit_reached) {
    check.notes.emplace_back(kSampleTablesNotInspected);
    return;
  }
  const sample_table::SampleTableReport& report = *parsed;
  check.sample_tables_inspected = true;
  if (!report.issues.empty()) check.notes.emplace_back(kSampleTableIssues);
  if (report.tracks.empty()) {
    check.notes.emplace_back(kNoMediaTracks);
    return;
  }

  const auto is_video = [](const sample_table::TrackSampleTable& t) { return t.handler_type == "vide"; };
  bool any_video = false, every_count = true, every_zero = true;
  uint64_t samples = 0;
  for (const auto& track : report.tracks) {
    if (!is_video(track)) continue;
    any_video = true;
    if (!track.declared_sample_count) {
      every_count = false;
      every_zero = false;
      continue;
    }
    if (*track.declared_sample_count != 0) every_zero = false;
    if (__builtin_add_overflow(samples, *track.declared_sample_count, &samples)) samples = UINT64_MAX;
    if (track.media_duration_seconds) {
      if (auto ms = duration_ms_of_seconds(*track.media_duration_seconds))
        check.video_duration_ms = std::max(check.video_duration_ms.value_or(0), *ms);
    }
  }
  if (any_video) {
    if (every_count) check.indexed_video_samples = samples;
    // A fragmented movie indexes its samples in its fragments, so an empty track is expected.
    const bool fragmented =
        container::contains_atom_type(atoms, "mvex") || container::contains_atom_type(atoms, "moof");
    if (!fragmented && every_zero) check.issues.emplace_back(kNoIndexedVideoSamples);
  }

  // Step 7: sound and picture samples outside the file or the media matter; those of other
  // tracks (timecode, notes) only get a note.
  const uint64_t length = view.len();
  uint64_t outside_file = 0, outside_media = 0, auxiliary = 0;
  for (const auto& track : report.tracks) {
    uint64_t file = track.samples_outside_file;
    for (const auto& chunk : track.compact_chunks)
      if (!chunk.total_size && chunk.offset >= length) ++file;
    const bool main = track.handler_type == "vide" || track.handler_type == "soun";
    uint64_t& into_file = main ? outside_file : auxiliary;
    uint64_t& into_media = main ? outside_media : auxiliary;
    if (__builtin_add_overflow(into_file, file, &into_file)) into_file = UINT64_MAX;
    if (__builtin_add_overflow(into_media, track.samples_outside_mdat, &into_media)) into_media = UINT64_MAX;
  }
  if (outside_file > 0)
    check.issues.emplace_back(kSamplesOutsideFile);
  else if (outside_media > 0)
    check.issues.emplace_back(kSamplesOutsideMediaData);
  if (auxiliary > 0) check.notes.emplace_back(kAuxiliarySamplesOutsideMediaData);

  // Step 8: media after the last indexed chunk of a BRAW recording is frames the index lost.
  if (std::none_of(report.tracks.begin(), report.tracks.end(), [](const auto& t) { return t.is_braw_video; }))
    return;
  struct Range {
    uint64_t start = 0, end = 0;
  };
  std::vector<Range> media;
  for (const Atom& atom : atoms) {
    if (!container::has_type(atom, "mdat")) continue;
    Range r;
    if (__builtin_add_overflow(atom.offset, uint64_t{atom.header_size}, &r.start) ||
        __builtin_add_overflow(atom.offset, atom.observed_size, &r.end) || r.end < r.start)
      continue;
    media.push_back(r);
  }
  if (media.empty()) return;
  std::optional<uint64_t> indexed_end;
  for (const auto& track : report.tracks) {
    for (const auto& chunk : track.compact_chunks) {
      uint64_t end = 0;
      if (!chunk.total_size || __builtin_add_overflow(chunk.offset, *chunk.total_size, &end)) continue;
      indexed_end = std::max(indexed_end.value_or(0), end);
    }
  }
  uint64_t unindexed = 0;
  const auto add = [&](uint64_t n) {
    if (__builtin_add_overflow(unindexed, n, &unindexed)) unindexed = UINT64_MAX;
  };
  if (!indexed_end) {
    for (const Range& r : media) add(r.end - r.start);
  } else {
    size_t k = 0;
    while (k < media.size() && !(media[k].start < *indexed_end && media[k].end >= *indexed_end)) ++k;
    if (k == media.size()) return;
    add(media[k].end - *indexed_end);
    for (size_t later = k + 1; later < media.size(); ++later) add(media[later].end - media[later].start);
  }
  check.unindexed_media_bytes = unindexed;

  std::optional<uint64_t> smallest;
  for (const auto& track : report.tracks) {
    if (!track.is_braw_video) continue;
    for (const auto& sample : track.samples)
      if (sample.size != 0) smallest = std::min<uint64_t>(smallest.value_or(UINT64_MAX), sample.size);
  }
  if (smallest && unindexed >= std::max(*smallest, kUnindexedMediaThreshold))
    check.issues.emplace_back(kMediaPartiallyIndexed);
}

}  // namespace

std::optional<uint64_t> duration_ms_of_seconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return std::nullopt;
  const double ms = std::ceil(seconds * 1000.0);
  if (!(ms < static_cast<double>(kMaxDurationMs))) return kMaxDurationMs;
  return static_cast<uint64_t>(ms);
}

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
  return ms >= kMaxDurationMs ? kMaxDurationMs : static_cast<uint64_t>(ms);
}

bool quicktime_family_extension(std::string_view extension) {
  static constexpr std::array<std::string_view, 11> kFamily = {"mov", "mp4", "m4v", "m4a",  "3gp", "crm",
                                                               "cr3", "nev", "braw", "heic", "heif"};
  return std::find(kFamily.begin(), kFamily.end(), extension) != kFamily.end();
}

QuickTimeCheck check_quicktime(const source::ReadAt& file) {
  const BlockReads view(file);
  QuickTimeCheck check;
  auto parsed = container::parse_atoms(view, kQuickTimeMaxDepth, kQuickTimeMaxAtoms);
  if (!parsed.ok()) {
    check.issues.emplace_back(kContainerUnparsed);
    return check;
  }
  check.parsed = true;
  const container::AtomReport& report = *parsed;

  std::span<const Atom> taken(report.atoms);
  check.structure_issue_count = report.issues.size();
  if (!report.atoms.empty()) {
    if (auto end = zero_padding_start(view, report.atoms.back())) {
      check.notes.emplace_back(kTrailingZeroPadding);
      check.trailing_zero_bytes = view.len() - *end;
      size_t before = 0;
      while (before < report.atoms.size() && report.atoms[before].offset < *end) ++before;
      taken = taken.first(before);
      check.structure_issue_count = static_cast<uint64_t>(std::count_if(
          report.issues.begin(), report.issues.end(), [&](const auto& i) { return i.offset < *end; }));
    }
  }
  for (const Atom& atom : taken) check.top_level_atoms.push_back(container::atom_type(atom));

  const auto any = [&](auto&& pred) { return std::any_of(taken.begin(), taken.end(), pred); };
  const bool truncated = any([](const Atom& a) { return a.status == AtomStatus::truncated; });
  const bool has_mdat = any([](const Atom& a) { return container::has_type(a, "mdat"); });
  const bool has_moov = any([](const Atom& a) { return container::has_type(a, "moov"); });
  const bool all_complete =
      std::all_of(taken.begin(), taken.end(), [](const Atom& a) { return a.status == AtomStatus::complete; });
  check.complete = !taken.empty() && all_complete && has_moov && has_mdat && check.structure_issue_count == 0;
  if (!check.complete) {
    const size_t before = check.issues.size();
    if (truncated) check.issues.emplace_back(kContainerTruncated);
    if (!has_mdat) check.issues.emplace_back(kMediaDataMissing);
    if (!has_moov) check.issues.emplace_back(kIndexMissing);
    if (!truncated && check.structure_issue_count > 0) check.issues.emplace_back(kContainerStructureIssues);
    if (check.issues.size() == before) check.issues.emplace_back(kContainerIncompleteIssue);
  }

  const bool whole_index = any(
      [](const Atom& a) { return container::has_type(a, "moov") && a.status == AtomStatus::complete; });
  if (whole_index) inspect_tables(view, taken, check);
  return check;
}

}  // namespace file_catalog
