// Display order of written H.264/H.265 pictures from their picture order counts.
#include <algorithm>
#include <numeric>

#include "engine/rebuild/h26x/h26x_rebuild.h"

namespace h26x_rebuild {
namespace {

using Previous = PictureOrderCounter::Previous;

// Follows the picture set to its sequence set. Null means one of the two is absent, and count_of
// then goes on without high bits.
const h26x::HevcSequenceSet* hevc_sequence_of(const h26x::Configuration& c, uint32_t picture_set_id) {
  for (const auto& pps : c.hevc_picture_sets) {
    if (pps.id != picture_set_id) continue;
    for (const auto& sps : c.hevc_sequence_sets)
      if (sps.id == pps.sequence_set_id) return &sps;
    return nullptr;
  }
  return nullptr;
}

// The low bits wrap, so the high part moves by one period when the jump is at least half of it.
// With 4 bits, going from 14 to 1 steps up by 16, and from 1 back to 14 steps down by 16. A rise
// of exactly 8 leaves the high part as it is.
int64_t msb_of(uint32_t lsb, const Previous& prev, uint32_t lsb_bits) {
  const int64_t max = int64_t{1} << std::min<uint32_t>(lsb_bits, 16);
  const int64_t l = lsb, p = prev.lsb;
  if (l < p && p - l >= max / 2) return prev.msb + max;
  if (l > p && l - p > max / 2) return prev.msb - max;
  return prev.msb;
}

// The picture order count of one picture, updating `prev` when it is a reference picture.
int64_t count_of(const h26x::SampleAssessment& a, const h26x::Configuration& c, bool anew, Previous& prev) {
  const auto& s = a.first_slice;
  // A picture whose reference state is not known is treated as a reference.
  const bool reference = a.reference != h26x::Reference::no;
  if (c.codec == h26x::Codec::h265) {
    const auto* sps = hevc_sequence_of(c, s.picture_set_id);
    // IDR pictures carry no low bits in H.265, so 0 is used whatever the field holds.
    const bool idr = s.nal_unit_type == 19 || s.nal_unit_type == 20;
    const uint32_t lsb = idr ? 0 : s.poc_lsb;
    const int64_t msb = anew || !sps ? 0 : msb_of(lsb, prev, sps->poc_lsb_bits);
    // Non-reference pictures leave prev alone, because later counts are measured from reference
    // pictures.
    if (reference || anew) prev = {msb, lsb, 0, 0};
    return msb + lsb;
  }
  const auto sets = c.sets_of(s.picture_set_id);
  if (!sets) return 0;
  const auto& sps = *sets->sequence;
  const int64_t max_frame_num = int64_t{1} << sps.frame_num_bits;
  // Measuring the picture against itself gives a high part of 0 and no frame number wrap, so a
  // recovery point can start a run as an IDR would.
  if (anew) prev = {0, s.poc_lsb, 0, s.frame_num};
  int64_t count = 0;
  int64_t frame_num_offset = 0;
  if (sps.poc_type == 0) {
    const int64_t msb = a.idr ? 0 : msb_of(s.poc_lsb, prev, sps.poc_lsb_bits);
    const int64_t top = msb + s.poc_lsb;
    count = top;
    // A whole frame is shown at the earlier of its two fields, so a negative delta1 lowers the
    // count.
    if (s.field == h26x::Field::frame && sets->picture->bottom_field_pic_order_in_frame_present)
      count = std::min(top, top + s.delta1);
    if (reference) prev.msb = msb, prev.lsb = s.poc_lsb;
  } else {
    if (!a.idr) {
      // A frame number below the previous one means it wrapped: with 4 bits, 0 after 15 adds 16 to
      // the offset.
      frame_num_offset = prev.frame_num > s.frame_num ? prev.frame_num_offset + max_frame_num : prev.frame_num_offset;
    }
    const int64_t absolute = frame_num_offset + s.frame_num;
    if (sps.poc_type == 2) {
      // In this type decoding and display order agree. References 4 and 5 count 8 and 10, and a
      // non-reference picture numbered 5 between them counts 9.
      count = a.idr ? 0 : reference ? 2 * absolute : 2 * absolute - 1;
    } else {
      const auto& cycle = sps.offset_for_ref_frame;
      // An empty cycle leaves abs_frame at 0, which also keeps the division by its length from
      // being reached.
      int64_t abs_frame = cycle.empty() ? 0 : absolute;
      if (!reference && abs_frame > 0) --abs_frame;
      int64_t expected = 0;
      if (abs_frame > 0) {
        const int64_t per_cycle = std::accumulate(cycle.begin(), cycle.end(), int64_t{0});
        const auto n = static_cast<int64_t>(cycle.size());
        const int64_t in_cycle = (abs_frame - 1) % n;
        // Whole cycles are added first, then the steps into the current one. With a cycle of {2,
        // 4} and abs_frame 5, two cycles give 12 and one more step gives 14.
        expected = (abs_frame - 1) / n * per_cycle;
        for (int64_t i = 0; i <= in_cycle; ++i) expected += cycle[static_cast<size_t>(i)];
      }
      if (!reference) expected += sps.offset_for_non_ref_pic;
      count = expected + s.delta0;
    }
    if (reference) prev.frame_num_offset = frame_num_offset, prev.frame_num = s.frame_num;
  }
  return count;
}

}  // namespace

// With keep false the count is worked out on a copy, so a caller can ask for a picture it may not
// write.
int64_t PictureOrderCounter::next(const h26x::SampleAssessment& a, bool anew, bool keep) {
  if (keep) return count_of(a, configuration_, anew, previous_);
  Previous scratch = previous_;
  return count_of(a, configuration_, anew, scratch);
}

// The result gives each written picture its place on screen. Counts are comparable only between
// two IDR pictures and within one run, so each run is sorted alone, first by IDR and then by
// count.
std::vector<int64_t> display_ranks(const FoundWalk& walk, std::span<const FoundPicture> pictures,
                                   const PictureDescription& description) {
  const size_t count = walk.written.size();
  std::vector<int64_t> ranks(count);
  std::iota(ranks.begin(), ranks.end(), int64_t{0});
  if (!description.configuration || description.codec == PictureCodec::mpeg2) return ranks;
  const auto& c = *description.configuration;
  struct Key {
    uint64_t idrs;
    int64_t count;
  };
  std::vector<Key> keys(count);
  PictureOrderCounter counter(c);
  uint64_t idrs = 0;
  for (size_t k = 0; k < count; ++k) {
    const auto* a = std::get_if<h26x::SampleAssessment>(&pictures[walk.written[k].picture].assessment);
    if (!a) {
      keys[k] = {idrs, 0};
      continue;
    }
    // A picture that carries its own index as its run is the one that began it.
    const bool restart = walk.written[k].restart == k;
    const bool idr = description.codec == PictureCodec::h265
                         ? a->first_slice.nal_unit_type == 19 || a->first_slice.nal_unit_type == 20
                         : a->idr;
    if (restart) idrs = 0;
    if (idr) ++idrs;
    keys[k] = {idrs, counter.next(*a, restart || idr)};
  }
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  for (size_t run = 0; run < count;) {
    size_t end = run + 1;
    while (end < count && walk.written[end].restart == run) ++end;
    // Equal counts keep their decoding order because the sort is stable.
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(run), order.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](uint32_t x, uint32_t y) {
                       return keys[x].idrs != keys[y].idrs ? keys[x].idrs < keys[y].idrs : keys[x].count < keys[y].count;
                     });
    run = end;
  }
  // order lists pictures by place and ranks wants places by picture, so it is inverted: counts 0,
  // 8, 4 give the order 0, 2, 1 and the ranks 0, 2, 1.
  for (size_t position = 0; position < count; ++position) ranks[order[position]] = static_cast<int64_t>(position);
  return ranks;
}

}  // namespace h26x_rebuild
