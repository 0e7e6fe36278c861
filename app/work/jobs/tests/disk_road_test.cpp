// The model's disk road against the real helper and the real engine: as root, on a loop card
// shown as a USB disk in a mount namespace of the test's own, the application's operations list
// the card, select it, have it protected and have the helper prove a read-only open of it, then
// keep a connect window open until the helper answers it. While it is open a second card comes
// into the namespace's stand-in (no disk event names it: the helper has to look for it), is
// held read-only, listed by the model and freed through it; then the window closes again. On
// the same road the model scans the card and extracts a found group, and on a larger card it
// cancels a scan while the engine reads the card and resumes it from its checkpoint. After a scan
// the one road to a group's exact frames takes them whole and as samples, reuses what the helper
// kept, and stops an extraction it cancels.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "common/json.h"
#include "support/bundle_builders.h"
#include "support/camera_card.h"
#include "support/helper_process.h"
#include "support/partitioned_loop.h"
#include "support/program_session.h"
#include "support/scratch_dir.h"
#include "support/usb_disk.h"

namespace app_test {
namespace {
namespace disk_road_cases {

using helper_test::Findings;

using namespace std::chrono_literals;

// The first word of a small sysfs file ("0" or "1" of a read-only flag), or "(unreadable)".
std::string attribute(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  return in >> word ? word : std::string("(unreadable)");
}

// Whether the mount at `point` is read-only, from this namespace's mount table.
std::string mountState(const std::string& point) {
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, at, options;
    fields >> id >> parent >> numbers >> root >> at >> options;
    if (at == point) return options.rfind("ro", 0) == 0 ? "ro" : "rw";
  }
  return "(not mounted)";
}

// 0 or the errno of mounting `node`'s ext4 at `point`.
int mountExt4(const std::string& node, const std::string& point, bool writable) {
  const unsigned long flags = (writable ? 0 : MS_RDONLY) | MS_NOSUID | MS_NODEV;
  return ::mount(node.c_str(), point.c_str(), "ext4", flags, nullptr) == 0 ? 0 : errno;
}

// The second card while the window is open: it joins the stand-in beside the first, the driver
// waits for the model to list it, the test mounts it, the driver frees it, and what each step
// left is noted.
void attachSecondCard(Findings& findings, helper_test::Session::Dialogue& driver, const std::string& loop) {
  test_support::UsbDiskLook look;
  look.serial = "RK0002";
  std::string why;
  const test_support::UsbDisk card = test_support::presentAsUsbDisk("/dev/" + loop, look, why);
  if (!why.empty() || card.partitions.size() != 1) {
    findings.note("second_card", "(not presented: " + why + ")");
    return;
  }
  const std::string volume = card.partitions.front();
  findings.note("second_card", volume);
  const std::string flag = "/sys/block/" + card.name + "/" + volume + "/ro";
  driver.send("wait_volume " + volume);
  findings.note("window_volumes", driver.await("window_volumes", 30s).value_or("(missing)"));
  findings.note("held_flag", attribute(flag));
  const std::string point = "/run/second-card";
  ::mkdir(point.c_str(), 0755);
  const int writable = mountExt4("/dev/" + volume, point, true);
  findings.note("writable_mount", writable == 0 ? "mounted" : std::strerror(writable));
  if (writable == 0) ::umount2(point.c_str(), 0);
  const int readOnly = mountExt4("/dev/" + volume, point, false);
  findings.note("read_only_mount", readOnly == 0 ? "mounted" : std::strerror(readOnly));
  driver.send("free " + volume);
  findings.note("window_volumes_after_free", driver.await("window_volumes_after_free", 30s).value_or("(missing)"));
  findings.note("freed_flag", attribute(flag));
  // The helper mounted it normally again: a file can be written.
  findings.note("freed_mount", mountState(point));
  std::ofstream written(point + "/written-after-free");
  written << "the volume is writable again\n";
  written.close();
  findings.note("freed_write", written ? "written" : "refused");
  ::umount2(point.c_str(), 0);
}

// The helper and the real engine in a bundle whose application is the disk road's driver, and
// the card presented as a USB disk; 0 or the step that failed.
int prepareRoad(helper_test::Session& session, Findings& findings, const std::string& disk) {
  session.bundle.install(DOVRIN_HELPER_PROGRAM, DOVRIN_DISK_ROAD_DRIVER, "/bin/true");
  // The application proves both validators too: the validator's double stands for them.
  if (!session.bundle.bindRealEngine(DOVRIN_DISK_ROAD_ENGINE, sdkHelperDouble().string())) return 93;
  const auto card = helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}},
                                                session.bundle.engine());
  if (!card) return 94;
  findings.note("identity", card->identity);
  if (!session.startHelperOnSocket()) return 95;
  return 0;
}

