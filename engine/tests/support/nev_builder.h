// Nikon N-RAW (NEV) recordings built byte by byte, for the tests of the NEV rebuild and of
// everything that looks at NEV files (the file catalog's survey). No Debian program writes NEV,
// so the layout is laid here: a "niko" file-type atom, a movie index with an "NRAW" picture
// track (one "stts" entry, a constant "stsz", "stsc", "stco" or "co64", an "edts") and an
// optional version-2 "lpcm" sound track, "udta"/"NCDT"/"NCTG" with the picture count (tag
// 0x13, type 4), then "mdat": frames of one size (the 16-byte head, "NR" boxes and a JPEG
// XS-shaped codestream whose lengths lead from FF 10 to FF 11) and, every F frames, a chunk of
// sound padded with zeros to the next multiple of 512 bytes from the file's start. The index
// lists exactly what was laid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nev_builder {

struct Spec {
  uint16_t width = 1920;
  uint16_t height = 1080;
  uint32_t frame_bytes = 4'096;
  size_t frames = 12;
  uint32_t timescale = 24'000;
  uint32_t frame_duration = 1'001;
  uint32_t movie_timescale = 1'000;
  bool sound = true;
  uint32_t sound_rate = 48'000;
  uint32_t samples_per_chunk = 1'600;  // S; the chunks come every F frames as the index says
  uint32_t sample_bytes = 6;           // 24-bit stereo
  bool co64 = false;
  bool edts = true;
  bool stss = true;         // a sync-sample table on the picture track
  bool nctg = true;         // udta/NCDT/NCTG with a type-3 and a type-4 entry of tag 0x13
  uint64_t mdat_room = 8;   // from the start of "mdat" to the first frame, at least 8
  uint64_t free_bytes = 0;  // a "free" atom of this many bytes (0 or at least 8) before "mdat"
  uint8_t mvhd_version = 0;
  bool timecode_track = false;  // a "tmcd" track after the others
  uint32_t picture_chunk_samples = 1;
};

struct Laid {
  uint64_t position = 0;
  uint64_t size = 0;
};

struct Recording {
  std::vector<uint8_t> bytes;
  Laid index;  // the "moov" atom
  uint64_t mdat = 0;
  std::vector<Laid> frames;
  std::vector<Laid> sound;  // each chunk's sound bytes, without padding
  std::vector<uint32_t> sound_samples;
  uint32_t frames_per_chunk = 0;  // F, 0 without sound
};

// One frame of `size` bytes (at least 1,024) whose codestream holds a picture of width x
// height; `seed` varies its data.
std::vector<uint8_t> frame_bytes(uint32_t size, uint16_t width, uint16_t height, uint32_t seed);

Recording build(const Spec& spec);

void fill(Recording& r, uint64_t position, uint64_t length, uint8_t value);
void zero_index(Recording& r);
// A frame that no longer holds: its first precinct's length one byte too long.
void damage_frame(Recording& r, size_t i);

void write_file(const Recording& r, const std::string& path);

}  // namespace nev_builder
