// When each written found picture is decoded and shown, which of them decoding can begin at,
// and what the camera's clock stood at when the first was shown.
#include <algorithm>
#include <numeric>
#include <type_traits>

#include "engine/rebuild/h26x/h26x_rebuild.h"

namespace h26x_rebuild {
namespace {

using common::Error;
using common::ErrorKind;

// Run-length coding for both timing tables: values 1001, 1001, 3003 become a run of two and a run
// of one. A run whose count is at its 32-bit limit is left, and a new one begins.
template <typename Run, typename Value>
void add_run(std::vector<Run>& runs, Value value) {
  if (!runs.empty() && runs.back().sample_count < UINT32_MAX) {
    Value& last = [&]() -> Value& {
      if constexpr (std::is_same_v<Run, prores_rebuild::TimingRun>) return runs.back().sample_delta;
      else return runs.back().offset;
    }();
    if (last == value) {
      ++runs.back().sample_count;
      return;
    }
  }
  Run run;
  run.sample_count = 1;
  if constexpr (std::is_same_v<Run, prores_rebuild::TimingRun>) run.sample_delta = value;
  else run.offset = value;
  runs.push_back(run);
}

}  // namespace

// Positions count pictures on screen, lost ones included. It may lengthen the last hold and its
// slots, so it must run before anything that reads the holds.
DisplayPositions mpeg2_display_positions(FoundWalk& walk, std::span<const FoundPicture> pictures, bool with_sound) {
  DisplayPositions out;
  out.positions.reserve(walk.written.size());
  // Positions in 64-bit signed: at most a million pictures with holds below 2^32 each.
  int64_t decoding = 0;
  int64_t base = 0;
  int64_t smallest = INT64_MAX;
  int64_t largest = INT64_MIN;
  for (size_t k = 0; k < walk.written.size(); ++k) {
    const auto& w = walk.written[k];
    const auto* m = std::get_if<mpeg2::SampleAssessment>(&pictures[w.picture].assessment);
    const int64_t tr = m ? m->temporal_reference : 0;
    const bool gop = m && m->state != mpeg2::kNoGop;
    if (gop) {
      // Temporal references restart with a group header, so its pictures are placed from the
      // current decoding position: one with reference 2 at position 12 is shown at 14.
      base = decoding;
    } else if (w.restart == k) {
      // A restart without a group header has no known zero, so the base is set to show this
      // picture at the position where it is decoded.
      base = decoding - tr;
    }
    const int64_t position = base + tr;
    out.positions.push_back(position);
    smallest = std::min(smallest, position);
    largest = std::max(largest, position);
    decoding += 1 + static_cast<int64_t>(std::min<uint64_t>(w.hold, UINT32_MAX));
  }
  if (walk.written.empty()) return out;
  // If the two pictures shown before the first one were left out, this is 2, and found_timecode
  // moves the clock on by as much.
  out.first = smallest >= 0 ? static_cast<uint64_t>(smallest) : 0;
  // The last picture shown may lie beyond the time decoded so far. A lone picture with temporal
  // reference 2 covers one place but is shown at 2, so its hold grows by 2.
  if (largest + 1 > decoding) {
    const auto extra = static_cast<uint64_t>(largest + 1 - decoding);
    walk.written.back().hold += extra;
    if (with_sound && !walk.slots.empty()) {
      // Every held picture needs a slot, or the sound would end before the pictures.
      walk.slots.back().insert(walk.slots.back().end(), extra, SoundSlot{SoundSlot::Kind::missing, 0});
    }
  }
  return out;
}

// Sample durations follow decoding order. Display times are then laid out in key order with the
// same durations, and the difference becomes each sample's offset.
common::Result<FoundTiming> timing_of(const FoundWalk& walk, std::span<const int64_t> display_keys,
                                      uint32_t denominator) {
  FoundTiming timing;
  const size_t count = walk.written.size();
  std::vector<uint64_t> decoding(count);
  std::vector<uint32_t> durations(count);
  uint64_t time = 0;
  for (size_t k = 0; k < count; ++k) {
    const unsigned __int128 duration = static_cast<unsigned __int128>(denominator) * (walk.written[k].hold + 1ull);
    // The largest hold is tested apart because adding 1 to it wraps to 0 and would give a duration
    // that looks short.
    if (walk.written[k].hold == UINT64_MAX || duration > UINT32_MAX) {
      return Error("a gap is longer than an index can state", ErrorKind::overflow);
    }
    durations[k] = static_cast<uint32_t>(duration);
    decoding[k] = time;
    time += durations[k];  // below 2^52 for a million pictures
    add_run(timing.durations, durations[k]);
  }
  timing.total = time;
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  // Keys that do not match the pictures order nothing: the written order stands.
  if (display_keys.size() == count) {
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return display_keys[a] < display_keys[b]; });
  }
  std::vector<int64_t> offsets(count);
  uint64_t shown = 0;
  int64_t lowest = 0;
  for (const uint32_t k : order) {
    // With three pictures of duration 1 shown in the order 0, 2, 1, the offsets are 0, 1 and -1.
    // The lift of 1 makes them 1, 2 and 0, and media_start skips the 1 again.
    offsets[k] = static_cast<int64_t>(shown) - static_cast<int64_t>(decoding[k]);
    lowest = std::min(lowest, offsets[k]);
    shown += durations[k];
  }
  const int64_t lift = -lowest;
  bool any = false;
  for (size_t k = 0; k < count; ++k) {
    const int64_t offset = offsets[k] + lift;
    if (offset > INT32_MAX) {
      return Error("pictures are shown too far from where they are stored", ErrorKind::overflow);
    }
    any = any || offset != 0;
    add_run(timing.offsets, static_cast<uint32_t>(offset));
  }
  // When every picture is shown as it is decoded, no offset table is needed.
  if (!any) timing.offsets.clear();
  timing.media_start = lift <= UINT32_MAX ? static_cast<uint32_t>(lift) : 0;
  return timing;
}

