// The disk search's start and continuation through the job workflow's real scan start, a
// scripted helper behind the real client and the engine stand-in.
#include "app/work/search/disk_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/search/kept_names.h"
#include "app/work/search/search_passes.h"
#include "build_paths.h"
#include "helper-protocol/carve_messages.h"
#include "helper-protocol/catalog_messages.h"
#include "support/gz_file.h"
#include "support/scratch_dir.h"

#include <fstream>

namespace app_test {
namespace {
namespace disk_search_cases {

using Op = hp::Operation;
using Catalog = hp::HelperFileCatalogStatusResponse;

// Well formed, with 64 characters from 0-9 and a-f, so a catalog carrying it differs from the
// chosen disk's in nothing but the disk.
const std::string kOtherDisk(64, 'b');
const std::string kOldJob = helperId(41);
const std::string kNewJob = helperId(42);

// Keeps test processes that run side by side from using the same ids. For process 123456 and n = 1
// the number is 23456 * 100 + 1 = 2345601; n has to stay below 100 or it runs into the next
// process's range. The largest result, 9999999, fits an int.
std::string uniqueId(int n) { return helperId(static_cast<int>(getpid() % 100000) * 100 + n); }

// Leaves the file counts and artifactReady at their defaults; the completed case that goes through
// Catalog::make fills them in itself.
Catalog catalogOf(const std::string& id, const std::string& state, const std::string& disk) {
  Catalog c;
  c.catalogId = id;
  c.physicalDeviceIdentitySha256 = disk;
  c.state = state;
  c.phase = "listing";
  return c;
}

// Starts from a chosen disk, a verified helper and a completed old scan, with traces of an earlier
// search: the selected ids 1, 2 and 3 and a carve issue. Tests tell a reset from an untouched
// model by these. A catalog start is answered with "preparing", so it leaves a poll running, which
// most tests cancel at their end.
struct Search : HelperJobsFixture {
  Search() {
    diskReady();
    helperVerified();
    f.model->setPhysicalScanJobs({scanStatus(kOldJob, "completed", 1)});
    f.model->setSimpleSelectedFileIds({1});
    f.model->setSimpleSelectedCarveIds({2});
    f.model->setSimpleSelectedGroupIds({3});
    f.model->setSimpleCarveIssue(QString("an old carve problem"));
    helper.say(Op::startFileCatalog, helperJson(Catalog::make(catalogOf(uniqueId(1), "preparing", kScanDisk))));
  }
  app::AppModel& model() { return *f.model; }
  test_support::ScratchDir workspace;
  // Scripts the answer to a scan start. A test that leaves this out gets its start refused.
  void scanReplies(const std::string& state) {
    helper.say(Op::startPhysicalScan, helperJson(scanStatus(kNewJob, state, state == "completed" ? 1 : 0)));
  }
};

TEST(DiskSearchTest, ANewScanResetsTheSearchAndStartsACatalogUnlessACompletedListOfThisDiskIsKept) {
  struct Case {
    const char* what;
    std::optional<Catalog> catalog;
    bool keepingList;
    bool catalogStarted;
  };
  const std::string held = uniqueId(2);
  const std::vector<Case> cases = {
      {"a fresh search", std::nullopt, false, true},
      {"kept: a completed catalog of this disk", Catalog::make([&] {
         Catalog c = catalogOf(held, "completed", kScanDisk);
         c.filesTotal = c.activeFiles = c.deletedFileHypotheses = c.extractableFiles = 0;
         c.artifactReady = true;
         return c;
       }()), true, false},
      {"not kept: a completed catalog of another disk", catalogOf(held, "completed", kOtherDisk), true, true},
      {"not kept: a running catalog of this disk (whose start then does nothing)",
       catalogOf(held, "running", kScanDisk), true, false},
  };
  for (const Case& c : cases) {
    Search t;
    t.scanReplies("running");
    t.model().setSimpleCatalog(c.catalog);
    t.complete(app::simpleBeginScan(t.model(), false, c.keepingList));
    EXPECT_EQ(t.asked(Op::startPhysicalScan), 1) << c.what;
    EXPECT_EQ(t.model().simpleAutomaticPreviewScanID(), QString::fromStdString(kNewJob)) << c.what;
    EXPECT_TRUE(t.model().simpleSelectedGroupIds().empty()) << c.what;
    EXPECT_EQ(t.asked(Op::startFileCatalog), c.catalogStarted ? 1 : 0) << c.what;
    // Worked out from the case's own data. It is true for the second case alone, where the file
    // selection and the old carve issue must survive. In the last case it is false although no
    // catalog is asked for: the search is reset, and the start then returns because one is
    // running.
    const bool kept = c.keepingList && c.catalog && c.catalog->state == "completed" &&
                      c.catalog->physicalDeviceIdentitySha256 == kScanDisk;
    EXPECT_EQ(t.model().simpleSelectedFileIds().empty(), !kept) << c.what;
    EXPECT_EQ(t.model().simpleCarveIssue().has_value(), kept) << c.what;
    // The poll would otherwise go on asking the scripted helper for a status.
    t.model().simpleCatalogPollTask().cancel();
  }
}

TEST(DiskSearchTest, ARefusedStartChangesNothingAndAnExportBlocksEverything) {
  {
    Search t;  // the helper closes the scan start
    t.complete(app::simpleBeginScan(t.model(), false, false));
    // The ids the fixture put there: a refused start must leave them, since the reset belongs to a
    // scan that did start.
    EXPECT_EQ(t.model().simpleSelectedFileIds(), app::model_rows::Ints{1});
    EXPECT_EQ(t.model().simpleSelectedGroupIds(), app::model_rows::Ints{3});
    EXPECT_EQ(t.asked(Op::startFileCatalog), 0);
    EXPECT_FALSE(t.model().simpleAutomaticPreviewScanID());
  }
  {
    Search t;
    t.scanReplies("running");
    t.model().fragmentExport().setRunning(true);
    // Set so that a start which got past the export would show itself by closing the picker.
    t.model().setSimpleShowDiskPicker(true);
    t.complete(app::simpleBeginScan(t.model(), false, false));
    EXPECT_EQ(t.asked(Op::startPhysicalScan), 0);
    EXPECT_TRUE(t.model().simpleShowDiskPicker());
  }
}

TEST(DiskSearchTest, AScanCompletedAtOnceIsFinishedWithoutWaitingForAPoll) {
  Search t;
  t.scanReplies("completed");
  // Scripted so that a carve start, if one came, would get an answer; the count at the end shows
  // that none was asked for.
  t.helper.say(Op::startFileCarve, helperJson(hp::HelperFileCarveStatusResponse::refusedStart(kScanDisk, "busy")));
  t.complete(app::simpleBeginScan(t.model(), false, false));
  EXPECT_FALSE(t.model().simpleAutomaticPreviewScanID());
  // A copy of the handle, as the second start below may put another task in the model.
  const app::TaskHandle finish = t.model().simpleAutomaticPreviewTask();
  ASSERT_FALSE(finish.empty());
  // The finish waits for the running catalog; the next search start cancels and awaits it.
  Search& again = t;
  // Running this time, so the second scan is not finished at once as the first was.
  again.helper.say(Op::startPhysicalScan, helperJson(scanStatus(helperId(43), "running")));
  again.complete(app::simpleBeginScan(again.model(), false, false));
  // Finished, not merely cancelled: the second start has to wait for the old finish before it
  // returns.
  EXPECT_TRUE(finish.finished());
  EXPECT_EQ(t.asked(Op::startFileCarve), 0) << "a cancelled finish starts no carve";
}

TEST(DiskSearchTest, ContinueResumesAResumableStoppedScanInPlaceAndElseKeepsTheList) {
  {
    Search t;
    auto stopped = scanStatus(kOldJob, "cancelled");
    stopped.resumable = true;
    t.model().setPhysicalScanJobs({stopped});
    // The answer carries the old job's id, as the same scan goes on and no new one takes its
    // place.
    t.helper.say(Op::resumePhysicalScan, helperJson(scanStatus(kOldJob, "running")));
    t.complete(app::simpleContinueSearch(t.model()));
    EXPECT_EQ(t.asked(Op::resumePhysicalScan), 1);
    EXPECT_EQ(t.asked(Op::startPhysicalScan), 0);
    EXPECT_FALSE(t.model().notice());
    // The selection survives because a resumed scan is still the same search.
    EXPECT_EQ(t.model().simpleSelectedFileIds(), app::model_rows::Ints{1});
  }
  {
    Search t;
    t.model().setPhysicalScanJobs({scanStatus(kOldJob, "cancelled")});  // not resumable
    t.scanReplies("running");
    t.complete(app::simpleContinueSearch(t.model()));
    EXPECT_EQ(t.asked(Op::resumePhysicalScan), 0);
    EXPECT_EQ(t.asked(Op::startPhysicalScan), 1);
    t.model().simpleCatalogPollTask().cancel();
  }
}

TEST(DiskSearchTest, NamesAreReadAgainOnlyOnTheFindingsPageOfAFinishedSearchWithoutAList) {
  struct Case {
    const char* what;
    std::function<void(Search&)> arrange;
    bool started;
    bool namesBack = false;  // the list is taken back without reading the disk
  };
  // The first case is the fixture as it stands and the only one that starts a catalog. Each later
  // case changes one thing that must prevent it.
  const std::vector<Case> cases = {
      {"a completed scan, no list of this disk", [](Search&) {}, true},
      {"an earlier catalog failed", [](Search& t) { t.model().setSimpleCatalogIssue(QString("problem")); }, false},
      {"a list of this disk is held",
       [](Search& t) { t.model().setSimpleCatalog(catalogOf(uniqueId(3), "completed", kScanDisk)); }, false},
      {"the disk picker is shown", [](Search& t) { t.model().setSimpleShowDiskPicker(true); }, false},
      {"an eject runs", [](Search& t) { t.model().setSimpleEjecting(true); }, false},
      {"the scan still runs", [](Search& t) { t.model().setPhysicalScanJobs({scanStatus(kOldJob, "running")}); },
       false},
      {"the names are kept in the workspace since this boot",
       [](Search& t) {
         const auto catalog = t.workspace.path() / "catalog.json";
         // Unpacked into the scratch folder because the record needs the absolute path of a
         // readable document.
         std::ofstream(catalog) << gunzipFile(std::string(DOVRIN_APP_TEST_DATA) +
                                              "/recovery_sessions/catalog-card.catalog.json.gz");
         t.model().setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(t.workspace.path().string())));
         const auto kept = app::keptNamesPath(t.model().workspaceURL(), t.model().selectedPhysicalDeviceIdentity());
         // A failed ASSERT leaves this lambda only; the test goes on to the expectations of the
         // case.
         ASSERT_TRUE(kept);
         // The record has to carry this boot's id and the disk chosen in the fixture. With either
         // one different it would be passed over, and the names would be read from the disk again.
         ASSERT_TRUE(
             app::writeKeptNames(*kept, {1, app::currentBootId().value_or(""), uniqueId(4), kScanDisk, catalog.string()})
                 .ok());
       },
       false, true},
  };
  for (const Case& c : cases) {
    Search t;
    c.arrange(t);
    t.complete(app::simpleReadNamesAgainIfGone(t.model()));
    EXPECT_EQ(t.asked(Op::startFileCatalog), c.started ? 1 : 0) << c.what;
    // Files appear only where the kept document was read: the started catalog is still
    // "preparing", and the held one was set as a status without files.
    EXPECT_EQ(!t.model().simpleCatalogFiles().empty(), c.namesBack) << c.what;
    t.model().simpleCatalogPollTask().cancel();
  }
}

}  // namespace disk_search_cases
}  // namespace
}  // namespace app_test
