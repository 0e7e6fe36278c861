// The safe eject as root against the real helper and the real engine: a small exFAT card on a
// read-only loop device shown as a USB disk in a namespace of the test's own, the disk road's
// driver as the bundle's application (run as an ordinary user), the helper started the systemd
// way. The card is protected through the helper's own preflight, let go by the helper, confirmed
// by the engine's inventory, and handed to the disk tool (the stand-in as udisksctl, recording
// its runs) under the card's kernel name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/camera_card.h"
#include "support/helper_process.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace source_ejection_road_cases {

namespace fs = std::filesystem;
using helper_test::Findings;
using namespace std::chrono_literals;

// Where the driver's disk tool lies inside the namespace: a folder its user may write its runs to.
const std::string kTools = "/run/eject-tools";

int ejectScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace(); code != 0) return code;
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_DISK_ROAD_DRIVER, "/bin/true");
  if (!session.bundle.bindRealEngine(DOVRIN_DISK_ROAD_ENGINE, sdkHelperDouble().string())) return 93;
  const auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}},
                                                session.bundle.engine());
  if (!card) return 94;
  findings.note("identity", card->identity);
  findings.note("name", card->name);
  std::error_code failed;
  fs::create_directories(kTools, failed);
  if (failed || ::chmod(kTools.c_str(), 0777) != 0) return 97;
  fs::copy_file(engineStandin(), kTools + "/udisksctl", failed);
  if (failed || ::chmod((kTools + "/udisksctl").c_str(), 0755) != 0) return 98;
  std::ofstream(kTools + "/udisksctl-scenario") << "*\targs-append\t" << kTools << "/runs\n";
  if (!session.startHelperOnSocket()) return 95;
  auto driver = session.converse({"eject", card->identity, kTools});
  if (!driver) return 96;
  (void)driver->await("road_end", 240s);
  for (const std::string& line : driver->end()) {
    const auto space = line.find(' ');
    findings.note(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  }
  std::ifstream runs(kTools + "/runs");
  for (std::string line; std::getline(runs, line);) findings.note("disk_tool_run", line);
  return 0;
}

TEST(SourceEjectionRoad, TheHelperLetsGoTheEngineConfirmsTheCardAndTheDiskToolPowersItOff) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with loop devices: run as root";
  test_support::ScratchDir scratch;
  const std::string image = helper_test::writeCard(scratch, helper_test::recordings());
  const helper_test::LoopRun run = helper_test::runOnLoop(scratch, image, ejectScenario);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  ASSERT_EQ(run.code, 0) << "the scenario stopped at step " << run.code;
  const std::string results = scratch.file("results");
  const auto found = [&results](const std::string& key) { return Findings::first(results, key); };
  const std::string identity = found("identity");
  ASSERT_EQ(identity.size(), 64u) << identity;
  EXPECT_EQ(found("ready"), "yes");
  EXPECT_EQ(found("protected"), identity);
  EXPECT_EQ(found("eject_error"), "(none)");
  EXPECT_EQ(found("ejected"), identity);
  EXPECT_EQ(found("still_ejecting"), "no");
  EXPECT_NE(found("eject_notice"), "(none)");
  // Every step of a protected disk's eject, in order, and idle at the end.
  EXPECT_EQ(Findings::all(results, "eject_status").size(), 5u) << testing::PrintToString(Findings::all(results, "eject_status"));
  EXPECT_EQ(Findings::all(results, "eject_status").back(), "(none)");
  EXPECT_EQ(Findings::all(results, "disk_tool_run"),
            std::vector<std::string>{"power-off --block-device /dev/" + found("name") + " --no-user-interaction"});
  // Not a byte of the card changed.
  EXPECT_EQ(run.deviceSha256, helper_test::sha256OfFile(image));
}

}  // namespace source_ejection_road_cases
}  // namespace
}  // namespace app_test
