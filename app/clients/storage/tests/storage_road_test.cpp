// The storage checks on the model against the real engine (as root): in a mount namespace of the
// test's own, the source is an exFAT card on a read-only loop device shown as a USB disk and
// mounted read-only; a second card, shown as a USB disk beside it, carries a fresh exFAT volume
// mounted writable. The application's side runs as an ordinary user (the storage road's driver)
// and each of its checks is confirmed by the real engine's preflight of the card: folders on
// the card are refused (read, and written on its read-only volume), a folder on the second card
// is accepted, a memory file system is refused as a destination, an identity no disk has counts
// as a disconnected card, restores are preflighted against the second card's and the staging
// folder's real room, and a verified copy is published on exFAT without an exclusive rename.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/external_tool.h"
#include "support/helper_process.h"
#include "support/partitioned_loop.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"
#include "support/usb_disk.h"

namespace app_test {
namespace {
namespace storage_road_cases {

using helper_test::Findings;

const std::string kRoad = "/run/storage-road";

// A FUSE exFAT mount of `device` at `point` with `options`; whether it was made.
bool mountExfat(const std::string& device, const std::string& point, const std::string& options) {
  ::mkdir(point.c_str(), 0755);
  return run_tool({"mount.exfat-fuse", "-o", options, device, point}).has_value();
}

// Inside the scenario's namespace: the real engine in a bundle whose application is the storage
// road's driver, the source card and the second card (the loop device `second`, reformatted as
// exFAT) presented as USB disks and mounted, then one run of the driver, its lines noted.
int storageRoadScenario(const std::string& scratch, const std::string& disk, const std::string& second) {
  Findings findings(scratch + "/results");
  // The staging folder's room: 300 MiB, less than the larger restores need there.
  if (const int code = helper_test::enterNamespace("300m"); code != 0) return code;
  helper_test::Session session(scratch);
  session.bundle.install("/bin/true", DOVRIN_STORAGE_ROAD_DRIVER, "/bin/true");
  if (!session.bundle.bindRealEngine(realEngine().string(), sdkHelperDouble().string())) return 93;
  // Cards in USB readers: no loop attributes, so that a volume stands on its card alone.
  test_support::UsbDiskLook look;
  look.properties = {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}};
  look.loopAttributes = false;
  const auto card = helper_test::presentUsbCardAs(disk, look, session.bundle.engine());
  if (!card) return 94;
  findings.note("identity", card->identity);
  look.properties.clear();
  look.serial = "RK0002";
  std::string why;
  const test_support::UsbDisk secondCard = test_support::presentAsUsbDisk("/dev/" + second, look, why);
  if (!why.empty() || secondCard.partitions.size() != 1) return 95;
  const std::string volume = "/dev/" + secondCard.partitions.front();
  findings.note("second_volume", secondCard.partitions.front());
  if (!run_tool({"mkfs.exfat", volume})) return 96;
  ::mkdir(kRoad.c_str(), 0755);
  const std::string cardFolder = kRoad + "/card", secondFolder = kRoad + "/second";
  if (!mountExfat("/dev/" + card->name, cardFolder, "ro,allow_other")) return 97;
  if (!mountExfat(volume, secondFolder, "allow_other,uid=65534,gid=65534")) return 98;
  const std::string source = kRoad + "/A001.braw";
  helper_test::TestBundle::writeText(source, std::string(300'000, 'r'));
  auto driver = session.converse({card->identity, cardFolder, secondFolder, source});
  if (!driver) return 99;
  for (const std::string& line : driver->end()) {
    const auto space = line.find(' ');
    findings.note(line.substr(0, space), space == std::string::npos ? std::string() : line.substr(space + 1));
  }
  std::string listing;
  for (const std::string& name : test_support::list_dir(secondFolder)) listing += (listing.empty() ? "" : ",") + name;
  findings.note("second_listing", listing);
  findings.note("published", test_support::read_file(secondFolder + "/A001.braw") == std::string(300'000, 'r')
                                 ? "same bytes"
                                 : "other bytes");
  ::umount2(secondFolder.c_str(), 0);
  ::umount2(cardFolder.c_str(), 0);
  return 0;
}

TEST(StorageRoad, ChecksFoldersAndRoomAgainstTheRealEnginesPreflightOfAUsbCard) {
  if (::geteuid() != 0) GTEST_SKIP() << "loop devices, mounts and a namespace of the test's own need root";
  for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse"})
    if (!tool_available(tool)) GTEST_SKIP() << tool << " is not installed (exfatprogs, exfat-fuse)";
  test_support::ScratchDir scratch;
  // The card: a freshly formatted exFAT volume that FUSE mounts (what is on it does not matter
  // to these checks; the builders' cards hold only what the engine reads).
  const std::string image = scratch.write("card.img", "");
  ASSERT_EQ(::truncate(image.c_str(), 16 << 20), 0);
  ASSERT_TRUE(run_tool({"mkfs.exfat", image}));
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  // The second card: a sparse 1 GiB partition, reformatted as exFAT inside the namespace.
  std::string why;
  auto second = helper_test::PartitionedLoop::make(why, true, 1024);
  if (!second) GTEST_SKIP() << why;
  const helper_test::LoopRun run =
      helper_test::runOnLoop(scratch, image, [&second](const std::string& folder, const std::string& disk) {
        return storageRoadScenario(folder, disk, second->disk());
      });
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.path().string() + "/results";
  ASSERT_EQ(run.code, 0) << "the scenario stopped at step " << run.code;
  const auto noted = [&results](const std::string& key) { return Findings::first(results, key); };
  const std::string readOnly =
      "Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als "
      "herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.";
  // Folders: on the card refused whether or not they are written, on the second card accepted.
  EXPECT_EQ(noted("card_read"), "Kies een map op een andere schijf.");
  EXPECT_EQ(noted("card_write"), readOnly);
  EXPECT_EQ(noted("second_write"), "ok");
  EXPECT_EQ(noted("memory_write"), "De doelschijf kon niet veilig worden vastgesteld.");
  EXPECT_EQ(noted("absent_identity"), "Sluit de oorspronkelijke schijf opnieuw aan.");
  // Preflights of restores: the workspace asked for and checked like the destination, then the
  // room of the second card (destination and workspace together) and of the staging folder.
  EXPECT_EQ(noted("no_workspace"),
            "Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een "
            "werkmap.");
  EXPECT_EQ(noted("workspace_on_card"), readOnly);
  EXPECT_EQ(noted("small_restore"), "ok");
  // 100 MiB of frames: 100 MiB + 256 MiB in the staging folder, which holds 300 MiB. 400 MiB:
  // 420 MiB for the destination and 1,056 MiB for the workspace on the same card of 1 GiB. (The
  // driver loads no translation: the key's own wording of the staging message shows.)
  EXPECT_EQ(noted("staging_short").rfind("Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep "
                                         "heeft daar tijdelijk 373.3 MB nodig en er is ", 0),
            0u)
      << noted("staging_short");
  EXPECT_EQ(noted("destination_short").rfind("Onvoldoende vrije ruimte op de doelschijf: 1.55 GB nodig, ", 0), 0u)
      << noted("destination_short");
  // The verified copy on exFAT: published once, the taken name refused, nothing else left.
  EXPECT_EQ(noted("copy"), "ok");
  EXPECT_EQ(noted("copy_again_errno"), std::to_string(EEXIST));
  EXPECT_EQ(noted("second_listing"), "A001.braw");
  EXPECT_EQ(noted("published"), "same bytes");
  // Not a byte of the card changed.
  EXPECT_EQ(run.deviceSha256, imageSha256);
}

}  // namespace storage_road_cases
}  // namespace
}  // namespace app_test
