// A recording's window decoded by the real engine and the real 5.1 frame validator on the
// installed stand-in SDK: 300 coded frames in three scenes, two slices of frames 120 and 121
// zeroed, handed over as the helper hands over a window's exact frames. Every frame becomes its
// picture, the checkpoint records the damaged slices, and the scratch work is gone. Needs root
// (the stand-in is installed root-owned in a mount namespace of the test's own).
#include <gtest/gtest.h>
#include <fcntl.h>

#include <QObject>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/task_scheduler.h"
#include "app/engine_client/engine_client.h"
#include "app/engine_client/tests/client_tests.h"
#include "app/scene_preparation/decode_window.h"
#include "app/scene_preparation/records/scene_analysis_io.h"
#include "common/sha256.h"
#include "platform/folder_descriptors.h"
#include "support/bundle_builders.h"
#include "support/coded_recording.h"
#include "support/installed_sdk.h"
#include "support/real_validator_bundle.h"
#include "support/scratch_dir.h"
#include "support/task_runs.h"
#include "build_paths.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

namespace recording = coded_recording;
// `framePack` writes this many frames, and the group summary, the checkpoint, the pending set and
// the requested range have to agree on it.
constexpr int64_t kFrames = 300;
// The extracted chunk and the checkpoint both carry this id, and the saved checkpoint is asked for
// it again at the end.
const std::string kScan = "0000002b-0000-4000-8000-000000000000";

