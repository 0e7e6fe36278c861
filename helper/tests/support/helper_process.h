// The real helper program and its probe run as processes by the tests that start them: children
// with an exact environment and user, standard streams in files or a pipe, waited for, and the
// helper's socket at its fixed path.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace helper_test {

inline constexpr const char* helperSocket = "/run/dovrin/privileged-helper.sock";

struct ChildStreams {
  int input = -1;               // descriptor for standard input; /dev/null when -1
  std::string output;           // file for standard output (created anew); /dev/null when empty
  std::string error = "/dev/null";  // file standard error is appended to
  int passedSocket = -1;        // passed at descriptor 3 with LISTEN_FDS/LISTEN_PID, the systemd way
};

// Starts `argv` with an environment of PATH only, as `uid` (and its group) unless it is 0.
pid_t spawn(const std::vector<std::string>& argv, uid_t uid, const ChildStreams& streams);

// Waits for the child: its exit status, or 128 + the signal that ended it; -1 on failure.
int waitFor(pid_t pid);

// A process stopped (SIGTERM) and waited for on every way out of a scenario.
struct Started {
  pid_t pid = -1;
  ~Started() { stop(); }
  void stop();
};

// Whether the helper's socket appeared within five seconds.
bool waitForSocket();

// Lines "key<TAB>value" written by a scenario child, read back by the test.
class Findings {
 public:
  explicit Findings(const std::string& path);
  void note(const std::string& key, const std::string& value);
  // Every value of `key` in file order; the first, or "(missing)".
  static std::vector<std::string> all(const std::string& path, const std::string& key);
  static std::string first(const std::string& path, const std::string& key);

 private:
  std::string path_;
};

}  // namespace helper_test
