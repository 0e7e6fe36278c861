#include "platform/child_process.h"

#include <fcntl.h>
#include <linux/sched.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// In the child, between clone and exec: only async-signal-safe calls, nothing allocated.
[[noreturn]] void becomeChild(int input, int output, int error, int executable, char* const* argv,
                              char* const* envp, int report) {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  int err = 0;
  if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(error, 2) < 0) err = errno;
  // Everything the parent had open above 2 (listening socket, callers' connections, exclusive
  // device claims) ends at the exec; the report pipe too, which tells the parent it happened.
  if (err == 0 && ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) err = errno;
  if (err == 0) {
    ::syscall(SYS_execveat, executable, "", argv, envp, AT_EMPTY_PATH);
    err = errno;
  }
  ssize_t ignored = ::write(report, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

const std::vector<std::string>& fixedChildEnvironment() {
  static const std::vector<std::string> environment = {"PATH=/usr/bin:/bin:/usr/sbin:/sbin", "LANG=C", "LC_ALL=C"};
  return environment;
}

common::Result<Child> launchChild(const ChildLaunch& launch) {
  if (launch.arguments.empty()) return Error("starting a child: no argument vector", common::ErrorKind::invalid_input);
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

  int pidfd = -1;
  struct clone_args args {};
  args.flags = CLONE_PIDFD;
  args.pidfd = reinterpret_cast<uint64_t>(&pidfd);
  args.exit_signal = SIGCHLD;
  const long pid = ::syscall(SYS_clone3, &args, sizeof args);
  if (pid < 0) return Error::from_errno(errno, "starting a child: clone3");
  if (pid == 0)
    becomeChild(input.get(), output.get(), error.get(), executable.get(), argv.data(), envp.data(), reportWrite.get());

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
    (void)reapChild(child.pidfd.get());
    return Error::from_errno(childErrno, "starting " + launch.arguments.front());
  }
  return child;
}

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

CapturedOutput drainChild(const Child& child, size_t capBytes,
                          std::optional<std::chrono::steady_clock::time_point> deadline) {
  CapturedOutput captured;
  struct Stream {
    int fd;
    std::string* text;
    bool* truncated;
    bool open;
  } streams[2] = {{child.outputPipe.get(), &captured.output, &captured.outputTruncated, child.outputPipe.valid()},
                  {child.errorPipe.get(), &captured.error, &captured.errorTruncated, child.errorPipe.valid()}};
  char buffer[16384];
  // `reads` bounds a pass: after the end a grandchild may go on writing for ever.
  auto readSome = [&](Stream& s, int reads) {
    for (; reads > 0; --reads) {
      const ssize_t n = ::read(s.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // EAGAIN on the final non-blocking pass: what was written is read.
        if (n == 0 || errno != EAGAIN) s.open = false;
        return;
      }
      const size_t room = capBytes - s.text->size();
      const size_t kept = static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
      s.text->append(buffer, kept);
      if (kept < static_cast<size_t>(n)) *s.truncated = true;
    }
  };
  bool ended = false, killed = false;
  while (!ended && (streams[0].open || streams[1].open || !childEnded(child.pidfd.get()))) {
    struct pollfd fds[3];
    nfds_t count = 0;
    int which[2] = {-1, -1};
    for (int i = 0; i < 2; ++i)
      if (streams[i].open) {
        which[i] = static_cast<int>(count);
        fds[count++] = {streams[i].fd, POLLIN, 0};
      }
    const nfds_t pidIndex = count;
    fds[count++] = {child.pidfd.get(), POLLIN, 0};
    int timeout = -1;
    if (deadline && !killed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      timeout = left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
    }
    const int ready = ::poll(fds, count, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) {
      (void)signalChild(child.pidfd.get(), SIGKILL);
      killed = captured.timedOut = true;
      continue;
    }
    for (int i = 0; i < 2; ++i)
      if (which[i] >= 0 && fds[which[i]].revents != 0) readSome(streams[i], 1);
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
