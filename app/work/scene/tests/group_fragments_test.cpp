// The fragment files of a decoded group, over a group folder written by the test (pictures and
// frames.json) without root: which scenes become fragments, their plans, movies, posters and
// records, the reuse of an unchanged movie, and what every failure leaves on disk.
#include "app/work/scene/group_fragments.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QObject>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/task_scheduler.h"
#include "app/clients/fragments/plan_reader.h"
#include "app/records/scene/prepared_records.h"
#include "app/records/scene/scene_analysis_io.h"
#include "common/sha256.h"
#include "support/cell_grids.h"
#include "support/movie_probe.h"
#include "support/picture_fixtures.h"
#include "support/scratch_dir.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace group_fragments_cases {

namespace fs = std::filesystem;
using app::FragmentError;
using app::FrameRepair;
using app::PreparedGroupRecord;
using app::RecoveryFragment;
using app::SceneFragmentPlan;
using app::SceneFrame;

const std::string kScan = "0000002a-0000-4000-8000-000000000000";
const std::string kSource(64, 'c');
const std::string kContract = "decode-v3-sdk-5.1";
constexpr int64_t kGroup = 4;

std::string text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void put(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}
std::string hex(int64_t n) {
  char digits[65];
  std::snprintf(digits, sizeof digits, "%064llx", static_cast<unsigned long long>(n * 7 + 3));
  return digits;
}
std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) out.insert(entry.path().filename().string());
  return out;
}
bool hasTemporaryMovie(const fs::path& folder) {
  for (const std::string& name : names(folder))
    if (name.size() == 40 && name.ends_with(".mp4") && app::isUuidText(name.substr(0, 36))) return true;
  return false;
}

// One scene of the fixture: its length and the picture every one of its frames shows.
struct Scene {
  int64_t frames;
  const char* picture;
};

FrameRepair cellRepair(int64_t frame, int64_t source) {
  return FrameRepair{frame, source, std::vector<int64_t>{0, 1}, std::nullopt, std::nullopt};
}
FrameRepair sliceRepair(int64_t frame, int64_t source) {
  return FrameRepair{frame, source, std::nullopt, std::vector<int64_t>{1}, std::nullopt};
}

// A file system whose renames onto names with a given ending fail.
class FailingRenames final : public platform::TestFileSystem {
 public:
  std::string failingEnding;
  common::Status rename_replace(const std::string& from, const std::string& to) override {
    if (!failingEnding.empty() && to.ends_with(failingEnding)) return common::Error::from_errno(EIO, "rename " + to);
    return TestFileSystem::rename_replace(from, to);
  }
};

// A group folder of decoded frames as the decoding leaves it, its scenes given by the test.
struct GroupFragments : ::testing::Test {
  test_support::ScratchDir scratch;
  fs::path root = scratch.path() / "Fragments";
  fs::path folder = root / "group-4-eeeeeeeeeeee-decode-v3-sdk-5.1";
  std::shared_ptr<app::SceneGroupCheckpoint> checkpoint = std::make_shared<app::SceneGroupCheckpoint>();
  app::SceneRanges analysis;
  std::shared_ptr<app::SceneLabels> labels = std::make_shared<app::SceneLabels>();
  std::vector<QString> messages;
  std::atomic<int> moviesWritten{0};
  std::atomic<bool> wanted{true};
  std::vector<RecoveryFragment> fragments;
  QObject receiver;
  app::ManualScheduler scheduler;
  app::StageTimings timings{"prepare_group", kGroup, 0, "test"};
  app::RecordingRate rate{50, 1};

  void SetUp() override { fs::create_directories(folder); }

  // Scenes one after another from frame 0, each frame a small copy of its scene's picture.
  void lay(const std::vector<Scene>& scenes) {
    int64_t next = 0;
    for (const Scene& scene : scenes) {
      const QImage picture = fixturePicture(std::string(scene.picture) + ".ppm.gz").scaled(192, 108);
      ASSERT_FALSE(picture.isNull()) << scene.picture;
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      ASSERT_TRUE(picture.save(&buffer, "JPEG", 85));
      const std::string jpeg(bytes.constData(), static_cast<size_t>(bytes.size()));
      std::vector<int64_t> range;
      for (int64_t k = 0; k < scene.frames; ++k, ++next) {
        put(folder / app::sceneFrameImageName(next), jpeg);
        SceneFrame frame;
        frame.index = next;
        frame.image = app::sceneFrameImageName(next);
        frame.sha256 = common::sha256_hex(jpeg);
        frame.sourceSha256 = hex(next);
        frame.damagedSlices = std::vector<int64_t>{};
        ASSERT_TRUE(checkpoint->append(frame).ok());
        range.push_back(next);
      }
      analysis.result.ranges.push_back(range);
    }
    analysis.grid = {16, 8};
    checkpoint->scanID = kScan;
    checkpoint->groupID = kGroup;
    checkpoint->profileHash = std::string(64, 'e');
    checkpoint->expectedFrames = next;
  }

