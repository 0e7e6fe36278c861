// The frame validator's runs over its double (a scenario file beside the clip steers it): the
// frame list and the runtime gate before anything runs, the arguments the validator accepts, the
// contracts of its answers, the pictures read and deleted, and the parallel forms' joining and
// first failure.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <future>

#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/tests/client_tests.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace {
namespace engine_client_validator_cases {

namespace fs = std::filesystem;
using app::BlackmagicRuntime;
using app::EngineClient;
using Case = app::EngineClientError::Case;
using namespace std::chrono_literals;

using app_test::bundleOf;
using app_test::describe;
using app_test::onWorker;
using app_test::writeBytes;

// Sets up one bundle, one clip and an empty picture folder per test. The order of the members
// matters: the paths and the client are built from scratch and bundle, which must exist first and
// outlive the client.
struct Fixture {
  test_support::ScratchDir scratch;
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b");
  // The runtime version the client believes is installed. Both callbacks read it through this at
  // the time of the call, so a test can change it between runs without a new client, and the
  // fixture must stay at its address.
  std::optional<std::string> installed = "6.0";
  EngineClient client{bundleOf(bundle), [this] { return BlackmagicRuntime::statusOf(installed); },
                      [this] { return installed; }};
  fs::path clip = scratch.path() / "clip.braw";
  fs::path pictures = scratch.path() / "pictures";

