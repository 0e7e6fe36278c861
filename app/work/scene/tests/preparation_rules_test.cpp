/*
 * Checks the decisions made while a decoded group is turned into fragments: how frames are
 * counted, which scenes are kept, what goes into a plan, whether an earlier fragment may stay and
 * which group comes next. Checkpoints, repairs and scenes are built in memory, and the rules are
 * called directly, without a scheduler or movie writer. Two tests also write small files to a
 * scratch folder and hand the rules an open descriptor of that folder. The tests share no state
 * beyond the two builders at the top, so they can run in any order.
 */
#include "app/work/scene/preparation_rules.h"

#include <gtest/gtest.h>
#include <QImage>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "common/sha256.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace preparation_rules_cases {

namespace fs = std::filesystem;
namespace rules = app::preparation_rules;
using app::FrameRepair;
using app::SceneFrame;

// Sixty-four characters is the length of a SHA-256 in hex, so the result can stand where a digest
// is compared as text.
std::string digest(char c) { return std::string(64, c); }

// Without a picture both the image name and its digest stay unset. The source digest is never set
// here; a test that needs one adds it.
SceneFrame frame(int64_t index, bool picture, std::optional<std::string> failure = std::nullopt,
                 std::optional<std::vector<int64_t>> damaged = std::nullopt) {
  SceneFrame f;
  f.index = index;
  f.failure = std::move(failure);
  if (picture) {
    f.image = app::sceneFrameImageName(index);
    // The remainder keeps the letter within a to f: frame 2 gets 'c', and frame 6 would get 'a'
    // again like frame 0.
    f.sha256 = digest('a' + static_cast<char>(index % 6));
  }
  // An empty list means the damage was read and none was found; an absent list means it has not
  // been read.
  f.damagedSlices = std::move(damaged);
  return f;
}

TEST(PreparationRules, FramesAreCountedByTheirKind) {
  struct Case {
    const char* name;
    SceneFrame frame;
    bool decoded, failed, changed, withoutPicture, withoutDamageMap;
  };
  // The kinds overlap. A frame with both a picture and a failure counts as decoded and failed, a
  // changed source is not a failure, and a damage map is missed only on frames that have a
  // picture.
  const std::vector<Case> cases = {
      {"decoded, damage read", frame(0, true, std::nullopt, std::vector<int64_t>{}), true, false, false, false, false},
      {"decoded, damage still to read", frame(1, true), true, false, false, false, true},
      {"failed to decode", frame(2, false, "decode_failed"), false, true, false, true, false},
      {"source changed since the scan", frame(3, false, "source_changed_since_scan"), false, false, true, true,
       false},
      {"nothing recorded but its place", frame(4, false), false, false, false, true, false},
      {"a picture and a failure", frame(5, true, "damage_unreadable"), true, true, false, false, true},
  };
  app::SceneGroupCheckpoint checkpoint;
  rules::FrameCounts expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rules::decodedFrame(c.frame), c.decoded);
    EXPECT_EQ(rules::failedFrame(c.frame), c.failed);
    EXPECT_EQ(rules::changedFrame(c.frame), c.changed);
    EXPECT_EQ(rules::frameWithoutPicture(c.frame), c.withoutPicture);
    EXPECT_EQ(rules::frameWithoutDamageMap(c.frame), c.withoutDamageMap);
    ASSERT_TRUE(checkpoint.append(c.frame).ok());
    // Each flag adds 0 or 1, giving 3 decoded, 2 failed, 1 changed, 3 without picture and 2
    // without damage map. That is 11 over six frames, so the counts must not be expected to add up
    // to the number of frames.
    expected.decoded += c.decoded;
    expected.failed += c.failed;
    expected.changed += c.changed;
    expected.withoutPicture += c.withoutPicture;
    expected.withoutDamageMap += c.withoutDamageMap;
  }
  EXPECT_EQ(rules::countFrames(checkpoint), expected);
}

TEST(PreparationRules, UnreadFramesMakeOneIssueLinePerGroup) {
  // A count of zero gives no line at all, and one frame has its own singular sentence.
  EXPECT_EQ(rules::unreadFramesIssue(7, 0), std::nullopt);
  EXPECT_EQ(rules::unreadFramesIssue(7, 1),
            app::localized("Opname %@: %@ beeld kon niet worden gelezen.", QString("7"), int64_t{1}));
  EXPECT_EQ(rules::unreadFramesIssue(7, 3),
            app::localized("Opname %@: %@ beelden konden niet worden gelezen.", QString("7"), int64_t{3}));
  // The expectations above go through the same lookup as the rule, so they hold in any language.
  // Naming Dutch here pins the filled-in text itself.
  const app::Localization dutch(std::nullopt, {QStringLiteral("nl")});
  EXPECT_EQ(dutch.fill("Opname %@: %@ beelden konden niet worden gelezen.", QString("7"), int64_t{3}),
            QString::fromUtf8("Opname 7: 3 beelden konden niet worden gelezen."));
}

