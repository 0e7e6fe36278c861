// What the real engine printed (app/tests/data/engine_documents, remade by make_fixtures.sh
// there) decodes, says what the engine did, and passes or fails acceptance as it should. The
// engine_tests program checks field for field that these read as the engine's own records do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/engine/reference_audio.h"
#include "app/clients/engine/phase_labels.h"
#include "app/tests/support/document_edit.h"
#include "app/tests/support/gz_file.h"
#include "build_paths.h"

namespace {
namespace engine_fixtures_cases {

// The name comes without folder or extension: `physical_devices` opens
// `engine_documents/physical_devices.json.gz` under the test data folder set by the build.
std::string fixture(const std::string& name) {
  return app_test::gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/engine_documents/" + name + ".json.gz");
}

// Decodes a stored document by its name. A failed decoding is recorded as a non-fatal failure that
// names the document, and the test goes on with an empty R, so its later checks may fail as well.
template <typename R>
R decoded(const std::string& name) {
  auto r = app::decodeEngineDocument<R>(fixture(name));
  // The streamed operands are evaluated only when the expectation fails, so `r.error()` is not
  // asked for on a good result.
  EXPECT_TRUE(r.ok()) << name << ": " << r.error().text();
  return r.ok() ? *r : R{};
}

TEST(EngineFixtures, DiskDocumentsOfTheEngine) {
  const auto inventory = decoded<app::PhysicalDeviceInventory>("physical_devices");
  EXPECT_TRUE(app::acceptsInventory(inventory));
  const auto unknown = decoded<app::PhysicalDevicePreflight>("physical_device_preflight_unknown");
  // An answer that found no device is still an acceptable document: acceptance judges whether the
  // report holds together, not whether the disk is there.
  EXPECT_EQ(unknown.status, app::kPreflightDeviceNotPresent);
  EXPECT_EQ(unknown.matchCount, 0);
  EXPECT_FALSE(unknown.device.has_value());
  EXPECT_TRUE(app::acceptsPreflight(unknown));

  // The loop card the system takes for an external USB disk.
  const auto usb = decoded<app::PhysicalDeviceInventory>("physical_devices_usb");
  EXPECT_TRUE(app::acceptsInventory(usb));
  // Fatal, because the next statement indexes the first device.
  ASSERT_EQ(usb.devices.size(), 1u);
  const auto& card = usb.devices[0];
  EXPECT_TRUE(card.externalPhysical);
  EXPECT_FALSE(card.internal);
  EXPECT_TRUE(card.readyForPrivilegedReadOnlyOpen);
  // 4 << 20 is 4 × 1,048,576 = 4,194,304 bytes.
  EXPECT_EQ(card.sizeBytes, 4u << 20);
  const auto ready = decoded<app::PhysicalDevicePreflight>("physical_device_preflight_usb");
  EXPECT_EQ(ready.status, app::kPreflightReady);
  EXPECT_TRUE(app::acceptsPreflight(ready));
  ASSERT_TRUE(ready.device.has_value());
  // Ties the preflight to the listing: both must describe the same card by id and by identity
  // hash. The two stored documents therefore belong together, and replacing one alone breaks these
  // checks.
  EXPECT_EQ(ready.device->id(), card.id());
  EXPECT_EQ(ready.requestedIdentitySha256, card.identitySha256);
}

TEST(EngineFixtures, JobReportsOfTheEngine) {
  // The kind completes three document names, so a further kind needs its create, run and status
  // documents in the data folder.
  for (const std::string kind : {"regular_file", "forensic_image"}) {
    SCOPED_TRACE(kind);
    const auto created = decoded<app::LocalJobStatusReport>("local_job_create_" + kind);
    const auto run = decoded<app::LocalJobStatusReport>("local_job_run_" + kind);
    const auto status = decoded<app::LocalJobStatusReport>("local_job_status_" + kind);
    EXPECT_EQ(created.snapshot.state, app::LocalJobState::created);
    EXPECT_EQ(status.snapshot.state, app::LocalJobState::completed);
    EXPECT_EQ(status.snapshot.progress.phase, app::LocalJobPhase::finished);
    // Basis points are hundredths of a percent, so 10000 is 100 %.
    EXPECT_EQ(status.snapshot.progress.overallBasisPoints, 10000u);
    EXPECT_EQ(app::label(status.snapshot.state).toStdString(), "Voltooid");
    EXPECT_EQ(created.id(), status.id());
    EXPECT_EQ(run.id(), status.id());
    // The revision has to grow strictly between creation and completion; equal revisions fail.
    EXPECT_LT(created.snapshot.revision, status.snapshot.revision);
    EXPECT_EQ(status.request.sourceKind,
              kind == "regular_file" ? app::JobSourceKind::regularFile : app::JobSourceKind::forensicImage);
    // Stops the test here if there is no result, since the path check below dereferences it.
    ASSERT_TRUE(status.snapshot.result.has_value());
    EXPECT_FALSE(status.snapshot.error.has_value());
    // The file name need only occur somewhere in the path, so the folder in which the fixtures
    // were made does not matter.
    EXPECT_NE(status.snapshot.result->canonicalPath.find(status.request.expectedResultFilename), std::string::npos);
  }
}

TEST(EngineFixtures, DiagnosisReportOfTheEngine) {
  const auto summary = decoded<app::DiagnosisReportSummary>("diagnosis_report");
  EXPECT_FALSE(summary.safety.sourceWritesPerformed);
  EXPECT_GT(summary.evidence.assessment.validFrameCount, 0);
  EXPECT_FALSE(summary.catalog.groups.empty());
  // The report states its counts beside its lists. Both must agree here, and the cast avoids
  // comparing signed with unsigned.
  EXPECT_EQ(summary.catalog.groupCount, static_cast<int64_t>(summary.catalog.groups.size()));
  EXPECT_EQ(summary.previewEvidence.entryCount, static_cast<int64_t>(summary.previewEvidence.entries.size()));
  EXPECT_FALSE(summary.limitations.empty());
}

TEST(EngineFixtures, ReferenceAudioProfilesOfTheEngine) {
  const auto in24 = decoded<app::ReferenceAudioProfileReport>("reference_audio_template_in24");
  EXPECT_TRUE(app::acceptsReferenceAudioProfile(in24));
  ASSERT_TRUE(in24.audio.has_value());
  EXPECT_EQ(in24.audio->sampleEntry, "in24");
  EXPECT_EQ(in24.audio->channelCount, 2);
  EXPECT_EQ(in24.audio->sampleRateHz, 48000u);
  EXPECT_TRUE(in24.eligibility.supportedForCurrentPcm24Analysis);

  // Acceptance and eligibility are separate answers: this profile is accepted as a report although
  // its audio is not supported for the analysis.
  const auto pcm16 = decoded<app::ReferenceAudioProfileReport>("reference_audio_template_pcm16");
  EXPECT_TRUE(app::acceptsReferenceAudioProfile(pcm16));
  EXPECT_FALSE(pcm16.eligibility.supportedForCurrentPcm24Analysis);

  // Missing audio goes with a count of zero and is still accepted, so callers must test `audio`
  // before reading it.
  const auto silent = decoded<app::ReferenceAudioProfileReport>("reference_audio_silent");
  EXPECT_FALSE(silent.audio.has_value());
  EXPECT_EQ(silent.trackCounts.audio, 0);
  EXPECT_TRUE(app::acceptsReferenceAudioProfile(silent));
}

// What a program prints on both streams, and how it ended.
struct Ran {
  // Stays -1 when the pipe could not be made, and is also -1 when the program was ended by a
  // signal.
  int status = -1;
  std::string output;
};
// Starts `argv[0]` with both its streams on one pipe and collects the output until the program
// ends. The list must not be empty, and its first item must be a path, as `execv` does not search
// PATH.
Ran run(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  // Close-on-exec shuts the original pipe ends in the started program, while the `dup2` copies on
  // 1 and 2 do not inherit the flag and stay open.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_fds[1], 1);
    ::dup2(pipe_fds[1], 2);
    // `execv` wants a null-terminated array of non-const pointers. They point into `argv`, which
    // outlives the call.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  Ran ran;
  char buffer[4096];
  // Reading goes before waiting: a child that fills the pipe would block for ever if the parent
  // waited first. The loop sees the end only because the parent has closed its own write end.
  ssize_t n = 0;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) ran.output.append(buffer, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // An exit status of 127 also stands for a program that `execv` could not start.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST(EngineFixtures, AppProbePrintsTheJobStateWithItsLabelOrOneFailureNamingTheState) {
  const std::string folder = ::testing::TempDir();
  const std::string good = folder + "/status.json";
  const std::string bad = folder + "/status_completed.json";
  const std::string text = fixture("local_job_status_regular_file");
  // The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
  // before the probe reads it.
  std::ofstream(good) << text;
  std::ofstream(bad) << app_test::withMember(text, {"snapshot", "state"}, json::Value("Completed"));

  const Ran ok = run({DOVRIN_APP_PROBE, "report", "local-job-status", good});
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_NE(ok.output.find("state: completed (Voltooid)"), std::string::npos) << ok.output;

  const Ran refused = run({DOVRIN_APP_PROBE, "report", "local-job-status", bad});
  EXPECT_EQ(refused.status, 1);
  // `rfind` with position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(refused.output.rfind("decoding failure: ", 0), 0u) << refused.output;
  EXPECT_NE(refused.output.find("reading `state` of LocalJobSnapshot: unknown variant `Completed`"), std::string::npos)
      << refused.output;
  // One newline means the failure takes a single line.
  EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
  // Reached even after failed checks, as the expectations above are not fatal.
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

}  // namespace engine_fixtures_cases
}  // namespace
