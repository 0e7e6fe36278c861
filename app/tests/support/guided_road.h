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

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// Another road of the driver on the same walk: run as "<road> <identity> [destination]
// <arguments...>", with the bundle's frame validators copied from `validator` (the validator's
// double when empty), waited for at most `limit`. When restoring, the second card holds
// `secondCardMiB`, the destination is its folder `destinationFolder` (its root when empty), and
// `folders` and `files` (path relative to the card, bytes) are laid on it first: it is the only
// disk of the namespace besides the source (the storage checks refuse a memory file system), so
// whatever else the driver keeps on a disk stands there too.
struct GuidedRoadDriver {
  std::string road = "guided";
  std::vector<std::string> arguments;
  std::string validator;
  std::chrono::seconds limit{300};
  std::string destinationFolder;
  std::vector<std::string> folders;
  std::vector<std::pair<std::string, std::string>> files;
  uint32_t secondCardMiB = 256;
  // When given, the size of the namespace's /var/lib (the helper's scan state, "2g" for
  // example) instead of the session's.
  std::string stateRoom;
};
// Where the second card is mounted in the walk's namespace.
inline constexpr char guidedRoadSecondCard[] = "/run/guided-road/second";
// The second card in a namespace that already shows the first: the loop device `second` ("loop8")
// shown as a USB disk beside it (with `serial`), its partition formatted exFAT and mounted for the
// probes' user at `at`; 0 or the step that failed (97 presenting, 98 formatting, 99 mounting).
int prepareSecondCard(helper_test::Findings& findings, const std::string& second, const std::string& serial = "RK0002",
                      const std::string& at = guidedRoadSecondCard);
GuidedRoadWalk walkGuidedRoad(const test_support::ScratchDir& scratch, const GuidedRoadCard& card, bool restoring,
                              const GuidedRoadDriver& driver);

}  // namespace app_test