// Every line the driver wrote, noted by its key.
void noteLines(Findings& findings, helper_test::Session::Dialogue& driver) {
  for (const std::string& line : driver.end()) {
    const auto space = line.find(' ');
    findings.note(line.substr(0, space), space == std::string::npos ? std::string() : line.substr(space + 1));
  }
}

// Inside the scenario's namespace: the prepared road, then one run of the driver as an ordinary
// user, its lines noted; while its connect window is open, the second card (the loop device
// `second`) comes.
int diskRoadScenario(const std::string& scratch, const std::string& disk, const std::string& second) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace("64m"); code != 0) return code;
  helper_test::Session session(scratch);
  if (const int code = prepareRoad(session, findings, disk); code != 0) return code;
  auto driver = session.converse({});
  if (!driver) return 96;
  // The road before the window (discovery, protection, the preflight) runs the real engine.
  if (driver->await("window_opened", 120s) == std::optional<std::string>("answered"))
    attachSecondCard(findings, *driver, second);
  driver->send("close");
  noteLines(findings, *driver);
  return 0;
}

// The scan road: the driver's "scan" run to its end; /var/tmp as large as the helper's
// extraction storage asks to be free (a tmpfs takes memory only as it is written).
int scanRoadScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  helper_test::Session session(scratch);
  if (const int code = prepareRoad(session, findings, disk); code != 0) return code;
  auto driver = session.converse({"scan"});
  if (!driver) return 96;
  (void)driver->await("extracted_notice", 600s);
  noteLines(findings, *driver);
  // Why the helper refused, when it did: its own log says.
  std::ifstream log(scratch + "/helper.log");
  for (std::string line; std::getline(log, line);)
    if (line.find("refused") != std::string::npos) findings.note("helper_refusal", line);
  return 0;
}

// The frames road: the driver's "frames" run; each frames file it names is kept for the test
// before the driver is let go on to its next call.
int framesRoadScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  helper_test::Session session(scratch);
  if (const int code = prepareRoad(session, findings, disk); code != 0) return code;
  auto driver = session.converse({"frames"});
  if (!driver) return 96;
  for (const std::string key : {"whole", "samples"}) {
    if (!driver->await(key + "_result", 300s)) break;
    if (const auto frames = driver->await(key + "_frames", 1s)) session.keep(*frames, key + ".frames");
    driver->send("next");
  }
  (void)driver->await("cancelled_helper_state", 300s);
  noteLines(findings, *driver);
  return 0;
}

// The scan road's card grown to `bytes` with zeros after its volume, as a card is larger than
// what it holds: the file stays sparse, so it costs little disk and its empty stretches read
// fast, yet the engine scans long enough to save checkpoints on the way.
std::string largeCard(const test_support::ScratchDir& scratch, uint64_t bytes) {
  const std::string image = helper_test::writeCard(scratch, helper_test::recordings());
  std::filesystem::resize_file(image, bytes);
  return image;
}

// The cancel and resume road: the driver's "resume" run to its end, then where the engine's
// report of the scan says the resumed pass began and how much it read.
int resumeRoadScenario(const std::string& scratch, const std::string& disk) {
  Findings findings(scratch + "/results");
  if (const int code = helper_test::enterNamespace("4g"); code != 0) return code;
  helper_test::Session session(scratch);
  if (const int code = prepareRoad(session, findings, disk); code != 0) return code;
  auto driver = session.converse({"resume"});
  if (!driver) return 96;
  (void)driver->await("final_error", 600s);
  noteLines(findings, *driver);
  const std::string job = Findings::first(scratch + "/results", "job");
  const std::string reportPath = helper_test::Session::folderOf(job) + "/device-scan-report.json";
  auto report = json::parse(test_support::read_file(reportPath));
  if (!report.ok()) {
    findings.note("report", "(unreadable)");
    return 0;
  }
  const auto number = [&report](std::initializer_list<std::string_view> keys) {
    const json::Value* at = &report.value();
    for (std::string_view key : keys) at = at ? at->find(key) : nullptr;
    const auto value = at ? at->as_u64() : std::nullopt;
    return value ? std::to_string(*value) : std::string("(missing)");
  };
  findings.note("resumed_from_offset", number({"execution", "resumed_from_offset"}));
  findings.note("resumed_bytes_read", number({"execution", "timings", "single_pass", "bytes_read"}));
  return 0;
}

