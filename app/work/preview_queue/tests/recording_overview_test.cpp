/*
 * Checks how sample pictures of recordings are chosen, decoded, saved and reported. The first
 * tests call the position and batch arithmetic directly; the next drive single decodeSamples calls
 * through an engine double that answers from memory; the last drive prepareRecordingSamples, with
 * scripted helper steps and templates around that same engine. Groups go in, pass through
 * extraction, synthesis and decoding, and come out as JPEGs and JSON records under the catalog
 * root and as samples in the app model. The doubles keep script and log in shared state, which a
 * test fills before the run and reads after it.
 */
#include "app/work/preview_queue/recording_overview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/model/app_model.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "common/sha256.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace recording_overview_cases {

namespace fs = std::filesystem;
namespace ro = app::RecordingOverview;
using app::FrameBatch;
using app::GroupExtractionFailure;
using app::RecordingSamples;
using app::SceneAnalysisProgress;
using helper_protocol::HelperPhysicalScanGroupSummary;

// One id serves as the catalog folder the fixture resolves, the job of the overview runs and the
// scanID in the records, so what a run saves can be loaded back with it.
const std::string kScan = "0000002a-0000-4000-8000-000000000000";

// A binary PPM of `width` × `height`, every pixel of one grey.
std::string ppm(int width, int height) {
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  // The cast comes first so that the product is computed in size_t. Three bytes go to a pixel: 100
  // × 50 gives 15,000 bytes after the header.
  bytes.append(static_cast<size_t>(width) * height * 3, static_cast<char>(0x60));
  return bytes;
}

// Reads in binary so that a hash is taken over the exact bytes. A file that cannot be opened gives
// an empty string, not an error.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Finds work folders by their name prefix alone. A missing workspace counts as having none, so an
// empty list does not prove that the workspace exists.
std::vector<std::string> workFolders(const fs::path& workspace) {
  std::vector<std::string> out;
  if (!fs::exists(workspace)) return out;
  for (const auto& entry : fs::directory_iterator(workspace)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(ro::workFolderPrefix)) out.push_back(name);
  }
  return out;
}

// The engine as decoding sees it: a synthesis that reports `count` frames unless told otherwise,
// and a validator whose frame k gives a picture 100 + k pixels wide (so a picture tells its
// frame), unless a frame is scripted otherwise.
struct EngineDouble {
  // The script for one frame. A frame absent from State::frames gets these defaults: decoded, with
  // its usual picture. With noBytes the answer still claims a written picture but carries none.
  struct Frame {
    bool decoded = true;
    std::optional<std::string> picture;  // none: the frame's usual picture
    bool noBytes = false;
  };
  // Script and log together: a test sets the summary, lanes, order and frames before a run, and
  // the lambdas append to the three vectors during it.
  struct State {
    std::optional<app::VideoOnlySynthesisSummary> summary;  // none: count frames, fitting
    // Six lanes split nine frames into four batches of two and one of a single frame.
    int64_t lanes = 6;
    bool reverseBatches = false;
    std::map<int64_t, Frame> frames;  // by position in the clip
    std::vector<std::vector<FrameBatch>> decodes;
    std::vector<fs::path> packs;
    std::vector<std::string> workFoldersSeen;
  };
  // The lambdas from engine() copy this pointer, not the state, so a script changed after engine()
  // was called still reaches them, and their log can be read here.
  std::shared_ptr<State> state = std::make_shared<State>();

  ro::SampleEngine engine() const {
    ro::SampleEngine out;
    out.synthesize = [s = state](const fs::path& pack, const fs::path&, const app::DecodeClip& clip, const fs::path&,
                                 const app::CancellationToken&) -> app::EngineResult<app::VideoOnlySynthesisSummary> {
      // Logged before the summary is chosen, so a synthesis whose summary is refused afterwards is
      // on record too.
      s->packs.push_back(pack);
      s->workFoldersSeen.push_back(clip.named.parent_path().filename().string());
      if (s->summary) return *s->summary;
      app::VideoOnlySynthesisSummary summary;
      // -1 matches no requested count. A test that gets this far has to set State::summary or,
      // like OverviewRun::run, wrap the call and put the number in.
      summary.videoFrames = -1;  // filled from the batches' count below: unknown here
      summary.profileFrameGeometryMatch = true;
      return summary;
    };
    out.decode = [s = state](const app::DecodeClip&, const std::vector<FrameBatch>& batches, const fs::path&,
                             const app::CancellationToken&)
        -> app::EngineResult<std::vector<std::vector<app::PreviewPicture>>> {
      s->decodes.push_back(batches);
      std::vector<std::vector<app::PreviewPicture>> out;
      for (const FrameBatch& batch : batches) {
        std::vector<app::PreviewPicture> pictures;
        for (const int64_t frame : batch) {
          // Looked up with count and at, because operator[] would add an entry to the script for
          // each frame asked.
          const Frame scripted = s->frames.count(frame) ? s->frames.at(frame) : Frame{};
          app::PreviewPicture p;
          p.result.referenceFrame = frame;
          p.result.decoded = scripted.decoded;
          p.result.processed = scripted.decoded;
          // The reported size is 960 × 540 whatever size the picture has, so the widths that tests
          // read back from the JPEGs can only come from the picture bytes.
          p.result.processedWidth = scripted.decoded ? 960 : 0;
          p.result.processedHeight = scripted.decoded ? 540 : 0;
          p.result.outputWritten = scripted.decoded;
          // noBytes withholds the bytes alone. outputWritten above stays true, which yields a
          // claimed picture without content.
          if (scripted.decoded && !scripted.noBytes)
            p.picture = scripted.picture ? *scripted.picture : ppm(100 + static_cast<int>(frame), 50);
          pictures.push_back(std::move(p));
        }
        out.push_back(std::move(pictures));
      }
      // Turns round the batches but not the frames inside them: {0, 1}, {2, 3} is answered as {2,
      // 3}, {0, 1}. The referenceFrame of each picture then tells which frame it shows.
      if (s->reverseBatches) std::reverse(out.begin(), out.end());
      return out;
    };
    out.lanes = [s = state](const app::DecodeClip&) { return s->lanes; };
    return out;
  }
};

