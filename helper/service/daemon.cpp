#include "helper/service/daemon.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "helper-protocol/frames.h"
#include "helper-protocol/installation.h"
#include "helper-protocol/journal.h"
#include "helper-protocol/storage_paths.h"
#include "helper/extractions/physical_extraction.h"
#include "helper/runtime/sleep_guard.h"
#include "helper/disks/source_protection_service.h"
#include "helper/storage/staged_storage.h"
#include "helper/storage/storage_folders.h"
#include "helper/runtime/supervisor.h"

namespace helper {

namespace {

using common::Error;
using common::ErrorKind;
using helper_protocol::Clock;

constexpr std::string_view kUntrustedReply = helper_protocol::DovrinHelperConstants::callerUntrustedReply;

ListenerError unusable(Error error) { return ListenerError{ListenerFailure::unusable, std::move(error)}; }

// The socket folder: created when missing, then checked through a descriptor opened without
// following a link, and made 0755 so that every user can reach the socket.
common::Status prepareFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
    return Error::from_errno(errno, "creating " + folder);
  platform::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return Error::from_errno(errno, "opening " + folder + " (a link is refused)");
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return Error::from_errno(errno, "looking at " + folder);
  if (status.st_uid != 0)
    return Error(folder + " belongs to uid " + std::to_string(status.st_uid) + ", not 0", ErrorKind::invalid_data);
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return Error(folder + " is writable by group or others", ErrorKind::invalid_data);
  if ((status.st_mode & 07777) != 0755 && ::fchmod(fd.get(), 0755) != 0)
    return Error::from_errno(errno, "making " + folder + " mode 0755");
  return {};
}

common::Result<platform::UniqueFd> bindSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return Error(path + ": the path does not fit a socket address");
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return Error::from_errno(errno, "creating a socket");
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Error::from_errno(errno, "removing the old " + path);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return Error::from_errno(errno, "binding " + path);
  // Every user may connect; who is served is decided at acceptance.
  if (::chmod(path.c_str(), 0666) != 0) return Error::from_errno(errno, "making " + path + " mode 0666");
  if (::listen(fd.get(), SOMAXCONN) != 0) return Error::from_errno(errno, "listening on " + path);
  return fd;
}

bool waitReadable(int fd, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    struct pollfd p {fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

}  // namespace

void takeTerminationSignal(std::function<void()> beforeEnd) {
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  if (::pthread_sigmask(SIG_BLOCK, &terminate, nullptr) != 0) return;
  std::thread([terminate, beforeEnd = std::move(beforeEnd)] {
    int signal = 0;
    while (::sigwait(&terminate, &signal) != 0) {
    }
    beforeEnd();
    ::signal(SIGTERM, SIG_DFL);
    ::pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr);
    ::raise(SIGTERM);
    ::_exit(128 + SIGTERM);
  }).detach();
}

