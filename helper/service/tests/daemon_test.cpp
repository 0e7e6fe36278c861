#include "helper/service/daemon.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "common/sha256.h"
#include "helper-protocol/connection.h"
#include "helper-protocol/frames.h"
#include "helper-protocol/journal.h"
#include "support/bundle.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace helper {
namespace {
namespace daemon_cases {

using helper_protocol::Clock;
using helper_protocol::Operation;
using namespace std::chrono_literals;

platform::UniqueFd connectTo(const std::string& path) {
  platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// Whether the peer closes the connection within `limit` (what it may send first is drained).
bool closedWithin(int fd, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  char buffer[4096];
  while (Clock::now() < deadline) {
    struct pollfd p {fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
  }
  return false;
}

// A server on a socket of its own in a scratch folder; the peer is described by a test layer
// and admitted when it runs the listed application.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!helper_test::isRoot()) GTEST_SKIP() << "the admitted application lies in a root-owned bundle: run as root";
  }

  void start(ServerLimits limits = {}) {
    bundle_ = helper_test::TestBundle::underRun();
    const std::string program = scratch_.write("application", "application bytes");
    bundle_->install(program, program, program);
    bundle_->admitApplication(peers_);
    context_ = std::make_unique<HelperContext>(Installation::of(bundle_->helper()), std::string(40, 'c'), ::geteuid(),
                                               peers_, logger_);

    socketPath_ = scratch_.file("helper.sock");
    listener_ = platform::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener_.get(), 128), 0);
    server_ = std::make_unique<Server>(*context_, listener_.get(), limits);
    thread_ = std::thread([this] { server_->run(); });
  }

  void TearDown() override {
    if (server_) {
      server_->stop();
      thread_.join();
      server_.reset();
    }
  }

  helper_protocol::Connection open() {
    helper_protocol::Connection::Options options;
    options.socketPath = socketPath_;
    options.helperUserId = ::geteuid();
    options.callTimeout = 5s;
    auto connection = helper_protocol::Connection::open(options);
    EXPECT_TRUE(connection.ok());
    return std::move(connection).value();
  }

  void waitForOpen(size_t count) {
    const auto deadline = Clock::now() + 5s;
    while (server_->openConnections() != count && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(server_->openConnections(), count);
  }

  test_support::ScratchDir scratch_;
  std::unique_ptr<helper_test::TestBundle> bundle_;
  platform::TestPeerProcesses peers_;
  platform::RecordingLogger logger_;
  std::unique_ptr<HelperContext> context_;
  std::string socketPath_;
  platform::UniqueFd listener_;
  std::unique_ptr<Server> server_;
  std::thread thread_;
};

TEST_F(ServerTest, AnswersExchangesOneAfterAnother) {
  peers_.peer = {1000, 4321};
  start();
  auto connection = open();
  auto status = connection.status();
  ASSERT_TRUE(status.ok()) << status.error().text();
  EXPECT_EQ(status.value().callerUserId, 1000u);
  EXPECT_EQ(status.value().callerProcessId, 4321);
  EXPECT_EQ(status.value().helperCodeDirectoryHash, std::string(40, 'c'));
  // A served operation answers a request it cannot read with its refusal.
  for (const auto& [served, code] : {std::pair{Operation::startPhysicalScan, "\"scan_start_refused\""},
                                     {Operation::startPhysicalExtraction, "\"scan_start_refused\""},
                                     {Operation::deletePhysicalScan, "\"delete_refused\""}}) {
    auto refused = connection.call(served, "{}");
    ASSERT_TRUE(refused.ok());
    EXPECT_NE(refused.value().find(code), std::string::npos) << refused.value();
  }
  EXPECT_TRUE(connection.status().ok());
}

TEST_F(ServerTest, RefusedCallersAreClosed) {
  start();
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  const std::string other = scratch_.write("other", "another program");
  const std::string copy = scratch_.write("DovrinApp", "application bytes");
  const Case cases[] = {
      {"root", [&] { peers_.peer.userId = 0; }},
      {"an unlisted binary", [&] { peers_.executableFile = other; }},
      {"the listed bytes run from a copy elsewhere",
       [&] {
         peers_.executablePathText = copy;
         peers_.executableFile = copy;
       }},
      {"a caller that ended right after connecting", [&] { peers_.isAlive = false; }},
  };
  for (const Case& c : cases) {
    const auto saved = peers_;
    c.set();
    auto connection = open();
    EXPECT_FALSE(connection.status().ok()) << c.what;
    waitForOpen(0);
    peers_.peer = saved.peer;
    peers_.executablePathText = saved.executablePathText;
    peers_.executableFile = saved.executableFile;
    peers_.isAlive = saved.isAlive;
  }
  EXPECT_TRUE(open().status().ok());
  // Each peer's first refusal is logged (root's; the three of user 1000 stand in one line).
  const auto messages = logger_.messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find("runs as root") != std::string::npos; }));
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find("is not the file at") != std::string::npos; }));
}

