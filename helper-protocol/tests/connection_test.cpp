#include "helper-protocol/connection.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "support/scratch_dir.h"

namespace {
namespace connection_cases {

using namespace helper_protocol;
using namespace std::chrono_literals;

// A listening socket in a scratch folder, served by a thread of this process.
class Server {
 public:
  using Responder = std::function<std::string(const RequestFrame&)>;
  // `answer`: reply to every request with its operation number and body; otherwise accept and
  // never answer.
  Server(const std::string& path, bool answer)
      : Server(path, answer ? Responder([](const RequestFrame& f) {
                                return std::to_string(static_cast<uint32_t>(f.operation)) + ":" + f.body;
                              })
                            : Responder()) {}
  Server(const std::string& path, Responder answer) : path_(path) {
    fd_ = platform::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (::bind(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_.get(), 4) != 0)
      throw std::runtime_error("cannot listen at " + path);
    thread_ = std::thread([this, answer] {
      platform::UniqueFd peer(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!peer.valid()) return;
      for (;;) {
        auto frame = readRequestFrame(peer.get(), Clock::now() + 5s);
        if (!frame.ok() || !frame->has_value()) break;
        ++requests;
        if (!answer) continue;
        const std::string reply = answer(**frame);
        if (!writeReplyFrame(peer.get(), reply, Clock::now() + 5s).ok()) break;
      }
    });
  }
  ~Server() {
    ::shutdown(fd_.get(), SHUT_RDWR);
    thread_.join();
  }
  std::atomic<int> requests{0};

 private:
  std::string path_;
  platform::UniqueFd fd_;
  std::thread thread_;
};

Connection::Options options_for(const test_support::ScratchDir& scratch) {
  Connection::Options o;
  o.socketPath = scratch.file("helper.sock");
  o.callTimeout = 2s;
  o.helperUserId = ::geteuid();
  return o;
}

TEST(Connection, CallsFollowOneAnotherOnOneConnection) {
  test_support::ScratchDir scratch;
  const auto options = options_for(scratch);
  {
    Server server(options.socketPath, true);
    auto connection = Connection::open(options);
    ASSERT_TRUE(connection.ok()) << connection.error().text();
    EXPECT_EQ(connection->call(Operation::status, "").value(), "0:");
    EXPECT_EQ(connection->call(Operation::physicalScanStatus, "{\"a\":1}").value(), "4:{\"a\":1}");
    EXPECT_EQ(connection->call(Operation::listPhysicalScans, "").value(), "6:");
    // Refused before sending: the connection stays usable.
    auto large = connection->call(Operation::startPhysicalScan, std::string(65'537, ' '));
    EXPECT_TRUE(!large.ok() && large.error().is(HelperProtocolError::messageTooLarge));
    EXPECT_FALSE(connection->call(Operation::status, "{}").ok());
    EXPECT_FALSE(connection->broken());
    EXPECT_EQ(connection->call(Operation::removeStoredData, "").value(), "26:");
  }
}

TEST(Connection, TypedCallsEncodeAndDecode) {
  test_support::ScratchDir scratch;
  const auto options = options_for(scratch);
  const auto status = HelperStatusResponse::make("0.1.0", 0, ::geteuid(), ::getpid(), "7", std::nullopt, std::nullopt);
  int calls = 0;
  // Every second status is the empty reply (a helper that could not encode its answer).
  Server server(options.socketPath, [&](const RequestFrame&) {
    return ++calls % 2 ? HelperJSON::encode(status).value() : std::string();
  });
  auto connection = Connection::open(options);
  ASSERT_TRUE(connection.ok());
  const auto reply = connection->status();
  ASSERT_TRUE(reply.ok()) << reply.error().text();
  EXPECT_EQ(*reply, status);
  // The empty reply is the reader's error, and the connection stays usable.
  const auto empty = connection->status();
  ASSERT_FALSE(empty.ok());
  EXPECT_FALSE(empty.error().protocolError());
  EXPECT_NE(empty.error().text().find("EOF"), std::string::npos) << empty.error().text();
  EXPECT_FALSE(connection->broken());
  // A message the operation table does not name for the operation is never sent.
  EXPECT_FALSE(connection->call<HelperStatusResponse>(Operation::listPhysicalScans).ok());
  EXPECT_EQ(connection->status().value(), status);
}

TEST(Connection, ACallToAServerThatNeverAnswersFailsAtItsDeadline) {
  test_support::ScratchDir scratch;
  auto options = options_for(scratch);
  options.callTimeout = 200ms;
  Server server(options.socketPath, false);
  auto connection = Connection::open(options);
  ASSERT_TRUE(connection.ok()) << connection.error().text();
  const auto started = Clock::now();
  auto reply = connection->call(Operation::status, "");
  const auto took = Clock::now() - started;
  ASSERT_FALSE(reply.ok());
  EXPECT_TRUE(isDeadlineFailure(reply.error())) << reply.error().text();
  EXPECT_GE(took, 200ms);
  EXPECT_LT(took, 2s);
  // The stream's position is unknown now: later calls fail without sending.
  EXPECT_TRUE(connection->broken());
  const int before = server.requests.load();
  EXPECT_FALSE(connection->call(Operation::status, "").ok());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(server.requests.load(), before);
}

TEST(Connection, ThePeerMustBeTheHelpersUser) {
  test_support::ScratchDir scratch;
  auto options = options_for(scratch);
  Server server(options.socketPath, true);
  options.helperUserId = ::geteuid() + 1;
  auto other_user = Connection::open(options);
  ASSERT_FALSE(other_user.ok());
  EXPECT_NE(other_user.error().text().find("belongs to user"), std::string::npos) << other_user.error().text();

  options.helperUserId = ::geteuid();
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0777), 0);
  auto open_folder = Connection::open(options);
  ASSERT_FALSE(open_folder.ok());
  EXPECT_NE(open_folder.error().text().find("writable by others"), std::string::npos) << open_folder.error().text();
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0700), 0);
  EXPECT_TRUE(Connection::open(options).ok());

  options.socketPath = scratch.file("missing.sock");
  EXPECT_FALSE(Connection::open(options).ok());
}

// What lies at the socket's path tells the caller what to say without reading texts: a path that
// is there but is no socket has a kind of its own; a missing one is the system's "not found".
TEST(Connection, APathThatIsNoSocketIsAKindOfItsOwn) {
  test_support::ScratchDir scratch;
  auto options = options_for(scratch);
  Server server(options.socketPath, true);
  ASSERT_TRUE(Connection::open(options).ok());
  ASSERT_EQ(::mkfifo(scratch.file("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(scratch.file("folder").c_str(), 0700), 0);
  struct Case {
    std::string path;
    common::ErrorKind kind;
  };
  const Case cases[] = {
      {scratch.write("file", "not a socket"), common::ErrorKind::wrong_type},
      {scratch.file("fifo"), common::ErrorKind::wrong_type},
      {scratch.file("folder"), common::ErrorKind::wrong_type},
      {scratch.file("missing"), common::ErrorKind::not_found},
  };
  for (const Case& c : cases) {
    options.socketPath = c.path;
    auto opened = Connection::open(options);
    ASSERT_FALSE(opened.ok()) << c.path;
    EXPECT_EQ(opened.error().error().kind, c.kind) << opened.error().text();
  }
  // A socket of another owner is refused for its owner, not its kind.
  options.socketPath = scratch.file("helper.sock");
  options.helperUserId = ::geteuid() + 1;
  auto other = Connection::open(options);
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error().error().kind, common::ErrorKind::invalid_data);
}

}  // namespace connection_cases
}  // namespace
