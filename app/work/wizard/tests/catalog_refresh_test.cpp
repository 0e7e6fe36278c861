/*
 * Drives the refresh of the cached catalog matches on a real model and checks what it stores, in
 * which order, and when it must store nothing. The fixture seeds a disk, a scan and a catalog,
 * starts the refresh as a task and records the announcements of the still-on-disk list and the
 * key. Several tests change the model while the task is suspended, then serve it to its end and
 * expect the earlier cache untouched. Long lists exceed the per-turn limits, so that the sliced
 * copy and the split walk are exercised too.
 */
#include "app/work/wizard/catalog_refresh.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace catalog_refresh_cases {

using app::AppModel;
using P = app::AppModelProperty;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using Status = helper_protocol::HelperPhysicalScanStatusResponse;

// Shared by the disk, the scan and the catalog, so that all three name the same device.
const QString kDisk = QString(64, QLatin1Char('a'));
const std::string kJob = "00000001-0000-4000-8000-000000000000";
const std::string kCatalog = "00000900-0000-4000-8000-000000000000";

Group group(int64_t id, uint64_t start, uint64_t end) {
  Group g;
  g.groupId = id;
  g.frameCount = 10;
  g.startOffset = start;
  g.endOffsetExclusive = end;
  g.totalValidatedFrameBytes = end - start;
  return g;
}

// The entry is active with a complete check, so extension and coverage alone decide its outcome in
// these tests.
app::CatalogFileEntry braw(int64_t id, uint64_t start, uint64_t end, const char* extension = "braw") {
  app::CatalogFileEntry entry;
  entry.fileId = id;
  entry.fileExtension = extension;
  entry.entryState = app::EntryStateText("active");
  app::RecordingCheck check;
  check.state = app::RecordingCheckStateText("complete");
  entry.recordingCheck = check;
  entry.extents = std::vector<app::CatalogFileExtent>{{start, end}};
  return entry;
}

Status scan(const std::string& job, std::vector<Group> groups) {
  Status s;
  s.jobId = job;
  s.physicalDeviceIdentitySha256 = kDisk.toStdString();
  s.state = "completed";
  s.groups = std::move(groups);
  return s;
}

// Members are built in the order declared: settings and scheduler exist before the model receives
// them and are destroyed after it.
struct CatalogRefresh : ::testing::Test {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  AppModel model{AppModel::Services{settings, scheduler}};
  std::vector<P> announced;

  void SetUp() override {
    seed();
    QObject::connect(&model, &AppModel::changed, &model, [this](P property) {
      // Other properties also change while a test edits the model; recording them would break the
      // checks that nothing was announced.
      if (property == P::simpleCachedRecordingsStillOnDisk || property == P::simpleCatalogMatchKey) {
        announced.push_back(property);
      }
    });
  }

  // Puts back every input of the key but leaves the cached results alone, so a test can call it
  // again between cases.
  void seed() {
    app::PhysicalDeviceDescriptor disk;
    disk.identitySha256 = kDisk.toStdString();
    model.setPhysicalDevices({disk});
    model.setSelectedPhysicalDeviceIdentity(kDisk);
    // Group 1 lies in file 10, which still holds it whole; group 2 lies in a file of another
    // extension only; group 3 lies in file 12, upper-case extension.
    model.setPhysicalScanJobs({scan(kJob, {group(1, 0, 1000), group(2, 5000, 6000), group(3, 9000, 9500)})});
    helper_protocol::HelperFileCatalogStatusResponse catalog;
    catalog.catalogId = kCatalog;
    catalog.physicalDeviceIdentitySha256 = kDisk.toStdString();
    catalog.state = "completed";
    model.setSimpleCatalog(catalog);
    model.setSimpleCatalogFiles({braw(10, 0, 1000), braw(11, 5000, 6000, "mov"), braw(12, 9000, 9400, "BRAW")});
    model.setSimpleCatalogRecordingsJudged(true);
  }

  // The task runs up to its first suspension before this returns, so a caller can tell at once
  // whether the refresh had work to do.
  app::TaskHandle startRefresh() { return app::start(&model, scheduler, app::simpleRefreshCatalogMatches(model)); }
  // A cancelled task counts as finished too. A failed assertion here leaves this helper but not
  // the test that called it.
  void finish(const app::TaskHandle& handle) { ASSERT_TRUE(serveUntil([&] { return handle.finished(); })); }
};

TEST_F(CatalogRefresh, KeyNamesItsSixPartsInOrder) {
  EXPECT_EQ(app::simpleMatchingKey(model), kDisk + "|" + QString::fromStdString(kJob) + "|3|" +
                                              QString::fromStdString(kCatalog) + "|3|true");
  // A model without data still writes its counts as 0 and its flag as false; just the three
  // identity parts are empty.
  app::MemorySettingsStore otherSettings;
  AppModel empty{AppModel::Services{otherSettings, scheduler}};
  EXPECT_EQ(app::simpleMatchingKey(empty), QStringLiteral("||0||0|false"));
}