TEST_F(ServerTest, AnAdmittedCallerThatBecameAnotherProgramIsRefusedAndClosed) {
  start();
  auto connection = open();
  ASSERT_TRUE(connection.status().ok());
  // The process replaced its image (execve) with another program on the same process id.
  peers_.executableFile = scratch_.write("other", "another program");
  auto refused = connection.call(Operation::listPhysicalScans, "");
  ASSERT_TRUE(refused.ok());
  EXPECT_EQ(refused.value(), "{\"schemaVersion\":1,\"errorCode\":\"caller_untrusted\"}");
  EXPECT_FALSE(connection.call(Operation::listPhysicalScans, "").ok());
  waitForOpen(0);
  const auto messages = logger_.messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find("no longer the application") != std::string::npos; }));
}

// Only the admitted process is served on its connection: a process it forked, sharing the
// descriptor, is refused with "caller_untrusted" whatever it asks, and the connection ends; a
// caller that is not admitted gets the same answer to its first request.
TEST_F(ServerTest, OnlyTheAdmittedProcessItselfIsServed) {
  start();
  const std::string header = std::string("\0\0\0\x06\0\0\0\0", 8);  // list_physical_scans
  // The reply a process reads for `header` written on `fd`, or "" when the connection closed.
  auto exchangeOf = [&](int fd) {
    if (::send(fd, header.data(), header.size(), MSG_NOSIGNAL) != 8) return std::string("(not sent)");
    std::string reply;
    char buffer[256];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
      reply.append(buffer, static_cast<size_t>(n));
      if (reply.size() < 4) continue;
      const size_t length = (size_t{static_cast<uint8_t>(reply[0])} << 24) | (size_t{static_cast<uint8_t>(reply[1])} << 16) |
                            (size_t{static_cast<uint8_t>(reply[2])} << 8) | static_cast<uint8_t>(reply[3]);
      if (reply.size() >= 4 + length) break;
    }
    return reply.size() > 4 ? reply.substr(4) : std::string();
  };
  const std::string untrusted = "{\"schemaVersion\":1,\"errorCode\":\"caller_untrusted\"}";

  platform::UniqueFd admitted = connectTo(socketPath_);
  const std::string served = exchangeOf(admitted.get());
  EXPECT_NE(served.find("\"jobs\""), std::string::npos) << served;
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // No allocation here: the parent's other threads may hold the allocator's locks. The reply
    // is read by its length: this child holds the server's end of the connection too, so no end
    // of the stream comes.
    char buffer[256];
    if (::send(admitted.get(), header.data(), 8, MSG_NOSIGNAL) != 8) ::_exit(1);
    ssize_t got = 0, n;
    size_t length = sizeof buffer;
    while (static_cast<size_t>(got) < length && (n = ::recv(admitted.get(), buffer + got, length - static_cast<size_t>(got), 0)) > 0) {
      got += n;
      if (got >= 4) length = std::min(sizeof buffer, 4 + static_cast<size_t>(static_cast<uint8_t>(buffer[3])));
    }
    (void)!::write(result[1], buffer, static_cast<size_t>(got));
    ::_exit(0);
  }
  ::close(result[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::string childReply;
  char buffer[256];
  for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;) childReply.append(buffer, static_cast<size_t>(n));
  ::close(result[0]);
  ASSERT_GT(childReply.size(), 4u);
  EXPECT_EQ(childReply.substr(4), untrusted);
  EXPECT_EQ(exchangeOf(admitted.get()).find("jobs"), std::string::npos) << "the connection ended";
  waitForOpen(0);

  peers_.executableFile = scratch_.write("other", "another program");
  platform::UniqueFd refused = connectTo(socketPath_);
  EXPECT_EQ(exchangeOf(refused.get()), untrusted);
  waitForOpen(0);
  const auto messages = logger_.messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
    return m.find("another process wrote on the connection") != std::string::npos;
  }));
}