TEST(DiskRoad, TheModelListsSelectsProtectsAndVerifiesAUsbCardThroughTheRealHelper) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const std::string image = helper_test::writeCard(scratch, helper_test::recordings());
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  // The second card: an ext4 partition on a writable loop device, attached before the helper
  // starts, so that only its coming into the namespace's stand-in tells the helper of it.
  std::string why;
  auto second = helper_test::PartitionedLoop::make(why, true);
  if (!second) GTEST_SKIP() << why;
  const helper_test::LoopRun run =
      helper_test::runOnLoop(scratch, image, [&second](const std::string& folder, const std::string& disk) {
        return diskRoadScenario(folder, disk, second->disk());
      });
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
  // The second card, attached inside the window: listed by the model, held read-only at the
  // block layer (a writable mount refused, a read-only one made), then freed through the model:
  // the list empties, the flag is gone and the helper mounted the volume writable again.
  const std::string volume = "sdloop" + second->disk().substr(4) + "p1";
  EXPECT_EQ(Findings::first(results, "second_card"), volume);
  EXPECT_EQ(Findings::first(results, "window_volumes"), volume);
  EXPECT_EQ(Findings::first(results, "held_flag"), "1");
  EXPECT_NE(Findings::first(results, "writable_mount"), "mounted");
  EXPECT_EQ(Findings::first(results, "read_only_mount"), "mounted");
  EXPECT_EQ(Findings::first(results, "window_volumes_after_free"), "(none)");
  EXPECT_EQ(Findings::first(results, "freed_flag"), "0");
  EXPECT_EQ(Findings::first(results, "freed_mount"), "rw");
  EXPECT_EQ(Findings::first(results, "freed_write"), "written");
  EXPECT_EQ(Findings::first(results, "open_before_close"), "yes");
  EXPECT_EQ(Findings::first(results, "window_closed"), "answered");
  EXPECT_EQ(Findings::first(results, "window_open_after"), "no");
  // Not a byte of the card changed.
  EXPECT_EQ(run.deviceSha256, imageSha256);
}

TEST(DiskRoad, TheModelScansTheCardAndExtractsAGroupThroughTheRealHelper) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  const std::string image = helper_test::writeCard(scratch, helper_test::recordings());
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  const helper_test::LoopRun run =
      helper_test::runOnLoop(scratch, image, [](const std::string& folder, const std::string& disk) {
        return scanRoadScenario(folder, disk);
      });
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.path().string() + "/results";
  ASSERT_EQ(run.code, 0) << "the scenario stopped at step " << run.code;
  const auto found = [&](const std::string& key) { return Findings::first(results, key); };
  EXPECT_EQ(found("ready"), "yes");
  EXPECT_EQ(found("selected"), found("identity"));
  EXPECT_EQ(found("scan_notice"),
            "De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in "
            "beveiligde systeemopslag.")
      << found("scan_error");
  EXPECT_EQ(found("scan_state"), "completed");
  EXPECT_EQ(found("scan_groups"), "2");
  // The new model lists the scan; the client fills in its groups.
  EXPECT_EQ(found("listed_state"), "completed");
  EXPECT_EQ(found("listed_groups"), "2");
  EXPECT_EQ(found("group_notice"),
            "Fysieke videogroep #1 is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.");
  EXPECT_EQ(found("extraction_notice"),
            "Groep #1 wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.")
      << found("extraction_error") << found("helper_refusal");
  EXPECT_EQ(found("extraction_state"), "completed");
  EXPECT_EQ(found("artifact_ready"), "yes");
  EXPECT_EQ(found("extracted_notice"),
            "De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en "
            "preview.");
  // Not a byte of the card changed.
  EXPECT_EQ(run.deviceSha256, imageSha256);
}

// The frames road's long recording and its card.
constexpr size_t kLongFrames = 3'000;
constexpr uint64_t kLongCardBytes = uint64_t{32} << 20;

