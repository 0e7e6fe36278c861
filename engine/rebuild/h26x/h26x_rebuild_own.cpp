// The rebuild of an H.264/H.265 recording whose own index still reads: every indexed picture is
// judged, the ones that still decode and are not built on a lost one are kept, and the index is
// written again around them with the recording's other tracks (sound, timecode, metadata), or
// the picture track alone when the movie index cannot be carried.
//
// Timing stays as recorded: a kept picture lasts until the next kept one, so the picture before
// a loss is held for exactly as long as the index says the lost pictures took. Every sum and
// product of index values is taken in 128 bits: a hostile index may state any duration.
#include <algorithm>
#include <numeric>

#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/sources/source.h"

namespace h26x_rebuild {

// Anything that is not H.265 counts as H.264, so a codec added to the configuration would be
// walked by the H.264 rules until this changes.
PictureCodec codec_of(const h26x::Configuration& configuration) {
  return configuration.codec == h26x::Codec::h265 ? PictureCodec::h265 : PictureCodec::h264;
}

// The first sequence set speaks for the whole recording, though a configuration may hold several.
// Without one the size is 0 by 0, which callers receive as it is.
std::pair<uint32_t, uint32_t> picture_size(const h26x::Configuration& configuration) {
  if (configuration.codec == h26x::Codec::h265) {
    if (configuration.hevc_sequence_sets.empty()) return {0, 0};
    return {configuration.hevc_sequence_sets.front().width, configuration.hevc_sequence_sets.front().height};
  }
  if (configuration.sequence_sets.empty()) return {0, 0};
  return {configuration.sequence_sets.front().width, configuration.sequence_sets.front().height};
}

namespace {

using common::Error;
using common::ErrorKind;
using Kind = SampleSummary::Kind;
using u128 = unsigned __int128;

Error too_long() { return Error("a gap is longer than an index can state", ErrorKind::invalid_input); }

// Each entry is a big-endian 32-bit word, as a movie file stores numbers: the bytes 00 01 00 00
// become 0x00010000. The widening to uint32_t comes before the shift, so a high first byte is not
// shifted into a sign bit.
std::array<uint32_t, 9> matrix_of(const std::array<uint8_t, 36>& bytes) {
  std::array<uint32_t, 9> m{};
  for (size_t k = 0; k < 9; ++k) {
    m[k] = uint32_t{bytes[4 * k]} << 24 | uint32_t{bytes[4 * k + 1]} << 16 | uint32_t{bytes[4 * k + 2]} << 8 |
           uint32_t{bytes[4 * k + 3]};
  }
  return m;
}

// Composition offsets are stored as 32 bits; a version 1 table holds them signed.
int64_t signed_offset(uint32_t value) { return static_cast<int32_t>(value); }

// Decoding times of every sample (the sum of the durations before it), and the whole track's.
struct DecodeTimes {
  // In units of the track's timescale, by sample number: durations 10, 10, 20 give 0, 10, 20 here
  // and a total of 40.
  std::vector<uint64_t> at;
  uint64_t total = 0;
};
DecodeTimes decode_times(const PictureTrack& track) {
  // At most 4,000,000 samples of 32-bit durations: the sums stay far below 2^64.
  DecodeTimes times;
  times.at.reserve(track.durations.size());
  uint64_t sum = 0;
  for (uint32_t d : track.durations) {
    times.at.push_back(sum);
    sum += d;
  }
  times.total = sum;
  return times;
}

// Rounds down: 1001 units at a timescale of 30000 are 33 ms. A timescale of zero gives 0 instead
// of a division by zero, and a result past 64 bits is held at the largest value.
uint64_t ms_of(u128 units, uint32_t timescale) {
  if (timescale == 0) return 0;
  const u128 ms = units * 1000 / timescale;
  return ms > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(ms);
}

// Run-length coding: a value equal to the last run's lengthens it (up to 2^32 - 1 samples).
void append_run(std::vector<prores_rebuild::TimingRun>& runs, uint32_t delta) {
  // Only the last run is compared, since runs must stay in sample order: 10, 10, 30, 10 become {2,
  // 10}, {1, 30}, {1, 10}. A full run is followed by a new one with the same value, so the count
  // does not wrap.
  if (!runs.empty() && runs.back().sample_delta == delta && runs.back().sample_count < UINT32_MAX) {
    ++runs.back().sample_count;
    return;
  }
  runs.push_back({1, delta});
}
void append_run(std::vector<prores_rebuild::CompositionRun>& runs, uint32_t offset) {
  if (!runs.empty() && runs.back().offset == offset && runs.back().sample_count < UINT32_MAX) {
    ++runs.back().sample_count;
    return;
  }
  runs.push_back({1, offset});
}

// The walk of step 5: which whole pictures are kept.
class Keeper {
 public:
  // Holds the track, the judgements and the lost marks by reference, so all three must outlive it.
  Keeper(const PictureTrack& track, std::span<const SampleSummary> judged, const std::vector<bool>& lost)
      : track_(track), judged_(judged), lost_(lost), codec_(codec_of(track.configuration)) {
    // Picture order is counted for H.264 alone. With no counter, h264_leading() answers no for
    // every H.265 picture, whose leading pictures are told by is_rasl() instead.
    if (codec_ == PictureCodec::h264) order_.emplace(track.configuration);
  }

