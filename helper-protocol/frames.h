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
// The descriptor must be a stream socket (it is read and written with recv/send, which neither
// block, whatever the descriptor's mode, nor raise SIGPIPE). Not thread-safe per descriptor.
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

// Sends one request. Fails with messageTooLarge for a body above the limit and refuses a body
// for an operation that takes none, before anything is sent.
Checked writeRequestFrame(int fd, Operation operation, std::string_view body, Deadline deadline);

// Reads one request. Nothing (not an error) when the peer closed the connection before the
// first byte of a new frame: the end of its exchanges. Refused from the header, before any body
// byte is read: an operation number outside 0–26, a length above the limit (messageTooLarge),
// a body announced for an operation that takes no request.
Outcome<std::optional<RequestFrame>> readRequestFrame(int fd, Deadline deadline);

// Sends one reply; an empty body is the empty reply.
Checked writeReplyFrame(int fd, std::string_view body, Deadline deadline);

// Reads one reply; the same refusals as readRequestFrame for its length.
Outcome<std::string> readReplyFrame(int fd, Deadline deadline);

// Whether a failure was the deadline passing (its error carries ETIMEDOUT).
bool isDeadlineFailure(const Failure& failure);

}  // namespace helper_protocol