// A flood of refused connections leaves one line a peer, kind and reason an interval (a few
// lines at most when the reasons differ), the next one counting the refusals it stands for.
TEST(RefusalLog, LogsOncePerPeerKindReasonAndInterval) {
  platform::RecordingLogger logger;
  RefusalLog log(logger, std::chrono::seconds(60));
  const auto t0 = RefusalLog::Clock::time_point{} + std::chrono::hours(1);
  using Kind = RefusalLog::Kind;
  for (int k = 0; k < 2025; ++k)
    log.refuse(Kind::admission, 1000, "process " + std::to_string(4000 + k) + " has ended", t0 + std::chrono::milliseconds(k));
  log.refuse(Kind::admission, 1000, "the caller runs /run/copy", t0);
  log.refuse(Kind::caps, 1000, "too many", t0);
  log.refuse(Kind::caps, 1001, "too many", t0);
  for (int k = 0; k < 20; ++k) log.refuse(Kind::caps, 1002, "path /" + std::string(1, static_cast<char>('a' + k)), t0);
  log.refuse(Kind::caps, 1002, "path /a", t0 + std::chrono::seconds(61));
  log.refuse(Kind::admission, 1000, "process 9 has ended", t0 + std::chrono::seconds(61));
  const std::vector<std::string> lines = logger.messages();
  ASSERT_EQ(lines.size(), 4u + RefusalLog::linesPerInterval + 2);
  EXPECT_EQ(lines[0], "Refused a connection: process 4000 has ended");
  EXPECT_EQ(lines[1], "Refused a connection: the caller runs /run/copy (and 2024 more of user 1000 since the last line)");
  EXPECT_EQ(lines[2], "Refused a connection: too many");
  EXPECT_EQ(lines[3], "Refused a connection: too many");
  EXPECT_EQ(lines[4], "Refused a connection: path /a");
  EXPECT_EQ(lines[lines.size() - 2], "Refused a connection: path /a (and 12 more of user 1002 since the last line)");
  // The same reason again an interval later.
  EXPECT_EQ(lines.back(), "Refused a connection: process 9 has ended");
}

TEST_F(ServerTest, CapsOpenConnectionsOverallAndPerUser) {
  start();
  std::vector<helper_protocol::Connection> held;
  for (uint32_t user = 1000; user < 1004; ++user) {
    peers_.peer.userId = user;
    for (int i = 0; i < 16; ++i) {
      held.push_back(open());
      ASSERT_TRUE(held.back().status().ok()) << user << " " << i;
    }
    if (user == 1000) {
      auto seventeenth = open();  // the user's 17th
      EXPECT_FALSE(seventeenth.status().ok());
    }
  }
  waitForOpen(64);
  peers_.peer.userId = 1004;
  auto sixtyFifth = open();
  EXPECT_FALSE(sixtyFifth.status().ok());
  held.erase(held.begin());  // one closes: room for another
  waitForOpen(63);
  EXPECT_TRUE(open().status().ok());
}

