// The inputs the synthesis benches lay out: a frame pack of 4K-sized builder frames whose slices
// are pseudo-random coded-looking bytes, and a small healthy template of the same geometry.
// Header-only: only the benches that build the tests' BRAW and movie builders in use it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/sha256.h"
#include "engine/tests/support/braw_builder.h"
#include "engine/tests/support/movie_builder.h"

namespace synthesis_inputs {

inline constexpr uint8_t kColumns = 8;
inline constexpr uint8_t kRows = 16;
inline constexpr uint64_t kSlices = uint64_t{kColumns} * kRows;

inline braw_builder::PictureSpec picture_spec(uint32_t slice_bytes) {
  braw_builder::PictureSpec p;
  p.slice_columns = kColumns;
  p.slice_rows = kRows;
  p.width = 4096;
  p.height = 2160;
  p.slice_height = 136;
  p.slice_bytes = slice_bytes;
  return p;
}

inline uint64_t next_random(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// `frames` frames of about `bytes` bytes in all, created new at `path`; each frame's slices
// pseudo-random, each slice starting with a byte from 0x80 as coded data does. With `sha256`,
// the pack's digest as written.
inline bool write_pack(const std::string& path, uint64_t bytes, uint64_t frames, std::string* sha256 = nullptr) {
  const uint64_t slice_bytes = bytes / frames / kSlices;
  braw_builder::FrameSpec spec;
  spec.picture = picture_spec(static_cast<uint32_t>(slice_bytes));
  braw_builder::BuiltFrame frame = braw_builder::build_frame(spec);
  const uint64_t slices_start = frame.picture_offset + 128 + 4 * kSlices;
  std::FILE* f = std::fopen(path.c_str(), "wbx");
  if (!f) return false;
  uint64_t state = 0x9E3779B97F4A7C15ull;
  common::Sha256 hash;
  bool ok = true;
  for (uint64_t i = 0; i < frames && ok; ++i) {
    for (uint64_t at = slices_start; at + 8 <= frame.bytes.size(); at += 8) {
      const uint64_t r = next_random(state);
      std::memcpy(frame.bytes.data() + at, &r, 8);
    }
    for (uint64_t s = 0; s < kSlices; ++s) frame.bytes[slices_start + s * slice_bytes] |= 0x80;
    ok = std::fwrite(frame.bytes.data(), 1, frame.bytes.size(), f) == frame.bytes.size();
    if (sha256) hash.update(frame.bytes.data(), frame.bytes.size());
  }
  if (sha256) *sha256 = common::to_hex(hash.finish());
  return std::fclose(f) == 0 && ok;
}

// 25 small frames of the pack's geometry with one second of in24 sound after the first 24,
// created new at `path`. With `sha256`, its digest.
inline bool write_template(const std::string& path, std::string* sha256 = nullptr) {
  movie_builder::ReferenceClipSpec clip;
  clip.frames.resize(25);
  for (auto& f : clip.frames) f.picture = picture_spec(16);
  clip.sound.front().pictures_per_chunk = 24;
  clip.sound.front().chunk_samples = {48'000};
  const auto bytes = movie_builder::braw_movie(movie_builder::reference_clip(clip)).bytes;
  std::FILE* f = std::fopen(path.c_str(), "wbx");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (sha256) *sha256 = common::sha256_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return std::fclose(f) == 0 && ok;
}

}  // namespace synthesis_inputs
