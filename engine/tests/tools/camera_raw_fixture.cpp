// camera-raw-fixture FOLDER: writes a damaged camera-RAW recording of each family and a whole
// one of the same camera to lend its header (support/camera_raw_pairs.h):
//   crm-damaged.crm, crm-whole.crm    index zeroed, two groups overwritten
//   nev-damaged.nev, nev-whole.nev    index zeroed, one frame damaged
//   r3d-damaged.R3D, r3d-whole.R3D    first chunk zeroed
// app/records/export/tests/data/make_reports.sh runs it and the engine's rebuilds on what it writes.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/camera_raw_pairs.h"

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

  bool ok = true;
  for (const auto& pair : test_support::camera_raw_pairs())
    ok = put(folder + pair.family + "-whole" + pair.extension, pair.whole) &&
         put(folder + pair.family + "-damaged" + pair.extension, pair.damaged) && ok;
  return ok ? 0 : 1;
}
