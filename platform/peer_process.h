// What the helper learns about the process at the other end of a Unix stream socket: its
// credentials, a pidfd that pins it, its executable, and whether it still lives.
//
// A process id alone may be reused as soon as the process ends. The pidfd taken at acceptance
// names one process for good: a check reads /proc/<pid> and then asks the pidfd whether that
// process still runs; if it has ended, what was read may belong to a newcomer and is refused.
// Tests inject their own implementation through the constructors that take a PeerProcesses.
#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"
#include "platform/unique_fd.h"

namespace platform {

struct PeerCredentials {
  uint32_t userId = 0;    // effective user id at connect time
  int32_t processId = 0;  // the connecting process
};

class PeerProcesses {
 public:
  virtual ~PeerProcesses() = default;
  // SO_PEERCRED of a connected Unix socket.
  virtual common::Result<PeerCredentials> credentials(int socketFd) = 0;
  // pidfd_open of the process.
  virtual common::Result<UniqueFd> pin(int32_t processId) = 0;
  // The target of /proc/<pid>/exe, as the kernel writes it.
  virtual common::Result<std::string> executablePath(int32_t processId) = 0;
  // /proc/<pid>/exe opened for reading: the file the process runs, whatever its path now is.
  virtual common::Result<UniqueFd> openExecutable(int32_t processId) = 0;
  // Whether the pinned process still runs (its pidfd is not yet readable).
  virtual bool alive(int pidfd) = 0;
};

// The real thing, through /proc and the pidfd system calls. Stateless and thread-safe.
PeerProcesses& linux_peer_processes();

// For tests: every peer is the one described by the public fields, which may be changed between
// connections (under no call). The executable is opened from `executableFile`; pin gives a
// descriptor of /dev/null. Thread-safe for calls.
class TestPeerProcesses final : public PeerProcesses {
 public:
  PeerCredentials peer{1000, 4242};
  std::string executablePathText;  // what /proc/<pid>/exe would say
  std::string executableFile;      // the file opened as the executable
  bool isAlive = true;

  common::Result<PeerCredentials> credentials(int socketFd) override;
  common::Result<UniqueFd> pin(int32_t processId) override;
  common::Result<std::string> executablePath(int32_t processId) override;
  common::Result<UniqueFd> openExecutable(int32_t processId) override;
  bool alive(int pidfd) override;
};

}  // namespace platform