common::Result<Listener, ListenerError> openListener(const ListenerPaths& paths, std::optional<int> passed) {
  Listener listener;
  if (auto folder = prepareFolder(paths.folder); !folder.ok()) return unusable(std::move(folder).error());
  listener.lock = platform::UniqueFd(::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!listener.lock.valid()) return unusable(Error::from_errno(errno, "opening " + paths.lock));
  if (::flock(listener.lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      return ListenerError{ListenerFailure::anotherHelper,
                           Error("another helper holds " + paths.lock, ErrorKind::other)};
    return unusable(Error::from_errno(errno, "locking " + paths.lock));
  }
  if (passed) {
    if (sd_is_socket_unix(*passed, SOCK_STREAM, 1, paths.socket.c_str(), 0) <= 0)
      return unusable(Error("the passed socket is not a listening Unix stream socket at " + paths.socket,
                            ErrorKind::invalid_input));
    listener.socket = platform::UniqueFd(*passed);
    ::fcntl(*passed, F_SETFD, FD_CLOEXEC);
    return listener;
  }
  auto socket = bindSocket(paths.socket);
  if (!socket.ok()) return unusable(std::move(socket).error());
  listener.socket = std::move(socket).value();
  return listener;
}

common::Result<std::optional<int>> passedListener() {
  const int count = sd_listen_fds(1);
  if (count < 0) return Error::from_errno(-count, "reading the sockets systemd passed");
  if (count == 0) return std::optional<int>();
  if (count > 1)
    return Error("systemd passed " + std::to_string(count) + " sockets, not one", ErrorKind::invalid_input);
  return std::optional<int>(SD_LISTEN_FDS_START);
}

void RefusalLog::refuse(Kind kind, uint32_t userId, const std::string& why, Clock::time_point now) {
  // A reason's shape: its text without the numbers (process ids) that differ from one
  // connection of a flood to the next.
  std::string shape;
  for (char c : why.substr(0, 256))
    if (c < '0' || c > '9') shape.push_back(c);
  uint64_t unlogged = 0;
  {
    std::lock_guard lock(mutex_);
    // Users are bounded by the machine's accounts, reasons by the lines an interval allows;
    // still, what no longer counts goes when the tables grow past reason.
    if (reasons_.size() >= 4096) {
      for (auto it = reasons_.begin(); it != reasons_.end();)
        it = now - it->second >= interval_ ? reasons_.erase(it) : std::next(it);
      for (auto it = budgets_.begin(); it != budgets_.end();)
        it = now - it->second.start >= interval_ && it->second.unlogged == 0 ? budgets_.erase(it) : std::next(it);
    }
    Budget& budget = budgets_[{userId, kind}];
    if (now - budget.start >= interval_) {
      budget.start = now;
      budget.lines = 0;
    }
    auto [reason, first] = reasons_.try_emplace({userId, kind, std::move(shape)}, now);
    if ((!first && now - reason->second < interval_) || budget.lines >= linesPerInterval) {
      ++budget.unlogged;
      return;
    }
    reason->second = now;
    ++budget.lines;
    unlogged = budget.unlogged;
    budget.unlogged = 0;
  }
  std::string line = "Refused a connection: " + why;
  if (unlogged > 0)
    line += " (and " + std::to_string(unlogged) + " more of user " + std::to_string(userId) + " since the last line)";
  logger_.log(platform::LogLevel::info, logCategory, line);
}

Server::Server(HelperContext& context, int listener, ServerLimits limits)
    : context_(context), listener_(listener), limits_(limits), refusals_(context.logger) {
  // Set on the listener, the connections it accepts have it before their first byte: what a
  // caller writes before it is accepted comes with its writer too.
  if (auto passed = helper_protocol::passWriterCredentials(listener); !passed.ok())
    context_.logger.log(platform::LogLevel::error, logCategory, passed.error().text());
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_[0] = platform::UniqueFd(fds[0]);
    wake_[1] = platform::UniqueFd(fds[1]);
  }
}

Server::~Server() {
  stop();
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [&] { return open_.empty(); });
}

void Server::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  if (wake_[1].valid()) (void)!::write(wake_[1].get(), "x", 1);
  for (const auto& [id, fd] : open_) ::shutdown(fd, SHUT_RDWR);
}

size_t Server::openConnections() const {
  std::lock_guard lock(mutex_);
  return open_.size();
}

bool Server::whenAloneWith(uint32_t userId, const std::function<void()>& end) {
  std::lock_guard lock(mutex_);
  for (const auto& [user, count] : perUser_)
    if (user != userId && count > 0) return false;
  end();
  return true;
}

void Server::refuse(RefusalLog::Kind kind, uint32_t userId, const std::string& why) {
  refusals_.refuse(kind, userId, why);
}

