// The helper's socket frames: the input is one stream of bytes from a peer, read as request
// frames through a frame channel and as reply frames through the free reader. Every frame read
// stays within the message limit, names an operation of the table and carries no body for an
// operation that takes none; after a header is refused, everything behind it is still unread.
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "fuzz/support/fuzz_target.h"
#include "helper-protocol/frames.h"

namespace {

using namespace helper_protocol;

constexpr size_t kMaximumInput = 128 * 1024;  // fits a socket's buffer whole

// A socket pair whose reading end holds exactly the input, its writing end closed.
struct Stream {
  int reader = -1;
  bool ok = false;
  explicit Stream(std::string_view bytes) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    const int size = 512 * 1024;
    ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    ::setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ok = bytes.empty() ||
         ::send(fds[0], bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    ::close(fds[0]);
    reader = fds[1];
  }
  ~Stream() {
    if (reader >= 0) ::close(reader);
  }
  std::string rest() const {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(reader, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
  }
};

uint32_t be32(std::string_view bytes, size_t at) {
  auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaximumInput) return 0;
  const std::string_view input = fuzz::text_of(data, size);
  const auto deadline = [] { return Clock::now() + std::chrono::seconds(5); };

  {
    Stream stream(input);
    if (!stream.ok) return 0;
    FrameChannel channel(stream.reader);
    RequestFrame frame;
    size_t consumed = 0;
    for (;;) {
      auto got = channel.readRequest(deadline(), frame);
      if (!got.ok()) {
        // A header refused for what it says (operation, length) leaves the rest unread.
        if (size - consumed >= requestHeaderBytes) {
          const uint32_t number = be32(input, consumed);
          const uint32_t length = be32(input, consumed + 4);
          const OperationInfo* info = operationInfo(number);
          const bool refused_by_header = !info || length > 65'536 || (!info->requestType && length != 0);
          if (refused_by_header && stream.rest() != input.substr(consumed + requestHeaderBytes))
            fuzz::fail("a refused request header let bytes behind it be read");
          if (got.error().is(HelperProtocolError::messageTooLarge) != (info && length > 65'536 &&
                                                                       (info->requestType || length == 0)))
            fuzz::fail("messageTooLarge for a frame that is not too large, or not for one that is");
        }
        break;
      }
      if (!*got) {
        if (consumed != size) fuzz::fail("the end of the stream reported inside a frame");
        break;
      }
      if (frame.body.size() > 65'536) fuzz::fail("a request body above the limit");
      if (!takesRequest(frame.operation) && !frame.body.empty()) fuzz::fail("a body for an operation without one");
      if (be32(input, consumed) != static_cast<uint32_t>(frame.operation)) fuzz::fail("another operation than sent");
      if (input.substr(consumed + requestHeaderBytes, frame.body.size()) != frame.body)
        fuzz::fail("another body than sent");
      consumed += requestHeaderBytes + frame.body.size();
    }
  }
  {
    Stream stream(input);
    if (!stream.ok) return 0;
    size_t consumed = 0;
    for (int k = 0; k < 4096; ++k) {
      auto reply = readReplyFrame(stream.reader, deadline());
      if (!reply.ok()) {
        if (size - consumed >= replyHeaderBytes && be32(input, consumed) > 65'536 &&
            stream.rest() != input.substr(consumed + replyHeaderBytes))
          fuzz::fail("a refused reply header let bytes behind it be read");
        break;
      }
      if (reply->size() > 65'536) fuzz::fail("a reply body above the limit");
      if (input.substr(consumed + replyHeaderBytes, reply->size()) != *reply) fuzz::fail("another reply than sent");
      consumed += replyHeaderBytes + reply->size();
    }
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  auto be = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  const std::string job = R"({"schemaVersion":1,"jobId":"123e4567-e89b-42d3-a456-426614174000"})";
  seeds.add("status.bin", be(0) + be(0));
  seeds.add("exchanges.bin", be(0) + be(0) + be(4) + be(static_cast<uint32_t>(job.size())) + job + be(6) + be(0) +
                                 be(26) + be(0));
  seeds.add("too-large.bin", be(3) + be(65'537) + "{}");
  seeds.add("unknown-operation.bin", be(27) + be(2) + "{}");
  seeds.add("body-without-request.bin", be(15) + be(2) + "{}");
  seeds.add("cut-body.bin", be(4) + be(static_cast<uint32_t>(job.size())) + job.substr(0, 10));
  seeds.add("replies.bin", be(static_cast<uint32_t>(job.size())) + job + be(0) + be(2) + "{}");
}
