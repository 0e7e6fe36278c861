// The start-up sequence against recording fakes: the order of its steps, the grants and folders
// it restores, every failure leaving the sequence going, the guard against a second run, and the
// default workspace made readable by its owner only.
#include "app/model/bootstrap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fstream>
#include <thread>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "support/scratch_dir.h"

namespace app_test {
namespace {
namespace bootstrap_cases {

namespace fs = std::filesystem;
using Grants = std::vector<app::RestoredGrant>;

// A model whose awaited operations record their names; the device refresh stays suspended
// until the scheduler moves an hour on when `holdDevices` is set.
struct Recorded {
  // The slots filled here capture `this`, so a Recorded must stay where it was made. The members
  // declared further down are already constructed when this body runs.
  Recorded() {
    auto record = [this](const char* name) {
      // The captures of a coroutine lambda live in the lambda and not in the coroutine's frame.
      // The slot keeps the lambda, so a slot must not be refilled while its task is suspended.
      return [this, name](app::AppModel&) -> app::Task<void> {
        calls.push_back(name);
        co_return;
      };
    };
    auto& operations = model.operations();
    operations.profileSelectedReferenceAudio = record("referenceAudio");
    operations.refreshPrivilegedHelperState = record("helperState");
    operations.replaceHelperOfAnotherBuild = record("replaceHelper");
    operations.refreshJobs = record("jobs");
    operations.refreshPhysicalDevices = [this](app::AppModel& target) -> app::Task<void> {
      calls.push_back("devices");
      // Read in the last step of the sequence, to show that the stage is still "starting" when all
      // the other steps are behind it.
      stageDuringDevices = target.settings().text(app::bootstrapStageKey);
      if (holdDevices) {
        co_await app::sleep_for(std::chrono::hours(1));
      }
    };
  }

  // The functions read the fields when they are called, not when they are made, so a test sets
  // `grants`, `restoreFails` or `dataHome` before the run and needs no steps of its own.
  app::BootstrapSteps steps() {
    app::BootstrapSteps out;
    out.restoreGrants = [this]() -> common::Result<Grants, QString> {
      calls.push_back("restoreGrants");
      // A failure replaces the grants altogether: whatever `grants` holds is not handed over.
      if (restoreFails) return QString("store unreadable");
      return grants;
    };
    out.unresolvedGrants = [this] { return unresolved; };
    // True, so that the first test can see this answer come back through the update component.
    out.workRunning = [](app::AppModel&) { return true; };
    out.information = [] { return QJsonObject(); };
    out.dataHome = [this] { return dataHome; };
    out.startSweep = [this](const fs::path& workspace) {
      // Only notes the folder and the call; no thread is started, so the tests can check the sweep
      // without waiting for it.
      swept = workspace;
      ++sweeps;
    };
    return out;
  }

  app::TaskHandle start() { return app::start(&model, scheduler, app::bootstrap(model, steps())); }

