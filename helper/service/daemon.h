// The helper's front door: the listening socket (passed by systemd, or its own when started by
// hand), the admission of callers, and one thread per admitted connection serving its
// exchanges one after another.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "common/result.h"
#include "helper-protocol/constants.h"
#include "helper/service/connection_service.h"
#include "platform/unique_fd.h"

namespace helper {

// Where the helper listens when started by hand, and the lock that keeps a second helper from
// removing the live socket.
struct ListenerPaths {
  std::string folder = "/run/dovrin";
  std::string socket = std::string(helper_protocol::DovrinHelperConstants::socketPath);
  std::string lock = "/run/dovrin/privileged-helper.lock";
};

struct Listener {
  platform::UniqueFd socket;
  platform::UniqueFd lock;  // flock held for the process's life
};

// Why the listener could not be had; anotherHelper makes the process exit 1 untouched.
enum class ListenerFailure { anotherHelper, unusable };

struct ListenerError {
  ListenerFailure kind = ListenerFailure::unusable;
  common::Error error;
};

// The lock first: while another helper holds it, nothing else is touched. Then, with
// `passed` (the socket systemd handed over), that socket must be a listening Unix stream
// socket bound to paths.socket; without it the helper makes its own: the folder (created 0755
// when missing) must be a folder, not a link, owned by root and writable by neither group nor
// others; an old socket is removed, the new one bound and made 0666.
common::Result<Listener, ListenerError> openListener(const ListenerPaths& paths, std::optional<int> passed);

// The socket systemd passed, if any (LISTEN_FDS for this process); more than one is refused.
common::Result<std::optional<int>> passedListener();

struct ServerLimits {
  size_t maximumConnections = 64;
  size_t maximumConnectionsPerUser = 16;
  // A request frame must be whole this long after its first byte arrives.
  std::chrono::milliseconds frameTime{10'000};
  // A connection with no request under way for this long is closed.
  std::chrono::milliseconds idleTime{30'000};
  // A reply must be written within this time.
  std::chrono::milliseconds replyTime{10'000};
  uint32_t maximumExchanges = 1024;
};

// Refusals of connections, logged once per peer (its user id), kind and reason (its text
// without numbers) an interval, and at most linesPerInterval lines per peer and kind: a flood of
// refused connections leaves a line or a few an interval, the next one counting the refusals it
// stood for. Thread-safe.
class RefusalLog {
 public:
  enum class Kind { credentials, root, caps, pin, admission, writer };
  using Clock = std::chrono::steady_clock;
  static constexpr uint32_t linesPerInterval = 8;

  explicit RefusalLog(platform::Logger& logger, std::chrono::seconds interval = std::chrono::seconds(60))
      : logger_(logger), interval_(interval) {}
  void refuse(Kind kind, uint32_t userId, const std::string& why, Clock::time_point now = Clock::now());

 private:
  struct Budget {
    Clock::time_point start{};
    uint32_t lines = 0;
    uint64_t unlogged = 0;  // refusals since the last line of this peer and kind
  };
  platform::Logger& logger_;
  std::chrono::seconds interval_;
  std::mutex mutex_;
  std::map<std::tuple<uint32_t, Kind, std::string>, Clock::time_point> reasons_;  // → when last logged
  std::map<std::pair<uint32_t, Kind>, Budget> budgets_;
};

// Serves the listening socket: accepts, refuses root callers and callers past the caps at
// once, and hands each other connection to a thread of its own that admits the caller (a
// pidfd, the installed application's path, file and listed digest, nothing else loaded into
// it) and then answers its exchanges, each only while the process still runs the image it was
// admitted with and only when that process wrote every byte of the request. A refused caller's
// first request is answered with "caller_untrusted", and its connection closed.
class Server {
 public:
  Server(HelperContext& context, int listener, ServerLimits limits = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Accepts until stop(); returns then, after every connection thread has ended.
  void run();
  // Thread-safe: ends run(), closing every open connection.
  void stop();
  // Connections counted against the caps now (accepted and not yet closed).
  size_t openConnections() const;
  // Runs `end` under the lock that accepting takes, when no connection of a user other than
  // `userId` is open, and says whether it ran it.
  bool whenAloneWith(uint32_t userId, const std::function<void()>& end);

 private:
  void serve(platform::UniqueFd connection, uint64_t id, platform::PeerCredentials peer);
  void exchanges(int fd, HelperConnectionService& service, const platform::ProcessImage& admitted);
  void release(uint64_t id, uint32_t userId, platform::UniqueFd connection);
  void refuse(RefusalLog::Kind kind, uint32_t userId, const std::string& why);
  // Answers the first request of a caller that was not admitted, then the connection closes.
  void refuseCaller(int fd);

  HelperContext& context_;
  int listener_;
  ServerLimits limits_;
  platform::UniqueFd wake_[2];
  RefusalLog refusals_;

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool stopping_ = false;
  uint64_t nextId_ = 0;
  std::map<uint64_t, int> open_;            // id → descriptor, to shut down at stop
  std::map<uint32_t, size_t> perUser_;      // user id → open connections
};

// Blocks SIGTERM in the calling thread, and so in every thread made after it, and takes the
// signal on a thread of its own, which runs `beforeEnd` and then ends the process by the same
// signal, as it would have ended without. Call it before any other thread exists; engine
// children start with an empty mask of their own.
void takeTerminationSignal(std::function<void()> beforeEnd);

// The one-time sweep of result storage an earlier helper process left behind: every owner's
// stale physical extraction folders (through `extractions`, whose running jobs keep theirs),
// then file-extraction folders older than 86,400 s or empty and older than 60 s (logged when
// any went). `fileExtractions` is their root.
void startupSweep(platform::Logger& logger, PhysicalExtractionCoordinator& extractions,
                  const std::string& fileExtractions);

// The program: umask 077, SIGTERM taken by a thread that writes the journals' queued lines
// before the signal ends the process, the own digest, the root check (exit 77), the listener (exit 1 when
// another helper runs or it cannot be had), "Privileged helper first light", the source
// protection started before the first connection is accepted, the start-up sweep 5 s later on
// the supervisor's timer thread, serving.
int helperMain(platform::Logger& logger, platform::PeerProcesses& peers);

}  // namespace helper
