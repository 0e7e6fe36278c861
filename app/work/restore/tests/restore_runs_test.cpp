/*
 * Tests the runs that restore what the user selected, from the opening checks to the closing
 * notice. RunFixture adds to the rebuild fixture a finished scan of three groups, a scripted
 * helper that hands over frames, and a storage check under the test's control. A run passes its
 * opening checks and the storage check, then takes the groups one by one through extraction and
 * rebuild and puts a result for each in the model. Tests either drive a run to its end or start
 * it, act while it is suspended and then drive it on. The byte estimates and the results title are
 * tested by calling their functions directly.
 */
#include "app/work/restore/restore_runs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <limits>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model_error.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/records/previews/failure_texts.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/restore/tests/recording_rebuild_fixture.h"
#include "helper-protocol/storage_paths.h"

namespace app_test {
namespace {
namespace restore_runs_cases {

namespace fs = std::filesystem;
using Op = hp::Operation;
using State = app::SimpleRestoreResult::State;
using namespace std::chrono_literals;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }
// Both restoreSelectedVideosSimple and simpleBringBack leave this line when nothing restorable is
// chosen, so the tests of both compare with it.
const QString kNothingChosen = text("Kies eerst minimaal één video of bestand om te herstellen.");

// The whole-group frames the helper handed over for each group of the scan, in this process's
// own hand-over folders.
struct HandedOver {
  // The id follows from the group, 7401 for group 1, and the folder follows from the id, so the
  // groups do not share a folder. The frames are on disk before the helper is asked for them.
  explicit HandedOver(int64_t group) : group(group), id(processHelperId(7400 + static_cast<int>(group))) {
    fs::create_directories(folder());
    std::ofstream(app::extractionFramesFile(folder(), group), std::ios::binary) << frames();
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~HandedOver() {
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
  }
  // The text depends on the group alone, so status() can hash it again without reading the file
  // the constructor wrote.
  std::string frames() const { return "frames of group " + std::to_string(group); }
  fs::path folder() const {
    return hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::physicalExtraction, ::getuid(), id).value();
  }
  // A completed reply that fits the file on disk: its hash is taken over the same bytes, and its
  // frame count is the one the scan is given in RunFixture.
  hp::HelperPhysicalExtractionStatusResponse status() const {
    auto s = extractionStatus(helperId(1), id, "completed", group);
    s.expectedFrameCount = RebuildFixture::kFrames;
    s.outputSha256 = common::sha256_hex(frames());
    return s;
  }
  int64_t group;
  std::string id;
};

// The rebuild's fixture with a completed scan of three groups, a destination chosen, a helper
// that hands over each group asked for (or answers as a test says), and a storage check of the
// run that passes unless told otherwise, and may wait for the test.
struct RunFixture {
  // The helper's reply and the storage check capture this, so the fixture must stay where it was
  // built. The members declared further down are already initialised when this body runs.
  RunFixture() {
    auto scan = scanStatus(helperId(1), "completed", 3);
    // Brings the scan in line with the frame count that HandedOver reports, so a group and its
    // extraction agree.
    for (auto& g : *scan.groups) g.frameCount = RebuildFixture::kFrames;
    app::upsertPhysicalScan(model(), scan);
    app::installSimpleExtractionParts(model(), {});
    model().setSimpleDestinationURL(QUrl::fromLocalFile(QString::fromStdString(x.destination().string())));
    x.t.helper.say(Op::listPhysicalExtractions, extractionListJson({}));
    x.t.helper.answer(Op::startPhysicalExtraction, [this](const hp::RequestFrame& frame) {
      const auto request = hp::HelperJSON::decode<hp::HelperPhysicalExtractionStartRequest>(frame.body).value();
      // The stop test reads the list through extractions() while its run is still going, so
      // writing and reading take the same mutex.
      std::lock_guard lock(mutex);
      // Noted before the reply is chosen, so a group whose extraction fails still counts as asked
      // for.
      extracted.push_back(request.groupId);
      // A reply scripted by the test goes before the hand-over, which is how one group can fail or
      // answer late while the others work.
      if (const auto special = replies.find(request.groupId); special != replies.end()) return special->second;
      for (const HandedOver& h : handedOver)
        if (h.group == request.groupId) return ScriptedReply{helperJson(h.status())};
      return ScriptedReply{.close = true};
    });
    app::SimpleRestoreRunParts parts;
    parts.storagePreflight = [this](app::AppModel&, fs::path, std::vector<hp::HelperPhysicalScanGroupSummary> groups,
                                    std::optional<std::set<int64_t>>, std::optional<std::set<int64_t>>,
                                    std::vector<uint64_t> estimates) -> app::Task<app::StorageResult<void>> {
      // Counted before the wait, so a test sees the check as reached while it is still held there.
      ++preflights;
      preflightGroups.push_back(groups.size());
      preflightEstimates = estimates;
      // The groups and estimates are taken by value and so stay valid in the coroutine while it
      // sleeps. The failure is looked at after the wait.
      if (holdPreflight) {
        const bool slept = co_await app::sleep_for(1s);
        (void)slept;
      }
      if (preflightFailure) co_return app::SimplePreviewError(*preflightFailure);
      co_return app::StorageResult<void>{};
    };
    app::installSimpleRestoreRunParts(model(), std::move(parts));
    x.offer(1);
    // One template for each rebuild and eight sound attempts, more than the three groups can use
    // up.
    x.attempts.assign(8, RebuildAttempt{});
  }