TEST_F(CatalogRefresh, StoresMatchesThenStillOnDiskThenKeyAndSkipsAnUnchangedKey) {
  // The matches are in place when the first announcement comes.
  size_t matchesAtFirstAnnouncement = 0;
  // Qt calls slots in the order they were connected, so the fixture's slot has already added the
  // first announcement when this one looks at the size.
  QObject::connect(&model, &AppModel::changed, &model, [&](P) {
    if (announced.size() == 1) matchesAtFirstAnnouncement = app::simpleCachedCatalogMatches(model).size();
  });
  finish(startRefresh());
  // Three groups give two matches, because the bytes of group 2 are covered by a mov file alone.
  ASSERT_EQ(app::simpleCachedCatalogMatches(model).size(), 2u);
  EXPECT_EQ(app::simpleCachedCatalogMatches(model).at(1).fileId, 10);
  // 400 shared bytes pass the 250 that a match needs, but not the 475 that 95 % of 500 asks for.
  EXPECT_EQ(app::simpleCachedCatalogMatches(model).at(3).fileId, 12);
  // File 12 holds 400 of group 3's 500 bytes: matched, but not whole.
  EXPECT_EQ(model.simpleCachedRecordingsStillOnDisk(), (app::model_rows::SortedInts{1}));
  EXPECT_EQ(model.simpleCatalogMatchKey(), app::simpleMatchingKey(model));
  EXPECT_EQ(announced, (std::vector<P>{P::simpleCachedRecordingsStillOnDisk, P::simpleCatalogMatchKey}));
  EXPECT_EQ(matchesAtFirstAnnouncement, 2u);

  // The same key again: done before the first suspension, nothing written.
  announced.clear();
  // The stored key equals the current one, so the task ends without ever waiting and needs no
  // serving.
  const app::TaskHandle again = startRefresh();
  EXPECT_TRUE(again.finished());
  EXPECT_TRUE(announced.empty());
}

