// The guided road's card for the application's end-to-end tests: an exFAT image made by
// mkfs.exfat and filled through exfat-fuse on a loop device with FFmpeg media in nested folders,
// four small files whose entry sets are then renamed to "..", "a/b", "c:d" and "e\f" (names no
// file system tool writes), and a JPEG laid into free space with dd that only a carve finds.
// Needs root, a loop device, mkfs.exfat, mount.exfat-fuse, ffmpeg and dd.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "support/scratch_dir.h"

namespace app_test {

struct GuidedRoadCard {
  std::string image;                          // the card's image file
  std::map<std::string, std::string> named;   // path on the volume ("/DCIM/100REEL/A001.mov") -> bytes
  std::map<std::string, std::string> renamed; // the name an entry set was given -> its file's bytes
  uint64_t laidOffset = 0;                    // where the free-space JPEG starts on the card
  std::string laid;                           // its bytes
};

// The card in `dir`; nothing, with the reason in `why`, when the machine cannot make it.
std::optional<GuidedRoadCard> makeGuidedRoadCard(const test_support::ScratchDir& dir, std::string& why);

// Waits, up to `limit`, until no process holds the block device `device` open. A FUSE file
// system's daemon goes on writing its last state (the volume's flags) to the device after the
// unmount has returned: a card read or detached before that is changed behind the reader's back.
bool waitUntilNoProcessHolds(const std::string& device, std::chrono::milliseconds limit);

}  // namespace app_test
