#include "platform/peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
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

PeerProcesses& linux_peer_processes() {
  static LinuxPeerProcesses instance;
  return instance;
}

}  // namespace platform
