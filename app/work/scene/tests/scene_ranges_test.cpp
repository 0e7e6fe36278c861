#include "app/work/scene/scene_ranges.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "support/cell_grids.h"
#include "support/picture_fixtures.h"
#include "platform/unique_fd.h"
#include "support/scratch_dir.h"
#include "support/screenshots.h"
#include "app/records/scene/scene_pictures.h"
#include "app/records/repair/slice_noise.h"

namespace app {
namespace {
namespace scene_ranges_cases {

namespace io = SceneAnalysisIO;
using app_test::texturedGrid;


SceneFrame decoded(int64_t index, std::optional<std::vector<int64_t>> damaged = std::nullopt) {
  SceneFrame frame;
  frame.index = index;
  frame.image = "frame-" + std::to_string(index) + ".jpg";
  frame.damagedSlices = std::move(damaged);
  return frame;
}

FrameRepair repair(int64_t frame, int64_t source, std::optional<std::vector<int64_t>> cells = std::nullopt,
                   std::optional<std::vector<int64_t>> slices = std::nullopt) {
  return FrameRepair{frame, source, std::move(cells), std::move(slices), std::nullopt};
}

TEST(SceneRanges, DetectionGridFollowsTheSliceGridWithinItsLimits) {
  const struct {
    int64_t sliceColumns, sliceRows;
    DetectionGrid grid;
  } cases[] = {
      {0, 0, {1, 1}},   {16, 64, {64, 256}}, {20, 100, {64, 256}}, {4, 2, {16, 8}},
      {-3, 1, {1, 4}},  {INT64_MAX, INT64_MAX, {64, 256}},
  };
  for (const auto& c : cases) EXPECT_EQ(io::detectionGrid(c.sliceColumns, c.sliceRows), c.grid) << c.sliceColumns;

  // 12 KiB a frame for 4 × 2 slices; 1 GiB holds 43,690 such frames twice, more than a segment may.
  EXPECT_EQ(io::segmentFrames({16, 8}, io::kSegmentBudget), 30'000);
  EXPECT_EQ(io::segmentFrames({64, 256}, io::kSegmentBudget), 341);
  EXPECT_EQ(io::segmentFrames({16, 8}, 6 * 2 * 12'288), 6);
  EXPECT_EQ(io::segmentFrames({16, 8}, 1), 1);
}

TEST(SceneRanges, SliceDamageJoinsConvertedEngineSlicesWithScreenedNoise) {
  // 4 × 3 slices over 64 × 48 pixels; detection grid 16 × 12, cells of 4 × 4 pixels.
  const SliceGeometry geometry = app_test::evenSlices(64, 48, 4, 3);
  const FrameCells plain = texturedGrid(16, 12);
  const FrameCells changed = texturedGrid(16, 12, 7);
  using Reported = std::optional<std::vector<int64_t>>;

  // Frames 39, 40, 41: 40's slice 2 is flagged noisy but looks like 39 there: dropped.
  {
    const std::vector<int64_t> indices = {39, 40, 41};
    const std::vector<FrameCells> cells = {plain, plain, changed};
    const std::vector<std::set<int64_t>> noise = {{}, {2}, {}};
    const std::vector<Reported> reported = {std::vector<int64_t>{}, std::vector<int64_t>{5, 12}, std::nullopt};
    const auto damage = io::sliceDamage(indices, cells, noise, reported, geometry);
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->geometry, geometry);
    // Engine slice 5 (column 1, row 2) is 9; 12 lies outside the grid.
    EXPECT_EQ(damage->damaged, (std::vector<std::optional<std::set<int64_t>>>{std::set<int64_t>{},
                                                                               std::set<int64_t>{9}, std::nullopt}));
  }
  // Frame 39 not decoded: 38 is no neighbour of 40, and 41 differs: the noisy slice stays. A frame
  // without reported damage keeps no entry even with noise; an empty report keeps just the noise.
  {
    const std::vector<int64_t> indices = {38, 40, 41};
    const std::vector<FrameCells> cells = {plain, plain, changed};
    const std::vector<std::set<int64_t>> noise = {{}, {2}, {3}};
    const std::vector<Reported> reported = {std::vector<int64_t>{}, std::vector<int64_t>{}, std::nullopt};
    const auto damage = io::sliceDamage(indices, cells, noise, reported, geometry);
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->damaged, (std::vector<std::optional<std::set<int64_t>>>{std::set<int64_t>{},
                                                                               std::set<int64_t>{2}, std::nullopt}));
  }
  // Nothing reported for any frame: no slice damage at all.
  const std::vector<int64_t> indices = {1, 2};
  const std::vector<FrameCells> cells = {plain, changed};
  const std::vector<std::set<int64_t>> noise = {{1}, {2}};
  EXPECT_FALSE(io::sliceDamage(indices, cells, noise, std::vector<Reported>{std::nullopt, std::nullopt}, geometry));
}

TEST(SceneRanges, RebuiltShareTable) {
  const SliceGeometry quarters = app_test::evenSlices(64, 48, 2, 2);
  const std::vector<FrameRepair> repairs = {
      repair(10, 9),                                        // whole frame
      repair(20, 19, std::vector<int64_t>{1, 2, 3}),        // cells
      repair(20, 21, std::vector<int64_t>{3, 4}),           //   overlapping: 4 distinct
      repair(30, 29, std::nullopt, std::vector<int64_t>{0}),  // a quarter of the picture
      repair(30, 31, std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}),
      repair(40, 39, std::nullopt, std::vector<int64_t>{0, 1, 2}),
      repair(40, 41, std::vector<int64_t>(32, 0)),  // more cells than fit: capped at 1
      repair(50, 49, std::nullopt, std::vector<int64_t>{7}),  // a slice outside the geometry
  };
  const struct {
    std::vector<int64_t> frames;
    std::optional<SliceGeometry> geometry;
    double share;
  } cases[] = {
      {{}, std::nullopt, 0},
      {{10, 11}, std::nullopt, 0.5},
      {{20}, std::nullopt, 4.0 / 32.0},
      {{30}, quarters, 0.25 + 8.0 / 32.0},
      {{30}, std::nullopt, 8.0 / 32.0},
      {{40}, quarters, 0.75 + 1.0 / 32.0},
      {{50}, quarters, 0},
      {{10, 20, 99}, std::nullopt, (1 + 0.125) / 3},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(io::rebuiltShare(c.frames, repairs, {8, 4}, c.geometry), c.share) << c.frames.size();
  // Cells of one frame's repairs counted once each, capped at the whole frame.
  const std::vector<FrameRepair> many = {repair(1, 0, std::vector<int64_t>(40)), repair(1, 2, std::vector<int64_t>{
                                                                                          1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                                                                          18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32})};
  EXPECT_DOUBLE_EQ(io::rebuiltShare(std::vector<int64_t>{1}, many, {8, 4}, std::nullopt), 1.0);
}

TEST(SceneRanges, RepairedImageFetchesEachSourceOnceThenTheFrame) {
  const QImage bars = app_test::fixturePicture("smptehdbars-960x540.ppm.gz").convertToFormat(QImage::Format_RGB32);
  const QImage pan = app_test::panFrame(0);
  ASSERT_FALSE(bars.isNull());
  std::mutex lock;
  std::vector<int64_t> fetched;
  const io::FramePicture image = [&](int64_t frame) -> common::Result<QImage, FragmentError> {
    {
      const std::lock_guard<std::mutex> held(lock);
      fetched.push_back(frame);
    }
    if (frame == 13) return FragmentError::invalidAsset;
    return frame == 5 ? pan : bars;
  };

  // No repairs of its own (another frame's repair is ignored): the frame's own picture.
  const std::vector<FrameRepair> others = {repair(6, 5)};
  auto own = io::repairedImage(7, others, {8, 4}, std::nullopt, image);
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(own.value(), bars);
  EXPECT_EQ(fetched, (std::vector<int64_t>{7}));

  // Two repairs from one source: fetched once, before the frame.
  fetched.clear();
  const std::vector<FrameRepair> two = {repair(6, 5, std::vector<int64_t>{0}), repair(4, 3),
                                        repair(6, 5, std::vector<int64_t>{31})};
  auto patched = io::repairedImage(6, two, {8, 4}, std::nullopt, image);
  ASSERT_TRUE(patched.ok());
  EXPECT_EQ(fetched, (std::vector<int64_t>{5, 6}));
  EXPECT_EQ(patched.value().pixel(2, 2), pan.pixel(2, 2));  // cell 0 from the source
  EXPECT_EQ(patched.value().pixel(480, 270), bars.pixel(480, 270));

  // A failing source stops the call before the frame is fetched.
  fetched.clear();
  const std::vector<FrameRepair> failing = {repair(6, 13, std::vector<int64_t>{0}), repair(6, 5, std::vector<int64_t>{1})};
  EXPECT_EQ(io::repairedImage(6, failing, {8, 4}, std::nullopt, image).error(), FragmentError::invalidAsset);
  EXPECT_EQ(fetched, (std::vector<int64_t>{13}));
}

// A group folder of frame pictures: the twelve pan frames 0 … 11 and the colour bars as 12 … 15.
class SceneRangesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 12; ++i) write(i, app_test::panFrame(i));
    for (int i = 12; i < 16; ++i) write(i, app_test::fixturePicture("smptehdbars-960x540.ppm.gz"));
    for (int64_t i = 0; i < 16; ++i) frames.push_back(decoded(i));
    SceneFrame undecoded;
    undecoded.index = 16;
    frames.push_back(undecoded);
  }
  void write(int index, const QImage& picture) {
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("frame-" + std::to_string(index) + ".jpg")), "JPEG", 85));
  }
  io::SceneRangeRequest request() const {
    io::SceneRangeRequest r;
    r.frames = frames;
    r.folderFd = root.get();
    r.sliceColumns = 4;
    r.sliceRows = 2;
    r.width = 960;
    r.height = 540;
    return r;
  }

  test_support::ScratchDir folder;
  platform::UniqueFd root{::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  std::vector<SceneFrame> frames;
};

