// Group extractions in-process: a scripted engine (the stand-in) that writes chosen catalogs,
// progress files and reports into real job folders, a lease over a device node of the test's
// own, and a completed scan's files written by hand.
#include "helper/extractions/physical_extraction.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/sha256.h"
#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"
#include "support/scratch_dir.h"
#include "support/standin.h"
#include "support/tree.h"

namespace helper {
namespace {
namespace physical_extraction_cases {

using namespace std::chrono_literals;
using helper_test::eventually;
using helper_test::StandInEngine;
namespace json = helper_protocol::HelperJSON;

// Identity and source hash are 64 characters because a SHA-256 digest in hex is 64. The repeated
// letters differ between the identity ('c'), the source ('f'), the frame pack ('b') and the sound
// ('d'), so a value that lands in the wrong field shows up in a comparison.
const std::string kIdentity(64, 'c');
const std::string kSourceSha(64, 'f');
// 1 MiB divided into the checkpoint's 262,144-byte chunks gives exactly 4 ranges. That is why
// checkpointJson(4) is full evidence and checkpointJson(3) is one range short; a change of this
// size needs a matching change of those counts.
constexpr uint64_t kSize = 1 << 20;
constexpr uint64_t kGroupBytes = 9'000;
constexpr uint32_t kUser = 1000;
constexpr pid_t kCaller = 4242;
// Hex digits in lower case matter: the coordinator refuses the same kind of id with an upper-case
// 'A', as the shared catalog test shows.
const std::string kScanId = "00000000-0000-4000-8000-00000000000a";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unlink makes the write create a new file. Without it, writing to a path that is a symbolic
// link or one of two hard links would change the other file as well. The temporary stream is
// closed at the end of its statement, so the bytes are in the file before its mode is set.
void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
  ::unlink(path.c_str());
  std::ofstream(path, std::ios::binary) << bytes;
  helper_test::setMode(path, mode);
}

// Splits a recorded command line, one argument to a line, so that it can be compared as a whole
// vector. A final newline adds no empty last entry: "a\nb\n" gives two entries.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Writes a checkpoint with the given number of range hashes. The next offset stays at the end of
// the source whatever the arguments, so checkpointJson(3) is wrong only in its hash count and
// checkpointJson(4, false) only in its completed flag.
std::string checkpointJson(size_t hashes, bool completed = true) {
  std::string ranges = "[";
  for (size_t i = 0; i < hashes; ++i) ranges += (i ? ",\"" : "\"") + std::string(64, 'a') + "\"";
  return "{\"range_sha256\":" + ranges + "],\"chunk_size_bytes\":262144,\"source_size_bytes\":" +
         std::to_string(kSize) + ",\"next_offset\":" + std::to_string(kSize) +
         ",\"completed\":" + (completed ? "true" : "false") + "}";
}

// The identity is the same for whatever disk name and size are passed. A case can therefore
// describe the expected disk under another name, or with another size, and have nothing else in
// the answer differ.
std::string preflightJson(std::string disk = "sdz", uint64_t size = kSize) {
  return "{\"schema_version\":1,\"requested_identity_sha256\":\"" + kIdentity +
         "\",\"match_count\":1,\"status\":\"ready\",\"ready_for_privileged_read_only_open\":true,"
         "\"device\":{\"identity_sha256\":\"" + kIdentity + "\",\"device_identifier\":\"" + disk +
         "\",\"raw_device_path\":\"/dev/" + disk + "\",\"size_bytes\":" + std::to_string(size) +
         ",\"logical_sector_size_bytes\":512,\"all_volumes_unmounted\":true,"
         "\"ready_for_privileged_read_only_open\":true},\"safety\":{\"discovery_is_read_only\":true,"
         "\"source_opened\":false,\"scan_started\":false}}";
}

// A build's progress as done out of total groups; the default scenario reports 3 of 9, and those
// are the figures the waiter test looks for.
std::string catalogProgressJson(uint64_t done, uint64_t total) {
  return "{\"schema_version\":1,\"phase\":\"indexing_groups\",\"phase_completed_units\":" + std::to_string(done) +
         ",\"phase_total_units\":" + std::to_string(total) + ",\"phase_unit\":\"groups\"}";
}

// Runs the real coordinator against real folders, with the lease, free space, scan lookup and
// background work replaced by callbacks into this fixture. A test sets the scenario text, starts
// an extraction, waits with ended() and then looks at the status, the folders and the recorded
// command lines. The callbacks hold a plain pointer to the fixture, so no work may outlive it.
class PhysicalExtractions : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp here, which leaves coordinator_ null. TearDown and derived
    // fixtures have to allow for that.
    if (!helper_test::isRoot()) GTEST_SKIP() << "handing results to another user needs root";
    devNode_ = dev_.file("sdz");
    // The node's number, 7:251, is the one makeCoordinator puts in the lease's media stamp, so the
    // two must be changed together. The node exists only in this test's scratch folder.
    if (::mknod(devNode_.c_str(), S_IFBLK | 0600, makedev(7, 251)) != 0)
      GTEST_SKIP() << "this machine refuses to make a block device node";
    // The lease looks for device nodes and disk details under these scratch folders instead of the
    // machine's own /dev and /sys.
    leaseSettings_.devRoot = dev_.path();
    leaseSettings_.sysRoot = sys_.path();
    leaseSettings_.report = [](const std::string&) {};
    scanFolder_ = top_.file("scan");
    helper_test::makeFolder(scanFolder_, 0700);
    writeFile(checkpoint(), checkpointJson(4));
    writeFile(scanFolder_ + "/device-scan-report.json", "{}");
    // The disk as an earlier check would have described it. These values agree with
    // preflightJson's defaults, so the re-check during a run passes unless a case changes the
    // script.
    device_.identitySha256 = kIdentity;
    device_.deviceIdentifier = "sdz";
    device_.rawDevicePath = "/dev/sdz";
    device_.sizeBytes = kSize;
    device_.logicalSectorSizeBytes = 512;
    scan_.request = HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, true, true, false);
    scan_.checkpoint = checkpoint();
    scan_.report = scanFolder_ + "/device-scan-report.json";
    // These group figures are repeated as literals in reportJson (group 7, 10 frames, 1920 by
    // 1080). A test that changes one here without changing the report makes the run fail its
    // validation.
    scan_.group.groupId = 7;
    scan_.group.frameCount = 10;
    scan_.group.totalValidatedFrameBytes = kGroupBytes;
    scan_.group.width = 1920;
    scan_.group.height = 1080;
    scan_.sourceSha256 = kSourceSha;
    // The scenario text is built at once and takes in the report path from scan_ and the hash of
    // the checkpoint file. Both must therefore be in place before this line; a checkpoint
    // rewritten later no longer matches the report's hash until a new scenario is set.
    engine_ = std::make_unique<StandInEngine>(scenario());
    coordinator_ = makeCoordinator();
  }

  // Each call gives a coordinator with an empty table over the same folders, which is how the
  // tests play a restart of the helper. The counters and switches belong to the fixture, so all
  // coordinators of one test share them.
  std::shared_ptr<PhysicalExtractionCoordinator> makeCoordinator() {
    PhysicalExtractionSettings settings;
    settings.extractionsBase = top_.file("extractions");
    settings.catalogsBase = top_.file("catalogs");
    settings.storageOwner = 0;
    settings.acquireLease = [this](const std::string& path, pid_t, int) -> std::shared_ptr<SourceAttachmentLease> {
      // Counted before the request is judged, so a refused claim counts too. A count of 0 thus
      // means that no claim was even attempted.
      ++leasesTaken_;
      if (!grantLease_ || path != "/dev/sdz") return nullptr;
      // Each lease owns a fresh descriptor on /dev/null, so no disk is opened and a lease that
      // ends closes nothing another one uses.
      return std::make_shared<SourceAttachmentLease>("/dev/sdz", "sdz", platform::UniqueFd(::open("/dev/null", O_RDONLY)),
                                                     MediaStamp{makedev(7, 251), std::nullopt, std::nullopt},
                                                     leaseSettings_);
    };
    // UINT64_MAX stands for "free space unknown" and becomes an empty optional. That is why free_
    // starts at UINT64_MAX - 1, the largest amount that still counts as known.
    settings.freeBytes = [this](const std::string&) { return free_.load() == UINT64_MAX ? std::nullopt : std::optional(free_.load()); };
    // The completed scan as the scan coordinator would give it, each lookup counted.
    settings.completedScan = [this](const std::string& scanJobId, int64_t groupId,
                                    uint32_t) -> Outcome<CompletedPhysicalScanArtifacts> {
      ++scanLookups_;
      // Only the one scan and its one group exist. A saved state that names group 8 gets
      // scanJobNotFound here, even when its request and its status agree with each other.
      if (scanJobId != kScanId || groupId != scan_.group.groupId)
        return Failure{HelperFailure::scanJobNotFound, common::Error("no such scan")};
      return scan_;
    };
    settings.recheckLimit = 5s;
    settings.logger = &logger_;
    // A made-up process id that must come out again as the value of --expected-parent-pid in the
    // extraction's command line.
    settings.helperPid = 777;
    // Work off the request's thread is counted, so that a test sees a job only once every step
    // of its end has run (the saved state written, the folder removed).
    settings.submit = [this](std::function<void()> work) {
      // Raised on the submitting thread, before the new thread exists. If the new thread raised
      // it, settled() could see 0 between the submission and the thread's first step and let a
      // test look at a half-finished end.
      ++pending_;
      std::thread([this, work = std::move(work)] {
        work();
        --pending_;
      }).detach();
    };
    return std::make_shared<PhysicalExtractionCoordinator>(settings);
  }
  void TearDown() override {
    // The detached threads use this fixture's members, so it must not be destroyed while one runs.
    // A null coordinator means SetUp was skipped and there is nothing to wait for.
    if (coordinator_) {
      EXPECT_TRUE(eventually([&] { return settled(); }, 20s));
    }
  }
  // The two halves cover different spans: the first the jobs the coordinator still counts as
  // active, the second the work handed to submit that has yet to return, such as writing a saved
  // state.
  bool settled() const { return !coordinator_->hasActiveWork() && pending_ == 0; }

  std::string checkpoint() const { return scanFolder_ + "/marker-checkpoint.json"; }
  // Catalog and extraction folders are both kept per user, so the same scan id under two users
  // leads to two separate folders.
  std::string catalogFolder() const { return top_.file("catalogs") + "/" + std::to_string(kUser) + "/" + kScanId; }
  std::string sharedCatalog() const { return catalogFolder() + "/recovery-catalog.json"; }
  std::string extractionFolder(const std::string& id) const {
    return top_.file("extractions") + "/" + std::to_string(kUser) + "/" + id;
  }

  // Names this scan's report path, size and full hash, which ties the catalog to the scan. The
  // list of groups is empty and the coordinator still accepts the catalog, so these tests say
  // nothing about its contents.
  std::string catalogJson() const {
    return "{\"schema_version\":2,\"preview_sampling_index_version\":1,\"source_scan_report\":{\"path\":\"" +
           scan_.report + "\"},\"source_device\":{\"recorded_path\":\"/dev/sdz\",\"size_bytes\":" +
           std::to_string(kSize) + ",\"full_source_sha256\":\"" + kSourceSha +
           "\",\"full_hash_bytes_recorded\":" + std::to_string(kSize) + "},\"groups\":[]}";
  }

  // The report of a whole-group run, as the engine writes it, the paths filled in by the stand-in.
  std::string reportJson(uint64_t outputBytes = kGroupBytes, std::string scope = "only_blocks_read_for_selected_group") const {
    // The checkpoint's hash is taken from the file as it is at this call. The frame pack is
    // reported as 9,000 bytes although the default script writes only the 6 bytes of "FRAMES", and
    // such a run completes: a live run goes by the report's figure. The sound's 5 bytes do match
    // "SOUND".
    return "{\"source\":{\"scan_block_verification\":{\"scope\":\"" + scope + "\",\"checkpoint_sha256\":\"" +
           common::sha256_hex(readAll(checkpoint())) +
           "\",\"verified_blocks\":1,\"verified_bytes\":262144,\"every_returned_byte_verified\":true,"
           "\"whole_source_verified\":false}},\"selected_group\":{\"group_id\":7,\"expected_frame_count\":10,"
           "\"expected_total_validated_frame_bytes\":" + std::to_string(kGroupBytes) +
           ",\"width\":1920,\"height\":1080},\"validation\":{\"valid_frames_revalidated\":10,"
           "\"exact_group_frame_count_match\":true,\"exact_group_byte_count_match\":true,"
           "\"profile_match_for_every_frame\":true},\"output\":{\"path\":\"{--output}\",\"size_bytes\":" +
           std::to_string(outputBytes) + ",\"sha256\":\"" + std::string(64, 'b') +
           "\",\"source_writes_performed\":false},\"sound\":{\"path\":\"{--sound-output}\",\"size_bytes\":5,"
           "\"sha256\":\"" + std::string(64, 'd') + "\",\"source_writes_performed\":false}}";
  }

  // One field for each part of the engine's behaviour a test may replace. The step fields are
  // pasted between other lines of the scenario, so each non-empty one must end with a newline or
  // it would run into the next step.
  struct Script {
    std::string preflight;
    std::string catalogSteps;  // extra steps of the catalog build, before it writes its output
    std::string catalog;
    std::string extractSteps;  // extra steps of the extraction, before it writes its report
    std::string report;
    std::string lastSteps;  // steps after the report is written
  };
  Script script() const { return Script{preflightJson(), "", catalogJson(), "", reportJson(), ""}; }

  std::string scenario(std::optional<Script> s = std::nullopt) const {
    const Script x = s ? *s : script();
    return "physical-device-preflight\tprint-out\t" + x.preflight + "\n" +
           "catalog-recovery-groups\targs\t" + top_.file("catalog-args") + "\n" +
           "catalog-recovery-groups\twrite\t--progress\t" + catalogProgressJson(3, 9) + "\n" + x.catalogSteps +
           "catalog-recovery-groups\twrite\t--output\t" + x.catalog + "\n" +
           "extract-device-group\targs\t" + top_.file("extract-args") + "\n" + x.extractSteps +
           "extract-device-group\twrite\t--output\tFRAMES\n" +
           "extract-device-group\twrite\t--sound-output\tSOUND\n" +
           "extract-device-group\twrite\t--report\t" + x.report + "\n" + x.lastSteps;
  }

  // Catalog builds wait until releaseCatalogBuild.
  void holdCatalogBuild() const {
    // The hold comes after the progress file and before the catalog is written, so a held build is
    // visible as running and has published nothing yet.
    Script held = script();
    held.catalogSteps = "catalog-recovery-groups\twait-for\t" + top_.file("go") + "\n";
    engine_->setScenario(scenario(held));
  }
  // The file stays once it is made, so later builds in the same test pass the hold at once. A test
  // that wants to hold again has to remove it first.
  void releaseCatalogBuild() const { writeFile(top_.file("go"), ""); }
  // Extraction runs from here on end with status 3.
  void failExtractions() const {
    Script failing = script();
    // The exit comes before the run writes its frames, sound or report, so a failing run leaves
    // none of the three.
    failing.extractSteps = "extract-device-group\texit\t3\n";
    engine_->setScenario(scenario(failing));
  }

  // The arguments choose the form: samples ask for a preview, a range for part of the frames, and
  // neither for the whole group. The form is part of what makes two extractions the same one.
  HelperPhysicalExtractionStartRequest request(std::optional<int64_t> samples = std::nullopt,
                                               std::optional<std::vector<int64_t>> range = std::nullopt) const {
    return HelperPhysicalExtractionStartRequest::make(kScanId, 7, samples, std::move(range), std::nullopt, true, true);
  }
  SharedEngine engine() const {
    auto trusted = std::make_shared<TrustedEngine>();
    // A duplicate gives each SharedEngine a descriptor of its own. When the last holder lets go,
    // only the duplicate is closed and engine_ can serve the next start.
    trusted->descriptor = platform::UniqueFd(::fcntl(engine_->descriptor(), F_DUPFD_CLOEXEC, 0));
    trusted->path = engine_->path();
    return trusted;
  }
  // Calls the coordinator directly, without the service's handlers. scan_ and device_ are read at
  // the call, so a test can change them beforehand to describe another scan.
  HelperOutcome<HelperPhysicalExtractionStatusResponse> start(
      std::optional<int64_t> samples = std::nullopt, std::optional<std::vector<int64_t>> range = std::nullopt,
      uint32_t user = kUser) {
    return coordinator_->start(request(samples, std::move(range)), user, kCaller, -1, scan_, device_, engine());
  }
  HelperPhysicalExtractionJobRequest job(const std::string& id, std::string scanId = kScanId) const {
    return HelperPhysicalExtractionJobRequest::make(std::move(scanId), id);
  }
  // Asks as kUser, whoever started the job. For another user's extraction it answers that the
  // extraction is not found.
  HelperPhysicalExtractionStatusResponse status(const std::string& id) { return coordinator_->status(job(id), kUser); }
  // The job's status once it has ended.
  HelperPhysicalExtractionStatusResponse ended(const std::string& id) {
    // settled() looks at the coordinator as a whole, so this waits for all of its jobs and not
    // only the given one. A held build has to be released, or its users cancelled, before the
    // call, or it runs into the 20 seconds. A timeout is recorded with the phase reached, and the
    // status is still returned.
    EXPECT_TRUE(eventually([&] { return settled() && !JobState::isActive(status(id).state); }, 20s)) << status(id).phase;
    return status(id);
  }

  test_support::ScratchDir top_, dev_, sys_;
  std::string devNode_;
  std::string scanFolder_;
  LeaseSettings leaseSettings_;
  EnginePreflight::EngineDevice device_;
  CompletedPhysicalScanArtifacts scan_;
  std::unique_ptr<StandInEngine> engine_;
  // The coordinator gets this logger's address through its settings, so the logger has to live
  // longer than the coordinator.
  platform::RecordingLogger logger_;
  std::atomic<int> leasesTaken_{0};
  std::atomic<bool> grantLease_{true};
  std::atomic<uint64_t> free_{UINT64_MAX - 1};
  std::atomic<int> pending_{0};
  std::atomic<int> scanLookups_{0};
  // Declared last and therefore destroyed first, while the logger, the engine and the folders it
  // works with still exist.
  std::shared_ptr<PhysicalExtractionCoordinator> coordinator_;
};

