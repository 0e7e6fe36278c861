// The search for buffers of sound in a sound pack and their layout on the rebuilt time line.
// The input's first bytes choose the sound's shape and up to eight stretches; the whole input
// is the pack. Beyond crashes it checks the counts add up, every buffer lies inside the pack,
// a plan covers the time line with at most two pieces per buffer plus one, and the audio map
// made from a plan passes the map's checks.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/synthesis/braw_sound.h"
#include "engine/synthesis/synthesize_sound.h"
#include "fuzz/support/fuzz_target.h"

namespace {

uint32_t u32_at(const uint8_t* data, size_t size, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = v << 8 | (at + k < size ? data[at + k] : 0);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SpanSource pack(std::span<const uint8_t>(data, size));
  // Header: rate (u16, so a second stays within small packs), bytes per moment, moments per
  // picture, lead, pictures, stretch count; then 12 bytes per stretch.
  const uint32_t rate = u32_at(data, size, 0) >> 16;
  const uint32_t bytes_per_moment = size > 4 ? data[4] % 100 : 6;
  const uint32_t per_picture = u32_at(data, size, 5) >> 16;
  const int64_t lead = size > 9 ? static_cast<int8_t>(data[9]) % 4 : 0;
  const uint64_t pictures = u32_at(data, size, 10) >> 8;
  const size_t count = size > 14 ? data[14] % 9 : 0;
  std::vector<braw_sound::Gap> gaps;
  for (size_t k = 0; k < count; ++k) {
    const size_t at = 15 + 12 * k;
    gaps.push_back({u32_at(data, size, at), u32_at(data, size, at + 4), u32_at(data, size, at + 8)});
  }

  auto buffers = braw_sound::find_buffers(pack, gaps, rate, bytes_per_moment);
  if (!buffers.ok()) return 0;
  const auto& n = buffers->counts;
  if (n.stretches != gaps.size() || n.stretches != n.buffers + n.of_another_size + n.padding_not_empty + n.holding_other_data ||
      n.buffers != n.laid_as_on_a_card + n.laid_without_padding || buffers->found.size() != n.buffers)
    fuzz::fail("the stretch counts do not add up");
  const uint64_t second = uint64_t{rate} * bytes_per_moment;
  for (const auto& b : buffers->found)
    if (b.pack_offset > size || second > size - b.pack_offset) fuzz::fail("a buffer outside the pack");

  const synthesize::SoundProfile profile{rate, bytes_per_moment, per_picture, lead, false};
  auto plan = braw_sound::lay_out(pictures, buffers->found, profile);
  if (!plan) return 0;
  if (plan->pieces.size() > 2 * buffers->found.size() + 1) fuzz::fail("more pieces than buffers allow");
  unsigned __int128 covered = 0;
  for (const auto& p : plan->pieces) covered += p.moments;
  if (covered != static_cast<unsigned __int128>(pictures) * per_picture) fuzz::fail("the pieces do not cover the time line");
  if (plan->moments_recorded == 0) fuzz::fail("a plan without recorded sound");

  auto map = synthesize::audio_map_of(*plan, bytes_per_moment);
  if (!map.ok()) return 0;
  if (pictures > 256) return 0;  // too many frames to list for the check
  std::vector<braw::FrameCandidate> frames(static_cast<size_t>(pictures));
  for (auto& f : frames) f.validated = true;
  // Every piece has moments, so every chunk has bytes, unless a moment has none.
  const auto checked = synthesize::validate_audio_map(*map, frames, 0, bytes_per_moment, size);
  if (!checked.ok() && std::none_of(map->begin(), map->end(), [](const auto& e) { return e.byte_length == 0; }))
    fuzz::fail("the audio map of a plan fails its checks: " + fuzz::outcome(checked));
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  // 512 moments a second of 6 bytes, 16 per picture, lead 0, 64 pictures, two stretches: one
  // second of a rising tone without padding after frame 31, and one laid with head padding.
  std::vector<uint8_t> in = {0x02, 0x00, 0, 0, 6, 0x00, 0x10, 0, 0, 0, 0, 0, 64, 0, 2};
  auto put = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) in.push_back(static_cast<uint8_t>(v >> s));
  };
  const uint32_t start = 15 + 24;
  put(31), put(3072), put(start);
  put(40), put(1024 + 3072 + 1024), put(start + 3072);
  for (int m = 0; m < 512; ++m)
    for (int c = 0; c < 2; ++c) in.push_back(static_cast<uint8_t>(m)), in.push_back(static_cast<uint8_t>(m >> 2)), in.push_back(0);
  in.resize(in.size() + 1024, 0);
  for (int m = 0; m < 512; ++m)
    for (int c = 0; c < 2; ++c) in.push_back(static_cast<uint8_t>(m)), in.push_back(static_cast<uint8_t>(m >> 2)), in.push_back(0);
  in.resize(in.size() + 1024, 0);
  seeds.add("two-buffers.bin", in);
}
