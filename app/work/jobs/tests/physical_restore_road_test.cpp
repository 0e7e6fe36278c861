// The restore of a helper extraction end to end, as root: a card holding a recording of frames
// coded for the stand-in RAW SDK, shown as a USB disk, scanned and its group 1 extracted by the
// real helper and the real engine, then restored by the application into its workspace on a
// healthy recording of the same camera, the real 5.1 frame validator checking the built clip on
// the stand-in SDK installed root-owned: the video-only BRAW, its report, the SDK's report and
// the watermarked preview lie in the workspace; the helper's folder and the card stay as they were.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "build_paths.h"
#include "support/coded_recording.h"
#include "support/extraction_road.h"
#include "support/installed_sdk.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace physical_restore_road_cases {

namespace fs = std::filesystem;
using helper_test::Findings;

const std::string kRoad = "/run/restore-road";
const std::string kWorkspace = kRoad + "/workspace";
const std::string kReference = kRoad + "/reference.braw";

constexpr size_t kFrames = 12;

// Every entry below `root` as "<kind> <relative path>", links not followed.
std::vector<std::string> tree(const fs::path& root) {
  std::vector<std::string> entries;
  std::error_code failed;
  for (fs::recursive_directory_iterator it(root, failed), end; !failed && it != end; it.increment(failed)) {
    const fs::file_status status = it->symlink_status();
    const char* kind = fs::is_directory(status) ? "d" : fs::is_regular_file(status) ? "f" : "o";
    entries.push_back(std::string(kind) + " " + fs::relative(it->path(), root).string());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The road on a card holding `recording` alone, restored on `reference`; `twice` restores it
// once more; `stateRoom`, when given, is the size of the namespace's /var/lib (the helper's scan
// state) instead of the session's. The workspace is copied to "workspace" in the scratch folder.
ExtractionRoadWalk walkRestore(const test_support::ScratchDir& scratch, const helper_test::Recording& recording,
                               const std::string& reference, bool twice, const std::string& stateRoom = "") {
  // Room for the recording behind the volume's own structures.
  const uint64_t cardBytes = std::max<uint64_t>(uint64_t{4} << 20, (recording.bytes.size() + (uint64_t{3} << 20)) / 512 * 512);
  const std::string image = helper_test::writeCard(scratch, {recording}, cardBytes);
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  const std::string copied = scratch.path().string() + "/workspace";
  ExtractionRoad road;
  road.arguments = {"restore", kWorkspace, kReference};
  if (!twice) road.arguments.push_back("once");
  road.validator = DOVRIN_FRAMEVERIFY_5_1;
  // The workspace belongs to the driver's user; the reference is readable by it.
  road.prepare = [&reference, stateRoom] {
    if (!stateRoom.empty() && ::mount("tmpfs", "/var/lib", "tmpfs", MS_REMOUNT, ("size=" + stateRoom).c_str()) != 0)
      return 81;
    fs::create_directories(kWorkspace);
    if (::chown(kWorkspace.c_str(), helper_test::probeUid, helper_test::probeUid) != 0) return 80;
    ::chmod(kRoad.c_str(), 0755);
    test_support::ScratchDir::write_at(kReference, reference);
    ::chmod(kReference.c_str(), 0644);
    return 0;
  };
  road.keep = [copied](helper_test::Session&, Findings& findings, const std::vector<std::string>& lines) {
    std::error_code failed;
    fs::copy(kWorkspace, copied, fs::copy_options::recursive, failed);
    if (failed) findings.note("workspace_copy", failed.message());
    for (const std::string& line : lines)
      if (line.rfind("artifact_directory /", 0) == 0)
        for (const std::string& entry : tree(line.substr(19))) findings.note("handed_over_entry", entry);
  };
  ExtractionRoadWalk walk = walkExtractionRoad(scratch, image, road);
  // Not a byte of the card changed.
  if (walk.skipped.empty()) {
    EXPECT_EQ(walk.run.deviceSha256, imageSha256);
  }
  return walk;
}

void restoresTheExtractedGroup() {
  test_support::ScratchDir scratch;
  const ExtractionRoadWalk walk =
      walkRestore(scratch, codedRecording(u"A001_C001.braw", kFrames), coded_recording::referenceTemplate(), true);
  const std::string copied = scratch.path().string() + "/workspace";
  if (!walk.skipped.empty()) GTEST_SKIP() << walk.skipped;
  ASSERT_EQ(walk.run.code, 0) << "the walk stopped at step " << walk.run.code;
  const auto found = [&walk](const std::string& key) { return Findings::first(walk.results, key); };
  EXPECT_EQ(found("selected"), found("identity"));
  ASSERT_EQ(found("scan_state"), "completed") << found("scan_error");
  ASSERT_EQ(found("extraction_state"), "completed") << found("extraction_error");
  const std::string id = found("extraction_id");

  std::cout << "restore notice: " << found("restore_notice") << "\n";
  std::cout << "restore error: " << found("restore_error") << "\n";
  EXPECT_EQ(found("restore_error"), "(none)");
  EXPECT_EQ(found("restore_notice"), "Groep #1 is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en "
                                     "als watermerkpreview klaargezet.");

  // A second restore of the same extraction reused the recovery folder.
  EXPECT_EQ(found("again_error"), "(none)");
  EXPECT_EQ(found("again_notice"), found("restore_notice"));

  // <workspace>/physical-recoveries/<id>/: per restore the BRAW, its report, the SDK's report and
  // the preview, each run under names of its own.
  const fs::path folder = fs::path(copied) / "physical-recoveries" / id;
  const std::vector<std::string> entries = tree(folder);
  std::cout << "physical-recoveries/" << id << ":\n";
  for (const std::string& entry : entries) std::cout << "  " << entry << "\n";
  const auto count = [&entries](const std::string& prefix, const std::string& suffix) {
    return std::count_if(entries.begin(), entries.end(), [&](const std::string& entry) {
      return entry.rfind(prefix, 0) == 0 && entry.ends_with(suffix) && entry.find('/') == std::string::npos;
    });
  };
  EXPECT_EQ(count("f recovery-run-" + id + "-", "-video-only-braw.braw"), 2);
  EXPECT_EQ(count("f recovery-run-" + id + "-", "-video-only-braw.json"), 2);
  EXPECT_EQ(count("f recovery-run-" + id + "-", "-sdk-validation.json"), 2);
  EXPECT_EQ(count("d customer-preview-", ""), 2);
  EXPECT_EQ(found("synthesis_frames"), std::to_string(kFrames));
  const fs::path recoveries = fs::path(kWorkspace) / "physical-recoveries" / id;
  EXPECT_EQ(fs::path(found("synthesis_output")).parent_path(), recoveries);
  EXPECT_EQ(fs::path(found("synthesis_report")).parent_path(), recoveries);
  EXPECT_EQ(fs::path(found("sdk_report")).parent_path(), recoveries);
  EXPECT_EQ(found("sdk_passed"), "yes");
  const std::string preview = found("preview_directory");
  EXPECT_NE(preview, found("first_preview_directory"));
  for (const std::string& each : {preview, found("first_preview_directory")}) {
    EXPECT_EQ(fs::path(each).parent_path(), recoveries);
    EXPECT_TRUE(fs::is_regular_file(folder / fs::path(each).filename() / "preview-report.json")) << each;
  }
  const std::vector<std::string> pictures = Findings::all(walk.results, "preview_picture");
  EXPECT_EQ(found("preview_frames"), std::to_string(pictures.size()));
  EXPECT_FALSE(pictures.empty());
  for (const std::string& picture : pictures)
    EXPECT_TRUE(fs::is_regular_file(folder / fs::path(preview).filename() / fs::path(picture).filename())) << picture;

  // The helper's folder holds what it handed over, nothing more.
  std::vector<std::string> before;
  for (const std::string& name : Findings::all(walk.results, "handed_over_before")) before.push_back("f " + name);
  std::sort(before.begin(), before.end());
  const std::vector<std::string> after = Findings::all(walk.results, "handed_over_entry");
  EXPECT_EQ(after, before);
  EXPECT_NE(std::find(after.begin(), after.end(), "f group-1.frames.bin"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "f extraction.json"), after.end());
}

TEST(PhysicalRestoreRoad, AGroupTheHelperExtractedIsRestoredAndCheckedByTheRealValidator) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  if (const auto skipped = withInstalledStandInSdk(restoresTheExtractedGroup)) GTEST_SKIP() << *skipped;
}

constexpr size_t kLongFrames = 100'000;

void restoresALongGroup() {
  test_support::ScratchDir scratch;
  const helper_test::Recording recording =
      codedRecording(u"A001_C001.braw", kLongFrames, coded_recording::smallFrame);
  std::cout << "card recording: " << recording.bytes.size() << " bytes\n";
  const ExtractionRoadWalk walk =
      walkRestore(scratch, recording, coded_recording::smallReferenceTemplate(), false, "2g");
  if (!walk.skipped.empty()) GTEST_SKIP() << walk.skipped;
  ASSERT_EQ(walk.run.code, 0) << "the walk stopped at step " << walk.run.code;
  const auto found = [&walk](const std::string& key) { return Findings::first(walk.results, key); };
  ASSERT_EQ(found("scan_state"), "completed")
      << found("scan_error") << " " << found("scan_error_code") << " " << found("scan_phase");
  ASSERT_EQ(found("extraction_state"), "completed") << found("extraction_error");
  std::cout << "restore notice: " << found("restore_notice") << "\n";
  std::cout << "restore error: " << found("restore_error") << "\n";
  // The manifest of the whole group passed the evidence check and the synthesis.
  EXPECT_EQ(found("restore_error"), "(none)");
  EXPECT_EQ(found("restore_notice"), "Groep #1 is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en "
                                     "als watermerkpreview klaargezet.");
  EXPECT_EQ(found("synthesis_frames"), std::to_string(kLongFrames));
  EXPECT_EQ(found("sdk_passed"), "yes");
  EXPECT_FALSE(Findings::all(walk.results, "preview_picture").empty());
}

TEST(PhysicalRestoreRoad, AHundredThousandFrameGroupIsExtractedWholeAndRestored) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  if (const auto skipped = withInstalledStandInSdk(restoresALongGroup)) GTEST_SKIP() << *skipped;
}

}  // namespace physical_restore_road_cases
}  // namespace
}  // namespace app_test