TEST_F(CatalogRefresh, ResultIsDroppedWhenAnyKeyPartMovesOrTheCallerIsCancelled) {
  struct Case {
    const char* what;
    std::function<void(AppModel&, const app::TaskHandle&)> change;
  };
  const std::vector<Case> cases = {
      {"another disk", [](AppModel& m, const app::TaskHandle&) { m.setSelectedPhysicalDeviceIdentity(std::nullopt); }},
      {"another scan",
       [](AppModel& m, const app::TaskHandle&) {
         // The groups are the seeded ones again, so the job id is the one key part that differs.
         m.setPhysicalScanJobs({scan("00000002-0000-4000-8000-000000000000", {group(1, 0, 1000), group(2, 5000, 6000),
                                                                                group(3, 9000, 9500)})});
       }},
      {"another group count",
       [](AppModel& m, const app::TaskHandle&) { m.setPhysicalScanJobs({scan(kJob, {group(1, 0, 1000)})}); }},
      {"another catalog",
       [](AppModel& m, const app::TaskHandle&) {
         // Copying the current catalog keeps its disk and state, so that the id alone moves.
         auto catalog = *m.simpleCatalog();
         catalog.catalogId = "00000901-0000-4000-8000-000000000000";
         m.setSimpleCatalog(catalog);
       }},
      {"another file count", [](AppModel& m, const app::TaskHandle&) { m.setSimpleCatalogFiles({braw(10, 0, 1000)}); }},
      {"judged no more", [](AppModel& m, const app::TaskHandle&) { m.setSimpleCatalogRecordingsJudged(false); }},
      {"caller cancelled", [](AppModel&, const app::TaskHandle& handle) { handle.cancel(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed();
    // Group 7 and file 70 are not in the seeded data, so these values can survive only if the
    // refresh leaves the cache alone. The key "earlier" differs from the current one, which keeps
    // the refresh from ending at once.
    app::setSimpleCachedCatalogMatches(model, {{7, braw(70, 0, 1)}});
    model.setSimpleCachedRecordingsStillOnDisk({7});
    model.setSimpleCatalogMatchKey(QStringLiteral("earlier"));
    // The setters above announce their own changes, so the record is emptied after them.
    announced.clear();
    const app::TaskHandle handle = startRefresh();
    // The refresh must be suspended at this point; otherwise the change would come after the
    // result was stored and prove nothing.
    ASSERT_FALSE(handle.finished());
    c.change(model, handle);
    finish(handle);
    EXPECT_TRUE(announced.empty());
    ASSERT_EQ(app::simpleCachedCatalogMatches(model).size(), 1u);
    EXPECT_EQ(app::simpleCachedCatalogMatches(model).at(7).fileId, 70);
    EXPECT_EQ(model.simpleCachedRecordingsStillOnDisk(), (app::model_rows::SortedInts{7}));
    EXPECT_EQ(model.simpleCatalogMatchKey(), QStringLiteral("earlier"));
  }
}

TEST_F(CatalogRefresh, ALongGroupListIsCopiedInSlicesAndGivenUpWhenReplaced) {
  std::vector<Group> many;
  // Two full slices and five more groups make 524,293, so the copy needs a third, short slice.
  // Groups start 10,000 bytes apart, which leaves group 1 as the one that meets the seeded files.
  for (int64_t id = 1; id <= int64_t(app::catalogMatchGroupsPerTurn) * 2 + 5; ++id) {
    many.push_back(group(id, uint64_t(id - 1) * 10'000, uint64_t(id - 1) * 10'000 + 1000));
  }
  model.setSimpleAllGroups(many);
  // Labels the long list with the job id of the seeded scan, so that list and scan belong
  // together.
  model.setSimpleGroupsJobId(QString::fromStdString(kJob));
  const app::TaskHandle whole = startRefresh();
  ASSERT_FALSE(whole.finished());
  finish(whole);
  EXPECT_EQ(model.simpleCatalogMatchKey(), app::simpleMatchingKey(model));
  EXPECT_EQ(app::simpleCachedCatalogMatches(model).at(1).fileId, 10);

  // The same count of other groups under the same key: the copy under way is given up.
  model.setSimpleCatalogRecordingsJudged(false);
  announced.clear();
  const app::TaskHandle handle = startRefresh();
  ASSERT_FALSE(handle.finished());
  // Count and job id stay the same, so the key cannot show this change; the refresh has to notice
  // that the list itself was replaced.
  many.front().endOffsetExclusive = 500;
  model.setSimpleAllGroups(many);
  finish(handle);
  EXPECT_TRUE(announced.empty());
}

// The walk for the recordings still on the disk is split among threads on a long list: it must
// keep what one walk gives, also when the groups are not in id order (the parts then overlap).
TEST_F(CatalogRefresh, StillOnDiskOfALongListEqualsOneWalkInEitherOrder) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "groups in falling id order" : "groups in id order");
    std::vector<Group> many;
    for (int64_t id = 1; id <= 140'000; ++id) {
      // Group 1 covers 0 to 500, group 2 covers 1000 to 1500, and so on, so group 70,000 ends just
      // inside the first file.
      Group g = group(id, uint64_t(id - 1) * 1000, uint64_t(id - 1) * 1000 + 500);
      // Every seventh recording holds frame bytes beyond its range: matched, but not whole.
      if (id % 7 == 0) g.totalValidatedFrameBytes = 800;
      many.push_back(g);
    }
    if (reversed) std::reverse(many.begin(), many.end());
    // One file holds the first half of the disk, another (not a BRAW file) the rest.
    const std::vector<app::CatalogFileEntry> files{braw(10, 0, 70'000'000), braw(11, 70'000'000, 140'000'000, "mov")};
    model.setSimpleAllGroups(many);
    model.setSimpleGroupsJobId(QString::fromStdString(kJob));
    model.setSimpleCatalogFiles(files);
    finish(startRefresh());
    ASSERT_EQ(model.simpleCatalogMatchKey(), app::simpleMatchingKey(model));
    // The reference result comes from the direct calls on the complete lists, without the model or
    // its slices.
    const std::set<int64_t> expected =
        app::recordingsStillOnDisk(many, app::matchCatalogEntries(many, files), true);
    // The BRAW file covers groups 1 to 70,000; every seventh of them, 10,000 in all, is not whole,
    // which leaves 60,000. Checking the count keeps two empty lists from passing as equal.
    ASSERT_EQ(expected.size(), 60'000u);
    const auto& kept = model.simpleCachedRecordingsStillOnDisk();
    // The set runs in ascending order, so this also requires the cached ids to be sorted,
    // whichever way the groups were listed.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), kept.begin(), kept.end()));
    // The same key again next round: the cache is told it holds nothing.
    model.setSimpleCatalogMatchKey(QString());
  }
}

TEST_F(CatalogRefresh, ALongFileListIsCopiedInSlicesAndGivenUpWhenReplaced) {
  std::vector<app::CatalogFileEntry> files;
  // 65,541 files fill two slices and leave five for a third. They lie end to end, 1000 bytes each,
  // so file 10 holds exactly the range of group 1.
  for (int64_t id = 10; id < 10 + int64_t(app::catalogMatchFilesPerTurn) * 2 + 5; ++id) {
    files.push_back(braw(id, uint64_t(id - 10) * 1000, uint64_t(id - 9) * 1000));
  }
  model.setSimpleCatalogFiles(files);
  const app::TaskHandle whole = startRefresh();
  ASSERT_FALSE(whole.finished());
  finish(whole);
  EXPECT_EQ(model.simpleCatalogMatchKey(), app::simpleMatchingKey(model));
  EXPECT_EQ(app::simpleCachedCatalogMatches(model).at(1).fileId, 10);

  // The same count of other files under the same key: the copy under way is given up.
  model.setSimpleCatalogRecordingsJudged(false);
  announced.clear();
  const app::TaskHandle handle = startRefresh();
  ASSERT_FALSE(handle.finished());
  // The number of files and the catalog id are unchanged, so the key stays equal. Storing the old
  // copy would pair group 1 with file 10, which is no longer in the list.
  files.front().fileId = 99;
  model.setSimpleCatalogFiles(files);
  finish(handle);
  EXPECT_TRUE(announced.empty());
}

}  // namespace catalog_refresh_cases
}  // namespace
}  // namespace app_test
