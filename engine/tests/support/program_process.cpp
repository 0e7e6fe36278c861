/*
 * Starts a child with posix_spawn, collects its output through two pipes and turns its end into
 * one status number. The parent closes its write ends, drains both pipes until end of file, and
 * only then waits for the child.
 */
#include "support/program_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

// Drains both pipes together so that a child filling one of them never blocks.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open_count = 2;
  char buf[4096];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int k = 0; k < 2; ++k) {
      // A hang-up can arrive with data still in the pipe, so it leads to a read as well; only a
      // read returning 0 or an error ends the stream.
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[k]->append(buf, static_cast<size_t>(n));
      } else {
        // poll skips negative descriptors, so a finished stream no longer wakes the loop.
        fds[k].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

// Failing to create the pipes returns the default status of -1. `args` is taken by value because
// argv needs writable strings that outlive the spawn.
ProgramRun run_program(const std::string& binary, std::vector<std::string> args, const char* stdout_path) {
  ProgramRun r;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return r;
  // posix_spawn rather than fork: copying the page tables of a sanitized test process costs
  // more than the program's whole run.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdout_path)
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path, O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::vector<char*> argv;
  std::string bin = binary;
  argv.push_back(bin.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, drain would never see end of file.
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    r.status = 127;
    return r;
  }
  drain(out[0], err[0], r.out, r.err);
  close(out[0]);
  close(err[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  // Death by signal 9 gives 137. A program that itself exits with 127 looks the same as a failed
  // spawn.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

}  // namespace test_support