TEST_F(ServerTest, TimeOutsAndTheExchangeCap) {
  ServerLimits limits;
  limits.idleTime = 300ms;
  limits.frameTime = 300ms;
  limits.replyTime = 300ms;
  limits.maximumExchanges = 3;
  start(limits);

  auto idle = open();
  ASSERT_TRUE(idle.status().ok());
  std::this_thread::sleep_for(600ms);
  EXPECT_FALSE(idle.status().ok());

  // Three bytes of a header and then nothing: the frame is not whole in time.
  platform::UniqueFd partial = connectTo(socketPath_);
  ASSERT_EQ(::send(partial.get(), "\0\0\0", 3, MSG_NOSIGNAL), 3);
  EXPECT_TRUE(closedWithin(partial.get(), 3s));

  auto busy = open();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(busy.status().ok()) << i;
  EXPECT_FALSE(busy.status().ok());

  // A client that sends and never reads: once the socket's buffers are full the reply cannot be
  // written in time and the connection goes.
  platform::UniqueFd deaf = connectTo(socketPath_);
  const uint8_t frame[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  const auto deadline = Clock::now() + 5s;
  while (Clock::now() < deadline) {
    const ssize_t n = ::send(deaf.get(), frame, sizeof frame, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN) break;
    if (n < 0) std::this_thread::sleep_for(10ms);
  }
  waitForOpen(0);
}

TEST_F(ServerTest, BadFramesCloseTheConnection) {
  start();
  const std::vector<std::vector<uint8_t>> frames = {
      {0, 0, 0, 99, 0, 0, 0, 0},          // no such operation
      {0, 0, 0, 3, 0, 1, 0, 1},           // 65,537 bytes announced
      {0, 0, 0, 0, 0, 0, 0, 5, '{', '}'}, // status takes no request
      {0, 0, 0, 3, 0, 0, 0, 2, 0xFF, 0xFE},  // whole, but not JSON: the start's refusal still comes
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    platform::UniqueFd fd = connectTo(socketPath_);
    ASSERT_EQ(::send(fd.get(), frames[i].data(), frames[i].size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(frames[i].size()));
    if (i < 3) {
      EXPECT_TRUE(closedWithin(fd.get(), 3s)) << i;
    } else {
      auto reply = helper_protocol::readReplyFrame(fd.get(), Clock::now() + 3s);
      ASSERT_TRUE(reply.ok());
      EXPECT_NE(reply.value().find("\"scan_start_refused\""), std::string::npos);
    }
  }
}

TEST_F(ServerTest, LockOperationsWaitForTheSourceActionLock) {
  start();
  auto starter = open();
  auto poller = open();
  std::unique_lock held(HelperConnectionService::sourceActionLock());
  std::atomic<bool> answered{false};
  std::thread start([&] {
    auto reply = starter.call(Operation::startPhysicalScan, "{}");
    EXPECT_TRUE(reply.ok());
    answered = true;
  });
  // A status on another connection is answered while a start waits.
  EXPECT_TRUE(poller.status().ok());
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(answered.load());
  held.unlock();
  start.join();
  EXPECT_TRUE(answered.load());
}

// systemd's stop while the journal's storage is slow: the line recorded just before SIGTERM is
// in the file when the signal has ended the process. Run in a child, which makes its threads
// after the signal is blocked, as the helper does.
TEST(TerminationSignal, QueuedJournalLinesAreWrittenBeforeTheSignalEndsTheProcess) {
  test_support::ScratchDir dir;
  const std::string path = dir.file("events.jsonl");
  const pid_t child = ::fork();
  if (child == 0) {
    std::atomic<helper_protocol::ThreadJournalWriter*> writer{nullptr};
    takeTerminationSignal([&writer] { (void)writer.load()->flush(10s); });
    auto own = std::make_shared<helper_protocol::ThreadJournalWriter>();
    writer = own.get();
    // Storage that takes its time: the line is still queued when the signal comes.
    own->post([] {
      std::this_thread::sleep_for(300ms);
      return false;
    });
    helper_protocol::OperationJournal journal(path, "0b7f0c39-3a6b-4c36-9f47-0d9e6a1d3f10", {{}, "1", own});
    journal.record("engine_exited", {{"exit_status", "0"}});
    ::kill(::getpid(), SIGTERM);
    for (;;) ::pause();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::error_code error;
  ASSERT_TRUE(std::filesystem::exists(path, error));
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"engine_exited\""), std::string::npos) << text;
}

TEST(TakesSourceActionLock, TheStartsReleaseAndRemoval) {
  std::vector<uint32_t> locked;
  for (const auto& info : helper_protocol::operations)
    if (takesSourceActionLock(info.number)) locked.push_back(static_cast<uint32_t>(info.number));
  EXPECT_EQ(locked, (std::vector<uint32_t>{1, 3, 8, 9, 13, 16, 18, 21, 26}));
}

// The listener started by hand, in a folder of its own under /run.
class ListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!helper_test::isRoot()) GTEST_SKIP() << "the socket folder must be root-owned: run as root";
    char name[] = "/run/dovrin-listener-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    base_ = name;
    paths_.folder = base_ + "/dovrin";
    paths_.socket = paths_.folder + "/privileged-helper.sock";
    paths_.lock = paths_.folder + "/privileged-helper.lock";
  }
  void TearDown() override {
    std::error_code ignored;
    if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
  }
  std::string base_;
  ListenerPaths paths_;
};

