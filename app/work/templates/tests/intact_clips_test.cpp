// Copies of intact clips through the helper: when the helper is asked at all, what a copy
// yields, what is left to the watch of an abandoned copy and what that watch empties; the
// listing of a handed-over copy and the deletion of a used clip, links planted in it included.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/templates/intact_clips.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/storage_paths.h"
#include "support/scratch_dir.h"
#include "intact_copy_fixture.h"

namespace app_test {
namespace {
namespace intact_clips_cases {

namespace fs = std::filesystem;
using Op = hp::Operation;
using Status = hp::HelperFileExtractionStatusResponse;
using namespace intact_copies;

// The copy also holds a movie, a hidden clip and a link named like a clip; none of them may be
// listed. The result is sorted by path, with the clip in the DCIM subfolder last.
TEST(IntactClipsTest, ListingKeepsVisibleRegularBrawFilesAndFollowsNoLink) {
  test_support::ScratchDir scratch;
  const HandedOverCopy copy(scratch.path() / "extraction");
  EXPECT_EQ(app::listIntactClips(copy.files()),
            (std::vector<fs::path>{copy.files() / "A.braw", copy.files() / "B.BRAW", copy.files() / "DCIM/A001.braw"}));
  // A missing folder gives an empty list, not an error.
  EXPECT_TRUE(app::listIntactClips(scratch.path() / "absent").empty());
  // A "files" folder that is itself a link is not walked.
  fs::create_directories(scratch.path() / "linked");
  // The real folder behind this link holds clips that would be listed, so an empty result can only
  // come from refusing the link.
  fs::create_directory_symlink(copy.files(), scratch.path() / "linked" / "files");
  EXPECT_TRUE(app::listIntactClips(scratch.path() / "linked" / "files").empty());
}

// Deleting one clip first makes the whole handed-over tree the user's own: every folder and
// regular file that stays ends with mode 0700, even those that are no clips. Links are left out of
// that change.
TEST(IntactClipsTest, RemovingAUsedClipOwnsTheCopyAndDeletesOnlyThatClip) {
  CopyFixture f;
  f.completedCopy(f.newExtraction());
  const HandedOverCopy& copy = *f.copies.back();
  const fs::path target = copy.outside.path() / "elsewhere.braw";
  // Noted beforehand because chmod follows links: a mode change applied to E.braw would show up on
  // this file outside the copy.
  const mode_t targetMode = modeOf(target);

  app::removeExtractedCopy(copy.files() / "DCIM" / "A001.braw");
  // symlink_status looks at the entry itself. A plain exists() follows links, and would report a
  // dangling link as gone although it is still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(copy.files() / "DCIM" / "A001.braw")));
  for (const fs::path& kept : {copy.root, copy.files(), copy.files() / "DCIM", copy.files() / "A.braw",
                               copy.files() / "B.BRAW", copy.files() / "C.mov", copy.files() / ".D.braw"}) {
    EXPECT_EQ(modeOf(kept), 0700u) << kept;
  }
  // The planted link and its target stay as they were.
  EXPECT_TRUE(fs::is_symlink(copy.files() / "E.braw"));
  EXPECT_EQ(modeOf(target), targetMode);
  EXPECT_TRUE(fs::exists(target));

  // A link given as the clip is removed itself; its target stays, its mode unchanged.
  app::removeExtractedCopy(copy.files() / "E.braw");
  EXPECT_FALSE(fs::exists(fs::symlink_status(copy.files() / "E.braw")));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(modeOf(target), targetMode);
}

// The counterpart of the test above: without a recognised hand-over folder the clip is still
// deleted, but its surroundings must not be taken over.
TEST(IntactClipsTest, AClipOutsideAHandOverFolderOnlyChangesItsOwnMode) {
  test_support::ScratchDir scratch;
  // No "files" folder above the clip, and a "files" folder that is not a hand-over.
  for (const fs::path& folder : {scratch.path() / "loose", scratch.path() / "copy" / "files" / "DCIM"}) {
    writeFile(folder / "clip.braw", "clip");
    writeFile(folder / "other.braw", "other");
    // This makes 0750, deliberately different from the 0700 that taking over a copy leaves, so a
    // wrong takeover would be seen in the folder's mode. The sibling's 0400 serves the same
    // purpose.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    app::removeExtractedCopy(folder / "clip.braw");
    EXPECT_FALSE(fs::exists(folder / "clip.braw")) << folder;
    EXPECT_EQ(modeOf(folder / "other.braw"), 0400u) << folder;
    EXPECT_EQ(modeOf(folder), 0750u) << folder;
  }
}

// Also fixes the order of the checks: the catalog is judged first, so the staging folder is not
// looked at until a completed catalog exists.
TEST(IntactClipsTest, NoCompletedCatalogOrNoStagingRoomAsksTheHelperNothing) {
  CopyFixture f;
  f.t.f.model->setSimpleCatalog(std::nullopt);
  EXPECT_TRUE(f.copy({1}).empty());
  f.setCatalog("running");
  EXPECT_TRUE(f.copy({1}).empty());
  // Still empty after two attempts, which shows that both ended at the catalog.
  EXPECT_TRUE(f.checked.empty());
  f.setCatalog("completed");
  f.refuseStaging = true;
  EXPECT_TRUE(f.copy({1}).empty());
  // The third attempt gets as far as the staging check, exactly once, and stops at its refusal.
  EXPECT_EQ(f.checked, (std::vector<std::string>{"/var/tmp writes"}));
  EXPECT_EQ(f.t.asked(Op::startFileExtraction), 0);
}

// Follows a copy through two "running" answers to "completed". The ids 7, 3, 9 must reach the
// helper in the order given; sorting them is left to the caller.
TEST(IntactClipsTest, ACompletedCopyYieldsItsBrawClipsAskingOnANewConnectionEachTime) {
  CopyFixture f;
  const std::string id = f.newExtraction();
  const Status done = f.completedCopy(id);
  f.t.helper.say(Op::startFileExtraction, helperJson(CopyFixture::status(id, "running")));
  f.t.helper.say(Op::fileExtractionStatus, {ScriptedReply{helperJson(CopyFixture::status(id, "running"))},
                                            ScriptedReply{helperJson(CopyFixture::status(id, "running"))},
                                            ScriptedReply{helperJson(done)}});
  const fs::path files = fs::path(*done.artifactDirectory) / "files";
  EXPECT_EQ(f.copy({7, 3, 9}),
            (std::vector<fs::path>{files / "A.braw", files / "B.BRAW", files / "DCIM/A001.braw"}));
  const auto starts = f.t.requests<hp::HelperFileExtractionStartRequest>(Op::startFileExtraction);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].schemaVersion, 1);
  EXPECT_EQ(starts[0].catalogId, kCatalog);
  EXPECT_EQ(starts[0].fileIds, (std::vector<int64_t>{7, 3, 9}));
  EXPECT_TRUE(starts[0].acknowledgeSourceWillRemainUnmounted);
  EXPECT_FALSE(starts[0].sampleFrames.has_value());
  EXPECT_EQ(f.t.asked(Op::fileExtractionStatus), 3);
  // One connection for the start and one for every question.
  EXPECT_EQ(f.t.f.helper->connections(), 4);
}

// In both cases the helper has finished and there is no folder to empty, so nothing is left for a
// watch to do.
TEST(IntactClipsTest, FailedOrFolderlessCopiesYieldNothingAndStartNoWatch) {
  for (const bool failed : {true, false}) {
    CopyFixture f;
    const std::string id = f.newExtraction();
    f.t.helper.say(Op::startFileExtraction, helperJson(CopyFixture::status(id, "running")));
    f.t.helper.say(Op::fileExtractionStatus, helperJson(CopyFixture::status(id, failed ? "failed" : "completed")));
    EXPECT_TRUE(f.copy({1}).empty()) << failed;
    // Long enough for several questions at the watch's interval of 2 s; the count staying at 1
    // shows that no watch was started.
    f.pass(std::chrono::seconds(10));
    EXPECT_EQ(f.t.asked(Op::fileExtractionStatus), 1) << failed;
  }
}

// An abandoned copy still runs in the helper and would leave its files behind. The caller gets an
// empty list at once, and the watch goes on in the background until the files can be removed.
TEST(IntactClipsTest, AnotherDiskOrAFailedQuestionLeavesTheCopyToTheWatchWhichEmptiesIt) {
  for (const bool otherDisk : {true, false}) {
    CopyFixture f;
    const std::string id = f.newExtraction();
    const Status done = f.completedCopy(id);
    f.t.helper.say(Op::startFileExtraction, helperJson(CopyFixture::status(id, "running")));
    // The copy's own question (when the disk is still the same) fails; the watch then asks every
    // 2 s until the helper completes the copy, and empties its folder.
    std::vector<ScriptedReply> replies{ScriptedReply{helperJson(CopyFixture::status(id, "running"))},
                                       ScriptedReply{helperJson(done)}};
    if (otherDisk) {
      // The disk is changed before the copy begins. The start is still sent, but the copy asks no
      // question of its own, so both replies go to the watch: 2 questions.
      f.t.f.model->setSelectedPhysicalDeviceIdentity(QString(64, QLatin1Char('b')));
    } else {
      // The closed connection uses up the copy's own question, and the watch then takes the two
      // remaining replies: 1 + 2 = 3.
      replies.insert(replies.begin(), ScriptedReply{.close = true});
    }
    f.t.helper.say(Op::fileExtractionStatus, replies);
    EXPECT_TRUE(f.copy({1}).empty()) << otherDisk;
    f.pass(std::chrono::seconds(10));
    EXPECT_EQ(f.t.asked(Op::fileExtractionStatus), otherDisk ? 2 : 3) << otherDisk;
    // The extraction folder itself stays; only what is in it is removed.
    EXPECT_TRUE(fs::exists(*done.artifactDirectory)) << otherDisk;
    EXPECT_TRUE(fs::is_empty(*done.artifactDirectory)) << otherDisk;
  }
}

// Runs the watch of `id` to its end, moving the clock; its result.
bool watch(CopyFixture& f, const std::string& id) {
  return f.t.f.result(app::discardExtraction(*f.t.f.model, kCatalog, id));
}

// The limit counts failures in a row, not in total. In the second run 20 failures, one answer and
// 30 more failures make 51 questions; without the reset the watch would stop at the tenth failure
// after the answer, at question 31.
TEST(IntactClipsTest, TheWatchGivesUpAfterThirtyFailuresInARowAndASuccessResetsTheCount) {
  CopyFixture f;
  const std::string id = f.newExtraction();
  // Every status question is cut off, so the watch ends by its own limit and not because the
  // replies ran out.
  f.t.helper.close(Op::fileExtractionStatus);
  EXPECT_FALSE(watch(f, id));
  EXPECT_EQ(f.t.asked(Op::fileExtractionStatus), 30);

  CopyFixture g;
  const std::string other = g.newExtraction();
  std::vector<ScriptedReply> replies(20, ScriptedReply{.close = true});
  replies.push_back(ScriptedReply{helperJson(CopyFixture::status(other, "running"))});
  for (int i = 0; i < 30; ++i) replies.push_back(ScriptedReply{.close = true});
  g.t.helper.say(Op::fileExtractionStatus, replies);
  EXPECT_FALSE(watch(g, other));
  EXPECT_EQ(g.t.asked(Op::fileExtractionStatus), 51);
}

// Before emptying anything the watch compares the reply with the extraction it was started for.
// Each case spoils one part of the reply while a full copy lies on disk, and the clip must
// survive.
TEST(IntactClipsTest, TheWatchEmptiesOnlyThisExtractionsCanonicalFolder) {
  struct Case {
    const char* name;
    std::function<Status(CopyFixture&, const std::string& id, const Status& done)> reply;
  };
  const std::vector<Case> cases{
      {"another extraction",
       [](CopyFixture& f, const std::string&, const Status& done) {
         Status other = done;
         // Only the id changes; the folder still names the real copy, so the id must be what stops
         // the deletion.
         other.extractionId = f.newExtraction();
         return other;
       }},
      {"failed", [](CopyFixture&, const std::string& id, const Status&) { return CopyFixture::status(id, "failed"); }},
      {"not canonical",
       [](CopyFixture&, const std::string&, const Status& done) {
         Status odd = done;
         // The trailing slash leads to the same folder, yet the text is no longer the canonical
         // path. The comparison must therefore be on the text, not on where the path leads.
         odd.artifactDirectory = *done.artifactDirectory + "/";
         return odd;
       }},
  };
  for (const Case& c : cases) {
    CopyFixture f;
    const std::string id = f.newExtraction();
    const Status done = f.completedCopy(id);
    f.t.helper.say(Op::fileExtractionStatus, helperJson(c.reply(f, id, done)));
    EXPECT_FALSE(watch(f, id)) << c.name;
    EXPECT_TRUE(fs::exists(fs::path(*done.artifactDirectory) / "files" / "A.braw")) << c.name;
  }
  // The same setup with an unaltered reply does empty the folder, so the refusals above come from
  // the altered replies and not from the fixture.
  CopyFixture f;
  const std::string id = f.newExtraction();
  const Status done = f.completedCopy(id);
  f.t.helper.say(Op::fileExtractionStatus, helperJson(done));
  EXPECT_TRUE(watch(f, id));
  EXPECT_TRUE(fs::is_empty(*done.artifactDirectory));
  // The planted link was removed itself; what it pointed to is untouched.
  EXPECT_TRUE(fs::exists(f.copies.back()->outside.path() / "elsewhere.braw"));
}

}  // namespace intact_clips_cases
}  // namespace
}  // namespace app_test
