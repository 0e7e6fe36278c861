/*
 * Asks MoviePictures for a fragment's pictures position by position and compares each with
 * SceneRepair's render of the same source pictures. PictureRoad supplies the surroundings: its
 * extraction writes the window's bounds into the pack, its rebuild reads them back and lays out
 * that window's frames for the validator double, and both leave a record of what was asked. From
 * those records the tests derive which windows were read, which extractions were discarded and how
 * many frames were decoded. Further tests cover pictures that must be refused, with the reason
 * kept in failure(), and a call that is cancelled before it starts.
 */
#include "app/work/fragments/movie_pictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/work/fragments/tests/scripted_pictures.h"
#include "app/work/fragments/fragment_movie_export.h"
#include "app/model/app_model_error.h"
#include "app/records/repair/scene_repair.h"
#include "support/bundle_builders.h"
#include "support/picture_fixtures.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace movie_pictures_cases {

namespace fs = std::filesystem;
using app::FrameRange;
using app::FrameRepair;
using app::MoviePictures;
using app::SceneFragmentPlan;
using test_support::ScratchDir;

// Builds a plan whose source frames are its own frames plus each repair's source, ascending and
// without duplicates: frames 2 and 3 with a repair from 6 list 2, 3 and 6. The digests are the
// ones PictureRoad serves, so a plan matches unless changedFrame alters one. Without repairs that
// field stays unset instead of holding an empty list.
SceneFragmentPlan plan(std::vector<int64_t> frames, std::vector<FrameRepair> repairs) {
  SceneFragmentPlan p;
  p.frameIndices = frames;
  p.groupID = 1;
  p.version = 4;
  p.repairGrid = std::vector<int64_t>{4, 4};
  if (!repairs.empty()) p.repairs = repairs;
  std::set<int64_t> sources(frames.begin(), frames.end());
  for (const FrameRepair& r : repairs) sources.insert(r.source);
  std::vector<app::SceneSourceFrame> list;
  for (int64_t n : sources) list.push_back({n, digestOf(n)});
  p.sourceFrames = list;
  return p;
}

// A partial repair: just the listed cells come from the source. The 4 x 4 grid allows cells 0 to
// 15.
FrameRepair cells(int64_t frame, int64_t source, std::vector<int64_t> which) {
  FrameRepair r;
  r.frame = frame;
  r.source = source;
  r.cells = which;
  return r;
}

// Leaves cells unset, which makes the source replace the whole frame.
FrameRepair whole(int64_t frame, int64_t source) {
  FrameRepair r;
  r.frame = frame;
  r.source = source;
  return r;
}

QString invalidAssetText() { return app::localizedDescription(app::FragmentError::invalidAsset); }