// The synthesis double does not know `count`; a summary of `count` fitting frames.
app::VideoOnlySynthesisSummary fitting(int64_t count) {
  app::VideoOnlySynthesisSummary summary;
  summary.videoFrames = count;
  summary.profileFrameGeometryMatch = true;
  return summary;
}

// The frame count is the only property that varies between groups, because it decides whether a
// group is sampled and in which order.
HelperPhysicalScanGroupSummary group(int64_t id, int64_t frames) {
  HelperPhysicalScanGroupSummary g;
  g.groupId = id;
  g.frameCount = frames;
  g.width = 3840;
  g.height = 2160;
  return g;
}

// Members are initialised from top to bottom, and the order matters: the environment variable must
// point into the scratch folder before catalogRoot is asked for the root, and settings and
// scheduler must exist before the model that is given them. Destruction runs the other way, so the
// scratch folder goes last.
struct Overview : ::testing::Test {
  test_support::ScratchDir scratch;
  ScopedEnvironment data{"XDG_DATA_HOME", scratch.path().string()};
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  fs::path root = *SceneAnalysisProgress::catalogRoot(kScan);
  fs::path workspace = scratch.path() / "workspace";
  EngineDouble engine;

  void SetUp() override { fs::create_directories(workspace); }

  // Drives a task to its end on the manual scheduler, so a test can treat an asynchronous call as
  // a plain one and look at files and logs straight afterwards.
  template <typename T>
  T result(app::Task<T> task) {
    return runToEnd(model, scheduler, std::move(task));
  }

  // The group claims 500 frames whatever count is, since count describes the pack and not the
  // recording. Pack and template are paths only; no file is written there, and the engine double
  // opens neither. Group id 12 is what puts "group-12-" in the picture names.
  ro::DecodeRequest request(int64_t count, int64_t first) {
    ro::DecodeRequest r;
    r.pack = scratch.path() / "group-12.frames.bin";
    r.count = count;
    r.group = group(12, 500);
    r.profileTemplate.url = QUrl::fromLocalFile(QString::fromStdString((scratch.path() / "template.braw").string()));
    r.workspace = workspace;
    r.root = root;
    r.first = first;
    return r;
  }

  // Leaves the synthesis summary as the test set it. Without one the double reports -1 frames, so
  // callers of this overload fill it in first.
  ro::SamplesResult decode(int64_t count, int64_t first, ro::OverviewCheck check) {
    return result(ro::decodeSamples(request(count, first), engine.engine(), std::move(check)));
  }
  // A summary already scripted is kept; otherwise one that fits count is stored. It stays in the
  // shared state, so a second call in the same test reuses the first call's count.
  ro::SamplesResult decode(int64_t count, int64_t first) {
    engine.state->summary = engine.state->summary.value_or(fitting(count));
    return decode(count, first, [] { return true; });
  }

  // Gives a null image, with width 0, when the file is missing or unreadable, so a size check
  // fails instead of crashing.
  QImage picture(const std::string& name) const { return QImage(QString::fromStdString((root / "overview" / name).string())); }
};

