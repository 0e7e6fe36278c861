// Planning the media of a rebuilt NEV file from the follower's steps: which frame goes where,
// which chunk of sound is kept, where silence is written and where frames are gone.
#include <algorithm>
#include <string>

#include "common/bounded.h"
#include "engine/rebuild/nev/nev_rebuild.h"

namespace nev_rebuild {

using common::Error;
using common::ErrorKind;

// Joins a run to the one before it when they form one stretch: zeros always join zeros, and a copy
// joins only where the last copy ended. A copy of 512 bytes at 1000 and one of 100 at 1512 become
// one of 612 at 1000.
void Plan::add(Run run) {
  if (run.length == 0) return;
  if (!runs.empty()) {
    Run& last = runs.back();
    const bool continues = run.zeros ? last.zeros : (!last.zeros && last.offset + last.length == run.offset);
    // A sum that would pass 64 bits starts a new run instead of wrapping.
    if (continues && last.length <= UINT64_MAX - run.length) {
      last.length += run.length;
      return;
    }
  }
  runs.push_back(run);
}

void Plan::picture(uint64_t position, uint64_t frame_size) {
  // The next picture placed closes an open gap, which is recorded under the index of the picture
  // before it. With no picture before it, the gap is dropped.
  if (pending) {
    if (!pictures.empty())
      gaps.push_back({pictures.size() - 1, pending->missing, pending->exact, pending->start, pending->end});
    pending.reset();
  }
  pictures.push_back(media_length);
  add({false, position, frame_size});
  media_length += frame_size;
}

namespace {

Error too_large() {
  return Error("the rebuilt recording would be larger than a file can be", ErrorKind::overflow);
}

bool is_frame(const Step& s) { return s.kind == StepKind::frame || s.kind == StepKind::laid_frame; }
bool holds(const Step& s) { return s.kind == StepKind::frame && s.holds; }

class Planner {
 public:
  // Keeps a reference to the steps, so `followed` has to outlive the planner. `first_holding` must
  // be the position of a frame that holds, as it is the last resort of shown_for().
  Planner(const Followed& followed, const Pattern& pattern, uint64_t end, bool at_index_place,
          uint64_t first_chunk, uint64_t first_holding, uint64_t frame_limit)
      : frame_limit_(frame_limit), steps_(followed.steps), pattern_(pattern), end_(end), first_chunk_(first_chunk),
        after_break_(!at_index_place), latest_held_(first_holding) {
    // The next frame that holds at or after each step, from one backward pass.
    next_held_.assign(steps_.size(), kNone);
    uint64_t next = kNone;
    for (size_t i = steps_.size(); i-- > 0;) {
      if (holds(steps_[i])) next = steps_[i].position;
      next_held_[i] = next;
    }
  }

  // Frames wait until the step after them tells whether their sound remains. A chunk that holds
  // places them all; anything else places only those that hold.
  common::Result<Plan> run() {
    for (size_t i = 0; i < steps_.size(); ++i) {
      const Step& s = steps_[i];
      if (is_frame(s)) {
        waiting_.push_back(i);
      } else if (s.kind == StepKind::sound && s.holds) {
        TRY(chunk_as_laid(i));
      } else {
        // This comes before widen(), so that waiting frames are placed, or open the gap, ahead of
        // the skipped bytes.
        TRY(close_waiting());
        if (s.kind == StepKind::sound) {
          after_break_ = false;
        } else {
          widen(s);
        }
      }
    }
    TRY(close_waiting());
    // A gap after the last picture stays in `pending` and is not among `gaps`.
    return std::move(plan_);
  }

 private:
  static constexpr uint64_t kNone = UINT64_MAX;

  // What a picture that does not hold shows instead.
  uint64_t shown_for(size_t i) const {
    // The held frame before comes first, then the next one, then the latest placed. A gap clears
    // `held_last`, so a picture after it prefers the frame that follows.
    if (plan_.held_last) return *plan_.held_last;
    if (i < next_held_.size() && next_held_[i] != kNone) return next_held_[i];
    return latest_held_;
  }

  void place_held(const Step& s) {
    plan_.picture(s.position, pattern_.frame_size);
    plan_.held_last = s.position;
    latest_held_ = s.position;
    ++plan_.kept;
  }

  void place_shown(size_t i) {
    plan_.picture(shown_for(i), pattern_.frame_size);
    ++plan_.shown_as_another;
  }

  // Zeros from the new layout's position up to its next multiple of 512, the media counted as
  // beginning at the head's first picture chunk.
  common::Result<uint64_t> new_padding(uint64_t data_end_in_media) const {
    const auto at = bounded::checked_add(first_chunk_, data_end_in_media);
    if (!at) return too_large();
    // The outer remainder turns 512 into 0 for an aligned end. With the first chunk at 1000 and
    // data ending at 600, 1600 needs 448 zeros to reach 2048.
    return (kSoundAlignment - *at % kSoundAlignment) % kSoundAlignment;
  }

