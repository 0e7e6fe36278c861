/*
 * Checks how simpleSdkThumbnails gets a group's preview pictures: which frames it asks for, which
 * answers it accepts and what it leaves on disk. ScriptedDecoder takes the validator's place
 * behind the two decoder calls, one for a single frame and one for a batch; it logs each run and
 * writes the picture files that are read afterwards. ThumbnailFixture::run makes the call with
 * that decoder, waits for its end and returns the result with the number of pictures at each
 * delivery. The last test passes no decoder and so reaches the engine client's own.
 */
#include "app/work/preview_queue/sdk_thumbnails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/clients/engine/engine_client_error.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/jobs/tests/recovery_fixture.h"
#include "app/records/previews/simple_preview_error.h"
#include "support/helper_report.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace sdk_thumbnails_cases {

namespace fs = std::filesystem;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using Answer = app::SdkHelperFrameResult;

// Small, so that pictures cost little to write; group, answers and picture files share this size,
// because an answer whose clip size differs from the group's is refused.
constexpr int64_t kWidth = 64;
constexpr int64_t kHeight = 36;

std::string ppm(int64_t width, int64_t height) {
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  bytes.append(static_cast<size_t>(width * height * 3), '\x50');
  return bytes;
}

// The stream is a temporary and closes at the end of the statement, so the bytes are in the file
// before anyone reads it.
void write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// What a proving validator answers for `frame` of a clip of `count` frames.
Answer proving(int64_t frame, int64_t count) {
  Answer a;
  a.schemaVersion = 1;
  a.clipFrameCount = count;
  a.referenceFrame = frame;
  a.clipWidth = kWidth;
  a.clipHeight = kHeight;
  a.decoded = a.processed = a.outputWritten = true;
  a.processedWidth = kWidth;
  a.processedHeight = kHeight;
  return a;
}

// A decoder in the validator's place: it logs each run, writes each frame's picture where the
// validator would and answers from `answers` (else a proving answer for `count` frames). A run
// may be made to fail, a batch to leave frames out or answer twice, and a frame's picture to be
// replaced by whatever `pictures` makes at its path.
struct ScriptedDecoder {
  // The clip length that the answers claim. It has to equal the number of frames the call works
  // with, so a test with four samples sets it to 4.
  int64_t count = 3;
  std::vector<std::string> runs;
  std::map<int64_t, Answer> answers;
  std::set<int64_t> singleFails;
  bool batchFails = false;
  std::set<int64_t> batchLeavesOut;
  // Appended after the regular answers, so an entry for a frame already answered is the second one
  // for it.
  std::vector<Answer> batchExtra;
  std::map<int64_t, std::function<void(const fs::path&)>> pictures;
  std::function<void()> duringRun;

  // The picture is written even when the scripted answer is a bad one, which lets a test see
  // whether a refused frame's file is removed.
  Answer answerFor(int64_t frame, const fs::path& picture) {
    if (pictures.count(frame))
      pictures.at(frame)(picture);
    else
      write(picture, ppm(kWidth, kHeight));
    return answers.count(frame) ? answers.at(frame) : proving(frame, count);
  }

  app::SimplePreviewDecoder decoder() {
    // The lambdas hold this object by pointer, so it must outlive the task that uses the decoder.
    app::SimplePreviewDecoder d;
    d.decodeFrame = [this](int64_t frame, fs::path out) -> app::Task<app::EngineResult<Answer>> {
      // Logged before a scripted failure, so runs that fail are counted too.
      runs.push_back("frame " + std::to_string(frame));
      if (duringRun) duringRun();
      if (singleFails.count(frame)) co_return app::EngineFailure(app::EngineClientError::commandFailed(3, "no frame"));
      co_return answerFor(frame, out);
    };
    d.decodeBatch = [this](std::vector<int64_t> frames,
                           fs::path folder) -> app::Task<app::EngineResult<app::SdkHelperFrameResults>> {
      std::string line = "batch";
      for (const int64_t f : frames) line += " " + std::to_string(f);
      runs.push_back(line);
      if (batchFails) co_return app::EngineFailure(app::EngineClientError::commandFailed(4, "batch broke"));
      // A frame left out gets neither an answer nor a picture file, since answerFor is not called
      // for it.
      app::SdkHelperFrameResults results;
      for (const int64_t f : frames)
        if (!batchLeavesOut.count(f)) results.push_back(answerFor(f, folder / ("frame-" + std::to_string(f) + ".ppm")));
      for (const Answer& extra : batchExtra) results.push_back(extra);
      co_return results;
    };
    return d;
  }
};

