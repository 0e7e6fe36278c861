// What can go wrong when the application talks to its privileged helper, with the Dutch
// sentence the user sees for each case. The system's and the protocol's own texts (English,
// naming sockets and errno values) are kept apart as the technical detail: a diagnostics
// report carries them, a sentence on the screen never does.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/result.h"
#include "helper-protocol/protocol_error.h"

namespace app {

class PrivilegedHelperClientError {
 public:
  // In declaration order; only connectionFailed and physicalScanRefused carry a payload.
  enum class Case {
    connectionFailed,              // the helper could not be reached or did not answer in time
    physicalScanRefused,           // the helper refused a start; payload: its error code
    registrationDisabledForBuild,  // this build may not register the helper
    invalidRemoteObject,           // something other than the helper's socket at its path
    unsafeStatus,                  // the helper is not root, sees another caller, or claims a permission
    helperUpdateRequired,          // the helper belongs to another build (or ours cannot be told)
    unsafeReadOnlyOpenResponse,
    unsafePhysicalScanResponse,
    unsafePhysicalExtractionResponse,
  };

  // Why a connection failed, which chooses the sentence the user sees.
  enum class Connection {
    unreachable,      // no helper at its socket, or the socket failed
    timedOut,         // the helper did not answer within the call's time
    callerRefused,    // the helper serves this process no further
    replyUnreadable,  // the helper's reply was not the message it owed
  };

  // `detail`: the system's or the protocol's text, for diagnostics only.
  static PrivilegedHelperClientError connectionFailed(std::string detail,
                                                      Connection why = Connection::unreachable) {
    return {Case::connectionFailed, std::move(detail), why};
  }
  static PrivilegedHelperClientError physicalScanRefused(std::string code) {
    return {Case::physicalScanRefused, std::move(code)};
  }
  // One of the cases without a payload.
  static PrivilegedHelperClientError of(Case kind) { return {kind, {}}; }

  Case kind() const { return kind_; }
  // The connection's technical detail, or the helper's refusal code; empty for the other cases.
  const std::string& payload() const { return payload_; }
  Connection connection() const { return connection_; }

  // The sentence the user sees, in the interface language.
  QString errorDescription() const;

  friend bool operator==(const PrivilegedHelperClientError&, const PrivilegedHelperClientError&) = default;

 private:
  PrivilegedHelperClientError(Case kind, std::string payload, Connection why = Connection::unreachable)
      : kind_(kind), payload_(std::move(payload)), connection_(why) {}
  Case kind_;
  std::string payload_;
  Connection connection_;
};

// The sentence shown for a helper's refusal code, chosen by the exact code.
QString physicalScanRefusedText(std::string_view code);

// One failed operation of the client: one of its own cases, or the protocol's failure passed
// on unchanged (a request refused before sending, a message over the limit, a reply the reader
// refused).
class HelperClientFailure {
 public:
  HelperClientFailure(PrivilegedHelperClientError error) : failure_(std::move(error)) {}  // NOLINT
  HelperClientFailure(helper_protocol::Failure failure) : failure_(std::move(failure)) {}  // NOLINT
  HelperClientFailure(helper_protocol::HelperProtocolError error)  // NOLINT
      : failure_(helper_protocol::Failure(error)) {}
  HelperClientFailure(common::Error error) : failure_(helper_protocol::Failure(std::move(error))) {}  // NOLINT

  const PrivilegedHelperClientError* clientError() const { return std::get_if<PrivilegedHelperClientError>(&failure_); }
  const helper_protocol::Failure* protocolFailure() const { return std::get_if<helper_protocol::Failure>(&failure_); }
  bool is(PrivilegedHelperClientError::Case kind) const { return clientError() && clientError()->kind() == kind; }
  bool is(helper_protocol::HelperProtocolError error) const {
    return protocolFailure() && protocolFailure()->is(error);
  }

  // The sentence the user sees, in the interface language: the client's, the protocol's own,
  // or one for a message that could not be read or written.
  QString description() const;
  // For diagnostics and logs: the English chain of the system and the protocol, or the
  // helper's refusal code; the description where there is none.
  std::string technicalDetail() const;

 private:
  std::variant<PrivilegedHelperClientError, helper_protocol::Failure> failure_;
};

template <typename T>
using HelperOutcome = common::Result<T, HelperClientFailure>;

}  // namespace app
