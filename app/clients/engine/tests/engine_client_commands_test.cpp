// The command operations over the engine stand-in: what reaches the engine, how its output is
// decoded, and every failure shape; the diagnosis report read from a job's record.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/tests/long_diagnosis.h"
#include "app/clients/engine/tests/run_samples.h"
#include "app/clients/engine/tests/samples.h"
#include "app/tests/support/gz_file.h"
#include "app/clients/engine/tests/client_tests.h"
#include "build_paths.h"
#include "common/sha256.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"

namespace {
namespace engine_client_commands_cases {

namespace fs = std::filesystem;
using app::EngineClient;
using app::EngineCommand;
using Case = app::EngineClientError::Case;
using namespace app::engine_commands;
using namespace std::chrono_literals;

using app_test::bundleOf;
using app_test::describe;
using app_test::onWorker;
using app_test::readBytes;
using app_test::writeBytes;

// TEXT as one field of a stand-in's scenario line.
std::string field(const std::string& text) { return app_test::scenarioField(text); }

struct Fixture {
  test_support::ScratchDir scratch;
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b");
  std::optional<std::string> installed = "5.1";
  EngineClient client{bundleOf(bundle), EngineClient::defaultRuntimeStatus, [this] { return installed; }};
  fs::path argsFile = scratch.path() / "args.txt";

