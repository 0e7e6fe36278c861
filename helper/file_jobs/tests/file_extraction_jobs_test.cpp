// File extractions run by the helper, with the engine stand-in writing the "files" tree and the
// batch report: the argument lists of the three subcommands, the ends of a run and what each
// leaves (a folder handed over whole, or no folder), the duplicate test by catalog and the
// status replies. Everything runs as the test's own user, who stands in for root as the
// storage owner.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "helper/file_jobs/file_extraction_jobs.h"
#include "platform/logger.h"
#include "platform/power.h"
#include "support/standin.h"
#include "support/tree.h"

namespace {
namespace file_extraction_jobs_cases {

using helper::HelperFailure;
using helper_protocol::HelperCarveExtractionStartRequest;
using helper_protocol::HelperFileExtractionJobRequest;
using helper_protocol::HelperFileExtractionStartRequest;
using helper_protocol::HelperFileExtractionStatusResponse;
using helper_test::eventually;
using helper_test::StandInEngine;
using test_support::read_file;
using test_support::ScratchDir;

// The two catalog ids differ only in their last group, so a comparison of the beginning alone
// would mix them up.
const std::string catalogId = "11111111-2222-4333-8444-555555555555";
const std::string otherCatalogId = "11111111-2222-4333-8444-666666666666";
const std::string carveId = "77777777-2222-4333-8444-555555555555";

// Makes a report whose failures list has as many texts as asked for: batchReport(2, 1, 2) lists
// "file 0 failed" and "file 1 failed". Counts are written as given, even impossible ones such as 5
// of 4 or -1, because the tests need reports that must be refused.
std::string batchReport(int64_t extracted, int64_t passed, int failures = 0, int schema = 1) {
  std::string list;
  // The comma goes before every entry but the first, so the list stays valid JSON for 0, 1 or more
  // failures.
  for (int k = 0; k < failures; ++k) list += std::string(k ? "," : "") + "\"file " + std::to_string(k) + " failed\"";
  return "{\"schema_version\":" + std::to_string(schema) + ",\"extracted\":" + std::to_string(extracted) +
         ",\"passed_validation\":" + std::to_string(passed) + ",\"failures\":[" + list + "],\"files\":[]}";
}

// One scenario line for any subcommand.
std::string step(std::initializer_list<std::string> fields) {
  // Fields are separated by tabs and the line ends in a newline, so steps can be joined with +.
  // For example, step({"exit", "2"}) gives "*", "exit" and "2" with tabs between them.
  std::string line = "*";
  for (const auto& f : fields) line += "\t" + f;
  return line + "\n";
}

class FileExtractionJobsTest : public ::testing::Test {
 protected:
  FileExtractionJobsTest() : engine_("") {
    // Mode 0755 leaves writing to the owner alone, who is the test's user and also the storage
    // owner.
    std::filesystem::permissions(scratch_.path(), std::filesystem::perms(0755));
    device_.identitySha256 = std::string(64, 'e');
    device_.deviceIdentifier = "loop-test";
    device_.rawDevicePath = "/dev/loop-test";
    // 1 << 20 is 1048576, the number the argument test expects after "--device-size".
    device_.sizeBytes = 1 << 20;
    device_.logicalSectorSizeBytes = 512;
    // A duplicate, so that trusted_ owns a descriptor of its own: a test can replace it, which
    // closes it, while engine_ keeps the original open for another dup.
    trusted_.descriptor = platform::UniqueFd(::dup(engine_.descriptor()));
    trusted_.path = engine_.path();
    // The base folder is only named here, not created; the unsafe storage test relies on that to
    // put a link in its place.
    extractions_ = std::make_shared<helper::FileExtractionCoordinator>(
        helper::FileJobSettings{scratch_.file("extractions"), me_, {supervisor_, guard_}}, logger_);
    // Nothing is written at these paths. The tests use them as text that must turn up in the
    // engine's arguments.
    catalog_ = {helper_protocol::HelperFileCatalogStartRequest::make(device_.identitySha256, 1 << 20, 512, true, false),
                "/var/tmp/com.dovrin.catalogs/0/" + catalogId + "/catalog.json", "/var/tmp/com.dovrin.catalogs/0/" + catalogId};
    carve_ = {helper_protocol::HelperFileCarveStartRequest::make(device_.identitySha256, 1 << 20, 512, std::nullopt, true,
                                                                 false),
              "/var/tmp/com.dovrin.carves/0/" + carveId + "/carve.json", "/var/tmp/com.dovrin.carves/0/" + carveId};
  }

