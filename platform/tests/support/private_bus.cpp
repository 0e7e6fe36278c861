#include "support/private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace platform_test {

namespace {
constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
// How long the daemon may take to come up on a loaded machine.
constexpr auto kStartLimit = std::chrono::seconds(30);
}  // namespace

bool PrivateBus::installed() { return ::access(kDaemon, X_OK) == 0; }

PrivateBus::PrivateBus(const std::filesystem::path& folder) : address_("unix:path=" + (folder / "bus").string()) {
  if (!installed()) return;
  // The daemon prints its address once it listens: its socket file alone appears at bind, a
  // moment before connections are accepted, and a client that connects then is refused.
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return;
  const std::string listen = "--address=" + address_;
  const std::string print = "--print-address=" + std::to_string(ready[1]);
  daemon_ = ::fork();
  if (daemon_ == 0) {
    ::fcntl(ready[1], F_SETFD, 0);
    ::execl(kDaemon, "dbus-daemon", "--session", "--nofork", "--nopidfile", listen.c_str(), print.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(ready[1]);
  if (daemon_ > 0) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    std::string printed;
    while (printed.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd wait{ready[0], POLLIN, 0};
      if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
      char bytes[256];
      const ssize_t got = ::read(ready[0], bytes, sizeof bytes);
      if (got <= 0) break;  // the daemon ended without an address
      printed.append(bytes, static_cast<size_t>(got));
    }
    started_ = printed.find('\n') != std::string::npos;
  }
  ::close(ready[0]);
}

PrivateBus::~PrivateBus() {
  if (daemon_ > 0) {
    ::kill(daemon_, SIGTERM);
    ::waitpid(daemon_, nullptr, 0);
  }
}

}  // namespace platform_test