TEST_F(PhysicalExtractions, WholeGroupBuildsTheSharedCatalogAndHandsTheFilesToTheUser) {
  auto started = start();
  ASSERT_TRUE(started.ok()) << started.error().text();
  const std::string id = started.value().extractionId;
  // Building the catalog: the phase is the build's own once its progress file is there.
  EXPECT_EQ(started.value().state, "running");
  EXPECT_TRUE(started.value().phase == "building_catalog" || started.value().phase == "indexing_groups");
  const auto done = ended(id);
  ASSERT_EQ(done.state, "completed") << done.errorCode.value_or("");
  EXPECT_EQ(done.phase, "completed");
  EXPECT_EQ(done.outputBytes, kGroupBytes);
  EXPECT_EQ(done.outputSha256, std::string(64, 'b'));
  EXPECT_EQ(done.artifactDirectory, extractionFolder(id));
  EXPECT_TRUE(done.diagnosticEvents && !done.diagnosticEvents->empty());

  // The build writes under a name that contains the extraction's id, and the shared name appears
  // only when the result is published. A reader of the shared path therefore does not meet a
  // half-written catalog.
  const std::string temporary = catalogFolder() + "/recovery-catalog." + id + ".json";
  // Compared as a whole, order included, so an added, lost or moved option fails the test. The
  // progress file goes into the extraction's own folder, while the catalog goes into the folder
  // the scan's extractions share.
  const std::vector<std::string> catalogArgs{engine_->path(), "catalog-recovery-groups", scan_.report, "--allow-partial",
                                             "--output", temporary, "--progress",
                                             extractionFolder(id) + "/catalog-progress.json", "--format", "text"};
  EXPECT_EQ(lines(readAll(top_.file("catalog-args"))), catalogArgs);
  const std::string folder = extractionFolder(id);
  // The output limit is the group's exact size, 9,000 bytes, so a whole group gets no room to
  // spare. The sound has its own limit of 1 GiB. The device path, size, sector size and identity
  // come from device_, and 777 from the coordinator's settings.
  const std::vector<std::string> extractArgs{
      engine_->path(), "extract-device-group", "/dev/sdz", "--device-size", std::to_string(kSize), "--checkpoint",
      checkpoint(), "--catalog", sharedCatalog(), "--group-id", "7", "--output", folder + "/group-7.frames.bin",
      "--report", folder + "/extraction.json", "--max-output-bytes", std::to_string(kGroupBytes), "--sector-size",
      "512", "--acknowledge-source-unmounted", "--format", "text", "--sound-output", folder + "/group-7.sound.bin",
      "--max-sound-bytes", "1073741824", "--verify-scan-blocks", "--expected-device-identity", kIdentity,
      "--expected-parent-pid", "777"};
  EXPECT_EQ(lines(readAll(top_.file("extract-args"))), extractArgs);

  // The shared catalog is published read-only; the results are the user's.
  EXPECT_EQ(helper_test::statOf(sharedCatalog()).st_mode & 07777, 0400u);
  EXPECT_FALSE(helper_test::exists(temporary));
  const auto dir = helper_test::statOf(folder);
  EXPECT_EQ(dir.st_uid, kUser);
  // The folder can be listed and entered by its new owner but has no write permission, and the
  // files in it are read-only. The log is handed over in the same way as the results.
  EXPECT_EQ(dir.st_mode & 07777, 0500u);
  for (const char* name : {"group-7.frames.bin", "group-7.sound.bin", "extraction.json", "engine.log"}) {
    const auto st = helper_test::statOf(folder + "/" + name);
    EXPECT_EQ(st.st_uid, kUser) << name;
    EXPECT_EQ(st.st_mode & 07777, 0400u) << name;
  }
  // The saved state, beside the shared catalog.
  const std::string saved = catalogFolder() + "/extraction-states/" + id + ".json";
  EXPECT_EQ(helper_test::statOf(saved).st_mode & 07777, 0600u);
  // Decoded with the type a restarted helper uses to read it, so this also checks that the file
  // can be read back.
  auto persisted = json::decode<PersistedPhysicalExtraction>(readAll(saved));
  ASSERT_TRUE(persisted.ok());
  EXPECT_EQ(persisted.value().status.state, "completed");
  // The journal beside the scan, once the helper's writer has written what was queued.
  EXPECT_TRUE(helper_protocol::ThreadJournalWriter::shared()->flush(30s));
  EXPECT_NE(readAll(scanFolder_ + "/extraction-" + id + "-events.jsonl").find("selected_group_blocks_verified"),
            std::string::npos);

  // A later extraction of the scan reuses the published catalog without an engine run.
  ::unlink(top_.file("catalog-args").c_str());
  // With a catalog already published, the job starts in "protecting_source" and not in a building
  // phase. The recorded catalog command line was removed just before, so its absence afterwards
  // proves that no second build ran.
  auto preview = start(9);
  ASSERT_TRUE(preview.ok());
  EXPECT_EQ(preview.value().phase, "protecting_source");
  ended(preview.value().extractionId);
  EXPECT_FALSE(helper_test::exists(top_.file("catalog-args")));
  const auto previewArgs = lines(readAll(top_.file("extract-args")));
  EXPECT_NE(std::find(previewArgs.begin(), previewArgs.end(), "--preview-samples"), previewArgs.end());
  // A preview asks for no sound. The argument file holds only the latest run, or the whole-group
  // run's --sound-output would still be found here.
  EXPECT_EQ(std::find(previewArgs.begin(), previewArgs.end(), "--sound-output"), previewArgs.end());
}

