// Group extractions end to end on a real loop device: a generated camera card attached
// read-only, scanned by the real engine through the helper's scan coordinator, then extracted
// through the extraction coordinator.
// - ExtractionWithTheRealEngine runs the real engine alone: in a forked child with a mount
//   namespace of its own, the card is shown as an external USB disk (support/usb_disk.h), which
//   the engine's discovery, and so its preflight and its extraction, take it for.
// - The ExtractionOnLoop cases run the real engine's "scan-device" and "catalog-recovery-groups"
//   with the engine stand-in answering the preflight on the bare loop device and playing the
//   extraction runs they need: failures, waits, a detached disk, a hand-made report.
// Needs root and a loop device.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "common/json.h"
#include "common/sha256.h"
#include "helper-protocol/helper_json.h"
#include "helper/extractions/physical_extraction.h"
#include "helper/scans/physical_scan.h"
#include "helper/disks/source_lease.h"
#include "support/engine_rebind.h"
#include "support/extraction_check.h"
#include "support/external_tool.h"
#include "support/loop_device.h"
#include "support/scratch_dir.h"
#include "support/standin.h"
#include "support/tree.h"
#include "support/usb_disk.h"
#include "build_paths.h"

extern char** environ;

namespace helper {
namespace {
namespace extraction_loop_cases {

using namespace std::chrono_literals;
using helper_test::eventually;
using helper_test::StandInEngine;

const std::string kIdentity(64, 'c');
constexpr uint32_t kUser = 1000;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool makeCard(const std::string& path) {
  std::vector<std::string> args = {DOVRIN_SAMPLE_IMAGE_BINARY, path, "--size-mib", "24", "--sound"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The real engine alone, in a mount namespace of the scenario's process: the card shown as a USB
// disk, found by the engine's preflight, scanned, then its sound group extracted whole (with
// its sound) and as a frame range (whose frames lie one after another) through the
// coordinators. What each extraction handed over is kept under
// `scratch` for the test (see support/extraction_check.h), its status in "<key>.status".
int realEngineRoad(const std::string& scratch, const std::string& loop) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 90;
  if (::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=16m") != 0) return 91;
  auto note = [&](const std::string& name, const std::string& text) {
    test_support::ScratchDir::write_at(scratch + "/" + name, text);
  };
  std::string why;
  const auto disk = test_support::presentAsUsbDisk(loop, {}, why);
  if (!why.empty()) {
    note("why", why);
    return 92;
  }
  auto inventory = json::parse(run_tool({DOVRIN_ENGINE_PROGRAM, "physical-devices", "--format", "json"}).value_or(""));
  const json::Value* devices = inventory.ok() ? inventory.value().find("devices") : nullptr;
  if (!devices || !devices->as_array() || devices->as_array()->size() != 1) return 93;
  const std::string identity = *devices->as_array()->front().find("identity_sha256")->as_string();
  const platform::UniqueFd engine(::open(DOVRIN_ENGINE_PROGRAM, O_RDONLY | O_CLOEXEC));
  auto preflight = runEnginePreflight(engine.get(), DOVRIN_ENGINE_PROGRAM, identity, 30s);
  if (!preflight.ok() || !preflight.value().device) return 94;
  const auto device = *preflight.value().device;
  note("device", device.rawDevicePath);

  const platform::UniqueFd self(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0)));
  SourceLeasePool pool{LeaseSettings{.report = [](const std::string&) {}}};
  ::mkdir((scratch + "/state").c_str(), 0755);
  PhysicalScanSettings scanSettings;
  scanSettings.folders = PhysicalScanFolders(scratch + "/state", 0);
  auto scans = std::make_shared<PhysicalScanCoordinator>(scanSettings);
  auto started = scans->start(
      HelperPhysicalScanStartRequest::make(identity, device.sizeBytes, device.logicalSectorSizeBytes, true, true, false),
      kUser, device, engine.get(), DOVRIN_ENGINE_PROGRAM, pool.acquireOnce(device.rawDevicePath, ::getpid(), self.get()));
  if (!started.ok()) {
    note("why", started.error().text());
    return 95;
  }
  const std::string scanId = started.value().jobId;
  if (!eventually([&] { return !scans->hasActiveWork(); }, 60s)) return 96;
  const auto scanned = scans->status(scanId, kUser);
  note("scan", helper_protocol::HelperJSON::encode(scanned).value());
  if (scanned.state != "completed" || !scanned.groups || scanned.groups->empty()) return 97;
  // The group with sound between its frames.
  const auto group = std::find_if(scanned.groups->begin(), scanned.groups->end(),
                                  [](const auto& g) { return g.interveningBytes > 0; });
  if (group == scanned.groups->end()) return 98;
  if (!helper_test::readGroupStretch(disk.path(), *group, scratch + "/dd-" + std::to_string(group->groupId))) return 99;
  auto artifacts = scans->completedArtifacts(scanId, group->groupId, kUser);
  if (!artifacts.ok()) return 100;
  test_support::ScratchDir::write_at(scratch + "/checkpoint.json", readAll(artifacts.value().checkpoint));

  PhysicalExtractionSettings settings;
  settings.extractionsBase = scratch + "/extractions";
  settings.catalogsBase = scratch + "/catalogs";
  settings.acquireLease = [&](const std::string& path, pid_t owner, int pidfd) {
    return pool.acquireOnce(path, owner, pidfd);
  };
  settings.completedScan = [&](const std::string& id, int64_t groupId, uint32_t owner) {
    return scans->completedArtifacts(id, groupId, owner);
  };
  auto extractions = std::make_shared<PhysicalExtractionCoordinator>(settings);
  for (const auto& [key, range] : {std::pair<std::string, std::optional<std::vector<int64_t>>>{"whole", std::nullopt},
                                   {"range", std::vector<int64_t>{1, 4}}}) {
    const auto request =
        HelperPhysicalExtractionStartRequest::make(scanId, group->groupId, std::nullopt, range, std::nullopt, true, true);
    auto trusted = std::make_shared<TrustedEngine>();
    trusted->descriptor = platform::UniqueFd(::fcntl(engine.get(), F_DUPFD_CLOEXEC, 0));
    trusted->path = DOVRIN_ENGINE_PROGRAM;
    auto extraction = extractions->start(request, kUser, ::getpid(), self.get(), artifacts.value(), device, trusted);
    if (!extraction.ok()) return 101;
    note(key + ".request", helper_protocol::HelperJSON::encode(request).value());
    const auto job = HelperPhysicalExtractionJobRequest::make(scanId, extraction.value().extractionId);
    if (!eventually([&] { return !JobState::isActive(extractions->status(job, kUser).state); }, 60s)) return 102;
    if (!eventually([&] { return !extractions->hasActiveWork(); }, 10s)) return 102;
    const auto done = extractions->status(job, kUser);
    note(key + ".status", helper_protocol::HelperJSON::encode(done).value());
    if (!done.artifactDirectory) continue;
    const std::string files = *done.artifactDirectory + "/group-" + std::to_string(group->groupId);
    note(key + ".frames", readAll(files + ".frames.bin"));
    note(key + ".sound", readAll(files + ".sound.bin"));
    note(key + ".json", readAll(*done.artifactDirectory + "/extraction.json"));
  }
  return 0;
}

// The scenario's process: this test program started anew by the test below, with this variable
// naming the scratch folder and the loop device. A fork alone would carry over locks that other
// tests' threads may hold; a fresh start has no other thread.
constexpr const char* kRoadVariable = "DOVRIN_REAL_ENGINE_ROAD";

TEST(ExtractionWithTheRealEngine, ExtractsTheSoundGroupWholeAndARangeOfItAsTheCardHoldsThem) {
  if (const char* road = std::getenv(kRoadVariable)) {
    const std::string folderAndLoop = road;
    const size_t tab = folderAndLoop.find('\t');
    ::_exit(realEngineRoad(folderAndLoop.substr(0, tab), folderAndLoop.substr(tab + 1)));
  }
  if (!helper_test::isRoot()) GTEST_SKIP() << "claiming a disk and a mount namespace need root";
  test_support::ScratchDir scratch;
  const std::string image = scratch.file("card.img");
  ASSERT_TRUE(makeCard(image));
  const std::string card = readAll(image);
  std::string why;
  auto loop = test_support::LoopDevice::attach(image, why);
  if (!loop) GTEST_SKIP() << why;
  // Everything the child needs is made before the fork: it only starts the program again.
  std::string road = std::string(kRoadVariable) + "=" + scratch.path().string() + "\t" + loop->path();
  std::string filter =
      "--gtest_filter=ExtractionWithTheRealEngine.ExtractsTheSoundGroupWholeAndARangeOfItAsTheCardHoldsThem";
  std::vector<char*> environment;
  for (char** variable = environ; *variable; ++variable) environment.push_back(*variable);
  environment.push_back(road.data());
  environment.push_back(nullptr);
  std::string self = "helper_tests";
  char* arguments[] = {self.data(), filter.data(), nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    ::execve("/proc/self/exe", arguments, environment.data());
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 90) GTEST_SKIP() << "this machine gives no mount namespace";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "step " << WEXITSTATUS(status) << " " << readAll(scratch.file("why")) << readAll(scratch.file("scan"));

  const auto scan = helper_protocol::HelperJSON::decode<HelperPhysicalScanStatusResponse>(readAll(scratch.file("scan")));
  ASSERT_TRUE(scan.ok());
  EXPECT_EQ(scan.value().sourceSha256, common::sha256_hex(card));
  std::cout << "card " << loop->path() << " as the USB disk " << readAll(scratch.file("device")) << ", sha256 "
            << scan.value().sourceSha256.value_or("") << "\n";
  const auto group = *std::find_if(scan.value().groups->begin(), scan.value().groups->end(),
                                   [](const auto& g) { return g.interveningBytes > 0; });
  for (const auto& g : *scan.value().groups)
    std::cout << "group " << g.groupId << ": " << g.frameCount << " frames of " << g.width << "x" << g.height << ", "
              << g.totalValidatedFrameBytes << " bytes at " << g.startOffset << ".." << g.endOffsetExclusive << "\n";
  for (const std::string key : {"whole", "range"}) {
    SCOPED_TRACE(key);
    const auto done =
        helper_protocol::HelperJSON::decode<HelperPhysicalExtractionStatusResponse>(readAll(scratch.file(key + ".status")));
    ASSERT_TRUE(done.ok());
    ASSERT_EQ(done.value().state, "completed") << done.value().errorCode.value_or("");
    const auto request =
        helper_protocol::HelperJSON::decode<HelperPhysicalExtractionStartRequest>(readAll(scratch.file(key + ".request")));
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(done.value().outputSha256, common::sha256_hex(readAll(scratch.file(key + ".frames"))));
    // The sound lies in two stretches of the recording; frames 1 to 3 follow one another.
    helper_test::expectHandedOver(scratch.path().string(), key, request.value(), group, card.size(), key == "whole");
  }
  // The card was never written.
  EXPECT_EQ(readAll(image), card);
}

class ExtractionOnLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!helper_test::isRoot()) GTEST_SKIP() << "claiming a disk needs root";
    image_ = images_.file("card.img");
    ASSERT_TRUE(makeCard(image_));
    card_ = readAll(image_);
    std::string why;
    auto attached = test_support::LoopDevice::attach(image_, why);
    if (!attached) GTEST_SKIP() << why;
    loop_.emplace(std::move(*attached));
    disk_ = loop_->path().substr(std::string("/dev/").size());
    engine_ = std::make_unique<StandInEngine>("physical-device-preflight\tpreflight-of\t" + disk_ + "\n");
    auto preflight = runEnginePreflight(engine_->descriptor(), engine_->path(), kIdentity, 30s);
    ASSERT_TRUE(preflight.ok() && preflight.value().device) << (preflight.ok() ? "no device" : preflight.error().text());
    device_ = *preflight.value().device;
    self_ = platform::UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0)));

    PhysicalScanSettings scanSettings;
    scanSettings.folders = PhysicalScanFolders(state_.path().string(), 0);
    scans_ = std::make_shared<PhysicalScanCoordinator>(scanSettings);
    extractions_ = makeExtractions();

    // The scan, by the real engine, on the claimed disk.
    const auto request = HelperPhysicalScanStartRequest::make(kIdentity, device_.sizeBytes,
                                                              device_.logicalSectorSizeBytes, true, true, false);
    auto lease = pool_.acquireOnce(loop_->path(), ::getpid(), self_.get());
    ASSERT_TRUE(lease);
    auto started = scans_->start(request, kUser, device_, engine_->descriptor(), engine_->path(), lease);
    ASSERT_TRUE(started.ok()) << started.error().text();
    scanId_ = started.value().jobId;
    ASSERT_TRUE(eventually([&] { return !JobState::isActive(scans_->status(scanId_, kUser).state); }, 60s));
    const auto scanned = scans_->status(scanId_, kUser);
    ASSERT_EQ(scanned.state, "completed") << scanned.errorCode.value_or("");
    ASSERT_TRUE(scanned.groups && !scanned.groups->empty());
    group_ = scanned.groups->front();
    auto artifacts = scans_->completedArtifacts(scanId_, group_.groupId, kUser);
    ASSERT_TRUE(artifacts.ok()) << artifacts.error().text();
    scan_ = artifacts.value();
  }

  // The extraction coordinator over the fixture's folders, scans and claims; a second one
  // stands for the helper after a restart.
  std::shared_ptr<PhysicalExtractionCoordinator> makeExtractions() {
    PhysicalExtractionSettings settings;
    settings.extractionsBase = state_.file("extractions");
    settings.catalogsBase = state_.file("catalogs");
    settings.acquireLease = [this](const std::string& path, pid_t owner, int pidfd) {
      return pool_.acquireOnce(path, owner, pidfd);
    };
    settings.completedScan = [this](const std::string& scanJobId, int64_t groupId, uint32_t owner) {
      return scans_->completedArtifacts(scanJobId, groupId, owner);
    };
    return std::make_shared<PhysicalExtractionCoordinator>(settings);
  }

  SharedEngine engine() const {
    auto trusted = std::make_shared<TrustedEngine>();
    trusted->descriptor = platform::UniqueFd(::fcntl(engine_->descriptor(), F_DUPFD_CLOEXEC, 0));
    trusted->path = engine_->path();
    return trusted;
  }
  HelperOutcome<HelperPhysicalExtractionStatusResponse> start(std::optional<int64_t> samples = std::nullopt,
                                                              std::optional<std::vector<int64_t>> range = std::nullopt) {
    const auto request = HelperPhysicalExtractionStartRequest::make(scanId_, group_.groupId, samples, std::move(range),
                                                                    std::nullopt, true, true);
    return extractions_->start(request, kUser, ::getpid(), self_.get(), scan_, device_, engine());
  }
  HelperPhysicalExtractionStatusResponse ended(const std::string& id) {
    const auto job = HelperPhysicalExtractionJobRequest::make(scanId_, id);
    EXPECT_TRUE(eventually([&] { return !extractions_->hasActiveWork(); }, 60s));
    // The end's last steps (saved state, folder) follow the state by a moment.
    std::this_thread::sleep_for(200ms);
    return extractions_->status(job, kUser);
  }

  test_support::ScratchDir images_, state_;
  std::string image_;
  std::string card_;
  std::optional<test_support::LoopDevice> loop_;
  std::string disk_;
  std::unique_ptr<StandInEngine> engine_;
  EnginePreflight::EngineDevice device_;
  platform::UniqueFd self_;
  SourceLeasePool pool_{LeaseSettings{.report = [](const std::string&) {}}};
  std::shared_ptr<PhysicalScanCoordinator> scans_;
  std::shared_ptr<PhysicalExtractionCoordinator> extractions_;
  std::string scanId_;
  HelperPhysicalScanGroupSummary group_;
  CompletedPhysicalScanArtifacts scan_;
};

