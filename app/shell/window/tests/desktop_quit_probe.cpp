// Started by the window interface's tests: shows the real application offscreen over the bundle
// whose application executable is argv[1] (its engine is the stand-in, told to run for a
// minute), starts a run of the job folder argv[2] through the model's engine client on a
// worker, and once the engine has started (it writes the file argv[3] first) quits as
// "Reelkeep afsluiten" does, then returns from main. The test expects a prompt, clean exit while
// the engine still runs: a joined worker would keep the process waiting for the whole run.
#include <QAction>
#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/shell/window/desktop_app.h"
#include "app/shell/window/main_window.h"

namespace {

app::Task<void> runJob(std::shared_ptr<app::EngineClient> engine, std::filesystem::path job) {
  const auto token = co_await app::current_token();
  auto work = [engine, job] { (void)engine->run(job); };
  co_await app::on_worker(work, token);
  std::printf("the run ended before the quit\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::filesystem::path started = argv[3];
  const auto begin = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point quitAt;
  {
    QApplication application(argc, argv);
    app::MemorySettingsStore settings;
    app::DovrinDesktopApp desktop({.settings = settings,
                                   .scheduler = app::systemScheduler(),
                                   .bundle = app::MainBundle::of(argv[1]),
                                   .wire = [](app::AppModel& model) {
                                     model.operations().bootstrap = [](app::AppModel&) -> app::Task<void> {
                                       co_return;
                                     };
                                   }});
    app::MainWindow* window = desktop.openMainWindow();
    auto run = app::start(&desktop.model(), app::systemScheduler(), runJob(desktop.model().sharedEngine(), argv[2]));
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (std::filesystem::exists(started)) {
        watch.stop();
        std::printf("engine running\n");
        std::fflush(stdout);
        quitAt = std::chrono::steady_clock::now();
        window->findChild<QAction*>(QStringLiteral("quit"))->trigger();
      } else if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(60)) {
        std::printf("the engine never started\n");
        std::exit(1);
      }
    });
    watch.start(20);
    QApplication::exec();
    std::printf("returned from the event loop\n");
    std::fflush(stdout);
  }
  const auto quitting = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - quitAt);
  std::printf("leaving main\n");
  std::fprintf(stderr, "quitting took %lld ms\n", static_cast<long long>(quitting.count()));
  return 0;
}
