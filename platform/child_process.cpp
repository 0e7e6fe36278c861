#include "platform/child_process.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/prctl.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "common/sanitizers.h"

#if DOVRIN_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

#ifndef P_PIDFD
#define P_PIDFD 3
#endif
#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace platform {

namespace {

using common::Error;

// A descriptor at 3 or above, close-on-exec: the child's dup2 onto 0, 1 and 2 can then never
// overwrite a source it still needs.
bool duplicateAbove2(int fd, UniqueFd& into) {
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return false;
  into = UniqueFd(copy);
  return true;
}

bool makePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  readEnd = UniqueFd(ends[0]);
  writeEnd = UniqueFd(ends[1]);
  // The pipes must sit above 2 as well (a parent started with a closed standard stream).
  for (UniqueFd* end : {&readEnd, &writeEnd}) {
    if (end->get() >= 3) continue;
    UniqueFd moved;
    if (!duplicateAbove2(end->get(), moved)) return false;
    *end = std::move(moved);
  }
  return true;
}

struct ChildSetup {
  int input, output, error, executable, report;
  char* const* argv;
  char* const* envp;
  bool ownProcessGroup;
  bool endWithParent;
  pid_t parent;
};

// The kernel's sigaction layout, for the raw call below.
struct KernelSigaction {
  void* handler;
  unsigned long flags;
  void* restorer;
  uint64_t mask;
};

// The child, between clone and exec. It shares the parent's memory (CLONE_VM, the parent waits
// until the exec), so it allocates nothing and makes raw system calls only: no libc state, no
// sanitizer interceptor, no errno of the parent's thread is touched.
int becomeChild(void* argument) {
  const ChildSetup& setup = *static_cast<const ChildSetup*>(argument);
  const uint64_t none = 0;
  ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
  // An ignored SIGPIPE would survive the exec; a handled one is reset by the exec itself.
  KernelSigaction standard{reinterpret_cast<void*>(SIG_DFL), 0, nullptr, 0};
  ::syscall(SYS_rt_sigaction, SIGPIPE, &standard, nullptr, sizeof standard.mask);
  long rc = 0;
  if (setup.ownProcessGroup) rc = ::syscall(SYS_setpgid, 0, 0);
  if (rc >= 0 && setup.endWithParent) {
    rc = ::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    // A parent that ended before the signal was armed never sends it: then its child ends now.
    if (rc >= 0 && ::syscall(SYS_getppid) != setup.parent) ::syscall(SYS_exit_group, 127);
  }
  if (rc >= 0) rc = ::syscall(SYS_dup2, setup.input, 0);
  if (rc >= 0) rc = ::syscall(SYS_dup2, setup.output, 1);
  if (rc >= 0) rc = ::syscall(SYS_dup2, setup.error, 2);
  // Everything the parent had open above 2 (listening socket, callers' connections, exclusive
  // device claims) ends at the exec; the report pipe too, which tells the parent it happened.
  if (rc >= 0) rc = ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
  if (rc >= 0) rc = ::syscall(SYS_execveat, setup.executable, "", setup.argv, setup.envp, AT_EMPTY_PATH);
  // The raw call's failure is -1 with errno set in this thread's (shared) errno; take it at
  // once and hand it over through the pipe.
  const int err = errno;
  ::syscall(SYS_write, setup.report, &err, sizeof err);
  ::syscall(SYS_exit_group, 127);
  return 127;
}

}  // namespace

const std::vector<std::string>& fixedChildEnvironment() {
  static const std::vector<std::string> environment = {"PATH=/usr/bin:/bin:/usr/sbin:/sbin", "LANG=C", "LC_ALL=C"};
  return environment;
}

std::vector<std::string> currentEnvironment() {
  std::vector<std::string> out;
  for (char** v = environ; v != nullptr && *v != nullptr; ++v) out.emplace_back(*v);
  return out;
}

common::Result<Cancellation> Cancellation::make() {
  UniqueFd fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!fd.valid()) return Error::from_errno(errno, "making a cancellation");
  return Cancellation(std::move(fd));
}

