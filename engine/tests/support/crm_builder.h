// Canon Cinema RAW Light (CRM) recordings built byte by byte, for the tests of the CRM rebuild
// and of everything that looks at CRM files (the file catalog's survey). No Debian program
// writes CRM, so the layout is laid here: a "crx " file-type atom, a movie index with a CRAW
// picture track and optional sound ("twos", "sowt", "in24", "lpcm"), timecode ("tmcd") and
// notes ("meta") tracks, "uuid" atoms, and an "mdat" (32- or 64-bit size) of "repi" blocks:
// per group, a "vide" block of frames, then one "lpcm" block per sound track, a "tmcd" block
// and a "tdmt" block. Every frame carries its header parts (0xFF01, 0xFF02, 0xFF03) and picture
// data without long runs of zeros. The index lists exactly what was laid, so the whole
// recording plays as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crm_builder {

struct Spec {
  uint32_t width = 4096;
  uint32_t height = 2160;
  uint32_t timescale = 25;  // of the picture track; one frame per sample delta of 1
  size_t groups = 6;
  uint32_t frames_per_group = 2;
  uint32_t data_bytes = 1000;  // picture data of each frame (the frame adds 24 bytes of parts)
  size_t sound_tracks = 1;
  std::string sound_format = "twos";
  uint16_t channels = 2;
  uint16_t bits = 16;
  uint32_t sound_rate = 48'000;
  bool timecode = true;
  uint32_t first_timecode = 1'000;
  bool notes = true;
  uint32_t notes_unit = 16;
  bool uuid = true;          // a "uuid" atom after the index
  bool large_mdat = false;   // "mdat" with size field 1 and a 64-bit size
  bool version1 = false;     // version-1 "mvhd", "tkhd" and "mdhd"
  uint32_t movie_timescale = 1'000;
  uint64_t padding = 0;      // a "free" atom of this many bytes (at least 8) before "mdat"
};

// A stretch of the built file.
struct Laid {
  uint64_t position = 0;
  uint64_t size = 0;
};

struct Recording {
  std::vector<uint8_t> bytes;
  Laid index;               // the "moov" atom
  uint64_t media_start = 0;
  std::vector<Laid> frames;        // every frame, in order
  std::vector<Laid> blocks;        // every block, header and payload, in order
  std::vector<Laid> sound_chunks;  // every "lpcm" payload, in order (all sound tracks)
  std::vector<Laid> other_chunks;  // every "tmcd" and "tdmt" payload, in order
  std::vector<Laid> groups;        // each group: its picture block to the end of its last block
  uint64_t samples_per_group = 0;  // of each sound track
  uint32_t sound_unit = 0;
};

// One frame's bytes: parts FF01, FF02, FF03 each stating `data_bytes`, then the data.
std::vector<uint8_t> frame_bytes(uint32_t data_bytes, uint32_t seed);

Recording build(const Spec& spec);

// Damage.
void fill(Recording& r, uint64_t position, uint64_t length, uint8_t value);
void zero_index(Recording& r);
// 64 zero bytes inside frame `i`'s picture data.
void damage_frame(Recording& r, size_t i);

// The bytes as a file under `path`.
void write_file(const Recording& r, const std::string& path);

}  // namespace crm_builder
