// Deleting a finished scan, as root against the real helper and the real engine: a card that
// looks like a USB disk is scanned, its scan gets a Fragments folder holding a link to a folder
// outside, and deleteScan removes the helper's data, told by the bytes the helper freed, and the
// Fragments folder, the link as the link; the folder outside and the card stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base/core/byte_count.h"
#include "support/coded_recording.h"
#include "support/disk_work_road.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace scan_deletion_road_cases {

namespace fs = std::filesystem;
using helper_test::Findings;
using namespace std::chrono_literals;

// The allocated bytes of the regular files below `folder`, links not followed: what the helper
// counts as freed.
uint64_t allocatedBytes(const fs::path& folder) {
  uint64_t bytes = 0;
  std::error_code failed;
  for (fs::recursive_directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) bytes += uint64_t(st.st_blocks) * 512;
  }
  return bytes;
}

TEST(ScanDeletionRoad, AFinishedScanIsDeletedWithItsFragmentsAndTheFreedBytesAreTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with loop devices: run as root";
  test_support::ScratchDir scratch;
  const std::string card = makeOneFileExfatCard(scratch, "A001_C001.braw", coded_recording::referenceTemplate());
  const std::string cardSha256 = helper_test::sha256OfFile(card);
  DiskWorkRoad road;
  road.road = "delete";
  // Once the scan is done: the helper's data of it measured, and a folder of the driver's user
  // outside its Fragments folder, with a file, named to the driver for its link.
  road.during = [](helper_test::Session&, helper_test::Session::Dialogue& driver, Findings& findings) {
    const std::optional<std::string> job = driver.await("scan_done", 300s);
    if (!job) return;
    const std::string scanFolder = helper_test::Session::folderOf(*job);
    findings.note("scan_bytes", std::to_string(allocatedBytes(scanFolder)));
    const std::string outside = "/run/disk-work-road/outside";
    fs::create_directories(outside);
    test_support::ScratchDir::write_at(outside + "/kept.txt", "not the scan's");
    for (const std::string& path : {outside, outside + "/kept.txt"})
      (void)::chown(path.c_str(), helper_test::probeUid, helper_test::probeUid);
    driver.send(outside);
    (void)driver.await("road_end", 120s);
    findings.note("scan_folder_after", fs::exists(scanFolder) ? "present" : "gone");
    findings.note("outside_after", test_support::read_file(outside + "/kept.txt"));
  };
  const GuidedRoadWalk walk = walkDiskWorkRoad(scratch, card, road);
  if (!walk.skipped.empty()) GTEST_SKIP() << walk.skipped;
  ASSERT_EQ(walk.run.code, 0) << "the walk stopped at step " << walk.run.code;
  const auto found = [&walk](const std::string& key) { return Findings::first(walk.results, key); };
  EXPECT_EQ(found("ready"), "yes");
  ASSERT_EQ(found("scan_state"), "completed") << test_support::read_file(walk.results);
  EXPECT_EQ(found("can_delete"), "yes");
  EXPECT_EQ(found("fragments_laid").rfind(std::string(diskWorkRoadData) + "/Dovrin/Fragments/", 0), 0u)
      << found("fragments_laid");
  // The helper's data is gone and the notice tells the bytes it freed: what its files took.
  const uint64_t measured = std::stoull(found("scan_bytes"));
  EXPECT_GT(measured, 0u);
  EXPECT_EQ(found("scan_folder_after"), "gone");
  EXPECT_EQ(found("delete_notice"), "Scan verwijderd; " + app::byteCountText(measured, QLocale::c()).toStdString() +
                                        " vrijgemaakt. De schijf zelf is niet gewijzigd.");
  EXPECT_EQ(found("delete_error"), "(none)");
  // The Fragments folder went, its link as the link: the folder outside keeps its file.
  EXPECT_EQ(found("fragments_after"), "gone");
  EXPECT_EQ(found("outside_after"), "not the scan's");
  EXPECT_EQ(found("scan_listed_after"), "no");
  EXPECT_EQ(found("selected_scan_after"), "(none)");
  std::printf("freed: %s (%llu bytes measured)\n", found("delete_notice").c_str(),
              static_cast<unsigned long long>(measured));
  EXPECT_EQ(walk.run.deviceSha256, cardSha256);
}

}  // namespace scan_deletion_road_cases
}  // namespace
}  // namespace app_test
