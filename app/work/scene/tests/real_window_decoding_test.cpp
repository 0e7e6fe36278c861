// A recording's window decoded by the real engine and the real 5.1 frame validator on the
// installed stand-in SDK: 300 coded frames in three scenes, two slices of frames 120 and 121
// zeroed, handed over as the helper hands over a window's exact frames. Every frame becomes its
// picture, the checkpoint records the damaged slices, and the scratch work is gone; analysed, the
// pictures become the three scenes' fragments, the damaged one repaired. A recording of 100,000
// small frames decoded again under a checkpoint of the first version: its one whole-group pack
// read through the real helper off a card that looks like a USB disk, rebuilt whole, and its
// failed frames at the start, the middle and the very end decoded. Needs root (the stand-in is
// installed root-owned in a mount namespace of the test's own).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QImage>

#include <QObject>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task_scheduler.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/base/core/documents.h"
#include "app/work/scene/decode_window.h"
#include "app/work/scene/detached_steps.h"
#include "app/work/scene/group_fragments.h"
#include "app/records/scene/scene_analysis_io.h"
#include "common/sha256.h"
#include "platform/folder_descriptors.h"
#include "support/bundle_builders.h"
#include "support/coded_recording.h"
#include "support/extraction_road.h"
#include "support/installed_sdk.h"
#include "support/movie_builder.h"
#include "support/movie_probe.h"
#include "support/real_validator_bundle.h"
#include "support/scratch_dir.h"
#include "support/task_runs.h"
#include "build_paths.h"