TEST_F(ListenerTest, OwnSocketAndASecondHelper) {
  const mode_t saved = ::umask(077);
  auto first = openListener(paths_, std::nullopt);
  ::umask(saved);
  ASSERT_TRUE(first.ok()) << first.error().error.text();
  EXPECT_EQ(helper_test::statOf(paths_.folder).st_mode & 07777, 0755u);
  const struct stat socket = helper_test::statOf(paths_.socket);
  EXPECT_TRUE(S_ISSOCK(socket.st_mode));
  EXPECT_EQ(socket.st_mode & 07777, 0666u);

  auto second = openListener(paths_, std::nullopt);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().kind, ListenerFailure::anotherHelper);
  EXPECT_EQ(helper_test::statOf(paths_.socket).st_ino, socket.st_ino);  // untouched
}

TEST_F(ListenerTest, UnsafeFoldersAndPassedSockets) {
  helper_test::makeFolder(base_ + "/elsewhere", 0755);
  helper_test::makeLink(base_ + "/elsewhere", paths_.folder);
  EXPECT_FALSE(openListener(paths_, std::nullopt).ok()) << "a link";
  std::filesystem::remove(paths_.folder);
  helper_test::makeFolder(paths_.folder, 0775);
  EXPECT_FALSE(openListener(paths_, std::nullopt).ok()) << "group-writable";
  helper_test::setMode(paths_.folder, 0755);
  helper_test::setOwner(paths_.folder, helper_test::otherUid);
  EXPECT_FALSE(openListener(paths_, std::nullopt).ok()) << "foreign";
  helper_test::setOwner(paths_.folder, 0);

  // Passed sockets: a listening one at the path is taken; one not listening, or elsewhere, not.
  auto bound = [&](const std::string& path, bool listen) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (listen) {
      EXPECT_EQ(::listen(fd, 8), 0);
    }
    return fd;
  };
  const int notListening = bound(paths_.socket, false);
  auto refused = openListener(paths_, notListening);
  EXPECT_FALSE(refused.ok());
  ::close(notListening);
  std::filesystem::remove(paths_.socket);
  const int elsewhere = bound(base_ + "/other.sock", true);
  EXPECT_FALSE(openListener(paths_, elsewhere).ok());
  ::close(elsewhere);
  const int good = bound(paths_.socket, true);
  auto taken = openListener(paths_, good);
  ASSERT_TRUE(taken.ok()) << taken.error().error.text();
  EXPECT_EQ(taken.value().socket.get(), good);
}

}  // namespace daemon_cases
}  // namespace
}  // namespace helper
