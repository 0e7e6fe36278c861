/*
 * Checks the application model on settings kept in memory and a scheduler whose clock these tests
 * never move. Writes go through the model's setters or `edit`, and a Recorder or a subscriber
 * shows which rows were announced for them. Other tests read stored settings through newly made
 * models, compare the row names with a fixed list, and destroy a model while its task still waits
 * on a worker. The fixture owns the settings and the scheduler beside the model, so a test can
 * make further models over the same two or drop the model early.
 */
#include "app/model/app_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "build_paths.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace app_model_cases {

using app::AppModel;
using Property = app::AppModelProperty;
using namespace std::chrono_literals;

const std::filesystem::path kResourceBundle =
    std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

// The order of the members matters: `model` is initialised by `make()`, which uses `settings` and
// `scheduler`, so both must stand above it. Destruction runs the other way round, so the model
// goes while both still exist.
struct Fixture {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  std::unique_ptr<AppModel> model = make();

  // Each call gives a new model over the same settings and scheduler, so what a test stored
  // beforehand is there for the next model to read. The texts can be chosen per model.
  std::unique_ptr<AppModel> make(const app::Localization& texts = app::Localization::shared()) {
    return std::make_unique<AppModel>(AppModel::Services{settings, scheduler, app::MainBundle{}, texts});
  }
};

// What a view subscribed to everything would have been told.
struct Recorder {
  explicit Recorder(AppModel& model) {
    QObject::connect(&model, &AppModel::changed, &context, [this](Property p) { told.push_back(p); });
  }
  // Receiver of the connection: Qt drops the connection when this object is destroyed, so a model
  // that outlives the recorder does not call the lambda with a dead `this`.
  QObject context;
  std::vector<Property> told;
};

TEST(AppModel, AnnouncesRealChangesOfRowsWithEqualityAndEveryWriteOfReports) {
  Fixture f;
  AppModel& m = *f.model;
  Recorder recorder(m);
  struct Case {
    const char* name;
    std::function<void()> write;
    std::vector<Property> told;
  };
  // The cases run in this order on one model and build on each other: "the same flag again" is
  // silent only because the case before it set the flag to true. An empty `told` means the write
  // must announce nothing; for the jobs and the groups even an equal value is announced.
  const Case cases[] = {
      {"equal flag", [&] { m.setConnectWindowOpen(false); }, {}},
      {"changed flag", [&] { m.setConnectWindowOpen(true); }, {Property::connectWindowOpen}},
      {"the same flag again", [&] { m.setConnectWindowOpen(true); }, {}},
      {"equal set", [&] { m.setProtectedSourceIdentities({}); }, {}},
      {"equal optional text", [&] { m.setGlobalError(std::nullopt); }, {}},
      {"equal task", [&] { m.setSimplePreviewTask(app::TaskHandle()); }, {}},
      {"equal enumeration", [&] { m.setSourceSelection(app::NewJobSourceSelection::physicalDevice); }, {}},
      {"equal jobs", [&] { m.setJobs({}); }, {Property::jobs}},
      {"the same jobs again", [&] { m.setJobs(m.jobs()); }, {Property::jobs}},
      {"equal groups", [&] { m.setSimpleAllGroups({}); }, {Property::simpleAllGroups}},
      {"a plain row", [&] { m.setConnectWindowKept(true); }, {}},
      {"in place, without comparing",
       [&] { m.edit<Property::simpleSelectedGroupIds>([](auto& ids) { ids.insert(3); }); },
       {Property::simpleSelectedGroupIds}},
      {"in place, a plain row", [&] { m.edit<Property::soundProfilesTried>([](auto& s) { s.insert("a"); }); }, {}},
      {"sorted ids", [&] { m.setSimpleCachedRecordingsStillOnDisk({9, 3, 9}); },
       {Property::simpleCachedRecordingsStillOnDisk}},
      {"the same sorted ids given in another order", [&] { m.setSimpleCachedRecordingsStillOnDisk({3, 9}); }, {}},
  };
  for (const auto& c : cases) {
    // Cleared before each write so that a case sees its own announcements only, not those of the
    // cases before it.
    recorder.told.clear();
    c.write();
    EXPECT_EQ(recorder.told, c.told) << c.name;
  }
  EXPECT_TRUE(m.connectWindowOpen());
  // A silent write must still arrive. `soundProfilesTried` announced nothing above, yet it holds
  // the one inserted entry, just as the announced `simpleSelectedGroupIds` holds its 3.
  EXPECT_EQ(m.simpleSelectedGroupIds(), (std::set<int>{3}));
  EXPECT_EQ(m.soundProfilesTried().size(), 1u);
}

