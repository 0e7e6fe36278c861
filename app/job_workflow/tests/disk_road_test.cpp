// The model's disk road against the real helper and the real engine: as root, on a loop card
// shown as a USB disk in a mount namespace of the test's own, the application's operations list
// the card, select it, have it protected and have the helper prove a read-only open of it, then
// keep a connect window open until the helper answers it and close it again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/camera_card.h"
#include "support/helper_process.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {

using helper_test::Findings;

// Inside the scenario's namespace: the helper and the real engine in a bundle whose application
// is the disk road's driver, the card presented as a USB disk, then one run of the driver as an
// ordinary user, its lines noted.
int diskRoadScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace("64m"); code != 0) return code;
  helper_test::Session session(scratch);
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_DISK_ROAD_DRIVER, "/bin/true");
  if (!session.bundle.bindRealEngine(realEngine().string())) return 93;
  // The application proves both validators too: the validator's double stands for them.
  const std::string resources = session.bundle.contents + "/Resources/";
  std::string listing = helper_test::sha256OfFile(session.bundle.engine()) + "  dovrin\n";
  for (const std::string version : {"5.1", "6.0"}) {
    const std::string validator = resources + "dovrin-frameverify-" + version;
    helper_test::TestBundle::copyProgram(sdkHelperDouble().string(), validator);
    listing += helper_test::sha256OfFile(validator) + "  dovrin-frameverify-" + version + "\n";
  }
  helper_test::TestBundle::writeText(session.bundle.engineManifest(), listing);
  const auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}},
                                                session.bundle.engine());
  if (!card) return 94;
  findings.note("identity", card->identity);
  if (!session.startHelperOnSocket()) return 95;
  for (const std::string& line : session.probe({})) {
    const auto space = line.find(' ');
    findings.note(line.substr(0, space), space == std::string::npos ? std::string() : line.substr(space + 1));
  }
  return 0;
}

TEST(DiskRoad, TheModelListsSelectsProtectsAndVerifiesAUsbCardThroughTheRealHelper) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const std::string image = helper_test::writeCard(scratch, helper_test::recordings());
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  const helper_test::LoopRun run = helper_test::runOnLoop(scratch, image, diskRoadScenario);
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.path().string() + "/results";
  ASSERT_EQ(run.code, 0) << "the scenario stopped at step " << run.code;
  const std::string identity = Findings::first(results, "identity");
  std::cout << "card " << identity << " on " << run.device << ": " << Findings::first(results, "detail") << "\n";
  EXPECT_EQ(Findings::first(results, "ready"), "yes") << Findings::first(results, "issue");
  EXPECT_EQ(Findings::first(results, "devices"), "1") << Findings::first(results, "detail");
  EXPECT_EQ(Findings::first(results, "selected"), identity);
  EXPECT_EQ(Findings::first(results, "protected"), identity);
  EXPECT_EQ(Findings::first(results, "protection_message"), "(none)");
  EXPECT_EQ(Findings::first(results, "preflight"), "ready");
  EXPECT_EQ(Findings::first(results, "preflight_notice"),
            "De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul "
            "mediabytes gelezen en nul bronwrites uitgevoerd.");
  EXPECT_EQ(Findings::first(results, "error"), "(none)");
  // The window was answered with its end (the standard request takes none without it), shown
  // open, and closed by the loop's request for 0 s: an open window would make the disks other
  // tests attach on this machine read-only.
  EXPECT_EQ(Findings::first(results, "window_opened"), "answered");
  EXPECT_EQ(Findings::first(results, "open_before_close"), "yes");
  EXPECT_EQ(Findings::first(results, "window_closed"), "answered");
  EXPECT_EQ(Findings::first(results, "window_open_after"), "no");
  // Not a byte of the card changed.
  EXPECT_EQ(run.deviceSha256, imageSha256);
}

}  // namespace
}  // namespace app_test