TEST_F(PhysicalExtractions, FormsPassTheirOwnLimitsAndOptions) {
  // 600 MiB is 629,145,600 bytes, well over the preview's limit of 268,435,456. With the usual
  // 9,000-byte group, this test could not tell a fixed limit from one taken from the group's size.
  scan_.group.totalValidatedFrameBytes = 600ull << 20;
  // Accepted or not, the command line is what is looked at here.
  auto preview = start(9);
  ASSERT_TRUE(preview.ok());
  ended(preview.value().extractionId);
  auto args = lines(readAll(top_.file("extract-args")));
  // Gives the argument after an option, or "(none)" when the option is absent or stands last. It
  // refers to args by reference, so it looks at the second run's command line once args has been
  // read again.
  auto after = [&](const std::string& option) {
    auto at = std::find(args.begin(), args.end(), option);
    return at == args.end() || at + 1 == args.end() ? std::string("(none)") : *(at + 1);
  };
  EXPECT_EQ(after("--max-output-bytes"), "268435456");
  EXPECT_EQ(after("--preview-samples"), "9");
  EXPECT_EQ(after("--sound-output"), "(none)");
  auto range = start(std::nullopt, std::vector<int64_t>{2, 5});
  ASSERT_TRUE(range.ok());
  ended(range.value().extractionId);
  args = lines(readAll(top_.file("extract-args")));
  // A frame range is limited by the size of its whole group, not by the share of the frames asked
  // for: frames 2 to 5 get the full 629,145,600 bytes.
  EXPECT_EQ(after("--max-output-bytes"), std::to_string(600ull << 20));
  EXPECT_EQ(after("--frame-range"), "2:5");
  EXPECT_EQ(after("--max-sound-bytes"), "1073741824");
}

TEST_F(PhysicalExtractions, StartRefusesADuplicateAndTooLittleSpace) {
  // The hold keeps the first extraction running, so the second start is certain to meet it.
  // Without it the first might end in between and the repeat would be allowed.
  holdCatalogBuild();
  auto first = start();
  ASSERT_TRUE(first.ok());
  auto again = start();
  ASSERT_FALSE(again.ok());
  EXPECT_TRUE(again.error().is(HelperFailure::extractionAlreadyRunning));
  // Another form of the same group is another extraction.
  EXPECT_TRUE(start(3).ok());

  // The limit is taken from the policy itself, so the cases test the comparison at its edge and
  // not the policy's arithmetic: one byte less is refused, the exact amount is enough.
  const uint64_t needed = ExtractionStoragePolicy::requiredFreeBytes(kGroupBytes);
  struct Case {
    std::optional<uint64_t> free;
    bool starts;
  };
  // Unknown free space is treated as too little. The accepted case must come last, because its
  // extraction keeps running and a further start of the same range would be refused as a
  // duplicate. That it is accepted also shows that the two refused starts left no running job
  // behind.
  for (const Case c : {Case{needed - 1, false}, Case{std::nullopt, false}, Case{needed, true}}) {
    free_ = c.free ? *c.free : UINT64_MAX;
    auto range = start(std::nullopt, std::vector<int64_t>{0, 10});
    EXPECT_EQ(range.ok(), c.starts) << (c.free ? std::to_string(*c.free) : "unknown");
    if (!range.ok()) {
      EXPECT_TRUE(range.error().is(HelperFailure::insufficientSpace));
    }
  }
  releaseCatalogBuild();
  ended(first.value().extractionId);
}

TEST_F(PhysicalExtractions, WaitersShowTheBuildersProgressAndFollowItsOutcome) {
  holdCatalogBuild();
  auto builder = start();
  // The preview needs the same catalog as the whole-group extraction, so it joins the build that
  // is under way and does not start one of its own.
  auto waiter = start(9);
  ASSERT_TRUE(builder.ok() && waiter.ok());
  // The builder's engine writes its progress as it starts.
  EXPECT_TRUE(eventually([&] { return status(waiter.value().extractionId).phaseUnit.has_value(); }));
  const auto waiting = status(waiter.value().extractionId);
  EXPECT_EQ(waiting.state, "running");
  EXPECT_EQ(waiting.phase, "indexing_groups");
  // These are the figures of the builder's progress file, read through the waiter's status: 3 of 9
  // groups.
  EXPECT_EQ(waiting.phaseCompletedUnits, 3u);
  EXPECT_EQ(waiting.phaseTotalUnits, 9u);
  EXPECT_EQ(waiting.phaseUnit, "groups");
  releaseCatalogBuild();
  EXPECT_EQ(ended(builder.value().extractionId).state, "completed");
  // The waiter's run was launched on the published catalog: the stand-in's whole-group report
  // is what refuses its preview.
  EXPECT_EQ(ended(waiter.value().extractionId).errorCode, "extraction_validation_failed");
}

TEST_F(PhysicalExtractions, AFailedBuildFailsEveryWaiterWithTheCatalogCode) {
  Script failing = script();
  // The build is held first and fails afterwards, so the waiter is sure to have joined before the
  // failure. With the exit alone, the build could be over before the second start.
  failing.catalogSteps = "catalog-recovery-groups\twait-for\t" + top_.file("go") +
                         "\ncatalog-recovery-groups\texit\t3\n";
  engine_->setScenario(scenario(failing));
  auto builder = start();
  auto waiter = start(9);
  ASSERT_TRUE(builder.ok() && waiter.ok());
  releaseCatalogBuild();
  const auto built = ended(builder.value().extractionId);
  EXPECT_EQ(built.state, "failed");
  EXPECT_EQ(built.errorCode, "catalog_failed");
  EXPECT_EQ(ended(waiter.value().extractionId).errorCode, "catalog_failed");
  // A failed extraction's own folder is removed, while its outcome stays available through its
  // status.
  EXPECT_FALSE(helper_test::exists(extractionFolder(builder.value().extractionId)));

  // A build whose output is not a catalog of this scan publishes nothing.
  Script foreign = script();
  foreign.catalog = "{\"schema_version\":3}";
  engine_->setScenario(scenario(foreign));
  // The same form is accepted again because the earlier extraction has ended, and a new build is
  // run: a failed build is not held against the next one.
  auto other = start();
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(ended(other.value().extractionId).errorCode, "catalog_failed");
  EXPECT_FALSE(helper_test::exists(sharedCatalog()));
}

TEST_F(PhysicalExtractions, AnEngineThatCannotStartFailsTheBuildAndEndsTheJob) {
  // /dev/null can be opened but not executed, so the launch itself fails. This is a different path
  // from an engine that starts and then exits with an error.
  auto broken = std::make_shared<TrustedEngine>();
  broken->descriptor = platform::UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  broken->path = "/dev/null";
  auto started = coordinator_->start(request(), kUser, kCaller, -1, scan_, device_, broken);
  ASSERT_FALSE(started.ok());
  // No job is left preparing: the helper's work is not held active for ever.
  EXPECT_FALSE(coordinator_->hasActiveWork());
  // The failed start returns no extraction id, so the job is found through the list. It stays in
  // the table as failed, with a code that tells a launch failure from a failed build.
  const auto listed = coordinator_->list(kScanId, kUser);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].state, "failed");
  EXPECT_EQ(listed[0].errorCode, "catalog_launch_failed");
}

TEST_F(PhysicalExtractions, WithoutCompleteBlockEvidenceNoDiskIsClaimed) {
  // One range hash too few, a scan that did not complete, and a document with none of the keys.
  // The first two each differ from full evidence in one point.
  for (const std::string& document : {checkpointJson(3), checkpointJson(4, false), std::string("{}")}) {
    writeFile(checkpoint(), document);
    leasesTaken_ = 0;
    auto started = start();
    // The start itself is accepted; bad evidence comes to light later and is reported in the job's
    // status. The lease count of 0 below shows that it is judged before the disk is claimed.
    ASSERT_TRUE(started.ok());
    const auto done = ended(started.value().extractionId);
    EXPECT_EQ(done.errorCode, "scan_block_evidence_invalid") << document;
    EXPECT_EQ(leasesTaken_, 0) << document;
  }
  // A link in the checkpoint's place is no evidence either.
  const std::string real = scanFolder_ + "/real-checkpoint.json";
  // The link's target is a complete and valid checkpoint, so the only reason left to refuse it is
  // that it is reached through a link.
  writeFile(real, checkpointJson(4));
  ::unlink(checkpoint().c_str());
  helper_test::makeLink(real, checkpoint());
  auto linked = start();
  ASSERT_TRUE(linked.ok());
  EXPECT_EQ(ended(linked.value().extractionId).errorCode, "scan_block_evidence_invalid");
}