  common::Status chunk_as_laid(size_t index) {
    const Step& chunk = steps_[index];
    // After a break, pictures belonging to this chunk may be gone, so their number is worked out
    // from its samples.
    if (after_break_) {
      using u128 = unsigned __int128;
      // Rounded to the nearest picture: 1000 samples, at 5 pictures to 2000 samples, give (5000 +
      // 1000) / 2000 = 3. The sums take 128 bits so that they can't wrap.
      const u128 c = (u128{chunk.samples} * pattern_.frames_per_chunk + pattern_.samples_per_chunk / 2) /
                     std::max<uint32_t>(pattern_.samples_per_chunk, 1);
      const size_t first = waiting_.empty() ? index : waiting_.front();
      // Pictures a chunk lends itself to count against the frame limit before they are made.
      if (c > waiting_.size() && frame_limit_ != 0 &&
          c - waiting_.size() + plan_.pictures.size() + waiting_.size() > frame_limit_)
        return Error("more than " + std::to_string(frame_limit_) +
                         " frames: the recording is longer than the limit allows",
                     ErrorKind::limit_exceeded);
      // The added pictures go ahead of the waiting ones, since the break lies before those.
      for (u128 n = waiting_.size(); n < c; ++n) place_shown(first);
    }
    for (size_t i : waiting_) {
      if (holds(steps_[i]))
        place_held(steps_[i]);
      else
        place_shown(i);
    }
    waiting_.clear();
    const uint64_t bytes = uint64_t{chunk.samples} * pattern_.sample_bytes;
    const auto data_end = bounded::checked_add(plan_.media_length, bytes);
    if (!data_end) return too_large();
    const uint64_t pad = TRY(new_padding(*data_end));
    // The source's own zeros are copied with the chunk when they are exactly what the new
    // layout needs and lie within the stretch.
    const uint64_t source_end = chunk.position + bytes;
    const uint64_t distance = source_end - pattern_.stretch_start;
    const uint64_t source_pad = (kSoundAlignment - distance % kSoundAlignment) % kSoundAlignment;
    plan_.sound.push_back({plan_.media_length, chunk.samples});
    // One copy then covers sound and padding together, and add() can join it to a picture that
    // follows directly in the source.
    if (source_pad == pad && source_end + pad <= end_) {
      plan_.add({false, chunk.position, bytes + pad});
    } else {
      plan_.add({false, chunk.position, bytes});
      plan_.add({true, 0, pad});
    }
    plan_.media_length = *data_end + pad;
    after_break_ = false;
    return common::ok();
  }

  common::Status close_waiting() {
    uint64_t placed = 0;
    for (size_t i : waiting_) {
      const Step& s = steps_[i];
      if (holds(s)) {
        place_held(s);
        ++placed;
        continue;
      }
      // Without sound a frame that does not hold gets no picture; it is counted in the gap, which
      // stays exact as long as no bytes are skipped.
      if (!plan_.pending) plan_.pending = PendingGap{0, true, s.position, 0};
      ++plan_.pending->missing;
      plan_.pending->end = s.position + pattern_.frame_size;
      plan_.held_last.reset();
    }
    waiting_.clear();
    if (placed == 0 || !pattern_.has_sound()) return common::ok();
    using u128 = unsigned __int128;
    // Silence for the placed frames only, rounded to the nearest sample and listed as one chunk: 5
    // frames, at 12 to 24000 samples, get 10000.
    const u128 samples =
        (u128{placed} * pattern_.samples_per_chunk + pattern_.frames_per_chunk / 2) / pattern_.frames_per_chunk;
    const u128 bytes = samples * pattern_.sample_bytes;
    if (samples > UINT32_MAX || bytes > UINT64_MAX - plan_.media_length) return too_large();
    const uint64_t data_end = plan_.media_length + static_cast<uint64_t>(bytes);
    const uint64_t pad = TRY(new_padding(data_end));
    plan_.sound.push_back({plan_.media_length, static_cast<uint32_t>(samples)});
    plan_.add({true, 0, static_cast<uint64_t>(bytes) + pad});
    plan_.media_length = data_end + pad;
    // Padding is not counted as silence.
    plan_.silence_samples += static_cast<uint64_t>(samples);
    return common::ok();
  }

  void widen(const Step& skipped) {
    if (!plan_.pending) plan_.pending = PendingGap{0, false, skipped.position, 0};
    plan_.pending->exact = false;
    plan_.pending->end = skipped.end;
    // An estimate, rounded down: 10,000,000 skipped bytes with frames of 3,000,000 add 3.
    plan_.pending->missing += (skipped.end - skipped.position) / std::max<uint32_t>(pattern_.frame_size, 1);
    plan_.held_last.reset();
    // The next chunk that holds has to make up the pictures lost before it.
    after_break_ = true;
  }

  uint64_t frame_limit_;
  const std::vector<Step>& steps_;
  Pattern pattern_;
  uint64_t end_;
  uint64_t first_chunk_;
  bool after_break_;
  uint64_t latest_held_;
  std::vector<uint64_t> next_held_;
  std::vector<size_t> waiting_;
  Plan plan_;
};

}  // namespace

common::Result<Plan> plan_media(const Followed& followed, const Pattern& pattern, uint64_t end,
                                bool at_index_place, uint64_t first_chunk, uint64_t first_holding,
                                uint64_t frame_limit) {
  return Planner(followed, pattern, end, at_index_place, first_chunk, first_holding, frame_limit).run();
}

}  // namespace nev_rebuild
