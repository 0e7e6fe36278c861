// The CRM rebuild of a long recording whose index is gone: 1 MiB frames, each with its block of
// 48 kHz stereo sound, its timecode and its notes; the index zeroed, 64 MiB in the middle
// overwritten, a short whole recording of the same camera given as the reference. Measured as
// "rebuild-crm" runs it (crm_rebuild::rebuild_file: partial file, rebuild, full flush,
// publishing), against the system's tools doing the work a rebuild cannot do less than, in the
// same run on the same warm bytes: `cp` of the recording and `openssl dgst -sha256` of the copy.
//
//   crm_rebuild_bench [GiB sizes, default "1,4"] [folder, default /var/tmp]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/rebuild/crm/crm_rebuild.h"
#include "engine/tests/support/crm_builder.h"
#include "support/rebuild_bench.h"

namespace {

constexpr uint64_t kFrameBytes = 1 << 20;

crm_builder::Spec spec_of() {
  crm_builder::Spec spec;
  spec.frames_per_group = 1;
  spec.groups = 2;
  spec.data_bytes = kFrameBytes - 24;
  return spec;
}

void be32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> header(const char* tag, uint32_t x, uint32_t n, std::vector<uint32_t> sizes) {
  std::vector<uint8_t> b = {'r', 'e', 'p', 'i', 0x83};
  const uint32_t length = static_cast<uint32_t>(24 + 4 * sizes.size());
  b.push_back(static_cast<uint8_t>(length >> 16));
  b.push_back(static_cast<uint8_t>(length >> 8));
  b.push_back(static_cast<uint8_t>(length));
  b.insert(b.end(), tag, tag + 4);
  be32(b, x);
  be32(b, n);
  for (uint32_t s : sizes) be32(b, s);
  be32(b, 0);
  return b;
}

// Writes the damaged recording of about `bytes` bytes; the number of frames laid.
uint64_t write_recording(const std::string& path, uint64_t bytes) {
  const crm_builder::Spec spec = spec_of();
  crm_builder::Recording head = crm_builder::build(spec);
  crm_builder::zero_index(head);
  head.bytes.resize(head.media_start);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  std::vector<uint8_t> group;
  const std::vector<uint8_t> frame = crm_builder::frame_bytes(spec.data_bytes, 1);
  const uint64_t sound = 48'000 / 25 * 4;
  uint64_t written = head.bytes.size(), frames = 0;
  std::fwrite(head.bytes.data(), 1, head.bytes.size(), out);
  while (written < bytes) {
    group = header("vide", 0, 1, {static_cast<uint32_t>(frame.size())});
    group.insert(group.end(), frame.begin(), frame.end());
    // Each frame its own: the frame number in the first data bytes, kept from 1 to 120.
    for (int i = 0; i < 4; ++i) group[36 + 24 + i] = static_cast<uint8_t>(1 + (frames >> (8 * i)) % 120);
    const auto sound_header = header("lpcm", 1, static_cast<uint32_t>(sound / 4), {});
    group.insert(group.end(), sound_header.begin(), sound_header.end());
    group.insert(group.end(), sound, static_cast<uint8_t>(frames % 200 + 1));
    const auto tc = header("tmcd", 4, 1, {});
    group.insert(group.end(), tc.begin(), tc.end());
    be32(group, static_cast<uint32_t>(1000 + frames));
    const auto notes = header("tdmt", 16, 1, {});
    group.insert(group.end(), notes.begin(), notes.end());
    group.insert(group.end(), 16, 'N');
    if (std::fwrite(group.data(), 1, group.size(), out) != group.size()) {
      std::fclose(out);
      return 0;
    }
    written += group.size();
    ++frames;
  }
  bench_support::overwrite_middle(out, written);
  return std::fclose(out) == 0 ? frames : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench_support::RebuildBench bench;
  bench.name = "crm";
  bench.largest_frame_bytes = kFrameBytes;
  bench.write_recording = write_recording;
  bench.write_reference = [](const std::string& path) { crm_builder::write_file(crm_builder::build(spec_of()), path); };
  bench.rebuild = [](const std::string& from, const std::string& reference, const std::string& target) {
    return bench_support::outcome_of(
        crm_rebuild::rebuild_file({from, 0, std::nullopt, reference, target}, 1'000'000, std::nullopt, false));
  };
  return bench_support::run_rebuild_bench(bench, argc, argv);
}