std::vector<std::vector<int64_t>> runs(std::vector<std::pair<int64_t, int64_t>> spans) {
  std::vector<std::vector<int64_t>> out;
  for (const auto& [first, last] : spans) out.push_back(app_test::frameNumbers(first, last - first + 1));
  return out;
}

TEST_F(SceneRangesFolder, ScenesOfTheDecodedFramesWithoutALayout) {
  auto ranges = io::sceneRanges(request(), CancellationToken());
  ASSERT_TRUE(ranges.ok());
  EXPECT_EQ(ranges.value().grid, (DetectionGrid{16, 8}));
  EXPECT_FALSE(ranges.value().geometry);
  EXPECT_EQ(ranges.value().result.ranges, runs({{0, 11}, {12, 15}}));  // frame 16 has no picture
  EXPECT_TRUE(ranges.value().result.repairs.empty());

  // Segments of five frames cut the scenes where they end; the results follow each other.
  io::SceneRangeRequest segmented = request();
  segmented.segmentBudget = 5 * 2 * 12'288;
  auto cut = io::sceneRanges(segmented, CancellationToken());
  ASSERT_TRUE(cut.ok());
  EXPECT_EQ(cut.value().result.ranges, runs({{0, 4}, {5, 9}, {10, 11}, {12, 14}, {15, 15}}));
}

