// The walk over pictures no index vouches for: which are written, which are left out, how long
// each written picture stays on screen for the pictures lost after it, and the sound slots it
// stands for. Nothing states how many pictures a break lost, so the count is reckoned from the
// distance with the stride the pictures themselves show.
#include <algorithm>
#include <numeric>

#include "engine/rebuild/h26x/h26x_rebuild.h"

namespace h26x_rebuild {
namespace {

// Null means the assessment holds another alternative, and callers use that as their test of the
// codec.
const h26x::SampleAssessment* units_of(const FoundPicture& picture) {
  return std::get_if<h26x::SampleAssessment>(&picture.assessment);
}
const mpeg2::SampleAssessment* mpeg2_of(const FoundPicture& picture) {
  return std::get_if<mpeg2::SampleAssessment>(&picture.assessment);
}

// (a + b) without wrapping: counts here come from hostile distances.
uint64_t add_sat(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// What judge_mpeg2 knows of the references it follows. T, R and U are the temporal reference,
// running number and uncounted total at the last reference, and E is how many pictures should lie
// between it and the next reference. With R = 10 and E = 2, numbers 11 and 12 lie between and the
// next reference must be number 13.
struct Group {
  bool open = false;
  bool closed = false;
  // Set when decoding starts at this group and cleared by the next accepted reference. Until then
  // the pictures between have one reference instead of two, so they are written only if the group
  // is closed.
  bool fresh = false;
  uint32_t T = 0;
  uint64_t R = 0;
  uint64_t U = 0;
  uint64_t E = 0;
  // This and reference_before are kept so that take_out can drop the group when a picture it is
  // built on is taken out.
  std::optional<uint64_t> last_reference;    // picture index
  std::optional<uint64_t> reference_before;  // picture index
};

// One pass over the pictures in the order given. It keeps views of its inputs and a reference to
// the description, so these must outlive run(), which moves the result out and can be called once.
class Walker {
 public:
  Walker(std::span<const FoundPicture> pictures, const PictureDescription& description, const BesideSound* sound,
         const WalkArguments& arguments)
      : pictures_(pictures), description_(description), sound_(sound), arguments_(arguments) {
    // The window and stride are needed by joins, handle_break and end_of_stretch, so they are
    // measured before the walk begins.
    walk_.spacing = spacing_of(pictures);
    // Without a counter h264_leading answers false and count_order does nothing, so the walk still
    // works when there are no parameter sets.
    if (description_.codec == PictureCodec::h264 && description_.configuration) {
      order_.emplace(*description_.configuration);
    }
    if (sound_) {
      between_order_.resize(sound_->between.size());
      std::iota(between_order_.begin(), between_order_.end(), uint64_t{0});
      // Sorting indices lets place_between bisect by picture while its slots still name the
      // caller's entries. The sort is stable, so of two entries claiming one slot the earlier
      // given wins.
      std::stable_sort(between_order_.begin(), between_order_.end(), [&](uint64_t a, uint64_t b) {
        return sound_->between[a].next_picture < sound_->between[b].next_picture;
      });
    }
  }

  // Each picture is numbered, checked for a break before it, judged, and then either appended or
  // counted as left out. The break comes before the judging because it raises since_ and may take
  // out the very picture the next one would be built on.
  FoundWalk run() {
    uint64_t running = 0;
    uint64_t uncounted = 0;
    for (uint64_t i = 0; i < pictures_.size(); ++i) {
      const FoundPicture& p = pictures_[i];
      if (i > 0) {
        // A stated count moves the number on by the lost pictures and this one: 3 missing make a
        // step of 4. A step without a count raises uncounted instead, and judge_mpeg2 accepts no P
        // or B relation across such a step.
        if (p.missing_before) {
          running = add_sat(running, add_sat(*p.missing_before, 1));
        } else {
          running = add_sat(running, 1);
          uncounted = add_sat(uncounted, 1);
        }
        const FoundPicture& q = pictures_[i - 1];
        if (!joins(q, p)) handle_break(i);
      }
      bool restart = false;
      const bool write = judge(i, running, uncounted, restart);
      if (write) {
        append(i, restart);
      } else {
        // A picture left out still took its time on screen, so that time is held for the last
        // written picture, and its sound slot waits with it.
        ++walk_.dependent;
        pending_hold_ = add_sat(pending_hold_, 1);
        // Leading pictures of a restart are built on what came before it, never on what
        // follows: leaving them out costs the pictures after them nothing.
        if (!leading_left_out_) since_ = add_sat(since_, 1);
        if (sound_) pending_slots_.push_back({SoundSlot::Kind::own, i});
      }
    }
    // This must come before the leftover hold is handed out, because it may take out the last
    // picture and add that picture's own time to the hold.
    end_of_stretch();
    if (!walk_.written.empty()) {
      walk_.written.back().hold = add_sat(walk_.written.back().hold, pending_hold_);
      if (sound_) append_slots(walk_.slots.back(), pending_slots_);
    }
    return std::move(walk_);
  }

 private:
  // The tests run from strongest to weakest: headers that do not continue veto the join, then a
  // stated follows_on settles it, and distance decides last. An overlap is a break. With known
  // gaps of {512}, a gap of 512 joins and one of 600 does not; an empty list lets only touching
  // pictures join.
  bool joins(const FoundPicture& q, const FoundPicture& p) const {
    const bool h26x_pair = units_of(q) && units_of(p) && description_.configuration;
    if (h26x_pair && !continues(q, p, *description_.configuration)) return false;
    if (p.follows_on) return *p.follows_on;
    if (p.offset < q.end()) return false;
    const uint64_t gap = p.offset - q.end();
    if (gap > walk_.spacing.window) return false;
    const auto& known = arguments_.known_gaps;
    return gap == 0 || !known || std::find(known->begin(), known->end(), gap) != known->end();
  }

  void append_slots(std::vector<SoundSlot>& to, std::vector<SoundSlot>& from) {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
  }

  // Takes the last written picture out as possibly cut short.
  void take_out() {
    // Callers make sure there is a last written picture. Its hold and its own time go back to the
    // pending hold, so a picture with a hold of 2 returns 3 and the total time stays the same.
    const WrittenPicture taken = walk_.written.back();
    walk_.written.pop_back();
    ++walk_.damaged;
    pending_hold_ = add_sat(pending_hold_, add_sat(taken.hold, 1));
    since_ = add_sat(since_, add_sat(taken.hold, 1));
    // The slots of the picture taken out are older than the pending ones and must go in front, or
    // the sound would change order.
    if (sound_) {
      std::vector<SoundSlot> slots = std::move(walk_.slots.back());
      walk_.slots.pop_back();
      slots.insert(slots.end(), pending_slots_.begin(), pending_slots_.end());
      pending_slots_ = std::move(slots);
    }
    // Pictures that follow would predict from one of these two references, so losing either means
    // waiting for the next picture that can open a group.
    if (group_.open && (group_.last_reference == taken.picture || group_.reference_before == taken.picture)) {
      group_ = Group{};
    }
    // A gap recorded after the picture taken out now follows the written picture before it,
    // on which its hold lands.
    for (auto it = walk_.gaps.rbegin(); it != walk_.gaps.rend(); ++it) {
      // Gaps are recorded in order of the written pictures, so the first one that still points at
      // an existing picture ends the search.
      if (!it->after_output_picture || *it->after_output_picture < walk_.written.size()) break;
      it->after_output_picture = walk_.written.empty() ? std::nullopt
                                                       : std::optional<uint64_t>(walk_.written.size() - 1);
    }
  }

  bool last_written_is(uint64_t picture) const {
    return !walk_.written.empty() && walk_.written.back().picture == picture;
  }

  // Takes out the picture before `next` (and the one before that) as a break or the stretch's
  // end demands; true when anything was taken out.
  bool take_out_cut_short(uint64_t last) {
    bool taken = false;
    // The picture before the break may have been left out already, in which case the last written
    // one is older and stays.
    if (last_written_is(last) && !pictures_[last].ends_whole) {
      take_out();
      taken = true;
      if (last > 0 && last_written_is(last - 1) && !pictures_[last - 1].ends_whole &&
          !pictures_[last].opens_cleanly) {
        take_out();
      }
    }
    return taken;
  }

  void handle_break(uint64_t i) {
    walk_.any_break = true;
    const FoundPicture& p = pictures_[i];
    const FoundPicture& q = pictures_[i - 1];
    // Taking out comes first because the gap below is tied to whichever written picture remains
    // last.
    const bool taken = take_out_cut_short(i - 1);
    const uint64_t distance = p.offset > q.end() ? p.offset - q.end() : 0;
    uint64_t count = 0;
    const bool exact = p.missing_before.has_value();
    if (exact) {
      count = *p.missing_before;
    } else {
      const uint64_t stride = walk_.spacing.stride;
      // The distance is rounded to the nearest number of strides, and at least one picture is
      // taken as lost. With a stride of 1000, a distance of 2600 gives 3 and one of 2400 gives 2.
      // The stride is at least 1, so the division holds.
      count = std::max<uint64_t>(1, distance / stride + (distance % stride >= stride - stride / 2 ? 1 : 0));
      walk_.estimated_missing = add_sat(walk_.estimated_missing, count);
    }
    // since_ takes the whole count even when it is too long to fill, because it tells judge that
    // something was lost. Only the hold and the sound slots are limited by max_fill_pictures, and
    // the gap still reports the full count.
    since_ = add_sat(since_, count);
    if (count <= arguments_.max_fill_pictures) {
      pending_hold_ = add_sat(pending_hold_, count);
      if (sound_) place_between(i, count);
    }
    // An exact count of 0 with nothing taken out costs no picture, so only any_break remembers it.
    if (count > 0 || taken) {
      FoundGap gap;
      if (!walk_.written.empty()) gap.after_output_picture = walk_.written.size() - 1;
      gap.source_start = q.end();
      // When the pictures overlap, the range is empty at the end of the earlier one instead of
      // running backwards.
      gap.source_end = std::max(p.offset, q.end());
      gap.pictures = count;
      gap.exact = exact;
      walk_.gaps.push_back(gap);
    }
  }

  void place_between(uint64_t next, uint64_t count) {
    // Slots already pending, such as those of a picture just taken out, stay in front, and the
    // lost pictures' slots are counted from here. The caller has checked the count against
    // max_fill_pictures, which bounds the growth.
    const size_t first = pending_slots_.size();
    pending_slots_.resize(first + count, SoundSlot{SoundSlot::Kind::missing, 0});
    auto lo = std::lower_bound(between_order_.begin(), between_order_.end(), next,
                               [&](uint64_t e, uint64_t n) { return sound_->between[e].next_picture < n; });
    for (; lo != between_order_.end() && sound_->between[*lo].next_picture == next; ++lo) {
      const BesideSound::Between& entry = sound_->between[*lo];
      std::optional<uint64_t> at;
      // Both positions count from 1, from either side of the break. With 5 pictures missing,
      // from_previous 2 is index 1 and to_next 1 is index 4. A position outside the break falls
      // through to the other one, or is ignored.
      if (entry.from_previous && *entry.from_previous >= 1 && *entry.from_previous <= count) {
        at = *entry.from_previous - 1;
      } else if (entry.to_next && *entry.to_next >= 1 && *entry.to_next <= count) {
        at = count - *entry.to_next;
      }
      // A slot already claimed by an earlier entry is not replaced.
      if (at && pending_slots_[first + *at].kind == SoundSlot::Kind::missing) {
        pending_slots_[first + *at] = {SoundSlot::Kind::between, *lo};
      }
    }
  }

  void append(uint64_t i, bool restart) {
    // Everything lost or left out since the last written picture is shown as that picture, so hold
    // and slots go to it before the new one is added.
    if (!walk_.written.empty()) {
      walk_.written.back().hold = add_sat(walk_.written.back().hold, pending_hold_);
      if (sound_) append_slots(walk_.slots.back(), pending_slots_);
    }
    pending_hold_ = 0;
    // Before the first written picture nothing is on screen to carry these slots, so they are
    // dropped together with the hold.
    pending_slots_.clear();
    since_ = 0;
    const uint64_t number = walk_.written.size();
    // Each written picture carries the index at which its run began. If picture 5 restarts
    // decoding, 5, 6 and 7 all carry 5, and display_ranks orders every run by itself.
    const uint64_t run = restart || walk_.written.empty() ? number : walk_.written.back().restart;
    walk_.written.push_back({i, 0, run});
    if (sound_) walk_.slots.push_back({SoundSlot{SoundSlot::Kind::own, i}});
  }

  // Exactly one judge handles a picture, by the kind of its assessment; a picture with neither
  // kind is left out.
  bool judge(uint64_t i, uint64_t running, uint64_t uncounted, bool& restart) {
    const FoundPicture& p = pictures_[i];
    if (const auto* a = units_of(p)) return judge_units(i, *a, restart);
    if (const auto* m = mpeg2_of(p)) return judge_mpeg2(i, *m, running, uncounted, restart);
    return false;
  }

  // The cases are tried in this order: the first written picture must be one decoding can begin
  // at, undecodable leading pictures are left out, an unbroken chain is written, and after a loss
  // either a restart or an unbroken frame number is needed.
  bool judge_units(uint64_t i, const h26x::SampleAssessment& a, bool& restart) {
    const FoundPicture& p = pictures_[i];
    const PictureCodec codec = description_.codec;
    leading_left_out_ = false;
    const bool begins = decoding_can_begin_at(p, codec);
    bool write = false;
    if (walk_.written.empty()) {
      write = restart = begins;
    } else if (leading_undecodable_ && is_rasl(a, codec)) {
      leading_left_out_ = true;
      write = false;
    } else if (since_ == 0) {
      write = true;
    } else if (begins) {
      write = restart = true;
    } else {
      write = frame_number_follows(p, a);
    }
    // A picture accepted above may still be shown before the recovery point where decoding began,
    // and then it refers to pictures that are not there.
    if (write && !restart && h264_leading(a)) {
      leading_left_out_ = true;
      write = false;
    }
    // The flag changes only at pictures decoding can begin at, so it holds for all leading
    // pictures that follow one of them.
    if (write && begins) leading_undecodable_ = leaves_leading_undecodable(a, codec, restart);
    if (write) count_order(a, restart);
    return write;
  }

  // H.264 decoding that began again at a recovery point cannot decode the pictures shown before
  // it: later in decoding order, with a lower picture order count in its run.
  bool h264_leading(const h26x::SampleAssessment& a) {
    if (!recovery_count_ || !order_ || a.idr) return false;
    // The count is tried on a copy of the counter's state, so a picture that is then left out does
    // not shift the counts after it. With a recovery point at 16, a picture counted 12 is left out
    // and one counted 18 stays.
    return order_->next(a, false, false) < *recovery_count_;
  }

  void count_order(const h26x::SampleAssessment& a, bool restart) {
    if (!order_) return;
    const int64_t count = order_->next(a, restart || a.idr);
    if (restart || a.idr) {
      // An IDR picture starts the counts afresh, so the old recovery count can no longer be
      // compared with what follows.
      recovery_count_.reset();
      if (restart && !a.idr) recovery_count_ = count;
    }
  }

  // A non-restart picture after a break: the frame number chain says nothing was lost that it
  // is built on.
  bool frame_number_follows(const FoundPicture& p, const h26x::SampleAssessment& a) const {
    if (description_.codec != PictureCodec::h264 || !description_.configuration) return false;
    if (!walk_.spacing.smallest_key) return false;
    const FoundPicture& last = pictures_[walk_.written.back().picture];
    const auto* before = units_of(last);
    if (!before) return false;
    const uint64_t distance = p.offset > last.end() ? p.offset - last.end() : 0;
    // A hole smaller than half the shortest IDR picture found is taken as too small to have held
    // one, which would have reset the frame numbers.
    if (distance >= *walk_.spacing.smallest_key) return false;
    const auto sets = description_.configuration->sets_of(a.first_slice.picture_set_id);
    // A stream allowed to skip frame numbers proves nothing by them.
    if (!sets || sets->sequence->gaps_in_frame_num_allowed) return false;
    // After 2 to the power of frame_num_bits losses the number could come round to the expected
    // value by chance: with 4 bits, 16 pictures are enough.
    if (since_ >= (uint64_t{1} << sets->sequence->frame_num_bits)) return false;
    const uint32_t frame = before->first_slice.frame_num;
    // In H.264 the number moves on after a reference picture, so a picture that follows a
    // non-reference one shares its number.
    if (before->reference != h26x::Reference::yes) return a.first_slice.frame_num == frame;
    const auto before_sets = description_.configuration->sets_of(before->first_slice.picture_set_id);
    const uint32_t bits = before_sets ? before_sets->sequence->frame_num_bits : 16;
    // After a reference the number grows by one and wraps: with 4 bits, 15 is followed by 0.
    return a.first_slice.frame_num == (uint64_t{frame} + 1) % (uint64_t{1} << bits);
  }

  // n is the running number and u the uncounted total from run(). A picture is written only if its
  // references are known to be written and the count of pictures since the last one fits the
  // temporal references.
  bool judge_mpeg2(uint64_t i, const mpeg2::SampleAssessment& m, uint64_t n, uint64_t u, bool& restart) {
    if (m.state == mpeg2::kNoPicture) return false;
    const bool gop = m.state != mpeg2::kNoGop;
    const bool closed_gop = m.state == 1;
    // A picture carries the sequence header when its own sequence information is complete.
    const bool sequence_header = m.sequence.progressive_sequence != 2;
    const uint32_t tr = m.temporal_reference;
    const auto becomes_reference = [&] {
      group_.reference_before = group_.last_reference;
      group_.last_reference = i;
      group_.R = n;
      group_.U = u;
      group_.T = tr;
    };
    // Starts from nothing at a picture that needs no other, which makes it a restart. E is its
    // temporal reference, because that many pictures shown before it follow it in the stream.
    const auto open = [&] {
      group_ = Group{};
      group_.open = true;
      group_.closed = gop && closed_gop;
      group_.fresh = true;
      group_.E = tr;
      becomes_reference();
      restart = true;
      return true;
    };
    if (!group_.open) {
      if (m.picture_kind == 0 && sequence_header) return open();
      return false;
    }
    // True when exactly the expected number of pictures lies between the last reference and this
    // one, with every step counted. The test n > R also rules out the wrapped difference when both
    // numbers are equal.
    const bool in_step = u == group_.U && n - group_.R - 1 == group_.E && n > group_.R;
    switch (m.picture_kind) {
      case 0:
        if (in_step) {
          // Temporal references start again at 0 with a group header, so the whole value counts.
          // Without one the distance from the last reference counts: from 2 to 5 there are 2
          // pictures between.
          group_.E = gop ? tr : (tr > group_.T ? tr - group_.T - 1 : 0);
          group_.closed = gop && closed_gop;
          group_.fresh = false;
          becomes_reference();
          return true;
        }
        // Out of step, the picture can still start decoding again if it brings the sequence
        // header; otherwise everything waits for one that does.
        if (sequence_header) return open();
        group_ = Group{};
        return false;
      case 1:
        if (in_step && tr > group_.T) {
          group_.E = tr - group_.T - 1;
          group_.closed = gop && closed_gop;
          group_.fresh = false;
          becomes_reference();
          return true;
        }
        // A predicted picture out of step has lost its reference, and so have those built on it,
        // so the group is closed.
        group_ = Group{};
        return false;
      default:
        // These pictures are not used as references and leave the group unchanged, so losing one
        // does not harm its neighbours. With R = 10 and E = 2, number 12 is still written when 11
        // is lost and counted.
        return (!group_.fresh || group_.closed) && u == group_.U && n > group_.R && n - group_.R - 1 < group_.E &&
               tr < group_.T;
    }
  }

  void end_of_stretch() {
    if (pictures_.empty()) return;
    const uint64_t last = pictures_.size() - 1;
    const uint64_t end = pictures_[last].end();
    // Bytes running on past the last picture by more than the window mean another picture should
    // have followed, so the last one is treated as if it stood before a break.
    if (arguments_.stretch_end > end && arguments_.stretch_end - end > walk_.spacing.window) {
      take_out_cut_short(last);
    }
  }

  std::span<const FoundPicture> pictures_;
  const PictureDescription& description_;
  const BesideSound* sound_;
  WalkArguments arguments_;
  FoundWalk walk_;
  std::vector<uint64_t> between_order_;
  // The slots of pictures lost or left out since the last written one, in order of time; append
  // and the end of run() hand them to the written picture that covers them.
  std::vector<SoundSlot> pending_slots_;
  uint64_t pending_hold_ = 0;
  uint64_t since_ = 0;  // pictures found or reckoned missing since the last written one
  bool leading_undecodable_ = false;
  bool leading_left_out_ = false;  // the picture just judged is such a leading picture
  Group group_;
  std::optional<PictureOrderCounter> order_;   // H.264 with its parameter sets
  std::optional<int64_t> recovery_count_;      // the picture order count of a recovery-point restart
};

}  // namespace

// A rate that came from an index is attributed to whichever recording's index described the
// pictures; otherwise the basis already set stands.
RateBasis PictureDescription::reported_rate_basis() const {
  if (!rate_from_index) return rate_basis;
  return description_basis == DescriptionBasis::reference ? RateBasis::reference : RateBasis::own_index;
}

// The result feeds the distance test in joins. No value accepts any gap inside the window, while
// an empty list accepts only pictures that touch.
std::optional<std::vector<uint64_t>> known_gaps_of(const Layout& layout, std::span<const Sample> samples) {
  if (samples.size() < 2) return std::nullopt;
  if (!layout.window) return std::vector<uint64_t>{};
  if (layout.gap_sizes.empty()) return std::nullopt;
  return layout.gap_sizes;
}

bool decoding_can_begin_at(const h26x::SampleAssessment& a, PictureCodec codec) {
  if (codec == PictureCodec::h265) {
    const uint8_t type = a.first_slice.nal_unit_type;
    // These H.265 types are the random access pictures: BLA 16 to 18, IDR 19 and 20, CRA 21.
    return type >= 16 && type <= 21;
  }
  // In H.264 an intra picture without a recovery point is not enough, because pictures after it
  // may still refer to those before it.
  return a.idr || (a.all_intra && a.recovery_point);
}

bool decoding_can_begin_at(const FoundPicture& picture, PictureCodec codec) {
  const auto* a = units_of(picture);
  return a && decoding_can_begin_at(*a, codec);
}

bool leaves_leading_undecodable(const h26x::SampleAssessment& a, PictureCodec codec, bool restart) {
  if (codec != PictureCodec::h265) return false;
  const uint8_t type = a.first_slice.nal_unit_type;
  // The leading pictures of a BLA are undecodable wherever it stands, those of a CRA only when
  // decoding starts there. An IDR has none of this kind.
  if (type >= 16 && type <= 18) return true;
  return restart && type == 21;
}

bool is_rasl(const h26x::SampleAssessment& a, PictureCodec codec) {
  return codec == PictureCodec::h265 && (a.first_slice.nal_unit_type == 8 || a.first_slice.nal_unit_type == 9);
}

// Two passes: the first finds how far apart neighbours usually lie, and the second averages the
// stride over the pairs that are that close, so breaks do not stretch it.
Spacing spacing_of(std::span<const FoundPicture> pictures) {
  Spacing spacing;
  std::vector<uint64_t> gaps;
  for (size_t i = 1; i < pictures.size(); ++i) {
    const uint64_t end = pictures[i - 1].end();
    if (pictures[i].offset > end) gaps.push_back(pictures[i].offset - end);
  }
  if (!gaps.empty()) {
    // The median is not moved by a few huge gaps. Gaps of 100, 200 and 90000 give 200, and so a
    // window of 200 * 3 + 4096 = 4696.
    auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    spacing.window = add_sat(*middle > UINT64_MAX / 3 ? UINT64_MAX : *middle * 3, 4096);
  }
  // Sums in 128 bits: a million pictures of hostile lengths cannot wrap them.
  unsigned __int128 distances = 0;
  uint64_t pairs = 0;
  for (size_t i = 1; i < pictures.size(); ++i) {
    const uint64_t end = pictures[i - 1].end();
    const uint64_t gap = pictures[i].offset > end ? pictures[i].offset - end : 0;
    // Pairs out of order are skipped, which also keeps the unsigned subtraction below from
    // wrapping.
    if (gap <= spacing.window && pictures[i].offset >= pictures[i - 1].offset) {
      // The stride runs from start to start, so it includes whatever lies between pictures.
      distances += pictures[i].offset - pictures[i - 1].offset;
      ++pairs;
    }
  }
  if (pairs > 0) {
    spacing.stride = static_cast<uint64_t>(distances / pairs);
  } else if (!pictures.empty()) {
    // With no usable pair, as for a single picture, the average length stands in for the stride.
    unsigned __int128 lengths = 0;
    for (const auto& p : pictures) lengths += p.length;
    spacing.stride = static_cast<uint64_t>(lengths / pictures.size());
  }
  // handle_break divides by the stride, so it must not be 0.
  spacing.stride = std::max<uint64_t>(spacing.stride, 1);
  for (const auto& p : pictures) {
    const auto* a = units_of(p);
    if (!a || !a->idr) continue;
    const uint64_t half = p.length / 2;
    if (!spacing.smallest_key || half < *spacing.smallest_key) spacing.smallest_key = half;
  }
  return spacing;
}

FoundWalk walk_found(std::span<const FoundPicture> pictures, const PictureDescription& description,
                     const BesideSound* sound, const WalkArguments& arguments) {
  return Walker(pictures, description, sound, arguments).run();
}

// Needs the final holds. The time is that of the lost pictures alone, without the picture's own: a
// hold of 30 at 30000/1001 gives 1001 * 1000 * 30 / 30000 = 1001 ms. A gap with no written picture
// before it stays at 0.
void held_ms_of(FoundWalk& walk, uint32_t numerator, uint32_t denominator) {
  for (auto& gap : walk.gaps) {
    gap.held_ms = 0;
    if (!gap.after_output_picture || *gap.after_output_picture >= walk.written.size() || numerator == 0) continue;
    const unsigned __int128 held =
        static_cast<unsigned __int128>(denominator) * 1000 * walk.written[*gap.after_output_picture].hold / numerator;
    gap.held_ms = held > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(held);
  }
}

}  // namespace h26x_rebuild
