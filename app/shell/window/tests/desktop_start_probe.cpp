// The start-up probe: a window module of its own, loaded by DovrinApp itself in the module's
// place (the build copies DovrinApp beside it), so that a start of the probe is the
// application's start: the same executable, entry and module loading, and the window
// interface's own start (runApplication) over the bundle whose application executable is
// argv[1], with the settings and data under $XDG_CONFIG_HOME and $XDG_DATA_HOME. The engine's
// descriptor is the real one (the bundle's engine is hashed); every other awaited step of the
// start-up sequence is a fake that waits 2 s on the scheduler. The module links what the window
// module links and no test library, so that the libraries a start loads are the application's.
//
// It prints what it saw as "name=value" lines: the monotonic times at which the window
// interface was entered and of the main window's first paint, the GUI thread's processor time
// by that paint, the style changes sent to widgets before it, how long the application object
// and the window took to make (the window also in processor time), the GUI thread's longest
// stall from the window's showing to the sequence's end, the fakes called in order, whether Qt
// Multimedia was loaded by then, with DOVRIN_PROBE_KEYS whether a movie player then came from the
// player module (a copy beside the probe's DovrinApp) and loaded it, the interface language; with argv[2] "quit" it then quits
// through the quit item. Built with DOVRIN_PROBE_KEYS (and Qt Test), argv[2] "keys" presses the
// menus' shortcuts on the window after the sequence, prints what each did and quits through
// Ctrl+Q.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#if DOVRIN_PROBE_KEYS
#include <QTest>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/core/main_bundle.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/bootstrap.h"
#include "app/base/playback/movie_playback_module.h"
#include "app/shell/window/application.h"
#include "app/shell/window/desktop_app.h"
#include "app/shell/window/main_window.h"
#include "support/stall_probe.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void say(const std::string& name, const std::string& value) {
  std::printf("%s=%s\n", name.c_str(), value.c_str());
  std::fflush(stdout);
}
void say(const std::string& name, long long value) { say(name, std::to_string(value)); }

// The processor time the calling thread has used since the process started, in microseconds:
// unlike the wall time it does not grow with the machine's other load.
long long threadMicroseconds() {
  timespec used{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<long long>(used.tv_sec) * 1'000'000 + used.tv_nsec / 1'000;
}

// Whether Qt Multimedia is mapped into this process: the window leaves it to the first movie.
bool multimediaLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libQt6Multimedia") != std::string::npos) return true;
  return false;
}

long long millisecondsSince(Clock::time_point from) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
}

// The fakes' calls, in order.
struct Calls {
  std::vector<std::string> order;
  std::map<std::string, int> counts;
};

app::Task<void> waitingStep(Calls* calls, std::string name) {
  calls->order.push_back(name);
  ++calls->counts[name];
  co_await app::sleep_for(2s);
}

app::AppModel::Operations::Operation fake(Calls& calls, const char* name) {
  return [&calls, name](app::AppModel&) { return waitingStep(&calls, name); };
}

// Serves the event loop until `done` holds or `limit` passes; whether it holds.
bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done() || clock.elapsed() > limit.count()) loop.quit();
  });
  poll.start(10);
  loop.exec();
  return done();
}

// Keeps the monotonic time of the first paint of any main window, and counts the style changes
// sent to widgets before it (each one a widget polished again).
class FirstPaint : public QObject {
 public:
  std::optional<Clock::time_point> at;
  long long threadUs = 0;  // the GUI thread's processor time by then
  int styleChanges = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!at && event->type() == QEvent::StyleChange && watched->isWidgetType()) ++styleChanges;
    if (!at && event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && dynamic_cast<app::MainWindow*>(widget->window())) {
        at = Clock::now();
        threadUs = threadMicroseconds();
      }
    }
    return false;
  }
};

bool bootstrapDone(app::AppModel& model) { return model.bootstrapCompleted() && !model.isBootstrapping(); }