namespace app_test {
namespace {
namespace real_window_decoding_cases {

namespace fs = std::filesystem;

namespace recording = coded_recording;
constexpr int64_t kFrames = 300;
const std::string kScan = "0000002b-0000-4000-8000-000000000000";

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so a
// caller that hashes the result should also know that the file exists.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the real engine and validator made of the recording's one window.
struct DecodedWindow {
  // Holds both the checkpoint and the frames still to do. The decode works on this very object, so
  // the caller can inspect it afterwards.
  app::PreparationWindowGroup frames;
  fs::path folder;
  fs::path workspace;
  int extractions = 0;
  std::vector<std::string> discarded;
};

// The 300 coded frames handed over as one window and decoded into `scratch`/Fragments/group-1.
void decodeRealWindow(const fs::path& scratch, DecodedWindow& out) {
  const EngineBundle bundle = realValidatorBundle(scratch / "bundle", DOVRIN_FRAMEVERIFY_5_1);
  const auto engine = realValidatorClient(bundle);

  // The group folder lies under Fragments, which the fragment test later uses as the root for the
  // finished movies and plans.
  const fs::path workspace = scratch / "workspace", folder = scratch / "Fragments" / "group-1";
  out.workspace = workspace;
  out.folder = folder;
  const fs::path hands = scratch / "hands", templateFile = scratch / "template.braw";
  fs::create_directories(workspace);
  fs::create_directories(folder);
  writeBytes(templateFile, recording::referenceTemplate());
  // Slices 1 and 6 of frames 120 and 121 are zeroed. Both frames lie in the second scene, so one
  // fragment of three should need repair.
  const std::string pack = recording::framePack(0, kFrames, {{120, {1, 6}}, {121, {1, 6}}});

  // References into out, so the callbacks below count directly in what the caller reads.
  int& extractions = out.extractions;
  std::vector<std::string>& discarded = out.discarded;
  app::WindowDecodeParts parts;
  parts.stillWanted = [] { return true; };
  // Plays the helper: it writes an artifact folder with the pack and describes it. The pack is
  // written whole whatever the range, so it matches the chunk only for the range 0 to 300 used
  // here. The callback refers to local values, which stay alive because the decode is run to its
  // end inside this function.
  parts.extractChunk = [&](helper_protocol::HelperPhysicalScanGroupSummary, app::FrameRange range,
                           app::ExtractionMeasure) -> app::Task<app::ChunkResult> {
    ++extractions;
    app::ExtractedChunk chunk;
    chunk.range = range;
    chunk.artifact = hands / ("chunk-" + std::to_string(range.lower));
    fs::create_directories(chunk.artifact);
    chunk.pack = chunk.artifact / "group-1.frames.bin";
    writeBytes(chunk.pack, pack);
    // One entry for each frame of the range, 300 in all for 0 to 300.
    for (int64_t n = range.lower; n < range.upper; ++n) chunk.frameHashes.append(std::string(63, 'a') + "0");
    chunk.scanJobId = kScan;
    chunk.extractionId = "x-" + std::to_string(range.lower);
    co_return chunk;
  };
  // The window is decoded by exact frames. Should it turn to the whole-group road, this failure
  // makes the test stop.
  parts.extractWholeGroup = [](helper_protocol::HelperPhysicalScanGroupSummary) -> app::Task<app::GroupExtractionResult> {
    co_return app::GroupExtractionFailure(app::SourceBlocksChanged{});
  };
  // Giving back removes the artifact folder and notes the id, so the test can check that each
  // extraction was returned once.
  parts.discardExtraction = [&](std::optional<fs::path> artifact, std::string, std::string id) {
    if (artifact) fs::remove_all(*artifact);
    discarded.push_back(id);
  };
  // Here and in the pictures step below the work goes to the real engine client; only the helper's
  // side of the decode is played by the test.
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
  // The group's byte total has to agree with the pack that is handed over, so it is taken from the
  // pack itself.
  group.totalValidatedFrameBytes = pack.size();

  // Scan, source, group, template and decoder are written down before any frame is. The same
  // values are put to reusable() later, to show that the saved file is accepted for this work.
  app::SceneGroupCheckpoint checkpoint;
  checkpoint.scanID = kScan;
  checkpoint.sourceHash = std::string(64, 'c');
  checkpoint.groupID = 1;
  // Taken from the file on disk, so the checkpoint names the template that is really used.
  checkpoint.profileHash = common::sha256_hex(fileText(templateFile));
  checkpoint.expectedFrames = kFrames;
  checkpoint.decoderHash = "decode-v3-sdk-5.1";
  checkpoint.engineHash = "pipeline-v3";
  checkpoint.damageSchema = 4;
  app::PreparationWindowGroup& frames = out.frames;
  frames.folder = folder;
  // The local checkpoint is moved from here and must not be used again; the one in frames is the
  // live one.
  frames.checkpoint = std::move(checkpoint);
  for (int64_t n = 0; n < kFrames; ++n) frames.pendingFrames.insert(n);

  app::StageTimings timings{"prepare_group", 1, kFrames, "test"};
  const app::SimplePreviewTemplate profile{QUrl::fromLocalFile(QString::fromStdString(templateFile.string())),
                                           {recording::width, recording::height}};
  app::WindowDecodeGroup window{group, frames, {}, workspace, profile, timings};
  QObject receiver;
  app::ManualScheduler scheduler;
  // The false asks for exact frames rather than the whole-group pack. runToEnd returns only when
  // the task is over, which the callbacks with their references depend on.
  const app::ChunkStepResult done =
      runToEnd(receiver, scheduler, app::decodeWindow(app::FrameRange{0, kFrames}, false, window, parts));
  // A fatal check leaves only this function, not its caller. That is why the callers ask
  // HasFatalFailure before they touch the result.
  ASSERT_TRUE(done.ok()) << done.error().description().toStdString();
}

void decodesThroughTheRealEngineAndValidator() {
  test_support::ScratchDir scratch;
  DecodedWindow decoded;
  decodeRealWindow(scratch.path(), decoded);
  if (::testing::Test::HasFatalFailure()) return;
  app::PreparationWindowGroup& frames = decoded.frames;
  const fs::path& folder = decoded.folder;
  const int extractions = decoded.extractions;
  const std::vector<std::string>& discarded = decoded.discarded;
  const fs::path& workspace = decoded.workspace;

  // Every frame is its picture, named and hashed in the checkpoint; the zeroed slices are marked.
  ASSERT_EQ(frames.checkpoint.frameCount(), static_cast<size_t>(kFrames));
  EXPECT_TRUE(frames.pendingFrames.empty());
  std::vector<std::string> scenes;
  for (int64_t n = 0; n < kFrames; ++n) {
    SCOPED_TRACE(n);
    const app::SceneFrame f = frames.checkpoint.frame(static_cast<size_t>(n));
    ASSERT_FALSE(f.failure) << *f.failure;
    ASSERT_EQ(f.image, "frame-" + std::to_string(n) + ".jpg");
    const std::string picture = fileText(folder / *f.image);
    EXPECT_EQ(f.sha256, common::sha256_hex(picture));
    // Takes frames 50, 150 and 250, the middle of each scene of 100 frames, to compare the scenes
    // with each other.
    if (n % 100 == 50) scenes.push_back(picture);
    // The marks must name exactly the zeroed slices, and the other 298 frames must have none.
    if (n == 120 || n == 121) {
      EXPECT_EQ(f.damagedSlices, (std::vector<int64_t>{1, 6}));
    } else {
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
  // Compares the whole checkpoint, so a value lost or altered on its way through the file fails
  // here even if reusable() does not look at it.
  EXPECT_TRUE(*saved == frames.checkpoint);
  EXPECT_TRUE(saved->reusable(kScan, std::string(64, 'c'), 1, saved->profileHash, kFrames, "decode-v3-sdk-5.1",
                              "pipeline-v3"));
  // One extraction, given back after the scratch folder went.
  EXPECT_EQ(extractions, 1);
  // The id comes from the start of the range: "x-0" is the chunk starting at frame 0. A single
  // entry also shows that it was not given back twice.
  EXPECT_EQ(discarded, std::vector<std::string>{"x-0"});
  EXPECT_TRUE(fs::is_empty(workspace));
}

TEST(RealWindowDecoding, ThreeHundredCodedFramesBecomeTheirPicturesWithTheDamagedSlicesMarked) {
  // The body is a plain function because it runs inside the SDK installation set up by the helper.
  // A returned text is the reason for skipping.
  if (const auto skipped = withInstalledStandInSdk(decodesThroughTheRealEngineAndValidator)) GTEST_SKIP() << *skipped;
}

// The same decoded recording analysed and made into its fragments, then made again unchanged.
void makesTheFragmentsOfTheDecodedRecording() {
  test_support::ScratchDir scratch;
  DecodedWindow decoded;
  decodeRealWindow(scratch.path(), decoded);
  if (::testing::Test::HasFatalFailure()) return;
  const fs::path root = scratch.path() / "Fragments";
  // The checkpoint moves into shared ownership for the analysis and the fragment making;
  // decoded.frames is not used after this.
  auto checkpoint = std::make_shared<app::SceneGroupCheckpoint>(std::move(decoded.frames.checkpoint));
  QObject receiver;
  app::ManualScheduler scheduler;
  app::SceneAnalysisInput input;
  input.folder = decoded.folder;
  input.checkpoint = checkpoint;
  input.sliceColumns = recording::sliceColumns;
  input.sliceRows = recording::sliceRows;
  input.width = recording::width;
  input.height = recording::height;
  const auto analysed = runToEnd(receiver, scheduler, app::analyseScenes(input));
  ASSERT_TRUE(analysed.ok());

  app::GroupFragmentSource source;
  source.scanID = kScan;
  source.sourceHash = std::string(64, 'c');
  source.groupID = 1;
  source.root = root;
  source.folder = decoded.folder;
  source.checkpoint = checkpoint;
  source.analysis = *analysed;
  // The geometry in the width x height : columns x rows form, built from the same constants as the
  // recording.
  source.settings = std::to_string(recording::width) + "x" + std::to_string(recording::height) + ":" +
                    std::to_string(recording::sliceColumns) + "x" + std::to_string(recording::sliceRows);
  // One labels object serves both makings, so the second starts with whatever the first left in
  // it.
  const auto labels = std::make_shared<app::SceneLabels>();
  // Makes the fragments once, with fresh parts and timings each time because the parts are moved
  // into the task. Both calls share the source, the analysis and the root, so the second one meets
  // the files of the first.
  const auto prepare = [&](std::vector<app::RecoveryFragment>& made) {
    app::GroupFragmentsParts parts;
    parts.stillWanted = [] { return true; };
    parts.writing.lanes = app::DecodeClip{}.lanes();
    app::StageTimings timings{"prepare_group", 1, kFrames, "test"};
    auto stepStart = app::StageTimings::MonotonicClock::now();
    return runToEnd(receiver, scheduler,
                    app::makeGroupFragments(source, kFrames, "decode-v3-sdk-5.1", labels, std::move(parts), timings,
                                            stepStart, made));
  };
  std::vector<app::RecoveryFragment> made;
  const app::GroupFragmentsResult done = prepare(made);
  ASSERT_TRUE(done.ok()) << done.error().description().toStdString();
  ASSERT_EQ(done->fragments.size(), 3u);
  std::set<std::string> scenes;
  std::map<std::string, std::string> files;
  for (size_t k = 0; k < 3; ++k) {
    const app::RecoveryFragment& f = done->fragments[k];
    SCOPED_TRACE(f.id);
    // The last frame is included in the name: k = 1 gives "g1-f100-199", while the scene itself is
    // 100 frames long.
    EXPECT_EQ(f.id, "g1-f" + std::to_string(k * 100) + "-" + std::to_string(k * 100 + 99));
    EXPECT_EQ(f.title, "Opname 1 · deel " + std::to_string(k + 1));
    scenes.insert(f.scene);
    const std::string plan = fileText(root / (f.id + ".plan.json"));
    const std::string assets = fileText(root / (f.id + ".assets.json"));
    // Each hash in the fragment must match the file as it lies on disk, for the plan, the movie
    // and the thumbnail alike.
    EXPECT_EQ(f.planSHA256, common::sha256_hex(plan));
    EXPECT_EQ(f.previewSHA256, common::sha256_hex(fileText(root / f.previewFile)));
    EXPECT_EQ(f.thumbnailSHA256, common::sha256_hex(fileText(root / f.thumbnailFile)));
    const auto planned = app::readDocument<app::SceneFragmentPlan>(plan);
    ASSERT_TRUE(planned.ok());
    EXPECT_EQ(planned->version, 4);
    // Frames 120 and 121 fall in 100 to 199, so only the second fragment counts two repaired
    // frames and carries the repair data.
    if (k == 1) {
      EXPECT_EQ(f.repairedFrames, 2);
      EXPECT_TRUE(f.rebuiltPercent);
      EXPECT_TRUE(planned->repairs);
      EXPECT_TRUE(planned->sliceGeometry);
    } else {
      // An undamaged fragment leaves these keys out altogether. The raw text is searched because a
      // parsed plan could not tell a missing key from an empty one.
      for (const char* key : {"\"repairs\"", "\"repairGrid\"", "\"sliceGeometry\""})
        EXPECT_EQ(plan.find(key), std::string::npos) << key;
      for (const char* key : {"repairedFrames", "rebuiltPercent", "damagedFrames"})
        EXPECT_EQ(assets.find(key), std::string::npos) << key;
    }
    // Collects the four files of each fragment, twelve in all, for the comparison with the second
    // making. This has to come before the probe, whose continue would otherwise skip it.
    for (const char* ending : {".mp4", ".jpg", ".plan.json", ".assets.json"})
      files[f.id + ending] = fileText(root / (f.id + ending));
    const auto probed = probeVideo((root / f.previewFile).string());
    if (!probed) continue;  // ffprobe missing: the movie's judge is not here
    // The preview is 960 by 540 at 50 frames a second, so the 100 frames of a scene play for two
    // seconds, without sound.
    EXPECT_EQ(probed->codec, "h264");
    EXPECT_EQ(probed->width, 960);
    EXPECT_EQ(probed->height, 540);
    EXPECT_EQ(probed->frameRate, "50/1");
    EXPECT_EQ(probed->frames, 100);
    EXPECT_EQ(probed->audioStreams, 0);
  }
  // Three different scene values: no two fragments were given the same scene.
  EXPECT_EQ(scenes.size(), 3u);

  // Made again: every file the same bytes, no temporary movie left.
  std::vector<app::RecoveryFragment> again;
  ASSERT_TRUE(prepare(again).ok());
  for (const auto& [name, bytes] : files) EXPECT_EQ(fileText(root / name), bytes) << name;
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    // Recognises a temporary movie by its name: 36 characters of UUID plus the 4 of ".mp4" make
    // 40. The finished movies start with "g1-f" and do not match.
    EXPECT_FALSE(name.size() == 40 && name.ends_with(".mp4") && app::isUuidText(name.substr(0, 36))) << name;
  }
}

TEST(RealWindowDecoding, TheDecodedRecordingBecomesThreeFragmentsWithTheDamagedSceneRepaired) {
  if (const auto skipped = withInstalledStandInSdk(makesTheFragmentsOfTheDecodedRecording)) GTEST_SKIP() << *skipped;
}

// The frames of the first version's checkpoint that failed: nine at the start, nine in a scene of
// another picture in the middle, and the last nine.
const std::vector<std::pair<int64_t, int64_t>> kLegacyFailed = {{0, 8}, {50'200, 50'208}, {99'991, 99'999}};
// Large enough that the last failed range tests positions deep in the pack, with frame 99,999 as
// the very last one.
constexpr int64_t kLegacyFrames = 100'000;
const std::string kLegacyRoad = "/run/legacy-road";

void decodesALegacyWholeGroupPack() {
  test_support::ScratchDir scratch;
  const helper_test::Recording coded = codedRecording(u"A001_C001.braw", kLegacyFrames, recording::smallFrame);
  const std::string reference = recording::smallReferenceTemplate();
  // Leaves about 3 MiB beside the recording and rounds down to whole 512-byte sectors. With 1,000
  // bytes of recording, 3,146,728 becomes 6,145 sectors, or 3,146,240 bytes.
  const uint64_t cardBytes = (coded.bytes.size() + (uint64_t{3} << 20)) / 512 * 512;
  const std::string image = helper_test::writeCard(scratch, {coded}, cardBytes);
  // The walk works under /run, and its workspace is copied into the scratch folder so that the
  // pictures can still be read after the walk.
  const std::string workspace = kLegacyRoad + "/workspace", referenceFile = kLegacyRoad + "/reference.braw";
  const fs::path copied = scratch.path() / "workspace";

  ExtractionRoad road;
  road.arguments = {"legacy", workspace, referenceFile};
  // Both ends are included here, unlike in a FrameRange: the arguments are "0-8", "50200-50208"
  // and "99991-99999", nine frames each.
  for (const auto& [first, last] : kLegacyFailed) road.arguments.push_back(std::to_string(first) + "-" + std::to_string(last));
  road.validator = DOVRIN_FRAMEVERIFY_5_1;
  // Prepares the place the walk works in. Each step that can stop it returns its own number, and
  // zero means ready.
  road.prepare = [&] {
    // The helper's scan state of 100,000 frames.
    if (::mount("tmpfs", "/var/lib", "tmpfs", MS_REMOUNT, "size=2g") != 0) return 81;
    fs::create_directories(workspace);
    // The workspace is handed to the probe's user, which needs to write there. The parent folder
    // and the template are only opened for reading by others.
    if (::chown(workspace.c_str(), helper_test::probeUid, helper_test::probeUid) != 0) return 80;
    ::chmod(kLegacyRoad.c_str(), 0755);
    test_support::ScratchDir::write_at(referenceFile, reference);
    ::chmod(referenceFile.c_str(), 0644);
    return 0;
  };
  // Gathers what must be known before the walk's folders disappear from view. A failed copy is
  // noted and not thrown. The artifact's path is what follows the 17 characters of
  // "earlier_artifact " in a line, and its presence is noted as yes or no.
  road.keep = [&](helper_test::Session&, helper_test::Findings& findings, const std::vector<std::string>& lines) {
    std::error_code failed;
    fs::copy(workspace, copied, fs::copy_options::recursive, failed);
    if (failed) findings.note("workspace_copy", failed.message());
    // What the helper still holds of the extraction it handed over.
    for (const std::string& line : lines)
      if (line.rfind("earlier_artifact ", 0) == 0)
        findings.note("artifact_left", fs::exists(line.substr(17)) ? "yes" : "no");
  };
  const auto started = std::chrono::steady_clock::now();
  const ExtractionRoadWalk walk = walkExtractionRoad(scratch, image, road);
  // A machine that cannot do the walk skips the test before the exit code and findings are looked
  // at, since they would mean nothing.
  if (!walk.skipped.empty()) GTEST_SKIP() << walk.skipped;
  std::cout << "card of " << coded.bytes.size() << " bytes walked in "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s\n";
  ASSERT_EQ(walk.run.code, 0) << "the walk stopped at step " << walk.run.code;
  // found gives the first value noted under a key and all gives every one. Use all where the
  // number of entries matters, such as exactly one window.
  const auto found = [&walk](const std::string& key) { return helper_test::Findings::first(walk.results, key); };
  const auto all = [&walk](const std::string& key) { return helper_test::Findings::all(walk.results, key); };
  ASSERT_EQ(found("scan_state"), "completed") << found("scan_error");
  ASSERT_EQ(found("group_frames"), std::to_string(kLegacyFrames));
  // "(none)" is the text for no error. These checks are fatal because the later findings rest on a
  // completed scan and a readable pack.
  ASSERT_EQ(found("earlier_read_error"), "(none)") << "the first read of the whole pack";
  ASSERT_EQ(found("pack_sha256").size(), 64u) << found("pack_sha256");
  std::cout << "the window took " << found("window_seconds") << " s\n";

  // One window of the whole group, read as one pack: its digest the one recorded.
  EXPECT_EQ(found("whole_group"), "yes");
  // The list has one entry, "0-100000", so the group was not split into smaller windows.
  EXPECT_EQ(all("window"), std::vector<std::string>{"0-" + std::to_string(kLegacyFrames)});
  ASSERT_EQ(found("window_error"), "(none)");
  EXPECT_EQ(found("recorded_frames"), std::to_string(kLegacyFrames));
  EXPECT_EQ(found("pending_frames"), "0");

  // Every failed frame is now its picture, the one the record names, decoded from its own place
  // in the pack: the middle scene's pictures are red, the others blue.
  const std::vector<std::string> records = all("frame");
  // Three ranges of nine frames give 27 records, which makes it safe to index them with k below.
  ASSERT_EQ(records.size(), 27u);
  // Runs through the records in step with the frames, so the records must come in the order of
  // kLegacyFailed.
  size_t k = 0;
  for (const auto& [first, last] : kLegacyFailed) {
    for (int64_t n = first; n <= last; ++n, ++k) {
      SCOPED_TRACE(n);
      const std::string name = "frame-" + std::to_string(n) + ".jpg";
      const std::string picture = fileText(copied / "group-1" / name);
      // fileText gives an empty string for a missing file, so this stops before an empty picture
      // is hashed and decoded.
      ASSERT_FALSE(picture.empty());
      EXPECT_EQ(records[k], std::to_string(n) + " image " + name + " " + common::sha256_hex(picture));
      const QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(picture.data()), int(picture.size()));
      ASSERT_FALSE(decoded.isNull());
      const QColor centre = decoded.pixelColor(decoded.width() / 2, decoded.height() / 2);
      // Scenes last 100 frames and repeat in threes. Frame 50,200 is in scene 502, and 502 % 3 is
      // 1: red. Frame 0 gives 0, and frame 99,991 is in scene 999, which also gives 0: blue. Only
      // the stronger channel is compared, because JPEG does not keep exact colours.
      if (n / 100 % 3 == 1) {
        EXPECT_GT(centre.red(), centre.blue());
      } else {
        EXPECT_GT(centre.blue(), centre.red());
      }
    }
  }
  // frames.json holds the checkpoint of all 100,000 frames.
  const platform::UniqueFd fd = platform::openFolderAt(AT_FDCWD, (copied / "group-1").string());
  const auto saved = app::SceneAnalysisIO::loadCheckpoint(fd.get());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->frameCount(), static_cast<size_t>(kLegacyFrames));
  // The digest of the pack as it was read is now part of the saved checkpoint.
  EXPECT_EQ(saved->packHash, found("pack_sha256"));

  // The pack was the helper's one extraction of the group, given back; the scratch folder went.
  EXPECT_EQ(all("discarded"), std::vector<std::string>{found("earlier_extraction")});
  // Noted while the walk was still going on: the helper no longer has the artifact after it was
  // given back.
  EXPECT_EQ(found("artifact_left"), "no");
  EXPECT_TRUE(all("work_entry").empty());
}

TEST(RealWindowDecoding, AHundredThousandFrameLegacyGroupIsReadWholeThroughTheHelperAndItsFailedFramesDecoded) {
  // Asked first, so that a run without root skips with this reason before the SDK is installed or
  // the large card is built.
  if (::geteuid() != 0) GTEST_SKIP() << "the helper runs as root with a loop device: run as root";
  if (const auto skipped = withInstalledStandInSdk(decodesALegacyWholeGroupPack)) GTEST_SKIP() << *skipped;
}

}  // namespace real_window_decoding_cases
}  // namespace
}  // namespace app_test