// The extraction run is the stand-in's, which records the command line the helper gives it for
// each form and then fails. The scan and the shared catalog are the real engine's.
TEST_F(ExtractionOnLoop, TheRealEnginesCatalogServesTheExtractionOfTheScannedDisk) {
  const std::string args = state_.file("extract-args");
  engine_->setScenario("physical-device-preflight\tpreflight-of\t" + disk_ + "\n" + "extract-device-group\targs\t" +
                       args + "\nextract-device-group\texit\t1\n");
  struct Case {
    const char* what;
    std::optional<int64_t> samples;
    std::optional<std::vector<int64_t>> range;
    std::vector<std::string> options;  // what only this form passes
  };
  const Case cases[] = {
      {"the whole group", std::nullopt, std::nullopt, {"--sound-output", "--max-sound-bytes"}},
      {"a frame range", std::nullopt, std::vector<int64_t>{1, 4}, {"--frame-range", "--sound-output"}},
      {"9 preview samples", 9, std::nullopt, {"--preview-samples"}},
  };
  for (const auto& c : cases) {
    ::unlink(args.c_str());
    auto started = start(c.samples, c.range);
    ASSERT_TRUE(started.ok()) << c.what << ": " << started.error().text();
    const auto done = ended(started.value().extractionId);
    EXPECT_EQ(done.errorCode, "extraction_failed") << c.what;
    std::vector<std::string> lines;
    std::ifstream in(args);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 20u) << c.what;
    EXPECT_EQ(lines[1], "extract-device-group");
    EXPECT_EQ(lines[2], loop_->path());
    for (const std::string& option : c.options)
      EXPECT_NE(std::find(lines.begin(), lines.end(), option), lines.end()) << c.what << " " << option;
    const auto verify = std::find(lines.begin(), lines.end(), "--verify-scan-blocks");
    ASSERT_NE(verify, lines.end()) << c.what;
    ASSERT_GE(lines.end() - verify, 5);
    EXPECT_EQ(*(verify + 2), kIdentity);
    EXPECT_EQ(*(verify + 4), std::to_string(::getpid()));
  }
  // The catalog the real engine built is published for the scan and serves every extraction.
  const std::string shared = state_.file("catalogs") + "/1000/" + scanId_ + "/recovery-catalog.json";
  EXPECT_EQ(helper_test::statOf(shared).st_mode & 07777, 0400u);
  EXPECT_TRUE(extractions_->isUsableSharedCatalog(shared, scan_));
  // The card was never written.
  EXPECT_EQ(readAll(image_), card_);
}