  app::GroupFragmentSource source() const {
    app::GroupFragmentSource s;
    s.scanID = kScan;
    s.sourceHash = kSource;
    s.groupID = kGroup;
    s.root = root;
    s.folder = folder;
    s.checkpoint = checkpoint;
    s.analysis = analysis;
    s.settings = "3840x2160:4x2";
    s.rate = rate;
    return s;
  }

  // A movie writer that asks for every picture and writes a small stand-in file.
  app::FragmentWriting standIn() {
    app::FragmentWriting w;
    w.movie = [this](int64_t count, const fs::path& output, int64_t, const app::SceneAnalysisIO::MoviePicture& image,
                     const app::CancellationToken&) -> common::Result<void, app::FragmentFailure> {
      EXPECT_FALSE(fs::exists(output));
      for (int64_t i = 0; i < count; ++i) {
        auto picture = image(i);
        if (!picture.ok()) return picture.error();
      }
      put(output, "movie of " + std::to_string(count) + " frames, " + std::to_string(++moviesWritten));
      return {};
    };
    w.lanes = 2;
    return w;
  }

  app::GroupFragmentsResult run(app::FragmentWriting writing) {
    fragments.clear();
    app::GroupFragmentsParts parts;
    parts.stillWanted = [this] { return wanted.load(); };
    parts.showMessage = [this](QString line) { messages.push_back(std::move(line)); };
    parts.writing = std::move(writing);
    auto stepStart = app::StageTimings::MonotonicClock::now();
    auto task = app::makeGroupFragments(source(), checkpoint->expectedFrames + 3, kContract, labels, std::move(parts),
                                        timings, stepStart, fragments);
    return runToEnd(receiver, scheduler, std::move(task));
  }
  app::GroupFragmentsResult run() { return run(standIn()); }

  SceneFragmentPlan plan(const std::string& id) const {
    return app::readDocument<SceneFragmentPlan>(text(root / (id + ".plan.json"))).value();
  }
  RecoveryFragment assets(const std::string& id) const {
    return app::readDocument<RecoveryFragment>(text(root / (id + ".assets.json"))).value();
  }
  // The four files of a fragment, by ending.
  std::map<std::string, std::string> files(const std::string& id) const {
    std::map<std::string, std::string> out;
    for (const char* ending : {".mp4", ".jpg", ".plan.json", ".assets.json"})
      if (fs::exists(root / (id + ending))) out[ending] = text(root / (id + ending));
    return out;
  }
};

