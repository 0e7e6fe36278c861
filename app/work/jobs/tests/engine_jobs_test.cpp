#include "app/work/jobs/engine_jobs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSignalSpy>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/work/jobs/selected_job.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "build_paths.h"
#include "jobs_fixture.h"
#include "support/movie_builder.h"
#include "support/program_process.h"
#include "support/loop_device.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace engine_jobs_cases {

namespace fs = std::filesystem;
using app::LocalJobState;
using namespace std::chrono_literals;

QString q(const char* text) { return QString::fromUtf8(text); }

// Keeps the model's own order, without sorting, so a comparison with a list of ids checks the
// order as well.
std::vector<std::string> ids(const app::AppModel& model) {
  std::vector<std::string> out;
  for (const auto& job : model.jobs()) out.push_back(job.id());
  return out;
}

// A report made in memory, with a folder that does not exist on disk. Tests that let the engine
// answer for the job replace jobDirectory with a path under the scratch folder.
app::LocalJobStatusReport report(const std::string& id, uint64_t events, uint64_t updatedAt,
                                 LocalJobState state = LocalJobState::running) {
  app::LocalJobStatusReport r;
  r.jobDirectory = "/w/jobs/" + id;
  r.eventCount = events;
  r.snapshot.jobId = id;
  r.snapshot.state = state;
  r.snapshot.updatedAtUnixMilliseconds = updatedAt;
  return r;
}

// A job folder that the stand-in's status answers for with `status`.
void jobFolder(const fs::path& jobs, const std::string& name, const std::string& id, uint64_t updatedAt) {
  // Each such job is in state created with one event, so only the id and the time tell the folders
  // apart.
  writeText(jobs / name / "status.json", jobStatus((jobs / name).string(), id, "created", 1, updatedAt) + "\n");
}

// A script line holds the command, the action and its argument, split by tabs. This one answers a
// status request with the status.json inside the folder asked about.
const char* kStatusFromFolder = "local-job-status\tprint-inside\tstatus.json\n";

// Folder names and ids differ on purpose here: the list shows ids from the status, while ties in
// time follow the name order.
TEST(EngineJobsTest, AReloadListsJobFoldersOnlyNewestFirstWithEqualTimesInNameOrder) {
  JobsFixture f;
  f.engineSays(kStatusFromFolder);
  f.useWorkspace();
  jobFolder(f.jobs(), "b-folder", "job-b", 200);
  jobFolder(f.jobs(), "a-folder", "job-a", 100);
  // Shares the time 200 with b-folder, so the expected list has job-b before job-c, and job-a with
  // 100 last.
  jobFolder(f.jobs(), "c-folder", "job-c", 200);
  // Only the folders of the first level, by lstat: none of these is asked for its status.
  jobFolder(f.jobs(), ".hidden", "job-hidden", 900);
  // The link's target is a complete job folder with the late time 900. If links were followed,
  // job-linked would head the list.
  jobFolder(f.workspace / "elsewhere", "linked", "job-linked", 900);
  fs::create_directory_symlink(f.workspace / "elsewhere" / "linked", f.jobs() / "link");
  writeText(f.jobs() / "plain-file", jobStatus("/x", "job-file", "created", 1, 900));
  // A folder whose status fails is left out without a word.
  fs::create_directories(f.jobs() / "broken");

  f.run(app::refreshJobs(*f.model));
  EXPECT_EQ(ids(*f.model), (std::vector<std::string>{"job-b", "job-c", "job-a"}));
  EXPECT_EQ(f.model->globalError(), std::nullopt);

  // An unsigned time: one past 2^63 is the newest, not a negative one.
  jobFolder(f.jobs(), "d-folder", "job-d", 9'300'000'000'000'000'000ull);
  f.run(app::refreshJobs(*f.model));
  EXPECT_EQ(ids(*f.model).front(), "job-d");
}

