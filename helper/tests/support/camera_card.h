// A camera card for the tests that walk the helper's road with the real engine: BRAW recordings
// laid by the engine tests' builders on a small exFAT volume, each contiguous from its first
// cluster, some of them deleted from the directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace helper_test {

struct Recording {
  std::u16string name;
  bool deleted = false;
  size_t frameCount = 0;
  uint16_t width = 0;
  std::string bytes;   // the file as the builder laid it: a movie's start, then the frames
  std::string frames;  // the frames alone, one after another
};

// One recording of `frameCount` frames `width` pictures wide, laid as a camera begins a movie.
Recording recording(std::u16string name, bool deleted, size_t frameCount, uint16_t width);

// Two recordings of their own picture widths, so that each is a group of its own: "A001_C001.braw"
// (6 frames, 64 wide) in the directory and "A001_C002.braw" (4 frames, 128 wide) deleted. Each
// begins as a camera's movie does (the catalog copies a ".braw" file only when it reads as
// QuickTime).
std::vector<Recording> recordings();

// One recording as a camera writes a clip into a file of its own: ftyp, wide, an mdat over its
// `frameCount` frames `width` pictures wide (each showing its number in the clip, from
// `firstNumber`), the frames, and the moov that indexes them at the frames' own rate.
Recording cameraFile(std::u16string name, bool deleted, size_t frameCount, uint16_t width = 64,
                     uint64_t firstNumber = 0);

// Three clips of one camera at one picture size, each its own file as the camera wrote it, so
// that nothing but their containers parts them on a card: "A001_C001.braw" (48 frames) in the
// directory, "A001_C002.braw" (2,400 frames) and "A001_C003.braw" (72 frames) deleted.
std::vector<Recording> threeCameraFiles();

// A card size (a whole number of MiB) with room for `all`, each from a cluster of its own, and
// for the volume's own structures.
uint64_t cardBytesFor(const std::vector<Recording>& all);

// An exFAT card of `cardBytes` (a multiple of 512; 4 MiB unless a longer recording needs more)
// holding `all`, each contiguous from its first cluster, written as "card.img" in `dir`; its path.
std::string writeCard(const test_support::ScratchDir& dir, const std::vector<Recording>& all,
                      uint64_t cardBytes = 4u << 20);

}  // namespace helper_test
