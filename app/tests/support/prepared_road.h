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
//
// Walked with its exports, the driver then exports two of the prepared fragments into the folder
// "exports" beside the user's own (on the same disk, not the card) as ProRes movies and as BRAW
// files, and rebuilds one of them again into the BRAW export's folder (export_road.h in the job
// workflow's tests); the walk adds every entry below that folder as "export_entry" and a copy of
// it in "exports".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
  std::string exports;    // the copy of the exports' folder (walked with its exports)
};

// Walks the road on `card`, the stand-in SDK's installation at `installedSdk` (its DESTDIR),
// with or without the exports.
PreparedRoadWalk walkPreparedRoad(const test_support::ScratchDir& scratch, const PreparedRoadCard& card,
                                  const std::string& installedSdk, bool exporting = false);

// The road walked once for its whole test suite, exports included: the card, the preparation
// and the exports take minutes, and each test of the suite judges a part of what the one walk
// left.
class PreparedRoad : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  // The walk; its `skipped` says why the machine could not walk it (no root, no stand-in SDK,
  // no loop device).
  static const PreparedRoadWalk& walk();
  // The walk's scratch folder.
  static const std::filesystem::path& scratchFolder();
};

}  // namespace app_test