// Sorted ids are a set in one block: whatever order and repeats they are given in, they hold each
// id once, ascending, and find exactly those.
TEST(AppModel, SortedIdsHoldEachIdOnceAscendingAndFindExactlyThose) {
  struct Case {
    const char* name;
    std::vector<int> given;
    std::vector<int> held;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"ascending already", {-4, 0, 7, 1'000'000}, {-4, 0, 7, 1'000'000}},
      {"falling, with repeats", {9, 9, 3, -1, 3, INT32_MAX, INT32_MIN}, {INT32_MIN, -1, 3, 9, INT32_MAX}},
      {"one repeated", {5, 5, 5}, {5}},
  };
  for (const auto& c : cases) {
    const app::model_rows::SortedInts ids(c.given);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), c.held) << c.name;
    EXPECT_EQ(ids.size(), c.held.size()) << c.name;
    // Probes ids that are held and ids that are not, the two ends of the range included. In the
    // falling case, 4 lies between the held 3 and 9 and must not be found, while INT32_MIN and
    // INT32_MAX must be.
    for (int id : {INT32_MIN, -4, -1, 0, 3, 4, 5, 7, 9, 1'000'000, INT32_MAX})
      EXPECT_EQ(ids.contains(id), std::find(c.held.begin(), c.held.end(), id) != c.held.end()) << c.name << " " << id;
  }
}

TEST(AppModel, SubscribersHearOnlyTheRowsTheyDraw) {
  Fixture f;
  QObject view;
  int redraws = 0;
  // Of the four writes below two count: `advancedMode` is not in the list, `notice` makes one, the
  // first `globalError` makes two, and the repeated equal error is not announced.
  f.model->subscribe({Property::notice, Property::globalError}, &view, [&] { ++redraws; });
  f.model->setAdvancedMode(true);
  f.model->setNotice(QString("klaar"));
  f.model->setGlobalError(QString("mis"));
  f.model->setGlobalError(QString("mis"));
  EXPECT_EQ(redraws, 2);
}

TEST(AppModel, FullDiskAccessDoneIsReadAsABooleanAndWrittenAtEveryWrite) {
  struct Case {
    const char* name;
    std::optional<QVariant> stored;
    bool reads;
  };
  // Only a boolean or the text "true" reads as true; a list or a byte array holding the same word
  // reads as false, as does an absent value.
  const Case cases[] = {
      {"absent", std::nullopt, false},
      {"true", QVariant(true), true},
      {"the text true", QVariant(QString("true")), true},
      {"other text", QVariant(QString("yes")), false},
      {"a list", QVariant(QStringList{"true"}), false},
      {"bytes", QVariant(QByteArray("true")), false},
  };
  for (const auto& c : cases) {
    Fixture f;
    if (c.stored) f.settings.set(AppModel::fullDiskAccessDoneKey, *c.stored);
    // A second model is needed: the fixture's own was made before the value was stored, so only
    // one made now can show what a start reads from the settings.
    EXPECT_EQ(f.make()->fullDiskAccessDone(), c.reads) << c.name;
  }

  // Into a settings file: false over false is written too, and the next start reads it.
  test_support::ScratchDir dir;
  const QString file = QString::fromStdString((dir.path() / "Dovrin.ini").string());
  app::ManualScheduler scheduler;
  {
    // The inner block ends the model and this store before the same file is opened again below, so
    // the value read there has to come from the file.
    app::IniSettingsStore ini(file);
    AppModel model({ini, scheduler, app::MainBundle{}});
    Recorder recorder(model);
    model.setFullDiskAccessDone(false);
    EXPECT_TRUE(recorder.told.empty());
    // Tells a stored false from an absent key: the write changed nothing and was not announced,
    // yet the key must now exist.
    EXPECT_EQ(ini.boolean(AppModel::fullDiskAccessDoneKey), std::optional<bool>(false));
    model.setFullDiskAccessDone(true);
    EXPECT_EQ(recorder.told, std::vector<Property>{Property::fullDiskAccessDone});
  }
  app::IniSettingsStore again(file);
  EXPECT_TRUE(AppModel({again, scheduler, app::MainBundle{}}).fullDiskAccessDone());
}

