// Pictures no index vouches for, made by hand for the tests of the rebuild from found pictures.
#pragma once

#include <cstdint>

#include "engine/rebuild/h26x/h26x_rebuild.h"

namespace test_support {

// A whole H.264 reference picture of one slice: frame number `frame`, an IDR picture (and so
// all intra) when `idr`.
inline h26x_rebuild::FoundPicture found_avc(uint64_t offset, uint64_t length, bool idr, uint32_t frame = 0) {
  h26x_rebuild::FoundPicture p;
  h26x::SampleAssessment a;
  a.idr = idr;
  a.first_slice.idr = idr;
  a.first_slice.frame_num = frame;
  a.all_intra = idr;
  a.reference = h26x::Reference::yes;
  a.slices = 1;
  p.assessment = a;
  p.offset = offset;
  p.length = length;
  p.ends_whole = true;
  return p;
}

}  // namespace test_support
