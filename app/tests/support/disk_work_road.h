// The disk road driver's roads on what the helper finds on a card (disk_work_roads.h), walked as
// the guided road is: the card on a read-only loop device shown as a USB disk in a mount
// namespace of the walk's own, the real helper started the systemd way, the real engine in the
// test bundle, and the driver run as an ordinary user with "<road> <card's identity> <data
// folder> <arguments>". The data folder (the user's $XDG_DATA_HOME) is
// "/run/disk-work-road/data", the driver's own.
//
// With `installedSdk`, the stand-in RAW SDK is installed root-owned into the scratch folder (as
// support/installed_sdk.h installs it) and bound over /opt inside the walk's namespace only, and the bundle's frame validators are
// the real 5.1 program: what the application builds with the validator is decoded for real.
//
// What the walk leaves in the scratch folder: "results" (the driver's lines by their keys, the
// card's "identity", every entry below the user's library as "library_file" "<kind> <name>",
// every entry left in the helper's handed-over extraction folders as "handed_over_entry", and
// what the road's own `during` noted).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/guided_road.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {

// Where the walk keeps the driver's data folder, inside its namespace.
inline constexpr const char* diskWorkRoadData = "/run/disk-work-road/data";

struct DiskWorkRoad {
  std::string road;                    // the driver's road: "learn", "samples" or "delete"
  std::vector<std::string> arguments;  // after the data folder
  bool installedSdk = false;
  // Inside the namespace, as root, while the driver runs (after it was started); it may talk to
  // the driver. Notes what it saw.
  std::function<void(helper_test::Session&, helper_test::Session::Dialogue&, helper_test::Findings&)> during;
};

// Walks `road` on the card image `image`.
GuidedRoadWalk walkDiskWorkRoad(const test_support::ScratchDir& scratch, const std::string& image,
                                const DiskWorkRoad& road);

// A card of 16 MiB: one exFAT volume (engine/tests/support/exfat_image_builder.h) holding
// "/DCIM/100REEL/<name>" with `bytes` and nothing else; its image file.
std::string makeOneFileExfatCard(const test_support::ScratchDir& dir, const std::string& name,
                                 const std::string& bytes);

}  // namespace app_test
