// The protocol's own errors, and the result type of every call in this library that can fail.
//
// `HelperProtocolError` has three cases whose descriptions are the Dutch messages the user
// sees. A failure of this library is either one of them or an error passed on unchanged from
// below (the JSON reader or writer, a system call on the socket); `Failure` carries both
// forms, so that a caller can tell "the message was too large" from "the reader refused the
// document" without looking at any text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"

namespace helper_protocol {

enum class HelperProtocolError {
  invalidRequest,   // a request broke one of its rules
  messageTooLarge,  // an encoded message is longer than the protocol's limit
  invalidResponse,  // a reply the caller cannot use (never raised by the codec)
};

// "Het systeemhelperverzoek is ongeldig." and the two others: the user-facing message.
std::string_view description(HelperProtocolError error);

// One failure: the protocol's own case, or an error from below with its chain of causes.
class Failure {
 public:
  Failure(HelperProtocolError error);  // NOLINT: a protocol error is a failure
  Failure(common::Error error) : error_(std::move(error)) {}  // NOLINT: so is one from below

  // The protocol's case, or nothing for an error passed on from below.
  std::optional<HelperProtocolError> protocolError() const { return protocol_; }
  bool is(HelperProtocolError error) const { return protocol_ == error; }
  // The chain: for a protocol error its description, with any context in front.
  const common::Error& error() const { return error_; }
  std::string text() const { return error_.text(); }

  Failure& context(std::string message) & {
    error_.context(std::move(message));
    return *this;
  }
  Failure&& context(std::string message) && {
    error_.context(std::move(message));
    return std::move(*this);
  }

 private:
  std::optional<HelperProtocolError> protocol_;
  common::Error error_;
};

// A value or a Failure. Errors from below (common::Error) and the protocol's own cases convert
// into a Failure, so TRY and TRY_CTX pass either on.
template <typename T>
using Outcome = common::Result<T, Failure>;
using Checked = Outcome<void>;

// Passes when `rule` holds, else fails with invalidRequest: the form of every validate() step.
inline Checked require(bool rule) {
  if (rule) return {};
  return HelperProtocolError::invalidRequest;
}

}  // namespace helper_protocol