TEST(PreparationRules, ScenesOfFiftyFramesOrMoreAreKept) {
  std::vector<int64_t> scene(49);
  // Frames 100 to 148 make 49; adding 149 reaches the limit of 50, which is included.
  std::iota(scene.begin(), scene.end(), 100);
  EXPECT_FALSE(rules::keptScene(scene));
  scene.push_back(149);
  EXPECT_TRUE(rules::keptScene(scene));
  EXPECT_FALSE(rules::keptScene({}));
}

TEST(PreparationRules, APlanTakesItsScenesRepairsSourcesDigestsAndGeometry) {
  // Frames 0..5 decoded; frame 1 has a source digest, the others none; frame 6 not reached.
  app::SceneGroupCheckpoint checkpoint;
  for (int64_t n = 0; n < 6; ++n) {
    SceneFrame f = frame(n, true);
    if (n == 1) f.sourceSha256 = digest('f');
    ASSERT_TRUE(checkpoint.append(f).ok());
  }
  const std::vector<int64_t> scene = {2, 3, 4};
  FrameRepair whole{3, 1, std::nullopt, std::nullopt, std::nullopt};
  FrameRepair cells{3, 2, std::vector<int64_t>{4, 5}, std::nullopt, std::nullopt};
  FrameRepair slices{4, 6, std::nullopt, std::vector<int64_t>{1}, std::nullopt};
  // Mends frame 0, outside the scene, though it shares source 1 with a repair inside it.
  FrameRepair elsewhere{0, 1, std::nullopt, std::vector<int64_t>{2}, std::nullopt};
  const std::vector<FrameRepair> all = {elsewhere, whole, cells, slices};

  // Repairs are chosen by the frame they mend, not by their source, and keep their order.
  const std::vector<FrameRepair> mine = rules::sceneRepairs(all, scene);
  EXPECT_EQ(mine, (std::vector<FrameRepair>{whole, cells, slices}));
  EXPECT_EQ(rules::repairedFrameCount(mine), 2) << "frame 3 counts once for its two repairs";
  // Of frames 0, 4 and 9 only 4 lies in the scene.
  EXPECT_EQ(rules::damagedFrameCount(scene, {{0, 3}, {4, 1}, {9, 2}}), 1);
  EXPECT_TRUE(rules::planHasSliceGeometry(mine));
  EXPECT_FALSE(rules::planHasSliceGeometry(std::vector<FrameRepair>{whole, cells}));

  // Sources 1, 2 (already in the scene) and 6 (beyond the checkpoint) join the scene once each.
  const std::vector<app::SceneSourceFrame> sources = rules::sourceFrames(scene, mine, checkpoint);
  // The list is in frame order. A frame without a source digest, or past the checkpoint like 6, is
  // listed with an empty digest instead of being refused.
  EXPECT_EQ(sources, (std::vector<app::SceneSourceFrame>{{1, digest('f')}, {2, ""}, {3, ""}, {4, ""}, {6, ""}}));

  const auto hashes = rules::imageHashes(scene, checkpoint);
  ASSERT_TRUE(hashes.ok());
  EXPECT_EQ(*hashes, (std::vector<std::string>{digest('c'), digest('d'), digest('e')}));
  // A scene frame without a picture digest, or beyond the checkpoint: a missing picture.
  app::SceneGroupCheckpoint gap;
  ASSERT_TRUE(gap.append(frame(0, true)).ok());
  ASSERT_TRUE(gap.append(frame(1, false, "decode_failed")).ok());
  // Frame 0 is good in both lists, so one bad frame is enough to refuse the whole scene.
  for (const std::vector<int64_t>& bad : {std::vector<int64_t>{0, 1}, std::vector<int64_t>{0, 2}}) {
    const auto refused = rules::imageHashes(bad, gap);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), app::FragmentError::invalidAsset);
  }
}