TEST(AppModel, HelperJustAllowedForLessThanThirtySeconds) {
  Fixture f;
  const auto now = f.scheduler.wallNow();
  EXPECT_FALSE(f.model->helperJustAllowed());
  // Offsets from the scheduler's time, which stands still here, so the limit can be tested
  // exactly: 29.9 seconds ago still counts and 30 seconds ago no longer does. A time 5 seconds
  // ahead counts as just allowed too.
  const std::pair<std::chrono::system_clock::duration, bool> cases[] = {
      {-29'900ms, true}, {-30s, false}, {-31s, false}, {0s, true}, {+5s, true}};
  for (const auto& [offset, allowed] : cases) {
    f.model->setHelperAllowedAt(now + offset);
    EXPECT_EQ(f.model->helperJustAllowed(), allowed) << std::chrono::duration<double>(offset).count();
  }
}

TEST(AppModel, TheSetupStepFollowsTheHelperStateTheUpdateFlagAndTheInstallLocation) {
  Fixture f;
  AppModel& m = *f.model;
  EXPECT_EQ(m.installLocation(), app::InstallLocation::current()) << "copied when the model is made";
  // Nothing has reported a helper state yet, so the step is "checking" whatever the install
  // location is.
  EXPECT_EQ(m.helperSetupStep(), app::HelperSetupStep::checking);
  Recorder recorder(m);
  using Status = app::PrivilegedHelperRegistrationStatus;
  m.setInstallLocation({app::InstallLocation::Place::otherFolder, true});
  m.setPrivilegedHelperState(app::PrivilegedHelperState{Status::requiresApproval, true, false, {}, false});
  EXPECT_EQ(m.helperSetupStep(), app::HelperSetupStep::approve);
  // The steps have a rank, shown by adding one condition at a time: the update flag wins over the
  // pending approval, and below, the move to another place wins over both although neither was
  // taken back.
  m.setPrivilegedHelperRequiresUpdate(true);
  EXPECT_EQ(m.helperSetupStep(), app::HelperSetupStep::update);
  m.setInstallLocation({app::InstallLocation::Place::otherVolume, true});
  EXPECT_EQ(m.helperSetupStep(), app::HelperSetupStep::moveApplication);
  // Every change of the step came with the announcement of one of its rows.
  EXPECT_EQ(recorder.told, (std::vector<Property>{Property::installLocation, Property::privilegedHelperState,
                                                  Property::privilegedHelperRequiresUpdate, Property::installLocation}));
  // Each announced row must be listed in `helperSetupStepRows`, so a view that subscribes to that
  // list hears of each of these changes.
  for (Property p : recorder.told)
    EXPECT_NE(std::find(AppModel::helperSetupStepRows.begin(), AppModel::helperSetupStepRows.end(), p),
              AppModel::helperSetupStepRows.end());
}

TEST(AppModel, ANewModelHoldsTheInitialValues) {
  Fixture f;
  const app::Localization english(kResourceBundle, {"en"});
  const app::Localization dutch(kResourceBundle, {"nl"});
  // The opening detail is put into words with the Localization the model was given, so each
  // language needs a model of its own.
  EXPECT_EQ(f.make(dutch)->physicalDeviceDiscoveryDetail(), QString("Schijfdetectie is nog niet uitgevoerd."));
  EXPECT_EQ(f.make(english)->physicalDeviceDiscoveryDetail(), QString("Disk detection has not run yet."));
  const AppModel& m = *f.model;
  EXPECT_EQ(m.sourceSelection(), app::NewJobSourceSelection::physicalDevice);
  EXPECT_EQ(m.connectWindowPollInterval(), 3s);
  EXPECT_EQ(m.connectWindowWaitInterval(), 250ms);
  EXPECT_EQ(m.connectWindowRenewal(), 5s);
  EXPECT_EQ(m.connectWindowHoldLimit(), 2s);
  EXPECT_TRUE(m.jobs().empty());
  EXPECT_FALSE(m.selection().has_value());
  EXPECT_TRUE(m.simpleSearch().isEmpty());
  EXPECT_FALSE(f.model->fragmentExport().running());
}

// The rows the model's design tables, each once: built in the row table, owned, waiting for
// the subsystem that builds their type, or held by the one operation that uses it.
TEST(AppModel, EveryDesignedRowIsBuiltOwnedOrWaitingForItsType) {
  const std::vector<std::string> designed = {
      "protectedSourceIdentities", "connectWindowOpen", "readOnlyWindowVolumes", "helperGeneration",
      "releasedSourceIdentities", "connectWindowRun", "connectWindowRequest", "connectWindowPollInterval",
      "connectWindowWaitInterval", "connectWindowRenewal", "connectWindowKept", "connectWindowAskedOf",
      "connectWindowHoldLimit", "ejectedSourceIdentities", "sourceProtectionMessage", "driveConnections",
      "sourceDrops", "helperReplacement", "helperReplacedByItself", "helperUpdate", "helperAllowedAt",
      "privilegedHelperState", "privilegedHelperRequiresUpdate", "privilegedHelperIssue",
      "isRefreshingPrivilegedHelper", "isRegisteringPrivilegedHelper", "needsFullDiskAccess", "fullDiskAccessDone",
      "moveToApplicationsIssue", "installLocation", "bootstrapCompleted", "isBootstrapping", "engine",
      "bookmarkStore", "softwareUpdate", "engineDescriptor", "workspaceURL", "globalError",
      "globalErrorOffersRemovableVolumeSettings", "notice", "advancedMode", "runTasks", "pollTasks",
      "workflowPhases", "selection", "jobs", "isCreating", "diagnosisSummaries", "selectedRecoveryGroups",
      "extractionReports", "synthesisReports", "sdkValidationReports", "watermarkedPreviewReports",
      "sourceSelection", "sourceURL", "referenceURL", "referenceAudioProfile", "isProfilingReferenceAudio",
      "extractionAcknowledged", "extractingJobId", "synthesisAcknowledged", "synthesizingJobId",
      "sdkValidationAcknowledged", "sdkValidatingJobId", "previewRenderingJobId", "restoringJobId",
      "physicalDevices", "selectedPhysicalDeviceIdentity", "physicalDevicePreflight", "isDiscoveringPhysicalDevices",
      "physicalDeviceDiscoveryDetail", "physicalDeviceDiscoveryFailed", "physicalDeviceDiscoveryError",
      "physicalScanJobs", "selectedPhysicalScanJobId", "selectedPhysicalRecoveryGroups", "physicalExtractions",
      "startingPhysicalExtractionScanJobId", "physicalSynthesisReports", "physicalSdkValidationReports",
      "physicalPreviewReports", "restoringPhysicalExtractionId", "isStartingPhysicalScan", "physicalScanPollTasks",
      "physicalExtractionPollTasks", "helperJobsOutOfReach", "physicalScanActivity", "referenceClipsWithoutRoom",
      "soundProfilesTried", "profileProbes", "simpleShowDiskPicker", "simpleAllGroups", "simpleGroupsJobId",
      "simpleLoadingGroups", "simpleSearch", "simpleOnlyPreviewed", "simpleSortOrder", "simpleSelectedGroupIds",
      "simpleSelectedFileIds", "simpleSelectedCarveIds", "simpleDestinationURL", "simpleProfileFolderURL",
      "simplePreferOriginalFiles", "simpleResults", "simpleCompletedOutputs", "simpleRestoring",
      "simpleRestoreStopRequested", "simpleDetail", "simpleSearchFinishing", "simpleCatalog", "simpleCatalogFiles",
      "simpleCatalogRecordingsJudged", "simpleCatalogJudgedInPart", "simpleCachedCatalogMatches",
      "simpleCachedRecordingsStillOnDisk", "simpleCatalogMatchKey", "simpleCatalogIssue", "simpleCatalogPollTask",
      "simpleFileRestoreSummary", "simpleRebuildsLeftOut", "simpleCarve", "simpleCarveFiles", "simpleCarveIssue",
      "simpleCarvePollTask", "simpleFrameSamples", "simpleReadFailureCodes", "simpleStorageValidator",
      "simpleEjecting", "simpleEjectStatus", "simplePreviewTask", "simplePreviewQueue", "simplePreviewStatuses",
      "simplePreviewGeneration", "simplePreviewingGroupId", "simplePreviews", "simplePreviewErrors",
      "simplePreviewMovies", "simplePreviewMovieErrors", "simpleAutomaticPreviewScanID",
      "simpleAutomaticPreviewBytesRemaining", "simpleAutomaticPreviewIDs", "simpleAutomaticPreviewTask",
      "simpleInspectGroupId", "simpleTemplateCandidates", "simpleProbeCache", "simpleSessionLoading",
      "simpleLoadedSessionKey", "simplePendingSessionWrites", "simpleSessionSaveTask",
      "simpleSessionPersistenceIssue", "simpleRestoreOutcomeHistory", "fragmentSelection", "fragmentExport",
      "sceneAnalysis"};
  // Counts each name over the three lists together. A designed name must end at exactly 1: 0 means
  // that no list has it, 2 that it stands in two lists or twice in one.
  std::map<std::string, int> seen;
  for (auto n : AppModel::propertyNames) ++seen[std::string(n)];
  for (auto n : AppModel::ownedObjectNames) ++seen[std::string(n)];
  for (auto n : app::notYetModelRows) ++seen[std::string(n)];
  // The store of granted folders is no row: it rides on the model with the new-job form's parts
  // (newJobFormParts), where the application and the operations that keep a grant reach it.
  ++seen["bookmarkStore"];
  for (const auto& name : designed) {
    EXPECT_EQ(seen[name], 1) << name;
    // Removing each checked name, also one that the lookup above just added with 0, leaves only
    // names that the design does not have; each of these is reported as a failure of its own.
    seen.erase(name);
  }
  for (const auto& [name, count] : seen) ADD_FAILURE() << "not a designed row: " << name;
}

// The task used by the next test: it suspends until the test opens the gate, then writes to the
// model. The model comes by reference, so the coroutine does not keep it alive.
app::Task<void> slowDiscovery(AppModel& model, std::shared_future<void> gate) {
  const app::CancellationToken token = co_await app::current_token();
  // The gate is copied into the lambda, so the worker waits on its own shared future even when the
  // coroutine's frame is already gone.
  auto wait = [gate]() { gate.wait(); };
  // The wait blocks a worker and not the GUI thread, which must stay free to destroy the model and
  // open the gate.
  co_await app::on_worker(wait, token);
  // Would write freed memory if the model were gone and the task still resumed.
  model.setPhysicalDeviceDiscoveryDetail(QString("klaar"));
}

TEST(AppModel, WorkEndingAfterTheModelIsDroppedAndTeardownWritesNothing) {
  Fixture f;
  std::promise<void> open;
  const std::shared_future<void> gate = open.get_future().share();
  Recorder recorder(*f.model);
  const app::TaskHandle handle = app::start(f.model.get(), f.scheduler, slowDiscovery(*f.model, gate));
  // The model also keeps the handle of the run it owns, so its teardown has to cope with a row
  // that refers to a task still under way.
  f.model->setConnectWindowRun(handle);
  // Destroyed while the worker is still held at the gate. Teardown must neither announce a row nor
  // write the stored flag, which the two checks below confirm before the worker is let go.
  f.model.reset();
  EXPECT_TRUE(recorder.told.empty());
  EXPECT_FALSE(f.settings.contains(AppModel::fullDiskAccessDoneKey));
  // Opened only now, so the worker's end comes after the model's. The loop below serves events for
  // at most five seconds so that a late resumption would get its chance to run.
  open.set_value();
  QElapsedTimer clock;
  clock.start();
  while (!handle.finished() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Dropped rather than completed: the write after the await was never reached.
  EXPECT_EQ(handle.end(), app::TaskHandle::End::dropped);
}

// Without the co_return this would be no coroutine but a plain function that ends without
// returning its task.
app::Task<void> markBootstrapped(AppModel& model) {
  model.setBootstrapCompleted(true);
  co_return;
}

TEST(AppModel, OperationsRunWhatTheWiringFilledIn) {
  Fixture f;
  f.model->operations().bootstrap = markBootstrapped;
  app::start(f.model.get(), f.scheduler, f.model->perform(&AppModel::Operations::bootstrap));
  // Checked without serving any events: a task that never suspends has run to its end by the time
  // `start` returns.
  EXPECT_TRUE(f.model->bootstrapCompleted());
}

}  // namespace app_model_cases
}  // namespace
}  // namespace app_test
