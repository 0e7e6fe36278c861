// The frames that carry messages over the helper's Unix stream socket.
//
//   request: operation number (4 bytes, big-endian, 0–26), length (4 bytes, big-endian),
//            then that many bytes of JSON; 0 for an operation that takes no request
//   reply:   length (4 bytes, big-endian), then the JSON; 0 is the empty reply
//
// A length above the message limit is refused from the header alone: nothing of the body is
// read and nothing is allocated for it. Every call finishes its frame by `deadline` or fails, so
// a peer that stops sending, or sends a byte a second, cannot hold a reader or a writer. After
// any failure the stream's position is unknown and the connection must be closed.
//
// The descriptor must be a stream socket; writes never raise SIGPIPE.
//
// Who wrote a request: a reader that sets SO_PASSCRED on its socket (on the listening socket,
// so that it holds from a connection's first byte) gets with every read the credentials of the
// process that wrote those bytes, which the kernel fills in itself; the writer need not send
// them, and cannot claim another process's. The kernel never hands over in one read the bytes of
// two writers, so a reader that requires one writer (FrameChannel::requireWriter) knows the
// writer of every byte of a frame: a process that inherited the socket and writes on it is a
// process of its own, with its own id.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "helper-protocol/constants.h"
#include "helper-protocol/protocol_error.h"

namespace helper_protocol {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

inline constexpr size_t requestHeaderBytes = 8;
inline constexpr size_t replyHeaderBytes = 4;

struct RequestFrame {
  Operation operation = Operation::status;
  std::string body;  // the request's JSON; empty for an operation without a request
};

// One end of a framed connection, for the exchanges of one connection one after another.
//
// On a blocking descriptor the channel waits for a frame inside the read itself, bounded by the
// socket's receive time-out, which it keeps no longer than the time left to the deadline: one
// call where a poll and a read would take two. The channel therefore owns the socket's receive
// time-out; the descriptor stays the caller's and must outlive the channel. On a non-blocking
// descriptor it waits with poll. Not thread-safe.
class FrameChannel {
 public:
  explicit FrameChannel(int fd);

  // Sends one request. Fails with messageTooLarge for a body above the limit and refuses a
  // body for an operation that takes none, before anything is sent.
  Checked writeRequest(Operation operation, std::string_view body, Deadline deadline);

  // Reads one request into `frame` (its body's storage is reused; unspecified after a
  // failure). False, not an error, when the peer closed the connection before the first byte
  // of a new frame: the end of its exchanges. Refused from the header, before any body byte is
  // read: an operation number outside 0–26, a length above the limit (messageTooLarge), a body
  // announced for an operation that takes no request.
  Outcome<bool> readRequest(Deadline deadline, RequestFrame& frame);

  // Sends one reply; an empty body is the empty reply.
  Checked writeReply(std::string_view body, Deadline deadline);

  // Reads one reply into `body` (storage reused; unspecified after a failure); the same
  // refusal of its length as readRequest.
  Checked readReply(Deadline deadline, std::string& body);

  // From now on every byte read must come from process `processId` running as `userId`, as the
  // credentials the kernel gives with each read say (the socket needs SO_PASSCRED, set before
  // the peer wrote; `passWriterCredentials` sets it). Bytes of another writer, or without
  // credentials, fail the read; foreignWriter() then tells that failure from the others.
  void requireWriter(int32_t processId, uint32_t userId);
  bool foreignWriter() const { return foreignWriter_; }

 private:
  enum class Wait { poll, inRead };
  FrameChannel(int fd, Wait wait) : fd_(fd), wait_(wait) {}
  friend Outcome<std::optional<RequestFrame>> readRequestFrame(int, Deadline);
  friend Outcome<std::string> readReplyFrame(int, Deadline);
  friend Checked writeRequestFrame(int, Operation, std::string_view, Deadline);
  friend Checked writeReplyFrame(int, std::string_view, Deadline);

  common::Status readExactly(uint8_t* out, size_t size, Deadline deadline, const char* what, bool* cleanEnd);
  Checked readBody(uint32_t length, Deadline deadline, const char* what, std::string& body);
  // Keeps the receive time-out at most the time left; false when the deadline has passed.
  bool boundReceiveWait(Deadline deadline);

  // One read into out[0, size): recv, or recvmsg with the writer's credentials checked.
  ssize_t receive(uint8_t* out, size_t size, int flags);

  int fd_;
  Wait wait_;
  bool checkWriter_ = false;
  bool foreignWriter_ = false;
  int32_t writerProcess_ = 0;
  uint32_t writerUser_ = 0;
  std::chrono::microseconds receiveTimeout_{0};  // what the socket holds; 0: not set by us
};

// One frame each on a descriptor, without a channel (no socket option is touched; waits are
// polls). For single exchanges and tests; a connection's loop keeps a FrameChannel.
Checked writeRequestFrame(int fd, Operation operation, std::string_view body, Deadline deadline);
Outcome<std::optional<RequestFrame>> readRequestFrame(int fd, Deadline deadline);
Checked writeReplyFrame(int fd, std::string_view body, Deadline deadline);
Outcome<std::string> readReplyFrame(int fd, Deadline deadline);

// Sets SO_PASSCRED on a socket, so that what is read from it comes with its writer's
// credentials; on a listening socket the connections it accepts have it from their first byte.
common::Status passWriterCredentials(int fd);

// Whether a failure was the deadline passing (its error carries ETIMEDOUT).
bool isDeadlineFailure(const Failure& failure);

}  // namespace helper_protocol