// Three situations that must not be mixed up: no workspace leaves the list alone, a missing jobs
// folder empties it, and a jobs path that cannot be listed keeps it and raises an alert.
TEST(EngineJobsTest, AReloadWithoutWorkspaceOrJobsFolderOrWithAFileNamedJobs) {
  JobsFixture f;
  f.engineSays(kStatusFromFolder);
  // The list starts with one entry, because an empty list could not show whether the reload left
  // it alone or cleared it.
  f.model->setJobs({report("kept", 1, 1)});
  f.run(app::refreshJobs(*f.model));  // no workspace: nothing changes
  EXPECT_EQ(ids(*f.model), std::vector<std::string>{"kept"});

  f.useWorkspace();  // no jobs folder: an empty list and no alert
  f.run(app::refreshJobs(*f.model));
  EXPECT_TRUE(f.model->jobs().empty());
  EXPECT_EQ(f.model->globalError(), std::nullopt);

  f.model->setJobs({report("kept", 1, 1)});
  // Puts a plain file at the path where the jobs folder belongs, so listing it fails, which is not
  // the same as finding nothing there.
  writeText(f.jobs(), "not a folder");
  f.run(app::refreshJobs(*f.model));
  ASSERT_TRUE(f.model->globalError());
  EXPECT_TRUE(f.model->globalError()->startsWith(q("Jobs konden niet worden geladen: "))) << f.model->globalError()->toStdString();
  // A failed reload must not cost the user the jobs already on screen.
  EXPECT_EQ(ids(*f.model), std::vector<std::string>{"kept"});
}

TEST(EngineJobsTest, AMergeNeverPutsAReportOfFewerEventsOverTheListedOne) {
  // The listed report is completed and the new one running, so the state found afterwards tells
  // which of the two was kept.
  struct Case {
    uint64_t listedEvents, newEvents;
    bool replaces;
  };
  // With 5 events listed, a report of 4 is dropped, while one of 5 or 6 replaces it. An equal
  // count has to replace, since the rule refuses only fewer events.
  for (const Case c : {Case{5, 4, false}, Case{5, 5, true}, Case{5, 6, true}}) {
    JobsFixture f;
    f.model->setJobs({report("a", c.listedEvents, 10, LocalJobState::completed), report("b", 1, 5)});
    // The new report has time 1, below the 5 of job b. A replaced job a thus drops from first to
    // second place, and a refused merge leaves it first with time 10.
    app::upsert(*f.model, report("a", c.newEvents, 1, LocalJobState::running));
    const auto& a = f.model->jobs();
    // Looked up by id, because a merge that replaces the report also moves it in the list.
    const auto found = std::find_if(a.begin(), a.end(), [](const auto& j) { return j.id() == "a"; });
    ASSERT_NE(found, a.end());
    EXPECT_EQ(found->snapshot.state, c.replaces ? LocalJobState::running : LocalJobState::completed) << c.newEvents;
    // The order follows the stored report's time.
    EXPECT_EQ(ids(*f.model), c.replaces ? (std::vector<std::string>{"b", "a"}) : (std::vector<std::string>{"a", "b"}));
  }
  // Ids not yet listed are inserted by their time: the report with time 4 goes in front of the one
  // with time 3 although it came later.
  JobsFixture f;
  app::upsert(*f.model, report("new", 1, 3));
  app::upsert(*f.model, report("newer", 1, 4));
  EXPECT_EQ(ids(*f.model), (std::vector<std::string>{"newer", "new"}));
}

