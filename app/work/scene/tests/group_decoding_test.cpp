/*
 * Runs the decoding of recording groups against a scripted helper, engine and validator, and
 * checks the checkpoint, the files on disk, the messages and the order of clean-up. ScriptedRoad
 * supplies the callbacks and records what was asked of them; the GroupDecoding fixture adds
 * folders, a checkpoint and a way to run a task to its end, and drives single windows. GroupStage
 * builds on it and runs the whole stage, from planning the reads to the saved result. Real files
 * are written in a scratch directory, while time, free space and failures come from the script.
 */
#include "app/work/scene/group_decoding.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/records/jobs/scene_chunking.h"
#include "app/records/jobs/source_blocks_changed.h"
#include "app/records/jobs/source_disconnected.h"
#include "app/work/scene/detached_steps.h"
#include "app/records/scene/scene_analysis_io.h"
#include "common/sha256.h"
#include "platform/folder_descriptors.h"
#include "support/scratch_dir.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace group_decoding_cases {

namespace fs = std::filesystem;
using app::ChunkResult;
using app::ChunkStepResult;
using app::FrameRange;
using app::GroupExtractionFailure;
using app::PreviewPicture;
using app::SceneFrame;
using app::SceneGroupCheckpoint;
using app::SliceDamageMap;
using app::VideoOnlySynthesisSummary;

// Both sizes divide evenly into the layouts used here: 4 columns of 64 or 2 of 128, and 2 rows of
// 72.
constexpr int64_t kWidth = 256;
constexpr int64_t kHeight = 144;
const std::string kScan = "0000002a-0000-4000-8000-000000000000";
const std::string kSource(64, 'c');
const std::string kContract = "decode-v3-sdk-5.1";

// The digest the scripted helper gives frame n's source bytes (`salt` tells a changed source).
std::string sourceHash(int64_t n, int salt = 0) {
  // 64 hexadecimal digits and the terminating zero, the length of a SHA-256 in text.
  char text[65];
  // Frame 0 gets 1 and frame 1 gets 8; with salt 1 frame 0 gets 1,000,004. As 1,000,003 is no
  // multiple of 7, no frame's digest with salt 1 equals any frame's digest with salt 0.
  std::snprintf(text, sizeof text, "%064llx", static_cast<unsigned long long>(n * 7 + 1 + salt * 1'000'003));
  return text;
}

// A P6 picture of `width` × `height`, its colour by the frame's scene of 100 frames.
std::string ppm(int64_t n, int64_t width = kWidth, int64_t height = kHeight) {
  std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  // Red is 20, 80 or 140 for frames 0–99, 100–199 and 200–299, then starts over; blue below is
  // 180, 120 or 60. Where char is signed, 140 is stored as a negative number, but the bytes
  // written come out the same.
  const auto scene = static_cast<char>(60 * (n / 100 % 3) + 20);
  for (int64_t i = 0; i < width * height; ++i) {
    out.push_back(scene);
    out.push_back(static_cast<char>((i % width) & 0xff));
    out.push_back(static_cast<char>(200 - scene));
  }
  return out;
}

// Two rows whatever the column count, so layout(4) and layout(2) differ only in their columns and
// can play the kept and the foreign layout in the damage tests.
SliceDamageMap::Layout layout(int64_t columns) {
  SliceDamageMap::Layout l;
  l.rawWidth = kWidth;
  l.rawHeight = kHeight;
  l.sliceColumns = columns;
  l.sliceRows = 2;
  l.sliceHeight = kHeight / 2;
  l.sliceWidths.assign(static_cast<size_t>(columns), kWidth / columns);
  return l;
}

// A file that cannot be opened gives an empty string, not an error, so a comparison with its
// contents then fails in the test itself.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The helper, engine and validator of a window, scripted: frames are read from a recording of
// `frameCount` frames whose source of `changed` frames changed since the scan; every frame
// decodes unless `shape` says otherwise; frames 120 and 121 carry damaged slices.
struct ScriptedRoad {
  int64_t frameCount = 300;
  // Half-open, and compared with every range asked of extractChunk; a range that touches it by one
  // frame is refused as a whole.
  std::optional<FrameRange> changed;
  // Called last for each picture with the recording's frame number, so a test can spoil one chosen
  // frame whatever window or batch it falls in.
  std::function<void(int64_t absolute, PreviewPicture&)> shape;
  std::function<void(VideoOnlySynthesisSummary&)> synthesis;
  std::optional<GroupExtractionFailure> extractionFailure;
  std::optional<app::EngineFailure> synthesisFailure;
  std::optional<app::EngineFailure> validatorFailure;
  // Must be set before a whole-group extraction, which dereferences it without looking.
  std::optional<helper_protocol::HelperPhysicalExtractionStatusResponse> wholeReply;
  // Runs before the wave's pictures are returned, so it sees the disk as the earlier waves left
  // it.
  std::function<void(const std::vector<app::FrameBatch>&)> onWave;
  std::function<bool()> wanted;
  int64_t lanes = 2;

  fs::path hands;  // where the helper's hand-over folders go
  std::vector<FrameRange> extracted;
  int wholeExtractions = 0;
  std::vector<std::string> discarded;  // "<extraction id> scratch gone|scratch left"
  std::vector<std::vector<app::FrameBatch>> waves;
  // Set by synthesize and looked at by discardExtraction to tell which was cleaned up first. While
  // no clip was asked for it is empty, and the record then also says "scratch gone".
  fs::path lastScratch;
  // The range read last. The engine and validator scripts take their frame count from it, and its
  // lower end turns clip positions into recording positions.
  std::optional<FrameRange> current;
  // Moves only when a test moves it. Starting a day after the clock's epoch leaves room for a last
  // save that lies far in the past.
  app::WindowDecodeParts::Clock::time_point clock = app::WindowDecodeParts::Clock::time_point(std::chrono::hours(24));

