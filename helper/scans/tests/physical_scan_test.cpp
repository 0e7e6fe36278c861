// Whole-disk scan jobs in-process: a scripted engine (the stand-in) writing progress, pages and
// reports into real job folders, a lease over a device node of the test's own, and hand-written
// folders for the reload after a restart.
#include "helper/scans/physical_scan.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/value_rules.h"
#include "helper/service/connection_service.h"
#include "helper/extractions/physical_extraction.h"
#include "support/scratch_dir.h"
#include "support/standin.h"
#include "support/tree.h"

namespace helper {
namespace {
namespace physical_scan_cases {

using namespace std::chrono_literals;
using helper_protocol::HelperPhysicalScanStatusResponse;
using helper_test::eventually;
using helper_test::StandInEngine;
namespace json = helper_protocol::HelperJSON;

// Sixty-four characters, the length of a SHA-256 in hex. The request and the device of the fixture
// share it, so a start finds them in agreement.
const std::string kIdentity(64, 'c');
// 1,048,576 bytes, which is 2,048 sectors of 512, so kSize + 512 is a disk exactly one sector
// larger.
constexpr uint64_t kSize = 1 << 20;
constexpr uint32_t kUser = 1000;

// One group that passes validExtractionGroup with the default arguments: 900 validated bytes
// inside a span of 1,000. `extra` is put in before the closing brace and must start with a comma.
// Several tests find and replace exact pieces of this text, so a change to its spelling breaks
// them.
std::string groupJson(int64_t id, int64_t frames = 2, std::string extra = "") {
  std::string text = "{\"group_id\":" + std::to_string(id) +
                     ",\"hypothesis_only\":true,\"width\":1920,\"height\":1080,\"slice_columns\":4,\"slice_rows\":2,"
                     "\"frame_count\":" +
                     std::to_string(frames) +
                     ",\"start_offset\":0,\"end_offset_exclusive\":1000,\"total_validated_frame_bytes\":900,"
                     "\"intervening_bytes\":0,\"largest_inter_frame_gap_bytes\":0,"
                     "\"physical_layout\":\"exactly_adjacent_validated_frames\"";
  return text + extra + "}";
}

// Ids run upward from `from`: groupsArray(129, 128) holds 129 to 256, the second page of a scan
// numbered from 1. A count of 0 gives "[]".
std::string groupsArray(int64_t from, int64_t count) {
  std::string text = "[";
  for (int64_t i = 0; i < count; ++i) text += (i ? "," : "") + groupJson(from + i);
  return text + "]";
}

// A progress document whose defaults describe a finished scan without groups; each test changes
// the fields it is about. The strings go into the JSON unescaped, and `groups` has to be JSON text
// itself.
struct Progress {
  std::string phase = "completed";
  bool completed = true;
  int64_t basisPoints = 10'000;
  int64_t groupCount = 0;
  std::string groups = "[]";
  // The legacy report test writes the same 64 letters as its stream hash, because a projection is
  // given only when the two agree.
  std::string sha = std::string(64, 'a');
  // Further keys for the end of the object, with their leading comma.
  std::string extra;
  std::string json() const {
    return "{\"schema_version\":1,\"phase\":\"" + phase +
           "\",\"phase_completed_bytes\":10,\"phase_total_bytes\":10,\"overall_basis_points\":" +
           std::to_string(basisPoints) + ",\"completed\":" + (completed ? "true" : "false") +
           ",\"source_writes_performed\":false,\"output_media_created\":false,\"candidate_count\":1,"
           "\"validated_count\":1,\"rejected_count\":0,\"group_count\":" +
           std::to_string(groupCount) + ",\"source_sha256\":\"" + sha + "\",\"groups\":" + groups + ",\"groups_truncated\":false" + extra + "}";
  }
};

// The old entry is unlinked first, so a link at the path is replaced and not written through, and
// the new content lies in a new file.
void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
  ::unlink(path.c_str());
  // The temporary stream is destroyed at the end of this statement, so the bytes are in the file
  // before the next step.
  std::ofstream(path, std::ios::binary) << bytes;
  // Set explicitly because the umask shapes the mode a stream creates a file with.
  helper_test::setMode(path, mode);
}

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed
// comparison.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own storage, device and system roots and a coordinator with short timings.
// Jobs come into being either by start(), with a scripted engine, or by makeStoredJob(), as
// folders the coordinator finds on disk. Tests then look at both the coordinator's answers and the
// files below jobFolder().
class PhysicalScans : public ::testing::Test {
 protected:
  void SetUp() override {
    // A block node of the test's own stands for the claimed disk: the lease's validity test
    // looks at the node and the held descriptor, never at media.
    devNode_ = dev_.file("sdz");
    // The skip returns from SetUp before `scans_` is made, which is why the derived fixtures ask
    // IsSkipped() before they go on.
    if (::mknod(devNode_.c_str(), S_IFBLK | 0600, makedev(7, 250)) != 0)
      GTEST_SKIP() << "this machine refuses to make a block device node (needs root)";
    leaseSettings_.devRoot = dev_.path();
    leaseSettings_.sysRoot = sys_.path();
    leaseSettings_.report = [](const std::string&) {};
    PhysicalScanSettings settings;
    settings.folders = PhysicalScanFolders(top_.path().string(), 0);
    // The short interval and graces bring a lost disk or an ignored SIGTERM to its end within the
    // time a test waits.
    settings.leaseCheckInterval = 50ms;
    settings.leaseLostGrace = 200ms;
    settings.cancelGrace = 200ms;
    settings.logger = &scanLog_;
    scans_ = std::make_shared<PhysicalScanCoordinator>(settings);
    // Identity, size and sector size repeat what request() asks for; a difference between them
    // would make a start fail for a reason the test is not about.
    device_.identitySha256 = kIdentity;
    device_.deviceIdentifier = "sdz";
    device_.rawDevicePath = "/dev/sdz";
    device_.sizeBytes = kSize;
    device_.logicalSectorSizeBytes = 512;
  }

  // Each call makes a new lease. Its stamp carries the same device number, 7:250, as the node made
  // in SetUp, and /dev/null serves as the held descriptor because no media is read.
  std::shared_ptr<SourceAttachmentLease> lease() {
    return std::make_shared<SourceAttachmentLease>("/dev/sdz", "sdz", platform::UniqueFd(::open("/dev/null", O_RDONLY)),
                                                   MediaStamp{makedev(7, 250), std::nullopt, std::nullopt},
                                                   leaseSettings_);
  }
  HelperPhysicalScanStartRequest request(std::string identity = kIdentity) {
    return HelperPhysicalScanStartRequest::make(std::move(identity), kSize, 512, true, true, false);
  }
  // Returns once the job has been started or refused; a test that needs the result of the run
  // waits with ended().
  HelperOutcome<HelperPhysicalScanStatusResponse> start(const StandInEngine& engine, uint32_t user = kUser,
                                                       std::string identity = kIdentity) {
    return scans_->start(request(identity), user, device_, engine.descriptor(), engine.path(), lease());
  }
  // Spells out the coordinator's folder layout by hand, so a change of layout there has to be
  // repeated here.
  std::string userFolder(uint32_t user = kUser) const {
    return top_.path().string() + "/dovrin/Physical Scans/" + std::to_string(user);
  }
  std::string jobFolder(const std::string& id, uint32_t user = kUser) const { return userFolder(user) + "/" + id; }
  // Waits until the job is in no active state. An unknown job answers "failed" and so counts as
  // ended too, which is why callers check the state afterwards.
  bool ended(const std::string& id, uint32_t user = kUser) {
    return eventually([&] { return !JobState::isActive(scans_->status(id, user).state); });
  }
  // A job folder written by hand as an earlier helper left it.
  std::string makeStoredJob(const std::string& id, uint32_t user = kUser) {
    // Parents that exist are left as they are, so several jobs can be stored for one user.
    for (const auto& [path, mode] : {std::pair{top_.path().string() + "/dovrin", 0755},
                                     {top_.path().string() + "/dovrin/Physical Scans", 0755}, {userFolder(user), 0711}})
      if (!helper_test::exists(path)) helper_test::makeFolder(path, static_cast<mode_t>(mode));
    const std::string folder = jobFolder(id, user);
    helper_test::makeFolder(folder, 0700);
    // The schema version and both permissions keep their defaults, 1 and false, which are the
    // values decodeManifest demands.
    PersistedPhysicalScanJob manifest;
    manifest.jobId = id;
    manifest.ownerUserId = user;
    manifest.request = request();
    // Written with mode 0600: readKeptFile refuses a file that group or others may write.
    writeFile(folder + "/job.json", json::encode(manifest).value());
    return folder;
  }

