// How the guided recovery reads the documents the helper hands over (catalog.json, carve.json):
// opened once without following a final link and without blocking, a regular file within the
// document's ceiling, read as a stream no further than the size it had when opened, and decoded
// all or nothing.
//
// The failure is the recovery documents' own, so that this library needs nothing of the engine
// client: its two cases correspond to the engine client's outputTooLarge and invalidJSON, and
// the caller that shows it maps them there. Every other failure (a missing file, a link, a read
// error, malformed JSON, a missing key) is passed on as it came.
#pragma once

#include <cstdint>
#include <string>
#include <functional>
#include <string_view>

#include "common/json_stream.h"
#include "common/result.h"

namespace app {

class RecoveryDocumentError {
 public:
  enum class Case {
    outputTooLarge,  // not a regular file, or larger than the document's ceiling
    invalidJSON,     // a schema version other than 1; detail says which document
    passedOn,        // the system's or the decoder's error, unchanged
  };

  static RecoveryDocumentError outputTooLarge() { return RecoveryDocumentError(Case::outputTooLarge, {}, {}); }
  // `detail` is English and never shown ("file catalog schema").
  static RecoveryDocumentError invalidJSON(std::string detail) {
    return RecoveryDocumentError(Case::invalidJSON, std::move(detail), {});
  }
  static RecoveryDocumentError passedOn(common::Error error) {
    return RecoveryDocumentError(Case::passedOn, {}, std::move(error));
  }
  RecoveryDocumentError(common::Error error) : RecoveryDocumentError(passedOn(std::move(error))) {}

  Case kind() const { return kind_; }
  const std::string& detail() const { return detail_; }
  // The error passed on (passedOn only).
  const common::Error& error() const { return error_; }
  // English, for logs: the case and its detail or the error's chain.
  std::string message() const;

 private:
  RecoveryDocumentError(Case kind, std::string detail, common::Error error)
      : kind_(kind), detail_(std::move(detail)), error_(std::move(error)) {}
  Case kind_;
  std::string detail_;
  common::Error error_;
};

template <typename T>
using RecoveryDocumentResult = common::Result<T, RecoveryDocumentError>;

// The engine's own ceilings for what it writes: catalogs of up to 2,000,000 files in at most
// 8 GiB, carve reports of at most 1 GiB and 200,000 files.
namespace recovery_limits {
inline constexpr uint64_t catalogBytes = 8ull << 30;
inline constexpr uint64_t carveReportBytes = 1ull << 30;
inline constexpr uint64_t carvedFiles = 200'000;
}  // namespace recovery_limits

namespace detail {
// Opens `path` by the rules above and hands its bytes to `read`, then requires nothing but
// white space after the document. `role` names the document in messages. A decoding failure
// is wrapped as engine documents' are ("decoding {record}: ..."); a read failure of the file
// is passed on as the file's.
common::Result<void, RecoveryDocumentError> readRecoveryDocument(
    const std::string& path, std::string_view role, uint64_t maximumBytes, std::string_view recordName,
    const std::function<common::Status(json::StreamReader&)>& read);
}  // namespace detail

}  // namespace app