struct ThumbnailFixture {
  ThumbnailFixture() {
    group.groupId = 7;
    group.frameCount = 100;
    group.width = kWidth;
    group.height = kHeight;
    folder = t.f.scratch.path() / "attempt";
    fs::create_directories(folder);
  }

  // delivered holds running totals, not sizes of portions: {1, 2, 3} means three calls, each with
  // one picture more than the last.
  struct Outcome {
    app::SimplePreviewStepResult<app::SimpleSdkThumbnails> result;
    std::vector<size_t> delivered;  // the number of pictures at each delivery
  };

  // sampled is the number of frames in a clip of samples; without it the clip counts as the whole
  // recording. The callback refers to a local vector, which is fine because the task has ended
  // before this returns.
  Outcome run(std::optional<int64_t> sampled, bool allowPartial, bool withCallback = true) {
    std::vector<size_t> delivered;
    app::SimplePreviewPicturesCallback onSample;
    if (withCallback) {
      onSample = [&delivered](std::vector<QImage> pictures) -> app::Task<bool> {
        delivered.push_back(pictures.size());
        co_return true;
      };
    }
    auto result = t.f.result(app::simpleSdkThumbnails(*t.f.model, folder / "clip.braw", group, folder, sampled,
                                                      allowPartial, std::nullopt, onSample, scripted.decoder()));
    return {std::move(result), delivered};
  }

  // Sorted, because a directory gives its entries in no fixed order. clip.braw is only a path and
  // never written, so an empty list means that no picture file was left.
  std::vector<std::string> leftPictures() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Gives an empty text on success, so comparing it with an expected sentence also fails when the
  // call wrongly succeeds.
  static QString failureOf(const Outcome& outcome) {
    return outcome.result.ok() ? QString() : outcome.result.error().description;
  }

  HelperJobsFixture t;
  Group group;
  fs::path folder;
  ScriptedDecoder scripted;
};

const QString kUnreadable = QStringLiteral("Voorbeeld kon niet worden gelezen.");
QString undecodable(int frame) { return QStringLiteral("Beeld %1 kon niet worden gedecodeerd.").arg(frame); }

// The first frame goes alone, and the rest follow in one batch once it has passed. The clip answer
// that is returned belongs to the last frame, number 2, and the detail text stays at that frame.
TEST(SimpleSdkThumbnails, OneFrameAloneThenOneBatchEachPictureDeliveredAndItsFileRemoved) {
  ThumbnailFixture x;
  const auto outcome = x.run(3, true);
  ASSERT_TRUE(outcome.result.ok()) << x.failureOf(outcome).toStdString();
  EXPECT_EQ(x.scripted.runs, (std::vector<std::string>{"frame 0", "batch 1 2"}));
  EXPECT_EQ(outcome.delivered, (std::vector<size_t>{1, 2, 3}));
  EXPECT_EQ(outcome.result->pictures.size(), 3u);
  EXPECT_EQ(outcome.result->pictures.front().size(), QSize(kWidth, kHeight));
  EXPECT_EQ(outcome.result->clip.referenceFrame, 2);
  EXPECT_TRUE(x.leftPictures().empty());
  EXPECT_EQ(x.t.f.model->simpleDetail().toStdString(), "Video 7: officiële SDK-controle van beeld 2…");
}