TEST(PreparationRules, AFramesPictureIsReadOnlyWhenTheCheckpointNamesIt) {
  test_support::ScratchDir scratch;
  QImage picture(4, 2, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(QString::fromStdString((scratch.path() / "frame-0.jpg").string()), "JPG"));
  std::ofstream(scratch.path() / "frame-2.jpg") << "not looked at";
  app::SceneGroupCheckpoint checkpoint;
  ASSERT_TRUE(checkpoint.append(frame(0, true)).ok());
  ASSERT_TRUE(checkpoint.append(frame(1, true)).ok());  // named, but its file is missing
  ASSERT_TRUE(checkpoint.append(frame(2, false, "decode_failed")).ok());
  const int fd = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The checkpoint's digest for frame 0 is made up and the read still succeeds: the picture's
  // bytes are not compared with it here.
  const auto read = rules::framePicture(checkpoint, 0, fd);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->size(), QSize(4, 2));
  // In turn: file missing, no picture named, past the last frame, before the first. All end in the
  // same error.
  for (int64_t missing : {1, 2, 3, -1}) {
    SCOPED_TRACE(missing);
    const auto refused = rules::framePicture(checkpoint, missing, fd);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), app::FragmentError::invalidAsset);
  }
  ::close(fd);
}

TEST(PreparationRules, AFragmentMadeBeforeStaysOnlyWhileItsPlanAndFilesMatch) {
  test_support::ScratchDir scratch;
  const fs::path folder = scratch.path();
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // rule hashes them.
  std::ofstream(folder / "g1-f0-99.mp4") << "movie";
  std::ofstream(folder / "g1-f0-99.jpg") << "still";
  app::RecoveryFragment saved;
  saved.planSHA256 = digest('1');
  saved.previewFile = "g1-f0-99.mp4";
  saved.previewSHA256 = common::sha256_hex("movie");
  saved.thumbnailFile = "g1-f0-99.jpg";
  saved.thumbnailSHA256 = common::sha256_hex("still");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);

  struct Case {
    const char* name;
    std::function<void(app::RecoveryFragment&)> change;
    bool reusable;
  };
  // Each case after the first changes a single field, so a refusal can be traced to that field.
  const std::vector<Case> cases = {
      {"unchanged", [](app::RecoveryFragment&) {}, true},
      {"another plan", [](app::RecoveryFragment& f) { f.planSHA256 = digest('2'); }, false},
      {"another movie name", [](app::RecoveryFragment& f) { f.previewFile = "g1-f0-98.mp4"; }, false},
      {"another still name", [](app::RecoveryFragment& f) { f.thumbnailFile = "g1-f0-99.png"; }, false},
      {"a changed movie", [](app::RecoveryFragment& f) { f.previewSHA256 = digest('3'); }, false},
      {"a changed still", [](app::RecoveryFragment& f) { f.thumbnailSHA256 = digest('4'); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::RecoveryFragment f = saved;
    c.change(f);
    EXPECT_EQ(rules::reusableFragment(f, "g1-f0-99", digest('1'), fd), c.reusable);
  }
  // A still that is gone, or a movie that is a link, cannot be hashed: not reusable.
  fs::remove(folder / "g1-f0-99.jpg");
  EXPECT_FALSE(rules::reusableFragment(saved, "g1-f0-99", digest('1'), fd));
  // Put back so that the next refusal can come only from the movie.
  std::ofstream(folder / "g1-f0-99.jpg") << "still";
  fs::rename(folder / "g1-f0-99.mp4", folder / "movie");
  // The link leads to the very bytes whose digest was saved, so it is refused for being a link,
  // not for its content.
  fs::create_symlink(folder / "movie", folder / "g1-f0-99.mp4");
  EXPECT_FALSE(rules::reusableFragment(saved, "g1-f0-99", digest('1'), fd));
  ::close(fd);
}

TEST(PreparationRules, TheNextGroupIsTheFirstOfTheOrderNotYetAttempted) {
  const std::vector<int64_t> order = {7, 3, 1, 2};
  EXPECT_EQ(rules::nextGroup(order, {}), 7);
  // The list's order decides, not the group numbers: 7 is done, so 3 follows although 2 is lower
  // and also waiting.
  EXPECT_EQ(rules::nextGroup(order, {7, 1}), 3);
  EXPECT_EQ(rules::nextGroup(order, {7, 3, 1, 2}), std::nullopt);
  EXPECT_EQ(rules::nextGroup({}, {}), std::nullopt);
}

TEST(PreparationRules, TheSettingsTextNamesSizeAndSliceGrid) {
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.width = 3840;
  group.height = 2160;
  group.sliceColumns = 4;
  group.sliceRows = 2;
  // Width comes before height and columns before rows.
  EXPECT_EQ(rules::settingsText(group), "3840x2160:4x2");
}

}  // namespace preparation_rules_cases
}  // namespace
}  // namespace app_test
