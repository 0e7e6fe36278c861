// The battery check against UPower's mock (python3-dbusmock) on a private bus of our own.
#include "platform/power_source.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/private_bus.h"
#include "support/scratch_dir.h"

namespace {
namespace power_source_cases {

constexpr const char* kPython = "/usr/bin/python3";

// In a child: sends its output to /dev/null (the mock and busctl talk a lot).
void quiet() {
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
}

bool dbusmockInstalled() {
  const pid_t child = fork();
  if (child == 0) {
    execl(kPython, "python3", "-c", "import dbusmock", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class UPowerBus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform_test::PrivateBus::installed()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup)";
    if (access(kPython, X_OK) != 0 || !dbusmockInstalled()) {
      GTEST_SKIP() << "python3-dbusmock is not installed (scripts/setup)";
    }
    bus_ = std::make_unique<platform_test::PrivateBus>(dir_.path());
    ASSERT_TRUE(bus_->started());
    address_ = bus_->address();
  }

  void TearDown() override {
    stopMock();
    bus_.reset();
  }

  // Starts UPower's mock with `parameters` (JSON) and waits until it answers.
  void startMock(const std::string& parameters) {
    stopMock();
    mock_ = fork();
    if (mock_ == 0) {
      setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
      quiet();
      execl(kPython, "python3", "-m", "dbusmock", "--template", "upower", "-p", parameters.c_str(), nullptr);
      _exit(127);
    }
    // The mock takes a moment to claim its name; a probe property that exists in every
    // template tells when it is there.
    for (int i = 0; i < 300; ++i) {
      if (mockAnswers()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << "UPower's mock did not come up";
  }

  bool mockAnswers() {
    const pid_t child = fork();
    if (child == 0) {
      setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
      quiet();
      execlp("busctl", "busctl", "--system", "--quiet", "get-property", "org.freedesktop.UPower",
             "/org/freedesktop/UPower", "org.freedesktop.UPower", "DaemonVersion", nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  void stopMock() {
    if (mock_ > 0) {
      kill(mock_, SIGTERM);
      waitpid(mock_, nullptr, 0);
      mock_ = -1;
    }
  }

  test_support::ScratchDir dir_;
  std::string address_;
  std::unique_ptr<platform_test::PrivateBus> bus_;
  pid_t mock_ = -1;
};

TEST_F(UPowerBus, ReadsOnBatteryAtEachRead) {
  const platform::UPowerPowerSource source(address_);
  startMock(R"({"OnBattery": false})");
  EXPECT_FALSE(source.isOnBattery());
  startMock(R"({"OnBattery": true})");
  EXPECT_TRUE(source.isOnBattery());
}

TEST_F(UPowerBus, NoServiceOrAnAnswerOfAnotherTypeReadsFalse) {
  const platform::UPowerPowerSource source(address_);
  EXPECT_FALSE(source.isOnBattery());  // nobody owns UPower's name yet
  startMock(R"({"OnBattery": "yes"})");
  EXPECT_FALSE(source.isOnBattery());
  EXPECT_FALSE(platform::UPowerPowerSource("unix:path=" + (dir_.path() / "no-bus").string()).isOnBattery());
  EXPECT_FALSE(platform::UPowerPowerSource("garbage address").isOnBattery());
}

}  // namespace power_source_cases
}  // namespace
