// The end of an MXF reading: what the recording is, the pictures checked and thinned, a lent
// description tested against the damaged recording, the frame each package stood on (from
// continuity counts, steps between packages and sound placed by partitions), timecodes, and the
// `Recording` or `Laid` handed to the rebuilds.
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/rebuild/mxf/mxf_pictures_internal.h"

namespace mxf_pictures {

using common::Result;
using h26x_rebuild::FoundPicture;

namespace {

// Positions are only ever subtracted from one another, so the origin is arbitrary; starting at
// 2^32 leaves room to count backwards from the first continuity count without going below zero.
constexpr uint64_t kFirstPosition = uint64_t{1} << 32;

// One entry per package, at the same index as in `packages_`. `position` comes from continuity
// counts and has an arbitrary origin, `step` is the frames since the package before, and `anchor`
// is the frame number counted from the recording's first frame. An unset value means unknown,
// which is not the same as 0.
struct Timeline {
  std::optional<uint64_t> position;
  std::optional<uint64_t> step;
  std::optional<uint64_t> anchor;
  uint64_t known = 0;    // the sum of known steps up to here
  uint64_t unknown = 0;  // the count of unknown ones
};

// The count of unknown steps never falls along the list, so equal counts mean that no unknown step
// lies between the two and the difference of `known` is exact. Steps 0, 1, unknown, 1 give counts
// 0, 0, 1, 1: the last two packages are comparable, the second and third are not.
bool comparable(const Timeline& a, const Timeline& b) { return a.unknown == b.unknown; }
// Frames from `a` to `b` (b after a); only for comparable packages.
uint64_t frames_between(const Timeline& a, const Timeline& b) { return b.known - a.known; }

uint32_t slice_count(const FoundPicture& p) {
  return std::visit([](const auto& a) -> uint32_t { return a.slices; }, p.assessment);
}
bool pair_of_fields(const FoundPicture& p) {
  if (const auto* a = std::get_if<h26x::SampleAssessment>(&p.assessment)) return a->fields == 2;
  return std::get<mpeg2::SampleAssessment>(p.assessment).pictures == 2;
}

// Mean spacing of packages that follow on; else the stretch over the package count.
uint64_t spacing(const std::vector<Package>& packages, uint64_t stretch) {
  uint64_t sum = 0, count = 0;
  for (size_t k = 1; k < packages.size(); ++k) {
    // Unsigned subtraction would wrap if a package lay before its predecessor, so such pairs are
    // left out of the mean.
    if (!packages[k].follows_on || packages[k].offset < packages[k - 1].offset) continue;
    sum += packages[k].offset - packages[k - 1].offset;
    ++count;
  }
  // The result is used as a divisor, hence at least 1. Without any pair to measure, a stretch of
  // 1,000,000 bytes with 4 packages gives 250,000.
  if (packages.size() < 2 || count == 0) return std::max<uint64_t>(1, stretch / std::max<uint64_t>(packages.size(), 1));
  return std::max<uint64_t>(1, sum / count);
}

// Step 10's merge of `later` into `earlier`: they stand on the same frame.
void merge_into(Package& earlier, Package&& later) {
  // What the earlier package holds wins and the later one only fills gaps. Offset, continuity
  // count and `follows_on` stay those of the earlier package.
  if (!earlier.picture) earlier.picture = later.picture;
  if (!earlier.ordinal) earlier.ordinal = later.ordinal;
  if (!earlier.prores_value) earlier.prores_value = later.prores_value;
  earlier.has_picture = earlier.has_picture || later.has_picture;
  if (!earlier.timecode) earlier.timecode = later.timecode;
  for (auto& e : later.sounds) {
    // A package holds at most one element per track, so a second element of a track already held
    // is discarded.
    const bool held = std::any_of(earlier.sounds.begin(), earlier.sounds.end(),
                                  [&](const SoundElement& s) { return s.track == e.track; });
    if (!held) earlier.sounds.push_back(e);
  }
}

// Bytes 8 to 13 of the label must match the family; byte 14, from 1 to 6, then picks the profile,
// so 4 gives `hq`. Anything else names no profile.
std::optional<prores::Profile> profile_of(const std::optional<Label>& label) {
  static constexpr std::array<uint8_t, 6> family = {0x04, 0x01, 0x02, 0x02, 0x03, 0x06};
  if (!label || !std::equal(family.begin(), family.end(), label->begin() + 8)) return std::nullopt;
  static constexpr std::array<prores::Profile, 6> profiles = {prores::Profile::proxy,    prores::Profile::lt,
                                                              prores::Profile::standard, prores::Profile::hq,
                                                              prores::Profile::four_four, prores::Profile::four_four_xq};
  const uint8_t k = (*label)[14];
  if (k < 1 || k > 6) return std::nullopt;
  return profiles[k - 1];
}

// Turns one finished walk into a `Reading`. It is good for a single `run`, because pictures,
// packages and the description are moved out of the walk on the way. The private steps depend on
// each other's results and must run in the order `run` calls them.
class Assembly {
 public:
  Assembly(detail::Walk& w, const detail::Head& head, uint64_t start, uint64_t end, const Lent* lent)
      : w_(w), head_(head), start_(start), end_(end), lent_(lent) {}

