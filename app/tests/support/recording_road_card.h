// The guided road's card with two BRAW recordings of coded frames on it (frames the real engine
// rebuilds and the stand-in SDK decodes), each begun as a camera begins a movie, written through
// exfat-fuse into "/DCIM/100REEL"; the second is then deleted, so only its frames stay on the
// card. With the healthy recording of the same camera whose container the rebuilds borrow.
// Needs what the guided road's card needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/guided_road_card.h"
#include "support/scratch_dir.h"

namespace app_test {

struct RecordedFile {
  std::string path;     // on the volume
  int64_t frameCount = 0;
  std::string bytes;    // the file as written: a movie's start, then the frames
  std::string frames;   // the frames alone, one after another
};

struct RecordingRoadCard {
  GuidedRoadCard road;    // the kept recording is among its named files
  RecordedFile kept;
  RecordedFile deleted;
  std::string healthy;    // the intact recording of the same camera
};

// The card in `dir`; nothing, with the reason in `why`, when the machine cannot make it.
std::optional<RecordingRoadCard> makeRecordingRoadCard(const test_support::ScratchDir& dir, std::string& why);

}  // namespace app_test