  Fixture() {
    writeBytes(clip, "braw");
    fs::create_directory(pictures);
  }
  // The double finds its orders beside the clip, in "clip.braw.scenario". Each call replaces the
  // earlier orders, and an empty text brings back the plain answers.
  void scenario(const std::string& lines) const { writeBytes(clip.string() + ".scenario", lines); }
  std::vector<std::string> picturesLeft() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pictures)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. The sort is by text, so "frame-12.ppm" comes before
    // "frame-4.ppm".
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::vector<int64_t> framesOf(const app::SdkHelperFrameResults& results) {
  std::vector<int64_t> frames;
  for (const auto& result : results) frames.push_back(result.referenceFrame);
  return frames;
}

// The assertion leaves only this helper, not the calling test, so callers check beforehand that
// the result is a failure.
void expectInvalid(const app::EngineFailure& failure, const std::string& text, const std::string& label) {
  ASSERT_TRUE(failure.is(Case::invalidJSON)) << label << ": " << describe(failure);
  EXPECT_EQ(failure.clientError()->message(), text) << label;
}

TEST(EngineClientValidatorTest, FrameListIsJudgedBeforeTheRuntimeAndTheRuntimeBeforeAnyRun) {
  Fixture f;
  // With no runtime at all, a client that asked for the runtime first would report that instead of
  // the bad frame list.
  f.installed = std::nullopt;
  // A repeated frame, ten frames where nine are the most, a negative frame and no frame.
  const std::vector<std::vector<int64_t>> refused = {{3, 3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {-1}, {}};
  for (const auto& frames : refused) {
    const auto run = onWorker([&] { return f.client.sdkFrameBatch(f.clip, frames, f.pictures, 960); });
    ASSERT_FALSE(run.ok());
    expectInvalid(run.error(), app::invalidSamplePositionsText, std::to_string(frames.size()) + " frames");
  }
  // Missing, or a version no validator is built for: the explanation the user reads, no run.
  for (const std::optional<std::string>& version : {std::optional<std::string>(), std::optional<std::string>("7.0")}) {
    f.installed = version;
    const auto batch = onWorker([&] { return f.client.sdkFrameBatch(f.clip, {1}, f.pictures, 960); });
    ASSERT_FALSE(batch.ok());
    ASSERT_TRUE(batch.error().is(Case::blackmagicRuntimeUnavailable)) << describe(batch.error());
    EXPECT_EQ(batch.error().clientError()->explanation(),
              *BlackmagicRuntime::explanation(BlackmagicRuntime::statusOf(version)));
    // The single-frame check passes the same gate as the batch.
    const auto frame = onWorker([&] { return f.client.sdkFrameCheck(f.clip, 1, std::nullopt); });
    ASSERT_FALSE(frame.ok());
    EXPECT_TRUE(frame.error().is(Case::blackmagicRuntimeUnavailable)) << describe(frame.error());
  }
  EXPECT_TRUE(f.picturesLeft().empty());
  // Both supported versions run; nine distinct frames are one batch.
  for (const char* version : {"5.1", "6.0"}) {
    f.installed = version;
    // Asked in falling order, so the results show that the order of the request is kept and not
    // sorted.
    const auto nine = onWorker([&] { return f.client.sdkFrameBatch(f.clip, {8, 7, 6, 5, 4, 3, 2, 1, 0}, f.pictures, 64); });
    ASSERT_TRUE(nine.ok()) << version << ": " << describe(nine.error());
    EXPECT_EQ(framesOf(*nine), (std::vector<int64_t>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // A batch leaves its pictures to the caller, and a picture already there is not replaced, so
    // the second version starts with an empty folder.
    fs::remove_all(f.pictures);
    fs::create_directory(f.pictures);
  }
}

// An answer is accepted only if it fits the request in order, clip and schema; one frame that does
// not fit refuses the whole batch.
TEST(EngineClientValidatorTest, BatchAnswersMustMatchTheRequest) {
  Fixture f;
  const auto run = [&] { return onWorker([&] { return f.client.sdkFrameBatch(f.clip, {12, 4, 7}, f.pictures, 960); }); };
  const auto accepted = run();
  ASSERT_TRUE(accepted.ok()) << describe(accepted.error());
  EXPECT_EQ(framesOf(*accepted), (std::vector<int64_t>{12, 4, 7}));
  // The pictures stay for the caller.
  EXPECT_EQ(f.picturesLeft(), (std::vector<std::string>{"frame-12.ppm", "frame-4.ppm", "frame-7.ppm"}));
  // The link leads to the very same file, yet the answer is refused. The clip is compared by the
  // path that was asked for, not by the file behind it.
  fs::create_symlink(f.clip, f.scratch.path() / "link.braw");
  const struct {
    const char* name;
    std::string scenario;
  } refused[] = {{"another order", "order 4,7,12\n"},
                 {"the clip by another path", "@4 clip " + (f.scratch.path() / "link.braw").string() + "\n"},
                 {"schema 6", "@7 schema 6\n"}};
  for (const auto& c : refused) {
    f.scenario(c.scenario);
    const auto answer = run();
    ASSERT_FALSE(answer.ok()) << c.name;
    expectInvalid(answer.error(), app::sdkBatchContractText, c.name);
  }
  // A run that fails: its status, nothing decoded.
  f.scenario("fail 3\n");
  // The exit status is judged before the output, so a failed run is a failed command and not a
  // broken contract.
  const auto failed = run();
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().is(Case::commandFailed)) << describe(failed.error());
}

TEST(EngineClientValidatorTest, OneFrameAnswersMustMatchTheRequest) {
  Fixture f;
  // The double puts the clip's path in place of {clip}. Only the compiled version and the frame
  // vary, so each refusal below has a single cause.
  const auto answer = [&](const std::string& compiled, int64_t frame) {
    return R"({"schema_version":7,"clip":"{clip}","compiled_header_sdk_version":")" + compiled +
           R"(","runtime_sdk_version":"6.0","clip_frame_count":100,"reference_frame":)" + std::to_string(frame) +
           R"(,"clip_width":1920,"clip_height":1080,"clip_frame_rate":25.0,"failure_stage":null,"decoded":true,)"
           R"("processed":true,"processed_width":960,"processed_height":540,"output_ppm":null,"output_written":false})";
  };
  const fs::path printed = f.scratch.path() / "answer.json";
  // The scenario names the file to print and stays the same; each case just rewrites that file.
  f.scenario("print " + printed.string() + "\n");
  writeBytes(printed, answer("6.0", 5));
  const auto accepted = onWorker([&] { return f.client.sdkFrameCheck(f.clip, 5, std::nullopt); });
  ASSERT_TRUE(accepted.ok()) << describe(accepted.error());
  EXPECT_EQ(accepted->clip, f.clip.string());
  // With runtime 6.0 installed, the 6.0 validator must have been the one that answered, so a
  // compiled version of 5.1 is refused. So is an answer about frame 6 when 5 was asked.
  for (const auto& [name, text] : {std::pair<std::string, std::string>{"5.1 against 6.0", answer("5.1", 5)},
                                   {"another frame", answer("6.0", 6)}}) {
    writeBytes(printed, text);
    const auto refused = onWorker([&] { return f.client.sdkFrameCheck(f.clip, 5, std::nullopt); });
    ASSERT_FALSE(refused.ok()) << name;
    expectInvalid(refused.error(), app::sdkHelperContractText, name);
  }
  // Valid JSON without the required fields fails in decoding, before the contract is looked at.
  // The error keeps the decoder's own detail in message().
  writeBytes(printed, "{\"schema_version\":7}");
  const auto undecodable = onWorker([&] { return f.client.sdkFrameCheck(f.clip, 5, std::nullopt); });
  ASSERT_FALSE(undecodable.ok());
  ASSERT_TRUE(undecodable.error().is(Case::invalidJSON));
  EXPECT_NE(undecodable.error().clientError()->message().find("missing field"), std::string::npos);
}

// previewPictures reads each picture into memory and then deletes the file, on success and on
// failure alike. That lets a caller use the same folder again.
TEST(EngineClientValidatorTest, PreviewPicturesAreReadAndNoneIsLeftBehind) {
  Fixture f;
  const app::DecodeClip clip{f.clip};
  // A picture already there is not replaced: its frame has no picture, and the file goes.
  writeBytes(f.pictures / "frame-7.ppm", "stale");
  const auto pairs = onWorker([&] { return f.client.previewPictures(clip, {5, 7}, f.pictures, 0); });
  ASSERT_TRUE(pairs.ok()) << describe(pairs.error());
  ASSERT_EQ(pairs->size(), 2u);
  EXPECT_EQ((*pairs)[0].result.referenceFrame, 5);
  ASSERT_TRUE((*pairs)[0].picture.has_value());
  // "P6" is the opening mark of a binary PPM file, so the content was read and not just the name.
  EXPECT_EQ((*pairs)[0].picture->substr(0, 2), "P6");
  // Frame 7 met the stale file. Its result still comes back, marked as not written and without a
  // picture, and the rest of the batch is unharmed.
  EXPECT_FALSE((*pairs)[1].result.outputWritten);
  EXPECT_FALSE((*pairs)[1].picture.has_value());
  EXPECT_TRUE(f.picturesLeft().empty());

  // A failed batch leaves no picture either, so that a retry in the same folder gets them.
  f.scenario("@7 clip /elsewhere.braw\n");
  // The answer for frame 7 names another clip, which breaks the contract after pictures may
  // already have been written.
  const auto failed = onWorker([&] { return f.client.previewPictures(clip, {5, 7}, f.pictures, 0); });
  ASSERT_FALSE(failed.ok());
  expectInvalid(failed.error(), app::sdkBatchContractText, "failed batch");
  EXPECT_TRUE(f.picturesLeft().empty());
  f.scenario("");
  const auto retried = onWorker([&] { return f.client.previewPictures(clip, {5, 7}, f.pictures, 0); });
  ASSERT_TRUE(retried.ok()) << describe(retried.error());
  // Frame 7 has a picture this time. Had the failed batch left its file, the retry would have
  // found it in the way, as in the first run of this test.
  EXPECT_TRUE((*retried)[1].picture.has_value());

  // The batch form: as many batches as lanes run, one more starts nothing, none gives nothing.
  const int64_t lanes = clip.lanes();
  std::vector<app::FrameBatch> batches;
  // Gives every lane two frames of its own, {0, 1}, {2, 3} and so on, so no two batches write the
  // same picture file.
  for (int64_t lane = 0; lane < lanes; ++lane) batches.push_back({lane * 2, lane * 2 + 1});
  const auto all = onWorker([&] { return f.client.previewPictures(clip, batches, f.pictures); });
  ASSERT_TRUE(all.ok()) << describe(all.error());
  ASSERT_EQ(all->size(), batches.size());
  for (size_t i = 0; i < batches.size(); ++i) EXPECT_EQ((*all)[i][1].result.referenceFrame, batches[i][1]);
  batches.push_back({100});
  f.installed = std::nullopt;  // a run would fail otherwise
  // The runtime is gone, so a batch that was started would report that. Getting the count error
  // shows that the number of batches is judged first.
  const auto tooMany = onWorker([&] { return f.client.previewPictures(clip, batches, f.pictures); });
  ASSERT_FALSE(tooMany.ok());
  expectInvalid(tooMany.error(), app::tooManyStretchesText, "more batches than lanes");
  // The typed empty vector picks the form that takes batches. It succeeds even without a runtime,
  // since there is nothing to run.
  const auto none = onWorker([&] { return f.client.previewPictures(clip, std::vector<app::FrameBatch>{}, f.pictures); });
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(f.picturesLeft().empty());
}

// The batches run side by side, but the results are placed by the position of the request. One
// failure stops the batches still running, and its error is the one returned.
TEST(EngineClientValidatorTest, ParallelBatchesJoinByIndexAndStopAtTheFirstFailure) {
  Fixture f;
  // Batches that end in reverse order still come back in the order asked.
  f.scenario("@0 sleep 600\n@3 sleep 300\n");
  // The sleeps of 600 ms, 300 ms and none make the third batch end first and the first one last.
  const auto joined = onWorker([&] { return f.client.sdkFrameBatches(f.clip, {{0, 1}, {3}, {5, 6}}, f.pictures); });
  ASSERT_TRUE(joined.ok()) << describe(joined.error());
  ASSERT_EQ(joined->size(), 3u);
  EXPECT_EQ(framesOf((*joined)[0]), (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(framesOf((*joined)[1]), (std::vector<int64_t>{3}));
  EXPECT_EQ(framesOf((*joined)[2]), (std::vector<int64_t>{5, 6}));
  EXPECT_TRUE(f.picturesLeft().empty());

  // The second of three fails first: its error, once the sleeping others were stopped.
  f.scenario("@0 sleep 30000\n@3 clip /elsewhere.braw\n@5 sleep 30000\n");
  const auto started = std::chrono::steady_clock::now();
  const auto failed = onWorker([&] { return f.client.sdkFrameBatches(f.clip, {{0, 1}, {3}, {5, 6}}, f.pictures); });
  ASSERT_FALSE(failed.ok());
  expectInvalid(failed.error(), app::sdkBatchContractText, "second batch");
  // The other two batches would sleep for 30 s, so an end within 20 s means they were stopped and
  // not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
  EXPECT_TRUE(f.picturesLeft().empty());
}

// Six batches from a worker, as the verification runs a wave: the GUI thread keeps serving.
TEST(EngineClientValidatorTest, SixBatchesFromAWorkerLeaveTheGuiThreadServing) {
  Fixture f;
  std::vector<app::FrameBatch> batches;
  // Nine frames per batch, the most one may hold, without overlap: batch 2 covers 18 to 26.
  for (int64_t b = 0; b < 6; ++b) batches.push_back({b * 9, b * 9 + 1, b * 9 + 2, b * 9 + 3, b * 9 + 4, b * 9 + 5,
                                                      b * 9 + 6, b * 9 + 7, b * 9 + 8});
  // Created on the GUI thread before the work starts, so that it measures the gaps during the
  // whole run.
  app_test::StallProbe probe;
  auto running = std::async(std::launch::async, [&] { return f.client.sdkFrameBatches(f.clip, batches, f.pictures); });
  // The event loop is turned by hand while the worker is busy. Blocking in get() here would itself
  // stall the thread being measured.
  while (running.wait_for(0s) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const auto results = running.get();
  ASSERT_TRUE(results.ok()) << describe(results.error());
  EXPECT_EQ(results->size(), 6u);
  EXPECT_TRUE(f.picturesLeft().empty());
  EXPECT_LT(probe.longestGap(), app_test::testStallLimit);
}

}  // namespace engine_client_validator_cases
}  // namespace