// Position i of nine is i × (frames − 1) / 8, rounded down. For 100 frames, i = 3 gives 297 / 8 =
// 37 and i = 8 gives 99, the last frame. Up to nine frames each is taken once, and a count of zero
// or below gives none.
TEST(SamplePositions, SpreadsUpToNineFramesFromFirstToLast) {
  const std::vector<std::pair<int64_t, std::vector<int64_t>>> cases = {
      {-4, {}},
      {0, {}},
      {1, {0}},
      {2, {0, 1}},
      {5, {0, 1, 2, 3, 4}},
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 9}},
      {17, {0, 2, 4, 6, 8, 10, 12, 14, 16}},
      {100, {0, 12, 24, 37, 49, 61, 74, 86, 99}},
      {1000, {0, 124, 249, 374, 499, 624, 749, 874, 999}},
  };
  for (const auto& [frames, positions] : cases) EXPECT_EQ(ro::samplePositions(frames), positions) << frames;
  // The product does not overflow at the largest counts.
  const auto largest = ro::samplePositions(INT64_MAX);
  // Stops here on a wrong size, because back() on an empty vector is undefined. Eight times
  // INT64_MAX − 1 does not fit in 64 bits, so a plain product would show up as a wrong last value
  // or a broken order.
  ASSERT_EQ(largest.size(), 9u);
  EXPECT_EQ(largest.back(), INT64_MAX - 1);
  EXPECT_TRUE(std::is_sorted(largest.begin(), largest.end()));
}

// The batch size is the frame count divided by the lanes, rounded up: 9 over 6 gives 2 and so five
// batches, 9 over 4 gives 3 and so three. Zero lanes act as one, which also avoids a division by
// zero.
TEST(SamplePositions, LaneBatchesNeverOutnumberTheLanes) {
  using Batches = std::vector<FrameBatch>;
  EXPECT_EQ(ro::laneBatches(9, 6), (Batches{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8}}));
  EXPECT_EQ(ro::laneBatches(9, 4), (Batches{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}));
  EXPECT_EQ(ro::laneBatches(9, 1), (Batches{{0, 1, 2, 3, 4, 5, 6, 7, 8}}));
  EXPECT_EQ(ro::laneBatches(9, 0), (Batches{{0, 1, 2, 3, 4, 5, 6, 7, 8}}));
  EXPECT_EQ(ro::laneBatches(1, 6), (Batches{{0}}));
}

// Covers ordering, numbering, shrinking, hashing and clean-up in one call, with the answers
// arriving in reverse batch order.
TEST_F(Overview, DecodingWritesSmallJpegsInFrameOrderSkippingUndecodedFrames) {
  engine.state->reverseBatches = true;                   // a later batch answers first
  engine.state->frames[2].decoded = false;               // takes no position
  engine.state->frames[4].picture = ppm(960, 540);       // shrunk to 480 × 270
  engine.state->frames[5].picture = ppm(400, 300);       // small enough as it is
  const ro::SamplesResult images = decode(9, 0);
  ASSERT_TRUE(images.ok()) << images.error().description().toStdString();
  ASSERT_EQ(engine.state->decodes.size(), 1u);
  EXPECT_EQ(engine.state->decodes[0], (std::vector<FrameBatch>{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8}}));
  ASSERT_EQ(images->size(), 8u);
  // Frame 2 is missing and the others close up: frame 3, 103 pixels wide, becomes picture 2, and
  // frame 4 becomes picture 3 at 480. Numbers in file names therefore count pictures, not frames.
  const std::vector<int> widths = {100, 101, 103, 480, 400, 106, 107, 108};
  for (size_t i = 0; i < images->size(); ++i) {
    SCOPED_TRACE(i);
    const auto& image = (*images)[i];
    EXPECT_EQ(image.file, "group-12-" + std::to_string(i) + ".jpg");
    // The recorded hash is that of the JPEG on disk, not of the PPM it was made from.
    EXPECT_EQ(image.sha256, common::sha256_hex(fileText(root / "overview" / image.file)));
    EXPECT_EQ(picture(image.file).width(), widths[i]);
  }
  EXPECT_EQ(picture("group-12-3.jpg").height(), 270);
  EXPECT_EQ(picture("group-12-4.jpg").height(), 300);
  struct stat status {};
  ASSERT_EQ(::stat((root / "overview").c_str(), &status), 0);
  // Masks off the file type bits; what remains must give the owner full access and nobody else
  // any.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_TRUE(workFolders(workspace).empty());
  // The work folder is gone by now, so its name is taken from the clip path that the synthesis
  // received: the prefix followed by 36 more characters.
  ASSERT_EQ(engine.state->workFoldersSeen.size(), 1u);
  EXPECT_TRUE(engine.state->workFoldersSeen[0].starts_with(ro::workFolderPrefix));
  EXPECT_EQ(engine.state->workFoldersSeen[0].size(), std::string(ro::workFolderPrefix).size() + 36);
}

// first shifts only the number in the file name. The pack is still decoded from its own frame 0,
// which is what lets one-frame packs add their pictures to a group one after another.
TEST_F(Overview, DecodingNumbersOnFromFirst) {
  const ro::SamplesResult images = decode(1, 3);
  ASSERT_TRUE(images.ok());
  ASSERT_EQ(images->size(), 1u);
  EXPECT_EQ((*images)[0].file, "group-12-3.jpg");
  EXPECT_EQ(engine.state->decodes[0], (std::vector<FrameBatch>{{0}}));
}