#if DOVRIN_PROBE_KEYS
// Presses `key` on `window` as the user would: the window active first, since the items'
// shortcuts belong to their window.
bool press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  window->raise();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) {
    std::fprintf(stderr, "the window did not become active (active: %p, window %p)\n",
                 static_cast<void*>(QApplication::activeWindow()), static_cast<void*>(window));
    return false;
  }
  // To the widget that has the keyboard, as a key typed by the user goes.
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused ? focused : window, key, modifiers);
  return true;
}

int topLevelsTitled(const QString& title) {
  int found = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == title) ++found;
  return found;
}

// The shortcuts after the first run of the start-up sequence, each followed by what it changed.
void pressShortcuts(app::DovrinDesktopApp& desktop, Calls& calls) {
  app::AppModel& model = desktop.model();
  QWidget* first = desktop.mainWindows().front();

  model.setSelection(app::AppModelSelection::job("job-1"));
  press(first, Qt::Key_N, Qt::ControlModifier);
  say("ctrl-n-cleared", !model.selection() && !model.globalError());

  press(first, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  const bool on = model.advancedMode();
  press(first, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  say("ctrl-shift-a", std::string(on ? "on" : "off") + "," + (model.advancedMode() ? "on" : "off"));

  press(first, Qt::Key_Comma, Qt::ControlModifier);
  press(first, Qt::Key_Comma, Qt::ControlModifier);
  say("ctrl-comma-settings-windows", topLevelsTitled(QStringLiteral("Instellingen")));

  // The refresh is started and not waited for: the key returns while the fake still waits.
  const int refreshes = calls.counts["refreshJobs"];
  press(first, Qt::Key_R, Qt::ControlModifier);
  say("ctrl-r-refreshes", calls.counts["refreshJobs"] - refreshes);
  say("ctrl-r-refresh-running", !desktop.refreshing().finished());

  // A second window runs the sequence again; a third one opened during that run adds none.
  // (The settings window refreshes the helper's state too: the runs are counted from here.)
  const int helperRefreshes = calls.counts["refreshPrivilegedHelperState"];
  press(first, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  say("ctrl-shift-n-windows", static_cast<long long>(desktop.mainWindows().size()));
  // The new window starts the sequence once it has painted.
  say("ctrl-shift-n-bootstrapping", serveUntil([&] { return model.isBootstrapping(); }, 20s));
  say("ctrl-shift-n-again-during-run", model.isBootstrapping());
  press(first, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  say("ctrl-shift-n-again-windows", static_cast<long long>(desktop.mainWindows().size()));
  // The third window's start, behind its paint, meets the run still going.
  app::MainWindow* third = desktop.mainWindows().back();
  say("ctrl-shift-n-again-painted", QTest::qWaitForWindowExposed(third) && model.isBootstrapping());
  say("second-run-ended", serveUntil([&] { return bootstrapDone(model); }, 120s));
  say("runs-after-ctrl-shift-n", calls.counts["refreshPrivilegedHelperState"] - helperRefreshes);
}
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) int dovrin_window_interface(int argc, char** argv) {
  const Clock::time_point begin = Clock::now();
  say("window-interface-ns", std::chrono::duration_cast<std::chrono::nanoseconds>(begin.time_since_epoch()).count());
#if DOVRIN_PROBE_KEYS
  const bool modeKnown = argc == 3 && (std::string(argv[2]) == "quit" || std::string(argv[2]) == "keys");
#else
  const bool modeKnown = argc == 3 && std::string(argv[2]) == "quit";
#endif
  if (!modeKnown) {
    std::fprintf(stderr, "usage: %s <bundle executable> quit%s\n", argv[0], DOVRIN_PROBE_KEYS ? "|keys" : "");
    return 2;
  }
  const bool keys = std::string(argv[2]) == "keys";
  const app::MainBundle bundle = app::MainBundle::of(argv[1]);
  FirstPaint firstPaint;
  Calls calls;
  Clock::time_point opening;
  long long openingUs = 0;

  app::ApplicationStart start;
  start.bundle = bundle;
  start.applicationMade = [&] {
    say("application-ms", millisecondsSince(begin));
    // Ends a hang with a message rather than leaving the caller waiting.
    QTimer::singleShot(200s, [] {
      std::fprintf(stderr, "the start did not end within 200 s\n");
      std::_Exit(3);
    });
    QCoreApplication::instance()->installEventFilter(&firstPaint);
  };
  start.wire = [&calls, information = bundle.information](app::AppModel& model) {
    app::AppModel::Operations& operations = model.operations();
    // The stand-in bundle's information, where the application reads its own.
    operations.bootstrap = [information](app::AppModel& target) {
      app::BootstrapSteps steps = app::bootstrapSteps(target);
      steps.information = [information] { return information; };
      return app::bootstrap(target, std::move(steps));
    };
    operations.profileSelectedReferenceAudio = fake(calls, "profileSelectedReferenceAudio");
    operations.refreshPrivilegedHelperState = fake(calls, "refreshPrivilegedHelperState");
    operations.replaceHelperOfAnotherBuild = fake(calls, "replaceHelperOfAnotherBuild");
    operations.refreshJobs = fake(calls, "refreshJobs");
    operations.refreshPhysicalDevices = fake(calls, "refreshPhysicalDevices");
  };
  // Building the content is the window's showing, not the sequence, and it is printed apart.
  start.openingWindow = [&] {
    opening = Clock::now();
    openingUs = threadMicroseconds();
  };
  start.windowOpened = [&](app::DovrinDesktopApp& desktop, app::MainWindow& shown) {
    app::MainWindow* window = &shown;
    say("window-ms", millisecondsSince(opening));
    say("window-cpu-us", threadMicroseconds() - openingUs);
    app::AppModel& model = desktop.model();
    app_test::StallProbe probe;
    const bool ended = serveUntil([&] { return bootstrapDone(model); }, 240s);
    say("bootstrap-ended", ended);
    say("bootstrap-ms", millisecondsSince(opening));
    say("stall-ms", probe.longestGap().count());
    say("wall-stall-ms", probe.longestWallGap().count());
    serveUntil([&] { return firstPaint.at.has_value(); }, 30s);
    say("first-paint-cpu-us", firstPaint.threadUs);
    say("style-changes-before-paint", firstPaint.styleChanges);
    say("first-paint-ns",
        firstPaint.at ? std::chrono::duration_cast<std::chrono::nanoseconds>(firstPaint.at->time_since_epoch()).count()
                      : 0);
    std::string order;
    for (const std::string& step : calls.order) order += (order.empty() ? "" : ",") + step;
    say("steps", order);
    say("engine-described", model.engineDescriptor().has_value());
    say("multimedia-loaded", multimediaLoaded());
#if DOVRIN_PROBE_KEYS
    // The first movie's player, from the player module beside this executable as the
    // application loads it. Not in the bench's probe: with a player made at the end of each
    // start, the bench's later starts of both programs measured differently (the empty window
    // faster, the application slower), so its ratio no longer compared the starts alone.
    say("movie-player", app::moduleMoviePlayback() != nullptr);
    say("multimedia-loaded-with-player", multimediaLoaded());
#endif
    say("global-error", model.globalError().value_or(QString()).toStdString());
    say("workspace", model.workspaceURL() ? model.workspaceURL()->toLocalFile().toStdString() : std::string());
    say("language", app::Localization::shared().language().toStdString());

#if DOVRIN_PROBE_KEYS
    if (keys) {
      pressShortcuts(desktop, calls);
      QTimer::singleShot(0, [window] { press(window, Qt::Key_Q, Qt::ControlModifier); });
      // A key that did not quit is said, and the quit item ends the run instead.
      QTimer::singleShot(20s, [window] {
        say("ctrl-q-ignored", 1);
        window->findChild<QAction*>(QStringLiteral("quit"))->trigger();
      });
      return;
    }
#endif
    (void)keys;
    QTimer::singleShot(0, [window] { window->findChild<QAction*>(QStringLiteral("quit"))->trigger(); });
  };
  (void)app::runApplication(argc, argv, start);
  say("quit-after-ms", millisecondsSince(begin));
  return 0;
}
