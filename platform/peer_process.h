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
#include <string_view>

#include "common/result.h"
#include "platform/unique_fd.h"

namespace platform {

// What a process runs, read from /proc: the file behind /proc/<pid>/exe (its device and inode)
// and the process's start time. An execve changes the first and keeps the second; a process id
// reused by a newcomer changes the second.
struct ProcessImage {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t startTime = 0;  // clock ticks after boot, field 22 of /proc/<pid>/stat
  bool operator==(const ProcessImage&) const = default;
};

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
  // The executable the process runs now and when it started.
  virtual common::Result<ProcessImage> image(int32_t processId) = 0;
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
  uint64_t startTime = 1;  // the start time every peer shows


  common::Result<PeerCredentials> credentials(int socketFd) override;
  common::Result<UniqueFd> pin(int32_t processId) override;
  common::Result<std::string> executablePath(int32_t processId) override;
  common::Result<UniqueFd> openExecutable(int32_t processId) override;
  bool alive(int pidfd) override;
  // The device and inode of `executableFile`, with `startTime`.
  common::Result<ProcessImage> image(int32_t processId) override;
};

// Field 22 (the start time) of a /proc/<pid>/stat line; the command name in parentheses may
// hold any bytes, so the fields are counted from its last ")".
common::Result<uint64_t> start_time_of_stat(std::string_view stat);

}  // namespace platform
