#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <thread>

#include "support/stall_probe.h"

namespace app_test {
namespace {

TEST(StallProbe, SeesTheGuiThreadBlocked) {
  StallProbe probe;
  QTimer::singleShot(20, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
  QTimer::singleShot(400, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_GE(probe.longestGap(), std::chrono::milliseconds(300));
}

}  // namespace
}  // namespace app_test
