// camera-raw-fixture FOLDER: writes a damaged camera-RAW recording of each family and a whole
// one of the same camera to lend its header, made with the tests' builders:
//   crm-damaged.crm, crm-whole.crm    index zeroed, two groups overwritten
//   nev-damaged.nev, nev-whole.nev    index zeroed, one frame damaged
//   r3d-damaged.R3D, r3d-whole.R3D    first chunk zeroed
// app/export/tests/data/make_reports.sh runs it and the engine's rebuilds on what it writes.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/crm_builder.h"
#include "support/nev_builder.h"
#include "support/r3d_builder.h"

namespace {

bool put(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: camera-raw-fixture FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";

  crm_builder::Spec crm;
  crm.groups = 8;
  const crm_builder::Recording crmWhole = crm_builder::build(crm);
  crm_builder::Recording crmDamaged = crmWhole;
  crm_builder::zero_index(crmDamaged);
  crm_builder::fill(crmDamaged, crmDamaged.groups[3].position, crmDamaged.groups[3].size + crmDamaged.groups[4].size,
                    0x00);

  nev_builder::Spec nev;
  nev.samples_per_chunk = 3'200;
  nev.frames = 16;
  const nev_builder::Recording nevWhole = nev_builder::build(nev);
  nev_builder::Recording nevDamaged = nevWhole;
  nev_builder::zero_index(nevDamaged);
  nev_builder::damage_frame(nevDamaged, 5);

  namespace r3d = test_support::r3d;
  const r3d::Red2Header h;
  std::vector<r3d::Bytes> frames;
  for (uint32_t n : {10u, 11u, 15u, 16u}) frames.push_back(r3d::rdi(h, {.number = n, .seed = n}));
  r3d::Recording r3dDamaged = r3d::red2_recording(r3d::red2_first_chunk(h), frames);
  std::fill(r3dDamaged.bytes.begin(), r3dDamaged.bytes.begin() + 4096, 0);
  const r3d::Recording r3dWhole = r3d::red2_recording(r3d::red2_first_chunk(h), {r3d::rdi(h, {.number = 1})});

  const bool ok = put(folder + "crm-whole.crm", crmWhole.bytes) && put(folder + "crm-damaged.crm", crmDamaged.bytes) &&
                  put(folder + "nev-whole.nev", nevWhole.bytes) && put(folder + "nev-damaged.nev", nevDamaged.bytes) &&
                  put(folder + "r3d-whole.R3D", r3dWhole.bytes) && put(folder + "r3d-damaged.R3D", r3dDamaged.bytes);
  return ok ? 0 : 1;
}