void Cancellation::cancel() const {
  const uint64_t one = 1;
  ssize_t n;
  // Only a counter at its maximum refuses the write, and that counter is readable already.
  do n = ::write(fd_.get(), &one, sizeof one);
  while (n < 0 && errno == EINTR);
}

bool Cancellation::cancelled() const {
  struct pollfd p {fd_.get(), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

namespace {

bool readable(int fd) {
  struct pollfd p {fd, POLLIN, 0};
  return fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

common::Result<Child> launchHere(const ChildLaunch& launch);

// The one thread that starts children that end with this process: it lives as long as the
// process, so the parent-death signal armed in them fires only when the process ends. Started
// at the first such launch; each launch is handed to it and waited for. A process forked from
// this one has no such thread, whatever it inherited: it starts its own.
class LongLivedLauncher {
 public:
  static LongLivedLauncher& get() {
    // Never destroyed: a launch may come while static objects are being destroyed.
    static std::atomic<LongLivedLauncher*> current{nullptr};
    LongLivedLauncher* seen = current.load();
    while (seen == nullptr || seen->owner_ != ::getpid()) {
      auto* fresh = new LongLivedLauncher();
      if (current.compare_exchange_strong(seen, fresh)) {
        fresh->start();
        return *fresh;
      }
      delete fresh;  // another thread's is in place; not started, so nothing refers to it
    }
    return *seen;
  }

  common::Result<Child> launch(const ChildLaunch& launch) {
    std::packaged_task<common::Result<Child>()> task([&launch] { return launchHere(launch); });
    std::future<common::Result<Child>> result = task.get_future();
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return result.get();
  }

 private:
  void start() {
    std::thread([this] {
      for (;;) {
        std::packaged_task<common::Result<Child>()> task;
        {
          std::unique_lock lock(mutex_);
          wake_.wait(lock, [this] { return !queue_.empty(); });
          task = std::move(queue_.front());
          queue_.pop_front();
        }
        task();
      }
    }).detach();
  }

  const pid_t owner_ = ::getpid();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<common::Result<Child>()>> queue_;
};

}  // namespace

common::Result<Child> launchChild(const ChildLaunch& launch) {
  if (launch.endWithParent) return LongLivedLauncher::get().launch(launch);
  return launchHere(launch);
}

namespace {

common::Result<Child> launchHere(const ChildLaunch& launch) {
  if (launch.arguments.empty()) return Error("starting a child: no argument vector", common::ErrorKind::invalid_input);
  if (readable(launch.cancelFd))
    return Error("starting " + launch.arguments.front() + ": cancelled before it started", common::ErrorKind::interrupted);
  UniqueFd executable, input, output, error;
  if (!duplicateAbove2(launch.executable, executable))
    return Error::from_errno(errno, "starting a child: duplicating its executable's descriptor");
  UniqueFd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!devNull.valid() || !duplicateAbove2(devNull.get(), input))
    return Error::from_errno(errno, "starting a child: opening /dev/null");

  Child child;
  if (launch.output) {
    if (!duplicateAbove2(*launch.output, output) || !duplicateAbove2(output.get(), error))
      return Error::from_errno(errno, "starting a child: duplicating its output descriptor");
  } else if (!makePipe(child.outputPipe, output) || !makePipe(child.errorPipe, error)) {
    return Error::from_errno(errno, "starting a child: making its output pipes");
  }
  UniqueFd reportRead, reportWrite;
  if (!makePipe(reportRead, reportWrite)) return Error::from_errno(errno, "starting a child: making its report pipe");

  // Built before the clone: the child allocates nothing.
  std::vector<char*> argv, envp;
  for (const std::string& a : launch.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& v : launch.environment) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);

  // Like posix_spawn: the child borrows the parent's memory until it has exec'd (CLONE_VM with
  // CLONE_VFORK), so nothing of a large parent is copied; CLONE_PIDFD gives the pidfd with it.
  constexpr size_t stackBytes = 256 * 1024;
  void* stack = ::mmap(nullptr, stackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return Error::from_errno(errno, "starting a child: its stack");
  ChildSetup setup{input.get(),  output.get(),           error.get(),           executable.get(), reportWrite.get(),
                   argv.data(),  envp.data(),            launch.ownProcessGroup, launch.endWithParent, ::getpid()};
  int pidfd = -1;
  const int pid = ::clone(becomeChild, static_cast<char*>(stack) + stackBytes,
                          CLONE_VM | CLONE_VFORK | CLONE_PIDFD | SIGCHLD, &setup, &pidfd);
  const int cloneErrno = errno;
#if DOVRIN_ADDRESS_SANITIZER
  // The child's instrumented frames marked this stack's shadow as stack redzones, and the exec
  // left them so: clear them, or a later mapping at this address is taken for a stack overflow.
  ASAN_UNPOISON_MEMORY_REGION(stack, stackBytes);
#endif
  ::munmap(stack, stackBytes);
  if (pid < 0) return Error::from_errno(cloneErrno, "starting a child: clone");

  child.pid = static_cast<pid_t>(pid);
  child.pidfd = UniqueFd(pidfd);
  ::fcntl(pidfd, F_SETFD, FD_CLOEXEC);
  reportWrite.reset();
  output.reset();
  error.reset();
  int childErrno = 0;
  ssize_t n;
  do n = ::read(reportRead.get(), &childErrno, sizeof childErrno);
  while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(sizeof childErrno)) {
    // The exec failed: the child exits at once; it is reaped here, since no one else knows it.
    (void)reapChild(pidfd);
    return Error::from_errno(childErrno, "starting " + launch.arguments.front());
  }
  return child;
}

}  // namespace

common::Result<ChildExit> reapChild(int pidfd) {
  siginfo_t info{};
  int rc;
  do rc = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), &info, WEXITED);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) return Error::from_errno(errno, "reaping a child");
  ChildExit exit;
  if (info.si_code == CLD_EXITED) {
    exit.code = info.si_status;
  } else {
    exit.signalled = true;
    exit.signal = info.si_status;
  }
  return exit;
}

