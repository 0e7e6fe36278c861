// The window interface offscreen: the menus' items in their order with titles and shortcuts,
// what each item does to the model and the windows, the main window's sizes and the start-up
// sequence started at each showing of a main window.
#include "app/shell/window/desktop_app.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/base/core/task_scheduler.h"
#include "app/views/first_run/tests/quiet_support_actions.h"
#include "app/shell/window/application.h"
#include "app/shell/window/main_window.h"
#include "app/shell/window/tests/desktop_start.h"
#include "app/work/first_run/uninstall.h"
#include "app/work/fragments/selection_export.h"
#include "app/work/disks/source_ejection.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/new_job_form.h"
#include "app/work/previews/frame_sample_flow.h"
#include "app/work/templates/reference_learning.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/restore/file_restore.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/restore/recording_rebuild.h"
#include "app/work/templates/reference_templates.h"
#include "app/work/restore/restore_runs.h"
#include "app/work/scene/scene_analysis.h"
#include "app/work/preparation/scene_preparation_run.h"
#include "app/work/search/search_parts.h"
#include "build_paths.h"
#include "platform/child_process.h"
#include "platform/unique_fd.h"
#include "support/aggregate_slots.h"
#include "support/bundle_builders.h"
#include "support/scratch_dir.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace desktop_app_cases {

struct Item {
  const char* name;
  const char* title;
  QKeySequence shortcut;
};

// The application over a memory store, with the operations the windows start counted; the
// start-up sequence and the job refresh stay suspended until `release` is called.
struct Desktop {
  explicit Desktop(bool updatesConfigured = false, const app::Localization& texts = app::Localization::shared()) {
    settings.setBoolean("NSQuitAlwaysKeepsWindows", true);
    app = std::make_unique<app::DovrinDesktopApp>(app::DovrinDesktopApp::Services{
        .settings = settings,
        .scheduler = scheduler,
        .bundle = app::MainBundle{},
        .texts = texts,
        .sources =
            [] {
              app::SupportViewSources sources;
              sources.dataRoot = "/home/operator/.local/share";
              sources.installedRuntimeVersion = [] { return std::optional<std::string>(); };
              return sources;
            },
        .actions = quietSupportActions,
        .updatesConfigured = updatesConfigured,
        .wire =
            [this](app::AppModel& model) {
              model.operations().bootstrap = [this](app::AppModel&) -> app::Task<void> {
                ++bootstraps;
                if (onBootstrap) onBootstrap();
                co_await app::sleep_for(std::chrono::seconds(10));
              };
              model.operations().refreshJobs = [this](app::AppModel&) -> app::Task<void> {
                ++refreshes;
                co_await app::sleep_for(std::chrono::seconds(10));
              };
            }});
  }
  ~Desktop() { app.reset(); }

  QAction* item(app::MainWindow& window, const char* name) { return window.findChild<QAction*>(name); }

  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  int bootstraps = 0;
  std::function<void()> onBootstrap;
  int refreshes = 0;
  std::unique_ptr<app::DovrinDesktopApp> app;
};

