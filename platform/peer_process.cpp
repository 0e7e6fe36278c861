#include "platform/peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

using common::Error;
using common::Result;

std::string procPath(int32_t processId, const char* entry) {
  return "/proc/" + std::to_string(processId) + "/" + entry;
}

class LinuxPeerProcesses final : public PeerProcesses {
 public:
  Result<PeerCredentials> credentials(int socketFd) override {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
      return Error::from_errno(errno, "reading the peer's credentials");
    if (peer.pid <= 0) return Error("the peer has no process id", common::ErrorKind::invalid_input);
    return PeerCredentials{peer.uid, peer.pid};
  }

  Result<UniqueFd> pin(int32_t processId) override {
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0);
    if (fd < 0) return Error::from_errno(errno, "pinning process " + std::to_string(processId));
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return UniqueFd(static_cast<int>(fd));
  }

  Result<std::string> executablePath(int32_t processId) override {
    const std::string link = procPath(processId, "exe");
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n < 0) return Error::from_errno(errno, "reading " + link);
    // A path that fills the buffer may have been cut: refuse it rather than compare a prefix.
    if (n < 1 || static_cast<size_t>(n) >= target.size())
      return Error(link + " does not name a path", common::ErrorKind::invalid_data);
    target.resize(static_cast<size_t>(n));
    return target;
  }

  Result<UniqueFd> openExecutable(int32_t processId) override {
    const std::string link = procPath(processId, "exe");
    UniqueFd fd(::open(link.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) return Error::from_errno(errno, "opening " + link);
    return fd;
  }

  bool alive(int pidfd) override {
    struct pollfd p {pidfd, POLLIN, 0};
    for (;;) {
      const int n = ::poll(&p, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      return n == 0;
    }
  }

  Result<ProcessImage> image(int32_t processId) override {
    const std::string exe = procPath(processId, "exe");
    struct stat running {};
    if (::stat(exe.c_str(), &running) != 0) return Error::from_errno(errno, "looking at " + exe);
    const std::string statPath = procPath(processId, "stat");
    UniqueFd fd(::open(statPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return Error::from_errno(errno, "opening " + statPath);
    // The line is well under a page: the command name is at most 64 bytes.
    std::string text(4096, '\0');
    ssize_t n;
    do {
      n = ::read(fd.get(), text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Error::from_errno(errno, "reading " + statPath);
    text.resize(static_cast<size_t>(n));
    const uint64_t started = TRY_CTX(start_time_of_stat(text), "reading " + statPath);
    return ProcessImage{static_cast<uint64_t>(running.st_dev), static_cast<uint64_t>(running.st_ino), started};
  }
};

}  // namespace

Result<PeerCredentials> TestPeerProcesses::credentials(int) { return peer; }

Result<UniqueFd> TestPeerProcesses::pin(int32_t) {
  UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Error::from_errno(errno, "opening /dev/null");
  return fd;
}

Result<std::string> TestPeerProcesses::executablePath(int32_t) { return executablePathText; }

Result<UniqueFd> TestPeerProcesses::openExecutable(int32_t) {
  UniqueFd fd(::open(executableFile.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + executableFile);
  return fd;
}

bool TestPeerProcesses::alive(int) { return isAlive; }

Result<ProcessImage> TestPeerProcesses::image(int32_t) {
  struct stat file {};
  if (::stat(executableFile.c_str(), &file) != 0) return Error::from_errno(errno, "looking at " + executableFile);
  return ProcessImage{static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino), startTime};
}

Result<uint64_t> start_time_of_stat(std::string_view stat) {
  const size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return Error("no command name in the stat line", common::ErrorKind::invalid_data);
  // After ") " come the fields from the third (the state) on: the start time is the 20th of them.
  size_t at = close + 1;
  for (int field = 3; field <= 22; ++field) {
    while (at < stat.size() && stat[at] == ' ') ++at;
    const size_t start = at;
    while (at < stat.size() && stat[at] != ' ' && stat[at] != '\n') ++at;
    if (at == start) return Error("the stat line ends early", common::ErrorKind::invalid_data);
    if (field != 22) continue;
    uint64_t value = 0;
    for (size_t k = start; k < at; ++k) {
      const char c = stat[k];
      if (c < '0' || c > '9' || __builtin_mul_overflow(value, 10, &value) ||
          __builtin_add_overflow(value, static_cast<uint64_t>(c - '0'), &value))
        return Error("the start time is not a number", common::ErrorKind::invalid_data);
    }
    return value;
  }
  return Error("the stat line ends early", common::ErrorKind::invalid_data);
}

PeerProcesses& linux_peer_processes() {
  static LinuxPeerProcesses instance;
  return instance;
}

}  // namespace platform