// Binary mode keeps the bytes as stored, since the text is hashed. A file that cannot be opened
// gives an empty string, not an error.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void decodesThroughTheRealEngineAndValidator() {
  test_support::ScratchDir scratch;
  const EngineBundle bundle = realValidatorBundle(scratch.path() / "bundle", DOVRIN_FRAMEVERIFY_5_1);
  const auto engine = realValidatorClient(bundle);

  const fs::path workspace = scratch.path() / "workspace", folder = scratch.path() / "Fragments" / "group-1";
  const fs::path hands = scratch.path() / "hands", templateFile = scratch.path() / "template.braw";
  fs::create_directories(workspace);
  fs::create_directories(folder);
  writeBytes(templateFile, recording::referenceTemplate());
  const std::string pack = recording::framePack(0, kFrames, {{120, {1, 6}}, {121, {1, 6}}});

  // These locals are captured by reference in the parts below, so they are declared before them
  // and outlive the run.
  int extractions = 0;
  std::vector<std::string> discarded;
  app::WindowDecodeParts parts;
  parts.stillWanted = [] { return true; };
  // A coroutine: its parameters are taken by value and so live in its frame, while the captures
  // stay in the closure held by `parts`, which must therefore outlive the run. Each call writes
  // the whole pack, which starts at frame 0, so only one request for 0 to 300 is answered
  // correctly.
  parts.extractChunk = [&](helper_protocol::HelperPhysicalScanGroupSummary, app::FrameRange range,
                           app::ExtractionMeasure) -> app::Task<app::ChunkResult> {
    ++extractions;
    app::ExtractedChunk chunk;
    chunk.range = range;
    // Each chunk gets a folder of its own, named after its first frame, so that discarding one can
    // remove the folder whole.
    chunk.artifact = hands / ("chunk-" + std::to_string(range.lower));
    fs::create_directories(chunk.artifact);
    chunk.pack = chunk.artifact / "group-1.frames.bin";
    writeBytes(chunk.pack, pack);
    // One placeholder of 64 characters per frame, the length of a SHA-256 in hex; it is not
    // computed from the frame's bytes.
    for (int64_t n = range.lower; n < range.upper; ++n) chunk.frameHashes.append(std::string(63, 'a') + "0");
    chunk.scanJobId = kScan;
    chunk.extractionId = "x-" + std::to_string(range.lower);
    co_return chunk;
  };
  // This road ends in a failure, so the frames have to come through `extractChunk`.
  parts.extractWholeGroup = [](helper_protocol::HelperPhysicalScanGroupSummary) -> app::Task<app::GroupExtractionResult> {
    co_return app::GroupExtractionFailure(app::SourceBlocksChanged{});
  };
  // Deletes the handed-over folder and notes the id, so that the test can check at the end what
  // was given back and how often.
  parts.discardExtraction = [&](std::optional<fs::path> artifact, std::string, std::string id) {
    if (artifact) fs::remove_all(*artifact);
    discarded.push_back(id);
  };
  parts.synthesize = [&](const fs::path& p, const fs::path& t, const app::DecodeClip& clip, const fs::path& report,
                         const app::CancellationToken& token) {
    return engine->synthesizeVideoOnly(p, t, clip, report, token);
  };
  parts.previewPictures = [&](const app::DecodeClip& clip, const std::vector<app::FrameBatch>& batches,
                              const fs::path& where, const app::CancellationToken& token) {
    return engine->previewPictures(clip, batches, where, token);
  };
  parts.lanes = [] { return app::DecodeClip{}.lanes(); };
  parts.showMessage = [](QString) {};
  parts.showFramesDone = [](int64_t) {};

  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.width = recording::width;
  group.height = recording::height;
  group.sliceColumns = recording::sliceColumns;
  group.sliceRows = recording::sliceRows;
  group.frameCount = kFrames;
  // Taken from the pack itself, so the summary's byte count stays right when the coded frames
  // change.
  group.totalValidatedFrameBytes = pack.size();

  app::SceneGroupCheckpoint checkpoint;
  checkpoint.scanID = kScan;
  checkpoint.sourceHash = std::string(64, 'c');
  checkpoint.groupID = 1;
  // Hashed from the template file written above, the same file `profile` points to.
  checkpoint.profileHash = common::sha256_hex(fileText(templateFile));
  checkpoint.expectedFrames = kFrames;
  // The decoder and engine names and the source hash are repeated in the `reusable` call below;
  // change them in both places.
  checkpoint.decoderHash = "decode-v3-sdk-5.1";
  checkpoint.engineHash = "pipeline-v3";
  checkpoint.damageSchema = 4;
  app::PreparationWindowGroup frames;
  frames.folder = folder;
  // `checkpoint` is moved from here on; later checks read `frames.checkpoint`.
  frames.checkpoint = std::move(checkpoint);
  // All 300 frames start as pending, so the empty set expected after the run shows that each was
  // dealt with.
  for (int64_t n = 0; n < kFrames; ++n) frames.pendingFrames.insert(n);

  app::StageTimings timings{"prepare_group", 1, kFrames, "test"};
  const app::SimplePreviewTemplate profile{QUrl::fromLocalFile(QString::fromStdString(templateFile.string())),
                                           {recording::width, recording::height}};
  app::WindowDecodeGroup window{group, frames, {}, workspace, profile, timings};
  QObject receiver;
  app::ManualScheduler scheduler;
  const app::ChunkStepResult done =
      runToEnd(receiver, scheduler, app::decodeWindow(app::FrameRange{0, kFrames}, false, window, parts));
  // An ASSERT, because the checks below mean nothing after a failed decode. The streamed error is
  // read only when the assertion fails.
  ASSERT_TRUE(done.ok()) << done.error().description().toStdString();

  // Every frame is its picture, named and hashed in the checkpoint; the zeroed slices are marked.
  ASSERT_EQ(frames.checkpoint.frameCount(), static_cast<size_t>(kFrames));
  EXPECT_TRUE(frames.pendingFrames.empty());
  std::vector<std::string> scenes;
  for (int64_t n = 0; n < kFrames; ++n) {
    SCOPED_TRACE(n);
    const app::SceneFrame f = frames.checkpoint.frame(static_cast<size_t>(n));
    // `*f.failure` is evaluated only when the assertion fails, which is when it holds a value.
    ASSERT_FALSE(f.failure) << *f.failure;
    // Has to stop the test on a mismatch: the next line dereferences `f.image`.
    ASSERT_EQ(f.image, "frame-" + std::to_string(n) + ".jpg");
    const std::string picture = fileText(folder / *f.image);
    EXPECT_EQ(f.sha256, common::sha256_hex(picture));
    // Keeps frames 50, 150 and 250, one from the middle of each hundred, to show below that the
    // picture changes from scene to scene.
    if (n % 100 == 50) scenes.push_back(picture);
    if (n == 120 || n == 121) {
      EXPECT_EQ(f.damagedSlices, (std::vector<int64_t>{1, 6}));
    } else {
      // Guards against damage spilling over: frames 119 and 122, for instance, must have an empty
      // list.
      EXPECT_EQ(f.damagedSlices, std::vector<int64_t>{});
    }
  }
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_NE(scenes[0], scenes[1]);
  EXPECT_NE(scenes[1], scenes[2]);
  // frames.json holds the same checkpoint and passes its checks.
  const platform::UniqueFd fd = platform::openFolderAt(AT_FDCWD, folder.string());
  const auto saved = app::SceneAnalysisIO::loadCheckpoint(fd.get());
  ASSERT_TRUE(saved);
  EXPECT_TRUE(*saved == frames.checkpoint);
  EXPECT_TRUE(saved->reusable(kScan, std::string(64, 'c'), 1, saved->profileHash, kFrames, "decode-v3-sdk-5.1",
                              "pipeline-v3"));
  // One extraction, given back after the scratch folder went.
  EXPECT_EQ(extractions, 1);
  // Comparing the whole list also catches a second discard of the same id. The id ends in 0
  // because the range starts at frame 0.
  EXPECT_EQ(discarded, std::vector<std::string>{"x-0"});
  // `is_empty` throws for a missing path, so the workspace folder itself must survive and only its
  // contents go.
  EXPECT_TRUE(fs::is_empty(workspace));
}

TEST(RealWindowDecoding, ThreeHundredCodedFramesBecomeTheirPicturesWithTheDamagedSlicesMarked) {
  if (const auto skipped = withInstalledStandInSdk(decodesThroughTheRealEngineAndValidator)) GTEST_SKIP() << *skipped;
}

}  // namespace
}  // namespace app_test