TEST(DesktopApp, MenusHoldTheirItemsInOrderWithTitlesAndShortcuts) {
  using QK = QKeySequence;
  const std::vector<std::pair<const char*, std::vector<Item>>> withUpdates = {
      {"Reelkeep",
       {{"about", "Over Reelkeep", {}},
        {"check-for-updates", "Zoek naar updates…", {}},
        {"settings", "Instellingen…", QK(Qt::CTRL | Qt::Key_Comma)},
        {"quit", "Reelkeep afsluiten", QK(Qt::CTRL | Qt::Key_Q)}}},
      {"Archief",
       {{"new-window", "Nieuw venster", QK(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {"new-diagnosis", "Nieuwe diagnose", QK(Qt::CTRL | Qt::Key_N)},
        {"refresh-jobs", "Vernieuw jobs", QK(Qt::CTRL | Qt::Key_R)},
        {"advanced-mode", "Geavanceerde weergave", QK(Qt::CTRL | Qt::SHIFT | Qt::Key_A)}}},
      {"Help", {{"help", "Reelkeep Help", QK(Qt::CTRL | Qt::Key_Question)}}},
  };
  for (const bool configured : {true, false}) {
    SCOPED_TRACE(configured ? "updates configured" : "no updates");
    Desktop desktop(configured);
    app::MainWindow* window = desktop.app->openMainWindow();
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), qsizetype(withUpdates.size()));
    for (size_t m = 0; m < withUpdates.size(); ++m) {
      const auto& [title, expected] = withUpdates[m];
      QMenu* menu = menus[m]->menu();
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->title(), QString::fromUtf8(title));
      std::vector<QAction*> items;
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) items.push_back(action);
      std::vector<Item> want = expected;
      if (!configured) std::erase_if(want, [](const Item& i) { return i.name == std::string("check-for-updates"); });
      ASSERT_EQ(items.size(), want.size()) << title;
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(items[i]->objectName(), want[i].name);
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(want[i].title));
        EXPECT_EQ(items[i]->shortcut(), want[i].shortcut) << want[i].name;
        EXPECT_EQ(items[i]->isCheckable(), want[i].name == std::string("advanced-mode")) << want[i].name;
      }
    }
  }
}

// A laptop's screen of 1280 pixels shows the whole window: its first size keeps within the
// screen's room for windows, never below the window's minimum.
TEST(DesktopApp, TheMainWindowsFirstSizeFitsTheScreen) {
  struct Case {
    QSize available;
    QSize first;
  };
  const Case cases[] = {
      {{2560, 1400}, {1300, 860}}, {{1280, 990}, {1280, 860}}, {{1366, 728}, {1300, 728}},
      {{1024, 600}, {1080, 680}},  {{}, {1300, 860}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::MainWindow::firstSize(c.available), c.first) << c.available.width();
}

TEST(DesktopApp, StartWritesTheWindowsKeyAndTheMainWindowKeepsItsSizes) {
  Desktop desktop;
  EXPECT_EQ(desktop.settings.boolean("NSQuitAlwaysKeepsWindows"), false);
  app::MainWindow* window = desktop.app->openMainWindow();
  EXPECT_EQ(window->windowTitle(), "Reelkeep");
  // 1300 by 860 where the screen has room (the test's screen may be smaller).
  const QSize fitted = app::MainWindow::firstSize(QGuiApplication::primaryScreen()->availableGeometry().size());
  EXPECT_EQ(window->width(), fitted.width());
  EXPECT_GE(window->height(), fitted.height());
  window->resize(1000, 600);
  EXPECT_GE(window->centralWidget()->width(), 1080);
  EXPECT_GE(window->centralWidget()->height(), 680);
  EXPECT_GE(window->width(), 1080);
}

TEST(DesktopApp, SecondaryWindowsOpenOnceAndComeForward) {
  Desktop desktop;
  app::MainWindow* window = desktop.app->openMainWindow();
  struct Case {
    const char* item;
    QString title;
  };
  for (const Case& c : {Case{"about", "Over Reelkeep"}, Case{"help", "Reelkeep Help"}, Case{"settings", "Instellingen"}}) {
    SCOPED_TRACE(c.item);
    const int before = QApplication::topLevelWidgets().size();
    desktop.item(*window, c.item)->trigger();
    const QWidgetList afterFirst = QApplication::topLevelWidgets();
    ASSERT_EQ(afterFirst.size(), before + 1);
    QWidget* opened = nullptr;
    for (QWidget* w : afterFirst)
      if (w->windowTitle() == c.title) opened = w;
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    if (c.item == std::string("help")) {
      EXPECT_EQ(opened->size(), QSize(620, 560));
    }
    desktop.item(*window, c.item)->trigger();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before + 1);
  }
  EXPECT_EQ(desktop.app->openWindow("nothing"), nullptr);
}