  // Without `frames` the files are copied; with it, frames are sampled. The ids are passed on in
  // the order given.
  HelperFileExtractionStartRequest request(std::vector<int64_t> ids, std::optional<int64_t> frames = std::nullopt,
                                           const std::string& catalog = catalogId) const {
    return HelperFileExtractionStartRequest::make(catalog, std::move(ids), true, frames);
  }

  // Each request goes with the same catalog document and device, even one that names
  // otherCatalogId. Where two starts are treated differently, the cause is therefore the request
  // or the owner. The copy keeps catalog_ unchanged for the next start.
  helper::HelperOutcome<HelperFileExtractionStatusResponse> start(const HelperFileExtractionStartRequest& r,
                                                                  uint32_t owner = ::getuid()) {
    auto catalog = catalog_;
    return extractions_->start(r, owner, catalog, device_, trusted_);
  }

  // Runs to its end; the final status.
  HelperFileExtractionStatusResponse run(const std::string& scenario, const HelperFileExtractionStartRequest& r) {
    engine_.setScenario(scenario);
    auto started = start(r);
    EXPECT_TRUE(started.ok()) << (started.ok() ? "" : started.error().text());
    // A start that was refused has no id to ask for. The empty reply lets the caller's own checks
    // fail rather than read a missing value.
    if (!started.ok()) return {};
    // The status needs both ids: the catalog's from the request and the extraction's from the
    // start's reply.
    const auto query = HelperFileExtractionJobRequest::make(r.catalogId, started.value().extractionId);
    // The 268 MB report case takes over 10 s on a loaded machine under the sanitizers; the wait
    // only bounds a hang.
    EXPECT_TRUE(eventually([&] { return !extractions_->hasActiveWork(); }, std::chrono::seconds(90)));
    // With no job active any more, the job has been marked completed or failed, so this reply is
    // the final one. A failed job's folder may still be on its way out.
    return extractions_->status(query, me_);
  }

  // Follows the layout base / owner / id of a job folder, for jobs of the test's own user only.
  std::string folder(const std::string& id) const {
    return scratch_.file("extractions/" + std::to_string(me_) + "/" + id);
  }

