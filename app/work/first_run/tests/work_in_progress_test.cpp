/*
 * Checks which rows of the application model count as work in progress and that a change in such a
 * row is announced. The cases start from an idle model of their own, set rows through the model's
 * setters and read app::workInProgress, while a callback given to app::onWorkInProgressChange
 * counts the announcements. No event loop runs between setting a row and reading the count, so the
 * callback has to come during the setter itself.
 */
#include "app/work/first_run/work_in_progress.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"

namespace app_test {
namespace {
namespace work_in_progress_cases {

using app::AppModel;
namespace hp = helper_protocol;

// Fills the rows that hold a task: they need a real one to count, but what it does is of no
// importance.
app::Task<void> nothing() { co_return; }

// The store and the scheduler stand before the model, so they exist when it is built from them and
// are destroyed after it.
struct BusyModel {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  AppModel model{AppModel::Services{settings, scheduler, app::MainBundle{}}};
};

// The default disk differs from the identity "disk" that the wizard case selects, so a scan made
// without one does not belong to the wizard's disk.
hp::HelperPhysicalScanStatusResponse scan(std::string id, std::string state, std::string disk = "other-disk") {
  hp::HelperPhysicalScanStatusResponse status;
  status.jobId = std::move(id);
  status.state = std::move(state);
  status.physicalDeviceIdentitySha256 = std::move(disk);
  return status;
}

// The scan id is fixed and matches no scan job made in these tests, so the result rests on the
// extraction's own id and state.
hp::HelperPhysicalExtractionStatusResponse extraction(std::string id, std::string state) {
  hp::HelperPhysicalExtractionStatusResponse status;
  status.extractionId = std::move(id);
  status.scanJobId = "scan";
  status.state = std::move(state);
  return status;
}

TEST(WorkInProgress, EachConditionAloneMakesTheApplicationBusy) {
  using Set = std::function<void(BusyModel&)>;
  const QString id = QStringLiteral("job");
  // A row sets just what should make the model busy by itself. Two values are chosen with care:
  // group 0 shows that an id counts by being set, not by being nonzero, and in the helper scan row
  // a completed job stands before the cancelling one, so looking at the first job alone would miss
  // it.
  const std::vector<std::pair<const char*, Set>> conditions = {
      {"wizard restore", [](BusyModel& m) { m.model.setSimpleRestoring(true); }},
      {"fragment export", [](BusyModel& m) { m.model.fragmentExport().setRunning(true); }},
      {"scene preparation", [](BusyModel& m) { m.model.sceneAnalysis().setRunning(true); }},
      {"scan start", [](BusyModel& m) { m.model.setIsStartingPhysicalScan(true); }},
      {"safe eject", [](BusyModel& m) { m.model.setSimpleEjecting(true); }},
      {"preview task",
       [](BusyModel& m) { m.model.setSimplePreviewTask(app::start(&m.model, m.scheduler, nothing())); }},
      {"group previewed", [](BusyModel& m) { m.model.setSimplePreviewingGroupId(0); }},
      {"wizard scan", [](BusyModel& m) {
         // Scan "s" runs on the selected disk but is out of the helper's reach, so the general
         // rule for helper scans cannot be what makes this case busy.
         m.model.setSelectedPhysicalDeviceIdentity(QStringLiteral("disk"));
         m.model.setPhysicalScanJobs({scan("s", "running", "disk")});
         m.model.setHelperJobsOutOfReach({QStringLiteral("s")});  // the wizard's own view counts it
       }},
      {"file catalog", [](BusyModel& m) {
         hp::HelperFileCatalogStatusResponse catalog;
         catalog.state = "preparing";
         m.model.setSimpleCatalog(catalog);
       }},
      {"carve", [](BusyModel& m) {
         hp::HelperFileCarveStatusResponse carve;
         carve.state = "running";
         m.model.setSimpleCarve(carve);
       }},
      {"helper scan", [](BusyModel& m) { m.model.setPhysicalScanJobs({scan("a", "completed"), scan("b", "cancelling")}); }},
      {"helper extraction", [](BusyModel& m) { m.model.setPhysicalExtractions({extraction("e", "preparing")}); }},
      {"job creation", [](BusyModel& m) { m.model.setIsCreating(true); }},
      {"reference sound", [](BusyModel& m) { m.model.setIsProfilingReferenceAudio(true); }},
      {"engine run", [](BusyModel& m) {
         m.model.setRunTasks({{QStringLiteral("/jobs/a"), app::start(&m.model, m.scheduler, nothing())}});
       }},
      {"physical restore", [id](BusyModel& m) { m.model.setRestoringPhysicalExtractionId(id); }},
      {"job restore", [id](BusyModel& m) { m.model.setRestoringJobId(id); }},
      {"extraction step", [id](BusyModel& m) { m.model.setExtractingJobId(id); }},
      {"synthesis step", [id](BusyModel& m) { m.model.setSynthesizingJobId(id); }},
      {"validation step", [id](BusyModel& m) { m.model.setSdkValidatingJobId(id); }},
      {"preview step", [id](BusyModel& m) { m.model.setPreviewRenderingJobId(id); }},
  };
  for (const auto& [name, set] : conditions) {
    SCOPED_TRACE(name);
    BusyModel m;
    // Were a fresh model already busy, the check after the setter would prove nothing.
    ASSERT_FALSE(app::workInProgress(m.model));
    int announced = 0;
    QObject context;
    // Registered after the idle check and just before the setter, so the count covers that
    // setter's changes alone.
    app::onWorkInProgressChange(m.model, &context, [&] { ++announced; });
    set(m);
    EXPECT_TRUE(app::workInProgress(m.model));
    // No exact number is asked for, because a case may set several rows; the wizard scan sets
    // three.
    EXPECT_GT(announced, 0) << "the change signal tells the views";
  }
}

TEST(WorkInProgress, HelperJobsCountOnlyInTheThreeLiveStatesAndWithinReach) {
  struct Case {
    const char* state;
    bool outOfReach;
    bool busy;
  };
  // The state is compared as exact text: "Running", "RUNNING", "running " with a trailing space
  // and the empty string are not live. Being out of reach makes even a live state stop counting.
  const Case cases[] = {
      {"preparing", false, true}, {"running", false, true},     {"cancelling", false, true},
      {"running", true, false},   {"cancelling", true, false},  {"completed", false, false},
      {"cancelled", false, false}, {"failed", false, false},    {"Running", false, false},
      {"RUNNING", false, false},  {"running ", false, false},   {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + (c.outOfReach ? " out of reach" : ""));
    // Scans and extractions are tried in models of their own, so that neither can make the other
    // look busy.
    BusyModel scans;
    if (c.outOfReach) scans.model.setHelperJobsOutOfReach({QStringLiteral("job")});
    scans.model.setPhysicalScanJobs({scan("job", c.state)});
    EXPECT_EQ(app::workInProgress(scans.model), c.busy);

    BusyModel extractions;
    // The same list of ids covers extractions, which are matched by their extraction id and not by
    // their scan job id.
    if (c.outOfReach) extractions.model.setHelperJobsOutOfReach({QStringLiteral("job")});
    extractions.model.setPhysicalExtractions({extraction("job", c.state)});
    EXPECT_EQ(app::workInProgress(extractions.model), c.busy);
  }
  // Reaching the job again makes it count.
  BusyModel m;
  m.model.setHelperJobsOutOfReach({QStringLiteral("job")});
  m.model.setPhysicalScanJobs({scan("job", "running")});
  int announced = 0;
  QObject context;
  // Registered once both rows are set, so the single announcement expected below comes from
  // emptying the list, with the job itself unchanged.
  app::onWorkInProgressChange(m.model, &context, [&] { ++announced; });
  m.model.setHelperJobsOutOfReach({});
  EXPECT_TRUE(app::workInProgress(m.model));
  EXPECT_EQ(announced, 1);
}

TEST(WorkInProgress, OtherRowsNeitherMakeItBusyNorAnnounce) {
  BusyModel m;
  int announced = 0;
  QObject context;
  app::onWorkInProgressChange(m.model, &context, [&] { ++announced; });
  // These four setters must leave the count at 0. The failed catalog then adds 1: an announcement
  // says that a watched row changed, not that the answer did.
  m.model.setNotice(QStringLiteral("x"));
  m.model.setIsRefreshingPrivilegedHelper(true);
  m.model.setIsDiscoveringPhysicalDevices(true);
  m.model.setSimpleSearchFinishing(false);
  hp::HelperFileCatalogStatusResponse failed;
  failed.state = "failed";
  m.model.setSimpleCatalog(failed);
  EXPECT_FALSE(app::workInProgress(m.model));
  EXPECT_EQ(announced, 1) << "only the catalog's row is read by the predicate";
}

}  // namespace work_in_progress_cases
}  // namespace
}  // namespace app_test