TEST(DesktopApp, FileItemsActOnTheOneModel) {
  Desktop desktop;
  app::MainWindow* window = desktop.app->openMainWindow();
  app::AppModel& model = desktop.app->model();

  model.setSelection(app::AppModelSelection::job("job-1"));
  model.setGlobalError(QString("Schijf niet gevonden"));
  desktop.item(*window, "new-diagnosis")->trigger();
  EXPECT_EQ(model.selection(), std::nullopt);
  EXPECT_EQ(model.globalError(), std::nullopt);

  // The refresh is started and not waited for.
  desktop.item(*window, "refresh-jobs")->trigger();
  EXPECT_EQ(desktop.refreshes, 1);
  EXPECT_FALSE(desktop.app->refreshing().finished());

  // The toggle follows and sets the model; an unchanged value sends no notice.
  int notices = 0;
  model.subscribe({app::AppModel::Property::advancedMode}, &model, [&notices] { ++notices; });
  QAction* advanced = desktop.item(*window, "advanced-mode");
  model.setNotice(QStringLiteral("Reelkeep gebruikt de opnamen in Clips bij het herbouwen."));
  advanced->trigger();
  EXPECT_TRUE(model.advancedMode());
  EXPECT_EQ(model.notice(), std::nullopt) << "the wizard's notice stays with the wizard";
  desktop.app->setAdvancedMode(true);
  advanced->trigger();
  EXPECT_FALSE(model.advancedMode());
  EXPECT_EQ(notices, 2);
  model.setAdvancedMode(true);
  EXPECT_TRUE(advanced->isChecked());
}

// Counts the paints of a main window's widgets, to tell whether the content was on the screen
// when the start-up sequence began.
class MainWindowPaints : public QObject {
 public:
  MainWindowPaints() { QCoreApplication::instance()->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && dynamic_cast<app::MainWindow*>(widget->window())) ++count;
    }
    return false;
  }
};

TEST(DesktopApp, EachMainWindowShownStartsTheStartUpSequenceAfterItsFirstPaint) {
  MainWindowPaints paints;
  std::vector<int> paintsAtStart;
  Desktop desktop;
  desktop.onBootstrap = [&] { paintsAtStart.push_back(paints.count); };
  const auto startsReach = [&desktop](int runs) {
    return QTest::qWaitFor([&] { return desktop.bootstraps >= runs; }, 5000) && desktop.bootstraps == runs;
  };
  app::MainWindow* first = desktop.app->openMainWindow();
  // Not inside the show: the sequence's first steps would hold back the paint.
  EXPECT_EQ(desktop.bootstraps, 0);
  ASSERT_TRUE(startsReach(1));
  ASSERT_EQ(paintsAtStart.size(), 1u);
  EXPECT_GT(paintsAtStart[0], 0) << "the sequence started before the window's first paint";
  EXPECT_FALSE(desktop.app->bootstrapping().finished());
  // More exposures of a window already showing start nothing.
  first->update();
  first->resize(1400, 900);
  QTest::qWait(50);
  EXPECT_EQ(desktop.bootstraps, 1);

  desktop.item(*first, "new-window")->trigger();
  ASSERT_EQ(desktop.app->mainWindows().size(), 2u);
  EXPECT_TRUE(startsReach(2));
  // Hidden and shown again, the content shows anew.
  first->hide();
  first->show();
  EXPECT_TRUE(startsReach(3));
  // Hidden before its paint, the showing starts nothing; the next one starts once.
  first->hide();
  first->show();
  first->hide();
  QTest::qWait(1500);
  EXPECT_EQ(desktop.bootstraps, 3);
  first->show();
  EXPECT_TRUE(startsReach(4));
  QTest::qWait(50);
  EXPECT_EQ(desktop.bootstraps, 4);
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(desktop.app->mainWindows().size(), 1u);
}

// A window the system does not expose (shown minimised, on a desktop not in view) starts the
// sequence all the same, a moment later.
TEST(DesktopApp, AMainWindowNeverExposedStartsTheSequenceAfterAWait) {
  Desktop desktop;
  auto* window = new app::MainWindow(app::Localization::shared());
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setAttribute(Qt::WA_DontShowOnScreen);
  int starts = 0;
  window->onContentShown = [&starts] { ++starts; };
  window->show();
  QTest::qWait(100);
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return starts == 1; }, 5000));
  QTest::qWait(50);
  EXPECT_EQ(starts, 1);
  window->close();
}

