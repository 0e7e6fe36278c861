// The application's only road to its privileged helper. One client holds one connection to
// the helper's socket; every operation first proves on that connection that the peer is the
// helper of this very build running as root (the status handshake), then sends its one
// request and lets the reply through only when it fits what was asked.
//
// A client is cheap and short-lived: make one for each use (one poll, one start, one refresh)
// and drop it. Nothing is retried and nothing is cached between clients. Every method blocks
// (at most the connection's time-out per exchange, two exchanges per operation): call them off
// the GUI thread, through helperTask (helper_tasks.h) or another worker. One thread at a time.
//
// After an exchange fails, or a reply cannot be read as the message it should be, the stream
// cannot be trusted to pair a reply with its call: every later call of the client fails with
// `connectionFailed` without touching the socket.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/clients/helper/privileged_helper_client_error.h"
#include "helper-protocol/carve_messages.h"
#include "helper-protocol/catalog_messages.h"
#include "helper-protocol/connection.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/read_only_open.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/source_protection.h"
#include "helper-protocol/source_release.h"
#include "helper-protocol/status.h"
#include "helper-protocol/stored_data_removal.h"

namespace app {

namespace hp = helper_protocol;

class PrivilegedHelperClient {
 public:
  using IdentitySource = std::function<common::Result<hp::HelperInstallationIdentity>()>;

  struct Options {
    // The helper's socket, its user and the time-out of each exchange (and of connecting).
    hp::Connection::Options connection;
    // What the helper must report of this build; computed afresh for every handshake. By
    // default: the installed bundle above /proc/self/exe (ownInstallationIdentity).
    IdentitySource identity;
    // This process as the helper must see it: the real user id and the process id.
    uint32_t ownUserId = static_cast<uint32_t>(::getuid());
    int32_t ownProcessId = static_cast<int32_t>(::getpid());
    // The kernel's tree, for the release reply's disk name.
    std::filesystem::path sysRoot = "/sys";
  };

  PrivilegedHelperClient();
  // Never fails: a helper that is not there shows itself at the first call.
  explicit PrivilegedHelperClient(Options options);

  PrivilegedHelperClient(const PrivilegedHelperClient&) = delete;
  PrivilegedHelperClient& operator=(const PrivilegedHelperClient&) = delete;

  // The handshake: the helper's status, verified. unsafeStatus for a helper in the wrong
  // security state (not schema 1, not root, another caller, a permission claimed);
  // helperUpdateRequired for another build, protocol or operation list, or when this build's
  // own identity cannot be computed.
  HelperOutcome<hp::HelperStatusResponse> status();

  // The operations, in the order of the protocol's methods. Each validates its request (a
  // refused one fails with invalidRequest, nothing sent), runs the handshake, sends, decodes
  // and checks the reply.
  HelperOutcome<hp::HelperSourceReleaseResponse> releaseSource(const std::string& identity, uint64_t size);
  HelperOutcome<hp::HelperReadOnlyOpenResponse> verifyReadOnlyOpen(const hp::HelperReadOnlyOpenRequest& request);
  HelperOutcome<hp::HelperPhysicalScanStatusResponse> startPhysicalScan(
      const hp::HelperPhysicalScanStartRequest& request);
  // A failed job is returned as data.
  HelperOutcome<hp::HelperPhysicalScanStatusResponse> physicalScanStatus(const std::string& jobId);
  HelperOutcome<std::vector<hp::HelperPhysicalScanGroupSummary>> physicalScanGroups(const std::string& jobId,
                                                                                     int64_t page);
  // The helper's jobs in its order; a completed job listed without its groups but with some is
  // replaced by its full status, fetched within this operation.
  HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>> listPhysicalScans();
  HelperOutcome<hp::HelperPhysicalScanStatusResponse> cancelPhysicalScan(const std::string& jobId);
  HelperOutcome<hp::HelperPhysicalScanStatusResponse> resumePhysicalScan(const std::string& jobId);
  // A reply with state "failed" is returned; a well-formed refusal is physicalScanRefused.
  HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> startPhysicalExtraction(
      const hp::HelperPhysicalExtractionStartRequest& request);
  HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> cancelPhysicalExtraction(const std::string& scanJobId,
                                                                                      const std::string& extractionId);
  HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> physicalExtractionStatus(const std::string& scanJobId,
                                                                                      const std::string& extractionId);
  HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>> listPhysicalExtractions(
      const std::string& scanJobId);
  HelperOutcome<hp::HelperFileCatalogStatusResponse> startFileCatalog(const hp::HelperFileCatalogStartRequest& request);
  HelperOutcome<hp::HelperFileCatalogStatusResponse> fileCatalogStatus(const std::string& catalogId);
  HelperOutcome<std::vector<hp::HelperFileCatalogStatusResponse>> listFileCatalogs();
  HelperOutcome<hp::HelperFileExtractionStatusResponse> startFileExtraction(
      const hp::HelperFileExtractionStartRequest& request);
  HelperOutcome<hp::HelperFileExtractionStatusResponse> fileExtractionStatus(const std::string& catalogId,
                                                                              const std::string& extractionId);
  HelperOutcome<hp::HelperFileCarveStatusResponse> startFileCarve(const hp::HelperFileCarveStartRequest& request);
  HelperOutcome<hp::HelperFileCarveStatusResponse> fileCarveStatus(const std::string& carveId);
  HelperOutcome<std::vector<hp::HelperFileCarveStatusResponse>> listFileCarves();
  HelperOutcome<hp::HelperFileExtractionStatusResponse> startCarveExtraction(
      const hp::HelperCarveExtractionStartRequest& request);
  HelperOutcome<hp::HelperFileExtractionStatusResponse> carveExtractionStatus(const std::string& carveJobId,
                                                                               const std::string& extractionId);
  // The reply's errorCode is the caller's to judge.
  HelperOutcome<hp::HelperSourceProtectionResponse> sourceProtection(const hp::HelperSourceProtectionRequest& request);
  HelperOutcome<hp::HelperScanDeletionResponse> deletePhysicalScan(const std::string& jobId);
  HelperOutcome<hp::HelperExtractionDiscardResponse> discardPhysicalExtraction(const std::string& scanJobId,
                                                                                const std::string& extractionId);
  HelperOutcome<hp::HelperStoredDataRemovalResponse> removeStoredData();