// Each case breaks one condition for a request of nine frames: the frame count, the absence of
// sound, or the geometry. The refusal has to come before the overview folder is made, and the work
// folder must be gone even so.
TEST_F(Overview, ASynthesisThatDoesNotFitIsRefusedAndLeavesNothing) {
  struct Case {
    const char* name;
    int64_t frames;
    int64_t sound;
    bool geometry;
  };
  for (const Case& c : {Case{"a frame too few", 8, 0, true}, Case{"one sound chunk", 9, 1, true},
                        Case{"another geometry", 9, 0, false}}) {
    SCOPED_TRACE(c.name);
    // Built afresh per case, since the engine state outlives the loop pass and decode() keeps a
    // summary that is already there.
    app::VideoOnlySynthesisSummary summary = fitting(c.frames);
    summary.audioChunks = c.sound;
    summary.profileFrameGeometryMatch = c.geometry;
    engine.state->summary = summary;
    const ro::SamplesResult images = decode(9, 0);
    ASSERT_FALSE(images.ok());
    const auto* failure = images.error().as<app::FragmentFailure>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->kind, app::FragmentError::invalidAsset);
    EXPECT_TRUE(workFolders(workspace).empty());
    EXPECT_FALSE(fs::exists(root / "overview"));
  }
}

// A refused check counts as a cancellation, not as a bad asset. The summary fits here, so nothing
// but the check can explain that no batch was decoded.
TEST_F(Overview, AFailedCheckAfterSynthesisWritesNothing) {
  engine.state->summary = fitting(9);
  const ro::SamplesResult images = decode(9, 0, [] { return false; });
  ASSERT_FALSE(images.ok());
  EXPECT_TRUE(images.error().cancelled());
  EXPECT_TRUE(engine.state->decodes.empty());
  EXPECT_FALSE(fs::exists(root / "overview"));
  EXPECT_TRUE(workFolders(workspace).empty());
}

// Pictures are written one by one in frame order, so a failure at frame 3 leaves pictures 0 to 2
// on disk and writes none from there on. A caller cannot take a failed call to mean an empty
// folder.
TEST_F(Overview, ABadPictureFailsTheCallAndEarlierPicturesStay) {
  for (const bool noBytes : {true, false}) {
    SCOPED_TRACE(noBytes ? "written without bytes" : "not a PPM");
    // Both passes share one root. Without this, group-12-2.jpg from the first pass would satisfy
    // the check in the second.
    fs::remove_all(root / "overview");
    engine.state->frames.clear();
    engine.state->frames[3].noBytes = noBytes;
    // A grey-map header instead of the P6 that is expected: there are bytes, but they are of the
    // wrong kind.
    if (!noBytes) engine.state->frames[3].picture = "P5\n2 2\n255\nabcd";
    const ro::SamplesResult images = decode(9, 0);
    ASSERT_FALSE(images.ok());
    const auto* failure = images.error().as<app::FragmentFailure>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->kind, app::FragmentError::invalidAsset);
    EXPECT_TRUE(fs::exists(root / "overview" / "group-12-2.jpg"));
    EXPECT_FALSE(fs::exists(root / "overview" / "group-12-3.jpg"));
    EXPECT_TRUE(workFolders(workspace).empty());
  }
}

// The helper, the chunks and the templates as the overview run sees them, scripted per group.
struct Scripted {
  // The failure maps and sets are the script; the vectors log what was asked, in order. Calls are
  // logged before a scripted failure is looked up, so failed ones appear as well.
  struct State {
    std::map<int64_t, GroupExtractionFailure> ensureFailures;  // by group
    std::set<int64_t> withoutArtifact;
    std::map<std::pair<int64_t, int64_t>, GroupExtractionFailure> chunkFailures;  // group, frame
    std::map<int64_t, GroupExtractionFailure> templateFailures;
    // Differs from a scripted failure: the extraction itself succeeds and hands back an id, and
    // only the next check refuses. That leaves the run holding an extraction it must still
    // discard.
    std::optional<int64_t> refuseAfterExtractionOf;  // the check refuses once this group is extracted
    bool refusing = false;
    std::vector<int64_t> ensured;
    std::vector<std::optional<int64_t>> samplesAsked;
    std::vector<std::pair<int64_t, int64_t>> chunks;
    std::vector<std::string> discarded;  // extraction ids
    std::vector<std::optional<fs::path>> discardedArtifacts;
    std::vector<int64_t> templatesAsked;
  };
  // steps(), templates() and check() capture the pointer as it is when they are called. A test may
  // therefore put a new state here between runs to start with empty logs, but not during one.
  std::shared_ptr<State> state = std::make_shared<State>();
  fs::path handOver;

