// The NEV rebuild of a long recording whose index is gone: 1 MiB frames at 24000/1001, each
// followed by its chunk of 48 kHz 24-bit stereo sound padded to 512 bytes; the index zeroed,
// 64 MiB in the middle overwritten, a short whole recording of the same camera and settings
// given as the reference. Measured as "rebuild-nev" runs it (nev_rebuild::rebuild_file: partial
// file, rebuild, full flush, publishing), against the
// system's tools as every rebuild bench is (support/rebuild_bench.h).
//
//   nev_rebuild_bench [GiB sizes, default "1,4"] [folder, default /var/tmp]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/rebuild/nev/nev_rebuild.h"
#include "engine/tests/support/nev_builder.h"
#include "support/rebuild_bench.h"

namespace {

constexpr uint64_t kFrameBytes = 1 << 20;

nev_builder::Spec spec_of() {
  nev_builder::Spec spec;
  spec.frame_bytes = kFrameBytes;
  spec.frames = 2;
  return spec;
}

// Writes the damaged recording of about `bytes` bytes; the number of frames laid.
uint64_t write_recording(const std::string& path, uint64_t bytes) {
  nev_builder::Recording head = nev_builder::build(spec_of());
  nev_builder::zero_index(head);
  head.bytes.resize(head.frames[0].position);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  const std::vector<uint8_t> frame = nev_builder::frame_bytes(kFrameBytes, 1920, 1080, 1);
  std::vector<uint8_t> sound(1'600 * 6);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(i * 37 + 1);
  const std::vector<uint8_t> zeros(512, 0);
  uint64_t written = head.bytes.size(), frames = 0;
  std::fwrite(head.bytes.data(), 1, head.bytes.size(), out);
  while (written < bytes) {
    if (std::fwrite(frame.data(), 1, frame.size(), out) != frame.size() ||
        std::fwrite(sound.data(), 1, sound.size(), out) != sound.size())
      break;
    written += frame.size() + sound.size();
    const size_t pad = static_cast<size_t>((512 - written % 512) % 512);
    std::fwrite(zeros.data(), 1, pad, out);
    written += pad;
    ++frames;
  }
  bench_support::overwrite_middle(out, written);
  return std::fclose(out) == 0 ? frames : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench_support::RebuildBench bench;
  bench.name = "nev";
  bench.largest_frame_bytes = kFrameBytes;
  bench.write_recording = write_recording;
  bench.write_reference = [](const std::string& path) { nev_builder::write_file(nev_builder::build(spec_of()), path); };
  bench.rebuild = [](const std::string& from, const std::string& reference, const std::string& target) {
    return bench_support::outcome_of(
        nev_rebuild::rebuild_file({from, 0, std::nullopt, reference, target}, 1'000'000, std::nullopt, false));
  };
  return bench_support::run_rebuild_bench(bench, argc, argv);
}