TEST_F(PhysicalExtractions, EndsOfARunTakeTheirCode) {
  struct Case {
    const char* what;
    std::function<void(Script&)> change;
    std::string code;
  };
  // In order of the run: claiming the disk, re-checking it, the engine's exit, then reading,
  // decoding and validating the report. The replaced lengths, 20 and 15, are those of the searched
  // texts, so each edit changes one value and leaves the rest of the JSON as it was.
  const Case cases[] = {
      {"no claim of the disk", [&](Script&) { grantLease_ = false; }, "device_check_failed"},
      {"the disk is now another", [](Script& s) { s.preflight = preflightJson("sdy"); }, "device_check_failed"},
      {"the disk's size changed", [](Script& s) { s.preflight = preflightJson("sdz", kSize * 2); }, "device_check_failed"},
      {"a re-check that says a scan started",
       [](Script& s) {
         s.preflight = preflightJson();
         s.preflight.replace(s.preflight.find("\"scan_started\":false"), 20, "\"scan_started\":true");
       },
       "device_check_failed"},
      {"a re-check that finds two disks",
       [](Script& s) { s.preflight.replace(s.preflight.find("\"match_count\":1"), 15, "\"match_count\":2"); },
       "device_check_failed"},
      {"a re-check that prints more than 65,536 bytes", [](Script& s) { s.preflight = std::string(65'537, ' ') + "{}"; },
       "device_check_failed"},
      {"the engine failed", [](Script& s) { s.extractSteps = "extract-device-group\texit\t1\n"; }, "extraction_failed"},
      {"a report that does not decode", [](Script& s) { s.report = "{\"selected_group\":1}"; },
       "extraction_report_decode_failed"},
      {"a report of another scope", [&](Script& s) { s.report = reportJson(kGroupBytes, "whole_source"); },
       "extraction_validation_failed"},
      {"a frame pack one byte short", [&](Script& s) { s.report = reportJson(kGroupBytes - 1); },
       "extraction_validation_failed"},
      // The ceiling of a 10-frame group is 16 MiB + 10 KiB = 16,787,456 bytes:
      // 1 + 883,550 items of 18 bytes with 883,549 commas between them + 7 = 16,787,457 bytes.
      {"a report one byte over its group's ceiling",
       [](Script& s) {
         s.lastSteps = "extract-device-group\tstream\t--report\t[\t\"0123456789abcdef\"\t883550\t,\"xxx\"]\n";
       },
       "extraction_report_unreadable"},
  };
  for (const auto& c : cases) {
    // An earlier case may have switched this off, so it is set again here. Each case also starts
    // from the default script, so changes do not add up over the loop.
    grantLease_ = true;
    Script s = script();
    c.change(s);
    engine_->setScenario(scenario(s));
    auto started = start();
    // In all of these cases the start succeeds and the failure comes later, so a client has to
    // follow the status to learn of it.
    ASSERT_TRUE(started.ok()) << c.what;
    const std::string id = started.value().extractionId;
    const auto done = ended(id);
    EXPECT_EQ(done.state, "failed") << c.what;
    EXPECT_EQ(done.errorCode, c.code) << c.what;
    EXPECT_FALSE(done.artifactReady) << c.what;
    EXPECT_FALSE(helper_test::exists(extractionFolder(id))) << c.what;
    // The outcome stays known through the saved state.
    auto saved = json::decode<PersistedPhysicalExtraction>(
        readAll(catalogFolder() + "/extraction-states/" + id + ".json"));
    ASSERT_TRUE(saved.ok()) << c.what;
    EXPECT_EQ(saved.value().status.errorCode, c.code) << c.what;
  }
}

TEST_F(PhysicalExtractions, CancellingAWaiterLeavesTheBuildToTheOthers) {
  holdCatalogBuild();
  auto builder = start();
  auto waiter = start(9);
  ASSERT_TRUE(builder.ok() && waiter.ok());
  // A waiter has no engine process of its own to stop, so its cancel is complete at once and the
  // answer is already "cancelled", not "cancelling".
  const auto cancelled = coordinator_->cancel(job(waiter.value().extractionId), kUser);
  EXPECT_EQ(cancelled.state, "cancelled");
  EXPECT_EQ(status(builder.value().extractionId).state, "running");
  // Cancelling a finished job changes nothing.
  EXPECT_EQ(coordinator_->cancel(job(waiter.value().extractionId), kUser).state, "cancelled");
  releaseCatalogBuild();
  EXPECT_EQ(ended(builder.value().extractionId).state, "completed");
  const auto waited = ended(waiter.value().extractionId);
  // The build's later success does not bring the cancelled waiter back, and a cancel by the user
  // carries no error code.
  EXPECT_EQ(waited.state, "cancelled");
  EXPECT_EQ(waited.errorCode, std::nullopt);
}

TEST_F(PhysicalExtractions, CancellingTheLastUserOfABuildStopsIt) {
  Script blocked = script();
  // 60,000 ms is far beyond the limits used below, so if the job ends in time the build was
  // stopped and did not run out by itself.
  blocked.catalogSteps = "catalog-recovery-groups\tsleep\t60000\n";
  engine_->setScenario(scenario(blocked));
  auto builder = start();
  auto waiter = start(9);
  ASSERT_TRUE(builder.ok() && waiter.ok());
  // The builder's cancel leaves the build to the waiter: it ends at once.
  EXPECT_EQ(coordinator_->cancel(job(builder.value().extractionId), kUser).state, "cancelled");
  // The build now belongs to the waiter alone, although the builder started it, and the
  // coordinator has to go on counting it as work.
  EXPECT_TRUE(coordinator_->hasActiveWork());
  // The last one stops it (the build would sleep for a minute), and is cancelling until the
  // build's end has been handled.
  const auto last = coordinator_->cancel(job(waiter.value().extractionId), kUser);
  EXPECT_TRUE(last.state == "cancelling" || last.state == "cancelled") << last.state;
  const auto stopping = std::chrono::steady_clock::now();
  EXPECT_EQ(ended(waiter.value().extractionId).state, "cancelled");
  // 30 seconds is half the build's sleep. ended() already gives up after 20, so this check is a
  // second bound that is independent of its polling.
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, 30s);
  EXPECT_EQ(ended(builder.value().extractionId).state, "cancelled");
  // Cancelling an unknown id is answered with a status that carries a code; the call has no
  // separate failure result.
  EXPECT_EQ(coordinator_->cancel(job("00000000-0000-4000-8000-0000000000ff"), kUser).errorCode, "extraction_not_found");
}

TEST_F(PhysicalExtractions, DiscardListAndStatusAnswerOnlyTheOwnersJobsOfTheScan) {
  holdCatalogBuild();
  auto running = start();
  ASSERT_TRUE(running.ok());
  const std::string id = running.value().extractionId;
  struct Case {
    HelperPhysicalExtractionJobRequest request;
    uint32_t user;
    HelperFailure failure;
  };
  // Only the owner, naming the right scan, learns that the job is running. A different user or a
  // different scan gets "not found", the same answer as for an id that does not exist.
  for (const Case& c : {Case{job(id), kUser, HelperFailure::extractionAlreadyRunning},
                        Case{job(id), kUser + 1, HelperFailure::extractionNotFound},
                        Case{job(id, "00000000-0000-4000-8000-0000000000bb"), kUser, HelperFailure::extractionNotFound}}) {
    auto refused = coordinator_->discard(c.request, c.user);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().is(c.failure));
  }
  EXPECT_EQ(coordinator_->status(job(id), kUser + 1).errorCode, "extraction_not_found");
  EXPECT_EQ(coordinator_->status(job(id, "00000000-0000-4000-8000-0000000000bb"), kUser).state, "refused");
  EXPECT_TRUE(coordinator_->list(kScanId, kUser + 1).empty());
  EXPECT_TRUE(coordinator_->list("00000000-0000-4000-8000-0000000000bb", kUser).empty());
  releaseCatalogBuild();
  ASSERT_EQ(ended(id).state, "completed");

  auto second = start(4);
  ASSERT_TRUE(second.ok());
  ended(second.value().extractionId);
  const auto listed = coordinator_->list(kScanId, kUser);
  ASSERT_EQ(listed.size(), 2u);
  // The list is in descending order of extraction id.
  EXPECT_GT(listed[0].extractionId, listed[1].extractionId);
  // List entries leave out the diagnostic events, which a job's own status does carry.
  EXPECT_EQ(listed[0].diagnosticEvents, std::nullopt);

  // Measured before the discard, as nothing is left to measure afterwards.
  const uint64_t size = ExtractionStorage::directoryBytes(extractionFolder(id));
  auto discarded = coordinator_->discard(job(id), kUser);
  ASSERT_TRUE(discarded.ok());
  EXPECT_TRUE(discarded.value().discarded);
  EXPECT_EQ(discarded.value().freedBytes, size);
  EXPECT_FALSE(helper_test::exists(extractionFolder(id)));
  EXPECT_FALSE(helper_test::exists(catalogFolder() + "/extraction-states/" + id + ".json"));
  EXPECT_EQ(status(id).errorCode, "extraction_not_found");

  // An id the helper does not know: its folder under the caller's own user still goes.
  const std::string unknown = "00000000-0000-4000-8000-0000000000cc";
  helper_test::makeFolder(extractionFolder(unknown), 0700);
  writeFile(extractionFolder(unknown) + "/left", "12345");
  // The same unknown id exists under another user too. That folder has to survive, which shows
  // that the path is built from the caller's user id and not searched for by extraction id.
  const std::string others = top_.file("extractions") + "/" + std::to_string(kUser + 1);
  helper_test::makeFolder(others, 0711);
  helper_test::makeFolder(others + "/" + unknown, 0700);
  auto forgotten = coordinator_->discard(job(unknown), kUser);
  ASSERT_TRUE(forgotten.ok());
  // The 5 bytes of "12345": the freed amount is counted from the folder's files even though no job
  // describes them.
  EXPECT_EQ(forgotten.value().freedBytes, 5u);
  EXPECT_FALSE(helper_test::exists(extractionFolder(unknown)));
  EXPECT_TRUE(helper_test::exists(others + "/" + unknown));
}

// A caller discards a result as soon as it shows as ended, while the helper may still be saving
// that end, and lists the scan meanwhile: the discarded extraction stays gone, saved state
// included, for this helper and a restarted one.
TEST_F(PhysicalExtractions, AnExtractionDiscardedAsItsEndIsSavedStaysGone) {
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "a failed run" : "a completed run");
    if (failing) failExtractions();
    auto started = start();
    ASSERT_TRUE(started.ok()) << started.error().text();
    const std::string id = started.value().extractionId;
    std::atomic<bool> stop{false};
    // Listing reads saved states from disk, so it could bring back an extraction that has been
    // discarded if its state were written or left behind a moment later. Listing without pause
    // gives that every chance to happen.
    std::thread lister([&] {
      while (!stop) (void)coordinator_->list(kScanId, kUser);
    });
    bool discarded = false;
    // Discard is refused while the job runs, so it is tried again without a wait until it
    // succeeds. The missing pause is on purpose: it lets the discard land as close as possible to
    // the moment the end is being saved.
    for (const auto deadline = std::chrono::steady_clock::now() + 20s;
         !discarded && std::chrono::steady_clock::now() < deadline;)
      discarded = coordinator_->discard(job(id), kUser).ok();
    // The lister keeps running until all background work is over, so a late write of the saved
    // state would still be picked up.
    EXPECT_TRUE(eventually([&] { return settled(); }, 20s));
    stop = true;
    lister.join();
    // Checked only after the join. A fatal assertion returns from the test, and destroying a
    // thread that has not been joined would end the whole program.
    ASSERT_TRUE(discarded);
    EXPECT_TRUE(coordinator_->list(kScanId, kUser).empty());
    EXPECT_EQ(status(id).errorCode, "extraction_not_found");
    EXPECT_FALSE(helper_test::exists(catalogFolder() + "/extraction-states/" + id + ".json"));
    // A new coordinator has an empty table and knows only what is on disk, so this looks for a
    // leftover saved state.
    EXPECT_TRUE(makeCoordinator()->list(kScanId, kUser).empty());
  }
}

TEST_F(PhysicalExtractions, SharedCatalogFoldersMustBeSafe) {
  // The id becomes part of a path, so it is checked before use: an upper-case digit, an empty id
  // and a step to the parent folder are all refused.
  EXPECT_FALSE(coordinator_->sharedCatalogURL(kUser, "00000000-0000-4000-8000-00000000000A").ok());
  EXPECT_FALSE(coordinator_->sharedCatalogURL(kUser, "").ok());
  EXPECT_FALSE(coordinator_->sharedCatalogURL(kUser, "../x").ok());
  // Asking for the path also creates the per-user and per-scan folders, and the per-scan one with
  // mode 0700. Other tests call it for this effect.
  auto url = coordinator_->sharedCatalogURL(kUser, kScanId);
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url.value(), sharedCatalog());
  EXPECT_EQ(helper_test::statOf(catalogFolder()).st_mode & 07777, 0700u);
  // An existing folder is checked again at each request: once others may write to it, the same
  // call that just succeeded is refused.
  helper_test::setMode(catalogFolder(), 0777);
  EXPECT_FALSE(coordinator_->sharedCatalogURL(kUser, kScanId).ok());

  // Catalog and progress files are read only when they are root's, single-linked regular files.
  helper_test::setMode(catalogFolder(), 0700);
  writeFile(sharedCatalog(), catalogJson(), 0400);
  EXPECT_TRUE(coordinator_->isUsableSharedCatalog(sharedCatalog(), scan_));
  // A hard link leaves the content, owner and mode as they were, so the link count alone makes the
  // catalog unusable.
  ASSERT_EQ(::link(sharedCatalog().c_str(), (catalogFolder() + "/second").c_str()), 0);
  EXPECT_FALSE(coordinator_->isUsableSharedCatalog(sharedCatalog(), scan_));
  const std::string progress = top_.file("progress.json");
  writeFile(progress, catalogProgressJson(1, 2));
  EXPECT_TRUE(coordinator_->readCatalogProgress(progress));
  helper_test::makeLink(progress, top_.file("progress-link.json"));
  EXPECT_FALSE(coordinator_->readCatalogProgress(top_.file("progress-link.json")));
  // 0622 gives write access to the group and to others. The file's content is unchanged from the
  // read that succeeded above.
  helper_test::setMode(progress, 0622);
  EXPECT_FALSE(coordinator_->readCatalogProgress(progress));
}

