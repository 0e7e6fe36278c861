// "DovrinApp --helper-diagnostics [--scan-id UUID]": what the privileged helper knows, printed
// as one JSON report without a window. The mode only reads: status and list queries, never a
// start, resume, cancel or delete, and never a disk. The same report is embedded, unconverted,
// in the diagnostic report the user exports from a recovery.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/clients/helper/privileged_helper_client_error.h"
#include "common/declared_type.h"
#include "common/result.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/message.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/status.h"

namespace app {

namespace hp = helper_protocol;

// The five read-only queries the collection makes. The application's implementation asks the
// helper (privileged_helper_reading.h); tests script one. Each call may block.
class HelperDiagnosticsReading {
 public:
  virtual ~HelperDiagnosticsReading() = default;
  virtual HelperOutcome<hp::HelperStatusResponse> status() = 0;
  virtual HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>> listPhysicalScans() = 0;
  virtual HelperOutcome<hp::HelperPhysicalScanStatusResponse> physicalScanStatus(const std::string& jobId) = 0;
  virtual HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>> listPhysicalExtractions(
      const std::string& scanJobId) = 0;
  virtual HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> physicalExtractionStatus(
      const std::string& scanJobId, const std::string& extractionId) = 0;
};

class HelperDiagnosticsCommand {
 public:
  HelperDiagnosticsCommand() = delete;

  struct Mode {
    enum class Kind { notRequested, diagnostics, invalid };
    Kind kind = Kind::notRequested;
    std::optional<std::string> scanId;  // diagnostics only
    friend bool operator==(const Mode&, const Mode&) = default;
  };

  // One error of the report. `stage` and `code` are fixed snake_case tokens.
  struct Failure {
    std::string stage;
    std::optional<std::string> scanJobId;
    std::string code;
    std::string message;
    friend bool operator==(const Failure&, const Failure&) = default;
    static constexpr std::string_view messageName = "HelperDiagnosticsFailure";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<Failure, N>;
      return std::tuple{hp::field("stage", &M::stage), hp::field("scanJobId", &M::scanJobId),
                        hp::field("code", &M::code), hp::field("message", &M::message)};
    }
  };

  struct ScanExtractions {
    std::string scanJobId;
    std::vector<hp::HelperPhysicalExtractionStatusResponse> jobs;
    static constexpr std::string_view messageName = "HelperDiagnosticsScanExtractions";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<ScanExtractions, N>;
      return std::tuple{hp::field("scanJobId", &M::scanJobId), hp::field("jobs", &M::jobs)};
    }
  };

  // The report; "succeeded" (errors empty) is added when it is written, not stored.
  struct Report {
    int64_t schemaVersion = 1;
    std::string command = "helper-diagnostics";
    std::string output = "stdout";
    bool diagnosticSourceOperationsStarted = false;
    bool sourceOpenedByDiagnostic = false;
    bool sourceWritesPerformedByDiagnostic = false;
    std::optional<std::string> requestedScanId;
    std::optional<hp::HelperStatusResponse> helperStatus;
    std::vector<hp::HelperPhysicalScanStatusResponse> scans;
    std::vector<ScanExtractions> extractions;
    std::vector<hp::HelperPhysicalExtractionStatusResponse> extractionDetails;
    std::vector<Failure> errors;

    bool succeeded() const { return errors.empty(); }

    static constexpr std::string_view messageName = "HelperDiagnosticsReport";
    template <int N = 0>
    static constexpr auto wireFields() {
      using M = common::declared<Report, N>;
      return std::tuple{hp::field("schemaVersion", &M::schemaVersion),
                        hp::field("command", &M::command),
                        hp::field("output", &M::output),
                        hp::field("diagnosticSourceOperationsStarted", &M::diagnosticSourceOperationsStarted),
                        hp::field("sourceOpenedByDiagnostic", &M::sourceOpenedByDiagnostic),
                        hp::field("sourceWritesPerformedByDiagnostic", &M::sourceWritesPerformedByDiagnostic),
                        hp::field("requestedScanId", &M::requestedScanId),
                        hp::field("helperStatus", &M::helperStatus),
                        hp::field("scans", &M::scans),
                        hp::field("extractions", &M::extractions),
                        hp::field("extractionDetails", &M::extractionDetails),
                        hp::field("errors", &M::errors)};
    }
  };

  // Time since the collection began; the default reads CLOCK_BOOTTIME, which goes on while the
  // machine sleeps.
  using Elapsed = std::function<std::chrono::nanoseconds()>;

  static constexpr std::chrono::seconds queryStartBudget{60};
  static constexpr size_t scanLimit = 100;
  static constexpr size_t extractionLimit = 64;
  static constexpr size_t detailQueryLimit = 8;
  // The encoded report must stay below this many bytes.
  static constexpr size_t outputLimitBytes = 8'388'608;
  static constexpr std::string_view usage = "Usage: DovrinApp --helper-diagnostics [--scan-id UUID]";
  // The status when standard output cannot be written (EX_IOERR).
  static constexpr int outputFailedExitCode = 74;

  // The argument rule over the arguments after the program path. Pure.
  static Mode mode(const std::vector<std::string>& arguments);

  // Asks the helper, one query at a time, and never fails: every failure is an entry of
  // `errors`. No query starts once 60 s have passed since the collection began.
  static Report collect(HelperDiagnosticsReading& client, const std::optional<std::string>& scanId,
                        Elapsed elapsed = nullptr);

  // Compact JSON with every key in snake_case (the keys of a diagnostic event's free-form
  // `fields` map excepted), keys sorted by bytes, absent optionals left out, "/" as "\/", and
  // one line feed. Fails for a non-finite number or 8 MiB of JSON or more.
  static common::Result<std::string> encoded(const Report& report);

  // Writes the report to `fd` (standard output by default), all of it or nothing usable:
  // 0 without errors, `failureExitCode` with errors, 1 when only the replacement report could
  // be encoded, 74 when writing failed. Nothing goes to standard error.
  static int write(const Report& report, int failureExitCode, int fd = 1);
  // The report of a command line the rule refused; 2 once written.
  static int writeInvalidArguments(int fd = 1);

  static Failure failure(const HelperClientFailure& error, std::string stage, std::optional<std::string> scanId);
};

// camelCase to snake_case: leading and trailing underscores kept; a word begins at an upper-case
// letter after a lower-case letter or a digit, and at the last letter of an upper-case run
// that a lower-case letter follows; words joined by "_" in lower case. "helperPID" gives
// "helper_pid", "physicalDeviceIdentitySha256" "physical_device_identity_sha256".
std::string snakeCaseKey(std::string_view key);

}  // namespace app