// The status read of the polling started before the run ended and answers after the run task
// merged the final report and stopped the polling.
TEST(EngineJobsTest, AStatusAnsweredAfterTheRunsEndDoesNotBringTheJobBackToRunning) {
  JobsFixture f;
  const fs::path job = f.jobs() / "j";
  const fs::path runMay = f.scratch.path() / "run-may-end";
  const fs::path statusAsked = f.scratch.path() / "status-asked";
  const fs::path statusMay = f.scratch.path() / "status-may-answer";
  // Two files act as gates, one for the run and one for the status, so the test decides which
  // answers first. The run reports 9 events and the held-back status 4. In each printed text the
  // escaped line end belongs to the argument, and the real one after it ends the script line.
  f.engineSays("local-job-run\twait-for\t" + runMay.string() + "\n" +
               "local-job-run\tprint-out\t" + jobStatus(job.string(), "j", "completed", 9, 50) + "\\n\n" +
               "local-job-status\targs\t" + statusAsked.string() + "\n" +
               "local-job-status\twait-for\t" + statusMay.string() + "\n" +
               "local-job-status\tprint-out\t" + jobStatus(job.string(), "j", "running", 4, 40) + "\\n\n");
  f.useWorkspace();
  const auto created = app::decodeEngineDocument<app::LocalJobStatusReport>(jobStatus(job.string(), "j", "created", 1, 30));
  ASSERT_TRUE(created.ok());
  app::upsert(*f.model, *created);
  app::startRun(*f.model, *created);
  // From here a status request is under way. Without this wait the run could end before any
  // polling had asked, and the late answer would not be tested.
  ASSERT_TRUE(f.until([&] { return fs::exists(statusAsked); }));
  // The handle is copied now, because the run's end takes the entry out of pollTasks and the test
  // still has to wait for this task afterwards.
  const app::TaskHandle polling = f.model->pollTasks().at(QString::fromStdString(job.string()));

  writeText(runMay, "");
  // The run leaves runTasks after its final report is merged, so the state can be checked as soon
  // as the map is empty.
  ASSERT_TRUE(f.until([&] { return f.model->runTasks().empty(); }));
  EXPECT_EQ(f.model->jobs().front().snapshot.state, LocalJobState::completed);
  EXPECT_TRUE(f.model->pollTasks().empty());

  // Lets the stale answer through only now, with completed already in the list.
  writeText(statusMay, "");
  ASSERT_TRUE(f.until([&] { return polling.finished(); }));
  // The late report says running with 4 events against the 9 already listed, so neither the state
  // nor the count may go back.
  EXPECT_EQ(f.model->jobs().front().snapshot.state, LocalJobState::completed);
  EXPECT_EQ(f.model->jobs().front().eventCount, 9u);
}