void Server::refuseCaller(int fd) {
  // Read first, so that the answer is the reply to the request the caller sent; a caller that
  // sends nothing in a while is closed without one.
  helper_protocol::FrameChannel channel(fd);
  helper_protocol::RequestFrame frame;
  const auto limit = std::min<std::chrono::milliseconds>(limits_.frameTime, std::chrono::milliseconds(2'000));
  if (!waitReadable(fd, limit)) return;
  auto read = channel.readRequest(Clock::now() + limit, frame);
  if (!read.ok() || !read.value()) return;
  (void)channel.writeReply(kUntrustedReply, Clock::now() + limits_.replyTime);
}

void Server::run() {
  for (;;) {
    struct pollfd p[2] = {{listener_, POLLIN, 0}, {wake_[0].get(), POLLIN, 0}};
    const int n = ::poll(p, wake_[0].valid() ? 2 : 1, -1);
    if (n < 0 && errno != EINTR) break;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    if (n <= 0 || !(p[0].revents & POLLIN)) continue;
    platform::UniqueFd connection(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.valid()) {
      // Out of descriptors: wait a little rather than spin on a socket that stays readable.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    auto peer = context_.peers.credentials(connection.get());
    if (!peer.ok()) {
      refuse(RefusalLog::Kind::credentials, UINT32_MAX, peer.error().text());
      continue;
    }
    // A root process may not use the helper, even the application run as root.
    if (peer.value().userId == 0) {
      refuse(RefusalLog::Kind::root, 0, "the caller runs as root");
      continue;
    }
    uint64_t id = 0;
    {
      std::lock_guard lock(mutex_);
      size_t& mine = perUser_[peer.value().userId];
      if (open_.size() >= limits_.maximumConnections || mine >= limits_.maximumConnectionsPerUser) {
        if (mine == 0) perUser_.erase(peer.value().userId);
        refuse(RefusalLog::Kind::caps, peer.value().userId,
               "too many open connections (user " + std::to_string(peer.value().userId) + ")");
        continue;
      }
      ++mine;
      id = nextId_++;
      open_.emplace(id, connection.get());
    }
    try {
      std::thread(&Server::serve, this, std::move(connection), id, peer.value()).detach();
    } catch (const std::system_error&) {
      // No thread: the thread's own copy of the descriptor has closed it already.
      release(id, peer.value().userId, platform::UniqueFd());
    }
  }
  std::unique_lock lock(mutex_);
  for (const auto& [id, fd] : open_) ::shutdown(fd, SHUT_RDWR);
  ended_.wait(lock, [&] { return open_.empty(); });
}

void Server::release(uint64_t id, uint32_t userId, platform::UniqueFd connection) {
  std::lock_guard lock(mutex_);
  // Closed under the lock that stop() shuts connections down with, so that it never reaches a
  // descriptor number already given to something else.
  connection.reset();
  open_.erase(id);
  auto user = perUser_.find(userId);
  if (user != perUser_.end() && --user->second == 0) perUser_.erase(user);
  ended_.notify_all();
}

void Server::serve(platform::UniqueFd connection, uint64_t id, platform::PeerCredentials peer) {
  {
    auto pidfd = context_.peers.pin(peer.processId);
    if (auto passed = helper_protocol::passWriterCredentials(connection.get()); !passed.ok()) {
      refuse(RefusalLog::Kind::credentials, peer.userId, passed.error().text());
    } else if (!pidfd.ok()) {
      refuse(RefusalLog::Kind::pin, peer.userId, pidfd.error().text());
    } else {
      const Caller caller{peer.userId, peer.processId, pidfd.value().get()};
      if (auto admitted = admitCaller(context_.trust(), caller); !admitted.ok()) {
        refuse(RefusalLog::Kind::admission, peer.userId, admitted.error().text());
        refuseCaller(connection.get());
      } else {
        HelperConnectionService service(context_, peer.userId, peer.processId, std::move(pidfd).value());
        exchanges(connection.get(), service, admitted.value());
      }
    }
  }
  release(id, peer.userId, std::move(connection));
}

void Server::exchanges(int fd, HelperConnectionService& service, const platform::ProcessImage& admitted) {
  helper_protocol::FrameChannel channel(fd);
  helper_protocol::RequestFrame frame;
  const Caller caller{service.callerUserId(), service.callerProcessId(), service.callerPidfd()};
  // Every byte of a request must come from the admitted process itself: a process that shares
  // its descriptor (a child it forked before or after its exec) is another writer.
  const platform::PeerCredentials writer = context_.peers.writer({caller.userId, caller.processId});
  channel.requireWriter(writer.processId, writer.userId);
  for (uint32_t exchange = 0; exchange < limits_.maximumExchanges; ++exchange) {
    if (!waitReadable(fd, limits_.idleTime)) return;
    auto read = channel.readRequest(Clock::now() + limits_.frameTime, frame);
    if (!read.ok() && channel.foreignWriter()) {
      refuse(RefusalLog::Kind::writer, caller.userId,
             "another process wrote on the connection of process " + std::to_string(caller.processId) + ": " +
                 read.error().text());
      (void)channel.writeReply(kUntrustedReply, Clock::now() + limits_.replyTime);
      return;
    }
    if (!read.ok() || !read.value()) return;
    // Checked once the request is whole: a program the process became by execve can only
    // have written it after the kernel switched the executable.
    if (auto still = checkStillAdmitted(context_.trust(), caller, admitted); !still.ok()) {
      context_.logger.log(platform::LogLevel::error, logCategory,
                          "Closed the connection of a caller that is no longer the application: " +
                              still.error().text());
      (void)channel.writeReply(kUntrustedReply, Clock::now() + limits_.replyTime);
      return;
    }
    std::unique_lock<std::mutex> lock(HelperConnectionService::sourceActionLock(), std::defer_lock);
    if (takesSourceActionLock(frame.operation)) lock.lock();
    const std::string reply = service.handle(frame.operation, frame.body);
    if (!channel.writeReply(reply, Clock::now() + limits_.replyTime).ok()) return;
  }
}

void startupSweep(platform::Logger& logger, PhysicalExtractionCoordinator& extractions,
                  const std::string& fileExtractions) {
  // Through the coordinator, under its storage lock and with its active jobs kept: connections
  // are served from the first moment, so an extraction may already have started.
  extractions.sweepStorage(std::nullopt);
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const auto swept = StagedStorage::sweep(fileExtractions, 86'400, 60, now, 0);
  if (swept.removed > 0)
    logger.log(platform::LogLevel::notice, logCategory,
               "Removed " + std::to_string(swept.removed) + " stale file extraction folders, " +
                   std::to_string(swept.freedBytes) + " bytes");
}

int helperMain(platform::Logger& logger, platform::PeerProcesses& peers) {
  ::umask(077);
  // Every reloaded job holds its folder open for its journal: the process takes as many
  // descriptors as it is allowed, not the lower soft default.
  if (struct rlimit files {}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    (void)::setrlimit(RLIMIT_NOFILE, &files);
  }
  // systemd ends the helper with SIGTERM: the journals' queued lines go to storage first.
  takeTerminationSignal([] { (void)helper_protocol::ThreadJournalWriter::shared()->flush(journalFlushLimit); });
  std::optional<std::string> codeDirectoryHash;
  if (auto hash = helper_protocol::helperCodeDirectoryHash("/proc/self/exe"); hash.ok())
    codeDirectoryHash = std::move(hash).value();
  if (::geteuid() != 0) {
    logger.log(platform::LogLevel::fault, logCategory, "Privileged helper refused to run without root effective UID");
    return 77;
  }
  auto executable = helperExecutableURL();
  if (!executable.ok()) {
    logger.log(platform::LogLevel::fault, logCategory, "Privileged helper cannot find itself: " + executable.error().text());
    return 1;
  }
  auto passed = passedListener();
  if (!passed.ok()) {
    logger.log(platform::LogLevel::fault, logCategory, "Privileged helper has no socket: " + passed.error().text());
    return 1;
  }
  auto listener = openListener(ListenerPaths{}, passed.value());
  if (!listener.ok()) {
    logger.log(platform::LogLevel::fault, logCategory, "Privileged helper has no socket: " + listener.error().error.text());
    return 1;
  }
  HelperContext context(Installation::of(std::move(executable).value()), std::move(codeDirectoryHash), ::geteuid(),
                        peers, logger);
  // The supervisor's threads and the sleep guard exist before the first request can start a child.
  (void)Supervisor::shared();
  (void)EngineSleepGuard::shared();
  logger.log(platform::LogLevel::notice, logCategory, "Privileged helper first light");
  // Disks are watched before the first request can arrive.
  static platform::LinuxDiskEvents protectionEvents;
  context.protection = &SourceProtectionService::shared();
  context.protection->start(&protectionEvents);
  ensureTemporaryRoots(0);
  Supervisor::shared().after(std::chrono::seconds(5), [&logger] {
    startupSweep(logger, *PhysicalExtractionCoordinator::shared(),
                 std::string(helper_protocol::HelperStoredData::temporaryBases[3]));
  });
  Server server(context, listener.value().socket.get());
  context.whenAloneWith = [&server](uint32_t userId, const std::function<void()>& end) {
    return server.whenAloneWith(userId, end);
  };
  server.run();
  (void)helper_protocol::ThreadJournalWriter::shared()->flush(journalFlushLimit);
  return 1;
}

}  // namespace helper