  // Builds the steps around the given engine. Only ensure and chunk can fail; discard just logs
  // and removes nothing.
  ro::OverviewSteps steps(const ro::SampleEngine& engine) const {
    ro::OverviewSteps out;
    out.engine = engine;
    out.ensure = [s = state, h = handOver](app::AppModel&, helper_protocol::HelperPhysicalScanStatusResponse job,
                                           HelperPhysicalScanGroupSummary g, app::PhysicalDeviceDescriptor,
                                           std::optional<int64_t> samples, bool, std::optional<std::vector<int64_t>>,
                                           app::ExtractionMeasure) -> app::Task<app::GroupExtractionResult> {
      s->ensured.push_back(g.groupId);
      s->samplesAsked.push_back(samples);
      // Set before the answer is returned, so check() already says no when the caller looks at the
      // result.
      if (s->refuseAfterExtractionOf == g.groupId) s->refusing = true;
      const auto failure = s->ensureFailures.find(g.groupId);
      if (failure != s->ensureFailures.end()) co_return failure->second;
      helper_protocol::HelperPhysicalExtractionStatusResponse status;
      status.scanJobId = job.jobId;
      status.extractionId = "extraction-" + std::to_string(g.groupId);
      // For a group in withoutArtifact the status has an id but no folder, so there is something
      // to discard and nothing to decode.
      if (!s->withoutArtifact.count(g.groupId)) status.artifactDirectory = (h / status.extractionId).string();
      co_return status;
    };
    out.chunk = [s = state, h = handOver](app::AppModel&, helper_protocol::HelperPhysicalScanStatusResponse job,
                                          HelperPhysicalScanGroupSummary g, app::PhysicalDeviceDescriptor,
                                          app::FrameRange range) -> app::Task<app::ChunkResult> {
      s->chunks.push_back({g.groupId, range.lower});
      // The fallback for a changed disk asks for one frame at a time; a wider range would fail
      // here, whichever test is running.
      EXPECT_EQ(range.count(), 1);
      const auto failure = s->chunkFailures.find({g.groupId, range.lower});
      if (failure != s->chunkFailures.end()) co_return failure->second;
      app::ExtractedChunk chunk;
      chunk.range = range;
      // Group and frame are both in the id, so the discard log shows which frame a chunk was for:
      // "chunk-12-2" is frame 2 of group 12.
      chunk.extractionId = "chunk-" + std::to_string(g.groupId) + "-" + std::to_string(range.lower);
      chunk.artifact = h / chunk.extractionId;
      chunk.pack = chunk.artifact / ("group-" + std::to_string(g.groupId) + ".frames.bin");
      chunk.scanJobId = job.jobId;
      co_return chunk;
    };
    out.discard = [s = state](app::AppModel&, const std::optional<fs::path>& artifact, const std::string&,
                              const std::string& extractionId) {
      s->discarded.push_back(extractionId);
      s->discardedArtifacts.push_back(artifact);
    };
    return out;
  }

  // Kept apart from steps() because prepareRecordingSamples takes the lookup as an argument of its
  // own.
  ro::TemplateLookup templates() const {
    return [s = state](HelperPhysicalScanGroupSummary g)
               -> app::Task<common::Result<app::SimplePreviewTemplate, GroupExtractionFailure>> {
      s->templatesAsked.push_back(g.groupId);
      const auto failure = s->templateFailures.find(g.groupId);
      if (failure != s->templateFailures.end()) co_return failure->second;
      app::SimplePreviewTemplate t;
      t.url = QUrl::fromLocalFile("/templates/a.braw");
      co_return t;
    };
  }

  // Reads the flag at each call and not when the check is made, so a refusal set halfway through a
  // run takes effect.
  ro::OverviewCheck check() const {
    return [s = state] { return !s->refusing; };
  }
};

// Adds the scripted helper to the engine fixture. A test registers its full extractions with
// mainPack, calls run, and then compares the model's samples, the files on disk and the helper's
// log.
struct OverviewRun : Overview {
  Scripted helper;
  helper_protocol::HelperPhysicalScanStatusResponse job;

  void SetUp() override {
    Overview::SetUp();
    helper.handOver = scratch.path() / "hand-over";
    job.jobId = kScan;
    // Every synthesis fits the pack it is given: the decoding double answers for `count`.
    engine.state->summary.reset();
  }

  // Runs the whole overview to its end. An error here means that the run itself was cut short; the
  // failure of a single group is found in that group's record instead.
  common::Result<void, GroupExtractionFailure> run(std::vector<HelperPhysicalScanGroupSummary> groups) {
    ro::OverviewRequest request;
    request.groups = std::move(groups);
    request.job = job;
    request.workspace = workspace;
    request.root = root;
    ro::SampleEngine fitted = engine.engine();
    // The synthesis reports as many frames as the pack holds: the pack of the main extraction
    // holds min(frames, 9), a chunk one.
    fitted.synthesize = [inner = fitted.synthesize, this](
                            const fs::path& pack, const fs::path& t, const app::DecodeClip& clip, const fs::path& report,
                            const app::CancellationToken& token) {
      // The inner call still logs the pack and work folder. Its result can be dereferenced without
      // a check because the double never answers with a failure.
      auto summary = inner(pack, t, clip, report, token);
      summary->videoFrames = packFrames(pack);
      return summary;
    };
    return result(ro::prepareRecordingSamples(model, std::move(request), helper.templates(), helper.check(),
                                              helper.steps(fitted)));
  }

