// The engine client's failures: its own twelve cases, each with the Dutch text the user sees,
// and the two kinds it passes on as they came (a system error, the caller's cancellation).
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <variant>

#include "common/result.h"

namespace app {

class EngineClientError {
 public:
  enum class Case {
    manifestMissing,
    invalidManifest,
    engineHashMismatch,
    sdkHelperHashMismatch,
    artifactHashMismatch,
    commandFailed,
    invalidJSON,
    blackmagicRuntimeUnavailable,
    engineNotFound,
    sdkHelperNotFound,
    outputTooLarge,
    jobAlreadyRunning,
  };

  static EngineClientError manifestMissing(std::string manifestPath);
  static EngineClientError invalidManifest(std::string manifestPath);
  static EngineClientError engineHashMismatch(std::string expected, std::string actual);
  static EngineClientError sdkHelperHashMismatch(std::string expected, std::string actual);
  static EngineClientError artifactHashMismatch(std::string expected, std::string actual);
  static EngineClientError commandFailed(int32_t status, std::string message);
  // `detail` is English and never shown.
  static EngineClientError invalidJSON(std::string detail);
  // `explanation` is the text shown, as it stands.
  static EngineClientError blackmagicRuntimeUnavailable(QString explanation);
  static EngineClientError engineNotFound() { return EngineClientError(Case::engineNotFound); }
  static EngineClientError sdkHelperNotFound() { return EngineClientError(Case::sdkHelperNotFound); }
  static EngineClientError outputTooLarge() { return EngineClientError(Case::outputTooLarge); }
  static EngineClientError jobAlreadyRunning() { return EngineClientError(Case::jobAlreadyRunning); }

  Case kind() const { return kind_; }
  // The manifest's path (manifestMissing, invalidManifest).
  const std::string& path() const { return path_; }
  // The hash held and the hash computed, 64 lower-case hexadecimal digits each.
  const std::string& expected() const { return expected_; }
  const std::string& actual() const { return actual_; }
  int32_t status() const { return status_; }
  // commandFailed's message; invalidJSON's detail.
  const std::string& message() const { return message_; }
  const QString& explanation() const { return explanation_; }

  // The text the user sees, in the interface language.
  QString description() const;

 private:
  explicit EngineClientError(Case kind) : kind_(kind) {}
  static EngineClientError hashes(Case kind, std::string expected, std::string actual);
  Case kind_;
  std::string path_;
  std::string expected_;
  std::string actual_;
  int32_t status_ = 0;
  std::string message_;
  QString explanation_;
};

// The caller's cancellation token was cancelled before or while the work ran.
struct EngineCancelled {};

// What an engine client operation fails with: one of its own cases, a system error passed on
// unchanged (errno, context, the C locale's text), or the cancellation.
class EngineFailure {
 public:
  EngineFailure(EngineClientError error) : failure_(std::move(error)) {}
  EngineFailure(common::Error error) : failure_(std::move(error)) {}
  EngineFailure(EngineCancelled cancelled) : failure_(cancelled) {}

  const EngineClientError* clientError() const { return std::get_if<EngineClientError>(&failure_); }
  const common::Error* systemError() const { return std::get_if<common::Error>(&failure_); }
  bool cancelled() const { return std::holds_alternative<EngineCancelled>(failure_); }
  bool is(EngineClientError::Case kind) const { return clientError() && clientError()->kind() == kind; }

  // The client case's text; a system error's own (English) chain; empty for the cancellation,
  // which is never shown as a failure.
  QString description() const;

 private:
  std::variant<EngineClientError, common::Error, EngineCancelled> failure_;
};

template <typename T>
using EngineResult = common::Result<T, EngineFailure>;

}  // namespace app
