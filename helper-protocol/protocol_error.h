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
#include <type_traits>
#include <utility>
#include <variant>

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

// A value or a Failure; the same surface as common::Result, so TRY and TRY_CTX work on both.
template <typename T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Failure failure) : v_(std::in_place_index<1>, std::move(failure)) {}
  Outcome(HelperProtocolError error) : v_(std::in_place_index<1>, Failure(error)) {}
  Outcome(common::Error error) : v_(std::in_place_index<1>, Failure(std::move(error))) {}
  template <typename U, typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                    !std::is_same_v<std::decay_t<U>, Failure> &&
                                                    !std::is_same_v<std::decay_t<U>, Outcome> &&
                                                    !std::is_same_v<std::decay_t<U>, common::Error> &&
                                                    !std::is_same_v<std::decay_t<U>, HelperProtocolError>>>
  Outcome(U&& value) : v_(std::in_place_index<0>, T(std::forward<U>(value))) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }

  Failure& error() & { return std::get<1>(v_); }
  const Failure& error() const& { return std::get<1>(v_); }
  Failure&& error() && { return std::get<1>(std::move(v_)); }

  Outcome&& context(std::string message) && {
    if (!ok()) std::get<1>(v_).context(std::move(message));
    return std::move(*this);
  }

 private:
  std::variant<T, Failure> v_;
};

template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Failure failure) : f_(std::move(failure)) {}
  Outcome(HelperProtocolError error) : f_(Failure(error)) {}
  Outcome(common::Error error) : f_(Failure(std::move(error))) {}

  bool ok() const { return !f_.has_value(); }
  explicit operator bool() const { return ok(); }
  void value() const {}

  Failure& error() & { return *f_; }
  const Failure& error() const& { return *f_; }
  Failure&& error() && { return std::move(*f_); }

  Outcome&& context(std::string message) && {
    if (f_) f_->context(std::move(message));
    return std::move(*this);
  }

 private:
  std::optional<Failure> f_;
};

using Checked = Outcome<void>;

// Passes when `rule` holds, else fails with invalidRequest: the form of every validate() step.
inline Checked require(bool rule) {
  if (rule) return {};
  return HelperProtocolError::invalidRequest;
}

}  // namespace helper_protocol