  // A chunk's pack holds one frame; the main extraction's pack min(frames, 9).
  std::map<fs::path, int64_t> packSizes;
  // A pack that mainPack did not register counts as a chunk with one frame.
  int64_t packFrames(const fs::path& pack) const {
    const auto found = packSizes.find(pack);
    return found == packSizes.end() ? 1 : found->second;
  }
  // The key has to equal the path that a run derives from the scripted artifact folder. With a
  // slip in either, packFrames would answer 1 and the synthesis would be refused as too short.
  void mainPack(int64_t groupId, int64_t frames) {
    packSizes[helper.handOver / ("extraction-" + std::to_string(groupId)) /
              ("group-" + std::to_string(groupId) + ".frames.bin")] = std::min<int64_t>(frames, 9);
  }

  // Loads from disk, not from the model. A group without a saved record gives an empty one, so
  // comparing it with a filled record fails cleanly.
  RecordingSamples saved(int64_t groupId) const {
    const auto all = RecordingSamples::loadAll(root, kScan);
    const auto found = all.find(groupId);
    return found == all.end() ? RecordingSamples{} : found->second;
  }
};

// Groups go by frame count, largest first, and by id on a tie: 7 with 1200 frames, then 3 and 9
// with 500 each, then 4 with five. Groups 5 and 6 have fewer than two frames and are left out.
TEST_F(OverviewRun, LargestGroupsFirstEachWithItsSavedRecord) {
  const std::vector<HelperPhysicalScanGroupSummary> groups = {group(9, 500), group(3, 500), group(7, 1200),
                                                              group(4, 5),   group(5, 1),   group(6, 0)};
  for (const auto& g : groups) mainPack(g.groupId, g.frameCount);
  ASSERT_TRUE(run(groups).ok());
  EXPECT_EQ(helper.state->ensured, (std::vector<int64_t>{7, 3, 9, 4}));
  // Nine samples are asked of each group, even of the one that holds only five frames.
  EXPECT_EQ(helper.state->samplesAsked, (std::vector<std::optional<int64_t>>(4, 9)));
  EXPECT_EQ(helper.state->discarded,
            (std::vector<std::string>{"extraction-7", "extraction-3", "extraction-9", "extraction-4"}));
  // A group of 5 frames is decoded as 5, the others as 9.
  ASSERT_EQ(engine.state->decodes.size(), 4u);
  // Five frames over six lanes round up to one frame per batch.
  EXPECT_EQ(engine.state->decodes[3], (std::vector<FrameBatch>{{0}, {1}, {2}, {3}, {4}}));
  EXPECT_EQ(engine.state->packs[0], helper.handOver / "extraction-7" / "group-7.frames.bin");

  const SceneAnalysisProgress& progress = model.sceneAnalysis();
  EXPECT_EQ(progress.phase(), SceneAnalysisProgress::Phase::idle);
  // The current group is cleared after a complete run, while the last message stays. In it, the
  // first 4 is the group id and the other two are the position and the total.
  EXPECT_EQ(progress.currentGroupID(), std::nullopt);
  EXPECT_EQ(progress.message().toStdString(), "Een overzicht van je beelden maken: opname 4, 4 van 4…");
  ASSERT_EQ(progress.samples().size(), 4u);
  for (const int64_t id : {7, 3, 9}) {
    SCOPED_TRACE(id);
    const RecordingSamples record = progress.samples().at(id);
    // The record in the model and the one on disk must be equal, so that loading it again gives
    // what the run showed.
    EXPECT_EQ(saved(id), record);
    EXPECT_EQ(record.images.size(), 9u);
    EXPECT_FALSE(record.failure);
    for (const auto& image : record.images)
      EXPECT_EQ(image.sha256, common::sha256_hex(fileText(root / "overview" / image.file)));
  }
  // Pins the exact text of the file: keys in alphabetical order, no spaces, and no failure key for
  // a group that succeeded.
  const std::string text = fileText(root / "overview" / "group-4.json");
  EXPECT_TRUE(text.starts_with("{\"groupID\":4,\"images\":[{\"file\":\"group-4-0.jpg\",\"sha256\":\"")) << text;
  EXPECT_TRUE(text.ends_with("],\"scanID\":\"" + kScan + "\",\"schemaVersion\":1}")) << text;
  EXPECT_TRUE(workFolders(workspace).empty());
}