// The middle is the frame count halved: 100 gives frames 0, 50 and 99. With 2 frames the middle
// and the last are both 1, and with 1 frame all three are 0; repeats are asked only once.
TEST(SimpleSdkThumbnails, AWholeRecordingChecksItsFirstMiddleAndLastFrame) {
  struct Case {
    int64_t frameCount;
    std::vector<std::string> runs;
    size_t pictures;
  };
  for (const Case& c : std::vector<Case>{{1, {"frame 0"}, 1}, {2, {"frame 0", "batch 1"}, 2},
                                         {100, {"frame 0", "batch 50 99"}, 3}}) {
    ThumbnailFixture x;
    x.group.frameCount = c.frameCount;
    x.scripted.count = c.frameCount;
    const auto outcome = x.run(std::nullopt, false, false);
    ASSERT_TRUE(outcome.result.ok()) << c.frameCount << ": " << x.failureOf(outcome).toStdString();
    EXPECT_EQ(x.scripted.runs, c.runs) << c.frameCount;
    // Without a callback the pictures are kept with the group.
    ASSERT_EQ(x.t.f.model->simplePreviews().count(7), 1u);
    EXPECT_EQ(x.t.f.model->simplePreviews().at(7).size(), c.pictures) << c.frameCount;
  }
}

// The count is checked before anything else happens: no decoder run, and the detail text keeps its
// old value.
TEST(SimpleSdkThumbnails, ASampleCountOutsideOneToNineRunsNothing) {
  for (const int64_t sampled : {0, -1, 10}) {
    ThumbnailFixture x;
    x.t.f.model->setSimpleDetail(QStringLiteral("before"));
    const auto outcome = x.run(sampled, true);
    EXPECT_EQ(x.failureOf(outcome), app::EngineClientError::invalidJSON("").description()) << sampled;
    EXPECT_TRUE(x.scripted.runs.empty());
    EXPECT_EQ(x.t.f.model->simpleDetail(), QStringLiteral("before"));
  }
}

// Each case spoils one property of an otherwise good answer, so each check is shown to matter by
// itself. Without partial results frame 0 ends the call before the batch, and its picture is
// removed although it was refused.
TEST(SimpleSdkThumbnails, AnAnswerThatDoesNotProveItsFrameFailsThatFrame) {
  struct Case {
    const char* what;
    std::function<void(Answer&)> damage;
  };
  const std::vector<Case> cases = {
      {"no processed width", [](Answer& a) { a.processedWidth = 0; }},
      {"one frame too many", [](Answer& a) { a.clipFrameCount += 1; }},
      {"another width", [](Answer& a) { a.clipWidth += 2; }},
      {"another frame", [](Answer& a) { a.referenceFrame = 1; }},
      {"no picture written", [](Answer& a) { a.outputWritten = false; }},
      {"not decoded", [](Answer& a) { a.decoded = false; }},
  };
  for (const Case& c : cases) {
    ThumbnailFixture x;
    Answer bad = proving(0, 3);
    c.damage(bad);
    x.scripted.answers[0] = bad;
    const auto outcome = x.run(3, false);
    EXPECT_EQ(x.failureOf(outcome), undecodable(0)) << c.what;
    EXPECT_EQ(x.scripted.runs, (std::vector<std::string>{"frame 0"})) << c.what;
    EXPECT_TRUE(x.leftPictures().empty()) << c.what;
  }
}

// Frames go one at a time until one succeeds, and then the rest go as a batch: 0 fails, 1 passes,
// 2 and 3 follow. The callback has received three pictures, yet the result is still the error of
// frame 0.
TEST(SimpleSdkThumbnails, WithPartialResultsFailedLeadingFramesAreDecodedAloneAndTheFirstFailureIsReported) {
  ThumbnailFixture x;
  x.scripted.count = 4;
  Answer bad = proving(0, 4);
  bad.processed = false;
  x.scripted.answers[0] = bad;
  const auto outcome = x.run(4, true);
  EXPECT_EQ(x.failureOf(outcome), undecodable(0));
  EXPECT_EQ(x.scripted.runs, (std::vector<std::string>{"frame 0", "frame 1", "batch 2 3"}));
  EXPECT_EQ(outcome.delivered, (std::vector<size_t>{1, 2, 3}));
  EXPECT_TRUE(x.leftPictures().empty());
}

// Partial results do not help when the batch as a whole fails: only frame 0 has been delivered,
// and the decoder's own sentence is returned.
TEST(SimpleSdkThumbnails, AFailedBatchEndsTheLoopWithItsSentence) {
  ThumbnailFixture x;
  x.scripted.batchFails = true;
  const auto outcome = x.run(3, true);
  EXPECT_EQ(x.failureOf(outcome), app::EngineClientError::commandFailed(4, "batch broke").description());
  EXPECT_EQ(x.scripted.runs, (std::vector<std::string>{"frame 0", "batch 1 2"}));
  EXPECT_EQ(outcome.delivered, (std::vector<size_t>{1}));
}