  // The callbacks hold this object's address, so it must outlive them. Assigning a fresh
  // ScriptedRoad to the same variable is fine, since the address stays.
  app::WindowDecodeParts parts() {
    app::WindowDecodeParts p;
    p.stillWanted = [this] { return !wanted || wanted(); };
    p.extractChunk = [this](helper_protocol::HelperPhysicalScanGroupSummary, FrameRange range,
                            app::ExtractionMeasure measured) -> app::Task<ChunkResult> {
      // Noted before a failure can be returned, so refused ranges appear in the list as well.
      extracted.push_back(range);
      if (extractionFailure) co_return *extractionFailure;
      // Overlap of half-open ranges: with changed at 150–200, the range 0–150 passes because 150 <
      // 150 is false, while 187–225 is refused.
      if (changed && range.lower < changed->upper && changed->lower < range.upper)
        co_return GroupExtractionFailure(app::SourceBlocksChanged{});
      if (measured) measured(app::HelperReadingStep::extractingFrames, 0.5);
      app::ExtractedChunk chunk;
      chunk.range = range;
      chunk.artifact = hands / ("chunk-" + std::to_string(range.lower));
      fs::create_directories(chunk.artifact);
      chunk.pack = chunk.artifact / "group-1.frames.bin";
      std::ofstream(chunk.pack) << "frames";
      // The hash of frame n lands at n − range.lower, so the code under test has to subtract the
      // window's start to find it.
      for (int64_t n = range.lower; n < range.upper; ++n) chunk.frameHashes.append(sourceHash(n));
      chunk.scanJobId = kScan;
      chunk.extractionId = "x-" + std::to_string(range.lower);
      current = range;
      co_return chunk;
    };
    p.extractWholeGroup = [this](helper_protocol::HelperPhysicalScanGroupSummary) -> app::Task<app::GroupExtractionResult> {
      ++wholeExtractions;
      // The whole recording is the clip here, whatever window was asked for.
      current = FrameRange{0, frameCount};
      co_return *wholeReply;
    };
    p.discardExtraction = [this](std::optional<fs::path> artifact, std::string, std::string id) {
      // Builds one line that shows three things at once: which extraction was given back, whether
      // the scratch folder still existed at that moment, and whether a folder was handed along.
      discarded.push_back(id + (fs::exists(lastScratch) ? " scratch left" : " scratch gone") +
                          (artifact ? "" : " no folder"));
    };
    p.synthesize = [this](const fs::path&, const fs::path&, const app::DecodeClip& clip, const fs::path&,
                          const app::CancellationToken&) -> app::EngineResult<VideoOnlySynthesisSummary> {
      // The clip itself is not written; its path alone tells where the scratch folder is.
      lastScratch = clip.named.parent_path();
      if (synthesisFailure) return *synthesisFailure;
      VideoOnlySynthesisSummary s;
      // Matches the range just read, so the frame count is right unless the synthesis hook changes
      // it.
      s.videoFrames = current->count();
      s.profileFrameGeometryMatch = true;
      SliceDamageMap map;
      map.schemaVersion = 4;
      map.layout = layout(4);
      for (int64_t n = current->lower; n < current->upper; ++n) {
        SliceDamageMap::Frame f;
        // Goes by recording number: in a window from 110 these are entries 10 and 11 of the map.
        if (n == 120 || n == 121) f.damagedSlices = {1, 6};
        map.frames.emplace_back(f);
      }
      s.sliceDamage = map;
      // Runs on the finished summary, damage map included, so a test can change any part of it.
      if (synthesis) synthesis(s);
      return s;
    };
    p.previewPictures = [this](const app::DecodeClip&, const std::vector<app::FrameBatch>& batches, const fs::path&,
                               const app::CancellationToken&)
        -> app::EngineResult<std::vector<std::vector<PreviewPicture>>> {
      // Recorded before the scripted failure is returned, so a failed wave is counted too.
      waves.push_back(batches);
      if (onWave) onWave(batches);
      if (validatorFailure) return *validatorFailure;
      std::vector<std::vector<PreviewPicture>> out;
      for (const auto& batch : batches) {
        auto& list = out.emplace_back();
        for (int64_t k : batch) {
          PreviewPicture pic;
          auto& r = pic.result;
          // The result speaks in clip positions, while the picture below is drawn for the
          // recording's frame; in a window from 110, k = 3 is frame 113.
          r.referenceFrame = k;
          r.clipFrameCount = current->count();
          r.clipWidth = kWidth;
          r.clipHeight = kHeight;
          r.decoded = r.processed = r.outputWritten = true;
          r.processedWidth = kWidth;
          r.processedHeight = kHeight;
          pic.picture = ppm(current->lower + k);
          if (shape) shape(current->lower + k, pic);
          list.push_back(std::move(pic));
        }
      }
      return out;
    };
    p.lanes = [this] { return lanes; };
    p.now = [this] { return clock; };
    return p;
  }
};

// Gives every test its own folders, road and message lists. The path members are built from
// scratch and from each other, and members are initialised in order of declaration, so scratch
// must stay first and root before folder.
struct GroupDecoding : ::testing::Test {
  test_support::ScratchDir scratch;
  QObject receiver;
  app::ManualScheduler scheduler;
  fs::path workspace = scratch.path() / "workspace";
  fs::path root = scratch.path() / "Fragments";
  fs::path folder = root / "group-1";
  fs::path templateFile = scratch.path() / "template.braw";
  ScriptedRoad road;
  app::StageTimings timings{"prepare_group", 1, 300, "test"};
  std::vector<QString> messages;
  std::vector<int64_t> framesDone;

  void SetUp() override {
    fs::create_directories(workspace);
    fs::create_directories(folder);
    road.hands = scratch.path() / "hands";
    std::ofstream(templateFile) << "reference clip";
  }

