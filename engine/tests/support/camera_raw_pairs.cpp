/*
 * Makes one pair for each of three recording families and returns the bytes of both halves. In the
 * first two pairs the damaged half is a copy of the whole one; in the third the two are built
 * separately from the same header settings.
 */
#include "support/camera_raw_pairs.h"

#include <algorithm>

#include "support/crm_builder.h"
#include "support/nev_builder.h"
#include "support/r3d_builder.h"

namespace test_support {

std::vector<CameraRawPair> camera_raw_pairs() {
  std::vector<CameraRawPair> pairs;

  crm_builder::Spec crm;
  crm.groups = 8;
  const crm_builder::Recording crmWhole = crm_builder::build(crm);
  crm_builder::Recording crmDamaged = crmWhole;
  crm_builder::zero_index(crmDamaged);
  // Clears one run as long as groups 3 and 4 together, which covers group 4 exactly when it
  // directly follows group 3.
  crm_builder::fill(crmDamaged, crmDamaged.groups[3].position, crmDamaged.groups[3].size + crmDamaged.groups[4].size,
                    0x00);
  pairs.push_back({"crm", ".crm", crmDamaged.bytes, crmWhole.bytes});

  nev_builder::Spec nev;
  nev.samples_per_chunk = 3'200;
  nev.frames = 16;
  const nev_builder::Recording nevWhole = nev_builder::build(nev);
  nev_builder::Recording nevDamaged = nevWhole;
  nev_builder::zero_index(nevDamaged);
  nev_builder::damage_frame(nevDamaged, 5);
  pairs.push_back({"nev", ".nev", nevDamaged.bytes, nevWhole.bytes});

  const r3d::Red2Header h;
  std::vector<r3d::Bytes> frames;
  // The numbers jump from 11 to 15, leaving a gap in the damaged recording.
  for (uint32_t n : {10u, 11u, 15u, 16u}) frames.push_back(r3d::rdi(h, {.number = n, .seed = n}));
  r3d::Recording r3dDamaged = r3d::red2_recording(r3d::red2_first_chunk(h), frames);
  std::fill(r3dDamaged.bytes.begin(), r3dDamaged.bytes.begin() + 4096, 0);
  const r3d::Recording r3dWhole = r3d::red2_recording(r3d::red2_first_chunk(h), {r3d::rdi(h, {.number = 1})});
  pairs.push_back({"r3d", ".R3D", r3dDamaged.bytes, r3dWhole.bytes});
  return pairs;
}

}  // namespace test_support
