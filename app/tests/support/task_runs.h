// Running one of the application's tasks to its end from a test: the event loop is served until
// the task ends; the deadline only ends a hang (a busy machine running the sanitizers is slow).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include "app/base/core/task.h"

namespace app_test {

// Serves the event loop until `done` holds; false only when two minutes pass first.
inline bool serveUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 120'000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

template <typename T>
app::Task<void> storeResult(app::Task<T> task, std::optional<T>& out) {
  out = co_await std::move(task);
}

// Starts `task` with `receiver` and returns its result once it completed.
template <typename T>
T runToEnd(QObject& receiver, app::Scheduler& scheduler, app::Task<T> task) {
  std::optional<T> out;
  const app::TaskHandle handle = app::start(&receiver, scheduler, storeResult(std::move(task), out));
  QElapsedTimer clock;
  clock.start();
  while (!handle.finished() && clock.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(handle.finished()) << "the task did not end within 120 s";
  EXPECT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
  return std::move(out.value());
}

}  // namespace app_test