  // Walks the samples in decoding order, each decision resting on the state left by those before,
  // so a Keeper serves one run. Each sample ends up in exactly one place: missing, damaged,
  // dependent or kept.
  void run(OwnIndexPlan& plan) {
    for (uint64_t i = 0; i < judged_.size(); ++i) {
      const SampleSummary& j = judged_[i];
      if (j.kind == Kind::missing) {
        ++plan.pictures.missing;
        passed(i, false);
        continue;
      }
      // A whole picture marked lost is counted as damaged: it decoded, but the bytes behind it did
      // not, so its own tail is in doubt.
      if (j.kind == Kind::damaged || lost_[i]) {
        ++plan.pictures.damaged;
        passed(i, false);
        continue;
      }
      bool leading = false;
      // keep() must run before the state below is reset, because it compares the picture with the
      // previous kept one and with what was passed over since.
      if (keep(i, leading)) {
        plan.kept.push_back(i);
        last_kept_ = i;
        lost_since_ = false;
        between_ = 0;
        sync_between_ = false;
      } else {
        ++plan.pictures.dependent;
        passed(i, leading);
      }
    }
  }

 private:
  void passed(uint64_t i, bool leading) {
    // Leading pictures of a restart are built on what came before it, never on what follows:
    // leaving them out costs the pictures after them nothing.
    if (!leading) lost_since_ = true;
    ++between_;
    // A track without a sync table holds nothing but sync samples, so there any picture passed
    // over sets this and frame numbers can no longer bridge a loss.
    if (!track_.sync || (*track_.sync)[i]) sync_between_ = true;
  }

  // The order of the tests matters. Nothing is kept until decoding can begin; then leading
  // pictures are dropped even if nothing else was lost; then an unbroken run is kept whole. Only
  // after a loss must a picture be a restart or prove itself by its frame number.
  bool keep(uint64_t i, bool& leading) {
    const h26x::SampleAssessment& a = judged_[i].assessment;
    const bool begins = decoding_can_begin_at(a, codec_);
    bool keep = false;
    bool restart = false;
    if (!last_kept_) {
      keep = restart = begins;
    } else if (leading_undecodable_ && is_rasl(a, codec_)) {
      leading = true;
    } else if (!lost_since_) {
      keep = true;
    } else if (begins) {
      keep = restart = true;
    } else {
      keep = frame_number_follows(a);
    }
    // Runs after the choice above, as a picture in an unbroken run may still be shown before the
    // recovery point it follows. Marking it leading keeps lost_since_ unset, so the pictures after
    // it are not dropped too.
    if (keep && !restart && h264_leading(a)) {
      keep = false;
      leading = true;
    }
    // Set only at a kept picture where decoding can begin, and it stands until the next such
    // picture: the leading pictures that follow in decoding order are tested against it.
    if (keep && begins) leading_undecodable_ = leaves_leading_undecodable(a, codec_, restart);
    // Only kept pictures advance the count this way, so it follows the run as a decoder of the new
    // recording would meet it.
    if (keep && order_) {
      const int64_t count = order_->next(a, restart || a.idr);
      if (restart || a.idr) {
        recovery_count_.reset();
        // An IDR clears the mark and sets none, since no picture after it in decoding order is
        // shown before it. Only a restart at another kind of picture leaves a count to compare
        // with.
        if (restart && !a.idr) recovery_count_ = count;
      }
    }
    return keep;
  }

