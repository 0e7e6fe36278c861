// Learning a missing reference profile from the disk under recovery, as root against the real
// helper, the real engine and the real frame validator on the installed stand-in SDK: a card that
// looks like a USB disk holds one whole BRAW clip in a picture format the empty library lacks;
// the helper catalogues the card and copies the clip, the engine makes a compact profile of it,
// and the copy is deleted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/coded_recording.h"
#include "support/disk_work_road.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace reference_learning_road_cases {

using helper_test::Findings;

TEST(ReferenceLearningRoad, AFormatTheLibraryLacksIsLearnedFromTheCardsClipAndTheCopyDeleted) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with loop devices: run as root";
  test_support::ScratchDir scratch;
  // 256 × 144 in 4 × 2 slices, with a second of sound: a clip the stand-in SDK decodes.
  const std::string card = makeOneFileExfatCard(scratch, "A001_C001.braw", coded_recording::referenceTemplate());
  const std::string cardSha256 = helper_test::sha256OfFile(card);
  DiskWorkRoad road;
  road.road = "learn";
  road.arguments = {std::to_string(coded_recording::width), std::to_string(coded_recording::height),
                    std::to_string(coded_recording::sliceColumns), std::to_string(coded_recording::sliceRows)};
  road.installedSdk = true;
  const GuidedRoadWalk walk = walkDiskWorkRoad(scratch, card, road);
  if (!walk.skipped.empty()) GTEST_SKIP() << walk.skipped;
  ASSERT_EQ(walk.run.code, 0) << "the walk stopped at step " << walk.run.code;
  const auto found = [&walk](const std::string& key) { return Findings::first(walk.results, key); };
  EXPECT_EQ(found("ready"), "yes");
  EXPECT_EQ(found("protected"), "yes");
  EXPECT_EQ(found("catalog_state"), "completed");
  // The format was learned: nothing stays missing, no long clip lacked room.
  EXPECT_EQ(found("still_missing"), "(none)") << test_support::read_file(walk.results);
  EXPECT_EQ(Findings::all(walk.results, "probe_failed"), std::vector<std::string>{});
  EXPECT_EQ(found("without_room"), "no");
  EXPECT_EQ(found("preparation_message"), "Op je schijf zoeken naar hele clips in de ontbrekende formaten…");
  // One compact profile of the format in the user's library, with its record.
  std::vector<std::string> library = Findings::all(walk.results, "library_file");
  std::sort(library.begin(), library.end());
  ASSERT_EQ(library.size(), 2u) << testing::PrintToString(library);
  EXPECT_EQ(library[0].rfind("f 256x144-4x2-", 0), 0u) << library[0];
  EXPECT_TRUE(library[0].ends_with("-profile-compact.braw")) << library[0];
  EXPECT_EQ(library[1], library[0].substr(0, library[0].size() - 5) + ".json");
  // The copy is gone: only its folders stay below the hand-over's "files" (beside the helper's
  // report and log).
  const std::vector<std::string> handedOver = Findings::all(walk.results, "handed_over_entry");
  size_t copyFolders = 0;
  for (const std::string& entry : handedOver) {
    if (entry.find("/files") == std::string::npos) continue;
    EXPECT_EQ(entry.rfind("d ", 0), 0u) << entry;
    ++copyFolders;
  }
  EXPECT_EQ(copyFolders, 3u) << testing::PrintToString(handedOver);
  std::printf("library: %s\nhanded over: %s\n", testing::PrintToString(library).c_str(),
              testing::PrintToString(handedOver).c_str());
  // Not a byte of the card changed.
  EXPECT_EQ(walk.run.deviceSha256, cardSha256);
}

}  // namespace reference_learning_road_cases
}  // namespace
}  // namespace app_test