TEST_F(PhysicalExtractions, ADeletedScansStorageIsHandedOverOnlyWhenNoExtractionOfItIsActive) {
  // A scan whose catalog was never built: its folder is made so that it goes with the rest.
  const std::string unbuilt = "00000000-0000-4000-8000-0000000000bb";
  auto alone = coordinator_->storage(unbuilt, kUser);
  ASSERT_TRUE(alone.ok());
  const std::string unbuiltFolder = top_.file("catalogs") + "/" + std::to_string(kUser) + "/" + unbuilt;
  // With no extraction known for the scan, its catalog folder is the whole answer.
  EXPECT_EQ(alone.value(), std::vector<std::string>{unbuiltFolder});
  EXPECT_TRUE(S_ISDIR(helper_test::statOf(unbuiltFolder).st_mode));
  EXPECT_EQ(coordinator_->storageRoots(), (std::vector<std::string>{top_.file("catalogs"), top_.file("extractions")}));

  // An extraction in "cancelling": its build ignores SIGTERM until the kill after the grace.
  Script held = script();
  held.catalogSteps = "catalog-recovery-groups\twait-for\t" + top_.file("go") + "\n";
  // The step stands at the very front, so SIGTERM is already ignored when the build writes its
  // progress or waits.
  engine_->setScenario("catalog-recovery-groups\tignore-term\n" + scenario(held));
  auto stubborn = start();
  ASSERT_TRUE(stubborn.ok());
  const std::string stubbornId = stubborn.value().extractionId;
  // The progress file is written after the ignore-term step, so its presence proves that the
  // signal is being ignored. A cancel sent earlier could end the engine at once, and the job would
  // not be caught in "cancelling".
  ASSERT_TRUE(eventually([&] { return helper_test::exists(extractionFolder(stubbornId) + "/catalog-progress.json"); }));
  ASSERT_EQ(coordinator_->cancel(job(stubbornId), kUser).state, "cancelling");
  auto busy = coordinator_->storage(kScanId, kUser);
  ASSERT_FALSE(busy.ok());
  EXPECT_TRUE(busy.error().is(HelperFailure::extractionAlreadyRunning));
  // The refused hand-over changed nothing: the job is still in the table.
  EXPECT_EQ(coordinator_->list(kScanId, kUser).size(), 1u);
  EXPECT_EQ(ended(stubbornId).state, "cancelled");

  // A completed extraction and a failed one.
  engine_->setScenario(scenario());
  auto completed = start();
  ASSERT_TRUE(completed.ok());
  ASSERT_EQ(ended(completed.value().extractionId).state, "completed");
  failExtractions();
  auto failed = start(9);
  ASSERT_TRUE(failed.ok());
  ASSERT_EQ(ended(failed.value().extractionId).state, "failed");
  auto other = start(9, std::nullopt, kUser + 1);  // another user's extraction of a scan of that id
  ASSERT_TRUE(other.ok());
  // ended() asks as kUser, to whom this job is unknown, so the status it returns is of no use
  // here. The call serves to wait until the other user's extraction has settled.
  ended(other.value().extractionId);

  auto handed = coordinator_->storage(kScanId, kUser);
  ASSERT_TRUE(handed.ok()) << handed.error().text();
  std::vector<std::string> folders = handed.value();
  ASSERT_FALSE(folders.empty());
  // The catalog folder comes last. The order of the extraction folders before it is not relied on,
  // which is why both lists are sorted before they are compared.
  EXPECT_EQ(folders.back(), catalogFolder());
  folders.pop_back();
  std::sort(folders.begin(), folders.end());
  // Every extraction of the scan the table holds, its folder there or not (a failed or cancelled
  // job's folder goes when it ends).
  std::vector<std::string> expected;
  // The cancelled and the failed extraction are expected as well, although their folders are
  // already gone. A caller that removes the folders has to accept that some do not exist.
  for (const std::string& id : {stubbornId, completed.value().extractionId, failed.value().extractionId})
    expected.push_back(extractionFolder(id));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folders, expected);
  // The jobs left the table; their folders (the saved states in the catalog's among them) are
  // the caller's to remove, and once they are gone nothing of the scan is found again.
  EXPECT_TRUE(helper_test::exists(extractionFolder(completed.value().extractionId)));
  // storage() removes nothing itself. Until the caller does, the saved states are still on disk
  // and could be loaded again, so the list is checked only after this.
  for (const std::string& folder : handed.value()) std::filesystem::remove_all(folder);
  EXPECT_TRUE(coordinator_->list(kScanId, kUser).empty());
  EXPECT_EQ(status(completed.value().extractionId).errorCode, "extraction_not_found");
  EXPECT_EQ(coordinator_->list(kScanId, kUser + 1).size(), 1u);
}

// Saved extractions read again by a coordinator that has just started, as after a restart of
// the helper, and the source verification their status carries.
class SavedExtractions : public PhysicalExtractions {
 protected:
  std::string states() const { return catalogFolder() + "/extraction-states"; }
  std::string statePath(const std::string& id) const { return states() + "/" + id + ".json"; }

  // A saved state as the coordinator writes it, in the given state.
  PersistedPhysicalExtraction saved(const std::string& id, const std::string& state) const {
    PersistedPhysicalExtraction p;
    p.ownerUserId = kUser;
    p.request = request();
    HelperPhysicalExtractionStatusResponse s;
    s.scanJobId = kScanId;
    s.extractionId = id;
    s.physicalDeviceIdentitySha256 = kIdentity;
    s.groupId = 7;
    s.state = state;
    s.phase = state;
    s.expectedFrameCount = 10;
    s.expectedOutputBytes = kGroupBytes;
    s.width = 1920;
    s.height = 1080;
    if (state == "completed") {
      s.outputBytes = kGroupBytes;
      s.outputSha256 = std::string(64, 'b');
      s.artifactReady = true;
      s.artifactDirectory = extractionFolder(id);
    }
    if (state == "failed") s.errorCode = "extraction_failed";
    p.status = HelperPhysicalExtractionStatusResponse::make(std::move(s));
    return p;
  }
  void save(const std::string& id, const PersistedPhysicalExtraction& p, mode_t mode = 0600) const {
    // Called to have the coordinator create the per-scan folder with the owner and mode it later
    // insists on. The states folder inside it is then made by hand with mode 0700.
    ASSERT_TRUE(coordinator_->sharedCatalogURL(kUser, kScanId).ok());
    if (!helper_test::exists(states())) helper_test::makeFolder(states(), 0700);
    writeFile(statePath(id), json::encode(p).value(), mode);
  }
  // The released result of a completed extraction, as the hand-over leaves it.
  void release(const std::string& id, uint64_t bytes = kGroupBytes) const {
    const std::string owner = top_.file("extractions") + "/" + std::to_string(kUser);
    if (!helper_test::exists(top_.file("extractions"))) helper_test::makeFolder(top_.file("extractions"), 0755);
    if (!helper_test::exists(owner)) helper_test::makeFolder(owner, 0711);
    helper_test::makeFolder(extractionFolder(id), 0700);
    writeFile(extractionFolder(id) + "/group-7.frames.bin", std::string(bytes, 'x'), 0400);
    helper_test::setOwner(extractionFolder(id) + "/group-7.frames.bin", kUser);
    helper_test::setMode(extractionFolder(id), 0500);
    helper_test::setOwner(extractionFolder(id), kUser);
  }
  // A coordinator as a restarted helper makes it: nothing in its table.
  HelperPhysicalExtractionStatusResponse restartedStatus(const std::string& id) {
    // Replaces any earlier restarted coordinator. The new one is kept in the fixture, so a test
    // can go on asking the same one and see what it remembers between calls.
    restarted_ = makeCoordinator();
    return restarted_->status(job(id), kUser);
  }

  // The engine's verification file about this scan's disk.
  static std::string diagnosticJson(const std::string& expected = kSourceSha, const std::string& observed = kSourceSha,
                                    uint64_t elapsed = 12) {
    // The outcome follows from the two hashes: equal gives "matched", different gives
    // "mismatched". The disk's identity and size are those of this scan, so a case can make the
    // file foreign just by passing another expected hash.
    return "{\"schema_version\":1,\"outcome\":\"" + std::string(expected == observed ? "matched" : "mismatched") +
           "\",\"source_identity_sha256\":\"" + kIdentity + "\",\"source_size_bytes\":" + std::to_string(kSize) +
           ",\"expected_sha256\":\"" + expected + "\",\"observed_sha256\":\"" + observed + "\",\"bytes_read\":" +
           std::to_string(kSize) + ",\"elapsed_ms\":" + std::to_string(elapsed) +
           ",\"range_evidence_available\":true,\"changed_range_count\":0,\"changed_ranges\":[],"
           "\"changed_ranges_truncated\":false,\"source_writes_performed\":false,"
           "\"original_evidence_preserved\":true,\"failed_offset\":null}";
  }
  // The journal event that confirms the stored diagnostic `text`, in the job's journal beside
  // the scan, as a failing job records it.
  void confirm(const std::string& id, const std::string& text, bool withBytesRead = true) const {
    // The event's fields are taken from the decoded file, not typed again, so the event agrees
    // with that text by construction. Leaving out bytes_read gives an event that matches in what
    // it says but does not say enough.
    const auto d = helper_protocol::decodeVerificationFile(text).value();
    helper_protocol::Dictionary fields{{"outcome", d.outcome},
                                       {"expected_sha256", d.expectedSha256},
                                       {"observed_sha256", d.observedSha256},
                                       {"bytes_read", std::to_string(d.bytesRead)},
                                       {"elapsed_ms", std::to_string(d.elapsedMs)},
                                       {"changed_range_count", std::to_string(d.changedRangeCount.value_or(0))}};
    if (!withBytesRead) fields.erase("bytes_read");
    helper_protocol::OperationJournal(scanFolder_ + "/extraction-" + id + "-events.jsonl", id)
        .record("source_verification", fields);
  }
  std::string evidenceFolder(const std::string& name) const {
    const std::string folder = catalogFolder() + "/" + name;
    helper_test::makeFolder(folder, 0700);
    return folder;
  }

  std::shared_ptr<PhysicalExtractionCoordinator> restarted_;
};

TEST_F(SavedExtractions, ARestartedHelperFindsEachOutcome) {
  const std::string intact = "00000000-0000-4000-8000-000000000101";
  const std::string gone = "00000000-0000-4000-8000-000000000102";
  const std::string shorter = "00000000-0000-4000-8000-000000000103";
  const std::string rootOwned = "00000000-0000-4000-8000-000000000104";
  const std::string running = "00000000-0000-4000-8000-000000000105";
  const std::string failed = "00000000-0000-4000-8000-000000000106";
  const std::string cancelled = "00000000-0000-4000-8000-000000000107";
  // All four have the same saved text apart from their ids and folders, so what tells them apart
  // is the result on disk: intact, missing, one byte short, or still owned by root.
  for (const auto& id : {intact, gone, shorter, rootOwned}) save(id, saved(id, "completed"));
  release(intact);
  release(shorter, kGroupBytes - 1);
  release(rootOwned);
  helper_test::setOwner(extractionFolder(rootOwned), 0);
  save(running, saved(running, "running"));
  save(failed, saved(failed, "failed"));
  save(cancelled, saved(cancelled, "cancelled"));
  // Taken before the first restart, so that it can be shown that loading the states only reads
  // them.
  const std::string before = helper_test::snapshot(states());

  struct Case {
    std::string id;
    std::string state, phase;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {intact, "completed", "completed", std::nullopt},
      {gone, "failed", "helper_restarted", "helper_restarted"},
      {shorter, "failed", "helper_restarted", "helper_restarted"},
      {rootOwned, "failed", "helper_restarted", "helper_restarted"},
      {running, "failed", "helper_restarted", "helper_restarted"},
      {failed, "failed", "failed", "extraction_failed"},
      {cancelled, "cancelled", "cancelled", std::nullopt},
  };
  // Each case asks a new coordinator, so no answer depends on a load made for an earlier case.
  for (const auto& c : cases) {
    const auto s = restartedStatus(c.id);
    EXPECT_EQ(s.state, c.state) << c.id;
    EXPECT_EQ(s.phase, c.phase) << c.id;
    EXPECT_EQ(s.errorCode, c.code) << c.id;
    EXPECT_EQ(s.artifactReady, c.state == "completed") << c.id;
  }
  // This coordinator was made for the last case and asked about another id. It still answers for
  // this one, as the whole table of saved states is open to it.
  const auto completed = restarted_->status(job(intact), kUser);
  EXPECT_EQ(completed.artifactDirectory, extractionFolder(intact));
  EXPECT_EQ(completed.outputSha256, std::string(64, 'b'));
  EXPECT_EQ(completed.outputBytes, kGroupBytes);
  // Every saved state is listed, and none was rewritten, moved or removed.
  EXPECT_EQ(restarted_->list(kScanId, kUser).size(), std::size(cases));
  EXPECT_EQ(helper_test::snapshot(states()), before);
  // Restored jobs hold no work: the helper may end, release disks and remove stored data.
  EXPECT_FALSE(restarted_->hasActiveWork());
}