// Numbers count from 1, as in a QuickTime sync table. No value means every picture is a sync
// sample, while an empty list means none is.
std::optional<std::vector<uint32_t>> sync_samples(const FoundWalk& walk, std::span<const FoundPicture> pictures,
                                                  PictureCodec codec) {
  std::vector<uint32_t> sync;
  for (size_t k = 0; k < walk.written.size(); ++k) {
    const FoundPicture& p = pictures[walk.written[k].picture];
    bool key = false;
    if (codec == PictureCodec::mpeg2) {
      const auto* m = std::get_if<mpeg2::SampleAssessment>(&p.assessment);
      key = m && m->picture_kind == 0 && m->sequence.progressive_sequence != 2;
    } else {
      key = decoding_can_begin_at(p, codec);
    }
    if (key) sync.push_back(static_cast<uint32_t>(k + 1));
  }
  if (sync.size() == walk.written.size()) return std::nullopt;
  return sync;
}

// The picture rate must be the clock's rate or twice it. At 60000/1001 the rounded rate is 60, so
// a clock of 30 moves on once for every two pictures; any other ratio gives no timecode.
std::optional<prores_rebuild::Timecode> found_timecode(const std::optional<prores_rebuild::Timecode>& first,
                                                        uint32_t numerator, uint32_t denominator,
                                                        uint64_t first_shown) {
  if (!first || denominator == 0 || first->rate == 0) return std::nullopt;
  const uint64_t B = first->rate;
  const uint64_t r = (uint64_t{numerator} + denominator / 2) / denominator;
  if (r < B || r % B != 0 || r / B > 2) return std::nullopt;
  uint64_t day = B * 86'400;
  // Drop-frame counting skips two numbers each minute except every tenth: 2 * (1440 - 144) = 2592
  // a day for each 30 of the rate.
  if (first->drop) day -= (B / 30) * 2'592;
  day = std::max<uint64_t>(day, 1);
  prores_rebuild::Timecode out = *first;
  // The count wraps at midnight as the clock does.
  out.frames = static_cast<uint32_t>((first_shown / (r / B) + first->frames) % day);
  return out;
}

}  // namespace h26x_rebuild