  test_support::ScratchDir top_, dev_, sys_;
  std::string devNode_;
  LeaseSettings leaseSettings_;
  EnginePreflight::EngineDevice device_;
  platform::RecordingLogger scanLog_;
  // Declared last and therefore released first, while the logger and the scratch folders it was
  // given still exist.
  std::shared_ptr<PhysicalScanCoordinator> scans_;
};

// Each case breaks one rule of a document that was accepted just before, so a refusal can be put
// down to that rule.
TEST(ScanDocuments, ProgressRulesRefuseTheWholeDocument) {
  Progress good;
  good.groupCount = 2;
  good.groups = "[" + groupJson(1) + "," + groupJson(1) + "]";  // a repeated id on page 0 passes
  ASSERT_TRUE(decodeScanProgress(good.json()));
  struct Case {
    const char* what;
    std::string bytes;
  };
  Progress bp = good;
  bp.basisPoints = 10'001;
  Progress many = good;
  // 129 groups of roughly 300 bytes come to about 39,000, well under the 65,536 limit, so it is
  // the count that refuses them.
  many.groups = groupsArray(1, 129);
  Progress hypothesis = good;
  hypothesis.groups = "[" + groupJson(1) + "]";
  // The length, 22, is that of the text being replaced. If groupJson() spelled the key
  // differently, find() would fail and replace() would throw.
  hypothesis.groups.replace(hypothesis.groups.find("\"hypothesis_only\":true"), 22, "\"hypothesis_only\":false");
  Progress slices = good;
  slices.groups = "[" + groupJson(1) + "]";
  slices.groups.replace(slices.groups.find("\"slice_columns\":4"), 17, "\"slice_columns\":65");
  std::string writes = good.json();
  writes.replace(writes.find("\"source_writes_performed\":false"), 31, "\"source_writes_performed\":true");
  Progress repeatedKey = good;
  // The second "completed" has the same value as the first; the repetition alone is enough for a
  // refusal.
  repeatedKey.extra = ",\"completed\":true";
  std::string large = good.json();
  // Spaces after the opening brace keep the JSON valid while bringing it to exactly 65,537 bytes,
  // one over the limit.
  large.insert(1, std::string(65'537 - large.size(), ' '));
  const Case cases[] = {{"10,001 basis points", bp.json()},   {"129 groups", many.json()},
                        {"not a hypothesis", hypothesis.json()}, {"65 slice columns", slices.json()},
                        {"65,537 bytes", large},               {"empty", ""},
                        {"not JSON", "{"},                     {"source writes", writes},
                        {"a repeated key", repeatedKey.json()}};
  // The case's name is printed with a failure, since the loop would otherwise not show which
  // document was accepted.
  for (const auto& c : cases) EXPECT_FALSE(decodeScanProgress(c.bytes)) << c.what;
}

// Follows one run from start to stored outcome: the status, the engine's command line, the outcome
// file and the lookup of the signature candidates.
TEST_F(PhysicalScans, ScanRunsToCompletionWithTheExactArguments) {
  Progress done;
  done.groupCount = 1;
  done.groups = "[" + groupJson(7) + "]";
  done.extra = ",\"read_stability\":{\"schema_version\":1,\"stretches\":2,\"bytes_read_twice\":4096,"
               "\"blocks_compared\":8,\"blocks_differing\":1}";
  const std::string args = sys_.file("args");
  // The scenario is one tab-separated step per line. A write step names an option, and its text
  // ends up at the path the helper passed for that option, so the script need not know the job
  // folder.
  StandInEngine engine("scan-device\targs\t" + args + "\nscan-device\twrite\t--progress\t" + done.json() +
                       "\nscan-device\twrite\t--report\t{}\nscan-device\twrite\t--signature-candidates\t[]\n"
                       "scan-device\texit\t0\n");
  auto started = start(engine);
  ASSERT_TRUE(started.ok()) << started.error().text();
  const std::string id = started.value().jobId;
  ASSERT_TRUE(ended(id));
  const auto status = scans_->status(id, kUser);
  EXPECT_EQ(status.state, "completed");
  EXPECT_EQ(status.phase, "completed");
  ASSERT_TRUE(status.groups);
  EXPECT_EQ(status.groups->at(0).groupId, 7);
  // The four numbers are those of the document above in the same order: 2 stretches, 4,096 bytes,
  // 8 blocks compared and 1 differing.
  EXPECT_EQ(status.readStability, helper_protocol::HelperReadStability::make(2, 4096, 8, 1));
  // No broken rule means the reply keeps the status contract as a whole, beyond the fields checked
  // above.
  EXPECT_EQ(scanStatusBrokenRule(status, kIdentity), std::nullopt);

  const std::string folder = jobFolder(id);
  // The complete command line in its order, so an added, dropped or moved argument fails the test.
  // The expected parent is this process, because the coordinator runs inside the test.
  std::vector<std::string> expected = {engine.path(), "scan-device", "/dev/sdz", "--device-size",
                                       std::to_string(kSize), "--report", folder + "/device-scan-report.json",
                                       "--checkpoint", folder + "/marker-checkpoint.json", "--progress",
                                       folder + "/progress.json", "--signature-candidates",
                                       folder + "/signature-candidates.json", "--expected-parent-pid",
                                       std::to_string(::getpid()), "--max-candidates", "8000000", "--chunk-size",
                                       "8MiB", "--entropy-block-size", "1MiB", "--sector-size", "512",
                                       "--max-frame-gap", "64MiB", "--acknowledge-no-image",
                                       "--acknowledge-source-unmounted", "--format", "text"};
  std::string joined;
  for (const auto& a : expected) joined += a + "\n";
  EXPECT_EQ(readAll(args), joined);
  const struct stat outcome = helper_test::statOf(folder + "/scan-outcome.json");
  // Masked with 07777 so that the set-id and sticky bits are compared as well.
  EXPECT_EQ(outcome.st_mode & 07777, 0600u);
  EXPECT_NE(readAll(folder + "/scan-outcome.json").find("\"state\":\"completed\""), std::string::npos);
  // The lookup goes by identity, size and user. A disk one sector larger and another user both get
  // nothing, although the file exists.
  EXPECT_EQ(scans_->completedSignatureCandidates(kIdentity, kSize, kUser), folder + "/signature-candidates.json");
  EXPECT_EQ(scans_->completedSignatureCandidates(kIdentity, kSize + 512, kUser), std::nullopt);
  EXPECT_EQ(scans_->completedSignatureCandidates(kIdentity, kSize, kUser + 1), std::nullopt);
}

// Between the engine's final record and its exit the job still runs: its status then carries no
// groups, so that it keeps the contract of a running scan; they come with the completion.
TEST_F(PhysicalScans, TheFinalRecordOfARunningEngineShowsNoGroupsUntilTheRunEnds) {
  Progress done;
  done.groupCount = 1;
  done.groups = "[" + groupJson(7) + "]";
  // The engine waits for this file after its last record. Without the gate the moment between
  // record and exit would be too short to observe reliably.
  const std::string release = sys_.file("release");
  StandInEngine engine("scan-device\twrite\t--progress\t" + done.json() + "\nscan-device\twait-for\t" + release +
                       "\nscan-device\twrite\t--report\t{}\nscan-device\twrite\t--signature-candidates\t[]\n"
                       "scan-device\texit\t0\n");
  auto started = start(engine);
  ASSERT_TRUE(started.ok()) << started.error().text();
  const std::string id = started.value().jobId;
  // The phase comes from the progress document, so it can say "completed" while the state below is
  // still "running".
  ASSERT_TRUE(eventually([&] { return scans_->status(id, kUser).phase == "completed"; }));
  const auto running = scans_->status(id, kUser);
  EXPECT_EQ(running.state, "running");
  EXPECT_FALSE(running.groups);
  EXPECT_FALSE(running.groupsTruncated);
  EXPECT_EQ(scanStatusBrokenRule(running, kIdentity), std::nullopt);
  // Creating the file lets the engine write its report and exit.
  std::ofstream(release) << "go";
  ASSERT_TRUE(ended(id));
  const auto status = scans_->status(id, kUser);
  EXPECT_EQ(status.state, "completed");
  ASSERT_TRUE(status.groups);
  EXPECT_EQ(status.groups->at(0).groupId, 7);
  EXPECT_EQ(scanStatusBrokenRule(status, kIdentity), std::nullopt);
}

// How a run's end becomes the job's state: the progress document decides a clean exit, the log
// a failed one; a completed-partial phase is kept.
TEST_F(PhysicalScans, RunEndsTakeTheirStateFromProgressAndLog) {
  // `completed` stays true here; just the phase differs from a full scan.
  Progress partial;
  partial.phase = "completed_partial";
  // A readable document that does not claim completion, so a clean exit after it still has to
  // count as a failure.
  Progress incomplete;
  incomplete.completed = false;
  incomplete.phase = "reading";
  incomplete.basisPoints = 5'000;
  struct Case {
    const char* what;
    std::string scenario;
    std::string state, phase;
    std::optional<std::string> code;
  };
  // The third case writes no progress document at all, so its phase "failed" comes from the
  // helper, while the second keeps the engine's own phase "reading".
  const Case cases[] = {
      {"completed partial", "scan-device\twrite\t--progress\t" + partial.json() + "\n", "completed",
       "completed_partial", std::nullopt},
      {"exit 0, not completed", "scan-device\twrite\t--progress\t" + incomplete.json() + "\n", "failed", "reading",
       "engine_failed"},
      {"exit 3, error tail", "scan-device\tprint-err\tsomething went wrong\\n\nscan-device\texit\t3\n", "failed",
       "failed", "engine_failed"},
  };
  // The cases use the same disk and user, so each run has to end before the next start, which
  // would otherwise be refused as already running.
  for (const auto& c : cases) {
    StandInEngine engine(c.scenario);
    auto started = start(engine);
    ASSERT_TRUE(started.ok()) << c.what;
    ASSERT_TRUE(ended(started.value().jobId)) << c.what;
    const auto status = scans_->status(started.value().jobId, kUser);
    EXPECT_EQ(status.state, c.state) << c.what;
    EXPECT_EQ(status.phase, c.phase) << c.what;
    EXPECT_EQ(status.errorCode, c.code) << c.what;
  }
  const auto list = scans_->list(kUser);
  ASSERT_EQ(list.size(), 3u);
  // List entries carry no events; they come with the status of a single job, as the next loop
  // shows.
  for (const auto& entry : list) EXPECT_FALSE(entry.diagnosticEvents);
  bool tail = false;
  // Goes through each job because the test does not rely on the order of the list. A job without
  // events counts as having an empty list.
  for (const auto& entry : scans_->list(kUser)) {
    for (const auto& event : scans_->status(entry.jobId, kUser).diagnosticEvents.value_or(
             std::vector<helper_protocol::HelperDiagnosticEvent>{}))
      if (event.event == "engine_error_tail" && event.fields.at("text") == "something went wrong\n" &&
          event.fields.at("truncated") == "false")
        tail = true;
  }
  // Found means that the engine's error text reached the events complete and marked as not
  // truncated.
  EXPECT_TRUE(tail);
}

// An engine that fails on a full scan storage cannot say so in its log, which lies on the same
// file system: the job's failure and the helper's log say it.
TEST_F(PhysicalScans, AScanFailingOnAFullStorageSaysSo) {
  // A file system of 1 MiB is laid over the storage before the job is made, so the job folder lies
  // on it and filling it touches nothing else.
  if (::mount("tmpfs", top_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0)
    GTEST_SKIP() << "this machine gives no file system of the test's own to fill";
  // Runs on an early return from a failed assertion too. The detaching unmount goes through even
  // while a file there is still open, and it comes before the fixture removes the folder
  // underneath.
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{top_.path().string()};
  // Lies outside the storage, which is full by the time this file has to be created.
  const std::string gate = dev_.file("gate");
  StandInEngine engine("scan-device\twait-for\t" + gate +
                       "\nscan-device\tprint-err\tcould not write the checkpoint\\n\nscan-device\texit\t1\n");
  auto started = start(engine);
  ASSERT_TRUE(started.ok()) << started.error().text();
  {
    // Writes blocks of 65,536 bytes until one fails; sixteen of them make up the whole 1 MiB. The
    // flush hands each block to the file system at once, so the lack of space shows in the loop
    // condition.
    std::ofstream filler(top_.file("filler"), std::ios::binary);
    const std::string block(65536, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  std::ofstream(gate) << "go";
  ASSERT_TRUE(ended(started.value().jobId));
  // The engine merely exits with 1; the code names the full storage and not the general
  // "engine_failed".
  EXPECT_EQ(scans_->status(started.value().jobId, kUser).errorCode, "destination_full");
  bool said = false;
  for (const auto& line : scanLog_.lines())
    said = said || line.message.find("failed: the file system of " + jobFolder(started.value().jobId) + " is full") !=
                       std::string::npos;
  EXPECT_TRUE(said);
}

// Takes one job through refusal of a second start, cancelling, resuming and completion, with
// another user's job running beside it.
TEST_F(PhysicalScans, SecondStartOfTheSameDiskWaitsForTheFirstCancelThenResume) {
  Progress invalid;
  invalid.completed = false;
  invalid.phase = "reading";
  // One over the maximum of 10,000, so decodeScanProgress gives nothing and the phase "reading"
  // must not show in the status.
  invalid.basisPoints = 10'001;
  StandInEngine engine("scan-device\twrite\t--progress\t" + invalid.json() +
                       "\nscan-device\twrite\t--checkpoint\t{}\nscan-device\tignore-term\nscan-device\tsleep\t20000\n");
  EXPECT_FALSE(scans_->hasActiveWork());
  auto first = start(engine);
  ASSERT_TRUE(first.ok());
  const std::string id = first.value().jobId;
  EXPECT_EQ(first.value().state, "running");
  EXPECT_TRUE(scans_->hasActiveWork());
  auto second = start(engine);
  ASSERT_FALSE(second.ok());
  EXPECT_TRUE(second.error().is(HelperFailure::scanAlreadyRunning));
  auto other = start(engine, kUser + 1);  // another user's scan of the same disk
  ASSERT_TRUE(other.ok());
  // The checkpoint is written after the progress document, so once it exists the invalid document
  // is in place and the checks below are not merely early.
  ASSERT_TRUE(eventually([&] { return helper_test::exists(jobFolder(id) + "/marker-checkpoint.json"); }));
  // The engine's document breaks a rule: the job shows as if it had none.
  const auto running = scans_->status(id, kUser);
  EXPECT_EQ(running.phase, "starting_engine");
  // Neither value comes from the document: its 10,001 is ignored, and the total is the size of the
  // disk, not the 10 bytes it names.
  EXPECT_EQ(running.overallBasisPoints, 0);
  EXPECT_EQ(running.phaseTotalBytes, kSize);

  auto cancelling = scans_->cancel(id, kUser);
  ASSERT_TRUE(cancelling.ok());
  // cancel() answers while the engine still runs, so this is a passing state and the final one has
  // to be waited for.
  EXPECT_EQ(cancelling.value().state, "cancelling");
  EXPECT_FALSE(scans_->cancel(id, kUser + 1).ok()) << "another user's job";
  ASSERT_TRUE(ended(id));  // SIGTERM is ignored: the SIGKILL after the grace ends it
  auto cancelled = scans_->status(id, kUser);
  EXPECT_EQ(cancelled.state, "cancelled");
  EXPECT_TRUE(cancelled.resumable);
  // Cancelling a job that has ended is refused with its own kind, apart from the failure for
  // another user's job.
  EXPECT_EQ(scans_->cancel(id, kUser).error().kind, HelperFailure::scanNotRunning);
  (void)scans_->cancel(other.value().jobId, kUser + 1);

  engine.setScenario("scan-device\twrite\t--progress\t" + Progress{}.json() + "\nscan-device\twrite\t--report\t{}\n");
  auto resumed = scans_->resume(id, kUser, device_, engine.descriptor(), engine.path(), lease());
  ASSERT_TRUE(resumed.ok()) << resumed.error().text();
  ASSERT_TRUE(ended(id));
  EXPECT_EQ(scans_->status(id, kUser).state, "completed");
  // Completed (its report exists): never resumable again.
  auto again = scans_->resume(id, kUser, device_, engine.descriptor(), engine.path(), lease());
  ASSERT_FALSE(again.ok());
  EXPECT_TRUE(again.error().is(HelperFailure::scanNotResumable));
  // The other user's job is a separate run and has to end too before the coordinator can report no
  // active work.
  ASSERT_TRUE(ended(other.value().jobId, kUser + 1));
  EXPECT_FALSE(scans_->hasActiveWork());
}

// The lease is checked every 50 ms and has a grace of 200 ms, so the sleeping engine is stopped
// long before it would end by itself.
TEST_F(PhysicalScans, LostLeaseStopsTheEngine) {
  StandInEngine engine("scan-device\tsleep\t20000\n");
  auto started = start(engine);
  ASSERT_TRUE(started.ok());
  ::unlink(devNode_.c_str());  // the disk went away
  ASSERT_TRUE(ended(started.value().jobId));
  const auto status = scans_->status(started.value().jobId, kUser);
  EXPECT_EQ(status.state, "failed");
  // The code tells the loss of the disk apart from a failure of the engine.
  EXPECT_EQ(status.errorCode, "source_session_lost");
}

// Covers two refusals at start, a missing lease and an extension of a scan that does not exist.
TEST_F(PhysicalScans, LaunchWithoutAValidLeaseOrWithABadExtensionCreatesNoRun) {
  StandInEngine engine("scan-device\tsleep\t20000\n");
  // The caller is told "device_check_failed", while the job that was already recorded stays in the
  // list as failed with "engine_launch_failed".
  auto noLease = scans_->start(request(), kUser, device_, engine.descriptor(), engine.path(), nullptr);
  ASSERT_FALSE(noLease.ok());
  EXPECT_EQ(scanStartFailureCode(noLease.error()), "device_check_failed");
  const auto list = scans_->list(kUser);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].state, "failed");
  EXPECT_EQ(list[0].errorCode, "engine_launch_failed");
  auto extending = request();
  // A well-formed id that belongs to no job, so it is the lookup that fails and not the form of
  // the id.
  extending.extendScanJobId = "0e0e0e0e-0000-4000-8000-000000000000";
  auto extension = scans_->start(extending, kUser, device_, engine.descriptor(), engine.path(), lease());
  ASSERT_FALSE(extension.ok());
  EXPECT_TRUE(extension.error().is(HelperFailure::preflightMismatch));
}

// Starts most folders from the same completed job and gives each one defect, then compares the
// state that each is loaded with.
TEST_F(PhysicalScans, ReloadTakesOnlyTheHelpersOwnFolders) {
  const std::string completed = "00000000-0000-4000-8000-000000000001";
  const std::string noReport = "00000000-0000-4000-8000-000000000002";
  const std::string cancelled = "00000000-0000-4000-8000-000000000003";
  const std::string linkedOutcome = "00000000-0000-4000-8000-000000000004";
  const std::string largeOutcome = "00000000-0000-4000-8000-000000000005";
  const std::string foreign = "00000000-0000-4000-8000-000000000006";
  const std::string emptyManifest = "00000000-0000-4000-8000-000000000007";
  const std::string otherOwner = "00000000-0000-4000-8000-000000000008";
  // The capital A is the defect: the folder is otherwise complete, yet its name is not taken as a
  // job id.
  const std::string upper = "0000000A-0000-4000-8000-000000000009";
  for (const auto& id : {completed, noReport, cancelled, linkedOutcome, largeOutcome, foreign, emptyManifest, upper}) {
    const std::string folder = makeStoredJob(id);
    writeFile(folder + "/progress.json", Progress{}.json());
    writeFile(folder + "/device-scan-report.json", "{}");
  }
  ::unlink((jobFolder(noReport) + "/device-scan-report.json").c_str());
  // This outcome is readable, so its state wins over the completed progress document and report
  // beside it.
  writeFile(jobFolder(cancelled) + "/scan-outcome.json", "{\"state\":\"cancelled\",\"helperPID\":1}");
  writeFile(sys_.file("outcome"), "{\"state\":\"cancelled\",\"helperPID\":1}");
  // The target would be a valid outcome. If the link were followed, the job would show as
  // cancelled instead of completed.
  helper_test::makeLink(sys_.file("outcome"), jobFolder(linkedOutcome) + "/scan-outcome.json");
  // Valid JSON padded with spaces beyond the limit of 8,192 bytes, so it is the size that makes
  // the outcome count as absent.
  writeFile(jobFolder(largeOutcome) + "/scan-outcome.json",
            "{\"state\":\"failed\",\"helperPID\":1}" + std::string(8'193 - 31, ' '));
  // Changes the owner of the folder itself; the files in it keep theirs.
  helper_test::setOwner(jobFolder(foreign), helper_test::otherUid);
  writeFile(jobFolder(emptyManifest) + "/job.json", "");
  {
    // makeStoredJob() first writes a matching manifest, which is then replaced by one naming the
    // next user, so folder and manifest disagree.
    const std::string folder = makeStoredJob(otherOwner);
    PersistedPhysicalScanJob manifest;
    manifest.jobId = otherOwner;
    manifest.ownerUserId = kUser + 1;
    manifest.request = request();
    writeFile(folder + "/job.json", json::encode(manifest).value());
  }
  // Puts state, phase and error code into one text, with "-" for no code, so that each expectation
  // compares all three.
  auto state = [&](const std::string& id) {
    const auto s = scans_->status(id, kUser);
    return s.state + "/" + s.phase + "/" + s.errorCode.value_or("-");
  };
  // Without an outcome the job counts as completed because its progress document says so and its
  // report exists.
  EXPECT_EQ(state(completed), "completed/completed/-");
  EXPECT_EQ(state(noReport), "failed/completed/helper_restarted");  // the readable document's phase shows
  EXPECT_EQ(state(cancelled), "cancelled/completed/-");
  EXPECT_EQ(state(linkedOutcome), "completed/completed/-");
  EXPECT_EQ(state(largeOutcome), "completed/completed/-");
  // These two are not treated as jobs at all and answer like an unknown id, unlike the damaged
  // ones below.
  for (const auto& id : {foreign, upper}) EXPECT_EQ(state(id), "failed/refused/job_not_found") << id;
  // The helper's own folder whose records cannot be taken: shown, failed, never resumable.
  for (const auto& id : {emptyManifest, otherOwner}) {
    EXPECT_EQ(state(id), "failed/job_records_unreadable/job_records_unreadable") << id;
    EXPECT_FALSE(scans_->status(id, kUser).resumable) << id;
  }
  // A damaged entry is looked at again once it changed.
  PersistedPhysicalScanJob manifest;
  // A new manifest replaces the empty one while the same coordinator keeps running, so the change
  // has to be noticed without a restart.
  manifest.jobId = emptyManifest;
  manifest.ownerUserId = kUser;
  manifest.request = request();
  writeFile(jobFolder(emptyManifest) + "/job.json", json::encode(manifest).value());
  EXPECT_EQ(state(emptyManifest), "completed/completed/-");
}

// 257 stored jobs, numbered 0 to 256, are one more than are loaded.
TEST_F(PhysicalScans, OnlyTheFirst256EntriesAreLoaded) {
  for (int i = 0; i < 257; ++i) {
    // An id has 36 characters and needs one more place for the terminating zero. The twelve padded
    // digits keep that length for each number.
    char id[37];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
    makeStoredJob(id);
  }
  // The list has a smaller limit of its own, so the loaded jobs are counted one by one through
  // request().
  EXPECT_EQ(scans_->list(kUser).size(), 64u);
  size_t loaded = 0;
  for (int i = 0; i < 257; ++i) {
    char id[37];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
    if (scans_->request(id, kUser).ok()) ++loaded;
  }
  EXPECT_EQ(loaded, 256u);
}

// Adds finished jobs that no engine ran: the documents alone make the coordinator treat them as
// completed.
class CompletedScan : public PhysicalScans {
 protected:
  // A completed job of `groups` groups, stored as a restarted helper finds it.
  std::string completedJob(int64_t groups, std::string firstPage) {
    // Two digits complete the last block of twelve, counting from 10, so a single test can make 90
    // jobs before the id grows too long.
    const std::string id = "00000000-0000-4000-8000-0000000000" + std::to_string(10 + next_++);
    const std::string folder = makeStoredJob(id);
    Progress progress;
    progress.groupCount = groups;
    // The progress document carries page 0; later pages have to come from page files or from a
    // report.
    progress.groups = std::move(firstPage);
    writeFile(folder + "/progress.json", progress.json());
    // An empty object lacks the keys that readLegacyReport needs, so no pages can be projected
    // from it unless a test writes a real report.
    writeFile(folder + "/device-scan-report.json", "{}");
    writeFile(folder + "/marker-checkpoint.json", "{}");
    return id;
  }
  int next_ = 0;
};

// Puts one defect at a time into a page file and expects both the page request and the lookup of a
// group on it to fail.
TEST_F(CompletedScan, PageFilesFailTheirChecksAsAWhole) {
  // 300 groups make pages of 128, 128 and 44, numbered 0 to 2.
  const std::string id = completedJob(300, groupsArray(1, 128));
  const std::string page = jobFolder(id) + "/groups-page-1.json";
  EXPECT_TRUE(scans_->groupPage(id, 0, kUser).ok());
  writeFile(page, groupsArray(129, 128));
  ASSERT_TRUE(scans_->groupPage(id, 1, kUser).ok());
  EXPECT_EQ(scans_->groupPage(id, 1, kUser).value().at(0).groupId, 129);
  // Group 200 lies between 129 and 256, so it can be found only by reading the page file.
  auto artifacts = scans_->completedArtifacts(id, 200, kUser);
  ASSERT_TRUE(artifacts.ok());
  EXPECT_EQ(artifacts.value().group.groupId, 200);
  EXPECT_FALSE(artifacts.value().sourceLeaseID);
  // Another user hears that the job does not exist, not that it is withheld.
  EXPECT_EQ(scans_->completedArtifacts(id, 200, kUser + 1).error().kind, HelperFailure::scanJobNotFound);

  struct Case {
    const char* what;
    std::function<void()> make;
  };
  std::string repeated = groupsArray(129, 2);
  // Turns the ids 129 and 130 into 129 twice; both groups are valid by themselves.
  repeated.replace(repeated.find("\"group_id\":130"), 14, "\"group_id\":129");
  // Sizes and contents are chosen so that one rule is broken at a time: the 129 entries stay well
  // under the byte limit, and the 65,537 bytes hold a single valid group followed by spaces.
  const Case cases[] = {
      {"a link", [&] { writeFile(sys_.file("page"), groupsArray(129, 1)); helper_test::makeLink(sys_.file("page"), page); }},
      {"foreign", [&] { writeFile(page, groupsArray(129, 1)); helper_test::setOwner(page, helper_test::otherUid); }},
      {"group-writable", [&] { writeFile(page, groupsArray(129, 1), 0620); }},
      {"empty", [&] { writeFile(page, ""); }},
      {"65,537 bytes", [&] { writeFile(page, groupsArray(129, 1) + std::string(65'537 - groupsArray(129, 1).size(), ' ')); }},
      {"129 entries", [&] { writeFile(page, groupsArray(129, 129)); }},
      {"a repeated id", [&] { writeFile(page, repeated); }},
  };
  for (const auto& c : cases) {
    ::unlink(page.c_str());
    // Runs after the old page is removed, so a link can be made at a free path and the owner or
    // mode of the previous case does not carry over.
    c.make();
    EXPECT_FALSE(scans_->groupPage(id, 1, kUser).ok()) << c.what;
    EXPECT_FALSE(scans_->completedArtifacts(id, 200, kUser).ok()) << c.what;
  }
  // Page 3 would begin after 384 groups, and the scan has 300.
  EXPECT_FALSE(scans_->groupPage(id, 3, kUser).ok()) << "beyond the scan's pages";
  EXPECT_FALSE(scans_->groupPage(id, -1, kUser).ok());
  EXPECT_FALSE(scans_->groupPage(completedJob(0, "[]"), 0, kUser).ok()) << "no groups, no pages";
}

// A status with a full first page and a journal of long events still fits one message: the
// oldest events go first.
TEST_F(CompletedScan, StatusDropsOldEventsToFitTheMessageLimit) {
  // Makes a first page with long numbers, then adds events until the two together no longer fit
  // one reply.
  std::string groups = "[";
  for (int64_t i = 1; i <= 128; ++i) {
    // The long numbers bring a group to about 420 bytes, so 128 of them take about 54,000 and the
    // progress document still stays under 65,536.
    std::string group = groupJson(i, 9'000'000'000'000'000, ",\"sensor_frames_per_second\":23.976023976023978");
    group.replace(group.find("\"start_offset\":0"), 16, "\"start_offset\":18446744073709550000");
    // The largest unsigned 64-bit value. The span is 1,615 bytes, which still holds the 900
    // validated ones, so the group remains valid.
    group.replace(group.find("\"end_offset_exclusive\":1000"), 27,
                  "\"end_offset_exclusive\":18446744073709551615");
    group.replace(group.find("\"intervening_bytes\":0"), 21, "\"intervening_bytes\":18446744073709551615");
    groups += (i > 1 ? "," : "") + group;
  }
  groups += "]";
  const std::string id = completedJob(128, groups);
  std::string journal;
  for (int e = 0; e < 8; ++e) {
    helper_protocol::HelperDiagnosticEvent event;
    event.timestamp = "2026-01-01T00:00:00Z";
    event.helperPID = 1;
    event.applicationBuild = "1";
    event.operationID = id;
    event.event = "old_event_" + std::to_string(e);
    // Eight fields of 256 characters give 2,048 bytes of values per event, and 16,384 for the
    // eight events.
    for (int f = 0; f < 8; ++f) event.fields["field_" + std::to_string(f)] = std::string(256, 'a' + f);
    journal += json::encode(event).value() + "\n";
  }
  writeFile(jobFolder(id) + "/events.jsonl", journal);
  const auto status = scans_->status(id, kUser);
  // Encoding succeeds only if the reply was cut down far enough.
  ASSERT_TRUE(json::encode(status).ok());
  ASSERT_TRUE(status.groups);
  EXPECT_EQ(status.groups->size(), 128u);
  ASSERT_TRUE(status.diagnosticEvents);
  ASSERT_FALSE(status.diagnosticEvents->empty());
  // Some old events are dropped while all 128 groups stay, so the events are what gives way.
  EXPECT_LT(status.diagnosticEvents->size(), 8u);
  // The status request itself adds this event, so it is newer than the eight written by hand.
  EXPECT_EQ(status.diagnosticEvents->back().event, "scan_status");  // the newest stays
}

// The older report layout: its groups are paged by the helper in the projection's order.
TEST_F(CompletedScan, LegacyReportOf300GroupsIsProjected) {
  // Hand-written: group i has (i % 7) + 1 frames, so the order is by frames, then bytes, then id.
  std::string report = "{\"tool\":{\"name\":\"x\"},\"stream_analysis\":{\"sha256\":\"" + std::string(64, 'a') +
                       "\",\"other\":[1,2]},\"grouping\":{\"method\":\"m\",\"groups\":[";
  // Filled with ids and frame counts alone, since these decide the order: the validated bytes are
  // 900 in each group and cannot break a tie.
  std::vector<HelperPhysicalScanGroupSummary> expected;
  for (int64_t i = 1; i <= 300; ++i) {
    // Frames run from 1 to 7; group 6 has 7 frames and comes first. 43 groups each have 7, 6 and 5
    // frames, 129 together, so page 1 begins with group 298, the last of those with 5.
    const int64_t frames = (i % 7) + 1;
    report += (i > 1 ? "," : "");
    // The key "codec", like "tool", "other" and "method" outside the groups, is unknown to the
    // reader and must be passed over.
    report += "{\"group_id\":" + std::to_string(i) +
              ",\"hypothesis_only\":true,\"profile\":{\"width\":1920,\"height\":1080,\"slice_columns\":4,"
              "\"slice_rows\":2,\"codec\":\"x\"},\"frame_count\":" +
              std::to_string(frames) +
              ",\"start_offset\":0,\"end_offset_exclusive\":1000,\"total_validated_frame_bytes\":900,"
              "\"intervening_bytes\":0,\"largest_inter_frame_gap_bytes\":0,"
              "\"physical_layout\":\"exactly_adjacent_validated_frames\"}";
    HelperPhysicalScanGroupSummary g;
    g.groupId = i;
    g.frameCount = frames;
    expected.push_back(g);
  }
  report += "]}}";
  // States the order independently of legacyGroupBefore, so a fault there is not repeated in the
  // expectation.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.frameCount != b.frameCount ? a.frameCount > b.frameCount : a.groupId < b.groupId; });

  // The document counts 300 groups but lists none, so the pages have to come from the report.
  const std::string id = completedJob(300, "[]");
  writeFile(jobFolder(id) + "/device-scan-report.json", report);
  // Two requests for missing pages at once: one projection, both answered from its pages.
  std::optional<HelperOutcome<int>> firstOfTwo;
  std::thread requester([&] {
    auto page = scans_->groupPage(id, 1, kUser);
    // Carries out the size of the page or the error, so that the assertions can stay in the test's
    // own thread.
    firstOfTwo.emplace(page.ok() ? HelperOutcome<int>(static_cast<int>(page.value().size()))
                                 : HelperOutcome<int>(HelperError(std::move(page).error())));
  });
  auto page2 = scans_->groupPage(id, 2, kUser);
  // Joined before the first assertion: a failed one returns from the test, and destroying a thread
  // that is still joinable ends the process.
  requester.join();
  ASSERT_TRUE(firstOfTwo && firstOfTwo->ok());
  EXPECT_EQ(firstOfTwo->value(), 128);
  ASSERT_TRUE(page2.ok()) << page2.error().text();
  // 300 groups less two full pages of 128 leave 44.
  ASSERT_EQ(page2.value().size(), 44u);
  auto page1 = scans_->groupPage(id, 1, kUser);
  ASSERT_TRUE(page1.ok());
  ASSERT_EQ(page1.value().size(), 128u);
  // Page 1 starts at position 128 of the whole order, so the groups were sorted across the report
  // and not page by page.
  for (size_t i = 0; i < 128; ++i) EXPECT_EQ(page1.value()[i].groupId, expected[128 + i].groupId) << i;
  for (size_t i = 0; i < 44; ++i) EXPECT_EQ(page2.value()[i].groupId, expected[256 + i].groupId) << i;
  // In the report this value lies inside "profile", so it shows that the nested fields were
  // carried over.
  EXPECT_EQ(page1.value()[0].sliceColumns, 4);
  EXPECT_FALSE(helper_test::exists(jobFolder(id) + "/groups-page-3.json"));

  // A report that disagrees with its progress document gives no pages.
  const std::string wrongHash = completedJob(300, "[]");
  std::string other = report;
  // The report now names a hash of b's while the progress document keeps its a's.
  other.replace(other.find(std::string(64, 'a')), 64, std::string(64, 'b'));
  writeFile(jobFolder(wrongHash) + "/device-scan-report.json", other);
  EXPECT_FALSE(scans_->groupPage(wrongHash, 1, kUser).ok());
  // One group more than the report holds.
  const std::string wrongCount = completedJob(301, "[]");
  writeFile(jobFolder(wrongCount) + "/device-scan-report.json", report);
  EXPECT_FALSE(scans_->groupPage(wrongCount, 1, kUser).ok());
  // A refused projection must leave no page file behind, since a later request could take it for a
  // valid one.
  EXPECT_FALSE(helper_test::exists(jobFolder(wrongCount) + "/groups-page-1.json"));
}

// The handlers' refusals for requests that never reach a disk.
class ScanHandlers : public PhysicalScans {
 protected:
  void SetUp() override {
    PhysicalScans::SetUp();
    // After a skip `scans_` is null, and the context must not be built on it.
    if (IsSkipped()) return;
    // The context shares the coordinator of the fixture, so a job started or stored directly is
    // visible to the handlers as well.
    context_ = std::make_unique<HelperContext>(installation_, std::string(40, 'b'), 0, peers_, logger_);
    context_->scans = scans_;
    service_ = std::make_unique<HelperConnectionService>(*context_, kUser, 4242,
                                                         platform::UniqueFd(::open("/dev/null", O_RDONLY)));
  }
  // Passes the body as raw text, so that malformed requests can be sent, and returns the raw
  // reply.
  std::string call(helper_protocol::Operation operation, std::string_view body) {
    return service_->handle(operation, body);
  }
  Installation installation_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  std::unique_ptr<HelperContext> context_;
  // Holds a reference to the context and is declared after it, so it is destroyed first.
  std::unique_ptr<HelperConnectionService> service_;
};

// A refusal is still a well-formed status reply. It repeats the id or identity that could be read
// from the request and uses zeros where nothing could.
TEST_F(ScanHandlers, RefusalsCarryWhatTheRequestAllowed) {
  using helper_protocol::Operation;
  auto decode = [](const std::string& reply) { return json::decode<HelperPhysicalScanStatusResponse>(reply).value(); };
  const auto notJson = decode(call(Operation::startPhysicalScan, "not json"));
  EXPECT_EQ(notJson.jobId, helper_protocol::zeroJobId);
  EXPECT_EQ(notJson.physicalDeviceIdentitySha256, helper_protocol::zeroIdentity);
  EXPECT_EQ(notJson.errorCode, "scan_start_refused");
  // Valid JSON with one acknowledgement missing, so the identity can be read and returned although
  // the start is refused.
  auto unacknowledged = HelperPhysicalScanStartRequest::make(kIdentity, kSize, 512, false, true, false);
  const auto noAck = decode(call(Operation::startPhysicalScan, json::encode(unacknowledged).value()));
  EXPECT_EQ(noAck.physicalDeviceIdentitySha256, kIdentity);
  EXPECT_EQ(noAck.errorCode, "scan_start_refused");
  EXPECT_FALSE(logger_.lines().empty());

  // The id has the right shape but for a capital A; it is returned as sent, and the operation is
  // refused.
  const std::string upper = "{\"schemaVersion\":1,\"jobId\":\"0000000A-0000-4000-8000-000000000001\"}";
  for (auto operation : {Operation::physicalScanStatus, Operation::cancelPhysicalScan, Operation::resumePhysicalScan}) {
    const auto refused = decode(call(operation, "{"));
    EXPECT_EQ(refused.jobId, helper_protocol::zeroJobId);
    EXPECT_EQ(refused.errorCode, "job_operation_refused");
    const auto upperCase = decode(call(operation, upper));
    EXPECT_EQ(upperCase.jobId, "0000000A-0000-4000-8000-000000000001");
    EXPECT_EQ(upperCase.errorCode, "job_operation_refused");
  }
  // Another user's job: status answers "job_not_found", resume and cancel refuse.
  const std::string id = "00000000-0000-4000-8000-000000000001";
  // Stored for the next user, while the service answers for kUser.
  const std::string folder = makeStoredJob(id, kUser + 1);
  const std::string request = "{\"schemaVersion\":1,\"jobId\":\"" + id + "\"}";
  EXPECT_EQ(decode(call(Operation::physicalScanStatus, request)).errorCode, "job_not_found");
  EXPECT_EQ(decode(call(Operation::resumePhysicalScan, request)).errorCode, "job_operation_refused");
  // Page 7813 would begin at 7,813 * 128 = 1,000,064 groups, past the limit of 1,000,000 in
  // legacyGroups; page 0 below is in range and fails because of the user.
  for (const char* page : {"-1", "7813"})
    EXPECT_EQ(call(Operation::physicalScanGroups, "{\"jobId\":\"" + id + "\",\"page\":" + page + "}"), "");
  EXPECT_EQ(call(Operation::physicalScanGroups, "{\"jobId\":\"" + id + "\",\"page\":0}"), "");
  const auto list = json::decode<helper_protocol::HelperPhysicalScanListResponse>(call(Operation::listPhysicalScans, ""));
  ASSERT_TRUE(list.ok());
  // The other user's job does not appear in the list either.
  EXPECT_TRUE(list.value().jobs.empty());
}

TEST_F(ScanHandlers, DeletingARunningScanIsBusyWithOneLineOfWhy) {
  PhysicalExtractionSettings extractions;
  extractions.extractionsBase = top_.file("extractions");
  extractions.catalogsBase = top_.file("catalogs");
  // Deletion asks the extractions for dependent storage, so this handler test needs a coordinator
  // for them in the context.
  context_->extractions = std::make_shared<PhysicalExtractionCoordinator>(extractions);
  StandInEngine engine("scan-device\tsleep\t20000\n");
  auto started = start(engine);
  ASSERT_TRUE(started.ok());
  const std::string id = started.value().jobId;
  // Taken after the start, so that exactly the lines of the deletion are counted.
  const size_t before = logger_.lines().size();
  const std::string request = json::encode(helper_protocol::HelperPhysicalScanJobRequest::make(id)).value();
  const auto busy = json::decode<helper_protocol::HelperScanDeletionResponse>(
      call(helper_protocol::Operation::deletePhysicalScan, request));
  ASSERT_TRUE(busy.ok());
  EXPECT_EQ(busy.value(), helper_protocol::HelperScanDeletionResponse::make(id, false, std::nullopt, "scan_busy"));
  ASSERT_EQ(logger_.lines().size(), before + 1);
  // rfind with position 0 tests whether the line begins with this text; the rest of the line may
  // vary.
  EXPECT_EQ(logger_.lines().back().message.rfind("Scan deletion refused: scanAlreadyRunning", 0), 0u)
      << logger_.lines().back().message;
  EXPECT_TRUE(helper_test::exists(jobFolder(id)));
  // Ends the sleeping engine before the fixture is taken down.
  ASSERT_TRUE(scans_->cancel(id, kUser).ok());
  ASSERT_TRUE(ended(id));
}

// What a deleted scan takes along, as the test decides it: fixed folders under the test's own
// roots, or the refusal of an active extraction.
struct FixedDependents : ScanDependents {
  // Returned as they are, so a test can also offer paths that the deletion has to leave alone.
  std::vector<std::string> folders;
  std::vector<std::string> roots;
  bool busy = false;
  // Records the ids asked for, which shows whether a deletion got as far as gathering storage.
  std::vector<std::string> asked;
  // Runs in the middle of a deletion, on the thread of deleteScan().
  std::function<void()> whileAsked;

  // The call is recorded before the hook and the refusal, so a refused request is counted too.
  HelperOutcome<std::vector<std::string>> storage(const std::string& scanJobId, uint32_t) override {
    asked.push_back(scanJobId);
    if (whileAsked) whileAsked();
    if (busy) return Failure{HelperFailure::extractionAlreadyRunning, common::Error("an extraction is active")};
    return folders;
  }
  std::vector<std::string> storageRoots() const override { return roots; }
};

// Counts allocated space and not file lengths, the measure in which deleteScan() reports. A count
// that fails is noted as a test failure and then taken as 0.
uint64_t allocatedBelow(const std::string& path) {
  const auto bytes = helper_test::duOfRegularFiles(path);
  EXPECT_TRUE(bytes.has_value()) << path;
  return bytes.value_or(0);
}

class ScanDeletion : public CompletedScan {
 protected:
  void SetUp() override {
    CompletedScan::SetUp();
    if (IsSkipped()) return;
    // The position matters: dependentFolder() takes 0 for catalogs and 1 for extractions.
    dependents_.roots = {top_.file("catalogs"), top_.file("extractions")};
    for (const std::string& root : dependents_.roots) {
      helper_test::makeFolder(root, 0755);
      helper_test::makeFolder(root + "/" + std::to_string(kUser), 0711);
    }
  }
  // Makes root/user/id with one file of 10,000 bytes. The folder is not put into `folders`; a test
  // does that itself if the deletion is to take it along.
  std::string dependentFolder(size_t root, const std::string& id) {
    const std::string folder = dependents_.roots[root] + "/" + std::to_string(kUser) + "/" + id;
    helper_test::makeFolder(folder, 0700);
    writeFile(folder + "/written", std::string(10'000, 'x'));
    return folder;
  }
  FixedDependents dependents_;
};

// Compares the whole storage before and after, so a refusal that removed or wrote even one file
// would show.
TEST_F(ScanDeletion, RefusalsLeaveTheScanAndItsFolders) {
  const std::string parent = completedJob(0, "[]");
  const std::string other = "00000000-0000-4000-8000-0000000000ff";
  makeStoredJob(other, kUser + 1);
  const std::string before = helper_test::snapshot(top_.path().string());
  // An unknown id and another user's job give the same answer.
  for (const std::string& id : {std::string("00000000-0000-4000-8000-0000000000ee"), other}) {
    auto refused = scans_->deleteScan(id, kUser, dependents_);
    ASSERT_FALSE(refused.ok()) << id;
    EXPECT_TRUE(refused.error().is(HelperFailure::scanJobNotFound)) << id;
  }
  dependents_.busy = true;
  auto busy = scans_->deleteScan(parent, kUser, dependents_);
  ASSERT_FALSE(busy.ok());
  EXPECT_TRUE(busy.error().is(HelperFailure::extractionAlreadyRunning));
  // A single entry: the two refusals before did not reach the dependents.
  EXPECT_EQ(dependents_.asked, std::vector<std::string>{parent});
  EXPECT_EQ(helper_test::snapshot(top_.path().string()), before);
  EXPECT_TRUE(scanLog_.lines().empty());

  // A running scan, and the completed scan that a running scan extends.
  StandInEngine engine("scan-device\tsleep\t20000\n");
  auto extending = request();
  // Makes the completed parent a source that the new scan depends on while it runs.
  extending.extendScanJobId = parent;
  auto extension = scans_->start(extending, kUser, device_, engine.descriptor(), engine.path(), lease());
  ASSERT_TRUE(extension.ok()) << extension.error().text();
  // Cleared so that the next refusals can come only from the running scan.
  dependents_.busy = false;
  for (const std::string& id : {extension.value().jobId, parent}) {
    auto refused = scans_->deleteScan(id, kUser, dependents_);
    ASSERT_FALSE(refused.ok()) << id;
    EXPECT_TRUE(refused.error().is(HelperFailure::scanAlreadyRunning)) << id;
  }
  // Still one, so a running scan is noticed before any storage is gathered.
  EXPECT_EQ(dependents_.asked.size(), 1u);
  ASSERT_TRUE(scans_->cancel(extension.value().jobId, kUser).ok());
  ASSERT_TRUE(ended(extension.value().jobId));
  // Once nothing runs, the refused deletion goes through.
  ASSERT_TRUE(scans_->deleteScan(parent, kUser, dependents_).ok());
  EXPECT_FALSE(helper_test::exists(jobFolder(parent)));
}

// Offers the deletion two proper folders and several paths it must not follow, then checks both
// the space freed and what is left.
TEST_F(ScanDeletion, RemovesTheJobFolderAndTheDependentFoldersCountingAllocatedBytes) {
  const std::string id = completedJob(0, "[]");
  // Its length is 1 GiB, so a deletion that added up lengths would miss the expected sum by far.
  helper_test::makeSparseFile(jobFolder(id) + "/sparse", 1 << 30);  // occupies nothing
  const std::string catalog = dependentFolder(0, id);
  const std::string extraction = dependentFolder(1, "00000000-0000-4000-8000-0000000000e1");
  helper_test::makeFolder(extraction + "/deeper");
  writeFile(extraction + "/deeper/more", std::string(5'000, 'y'));
  // What lies outside the storage, reached through links or named in a path the rule refuses.
  const std::string outside = top_.file("outside");
  helper_test::makeFolder(outside);
  writeFile(outside + "/keep", "keep");
  // A link inside a folder that is deleted: the link goes with the folder and its target stays.
  helper_test::makeLink(outside, extraction + "/escape");
  // Here the dependent folder itself is a link, at a path that otherwise has the proper form.
  helper_test::makeLink(outside, dependents_.roots[1] + "/" + std::to_string(kUser) + "/00000000-0000-4000-8000-0000000000e2");
  // The user and id parts are right, but the path lies under neither storage root.
  const std::string foreign = top_.file("elsewhere/" + std::to_string(kUser) + "/00000000-0000-4000-8000-0000000000e3");
  helper_test::makeFolder(top_.file("elsewhere"));
  helper_test::makeFolder(top_.file("elsewhere/" + std::to_string(kUser)));
  helper_test::makeFolder(foreign);
  const std::string otherUser = dependents_.roots[1] + "/" + std::to_string(kUser + 1);
  helper_test::makeFolder(otherUser, 0711);
  helper_test::makeFolder(otherUser + "/00000000-0000-4000-8000-0000000000e4");
  // Entries 1 and 3 are looked at again below. The path with ".." leads to the same folder as
  // entry 3 but begins with the right user's folder, so comparing the beginning alone would let it
  // through.
  dependents_.folders = {extraction,
                         dependents_.roots[1] + "/" + std::to_string(kUser) + "/00000000-0000-4000-8000-0000000000e2",
                         foreign,
                         otherUser + "/00000000-0000-4000-8000-0000000000e4",
                         dependents_.roots[1] + "/" + std::to_string(kUser) + "/../" + std::to_string(kUser + 1) +
                             "/00000000-0000-4000-8000-0000000000e4",
                         catalog};
  const std::string outsideBefore = helper_test::snapshot(outside);
  // Measured before the deletion and from the three folders that may go, so a refused path that
  // was counted would change the sum.
  const uint64_t expected = allocatedBelow(jobFolder(id)) + allocatedBelow(catalog) + allocatedBelow(extraction);
  // The files written above hold 25,000 bytes in all; this keeps the comparison from passing on
  // sums near zero.
  ASSERT_GT(expected, 15'000u);

  auto deleted = scans_->deleteScan(id, kUser, dependents_);
  // Paths that are refused are left out and do not make the deletion fail.
  ASSERT_TRUE(deleted.ok()) << deleted.error().text();
  EXPECT_EQ(deleted.value(), expected);
  for (const std::string& gone : {jobFolder(id), catalog, extraction}) EXPECT_FALSE(helper_test::exists(gone)) << gone;
  for (const std::string& kept : {dependents_.folders[1], foreign, dependents_.folders[3]})
    EXPECT_TRUE(helper_test::exists(kept)) << kept;
  EXPECT_EQ(helper_test::snapshot(outside), outsideBefore);
  EXPECT_EQ(scans_->status(id, kUser).errorCode, "job_not_found");
  // Exactly one line, with the same number of bytes as the result.
  EXPECT_EQ(scanLog_.messages(), std::vector<std::string>{"Deleted scan " + id + " freed=" + std::to_string(expected)});
  // Gone for good: a second deletion finds nothing.
  EXPECT_TRUE(scans_->deleteScan(id, kUser, dependents_).error().is(HelperFailure::scanJobNotFound));
}

// Calls the coordinator again from inside the deletion. This also shows that it holds no lock over
// storage() that these calls need, since they run on the same thread and would otherwise block.
TEST_F(ScanDeletion, WhileItsStorageIsGatheredTheScanIsNoLongerOffered) {
  const std::string id = completedJob(1, "[" + groupJson(1) + "]");
  ASSERT_TRUE(scans_->completedArtifacts(id, 1, kUser).ok());
  bool asked = false;
  dependents_.whileAsked = [&] {
    asked = true;
    // While the deletion is under way the scan is an invalid source; once it is done, the job is
    // not found.
    EXPECT_TRUE(scans_->completedArtifacts(id, 1, kUser).error().kind == HelperFailure::extractionSourceInvalid);
    EXPECT_FALSE(scans_->groupPage(id, 0, kUser).ok());
    EXPECT_TRUE(scans_->deleteScan(id, kUser, dependents_).error().is(HelperFailure::scanAlreadyRunning));
  };
  ASSERT_TRUE(scans_->deleteScan(id, kUser, dependents_).ok());
  // Without this the expectations inside the hook could pass by not having run.
  EXPECT_TRUE(asked);
  EXPECT_TRUE(scans_->completedArtifacts(id, 1, kUser).error().kind == HelperFailure::scanJobNotFound);
}

TEST_F(ScanDeletion, AJobFolderReplacedByALinkIsLeftAlone) {
  const std::string id = completedJob(0, "[]");
  // Makes the coordinator load the job while its folder is still a real one.
  ASSERT_EQ(scans_->status(id, kUser).state, "completed");
  // The status's journal line reaches the folder before the folder is swapped for a link.
  ASSERT_TRUE(helper_protocol::ThreadJournalWriter::shared()->flush(std::chrono::seconds(30)));
  const std::string moved = top_.file("moved");
  ASSERT_EQ(::rename(jobFolder(id).c_str(), moved.c_str()), 0);
  helper_test::makeLink(moved, jobFolder(id));
  const std::string before = helper_test::snapshot(moved);
  auto deleted = scans_->deleteScan(id, kUser, dependents_);
  ASSERT_TRUE(deleted.ok());
  // The deletion succeeds but frees nothing, because the path no longer leads to a folder of its
  // own.
  EXPECT_EQ(deleted.value(), 0u);
  // The link itself stays too, and its target is unchanged below.
  EXPECT_TRUE(S_ISLNK(helper_test::statOf(jobFolder(id)).st_mode));
  EXPECT_EQ(helper_test::snapshot(moved), before);
}

// Places one link to a system folder and one to a system file in the trees to be deleted.
TEST_F(ScanDeletion, ALinkToEtcInsideIsRemovedAndEtcIsUntouched) {
  const std::string id = completedJob(0, "[]");
  const std::string extraction = dependentFolder(1, "00000000-0000-4000-8000-0000000000e1");
  helper_test::makeLink("/etc", extraction + "/etc");
  helper_test::makeLink("/etc/passwd", jobFolder(id) + "/passwd");
  dependents_.folders = {extraction};
  ASSERT_EQ(scans_->status(id, kUser).state, "completed");
  // The status's journal line is written by the journal's thread: it must reach the folder
  // before its allocated bytes are counted, or the deletion counts a block more.
  ASSERT_TRUE(helper_protocol::ThreadJournalWriter::shared()->flush(std::chrono::seconds(30)));
  const auto etcEntries = test_support::list_dir("/etc");
  const auto passwd = helper_test::statOf("/etc/passwd");
  const uint64_t expected = allocatedBelow(jobFolder(id)) + allocatedBelow(extraction);
  // In a child whose /etc is read-only, so that a fault could not change the machine's.
  auto remove = [&] {
    auto deleted = scans_->deleteScan(id, kUser, dependents_);
    return deleted.ok() && deleted.value() == expected ? 0 : 1;
  };
  const int status = helper_test::runWithReadOnlyEtc(remove);
  // -1 stands for a child that could not be run that way; the deletion then takes place in this
  // process. After a run in the child the folders are gone here as well, since both see the same
  // files.
  EXPECT_EQ(status == -1 ? remove() : status, 0);
  EXPECT_FALSE(helper_test::exists(extraction));
  EXPECT_FALSE(helper_test::exists(jobFolder(id)));
  EXPECT_EQ(test_support::list_dir("/etc"), etcEntries);
  EXPECT_EQ(helper_test::statOf("/etc/passwd").st_size, passwd.st_size);
}

}  // namespace physical_scan_cases
}  // namespace
}  // namespace helper