  // H.264 decoding begun again at a recovery point cannot decode the pictures shown before it:
  // later in decoding order, with a lower picture order count in its run.
  bool h264_leading(const h26x::SampleAssessment& a) {
    if (!recovery_count_ || !order_ || a.idr) return false;
    // With a recovery point at count 8, following pictures at 4 and 6 are leading and left out,
    // while one at 16 stays. The count is asked for here before the decision, and again in keep()
    // once the picture is kept.
    return order_->next(a, false, false) < *recovery_count_;
  }

  // After a loss, a picture that is no restart is kept only when nothing lost was a sync sample
  // and its frame number continues the last kept picture's: nothing it is built on was lost.
  bool frame_number_follows(const h26x::SampleAssessment& a) const {
    // H.265 has no frame number, so after a loss it waits for a picture decoding can begin at.
    if (codec_ != PictureCodec::h264 || sync_between_) return false;
    const auto sets = track_.configuration.sets_of(a.first_slice.picture_set_id);
    // Where gaps are allowed, a stream may skip numbers by design, so the numbers are not taken as
    // proof.
    if (!sets || sets->sequence->gaps_in_frame_num_allowed) return false;
    // Frame numbers wrap: with 4 bits, 16 lost reference pictures after number 3 bring the next
    // one to 4, as if nothing were gone. A loss that long proves nothing.
    if (between_ >= (uint64_t{1} << sets->sequence->frame_num_bits)) return false;
    // last_kept_ has a value here, because keep() comes this far only after a first picture was
    // kept.
    const h26x::SampleAssessment& before = judged_[*last_kept_].assessment;
    const uint32_t frame = before.first_slice.frame_num;
    // The number moves on only after a reference picture. After a non-reference picture numbered 5
    // the next is 5 as well; after a reference picture numbered 5 it is 6, and with 4 bits 15 is
    // followed by 0. So losing one non-reference picture costs only that picture.
    if (before.reference != h26x::Reference::yes) return a.first_slice.frame_num == frame;
    const auto before_sets = track_.configuration.sets_of(before.first_slice.picture_set_id);
    // 16 bits is the widest frame number H.264 permits, used when the earlier picture's sets
    // cannot be found.
    const uint32_t bits = before_sets ? before_sets->sequence->frame_num_bits : 16;
    return a.first_slice.frame_num == (uint64_t{frame} + 1) % (uint64_t{1} << bits);
  }