TEST_F(ExtractionOnLoop, ADiskDetachedWhileTheCatalogBuildsEndsTheExtraction) {
  // The build waits until the disk has gone, then writes a catalog of this scan (the build
  // reads only the scan report: the disk's loss shows at the launch that follows).
  const std::string gone = state_.file("gone");
  const std::string catalog =
      "{\"schema_version\":2,\"preview_sampling_index_version\":1,\"source_scan_report\":{\"path\":\"" + scan_.report +
      "\"},\"source_device\":{\"recorded_path\":\"" + loop_->path() + "\",\"size_bytes\":" +
      std::to_string(scan_.request.expectedSizeBytes) + ",\"full_source_sha256\":\"" + scan_.sourceSha256 +
      "\",\"full_hash_bytes_recorded\":" + std::to_string(scan_.request.expectedSizeBytes) + "}}";
  engine_->setScenario("physical-device-preflight\tpreflight-of\t" + disk_ + "\n" +
                       "catalog-recovery-groups\twait-for\t" + gone + "\n" +
                       "catalog-recovery-groups\twrite\t--output\t" + catalog + "\n");
  auto started = start();
  ASSERT_TRUE(started.ok()) << started.error().text();
  pool_.diskRemoved(disk_);
  loop_.reset();
  std::ofstream(gone) << "";
  const auto done = ended(started.value().extractionId);
  EXPECT_EQ(done.state, "failed");
  EXPECT_EQ(done.errorCode, "device_check_failed");
}