  // The arguments of the last run, without the program's path.
  std::vector<std::string> lastArguments() const { return app_test::recordedArguments(argsFile); }
};

TEST(EngineClientCommandsTest, DecodesEveryReportAndPassesTheCommandLine) {
  Fixture f;
  const std::string args = "*\targs\t" + f.argsFile.string() + "\n";
  f.bundle.scenario(args + "physical-devices\tprint-out\t" + field(app_test::kInventory) + "\n" +
                    "physical-device-preflight\tprint-out\t" + field(app_test::kPreflight) + "\n" +
                    "local-job-status\tprint-out\t" + field(app_test::kJobStatus) + "\n" +
                    "profile-reference-audio\tprint-out\t" + field(app_test::kAudioProfile) + "\n" +
                    "execute-extraction\tprint-out\t" + field(app_test::kExtractionRun) + "\n" +
                    "execute-sdk-validation\tprint-out\t" + field(app_test::kSdkValidationRun) + "\n" +
                    "render-watermarked-preview\tprint-out\t" + field(app_test::kPreview) + "\n");
  auto& client = f.client;
  {
    const auto devices = onWorker([&] { return client.physicalDevices(); });
    ASSERT_TRUE(devices.ok()) << describe(devices.error());
    EXPECT_EQ(devices->devices.size(), 1u);
    EXPECT_EQ(f.lastArguments(), (std::vector<std::string>{"physical-devices", "--format", "json"}));
  }
  EXPECT_TRUE(onWorker([&] { return client.preflightPhysicalDevice("AA00"); }).ok());
  EXPECT_EQ(f.lastArguments()[1], "AA00");
  {
    const auto status = onWorker([&] { return client.status(f.scratch.path() / "jobs" / "j1"); });
    ASSERT_TRUE(status.ok()) << describe(status.error());
    EXPECT_EQ(status->id(), "j1");
  }
  EXPECT_TRUE(onWorker([&] { return client.profileReferenceAudio("/clip.braw"); }).ok());
  {
    ExecuteExtraction command{"/card.img", "/d.json", f.scratch.path(), 2, app::JobSourceKind::regularFile,
                              {"job", "extract", "frames"}, std::string(64, 'a'), 10, std::string(64, 'b')};
    const auto extracted = onWorker([&] { return client.extractGroup(command); });
    ASSERT_TRUE(extracted.ok()) << describe(extracted.error());
    EXPECT_EQ(f.lastArguments(), EngineCommand(command).arguments());
  }
  // The validator of the installed SDK, its digest and version; the newest without one.
  const auto descriptor = onWorker([&] { return client.descriptor(); });
  ASSERT_TRUE(descriptor.ok());
  ExecuteSdkValidation validation{"/o/r.braw", "/o/r.json", {}, f.scratch.path(), {"job", "validate", "sdk"},
                                  std::string(64, 'a'), 10, std::string(64, 'b')};
  for (const auto& [installed, version] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {"5.1", "5.1"}, {"6.0", "6.0"}, {std::nullopt, "6.0"}, {"7.2", "6.0"}}) {
    f.installed = installed;
    const auto validated = onWorker([&] { return client.validateGroupWithSdk(validation); });
    ASSERT_TRUE(validated.ok()) << describe(validated.error());
    const auto& chosen = descriptor->sdkHelper(version);
    auto expected = validation;
    expected.sdkHelper = chosen.program.executable;
    expected.sdkHelperSha256 = chosen.program.sha256;
    expected.expectedSdkVersion = version;
    EXPECT_EQ(f.lastArguments(), EngineCommand(expected).arguments()) << version;
    EXPECT_EQ(f.lastArguments()[3], f.bundle.validator(version).string());
  }
  f.installed = "5.1";
  const auto previewed = onWorker([&] {
    return client.renderWatermarkedPreview(
        {"/o/r.braw", "/o/r.json", "/o/v.json", {}, f.scratch.path() / "previews" / "p", 9, 67108864});
  });
  ASSERT_TRUE(previewed.ok()) << describe(previewed.error());
  EXPECT_EQ(f.lastArguments()[4], f.bundle.validator("5.1").string());
}

TEST(EngineClientCommandsTest, FailureShapes) {
  Fixture f;
  const fs::path marker = f.scratch.path() / "ran";
  // 2,047 letters and a two-byte character: 2,049 bytes, the excerpt cuts the character.
  const std::string cut = std::string(2047, 'a') + "\xc3\xa9";
  f.bundle.scenario("*\targs\t" + marker.string() + "\n"
                    "local-job-status\tprint-out\terror: no such job\n"
                    "local-job-pause\tprint-out\t" + cut + "\n"
                    "local-job-resume\tprint-out\t{\"schema_version\": 1}\n"
                    "local-job-run\tprint-err\tlocal job is already running in process 4242\\n\n"
                    "local-job-run\texit\t2\n"
                    "physical-devices\tflood\t16777217\n");
  auto& client = f.client;
  {  // An error text with status 0: the decoder's description, "; ", the text.
    const auto status = onWorker([&] { return client.status("/jobs/j"); });
    ASSERT_TRUE(status.error().is(Case::invalidJSON)) << describe(status.error());
    const std::string& detail = status.error().clientError()->message();
    EXPECT_NE(detail.find("LocalJobStatusReport"), std::string::npos) << detail;
    EXPECT_TRUE(detail.ends_with("; error: no such job")) << detail;
  }
  {
    const auto paused = onWorker([&] { return client.pause("/jobs/j"); });
    ASSERT_TRUE(paused.error().is(Case::invalidJSON));
    EXPECT_TRUE(paused.error().clientError()->message().ends_with("; " + std::string(2047, 'a') + "\uFFFD"));
  }
  {  // A document with keys missing is no report either.
    const auto resumed = onWorker([&] { return client.resume("/jobs/j"); });
    ASSERT_TRUE(resumed.error().is(Case::invalidJSON));
    EXPECT_TRUE(resumed.error().clientError()->message().ends_with("; {\"schema_version\": 1}"));
  }
  {  // The engine's refusal reaches the caller with its text; the key is given back.
    const auto ran = onWorker([&] { return client.run("/jobs/j"); });
    ASSERT_TRUE(ran.error().is(Case::commandFailed));
    EXPECT_EQ(ran.error().clientError()->status(), 2);
    EXPECT_EQ(ran.error().clientError()->message(), "local job is already running in process 4242");
    EXPECT_FALSE(client.hasActiveRun("/jobs/j"));
  }
  EXPECT_TRUE(onWorker([&] { return client.physicalDevices(); }).error().is(Case::outputTooLarge));
  // Refused before any process: a relative or empty path.
  fs::remove(marker);
  for (const fs::path& folder : {fs::path("-x.mov"), fs::path("jobs/j"), fs::path()}) {
    const auto ran = onWorker([&] { return client.run(folder); });
    ASSERT_FALSE(ran.ok());
    ASSERT_NE(ran.error().systemError(), nullptr) << describe(ran.error());
    EXPECT_EQ(ran.error().systemError()->kind, common::ErrorKind::invalid_input);
    EXPECT_FALSE(client.hasActiveRun(folder));
  }
  EXPECT_FALSE(fs::exists(marker));
}

TEST(EngineClientCommandsTest, ASecondRunOfAJobIsRefusedWhileItsControlsPass) {
  Fixture f;
  const fs::path started = f.scratch.path() / "started";
  f.bundle.scenario("local-job-run\twrite\t--marker\tx\nlocal-job-run\tsleep\t1500\n"
                    "*\tprint-out\t" + field(app_test::kJobStatus) + "\n");
  auto& client = f.client;
  const fs::path job = f.scratch.path() / "jobs" / "j1";
  // The marker option reaches the stand-in only: the command's own list is all the engine sees.
  auto first = std::async(std::launch::async, [&] {
    return client.execute({"local-job-run", job.string(), "--marker", started.string()},
                          EngineCommand(JobControl{JobControl::Kind::run, job}).activeRunKey());
  });
  for (int attempt = 0; attempt < 400 && !fs::exists(started); ++attempt) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(client.hasActiveRun(job));
  const auto second = onWorker([&] { return client.run(f.scratch.path() / "jobs" / "x" / ".." / "j1"); });
  ASSERT_FALSE(second.ok());
  EXPECT_TRUE(second.error().is(Case::jobAlreadyRunning));
  EXPECT_TRUE(onWorker([&] { return client.status(job); }).ok());
  EXPECT_TRUE(onWorker([&] { return client.pause(job); }).ok());
  EXPECT_TRUE(onWorker([&] { return client.cancel(job); }).ok());
  EXPECT_TRUE(first.get().ok());
  EXPECT_FALSE(client.hasActiveRun(job));
  EXPECT_TRUE(onWorker([&] { return client.run(job); }).ok());
}

// The synthesis prints text naming its report; the client reads that file beneath the root.
TEST(EngineClientCommandsTest, SynthesisReadsTheReportItsLineNames) {
  Fixture f;
  const fs::path root = f.scratch.path() / "out";
  fs::create_directories(root);
  const fs::path canonicalRoot = fs::canonical(root);
  ExecuteSynthesis command{"/out/pack.bin", "/out/pack.json", "/profile.braw", root, 2, {"job", "synthesize", "braw"},
                           std::string(64, 'a'), std::string(64, 'b')};
  const fs::path report = canonicalRoot / "recovery-run-job-synthesize-braw.json";
  const auto scenario = [&](const std::string& named) {
    f.bundle.scenario("*\targs\t" + f.argsFile.string() + "\nexecute-synthesis\tprint-out\tSynthesis: 4 frames\\nReport: " +
                      named + "\\n\n");
  };
  auto& client = f.client;
  const auto synthesize = [&] { return onWorker([&] { return client.synthesizeGroupVideoOnly(command); }); };

  writeBytes(report, app_test::kSynthesisRun);
  scenario(report.string());
  {
    const auto outcome = synthesize();
    ASSERT_TRUE(outcome.ok()) << describe(outcome.error());
    EXPECT_EQ(outcome->reportPath, report);
    EXPECT_EQ(outcome->reportSha256, common::sha256_hex(app_test::kSynthesisRun));
    EXPECT_EQ(outcome->report.synthesis.videoFrames, 4);
    EXPECT_EQ(f.lastArguments(), EngineCommand(command).arguments());
    EXPECT_FALSE(client.hasActiveRun(root));
  }
  {  // A root given through a link names the same folder.
    const fs::path link = f.scratch.path() / "out-link";
    fs::create_directory_symlink(root, link);
    auto linked = command;
    linked.outputRoot = link;
    const auto outcome = onWorker([&] { return client.synthesizeGroupVideoOnly(linked); });
    ASSERT_TRUE(outcome.ok()) << describe(outcome.error());
  }
  {  // A line naming another folder: refused before anything is read.
    const fs::path elsewhere = f.scratch.path() / "elsewhere";
    fs::create_directories(elsewhere);
    writeBytes(elsewhere / report.filename(), app_test::kSynthesisRun);
    scenario((elsewhere / report.filename()).string());
    const auto outcome = synthesize();
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.error().is(Case::invalidJSON)) << describe(outcome.error());
  }
  {  // No line at all.
    f.bundle.scenario("execute-synthesis\tprint-out\tdone\\n\n");
    EXPECT_TRUE(synthesize().error().is(Case::invalidJSON));
  }
  scenario(report.string());
  {  // The named file is a link, a FIFO: refused, without waiting on the FIFO.
    fs::remove(report);
    fs::create_symlink(f.scratch.path() / "elsewhere" / report.filename(), report);
    const auto linked = synthesize();
    ASSERT_FALSE(linked.ok());
    ASSERT_NE(linked.error().systemError(), nullptr) << describe(linked.error());
    fs::remove(report);
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    const auto fifo = synthesize();
    ASSERT_NE(fifo.error().systemError(), nullptr) << describe(fifo.error());
    EXPECT_NE(fifo.error().systemError()->text().find("is not a regular file"), std::string::npos);
    fs::remove(report);
  }
  {  // A report that is not one.
    writeBytes(report, "{\"schema_version\": 1}");
    EXPECT_TRUE(synthesize().error().is(Case::invalidJSON));
  }
}

