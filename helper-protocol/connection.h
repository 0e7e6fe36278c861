// The application's end of the helper's socket: one connection that carries the handshake and
// then the exchanges of one operation, strictly one after another, each with its own deadline.
//
// Before the first byte is sent the peer is checked the way the application trusts the helper:
// the socket's folder and the socket belong to the helper's user (root) and are not writable by
// group or others (the socket itself may be), and the process that serves the socket runs as
// that user (its peer credentials). Tests run a server of their own and name their own user.
//
// A Connection is used by one thread at a time. After a failed exchange the stream's position
// is unknown: every later call fails without touching the socket.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "helper-protocol/constants.h"
#include "helper-protocol/frames.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/protocol_error.h"
#include "helper-protocol/status.h"
#include "platform/unique_fd.h"

namespace helper_protocol {

class Connection {
 public:
  struct Options {
    std::string socketPath = std::string(DovrinHelperConstants::socketPath);
    // Each call (request sent and reply read) must finish within this time; connecting too.
    std::chrono::milliseconds callTimeout{30'000};
    // The user the helper runs as: root in production.
    uint32_t helperUserId = 0;
  };

  static Outcome<Connection> open(const Options& options);
  static Outcome<Connection> open() { return open(Options{}); }

  // One exchange: sends the request frame for `operation` and returns the reply's bytes (empty
  // for the empty reply). Refuses a body above the limit before sending anything; the
  // connection stays usable then.
  Outcome<std::string> call(Operation operation, std::string_view requestJson);

  // The same with the messages encoded and decoded. The message types must be the ones the
  // operation table names for `operation`; the reply's decoding errors are the reader's own
  // (an empty reply fails there).
  template <Message Reply, Message Request>
  Outcome<Reply> call(Operation operation, const Request& request) {
    TRY(checkTypes(operation, Request::messageName, Reply::messageName));
    const std::string body = TRY(HelperJSON::encode(request));
    TRY(exchange(operation, body));
    return HelperJSON::decode<Reply>(reply_);
  }
  template <Message Reply>
  Outcome<Reply> call(Operation operation) {
    TRY(checkTypes(operation, {}, Reply::messageName));
    TRY(exchange(operation, std::string_view()));
    return HelperJSON::decode<Reply>(reply_);
  }

  // The handshake's first half: the helper's status on this connection.
  Outcome<HelperStatusResponse> status() { return call<HelperStatusResponse>(Operation::status); }

  bool broken() const { return broken_; }

 private:
  Connection(platform::UniqueFd fd, std::chrono::milliseconds callTimeout)
      : fd_(std::move(fd)), channel_(fd_.get()), callTimeout_(callTimeout) {}

  // Refuses a request or reply type the operation table does not name for `operation` (an
  // empty request name: the operation takes none).
  static common::Status checkTypes(Operation operation, std::string_view request, std::string_view reply);
  // One exchange; the reply is left in reply_.
  Checked exchange(Operation operation, std::string_view requestJson);

  platform::UniqueFd fd_;
  FrameChannel channel_;
  std::chrono::milliseconds callTimeout_;
  bool broken_ = false;
  std::string reply_;  // every reply is read into this one buffer
};

}  // namespace helper_protocol
