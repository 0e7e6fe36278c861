/*
 * Runs command-line tools in a child process and reads what they print. run_tool does the
 * spawning, the time limit and the exit check; icat_by_path calls it twice, first to list the
 * image with fls and then to fetch one file by the address found there. fls_entries parses the
 * same kind of listing but starts no process.
 */
#include "support/external_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

extern char** environ;

bool tool_available(const std::string& program) {
  const char* path = std::getenv("PATH");
  // With PATH unset, two standard folders are searched; empty elements of PATH are skipped.
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::optional<std::string> run_tool(const std::vector<std::string>& argv, bool with_stderr) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the tool, apart from the copies that dup2 makes as
  // its output streams.
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (with_stderr) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  std::vector<char*> args;
  // These pointers borrow from argv, which must hold at least the program name.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go, or read would never report the end of the output.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  // A tool that hangs on an image must not hang the test run: stop it after a minute. The
  // child is not yet reaped, so its pid cannot have been reused.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string out;
  char buf[65536];
  bool timed_out = false;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // Waits only for the time left, so signals and slow output cannot extend the minute; a timeout
    // loops back to the check above.
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Output past the limit is still read but dropped, so the tool does not block on a full pipe.
    if (out.size() < (16u << 20)) out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  // Reaps the child after a kill too, so no zombie remains.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timed_out || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Turns "r/r 5:", a tab and "DCIM/A.MOV" into "f /DCIM/A.MOV". Lines of other kinds are skipped,
// and repeated paths merge in the set.
std::set<std::string> fls_entries(const std::string& text) {
  std::set<std::string> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string kind = line.substr(0, 3);
    const std::string name = line.substr(tab + 1);
    if ((kind != "r/r" && kind != "d/d") || name.empty() || name[0] == '$' ||
        name.find("(Volume Label Entry)") != std::string::npos)
      continue;
    out.insert((kind == "d/d" ? "d /" : "f /") + name);
  }
  return out;
}

std::optional<std::string> icat_by_path(const std::string& image, const std::string& path) {
  auto listing = run_tool({"fls", "-r", "-p", image});
  if (!listing) return std::nullopt;
  std::istringstream lines(*listing);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    // Searching backward from the tab ignores colons inside the file name. The address lies
    // between this colon and the last space before it, so "r/r * 36:" gives "36".
    const size_t colon = line.rfind(':', tab);
    if (tab == std::string::npos || colon == std::string::npos || "/" + line.substr(tab + 1) != path) continue;
    const size_t number = line.find_last_of(' ', colon);
    return run_tool({"icat", image, line.substr(number + 1, colon - number - 1)});
  }
  return std::nullopt;
}