  // Comes first because the constructor uses it for the storage settings.
  const uint32_t me_ = ::getuid();
  // Declared before the engine and the coordinator, so the folder outlives both.
  ScratchDir scratch_;
  StandInEngine engine_;
  // The guard below is built on this object, and the coordinator on the guard and the supervisor,
  // so the three stand in this order.
  platform::TestPowerAssertions power_;
  helper::EngineSleepGuard guard_{power_};
  helper::Supervisor supervisor_;
  platform::RecordingLogger logger_;
  helper::EnginePreflight::EngineDevice device_;
  helper::TrustedEngine trusted_;
  helper::CompletedFileCatalog catalog_;
  helper::CompletedFileCarve carve_;
  // Made last, so gone first: a run that ends later finds no coordinator and does nothing.
  std::shared_ptr<helper::FileExtractionCoordinator> extractions_;
};

TEST_F(FileExtractionJobsTest, ArgumentsOfEachSubcommand) {
  const std::string args = scratch_.file("args");
  // The run waits for `gate`, so that the start's reply is built while it still runs.
  const std::string gate = scratch_.file("gate");
  // The engine first writes down its arguments, then waits, then reports 2 of 2 files, which fits
  // the two ids of every case. Without an exit step the run ends with 0.
  const std::string scenario =
      step({"args", args}) + step({"wait-for", gate}) + step({"write", "--report", batchReport(2, 2)});
  // This part is the same for all four cases and follows the subcommand directly.
  const std::string device = "/dev/loop-test\n--device-size\n1048576\n--sector-size\n512\n--acknowledge-source-unmounted\n";
  struct Case {
    std::string name;
    bool carved;
    std::optional<int64_t> frames;
    std::vector<int64_t> ids;
    std::string subcommand;
    std::string tail;  // after "--format", "text"
  };
  // Two choices are crossed. Frames or none decides the subcommand for catalogued files, and
  // "sample-prores-frames" serves both sources. The source decides the id flag. The last case
  // gives 9 before 4, so sorting the ids would show.
  const std::vector<Case> cases = {
      {"catalogued files", false, std::nullopt, {7, 12}, "extract-file", "--file-id\n7\n12\n"},
      {"frames of catalogued files", false, 3, {7, 12}, "sample-prores-frames", "--frames\n3\n--file-id\n7\n12\n"},
      {"carved files", true, std::nullopt, {4, 9}, "extract-carved", "--carve-id\n4\n9\n"},
      {"frames of carved files, in the request's order", true, 9, {9, 4}, "sample-prores-frames",
       "--frames\n9\n--carve-id\n9\n4\n"},
  };
  // The gate file is removed at the start of each round: the one left from the round before would
  // let the engine run through at once, and the reply could then find the job already ended.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(gate.c_str());
    engine_.setScenario(scenario);
    auto started = c.carved ? extractions_->startCarved(HelperCarveExtractionStartRequest::make(carveId, c.ids, true, c.frames),
                                                        me_, carve_, device_, trusted_)
                            : start(request(c.ids, c.frames));
    ASSERT_TRUE(started.ok()) << started.error().text();
    const auto& first = started.value();
    EXPECT_EQ(first.state, "running");
    EXPECT_EQ(first.phase, c.frames ? "sampling_frames" : "copying_files");
    // The reply has one field for both sources, so a carved extraction carries its carve's id
    // there.
    EXPECT_EQ(first.catalogId, c.carved ? carveId : catalogId);
    EXPECT_EQ(first.requestedCount, 2);
    // Lets the engine go on to its report; the argument file is compared only after the run has
    // ended.
    ScratchDir::write_at(gate, "");
    ASSERT_TRUE(eventually([&] { return !extractions_->hasActiveWork(); }));
    const std::string job = folder(first.extractionId);
    const std::string document = c.carved ? "--carve-report\n" + carve_.report : "--catalog\n" + catalog_.catalog;
    // The file holds one argument per line, beginning with the engine's path. The output tree and
    // the report both lie in the job folder, as "files" and "extraction.json", so the expected
    // text needs the id from the start's reply.
    EXPECT_EQ(read_file(args), engine_.path() + "\n" + c.subcommand + "\n" + device + document + "\n--output-root\n" +
                                   job + "/files\n--report\n" + job + "/extraction.json\n--format\ntext\n" + c.tail);
    const auto done = extractions_->status(HelperFileExtractionJobRequest::make(first.catalogId, first.extractionId), me_);
    EXPECT_EQ(done.state, "completed") << done.errorCode.value_or("");
  }
}

TEST_F(FileExtractionJobsTest, EndsOfARun) {
  struct Case {
    std::string name;
    std::string scenario;
    std::optional<std::string> code;  // nothing: completed
    // The counts stay 0 in the rows that fail, where they are not compared.
    int64_t extracted = 0, passed = 0, failures = 0;
  };
  // A valid report one byte over the limit: "x" texts joined by commas (4 bytes each, one
  // comma fewer), the rest made up by spaces before the closing brace.
  const std::string bigHead = "{\"schema_version\":1,\"extracted\":0,\"passed_validation\":0,\"failures\":[";
  // The whole text is the head, the items and the tail. Of the limit plus one byte, the head and
  // the two closing brackets are taken off, and one is added for the comma the last item lacks.
  // With the head's 68 bytes and a limit of 268,435,456 this leaves 268,435,388.
  const uint64_t bigBody = helper::maximumBatchReportBytes + 1 - bigHead.size() - 2 + 1;
  // 268,435,388 / 4 gives 67,108,847 items with nothing left over, so no spaces are needed here.
  // They take up to 3 bytes if the head or the limit changes, and the total stays one byte over.
  const uint64_t items = bigBody / 4;
  const std::string bigTail = "]" + std::string(bigBody % 4, ' ') + "}";
  // Exit codes 0 and 1 both lead to the report, and a good one completes the job even with
  // failures listed. Any other end shown, exit 2 or a signal, fails the job although its report is
  // valid. The later rows exit with 0 and fail on the report or the tree. In the link rows the
  // report's content is good, so the link alone is the cause.
  const std::vector<Case> cases = {
      {"exit 0 with a nested tree",
       step({"put", "--output-root", "file", "DCIM/100REEL/A001.MOV", "clip"}) +
           step({"put", "--output-root", "file", "deleted/A002.MOV", "clip"}) +
           step({"write", "--report", batchReport(4, 3)}),
       std::nullopt, 4, 3, 0},
      {"exit 1 with two failures", step({"write", "--report", batchReport(2, 1, 2)}) + step({"exit", "1"}), std::nullopt,
       2, 1, 2},
      {"exit 1 with no report", step({"exit", "1"}), "file_extraction_report_invalid"},
      {"exit 2 with a valid report", step({"write", "--report", batchReport(4, 4)}) + step({"exit", "2"}),
       "file_extraction_failed"},
      {"killed", step({"write", "--report", batchReport(4, 4)}) + step({"signal", "9"}), "file_extraction_failed"},
      {"extracted 5 of 4", step({"write", "--report", batchReport(5, 0)}), "file_extraction_report_invalid"},
      {"passed 3 of 2", step({"write", "--report", batchReport(2, 3)}), "file_extraction_report_invalid"},
      {"a negative count", step({"write", "--report", batchReport(-1, -1)}), "file_extraction_report_invalid"},
      {"schema 2", step({"write", "--report", batchReport(1, 1, 0, 2)}), "file_extraction_report_invalid"},
      {"a failure that is not a text",
       step({"write", "--report", "{\"schema_version\":1,\"extracted\":1,\"passed_validation\":1,\"failures\":[3]}"}),
       "file_extraction_report_invalid"},
      {"no failures list",
       step({"write", "--report", "{\"schema_version\":1,\"extracted\":1,\"passed_validation\":1}"}),
       "file_extraction_report_invalid"},
      {"a link as the report", step({"put", "--output-root", "file", "r.json", batchReport(1, 1)}) +
                                   step({"link", "--report", "files/r.json"}),
       "file_extraction_report_invalid"},
      {"268,435,457 bytes", step({"stream", "--report", bigHead, "\"x\"", std::to_string(items), bigTail}),
       "file_extraction_report_invalid"},
      {"a link inside files", step({"put", "--output-root", "link", "DCIM/escape", "/etc"}) +
                                  step({"write", "--report", batchReport(1, 1)}),
       "file_extraction_report_invalid"},
      {"a FIFO inside files", step({"put", "--output-root", "fifo", "DCIM/pipe"}) +
                                  step({"write", "--report", batchReport(1, 1)}),
       "file_extraction_report_invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Four ids are requested each time, so a report of 4 is the most that can be accepted and 5 is
    // one too many.
    const auto done = run(c.scenario, request({1, 2, 3, 4}));
    const std::string job = folder(done.extractionId);
    // For a completed job both sides are empty, which compares equal.
    EXPECT_EQ(done.errorCode, c.code);
    EXPECT_EQ(done.requestedCount, 4);
    EXPECT_EQ(done.catalogId, catalogId);
    if (!c.code) {
      EXPECT_EQ(done.state, "completed");
      EXPECT_EQ(done.phase, "completed");
      EXPECT_EQ(done.extractedCount, c.extracted);
      EXPECT_EQ(done.passedValidationCount, c.passed);
      EXPECT_EQ(done.failureCount, c.failures);
      EXPECT_TRUE(done.artifactReady);
      EXPECT_EQ(done.artifactDirectory, job);
      // The mask 07777 keeps the set-id and sticky bits in the comparison as well, so none of them
      // may be left on. Folders end as 0500 and files as 0400: readable by the owner and writable
      // by nobody.
      EXPECT_EQ(helper_test::statOf(job).st_mode & 07777, 0500u);
      EXPECT_EQ(helper_test::statOf(job + "/files").st_mode & 07777, 0500u);
      EXPECT_EQ(helper_test::statOf(job + "/extraction.json").st_mode & 07777, 0400u);
      EXPECT_EQ(helper_test::statOf(job + "/engine.log").st_mode & 07777, 0400u);
    } else {
      EXPECT_EQ(done.state, "failed");
      EXPECT_EQ(done.phase, "failed");
      // The counts of a refused report do not reach the reply: "extracted 5 of 4" still shows 0.
      EXPECT_EQ(done.extractedCount, 0);
      EXPECT_FALSE(done.artifactReady);
      EXPECT_FALSE(done.artifactDirectory);
      // The folder goes once the job is marked failed, on the run's end thread.
      EXPECT_TRUE(eventually([&] { return !helper_test::exists(job); })) << "the failed job's folder stays";
    }
  }
  // The logger is shared by all the rows, so this holds for every removal above: none of them left
  // anything to report.
  EXPECT_TRUE(logger_.lines().empty());
}

TEST_F(FileExtractionJobsTest, AWholeTreeOf4096FilesIsHandedOver) {
  // The ids run from 0 to 4095, and the two folders take 2048 files each, one of them three levels
  // deep below DCIM.
  std::vector<int64_t> ids(4096);
  for (size_t k = 0; k < ids.size(); ++k) ids[k] = static_cast<int64_t>(k);
  const auto done = run(step({"put", "--output-root", "files", "DCIM/100REEL", "2048"}) +
                            step({"put", "--output-root", "files", "DCIM/101REEL/deep/deeper", "2048"}) +
                            step({"write", "--report", batchReport(4096, 4096)}),
                        request(ids));
  ASSERT_EQ(done.state, "completed") << done.errorCode.value_or("");
  EXPECT_EQ(done.requestedCount, 4096);
  size_t files = 0;
  // The walk goes through everything below the job folder but not the folder itself. It also
  // proves that the owner can still enter the 0500 folders.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(done.artifactDirectory.value())) {
    const auto st = helper_test::statOf(entry.path().string());
    EXPECT_EQ(st.st_uid, me_);
    if (S_ISDIR(st.st_mode)) {
      EXPECT_EQ(st.st_mode & 07777, 0500u) << entry.path();
    } else {
      // Anything that is neither a folder nor a plain file would stop the test here.
      ASSERT_TRUE(S_ISREG(st.st_mode)) << entry.path();
      EXPECT_EQ(st.st_mode & 07777, 0400u) << entry.path();
      ++files;
    }
  }
  EXPECT_EQ(files, 4096u + 2);  // and extraction.json and engine.log
  // In this tree a file's content is its own name, so one read from the deepest folder shows that
  // the content came through too.
  EXPECT_EQ(read_file(*done.artifactDirectory + "/files/DCIM/101REEL/deep/deeper/file-7.bin"), "file-7.bin");
}

TEST_F(FileExtractionJobsTest, OneExtractionOfACatalogAtATime) {
  const std::string gate = scratch_.file("gate");
  // All three runs started below wait for this one gate, so they are certain to overlap.
  engine_.setScenario(step({"wait-for", gate}) + step({"write", "--report", batchReport(1, 1)}));
  auto first = start(request({1}));
  ASSERT_TRUE(first.ok()) << first.error().text();
  EXPECT_TRUE(extractions_->hasActiveWork());
  // Asks for another file id than the first and is still refused: the test compares owner and
  // catalog, not the files wanted.
  auto second = start(request({2}));
  ASSERT_FALSE(second.ok());
  EXPECT_TRUE(second.error().is(HelperFailure::extractionAlreadyRunning));
  // Another catalog's extraction goes ahead, and so does another user's of the same catalog.
  auto other = start(request({2}, std::nullopt, otherCatalogId));
  EXPECT_TRUE(other.ok()) << other.error().text();
  // Only the start matters here; how the run of the other user ends is not checked.
  auto foreign = start(request({2}), me_ + 1);
  EXPECT_TRUE(foreign.ok()) << foreign.error().text();
  ScratchDir::write_at(gate, "");
  ASSERT_TRUE(eventually([&] { return !extractions_->hasActiveWork(); }));
  // Once the first has ended, a new one of the catalog starts.
  engine_.setScenario(step({"exit", "2"}));
  auto third = start(request({1}));
  ASSERT_TRUE(third.ok());
  // A job that has ended stays in the table, so the new one must have an id of its own.
  EXPECT_NE(third.value().extractionId, first.value().extractionId);
  // Waits for the run, so that the engine does not outlast the test's scratch folder.
  EXPECT_TRUE(eventually([&] { return !extractions_->hasActiveWork(); }));
}

TEST_F(FileExtractionJobsTest, StatusIsTheOwnersJobOfThatCatalog) {
  const auto done = run(step({"write", "--report", batchReport(1, 1)}), request({5}));
  ASSERT_EQ(done.state, "completed");
  const std::string id = done.extractionId;
  struct Case {
    std::string name;
    std::string catalog;
    std::string extraction;
    uint32_t owner;
    bool found;
  };
  // Each refused row changes one thing from the first: the catalog, the user or the extraction id.
  // All three must match for a job to be found.
  const std::vector<Case> cases = {
      {"its own", catalogId, id, me_, true},
      {"another catalog id", otherCatalogId, id, me_, false},
      {"another user", catalogId, id, me_ + 1, false},
      {"an unknown id", catalogId, "99999999-2222-4333-8444-555555555555", me_, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto status = extractions_->status(HelperFileExtractionJobRequest::make(c.catalog, c.extraction), c.owner);
    // Whole replies are compared. What another user gets is the plain "not found" made from the
    // ids asked for, the same as for an id that does not exist, so the reply does not reveal the
    // job.
    EXPECT_EQ(status, c.found ? done : HelperFileExtractionStatusResponse::notFound(c.catalog, c.extraction));
  }
  // A carved extraction answers to its carve's id.
  engine_.setScenario(step({"write", "--report", batchReport(1, 0)}));
  // The report says 1 extracted and 0 passed. A file that fails validation does not fail the job.
  auto carved = extractions_->startCarved(HelperCarveExtractionStartRequest::make(carveId, {3}, true, std::nullopt), me_,
                                          carve_, device_, trusted_);
  ASSERT_TRUE(carved.ok());
  ASSERT_TRUE(eventually([&] { return !extractions_->hasActiveWork(); }));
  const auto status =
      extractions_->status(HelperFileExtractionJobRequest::make(carveId, carved.value().extractionId), me_);
  EXPECT_EQ(status.state, "completed");
  EXPECT_EQ(status.catalogId, carveId);
  EXPECT_EQ(status.passedValidationCount, 0);
}

// The launch fails inside start, after the job folder has been made and the job registered. Both
// must be undone for the catalog: the folder removed, and the job no longer counted as preparing
// or running.
TEST_F(FileExtractionJobsTest, AFailedLaunchFailsTheJobAndRemovesItsFolder) {
  // A descriptor of something that cannot be executed.
  trusted_.descriptor = platform::UniqueFd(::open(scratch_.write("not-a-program", "text").c_str(), O_RDONLY | O_CLOEXEC));
  // No scenario is needed, since the engine never runs.
  auto started = start(request({1}));
  ASSERT_FALSE(started.ok());
  // Checked without waiting: the job has been marked failed by the time start returns.
  EXPECT_FALSE(extractions_->hasActiveWork());
  const auto owner = scratch_.file("extractions/" + std::to_string(me_));
  // The folder of the owner remains and only the job's folder in it goes, so it must exist and be
  // empty.
  EXPECT_TRUE(std::filesystem::is_empty(owner)) << "the failed job's folder stays";
  // The catalog is free again.
  trusted_.descriptor = platform::UniqueFd(::dup(engine_.descriptor()));
  engine_.setScenario(step({"exit", "2"}));
  // The same owner and catalog as the failed job, so a job left as preparing would refuse this
  // start. The engine's exit 2 does not matter to it.
  EXPECT_TRUE(start(request({1})).ok());
  EXPECT_TRUE(eventually([&] { return !extractions_->hasActiveWork(); }));
}

TEST_F(FileExtractionJobsTest, AFolderThatCannotBeRemovedWhollyIsLogged) {
  // A file system mounted inside the job folder stops the removal at its mount point.
  const std::string gate = scratch_.file("gate");
  // A count of 0 makes the folder "mnt" without files in it. The gate then holds the engine until
  // the mount is in place, and exit 2 fails the job, which starts the removal.
  engine_.setScenario(step({"put", "--output-root", "files", "mnt", "0"}) + step({"wait-for", gate}) +
                      step({"exit", "2"}));
  auto started = start(request({1}));
  ASSERT_TRUE(started.ok()) << started.error().text();
  const std::string job = folder(started.value().extractionId);
  // The folder is made by the engine while it runs, so it may not be there yet when start returns.
  ASSERT_TRUE(eventually([&] { return helper_test::exists(job + "/files/mnt"); }));
  {
    // The braces set how long the mount lasts: it must cover the removal and be gone before the
    // scratch folder is cleared.
    helper_test::TmpfsMount mount(job + "/files/mnt");
    // Without the right to mount, the engine is still let go and waited for, so that skipping
    // leaves no run behind.
    if (!mount.mounted()) {
      ScratchDir::write_at(gate, "");
      EXPECT_TRUE(eventually([&] { return !extractions_->hasActiveWork(); }));
      GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    ScratchDir::write_at(gate, "");
    // The job is marked failed first and its folder removed after: the mount stays until the
    // removal has said how it went.
    ASSERT_TRUE(eventually([&] { return !logger_.lines().empty(); }));
  }
  const auto done =
      extractions_->status(HelperFileExtractionJobRequest::make(catalogId, started.value().extractionId), me_);
  EXPECT_EQ(done.state, "failed");
  EXPECT_EQ(done.errorCode, "file_extraction_failed");
  // Exactly one line is expected, however many entries the removal could not take away.
  EXPECT_EQ(logger_.lines(), (std::vector<platform::RecordingLogger::Line>{
                                 {platform::LogLevel::error, "privileged-helper",
                                  "A failed file extraction could not be removed completely"}}));
  // What the removal left is only the mount point's way down.
  EXPECT_FALSE(helper_test::exists(job + "/engine.log"));
}

// A link stands where the base folder should be, and it leads to a real, empty folder. Following
// it would work, so only a check for links can refuse the start.
TEST_F(FileExtractionJobsTest, UnsafeStorageRefusesBeforeAnyJob) {
  const std::string root = scratch_.file("extractions");
  std::filesystem::create_directory(scratch_.file("target"));
  std::filesystem::create_symlink(scratch_.file("target"), root);
  auto started = start(request({1}));
  ASSERT_FALSE(started.ok());
  EXPECT_TRUE(started.error().is(HelperFailure::catalogStorageInvalid)) << started.error().text();
  // The refusal comes before the job is registered, so nothing is left that could count as work.
  EXPECT_FALSE(extractions_->hasActiveWork());
  // An empty target shows that no owner or job folder was made through the link before the
  // refusal.
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.file("target")));
}

}  // namespace file_extraction_jobs_cases
}  // namespace