TEST_F(GroupFragments, ScenesOfFiftyFramesOrMoreBecomeNumberedFragmentsAndTheRestCountsAsNotShown) {
  const struct {
    std::vector<int64_t> lengths;
    std::vector<std::string> ids;
    int64_t notShown;
  } cases[] = {
      {{30, 80, 120}, {"g4-f30-109", "g4-f110-229"}, 30},
      {{49, 50}, {"g4-f49-98"}, 49},
      {{20, 29}, {}, 49},
  };
  const char* pictures[] = {"scene-testsrc2-0", "scene-mandelbrot-0", "smptehdbars-960x540"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lengths.size() == 3 ? "30, 80, 120" : c.lengths[0] == 49 ? "49, 50" : "20, 29");
    fs::remove_all(scratch.path());
    fs::create_directories(folder);
    checkpoint = std::make_shared<app::SceneGroupCheckpoint>();
    analysis = {};
    messages.clear();
    // Files of this group's earlier preparation and of another group.
    put(root / "g4-f0-99.mp4", "old");
    put(root / "g4-f0-99.assets.json", "{}");
    put(root / "g5-f0-99.mp4", "other group");
    std::vector<Scene> scenes;
    for (size_t k = 0; k < c.lengths.size(); ++k) scenes.push_back({c.lengths[k], pictures[k]});
    lay(scenes);

    const app::GroupFragmentsResult done = run();
    ASSERT_TRUE(done.ok()) << done.error().description().toStdString();
    const PreparedGroupRecord& record = *done;
    std::vector<std::string> ids;
    for (const RecoveryFragment& f : record.fragments) ids.push_back(f.id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(record.fragments, fragments);
    EXPECT_EQ(record.framesNotShown, c.notShown);
    EXPECT_EQ(record.decodedFrames, checkpoint->expectedFrames);
    EXPECT_EQ(record.frameCount, checkpoint->expectedFrames + 3);
    EXPECT_EQ(record.damageSchema, 4);
    EXPECT_EQ(record.analysisRules, 3);
    EXPECT_EQ(record.decodeContract, kContract);
    EXPECT_TRUE(record.validate(kScan).ok());
    // Saved as the group's record; the earlier files of the group gone, the other group's kept.
    const auto saved = PreparedGroupRecord::loadAll(root, kScan, kContract);
    ASSERT_EQ(saved.count(kGroup), 1u);
    EXPECT_EQ(saved.at(kGroup), record);
    EXPECT_FALSE(fs::exists(root / "g4-f0-99.mp4"));
    EXPECT_FALSE(fs::exists(root / "g4-f0-99.assets.json"));
    EXPECT_TRUE(fs::exists(root / "g5-f0-99.mp4"));
    EXPECT_TRUE(fs::exists(root / "scenes.json"));
    EXPECT_FALSE(hasTemporaryMovie(root));
    EXPECT_EQ(messages.size(), c.ids.size());
    for (size_t k = 0; k < c.ids.size(); ++k) {
      EXPECT_EQ(messages[k].toStdString(),
                "Preview " + std::to_string(k + 1) + " van " + std::to_string(c.ids.size()) + " voor opname 4 maken…");
      EXPECT_EQ(record.fragments[k].title, "Opname 4 · deel " + std::to_string(k + 1));
      EXPECT_EQ(files(c.ids[k]).size(), 4u) << c.ids[k];
    }
  }
  EXPECT_TRUE(timings.seconds.contains("scenes"));
  EXPECT_TRUE(timings.seconds.contains("previews"));
}

TEST_F(GroupFragments, PlansAndRecordsCarryRepairsOnlyWhereTheSceneHasThem) {
  lay({{60, "scene-testsrc2-0"}, {60, "scene-mandelbrot-0"}, {60, "smptehdbars-960x540"}});
  analysis.geometry = evenSlices(192, 108, 2, 1);
  // Scene 2: two frames mended from neighbours, one by slices; one frame of it still damaged.
  // Scene 3: cells only, taken from a frame outside the scene.
  analysis.result.repairs = {sliceRepair(70, 69), cellRepair(71, 72), cellRepair(71, 70), cellRepair(130, 119)};
  analysis.result.unrepaired = {{75, 2}, {5, 1}};

  const app::GroupFragmentsResult done = run();
  ASSERT_TRUE(done.ok()) << done.error().description().toStdString();
  ASSERT_EQ(done->fragments.size(), 3u);
  std::set<std::string> scenes;
  for (const RecoveryFragment& f : done->fragments) scenes.insert(f.scene);
  EXPECT_EQ(scenes.size(), 3u);

  // Scene 1: one damaged frame and nothing repaired.
  const std::string first = text(root / "g4-f0-59.plan.json");
  for (const char* key : {"\"repairs\"", "\"repairGrid\"", "\"sliceGeometry\""})
    EXPECT_EQ(first.find(key), std::string::npos) << key;
  const RecoveryFragment a = assets("g4-f0-59");
  EXPECT_EQ(a.damagedFrames, 1);
  EXPECT_FALSE(a.repairedFrames);
  EXPECT_FALSE(a.rebuiltPercent);

  // Scene 2: slices, so the geometry; two frames repaired, percent present.
  const SceneFragmentPlan second = plan("g4-f60-119");
  EXPECT_EQ(second.version, 4);
  ASSERT_TRUE(second.repairs);
  EXPECT_EQ(second.repairs->size(), 3u);
  EXPECT_EQ(second.repairGrid, (std::vector<int64_t>{16, 8}));
  EXPECT_EQ(second.sliceGeometry, analysis.geometry);
  const RecoveryFragment b = assets("g4-f60-119");
  EXPECT_EQ(b.repairedFrames, 2);
  EXPECT_TRUE(b.rebuiltPercent);
  EXPECT_EQ(b.damagedFrames, 1);

  // Scene 3: cells only, no geometry; its source frame 119 listed among the source frames and
  // in the pack digest.
  const SceneFragmentPlan third = plan("g4-f120-179");
  EXPECT_TRUE(third.repairGrid);
  EXPECT_FALSE(third.sliceGeometry);
  ASSERT_TRUE(third.sourceFrames);
  EXPECT_EQ(third.sourceFrames->front().index, 119);
  EXPECT_EQ(third.sourceFrames->size(), 61u);
  EXPECT_TRUE(app::FragmentPlans::validSourceFrames(third));
  EXPECT_TRUE(app::FragmentPlans::validRepairs(third, 1));
  const RecoveryFragment c = assets("g4-f120-179");
  EXPECT_EQ(c.rebuiltPercent, 0);  // 2 cells of 128 in one frame of 60: 0.03 %
  EXPECT_FALSE(c.damagedFrames);

  // Every record names its files by their digests; the plan is the file's exact bytes.
  for (const RecoveryFragment& f : done->fragments) {
    EXPECT_TRUE(f.validate().ok()) << f.id;
    EXPECT_EQ(f.planSHA256, common::sha256_hex(text(root / (f.id + ".plan.json"))));
    EXPECT_EQ(f.previewSHA256, common::sha256_hex(text(root / f.previewFile)));
    EXPECT_EQ(f.thumbnailSHA256, common::sha256_hex(text(root / f.thumbnailFile)));
    EXPECT_EQ(assets(f.id), f);
    EXPECT_EQ(f.rateNumerator, 50);
    EXPECT_EQ(f.rateDenominator, 1);
    EXPECT_FALSE(f.timingVerified);
  }

  // A checkpoint with a pack hash: version 2 and no source frames.
  checkpoint->packHash = std::string(64, 'd');
  ASSERT_TRUE(run().ok());
  const SceneFragmentPlan packed = plan("g4-f0-59");
  EXPECT_EQ(packed.version, 2);
  EXPECT_EQ(packed.packHash, std::string(64, 'd'));
  EXPECT_FALSE(packed.sourceFrames);
  EXPECT_EQ(text(root / "g4-f0-59.plan.json").find("sourceFrames"), std::string::npos);
}