// A group that has a picture is done, even if its record also holds a failure. With nothing left
// to do, the run may not touch the message, the phase or the record.
TEST_F(OverviewRun, GroupsWithPicturesOrTooFewFramesLeaveTheProgressAlone) {
  RecordingSamples held;
  held.scanID = kScan;
  held.groupID = 3;
  held.images = {{"group-3-0.jpg", std::string(64, 'a')}};
  held.failure = "Eerder mislukt.";
  model.sceneAnalysis().setSamples({{3, held}});
  model.sceneAnalysis().setMessage("eerder");
  ASSERT_TRUE(run({group(3, 500), group(4, 1), group(5, 0)}).ok());
  EXPECT_TRUE(helper.state->ensured.empty());
  EXPECT_EQ(model.sceneAnalysis().message().toStdString(), "eerder");
  EXPECT_EQ(model.sceneAnalysis().phase(), SceneAnalysisProgress::Phase::idle);
  EXPECT_EQ(model.sceneAnalysis().samples().at(3), held);
}

// The first message reads "3 van 4": groups 1 and 2 are ready, so group 8 is the third, and four
// of the five groups have more than one frame. Group 8 comes before group 6 because it is larger.
TEST_F(OverviewRun, TheProgressTextCountsGroupsWithPicturesAndEveryRecording) {
  RecordingSamples ready;
  ready.scanID = kScan;
  for (const int64_t id : {1, 2}) {
    ready.groupID = id;
    ready.images = {{"group-" + std::to_string(id) + "-0.jpg", std::string(64, 'a')}};
    model.sceneAnalysis().setGroupSamples(id, ready);
  }
  RecordingSamples failed;
  failed.scanID = kScan;
  failed.groupID = 8;
  failed.failure = "Eerder mislukt.";
  model.sceneAnalysis().setGroupSamples(8, failed);  // no picture: tried again
  mainPack(8, 600);
  // A missing template ends these two groups early, since only the message and the replaced
  // failure matter here.
  helper.state->templateFailures.emplace(8, GroupExtractionFailure(common::Error("stop here")));
  helper.state->templateFailures.emplace(6, GroupExtractionFailure(common::Error("stop here")));
  std::vector<QString> messages;
  QObject::connect(&model.sceneAnalysis(), &SceneAnalysisProgress::messageChanged,
                   [&] { messages.push_back(model.sceneAnalysis().message()); });
  ASSERT_TRUE(run({group(1, 50), group(2, 50), group(8, 600), group(6, 40), group(9, 1)}).ok());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().toStdString(), "Een overzicht van je beelden maken: opname 8, 3 van 4…");
  // The new failure takes the place of the earlier one.
  EXPECT_EQ(model.sceneAnalysis().samples().at(8).failure, "stop here");
}

// When the extraction reports changed blocks, the run asks for each sample as a one-frame chunk.
// Three frames give samples 0, 1 and 2. A chunk that fails the same way is skipped, and the group
// gets a failure only when no picture is left.
TEST_F(OverviewRun, AChangedDiskFallsBackToSingleFrames) {
  struct Case {
    const char* name;
    std::set<int64_t> changedFrames;
    size_t pictures;
    std::optional<std::string> failure;
  };
  const std::vector<Case> cases = {
      {"frame 1 changed", {1}, 2, std::nullopt},
      {"every frame changed", {0, 1, 2}, 0,
       "Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh logs for this case; the clearing below matters as well, since pictures from the first
    // case would make the group count as done.
    helper.state = std::make_shared<Scripted::State>();
    engine.state->decodes.clear();
    model.sceneAnalysis().setSamples({});
    helper.state->ensureFailures.emplace(12, GroupExtractionFailure(app::SourceBlocksChanged{}));
    for (const int64_t frame : c.changedFrames)
      helper.state->chunkFailures.emplace(std::pair<int64_t, int64_t>{12, frame},
                                          GroupExtractionFailure(app::SourceBlocksChanged{}));
    ASSERT_TRUE(run({group(12, 3)}).ok());
    EXPECT_EQ(helper.state->chunks, (std::vector<std::pair<int64_t, int64_t>>{{12, 0}, {12, 1}, {12, 2}}));
    const RecordingSamples record = model.sceneAnalysis().samples().at(12);
    ASSERT_EQ(record.images.size(), c.pictures);
    EXPECT_EQ(record.failure, c.failure);
    EXPECT_EQ(saved(12), record);
    // Every chunk that came back was discarded, each after its own decoding.
    EXPECT_EQ(helper.state->discarded.size(), 3 - c.changedFrames.size());
    if (c.pictures == 2) {
      EXPECT_EQ(helper.state->discarded, (std::vector<std::string>{"chunk-12-0", "chunk-12-2"}));
      // Picture numbers close up here too: the chunk for frame 2 becomes group-12-1.jpg because
      // frame 1 gave nothing.
      EXPECT_EQ(record.images[0].file, "group-12-0.jpg");
      EXPECT_EQ(record.images[1].file, "group-12-1.jpg");
    }
  }
}

// Three ways for a group to fail while the run as a whole succeeds: no template, no extraction
// folder, and no decodable frame. Each sentence ends up in its own group's record.
TEST_F(OverviewRun, AGroupFailureBecomesItsRecordAndTheNextGroupFollows) {
  mainPack(1, 900);
  mainPack(2, 800);
  mainPack(3, 700);
  helper.state->templateFailures.emplace(1, GroupExtractionFailure(common::Error("no template")));
  helper.state->withoutArtifact.insert(2);
  for (int64_t frame = 0; frame < 9; ++frame) engine.state->frames[frame].decoded = false;  // group 3: no picture
  ASSERT_TRUE(run({group(1, 900), group(2, 800), group(3, 700)}).ok());
  const auto& samples = model.sceneAnalysis().samples();
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples.at(1).failure, "no template");
  EXPECT_EQ(samples.at(2).failure,
            "Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.");
  EXPECT_EQ(samples.at(3).failure, "De voorbeeldbeelden van deze opname konden niet worden geopend.");
  for (const int64_t id : {1, 2, 3}) EXPECT_TRUE(samples.at(id).images.empty());
  // An extraction without its folder is still given back to the helper.
  EXPECT_EQ(helper.state->discarded, (std::vector<std::string>{"extraction-2", "extraction-3"}));
  // Group 1 does not appear in the log because it failed on its template, before there was an
  // extraction to give back. The first entry is therefore group 2, which had no folder.
  EXPECT_EQ(helper.state->discardedArtifacts[0], std::nullopt);
}

