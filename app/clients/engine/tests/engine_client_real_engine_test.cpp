// The command operations against the real engine of a test bundle: the disk listing, and a
// durable job on the demo's generated card driven through the client as the application does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "app/base/core/localization.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/tests/client_tests.h"
#include "build_paths.h"
#include "common/json.h"
#include "common/sha256.h"
#include "support/bundle_builders.h"
#include "support/camera_card.h"
#include "support/helper_process.h"
#include "support/program_session.h"
#include "support/helper_report.h"
#include "support/movie_builder.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"

namespace {
namespace engine_client_real_engine_cases {

namespace fs = std::filesystem;
using app::EngineClient;
using Case = app::EngineClientError::Case;
using namespace std::chrono_literals;

using app_test::describe;
using app_test::onWorker;
using app_test::readBytes;
using app_test::writeBytes;

// Members are built top to bottom and each needs the one above it: the bundle goes into the
// scratch folder, and the client is made from the bundle's executable. They are destroyed in
// reverse, so the client goes first. Keep this order when adding a member.
struct RealEngine {
  test_support::ScratchDir scratch;
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b", "Resources", app_test::realEngine());
  EngineClient client{app::MainBundle::of(bundle.tree.executable)};
};

// The listing depends on the machine, so no device count is checked, only that the application's
// own acceptance rule takes the document. The preflight then asks for 64 times 'f', which has the
// length of a SHA-256 in hex.
TEST(EngineClientRealEngineTest, ListsDisks) {
  RealEngine e;
  const auto devices = onWorker([&] { return e.client.physicalDevices(); });
  ASSERT_TRUE(devices.ok()) << describe(devices.error());
  EXPECT_TRUE(app::acceptsInventory(*devices));
  // An identity no disk has: the engine says so in a document, not as a failure.
  const auto preflight = onWorker([&] { return e.client.preflightPhysicalDevice(std::string(64, 'f')); });
  // Zero matches must still come back as a value. An error here would mean that the client had
  // turned a plain "not present" answer into a failure.
  ASSERT_TRUE(preflight.ok()) << describe(preflight.error());
  EXPECT_EQ(preflight->matchCount, 0);
  EXPECT_EQ(preflight->status, app::kPreflightDeviceNotPresent);
  EXPECT_TRUE(app::acceptsPreflight(*preflight));
}

// Inside a mount namespace of its own: the loop card shown as an external USB disk, listed and
// preflighted by the real engine through the client.
int usbCardScenario(const std::string& scratch, const std::string& disk) {
  // What the scenario learns goes into the results path under the scratch folder, and the test
  // below reads it back from that same path. The return code says where it stopped: 94 for no
  // card, 95 for the listing, 96 for the preflight, and any other non-zero code comes from
  // entering the namespace.
  helper_test::Findings findings(scratch + "/results");
  // Entered before anything else is made, so that the bundle and the presented card both come into
  // being inside the namespace.
  if (const int code = helper_test::enterNamespace("16m"); code != 0) return code;
  const auto bundle = app_test::engineBundle(fs::path(scratch) / "b", "Resources", app_test::realEngine());
  // The presented card needs the path of the bundle's engine, so the bundle has to be built first.
  // The identity it returns is the one expected from the listing and asked for in the preflight.
  const auto card =
      helper_test::presentUsbCard(disk, {{"ID_FS_TYPE", "exfat"}, {"ID_FS_UUID", "1234-ABCD"}}, bundle.engine());
  if (!card) return 94;
  EngineClient client(app_test::bundleOf(bundle));
  const auto devices = onWorker([&] { return client.physicalDevices(); });
  if (!devices) {
    findings.note("failure", describe(devices.error()));
    return 95;
  }
  findings.note("identity", card->identity);
  findings.note("devices", std::to_string(devices->devices.size()));
  // One "listed" note per device. The test reads only the first of them, which is enough because
  // it also requires the count to be "1".
  for (const auto& device : devices->devices) findings.note("listed", device.identitySha256);
  const auto preflight = onWorker([&] { return client.preflightPhysicalDevice(card->identity); });
  if (!preflight) {
    findings.note("failure", describe(preflight.error()));
    return 96;
  }
  findings.note("preflight", preflight->status);
  return 0;
}

TEST(EngineClientRealEngineTest, ListsAndPreflightsAUsbCard) {
  if (::geteuid() != 0) GTEST_SKIP() << "a loop device and a mount namespace need root";
  test_support::ScratchDir scratch;
  const std::string image = helper_test::writeCard(scratch, helper_test::recordings());
  const helper_test::LoopRun run = helper_test::runOnLoop(scratch, image, usbCardScenario);
  // Tested before the run's code, so that a machine that cannot provide the loop setup skips the
  // test instead of failing on a code that says nothing about the client.
  if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
  const std::string results = scratch.path().string() + "/results";
  ASSERT_EQ(run.code, 0) << "the scenario stopped at step " << run.code << ": "
                         << helper_test::Findings::first(results, "failure");
  const std::string identity = helper_test::Findings::first(results, "identity");
  EXPECT_EQ(helper_test::Findings::first(results, "devices"), "1");
  EXPECT_EQ(helper_test::Findings::first(results, "listed"), identity);
  EXPECT_EQ(helper_test::Findings::first(results, "preflight"), app::kPreflightReady);
}

// One call to run stays open on another thread while this thread tries a second run, pauses, polls
// and resumes the same job through the same client. Only then is the first call's result
// collected.
TEST(EngineClientRealEngineTest, AJobRunsOnceAndIsSteeredWhileItRuns) {
  RealEngine e;
  auto& client = e.client;
  // Large enough that the diagnosis runs for a few seconds, so it can be paused while it runs.
  const fs::path card = e.scratch.path() / "card.img";
  const auto made = test_support::run_program(DOVRIN_SAMPLE_IMAGE, {card.string(), "--size-mib", "256"});
  ASSERT_EQ(made.status, 0) << made.err;
  const fs::path root = e.scratch.path() / "workspace";
  fs::create_directories(root);

  const auto created = onWorker([&] { return client.createJob(root, card, app::JobSourceKind::forensicImage); });
  ASSERT_TRUE(created.ok()) << describe(created.error());
  EXPECT_EQ(created->snapshot.state, app::LocalJobState::created);
  EXPECT_EQ(created->request.sourceKind, app::JobSourceKind::forensicImage);
  const fs::path job = created->jobDirectory;

  // A future from std::async waits for its task when it is destroyed. It is declared after the
  // fixture, so on an early return from a failed assertion it is destroyed first, and the client
  // is still there for as long as the run uses it.
  auto first = std::async(std::launch::async, [&] { return client.run(job); });
  // Launching the task does not mean the client has registered the run yet. The loop allows 2000
  // waits of 1 ms, so at least two seconds, and without it the second run could get in first and
  // be the one accepted.
  for (int attempt = 0; attempt < 2000 && !client.hasActiveRun(job); ++attempt) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(client.hasActiveRun(job));
  const auto second = onWorker([&] { return client.run(job); });
  ASSERT_FALSE(second.ok());
  ASSERT_TRUE(second.error().is(Case::jobAlreadyRunning));
  EXPECT_EQ(second.error().description(), app::localized("Deze job draait al vanuit de applicatie."));

  // Paused before the engine reaches its first safe point, the job is held there whatever the
  // machine's load (a pause placed once it runs may come after its last safe point and let it
  // finish); status reads meanwhile show it paused, and resume lets it go on.
  const auto paused = onWorker([&] { return client.pause(job); });
  ASSERT_TRUE(paused.ok()) << describe(paused.error());
  EXPECT_TRUE(paused->controls.pauseRequested);
  app::LocalJobState state = app::LocalJobState::created;
  // The answer to pause only shows that the request is recorded; the state follows later, so it is
  // polled. 600 waits of 50 ms give at least 30 seconds. Starting from "created" makes the loop
  // ask at least once.
  for (int attempt = 0; attempt < 600 && state != app::LocalJobState::paused; ++attempt) {
    const auto status = onWorker([&] { return client.status(job); });
    ASSERT_TRUE(status.ok()) << describe(status.error());
    state = status->snapshot.state;
    if (state != app::LocalJobState::paused) std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(state, app::LocalJobState::paused);
  // A paused job still belongs to the first call, which has not returned, so a new run is refused
  // just as it was before the pause.
  EXPECT_TRUE(onWorker([&] { return client.run(job); }).error().is(Case::jobAlreadyRunning));
  const auto resumed = onWorker([&] { return client.resume(job); });
  ASSERT_TRUE(resumed.ok()) << describe(resumed.error());
  EXPECT_FALSE(resumed->controls.pauseRequested);

  // Blocks until the first run returns, so it has to come after resume: asked for earlier, it
  // would wait on a job that is being held.
  const auto finished = first.get();
  ASSERT_TRUE(finished.ok()) << describe(finished.error());
  EXPECT_FALSE(client.hasActiveRun(job));
  ASSERT_EQ(finished->snapshot.state, app::LocalJobState::completed);
  ASSERT_TRUE(finished->snapshot.result.has_value());
  const auto diagnosis = onWorker([&] { return client.diagnosisSummary(*finished->snapshot.result); });
  ASSERT_TRUE(diagnosis.ok()) << describe(diagnosis.error());
  EXPECT_FALSE(diagnosis->catalog.groups.empty());

  // A finished job cannot be cancelled: the engine's refusal comes through with its text.
  const auto cancelled = onWorker([&] { return client.cancel(job); });
  // The refusal must arrive as a failed command that carries the engine's own message, so the test
  // looks for a fragment of that text and not for a state.
  ASSERT_TRUE(cancelled.error().is(Case::commandFailed)) << describe(cancelled.error());
  EXPECT_NE(cancelled.error().clientError()->message().find("terminal job"), std::string::npos);
  // A job not yet run is.
  const auto other = onWorker([&] { return client.createJob(root, card, app::JobSourceKind::regularFile); });
  ASSERT_TRUE(other.ok()) << describe(other.error());
  const auto cancelledOther = onWorker([&] { return client.cancel(other->jobDirectory); });
  ASSERT_TRUE(cancelledOther.ok()) << describe(cancelledOther.error());
  // Either outcome counts: the request is recorded for a job that has yet to act on it, or the job
  // is already in the cancelled state.
  EXPECT_TRUE(cancelledOther->controls.cancelRequested || cancelledOther->snapshot.state == app::LocalJobState::cancelled);
}

// A recording of 3,000 frames: the engine's report of it is past 16 MiB (its frame candidates
// with their checks), and the client reads it whole up to the ceiling the engine set the job.
TEST(EngineClientRealEngineTest, ALongRecordingsDiagnosisLoads) {
  RealEngine e;
  auto& client = e.client;
  const fs::path card = e.scratch.path() / "card.img";
  const auto made = test_support::run_program(
      DOVRIN_SAMPLE_IMAGE, {card.string(), "--recordings", "1", "--frames-per-recording", "3000", "--frame-width", "16"});
  ASSERT_EQ(made.status, 0) << made.err;
  const fs::path root = e.scratch.path() / "workspace";
  fs::create_directories(root);
  const auto created = onWorker([&] { return client.createJob(root, card, app::JobSourceKind::forensicImage); });
  ASSERT_TRUE(created.ok()) << describe(created.error());
  // The ceiling is read from the request document on disk, not from the client's parsed copy, so
  // the comparison is between what the job was really given and the limit compiled into the
  // application.
  const auto request = json::parse(readBytes(created->requestPath));
  ASSERT_TRUE(request.ok()) << request.error().text();
  const json::Value* ceiling = request->find("maximum_job_report_bytes");
  ASSERT_NE(ceiling, nullptr);
  EXPECT_EQ(ceiling->as_u64(), app::diagnosisReportLimit);

  const auto ran = onWorker([&] { return client.run(created->jobDirectory); });
  ASSERT_TRUE(ran.ok()) << describe(ran.error());
  ASSERT_TRUE(ran->snapshot.result.has_value());
  // 16,777,216 is 16 x 1024 x 1024. This guards the test itself: with a smaller report, the load
  // below would no longer show that the client reads past 16 MiB.
  EXPECT_GT(ran->snapshot.result->sizeBytes, uint64_t{16'777'216});
  const auto diagnosis = onWorker([&] { return client.diagnosisSummary(*ran->snapshot.result); });
  ASSERT_TRUE(diagnosis.ok()) << describe(diagnosis.error());
  // One recording on the card must give one group. The assertion also protects the index 0 used
  // below.
  ASSERT_EQ(diagnosis->catalog.groups.size(), 1u);
  EXPECT_EQ(diagnosis->catalog.groups[0].frameCount, 3000);
  EXPECT_EQ(diagnosis->evidence.assessment.validFrameCount, 3000);
  EXPECT_EQ(diagnosis->selection.selectedGroupIds, std::vector<int64_t>{diagnosis->catalog.groups[0].groupId});
}

std::string sha256Of(const fs::path& file) { return common::sha256_hex(readBytes(file)); }

// Despite the name the pixels vary: red runs from 40 to 199, green stays 90, blue falls from 200
// to 51. Pixel 0 is (40, 90, 200), and at pixel 160 red is back at 40 while blue is 190. A 64 x 40
// picture is a header of 13 bytes plus 7,680 bytes of pixels.
std::string solidPpm(int width, int height) {
  std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int i = 0; i < width * height; ++i) out += {char(40 + i % 160), char(90), char(200 - i % 150)};
  return out;
}

// The advanced recovery chain through the client: a diagnosis of a camera card, the extraction
// of one recording, its synthesis, the validation (the validator's double answering as the
// installed SDK's validator) and the watermarked preview.
TEST(EngineClientRealEngineTest, TheRecoveryChain) {
  RealEngine e;
  // This client takes the place of the fixture's own, on the same bundle. Its last argument
  // answers "5.1" for the SDK version, so the chain does not depend on what the machine has
  // installed.
  EngineClient client{app::MainBundle::of(e.bundle.tree.executable), EngineClient::defaultRuntimeStatus,
                      [] { return std::optional<std::string>("5.1"); }};
  const fs::path card = helper_test::writeCard(e.scratch, helper_test::recordings());
  const fs::path root = e.scratch.path() / "workspace", outputs = e.scratch.path() / "outputs";
  fs::create_directories(root);
  fs::create_directories(outputs);

  const auto created = onWorker([&] { return client.createJob(root, card, app::JobSourceKind::forensicImage); });
  ASSERT_TRUE(created.ok()) << describe(created.error());
  const auto ran = onWorker([&] { return client.run(created->jobDirectory); });
  ASSERT_TRUE(ran.ok()) << describe(ran.error());
  ASSERT_TRUE(ran->snapshot.result.has_value());
  const auto diagnosis = onWorker([&] { return client.diagnosisSummary(*ran->snapshot.result); });
  ASSERT_TRUE(diagnosis.ok()) << describe(diagnosis.error());
  // The recording 64 pictures wide, which the profile below matches.
  const app::DiagnosisGroup* group = nullptr;
  // There is no break, so the last group that fits wins. The pointer leads into the diagnosis
  // result, which must stay alive and unchanged while the group is used.
  for (const auto& candidate : diagnosis->catalog.groups)
    if (candidate.profile.width == 64 && candidate.selectionEligible) group = &candidate;
  ASSERT_NE(group, nullptr);

  using namespace app::engine_commands;
  // The command carries the card's digest and size and the digest of the diagnosis's catalog next
  // to the paths, so the card must not change between here and the extraction.
  const ExecuteExtraction extraction{card, ran->snapshot.result->canonicalPath, outputs, group->groupId,
                                     app::JobSourceKind::forensicImage, {"job", "extract", "frames"},
                                     sha256Of(card), fs::file_size(card), diagnosis->catalogIdentity.sha256};
  const auto extracted = onWorker([&] { return client.extractGroup(extraction); });
  ASSERT_TRUE(extracted.ok()) << describe(extracted.error());
  // The acceptance check returns an optional that is empty when the run is accepted; a value means
  // it was not.
  EXPECT_FALSE(app::acceptExtractionRun(*extracted, group->groupId).has_value());

  const fs::path profile = e.scratch.path() / "profile.braw";
  const auto clip = movie_builder::braw_movie(movie_builder::reference_clip({}));
  writeBytes(profile, std::string(clip.bytes.begin(), clip.bytes.end()));
  const fs::path manifest = extracted->output.reportPath;
  // The extraction's report serves as the manifest here. Both digests are computed on this line,
  // so the profile must already have been written.
  const ExecuteSynthesis synthesis{extracted->output.path, manifest, profile, outputs, group->groupId,
                                   {"job", "synthesize", "braw"}, sha256Of(manifest), sha256Of(profile)};
  const auto synthesized = onWorker([&] { return client.synthesizeGroupVideoOnly(synthesis); });
  ASSERT_TRUE(synthesized.ok()) << describe(synthesized.error());
  // The report's name is the three parts of the run's identifier joined by dashes after
  // "recovery-run-". The folder is made canonical because the client reports a resolved path,
  // which may differ from the scratch path when that contains a symbolic link.
  EXPECT_EQ(synthesized->reportPath, fs::canonical(outputs) / "recovery-run-job-synthesize-braw.json");
  EXPECT_EQ(synthesized->reportSha256, sha256Of(synthesized->reportPath));
  EXPECT_FALSE(app::acceptSynthesisRun(synthesized->report, group->groupId).has_value());
  const fs::path braw = synthesized->report.synthesis.output;

  // The double answers for the synthesized file from the scenario beside it.
  const fs::path plain = e.scratch.path() / "plain.json";
  // The double's report is built from the frame count the synthesis gave, so that its answer fits
  // the file being validated.
  writeBytes(plain, test_support::HelperReport(synthesized->report.synthesis.videoFrames).text());
  writeBytes(braw.string() + ".scenario", "print " + plain.string() + "\n");
  ExecuteSdkValidation validation{braw, synthesized->reportPath, {}, outputs, {"job", "validate", "sdk"},
                                  sha256Of(braw), fs::file_size(braw), synthesized->reportSha256};
  const auto validated = onWorker([&] { return client.validateGroupWithSdk(validation); });
  ASSERT_TRUE(validated.ok()) << describe(validated.error());
  EXPECT_TRUE(validated->passed);
  // The chosen validator's version and digest were passed, and the engine checked them.
  EXPECT_EQ(validated->execution.expectedSdkVersion, "5.1");
  EXPECT_EQ(validated->execution.maximumFrameChecks, 3);

  const fs::path rendered = e.scratch.path() / "rendered.json", ppm = e.scratch.path() / "frame.ppm";
  writeBytes(rendered, test_support::HelperReport(synthesized->report.synthesis.videoFrames).rendered().text());
  writeBytes(ppm, solidPpm(64, 40));
  // Only the parent folder is made. The leaf "p1" is left to the preview call, and its existence
  // is checked at the end.
  fs::create_directories(outputs / "previews");
  // The scenario sits at the same path as the one for the validation, so it can only be replaced
  // once that validation has returned. This one has two steps: copy the picture, then print the
  // report.
  writeBytes(braw.string() + ".scenario", "copy " + ppm.string() + "\nprint " + rendered.string() + "\n");
  const auto previewed = onWorker([&] {
    return client.renderWatermarkedPreview(
        {braw, synthesized->reportPath, validated->reportPath, {}, outputs / "previews" / "p1", 9, 67108864});
  });
  ASSERT_TRUE(previewed.ok()) << describe(previewed.error());
  EXPECT_FALSE(previewed->frames.empty());

  // The output of each earlier step must still be there after the preview, since later steps take
  // those files as input and must not consume them.
  for (const fs::path& made : {fs::path(extracted->output.path), manifest, braw, synthesized->reportPath,
                               fs::path(validated->reportPath), outputs / "previews" / "p1"})
    EXPECT_TRUE(fs::exists(made)) << made;
}

}  // namespace engine_client_real_engine_cases
}  // namespace