TEST_F(SavedExtractions, AnExtractionRunByThisHelperComesBackAfterARestart) {
  // A frame pack of the size the report gives: "ab", 4,499 "y" joined by "," and "c".
  Script s = script();
  // 2 + 4,499 + 4,498 commas + 1 = 9,000 bytes. The default "FRAMES" is 6 bytes, enough for the
  // live run but not for a restart, which compares the pack's real size with the saved one.
  s.lastSteps = "extract-device-group\tstream\t--output\tab\ty\t4499\tc\n";
  engine_->setScenario(scenario(s));
  auto started = start();
  ASSERT_TRUE(started.ok()) << started.error().text();
  const std::string id = started.value().extractionId;
  ASSERT_EQ(ended(id).state, "completed");
  const auto again = restartedStatus(id);
  EXPECT_EQ(again.state, "completed");
  EXPECT_TRUE(again.artifactReady);
  // The restored job reports the events of its run.
  ASSERT_TRUE(again.diagnosticEvents);
  EXPECT_TRUE(std::any_of(again.diagnosticEvents->begin(), again.diagnosticEvents->end(),
                          [](const auto& e) { return e.event == "extraction_engine_exited"; }));
  // A live job of the table is never replaced by its saved state.
  writeFile(statePath(id), "{}");
  EXPECT_EQ(restarted_->status(job(id), kUser).state, "completed");
  EXPECT_EQ(coordinator_->status(job(id), kUser).state, "completed");
}