  const PictureTrack& track_;
  std::span<const SampleSummary> judged_;
  const std::vector<bool>& lost_;
  PictureCodec codec_;
  std::optional<PictureOrderCounter> order_;
  std::optional<int64_t> recovery_count_;
  // Sample number of the last kept picture; empty until decoding has begun for the first time.
  std::optional<uint64_t> last_kept_;
  // True once a picture other than a leading one was passed over since the last kept one.
  bool lost_since_ = false;
  bool leading_undecodable_ = false;
  bool sync_between_ = false;
  // Pictures passed over since the last kept one, leading ones included.
  uint64_t between_ = 0;
};

}  // namespace

// Sample offsets count from the start of the region, while the positions in the result count from
// the start of the source. A sample that does not fit the region is missing; one that fits but
// does not decode is damaged.
common::Result<SampleSummary> judge_sample(const prores_rebuild::Region& region, const Sample& sample,
                                           const h26x::Configuration& configuration, Bytes& buffer) {
  uint64_t end = 0;
  if (__builtin_add_overflow(sample.offset, sample.size, &end) || end > region.length) return SampleSummary::missing();
  const uint64_t at = region.base + sample.offset;
  // Judged without reading: an empty sample has nothing to decode, and the size limit keeps an
  // index entry from dictating the size of the buffer.
  if (sample.size == 0 || sample.size > kMaxSampleBytes) return SampleSummary::damaged(at, true);
  // The buffer only grows and is shared between calls. The span below is cut to this sample, so
  // bytes left from a longer one are not taken for its own.
  if (buffer.size() < sample.size) buffer.resize(static_cast<size_t>(sample.size));
  const std::span<uint8_t> bytes(buffer.data(), static_cast<size_t>(sample.size));
  // A failed read is an error of the source, not damage to the picture, so it ends the rebuild
  // instead of being counted.
  if (auto read = region.read_exact_at(sample.offset, bytes); !read.ok())
    return std::move(read).error().context("reading a picture at 0x" + source::hex_offset(at));
  const h26x::SampleAssessment a = h26x::assess_sample(bytes, configuration, false);
  if (!a.rejected && a.slices > 0) return SampleSummary::whole(a);
  // Damage counts from the first byte when no slice was found or the check stopped at once.
  // Otherwise it starts where the check stopped: a sample at 0x1000 that stops at 0x200 is damaged
  // from 0x1200.
  const bool first = a.slices == 0 || a.stop_offset == 0;
  return SampleSummary::damaged(first ? at : at + a.stop_offset, first);
}

// An empty result means the index lists too little that decodes to be used; a Failure means there
// is nothing to rebuild or the plan cannot be stated.
common::Result<std::optional<OwnIndexPlan>, Failure> plan_own_index(const PictureTrack& track,
                                                                    std::span<const SampleSummary> judged,
                                                                    uint64_t base, uint64_t end,
                                                                    bool only_if_damaged) {
  const size_t n = judged.size();
  // Everything below uses one sample number for all these lists, so their lengths must agree
  // first.
  if (n != track.samples.size() || n != track.durations.size() || n != track.composition_offsets.size())
    return Failure(Error("the judged samples are not the track's", ErrorKind::invalid_input));
  // Step 2: the index is used when enough of what it lists still decodes.
  uint64_t whole = 0, present = 0;
  for (const SampleSummary& j : judged) {
    if (j.kind == Kind::whole) ++whole;
    if (j.kind != Kind::missing) ++present;
  }
  // Sixteen whole pictures are enough whatever the rest. Below that, half of those present must be
  // whole: 7 of 14 pass, 7 of 15 do not. Missing samples are left out of the count, so a recording
  // cut short is not refused for its lost end.
  if (whole == 0 || (whole < 16 && 2 * whole < present)) return std::optional<OwnIndexPlan>();
  if (only_if_damaged && whole == n) return Failure(NothingToRebuild::whole);

  // Step 4: a whole sample right before one damaged from its first byte may be where the lost
  // bytes began.
  std::vector<uint64_t> by_offset(n);
  std::iota(by_offset.begin(), by_offset.end(), uint64_t{0});
  // Neighbours in the file are what matter here, and decoding order need not be file order. The
  // stable sort keeps samples with equal offsets in index order.
  std::stable_sort(by_offset.begin(), by_offset.end(),
                   [&](uint64_t a, uint64_t b) { return track.samples[a].offset < track.samples[b].offset; });
  std::vector<bool> lost(n, false);
  for (size_t k = 0; k + 1 < n; ++k) {
    const SampleSummary& next = judged[by_offset[k + 1]];
    if (judged[by_offset[k]].kind == Kind::whole && next.kind == Kind::damaged && next.from_first_byte)
      lost[by_offset[k]] = true;
  }

  OwnIndexPlan plan;
  plan.pictures.found = n;
  Keeper(track, judged, lost).run(plan);
  // Possible even with whole pictures present, when decoding can begin at none of them.
  if (plan.kept.empty()) return Failure(NothingToRebuild::no_pictures);
  plan.pictures.recorded = plan.kept.size();

  // Step 7: each kept picture lasts until the next kept one.
  const DecodeTimes times = decode_times(track);
  plan.track_duration = times.total;
  bool any_offset = false;
  uint64_t key = 0;
  std::vector<uint32_t> sync;
  for (size_t k = 0; k < plan.kept.size(); ++k) {
    const uint64_t i = plan.kept[k];
    const uint64_t until = k + 1 < plan.kept.size() ? times.at[plan.kept[k + 1]] : times.total;
    // With decoding times 0, 10, 20, 30 and a total of 40, keeping samples 0 and 3 gives durations
    // 30 and 10. Decoding times of kept pictures stay the same distance apart, so their
    // composition offsets are carried unchanged.
    const uint64_t duration = until - times.at[i];
    if (duration > UINT32_MAX) return Failure(too_long());
    append_run(plan.runs, static_cast<uint32_t>(duration));
    append_run(plan.offsets, track.composition_offsets[i]);
    any_offset = any_offset || track.composition_offsets[i] != 0;
    const h26x::SampleAssessment& a = judged[i].assessment;
    // Both must agree: the bytes show a picture that stands alone and the index, where it has a
    // sync table, marks it.
    if ((a.idr || a.all_intra) && (!track.sync || (*track.sync)[i])) {
      ++key;
      // Sync samples are numbered from 1, and by place in the new track, not in the recording.
      sync.push_back(static_cast<uint32_t>(k + 1));
    }
  }
  if (!any_offset) plan.offsets.clear();
  plan.pictures.key_pictures = key;
  // Left unset when every kept picture is a key picture, as a track without a sync table says just
  // that. An empty list is different: it says that none is.
  if (key != plan.kept.size()) plan.sync = std::move(sync);

  // Step 8: every gap, exact, held for the time the index gives it.
  const auto held = [&](uint64_t from, uint64_t to) {  // samples [from, to)
    const uint64_t until = to < n ? times.at[to] : times.total;
    return ms_of(until - times.at[from], track.timescale);
  };
  const auto at = [&](uint64_t i) { return base + track.samples[i].offset; };
  const auto end_of = [&](uint64_t i) { return at(i) + track.samples[i].size; };
  // No picture stands before this gap to be held, so it names none and its held time is 0.
  if (plan.kept.front() > 0) plan.gaps.push_back({std::nullopt, base, std::max(base, at(plan.kept.front())),
                                                  plan.kept.front(), true, 0});
  for (size_t k = 0; k < plan.kept.size(); ++k) {
    const uint64_t i = plan.kept[k];
    const uint64_t next = k + 1 < plan.kept.size() ? plan.kept[k + 1] : n;
    if (next == i + 1) continue;
    // A kept picture lies wholly in the stretch, so its end does not wrap.
    const uint64_t from = end_of(i);
    // The next kept picture may lie earlier in the file than this one; the range is then empty
    // instead of running backwards.
    const uint64_t to = next < n ? std::max(from, at(next)) : std::max(from, end);
    // If samples 5, 6 and 7 are lost after 4, the gap counts 3 pictures; at 1001 units each and a
    // timescale of 30000 they are held for 100 ms.
    plan.gaps.push_back({k, from, to, next - i - 1, true, held(i + 1, next)});
  }

  // The damaged ranges, in offset order.
  uint64_t last_whole_end = base;
  // Where the damaged range being walked began, while `in_damage`.
  bool in_damage = false;
  uint64_t damage_start = 0;
  for (uint64_t i : by_offset) {
    const SampleSummary& j = judged[i];
    // The judgement decides here, not whether the picture was kept: a whole picture left out as
    // dependent still ends a damaged range. Missing samples neither open nor close one.
    if (j.kind == Kind::whole) {
      if (in_damage) plan.damaged.push_back({damage_start, std::max(damage_start, at(i))});
      in_damage = false;
      last_whole_end = end_of(i);
    } else if (j.kind == Kind::damaged && !in_damage) {
      in_damage = true;
      // Damage from the first byte may have begun before the sample, so the range reaches back to
      // the end of the last whole picture and takes in any sound between them. Damage inside a
      // sample starts where its check stopped.
      damage_start = j.from_first_byte ? last_whole_end : j.damage_from;
    }
  }
  if (in_damage) plan.damaged.push_back({damage_start, std::max(damage_start, end)});
  return std::optional<OwnIndexPlan>(std::move(plan));
}

// Moves the start of play when the first pictures are lost, so that the remaining ones keep their
// place against the other tracks. It is empty when the first picture is kept or the recording's
// edits have a shape not handled below.
common::Result<std::optional<quicktime_index::Edit>> own_edit(const PictureTrack& track, const OwnIndexPlan& plan,
                                                              std::optional<uint32_t> movie_timescale) {
  using Edit = std::optional<quicktime_index::Edit>;
  if (plan.kept.empty() || plan.kept.front() == 0 || !track.edits || !movie_timescale || *movie_timescale == 0 ||
      track.timescale == 0)
    return Edit();
  const auto& edits = *track.edits;
  const DecodeTimes times = decode_times(track);
  // Converts track units to movie units, rounded to the nearest: 1001 units at 30000 become 20 at
  // a movie timescale of 600.
  const auto to_movie = [&](u128 value) { return (track.timescale / 2 + value * *movie_timescale) / track.timescale; };
  u128 lead = 0, played_end = 0;
  __int128 media = 0;
  if (edits.empty()) {
    played_end = to_movie(times.total);
  } else if (edits.size() == 1 && edits[0].media_time >= 0) {
    media = edits[0].media_time;
    played_end = edits[0].segment_duration;
  } else if (edits.size() == 2 && edits[0].media_time == -1 && edits[1].media_time >= 0) {
    // An entry with media time -1 is an empty edit, a wait before the track plays. Its length is
    // already in movie units, unlike media_time, which is in the track's.
    lead = edits[0].segment_duration;
    media = edits[1].media_time;
    played_end = lead + edits[1].segment_duration;
  } else {
    return Edit();
  }
  // The earliest presentation of a kept picture, in the recording's own media time.
  __int128 earliest = 0;
  bool first = true;
  // All kept pictures are looked at, because composition offsets can make a later one in decoding
  // order the first to be shown.
  for (uint64_t i : plan.kept) {
    const __int128 shown = static_cast<__int128>(times.at[i]) + signed_offset(track.composition_offsets[i]);
    if (first || shown < earliest) earliest = shown;
    first = false;
  }
  // With both timescales 600, play from media time 0 to 6000 and a first kept picture shown at
  // 1200, the lead becomes 1200 and the duration below 4800: the end of play does not move.
  if (earliest > media) lead += to_movie(static_cast<u128>(earliest - media));
  // The first kept picture decodes at 0 in the new track, so its old decoding time is taken off.
  const __int128 start = earliest - static_cast<__int128>(times.at[plan.kept.front()]);
  if (lead > UINT64_MAX || start > static_cast<__int128>(UINT64_MAX)) return too_long();
  quicktime_index::Edit edit;
  edit.lead = static_cast<uint64_t>(lead);
  edit.start = start > 0 ? static_cast<uint64_t>(start) : 0;
  const u128 duration = played_end > lead ? played_end - lead : 0;
  if (duration > UINT64_MAX) return too_long();
  edit.duration = static_cast<uint64_t>(duration);
  return Edit(edit);
}

PictureDescription description_of_track(const PictureTrack& track, DescriptionBasis basis) {
  PictureDescription d;
  d.sample_entry = track.entry;
  d.configuration = track.configuration;
  std::tie(d.width, d.height) = picture_size(track.configuration);
  if (track.has_size) d.display_size = std::pair{track.width, track.height};
  if (track.has_matrix) d.matrix = matrix_of(track.matrix);
  d.rate_numerator = track.timescale;
  // The rate is the timescale over the common duration, for example 30000 over 1001.
  d.rate_denominator = track.common_duration;
  d.rate_from_index = true;
  d.byte_stream = false;
  d.codec = codec_of(track.configuration);
  d.description_basis = basis;
  return d;
}

common::Result<std::optional<RebuildSummary>, Failure> rebuild_own_index(const source::ReadAt& source,
                                                                         const PictureTrack& track,
                                                                         const RebuildArguments& arguments,
                                                                         output::Sink& output,
                                                                         const prores_rebuild::Progress& progress) {
  const prores_rebuild::Region region(source, arguments.start, arguments.end - arguments.start);
  std::vector<SampleSummary> judged;
  judged.reserve(track.samples.size());
  {
    Bytes buffer;
    for (const Sample& s : track.samples) judged.push_back(TRY(judge_sample(region, s, track.configuration, buffer)));
  }
  auto planned = TRY(plan_own_index(track, judged, arguments.start, arguments.end, arguments.only_if_damaged));
  if (!planned) return std::optional<RebuildSummary>();
  OwnIndexPlan& plan = *planned;
  judged = {};

  std::vector<prores_rebuild::PlannedSample> samples;
  std::vector<uint64_t> positions;
  samples.reserve(plan.kept.size());
  positions.reserve(plan.kept.size());
  for (uint64_t i : plan.kept) {
    const Sample& s = track.samples[i];
    // A sample is planned as a range of the source, not as bytes in memory; the writer gets
    // absolute positions.
    samples.push_back({std::nullopt, {prores_rebuild::Piece::source(arguments.start + s.offset, s.size)}, s.size});
    positions.push_back(arguments.start + s.offset);
  }

  std::optional<quicktime_index::MovieIndex> index;
  {
    std::vector<uint64_t> offsets;
    offsets.reserve(track.samples.size());
    // Every sample of the track is listed, lost ones too, and relative to the region, unlike the
    // positions above.
    for (const Sample& s : track.samples) offsets.push_back(s.offset);
    auto read = quicktime_index::MovieIndex::read(region, track.trak_offset, offsets);
    // A movie index that does not read is no error: index stays empty and the picture track is
    // written alone.
    if (read.ok() && *read) index = std::move(**read);
  }

  RebuildSummary summary;
  prores_rebuild::Written written;
  if (index) {
    quicktime_index::Retimed retimed;
    retimed.edit = TRY(own_edit(track, plan, index->timescale));
    retimed.runs = plan.runs;
    retimed.offsets = plan.offsets;
    retimed.sync = plan.sync;
    written = TRY(prores_rebuild::write_with_other_tracks(region, samples, positions, plan.damaged, *index, retimed,
                                                          arguments.max_output_bytes, output, progress));
  } else {
    prores_rebuild::WrittenVideo video;
    video.sample_entry = track.entry;
    video.runs = plan.runs;
    video.offsets = plan.offsets;
    if (track.has_size) {
      video.width = track.width;
      video.height = track.height;
    } else {
      const auto [w, h] = picture_size(track.configuration);
      // Track sizes are 16.16 fixed point, so 1920 becomes 0x07800000. The cap at 0xFFFF keeps the
      // shift within 32 bits.
      video.width = std::min<uint32_t>(w, 0xFFFF) << 16;
      video.height = std::min<uint32_t>(h, 0xFFFF) << 16;
    }
    if (track.has_matrix) video.matrix = matrix_of(track.matrix);
    video.sync = plan.sync;
    video.timescale = track.timescale;
    video.frame_duration = track.common_duration;
    // The earliest presentation of a kept picture in the new track.
    const DecodeTimes times = decode_times(track);
    const uint64_t first = times.at[plan.kept.front()];
    __int128 earliest = 0;
    for (size_t k = 0; k < plan.kept.size(); ++k) {
      const uint64_t i = plan.kept[k];
      const __int128 shown = static_cast<__int128>(times.at[i] - first) + signed_offset(track.composition_offsets[i]);
      if (k == 0 || shown < earliest) earliest = shown;
    }
    // Play starts at the first picture shown, so an offset shared by all pictures adds no wait at
    // the start. A value that does not fit the field becomes 0.
    video.media_start = earliest < 0 || earliest > UINT32_MAX ? 0 : static_cast<uint32_t>(earliest);
    written = TRY(prores_rebuild::write_recording_with_sound(source, samples, video, {}, arguments.max_output_bytes,
                                                             output, progress));
  }

  summary.codec = codec_of(track.configuration);
  std::tie(summary.width, summary.height) = picture_size(track.configuration);
  summary.description_basis = DescriptionBasis::own_index;
  summary.order_basis = prores_rebuild::OrderBasis::own_index;
  summary.frame_rate = {track.timescale, track.common_duration, RateBasis::own_index};
  summary.frame_timing = prores_rebuild::FrameTiming::as_recorded;
  summary.pictures = plan.pictures;
  summary.gaps = std::move(plan.gaps);
  summary.output.size_bytes = written.size;
  summary.output.sha256 = written.sha256;
  summary.output.frame_count = plan.kept.size();
  summary.output.duration_ms = ms_of(plan.track_duration, track.timescale);
  // Gathered before the track list is moved into the summary below; after that, written no longer
  // holds it.
  bool silenced = false, suspect = false;
  for (const auto& t : written.other_tracks) {
    silenced = silenced || t.silenced_bytes > 0;
    suspect = suspect || t.suspect_bytes > 0;
  }
  summary.other_tracks = std::move(written.other_tracks);
  for (const auto& t : summary.other_tracks)
    if (auto note = prores_rebuild::dropped_note(t)) summary.limitations.push_back(std::move(*note));
  if (!index) {
    summary.limitations.emplace_back(
        "Sound and timecode between the pictures are not carried over: the recording's own index could not be "
        "written again.");
  }
  if (silenced) {
    summary.limitations.emplace_back(
        "Sound that lay in a stretch the recording lost is silent. Where such a stretch ended between two pictures "
        "cannot be told: sound up to the next picture that is whole is silent with it.");
  }
  if (suspect) {
    summary.limitations.emplace_back(
        "Compressed sound, timecode and metadata are carried as they lie: what of them lay in a stretch the "
        "recording lost may not read.");
  }
  summary.limitations.emplace_back(
      "Pictures are built on the pictures before them: a picture that is lost takes with it every picture up to the "
      "next one decoding can begin at. The picture before stays on screen for as long.");
  summary.limitations.emplace_back(
      "Bytes of another file inside one picture, that leave the start of every unit whole, are not seen.");
  return std::optional<RebuildSummary>(std::move(summary));
}

}  // namespace h26x_rebuild