  // The check of an extraction status, open to the application's diagnostics. An expectation
  // not given adds no rule; the sample count and frame range may be given as "none" (the reply
  // must carry none). A well-formed refusal gives physicalScanRefused with its code; any other
  // broken rule unsafePhysicalExtractionResponse.
  static HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> validatePhysicalExtractionStatus(
      const hp::HelperPhysicalExtractionStatusResponse& reply, uint32_t ownUserId,
      std::optional<std::string> expectedScanJobId, std::optional<int64_t> expectedGroupId,
      std::optional<std::string> expectedExtractionId,
      std::optional<std::optional<int64_t>> expectedPreviewSamples = std::nullopt,
      std::optional<std::optional<std::vector<int64_t>>> expectedFrameRange = std::nullopt);

  // 1 to 64 bytes of "a"-"z" and "_"; an absent value gives `allowNil`.
  static bool lowercaseToken(const std::optional<std::string>& value, bool allowNil);

 private:
  // One exchange without a handshake: the reply's bytes, its failures mapped to the client's
  // cases (a deadline or any other failure of the socket: connectionFailed; something other
  // than a socket at the path: invalidRemoteObject; a reply over the limit: messageTooLarge).
  HelperOutcome<std::string> callUnchecked(hp::Operation operation, std::string_view request);
  // The handshake's call and decoding, then one exchange of `operation`, decoded as Reply.
  template <typename Reply>
  HelperOutcome<Reply> perform(hp::Operation operation, std::string_view request);
  template <typename Reply>
  HelperOutcome<Reply> decode(const std::string& bytes);
  // What the helper must report: the options' source, or this bundle's.
  std::optional<hp::HelperInstallationIdentity> expectedInstallationIdentity() const;

  HelperOutcome<hp::HelperPhysicalScanStatusResponse> physicalScanJobOperation(const std::string& jobId,
                                                                               hp::Operation operation);
  HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> physicalExtractionJobOperation(
      const std::string& scanJobId, const std::string& extractionId, hp::Operation operation);
  HelperOutcome<hp::HelperPhysicalScanStatusResponse> validatePhysicalScanStatus(
      const hp::HelperPhysicalScanStatusResponse& reply, std::optional<std::string_view> expectedIdentity) const;
  HelperOutcome<hp::HelperFileCatalogStatusResponse> validateFileCatalogStatus(
      const hp::HelperFileCatalogStatusResponse& reply, std::optional<std::string_view> expectedIdentity) const;
  HelperOutcome<hp::HelperFileCarveStatusResponse> validateFileCarveStatus(
      const hp::HelperFileCarveStatusResponse& reply, std::optional<std::string_view> expectedIdentity) const;
  HelperOutcome<hp::HelperFileExtractionStatusResponse> validateFileExtractionStatus(
      const hp::HelperFileExtractionStatusResponse& reply, std::string_view expectedCatalogId) const;

  Options options_;
  std::optional<hp::Connection> connection_;
  // Set once an exchange or a reply failed; every later call fails with it.
  std::optional<PrivilegedHelperClientError> broken_;
};

// This build's identity as the installed bundle above /proc/self/exe holds it; fails for a
// program outside an installed bundle (a build folder's copy), which then cannot pass any
// handshake.
common::Result<hp::HelperInstallationIdentity> ownInstallationIdentity();

}  // namespace app