  // Serves the event loop until the run ends; the deadline only ends a hang.
  void finish(const app::TaskHandle& run) {
    QElapsedTimer clock;
    clock.start();
    while (!run.finished() && clock.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // A failed ASSERT leaves only this function, not the test that called it; the test goes on
    // with its own checks.
    ASSERT_TRUE(run.finished());
    ASSERT_EQ(run.end(), app::TaskHandle::End::completed) << run.failure().value_or("");
  }
  void runOnce() { finish(start()); }

  static QUrl url(const fs::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

  // Declared first because `dataHome` below is built from its path, just as `settings` and
  // `scheduler` must precede the model that is given them.
  test_support::ScratchDir scratch;
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  std::vector<std::string> calls;
  Grants grants;
  bool restoreFails = false;
  int unresolved = 0;
  bool holdDevices = false;
  // Only a path: the folder does not exist yet, so the run has to make it, and a test can put a
  // file in its place.
  fs::path dataHome = scratch.path() / "share";
  std::optional<QString> stageDuringDevices;
  int sweeps = 0;
  fs::path swept;
};

TEST(Bootstrap, FirstStartMakesTheDefaultWorkspaceAndRunsEveryStepInOrder) {
  Recorded run;
  run.runOnce();
  const fs::path workspace = run.dataHome / "Dovrin";
  EXPECT_EQ(run.model.workspaceURL(), Recorded::url(workspace));
  EXPECT_TRUE(fs::is_directory(workspace));
  // "referenceAudio" is missing from the list because no reference was granted; that step runs
  // only when there is one.
  EXPECT_EQ(run.calls, (std::vector<std::string>{"restoreGrants", "helperState", "replaceHelper", "jobs", "devices"}));
  EXPECT_EQ(run.stageDuringDevices, "starting");
  EXPECT_EQ(run.settings.text(app::bootstrapStageKey), "completed");
  EXPECT_TRUE(run.model.bootstrapCompleted());
  EXPECT_FALSE(run.model.isBootstrapping());
  EXPECT_EQ(run.model.notice(), std::nullopt);
  EXPECT_EQ(run.model.referenceURL(), std::nullopt);
  // The test bundle holds no engine: its own description, and the later steps ran all the same.
  ASSERT_TRUE(run.model.globalError().has_value());
  EXPECT_FALSE(run.model.globalError()->isEmpty());
  EXPECT_FALSE(run.model.engineDescriptor().has_value());
  // The update component asks the model's work test.
  EXPECT_TRUE(run.model.softwareUpdate().workRunning());
  EXPECT_EQ(run.sweeps, 1);
  EXPECT_EQ(run.swept, workspace);
}

TEST(Bootstrap, RestoredGrantsSetTheFoldersTheLastOfEachRoleWinning) {
  const fs::path a = "/media/card/a", b = "/media/card/b", ref = "/media/card/ref.braw", dest = "/media/out";
  struct Case {
    const char* name;
    Grants grants;
    bool restoreFails;
    int unresolved;
    std::optional<QUrl> workspace;  // none: the default one
    std::optional<QUrl> reference;
    std::optional<QUrl> destination;
    const char* noticeStart;  // none: no notice
  };
  // With two grants of one role the stored order decides: a and then b as "workspace" gives b. In
  // the last case the store fails and two grants are unresolved as well, and the notice about the
  // folder chosen earlier is the one that stays.
  const std::vector<Case> cases = {
      {"one workspace", {{"workspace", a}}, false, 0, Recorded::url(a), {}, {}, nullptr},
      {"two workspaces, the later wins",
       {{"workspace", a}, {"reference", ref}, {"workspace", b}, {"destination", dest}},
       false,
       0,
       Recorded::url(b),
       Recorded::url(ref),
       Recorded::url(dest),
       nullptr},
      {"an unresolved workspace", {{"reference", ref}}, false, 1, {}, Recorded::url(ref), {}, "Een eerder gekozen map"},
      {"the store unreadable", {}, true, 0, {}, {}, {}, "Oude bestandsmachtigingen"},
      {"both: the unresolved text wins", {}, true, 2, {}, {}, {}, "Een eerder gekozen map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded run;
    run.grants = c.grants;
    run.restoreFails = c.restoreFails;
    run.unresolved = c.unresolved;
    // Set before the run to show that the restore also clears: without a "destination" grant the
    // earlier folder must be gone afterwards, not kept.
    run.model.setSimpleDestinationURL(Recorded::url("/earlier"));
    run.runOnce();
    EXPECT_EQ(run.model.workspaceURL(), c.workspace.value_or(Recorded::url(run.dataHome / "Dovrin")));
    EXPECT_EQ(run.model.referenceURL(), c.reference);
    EXPECT_EQ(run.model.simpleDestinationURL(), c.destination);
    EXPECT_EQ(run.model.simpleProfileFolderURL(), std::nullopt);
    if (c.noticeStart) {
      ASSERT_TRUE(run.model.notice().has_value());
      EXPECT_TRUE(run.model.notice()->startsWith(c.noticeStart)) << run.model.notice()->toStdString();
    } else {
      EXPECT_EQ(run.model.notice(), std::nullopt);
    }
    // The reference audio is profiled only with a reference, right before the helper's state.
    const bool profiled = std::find(run.calls.begin(), run.calls.end(), "referenceAudio") != run.calls.end();
    EXPECT_EQ(profiled, c.reference.has_value());
    // Whatever went wrong with the grants, the sequence still reached its last step.
    EXPECT_EQ(run.calls.back(), "devices");
  }
}

TEST(Bootstrap, AWorkspaceThatCannotBeMadeSkipsTheFoldersAndTheSweepOnly) {
  Recorded run;
  // A file where the data folder must be: refused whoever runs the test.
  std::ofstream(run.dataHome) << "x";
  run.grants = {{"reference", "/media/card/ref.braw"}};
  // Differs from the granted reference, so the check below can tell the skipped step from one that
  // set or cleared the folder.
  run.model.setReferenceURL(Recorded::url("/earlier/ref.braw"));
  std::vector<QString> errors;
  // Collects each announced error, because the engine's failure overwrites the workspace's text
  // and the model would show only the later one at the end.
  run.model.subscribe({app::AppModel::Property::globalError}, &run.model,
                      [&] { errors.push_back(run.model.globalError().value_or(QString())); });
  run.runOnce();
  EXPECT_EQ(run.model.workspaceURL(), std::nullopt);
  EXPECT_EQ(run.model.referenceURL(), Recorded::url("/earlier/ref.braw"));
  EXPECT_EQ(run.sweeps, 0);
  EXPECT_EQ(run.settings.text(app::bootstrapStageKey), "completed");
  EXPECT_EQ(run.calls.back(), "devices");
  // The workspace's text, then the engine's failure, which came later, in its place.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0].startsWith("De standaardwerkmap kon niet worden voorbereid: ")) << errors[0].toStdString();
  // Longer than the fixed opening, so a description of the cause must follow it.
  EXPECT_GT(errors[0].size(), QString("De standaardwerkmap kon niet worden voorbereid: ").size());
  EXPECT_EQ(run.model.globalError(), errors[1]);
}

TEST(Bootstrap, ASecondCallDuringARunReturnsAtOnceAndAFinishedRunRepeats) {
  Recorded run;
  run.holdDevices = true;
  const app::TaskHandle first = run.start();
  QElapsedTimer clock;
  clock.start();
  // Serves events until the first run stands in the device refresh, where `holdDevices` keeps it
  // suspended; only then is a run surely under way for the second call to meet.
  while (run.calls.empty() || run.calls.back() != "devices") {
    ASSERT_LT(clock.elapsed(), 120'000);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  EXPECT_TRUE(run.model.isBootstrapping());
  const app::TaskHandle second = run.start();
  // Finished without any event served: the guard let it return inside `start`, and the count below
  // shows that it did not restore the grants again.
  EXPECT_TRUE(second.finished());
  EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), "restoreGrants"), 1);
  // Moves the clock past the sleep in the device refresh. Without this the first run would stay
  // suspended and `finish` would wait until its deadline.
  run.scheduler.advance(std::chrono::hours(1));
  run.finish(first);
  EXPECT_TRUE(run.model.bootstrapCompleted());

  run.holdDevices = false;
  // Removed so that the stage values checked below must come from the repeated run and cannot be
  // left over from the first.
  run.settings.remove(app::bootstrapStageKey);
  run.runOnce();
  // Two in all: one from the first run and one from the repeat, none from the call that was turned
  // away.
  EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), "restoreGrants"), 2);
  EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), "devices"), 2);
  EXPECT_EQ(run.stageDuringDevices, "starting");
  EXPECT_EQ(run.settings.text(app::bootstrapStageKey), "completed");
}

