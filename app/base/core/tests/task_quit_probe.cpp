// Started by the task tests: quits the application while one task's worker is blocked for ever,
// another task sleeps for an hour and a third's worker finishes only after the application
// object is gone, then returns from main. The test expects a prompt, clean exit (under the
// sanitizers also free of leaks); a joined worker would keep it waiting for ever.
//
// With the argument "bundle" it asks for the program's bundle once more after main returned,
// as a thread still at work while the program ends does (the one that tells the helper to
// discard an extraction): the question is registered to run at exit before the bundle is first
// found, so it comes after everything that was made later is destroyed. It prints the folder.
#include <poll.h>

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/base/core/main_bundle.h"
#include "app/base/core/task.h"

namespace {

app::Task<void> blockForever() {
  const auto token = co_await app::current_token();
  co_await app::on_worker(
      [] {
        std::printf("worker blocked\n");
        std::fflush(stdout);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        for (;;) ::poll(nullptr, 0, -1);
      },
      token);
}

app::Task<void> sleepAnHour() { co_await app::sleep_for(std::chrono::hours(1)); }

app::Task<void> finishLate() {
  const auto token = co_await app::current_token();
  co_await app::on_worker([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }, token);
}

}  // namespace

void askForTheBundleAtExit() {
  std::printf("bundle %s\n", app::MainBundle::current().folder.c_str());
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "bundle") {
    std::atexit(askForTheBundleAtExit);
    std::printf("bundle %s\n", app::MainBundle::current().folder.c_str());
    std::fflush(stdout);
    return 0;
  }
  {
    QCoreApplication application(argc, argv);
    QObject receiver;
    auto sleeping = app::start(&receiver, app::systemScheduler(), sleepAnHour());
    auto late = app::start(&receiver, app::systemScheduler(), finishLate());
    auto blocked = app::start(&receiver, app::systemScheduler(), blockForever());
    QCoreApplication::exec();
    std::printf("returned from the event loop\n");
    std::fflush(stdout);
  }
  // The late worker finishes now, with no application left to resume its task on.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  std::printf("leaving main\n");
  std::fflush(stdout);
  return 0;
}