// On a display: the main window in Dutch and in Arabic, the "Archief" menu open, the help window
// opened by its shortcut and brought forward by a second press, the about window.
TEST(OnDisplayDesktopApp, TheMainWindowItsMenuAndTheSecondaryWindows) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const std::filesystem::path bundle =
      std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";
  for (const char* language : {"nl", "ar"}) {
    SCOPED_TRACE(language);
    const app::Localization texts(bundle, {QString::fromLatin1(language)});
    Desktop desktop(true, texts);
    app::MainWindow* window = desktop.app->openMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(),
              app::MainWindow::firstSize(QGuiApplication::primaryScreen()->availableGeometry().size()));
    EXPECT_EQ(window->layoutDirection(), language == std::string("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_FALSE(saveScreenshot(*window, QStringLiteral("desktop_main_window_%1").arg(language)).empty());
    if (language != std::string("nl")) continue;

    QMenu* file = window->menuBar()->actions()[1]->menu();
    file->popup(window->mapToGlobal(QPoint(40, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    EXPECT_FALSE(saveScreenshot(*file, QStringLiteral("desktop_file_menu")).empty());
    file->close();

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Question, Qt::ControlModifier);
    QWidget* help = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "help") help = top;
    ASSERT_NE(help, nullptr) << "Ctrl+? opened no help window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->size(), QSize(620, 560));
    EXPECT_FALSE(saveScreenshot(*help, QStringLiteral("desktop_help_window")).empty());
    const int windows = QApplication::topLevelWidgets().size();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Question, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(help));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);

    QWidget* about = desktop.app->openWindow("about");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_FALSE(saveScreenshot(*about, QStringLiteral("desktop_about_window")).empty());
  }
}

// The processes running `program` now.
std::vector<pid_t> processesRunning(const std::filesystem::path& program) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path() / "exe", unreadable) == program) found.push_back(std::stoi(name));
  }
  return found;
}