// Each case lacks or breaks one condition of a creation and expects its own message. The checks
// after the call show that the refusal came before the engine was asked.
TEST(EngineJobsTest, CreationIsRefusedBeforeAnythingIsMade) {
  const QString physical =
      app::AppModelError{app::AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription();
  // The flags say what is set up before the call: whether a source and a workspace are chosen,
  // whether each lies in the card folder, and whether the disk look-up of the source fails.
  struct Case {
    const char* name;
    app::NewJobSourceSelection kind;
    bool source, workspace, sourceOnCard, workspaceOnCard, unreadableSource;
    QString error;
  };
  const auto file = app::NewJobSourceSelection::regularFile;
  // In the shared disk case both paths lie in the card folder. The last case has only the source
  // there and makes its look-up fail, so a failed look-up is refused too and not taken for a
  // different disk.
  const std::vector<Case> cases = {
      {"physical", app::NewJobSourceSelection::physicalDevice, true, true, false, false, false, physical},
      {"no source", file, false, true, false, false, false, q("Kies eerst een bronbestand.")},
      {"no workspace", file, true, false, false, false, false, q("De werkmap is nog niet beschikbaar.")},
      {"shared disk", app::NewJobSourceSelection::forensicImage, true, true, true, true, false,
       q("Kies een map op een andere schijf.")},
      {"look-up fails", file, true, true, true, false, true, q("De doelschijf kon niet veilig worden vastgesteld.")},
  };
  for (const Case& c : cases) {
    JobsFixture f;
    const fs::path args = f.scratch.path() / "engine-ran";
    // The star stands for whichever command is asked. Any call would write its arguments to this
    // file, so the file's absence shows that the engine did not run.
    f.engineSays("*\targs\t" + args.string() + "\n*\texit\t3\n");
    f.model->setSourceSelection(c.kind);
    // Only the path is chosen; no clip is written there.
    const fs::path source = (c.sourceOnCard ? f.card : f.scratch.path()) / "clip.braw";
    if (c.unreadableSource) f.unreadable.insert(source.string());
    if (c.workspaceOnCard) f.workspace = f.card / "workspace";
    if (c.source) f.model->setSourceURL(QUrl::fromLocalFile(QString::fromStdString(source.string())));
    if (c.workspace) f.useWorkspace();
    // A notice from before shows that a refused creation clears it, so an old success does not
    // stand beside the new alert.
    f.model->setNotice(q("earlier"));
    f.run(app::createAndRun(*f.model));
    EXPECT_EQ(f.model->globalError(), c.error) << c.name;
    EXPECT_EQ(f.model->notice(), std::nullopt) << c.name;
    EXPECT_FALSE(f.model->isCreating()) << c.name;
    EXPECT_FALSE(fs::exists(args)) << c.name << ": the engine ran";
    EXPECT_TRUE(f.model->jobs().empty()) << c.name;
  }
  // While a creation runs, another call changes nothing at all.
  JobsFixture f;
  // Set by hand to look like a creation under way. The second call has to return without clearing
  // the alert or the flag, which belong to the first one.
  f.model->setIsCreating(true);
  f.model->setGlobalError(q("earlier"));
  f.run(app::createAndRun(*f.model));
  EXPECT_EQ(f.model->globalError(), q("earlier"));
  EXPECT_TRUE(f.model->isCreating());
}

// The run fails at once while the status still answers. The test expects the engine's own words in
// the alert, one more reading of the job, and no task left behind.
TEST(EngineJobsTest, AFailedRunIsShownReadAgainAndLeavesNoTasks) {
  JobsFixture f;
  const fs::path job = f.jobs() / "j";
  f.engineSays("local-job-run\tprint-err\tlocal job is already running in process 4242\n"
               "local-job-run\texit\t1\n"
               "local-job-status\tprint-out\t" + jobStatus(job.string(), "j", "running", 3, 20) + "\\n\n");
  f.useWorkspace();
  app::upsert(*f.model, report("j", 1, 10, LocalJobState::created));
  // The made-up folder of report() is replaced by the one the scripted status names, so that the
  // run, the polling and the report all speak of the same job.
  auto created = f.model->jobs().front();
  created.jobDirectory = job.string();
  f.model->setJobs({created});
  app::startRun(*f.model, created);
  // A second start of the same folder makes neither a second run nor a second polling.
  const app::TaskHandle run = f.model->runTasks().begin()->second;
  // Handles are compared rather than counted: a second start that replaced the task would also
  // leave one entry in the map.
  const app::TaskHandle poll = f.model->pollTasks().begin()->second;
  app::startRun(*f.model, created);
  EXPECT_EQ(f.model->runTasks().begin()->second, run);
  EXPECT_EQ(f.model->pollTasks().begin()->second, poll);

  ASSERT_TRUE(f.until([&] { return f.model->runTasks().empty(); }));
  ASSERT_TRUE(f.model->globalError());
  EXPECT_TRUE(f.model->globalError()->contains(q("local job is already running in process 4242")))
      << f.model->globalError()->toStdString();
  // The status has 3 events against the 1 listed, so the merge accepts it and the state goes from
  // created to running.
  EXPECT_EQ(f.model->jobs().front().snapshot.state, LocalJobState::running);  // read again once
  EXPECT_TRUE(f.model->pollTasks().empty());
}

// Pause, resume and cancel take their job from the selection. The resume also has to see whether a
// run of the folder is active, and start one if not.
TEST(EngineJobsTest, ControlsActOnTheSelectedJobOnly) {
  JobsFixture f;
  const fs::path job = f.jobs() / "j";
  const fs::path asked = f.scratch.path() / "asked";
  // The run waits for a file that is not made in this test, so the run started by the resume stays
  // active through the checks that follow.
  f.engineSays("local-job-pause\targs\t" + asked.string() + "\n" +
               "local-job-pause\tprint-out\t" + jobStatus(job.string(), "j", "paused", 4, 40) + "\\n\n" +
               "local-job-resume\tprint-out\t" + jobStatus(job.string(), "j", "running", 5, 50) + "\\n\n" +
               "local-job-run\twait-for\t" + (f.scratch.path() / "never").string() + "\n" +
               "local-job-cancel\tprint-err\tlocal job is already terminal\n"
               "local-job-cancel\texit\t2\n");
  // Starts at 3 events; the pause answers with 4 and the resume with 5, so each answer passes the
  // merge rule and becomes visible in the list.
  auto listed = report("j", 3, 30);
  listed.jobDirectory = job.string();
  f.model->setJobs({listed});

  // Nothing selected, a new job, a job not listed: nothing runs.
  for (const std::optional<app::AppModelSelection>& selection :
       {std::optional<app::AppModelSelection>{}, std::optional(app::AppModelSelection::newJob()),
        std::optional(app::AppModelSelection::job(q("other")))}) {
    f.model->setSelection(selection);
    EXPECT_EQ(app::selectedJob(*f.model), std::nullopt);
    f.run(app::pauseSelectedJob(*f.model));
    EXPECT_FALSE(fs::exists(asked));
  }

  f.model->setSelection(app::AppModelSelection::job(q("j")));
  f.run(app::pauseSelectedJob(*f.model));
  EXPECT_TRUE(fs::exists(asked));
  EXPECT_EQ(f.model->jobs().front().snapshot.state, LocalJobState::paused);
  // A pause only passes on a request; it must not start a run.
  EXPECT_TRUE(f.model->runTasks().empty());

  // No run of the folder is active: resuming starts one, with its polling.
  f.run(app::resumeSelectedJob(*f.model));
  EXPECT_EQ(f.model->jobs().front().snapshot.state, LocalJobState::running);
  // The engine's resume by itself does not process anything here, so the application has to start
  // the run that carries the job on.
  ASSERT_EQ(f.model->runTasks().size(), 1u);
  EXPECT_EQ(f.model->pollTasks().size(), 1u);

  // Cleared first, so that an alert found below can only come from the time of the cancel.
  f.model->setGlobalError(std::nullopt);
  f.run(app::cancelSelectedJob(*f.model));
  ASSERT_TRUE(f.model->globalError());
  EXPECT_TRUE(f.model->globalError()->contains(q("local job is already terminal")));
  // A refused cancel leaves the report from the resume in place.
  EXPECT_EQ(f.model->jobs().front().snapshot.state, LocalJobState::running);
  // The run does not end by itself, and neither would the polling that goes with it, so the test
  // stops the polling.
  for (const auto& [key, task] : f.model->pollTasks()) task.cancel();
}

// A merge should keep the rows' identity, since a reset makes a view lose its selection and
// persistent indexes. Replacing the whole list may reset.
TEST(EngineJobsTest, TheSidebarListMovesRowsOnAMergeAndResetsOnAReload) {
  JobsFixture f;
  f.model->setJobs({report("a", 1, 30), report("b", 1, 20), report("c", 1, 10)});
  app::JobListModel list(*f.model);
  ASSERT_EQ(list.rowCount(), 3);
  // The spies are attached after the list is built, so they count only what the merge and the
  // reload cause.
  QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
  QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

  // Job c goes from time 10 to 40, from the last row to the first: one move, with a and b each
  // shifted down by one.
  app::upsert(*f.model, report("c", 2, 40));
  EXPECT_EQ(moved.count(), 1);
  // The move alone does not tell a view that the row's contents are new, so a change must be
  // announced as well.
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(list.data(list.index(0), app::JobListModel::JobIdRole).toString(), q("c"));
  EXPECT_EQ(list.data(list.index(2), app::JobListModel::JobIdRole).toString(), q("b"));

  // One row stands in for the three, and this is announced as a single reset.
  f.model->setJobs({report("d", 1, 1)});
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(list.rowCount(), 1);
}

// --- The real engine ---------------------------------------------------------------------

struct RealJobs : JobsFixture {
  RealJobs() : JobsFixture(realSetup()) {}
  // Static, because it supplies the argument of the base's constructor, when no RealJobs object
  // exists yet.
  static Setup realSetup() {
    Setup setup;
    setup.engine = realEngine();
    return setup;
  }
  void chooseSource(const fs::path& source, app::NewJobSourceSelection kind) {
    model->setSourceSelection(kind);
    model->setSourceURL(QUrl::fromLocalFile(QString::fromStdString(source.string())));
  }
  // Throws when no listed job is selected, which ends the test at that point rather than reading
  // an empty value.
  app::LocalJobStatusReport selected() const { return app::selectedJob(*model).value(); }
};

TEST(EngineJobsRealEngineTest, AClipBecomesAJobThatIsPolledToCompletedNewestFirst) {
  RealJobs f;
  // Builds the bytes of a clip in memory, so the test needs no recorded footage.
  const auto clip = movie_builder::braw_movie(movie_builder::BrawMovieSpec{});
  fs::create_directories(f.card);
  const fs::path source = f.card / "clip.braw";
  writeText(source, std::string(clip.bytes.begin(), clip.bytes.end()));
  f.useWorkspace();
  f.chooseSource(source, app::NewJobSourceSelection::regularFile);

  // Returns with the new job selected and its run started, which is why selected() works right
  // after it and the end still has to be waited for.
  f.run(app::createAndRun(*f.model));
  ASSERT_EQ(f.model->globalError(), std::nullopt) << f.model->globalError()->toStdString();
  const std::string first = f.selected().id();
  EXPECT_EQ(f.model->notice(), app::localized("Job %@ is veilig aangemaakt.", QString::fromStdString(first)));
  // The empty last part adds a slash to the folder's path, and a match at position 0 means the
  // path begins with it. A sibling such as jobs-old would not pass.
  EXPECT_EQ(f.selected().jobDirectory.rfind((f.jobs() / "").string(), 0), 0u) << f.selected().jobDirectory;
  // Both maps have to be empty: a finished run whose polling went on would keep asking for a
  // completed job.
  ASSERT_TRUE(f.until([&] { return f.model->runTasks().empty() && f.model->pollTasks().empty(); }));
  EXPECT_EQ(f.selected().snapshot.state, LocalJobState::completed)
      << (f.model->globalError() ? f.model->globalError()->toStdString() : "");

  // The same source a second time has to give a job of its own, not the first one again.
  f.run(app::createAndRun(*f.model));
  const std::string second = f.selected().id();
  ASSERT_NE(second, first);
  ASSERT_TRUE(f.until([&] { return f.model->runTasks().empty() && f.model->pollTasks().empty(); }));
  EXPECT_EQ(ids(*f.model), (std::vector<std::string>{second, first}));
  // A reload reads the same jobs back in the same order.
  f.run(app::refreshJobs(*f.model));
  EXPECT_EQ(ids(*f.model), (std::vector<std::string>{second, first}));
  EXPECT_EQ(f.model->jobs().front().snapshot.state, LocalJobState::completed);
}

TEST(EngineJobsRealEngineTest, ARunningImageIsPausedAndResumedAndACreatedJobCancelled) {
  RealJobs f;
  fs::create_directories(f.card);
  const fs::path image = f.card / "card.img";
  // The pause below can only take hold while the run is still at work; an image finished before
  // that would go to completed and the wait for paused would fail.
  const auto made = test_support::run_program(DOVRIN_SAMPLE_IMAGE, {image.string(), "--size-mib", "256"});
  ASSERT_EQ(made.status, 0) << made.err;
  f.useWorkspace();
  f.chooseSource(image, app::NewJobSourceSelection::forensicImage);
  f.run(app::createAndRun(*f.model));
  ASSERT_EQ(f.model->globalError(), std::nullopt) << f.model->globalError()->toStdString();

  // Paused at once: the run finds the request at its first poll point, or at the next one.
  f.run(app::pauseSelectedJob(*f.model));
  ASSERT_EQ(f.model->globalError(), std::nullopt) << f.model->globalError()->toStdString();
  // The request and the state are separate: the run has to notice the request first, and the
  // waiting loop lets the polling bring the paused state into the list.
  ASSERT_TRUE(f.until([&] { return f.selected().snapshot.state == LocalJobState::paused; }))
      << int(f.selected().snapshot.state);
  EXPECT_EQ(f.model->runTasks().size(), 1u);  // the engine's run waits while paused

  f.run(app::resumeSelectedJob(*f.model));
  ASSERT_EQ(f.model->globalError(), std::nullopt) << f.model->globalError()->toStdString();
  EXPECT_EQ(f.model->runTasks().size(), 1u);  // the run still active: no second one
  ASSERT_TRUE(f.until([&] { return f.model->runTasks().empty() && f.model->pollTasks().empty(); }));
  EXPECT_EQ(f.selected().snapshot.state, LocalJobState::completed);

  // A job created and not run, cancelled from the list.
  auto create = std::async(std::launch::async, [&] {
    // Goes to the engine directly, past createAndRun, so no run is started and the model does not
    // know the job until the reload below.
    return f.model->engine().createJob(f.workspace, image, app::JobSourceKind::forensicImage);
  });
  const auto created = create.get();
  ASSERT_TRUE(created.ok()) << created.error().description().toStdString();
  f.run(app::refreshJobs(*f.model));
  f.model->setSelection(app::AppModelSelection::job(QString::fromStdString(created->id())));
  f.run(app::cancelSelectedJob(*f.model));
  ASSERT_EQ(f.model->globalError(), std::nullopt) << f.model->globalError()->toStdString();
  // Without a run the cancel is only recorded in the job's controls; the state changes further
  // down, once a run picks it up.
  EXPECT_TRUE(f.selected().controls.cancelRequested);
  // The engine carries the request out when the job runs.
  app::startRun(*f.model, f.selected());
  ASSERT_TRUE(f.until([&] { return f.model->runTasks().empty() && f.model->pollTasks().empty(); }));
  EXPECT_EQ(f.selected().snapshot.state, LocalJobState::cancelled);
}

// The GUI thread stays free while a reload reads 200 folders and while five jobs are polled.
TEST(EngineJobsTest, ReloadsAndPollingsLeaveTheEventLoopFree) {
  JobsFixture f;
  f.engineSays(kStatusFromFolder);
  f.useWorkspace();
  for (int k = 0; k < 200; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "job-%03d", k);
    // The index is also the time, so job-199 becomes the newest and heads the list.
    jobFolder(f.jobs(), name, name, uint64_t(k));
  }
  // Made after the folders are written, so the blocking set-up does not count as a stall.
  StallProbe probe;
  f.run(app::refreshJobs(*f.model));
  ASSERT_EQ(f.model->jobs().size(), 200u);
  // Polls the first five of the list, job-199 to job-195, by the folders the reload reported.
  for (int k = 0; k < 5; ++k) app::startPolling(*f.model, f.model->jobs()[size_t(k)].jobDirectory);
  QElapsedTimer clock;
  clock.start();
  // The condition is just the clock: it keeps the event loop turning for three seconds while the
  // pollings work.
  f.until([&] { return clock.elapsed() > 3'000; });
  // The folders keep answering created, which is no end state, so all five pollings must still be
  // there.
  EXPECT_EQ(f.model->pollTasks().size(), 5u);
  for (const auto& [key, task] : f.model->pollTasks()) task.cancel();
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

}  // namespace engine_jobs_cases
}  // namespace
}  // namespace app_test