// A piece plays at its recording's own rate, as the scan read it from the sensor: the plan and
// the record say so alike and the reader takes the plan back; 50 only where the rate is not
// known, written as every plan was before. A scene shorter than a second at that rate has no piece.
TEST_F(GroupFragments, PiecesPlayAtTheirRecordingsOwnRate) {
  const struct {
    std::optional<double> sensor;
    int64_t numerator, denominator;
    size_t pieces;
  } cases[] = {
      {24000.0 / 1001.0, 24000, 1001, 1},
      {25.0, 25, 1, 1},
      {std::nullopt, 50, 1, 1},
      {120.0, 120, 1, 0},  // 60 frames: half a second
  };
  lay({{60, "scene-testsrc2-0"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numerator);
    rate = app::RecordingRate::playing(c.sensor);
    const app::GroupFragmentsResult done = run();
    ASSERT_TRUE(done.ok()) << done.error().description().toStdString();
    ASSERT_EQ(done->fragments.size(), c.pieces);
    EXPECT_EQ(done->framesNotShown, c.pieces ? 0 : 60);
    if (!c.pieces) continue;
    const RecoveryFragment& piece = done->fragments.front();
    EXPECT_EQ(piece.rateNumerator, c.numerator);
    EXPECT_EQ(piece.rateDenominator, c.denominator);
    EXPECT_TRUE(piece.validate().ok());
    const SceneFragmentPlan written = plan(piece.id);
    EXPECT_EQ(written.playbackRate, c.numerator);
    EXPECT_EQ(written.playbackRateDenominator,
              c.denominator == 1 ? std::nullopt : std::optional<int64_t>(c.denominator));
    app::FragmentCatalog catalog;
    catalog.scanID = kScan;
    const app::FragmentPlanRead read = app::FragmentPlans::read(piece, catalog, root);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().description().toStdString());
  }
}

