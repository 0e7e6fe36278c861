// The wizard's road end to end, as root: the guided road's card on a read-only loop device shown
// as a USB disk in a mount namespace of the walk's own, the real helper started the systemd way,
// the real engine in the test bundle, and the disk road's driver as the bundle's application,
// run as an ordinary user with "guided <card's identity> [destination]". With a destination, a
// second card (a fresh exFAT volume on a writable loop device, shown as a USB disk beside the
// first and mounted for that user) receives the restores.
//
// What the walk leaves for the test, in the scratch folder: "results" (the driver's lines by
// their keys, the card's "identity", every entry below the destination as "destination_entry"
// "<kind> <path>" and every entry left in the helper's handed-over extraction folders as
// "handed_over_entry"), the helper's documents "catalog.json" and "carve.json" as the driver was
// given them, and a copy of the destination's tree in "destination".
#pragma once

#include <filesystem>
#include <string>

#include "support/guided_road_card.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {

struct GuidedRoadWalk {
  std::string skipped;      // why the machine could not walk it; empty when it walked
  helper_test::LoopRun run;
  std::string results;      // the findings file
  std::string destination;  // where the copy of the destination's tree lies
};

// Every entry below `root` as "<kind> <relative path>" (d, f, l or o) under `key`, links not
// followed; entries fewer than `minimumDepth` levels down are passed over.
void noteTree(helper_test::Findings& findings, const std::string& key, const std::filesystem::path& root,
              int minimumDepth = 0);

// Walks the road on `card`; with `restoring`, onto the second card.
GuidedRoadWalk walkGuidedRoad(const test_support::ScratchDir& scratch, const GuidedRoadCard& card, bool restoring);

}  // namespace app_test