TEST_F(SavedExtractions, SavedStatesThatBreakARuleAreIgnoredUntilTheyChange) {
  const std::string id = "00000000-0000-4000-8000-000000000201";
  // The starting point of each case. Its state is "failed", so no result folder is needed and a
  // refusal can come only from the saved state itself.
  const auto good = saved(id, "failed");
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  // Turns a change of the saved state into a step that writes it. The change is captured by value
  // because the parameter is gone when the step runs; the good state is copied, so one case does
  // not leak into the next.
  auto with = [&](const std::function<void(PersistedPhysicalExtraction&)>& change) {
    return [&, change] {
      auto p = good;
      change(p);
      save(id, p);
    };
  };
  const std::string other = top_.file("elsewhere.json");
  const Case cases[] = {
      {"65,537 bytes",
       [&] {
         save(id, good);
         std::string text = readAll(statePath(id));
         // Spaces after a JSON document are allowed, so the text still decodes and only its
         // length, one byte over 65,536, is wrong.
         writeFile(statePath(id), text + std::string(65'537 - text.size(), ' '));
       }},
      {"a symbolic link",
       [&] {
         save(id, good);
         writeFile(other, readAll(statePath(id)));
         ::unlink(statePath(id).c_str());
         helper_test::makeLink(other, statePath(id));
       }},
      {"two links",
       [&] {
         save(id, good);
         ::unlink((states() + "/second").c_str());
         // The second name ends in no ".json" and is not a state of its own; it is there to raise
         // the link count of the real file to 2.
         ASSERT_EQ(::link(statePath(id).c_str(), (states() + "/second").c_str()), 0);
       }},
      {"writable by its group", [&] { save(id, good, 0620); }},
      {"another owner's file",
       [&] {
         save(id, good);
         helper_test::setOwner(statePath(id), kUser);
       }},
      {"another user's state", with([](auto& p) { p.ownerUserId = kUser + 1; })},
      {"preview samples beside a saved frame range",
       with([](auto& p) {
         p.request.frameRange = std::vector<int64_t>{1, 4};
         p.status.previewSamples = 9;
       })},
      {"a status of another scan",
       with([](auto& p) { p.status.scanJobId = "00000000-0000-4000-8000-0000000000bb"; })},
      {"a status of another group", with([](auto& p) { p.status.groupId = 8; })},
      {"a status of another extraction",
       with([](auto& p) { p.status.extractionId = "00000000-0000-4000-8000-000000000202"; })},
      {"source writes", with([](auto& p) { p.status.sourceWritesPerformed = true; })},
      {"a playable BRAW", with([](auto& p) { p.status.playableBrawCreated = true; })},
      {"another disk", with([](auto& p) { p.status.physicalDeviceIdentitySha256 = std::string(64, 'e'); })},
      {"a group the scan does not have",
       with([](auto& p) {
         // Request and status both say 8 and so agree with each other. The state is refused only
         // when the scan is asked for that group and does not have it.
         p.request.groupId = 8;
         p.status.groupId = 8;
       })},
      {"schema 2", with([](auto& p) { p.schemaVersion = 2; })},
      {"not a saved state",
       [&] {
         save(id, good);
         writeFile(statePath(id), "{\"schemaVersion\":1}");
       }},
  };
  for (const auto& c : cases) {
    c.make();
    const std::string before = helper_test::snapshot(states());
    scanLookups_ = 0;
    EXPECT_EQ(restartedStatus(id).errorCode, "extraction_not_found") << c.what;
    const int looked = scanLookups_;
    // Many rules can be judged from the file alone and need no lookup of the scan; the others need
    // one. More than one would mean that the same state was judged twice within one load.
    EXPECT_LE(looked, 1) << c.what;
    // A refused state is not judged again while it stays as it is.
    EXPECT_EQ(restarted_->status(job(id), kUser).errorCode, "extraction_not_found") << c.what;
    EXPECT_EQ(restarted_->list(kScanId, kUser).size(), 0u) << c.what;
    // Two more requests went by without a new lookup, so the refusal is remembered for as long as
    // the file stays unchanged.
    EXPECT_EQ(scanLookups_, looked) << c.what;
    EXPECT_EQ(helper_test::snapshot(states()), before) << c.what;
    ::unlink(statePath(id).c_str());
    ::unlink((states() + "/second").c_str());
    // Once it is a sound state, the same coordinator takes it.
    save(id, good);
    // The coordinator is not restarted here, so what it remembers of a refusal must not outlive
    // the file it was about.
    EXPECT_EQ(restarted_->status(job(id), kUser).state, "failed") << c.what;
  }

  // Names that are no extraction id of the helper's are never read.
  for (const std::string& name : {std::string("00000000-0000-4000-8000-00000000020A.json"), id + ".JSON",
                                  id + ".json.json", std::string(".") + id + ".json"}) {
    ::unlink(statePath(id).c_str());
    save(id, good);
    // The content is a good state, renamed. Only the file's name is wrong: an upper-case digit, an
    // upper-case extension, a doubled extension or a leading dot. No lookup of the scan below
    // shows that it was turned down by name.
    ASSERT_EQ(::rename(statePath(id).c_str(), (states() + "/" + name).c_str()), 0);
    scanLookups_ = 0;
    EXPECT_TRUE(restartedStatus(id).state == "refused") << name;
    EXPECT_TRUE(restarted_->list(kScanId, kUser).empty()) << name;
    EXPECT_EQ(scanLookups_, 0) << name;
    ::unlink((states() + "/" + name).c_str());
  }
}

TEST_F(SavedExtractions, AFolderThatStaysStillIsNotListedAgainButItsRefusedStatesAreLookedAt) {
  const std::string refused = "00000000-0000-4000-8000-000000000311";
  const std::string added = "00000000-0000-4000-8000-000000000312";
  // Refused because its group may write to it; the text itself is good, so a change of mode is
  // enough to make it acceptable.
  save(refused, saved(refused, "failed"), 0620);
  // Still for longer than a tick of the file clock: the reload trusts the folder's stamp.
  std::this_thread::sleep_for(1100ms);
  restarted_ = makeCoordinator();
  EXPECT_EQ(restarted_->status(job(refused), kUser).errorCode, "extraction_not_found");
  EXPECT_TRUE(restarted_->list(kScanId, kUser).empty());
  // Changed in place, the folder left as it was: found at the next poll.
  helper_test::setMode(statePath(refused), 0600);
  EXPECT_EQ(restarted_->status(job(refused), kUser).state, "failed");
  // A state that comes changes the folder: listed again.
  save(added, saved(added, "cancelled"));
  EXPECT_EQ(restarted_->status(job(added), kUser).state, "cancelled");
}

TEST_F(SavedExtractions, EachGroupOfTheScanIsLookedUpOncePerLoad) {
  for (int i = 0; i < 6; ++i) {
    // Gives the ids ending in 300 to 305, all of group 7, with "running" and "failed" in turn.
    const std::string id = "00000000-0000-4000-8000-00000000030" + std::to_string(i);
    save(id, saved(id, i % 2 ? "failed" : "running"));
  }
  scanLookups_ = 0;
  restarted_ = makeCoordinator();
  EXPECT_EQ(restarted_->list(kScanId, kUser).size(), 6u);
  // Six states of one group cost a single lookup, so the answer is shared within the load and not
  // asked for again with each file.
  EXPECT_EQ(scanLookups_, 1);
  // Later polls find every state in the table.
  EXPECT_EQ(restarted_->list(kScanId, kUser).size(), 6u);
  EXPECT_EQ(scanLookups_, 1);
}

TEST_F(SavedExtractions, StatusCarriesTheVerificationOfTheSource) {
  const std::string id = "00000000-0000-4000-8000-000000000401";
  const std::string uuid = "11111111-2222-4333-8444-555555555555";
  const std::string later = "11111111-2222-4333-8444-666666666666";
  // The job's journal lies beside the scan, outside the catalog folder that each case clears. It
  // is removed here so that events of earlier cases cannot confirm anything; a caller has to call
  // confirm() after this, not before.
  auto withEvidence = [&](const std::vector<std::pair<std::string, std::string>>& folders) {
    ::unlink((scanFolder_ + "/extraction-" + id + "-events.jsonl").c_str());
    for (const auto& [name, text] : folders) writeFile(evidenceFolder(name) + "/verification-diagnostic.json", text);
  };
  const std::string matched = diagnosticJson();
  // A second verification that differs in observed hash, outcome and elapsed time, so that a
  // result shows which of two files was chosen.
  const std::string other = diagnosticJson(kSourceSha, std::string(64, '1'), 99);
  const std::string readFailed = "{\"schema_version\":1,\"outcome\":\"read_failed\",\"source_identity_sha256\":\"" +
                                 kIdentity + "\",\"source_size_bytes\":" + std::to_string(kSize) + "}";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> folders;
    std::function<void()> more;
    bool found;
    std::string confirmed = diagnosticJson();  // what the journal's event confirms
  };
  // A stored diagnostic counts only if its folder has the expected name, is a real folder that
  // others may not write to, and holds a file about this scan, and if the journal's event confirms
  // exactly one. Where two are confirmed alike there is no way to choose, so none is reported.
  const Case cases[] = {
      {"a stored diagnostic the journal confirms", {{"rebound-sdz-" + uuid, diagnosticJson()}}, [] {}, true},
      {"a disk name with a dash", {{"rebound-dm-0-" + uuid, diagnosticJson()}}, [] {}, true},
      {"the event without bytes_read",
       {{"rebound-sdz-" + uuid, diagnosticJson()}},
       [&] {
         ::unlink((scanFolder_ + "/extraction-" + id + "-events.jsonl").c_str());
         confirm(id, matched, false);
       },
       false},
      {"a read_failed file", {{"rebound-sdz-" + uuid, readFailed}}, [] {}, false},
      {"a diagnostic about another source hash",
       {{"rebound-sdz-" + uuid, diagnosticJson(std::string(64, '2'), std::string(64, '2'))}},
       [] {},
       false},
      {"an upper-case UUID", {{"rebound-sdz-11111111-2222-4333-8444-55555555555A", diagnosticJson()}}, [] {}, false},
      {"no disk name", {{"rebound--" + uuid, diagnosticJson()}}, [] {}, false},
      {"a folder others may write",
       {{"rebound-sdz-" + uuid, diagnosticJson()}},
       [&] { helper_test::setMode(catalogFolder() + "/rebound-sdz-" + uuid, 0703); },
       false},
      {"a link to an evidence folder",
       {{"evidence", diagnosticJson()}},
       [&] { helper_test::makeLink(catalogFolder() + "/evidence", catalogFolder() + "/rebound-sdz-" + uuid); },
       false},
      // Both go to the selection in path order, and the event confirms only the later one.
      {"two evidence folders", {{"rebound-sdz-" + uuid, diagnosticJson()}, {"rebound-sdz-" + later, other}}, [] {},
       true, other},
      {"two that the event confirms alike",
       {{"rebound-sdz-" + uuid, diagnosticJson()}, {"rebound-sdz-" + later, diagnosticJson()}},
       [] {},
       false},
      {"a per-scan folder of 257 entries",
       {{"rebound-sdz-" + uuid, diagnosticJson()}},
       [&] {
         // The folder holds the catalog's entries already: made up to 257 in all.
         size_t n = 0;
         for (const auto& entry : std::filesystem::directory_iterator(catalogFolder())) (void)entry, ++n;
         // Starting from the number already there makes the total exact. With the states folder
         // and one evidence folder, n is 2 and i runs from 2 to 256: 255 fillers and 257 entries.
         for (size_t i = n; i < 257; ++i) writeFile(catalogFolder() + "/filler-" + std::to_string(i), "x");
       },
       false},
  };
  for (const auto& c : cases) {
    // Takes away the states, evidence and fillers of the case before. The order that follows
    // matters too: the case's own change comes last, because it alters or replaces what the steps
    // before it have written.
    std::filesystem::remove_all(catalogFolder());
    save(id, saved(id, "failed"));
    withEvidence(c.folders);
    confirm(id, c.confirmed);
    c.more();
    const auto s = restartedStatus(id);
    // The job itself is restored in all cases. Missing or doubtful evidence costs only the
    // verification, not the status.
    ASSERT_EQ(s.state, "failed") << c.what;
    EXPECT_EQ(s.sourceVerification.has_value(), c.found) << c.what;
    if (s.sourceVerification && c.found) {
      EXPECT_EQ(s.sourceVerification, helper_protocol::decodeVerificationFile(c.confirmed).value()) << c.what;
    }
    // Summaries carry none.
    EXPECT_EQ(restarted_->list(kScanId, kUser).at(0).sourceVerification, std::nullopt) << c.what;
  }

  // A lookup that found nothing is not made again for the same job.
  std::filesystem::remove_all(catalogFolder());
  save(id, saved(id, "failed"));
  confirm(id, matched);
  EXPECT_EQ(restartedStatus(id).sourceVerification, std::nullopt);
  // This puts in place the evidence the first case accepts, so only the remembered empty answer
  // can explain that nothing is found. The helper has no need to search the folder again at each
  // poll.
  withEvidence({{"rebound-sdz-" + uuid, matched}});
  confirm(id, matched);
  EXPECT_EQ(restarted_->status(job(id), kUser).sourceVerification, std::nullopt);

  // A saved status's own diagnostic comes back with it when it is about this scan.
  std::filesystem::remove_all(catalogFolder());
  auto withOwn = saved(id, "failed");
  withOwn.status.sourceVerification = helper_protocol::decodeVerificationFile(diagnosticJson()).value();
  save(id, withOwn);
  EXPECT_EQ(restartedStatus(id).sourceVerification, withOwn.status.sourceVerification);
  // Only the expected hash is changed. It no longer equals the scan's source hash, so the
  // diagnostic is dropped while the rest of the saved status is kept.
  withOwn.status.sourceVerification->expectedSha256 = std::string(64, '3');
  save(id, withOwn);
  EXPECT_EQ(restartedStatus(id).sourceVerification, std::nullopt);

  // The file beside the job's progress file answers first, when it is about this scan.
  std::filesystem::remove_all(catalogFolder());
  save(id, saved(id, "completed"));
  release(id);
  const std::string beside = extractionFolder(id) + "/verification-diagnostic.json";
  writeFile(beside, diagnosticJson(kSourceSha, std::string(64, '4'), 7));
  const auto completed = restartedStatus(id);
  ASSERT_EQ(completed.state, "completed");
  ASSERT_TRUE(completed.sourceVerification);
  // The 7 ms exist only in this file, so they show where the verification came from.
  EXPECT_EQ(completed.sourceVerification->elapsedMs, 7u);
  // The same coordinator is asked again and its answer changes, so this file is read anew for each
  // status, unlike the search through evidence folders.
  writeFile(beside, diagnosticJson(std::string(64, '5'), std::string(64, '4'), 7));
  EXPECT_EQ(restarted_->status(job(id), kUser).sourceVerification, std::nullopt);
}

TEST_F(SavedExtractions, AFailingJobCopiesItsDiagnosticIntoItsJournal) {
  std::string ranges;
  for (int i = 0; i < 300; ++i)
    ranges += std::string(i ? "," : "") + "{\"offset\":" + std::to_string(i * 512) +
              ",\"length\":512,\"expected_sha256\":\"" + std::string(64, 'a') + "\",\"observed_sha256\":\"" +
              std::string(64, 'b') + "\"}";
  // 300 ranges are more than are copied: the journal gets the first 128, so a badly changed source
  // cannot flood it.
  const std::string crowded = "{\"outcome\":\"mismatched\",\"bytes_read\":4096,\"changed_range_count\":300,"
                              "\"range_evidence_available\":true,\"changed_ranges\":[" + ranges + "]}";
  struct Case {
    const char* what;
    std::string file;
    mode_t mode;
    size_t verificationEvents, rangeEvents;
  };
  // The events are counted apart because they have different conditions. An object gives one
  // verification event even without the known keys, range events need a list made up only of
  // objects, and a file that is no object or that others may write gives nothing.
  const Case cases[] = {
      {"300 changed ranges", crowded, 0600, 1, 128},
      {"an object without the engine's keys", "{\"x\":1}", 0600, 1, 0},
      {"ranges that are not all objects", "{\"changed_ranges\":[{\"offset\":1},2]}", 0600, 1, 0},
      {"not an object", "[1,2]", 0600, 0, 0},
      {"a file others may write", crowded, 0602, 0, 0},
  };
  for (const auto& c : cases) {
    Script s = script();
    // The run is held so that the test can put the diagnostic into its folder while it is running,
    // and then fails. Only the failing end is of interest here.
    s.extractSteps = "extract-device-group\twait-for\t" + top_.file("go") + "\nextract-device-group\texit\t1\n";
    engine_->setScenario(scenario(s));
    ::unlink(top_.file("go").c_str());
    auto started = start();
    ASSERT_TRUE(started.ok()) << c.what;
    const std::string id = started.value().extractionId;
    // The folder and the running extraction must be there before the file is placed. Waiting for
    // this phase also means that the run has reached the engine and not an earlier check.
    ASSERT_TRUE(eventually([&] { return status(id).phase == "extracting_frames"; })) << c.what;
    writeFile(extractionFolder(id) + "/verification-diagnostic.json", c.file, c.mode);
    // The extraction waits for the same file as a held build, so this call releases it. The file
    // remains afterwards, which is why each round removes it before it starts.
    releaseCatalogBuild();
    ASSERT_EQ(ended(id).state, "failed") << c.what;
    size_t verification = 0;
    std::vector<std::string> indices;
    for (const auto& line : lines(readAll(scanFolder_ + "/extraction-" + id + "-events.jsonl"))) {
      auto event = json::decode<helper_protocol::HelperDiagnosticEvent>(line);
      ASSERT_TRUE(event.ok()) << line;
      if (event.value().event == "source_verification") ++verification;
      if (event.value().event == "changed_source_range") indices.push_back(event.value().fields.at("range_index"));
    }
    EXPECT_EQ(verification, c.verificationEvents) << c.what;
    ASSERT_EQ(indices.size(), c.rangeEvents) << c.what;
    // The indices must run from 0 without a gap, so it is the first ranges that are kept, in the
    // order of the file.
    for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(indices[i], std::to_string(i)) << c.what;
  }
}

TEST_F(SavedExtractions, RevalidationProgressKeepsItsRules) {
  const std::string file = top_.file("revalidation.json");
  auto progress = [](std::string phase, uint64_t read, uint64_t total, bool writes) {
    return "{\"schema_version\":1,\"phase\":\"" + phase + "\",\"bytes_read\":" + std::to_string(read) +
           ",\"total_bytes\":" + std::to_string(total) + ",\"source_writes_performed\":" + (writes ? "true" : "false") +
           "}";
  };
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  // In the last case, 19 is the length of the opening brace, the schema_version key, its colon and
  // the 1. Cutting those off and putting a version 2 in front leaves all else as in an accepted
  // document.
  const Case cases[] = {
      {"revalidating", progress("revalidating_source", 5, 9, false), true},
      {"completed", progress("completed", 9, 9, false), true},
      {"another phase", progress("indexing_groups", 5, 9, false), false},
      {"source writes", progress("revalidating_source", 5, 9, true), false},
      {"more read than there is", progress("revalidating_source", 10, 9, false), false},
      {"a key missing", "{\"schema_version\":1,\"phase\":\"completed\",\"bytes_read\":1,\"total_bytes\":1}", false},
      {"schema 2", "{\"schema_version\":2" + progress("completed", 9, 9, false).substr(19), false},
  };
  for (const auto& c : cases) {
    writeFile(file, c.text);
    const auto read = coordinator_->readRevalidationProgress(file);
    ASSERT_EQ(read.has_value(), c.accepted) << c.what;
    if (!read) continue;
    // Both accepted phases are reported as "revalidating_source". A file that says "completed"
    // means that the re-reading is done, and must not make the job itself look completed.
    EXPECT_EQ(read->phase, "revalidating_source") << c.what;
    EXPECT_EQ(read->phaseUnit, "bytes") << c.what;
    EXPECT_EQ(read->phaseTotalUnits, 9u) << c.what;
  }

  // A restored job that carries the phase reports the progress file beside it.
  const std::string id = "00000000-0000-4000-8000-000000000501";
  auto p = saved(id, "failed");
  p.status.phase = "revalidating_source";
  save(id, p);
  // The call is made for the folder; the 1-byte pack does not matter, as the saved state is
  // "failed" and no result is claimed.
  release(id, 1);
  // Revalidation reports through the same file name as a catalog build. Which reader is used
  // depends on the job's phase, so the saved phase has to be "revalidating_source" for these
  // figures to appear.
  writeFile(extractionFolder(id) + "/catalog-progress.json", progress("revalidating_source", 4, 8, false));
  const auto s = restartedStatus(id);
  EXPECT_EQ(s.phase, "revalidating_source");
  EXPECT_EQ(s.phaseCompletedUnits, 4u);
  EXPECT_EQ(s.phaseTotalUnits, 8u);
  EXPECT_EQ(s.phaseUnit, "bytes");
}

// The handlers, over a scan coordinator that finds the scan's stored folder as a restarted
// helper does.
class ExtractionHandlers : public PhysicalExtractions {
 protected:
  void SetUp() override {
    PhysicalExtractions::SetUp();
    // A skip in the base SetUp returns only from that function. Without this check the rest would
    // run without root and with a null coordinator.
    if (IsSkipped()) return;
    const std::string top = top_.file("state");
    const std::string users = top + "/dovrin/Physical Scans/" + std::to_string(kUser);
    // Made from the top down, since each folder needs its parent, with the modes given one by one.
    // The user's folder can be entered but not listed by others, and the scan's own is private.
    for (const auto& [path, mode] : {std::pair{top, 0755}, {top + "/dovrin", 0755}, {top + "/dovrin/Physical Scans", 0755},
                                     {users, 0711}, {users + "/" + kScanId, 0700}})
      helper_test::makeFolder(path, static_cast<mode_t>(mode));
    const std::string folder = users + "/" + kScanId;
    // Together with the finished progress, report and checkpoint below, this makes the scan one
    // that completed under an earlier helper. Owner and id agree with the folder's place in the
    // tree.
    PersistedPhysicalScanJob manifest;
    manifest.jobId = kScanId;
    manifest.ownerUserId = kUser;
    manifest.request = scan_.request;
    writeFile(folder + "/job.json", json::encode(manifest).value());
    // The group repeats the figures of scan_.group: id 7, 10 frames, 1920 by 1080, 9,000 bytes.
    // The handlers get the scan from here and start() gets it from scan_, so the two must be kept
    // alike.
    const std::string group =
        "{\"group_id\":7,\"hypothesis_only\":true,\"width\":1920,\"height\":1080,\"slice_columns\":4,"
        "\"slice_rows\":2,\"frame_count\":10,\"start_offset\":0,\"end_offset_exclusive\":10000,"
        "\"total_validated_frame_bytes\":9000,\"intervening_bytes\":0,\"largest_inter_frame_gap_bytes\":0,"
        "\"physical_layout\":\"exactly_adjacent_validated_frames\"}";
    writeFile(folder + "/progress.json",
              "{\"schema_version\":1,\"phase\":\"completed\",\"phase_completed_bytes\":10,\"phase_total_bytes\":10,"
              "\"overall_basis_points\":10000,\"completed\":true,\"source_writes_performed\":false,"
              "\"output_media_created\":false,\"group_count\":1,\"source_sha256\":\"" + kSourceSha +
                  "\",\"groups\":[" + group + "],\"groups_truncated\":false}");
    writeFile(folder + "/device-scan-report.json", "{}");
    writeFile(folder + "/marker-checkpoint.json", checkpointJson(4));
    PhysicalScanSettings settings;
    settings.folders = PhysicalScanFolders(top, 0);
    settings.logger = &logger_;
    context_ = std::make_unique<HelperContext>(installation_, std::string(40, 'b'), 0, peers_, logger_);
    context_->scans = std::make_shared<PhysicalScanCoordinator>(settings);
    context_->extractions = coordinator_;
    service_ = std::make_unique<HelperConnectionService>(*context_, kUser, kCaller,
                                                         platform::UniqueFd(::open("/dev/null", O_RDONLY)));
  }
  std::string call(helper_protocol::Operation operation, std::string_view body) {
    return service_->handle(operation, body);
  }
  template <typename Reply>
  Reply reply(helper_protocol::Operation operation, std::string_view body) {
    auto decoded = json::decode<Reply>(call(operation, body));
    EXPECT_TRUE(decoded.ok());
    // A reply that does not decode is recorded as a failure, and an empty one is returned so that
    // the test can go on to its other cases.
    return decoded.ok() ? decoded.value() : Reply{};
  }

  Installation installation_;
  platform::TestPeerProcesses peers_;
  std::unique_ptr<HelperContext> context_;
  // Declared after the context it refers to, so it is destroyed before it.
  std::unique_ptr<HelperConnectionService> service_;
};

TEST_F(ExtractionHandlers, RefusalsCarryWhatTheRequestAllowed) {
  using Op = helper_protocol::Operation;
  const std::string zero = "00000000-0000-0000-0000-000000000000";
  struct Case {
    const char* what;
    std::string body;
    std::string scanJobId;
    std::string code;
    bool logged;
  };
  const std::string start = json::encode(request(9)).value();
  auto withSession = request(9);
  withSession.sameSessionOnly = true;
  auto badGroup = request();
  badGroup.groupId = 0;
  // A refusal repeats as much of the request as could be read. From text that is no JSON there is
  // nothing, and the scan id is all zeros; a request that decodes but breaks a rule gets its own
  // scan id back.
  const Case cases[] = {
      {"not JSON", "{", zero, "scan_start_refused", true},
      {"a group id of 0", json::encode(badGroup).value(), kScanId, "scan_start_refused", true},
      {"an unknown scan", json::encode(HelperPhysicalExtractionStartRequest::make(
                              "00000000-0000-4000-8000-0000000000ee", 7, 9, std::nullopt, std::nullopt, true, true))
                              .value(),
       "00000000-0000-4000-8000-0000000000ee", "scan_start_refused", true},
      // The scan's session is gone: refused before the disk is touched, with no log line.
      {"the same session only", json::encode(withSession).value(), kScanId, "automatic_preview_session_lost", false},
  };
  for (const auto& c : cases) {
    // The logger keeps lines from all earlier cases, so each case compares the count before and
    // after.
    const size_t before = logger_.lines().size();
    const auto refused = reply<HelperPhysicalExtractionStatusResponse>(Op::startPhysicalExtraction, c.body);
    EXPECT_EQ(refused.state, "refused") << c.what;
    EXPECT_EQ(refused.scanJobId, c.scanJobId) << c.what;
    EXPECT_EQ(refused.extractionId, zero) << c.what;
    EXPECT_EQ(refused.physicalDeviceIdentitySha256, std::string(64, '0')) << c.what;
    EXPECT_EQ(refused.errorCode, c.code) << c.what;
    EXPECT_EQ(logger_.lines().size() > before, c.logged) << c.what;
  }
  // None of these requests went as far as a claim of the disk.
  EXPECT_EQ(leasesTaken_, 0);

  const std::string known = "00000000-0000-4000-8000-0000000000dd";
  for (const Op op : {Op::physicalExtractionStatus, Op::cancelPhysicalExtraction}) {
    auto upper = HelperPhysicalExtractionJobRequest::make(kScanId, "00000000-0000-4000-8000-0000000000DD");
    auto schema = HelperPhysicalExtractionJobRequest::make(kScanId, known);
    schema.schemaVersion = 2;
    // A request that breaks the format is refused with its own code, and "not found" is kept for a
    // well-formed id that no job has. Status and cancel give the same answers.
    for (const auto& body : {json::encode(upper).value(), json::encode(schema).value()}) {
      const auto refused = reply<HelperPhysicalExtractionStatusResponse>(op, body);
      EXPECT_EQ(refused.errorCode, "extraction_status_refused");
      EXPECT_EQ(refused.scanJobId, kScanId);
    }
    const auto unknown = reply<HelperPhysicalExtractionStatusResponse>(
        op, json::encode(HelperPhysicalExtractionJobRequest::make(kScanId, known)).value());
    EXPECT_EQ(unknown.errorCode, "extraction_not_found");
    EXPECT_EQ(unknown.extractionId, known);
    EXPECT_EQ(reply<HelperPhysicalExtractionStatusResponse>(op, "[").extractionId, zero);
  }
}

TEST_F(ExtractionHandlers, ListAndDiscardAnswerTheCaller) {
  using Op = helper_protocol::Operation;
  holdCatalogBuild();
  auto running = start();
  ASSERT_TRUE(running.ok());
  const std::string id = running.value().extractionId;
  const auto own = reply<helper_protocol::HelperPhysicalExtractionListResponse>(
      Op::listPhysicalExtractions, json::encode(helper_protocol::HelperPhysicalScanJobRequest::make(kScanId)).value());
  ASSERT_EQ(own.extractions.size(), 1u);
  EXPECT_EQ(own.extractions[0].extractionId, id);
  // Another user's scan, or one that does not exist: an empty list.
  for (const std::string& scan : {std::string("00000000-0000-4000-8000-0000000000ee"), std::string("x")})
    EXPECT_TRUE(reply<helper_protocol::HelperPhysicalExtractionListResponse>(
                    Op::listPhysicalExtractions, json::encode(helper_protocol::HelperPhysicalScanJobRequest::make(scan)).value())
                    .extractions.empty());

  const size_t before = logger_.lines().size();
  const auto busy = reply<HelperExtractionDiscardResponse>(
      Op::discardPhysicalExtraction, json::encode(HelperPhysicalExtractionJobRequest::make(kScanId, id)).value());
  EXPECT_FALSE(busy.discarded);
  EXPECT_EQ(busy.errorCode, "extraction_running");
  // Discarding a running extraction is an ordinary refusal: it has its own code and leaves no line
  // in the log.
  EXPECT_EQ(logger_.lines().size(), before);
  // The extraction exists but belongs to another scan than the one named. The handler reports
  // "discard_refused", the same code as for a request it cannot read, but here it can repeat the
  // extraction id.
  const auto foreign = reply<HelperExtractionDiscardResponse>(
      Op::discardPhysicalExtraction,
      json::encode(HelperPhysicalExtractionJobRequest::make("00000000-0000-4000-8000-0000000000ee", id)).value());
  EXPECT_EQ(foreign.errorCode, "discard_refused");
  EXPECT_EQ(foreign.extractionId, id);
  const auto garbled = reply<HelperExtractionDiscardResponse>(Op::discardPhysicalExtraction, "{");
  EXPECT_EQ(garbled.errorCode, "discard_refused");
  EXPECT_EQ(garbled.extractionId, "");
  releaseCatalogBuild();
  ended(id);
  const auto discarded = reply<HelperExtractionDiscardResponse>(
      Op::discardPhysicalExtraction, json::encode(HelperPhysicalExtractionJobRequest::make(kScanId, id)).value());
  EXPECT_TRUE(discarded.discarded);
  EXPECT_GT(discarded.freedBytes.value_or(0), 0u);
}

TEST_F(ExtractionHandlers, DeletingTheScanTakesItsExtractionsAndItsCatalogWithIt) {
  using Op = helper_protocol::Operation;
  using helper_protocol::HelperScanDeletionResponse;
  auto remove = [&](const std::string& body) { return reply<HelperScanDeletionResponse>(Op::deletePhysicalScan, body); };
  auto body = [](const std::string& id) {
    return json::encode(helper_protocol::HelperPhysicalScanJobRequest::make(id)).value();
  };
  size_t before = logger_.lines().size();
  const std::string unknownId = "00000000-0000-4000-8000-0000000000ee";
  // An unknown scan is answered without a log line, unlike a request that is malformed.
  EXPECT_EQ(remove(body(unknownId)), HelperScanDeletionResponse::make(unknownId, false, std::nullopt, "job_not_found"));
  EXPECT_EQ(logger_.lines().size(), before);
  for (const std::string& bad : {std::string("{"), body("0000000A-0000-4000-8000-00000000000a")}) {
    EXPECT_EQ(remove(bad), HelperScanDeletionResponse::make("", false, std::nullopt, "delete_refused")) << bad;
    // Adding one to the count inside the comparison demands exactly one new line for each
    // malformed request, and leaves the count right for the checks that follow.
    EXPECT_EQ(logger_.lines().size(), ++before) << bad;
  }

  // While an extraction of the scan runs: busy, with one line of why.
  holdCatalogBuild();
  auto running = start();
  ASSERT_TRUE(running.ok());
  const std::string id = running.value().extractionId;
  // The whole deletion is refused when one extraction is active, and the scan's other data stay,
  // as the extraction still completes after this.
  EXPECT_EQ(remove(body(kScanId)), HelperScanDeletionResponse::make(kScanId, false, std::nullopt, "scan_busy"));
  ASSERT_EQ(logger_.lines().size(), before + 1);
  EXPECT_EQ(logger_.lines().back().level, platform::LogLevel::error);
  // rfind with position 0 can match only at the start, so this tests that the message begins with
  // the text and leaves the rest open.
  EXPECT_EQ(logger_.lines().back().message.rfind("Scan deletion refused: extractionAlreadyRunning", 0), 0u)
      << logger_.lines().back().message;
  releaseCatalogBuild();
  ASSERT_EQ(ended(id).state, "completed");
  failExtractions();
  auto failed = start(9);
  ASSERT_TRUE(failed.ok());
  ASSERT_EQ(ended(failed.value().extractionId).state, "failed");

  const std::string scanFolder =
      top_.file("state") + "/dovrin/Physical Scans/" + std::to_string(kUser) + "/" + kScanId;
  const std::vector<std::string> folders = {scanFolder, extractionFolder(id), extractionFolder(failed.value().extractionId),
                                            catalogFolder()};
  // A failed extraction's folder went when it failed; the others are counted as du counts them.
  uint64_t expected = 0;
  // Added up before the deletion, since the reply's total can be checked only against folders that
  // still exist. It covers the scan's folder, the extractions' folders and the catalog folder with
  // its saved states.
  for (const std::string& folder : folders) {
    if (!helper_test::exists(folder)) continue;
    const auto bytes = helper_test::duOfRegularFiles(folder);
    ASSERT_TRUE(bytes) << folder;
    expected += *bytes;
  }
  EXPECT_EQ(remove(body(kScanId)), HelperScanDeletionResponse::make(kScanId, true, expected, std::nullopt));
  for (const std::string& folder : folders) EXPECT_FALSE(helper_test::exists(folder)) << folder;
  EXPECT_TRUE(coordinator_->list(kScanId, kUser).empty());
  // A second deletion finds no scan. It logs nothing, which is why the notice of the first one is
  // still the last line below.
  EXPECT_EQ(remove(body(kScanId)).errorCode, "job_not_found");
  EXPECT_EQ(logger_.lines().back(),
            (platform::RecordingLogger::Line{platform::LogLevel::notice, "privileged-helper",
                                             "Deleted scan " + kScanId + " freed=" + std::to_string(expected)}));
}

}  // namespace physical_extraction_cases
}  // namespace
}  // namespace helper
