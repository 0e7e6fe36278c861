/*
 * Starts the engine as a child process and polls a predicate until it is true or the child ends.
 * kill_moments makes such predicates, each with a label, from file names and from random delays;
 * time_of can measure an uninterrupted run to give the span for those delays. After the kill,
 * temporaries_in walks the folder for what was left behind.
 */
#include "support/interrupted_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <thread>
#include "build_paths.h"

extern char** environ;

namespace test_support {

namespace {

namespace fs = std::filesystem;

// Every name below `folder`, relative to it; entries that vanish while listed are skipped.
std::vector<std::string> names_below(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    out.push_back(fs::relative(it->path(), folder, error).string());
  return out;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void run_and_kill(const std::vector<std::string>& args, const std::function<bool()>& now) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // argv needs writable char pointers, so owned and bin hold copies that live past the spawn.
  std::vector<std::string> owned = args;
  std::string bin = DOVRIN_BINARY;
  std::vector<char*> argv = {bin.data()};
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return;
  // waitpid with WNOHANG gives 0 while the child runs; the call that finds it ended also reaps it,
  // so nothing is left to kill.
  while (::waitpid(pid, nullptr, WNOHANG) == 0) {
    if (now()) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      // The blocking wait has reaped the child, so it can write nothing more once the caller looks
      // at the folder.
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

std::chrono::microseconds time_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

std::vector<std::pair<std::string, std::function<bool()>>> kill_moments(const std::string& folder,
                                                                      const std::vector<std::string>& appearances,
                                                                      std::chrono::microseconds whole, int random_count) {
  std::vector<std::pair<std::string, std::function<bool()>>> out;
  for (const std::string& name : appearances)
    out.emplace_back("when " + name + " appears", [folder, name] {
      // A prefix match: "clip" is also met by "clip.partial-1". A file already there makes this
      // true at the first poll.
      for (const std::string& entry : names_below(folder))
        if (base_name(entry).rfind(name, 0) == 0) return true;
      return false;
    });
  std::mt19937 random(22);
  for (int k = 0; k < random_count; ++k) {
    // The + 1 lets the delay reach the whole length and avoids a modulo by zero when whole is 0.
    const auto delay =
        std::chrono::microseconds(static_cast<int64_t>(random() % static_cast<uint64_t>(whole.count() + 1)));
    out.emplace_back("after " + std::to_string(delay.count()) + " us",
                     [delay, start = std::chrono::steady_clock::time_point()]() mutable {
                       // The clock starts at the first poll, not when the list is built. The start
                       // stays in the closure, so an entry times one run only.
                       if (start == std::chrono::steady_clock::time_point()) start = std::chrono::steady_clock::now();
                       return std::chrono::steady_clock::now() - start >= delay;
                     });
  }
  return out;
}

std::vector<std::string> temporaries_in(const std::string& folder) {
  std::vector<std::string> out;
  for (const std::string& name : names_below(folder))
    if (base_name(name).find(".partial-") != std::string::npos) out.push_back(name);
  // Directory order is unspecified; sorting gives a stable list to compare.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace test_support
