/*
 * Starts children by fork and execve, reaps them, and carries their observations back to the test
 * through a text file. A pid from spawn() has to reach waitFor() once, directly or through
 * Started::stop(), or the child stays a zombie. Setup errors after the fork show only as exit
 * status 126, and a failed execve as 127.
 */
#include "support/helper_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

namespace helper_test {

pid_t spawn(const std::vector<std::string>& argv, uid_t uid, const ChildStreams& streams) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The files are opened before the user changes, so the target user needs no rights to them or
  // their folder.
  const int in = streams.input >= 0 ? streams.input : ::open("/dev/null", O_RDONLY);
  const int out = ::open(streams.output.empty() ? "/dev/null" : streams.output.c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(streams.error.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (in < 0 || out < 0 || err < 0) ::_exit(126);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
  if (streams.passedSocket >= 0) {
    if (::dup2(streams.passedSocket, 3) < 0) ::_exit(126);
    environment.push_back("LISTEN_FDS=1");
    // The receiver compares LISTEN_PID with its own pid. It is therefore taken here in the child,
    // and execve keeps it.
    environment.push_back("LISTEN_PID=" + std::to_string(::getpid()));
  }
  if (uid != 0) {
    const gid_t gid = uid;
    // Groups go first and the user last: once the user is no longer root, the other two calls
    // would be refused.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
      ::_exit(126);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  ::execve(args[0], args.data(), env.data());
  ::_exit(127);
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Started::stop() {
  // kill() with 0 or -1 would signal a whole group of processes. Resetting pid below also makes a
  // second stop, such as the destructor's, do nothing.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  waitFor(pid);
  pid = -1;
}

bool waitForSocket() {
  for (int i = 0; i < 500; ++i) {
    struct stat status {};
    // lstat judges the entry itself, so a symbolic link to a socket does not count.
    if (::lstat(helperSocket, &status) == 0 && S_ISSOCK(status.st_mode)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

Findings::Findings(const std::string& path) : path_(path) { std::ofstream(path_, std::ios::trunc); }

void Findings::note(const std::string& key, const std::string& value) {
  // The temporary stream is flushed and closed at once, so the line survives a scenario that
  // leaves through _exit.
  std::ofstream(path_, std::ios::app) << key << '\t' << value << '\n';
}

std::vector<std::string> Findings::all(const std::string& path, const std::string& key) {
  std::vector<std::string> values;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    // The whole text before the first tab must equal the key, so "job" does not match "jobs";
    // later tabs stay in the value.
    if (tab != std::string::npos && line.compare(0, tab, key) == 0 && tab == key.size())
      values.push_back(line.substr(tab + 1));
  }
  return values;
}

std::string Findings::first(const std::string& path, const std::string& key) {
  auto values = all(path, key);
  return values.empty() ? std::string("(missing)") : values.front();
}

}  // namespace helper_test
