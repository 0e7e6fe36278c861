// What the device-pass benchmarks share: timing, warm images, child processes timed with their
// peak resident size, read-only loop devices and the core count the run was given (taskset).
// The images themselves come from write_pattern_file (pattern_file.h).
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace bench_support {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Cores this process may run on (what taskset left it).
inline int available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set);
}

// Reads the whole file or device once, so that the next measurement finds it in the cache.
inline void warm(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::vector<char> block(8 << 20);
  while (::read(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

struct ChildRun {
  int status = -1;            // exit status, -1 when it did not exit normally
  double seconds = 0;
  uint64_t peak_resident_bytes = 0;
  std::string out;
};

// Runs a program with an argument vector, standard output captured, standard error passed on.
inline ChildRun run(const std::vector<std::string>& args) {
  ChildRun result;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<std::string> owned = args;
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  char buffer[4096];
  ssize_t n = 0;
  while (rc == 0 && (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  if (rc != 0) return result;
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  result.seconds = seconds_since(start);
  result.peak_resident_bytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// `openssl dgst -sha256` of the file: the one-shot hash every device pass is measured against.
inline ChildRun openssl_sha256(const std::string& path) {
  return run({"/usr/bin/openssl", "dgst", "-sha256", path});
}

// A read-only loop device over the file, detached when this goes away. Needs root.
class LoopDevice {
 public:
  explicit LoopDevice(const std::string& image) {
    const ChildRun attached = run({"/usr/sbin/losetup", "--find", "--show", "--read-only", image});
    if (attached.status == 0 && !attached.out.empty()) path_ = attached.out.substr(0, attached.out.find('\n'));
  }
  ~LoopDevice() {
    if (!path_.empty()) run({"/usr/sbin/losetup", "--detach", path_});
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace bench_support
