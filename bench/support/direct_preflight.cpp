/*
 * Times one child process from before its pipes are made until it has been reaped, so that setup,
 * start, output and exit all count in the figure. What the child prints is read and dropped.
 */
#include "support/direct_preflight.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace bench_support {

double direct_preflight_ms(const std::string& engine, const std::string& identity) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int out[2], err[2];
  // Close-on-exec keeps these descriptors out of the child; the copies that the dup2 actions make
  // at 1 and 2 stay open across the exec.
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  const char* argv[] = {engine.c_str(), "physical-device-preflight", identity.c_str(), "--format", "json", nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, engine.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  char buffer[65536];
  // A read reports the end only once no write end is left open, so the parent's own have to be
  // closed before this loop.
  for (int fd : {out[0], err[0]}) {
    while (spawned == 0 && ::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
  }
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace bench_support