// A completed extraction (the stand-in's run with a report of the scanned group), a failed one and
// the real engine's shared catalog: deleting the scan removes every folder and frees what du
// counted of their regular files.
TEST_F(ExtractionOnLoop, DeletingTheScanFreesWhatDuCountedOfEveryFolder) {
  const std::string report =
      "{\"source\":{\"scan_block_verification\":{\"scope\":\"only_blocks_read_for_selected_group\","
      "\"checkpoint_sha256\":\"" + common::sha256_hex(readAll(scan_.checkpoint)) +
      "\",\"verified_blocks\":1,\"verified_bytes\":262144,\"every_returned_byte_verified\":true,"
      "\"whole_source_verified\":false}},\"selected_group\":{\"group_id\":" + std::to_string(group_.groupId) +
      ",\"expected_frame_count\":" + std::to_string(group_.frameCount) +
      ",\"expected_total_validated_frame_bytes\":" + std::to_string(group_.totalValidatedFrameBytes) +
      ",\"width\":" + std::to_string(group_.width) + ",\"height\":" + std::to_string(group_.height) +
      "},\"validation\":{\"valid_frames_revalidated\":" + std::to_string(group_.frameCount) +
      ",\"exact_group_frame_count_match\":true,\"exact_group_byte_count_match\":true,"
      "\"profile_match_for_every_frame\":true},\"output\":{\"path\":\"{--output}\",\"size_bytes\":" +
      std::to_string(group_.totalValidatedFrameBytes) + ",\"sha256\":\"" + std::string(64, 'b') +
      "\",\"source_writes_performed\":false},\"sound\":{\"path\":\"{--sound-output}\",\"size_bytes\":5,"
      "\"sha256\":\"" + std::string(64, 'd') + "\",\"source_writes_performed\":false}}";
  const std::string preflight = "physical-device-preflight\tpreflight-of\t" + disk_ + "\n";
  engine_->setScenario(preflight + "extract-device-group\twrite\t--output\tFRAMES\n" +
                       "extract-device-group\twrite\t--sound-output\tSOUND\n" +
                       "extract-device-group\twrite\t--report\t" + report + "\n");
  auto completed = start();
  ASSERT_TRUE(completed.ok()) << completed.error().text();
  const auto done = ended(completed.value().extractionId);
  ASSERT_EQ(done.state, "completed") << done.errorCode.value_or("");
  engine_->setScenario(preflight + "extract-device-group\texit\t1\n");
  auto failed = start(9);
  ASSERT_TRUE(failed.ok()) << failed.error().text();
  ASSERT_EQ(ended(failed.value().extractionId).state, "failed");

  const std::string user = std::to_string(kUser);
  const std::vector<std::string> folders = {
      state_.file("dovrin/Physical Scans/" + user + "/" + scanId_),
      state_.file("extractions/" + user + "/" + completed.value().extractionId),
      state_.file("extractions/" + user + "/" + failed.value().extractionId),
      state_.file("catalogs/" + user + "/" + scanId_)};
  ASSERT_TRUE(helper_test::exists(folders[3] + "/recovery-catalog.json"));
  // The failed extraction's folder went when it failed.
  uint64_t du = 0;
  for (const std::string& folder : folders) {
    if (!helper_test::exists(folder)) continue;
    const auto bytes = helper_test::duOfRegularFiles(folder);
    ASSERT_TRUE(bytes) << folder;
    du += *bytes;
  }
  auto deleted = scans_->deleteScan(scanId_, kUser, *extractions_);
  ASSERT_TRUE(deleted.ok()) << deleted.error().text();
  EXPECT_EQ(deleted.value(), du);
  for (const std::string& folder : folders) EXPECT_FALSE(helper_test::exists(folder)) << folder;
  EXPECT_TRUE(extractions_->list(scanId_, kUser).empty());
  EXPECT_EQ(readAll(image_), card_);
}

