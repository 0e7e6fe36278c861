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

  int fd_;
  Wait wait_;
  std::chrono::microseconds receiveTimeout_{0};  // what the socket holds; 0: not set by us
};

// One frame each on a descriptor, without a channel (no socket option is touched; waits are
// polls). For single exchanges and tests; a connection's loop keeps a FrameChannel.
Checked writeRequestFrame(int fd, Operation operation, std::string_view body, Deadline deadline);
Outcome<std::optional<RequestFrame>> readRequestFrame(int fd, Deadline deadline);
Checked writeReplyFrame(int fd, std::string_view body, Deadline deadline);
Outcome<std::string> readReplyFrame(int fd, Deadline deadline);

// Whether a failure was the deadline passing (its error carries ETIMEDOUT).
bool isDeadlineFailure(const Failure& failure);

}  // namespace helper_protocol
