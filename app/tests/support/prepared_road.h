// Scene preparation end to end, as root: a card of two coded recordings on a read-only loop
// device shown as a USB disk in a mount namespace of the walk's own, the real helper started the
// systemd way, the real engine and the real 5.1 frame validator in the test bundle (the stand-in
// SDK installed root-owned and bound over the namespace's /opt), and the disk road's driver run
// as an ordinary user with "prepare <card's identity> <home>": it searches the card, lets the
// application's own scene preparation run to its end, then prepares the first recording once more.
//
// The card: "A001_C001.braw", 300 coded frames in three scenes of 100 (256 x 144, 4 x 2 slices
// numbered column by column) with slices 1 and 6 of frames 120 and 121 zeroed, then filler, then
// "A001_C002.braw", 30 frames of the same geometry: two recording groups. The healthy reference
// recording of that geometry waits in the user's folder of healthy recordings, off the card.
//
// The driver's user's own folder lies on a disk of its own: an ext4 partition on a writable loop
// device, shown as a USB disk beside the card. What the walk leaves in the scratch folder: "results" (the driver's lines by their keys, the
// card's "identity", the entries left in the helper's extraction folders after each pass as
// "extraction_entry_first" and "extraction_entry", and the workspace's entries after each pass as
// "workspace_entry_first" and "workspace_entry"), the scan's Fragments folder as the first pass
// left it in "first-pass" and as the second left it in "Fragments".
#pragma once

#include <optional>
#include <string>

#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {

struct PreparedRoadCard {
  std::string image;      // the card's image file
  std::string reference;  // the healthy reference recording's bytes
};

inline constexpr int64_t preparedRoadFrames = 300;       // the first recording's frames
inline constexpr int64_t preparedRoadSecondFrames = 30;  // the second's

// The card in `dir`.
PreparedRoadCard makePreparedRoadCard(const test_support::ScratchDir& dir);

struct PreparedRoadWalk {
  std::string skipped;  // why the machine could not walk it; empty when it walked
  helper_test::LoopRun run;
  std::string results;    // the findings file
  std::string firstPass;  // the Fragments folder after the first pass
  std::string fragments;  // the Fragments folder at the end
};

// Walks the road on `card`, the stand-in SDK's installation at `installedSdk` (its DESTDIR).
PreparedRoadWalk walkPreparedRoad(const test_support::ScratchDir& scratch, const PreparedRoadCard& card,
                                  const std::string& installedSdk);

}  // namespace app_test