TEST_F(SceneRangesFolder, ALayoutGivesTheGeometryEvenWithoutDamage) {
  io::SceneRangeRequest r = request();
  r.layout = SliceDamageMap::Layout{960, 540, 4, 2, 270, {240, 240, 240, 240}};
  auto ranges = io::sceneRanges(r, CancellationToken());
  ASSERT_TRUE(ranges.ok());
  ASSERT_TRUE(ranges.value().geometry);
  EXPECT_EQ(*ranges.value().geometry, app_test::evenSlices(960, 540, 4, 2));
  EXPECT_EQ(ranges.value().result.ranges, runs({{0, 11}, {12, 15}}));

  // A layout that does not fit the frame gives no geometry.
  r.layout = SliceDamageMap::Layout{100, 100, 4, 2, 50, {25, 25, 25, 25}};
  auto unfitted = io::sceneRanges(r, CancellationToken());
  ASSERT_TRUE(unfitted.ok());
  EXPECT_FALSE(unfitted.value().geometry);
}

TEST_F(SceneRangesFolder, AMissingPictureOrACancellationEndsTheWholeRun) {
  std::filesystem::remove(folder.file("frame-7.jpg"));
  auto missing = io::sceneRanges(request(), CancellationToken());
  ASSERT_FALSE(missing.ok());
  ASSERT_FALSE(missing.error().cancelled());
  EXPECT_EQ(missing.error().failure(), FragmentError::invalidAsset);

  // A picture name that would leave the folder is refused like a missing picture.
  frames[7].image = "../frame-8.jpg";
  auto escaping = io::sceneRanges(request(), CancellationToken());
  ASSERT_FALSE(escaping.ok());
  EXPECT_EQ(escaping.error().failure(), FragmentError::invalidAsset);

  frames.resize(7);
  CancellationToken token;
  token.cancel();
  auto cancelled = io::sceneRanges(request(), token);
  ASSERT_FALSE(cancelled.ok());
  EXPECT_TRUE(cancelled.error().cancelled());
}