// The engine's own rebind of the scan's evidence writes the verification file into a stored
// evidence folder of the scan. The rebind core runs here in-process on the loop device: its
// command proves the disk through the engine's discovery, which leaves virtual disks out.
TEST_F(ExtractionOnLoop, TheEnginesRebindIsTheVerificationOfAFailedExtractionAfterARestart) {
  const std::string go = state_.file("go");
  engine_->setScenario("physical-device-preflight\tpreflight-of\t" + disk_ + "\n" + "extract-device-group\twait-for\t" +
                       go + "\nextract-device-group\texit\t1\n");
  const std::string scanFolder = state_.file("catalogs") + "/1000/" + scanId_;
  const std::string rebound = scanFolder + "/rebound-" + disk_ + "-3f2504e0-4f89-41d3-9a0c-0305e82c3301";
  std::string diagnostic;
  // Two extractions that fail with a diagnostic beside them: the engine's, and one whose journal
  // copy no stored folder matches (its timing differs).
  std::vector<std::string> ids;
  for (int k = 0; k < 2; ++k) {
    ::unlink(go.c_str());
    auto started = start(std::nullopt, std::vector<int64_t>{0, 1 + k});
    ASSERT_TRUE(started.ok()) << started.error().text();
    const std::string id = started.value().extractionId;
    const auto job = HelperPhysicalExtractionJobRequest::make(scanId_, id);
    ASSERT_TRUE(eventually([&] { return extractions_->status(job, kUser).phase == "extracting_frames"; }, 60s));
    if (diagnostic.empty()) {
      const std::string failure = helper_test::rebindEvidence(
          {loop_->path(), device_.sizeBytes, device_.logicalSectorSizeBytes, kIdentity, scan_.checkpoint,
           scanFolder + "/recovery-catalog.json", rebound});
      ASSERT_EQ(failure, "");
      diagnostic = readAll(rebound + "/verification-diagnostic.json");
    }
    std::string beside = diagnostic;
    if (k == 1) beside.replace(beside.find("\"elapsed_ms\":"), 13, "\"elapsed_ms\": 1234567, \"x\":");
    std::ofstream(state_.file("extractions") + "/1000/" + id + "/verification-diagnostic.json") << beside;
    std::ofstream(go) << "";
    EXPECT_EQ(ended(id).state, "failed");
    // The journal holds the copy of the file that was beside the job.
    EXPECT_NE(readAll(scan_.checkpoint.substr(0, scan_.checkpoint.rfind('/')) + "/extraction-" + id + "-events.jsonl")
                  .find(k == 1 ? "\"elapsed_ms\":\"1234567\"" : "\"source_verification\""),
              std::string::npos);
    // The state saved before the file was known: the restarted helper must find the evidence.
    const std::string saved = scanFolder + "/extraction-states/" + id + ".json";
    auto state = helper_protocol::HelperJSON::decode<PersistedPhysicalExtraction>(readAll(saved));
    ASSERT_TRUE(state.ok());
    state.value().status.sourceVerification.reset();
    std::ofstream(saved, std::ios::trunc) << helper_protocol::HelperJSON::encode(state.value()).value();
    ids.push_back(id);
  }
  const auto expected = helper_protocol::decodeVerificationFile(diagnostic);
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(expected.value().outcome, "matched");
  EXPECT_EQ(expected.value().expectedSha256, scan_.sourceSha256);

  auto restarted = makeExtractions();
  const auto found = restarted->status(HelperPhysicalExtractionJobRequest::make(scanId_, ids[0]), kUser);
  EXPECT_EQ(found.state, "failed");
  EXPECT_EQ(found.sourceVerification, expected.value());
  const auto unmatched = restarted->status(HelperPhysicalExtractionJobRequest::make(scanId_, ids[1]), kUser);
  EXPECT_EQ(unmatched.state, "failed");
  EXPECT_EQ(unmatched.sourceVerification, std::nullopt);
  // The card was never written.
  EXPECT_EQ(readAll(image_), card_);
}

}  // namespace extraction_loop_cases
}  // namespace
}  // namespace helper