namespace app_test {
namespace {
namespace engine_jobs_cases {

// An ext4 file system on a loop device, mounted at `point` until the end of the object.
struct MountedImage {
  // Makes the file system, attaches the image and mounts it, in that order. When a step fails it
  // returns nothing and leaves the reason in `why`, which the test shows as the cause of its skip.
  static std::optional<MountedImage> make(const fs::path& image, const fs::path& point, std::string& why) {
    // The size lets mkfs make the image file itself, and -F makes it accept a plain file instead
    // of a block device.
    const auto made = test_support::run_program("/usr/sbin/mkfs.ext4", {"-q", "-F", image.string(), "16M"});
    if (made.status != 0) {
      why = "mkfs.ext4 failed: " + made.err;
      return std::nullopt;
    }
    auto loop = test_support::LoopDevice::attach(image.string(), why, true);
    if (!loop) return std::nullopt;
    fs::create_directories(point);
    const auto mounted = test_support::run_program("/usr/bin/mount", {"-t", "ext4", loop->path(), point.string()});
    if (mounted.status != 0) {
      why = "mount failed: " + mounted.err;
      return std::nullopt;
    }
    return MountedImage{std::move(*loop), point};
  }
  MountedImage(test_support::LoopDevice loop, fs::path point) : loop(std::move(loop)), point(std::move(point)) {}
  // Returning from make() moves the object. The path is cleared by hand, since a moved-from path
  // has no promised value and the old object's destructor would otherwise unmount the new one's
  // folder.
  MountedImage(MountedImage&& other) noexcept : loop(std::move(other.loop)), point(std::move(other.point)) {
    other.point.clear();
  }
  // Unmounts in the destructor's body, before the members are destroyed, so the loop device is
  // given up only after the file system has left it.
  ~MountedImage() {
    if (!point.empty()) (void)test_support::run_program("/usr/bin/umount", {point.string()});
  }
  test_support::LoopDevice loop;
  fs::path point;
};

// The real look-up of the disks behind the source and the workspace, with the source on a loop
// device's ext4. A loop device stands on the disk that holds its image, so a workspace on a
// second image of the same disk is that disk as well.
TEST(EngineJobsRootTest, TheRealDiskCheckRefusesWorkspacesOnTheSourcesDisk) {
  if (::geteuid() != 0) GTEST_SKIP() << "loop devices and mounts need root";
  WorkflowFixture f;  // the system's parts: backingDisks over the mount table and sysfs
  std::string why;
  // Declared after the fixture, so both images are unmounted before the fixture and its scratch
  // folder go away.
  auto first = MountedImage::make(f.scratch.path() / "a.img", f.scratch.path() / "a", why);
  if (!first) GTEST_SKIP() << why;
  auto second = MountedImage::make(f.scratch.path() / "b.img", f.scratch.path() / "b", why);
  if (!second) GTEST_SKIP() << why;
  const fs::path source = first->point / "clip.braw";
  writeText(source, "clip");
  fs::create_directories(first->point / "workspace");
  fs::create_directories(second->point / "workspace");

  const QString shared = QString::fromUtf8("Kies een map op een andere schijf.");
  // Three workspaces that come down to the same disk: on the source's own file system, on the
  // second image, and in the folder that holds both images.
  for (const fs::path& workspace : {first->point / "workspace", second->point / "workspace", f.scratch.path()}) {
    std::optional<app::StorageResult<void>> checked;
    const std::optional<fs::path> from = source;
    // Stores the task's result in `checked`; an empty value afterwards would mean that the check
    // did not finish.
    f.run(WorkflowFixture::into(app::checkWorkspaceOffSource(*f.model, from, workspace), checked));
    ASSERT_TRUE(checked);
    ASSERT_FALSE(checked->ok()) << workspace;
    EXPECT_EQ(checked->error().description(), shared) << workspace;
  }
}

}  // namespace engine_jobs_cases
}  // namespace
}  // namespace app_test