  app::AppModel& model() { return x.model(); }
  void select(std::set<int> groups) { model().setSimpleSelectedGroupIds(std::move(groups)); }
  void restore() { x.t.f.run(app::restoreSelectedVideosSimple(model())); }
  // Returns a copy made under the lock, so the caller can compare it while more requests come in.
  std::vector<int64_t> extractions() {
    std::lock_guard lock(mutex);
    return extracted;
  }
  const app::SimpleRestoreResult& result(int group) { return model().simpleResults().at(group); }

  RebuildFixture x;
  std::vector<HandedOver> handedOver = [] {
    std::vector<HandedOver> out;
    // Reserved so that adding an element never moves the earlier ones. HandedOver has a destructor
    // that deletes its folder, so a copy made while growing would lose its folder when the old
    // element is destroyed.
    out.reserve(3);
    for (int64_t g = 1; g <= 3; ++g) out.emplace_back(g);
    return out;
  }();
  std::mutex mutex;
  std::vector<int64_t> extracted;
  std::map<int64_t, ScriptedReply> replies;
  int preflights = 0;
  std::vector<size_t> preflightGroups;
  std::vector<uint64_t> preflightEstimates;
  bool holdPreflight = false;
  std::optional<QString> preflightFailure;
};

// Three recordings are chosen and the helper fails the middle one. The run must note that failure,
// go on with the third, and count just the two that worked in its notice.
TEST(RestoreSelectedVideos, AFailedExtractionReplyFailsOnlyItsRecordingAndTheRunGoesOnInDiskOrder) {
  RunFixture r;
  r.select({3, 1, 2});
  // This reply has id 7499 instead of the 7402 of the hand-over, so the work folder looked for
  // below can only belong to the failed extraction.
  auto failed = extractionStatus(helperId(1), processHelperId(7499), "failed", 2);
  failed.errorCode = "extraction_report_unreadable";
  r.replies[2] = ScriptedReply{helperJson(failed)};
  r.restore();

  EXPECT_EQ(r.extractions(), (std::vector<int64_t>{1, 2, 3})) << "recordings go in their order on the disk";
  EXPECT_EQ(r.result(1).state, State::restored);
  EXPECT_EQ(r.result(3).state, State::restored);
  const QString reason = app::extractionFailureMessage(std::string_view("extraction_report_unreadable"));
  EXPECT_EQ(r.result(2).state, State::failed);
  // The full reason, with its code, is kept as the technical detail; the visible line is the
  // summary of it.
  EXPECT_EQ(r.result(2).technicalDetail, reason);
  EXPECT_EQ(r.result(2).detail, app::previewFailureSummary(reason));
  EXPECT_FALSE(reason.endsWith(r.result(2).detail)) << "the line leaves the code out";
  EXPECT_FALSE(fs::exists(r.x.workFolder(processHelperId(7499)))) << "nothing is left of the failed recording";
  EXPECT_EQ(RebuildFixture::names(r.x.diskFolder()),
            (std::vector<std::string>{"Video 1 - 1920x1080.braw", "Video 1 - 1920x1080.braw.verification.json",
                                      "Video 3 - 1920x1080.braw", "Video 3 - 1920x1080.braw.verification.json"}));
  // Frames were read for groups 1 and 3 alone: a failed extraction does not reach the rebuild.
  EXPECT_EQ(r.x.packs, (std::vector<fs::path>{app::extractionFramesFile(r.handedOver[0].folder(), 1),
                                              app::extractionFramesFile(r.handedOver[2].folder(), 3)}));
  EXPECT_EQ(r.model().notice(), app::localized("%@ video's hersteld en opgeslagen in %@.", text("2"),
                                               QString::fromStdString(r.x.destination().string())));
  EXPECT_FALSE(r.model().simpleRestoring());
  EXPECT_EQ(r.model().simpleDetail(), QString());
  EXPECT_EQ(r.x.asked, std::vector<bool>{true}) << "candidates may be asked for and come from the source";
  // One storage check covers the whole selection, with the three groups together, instead of one
  // check for each recording.
  EXPECT_EQ(r.preflightGroups, std::vector<size_t>{3});
  // The run notes the saved output by group. The next test shows how such an entry spares a later
  // run from reading the disk again.
  EXPECT_EQ(r.model().simpleCompletedOutputs().at(1).path, r.result(1).outputPath);
}

// Each row: where the saved output of group 1 lies and whether it still has its hash; whether
// the group is read from the disk again.
TEST(RestoreSelectedVideos, ASavedOutputCountsOnlyInsideTheDestinationAndUnchanged) {
  const struct Case {
    const char* name;
    const char* folder;  // below the scratch folder
    bool edited;
    bool readAgain;
  } cases[] = {
      {"in the destination, unchanged", "Restored/Reelkeep - Camera Card", false, false},
      {"in the destination, edited since", "Restored/Reelkeep - Camera Card", true, true},
      {"in a sibling whose name extends the destination's", "Restored-old/Reelkeep - Camera Card", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture r;
    // The third row's path begins with the same characters as the destination but lies beside it.
    // A plain comparison of string prefixes would accept it; a comparison by path components does
    // not.
    const fs::path saved = r.x.t.f.scratch.path() / c.folder / "Video 1 - 1920x1080.braw";
    fs::create_directories(saved.parent_path());
    std::ofstream(saved, std::ios::binary) << "a restored recording";
    const QString hash = QString::fromStdString(common::sha256_hex("a restored recording"));
    // Appended after the hash was taken, so the model still holds the hash of the unedited bytes
    // and the file no longer fits it.
    if (c.edited) std::ofstream(saved, std::ios::binary | std::ios::app) << " edited";
    r.model().setSimpleCompletedOutputs({{1, {QString::fromStdString(saved.string()), hash}}});
    r.select({1});
    r.restore();
    EXPECT_EQ(r.result(1).state, State::restored);
    EXPECT_EQ(r.extractions().size(), c.readAgain ? 1u : 0u);
    // A reused output keeps its path and hash and has an empty detail, since no rebuild ran that
    // could describe itself.
    if (!c.readAgain) {
      EXPECT_EQ(r.result(1).outputPath, QString::fromStdString(saved.string()));
      EXPECT_EQ(r.result(1).outputSha256, hash);
      EXPECT_EQ(r.result(1).detail, QString());
    }
    // The same notice in all rows: an output that was reused counts as restored just like one that
    // was made again.
    EXPECT_EQ(r.model().notice(), app::localized("%@ video hersteld en opgeslagen in %@.", text("1"),
                                                 QString::fromStdString(r.x.destination().string())));
  }
}

TEST(RestoreSelectedVideos, ADestinationGoneBetweenRecordingsFailsTheRestAndAStopLeavesThemWaiting) {
  {
    RunFixture r;
    r.select({1, 2});
    // The hook fires during the frame check of recording 1. It refuses the destination and not the
    // disk folder below it, so recording 1 still finishes and recording 2 meets the refusal.
    r.x.onCheck = [&r](const fs::path&) { r.x.refuse = r.x.destination(); };
    r.restore();
    EXPECT_EQ(r.result(1).state, State::restored);
    EXPECT_EQ(r.result(2).state, State::failed);
    EXPECT_EQ(r.result(2).detail, text("Kies een map op een andere schijf."));
  }
  {
    RunFixture r;
    r.select({1, 2, 3});
    // The late answer leaves time to ask for a stop while the extraction of group 1 is still out.
    r.replies[1] = ScriptedReply{helperJson(r.handedOver[0].status()), 400ms};
    const app::TaskHandle handle = app::start(&r.model(), r.x.t.f.scheduler, app::restoreSelectedVideosSimple(r.model()));
    // Waits until the helper has seen the request. A stop asked for earlier could end the run
    // before group 1 reaches the extracting state expected below.
    ASSERT_TRUE(HelperJobsFixture::waitFor([&] { return r.extractions().size() == 1; }));
    r.model().setSimpleRestoreStopRequested(true);
    r.x.t.f.drive(handle);
    EXPECT_EQ(r.result(1).state, State::extracting);
    EXPECT_EQ(r.result(2).state, State::waiting);
    EXPECT_EQ(r.result(3).state, State::waiting);
    // A stopped run closes without a notice, and the groups it did not reach keep waiting instead
    // of turning into failures.
    EXPECT_FALSE(r.model().notice());
    EXPECT_EQ(r.x.synthesized, 0u);
    EXPECT_FALSE(r.model().simpleRestoring());
  }
}

// Each row: what is wrong at the start, and the error line it leaves; no result changes.
TEST(RestoreSelectedVideos, OpeningChecksEndTheRunBeforeAnyResultChanges) {
  const struct Case {
    const char* name;
    std::function<void(RunFixture&)> arrange;
    // Without a value the run must end silently, as it does while scene preparation is running.
    std::optional<QString> error;
    // Only the row without room gets as far as the storage check; the other rows must end before
    // it.
    int preflights;
  } cases[] = {
      {"nothing selected", [](RunFixture&) {}, kNothingChosen, 0},
      {"the helper not ready",
       [](RunFixture& r) {
         r.select({1});
         r.model().setPrivilegedHelperState(std::nullopt);
       },
       app::AppModelError{app::AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription(), 0},
      {"no room",
       [](RunFixture& r) {
         r.select({1});
         r.preflightFailure = text("Onvoldoende vrije ruimte op de doelschijf: 2 GB nodig, 1 GB vrij.");
       },
       text("Onvoldoende vrije ruimte op de doelschijf: 2 GB nodig, 1 GB vrij."), 1},
      {"scene preparation running",
       [](RunFixture& r) {
         r.select({1});
         r.model().sceneAnalysis().setRunning(true);
       },
       std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture r;
    // A result from before, which must come through unchanged. A run that cleared or reset its
    // results ahead of the checks would fail the comparison below.
    app::SimpleRestoreResult earlier;
    earlier.state = State::failed;
    earlier.detail = text("eerder");
    r.model().setSimpleResults({{1, earlier}});
    c.arrange(r);
    r.restore();
    EXPECT_EQ(r.model().globalError(), c.error);
    EXPECT_EQ(r.preflights, c.preflights);
    EXPECT_EQ(r.result(1), earlier);
    EXPECT_TRUE(r.extractions().empty());
    EXPECT_FALSE(r.model().simpleRestoring());
  }
}

// The first run is held in its storage check while both kinds of run are started again. They share
// one mark, so either is refused, and the mark must be gone once the first run has ended.
TEST(SimpleBringBack, ASecondPressDuringTheStorageCheckStartsNothingAndThePageWaitsForTheCheck) {
  RunFixture r;
  app::CatalogFileEntry file;
  file.fileId = 5;
  file.fileName = "A001.mov";
  file.extractable = true;
  file.signatureStatus = app::SignatureStatusText("matches");
  r.model().setSimpleCatalogFiles({file});
  r.model().setSimpleSelectedFileIds({5});
  r.holdPreflight = true;
  // Set before the start, so the held run ends with this error after its wait and restores
  // nothing.
  r.preflightFailure = text("Onvoldoende vrije ruimte op de doelschijf: 2 GB nodig, 1 GB vrij.");
  const app::TaskHandle first = app::start(&r.model(), r.x.t.f.scheduler, app::simpleBringBack(r.model()));
  // Starting the task runs it up to its first wait, so an unfinished handle together with a count
  // of 1 places it inside the check.
  ASSERT_FALSE(first.finished()) << "the first run waits in its storage check";
  EXPECT_EQ(r.preflights, 1);
  EXPECT_FALSE(r.model().simpleRestoring()) << "the page does not switch before the checks pass";

  for (int run = 0; run < 2; ++run) {
    const app::TaskHandle second = app::start(&r.model(), r.x.t.f.scheduler,
                                              run == 0 ? app::simpleBringBack(r.model())
                                                       : app::restoreSelectedVideosSimple(r.model()));
    EXPECT_TRUE(second.finished()) << "a second press, of either run, is refused at once";
  }
  EXPECT_EQ(r.preflights, 1);
  r.x.t.f.drive(first);
  EXPECT_EQ(r.model().globalError(), r.preflightFailure);

  // The mark went with the refused run: the next press reaches the check again.
  r.holdPreflight = false;
  r.x.t.f.run(app::simpleBringBack(r.model()));
  // The failure text is still set, so this run is refused too. What counts is that the check was
  // reached a second time.
  EXPECT_EQ(r.preflights, 2);
}

// Each row: the one selected file; whether the restore bar takes it.
TEST(SimpleBringBack, TheRestoreSetLeavesOutWhatMayNotBeRestoredAndNothingChosenSaysSo) {
  // State 1 gives a deleted entry and any other number an active one. The id and the signature are
  // the same for all files, so a row differs in name, state and readability alone.
  const auto entry = [](std::string name, int state, bool extractable) {
    app::CatalogFileEntry file;
    file.fileId = 5;
    file.fileName = std::move(name);
    file.extractable = extractable;
    file.entryState = app::EntryStateText(state == 1 ? "deleted_candidate" : "active");
    file.signatureStatus = app::SignatureStatusText("matches");
    return file;
  };
  const struct Case {
    const char* name;
    std::vector<app::CatalogFileEntry> files;
    std::set<int> selected;
  } cases[] = {
      {"nothing selected", {entry("A001.mov", 0, true)}, {}},
      {"an AppleDouble file of a deleted entry", {entry("._A001.mov", 1, true)}, {5}},
      {"a file that cannot be read", {entry("A001.mov", 0, false)}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture r;
    r.model().setSimpleCatalogFiles(c.files);
    r.model().setSimpleSelectedFileIds(c.selected);
    r.x.t.f.run(app::simpleBringBack(r.model()));
    EXPECT_EQ(r.model().globalError(), kNothingChosen);
    // The selection is judged before the storage check, so an empty restore set never asks about
    // room.
    EXPECT_EQ(r.preflights, 0);
    EXPECT_FALSE(r.model().simpleFileRestoreSummary());
  }
}

// The bytes of all groups are divided by all their frames, and the whole-number quotient is
// multiplied by each fragment's length. For the first row (600 + 400) / (2 + 1) gives 333, so 3
// and 10 frames give 999 and 3330. Multiplying first would give 1000 and 3333.
TEST(SimpleBringBack, FragmentEstimatesShareTheScansBytesPerFrameAndSaturate) {
  auto group = [](int64_t frames, uint64_t bytes) {
    hp::HelperPhysicalScanGroupSummary g = scanGroup(1);
    g.frameCount = frames;
    g.totalValidatedFrameBytes = bytes;
    return g;
  };
  const uint64_t most = std::numeric_limits<uint64_t>::max();
  const struct Case {
    const char* name;
    std::vector<hp::HelperPhysicalScanGroupSummary> groups;
    std::vector<int64_t> fragments;
    // Empty when the scan yields no bytes per frame, so unknown is kept apart from zero. Otherwise
    // there is one entry for each fragment, and a negative length gives 0.
    std::vector<uint64_t> expected;
  } cases[] = {
      {"1000 bytes over 3 frames: 333 a frame, truncated first", {group(2, 600), group(1, 400)}, {3, 10}, {999, 3330}},
      {"no validated bytes", {group(5, 0)}, {3}, {}},
      {"no frames (a negative count counts as 0)", {group(-4, 900)}, {3}, {}},
      {"a negative fragment counts as 0", {group(1, 100)}, {-2}, {0}},
      {"sums and products saturate", {group(1, most), group(1, most)}, {4}, {most}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const hp::HelperPhysicalScanGroupSummary*> pointers;
    for (const auto& g : c.groups) pointers.push_back(&g);
    EXPECT_EQ(app::simpleFragmentByteEstimates(pointers, c.fragments), c.expected);
  }
}

TEST(SimpleBringBack, TheResultsTitleCountsCopiedRebuiltAndExportedParts) {
  RunFixture r;
  // Before a run has left a summary, the title is a general line without a count.
  EXPECT_EQ(app::simpleBroughtBackTitle(r.model()), text("Controleer je herstelresultaten."));
  const struct Case {
    int64_t copied, rebuilt, exported;
    QString expected;
  } cases[] = {
      {0, 0, 0, text("Er is niets teruggehaald.")},
      {1, 0, 0, app::localized("%@ onderdeel is terug.", text("1"))},
      {2, 1, 0, app::localized("%@ onderdelen zijn terug.", text("3"))},
      {0, 0, 2, app::localized("%@ onderdelen zijn terug.", text("2"))},
  };
  // Each pass sets all three counts, so sharing one model carries nothing over. The title adds
  // them up: 2 copied, 1 rebuilt and 0 exported give 3.
  for (const Case& c : cases) {
    app::SimpleFileRestoreSummary summary;
    summary.copied = c.copied;
    summary.rebuilt = c.rebuilt;
    r.model().setSimpleFileRestoreSummary(summary);
    r.model().fragmentExport().setExported(c.exported);
    EXPECT_EQ(app::simpleBroughtBackTitle(r.model()), c.expected);
  }
}

}  // namespace restore_runs_cases
}  // namespace
}  // namespace app_test