// Quitting while a job runs for a minute ends the process at once: the worker waiting on the
// engine is not joined, and the engine is neither stopped nor waited for (its job folder keeps
// what it has written), so it is still running after the application has gone.
TEST(DesktopApp, QuittingDuringAnEngineRunEndsTheProcessWithoutWaitingForIt) {
  using namespace std::chrono_literals;
  test_support::ScratchDir scratch;
  const auto bundle = engineBundle(scratch.path() / "bundle");
  const std::filesystem::path started = scratch.path() / "engine-started";
  bundle.scenario("local-job-run\targs\t" + started.string() + "\nlocal-job-run\tsleep\t60000\n");
  const std::filesystem::path engine = std::filesystem::canonical(bundle.engine());

  platform::UniqueFd program(::open(DOVRIN_DESKTOP_QUIT_PROBE, O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(program.valid());
  platform::ChildLaunch launch;
  launch.executable = program.get();
  launch.arguments = {DOVRIN_DESKTOP_QUIT_PROBE, bundle.tree.executable.string(), (scratch.path() / "jobs" / "j").string(),
                      started.string()};
  launch.environment = platform::currentEnvironment();
  const auto begin = std::chrono::steady_clock::now();
  auto child = platform::launchChild(launch);
  ASSERT_TRUE(child.ok()) << child.error().text();
  const auto captured = platform::drainChild(*child, 65'536, begin + 55s);
  auto exit = platform::reapChild(child->pidfd.get());
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
  const std::vector<pid_t> running = processesRunning(engine);
  for (const pid_t pid : running) ::kill(pid, SIGKILL);

  ASSERT_TRUE(exit.ok());
  EXPECT_FALSE(captured.timedOut) << "the application waited for the engine's run";
  EXPECT_TRUE(exit->succeeded()) << captured.output << captured.error;
  EXPECT_EQ(captured.output, "engine running\nreturned from the event loop\nleaving main\n");
  // Well short of the minute the engine runs, with room for a loaded machine under the sanitizers.
  EXPECT_LT(took, 20s) << captured.error;
  const size_t said = captured.error.find("quitting took");
  std::printf("start, engine run and quit took %lld ms; %s\n", static_cast<long long>(took.count()),
              said == std::string::npos ? "" : captured.error.substr(said, captured.error.find('\n', said) - said).c_str());
  EXPECT_EQ(running.size(), 1u) << "the engine was stopped with the application";
}

// What the start-up probe printed, run to its end on the display over `bundle` in `mode`, with
// `environment` in place of the same variables of the test's own.
struct ProbeRun {
  bool ended = false;  // started, not timed out, and ended with 0
  std::string output;  // standard output, then standard error
  std::map<std::string, std::string> facts;
  std::string fact(const char* name) const {
    const auto found = facts.find(name);
    return found == facts.end() ? std::string("(not printed)") : found->second;
  }
};

ProbeRun runStartProbe(const EngineBundle& bundle, const char* mode, const std::vector<std::string>& environment) {
  using namespace std::chrono_literals;
  ProbeRun run;
  platform::UniqueFd program(::open(DOVRIN_DESKTOP_START_PROBE, O_RDONLY | O_CLOEXEC));
  if (!program.valid()) {
    run.output = std::string("cannot open ") + DOVRIN_DESKTOP_START_PROBE;
    return run;
  }
  platform::ChildLaunch launch;
  launch.executable = program.get();
  launch.arguments = {DOVRIN_DESKTOP_START_PROBE, bundle.tree.executable.string(), mode};
  launch.environment.clear();
  for (std::string& variable : platform::currentEnvironment()) {
    const std::string name = variable.substr(0, variable.find('=') + 1);
    if (std::none_of(environment.begin(), environment.end(),
                     [&](const std::string& given) { return given.starts_with(name); }))
      launch.environment.push_back(std::move(variable));
  }
  launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
  auto child = platform::launchChild(launch);
  if (!child.ok()) {
    run.output = child.error().text();
    return run;
  }
  const auto captured = platform::drainChild(*child, 65'536, std::chrono::steady_clock::now() + 240s);
  auto exit = platform::reapChild(child->pidfd.get());
  run.ended = exit.ok() && !captured.timedOut && exit->succeeded();
  run.output = captured.output + captured.error;
  run.facts = probeFacts(captured.output);
  return run;
}

// On a display, the application over an engine padded to 512 MiB (its first hashing takes
// seconds) and fakes that wait 2 s in every other awaited step of the start-up sequence: the GUI
// thread never stalls past the limit from the window's showing to the sequence's end (building
// the root view is before that, and the bench's to measure without the sanitizers; the first
// paint and the sequence's first steps, which follow it, are inside). Then the menus' shortcuts pressed on the window with its real content and
// Ctrl+Q: what they did, and what the settings file holds.
TEST(OnDisplayDesktopApp, StartsOverAHeavyEngineWithoutStallingAndAnswersItsShortcuts) {
  using namespace std::chrono_literals;
  test_support::ScratchDir scratch;
  const EngineBundle bundle = paddedEngineBundle(scratch.path() / "bundle", uint64_t(512) << 20);
  bundle.scenario(noDisksScenario);
  // The application's own settings file and data folder, below the run's configuration and data
  // homes.
  const std::filesystem::path configHome = scratch.path() / "config";
  const std::filesystem::path settingsFile = configHome / "Dovrin" / "Dovrin.ini";
  const std::filesystem::path dataHome = scratch.path() / "data";
  // The probe reads the build's translations: the window in Dutch, whatever the machine's language.
  std::filesystem::create_directories(settingsFile.parent_path());
  std::ofstream(settingsFile) << "[General]\nAppleLanguages=nl\n";

  const ProbeRun probe = runStartProbe(bundle, "keys", {"XDG_CONFIG_HOME=" + configHome.string(),
                                                        "XDG_DATA_HOME=" + dataHome.string()});
  ASSERT_TRUE(probe.ended) << probe.output;
  const std::string& captured = probe.output;
  const auto fact = [&probe](const char* name) { return probe.fact(name); };

  ASSERT_EQ(fact("bootstrap-ended"), "1") << captured;
  EXPECT_LT(std::stoll(fact("stall-ms")), testStallLimit.count()) << captured;
  std::printf("window %s ms, start-up sequence %s ms, longest stall %s ms (wall %s ms)\n", fact("window-ms").c_str(),
              fact("bootstrap-ms").c_str(), fact("stall-ms").c_str(), fact("wall-stall-ms").c_str());
  EXPECT_EQ(fact("steps"), "refreshPrivilegedHelperState,replaceHelperOfAnotherBuild,refreshJobs,refreshPhysicalDevices");
  EXPECT_EQ(fact("engine-described"), "1");
  EXPECT_EQ(fact("multimedia-loaded"), "0") << "Qt Multimedia waits for the first movie";
  EXPECT_EQ(fact("movie-player"), "1") << captured;
  EXPECT_EQ(fact("multimedia-loaded-with-player"), "1");
  EXPECT_EQ(fact("global-error"), "");
  EXPECT_EQ(fact("workspace"), (dataHome / "Dovrin").string());
  EXPECT_NE(fact("first-paint-ns"), "0");
  // The application's style is set before the first widget is made: none is polished twice.
  EXPECT_EQ(fact("style-changes-before-paint"), "0");

  EXPECT_EQ(fact("ctrl-n-cleared"), "1");
  EXPECT_EQ(fact("ctrl-shift-a"), "on,off");
  EXPECT_EQ(fact("ctrl-comma-settings-windows"), "1");
  EXPECT_EQ(fact("ctrl-r-refreshes"), "1");
  EXPECT_EQ(fact("ctrl-r-refresh-running"), "1");
  EXPECT_EQ(fact("ctrl-shift-n-windows"), "2");
  EXPECT_EQ(fact("ctrl-shift-n-bootstrapping"), "1");
  EXPECT_EQ(fact("ctrl-shift-n-again-during-run"), "1");
  EXPECT_EQ(fact("ctrl-shift-n-again-windows"), "3");
  EXPECT_EQ(fact("ctrl-shift-n-again-painted"), "1");
  EXPECT_EQ(fact("second-run-ended"), "1");
  EXPECT_EQ(fact("runs-after-ctrl-shift-n"), "1") << "a window opened during a run started another";
  EXPECT_EQ(fact("ctrl-q-ignored"), "(not printed)");
  EXPECT_NE(fact("quit-after-ms"), "(not printed)");

  std::ifstream stored(settingsFile);
  const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("DovrinBootstrapStage=completed"), std::string::npos) << text;
  EXPECT_NE(text.find("NSQuitAlwaysKeepsWindows=false"), std::string::npos) << text;
}

// A settings file that forced English from an older version: the start forgets it before it
// chooses the interface language, which then follows the system's (German here), and the file
// keeps the correction.
TEST(OnDisplayDesktopApp, ForgetsForcedEnglishBeforeChoosingTheLanguage) {
  test_support::ScratchDir scratch;
  const EngineBundle bundle = engineBundle(scratch.path() / "bundle");
  bundle.scenario(noDisksScenario);
  const std::filesystem::path configHome = scratch.path() / "config";
  const std::filesystem::path settingsFile = configHome / "Dovrin" / "Dovrin.ini";
  std::filesystem::create_directories(settingsFile.parent_path());
  std::ofstream(settingsFile) << "[General]\nAppleLanguages=en\n";

  const ProbeRun probe =
      runStartProbe(bundle, "quit",
                    {"XDG_CONFIG_HOME=" + configHome.string(), "XDG_DATA_HOME=" + (scratch.path() / "data").string(),
                     "LANGUAGE=de", "LC_ALL=de_DE.UTF-8", "LC_MESSAGES=de_DE.UTF-8", "LANG=de_DE.UTF-8"});
  ASSERT_TRUE(probe.ended) << probe.output;
  EXPECT_EQ(probe.fact("language"), "de") << probe.output;

  std::ifstream stored(settingsFile);
  const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("AppleLanguages"), std::string::npos) << text;
  EXPECT_NE(text.find("languageFollowsMac=true"), std::string::npos) << text;
}

// The disk list's refresh and the choice of a disk call the protection through the model's
// slots: the application fills them, so neither meets an empty one.
TEST(DesktopApp, TheApplicationsWiringFillsTheSlotsOfTheDiskList) {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model({settings, scheduler, app::MainBundle{}});
  app::wireOperations(model);
  EXPECT_TRUE(bool(model.operations().refreshPhysicalDevices));
  EXPECT_TRUE(bool(model.operations().protectSource));
  // Choosing another disk resets and loads the wizard's session through these.
  EXPECT_TRUE(bool(model.operations().simpleResetDiskSession));
  EXPECT_TRUE(bool(model.operations().simpleLoadSession));
  EXPECT_TRUE(bool(app::simpleSearchParts(model).cancelPreview));
  EXPECT_TRUE(bool(app::simpleSearchParts(model).saveSession));
  // A completed scan goes on to the carve and scene preparation through this one.
  EXPECT_TRUE(bool(model.operations().simpleFinishSearch));
  // Scene preparation finds its templates through the same search as the previews.
  EXPECT_TRUE(bool(app::scenePreparationParts(model).matchingTemplates));
  EXPECT_TRUE(bool(app::preparationRunParts(model).templateCandidates));
}

// What the running application calls it finds filled: the application's own wiring over the
// system's parts leaves no slot of the model's operations or of any parts empty, so no choice,
// check or step meets a missing piece that only a test would have filled.
TEST(DesktopApp, TheApplicationsWiringLeavesNoSlotEmpty) {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model({settings, scheduler, app::MainBundle{}});
  app::wireOperations(model);
  std::map<std::string, std::vector<size_t>> empty = {
      {"AppModel::Operations", app_test::emptySlots(model.operations())},
      {"NewJobFormParts", app_test::emptySlots(app::newJobFormParts(model))},
      {"FrameSampleParts", app_test::emptySlots(app::frameSampleParts(model))},
      {"JobWorkflowParts", app_test::emptySlots(app::jobWorkflowParts(model))},
      {"SimpleExtractionParts", app_test::emptySlots(app::simpleExtractionParts(model))},
      {"SimpleRestoreRunParts", app_test::emptySlots(app::simpleRestoreRunParts(model))},
      {"SimpleTemplateParts", app_test::emptySlots(app::simpleTemplateParts(model))},
      {"SimpleFileRestoreParts", app_test::emptySlots(app::simpleFileRestoreParts(model))},
      {"SimpleRebuildParts", app_test::emptySlots(app::simpleRebuildParts(model))},
      {"SimpleSearchParts", app_test::emptySlots(app::simpleSearchParts(model))},
      {"ReferenceLearningParts", app_test::emptySlots(app::referenceLearningParts(model))},
      {"SourceEjectionParts", app_test::emptySlots(app::sourceEjectionParts(model))},
      {"ScenePreparationParts", app_test::emptySlots(app::scenePreparationParts(model))},
      {"PreparationRunParts", app_test::emptySlots(app::preparationRunParts(model))},
      {"FragmentExportParts", app_test::emptySlots(app::fragmentExportParts(model))},
      {"UninstallParts", app_test::emptySlots(app::uninstallParts(model))},
      {"SimplePreviewQueueParts", app_test::emptySlots(app::simplePreviewQueueParts(model))},
      {"SimplePreviewParts", app_test::emptySlots(app::simplePreviewParts(model))},
  };
  // A duration beside its one slot keeps this struct from being counted.
  if (!app::engineJobParts(model).backingDisks) empty["EngineJobParts"].push_back(0);
  for (const auto& [parts, places] : empty) {
    for (const size_t place : places) ADD_FAILURE() << parts << ": member " << place << " (from 0) is empty";
  }
}

}  // namespace desktop_app_cases
}  // namespace
}  // namespace app_test