  // One gigantic simplification for the sums: each frame counts for 1,000 bytes, so 6 frames make
  // 6,000. Dimensions and slice grid agree with layout(4).
  helper_protocol::HelperPhysicalScanGroupSummary summary(int64_t frames = 300) const {
    helper_protocol::HelperPhysicalScanGroupSummary g;
    g.groupId = 1;
    g.width = kWidth;
    g.height = kHeight;
    g.sliceColumns = 4;
    g.sliceRows = 2;
    g.frameCount = frames;
    g.totalValidatedFrameBytes = static_cast<uint64_t>(frames) * 1000;
    return g;
  }
  app::SimplePreviewTemplate profileTemplate() const {
    return {QUrl::fromLocalFile(QString::fromStdString(templateFile.string())), {kWidth, kHeight}};
  }
  // Scan, source and contract are the values GroupStage passes in. The damage schema is the one
  // the scripted map carries, so its marks are accepted unless a test changes one of the two.
  static SceneGroupCheckpoint freshCheckpoint(int64_t frames = 300) {
    SceneGroupCheckpoint c;
    c.scanID = kScan;
    c.sourceHash = kSource;
    c.groupID = 1;
    c.profileHash = std::string(64, 'e');
    c.expectedFrames = frames;
    c.decoderHash = kContract;
    c.engineHash = "pipeline-v3";
    c.damageSchema = 4;
    return c;
  }

  // Adds the two display callbacks to the road's parts. Messages and counts gather in the fixture
  // over all windows of a test until it clears them.
  app::WindowDecodeParts windowParts() {
    app::WindowDecodeParts p = road.parts();
    p.showMessage = [this](QString m) { messages.push_back(std::move(m)); };
    p.showFramesDone = [this](int64_t n) { framesDone.push_back(n); };
    return p;
  }

  // Drives the task on the manual scheduler until it ends and hands back its value. Whatever the
  // task refers to therefore only has to live until this returns.
  template <typename T>
  T result(app::Task<T> task) {
    return runToEnd(receiver, scheduler, std::move(task));
  }

  // One window through decodeWindow on `frames`.
  ChunkStepResult window(app::PreparationWindowGroup& frames, FrameRange range, bool whole,
                         std::set<int64_t> unmarked = {}) {
    // The parts and the group are locals that the task refers to; result() finishes the task
    // before they go out of scope.
    const app::WindowDecodeParts p = windowParts();
    app::WindowDecodeGroup group{summary(), frames, std::move(unmarked), workspace, profileTemplate(), timings};
    return result(app::decodeWindow(range, whole, group, p));
  }

  // Marks the range as still to decode and leaves the checkpoint as given. An empty range such as
  // 0–0 leaves nothing pending.
  app::PreparationWindowGroup pending(SceneGroupCheckpoint checkpoint, FrameRange range) const {
    app::PreparationWindowGroup g;
    g.folder = folder;
    g.checkpoint = std::move(checkpoint);
    for (int64_t n = range.lower; n < range.upper; ++n) g.pendingFrames.insert(n);
    return g;
  }

  // Opens the folder afresh and reads what is on disk, not the checkpoint in memory. Without a
  // saved file the result is empty.
  std::optional<SceneGroupCheckpoint> saved() const {
    const platform::UniqueFd fd = platform::openFolderAt(AT_FDCWD, folder.string());
    return app::SceneAnalysisIO::loadCheckpoint(fd.get());
  }
  bool workspaceEmpty() const { return fs::is_empty(workspace); }
};

// Empty on success, so it can be streamed into an assertion without calling error() on a good
// result.
QString failureText(const ChunkStepResult& r) { return r.ok() ? QString() : r.error().description(); }
QString invalidAsset() { return app::localizedDescription(app::FragmentError::invalidAsset); }

TEST_F(GroupDecoding, AWindowKeepsEveryFrameAsAPictureWithItsSourceAndDamageAndSavesTheCheckpoint) {
  SceneGroupCheckpoint start = freshCheckpoint();
  // 110 failed frames come first, so the window starts at 110. Clip positions and recording
  // positions then differ by 110 and a mix-up of the two would show.
  for (int64_t n = 0; n < 110; ++n) {
    SceneFrame f;
    f.index = n;
    f.failure = "decode_failed";
    ASSERT_TRUE(start.append(f).ok());
  }
  app::PreparationWindowGroup frames = pending(std::move(start), {110, 130});
  const ChunkStepResult done = window(frames, {110, 130}, false);
  ASSERT_TRUE(done.ok()) << failureText(done).toStdString();

  ASSERT_EQ(frames.checkpoint.frameCount(), 130u);
  EXPECT_EQ(frames.checkpoint.sliceLayout, layout(4));
  // The first and last frame of the window, both damaged frames and one ordinary frame in between.
  for (int64_t n : {110, 115, 120, 121, 129}) {
    SCOPED_TRACE(n);
    const SceneFrame f = frames.checkpoint.frame(static_cast<size_t>(n));
    ASSERT_EQ(f.image, "frame-" + std::to_string(n) + ".jpg");
    EXPECT_EQ(f.sha256, common::sha256_hex(fileText(folder / *f.image)));
    EXPECT_EQ(f.sourceSha256, sourceHash(n));  // the chunk's hash at n − lower
    EXPECT_FALSE(f.failure);
    // An undamaged frame carries an empty list, which says that its damage is known to be none; an
    // absent list would say that nothing is known.
    const std::vector<int64_t> damage = (n == 120 || n == 121) ? std::vector<int64_t>{1, 6} : std::vector<int64_t>{};
    EXPECT_EQ(f.damagedSlices, damage);
  }
  // Batches of 9 in waves of two lanes, clip-relative.
  ASSERT_EQ(road.waves.size(), 2u);
  // 20 frames make batches 0–8, 9–17 and 18–19: two in the first wave and one in the second, which
  // ends at clip position 19.
  EXPECT_EQ(road.waves[0].size(), 2u);
  EXPECT_EQ(road.waves[0][0].front(), 0);
  EXPECT_EQ(road.waves[1].back().back(), 19);
  EXPECT_TRUE(frames.pendingFrames.empty());
  // Saved at the end of the window, read back whole.
  const auto file = saved();
  ASSERT_TRUE(file);
  EXPECT_TRUE(*file == frames.checkpoint);
  EXPECT_EQ(timings.pieces, 1);
  EXPECT_EQ(timings.framesDecoded, 20);
  // Counts from the start of the recording, so the 110 failed frames are included.
  EXPECT_EQ(framesDone.back(), 130);
  // Shown numbers start at 1 and include the last frame: the range 110–130 reads as 111 to 130.
  EXPECT_EQ(messages.front(), app::localized("Beelden %@–%@ van %@ uit opname %@ lezen…", 111, 130, 300, 1));
  // 129 is the first frame of the second wave, counted from 1: 110 + 18 + 1.
  EXPECT_EQ(messages.back(), app::localized("Opname %@ wordt voorbereid: beeld %@ van %@…", 1, 129, 300));
  // The scratch folder went first, then the extraction.
  EXPECT_TRUE(workspaceEmpty());
  EXPECT_EQ(road.discarded, std::vector<std::string>{"x-110 scratch gone"});
}

