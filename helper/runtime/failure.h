// The helper's failures: the case that a handler turns into a reply's error code, with the
// chain of what failed, for the helper's log.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/result.h"

namespace helper {

// The helper's error cases, in declaration order. readOnlyOpenFailed carries the errno of the
// failed open as its Failure's os_error.
enum class HelperFailure {
  readOnlyOpenFailed,
  notRunningAsRoot,
  clientInstallationMismatch,
  preflightMismatch,
  notADevice,
  enginePreflightFailed,
  engineCodeSignatureInvalid,
  engineHashMismatch,
  engineManifestInvalid,
  executablePathInvalid,
  sourceStillMounted,
  unmountFailed,
  scanStorageInvalid,
  scanAlreadyRunning,
  scanJobNotFound,
  scanNotRunning,
  scanNotResumable,
  extractionSourceInvalid,
  extractionAlreadyRunning,
  extractionStorageInvalid,
  extractionReportInvalid,
  catalogNotFound,
  catalogAlreadyRunning,
  catalogStorageInvalid,
  catalogReportInvalid,
  carveNotFound,
  carveAlreadyRunning,
  insufficientSpace,
  extractionNotFound,
};

// The case's name as declared ("extractionStorageInvalid").
std::string_view caseName(HelperFailure failure);

struct Failure {
  HelperFailure kind;
  common::Error error;  // what failed and why, outermost first

  // The case's name, then the chain: "catalogStorageInvalid: /var/tmp/...: not owned by uid 0".
  std::string text() const;
};

// A failure that is one of the helper's cases, or an error passed on as it came (a manifest that
// cannot be read is not a manifest "invalid"): handlers give the latter their generic code.
struct HelperError {
  std::optional<HelperFailure> kind;
  common::Error error;

  HelperError(Failure failure) : kind(failure.kind), error(std::move(failure.error)) {}  // NOLINT: a case
  HelperError(common::Error e) : error(std::move(e)) {}  // NOLINT: an error passed on
  HelperError(HelperFailure k, common::Error e) : kind(k), error(std::move(e)) {}

  bool is(HelperFailure failure) const { return kind == failure; }
  // The case's name and the chain, or the chain alone.
  std::string text() const;
};

// A value or a Failure.
template <typename T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: a value is an outcome
  Outcome(Failure failure) : v_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT: so is a failure

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const Failure& error() const& { return std::get<1>(v_); }
  Failure&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Failure> v_;
};

template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: a failure is an outcome

  bool ok() const { return !failure_.has_value(); }
  explicit operator bool() const { return ok(); }
  void value() const {}  // for TRY
  const Failure& error() const& { return *failure_; }
  Failure&& error() && { return std::move(*failure_); }

 private:
  std::optional<Failure> failure_;
};

using Checked = Outcome<void>;

}  // namespace helper
