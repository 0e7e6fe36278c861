// What the helper learns about the process at the other end of a Unix stream socket: its
// credentials, a pidfd that pins it, its executable, and whether it still lives.
//
// A process id alone may be reused as soon as the process ends. The pidfd taken at acceptance
// names one process for good: a check reads /proc/<pid> and then asks the pidfd whether that
// process still runs; if it has ended, what was read may belong to a newcomer and is refused.
// Tests inject their own implementation through the constructors that take a PeerProcesses.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
  bool operator==(const PeerCredentials&) const = default;
};

// What else decides whether a process runs only what it was started with: whether something
// traces it, whether it may be looked into, whether it sees the same files and users as the
// asking process, and what its start environment tells the dynamic loader.
struct ProcessSurroundings {
  int32_t tracerProcessId = 0;  // TracerPid of /proc/<pid>/status; 0 when untraced
  // The files of /proc/<pid> belong to the process's own user only while the process is
  // dumpable; the kernel gives them to root otherwise.
  bool dumpable = true;
  bool sameMountNamespace = true;  // as the asking process's
  bool sameUserNamespace = true;
  // The names in /proc/<pid>/environ that the dynamic loader reads (loaderVariable).
  std::vector<std::string> loaderVariables;
  // Whether that start environment has any entry: a process in the middle of an exec shows its
  // new program before its environment, which the kernel sets up later.
  bool environmentShown = true;
};

// One file a process has mapped, as /proc/<pid>/maps names it: the address range that names it
// in /proc/<pid>/map_files, the path the process saw, whether any of its mappings executes.
struct MappedFile {
  std::string range;  // "start-end", lower-case hexadecimal without leading zeros
  std::string path;   // may end in " (deleted)"
  bool executable = false;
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
  // The credentials the kernel gives with the bytes the peer `peer` writes on its socket
  // (SCM_CREDENTIALS of a socket with SO_PASSCRED).
  virtual PeerCredentials writer(const PeerCredentials& peer) = 0;
  // The process's tracer, dumpability, namespaces and loader variables; `userId` is its user.
  virtual common::Result<ProcessSurroundings> surroundings(int32_t processId, uint32_t userId) = 0;
  // Every file the process has mapped, once each (by device and inode), in address order.
  virtual common::Result<std::vector<MappedFile>> mappedFiles(int32_t processId) = 0;
  // The very file the process mapped, through /proc/<pid>/map_files: not its path, which may
  // name another file in the process's namespace than in the asking process's, or none.
  virtual common::Result<UniqueFd> openMapped(int32_t processId, const MappedFile& file) = 0;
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
  // What the kernel names as the writer of the peer's bytes: this very process, whose test
  // stands in for the peer; a child it forks writes as itself.
  PeerCredentials writerCredentials{static_cast<uint32_t>(::getuid()), static_cast<int32_t>(::getpid())};
  ProcessSurroundings surroundingsShown;
  std::vector<MappedFile> mapped;
  // The file openMapped opens for a range (a file bound over the path the process saw);
  // without one, the mapping's path.
  std::map<std::string, std::string> mappedContents;

  common::Result<PeerCredentials> credentials(int socketFd) override;
  common::Result<UniqueFd> pin(int32_t processId) override;
  common::Result<std::string> executablePath(int32_t processId) override;
  common::Result<UniqueFd> openExecutable(int32_t processId) override;
  bool alive(int pidfd) override;
  // The device and inode of `executableFile`, with `startTime`.
  common::Result<ProcessImage> image(int32_t processId) override;
  PeerCredentials writer(const PeerCredentials& peer) override;
  common::Result<ProcessSurroundings> surroundings(int32_t processId, uint32_t userId) override;
  common::Result<std::vector<MappedFile>> mappedFiles(int32_t processId) override;
  common::Result<UniqueFd> openMapped(int32_t processId, const MappedFile& file) override;
};

// Whether the dynamic loader reads an environment variable of this name: every "LD_" name
// (LD_PRELOAD, LD_LIBRARY_PATH, LD_AUDIT, LD_BIND_NOW, LD_DEBUG_OUTPUT …) and GLIBC_TUNABLES.
bool loaderVariable(std::string_view name);

// Feeds the bytes of a /proc/<pid>/environ in pieces of any size and collects the loader
// variables' names among its NUL-separated entries; holds at most one name's first bytes.
class LoaderVariableScan {
 public:
  void feed(std::string_view bytes);
  const std::vector<std::string>& found() const { return found_; }
  bool sawBytes() const { return sawBytes_; }

 private:
  void endName();
  std::string name_;
  bool inName_ = true;
  bool sawBytes_ = false;
  std::vector<std::string> found_;
};

// One line of /proc/<pid>/maps read into `file` (device and inode as "maj:min inode" into
// `identity`); false for an anonymous mapping or a line that is not one.
bool parseMapsLine(std::string_view line, MappedFile& file, std::string& identity);

// Field 22 (the start time) of a /proc/<pid>/stat line; the command name in parentheses may
// hold any bytes, so the fields are counted from its last ")".
common::Result<uint64_t> start_time_of_stat(std::string_view stat);

}  // namespace platform
