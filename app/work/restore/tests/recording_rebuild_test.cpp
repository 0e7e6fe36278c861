/*
 * Runs the rebuild that turns one scan group's extracted frames into a recording, and checks what
 * it returns and what it leaves on disk. A test offers a number of templates, scripts how the
 * attempts turn out, calls rebuild() on the fixture and then looks at three places: the result,
 * the work folder named after the extraction, and the disk folder at the destination. Two kinds of
 * bad ending are kept apart: an ok result whose state is failed when the templates run out, and an
 * error when a step around the attempts breaks. The tests also pin down an order: the work folder
 * is checked before it is made, and the verification record is written before the recording is
 * copied beside it.
 */
#include "app/work/restore/recording_rebuild.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/work/previews/full_frame_verification.h"
#include "app/records/previews/failure_texts.h"
#include "app/work/restore/tests/recording_rebuild_fixture.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace recording_rebuild_cases {

namespace fs = std::filesystem;
using State = app::SimpleRestoreResult::State;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Opened as binary so the bytes are compared and hashed unconverted. A file that cannot be opened
// gives an empty string, so a missing file shows up as a mismatch at the caller.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The mask keeps the read, write and execute bits and drops the file type. When stat fails the
// expectation reports the path, and the zeroed struct keeps the returned value from being garbage.
mode_t permissions(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(SimpleRebuild, AFrameCountShortOfTheGroupMovesToTheNextTemplateWhoseRecordingArrivesWithItsRecord) {
  RebuildFixture x;
  x.offer(2);
  // Attempt 1 reports 999 frames against the group's 1000 and is turned down on its structure
  // alone. Attempt 2 keeps the default count and sets its rate, so it is the one that goes on.
  x.attempts = {{.videoFrames = 999}, {.clipFrameRate = 25}};
  const app::SimpleRebuildResult rebuilt = x.rebuild();

  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().description.toStdString();
  const app::SimpleRestoreResult& r = rebuilt.value();
  EXPECT_EQ(r.state, State::restored);
  EXPECT_EQ(r.detail, app::localized("Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit "
                                     "referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.",
                                     QString::number(1000), text("A002.braw")));
  EXPECT_FALSE(r.technicalDetail);
  const fs::path recording = x.diskFolder() / "Video 2 - 1920x1080.braw";
  ASSERT_EQ(r.outputPath, QString::fromStdString(recording.string()));
  const std::string bytes = contents(recording);
  // The bytes name both the attempt and the template, so this equality proves that the copied file
  // came from the second try and not from a leftover of the first.
  EXPECT_EQ(bytes, "rebuilt clip of attempt 2 from /healthy/A002.braw");
  EXPECT_EQ(r.outputSha256, QString::fromStdString(common::sha256_hex(bytes)));
  EXPECT_EQ(r.frameRate, 25.0);
  // 1000 frames at 25 a second last 40 seconds.
  EXPECT_EQ(r.durationSeconds, 40.0);
  EXPECT_EQ(r.thumbnails.size(), 3u);
  EXPECT_EQ(x.statesWhileChecked, (std::vector<std::optional<State>>{State::checking}))
      << "only the attempt that passed the structural test is checked, and the list shows it";
  EXPECT_EQ(x.model().simplePreviews().at(2).size(), 3u);

  // The record beside the recording vouches for what the engine made and the check found.
  auto record = app::readRecoveredVideoVerification(contents(x.diskFolder() / "Video 2 - 1920x1080.braw.verification.json"));
  ASSERT_TRUE(record.ok()) << record.error().text();
  // Compared with the hash of the file now at the destination, not with the one in the result, so
  // the record and the recording are shown to belong together.
  EXPECT_EQ(record.value().outputSha256, common::sha256_hex(bytes));
  EXPECT_EQ(record.value().outputBytes, bytes.size());
  EXPECT_EQ(record.value().scanID, helperId(1));
  EXPECT_EQ(record.value().groupID, 2);
  EXPECT_EQ(record.value().profileSha256, std::string(64, 'c'));
  EXPECT_EQ(record.value().checks.checkedFrames, 1000);
  EXPECT_TRUE(record.value().checks.complete);

  // The work folder stays, private and empty; every attempt folder is gone.
  const fs::path work = x.workFolder(helperId(41));
  EXPECT_EQ(permissions(work), 0700u);
  EXPECT_TRUE(RebuildFixture::names(work).empty()) << ::testing::PrintToString(RebuildFixture::names(work));
  // Two entries with one path: both attempts read the same frames file, so moving to the next
  // template does not need a new extraction.
  EXPECT_EQ(x.packs, std::vector<fs::path>(2, x.t.f.scratch.path() / "group.frames.bin"));
  EXPECT_EQ(x.checked.front(), work) << "the work folder is checked before it is made";
  EXPECT_TRUE(std::find(x.checked.begin(), x.checked.end(), x.diskFolder()) != x.checked.end());
}

// Each row: the attempts (one template each) and the failed result they end in.
TEST(SimpleRebuild, AttemptsThatAllFailEndInAFailedResultWithTheLastMessage) {
  // In the first row this sentence comes from the last attempt, whose file was not created as new.
  // The earlier "engine gave up" does not reach the result, because a later failure replaces it.
  const QString mismatch = text("De opgebouwde BRAW bevat niet exact de gevonden beelden.");
  const struct Case {
    const char* name;
    std::vector<RebuildAttempt> attempts;
    std::optional<QString> last;  // none: the partial-decode text of the last attempt's record
    std::vector<std::string> attemptFoldersLeft;
  } cases[] = {
      {"a synthesis that fails, three sound chunks, an overwritten output",
       {{.synthesisFailure = "engine gave up"}, {.audioChunks = 3}, {.creationMode = "replaced_existing"}},
       mismatch,
       {}},
      {"another geometry, then SDK pictures that fail", {{.geometry = false}, {.thumbnailFailure = text("SDK weigert [sdk_decode_failed]")}},
       text("SDK weigert [sdk_decode_failed]"),
       {}},
      {"2 failed frames of 1000 with one template", {{.failedFrames = 2}}, std::nullopt, {"attempt-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RebuildFixture x;
    // As many templates as attempts, so that a row runs out of templates exactly when its scripted
    // failures are used up.
    x.offer(c.attempts.size());
    x.attempts = c.attempts;
    const app::SimpleRebuildResult rebuilt = x.rebuild();
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().description.toStdString();
    const app::SimpleRestoreResult& r = rebuilt.value();
    EXPECT_EQ(r.state, State::failed);
    // An attempt whose synthesis fails counts as well, so the equality shows that none was skipped
    // or repeated.
    EXPECT_EQ(x.synthesized, c.attempts.size());
    const fs::path work = x.workFolder(helperId(41));
    std::vector<std::string> left;
    // Index 8 is the first character after "attempt-", so the search finds the dash behind the
    // number: "attempt-1-xyz" is cut to "attempt-1". Without a second dash the whole name is kept.
    for (const std::string& name : RebuildFixture::names(work)) left.push_back(name.substr(0, name.find('-', 8)));
    EXPECT_EQ(left, c.attemptFoldersLeft);
    QString last;
    if (c.last) {
      last = *c.last;
    } else {
      // Has to be an ASSERT: front() on an empty list below would be undefined behaviour. The
      // folder name is read back because its tail is not known in advance, while the expected
      // message contains the full path.
      ASSERT_EQ(RebuildFixture::names(work).size(), 1u);
      const fs::path record = work / RebuildFixture::names(work).front() / "verification.json";
      EXPECT_TRUE(app::readRecoveredVideoVerification(contents(record)).ok()) << "the report of the rejected check stays";
      last = app::localized("%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is "
                            "bewaard in %@.",
                            text("2"), text("1000"), QString::fromStdString(record.string()));
    }
    // The technical detail holds the whole last message, while the visible detail holds its
    // summary behind a fixed prefix.
    EXPECT_EQ(r.technicalDetail, last);
    EXPECT_EQ(r.detail, app::localized("Herstel mislukt: %@", app::previewFailureSummary(last)));
    EXPECT_FALSE(r.outputPath);
    EXPECT_FALSE(fs::exists(x.diskFolder())) << "nothing reaches the destination";
  }
}

// Having no template is an outcome, not an error: the call is ok and the state is failed. The work
// folder is made all the same and stays empty.
TEST(SimpleRebuild, NoFittingTemplateFailsWithTheNoTemplateMessageAndMakesNoAttempt) {
  RebuildFixture x;
  x.offer(0);
  const app::SimpleRebuildResult rebuilt = x.rebuild();
  ASSERT_TRUE(rebuilt.ok());
  EXPECT_EQ(rebuilt.value().state, State::failed);
  EXPECT_EQ(rebuilt.value().detail, app::simpleNoTemplateMessage(x.group()));
  EXPECT_EQ(x.synthesized, 0u);
  EXPECT_TRUE(fs::is_directory(x.workFolder(helperId(41))));
  EXPECT_TRUE(RebuildFixture::names(x.workFolder(helperId(41))).empty());
}

// Each row: what goes wrong and the sentence the rebuild ends with; nothing reaches the
// destination in any of them.
TEST(SimpleRebuild, FailuresOfItsStepsEndTheRebuildWithTheirSentence) {
  // Used both by the lambda that arranges the failure and by the expected column, so the row shows
  // that this text comes through unaltered.
  const QString runtime = text("Blackmagic RAW is niet geïnstalleerd.");
  const struct Case {
    const char* name;
    std::function<void(RebuildFixture&)> arrange;
    bool cancelled;
    // Without a value the row expects an error but does not compare its wording.
    std::optional<QString> description;
    // True for the rows that go wrong after an attempt passed the structural test: its folder then
    // stays in the work folder. The rows that fail earlier leave no attempt folder.
    bool attemptFolderKept;
  } cases[] = {
      {"no workspace", [](RebuildFixture& x) { x.model().setWorkspaceURL(std::nullopt); }, false,
       text("De werkmap van Reelkeep is niet beschikbaar."), false},
      {"the runtime missing while templates are matched", [&](RebuildFixture& x) { x.matchingFailure = runtime; }, false,
       runtime, false},
      {"the work folder refused",
       [](RebuildFixture& x) { x.refuse = x.workFolder(helperId(41)); }, false, text("Kies een map op een andere schijf."),
       false},
      {"the disk folder refused", [](RebuildFixture& x) { x.refuse = x.diskFolder(); }, false,
       text("Kies een map op een andere schijf."), true},
      {"a stop request once an attempt was accepted",
       [](RebuildFixture& x) { x.onCheck = [&x](const fs::path&) { x.model().setSimpleRestoreStopRequested(true); }; }, true,
       std::nullopt, true},
      {"the check of every frame that fails",
       [](RebuildFixture& x) { x.attempts = {{.checkFailure = text("validator gone")}}; }, false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RebuildFixture x;
    x.offer(1);
    x.attempts = {{}};
    // Runs last, so that a row can replace the attempts set just above, as the failing frame check
    // does.
    c.arrange(x);
    const app::SimpleRebuildResult rebuilt = x.rebuild();
    ASSERT_FALSE(rebuilt.ok());
    EXPECT_EQ(rebuilt.error().cancelled, c.cancelled);
    if (c.description) {
      EXPECT_EQ(rebuilt.error().description, *c.description);
    }
    EXPECT_EQ(RebuildFixture::names(x.workFolder(helperId(41))).size(), c.attemptFolderKept ? 1u : 0u);
    EXPECT_TRUE(RebuildFixture::names(x.diskFolder()).empty()) << "nothing at the destination";
  }
}

// A name is free only when neither the recording nor its record exists under it. In the last row
// the plain name is taken by a recording and (2) by a record alone, so the search goes on to (3).
TEST(SimpleRebuild, ARecordingTakesTheFirstNamePairOfWhichNeitherHalfIsTaken) {
  const struct Case {
    const char* name;
    std::function<void(const fs::path& diskFolder)> taken;
    std::string expected;
  } cases[] = {
      {"a free folder", [](const fs::path&) {}, "Video 7 - 4096x2160.braw"},
      {"a folder in the recording's name",
       [](const fs::path& d) { fs::create_directories(d / "Video 7 - 4096x2160.braw"); }, "Video 7 - 4096x2160 (2).braw"},
      {"a leftover record without its recording",
       [](const fs::path& d) { std::ofstream(d / "Video 7 - 4096x2160.braw.verification.json") << "{}"; },
       "Video 7 - 4096x2160 (2).braw"},
      {"both names taken once, the record of (2) too",
       [](const fs::path& d) {
         std::ofstream(d / "Video 7 - 4096x2160.braw") << "x";
         std::ofstream(d / "Video 7 - 4096x2160 (2).braw.verification.json") << "{}";
       },
       "Video 7 - 4096x2160 (3).braw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RebuildFixture x;
    // Made here because the rows write into it before the rebuild runs, and an ofstream does not
    // create parent folders.
    fs::create_directories(x.diskFolder());
    c.taken(x.diskFolder());
    x.offer(1);
    x.attempts = {{}};
    // The expected names come from these three values: group 7 at 4096 by 2160 becomes "Video 7 -
    // 4096x2160".
    hp::HelperPhysicalScanGroupSummary g = x.group(7);
    g.width = 4096;
    g.height = 2160;
    const app::SimpleRebuildResult rebuilt = x.rebuild(g, x.extraction(helperId(42), 7));
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().description.toStdString();
    EXPECT_EQ(rebuilt.value().outputPath, QString::fromStdString((x.diskFolder() / c.expected).string()));
    EXPECT_TRUE(fs::is_regular_file(x.diskFolder() / (c.expected + ".verification.json")));
  }
}

TEST(SimpleRebuild, TwoRestoresOfOneGroupGiveTwoRecordingsEachWithItsRecord) {
  RebuildFixture x;
  x.offer(1);
  x.attempts = {{}, {}};
  ASSERT_TRUE(x.rebuild().ok());
  ASSERT_TRUE(x.rebuild().ok());
  // The (2) pair comes first because the names are compared by character and a space sorts before
  // a dot, not because it was written first.
  EXPECT_EQ(RebuildFixture::names(x.diskFolder()),
            (std::vector<std::string>{"Video 2 - 1920x1080 (2).braw", "Video 2 - 1920x1080 (2).braw.verification.json",
                                      "Video 2 - 1920x1080.braw", "Video 2 - 1920x1080.braw.verification.json"}));
}

// The record exists before the copy starts, so a failed copy must take it back, or it would vouch
// for a recording that is not there. The clean-up may remove only the file this run wrote, which
// the second block tests by swapping that file.
TEST(SimpleRebuild, ACopyThatFailsTakesBackTheRecordThisRunWroteButNoOtherFile) {
  // The copy's hash differs from the engine's: the real verified copy refuses it.
  {
    RebuildFixture x;
    x.offer(1);
    x.attempts = {{.wrongHash = true}};
    const app::SimpleRebuildResult rebuilt = x.rebuild();
    ASSERT_FALSE(rebuilt.ok());
    EXPECT_FALSE(rebuilt.error().cancelled);
    EXPECT_TRUE(RebuildFixture::names(x.diskFolder()).empty())
        << "neither the recording nor a record vouching for it: " << ::testing::PrintToString(RebuildFixture::names(x.diskFolder()));
    EXPECT_EQ(RebuildFixture::names(x.workFolder(helperId(41))).size(), 1u) << "the accepted attempt stays";
  }
  // Someone put another file in the record's place while the copy ran: it is not removed.
  {
    RebuildFixture x;
    x.offer(1);
    x.attempts = {{}};
    // Starts from the parts already installed and replaces the copy alone, so the rest of the
    // rebuild runs as in the other tests.
    app::SimpleRebuildParts parts = app::simpleRebuildParts(x.model());
    parts.copy = [](const fs::path&, const fs::path& target, const std::string&) -> app::EngineResult<std::string> {
      const fs::path record = target.string() + ".verification.json";
      EXPECT_TRUE(fs::is_regular_file(record)) << "the record is written before the copy";
      // Kept aside, so that the new file cannot be given the old one's inode.
      fs::rename(record, target.string() + ".kept");
      // The path is the same but the file is another one. A clean-up that went by name alone would
      // delete it and fail the last check.
      std::ofstream(record) << "another file";
      return app::EngineClientError::artifactHashMismatch("a", "b");
    };
    app::installSimpleRebuildParts(x.model(), std::move(parts));
    ASSERT_FALSE(x.rebuild().ok());
    EXPECT_EQ(contents(x.diskFolder() / "Video 2 - 1920x1080.braw.verification.json"), "another file");
  }
}

// The output is 192 MiB, or 201326592 bytes, so copying and hashing it on the GUI thread would
// show up as a long gap between events.
TEST(SimpleRebuild, TheCopyAndItsHashLeaveTheGuiThreadServingEvents) {
  RebuildFixture x;
  x.offer(1);
  x.attempts = {{.largeOutput = size_t{192} << 20}};
  std::optional<StallProbe> probe;
  // The probe starts when the frame check does, so the synthesis that writes the large file is not
  // part of the measured time.
  x.onCheck = [&probe](const fs::path&) { probe.emplace(); };
  const app::SimpleRebuildResult rebuilt = x.rebuild();
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error().description.toStdString();
  EXPECT_EQ(fs::file_size(x.diskFolder() / "Video 2 - 1920x1080.braw"), size_t{192} << 20);
  ASSERT_TRUE(probe);
  EXPECT_LE(probe->longestGap(), testStallLimit) << "from the frame check through the record, the copy and its hash";
}

// A rate of zero would make the duration a division by zero, so the duration stays absent while
// the rebuild itself still succeeds.
TEST(SimpleRebuild, AClipRateOfZeroGivesARateOfZeroAndNoDuration) {
  RebuildFixture x;
  x.offer(1);
  x.attempts = {{.clipFrameRate = 0}};
  const app::SimpleRebuildResult rebuilt = x.rebuild();
  ASSERT_TRUE(rebuilt.ok());
  EXPECT_EQ(rebuilt.value().frameRate, 0.0);
  EXPECT_FALSE(rebuilt.value().durationSeconds);
}

TEST(SimpleRebuild, AnExtractionIdThatIsNoPlainNameIsRefusedBeforeAnyFolderIsMade) {
  // Joined to a parent folder, ".." climbs out of it, "a/../../b" ends in a sibling named b, and
  // an empty id leaves the parent itself.
  for (const std::string id : {"..", "a/../../b", ""}) {
    SCOPED_TRACE(id);
    RebuildFixture x;
    x.offer(1);
    x.attempts = {{}};
    const app::SimpleRebuildResult rebuilt = x.rebuild(x.group(), x.extraction(id));
    ASSERT_FALSE(rebuilt.ok());
    EXPECT_FALSE(fs::exists(x.workspace() / "simple-recoveries"));
    EXPECT_EQ(x.synthesized, 0u);
  }
}

// Starts from a summary that passes and spoils one field at a time, so each of the four conditions
// is shown to be enough for a refusal on its own.
TEST(SimpleRebuild, TheStructuralTestWantsExactlyTheGroupsFramesInANewFile) {
  hp::HelperPhysicalScanGroupSummary g = scanGroup(1);
  g.frameCount = 10;
  app::VideoOnlySynthesisSummary good;
  good.profileFrameGeometryMatch = true;
  good.videoFrames = 10;
  good.outputCreationMode = "new";
  EXPECT_TRUE(app::simpleRebuildStructureAccepted(good, g));
  const std::vector<std::function<void(app::VideoOnlySynthesisSummary&)>> spoil = {
      [](auto& s) { s.videoFrames = 9; }, [](auto& s) { s.audioChunks = 1; },
      [](auto& s) { s.profileFrameGeometryMatch = false; }, [](auto& s) { s.outputCreationMode = "existing"; }};
  for (const auto& change : spoil) {
    // A fresh copy for each change, so that an earlier spoiled field cannot be the reason for a
    // later refusal.
    app::VideoOnlySynthesisSummary s = good;
    change(s);
    EXPECT_FALSE(app::simpleRebuildStructureAccepted(s, g));
  }
}

}  // namespace recording_rebuild_cases
}  // namespace
}  // namespace app_test
