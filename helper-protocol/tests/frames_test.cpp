/*
 * Drives the framing of requests and replies over connected socket pairs, sending raw bytes where
 * a frame must be malformed. A request is an operation number and a body length, four bytes each
 * with the high byte first, and then the body; a reply has the length and body alone. Readers must
 * refuse a bad header without touching the bytes after it, and both directions must keep an
 * absolute deadline against a slow or silent peer. Free functions and FrameChannel are both
 * exercised, and the last test also checks which process wrote the bytes.
 */
#include "helper-protocol/frames.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/unique_fd.h"

namespace {
namespace frames_cases {

using namespace helper_protocol;
using namespace std::chrono_literals;

// The two connected ends. Each descriptor is closed when its owner is destroyed; resetting one
// earlier gives the other side an end of stream once it has read what was already sent.
struct Pair {
  platform::UniqueFd a, b;
  Pair() {
    int fds[2];
    // Throws because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
    a = platform::UniqueFd(fds[0]);
    b = platform::UniqueFd(fds[1]);
  }
};

// A fixed point in time, counted from this call. It bounds a whole read or write however many
// steps that takes, so each operation is given a new one.
Deadline soon(std::chrono::milliseconds ms = 2000ms) { return Clock::now() + ms; }

// High byte first: 65,537 is 0x00010001 and becomes the bytes 0, 1, 0, 1. The braced list builds
// the string from four characters, so zero bytes are kept.
std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

void send_bytes(int fd, const std::string& bytes) {
  // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end the
  // test program. A failed ASSERT leaves this helper, not the test that called it.
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// What is still unread on the socket (after the writer closed its end).
std::string rest(int fd) {
  std::string out;
  // MSG_DONTWAIT below ends the loop at an empty socket even if the writer is still open, where a
  // plain recv would block.
  char buf[4096];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

TEST(Frames, RequestsAndRepliesRoundTrip) {
  Pair p;
  const std::string body = R"({"schemaVersion":1,"jobId":"123e4567-e89b-42d3-a456-426614174000"})";
  ASSERT_TRUE(writeRequestFrame(p.a.get(), Operation::physicalScanStatus, body, soon()).ok());
  // Both requests are on the socket before the first is read, so the first read must stop exactly
  // at its own last byte.
  ASSERT_TRUE(writeRequestFrame(p.a.get(), Operation::status, "", soon()).ok());
  auto first = readRequestFrame(p.b.get(), soon());
  ASSERT_TRUE(first.ok()) << first.error().text();
  // Two layers: the outcome says whether reading failed, the optional inside it whether a frame
  // came at all.
  ASSERT_TRUE(first->has_value());
  EXPECT_EQ((*first)->operation, Operation::physicalScanStatus);
  EXPECT_EQ((*first)->body, body);
  auto second = readRequestFrame(p.b.get(), soon());
  ASSERT_TRUE(second.ok() && second->has_value());
  EXPECT_EQ((*second)->operation, Operation::status);
  EXPECT_EQ((*second)->body, "");

  // The largest body allowed. This thread writes the whole reply before it reads any of it, so the
  // socket buffer has to hold it, or the write would run into its deadline.
  const std::string largest(65'536, 'x');
  ASSERT_TRUE(writeReplyFrame(p.b.get(), "", soon()).ok());
  ASSERT_TRUE(writeReplyFrame(p.b.get(), largest, soon()).ok());
  EXPECT_EQ(readReplyFrame(p.a.get(), soon()).value(), "");
  EXPECT_EQ(readReplyFrame(p.a.get(), soon()).value(), largest);

  // The peer's orderly close between frames is the end of its exchanges, not an error.
  p.a.reset();
  auto end = readRequestFrame(p.b.get(), soon());
  ASSERT_TRUE(end.ok());
  EXPECT_FALSE(end->has_value());
}

// Reads one request through a fresh channel (waiting inside the read on a blocking socket) or
// through the free function (waiting by poll): both must give the same answers.
Outcome<std::optional<RequestFrame>> read_request(int fd, Deadline deadline, bool channel) {
  if (!channel) return readRequestFrame(fd, deadline);
  FrameChannel c(fd);
  RequestFrame frame;
  // A false result is an orderly end and becomes the empty optional the free function gives; TRY
  // hands an error on to the caller.
  if (!TRY(c.readRequest(deadline, frame))) return std::optional<RequestFrame>();
  return std::optional<RequestFrame>(std::move(frame));
}

TEST(Frames, BadRequestHeadersAreRefusedWithNothingReadPastThem) {
  struct Case {
    const char* what;
    std::string bytes;
    bool too_large;   // messageTooLarge
    std::string unread;  // what the reader must leave on the socket
  };
  // Stands right after the header. A reader that went on to the body in spite of a bad header
  // would consume it, and the check on the unread bytes would show that.
  const std::string extra = "XYZ";
  // Operation 26 is known and is refused for its one-byte body, while 27 is refused as a number.
  // The last three cases stop in the middle of a frame, which must be an error and not the orderly
  // end seen between frames.
  const Case cases[] = {
      {"length 65,537", be32(4) + be32(65'537) + extra, true, extra},
      {"length 0xFFFFFFFF", be32(4) + be32(0xFFFFFFFF) + extra, true, extra},
      {"operation 27", be32(27) + be32(2) + extra, false, extra},
      {"operation 0xFFFFFFFF", be32(0xFFFFFFFF) + be32(0) + extra, false, extra},
      {"a body for status", be32(0) + be32(3) + extra, false, extra},
      {"a body for stored-data removal", be32(26) + be32(1) + extra, false, extra},
      {"short header", be32(4).substr(0, 3), false, ""},
      {"end inside the length", be32(4) + be32(10).substr(0, 2), false, ""},
      {"end inside the body", be32(4) + be32(10) + "12345", false, ""},
  };
  for (bool channel : {false, true}) {
    for (const auto& c : cases) {
      Pair p;
      send_bytes(p.a.get(), c.bytes);
      if (c.unread.empty()) p.a.reset();  // else the header alone must decide, the writer still there
      auto frame = read_request(p.b.get(), soon(), channel);
      ASSERT_FALSE(frame.ok()) << c.what;
      EXPECT_EQ(frame.error().is(HelperProtocolError::messageTooLarge), c.too_large)
          << c.what << ": " << frame.error().text();
      // A deadline failure here would mean that the reader waited for more bytes instead of
      // deciding from those it had.
      EXPECT_FALSE(isDeadlineFailure(frame.error())) << c.what;
      p.a.reset();
      EXPECT_EQ(rest(p.b.get()), c.unread) << c.what;
    }
  }
}

TEST(Frames, BadReplyLengthsAreRefusedFromTheHeader) {
  // The first length above the maximum and the largest a header can hold. A reply has no operation
  // number, so the length comes first.
  for (uint32_t length : {65'537u, 0xFFFFFFFFu}) {
    Pair p;
    send_bytes(p.a.get(), be32(length) + "{}");
    p.a.reset();
    auto reply = readReplyFrame(p.b.get(), soon());
    ASSERT_FALSE(reply.ok());
    EXPECT_TRUE(reply.error().is(HelperProtocolError::messageTooLarge));
    EXPECT_EQ(rest(p.b.get()), "{}");
  }
  Pair p;
  send_bytes(p.a.get(), be32(5) + "{}");
  p.a.reset();
  auto reply = readReplyFrame(p.b.get(), soon());
  ASSERT_FALSE(reply.ok());
  EXPECT_NE(reply.error().text().find("closed after 2 of 5 bytes"), std::string::npos) << reply.error().text();
}

TEST(Frames, WritersRefuseBeforeSendingAnything) {
  Pair p;
  auto large = writeRequestFrame(p.a.get(), Operation::startPhysicalScan, std::string(65'537, ' '), soon());
  EXPECT_TRUE(!large.ok() && large.error().is(HelperProtocolError::messageTooLarge));
  // Two bytes are far below the size limit; they are refused because this operation takes no body.
  auto body = writeRequestFrame(p.a.get(), Operation::listPhysicalScans, "{}", soon());
  EXPECT_FALSE(body.ok());
  auto reply = writeReplyFrame(p.a.get(), std::string(65'537, ' '), soon());
  EXPECT_TRUE(!reply.ok() && reply.error().is(HelperProtocolError::messageTooLarge));
  p.a.reset();
  // Not even a header may have gone out, since the peer would then wait for a body that does not
  // follow.
  EXPECT_EQ(rest(p.b.get()), "");
}

TEST(Frames, ASenderThatTricklesMissesTheDeadline) {
  for (bool channel : {false, true}) {
    Pair p;
    // 28 bytes at 50 ms each take about 1.4 s, so some six arrive before the 300 ms deadline. A
    // timeout that began anew with each byte would not fire. The thread borrows the descriptor, so
    // the pair must outlive it.
    std::thread sender([fd = p.a.get()] {
      const std::string frame = be32(4) + be32(20) + std::string(20, ' ');
      for (char c : frame) {
        if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) return;
        std::this_thread::sleep_for(50ms);
      }
    });
    const auto started = Clock::now();
    auto frame = read_request(p.b.get(), Clock::now() + 300ms, channel);
    const auto took = Clock::now() - started;
    ::shutdown(p.b.get(), SHUT_RDWR);
    // After the shutdown the next send fails and the thread returns early. The join comes before
    // the ASSERT, because leaving the scope with an unjoined thread would terminate the program.
    sender.join();
    ASSERT_FALSE(frame.ok());
    EXPECT_TRUE(isDeadlineFailure(frame.error())) << frame.error().text();
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 1500ms);
  }
}

TEST(Frames, AChannelKeepsTheDeadlineOnABlockingOrNonBlockingSocket) {
  // Frames back to back through one channel, then a silent peer: the wait ends at the deadline.
  for (bool non_blocking : {false, true}) {
    Pair p;
    if (non_blocking) ::fcntl(p.b.get(), F_SETFL, ::fcntl(p.b.get(), F_GETFL) | O_NONBLOCK);
    FrameChannel writer(p.a.get()), reader(p.b.get());
    RequestFrame frame;
    // Bodies of 0, 100 and 200 bytes are read into the same frame object, so each read must
    // replace what the last one left.
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(writer.writeRequest(Operation::physicalScanStatus, std::string(100 * k, 'x'), soon()).ok());
      ASSERT_TRUE(reader.readRequest(soon(), frame).value());
      EXPECT_EQ(frame.body.size(), 100u * k);
    }
    // Made non-blocking behind the channel's back: still no spinning, still the deadline.
    if (!non_blocking) ::fcntl(p.b.get(), F_SETFL, ::fcntl(p.b.get(), F_GETFL) | O_NONBLOCK);
    const auto started = Clock::now();
    auto silent = reader.readRequest(Clock::now() + 200ms, frame);
    const auto took = Clock::now() - started;
    ASSERT_FALSE(silent.ok());
    EXPECT_TRUE(isDeadlineFailure(silent.error())) << silent.error().text();
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 1000ms);
  }
}

TEST(Frames, AWriterWhosePeerNeverReadsMissesTheDeadline) {
  Pair p;
  const int small = 4096;
  ::setsockopt(p.a.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ::setsockopt(p.b.get(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  const std::string body(65'536, 'x');
  Checked sent;
  // 64 replies of 64 KB are 4 MB, far more than the shrunken buffers hold, so a write must block.
  // The loop stops at the first failure.
  for (int k = 0; k < 64 && sent.ok(); ++k) sent = writeReplyFrame(p.a.get(), body, Clock::now() + 200ms);
  ASSERT_FALSE(sent.ok());
  EXPECT_TRUE(isDeadlineFailure(sent.error())) << sent.error().text();
}

// A reader that requires one writer reads that process's frames, and refuses a frame any byte of
// which another process wrote (a child sharing the descriptor), or which came without its
// writer's credentials (written before the reader asked for them).
TEST(Frames, AReaderThatRequiresOneWriterRefusesEveryOtherWriter) {
  const std::string header = be32(static_cast<uint32_t>(Operation::listPhysicalScans)) + be32(0);
  // In a child: the header, or its first half with the parent writing the second.
  auto fromChild = [&](int fd, const std::string& bytes) {
    // The child does nothing but send and _exit, so no test code or exit handlers run twice.
    // Waiting for it ensures that its bytes are on the socket before the parent goes on.
    const pid_t child = ::fork();
    if (child == 0) {
      const bool sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
      ::_exit(sent ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  struct Case {
    const char* what;
    std::function<void(int writer)> write;
    bool passedFirst;  // the reader asks for credentials before the bytes are written
    bool served;
  };
  const Case cases[] = {
      {"the writer itself, through a channel",
       [&](int fd) { ASSERT_TRUE(writeRequestFrame(fd, Operation::listPhysicalScans, "", soon()).ok()); }, true, true},
      {"the writer itself, in pieces",
       [&](int fd) {
         send_bytes(fd, header.substr(0, 3));
         send_bytes(fd, header.substr(3));
       },
       true, true},
      {"a forked child", [&](int fd) { fromChild(fd, header); }, true, false},
      {"half the writer's, half a child's",
       [&](int fd) {
         send_bytes(fd, header.substr(0, 4));
         fromChild(fd, header.substr(4));
       },
       true, false},
      {"written before credentials were asked for", [&](int fd) { send_bytes(fd, header); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pair pair;
    if (c.passedFirst) {
      ASSERT_TRUE(passWriterCredentials(pair.b.get()).ok());
    }
    c.write(pair.a.get());
    // The two conditions put the same call on one side or the other of the write; nothing else
    // differs between the cases.
    if (!c.passedFirst) {
      ASSERT_TRUE(passWriterCredentials(pair.b.get()).ok());
    }
    FrameChannel channel(pair.b.get());
    // A forked child has the same user id as its parent, so in these cases the process id is what
    // tells the two apart.
    channel.requireWriter(static_cast<int32_t>(::getpid()), static_cast<uint32_t>(::getuid()));
    RequestFrame frame;
    auto read = channel.readRequest(soon(), frame);
    EXPECT_EQ(read.ok() && read.value(), c.served) << (read.ok() ? "" : read.error().text());
    // The flag separates a refusal over the writer from any other failed read.
    EXPECT_EQ(channel.foreignWriter(), !c.served);
  }
}

}  // namespace frames_cases
}  // namespace