// A diagnosis record and its file.
struct Diagnosis {
  fs::path file;
  app::LocalJobResultArtifact record;
};

Diagnosis diagnosisOf(const fs::path& file, const std::string& bytes) {
  writeBytes(file, bytes);
  return {file, {file.string(), bytes.size(), common::sha256_hex(bytes), "diagnosis_report"}};
}

TEST(EngineClientCommandsTest, DiagnosisSummaryChecksTheRecordBeforeDecoding) {
  Fixture f;
  auto& client = f.client;
  const auto summary = [&](const app::LocalJobResultArtifact& record) {
    return onWorker([&] { return client.diagnosisSummary(record); });
  };
  const std::string real = app_test::gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/engine_documents/diagnosis_report.json.gz");
  ASSERT_FALSE(real.empty());
  {
    const auto read = summary(diagnosisOf(f.scratch.path() / "real.json", real).record);
    ASSERT_TRUE(read.ok()) << describe(read.error());
    EXPECT_FALSE(read->catalog.groups.empty());
  }
  {  // A long recording's report, far past 16 MiB, loads with the summary of the report without
     // its frames: its frame candidates are read, hashed and dropped as they come.
    const std::string longer = app_test::withFrameCandidates(real, 8'000);
    ASSERT_GT(longer.size(), size_t{16} << 20);
    const auto read = summary(diagnosisOf(f.scratch.path() / "long.json", longer).record);
    ASSERT_TRUE(read.ok()) << describe(read.error());
    const auto expected = app::decodeEngineDocument<app::DiagnosisReportSummary>(real);
    ASSERT_TRUE(expected.ok()) << expected.error().text();
    EXPECT_EQ(*read, *expected);
    EXPECT_EQ(read->catalog.groups.size(), 3u);
    EXPECT_EQ(read->evidence.assessment.validFrameCount, expected->evidence.assessment.validFrameCount);
  }
  {  // The limit is the ceiling the engine sets the application's jobs; one byte more in the
     // record is refused without opening, and so is a file that grew past it after the record
     // (sparse, not read).
    auto d = diagnosisOf(f.scratch.path() / "limit.json", app_test::kDiagnosis);
    d.record.sizeBytes = app::diagnosisReportLimit + 1;
    d.record.canonicalPath = (f.scratch.path() / "missing.json").string();
    EXPECT_TRUE(summary(d.record).error().is(Case::outputTooLarge));
    auto grown = diagnosisOf(f.scratch.path() / "grown.json", app_test::kDiagnosis);
    fs::resize_file(grown.file, app::diagnosisReportLimit + 1);
    EXPECT_TRUE(summary(grown.record).error().is(Case::outputTooLarge));
  }
  {  // Undecodable and changed: the change is told, not the decoding.
    auto d = diagnosisOf(f.scratch.path() / "changed.json", app_test::kDiagnosis);
    writeBytes(d.file, std::string(app_test::kDiagnosis).replace(0, 1, "["));
    EXPECT_TRUE(summary(d.record).error().is(Case::artifactHashMismatch));
    // Undecodable as recorded: the decoder's words.
    const auto bad = summary(diagnosisOf(f.scratch.path() / "bad.json", R"({"catalog": [}]})").record);
    ASSERT_TRUE(bad.error().is(Case::invalidJSON));
    EXPECT_NE(bad.error().clientError()->message().find("unbalanced brackets"), std::string::npos)
        << describe(bad.error());
  }
  {  // Grown a little: the size differs.
    auto d = diagnosisOf(f.scratch.path() / "longer.json", app_test::kDiagnosis);
    std::ofstream(d.file, std::ios::binary | std::ios::app) << " ";
    const auto read = summary(d.record);
    ASSERT_TRUE(read.error().is(Case::invalidJSON));
    EXPECT_EQ(read.error().clientError()->message(), "result size differs from the job status");
  }
  {  // The digest compared exactly: upper case is another digest.
    auto d = diagnosisOf(f.scratch.path() / "upper.json", app_test::kDiagnosis);
    const std::string lower = d.record.sha256;
    for (auto& c : d.record.sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto read = summary(d.record);
    ASSERT_TRUE(read.error().is(Case::artifactHashMismatch));
    EXPECT_EQ(read.error().clientError()->expected(), d.record.sha256);
    EXPECT_EQ(read.error().clientError()->actual(), lower);
  }
  {  // Empty, as recorded: the decoder says what is wrong, without an excerpt.
    const auto read = summary(diagnosisOf(f.scratch.path() / "empty.json", "").record);
    ASSERT_TRUE(read.error().is(Case::invalidJSON));
    EXPECT_EQ(read.error().clientError()->message().find("; "), std::string::npos);
  }
  {  // A FIFO, a device and a folder are refused at once, naming the path.
    const fs::path fifo = f.scratch.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {fifo, fs::path("/dev/zero"), f.scratch.path()}) {
      const auto started = std::chrono::steady_clock::now();
      const auto read = summary({path.string(), 10, std::string(64, 'a'), "diagnosis_report"});
      ASSERT_FALSE(read.ok()) << path;
      ASSERT_NE(read.error().systemError(), nullptr) << describe(read.error());
      EXPECT_NE(read.error().systemError()->text().find(path.string() + " is not a regular file"), std::string::npos)
          << read.error().systemError()->text();
      EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    }
  }
  {  // Missing: the system's error.
    const auto read = summary({(f.scratch.path() / "gone.json").string(), 10, std::string(64, 'a'), "x"});
    ASSERT_NE(read.error().systemError(), nullptr);
    EXPECT_EQ(read.error().systemError()->os_error, ENOENT);
  }
}

}  // namespace engine_client_commands_cases
}  // namespace
