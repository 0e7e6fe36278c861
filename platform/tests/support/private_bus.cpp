#include "support/private_bus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace platform_test {

namespace {
constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
}

bool PrivateBus::installed() { return ::access(kDaemon, X_OK) == 0; }

PrivateBus::PrivateBus(const std::filesystem::path& folder) : address_("unix:path=" + (folder / "bus").string()) {
  if (!installed()) return;
  daemon_ = ::fork();
  if (daemon_ == 0) {
    const std::string listen = "--address=" + address_;
    ::execl(kDaemon, "dbus-daemon", "--session", "--nofork", "--nopidfile", listen.c_str(), nullptr);
    ::_exit(127);
  }
  for (int i = 0; i < 200 && !std::filesystem::exists(folder / "bus"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  started_ = std::filesystem::exists(folder / "bus");
}

PrivateBus::~PrivateBus() {
  if (daemon_ > 0) {
    ::kill(daemon_, SIGTERM);
    ::waitpid(daemon_, nullptr, 0);
  }
}

}  // namespace platform_test