// The batch has written both files before frame 1 is judged. Only the judged frame's file is
// removed, so whoever owns the folder must expect frame-2.ppm to remain.
TEST(SimpleSdkThumbnails, WithoutPartialResultsTheFirstFailedFrameEndsTheCallAndLaterPicturesStay) {
  ThumbnailFixture x;
  Answer bad = proving(1, 3);
  bad.clipHeight = 1;
  x.scripted.answers[1] = bad;
  const auto outcome = x.run(3, false);
  EXPECT_EQ(x.failureOf(outcome), undecodable(1));
  EXPECT_EQ(outcome.delivered, (std::vector<size_t>{1}));
  EXPECT_EQ(x.leftPictures(), (std::vector<std::string>{"frame-2.ppm"})) << "frame 1's picture is removed";
}

// Deliveries reach three with frames 0, 1 and 3. Had the second answer for frame 3 counted, it
// would have been refused and the list would stop at 2. The missing frame 2 gives the error that
// is returned.
TEST(SimpleSdkThumbnails, ABatchThatLeavesOutAFrameFailsOnlyThatFrameAndATwiceAnsweredFrameKeepsItsFirstAnswer) {
  ThumbnailFixture x;
  x.scripted.count = 4;
  x.scripted.batchLeavesOut = {2};
  Answer late = proving(3, 4);
  late.decoded = false;  // judged only if the second answer won
  x.scripted.batchExtra = {late};
  const auto outcome = x.run(4, true);
  EXPECT_EQ(x.failureOf(outcome), app::EngineClientError::invalidJSON("").description());
  EXPECT_EQ(outcome.delivered, (std::vector<size_t>{1, 2, 3}));
}

// The answers claim a good picture throughout, so only the file on disk decides. An existing file
// that is refused gives the fixed sentence; a missing one gives some other text.
TEST(SimpleSdkThumbnails, APictureTheReaderRefusesIsUnreadableAMissingOneKeepsTheSystemsWords) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"a link", [](const fs::path& p) {
         // The target is a valid picture, so it is the link itself that is refused.
         write(p.string() + ".real", ppm(kWidth, kHeight));
         fs::create_symlink(p.string() + ".real", p);
       }, true},
      {"961 pixels wide", [](const fs::path& p) { write(p, ppm(961, 2)); }, true},
      {"empty", [](const fs::path& p) { write(p, ""); }, true},
      {"2,765,825 bytes", [](const fs::path& p) {
         // Starts from a valid picture of 6,925 bytes, 13 for the header and 6,912 for the pixels,
         // and pads it with zero bytes, so only the length is out of the ordinary.
         std::string bytes = ppm(kWidth, kHeight);
         bytes.append(2'765'825 - bytes.size(), '\0');
         write(p, bytes);
       }, true},
      {"missing", [](const fs::path&) {}, false},
  };
  for (const Case& c : cases) {
    ThumbnailFixture x;
    x.scripted.pictures[0] = c.make;
    const auto outcome = x.run(3, false);
    ASSERT_FALSE(outcome.result.ok()) << c.what;
    if (c.refused)
      EXPECT_EQ(x.failureOf(outcome), kUnreadable) << c.what;
    else
      EXPECT_NE(x.failureOf(outcome), kUnreadable) << c.what;
    EXPECT_TRUE(outcome.delivered.empty()) << c.what;
  }
}

