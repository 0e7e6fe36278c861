// Errors as values: an error is a chain of English context messages, outermost first,
// whose last link is the root cause (often the operating system's own text). Each layer
// that lets a failure pass adds what it was doing in front:
//   "reading exFAT root directory at cluster 5: reading sector 0x1a0: short read (got 0 of 512 bytes)"
// Callers branch on `kind`, never on message text, except where another program is
// defined to match a fixed phrase.
#pragma once

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace common {

enum class ErrorKind {
  other,
  io,             // a read, write or other system call failed
  not_found,      // a file, entry or item does not exist
  already_exists, // a create-new target is taken
  invalid_input,  // the caller's arguments or a document's values are refused
  invalid_data,   // bytes read do not form what was expected
  unsupported,    // the operation or format is not supported
  interrupted,    // stopped on purpose (signal, parent gone)
  overflow,       // checked arithmetic on offsets or sizes overflowed
  limit_exceeded, // a count or size read from the data is above the limit the caller configured
  control_stop,   // the operator asked a running job to stop; kept through every context added
  wrong_type,     // an existing path names another kind of file than the one needed (a socket path that is not a socket)
};

struct Error {
  ErrorKind kind = ErrorKind::other;
  int os_error = 0;                  // errno of the root cause, 0 when none
  std::vector<std::string> messages; // outermost first

  Error() = default;
  explicit Error(std::string message, ErrorKind k = ErrorKind::other) : kind(k) {
    messages.push_back(std::move(message));
  }

  // The system error `errnum` as root cause: its C-locale text and its number,
  // "No such file or directory (os error 2)", with `context` in front when given.
  static Error from_errno(int errnum, std::string context = {});

  // Adds an outer context message.
  Error& context(std::string message) & {
    messages.insert(messages.begin(), std::move(message));
    return *this;
  }
  Error&& context(std::string message) && {
    messages.insert(messages.begin(), std::move(message));
    return std::move(*this);
  }

  // The whole chain, joined by ": ".
  std::string text() const;
};

// Text of a system error number in the C locale, independent of the user's environment.
std::string os_error_text(int errnum);

// A value or an error. The error type is common::Error everywhere but in a layer that must
// tell its own error cases from those it passes on (it then names a type that converts
// implicitly from the errors it receives, and TRY works across the two).
template <typename T, typename E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}
  template <typename U, typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                    !std::is_same_v<std::decay_t<U>, E> &&
                                                    !std::is_same_v<std::decay_t<U>, Result>>>
  Result(U&& value) : v_(std::in_place_index<0>, T(std::forward<U>(value))) {}
  // An error of another type that converts implicitly into E (never for E = Error, which
  // converts from nothing but itself).
  template <typename G, typename = std::enable_if_t<!std::is_same_v<std::decay_t<G>, E> &&
                                                    std::is_convertible_v<G&&, E> &&
                                                    !std::is_constructible_v<T, G&&>>,
            typename = void>
  Result(G&& error) : v_(std::in_place_index<1>, E(std::forward<G>(error))) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }

  E& error() & { return std::get<1>(v_); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

  // Adds an outer context message when this holds an error.
  Result&& context(std::string message) && {
    if (!ok()) std::get<1>(v_).context(std::move(message));
    return std::move(*this);
  }

 private:
  std::variant<T, E> v_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : e_(std::move(error)) {}
  template <typename G, typename = std::enable_if_t<!std::is_same_v<std::decay_t<G>, E> &&
                                                    std::is_convertible_v<G&&, E>>>
  Result(G&& error) : e_(E(std::forward<G>(error))) {}

  bool ok() const { return !e_.has_value(); }
  explicit operator bool() const { return ok(); }
  void value() const {}

  E& error() & { return *e_; }
  const E& error() const& { return *e_; }
  E&& error() && { return std::move(*e_); }

  Result&& context(std::string message) && {
    if (e_) e_->context(std::move(message));
    return std::move(*this);
  }

 private:
  std::optional<E> e_;
};

using Status = Result<void>;

inline Status ok() { return {}; }

}  // namespace common

// Propagation helpers (GNU statement expressions, which g++ and clang accept).
// TRY(expr): evaluates a Result; on error returns it from the enclosing function,
// otherwise yields the value. TRY_CTX adds a context message on the way out.
#define TRY(expr)                                                   \
  ({                                                                \
    auto&& dovrin_try_r_ = (expr);                                  \
    if (!dovrin_try_r_.ok()) return std::move(dovrin_try_r_).error(); \
    std::move(dovrin_try_r_).value();                               \
  })

#define TRY_CTX(expr, message)                                                       \
  ({                                                                                 \
    auto&& dovrin_try_r_ = (expr);                                                   \
    if (!dovrin_try_r_.ok()) return std::move(dovrin_try_r_).error().context(message); \
    std::move(dovrin_try_r_).value();                                                \
  })
