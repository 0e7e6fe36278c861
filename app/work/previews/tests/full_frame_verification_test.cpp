// The frame check of a rebuilt recording: the run's cutting, judging and failures with batches
// answered in process, the documents' text, and the run on the model through the engine client
// and the validator's double (a scenario beside the clip steers it).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/work/previews/full_frame_verification.h"
#include "app/work/previews/verify_all_frames.h"
#include "common/json.h"
#include "support/bundle_builders.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"
#include "build_paths.h"

namespace {
namespace full_frame_verification_cases {

namespace fs = std::filesystem;
using app::EngineResult;
using app::FrameBatch;
using app::FullFrameVerification;
using app::SdkHelperFrameResult;
using app::SdkHelperFrameResults;
using Case = app::EngineClientError::Case;

// Clip size and processed size are both taken from these two constants, and run() asks for them by
// default, so a size mismatch appears only where a test introduces one.
constexpr int64_t kWidth = 1920;
constexpr int64_t kHeight = 1080;

// The validator's report of a frame that passes in a clip of `count` frames.
SdkHelperFrameResult goodReport(int64_t frame, int64_t count) {
  SdkHelperFrameResult r;
  r.schemaVersion = 7;
  r.clip = "/clip.braw";
  // Both versions are set equal because a report whose compiled and runtime versions differ counts
  // as a failed frame, as the "versions differ" case further down shows.
  r.compiledHeaderSdkVersion = r.runtimeSdkVersion = "6.0";
  r.clipFrameCount = count;
  r.referenceFrame = frame;
  r.clipWidth = r.processedWidth = kWidth;
  r.clipHeight = r.processedHeight = kHeight;
  r.decoded = r.processed = r.outputWritten = true;
  return r;
}

// Runs a task to its end with `receiver`, serving the GUI thread's events meanwhile.
template <typename T>
T runToEnd(QObject& receiver, app::Task<T> task) {
  static app::ManualScheduler scheduler;
  std::optional<T> out;
  // The task and the target are parameters, not captures: a coroutine keeps its parameters in its
  // own frame, while captures would live in the lambda object. The reference still needs `out` to
  // exist until the task has ended.
  auto body = [](app::Task<T> inner, std::optional<T>& into) -> app::Task<void> { into = co_await std::move(inner); };
  // The wrapper turns a task with a result into one without, so start() can run it, and the result
  // lands in `out`. The loop below polls the handle and keeps handling events, because a blocked
  // thread could not serve the receiver.
  const app::TaskHandle handle = app::start(&receiver, scheduler, body(std::move(task), out));
  QElapsedTimer clock;
  clock.start();
  while (!handle.finished() && clock.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // The fallback text is for the case where the handle holds no failure of its own, as when the 30
  // seconds ran out.
  EXPECT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("still running after 30 s");
  return std::move(*out);
}

// An in-process check: answers each batch with `answer`, recording the batches and progress.
struct InProcess {
  QObject receiver;
  // Guards `batches` only, since batches of one wave are answered in parallel. `admitted` and
  // `progress` are written without it, so those two callbacks must not overlap.
  std::mutex mutex;
  std::vector<FrameBatch> batches;
  std::vector<std::pair<int64_t, int64_t>> progress;
  int admitted = 0;
  // Tests replace this before calling run(). It can be entered by several lanes at once, so an
  // answer that touches shared state needs atomics or a lock of its own.
  std::function<EngineResult<SdkHelperFrameResults>(const FrameBatch&, const app::CancellationToken&)> answer;

  explicit InProcess(int64_t count) {
    // The count is captured by value because the lambda is stored and called long after the
    // constructor's parameter is gone.
    answer = [count](const FrameBatch& frames, const app::CancellationToken&) -> EngineResult<SdkHelperFrameResults> {
      SdkHelperFrameResults reports;
      for (const int64_t frame : frames) reports.push_back(goodReport(frame, count));
      return reports;
    };
  }

  // Wires the three callbacks to this object and blocks until the run has ended. The callbacks
  // capture `this`, so the object has to outlive the run.
  EngineResult<FullFrameVerification> run(int64_t count, int64_t lanes, int64_t width = kWidth,
                                          int64_t height = kHeight) {
    app::FrameCheckWork work;
    work.admit = [this]() -> EngineResult<void> {
      ++admitted;
      return {};
    };
    work.batch = [this](const FrameBatch& frames, const app::CancellationToken& token) {
      {
        // The lock covers the recording alone and is released before `answer` is called. Held any
        // longer, it would let one batch answer at a time, and an answer that waits for another
        // batch to fail would keep that batch from ever starting.
        std::lock_guard lock(mutex);
        batches.push_back(frames);
      }
      return answer(frames, token);
    };
    work.progress = [this](int64_t judged, int64_t total) -> EngineResult<void> {
      progress.emplace_back(judged, total);
      return {};
    };
    return runToEnd(receiver, FullFrameVerification::verify(count, width, height, lanes, std::move(work)));
  }
};

// Gives the bare message when the failure came from the engine client. Other failures, such as a
// cancellation, have no client error and fall back to their description.
std::string message(const app::EngineFailure& failure) {
  return failure.clientError() ? failure.clientError()->message() : failure.description().toStdString();
}

TEST(FullFrameVerificationTest, BoundsAreRefusedBeforeAnyBatch) {
  // Covers a count of zero, a negative count, one that is too large, and a zero for each side of
  // the picture. Each row has a single bad value, so a refusal can be traced to it.
  const struct {
    int64_t count, width, height;
  } refused[] = {{0, kWidth, kHeight}, {1'000'001, kWidth, kHeight}, {-3, kWidth, kHeight}, {5, 0, kHeight},
                 {5, kWidth, 0}};
  for (const auto& c : refused) {
    InProcess check(c.count);
    const auto result = check.run(c.count, 2, c.width, c.height);
    ASSERT_FALSE(result.ok()) << c.count << " " << c.width << "x" << c.height;
    // Refused bounds are reported under the same case as a malformed answer, so the message is
    // what tells the two apart.
    EXPECT_TRUE(result.error().is(Case::invalidJSON));
    EXPECT_EQ(message(result.error()), app::verificationBoundsText);
    EXPECT_TRUE(check.batches.empty());
    EXPECT_TRUE(check.progress.empty());
  }
}

TEST(FullFrameVerificationTest, FramesAreCutIntoBatchesOfNineAndWavesOfLanes) {
  // With 20 frames and two lanes the batches hold 9, 9 and 2 frames. The first wave takes two
  // batches, giving progress 18 of 20, and the second takes the rest, giving 20 of 20. Zero lanes
  // behave as one: 10 frames then report after each batch, at 9 and at 10.
  const struct {
    int64_t count, lanes;
    std::vector<FrameBatch> batches;
    std::vector<std::pair<int64_t, int64_t>> progress;
  } cases[] = {
      {20, 2, {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16, 17}, {18, 19}}, {{18, 20}, {20, 20}}},
      {1, 6, {{0}}, {{1, 1}}},
      {10, 0, {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {9}}, {{9, 10}, {10, 10}}},
  };
  for (const auto& c : cases) {
    InProcess check(c.count);
    const auto result = check.run(c.count, c.lanes);
    ASSERT_TRUE(result.ok()) << message(result.error());
    // Batches of one wave may arrive in any order, so they are sorted by their first frame before
    // comparing. Progress is left unsorted, because its order is part of what is tested.
    std::sort(check.batches.begin(), check.batches.end());
    EXPECT_EQ(check.batches, c.batches) << c.count;
    EXPECT_EQ(check.progress, c.progress) << c.count;
    // Admission is asked once for each batch, not once for each wave or run: three times for 20
    // frames.
    EXPECT_EQ(check.admitted, static_cast<int>(c.batches.size()));
    // The fields not set here keep their defaults, so the comparison also requires that no failure
    // was recorded.
    FullFrameVerification expected;
    expected.expectedFrames = expected.checkedFrames = c.count;
    expected.complete = true;
    EXPECT_EQ(*result, expected);
  }
}

TEST(FullFrameVerificationTest, EachReportFailingTheFrameTestIsAFindingAndTheRunGoesOn) {
  using Edit = std::function<void(SdkHelperFrameResult&)>;
  // Each edit spoils one aspect of an otherwise good report, so every condition of the frame test
  // is shown to be enough on its own to fail a frame.
  const std::pair<const char*, Edit> failing[] = {
      {"schema 6", [](auto& r) { r.schemaVersion = 6; }},
      {"versions differ", [](auto& r) { r.runtimeSdkVersion = "5.1"; }},
      {"not decoded", [](auto& r) { r.decoded = false; }},
      {"not processed", [](auto& r) { r.processed = false; }},
      {"no picture", [](auto& r) { r.outputWritten = false; }},
      {"a failed stage", [](auto& r) { r.failureStage = "decode"; }},
      {"no processed size", [](auto& r) { r.processedWidth = r.processedHeight = 0; }},
      {"another frame count", [](auto& r) { r.clipFrameCount = 21; }},
      {"another clip width", [](auto& r) { r.clipWidth = 1280; }},
      {"another processed height", [](auto& r) { r.processedHeight = 720; }},
  };
  for (const auto& [name, edit] : failing) {
    InProcess check(20);
    // The init-capture makes a copy of the edit under the same name; a structured binding could
    // not be captured directly before C++20.
    check.answer = [edit = edit](const FrameBatch& frames, const app::CancellationToken&) -> EngineResult<SdkHelperFrameResults> {
      SdkHelperFrameResults reports;
      for (const int64_t frame : frames) {
        reports.push_back(goodReport(frame, 20));
        // Frame 5 lies in the first wave and frame 19 in the short last batch, {18, 19}, of the
        // second. Finding both proves that a failed frame in one wave does not keep the next from
        // running.
        if (frame == 5 || frame == 19) edit(reports.back());
      }
      return reports;
    };
    const auto result = check.run(20, 2);
    ASSERT_TRUE(result.ok()) << name << ": " << message(result.error());
    EXPECT_EQ(result->failedFrames, (std::vector<int64_t>{5, 19})) << name;
    EXPECT_EQ(result->failureCount, 2) << name;
    // Failed frames count as checked too, so the run is complete with all 20 judged.
    EXPECT_EQ(result->checkedFrames, 20) << name;
    EXPECT_TRUE(result->complete);
  }
}

TEST(FullFrameVerificationTest, OnlyTheFirstFailuresAreKeptButAllAreCounted) {
  InProcess check(200);
  check.answer = [](const FrameBatch& frames, const app::CancellationToken&) -> EngineResult<SdkHelperFrameResults> {
    SdkHelperFrameResults reports;
    for (const int64_t frame : frames) {
      reports.push_back(goodReport(frame, 200));
      reports.back().failureStage = "process";
    }
    return reports;
  };
  // Six lanes of nine frames judge 54 frames in a wave, so the count goes 54, 108, 162, 200. The
  // limit of 128 kept frames is passed in the middle of the third wave, while the counting goes on
  // to 200.
  const auto result = check.run(200, 6);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->failureCount, 200);
  ASSERT_EQ(result->failedFrames.size(), 128u);
  // The kept frames are the lowest numbers in ascending order, whichever batch of a wave happened
  // to answer first.
  for (int64_t i = 0; i < 128; ++i) EXPECT_EQ(result->failedFrames[static_cast<size_t>(i)], i);
}

TEST(FullFrameVerificationTest, AnswersOfOtherFramesFailTheWholeRun) {
  using Edit = std::function<void(SdkHelperFrameResults&)>;
  // The three ways an answer can disagree with its batch: the right number of reports but a wrong
  // frame, a missing report, and a surplus one. Unlike a bad report about the right frame, these
  // leave no verdict to record, so the run fails instead of noting a finding.
  const std::pair<const char*, Edit> wrong[] = {
      {"frame 5 as 6", [](SdkHelperFrameResults& r) { for (auto& x : r) if (x.referenceFrame == 5) x.referenceFrame = 6; }},
      {"one report short", [](SdkHelperFrameResults& r) { if (r.front().referenceFrame == 0) r.pop_back(); }},
      {"one report more", [](SdkHelperFrameResults& r) { if (r.front().referenceFrame == 9) r.push_back(r.back()); }},
  };
  for (const auto& [name, edit] : wrong) {
    InProcess check(20);
    check.answer = [edit = edit](const FrameBatch& frames, const app::CancellationToken&) -> EngineResult<SdkHelperFrameResults> {
      SdkHelperFrameResults reports;
      for (const int64_t frame : frames) reports.push_back(goodReport(frame, 20));
      edit(reports);
      return reports;
    };
    const auto result = check.run(20, 2);
    ASSERT_FALSE(result.ok()) << name;
    EXPECT_TRUE(result.error().is(Case::invalidJSON)) << name;
    EXPECT_EQ(message(result.error()), app::incompleteVerificationText) << name;
    // The spoiled batches start at frame 0 or 9, both in the first wave, so the run must fail
    // before it reports any progress.
    EXPECT_TRUE(check.progress.empty()) << name;
  }
}

TEST(FullFrameVerificationTest, AFailingBatchStopsTheOthersOfItsWaveAndWaitsForThem) {
  // 27 frames make three batches, starting at 0, 9 and 18. With three lanes they all run in one
  // wave, and the middle one fails.
  InProcess check(27);
  // Atomics, because the answers change these from several threads while the test reads them
  // afterwards.
  std::atomic<int> stoppedEarly{0};
  std::atomic<bool> running{false};
  check.answer = [&](const FrameBatch& frames, const app::CancellationToken& token) -> EngineResult<SdkHelperFrameResults> {
    if (frames.front() == 9) {
      // The pause gives the other two batches time to get into their waiting loop, so that there
      // is something to stop.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return app::EngineClientError::commandFailed(1, "validator failed");
    }
    running = true;
    // The other batches wait for their cancellation, as a stopped validator would.
    for (int i = 0; i < 1000 && !token.cancelled(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (token.cancelled()) ++stoppedEarly;
    running = false;
    return app::EngineCancelled{};
  };
  const auto result = check.run(27, 3);
  ASSERT_FALSE(result.ok());
  // The batch of frame 0 comes earlier in order but answers with a cancellation. The run has to
  // report the failure that caused the stop, not the cancellations that followed from it.
  EXPECT_TRUE(result.error().is(Case::commandFailed)) << message(result.error());
  // Both other batches must have seen their token cancelled before the run returned its failure.
  EXPECT_EQ(stoppedEarly.load(), 2);
  EXPECT_FALSE(running.load());  // none was still running when the run failed
  EXPECT_TRUE(check.progress.empty());
}

TEST(FullFrameVerificationTest, ProgressAndAdmissionFailuresEndTheRun) {
  {
    InProcess check(40);
    // The work is put together by hand here, since InProcess::run always admits and never refuses
    // progress.
    app::FrameCheckWork work;
    int waves = 0;
    work.admit = []() -> EngineResult<void> { return {}; };
    work.batch = check.answer;
    work.progress = [&](int64_t, int64_t) -> EngineResult<void> {
      // 40 frames on two lanes take three waves, ending at 18, 36 and 40. Refusing the second
      // report must keep the third wave from starting, so the counter stays at 2.
      if (++waves == 2) return app::EngineCancelled{};
      return {};
    };
    const auto result = runToEnd(check.receiver, FullFrameVerification::verify(40, kWidth, kHeight, 2, std::move(work)));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().cancelled());
    EXPECT_EQ(waves, 2);
  }
  {
    InProcess check(40);
    std::atomic<int> batches{0};
    app::FrameCheckWork work;
    // A refusal at admission is passed on as the run's own result, and it comes before the batch
    // is handed out, so the batch callback is not reached.
    work.admit = []() -> EngineResult<void> { return app::EngineCancelled{}; };
    work.batch = [&](const FrameBatch& f, const app::CancellationToken& t) {
      ++batches;
      return check.answer(f, t);
    };
    work.progress = [](int64_t, int64_t) -> EngineResult<void> { return {}; };
    const auto result = runToEnd(check.receiver, FullFrameVerification::verify(40, kWidth, kHeight, 2, std::move(work)));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().cancelled());
    EXPECT_EQ(batches.load(), 0);
  }
}

TEST(FullFrameVerificationTest, NineThousandFramesKeepTheEventLoopServed) {
  // The probe is made before the run so that it covers all of it: 9,000 frames are 1,000 batches,
  // or 167 waves of six.
  app_test::StallProbe probe;
  InProcess check(9'000);
  const auto result = check.run(9'000, 6);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->checkedFrames, 9'000);
  EXPECT_LE(probe.longestGap(), app_test::testStallLimit);
}

TEST(FullFrameVerificationTest, DocumentsAreWrittenPrettyWithSortedKeysAndReadWhole) {
  app::RecoveredVideoVerification document;
  document.outputSha256 = std::string(64, 'a');
  // The largest unsigned 64-bit value. It would not survive a detour through a signed integer or a
  // double, so the round trip below proves the size is kept exactly.
  document.outputBytes = 18'446'744'073'709'551'615u;
  // The slash is there for the escaping: it has to appear as \/ in the text and as a plain slash
  // again after reading.
  document.scanID = "scan/1";
  document.groupID = 4;
  document.profileSha256 = std::string(64, 'b');
  document.checks.expectedFrames = document.checks.checkedFrames = 300;
  document.checks.failedFrames = {7, 12};
  document.checks.failureCount = 2;
  document.checks.complete = true;
  const std::string text = app::verificationText(document);
  // The keys in the order they must appear. Those of the nested object follow directly after
  // "checks", which is why "schemaVersion" occurs twice: once inside the checks and once at the
  // end of the record.
  const std::vector<std::string> order = {"checks", "audioVerified", "checkedFrames", "complete", "expectedFrames",
                                          "failedFrames", "failureCount", "schemaVersion", "timingSource",
                                          "visualIntegrityVerified", "groupID", "outputBytes", "outputSha256",
                                          "profileSha256", "scanID", "schemaVersion"};
  size_t at = 0;
  for (const std::string& key : order) {
    const size_t found = text.find("\"" + key + "\"", at);
    ASSERT_NE(found, std::string::npos) << key << " after " << at << " in\n" << text;
    // Moving one past the opening quote means the same occurrence cannot match again, so the
    // second "schemaVersion" has to be a later one.
    at = found + 1;
  }
  EXPECT_NE(text.find("\n  "), std::string::npos) << "pretty";
  EXPECT_NE(text.find("scan\\/1"), std::string::npos);
  EXPECT_NE(text.find("\"reference_profile\""), std::string::npos);
  const auto back = app::readRecoveredVideoVerification(text);
  ASSERT_TRUE(back.ok()) << back.error().text();
  EXPECT_EQ(*back, document);

  // Every key is required, in the record and in its checks.
  for (const char* key : {"\"scanID\"", "\"timingSource\"", "\"failedFrames\""}) {
    // Parsed afresh for each key, because the erasing below changes the tree and each document
    // must lack exactly one key.
    json::Value tree = *json::parse(text);
    const std::string name = std::string(key).substr(1, std::strlen(key) - 2);
    json::Object* object = tree.as_object();
    // A key that is not found at the top belongs to the nested checks: "scanID" is removed from
    // the record itself, "timingSource" and "failedFrames" from its checks.
    if (!tree.find(name)) object = tree.find("checks")->as_object();
    std::erase_if(*object, [&](const json::Member& m) { return m.first == name; });
    EXPECT_FALSE(app::readRecoveredVideoVerification(json::write_compact(tree)).ok()) << key;
  }
  // Written as a new file: a second write leaves the first document as it was.
  test_support::ScratchDir scratch;
  const fs::path beside = scratch.path() / "clip.braw.verification.json";
  ASSERT_TRUE(app::writeNewDocument(beside, text).ok());
  EXPECT_FALSE(app::writeNewDocument(beside, "{}").ok());
  EXPECT_EQ(test_support::read_file(beside.string()), text);
  // The link points to a file that does not exist. A check that follows links would see a free
  // name and write through it, so the write must be refused and the target must not appear.
  fs::create_symlink(scratch.path() / "elsewhere.json", scratch.path() / "link.json");
  EXPECT_FALSE(app::writeNewDocument(scratch.path() / "link.json", text).ok());
  EXPECT_FALSE(fs::exists(scratch.path() / "elsewhere.json"));

  // The checks can also be a document by themselves, with their own reader, apart from the record
  // that holds them.
  const auto alone = app::readFullFrameVerification(app::verificationText(document.checks));
  ASSERT_TRUE(alone.ok());
  EXPECT_EQ(*alone, document.checks);
}

TEST(FullFrameVerificationTest, InterruptionNoteIsCutAtACharacterAndNeverReplaced) {
  // 2,047 letters then a character outside the basic plane: the cut keeps it whole.
  const QString pair = QString::fromUtf8("\xF0\x9F\x8E\xAC");
  const QString longError = QString(2'047, 'e') + pair + QString(500, 'x');
  // The limit counts characters, not the 16-bit units of a QString. 2,047 letters and the pair are
  // 2,048 characters but 2,049 units, so cutting by units would leave half a pair.
  EXPECT_EQ(app::firstCharacters(longError, 2'048), QString(2'047, 'e') + pair);
  EXPECT_EQ(app::firstCharacters(QString(2'046, 'e') + "é" + pair, 2'048), QString(2'046, 'e') + "é" + pair);
  EXPECT_EQ(app::firstCharacters("kort", 2'048), "kort");

  // The values are the checked frames, the expected frames, the error and whether a stop was
  // requested.
  app::VerificationInterruption note{18, 40, longError, true};
  const std::string text = note.text();
  // Positions of the keys in alphabetical order. Each must be found before it is compared, and
  // strictly rising positions prove that the text is written sorted.
  const size_t keys[] = {text.find("\"cancel_requested\": true"), text.find("\"checked_frames\": 18"),
                         text.find("\"complete\": false"), text.find("\"error\": \""),
                         text.find("\"expected_frames\": 40"), text.find("\"schema_version\": 1")};
  for (size_t i = 0; i < std::size(keys); ++i) {
    ASSERT_NE(keys[i], std::string::npos) << i << " in\n" << text;
    if (i > 0) {
      EXPECT_LT(keys[i - 1], keys[i]);
    }
  }
  const json::Value parsed = *json::parse(text);
  // The field keeps the full error, and the cut is made when the text is written: 2,548 characters
  // become 2,048.
  EXPECT_EQ(QString::fromStdString(*parsed.find("error")->as_string()), QString(2'047, 'e') + pair);

  test_support::ScratchDir scratch;
  ASSERT_TRUE(note.writeInto(scratch.path()).ok());
  const fs::path file = scratch.path() / app::interruptionFileName;
  EXPECT_EQ((fs::status(file).permissions() & fs::perms::owner_write), fs::perms::owner_write);
  const app::VerificationInterruption second{0, 1, "anders", false};
  // A later note with other values must be refused, after which the file still has to match the
  // first note's text byte for byte.
  EXPECT_FALSE(second.writeInto(scratch.path()).ok());
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  EXPECT_FALSE(note.writeInto(scratch.path() / "missing").ok());
}

// The run on the model: the engine client runs the validator's double on a clip of bytes.
struct ModelCheck {
  // The member order matters. The bundle and the paths below are initialised from the scratch
  // folder, so it comes first, and it is destroyed last, after the model. The settings and
  // scheduler likewise precede the model that is given them.
  test_support::ScratchDir scratch;
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b");
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  std::unique_ptr<app::AppModel> model;
  fs::path clip = scratch.path() / "clip.braw";
  fs::path work = scratch.path() / "work";

  ModelCheck() {
    app::AppModel::Services services{settings, scheduler, app::MainBundle::of(bundle.tree.executable)};
    // A fixed version keeps the result independent of what is installed on the machine running the
    // tests.
    services.installedRuntimeVersion = [] { return std::optional<std::string>("6.0"); };
    model = std::make_unique<app::AppModel>(services);
    std::ofstream(clip, std::ios::binary) << "braw";
    // The clip and its scenario lie beside this folder, not in it, so anything found inside was
    // put there by a run.
    fs::create_directory(work);
  }
  // Each call replaces the earlier scenario. The temporary stream closes at the end of the
  // statement, so the file is complete before a run reads it.
  void scenario(const std::string& lines) const { std::ofstream(clip.string() + ".scenario") << lines; }

  // An empty `folder` stands for the usual working folder. The 3 passed on below is the video
  // number that appears in the model's detail text.
  EngineResult<FullFrameVerification> run(int64_t count, int64_t lanes, app::SimpleDisplayGeometry geometry = {kWidth, kHeight},
                                          const fs::path& folder = {}) {
    return runToEnd(*model, app::simpleVerifyAllFrames(*model, clip, count, geometry, folder.empty() ? work : folder, 3,
                                                       lanes));
  }
  // What the working folder holds besides the clip's files.
  std::vector<std::string> left() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Tells three situations apart: no value when there is no note, a plain string when the file
  // cannot be parsed, and the parsed object otherwise.
  std::optional<json::Value> note() const {
    std::ifstream in(work / app::interruptionFileName, std::ios::binary);
    if (!in) return std::nullopt;
    auto parsed = json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!parsed.ok()) return json::Value("undecodable");
    return *parsed;
  }
};

TEST(SimpleVerifyAllFramesTest, EveryFrameRunsThroughTheValidatorInCheckFoldersThatGo) {
  ModelCheck check;
  // "@5 fail" touches frame 5 only and ends as a finding in a completed run, whereas the plain
  // "fail 3" of the next test makes the whole run fail.
  check.scenario("frame-count 20\n@5 fail\n");
  const auto result = check.run(20, 2);
  ASSERT_TRUE(result.ok()) << message(result.error());
  EXPECT_EQ(result->checkedFrames, 20);
  EXPECT_EQ(result->failedFrames, (std::vector<int64_t>{5}));
  EXPECT_TRUE(result->complete);
  // A completed run leaves nothing behind, even with a failed frame in it: the check folders are
  // gone and no interruption note is written.
  EXPECT_TRUE(check.left().empty());
  EXPECT_EQ(check.model->simpleDetail(), app::localized("Video %@: alle beelden controleren (%@ van %@)…",
                                                        QString("3"), QString("20"), QString("20")));

  // A recording of another size fails every frame; the run still ends with its record.
  check.scenario("frame-count 20\n");
  const auto smaller = check.run(20, 2, {1280, 720});
  ASSERT_TRUE(smaller.ok());
  EXPECT_EQ(smaller->failureCount, 20);
  check.scenario("frame-count 21\n");
  // The clip now reports 21 frames while 20 are asked for, so each of the 20 reports carries the
  // wrong count and fails.
  const auto longer = check.run(20, 3);
  ASSERT_TRUE(longer.ok());
  EXPECT_EQ(longer->failureCount, 20);
  EXPECT_TRUE(check.left().empty());
}

TEST(SimpleVerifyAllFramesTest, FailuresPassThroughAndLeaveOneNote) {
  ModelCheck check;
  const struct {
    const char* name;
    std::string scenario;
    int64_t count;
    std::function<bool(const app::EngineFailure&)> expected;
  } cases[] = {
      {"the validator fails", "fail 3\n", 20, [](const auto& f) { return f.is(Case::commandFailed); }},
      {"bounds", "", 0, [](const auto& f) { return f.is(Case::invalidJSON); }},
  };
  for (const auto& c : cases) {
    // An existing note is not replaced, so the previous case's note must go first or it would be
    // read as this one's. Removing a file that is not there is no error, which covers the first
    // pass.
    fs::remove(check.work / app::interruptionFileName);
    check.scenario(c.scenario);
    const auto result = check.run(c.count, 2);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_TRUE(c.expected(result.error())) << c.name << ": " << message(result.error());
    const auto note = check.note();
    ASSERT_TRUE(note) << c.name;
    // Nothing counts as checked: one case fails in its first wave, the other is refused before any
    // batch. Even the refused run leaves a note, with 0 expected frames.
    EXPECT_EQ(note->find("checked_frames")->as_i64(), 0) << c.name;
    EXPECT_EQ(note->find("expected_frames")->as_i64(), c.count) << c.name;
    EXPECT_EQ(note->find("cancel_requested")->as_bool(), false) << c.name;
    EXPECT_EQ(*note->find("error")->as_string(), result.error().description().toStdString()) << c.name;
    EXPECT_EQ(check.left(), std::vector<std::string>{app::interruptionFileName}) << c.name;
  }
  // A second failure leaves the first note as it was.
  const std::string first = json::write_compact(*check.note());
  check.scenario("fail 4\n");
  EXPECT_FALSE(check.run(20, 2).ok());
  EXPECT_EQ(json::write_compact(*check.note()), first);

  // A working folder that is not there: the first batch fails, no note can be written.
  const auto missing = check.run(20, 2, {kWidth, kHeight}, check.scratch.path() / "gone");
  ASSERT_FALSE(missing.ok());
  // The caller must get the original system error, not one about the note that could not be
  // written, and the run must not create the folder itself.
  ASSERT_NE(missing.error().systemError(), nullptr) << message(missing.error());
  EXPECT_FALSE(fs::exists(check.scratch.path() / "gone"));
}

TEST(SimpleVerifyAllFramesTest, AStopRequestLetsTheRunningWaveFinish) {
  ModelCheck check;
  check.scenario("frame-count 40\nsleep 400\n");
  // The timer fires during the first wave, because runToEnd keeps handling events while the
  // validators sleep. The stop takes effect between waves, so the running batches finish and their
  // 18 frames still count.
  QTimer::singleShot(150, check.model.get(), [&] { check.model->setSimpleRestoreStopRequested(true); });
  const auto result = check.run(40, 2);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().cancelled());
  const auto note = check.note();
  ASSERT_TRUE(note);
  EXPECT_EQ(note->find("cancel_requested")->as_bool(), true);
  EXPECT_EQ(note->find("checked_frames")->as_i64(), 18);  // the first wave of two batches
  EXPECT_EQ(note->find("expected_frames")->as_i64(), 40);
  EXPECT_FALSE(note->find("error")->as_string()->empty());
  EXPECT_EQ(check.model->simpleDetail(), app::localized("Video %@: alle beelden controleren (%@ van %@)…",
                                                        QString("3"), QString("18"), QString("40")));
  EXPECT_EQ(check.left(), std::vector<std::string>{app::interruptionFileName});

  // Asked before the run: no batch starts.
  fs::remove(check.work / app::interruptionFileName);
  const auto before = check.run(40, 2);
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(check.note()->find("checked_frames")->as_i64(), 0);
}

TEST(SimpleVerifyAllFramesTest, CancellingTheTaskStopsTheRunningValidators) {
  ModelCheck check;
  // The validators would sleep for 20 seconds, longer than the 15 allowed below, so the test can
  // only pass if they are stopped.
  check.scenario("frame-count 40\nsleep 20000\n");
  static app::ManualScheduler scheduler;
  std::optional<EngineResult<FullFrameVerification>> out;
  auto body = [](app::Task<EngineResult<FullFrameVerification>> inner,
                 std::optional<EngineResult<FullFrameVerification>>& into) -> app::Task<void> {
    into = co_await std::move(inner);
  };
  // Started here and not through runToEnd, because the test needs the handle to cancel the task
  // while it runs.
  const app::TaskHandle handle = app::start(
      check.model.get(), scheduler,
      body(app::simpleVerifyAllFrames(*check.model, check.clip, 40, {kWidth, kHeight}, check.work, 3, 2), out));
  QTimer::singleShot(300, check.model.get(), [handle] { handle.cancel(); });
  QElapsedTimer clock;
  clock.start();
  while (!handle.finished() && clock.elapsed() < 15'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(handle.finished()) << "the validators were not stopped";
  EXPECT_LT(clock.elapsed(), 15'000);
  // Cancelling does not drop the coroutine: it still resumes, stores its result in `out` and
  // writes the note.
  ASSERT_TRUE(out && !out->ok());
  EXPECT_TRUE(out->error().cancelled());
  const auto note = check.note();
  ASSERT_TRUE(note);
  // Cancelling the task is recorded as a requested stop, although the model's own stop flag was
  // never set.
  EXPECT_EQ(note->find("cancel_requested")->as_bool(), true);
  // The interrupted wave is thrown away and nothing is counted, unlike a stop request, which lets
  // the wave finish and counts its 18 frames.
  EXPECT_EQ(note->find("checked_frames")->as_i64(), 0);
  EXPECT_EQ(check.left(), std::vector<std::string>{app::interruptionFileName});
}

TEST(SimpleVerifyAllFramesTest, TheProbePrintsWhereTheNoteWentAndRefusesBadCommandLines) {
  ModelCheck check;
  // A frame count of 0 parses as a number but is refused by the run itself, so this is a failed
  // run with status 1 and a note, not a bad command line.
  const auto refused = test_support::run_program(
      DOVRIN_APP_PROBE, {"verify-frames", check.clip.string(), "0", "1920", "1080", check.work.string(), "--engine",
                         check.bundle.engine().string()});
  EXPECT_EQ(refused.status, 1) << refused.err;
  // Standard output holds the note's path and a newline and nothing else, so a caller can use it
  // as it is; the error text goes to standard error.
  EXPECT_EQ(refused.out, (check.work / app::interruptionFileName).string() + "\n");
  EXPECT_NE(refused.err.find("Reelkeep"), std::string::npos) << refused.err;  // the text the user would read
  ASSERT_TRUE(check.note());
  EXPECT_EQ(check.note()->find("checked_frames")->as_i64(), 0);
  // A missing working folder, a count that is not a number and an unknown option. All three end
  // with status 2, which keeps wrong usage apart from a failed run.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"verify-frames", check.clip.string(), "20", "1920", "1080"},
        std::vector<std::string>{"verify-frames", check.clip.string(), "x", "1920", "1080", check.work.string()},
        std::vector<std::string>{"verify-frames", check.clip.string(), "20", "1920", "1080", check.work.string(),
                                 "--bundle", "b"}}) {
    EXPECT_EQ(test_support::run_program(DOVRIN_APP_PROBE, args).status, 2) << args.size();
  }
}

}  // namespace full_frame_verification_cases
}  // namespace