TEST_F(GroupFragments, AnUnchangedSceneKeepsItsMovieAndAnyMismatchMakesItAgain) {
  lay({{50, "scene-testsrc2-0"}, {50, "scene-mandelbrot-0"}});
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(moviesWritten.load(), 2);
  const auto before = files("g4-f0-49");
  const auto otherBefore = files("g4-f50-99");

  // Again over the same group: no movie made, every file the same bytes, no temporary left.
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(moviesWritten.load(), 2);
  EXPECT_EQ(files("g4-f0-49"), before);
  EXPECT_EQ(files("g4-f50-99"), otherBefore);
  EXPECT_FALSE(hasTemporaryMovie(root));

  // Each of these makes the first scene's movie again, and only its movie.
  const std::string savedAssets = before.at(".assets.json");
  RecoveryFragment otherPlan = assets("g4-f0-49");
  otherPlan.planSHA256 = std::string(64, '0');
  RecoveryFragment otherMovieName = assets("g4-f0-49");
  otherMovieName.previewFile = "g4-f0-48.mp4";
  const struct {
    const char* why;
    std::function<void()> change;
  } cases[] = {
      {"assets garbage", [&] { put(root / "g4-f0-49.assets.json", "not json"); }},
      {"assets missing", [&] { fs::remove(root / "g4-f0-49.assets.json"); }},
      {"assets of another plan", [&] { put(root / "g4-f0-49.assets.json", app::documentText(otherPlan)); }},
      {"assets naming another movie", [&] { put(root / "g4-f0-49.assets.json", app::documentText(otherMovieName)); }},
      {"movie altered", [&] { put(root / "g4-f0-49.mp4", "altered"); }},
      {"movie deleted", [&] { fs::remove(root / "g4-f0-49.mp4"); }},
      {"poster altered", [&] { put(root / "g4-f0-49.jpg", "altered"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const int made = moviesWritten.load();
    c.change();
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(moviesWritten.load(), made + 1);
    EXPECT_EQ(files("g4-f50-99"), otherBefore);
    EXPECT_TRUE(assets("g4-f0-49").validate().ok());
    EXPECT_FALSE(hasTemporaryMovie(root));
  }
  // A repair added to the scene changes its plan, so its movie is made again.
  const int made = moviesWritten.load();
  analysis.result.repairs = {cellRepair(10, 9)};
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(moviesWritten.load(), made + 1);
}

TEST_F(GroupFragments, AFrameOrSourceWithoutPictureFailsTheSceneBeforeAnyOfItsFilesIsWritten) {
  // The second scene's frames as the cases leave them.
  const auto without = [&](int64_t index, bool image, bool digest) {
    SceneFrame frame = checkpoint->frame(static_cast<size_t>(index));
    if (!image) frame.image.reset();
    if (!digest) frame.sha256.reset();
    ASSERT_TRUE(checkpoint->replace(static_cast<size_t>(index), frame).ok());
  };
  const struct {
    const char* why;
    std::function<void()> change;
  } cases[] = {
      {"frame without picture", [&] { without(70, false, true); }},
      {"frame without digest", [&] { without(99, true, false); }},
      {"repair source without picture",
       [&] {
         SceneFrame failed;  // a frame of no scene that was not decoded
         failed.index = 100;
         failed.failure = "decode_failed";
         ASSERT_TRUE(checkpoint->append(failed).ok());
         analysis.result.repairs = {cellRepair(60, 100)};
       }},
      {"repair source past the frames", [&] { analysis.result.repairs = {cellRepair(60, 400)}; }},
      {"frame past the decoded frames", [&] { analysis.result.ranges[1].push_back(100); }},
      {"picture file gone", [&] { fs::remove(folder / "frame-50.jpg"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(root);
    fs::create_directories(folder);
    checkpoint = std::make_shared<app::SceneGroupCheckpoint>();
    analysis = {};
    lay({{50, "scene-testsrc2-0"}, {50, "scene-mandelbrot-0"}});
    c.change();
    const app::GroupFragmentsResult done = run();
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().description(), app::localizedDescription(FragmentError::invalidAsset));
    // The first scene was made; of the second nothing; no record.
    EXPECT_EQ(fragments.size(), 1u);
    const std::string second = "g4-f50-" + std::to_string(analysis.result.ranges[1].back());
    EXPECT_TRUE(files(second).empty()) << second;
    EXPECT_FALSE(hasTemporaryMovie(root));
    EXPECT_FALSE(fs::exists(PreparedGroupRecord::url(root, kGroup)));
  }
}

TEST_F(GroupFragments, AFailedMovieOrRenameLeavesThePreviousMovieAndNoTemporary) {
  lay({{50, "scene-testsrc2-0"}});
  ASSERT_TRUE(run().ok());
  const auto before = files("g4-f0-49");
  put(root / "g4-f0-49.mp4", "altered");  // so the movie is made again
  const auto altered = files("g4-f0-49");

  // The writer fails after it began its file.
  app::FragmentWriting failing = standIn();
  failing.movie = [](int64_t, const fs::path& output, int64_t, const app::SceneAnalysisIO::MoviePicture&,
                     const app::CancellationToken&) -> common::Result<void, app::FragmentFailure> {
    put(output, "half a movie");
    return app::FragmentFailure(common::Error::from_errno(ENOSPC, "write movie"));
  };
  ASSERT_FALSE(run(failing).ok());
  EXPECT_EQ(files("g4-f0-49"), altered);
  EXPECT_FALSE(hasTemporaryMovie(root));

  // The rename over the old movie fails.
  FailingRenames renames;
  renames.failingEnding = ".mp4";
  app::FragmentWriting refused = standIn();
  refused.fileSystem = &renames;
  ASSERT_FALSE(run(refused).ok());
  EXPECT_EQ(files("g4-f0-49"), altered);
  EXPECT_FALSE(hasTemporaryMovie(root));

  // The run stops while the movie is made: the temporary goes, the old movie stays.
  app::FragmentWriting stopping = standIn();
  const auto write = stopping.movie;
  stopping.movie = [&, write](int64_t count, const fs::path& output, int64_t lanes,
                              const app::SceneAnalysisIO::MoviePicture& image, const app::CancellationToken& token) {
    auto done = write(count, output, lanes, image, token);
    wanted = false;
    return done;
  };
  const app::GroupFragmentsResult stopped = run(stopping);
  ASSERT_FALSE(stopped.ok());
  EXPECT_TRUE(stopped.error().cancelled());
  EXPECT_EQ(files("g4-f0-49"), altered);
  EXPECT_FALSE(hasTemporaryMovie(root));
  wanted = true;

  // A failure after the movie was placed: the new movie stays, the assets do not name it.
  renames.failingEnding = ".assets.json";
  const app::GroupFragmentsResult late = run(refused);
  ASSERT_FALSE(late.ok());
  const auto after = files("g4-f0-49");
  EXPECT_NE(after.at(".mp4"), altered.at(".mp4"));
  EXPECT_EQ(after.at(".assets.json"), before.at(".assets.json"));
  EXPECT_NE(assets("g4-f0-49").previewSHA256, common::sha256_hex(after.at(".mp4")));
  EXPECT_FALSE(hasTemporaryMovie(root));
}

TEST_F(GroupFragments, ARecordThatCannotBeSavedFailsTheGroupAndRemovesNothing) {
  lay({{50, "scene-testsrc2-0"}});
  put(root / "g4-f50-99.mp4", "an earlier scene");
  put(root / "prepared", "a file where the folder goes");
  const app::GroupFragmentsResult done = run();
  ASSERT_FALSE(done.ok());
  EXPECT_FALSE(done.error().cancelled());
  EXPECT_TRUE(fs::exists(root / "g4-f50-99.mp4"));
  EXPECT_EQ(fragments.size(), 1u);  // made, though the group is not
}

TEST_F(GroupFragments, TheRealMovieIsWhatThePreviewPromises) {
  lay({{50, "scene-testsrc2-0"}, {55, "scene-mandelbrot-0"}});
  analysis.result.repairs = {cellRepair(52, 51)};
  app::FragmentWriting real;
  real.lanes = 2;
  const app::GroupFragmentsResult done = run(real);
  ASSERT_TRUE(done.ok()) << done.error().description().toStdString();
  const auto first = files("g4-f0-49");
  const auto second = files("g4-f50-104");

  // Again: no movie encoded (same bytes), the small files rewritten with the same bytes.
  ASSERT_TRUE(run(real).ok());
  EXPECT_EQ(files("g4-f0-49"), first);
  EXPECT_EQ(files("g4-f50-104"), second);
  EXPECT_FALSE(hasTemporaryMovie(root));

  const auto probed = probeVideo((root / "g4-f50-104.mp4").string());
  if (!probed) GTEST_SKIP() << "ffprobe (package ffmpeg) is not installed";
  EXPECT_EQ(probed->codec, "h264");
  EXPECT_EQ(probed->width, 960);
  EXPECT_EQ(probed->height, 540);
  EXPECT_EQ(probed->frameRate, "50/1");
  EXPECT_EQ(probed->frames, 55);
  EXPECT_EQ(probed->audioStreams, 0);
  EXPECT_EQ(probeVideo((root / "g4-f0-49.mp4").string())->frames, 50);
}

}  // namespace group_fragments_cases
}  // namespace
}  // namespace app_test