// Each case spoils one thing and expects three results: the exact error text, an empty workspace,
// and the extraction given back once if there was one. The saved frames 0–9 lie in the window too,
// so a case can name one of them as unmarked.
TEST_F(GroupDecoding, EveryFailureOfAWindowEndsItWithItsErrorScratchRemovedAndExtractionGivenBack) {
  struct Case {
    const char* name;
    std::function<void(ScriptedRoad&)> script;
    // Saved frames that have a picture but no damage marks, which the window should mark without
    // decoding them again.
    std::set<int64_t> unmarked;
    QString error;
    bool read;  // whether frames were read (then given back)
  };
  const app::EngineFailure engine(common::Error("engine stopped"));
  const std::vector<Case> cases = {
      {"the source disk is gone",
       [](ScriptedRoad& r) { r.extractionFailure = GroupExtractionFailure(app::SourceDisconnected{}); }, {},
       app::SourceDisconnected{}.description(), false},
      {"the run is no longer wanted after the reading", [](ScriptedRoad& r) {
         // Wanted until the first range has been read. A check before the reading passes and the
         // first one after it cancels, with an extraction already in hand.
         r.wanted = [&r] { return r.extracted.empty(); };
       }, {}, app::localized("Geannuleerd"), true},
      {"the engine fails", [engine](ScriptedRoad& r) { r.synthesisFailure = engine; }, {},
       app::StorageFailure(engine).description(), true},
      {"the clip has another frame count", [](ScriptedRoad& r) { r.synthesis = [](auto& s) { s.videoFrames -= 1; }; },
       {}, invalidAsset(), true},
      {"the clip has sound", [](ScriptedRoad& r) { r.synthesis = [](auto& s) { s.audioChunks = 1; }; }, {},
       invalidAsset(), true},
      {"the template's geometry did not match",
       [](ScriptedRoad& r) { r.synthesis = [](auto& s) { s.profileFrameGeometryMatch = false; }; }, {}, invalidAsset(),
       true},
      {"a marked frame's source changed", [](ScriptedRoad&) {}, {5}, invalidAsset(), true},
      {"the validator fails a batch", [engine](ScriptedRoad& r) { r.validatorFailure = engine; }, {},
       app::StorageFailure(engine).description(), true},
      {"a picture 961 wide", [](ScriptedRoad& r) {
         // Frame 13 lies in the second batch, 9–17, with good frames on both sides. An oversized
         // picture ends the window; it is not recorded as one failed frame.
         r.shape = [](int64_t n, PreviewPicture& p) { if (n == 13) p.picture = ppm(n, 961, 540); };
       }, {}, invalidAsset(), true},
      {"a qualifying result without its picture", [](ScriptedRoad& r) {
         // The result still says that its output was written, so the missing picture contradicts
         // it and ends the window. With outputWritten false it would count as an ordinary failed
         // frame.
         r.shape = [](int64_t n, PreviewPicture& p) { if (n == 13) p.picture.reset(); };
       }, {}, invalidAsset(), true},
      {"a picture that is not P6", [](ScriptedRoad& r) {
         r.shape = [](int64_t n, PreviewPicture& p) { if (n == 13) p.picture = "P3\n1 1\n255\n0 0 0"; };
       }, {}, invalidAsset(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with a clean script and record; the hand-over folder that SetUp gave has to
    // be set again.
    road = ScriptedRoad();
    road.hands = scratch.path() / "hands";
    c.script(road);
    SceneGroupCheckpoint start = freshCheckpoint();
    for (int64_t n = 0; n < 10; ++n) {
      SceneFrame f;
      f.index = n;
      f.image = "frame-" + std::to_string(n) + ".jpg";
      f.sha256 = std::string(64, 'f');
      // Salt 1 makes every saved digest differ from what the helper gives. It shows only in the
      // case that names frame 5 as unmarked, since just there a saved frame has to be matched with
      // the clip.
      f.sourceSha256 = sourceHash(n, 1);  // from a source that has changed since
      ASSERT_TRUE(start.append(f).ok());
    }
    app::PreparationWindowGroup frames = pending(std::move(start), {10, 20});
    const ChunkStepResult done = window(frames, {0, 20}, false, c.unmarked);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().description(), c.error);
    EXPECT_TRUE(workspaceEmpty());
    // Only with the source disk gone was nothing extracted, so there is nothing to give back.
    if (c.read) {
      EXPECT_EQ(road.discarded, std::vector<std::string>{"x-0 scratch gone"});
    } else {
      EXPECT_TRUE(road.discarded.empty());
    }
  }
}

// A result that does not match its clip or did not finish costs just that frame: the window
// succeeds and the frames beside it keep their pictures. Each of frames 1 to 5 breaks one
// condition.
TEST_F(GroupDecoding, ResultsThatDoNotQualifyAreRecordedAsFailedWithoutAPicture) {
  road.shape = [](int64_t n, PreviewPicture& p) {
    auto& r = p.result;
    // The only one that names its stage, and that name is what gets recorded; the others fall back
    // to "decode_failed".
    if (n == 1) r.decoded = false, r.failureStage = "decode";
    if (n == 2) r.clipWidth = kWidth + 1;
    if (n == 3) r.outputWritten = false;
    if (n == 4) r.processedHeight = 0;
    // Claims 9 frames in a clip of 8.
    if (n == 5) r.clipFrameCount += 1;
  };
  app::PreparationWindowGroup frames = pending(freshCheckpoint(), {0, 8});
  const ChunkStepResult done = window(frames, {0, 8}, false);
  ASSERT_TRUE(done.ok()) << failureText(done).toStdString();
  const std::map<int64_t, std::string> failures = {
      {1, "decode"}, {2, "decode_failed"}, {3, "decode_failed"}, {4, "decode_failed"}, {5, "decode_failed"}};
  for (int64_t n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    const SceneFrame f = frames.checkpoint.frame(static_cast<size_t>(n));
    if (failures.contains(n)) {
      EXPECT_EQ(f.failure, failures.at(n));
      EXPECT_FALSE(f.image);
      EXPECT_FALSE(f.sourceSha256);
      // The picture existed in the validator's reply, so this shows that it was not written for a
      // result that failed.
      EXPECT_FALSE(fs::exists(folder / ("frame-" + std::to_string(n) + ".jpg")));
    } else {
      EXPECT_TRUE(f.image);
    }
  }
}

// An unusable damage map costs only the marks. In every case the window succeeds and the pictures
// are kept; the marks and the layout are taken over only when schema, entry count and layout all
// fit.
TEST_F(GroupDecoding, ADamageMapIsUsedOnlyOfTheCurrentSchemaOneEntryAFrameAndTheKeptLayout) {
  struct Case {
    const char* name;
    std::function<void(VideoOnlySynthesisSummary&)> change;
    // The layout already in the checkpoint before the window; absent means that the first usable
    // map may set it.
    std::optional<SliceDamageMap::Layout> kept;
    bool used;
  };
  const std::vector<Case> cases = {
      {"schema 4, no layout yet", [](auto&) {}, std::nullopt, true},
      {"schema 4, the same layout", [](auto&) {}, layout(4), true},
      {"schema 3", [](auto& s) { s.sliceDamage->schemaVersion = 3; }, std::nullopt, false},
      {"one entry too few", [](auto& s) { s.sliceDamage->frames.pop_back(); }, std::nullopt, false},
      {"another layout than the kept one", [](auto&) {}, layout(2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the hook of the case before. Nothing else in the road changes between cases, so it
    // is not reset.
    road.synthesis = c.change;
    SceneGroupCheckpoint start = freshCheckpoint();
    start.sliceLayout = c.kept;
    // 115 frames come first so that the window 115–125 holds the damaged frame 120 in its middle.
    for (int64_t n = 0; n < 115; ++n) {
      SceneFrame f;
      f.index = n;
      f.failure = "decode_failed";
      ASSERT_TRUE(start.append(f).ok());
    }
    app::PreparationWindowGroup frames = pending(std::move(start), {115, 125});
    ASSERT_TRUE(window(frames, {115, 125}, false).ok());
    const SceneFrame damaged = frames.checkpoint.frame(120);
    EXPECT_TRUE(damaged.image);
    if (c.used) {
      EXPECT_EQ(damaged.damagedSlices, (std::vector<int64_t>{1, 6}));
      EXPECT_EQ(frames.checkpoint.sliceLayout, layout(4));
    } else {
      // Absent, not empty: the damage of this frame is unknown, and a later run can still ask for
      // it.
      EXPECT_FALSE(damaged.damagedSlices);
      EXPECT_EQ(frames.checkpoint.sliceLayout, c.kept);
    }
  }
}

// Marking needs the clip's damage map but no pictures, so the validator must not be called while
// the reading and the building of the clip still happen.
TEST_F(GroupDecoding, AWindowOfOnlyUnmarkedFramesMarksThemSavesOnceAndDecodesNothing) {
  SceneGroupCheckpoint start = freshCheckpoint();
  for (int64_t n = 0; n < 130; ++n) {
    SceneFrame f;
    f.index = n;
    f.image = "frame-" + std::to_string(n) + ".jpg";
    f.sha256 = std::string(64, 'f');
    // The same digest the helper gives now, which is what allows the new marks to be attached to
    // the old pictures.
    f.sourceSha256 = sourceHash(n);
    ASSERT_TRUE(start.append(f).ok());
  }
  // Nothing is pending, so every change in this window comes from the unmarked set.
  app::PreparationWindowGroup frames = pending(std::move(start), {0, 0});
  ASSERT_TRUE(window(frames, {118, 124}, false, {118, 119, 120, 121, 122, 123}).ok());
  EXPECT_TRUE(road.waves.empty());
  EXPECT_EQ(frames.checkpoint.frame(119).damagedSlices, std::vector<int64_t>{});
  EXPECT_EQ(frames.checkpoint.frame(121).damagedSlices, (std::vector<int64_t>{1, 6}));
  // The picture's name is left as it was; only the marks were added.
  EXPECT_EQ(frames.checkpoint.frame(121).image, "frame-121.jpg");
  // The window ends before 124, so this frame stays unmarked.
  EXPECT_FALSE(frames.checkpoint.frame(124).damagedSlices);
  const auto file = saved();
  ASSERT_TRUE(file);
  EXPECT_TRUE(*file == frames.checkpoint);

  // A window with nothing to mark or decode reads and builds its clip, then saves nothing.
  fs::remove(folder / "frames.json");
  ASSERT_TRUE(window(frames, {200, 210}, false).ok());
  // Shows that the range was read all the same, so the missing file below means no save rather
  // than no work.
  EXPECT_EQ(road.extracted.back(), (FrameRange{200, 210}));
  EXPECT_FALSE(fs::exists(folder / "frames.json"));
}

TEST_F(GroupDecoding, TheCheckpointIsSavedEveryTwentySecondsAndAtTheEndOfTheWindow) {
  // 60 frames on 2 lanes: 7 batches in waves of 2, 2, 2 and 1.
  std::vector<int64_t> savedAtWave;
  // Reads the file before the wave's own pictures are stored, so each entry shows what the earlier
  // waves saved; -1 means no file yet. The clock then moves 12 seconds, as if the wave had taken
  // that long.
  road.onWave = [&](const std::vector<app::FrameBatch>&) {
    const auto file = saved();
    savedAtWave.push_back(file ? static_cast<int64_t>(file->frameCount()) : -1);
    road.clock += std::chrono::seconds(12);
  };
  app::PreparationWindowGroup frames = pending(freshCheckpoint(), {0, 60});
  ASSERT_TRUE(window(frames, {0, 60}, false).ok());
  ASSERT_EQ(road.waves.size(), 4u);
  EXPECT_EQ(road.waves[3].size(), 1u);
  // lastSave started long ago: the first wave saves; 12 s later not; 24 s later again.
  EXPECT_EQ(savedAtWave, (std::vector<int64_t>{-1, 18, 18, 54}));
  // The last 6 frames came less than 20 seconds after the previous save and are saved because the
  // window ends.
  EXPECT_EQ(saved()->frameCount(), 60u);
}

// An old checkpoint may hold the hash of the pack it was built from. The pack extracted now must
// have the same one, must come with its folder and must be read from frame 0. Both hashes missing
// counts as equal, and the extraction is given back whether or not it was accepted.
TEST_F(GroupDecoding, AWholeGroupPackIsAcceptedOnlyWithItsHashAndFolder) {
  struct Case {
    const char* name;
    // The hash kept in the checkpoint; outputHash is what the helper reports for the new pack.
    std::optional<std::string> packHash;
    std::optional<std::string> outputHash;
    bool folder;
    FrameRange range;
    bool accepted;
    std::string discarded;
  };
  const std::string pack(64, 'a');
  const std::vector<Case> cases = {
      {"both hashes absent", std::nullopt, std::nullopt, true, {0, 300}, true, "whole scratch gone"},
      {"the same hash", pack, pack, true, {0, 300}, true, "whole scratch gone"},
      {"another hash", pack, std::string(64, 'b'), true, {0, 300}, false, "whole scratch gone"},
      {"no folder", pack, pack, false, {0, 300}, false, "whole scratch gone no folder"},
      {"a window not from frame 0", pack, pack, true, {100, 300}, false, "whole scratch gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    road = ScriptedRoad();
    road.hands = scratch.path() / "hands";
    helper_protocol::HelperPhysicalExtractionStatusResponse reply;
    reply.scanJobId = kScan;
    reply.extractionId = "whole";
    reply.outputSha256 = c.outputHash;
    if (c.folder) reply.artifactDirectory = (scratch.path() / "hands" / "whole").string();
    road.wholeReply = reply;
    SceneGroupCheckpoint start = freshCheckpoint();
    // Version 1 together with wholeGroupPack below sets up the window as the older kind that works
    // from one pack.
    start.version = 1;
    start.packHash = c.packHash;
    app::PreparationWindowGroup frames = pending(std::move(start), {0, 300});
    frames.wholeGroupPack = true;
    const ChunkStepResult done = window(frames, c.range, true);
    EXPECT_EQ(done.ok(), c.accepted) << failureText(done).toStdString();
    if (!c.accepted) {
      EXPECT_EQ(failureText(done), invalidAsset());
    } else {
      EXPECT_EQ(frames.checkpoint.frameCount(), 300u);
      // The whole-group reply carries no hashes per frame, so none can be recorded.
      EXPECT_FALSE(frames.checkpoint.frame(7).sourceSha256);
    }
    EXPECT_EQ(road.discarded, std::vector<std::string>{c.discarded});
    EXPECT_TRUE(workspaceEmpty());
  }
}

// The group stage.

TEST_F(GroupDecoding, TheReadPlanTakesFailedFramesFirstAndSizesWindowsByTheBudget) {
  // 5,000,000,000 bytes over 10,000 frames is 500,000 each. 8,589 frames are then 4,294,500,000
  // bytes, just below 4 GiB, and one more would go over it. The second window takes the remaining
  // 1,411.
  auto g = summary(10'000);
  g.totalValidatedFrameBytes = 5'000'000'000;
  const auto fresh = app::planGroupReads(g, nullptr);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->decodingNeeded);
  EXPECT_FALSE(fresh->wholeGroup);
  EXPECT_EQ(fresh->framesPerWindow, 8'589);
  EXPECT_EQ(fresh->windowBytes, 4'361'617'453u);
  EXPECT_EQ(fresh->readList.size(), 10'000u);
  EXPECT_EQ(app::roomNeeded(fresh->windowBytes, fresh->readList.size()), 12'723'234'906u);
  EXPECT_EQ(app::SceneChunking::windows(fresh->readList, fresh->framesPerWindow, 10'000),
            (std::vector<FrameRange>{{0, 8'589}, {8'589, 10'000}}));

  // Saved: frame 1 failed, frame 2 refused, the rest decoded; frame 3 without damage marks.
  SceneGroupCheckpoint saved = freshCheckpoint(6);
  // Five of the six frames are saved, so frame 5 is missing altogether and must be read like the
  // failed one.
  for (int64_t n = 0; n < 5; ++n) {
    SceneFrame f;
    f.index = n;
    if (n == 1) f.failure = "decode";
    if (n == 2) f.failure = "source_changed_since_scan";
    if (n != 1 && n != 2) {
      f.image = "frame-" + std::to_string(n) + ".jpg";
      f.sha256 = std::string(64, 'f');
      f.sourceSha256 = sourceHash(n);
      // Frames 0 and 4 get an empty list and are complete; frame 3 has a picture but no marks.
      if (n != 3) f.damagedSlices = std::vector<int64_t>{};
    }
    ASSERT_TRUE(saved.append(f).ok());
  }
  const auto again = app::planGroupReads(summary(6), &saved);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->decodingNeeded);
  // Frame 1 failed and is tried again, and frame 5 was never saved. Frame 2 was refused because
  // its source changed, so reading it again is not planned.
  EXPECT_EQ(again->readList, (std::vector<int64_t>{1, 5}));
  // Frame 3 keeps its picture and only needs its marks.
  EXPECT_EQ(again->redoList, (std::vector<int64_t>{3}));

  // A legacy checkpoint with a pack reads the whole recording as one window.
  saved.version = 1;
  saved.packHash = std::string(64, 'a');
  const auto legacy = app::planGroupReads(summary(6), &saved);
  EXPECT_TRUE(legacy->wholeGroup);
  EXPECT_EQ(legacy->framesPerWindow, 6);
  EXPECT_EQ(legacy->windowBytes, 6'000u);
  // Frame 3 still lacks marks, yet a legacy checkpoint plans no marking.
  EXPECT_TRUE(legacy->redoList.empty());
  // Its one window is the whole recording even when the first frame to read is a later one (the
  // pack's clip holds every frame); nothing pending, no window. Chunk reads start at the frame.
  const std::vector<std::pair<std::vector<int64_t>, std::vector<FrameRange>>> windows = {
      {{1, 5}, {{0, 6}}}, {{5}, {{0, 6}}}, {{}, {}}, {{6, -1}, {}}};
  for (const auto& [pendingFrames, expected] : windows) EXPECT_EQ(app::groupWindows(*legacy, pendingFrames, 6), expected);
  // One window from the first pending frame to the end, although frames 2 to 4 in between are not
  // pending.
  EXPECT_EQ(app::groupWindows(*again, {1, 5}, 6), (std::vector<FrameRange>{{1, 6}}));
}

TEST_F(GroupDecoding, TheRoomMessageRoundsUpToWholeGigabytes) {
  // Whole gigabytes of 10^9 bytes plus one, so exactly 3,000,000,000 shows 4. This fits the rule
  // that a volume needs more than the amount, not just as much.
  const std::vector<std::pair<uint64_t, const char*>> cases = {
      {2'000'000'001, "3"}, {2'999'999'999, "3"}, {3'000'000'000, "4"}, {12'723'234'906, "13"}};
  for (const auto& [needed, shown] : cases) {
    EXPECT_EQ(app::roomMessage(needed),
              app::localized("Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte "
                             "vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.",
                             QString(shown)));
  }
  // The sum does not fit in 64 bits, so there is no value; a wrapped one would look like a small
  // need.
  EXPECT_FALSE(app::roomNeeded(UINT64_MAX / 2, 1));
}

// The volumes are read in the given order and the first that falls short ends the check, which the
// number of readings proves. Having exactly the needed amount is not enough.
TEST_F(GroupDecoding, EachWorkingVolumeMustHaveMoreThanTheRoomNeededInOrder) {
  struct Case {
    const char* name;
    std::vector<std::optional<uint64_t>> free;  // none: the reading fails
    std::optional<uint64_t> needed;
    bool passes;
    // How many volumes were read before the verdict, the failing one included.
    size_t asked;
  };
  const std::vector<Case> cases = {
      {"one byte more everywhere", {1001, 1001, 1001}, 1000, true, 3},
      {"exactly the room on the workspace", {1000, 5000, 5000}, 1000, false, 1},
      {"the Fragments folder short", {5000, 999, 5000}, 1000, false, 2},
      {"the shared temporary folder short", {5000, 5000, 0}, 1000, false, 3},
      {"a reading that fails", {5000, std::nullopt, 5000}, 1000, false, 2},
      {"no room known", {5000, 5000, 5000}, std::nullopt, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<fs::path> asked;
    app::FreeSpaceReading reading = [&](const fs::path& p) -> app::StorageResult<uint64_t> {
      asked.push_back(p);
      // The n-th reading gets the n-th value, whatever path is asked.
      const auto& value = c.free[asked.size() - 1];
      if (!value) return common::Error("statvfs failed");
      return *value;
    };
    const ChunkStepResult r = result(app::checkRoom(c.needed, {"/ws", "/fragments", "/var/tmp"}, reading));
    EXPECT_EQ(r.ok(), c.passes);
    EXPECT_EQ(asked.size(), c.asked);
    if (r.ok()) continue;
    // A reading that failed passes on its own error. Otherwise the room message is shown, with the
    // largest 64-bit number when the need itself is unknown.
    const QString expected = c.free[asked.size() - 1] ? app::roomMessage(c.needed.value_or(UINT64_MAX))
                                                      : QString("statvfs failed");
    EXPECT_EQ(r.error().description(), expected);
  }
}

TEST_F(GroupDecoding, TheTemplateDigestIsKeptByTheFileAndTakenAgainWhenTheFileChanged) {
  platform::DigestCache digests(4, std::chrono::seconds(0));
  EXPECT_EQ(app::templateDigest(templateFile, digests).value(), common::sha256_hex(std::string("reference clip")));
  const fs::path replacement = scratch.path() / "new.braw";
  std::ofstream(replacement) << "another reference clip";
  // The path stays the same while the file behind it becomes another one, so a digest remembered
  // by path alone would be out of date.
  fs::rename(replacement, templateFile);
  EXPECT_EQ(app::templateDigest(templateFile, digests).value(),
            common::sha256_hex(std::string("another reference clip")));
  EXPECT_FALSE(app::templateDigest(scratch.path() / "missing.braw", digests).ok());
}

// Runs the stage from the plan to the finished checkpoint, with a template that is always found.
// Results stay in the scratch folder between calls of stage(), so a second call in one test meets
// what the first one saved.
struct GroupStage : GroupDecoding {
  std::vector<QString> issues;
  int64_t attempted = 0;
  int templateSearches = 0;

  app::GroupDecodeParts groupParts() {
    app::GroupDecodeParts p;
    p.templateFor = [this](helper_protocol::HelperPhysicalScanGroupSummary) -> app::Task<app::PreparationRun::TemplateResult> {
      ++templateSearches;
      co_return profileTemplate();
    };
    // 2^50 bytes free on every volume, so the check for room does not get in the way of these
    // tests.
    p.freeSpace = [](const fs::path&) -> app::StorageResult<uint64_t> { return uint64_t{1} << 50; };
    p.window = windowParts();
    p.addAttemptedFrames = [this](int64_t n) { attempted += n; };
    p.addIssue = [this](QString line) { issues.push_back(std::move(line)); };
    return p;
  }
  app::GroupDecodeResult stage() {
    app::GroupDecodeInput input{summary(), kScan, kSource, root, workspace, kContract};
    // Referred to by the task, which result() runs to its end before this goes out of scope.
    const app::GroupDecodeParts p = groupParts();
    auto stepStart = app::StageTimings::MonotonicClock::now();
    return result(app::decodeGroupFrames(input, p, timings, stepStart));
  }
};

TEST_F(GroupStage, ARecordingWithChangedFramesDecodesAroundThemAndASecondRunReadsNothing) {
  // Only 50 frames changed, but a range that touches them is refused as a whole, so the stage has
  // to narrow it down by halving.
  road.changed = FrameRange{150, 200};
  const app::GroupDecodeResult first = stage();
  ASSERT_TRUE(first.ok()) << first.error().description().toStdString();
  // One window of 300, halved around the change down to the smallest window.
  EXPECT_EQ(road.extracted, (std::vector<FrameRange>{{0, 300}, {0, 150}, {150, 300}, {150, 225}, {150, 187},
                                                     {187, 225}, {225, 300}}));
  const SceneGroupCheckpoint& done = *first->checkpoint;
  ASSERT_EQ(done.frameCount(), 300u);
  for (int64_t n = 0; n < 300; ++n) {
    const SceneFrame f = done.frame(static_cast<size_t>(n));
    // 75 frames are refused though only 150–199 changed. Frames 200–224 share the range 187–225
    // with changed ones, and that range was not halved further.
    if (n >= 150 && n < 225) {
      ASSERT_EQ(f.failure, "source_changed_since_scan") << n;
    } else {
      ASSERT_TRUE(f.image) << n;
      ASSERT_TRUE(fs::exists(first->folder / *f.image)) << n;
    }
  }
  EXPECT_EQ(done.frame(120).damagedSlices, (std::vector<int64_t>{1, 6}));
  EXPECT_EQ(issues, std::vector<QString>{"Opname 1: 75 beelden konden niet worden gelezen."});
  // Refused frames count as attempted too.
  EXPECT_EQ(attempted, 300);
  EXPECT_EQ(first->settings, "256x144:4x2");
  EXPECT_EQ(first->contract, kContract);
  // Reads the file back from disk, to compare it with the checkpoint the stage returned.
  const auto reread = [&] {
    const platform::UniqueFd fd = platform::openFolderAt(AT_FDCWD, first->folder.string());
    return app::SceneAnalysisIO::loadCheckpoint(fd.get());
  }();
  ASSERT_TRUE(reread);
  EXPECT_TRUE(*reread == done);
  EXPECT_TRUE(workspaceEmpty());

  // The second run reuses every picture and frame: nothing is read.
  road.extracted.clear();
  issues.clear();
  framesDone.clear();
  const app::GroupDecodeResult second = stage();
  ASSERT_TRUE(second.ok()) << second.error().description().toStdString();
  EXPECT_TRUE(road.extracted.empty());
  EXPECT_EQ(framesDone, std::vector<int64_t>{300});
  // Refused frames are not read again but are still reported on each run.
  EXPECT_EQ(issues, std::vector<QString>{"Opname 1: 75 beelden konden niet worden gelezen."});
  EXPECT_TRUE(*second->checkpoint == done);
}

// Saves a complete run, then spoils one thing at a time and runs the stage again. Failed frames
// and an old damage schema lead to new reads, refused frames do not, and a checkpoint or picture
// that does not belong ends the run before anything is read.
TEST_F(GroupStage, ASavedCheckpointIsReusedOnlyWhileItsPicturesAndIdentityHold) {
  const app::GroupDecodeResult first = stage();
  ASSERT_TRUE(first.ok()) << first.error().description().toStdString();
  const fs::path checkpointFile = first->folder / "frames.json";
  // The good checkpoint's text, written back before each case so that no case inherits the change
  // of the one before.
  const std::string sound = fileText(checkpointFile);

  struct Case {
    const char* name;
    std::function<void(SceneGroupCheckpoint&)> change;
    // Run after the checkpoint has been saved again, for damage to files other than the
    // checkpoint.
    std::function<void()> spoil;
    std::optional<QString> error;
    std::vector<FrameRange> reads;
  };
  const std::vector<Case> cases = {
      {"a frame failed is read again", [](SceneGroupCheckpoint& c) {
         // Puts a failed entry over a good one. The window then runs from 40 to the end, though
         // only frame 40 has to be decoded.
         SceneFrame f;
         f.index = 40;
         f.failure = "decode";
         ASSERT_TRUE(c.replace(40, f).ok());
       }, {}, std::nullopt, {{40, 300}}},
      {"a frame refused stays refused", [](SceneGroupCheckpoint& c) {
         SceneFrame f;
         f.index = 40;
         f.failure = "source_changed_since_scan";
         ASSERT_TRUE(c.replace(40, f).ok());
       }, {}, std::nullopt, {}},
      {"damage schema 3 reads every window again", [](SceneGroupCheckpoint& c) { c.damageSchema = 3; }, {},
       std::nullopt, {{0, 300}}},
      {"another scan", [](SceneGroupCheckpoint& c) { c.scanID = "0000002b-0000-4000-8000-000000000000"; }, {},
       app::localized("De bewaarde analyse past niet bij deze gegevens. De eerdere resultaten zijn bewaard."), {}},
      {"a picture changed by one byte", [](SceneGroupCheckpoint&) {}, [&] {
         // The loop restores the checkpoint but not the pictures, so a case placed after this one
         // would meet the altered picture.
         const fs::path picture = first->folder / "frame-17.jpg";
         std::string bytes = fileText(picture);
         // Flips one bit in the middle: the length stays the same and only the contents can give
         // the change away.
         bytes[bytes.size() / 2] ^= 1;
         std::ofstream(picture, std::ios::binary | std::ios::trunc) << bytes;
       }, invalidAsset(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(checkpointFile, std::ios::binary | std::ios::trunc) << sound;
    {
      const platform::UniqueFd fd = platform::openFolderAt(AT_FDCWD, first->folder.string());
      SceneGroupCheckpoint edited = *app::SceneAnalysisIO::loadCheckpoint(fd.get());
      c.change(edited);
      ASSERT_TRUE(app::SceneAnalysisIO::save(edited, checkpointFile).ok());
    }
    if (c.spoil) c.spoil();
    road.extracted.clear();
    const app::GroupDecodeResult again = stage();
    // Compared before the outcome, so it also proves that the cases ending in an error read
    // nothing.
    EXPECT_EQ(road.extracted, c.reads);
    if (c.error) {
      ASSERT_FALSE(again.ok());
      EXPECT_EQ(again.error().description(), *c.error);
    } else {
      ASSERT_TRUE(again.ok()) << again.error().description().toStdString();
      EXPECT_EQ(again->checkpoint->frameCount(), 300u);
    }
  }
}

}  // namespace group_decoding_cases
}  // namespace
}  // namespace app_test