TEST(SceneRanges, AGroupWithoutPicturesHasNoScenes) {
  std::vector<SceneFrame> frames(3);
  for (int64_t i = 0; i < 3; ++i) frames[static_cast<size_t>(i)].index = i;
  io::SceneRangeRequest r;
  r.frames = frames;
  r.sliceColumns = 4;
  r.sliceRows = 2;
  r.layout = SliceDamageMap::Layout{960, 540, 4, 2, 270, {240, 240, 240, 240}};
  r.width = 960;
  r.height = 540;
  auto ranges = io::sceneRanges(r, CancellationToken());
  ASSERT_TRUE(ranges.ok());
  EXPECT_EQ(ranges.value().result, SceneRepairResult{});
  EXPECT_TRUE(ranges.value().geometry);
}

}  // namespace scene_ranges_cases
}  // namespace
}  // namespace app

namespace app {
namespace {
namespace scene_ranges_cases {

// The scene ranges of frames whose pictures lie in `folder`, recorded 3840 × 2160 in 4 × 2 slices
// of the layout below.
const SliceDamageMap::Layout kFourByTwo{3840, 2160, 4, 2, 1080, {960, 960, 960, 960}};
common::Result<SceneRanges, SceneRepair::Failure> rangesOf(const std::vector<SceneFrame>& frames,
                                                            const test_support::ScratchDir& folder) {
  const platform::UniqueFd root(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  io::SceneRangeRequest request;
  request.frames = frames;
  request.folderFd = root.get();
  request.sliceColumns = 4;
  request.sliceRows = 2;
  request.layout = kFourByTwo;
  request.width = 3840;
  request.height = 2160;
  return io::sceneRanges(request, CancellationToken());
}

// A group of 300 frames, three scenes of 100 from FFmpeg's moving gradients, cellular automaton and
// colour bars, 4 × 2 slices over a 3840 × 2160 recording, every frame's slice damage known (empty
// for the clean ones). Frames 120 and 121 had two slices each damaged by the engine (its numbers
// run column by column) whose pixels turned to noise; frame 299 was not decoded.
TEST(SceneRangesGroup, ThreeScenesWithTwoDamagedFramesRepairedFromTheirNeighbours) {
  const auto ffmpeg = app_test::ffmpegProgram();
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed; the group's frames cannot be made";
  test_support::ScratchDir folder;
  const struct {
    const char* source;
    int first;
  } scenes[] = {
      {"gradients=s=480x270:r=25:c0=0x1030c0:c1=0xf0a020:c2=0x20c060:n=3:x0=0:y0=0:x1=480:y1=270:speed=0.02:seed=1", 0},
      {"cellauto=s=480x270:r=25:seed=1", 100},
      {"smptehdbars=s=480x270:r=25", 200},
  };
  for (const auto& scene : scenes) {
    const std::string command = "'" + *ffmpeg + "' -v error -f lavfi -i '" + scene.source +
                                "' -frames:v 100 -q:v 2 -start_number " + std::to_string(scene.first) + " -y '" +
                                folder.file("frame-%d.jpg") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::filesystem::remove(folder.file("frame-299.jpg"));

  const SliceGeometry geometry = *SliceGeometry::fit(kFourByTwo, 3840, 2160);
  // Engine slices 1 and 2 are the application's 4 and 1; engine 0 and 3 are 0 and 5. Each frame's
  // damaged slices border the other's, so each is best mended from its other neighbour.
  const std::map<int64_t, std::pair<std::vector<int64_t>, std::set<int64_t>>> damaged = {
      {120, {{1, 2}, {1, 4}}},
      {121, {{0, 3}, {0, 5}}},
  };
  std::vector<SceneFrame> frames;
  for (int64_t i = 0; i < 300; ++i) {
    SceneFrame frame = decoded(i, std::vector<int64_t>{});
    if (i == 299) frame.image.reset();
    if (const auto found = damaged.find(i); found != damaged.end()) {
      frame.damagedSlices = found->second.first;
      const QString path = QString::fromStdString(folder.file(*frame.image));
      const QImage noisy = app_test::withSliceNoise(QImage(path).convertToFormat(QImage::Format_RGB32), geometry,
                                                    found->second.second);
      ASSERT_TRUE(noisy.save(path, "JPEG", 85));
    }
    frames.push_back(frame);
  }

  const platform::UniqueFd root(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  auto ranges = rangesOf(frames, folder);
  ASSERT_TRUE(ranges.ok());
  const SceneRanges& found = ranges.value();
  EXPECT_EQ(found.result.ranges, runs({{0, 99}, {100, 199}, {200, 298}}));
  ASSERT_EQ(found.geometry, geometry);
  EXPECT_TRUE(found.result.leftOut.empty());
  EXPECT_TRUE(found.result.unrepaired.empty());

  std::map<int64_t, std::pair<int64_t, std::set<int64_t>>> slicesRepaired;  // frame → source, slices
  for (const FrameRepair& r : found.result.repairs) {
    ASSERT_TRUE(r.slices) << "frame " << r.frame;
    slicesRepaired[r.frame].first = r.source;
    slicesRepaired[r.frame].second.insert(r.slices->begin(), r.slices->end());
  }
  EXPECT_EQ(slicesRepaired, (std::map<int64_t, std::pair<int64_t, std::set<int64_t>>>{{120, {119, {1, 4}}},
                                                                                       {121, {122, {0, 5}}}}));

  const io::FramePicture image = [&](int64_t frame) {
    return io::image(root.get(), "frame-" + std::to_string(frame) + ".jpg");
  };
  for (const int64_t frame : {120, 121}) {
    auto repaired = io::repairedImage(frame, found.result.repairs, found.grid, found.geometry, image);
    ASSERT_TRUE(repaired.ok());
    app_test::savePicture(repaired.value(), QString("scene-ranges-repaired-%1").arg(frame));
    auto noise = SliceNoise::slices(repaired.value(), geometry);
    ASSERT_TRUE(noise.ok());
    EXPECT_TRUE(noise.value().empty()) << "frame " << frame;
  }
}

// A sharp recording the engine found undamaged (FFmpeg's testsrc2: colour bars, a slanting band,
// checkers, small text) comes through whole, with no repair and no frame left out.
TEST(SceneRangesGroup, ASharpUndamagedRecordingComesThroughWithNoRepair) {
  const auto ffmpeg = app_test::ffmpegProgram();
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed; the group's frames cannot be made";
  test_support::ScratchDir folder;
  const std::string command = "'" + *ffmpeg + "' -v error -f lavfi -i 'testsrc2=s=960x540:r=25' -frames:v 60 -q:v 2 " +
                              "-start_number 0 -y '" + folder.file("frame-%d.jpg") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<SceneFrame> frames;
  for (int64_t i = 0; i < 60; ++i) frames.push_back(decoded(i, std::vector<int64_t>{}));
  auto ranges = rangesOf(frames, folder);
  ASSERT_TRUE(ranges.ok());
  EXPECT_EQ(ranges.value().result.ranges, runs({{0, 59}}));
  EXPECT_TRUE(ranges.value().result.repairs.empty()) << ranges.value().result.repairs.size() << " repairs";
  EXPECT_TRUE(ranges.value().result.unrepaired.empty());
  EXPECT_TRUE(ranges.value().result.leftOut.empty());
}

}  // namespace scene_ranges_cases
}  // namespace
}  // namespace app