TEST(MoviePictures, RepairedFramesAreTheRenderOfTheSamePicturesAndEachPictureLeavesAfterItsLastUse) {
  PictureRoad road;
  // Frame 3 borrows cells of 2, frame 5 is replaced by 4, frame 7 borrows from 10 past the
  // fragment's end, frame 8 borrows from 7 (decoded two windows before) and 9.
  const std::vector<FrameRepair> repairs = {cells(3, 2, {0, 5, 15}), whole(5, 4), cells(7, 10, {1, 2}),
                                            cells(8, 7, {3}), cells(8, 9, {12})};
  const SceneFragmentPlan p = plan({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, repairs);
  MoviePictures pictures(road.input(p, 4), road.parts(), road.timing);
  // Later positions overwrite earlier ones, so each frame ends with the last position that needs
  // it. Frame 7 is drawn at position 7 and lent to frame 8, which makes its last use 8.
  std::map<int64_t, int64_t> lastUse;
  for (size_t i = 0; i < p.frameIndices.size(); ++i)
    for (int64_t f : MoviePictures::needs(p, p.frameIndices[i])) lastUse[f] = static_cast<int64_t>(i);

  for (size_t i = 0; i < p.frameIndices.size(); ++i) {
    SCOPED_TRACE(i);
    const int64_t frame = p.frameIndices[i];
    auto got = onWorker([&] { return pictures.picture(static_cast<int64_t>(i), app::CancellationToken()); });
    ASSERT_TRUE(got.ok()) << pictures.failure()->description().toStdString();
    // A frame can have several repairs: frame 8 collects two, from sources 7 and 9, and both go
    // into one render.
    std::vector<FrameRepair> own;
    std::map<int64_t, QImage> sources;
    for (const FrameRepair& r : repairs)
      if (r.frame == frame) {
        own.push_back(r);
        sources[r.source] = sourcePicture(r.source);
      }
    auto expected = app::SceneRepair::render(sourcePicture(frame), own, sources, 4, 4, std::nullopt);
    ASSERT_TRUE(expected.ok());
    // QImage's comparison also looks at the pixel format, so both sides are brought to the same
    // one first.
    EXPECT_EQ(got->convertToFormat(QImage::Format_RGB32), expected->convertToFormat(QImage::Format_RGB32));
    // After position i, only pictures that a later position still needs may be held; this bounds
    // the memory a long fragment takes.
    for (int64_t cached : pictures.cachedFrames()) EXPECT_GT(lastUse[cached], static_cast<int64_t>(i)) << cached;
  }
  EXPECT_TRUE(pictures.cachedFrames().empty());
  // Each window starts at the smallest missing frame and batches are topped up inside it: 0-3,
  // 4-7 (7 kept for frame 8), 10 alone for frame 7's source, then 8-10 for frame 8's two.
  const std::vector<FrameRange> windows = {{0, 4}, {4, 8}, {10, 11}, {8, 11}};
  // Windows are at most four frames long, but the highest frame the plan names is 10, so the last
  // two both end at 11.
  EXPECT_EQ(road.extracted, windows);
  EXPECT_EQ(road.timing.pieces, 4);
  EXPECT_EQ(road.discarded, (std::vector<std::string>{"x-0", "x-4", "x-10"}));  // the last one is the driver's
  ASSERT_TRUE(pictures.window());
  EXPECT_EQ(pictures.window()->range, (FrameRange{8, 11}));
  // The validator's pictures are read and removed; only the current piece and the reports stay.
  for (const std::string& name : road.scratchEntries()) EXPECT_EQ(name.rfind("frame-", 0), std::string::npos) << name;
  // 4 + 4 + 1 + 2 frames. The last window covers 10 again but decodes only 8 and 9, because no
  // remaining position needs 10; decoding it once more would make 12.
  EXPECT_EQ(road.timing.framesDecoded, 11);
  for (const char* stage : {"extract", "reconstruct", "decode", "convert", "repair"})
    EXPECT_TRUE(road.timing.seconds.contains(stage)) << stage;
  EXPECT_GT(pictures.pictureSeconds(), 0);
}

TEST(MoviePictures, RefusesWhatCannotBeDrawnFaithfully) {
  struct Case {
    const char* what;
    SceneFragmentPlan plan;
    int64_t changedFrame = -1;
    std::string scenario;
    bool sourceChanged = false;
  };
  const Case cases[] = {
      // The window from frame 2 holds 2 … 5: the source 6 lies one window away.
      {"repair source a window away", plan({2, 3}, {cells(2, 6, {0})})},
      {"a served frame differs from the plan", plan({0, 1, 2}, {}), 1, "", true},
      {"the validator fails a frame", plan({0, 1, 2}, {}), -1, "@1 fail\n"},
      {"the validator counts other frames in the clip", plan({0, 1, 2}, {}), -1, "frame-count 99\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureRoad road;
    road.changedFrame = c.changedFrame;
    // These lines follow the window's own picture folder and frame count in the validator's
    // scenario.
    road.extraScenario = c.scenario;
    MoviePictures pictures(road.input(c.plan, 4), road.parts(), road.timing);
    auto got = onWorker([&] { return pictures.picture(0, app::CancellationToken()); });
    ASSERT_FALSE(got.ok());
    ASSERT_TRUE(pictures.failure());
    // A changed source is noticed before a piece is taken into use: no window is held, and the
    // extraction is already discarded when the call returns.
    if (c.sourceChanged) {
      const auto* error = pictures.failure()->as<app::AppModelError>();
      ASSERT_NE(error, nullptr);
      EXPECT_EQ(error->kind, app::AppModelError::Case::physicalSourceChangedSinceScan);
      EXPECT_FALSE(pictures.window());
      EXPECT_EQ(road.discarded, std::vector<std::string>{"x-0"});
    } else {
      EXPECT_EQ(pictures.failure()->description(), invalidAssetText());
    }
    // rfind with position 0 matches at the start of the name only, so npos means that no validator
    // picture stayed behind, after a failure either.
    for (const std::string& name : road.scratchEntries())
      EXPECT_EQ(name.rfind("frame-", 0), std::string::npos) << name;
  }
}

TEST(MoviePictures, ACancelledCallReadsNothing) {
  PictureRoad road;
  MoviePictures pictures(road.input(plan({0, 1}, {}), 4), road.parts(), road.timing);
  app::CancellationToken token;
  token.cancel();
  auto got = onWorker([&] { return pictures.picture(0, token); });
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(app::FragmentMovieExport::cancelled(got.error()));
  // The token is looked at before the first extraction; otherwise a window would have been
  // recorded here.
  EXPECT_TRUE(road.extracted.empty());
}

}  // namespace movie_pictures_cases
}  // namespace
}  // namespace app_test