bool childEnded(int pidfd) {
  struct pollfd p {pidfd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

common::Status signalChild(int pidfd, int signal) {
  if (::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) != 0)
    return Error::from_errno(errno, std::string("sending ") + ::sigabbrev_np(signal) + " to a child");
  return {};
}

common::Status signalChildGroup(const Child& child, int signal) {
  if (child.pid <= 1) return Error("signalling a child's group: no child", common::ErrorKind::invalid_input);
  if (::kill(-child.pid, signal) != 0 && errno != ESRCH)
    return Error::from_errno(errno, std::string("sending ") + ::sigabbrev_np(signal) + " to a child's group");
  return {};
}

CapturedOutput drainChild(int outputPipe, int errorPipe, int pidfd, size_t capBytes,
                          std::optional<std::chrono::steady_clock::time_point> deadline, bool stopAtCap) {
  return drainChild(outputPipe, errorPipe, pidfd, CaptureCaps{capBytes, capBytes}, deadline, stopAtCap);
}

CapturedOutput drainChild(int outputPipe, int errorPipe, int pidfd, CaptureCaps caps,
                          std::optional<std::chrono::steady_clock::time_point> deadline, bool stopAtCap) {
  DrainOptions options;
  options.caps = caps;
  options.deadline = deadline;
  options.stopAtCap = stopAtCap;
  options.stopSignal = SIGKILL;
  return drainChild(outputPipe, errorPipe, pidfd, options);
}

CapturedOutput drainChild(int outputPipe, int errorPipe, int pidfd, const DrainOptions& options) {
  using Clock = std::chrono::steady_clock;
  CapturedOutput captured;
  bool ended = false;
  bool watchCancel = options.cancelFd >= 0;
  std::optional<Clock::time_point> killAt;  // when SIGKILL follows the stop signal
  // The stop, once: the stop signal now, SIGKILL at once or after the grace.
  auto stop = [&] {
    if (captured.stopSent || ended) return;
    captured.stopSent = true;
    (void)signalChild(pidfd, options.stopSignal);
    if (options.stopSignal == SIGKILL) captured.killSent = true;
    else killAt = Clock::now() + options.killAfter;
  };
  struct Stream {
    int fd;
    std::string* text;
    bool* truncated;
    bool open;
    size_t cap;
    size_t taken = 0;
    const std::function<void(std::string_view)>* consumer = nullptr;
  } streams[2] = {{outputPipe, &captured.output, &captured.outputTruncated, outputPipe >= 0, options.caps.outputBytes},
                  {errorPipe, &captured.error, &captured.errorTruncated, errorPipe >= 0, options.caps.errorBytes}};
  if (options.onOutput) streams[0].consumer = &options.onOutput;
  char buffer[65536];
  // `reads` bounds a pass: after the end a grandchild may go on writing for ever.
  auto readSome = [&](Stream& s, int reads) {
    for (; reads > 0; --reads) {
      const ssize_t n = ::read(s.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // EAGAIN on the final non-blocking pass: what was written is read.
        if (n < 0 && errno != EAGAIN && captured.readErrno == 0) captured.readErrno = errno;
        if (n == 0 || errno != EAGAIN) s.open = false;
        return;
      }
      const size_t room = s.cap - s.taken;
      const size_t kept = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
      if (kept > 0) {
        if (s.consumer != nullptr) (*s.consumer)(std::string_view(buffer, kept));
        else s.text->append(buffer, kept);
        s.taken += kept;
      }
      if (kept < static_cast<size_t>(n)) {
        *s.truncated = true;
        if (options.stopAtCap) stop();
      }
    }
  };
  if (readable(options.cancelFd)) {
    captured.cancelled = true;
    watchCancel = false;
    stop();
  }
  while (!ended && (streams[0].open || streams[1].open || !childEnded(pidfd))) {
    struct pollfd fds[4];
    nfds_t count = 0;
    int which[2] = {-1, -1};
    for (int i = 0; i < 2; ++i)
      if (streams[i].open) {
        which[i] = static_cast<int>(count);
        fds[count++] = {streams[i].fd, POLLIN, 0};
      }
    const nfds_t pidIndex = count;
    fds[count++] = {pidfd, POLLIN, 0};
    const nfds_t cancelIndex = count;
    if (watchCancel) fds[count++] = {options.cancelFd, POLLIN, 0};
    std::optional<Clock::time_point> wake;
    if (options.deadline && !captured.stopSent) wake = options.deadline;
    if (killAt && !captured.killSent) wake = *killAt;
    int timeout = -1;
    if (wake) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*wake - Clock::now());
      timeout = left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
    }
    const int ready = ::poll(fds, count, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      captured.waitErrno = errno;
      break;
    }
    if (ready == 0) {
      if (!captured.stopSent) {
        captured.timedOut = true;
        stop();
      } else if (killAt && !captured.killSent && Clock::now() >= *killAt) {
        (void)signalChild(pidfd, SIGKILL);
        captured.killSent = true;
      }
      continue;
    }
    for (int i = 0; i < 2; ++i)
      if (which[i] >= 0 && fds[which[i]].revents != 0) readSome(streams[i], 1);
    if (watchCancel && fds[cancelIndex].revents != 0) {
      watchCancel = false;
      captured.cancelled = true;
      stop();
    }
    if (fds[pidIndex].revents != 0) ended = true;
  }
  // The child has ended: take what is left without waiting for writers it may have left behind.
  for (Stream& s : streams) {
    if (!s.open) continue;
    const int flags = ::fcntl(s.fd, F_GETFL);
    ::fcntl(s.fd, F_SETFL, flags | O_NONBLOCK);
    readSome(s, 64);
  }
  return captured;
}

}  // namespace platform