TEST(DiskRoad, TheRoadToAGroupsFramesExtractsReusesAndStopsThroughTheRealHelper) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  // Beside the two recordings, a deleted one long enough that the helper still reads it when the
  // stop of its extraction comes.
  std::vector<helper_test::Recording> laid = helper_test::recordings();
  laid.push_back(helper_test::recording(u"A001_C003.braw", true, kLongFrames, 96));
  const std::string image = helper_test::writeCard(scratch, laid, kLongCardBytes);
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  const helper_test::LoopRun run =
      helper_test::runOnLoop(scratch, image, [](const std::string& folder, const std::string& disk) {
        return framesRoadScenario(folder, disk);
      });
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.path().string() + "/results";
  ASSERT_EQ(run.code, 0) << "the scenario stopped at step " << run.code;
  const auto found = [&](const std::string& key) { return Findings::first(results, key); };
  ASSERT_EQ(found("scan_state"), "completed") << found("scan_error");
  // The group the road took: the recording the builder laid with as many frames.
  std::istringstream groupLine(found("group"));
  size_t groupId = 0, frameCount = 0;
  groupLine >> groupId >> frameCount;
  const auto recording = std::find_if(laid.begin(), laid.end(), [&](const auto& r) { return r.frameCount == frameCount; });
  ASSERT_NE(recording, laid.end()) << found("group");
  // Whole, and as 9 samples of a group of fewer frames: every frame, as laid, proven by the
  // digest the helper reported.
  for (const std::string key : {"whole", "samples"}) {
    EXPECT_EQ(found(key + "_result"), "completed") << key;
    EXPECT_EQ(found(key + "_steps").rfind("before,asking,", 0), 0u) << key << ": " << found(key + "_steps");
    const std::string kept = scratch.file(key + ".frames");
    ASSERT_TRUE(std::filesystem::exists(kept)) << key << ": " << found(key + "_frames");
    EXPECT_TRUE(test_support::read_file(kept) == recording->frames) << key;
    EXPECT_EQ(found(key + "_sha256"), helper_test::sha256OfFile(kept)) << key;
  }
  // The same call again: the kept extraction, its frames file proven again, no request sent and
  // no new extraction at the helper.
  EXPECT_EQ(found("again_result"), "completed");
  EXPECT_EQ(found("again_extraction"), found("samples_extraction"));
  EXPECT_EQ(found("again_steps"), "(none)");
  EXPECT_EQ(found("listed_before_cancel"), "2");
  // The long group's range, cancelled once the helper held it: the call ends cancelled, after the
  // helper said so.
  EXPECT_EQ(found("longest").substr(found("longest").find(' ') + 1), std::to_string(kLongFrames));
  EXPECT_EQ(found("cancelled_steps").rfind("before,asking", 0), 0u) << found("cancelled_steps");
  EXPECT_EQ(found("cancelled_result"), "cancelled");
  EXPECT_EQ(found("cancelled_helper_state"), "cancelled");
  // Not a byte of the card changed.
  EXPECT_EQ(run.deviceSha256, imageSha256);
}

TEST(DiskRoad, TheModelCancelsAScanAndResumesItFromItsCheckpointThroughTheRealHelper) {
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  test_support::ScratchDir scratch;
  // 1 GiB: the engine's pass over it lasts several times as long as the model's poll and its
  // cancel take to reach the engine.
  constexpr uint64_t cardBytes = uint64_t{1} << 30;
  const std::string image = largeCard(scratch, cardBytes);
  const std::string imageSha256 = helper_test::sha256OfFile(image);
  const helper_test::LoopRun run =
      helper_test::runOnLoop(scratch, image, [](const std::string& folder, const std::string& disk) {
        return resumeRoadScenario(folder, disk);
      });
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.path().string() + "/results";
  ASSERT_EQ(run.code, 0) << "the scenario stopped at step " << run.code;
  const auto found = [&](const std::string& key) { return Findings::first(results, key); };
  std::cout << "resumed from byte " << found("resumed_from_offset") << " of " << cardBytes << "\n";
  EXPECT_EQ(found("ready"), "yes");
  EXPECT_EQ(found("selected"), found("identity"));
  EXPECT_EQ(found("scan_error"), "(none)");
  // Cancelled while the engine read the card: the scan reads cancelled, with the checkpoint the
  // engine saved as it stopped, and can resume.
  ASSERT_EQ(found("before_cancel"), "running") << "the scan ended before its pass over the card was seen";
  EXPECT_EQ(found("before_cancel_phase"), "single_pass_hash_markers_and_signatures");
  EXPECT_EQ(found("cancel_error"), "(none)");
  EXPECT_EQ(found("cancelled_state"), "cancelled");
  EXPECT_EQ(found("cancelled_resumable"), "yes");
  EXPECT_EQ(found("cancelled_checkpoint"), "yes");
  EXPECT_EQ(found("resume_notice"), "De scan is hervat vanaf het brongebonden checkpoint.") << found("resume_error");
  EXPECT_EQ(found("resumed_state"), "completed") << found("final_error");
  EXPECT_EQ(found("resumed_groups"), "2");
  // The resumed pass began at the checkpoint and read only the rest of the card, yet its digest
  // of the whole card is the card's own.
  const std::string from = found("resumed_from_offset");
  ASSERT_NE(from, "(missing)") << found("report");
  EXPECT_GT(std::stoull(from), 0u);
  EXPECT_EQ(std::stoull(from) + std::stoull(found("resumed_bytes_read")), cardBytes);
  EXPECT_EQ(found("resumed_source_sha256"), imageSha256);
  // Not a byte of the card changed.
  EXPECT_EQ(run.deviceSha256, imageSha256);
}

}  // namespace disk_road_cases
}  // namespace
}  // namespace app_test
