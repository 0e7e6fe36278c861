// Child processes started the one safe way: from a descriptor that was opened (and hashed) by
// the caller, with an explicit argument vector and no shell, a fixed environment, standard input
// from /dev/null, standard output and error to a given descriptor or to two pipes, and no other
// descriptor of the parent surviving the exec. The child comes with a pidfd from its creation on
// (clone3 with CLONE_PIDFD), so every later signal names this one process, never a pid that may
// have been reused.
//
// Reaping is the caller's: exactly one owner waits on the pidfd (`reap`). Nothing here installs a
// SIGCHLD handler or waits for "any child".
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/unique_fd.h"

namespace platform {

// The environment of every child the helper starts: exactly these three variables, so that the
// engine's English messages (which failure classification matches) never depend on the caller.
const std::vector<std::string>& fixedChildEnvironment();
// This process's own environment, for a child that must see what its caller sees (the engine's
// frame validator runs).
std::vector<std::string> currentEnvironment();

struct ChildLaunch {
  int executable = -1;                 // borrowed; an open descriptor of the program file
  std::vector<std::string> arguments;  // argv, argv[0] first
  std::vector<std::string> environment = fixedChildEnvironment();
  // Standard output and error both go to this descriptor (borrowed) when it is given; else to
  // two fresh pipes, handed back in the Child for the caller to drain.
  std::optional<int> output;
  // A Cancellation's descriptor (borrowed), or -1: once it is cancelled no child is started.
  int cancelFd = -1;
  // The child is killed (SIGKILL) when this process ends, however it ends: a helper or an
  // engine killed outside its service manager leaves no child running. The kernel sends the
  // signal when the *thread* that started the child ends, so such children are started from
  // one thread of this module's that lives as long as the process; the child checks after
  // arming the signal that this process is still its parent, and ends at once if not.
  bool endWithParent = false;
  // The child leads a process group of its own, so that what it starts in turn can be ended
  // with it (signalChildGroup) even when the child has already exited.
  bool ownProcessGroup = false;
};

// A cancellation that a drain polls beside the child's pidfd and pipes: an eventfd that becomes
// readable, for good, when `cancel` is called (from any thread, any number of times). Never read
// here, so every drain and launch that polls it sees it.
class Cancellation {
 public:
  // Fails when no eventfd can be made.
  static common::Result<Cancellation> make();
  void cancel() const;
  bool cancelled() const;
  int fd() const { return fd_.get(); }

 private:
  explicit Cancellation(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

struct Child {
  pid_t pid = 0;
  UniqueFd pidfd;       // readable once the child has ended; signals go through it
  UniqueFd outputPipe;  // read ends, only without ChildLaunch::output
  UniqueFd errorPipe;
};

// Starts the child. Fails without a child when the descriptors, the clone or the exec fail (the
// exec's own errno is passed back from the child through a close-on-exec pipe), and with
// ErrorKind::interrupted when the launch's cancellation was already given.
common::Result<Child> launchChild(const ChildLaunch& launch);

// How a child ended.
struct ChildExit {
  bool signalled = false;
  int code = 0;    // the exit status when not signalled
  int signal = 0;  // the signal that ended it when signalled
  // The process machinery's single figure: the exit status, or the number of the signal.
  int terminationStatus() const { return signalled ? signal : code; }
  bool succeeded() const { return !signalled && code == 0; }
};

// Waits for the child behind `pidfd` to end and reaps it (waitid P_PIDFD). Only the owner of
// the child calls it, once.
common::Result<ChildExit> reapChild(int pidfd);

// Whether the child behind `pidfd` has ended (the pidfd is readable); does not reap.
bool childEnded(int pidfd);

// Sends `signal` to the process behind `pidfd`. After the child was reaped this fails with
// ESRCH and reaches no other process, whatever holds its old pid now.
common::Status signalChild(int pidfd, int signal);

// Sends `signal` to every process left in the process group of a child started with
// ChildLaunch::ownProcessGroup. Call it before the child is reaped: until then the child, a
// zombie at worst, holds its pid, so the group's number can be no one else's. Succeeds when
// nothing is left in the group.
common::Status signalChildGroup(const Child& child, int signal);

// What a captured run printed: each stream up to its cap, the rest read and dropped so that
// the child never blocks on a full pipe.
struct CapturedOutput {
  std::string output;  // empty when a consumer took standard output
  std::string error;
  bool outputTruncated = false;
  bool errorTruncated = false;
  bool timedOut = false;   // the deadline passed and the child was stopped
  bool cancelled = false;  // the cancellation was given while the child ran
  bool stopSent = false;   // the stop signal went to the child (deadline, cancellation or cap)
  bool killSent = false;   // SIGKILL went to the child
  // A failed wait (poll of the pidfd) or read, as errno; the drain stopped there and the child
  // may still run.
  int waitErrno = 0;
  int readErrno = 0;
};

// How much of each stream a drain keeps.
struct CaptureCaps {
  size_t outputBytes = 0;
  size_t errorBytes = 0;
};

// How a drain runs and ends its child.
struct DrainOptions {
  CaptureCaps caps;
  // The child is stopped when this passes, when `cancelFd` (a Cancellation's) becomes readable,
  // and with `stopAtCap` as soon as either stream passes its cap (a caller that refuses such
  // output anyway need not wait for the rest).
  std::optional<std::chrono::steady_clock::time_point> deadline;
  int cancelFd = -1;
  bool stopAtCap = false;
  // How it is stopped, always through its pidfd: `stopSignal`, and when that is SIGTERM and the
  // child is still alive `killAfter` later, SIGKILL (a child that ignores SIGTERM is ended all
  // the same).
  int stopSignal = SIGKILL;
  std::chrono::milliseconds killAfter{10'000};
  // When set, standard output goes to it as it arrives (up to its cap; the rest is read and
  // dropped) instead of into CapturedOutput::output.
  std::function<void(std::string_view)> onOutput;
};

// Drains both pipes of a child started without ChildLaunch::output (`outputPipe`, `errorPipe`;
// -1 for none) until its pidfd shows it ended (what is still in the pipes then is read; a
// grandchild holding a pipe open cannot keep this waiting). Past a stream's cap the drain goes
// on reading and dropping, so that a child never blocks on a full pipe. Does not reap: whoever
// owns the child does.
CapturedOutput drainChild(int outputPipe, int errorPipe, int pidfd, const DrainOptions& options);

// The helper's form: both streams capped at `capBytes` (or each at its own cap); at the
// deadline, and with `stopAtCap` past a cap, SIGKILL at once.
CapturedOutput drainChild(int outputPipe, int errorPipe, int pidfd, size_t capBytes,
                          std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
                          bool stopAtCap = false);
CapturedOutput drainChild(int outputPipe, int errorPipe, int pidfd, CaptureCaps caps,
                          std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
                          bool stopAtCap = false);
inline CapturedOutput drainChild(const Child& child, size_t capBytes,
                                 std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
                                 bool stopAtCap = false) {
  return drainChild(child.outputPipe.get(), child.errorPipe.get(), child.pidfd.get(), capBytes, deadline,
                    stopAtCap);
}

}  // namespace platform