TEST(Bootstrap, TheDefaultWorkspaceIsMadeForItsOwnerAndLeavesWhatExists) {
  test_support::ScratchDir scratch;
  auto mode = [](const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Keeps the permission bits with the set-id and sticky bits and masks out the file type, so
    // the result can be compared with 0700 directly.
    return info.st_mode & 07777;
  };
  // Missing folders on the way are made too.
  const fs::path home = scratch.path() / "home" / "share";
  auto made = app::defaultWorkspace(home);
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_EQ(made.value(), home / "Dovrin");
  EXPECT_EQ(mode(home / "Dovrin"), 0700u);
  EXPECT_EQ(mode(home), 0700u);
  // An existing folder keeps its mode, and a second call is fine.
  fs::permissions(home / "Dovrin", fs::perms(0755));
  ASSERT_TRUE(app::defaultWorkspace(home));
  EXPECT_EQ(mode(home / "Dovrin"), 0755u);

  std::ofstream(scratch.path() / "file") << "x";
  // Each must fail: an empty path, a relative one, a file where the data folder should be, and a
  // path that leads through that file.
  for (const fs::path& refused : {fs::path(), fs::path("relative/share"), scratch.path() / "file",
                                  scratch.path() / "file" / "below"}) {
    SCOPED_TRACE(refused.string());
    EXPECT_FALSE(app::defaultWorkspace(refused));
  }
}

TEST(Bootstrap, TheDetachedSweepRemovesStaleScratchFolders) {
  test_support::ScratchDir scratch;
  const fs::path stale = scratch.path() / "scene-work-1", fresh = scratch.path() / "scene-work-2";
  fs::create_directory(stale);
  fs::create_directory(fresh);
  // Seven hours back puts this folder past the sweep's limit of six, while the other keeps the
  // time of its creation. It has to come after the folder is made, which sets the time itself.
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(7));
  app::startScratchSweep(scratch.path());
  // The sweep gives no handle to wait on, so the loop below looks for its effect on disk until the
  // stale folder is gone or the deadline passes.
  QElapsedTimer clock;
  clock.start();
  while (fs::exists(stale) && clock.elapsed() < 120'000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
}

}  // namespace bootstrap_cases
}  // namespace
}  // namespace app_test