  Reading run();

 private:
  bool kept(const Package& p) const { return p.picture && !dropped_[*p.picture]; }
  // Several checks may reject the same picture; the flag makes sure that it counts as damaged
  // once.
  void drop(size_t picture) {
    if (!dropped_[picture]) dropped_[picture] = true, ++w_.damaged;
  }
  void check_rows();
  void check_slice_counts();
  bool lent_fits() const;
  void choose_rate(bool lent_used);
  void keep_packages();
  void positions();
  void steps_and_merge();
  void anchors(const std::vector<SoundElement>& placed);
  std::optional<prores_rebuild::Timecode> timecode_of(size_t k) const;
  Recording recording(bool uses_lent, Bytes description, std::optional<h26x::Configuration> configuration);
  Laid laid();

  detail::Walk& w_;
  const detail::Head& head_;
  uint64_t start_, end_;
  const Lent* lent_;
  std::vector<bool> dropped_;
  FrameRate rate_{25, 1};
  RateBasis basis_ = RateBasis::assumed;
  bool rate_named_ = false;
  std::vector<SoundLayout> layouts_;
  std::vector<Package> packages_;  // after the filter
  std::vector<Timeline> timeline_;
  std::map<uint32_t, h26x_rebuild::BesideSound::RunGroup> runs_;
};

// Judges every MPEG-2 picture against the one sequence the walk settled on, whatever sequence
// information was at hand when the picture was assessed.
void Assembly::check_rows() {
  if (!w_.sequence) return;
  const auto& s = *w_.sequence;
  for (size_t k = 0; k < w_.pictures.size(); ++k) {
    const auto* a = std::get_if<mpeg2::SampleAssessment>(&w_.pictures[k].assessment);
    if (a == nullptr || dropped_[k]) continue;
    uint64_t expected = 0;
    if (s.progressive_sequence == 1) {
      expected = (uint64_t{s.vertical_size} + 15) / 16;
    } else {
      // Rows in one field. A height of 1080 gives 34, so a single frame picture must end at row
      // 68, while a field pair ends at row 34 because row numbers start again in the second field.
      expected = (uint64_t{s.vertical_size} + 31) / 32;
      if (a->pictures == 1) expected *= 2;
    }
    if (a->last_slice_row != expected) drop(k);
  }
}

// Finds pictures cut short by comparing them with their peers. Frames and field pairs are counted
// apart, since a pair's count covers the slices of both fields.
void Assembly::check_slice_counts() {
  for (bool pairs : {false, true}) {
    std::unordered_map<uint32_t, uint64_t> counts;
    uint64_t total = 0;
    for (size_t k = 0; k < w_.pictures.size(); ++k) {
      if (dropped_[k] || pair_of_fields(w_.pictures[k]) != pairs) continue;
      ++counts[slice_count(w_.pictures[k])];
      ++total;
    }
    if (total == 0) continue;
    // At most one count can cover 90%: the order the map is walked in never matters.
    for (const auto& [slices, count] : counts) {
      // A count must be shared by at least 90% of the group before it is a yardstick. If 95 of 100
      // pictures have 8 slices, the ones with fewer are dropped; pictures with more stay.
      if (count * 10 < total * 9) continue;
      for (size_t k = 0; k < w_.pictures.size(); ++k)
        if (!dropped_[k] && pair_of_fields(w_.pictures[k]) == pairs && slice_count(w_.pictures[k]) < slices) drop(k);
      break;
    }
  }
}

// Looks for contradictions between the lent description and the damaged recording. It measures
// only pictures still kept, so the row and slice checks must have run before it.
bool Assembly::lent_fits() const {
  const auto& sets = lent_->configuration.sequence_sets;
  if (head_.present && head_.stored_width && !sets.empty()) {
    const uint32_t w = sets.front().width, stored = *head_.stored_width;
    // The stored width may be the picture width itself or that width rounded up to whole
    // macroblocks: for 1366 both 1366 and 1376 agree.
    const bool agree = stored == w || (w % 16 != 0 && stored == (w + 15) / 16 * 16);
    if (!agree) return false;
  }
  const bool both_labels = head_.coding && lent_->coding;
  if (both_labels && *head_.coding != *lent_->coding) return false;
  uint64_t k = 0, smallest = UINT64_MAX, largest = 0;
  for (size_t i = 0; i < w_.pictures.size(); ++i) {
    if (dropped_[i]) continue;
    ++k;
    smallest = std::min(smallest, w_.pictures[i].length);
    largest = std::max(largest, w_.pictures[i].length);
  }
  // Picture length is evidence only where there are no two labels to compare and the recording's
  // own pictures differ by at most 2%. With a largest picture of 500,000 bytes the lent length may
  // differ from it by up to 10,000. Testing `k > 0` first keeps the untouched starting value of
  // `smallest` out of the subtraction.
  if (lent_->picture_length && !both_labels && k > 0 && largest - smallest <= largest / 50) {
    const uint64_t length = *lent_->picture_length;
    const uint64_t distance = length > largest ? length - largest : largest - length;
    if (distance > largest / 50) return false;
  }
  // At least one picture must have survived, and `without_description` may be at most twice the
  // number kept: 10 kept pictures allow 20.
  return k >= 1 && w_.without_description <= 2 * k;
}

// Tries the sources from the most direct to the least and stops at the first that gives a rate.
// Sound layouts, sound matching and anchors are all computed from this rate, so it must be settled
// before them.
void Assembly::choose_rate(bool lent_used) {
  if (head_.rate) {
    // This is the only source that sets `rate_named_`; the stated rate below shares the basis but
    // leaves the flag false.
    rate_ = *head_.rate, basis_ = RateBasis::own_header, rate_named_ = true;
    return;
  }
  if (w_.stated_rate) {
    rate_ = *w_.stated_rate, basis_ = RateBasis::own_header;
    return;
  }
  // A sequence whose frame_rate_code names no rate gives none (a rate of 0 frames per second
  // would lay out nothing).
  if (w_.sequence && w_.sequence->frame_rate_numerator != 0 && w_.sequence->frame_rate_denominator != 0) {
    rate_ = {w_.sequence->frame_rate_numerator, w_.sequence->frame_rate_denominator};
    basis_ = RateBasis::frame_header;
    return;
  }
  // Samples the first sound element of up to 64 packages that have a picture, enough to see the
  // pattern of sizes without going through a long recording.
  std::vector<uint64_t> sizes;
  for (const auto& p : w_.packages) {
    if (sizes.size() == 64) break;
    if (p.has_picture && !p.sounds.empty()) sizes.push_back(p.sounds.front().length);
  }
  if (auto rate = rate_of_sound(sizes)) {
    rate_ = *rate, basis_ = RateBasis::sound;
    return;
  }
  // A reference's rate counts only if its description was used too. Zero parts are refused because
  // later steps divide by both.
  if (lent_used && lent_->frame_rate && lent_->frame_rate->numerator != 0 && lent_->frame_rate->denominator != 0) {
    rate_ = *lent_->frame_rate, basis_ = RateBasis::reference;
    return;
  }
  rate_ = {25, 1}, basis_ = RateBasis::assumed;
}

// Keeps packages that stand for a frame: those with a picture, those opened by a system item, and
// sound alone if it matches a layout.
void Assembly::keep_packages() {
  bool dropped_unfollowed = false;
  packages_.reserve(w_.packages.size());
  for (auto& p : w_.packages) {
    bool keep = p.has_picture || p.opened_by_system_item;
    if (!keep && !layouts_.empty()) {
      const auto m = detail::matches(p, layouts_, rate_);
      keep = std::any_of(m.begin(), m.end(), [](const auto& s) { return s.has_value(); });
    }
    if (!keep) {
      dropped_unfollowed = dropped_unfollowed || !p.follows_on;
      continue;
    }
    // A dropped package that did not follow on hides a break. In A, X, B with X dropped and not
    // following on, B followed X but not A, so its flag must go, or B would be placed one frame
    // after A.
    if (dropped_unfollowed) p.follows_on = false;
    dropped_unfollowed = false;
    packages_.push_back(std::move(p));
  }
  // From here on the walk's packages are gone; whatever needs them has to be computed before this
  // step.
  w_.packages.clear();
  w_.packages.shrink_to_fit();
}

// Unwraps the 16-bit continuity counts into positions that do not wrap, using the byte distance
// between packages to tell how often the count went round.
void Assembly::positions() {
  timeline_.assign(packages_.size(), {});
  const uint64_t bo = spacing(packages_, end_ - start_);
  std::optional<size_t> reference;
  uint64_t reference_position = 0;
  for (size_t k = 0; k < packages_.size(); ++k) {
    const auto& p = packages_[k];
    if (!p.continuity) continue;
    if (!reference) {
      reference = k, reference_position = kFirstPosition;
      timeline_[k].position = kFirstPosition;
      continue;
    }
    const auto& r = packages_[*reference];
    if (p.offset < r.offset) continue;
    // The distance in frames as the bytes suggest it, rounded to the nearest.
    const uint64_t e = (p.offset - r.offset + bo / 2) / bo;
    // The cast makes the difference modulo 65,536, so a count going from 65530 to 4 gives 10.
    const uint64_t d = static_cast<uint16_t>(*p.continuity - *r.continuity);
    const uint64_t ahead = e > d ? e - d : 0;
    // Adds the whole turns of the counter that bring the result closest to the estimate. With `e`
    // 65,600 and `d` 10, one turn is added and `w` is 65,546.
    const uint64_t w = d + (ahead + 32'768) / 65'536 * 65'536;
    // A count that disagrees grossly with the distance is taken as damaged: for `e` 5, a `w` of
    // 300 exceeds 74 and is skipped. The reference then stays where it was, so one bad count does
    // not mislead the later ones.
    if (w == 0 || w > 2 * e + 64 || e > 2 * w + 64) continue;
    timeline_[k].position = reference_position + w;
    reference = k, reference_position = reference_position + w;
  }
  // Packages without a usable count take their place from a neighbour they are chained to, first
  // forwards and then backwards for those ahead of the first known position.
  for (size_t k = 1; k < packages_.size(); ++k)
    if (!timeline_[k].position && packages_[k].follows_on && timeline_[k - 1].position)
      timeline_[k].position = *timeline_[k - 1].position + 1;
  for (size_t k = packages_.size(); k-- > 1;)
    if (!timeline_[k - 1].position && packages_[k].follows_on && timeline_[k].position && *timeline_[k].position > 0)
      timeline_[k - 1].position = *timeline_[k].position - 1;
}

// Settles the frames between neighbours, then joins packages that stand on the same frame. The
// order matters: steps refer to neighbours in the list as it was before merging.
void Assembly::steps_and_merge() {
  for (size_t k = 0; k < packages_.size(); ++k) {
    auto& t = timeline_[k];
    if (k == 0) {
      t.step = 0;
    } else if (packages_[k].follows_on) {
      t.step = 1;
    } else if (t.position && timeline_[k - 1].position && *t.position >= *timeline_[k - 1].position) {
      // Reached only across a break. A position behind the previous one leaves the step unknown
      // instead of wrapping.
      t.step = *t.position - *timeline_[k - 1].position;
    }
  }
  std::vector<Package> merged;
  std::vector<Timeline> lines;
  merged.reserve(packages_.size());
  for (size_t k = 0; k < packages_.size(); ++k) {
    // An unknown step does not compare equal to 0, so only packages proven to share a frame are
    // merged. Two that both have a picture stay apart, since a package can hold just one. Leaving
    // out a zero step does not change the sum of steps.
    if (k > 0 && timeline_[k].step == 0 && !merged.empty() && !(merged.back().has_picture && packages_[k].has_picture)) {
      merge_into(merged.back(), std::move(packages_[k]));
      continue;
    }
    merged.push_back(std::move(packages_[k]));
    lines.push_back(timeline_[k]);
  }
  packages_ = std::move(merged);
  timeline_ = std::move(lines);
}

// Finds absolute frame numbers, from the header before the first picture and from sound whose
// place in its stream a partition states, and spreads them along known steps. It also fills
// `runs_`. Each element in `placed` must have a partition, which `run` ensures.
void Assembly::anchors(const std::vector<SoundElement>& placed) {
  std::unordered_map<uint64_t, size_t> by_ordinal;
  for (size_t k = 0; k < packages_.size(); ++k)
    if (packages_[k].ordinal) by_ordinal.emplace(*packages_[k].ordinal, k);
  if (w_.at_header_at_first_picture)
    if (auto it = by_ordinal.find(0); it != by_ordinal.end()) timeline_[it->second].anchor = 0;

  for (const auto& e : placed) {
    const auto track = std::find_if(head_.sound_tracks.begin(), head_.sound_tracks.end(),
                                    [&](const detail::SoundTrack& t) { return t.track == e.track; });
    if (track == head_.sound_tracks.end()) continue;
    const uint64_t b = track->frame_bytes();
    // Offset and length must both be whole sample frames; testing `b` for zero first guards the
    // remainders.
    if (b == 0 || e.partition->body_offset % b != 0 || e.length % b != 0) continue;
    auto [group, fresh] = runs_.try_emplace(e.partition->body_sid);
    if (fresh) group->second.format = {track->rate, track->channels, track->bits};
    // With 6 bytes per sample frame, a body offset of 11,520 and a length of 11,520 give first
    // sample 1,920 and count 1,920.
    const uint64_t first = e.partition->body_offset / b, count = e.length / b;
    group->second.entries.push_back({first, count, e.offset});
    if (!e.after_picture) continue;
    const auto holder = by_ordinal.find(*e.after_picture);
    if (holder == by_ordinal.end()) continue;
    // Samples per video frame, not always whole: 1,920 for 48 kHz at 25 frames per second, 1,601.6
    // at 30000/1001.
    const double s = static_cast<double>(track->rate) * rate_.denominator / rate_.numerator;
    const double reach = static_cast<double>(first) + static_cast<double>(count);
    const double n = std::round(reach / s);
    // The sound must end on a frame boundary to within one sample. At 1,601.6 samples per frame,
    // an end at 3,203 gives `n` 2 and a miss of 0.2, so the picture read before the sound is frame
    // 1. The upper bound keeps the conversion to an integer defined.
    if (n >= 1 && n < 1e18 && std::fabs(s * n - reach) <= 1.0) timeline_[holder->second].anchor = static_cast<uint64_t>(n) - 1;
  }
  for (auto& [sid, group] : runs_) {
    // Leaves each run sorted and free of overlaps. After an entry covering samples 0 to 1,919, one
    // starting at 1,000 is discarded and one starting at 1,920 is kept; of two with the same
    // start, the one met first stays.
    std::stable_sort(group.entries.begin(), group.entries.end(),
                     [](const auto& a, const auto& b) { return a.first_sample < b.first_sample; });
    std::vector<h26x_rebuild::BesideSound::RunEntry> kept;
    for (const auto& entry : group.entries) {
      if (!kept.empty() && entry.first_sample < kept.back().first_sample + kept.back().sample_count) continue;
      kept.push_back(entry);
    }
    group.entries = std::move(kept);
  }

  // Anchors found directly are not overwritten. The backward pass afterwards reaches packages
  // ahead of the first anchor and stops where a frame number would fall below 0.
  for (size_t k = 1; k < timeline_.size(); ++k)
    if (!timeline_[k].anchor && timeline_[k].step && timeline_[k - 1].anchor)
      timeline_[k].anchor = *timeline_[k - 1].anchor + *timeline_[k].step;
  for (size_t k = timeline_.size(); k-- > 1;) {
    auto& before = timeline_[k - 1];
    const auto& t = timeline_[k];
    if (!before.anchor && t.anchor && t.step && *t.step <= *t.anchor) before.anchor = *t.anchor - *t.step;
  }
  // Two anchors around an unknown step supply it: 10 and 14 make a step of 4.
  for (size_t k = 1; k < timeline_.size(); ++k) {
    auto& t = timeline_[k];
    if (!t.step && t.anchor && timeline_[k - 1].anchor && *t.anchor >= *timeline_[k - 1].anchor)
      t.step = *t.anchor - *timeline_[k - 1].anchor;
  }
  // The sums come last because the anchors may just have turned unknown steps into known ones.
  uint64_t known = 0, unknown = 0;
  for (auto& t : timeline_) {
    if (t.step) known += *t.step;
    else ++unknown;
    t.known = known, t.unknown = unknown;
  }
}

// Prefers the timecode the package itself carries; otherwise counts on from the header's start
// timecode by the package's anchor.
std::optional<prores_rebuild::Timecode> Assembly::timecode_of(size_t k) const {
  if (packages_[k].timecode) return packages_[k].timecode;
  const auto& start = head_.start_timecode;
  const auto& anchor = timeline_[k].anchor;
  if (!start || start->rate == 0 || !anchor || rate_.denominator == 0) return std::nullopt;
  // Rounds to the nearest whole rate, so 30000/1001 becomes 30 and can be compared with the
  // timecode's base.
  const uint64_t r = (uint64_t{rate_.numerator} + rate_.denominator / 2) / rate_.denominator;
  const uint64_t base = start->rate;
  // At twice the base, two frames share one timecode number: anchor 101 at 60 frames over a base
  // of 30 counts as 50. Other ratios give no timecode.
  if (r != base && r != 2 * base) return std::nullopt;
  const uint32_t day = detail::frames_in_day(base, start->drop);
  // The remainder makes the count start again after a full day.
  const uint64_t frames = (*anchor / (r / base) + start->frames) % day;
  return prores_rebuild::Timecode{static_cast<uint32_t>(frames), start->rate, start->drop};
}

// Builds the H.264 or MPEG-2 result in package order. Pictures are moved out of the walk, and
// packages between two output pictures contribute only their sound.
Recording Assembly::recording(bool uses_lent, Bytes description, std::optional<h26x::Configuration> configuration) {
  Recording out;
  h26x_rebuild::BesideSound sound;
  for (const auto& l : layouts_) sound.layouts.push_back({l.rate, l.channels, l.bits});
  std::optional<size_t> previous;  // the package of the previous output picture
  std::vector<size_t> pending;
  for (size_t k = 0; k < packages_.size(); ++k) {
    if (!kept(packages_[k])) {
      // Sound ahead of the first output picture has no picture to be placed after, so it is not
      // collected; what is still pending after the last one is not written either.
      if (previous) pending.push_back(k);
      continue;
    }
    FoundPicture picture = std::move(w_.pictures[*packages_[k].picture]);
    const uint64_t index = out.pictures.size();
    if (previous) {
      const auto& a = timeline_[*previous];
      const auto& b = timeline_[k];
      if (comparable(a, b)) {
        const uint64_t frames = frames_between(a, b);
        // A distance of 4 frames means 3 are missing; the test for 0 prevents a wrap. Across an
        // unknown step the value is left untouched.
        picture.missing_before = frames == 0 ? 0 : frames - 1;
      }
      // Both conditions are needed: a package in between, such as one whose picture was dropped,
      // breaks the succession even if each package followed on.
      picture.follows_on = k == *previous + 1 && packages_[k].follows_on;
      for (size_t j : pending) {
        auto m = detail::matches(packages_[j], layouts_, rate_);
        if (std::none_of(m.begin(), m.end(), [](const auto& s) { return s.has_value(); })) continue;
        const bool with_previous = comparable(a, timeline_[j]), with_next = comparable(timeline_[j], b);
        // The sound is usable as soon as its distance to one neighbour is known; with neither it
        // could not be placed.
        if (!with_previous && !with_next) continue;
        h26x_rebuild::BesideSound::Between between;
        if (with_previous) between.from_previous = frames_between(a, timeline_[j]);
        if (with_next) between.to_next = frames_between(timeline_[j], b);
        between.sounds = std::move(m);
        between.next_picture = index;
        sound.between.push_back(std::move(between));
      }
    }
    pending.clear();
    picture.timecode = timecode_of(k);
    // `with_pictures` and `frames` get exactly one entry per output picture, so all three lists
    // share an index.
    sound.with_pictures.push_back(detail::matches(packages_[k], layouts_, rate_));
    sound.frames.push_back(timeline_[k].anchor);
    out.pictures.push_back(std::move(picture));
    previous = k;
  }
  for (auto& [sid, group] : runs_) sound.runs.push_back(std::move(group));
  if (!sound.layouts.empty() || !sound.runs.empty()) out.sound = std::move(sound);

  out.sample_description = std::move(description);
  out.frame_rate = rate_;
  out.damaged = w_.damaged;
  out.uses_lent = uses_lent;
  out.rate_basis = basis_;
  out.rate_named = rate_named_;
  // The presence of a configuration decides the coding. The other branch relies on `run` having
  // returned early when MPEG-2 had no sequence.
  if (configuration) {
    out.coding = Coding::h264;
    if (!configuration->sequence_sets.empty()) {
      out.width = configuration->sequence_sets.front().width;
      out.height = configuration->sequence_sets.front().height;
    }
    out.configuration = std::move(configuration);
  } else {
    out.coding = Coding::mpeg2;
    const auto& s = *w_.sequence;
    out.width = s.horizontal_size;
    out.height = s.vertical_size;
    const uint64_t h = s.vertical_size;
    uint64_t width = 0;
    // Display width in 16.16 fixed point, from the display aspect ratio: a height of 1080 with
    // code 3 gives 1920.0, stored as 125,829,120. Multiplying before dividing keeps the fraction.
    // Other codes use the coded width unchanged.
    switch (s.aspect_ratio_information) {
      case 2: width = h * 4 * 65'536 / 3; break;
      case 3: width = h * 16 * 65'536 / 9; break;
      case 4: width = h * 221 * 65'536 / 100; break;
      default: width = uint64_t{s.horizontal_size} * 65'536; break;
    }
    out.display_size = std::pair{static_cast<uint32_t>(std::min<uint64_t>(width, 0xFFFFFFFF)),
                                 static_cast<uint32_t>((h & 0xFFFF) * 65'536)};
  }
  return out;
}

// Lays ProRes pictures out as one slot per frame, with empty slots for missing frames.
Laid Assembly::laid() {
  Laid out;
  for (const auto& l : layouts_) out.layouts.push_back({l.rate, l.channels, l.bits});
  const uint64_t bo = spacing(packages_, end_ - start_);
  for (size_t k = 0; k < packages_.size(); ++k) {
    const auto& p = packages_[k];
    uint64_t gap = 1;
    if (k > 0) {
      if (timeline_[k].step) {
        gap = *timeline_[k].step;
      } else {
        const uint64_t distance = p.offset >= packages_[k - 1].offset ? p.offset - packages_[k - 1].offset : 0;
        // With the step unknown, the gap is judged by distance: 610,000 bytes at a spacing of
        // 200,000 round to 3 frames, hence two empty slots.
        gap = std::max<uint64_t>(1, (distance + bo / 2) / bo);
      }
      // Empty slots stand for frames the damage took; more than a day of frames at 120 per
      // second is not a gap but a mismeasured distance.
      for (uint64_t g = 1; g < gap && g < 10'368'000; ++g)
        out.slots.push_back({std::nullopt, std::vector<std::optional<h26x_rebuild::SoundStretch>>(layouts_.size()), p.offset});
    }
    out.slots.push_back({p.prores_value, detail::matches(p, layouts_, rate_), p.offset});
  }
  const auto holds_sound = [](const LaidSlot& s) {
    return std::any_of(s.sound.begin(), s.sound.end(), [](const auto& x) { return x.has_value(); });
  };
  while (!out.slots.empty() && !out.slots.back().picture && !holds_sound(out.slots.back())) out.slots.pop_back();
  // Slots ahead of the first picture are removed, sound included, so the result begins with a
  // picture; with no picture at all the list ends up empty.
  const auto first = std::find_if(out.slots.begin(), out.slots.end(), [](const LaidSlot& s) { return s.picture.has_value(); });
  out.slots.erase(out.slots.begin(), first);
  // The first package with a picture is the one behind the first remaining slot, so its timecode
  // is the timecode of the whole.
  for (size_t k = 0; k < packages_.size(); ++k)
    if (packages_[k].prores_value) {
      out.timecode = timecode_of(k);
      break;
    }
  if (basis_ != RateBasis::assumed) out.frame_rate = rate_;
  // True only if no gap had to be estimated from byte distances.
  out.steps_known = std::all_of(timeline_.begin(), timeline_.end(), [](const Timeline& t) { return t.step.has_value(); });
  out.profile = profile_of(head_.coding);
  return out;
}

// Decides what the recording is, tests its pictures, then places its packages in time.
Reading Assembly::run() {
  dropped_.assign(w_.pictures.size(), false);
  // ProRes elements decide the matter only if nothing points to another coding: no MPEG-2 verdict,
  // no description of its own and no count in `without_description`.
  const bool prores = w_.prores_count > 0 && w_.coding != detail::Decided::mpeg2 && !w_.own && w_.without_description == 0;
  const bool uses_lent = !prores && w_.coding != detail::Decided::mpeg2 && !w_.own;
  Bytes description;
  std::optional<h26x::Configuration> configuration;
  bool lent_used = false;
  if (!prores) {
    if (w_.coding == detail::Decided::mpeg2) {
      if (!w_.sequence) return NoPictures{};
      description = mpeg2_sample_description(*w_.sequence);
    } else if (w_.own) {
      description = std::move(w_.own->sample_description);
      configuration = std::move(w_.own->configuration);
    } else if (lent_ != nullptr) {
      description = lent_->sample_description;
      configuration = lent_->configuration;
      lent_used = true;
    } else {
      return w_.without_description > 0 ? Reading{NeedsReference{}} : Reading{NoPictures{}};
    }
    check_rows();
    check_slice_counts();
    // Needs the drops made by the two checks above. A lent description that does not fit leads to
    // a request for another reference, not to an empty result.
    if (lent_used && !lent_fits()) return NeedsReference{};
    // Also true when the walk found no pictures at all.
    if (!lent_used && std::find(dropped_.begin(), dropped_.end(), false) == dropped_.end()) return NoPictures{};
  }

  choose_rate(lent_used);
  layouts_ = detail::sound_layouts(w_.packages, head_.sound_tracks, rate_);

  // Sound placed by partitions is taken from every package of the walk, before any is dropped.
  std::vector<SoundElement> placed;
  for (const auto& p : w_.packages)
    for (const auto& e : p.sounds) {
      // Only tracks without a steady layout are placed this way; the others are matched package by
      // package. An incomplete element's length cannot be relied on for finding where its sound
      // ends.
      if (!e.complete || !e.partition) continue;
      const bool has_layout = std::any_of(layouts_.begin(), layouts_.end(), [&](const SoundLayout& l) { return l.track == e.track; });
      if (!has_layout) placed.push_back(e);
    }

  // The filter repairs the `follows_on` flags that positions rely on, steps need positions, and
  // anchors need the steps and the merged list.
  keep_packages();
  positions();
  steps_and_merge();
  anchors(placed);
  if (prores) return laid();
  return recording(uses_lent, std::move(description), std::move(configuration));
}

}  // namespace

Result<Reading> read(const source::ReadAt& source, uint64_t start, uint64_t end, uint64_t limit, const Lent* lent,
                     const Progress& progress) {
  detail::Walk walk;
  // A stretch of 16 bytes or fewer has no room for more than a key, so the walk is skipped and
  // progress is reported as complete at once.
  if (start < end && end - start > 16) {
    if (auto st = detail::walk(source, start, end, limit, lent, progress, walk); !st.ok()) return std::move(st).error();
  } else if (progress) {
    progress(end > start ? end - start : 0, end > start ? end - start : 0);
  }
  detail::Head head;
  if (start < end) {
    Bytes bytes(std::min(end - start, kHeadBytes));
    // A failed read here does not fail the call: the head stays empty and the assembly falls back
    // on its other sources.
    if (source.read_exact_at(start, bytes).ok()) head = detail::read_head(bytes);
  }
  // Raising `end` to at least `start` keeps the stretch's length from wrapping.
  Assembly assembly(walk, head, start, std::max(start, end), lent);
  return assembly.run();
}

}  // namespace mxf_pictures

namespace mxf_pictures {

h26x_rebuild::RateBasis reported_basis(RateBasis basis) {
  switch (basis) {
    case RateBasis::own_header: return h26x_rebuild::RateBasis::own_header;
    case RateBasis::frame_header: return h26x_rebuild::RateBasis::frame_header;
    case RateBasis::sound: return h26x_rebuild::RateBasis::sound;
    case RateBasis::reference: return h26x_rebuild::RateBasis::reference;
    case RateBasis::assumed: return h26x_rebuild::RateBasis::assumed;
  }
  // Reached only by a value outside the enumerators.
  return h26x_rebuild::RateBasis::assumed;
}

h26x_rebuild::PictureDescription described(const Recording& recording) {
  h26x_rebuild::PictureDescription d;
  d.sample_entry = recording.sample_description;
  d.configuration = recording.configuration;
  d.codec = recording.coding == Coding::mpeg2 ? h26x_rebuild::PictureCodec::mpeg2 : h26x_rebuild::PictureCodec::h264;
  d.width = recording.width;
  d.height = recording.height;
  d.display_size = recording.display_size;
  d.rate_numerator = recording.frame_rate.numerator;
  d.rate_denominator = recording.frame_rate.denominator;
  d.rate_basis = reported_basis(recording.rate_basis);
  // Depends on the codec set above: H.264 units arrive behind start codes and have to be
  // rewritten, MPEG-2 pictures do not.
  d.byte_stream = d.codec != h26x_rebuild::PictureCodec::mpeg2;
  d.description_basis =
      recording.uses_lent ? h26x_rebuild::DescriptionBasis::reference : h26x_rebuild::DescriptionBasis::frame_header;
  return d;
}

}  // namespace mxf_pictures