// Unlike a failure of one group, these two stop the run. Group 1 is finished and keeps its record,
// group 2 gets none, and group 3 is never asked for.
TEST_F(OverviewRun, ADisconnectOrACancellationEndsTheRunWithoutARecordForTheGroup) {
  struct Case {
    const char* name;
    bool disconnect;
  };
  for (const Case& c : {Case{"disconnect", true}, Case{"cancelled after the extraction", false}}) {
    SCOPED_TRACE(c.name);
    helper.state = std::make_shared<Scripted::State>();
    model.sceneAnalysis().setSamples({});
    // Removes the record that the first case saved, so that saved(1) reads what this case wrote.
    fs::remove_all(root / "overview");
    mainPack(1, 900);
    mainPack(2, 800);
    if (c.disconnect)
      helper.state->ensureFailures.emplace(2, GroupExtractionFailure(app::SourceDisconnected{}));
    else
      helper.state->refuseAfterExtractionOf = 2;
    const auto ended = run({group(1, 900), group(2, 800), group(3, 700)});
    ASSERT_FALSE(ended.ok());
    if (c.disconnect)
      EXPECT_NE(ended.error().as<app::SourceDisconnected>(), nullptr);
    else
      EXPECT_TRUE(ended.error().cancelled());
    const SceneAnalysisProgress& progress = model.sceneAnalysis();
    EXPECT_EQ(progress.phase(), SceneAnalysisProgress::Phase::idle);
    // The group at which the run stopped stays current, whereas a complete run clears it.
    EXPECT_EQ(progress.currentGroupID(), std::optional<int64_t>(2));
    ASSERT_EQ(progress.samples().size(), 1u);
    EXPECT_EQ(saved(1), progress.samples().at(1));
    EXPECT_FALSE(fs::exists(root / "overview" / "group-2.json"));
    EXPECT_EQ(helper.state->ensured, (std::vector<int64_t>{1, 2}));
    // The extraction that came back before the refusal is discarded all the same.
    const std::vector<std::string> discarded =
        c.disconnect ? std::vector<std::string>{"extraction-1"} : std::vector<std::string>{"extraction-1", "extraction-2"};
    EXPECT_EQ(helper.state->discarded, discarded);
  }
}

// Twenty groups of nine pictures make 180 conversions in one run. The longest gap that the probe
// sees must stay under the limit, which fails if that work holds up the event loop.
TEST_F(OverviewRun, TwentyGroupsKeepTheInterfaceResponsive) {
  // Full-size validator pictures, each converted to a small JPEG and hashed.
  for (int64_t frame = 0; frame < 9; ++frame) engine.state->frames[frame].picture = ppm(960, 540);
  std::vector<HelperPhysicalScanGroupSummary> groups;
  for (int64_t id = 1; id <= 20; ++id) {
    groups.push_back(group(id, 1000 + id));
    mainPack(id, 1000 + id);
  }
  StallProbe probe;
  ASSERT_TRUE(run(groups).ok());
  EXPECT_LT(probe.longestGap(), testStallLimit) << probe.longestGap().count() << " ms";
  EXPECT_EQ(model.sceneAnalysis().samplesReady(), 20);
  // Picture 8 is the ninth and last of its group, and 960 × 540 is halved on both sides.
  EXPECT_EQ(picture("group-20-8.jpg").size(), QSize(480, 270));
}

}  // namespace recording_overview_cases
}  // namespace
}  // namespace app_test