// The decode that is running still gives a good answer, but the result is cancelled and the batch
// for frames 1 and 2 never starts.
TEST(SimpleSdkThumbnails, CancellingDuringADecodeEndsCancelledWithoutAnotherRun) {
  ThumbnailFixture x;
  std::optional<app::SimplePreviewStepResult<app::SimpleSdkThumbnails>> out;
  auto decoding = app::simpleSdkThumbnails(*x.t.f.model, x.folder / "clip.braw", x.group, x.folder, 3, true,
                                           std::nullopt, {}, x.scripted.decoder());
  const app::CancellationToken stop;
  // The lambda's copy of the token cancels the same task that start() receives the token for.
  x.scripted.duringRun = [stop] { stop.cancel(); };
  const app::TaskHandle handle =
      app::start(x.t.f.model.get(), x.t.f.scheduler, app_test::WorkflowFixture::into(std::move(decoding), out), stop);
  HelperJobsFixture::waitFor([&] { return handle.finished(); });
  ASSERT_TRUE(out.has_value());
  ASSERT_FALSE(out->ok());
  EXPECT_TRUE(out->error().cancelled);
  EXPECT_EQ(x.scripted.runs, (std::vector<std::string>{"frame 0"}));
}

TEST(SimpleSdkThumbnails, NinePicturesOf960By540AreReadAndScaledWithoutStallingTheGuiThread) {
  ThumbnailFixture x;
  x.scripted.count = 9;
  // Answers must carry the group's size, which is set to 960 × 540 below, so the default size of
  // proving() is replaced for each frame.
  for (int64_t f = 0; f < 9; ++f) {
    x.scripted.answers[f] = proving(f, 9);
    x.scripted.answers[f].clipWidth = 960;
    x.scripted.answers[f].clipHeight = 540;
    // Written beforehand: the probe measures the reading, not the test's writing.
    write(x.folder / ("frame-" + std::to_string(f) + ".ppm"), ppm(960, 540));
    // An entry that does nothing keeps answerFor from writing the small default picture over this
    // one.
    x.scripted.pictures[f] = [](const fs::path&) {};
  }
  x.group.width = 960;
  x.group.height = 540;
  StallProbe probe;
  const auto outcome = x.run(9, true);
  ASSERT_TRUE(outcome.result.ok()) << x.failureOf(outcome).toStdString();
  EXPECT_EQ(outcome.result->pictures.size(), 9u);
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

// The engine client's validator in the double's place: frame 0 alone (its picture copied by the
// scenario), then frames 1 and 2 in one batch at preview size.
TEST(SimpleSdkThumbnails, TheStandardDecoderRunsTheValidatorForOneFrameThenForTheRestInOneBatch) {
  RecoveryFixture f;
  // The scenario file beside the clip tells the validator what to do: report three frames, copy
  // the prepared picture and print the prepared report.
  const fs::path folder = f.scratch.path() / "attempt";
  fs::create_directories(folder);
  const fs::path clip = folder / "preview-7.braw";
  write(clip, std::string(4096, 'b'));
  const fs::path report = f.scratch.path() / "frame.json";
  write(report, test_support::HelperReport(3).rendered().set("clip_width", "1920").set("clip_height", "1080").text());
  const fs::path picture = f.scratch.path() / "frame.ppm";
  write(picture, ppm(kWidth, kHeight));
  write(clip.string() + ".scenario", "frame-count 3\ncopy " + picture.string() + "\nprint " + report.string() + "\n");
  Group group;
  group.groupId = 7;
  group.frameCount = 3;
  std::vector<size_t> delivered;
  app::SimplePreviewPicturesCallback onSample = [&delivered](std::vector<QImage> pictures) -> app::Task<bool> {
    delivered.push_back(pictures.size());
    co_return true;
  };
  // The group has no size here, so the clip size in the report, 1920 × 1080, is matched by the
  // display geometry passed along. The last argument is empty, which selects the standard decoder.
  const auto result = f.result(app::simpleSdkThumbnails(*f.model, clip, group, folder, 3, false,
                                                        app::SimpleDisplayGeometry{1920, 1080}, onSample,
                                                        std::nullopt));
  ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
  EXPECT_EQ(delivered, (std::vector<size_t>{1, 2, 3}));
  EXPECT_EQ(result->pictures.front().size(), QSize(kWidth, kHeight));
  EXPECT_LE(result->pictures.back().width(), 960);
  EXPECT_EQ(result->clip.referenceFrame, 2);
  // The clip and its scenario stay in the folder, so the check looks for picture files by name and
  // does not ask for an empty folder.
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().starts_with("frame-")) << entry.path();
}

}  // namespace sdk_thumbnails_cases
}  // namespace
}  // namespace app_test
