// "Toon beelden" on found files, as root against the real helper and the real engine on the
// guided road's card shown as a USB disk: the helper catalogues the card, samples the ProRes and
// the H.264 recording through the engine, and the model shows up to nine pictures of each; a press
// while loading and one after the pictures came ask the helper nothing, and the handed-over
// folders are gone afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/disk_work_road.h"
#include "support/guided_road_card.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace frame_samples_road_cases {

using helper_test::Findings;

// The value of the line under `key` that begins with `name`, without the name.
std::string ofFile(const std::string& results, const std::string& key, const std::string& name) {
  for (const std::string& line : Findings::all(results, key))
    if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
  return "(missing)";
}

TEST(FrameSamplesRoad, FoundRecordingsShowUpToNinePicturesAndASecondPressAsksNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with loop devices: run as root";
  test_support::ScratchDir scratch;
  std::string why;
  const std::optional<GuidedRoadCard> card = makeGuidedRoadCard(scratch, why);
  if (!card) GTEST_SKIP() << why;
  const std::string cardSha256 = helper_test::sha256OfFile(card->image);
  DiskWorkRoad road;
  road.road = "samples";
  road.arguments = {"A001.mov", "B001.mp4"};
  const GuidedRoadWalk walk = walkDiskWorkRoad(scratch, card->image, road);
  if (!walk.skipped.empty()) GTEST_SKIP() << walk.skipped;
  ASSERT_EQ(walk.run.code, 0) << "the walk stopped at step " << walk.run.code;
  const std::string& results = walk.results;
  EXPECT_EQ(Findings::first(results, "ready"), "yes");
  EXPECT_EQ(Findings::first(results, "catalog_state"), "completed");
  for (const std::string name : {"A001.mov", "B001.mp4"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ofFile(results, "pressed", name), "loading");
    // Nine pictures spread over the recording, none wider or taller than 480 pixels.
    std::istringstream fields(ofFile(results, "samples", name));
    std::string phase, sizes;
    size_t count = 0;
    fields >> phase >> count >> sizes;
    EXPECT_EQ(phase, "shown") << ofFile(results, "samples_message", name);
    EXPECT_GE(count, 1u);
    EXPECT_LE(count, 9u);
    std::istringstream each(sizes);
    for (std::string size; std::getline(each, size, ',');) {
      const int width = std::stoi(size.substr(0, size.find('x'))), height = std::stoi(size.substr(size.find('x') + 1));
      EXPECT_LE(std::max(width, height), 480) << size;
    }
    // The first press asked the helper (its start and polls, each on a connection of its own);
    // the press while loading and the press once shown asked nothing.
    std::istringstream connections(ofFile(results, "connections", name));
    int loading = 0, afterShown = -1;
    connections >> loading >> afterShown;
    EXPECT_GE(loading, 2);
    EXPECT_EQ(afterShown, 0);
    std::printf("%s: %s, connections %s\n", name.c_str(), ofFile(results, "samples", name).c_str(),
                ofFile(results, "connections", name).c_str());
  }
  // Every handed-over folder is gone once its pictures were read.
  EXPECT_EQ(Findings::all(results, "handed_over_entry"), std::vector<std::string>{});
  EXPECT_EQ(walk.run.deviceSha256, cardSha256);
}

}  // namespace frame_samples_road_cases
}  // namespace
}  // namespace app_test
