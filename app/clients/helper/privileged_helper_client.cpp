/*
 * Asks the privileged helper for work over one connection, opened when first needed and then kept.
 * An operation validates and encodes the request it has, gives it to perform, which repeats the
 * status handshake before sending, and checks the decoded reply before handing it out. Failures
 * travel back as HelperOutcome values through TRY. A failed exchange or an undecodable reply is
 * remembered in broken_, which answers later calls without touching the socket, while a reply that
 * decodes but breaks a rule fails just that call. No lock is taken here, so callers that share a
 * client must take turns.
 */
#include "app/clients/helper/privileged_helper_client.h"

#include <cerrno>
#include <utility>

#include "app/base/core/main_bundle.h"
#include "helper-protocol/frames.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/installation.h"
#include "helper-protocol/value_rules.h"

namespace app {

namespace {

using Case = PrivilegedHelperClientError::Case;

PrivilegedHelperClientError clientError(Case kind) { return PrivilegedHelperClientError::of(kind); }

// A failure of the socket or of an exchange, in the client's terms. The error's kind and
// number decide, never its text.
HelperClientFailure mapConnectionFailure(const hp::Failure& failure) {
  // The order of these tests decides the outcome. A protocol error passes through unchanged, and
  // callUnchecked later recognises it by its lack of a client error. A deadline is marked timedOut
  // so that callers can tell it from other connection failures, and wrong_type becomes
  // invalidRemoteObject without the failure's text.
  if (failure.protocolError()) return failure;  // a reply over the limit, refused unread
  if (hp::isDeadlineFailure(failure))
    return PrivilegedHelperClientError::connectionFailed(failure.text(),
                                                         PrivilegedHelperClientError::Connection::timedOut);
  if (failure.error().kind == common::ErrorKind::wrong_type) return clientError(Case::invalidRemoteObject);
  return PrivilegedHelperClientError::connectionFailed(failure.text());
}

// A start the helper refused: a failed state with its code.
template <typename Status>
std::optional<std::string> refusedStartCode(const Status& status) {
  // Both parts are needed: state "failed" with a code yields that code, while "failed" without one
  // yields nothing and the reply goes back to the caller as an ordinary status.
  if (status.state == "failed" && status.errorCode) return *status.errorCode;
  return std::nullopt;
}

// A request is checked and encoded before anything is sent: a refused one fails with
// invalidRequest, one over the limit with messageTooLarge.
template <typename Request>
HelperOutcome<std::string> encodeRequest(const Request& request) {
  // Validation comes first, so a request that breaks its own rules is reported as such even if it
  // would also be too long to encode.
  auto valid = request.validate();
  if (!valid.ok()) return valid.error();
  auto encoded = hp::HelperJSON::encode(request);
  if (!encoded.ok()) return encoded.error();
  return std::move(encoded).value();
}

// Turns a start reply into an error when a refusal code is present, and otherwise hands the reply
// on. The reply is taken by value, so callers must work out the code in a statement of its own:
// inside the call, the move into this parameter could happen before the code is read.
template <typename T>
HelperOutcome<T> refusedOr(const std::optional<std::string>& code, T reply) {
  if (code) return PrivilegedHelperClientError::physicalScanRefused(*code);
  return reply;
}

}  // namespace

// Computes the identity of the installation this program runs from, which the handshake compares
// with the helper's. Outside an installed bundle it fails with not_found, and
// expectedInstallationIdentity turns that failure into an absent identity.
common::Result<hp::HelperInstallationIdentity> ownInstallationIdentity() {
  const MainBundle& bundle = MainBundle::current();
  if (!bundle.installed)
    return common::Error("this program does not run from an installed application bundle",
                         common::ErrorKind::not_found);
  return hp::installationIdentity(bundle.folder / "Contents");
}

// The default options made in place: GCC 12 took the destruction of a moved-from temporary's
// socket path for a read of unset bytes.
PrivilegedHelperClient::PrivilegedHelperClient() { options_.identity = ownInstallationIdentity; }

// An empty identity source is replaced here because expectedInstallationIdentity calls it without
// a check. Options that bring their own source keep it.
PrivilegedHelperClient::PrivilegedHelperClient(Options options) : options_(std::move(options)) {
  if (!options_.identity) options_.identity = ownInstallationIdentity;
}

// One exchange with no handshake and no look at the reply's content; status and perform build on
// it. The first failure is returned as it was mapped, and later calls get the copy kept in
// broken_.
HelperOutcome<std::string> PrivilegedHelperClient::callUnchecked(hp::Operation operation, std::string_view request) {
  if (broken_) return *broken_;
  if (!connection_) {
    auto opened = hp::Connection::open(options_.connection);
    if (!opened.ok()) {
      HelperClientFailure failure = mapConnectionFailure(opened.error());
      // A failed opening that maps to a client error is final for this client, so it does not try
      // to connect again. A protocol error at this point is returned but not kept, and the next
      // call opens anew.
      if (const auto* own = failure.clientError()) broken_ = *own;
      return failure;
    }
    connection_.emplace(std::move(opened).value());
  }
  // Any failure from here on makes the connection unusable, because request and reply can no
  // longer be matched with certainty. The connection object stays in place, but the test of
  // broken_ at the top keeps later calls away from it.
  auto reply = connection_->call(operation, request);
  if (!reply.ok()) {
    HelperClientFailure failure = mapConnectionFailure(reply.error());
    // A reply refused unread leaves the stream at an unknown place as well.
    broken_ = failure.clientError() ? *failure.clientError()
                                    : PrivilegedHelperClientError::connectionFailed(
                                          reply.error().text(), PrivilegedHelperClientError::Connection::replyUnreadable);
    return failure;
  }
  return std::move(reply).value();
}

// Reads the bytes as the expected message and marks the client broken when they are not one. The
// bytes are compared with the caller refusal only after decoding has failed, and the match is
// exact, so a normal reply does not pay for that comparison.
template <typename Reply>
HelperOutcome<Reply> PrivilegedHelperClient::decode(const std::string& bytes) {
  auto decoded = hp::HelperJSON::decode<Reply>(bytes);
  if (!decoded.ok()) {
    // The helper's refusal of this process as its caller ends the connection like any other
    // closing: the helper serves this process no further.
    if (bytes == hp::DovrinHelperConstants::callerUntrustedReply) {
      broken_ = PrivilegedHelperClientError::connectionFailed(
          "the helper refused this process as its caller (" +
              std::string(hp::DovrinHelperConstants::callerUntrustedCode) + ")",
          PrivilegedHelperClientError::Connection::callerRefused);
      return *broken_;
    }
    // A peer that does not answer with the message it owes is not followed any further.
    broken_ = PrivilegedHelperClientError::connectionFailed(decoded.error().text(),
                                                         PrivilegedHelperClientError::Connection::replyUnreadable);
    // This call reports the precise decoding error, while the calls after it get the connection
    // failure stored just above.
    return decoded.error();
  }
  return std::move(decoded).value();
}

// Returns the identity the helper should report, or nothing when it cannot be computed. It is
// asked for again at each handshake; no result is stored here.
std::optional<hp::HelperInstallationIdentity> PrivilegedHelperClient::expectedInstallationIdentity() const {
  auto identity = options_.identity();
  if (!identity.ok()) return std::nullopt;  // the handshake asks for an update, whatever the reason
  return std::move(identity).value();
}

// Fetches the helper's status and accepts it only if the handshake does. A verdict other than
// accepted leaves broken_ alone: the exchange itself worked, so a later call on the same
// connection asks and judges again.
HelperOutcome<hp::HelperStatusResponse> PrivilegedHelperClient::status() {
  // This goes through callUnchecked and not perform, since perform calls status first and the two
  // would recurse without end.
  const std::string bytes = TRY(callUnchecked(hp::Operation::status, {}));
  hp::HelperStatusResponse reply = TRY(decode<hp::HelperStatusResponse>(bytes));
  // The security state is judged before the identity is computed: an unsafe helper is unsafe
  // whatever build it claims.
  const auto safety = hp::checkHandshake(reply, std::nullopt, options_.ownUserId, options_.ownProcessId);
  // Only the unsafe verdict counts in this first pass. With no identity supplied, an
  // updateRequired verdict says nothing yet about the installed build, so it is ignored and the
  // second check decides.
  if (safety == hp::HandshakeVerdict::unsafe) return clientError(Case::unsafeStatus);
  // The second pass repeats the safety rules with the identity added, so its unsafe case is still
  // handled below.
  const auto verdict =
      hp::checkHandshake(reply, expectedInstallationIdentity(), options_.ownUserId, options_.ownProcessId);
  switch (verdict) {
    case hp::HandshakeVerdict::accepted:
      return reply;
    case hp::HandshakeVerdict::unsafe:
      return clientError(Case::unsafeStatus);
    case hp::HandshakeVerdict::updateRequired:
      break;
  }
  return clientError(Case::helperUpdateRequired);
}

// Runs one operation behind a fresh handshake, so each costs two exchanges: status, then the
// operation. If the handshake fails, the operation is not sent. The reply has only been decoded at
// this point, and the calling method must still check its content.
template <typename Reply>
HelperOutcome<Reply> PrivilegedHelperClient::perform(hp::Operation operation, std::string_view request) {
  TRY(status());
  const std::string bytes = TRY(callUnchecked(operation, request));
  return decode<Reply>(bytes);
}

// ---- Reply checks -------------------------------------------------------------------------

bool PrivilegedHelperClient::lowercaseToken(const std::optional<std::string>& value, bool allowNil) {
  // A present value must pass the token rule even when allowNil is true; allowNil decides only the
  // absent case.
  return value ? hp::statusTokenRule(*value) : allowNil;
}

// Checks a scan status and returns it unchanged. Callers that start a scan pass the disk identity
// they asked for, and those that know only a job id pass nullopt.
HelperOutcome<hp::HelperPhysicalScanStatusResponse> PrivilegedHelperClient::validatePhysicalScanStatus(
    const hp::HelperPhysicalScanStatusResponse& reply, std::optional<std::string_view> expectedIdentity) const {
  if (hp::scanStatusBrokenRule(reply, expectedIdentity)) return clientError(Case::unsafePhysicalScanResponse);
  return reply;
}

// Gathers what the caller knows into one expectation and lets the protocol rules judge the reply.
// The last two arguments are optional twice: an empty outer value means that nothing is expected
// of the field, while an outer value holding an empty one means that the field must be absent. A
// start with previewSamples 30 expects 30, a start without it expects none, and a status query
// leaves the outer value empty.
HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> PrivilegedHelperClient::validatePhysicalExtractionStatus(
    const hp::HelperPhysicalExtractionStatusResponse& reply, uint32_t ownUserId,
    std::optional<std::string> expectedScanJobId, std::optional<int64_t> expectedGroupId,
    std::optional<std::string> expectedExtractionId, std::optional<std::optional<int64_t>> expectedPreviewSamples,
    std::optional<std::optional<std::vector<int64_t>>> expectedFrameRange) {
  hp::ExtractionReplyExpectation expect;
  expect.ownUserId = ownUserId;
  expect.scanJobId = std::move(expectedScanJobId);
  expect.extractionId = std::move(expectedExtractionId);
  expect.groupId = expectedGroupId;
  expect.previewSamples = std::move(expectedPreviewSamples);
  expect.frameRange = std::move(expectedFrameRange);
  const auto verdict = hp::checkExtractionStatus(reply, expect);
  switch (verdict.kind) {
    case hp::ExtractionReplyVerdict::Kind::accepted:
      return reply;
    case hp::ExtractionReplyVerdict::Kind::refused:
      // A refusal by the helper surfaces here, with its code, for starts and job queries alike.
      // That is why startPhysicalExtraction needs no refusedOr step.
      return PrivilegedHelperClientError::physicalScanRefused(verdict.errorCode);
    case hp::ExtractionReplyVerdict::Kind::invalid:
      break;
  }
  return clientError(Case::unsafePhysicalExtractionResponse);
}

// Catalog replies are also judged against the user id in the options. A broken rule is reported
// with the same case as for a scan reply.
HelperOutcome<hp::HelperFileCatalogStatusResponse> PrivilegedHelperClient::validateFileCatalogStatus(
    const hp::HelperFileCatalogStatusResponse& reply, std::optional<std::string_view> expectedIdentity) const {
  if (hp::catalogStatusBrokenRule(reply, options_.ownUserId, expectedIdentity))
    return clientError(Case::unsafePhysicalScanResponse);
  return reply;
}

HelperOutcome<hp::HelperFileCarveStatusResponse> PrivilegedHelperClient::validateFileCarveStatus(
    const hp::HelperFileCarveStatusResponse& reply, std::optional<std::string_view> expectedIdentity) const {
  if (hp::carveStatusBrokenRule(reply, options_.ownUserId, expectedIdentity))
    return clientError(Case::unsafePhysicalScanResponse);
  return reply;
}

// The expected id is that of the job the files come from: a catalog id for file extractions, a
// carve job id when the carve methods call this.
HelperOutcome<hp::HelperFileExtractionStatusResponse> PrivilegedHelperClient::validateFileExtractionStatus(
    const hp::HelperFileExtractionStatusResponse& reply, std::string_view expectedCatalogId) const {
  if (hp::fileExtractionStatusBrokenRule(reply, options_.ownUserId, expectedCatalogId))
    return clientError(Case::unsafePhysicalExtractionResponse);
  return reply;
}

// ---- Operations -----------------------------------------------------------------------------

HelperOutcome<hp::HelperSourceReleaseResponse> PrivilegedHelperClient::releaseSource(const std::string& identity,
                                                                                     uint64_t size) {
  // The request is kept in a variable because the reply is later judged against it, together with
  // the configured sysRoot.
  const auto request = hp::HelperSourceReleaseRequest::make(identity, size);
  const std::string body = TRY(encodeRequest(request));
  auto reply = TRY(perform<hp::HelperSourceReleaseResponse>(hp::Operation::releaseSource, body));
  if (hp::sourceReleaseReplyBrokenRule(request, reply, options_.sysRoot))
    return clientError(Case::unsafePhysicalScanResponse);
  return reply;
}

// The reply is compared with the request that caused it, so it must be checked here, where both
// are at hand.
HelperOutcome<hp::HelperReadOnlyOpenResponse> PrivilegedHelperClient::verifyReadOnlyOpen(
    const hp::HelperReadOnlyOpenRequest& request) {
  const std::string body = TRY(encodeRequest(request));
  auto reply = TRY(perform<hp::HelperReadOnlyOpenResponse>(hp::Operation::verifyReadOnlyOpen, body));
  if (hp::readOnlyOpenReplyBrokenRule(request, reply)) return clientError(Case::unsafeReadOnlyOpenResponse);
  return reply;
}

// Starts a scan and separates three outcomes: a reply that breaks a rule is
// unsafePhysicalScanResponse, a failed state with a code is physicalScanRefused, and anything else
// is the job's status.
HelperOutcome<hp::HelperPhysicalScanStatusResponse> PrivilegedHelperClient::startPhysicalScan(
    const hp::HelperPhysicalScanStartRequest& request) {
  const std::string body = TRY(encodeRequest(request));
  const auto reply = TRY(perform<hp::HelperPhysicalScanStatusResponse>(hp::Operation::startPhysicalScan, body));
  // Validation precedes the refusal test, so a code is passed on only from a reply that kept the
  // rules for the requested disk.
  auto valid = TRY(validatePhysicalScanStatus(reply, request.physicalDeviceIdentitySha256));
  const auto refusal = refusedStartCode(valid);  // before the reply is moved away
  return refusedOr(refusal, std::move(valid));
}

// Shared by the status, cancel and resume calls, which send the same request and get the same kind
// of reply. A job in state "failed" is returned as a normal status here, unlike in
// startPhysicalScan: asking about a failed job is not itself a failure.
HelperOutcome<hp::HelperPhysicalScanStatusResponse> PrivilegedHelperClient::physicalScanJobOperation(
    const std::string& jobId, hp::Operation operation) {
  const std::string body = TRY(encodeRequest(hp::HelperPhysicalScanJobRequest::make(jobId)));
  const auto reply = TRY(perform<hp::HelperPhysicalScanStatusResponse>(operation, body));
  return validatePhysicalScanStatus(reply, std::nullopt);
}

HelperOutcome<hp::HelperPhysicalScanStatusResponse> PrivilegedHelperClient::physicalScanStatus(
    const std::string& jobId) {
  return physicalScanJobOperation(jobId, hp::Operation::physicalScanStatus);
}

// Fetches a single page of groups; a caller that wants more must ask for each page. The page must
// fit the request before its groups are moved out.
HelperOutcome<std::vector<hp::HelperPhysicalScanGroupSummary>> PrivilegedHelperClient::physicalScanGroups(
    const std::string& jobId, int64_t page) {
  const hp::HelperPhysicalGroupsRequest request{jobId, page};
  const std::string body = TRY(encodeRequest(request));
  auto reply = TRY(perform<hp::HelperPhysicalGroupsResponse>(hp::Operation::physicalScanGroups, body));
  if (hp::groupsPageBrokenRule(request, reply)) return clientError(Case::unsafePhysicalScanResponse);
  return std::move(reply.groups);
}

// Lists the scans in the helper's order, completing some entries with further queries. The result
// is all or nothing: a fault in the list or a failure in one follow-up query fails the whole call.
// With three completed scans whose groups were left out, it takes eight exchanges: two for the
// list and two for each scan.
HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>> PrivilegedHelperClient::listPhysicalScans() {
  auto list = TRY(perform<hp::HelperPhysicalScanListResponse>(hp::Operation::listPhysicalScans, {}));
  if (hp::scanListFault(list)) return clientError(Case::unsafePhysicalScanResponse);
  std::vector<hp::HelperPhysicalScanStatusResponse> jobs;
  jobs.reserve(list.jobs.size());
  for (auto& listed : list.jobs) {
    // The helper lists its jobs without their groups: a completed scan that found some is
    // fetched whole, and must be the same job on the same disk.
    if (listed.state == "completed" && !listed.groups && listed.groupCount && *listed.groupCount >= 1) {
      auto full = TRY(physicalScanStatus(listed.jobId));
      // The follow-up query expects no particular disk, so this comparison ties the full status to
      // the listed entry before it replaces it.
      if (full.jobId != listed.jobId || full.physicalDeviceIdentitySha256 != listed.physicalDeviceIdentitySha256)
        return clientError(Case::unsafePhysicalScanResponse);
      jobs.push_back(std::move(full));
    } else {
      // Unfinished scans, completed ones with a group count of 0 or none, and entries that already
      // carry groups need no second query.
      jobs.push_back(std::move(listed));
    }
  }
  return jobs;
}

HelperOutcome<hp::HelperPhysicalScanStatusResponse> PrivilegedHelperClient::cancelPhysicalScan(
    const std::string& jobId) {
  return physicalScanJobOperation(jobId, hp::Operation::cancelPhysicalScan);
}

HelperOutcome<hp::HelperPhysicalScanStatusResponse> PrivilegedHelperClient::resumePhysicalScan(
    const std::string& jobId) {
  return physicalScanJobOperation(jobId, hp::Operation::resumePhysicalScan);
}

// Starts an extraction and checks the reply against the scan job, group, preview samples and frame
// range of the request. No extraction id is expected, since the caller does not have one yet.
HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> PrivilegedHelperClient::startPhysicalExtraction(
    const hp::HelperPhysicalExtractionStartRequest& request) {
  const std::string body = TRY(encodeRequest(request));
  const auto reply =
      TRY(perform<hp::HelperPhysicalExtractionStatusResponse>(hp::Operation::startPhysicalExtraction, body));
  // Absent in the request means the reply must carry none either.
  return validatePhysicalExtractionStatus(reply, options_.ownUserId, request.scanJobId, request.groupId, std::nullopt,
                                          std::optional<std::optional<int64_t>>(std::in_place, request.previewSamples),
                                          std::optional<std::optional<std::vector<int64_t>>>(std::in_place,
                                                                                             request.frameRange));
}

// Shared by cancel and status. Both ids must match the reply, but group, preview samples and frame
// range are left open because the caller names the job by its ids alone.
HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> PrivilegedHelperClient::physicalExtractionJobOperation(
    const std::string& scanJobId, const std::string& extractionId, hp::Operation operation) {
  const std::string body = TRY(encodeRequest(hp::HelperPhysicalExtractionJobRequest::make(scanJobId, extractionId)));
  const auto reply = TRY(perform<hp::HelperPhysicalExtractionStatusResponse>(operation, body));
  return validatePhysicalExtractionStatus(reply, options_.ownUserId, scanJobId, std::nullopt, extractionId);
}

HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> PrivilegedHelperClient::cancelPhysicalExtraction(
    const std::string& scanJobId, const std::string& extractionId) {
  return physicalExtractionJobOperation(scanJobId, extractionId, hp::Operation::cancelPhysicalExtraction);
}

HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> PrivilegedHelperClient::physicalExtractionStatus(
    const std::string& scanJobId, const std::string& extractionId) {
  return physicalExtractionJobOperation(scanJobId, extractionId, hp::Operation::physicalExtractionStatus);
}

// The list is accepted or refused as a whole, judged by the user id and the scan job it was
// requested for.
HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>>
PrivilegedHelperClient::listPhysicalExtractions(const std::string& scanJobId) {
  const std::string body = TRY(encodeRequest(hp::HelperPhysicalScanJobRequest::make(scanJobId)));
  auto list = TRY(perform<hp::HelperPhysicalExtractionListResponse>(hp::Operation::listPhysicalExtractions, body));
  if (!hp::extractionListAccepted(list, options_.ownUserId, scanJobId))
    return clientError(Case::unsafePhysicalExtractionResponse);
  // The explicit move matters: returning a member of a local object would otherwise copy the
  // vector.
  return std::move(list.extractions);
}

HelperOutcome<hp::HelperFileCatalogStatusResponse> PrivilegedHelperClient::startFileCatalog(
    const hp::HelperFileCatalogStartRequest& request) {
  const std::string body = TRY(encodeRequest(request));
  const auto reply = TRY(perform<hp::HelperFileCatalogStatusResponse>(hp::Operation::startFileCatalog, body));
  auto valid = TRY(validateFileCatalogStatus(reply, request.physicalDeviceIdentitySha256));
  // Catalogs have their own refusal rule in place of refusedStartCode, so a change to that
  // template does not affect this start.
  const auto refusal = hp::catalogStartRefusal(valid);  // before the reply is moved away
  return refusedOr(refusal, std::move(valid));
}

// A catalog id does not tell which disk is meant, so no disk identity is expected of the reply.
HelperOutcome<hp::HelperFileCatalogStatusResponse> PrivilegedHelperClient::fileCatalogStatus(
    const std::string& catalogId) {
  const std::string body = TRY(encodeRequest(hp::HelperFileCatalogJobRequest::make(catalogId)));
  const auto reply = TRY(perform<hp::HelperFileCatalogStatusResponse>(hp::Operation::fileCatalogStatus, body));
  return validateFileCatalogStatus(reply, std::nullopt);
}

// Sends an empty request, as the other lists without a parent job do, and one fault refuses the
// entire list.
HelperOutcome<std::vector<hp::HelperFileCatalogStatusResponse>> PrivilegedHelperClient::listFileCatalogs() {
  auto list = TRY(perform<hp::HelperFileCatalogListResponse>(hp::Operation::listFileCatalogs, {}));
  if (hp::catalogListFault(list, options_.ownUserId)) return clientError(Case::unsafePhysicalScanResponse);
  return std::move(list.catalogs);
}

// Follows the same steps as the other starts: encode, perform, validate, then look for a refusal.
// The reply is tied to the request by its catalog id.
HelperOutcome<hp::HelperFileExtractionStatusResponse> PrivilegedHelperClient::startFileExtraction(
    const hp::HelperFileExtractionStartRequest& request) {
  const std::string body = TRY(encodeRequest(request));
  const auto reply = TRY(perform<hp::HelperFileExtractionStatusResponse>(hp::Operation::startFileExtraction, body));
  auto valid = TRY(validateFileExtractionStatus(reply, request.catalogId));
  const auto refusal = refusedStartCode(valid);  // before the reply is moved away
  return refusedOr(refusal, std::move(valid));
}

HelperOutcome<hp::HelperFileExtractionStatusResponse> PrivilegedHelperClient::fileExtractionStatus(
    const std::string& catalogId, const std::string& extractionId) {
  const std::string body = TRY(encodeRequest(hp::HelperFileExtractionJobRequest::make(catalogId, extractionId)));
  const auto reply = TRY(perform<hp::HelperFileExtractionStatusResponse>(hp::Operation::fileExtractionStatus, body));
  return validateFileExtractionStatus(reply, catalogId);
}

// The carve must be reported for the disk identity in the request. A failed state with a code then
// becomes physicalScanRefused, the case that catalog and extraction starts use too.
HelperOutcome<hp::HelperFileCarveStatusResponse> PrivilegedHelperClient::startFileCarve(
    const hp::HelperFileCarveStartRequest& request) {
  const std::string body = TRY(encodeRequest(request));
  const auto reply = TRY(perform<hp::HelperFileCarveStatusResponse>(hp::Operation::startFileCarve, body));
  auto valid = TRY(validateFileCarveStatus(reply, request.physicalDeviceIdentitySha256));
  const auto refusal = refusedStartCode(valid);  // before the reply is moved away
  return refusedOr(refusal, std::move(valid));
}

HelperOutcome<hp::HelperFileCarveStatusResponse> PrivilegedHelperClient::fileCarveStatus(const std::string& carveId) {
  const std::string body = TRY(encodeRequest(hp::HelperFileCarveJobRequest::make(carveId)));
  const auto reply = TRY(perform<hp::HelperFileCarveStatusResponse>(hp::Operation::fileCarveStatus, body));
  return validateFileCarveStatus(reply, std::nullopt);
}

// Unlike listPhysicalScans, this makes no follow-up queries: the entries are returned as the
// helper listed them.
HelperOutcome<std::vector<hp::HelperFileCarveStatusResponse>> PrivilegedHelperClient::listFileCarves() {
  auto list = TRY(perform<hp::HelperFileCarveListResponse>(hp::Operation::listFileCarves, {}));
  if (hp::carveListFault(list, options_.ownUserId)) return clientError(Case::unsafePhysicalScanResponse);
  return std::move(list.carves);
}

// Extracts files found by a carve. The reply is the same message type as for a catalog extraction,
// so the carve job id takes the place of the catalog id in the check.
HelperOutcome<hp::HelperFileExtractionStatusResponse> PrivilegedHelperClient::startCarveExtraction(
    const hp::HelperCarveExtractionStartRequest& request) {
  const std::string body = TRY(encodeRequest(request));
  const auto reply = TRY(perform<hp::HelperFileExtractionStatusResponse>(hp::Operation::startCarveExtraction, body));
  auto valid = TRY(validateFileExtractionStatus(reply, request.carveJobId));
  const auto refusal = refusedStartCode(valid);  // before the reply is moved away
  return refusedOr(refusal, std::move(valid));
}

HelperOutcome<hp::HelperFileExtractionStatusResponse> PrivilegedHelperClient::carveExtractionStatus(
    const std::string& carveJobId, const std::string& extractionId) {
  // The request type is shared with fileExtractionStatus; the operation sent with it tells the
  // helper which kind of job the first id names.
  const std::string body = TRY(encodeRequest(hp::HelperFileExtractionJobRequest::make(carveJobId, extractionId)));
  const auto reply = TRY(perform<hp::HelperFileExtractionStatusResponse>(hp::Operation::carveExtractionStatus, body));
  return validateFileExtractionStatus(reply, carveJobId);
}

// The reply is judged by its own rules, without comparison to the request.
HelperOutcome<hp::HelperSourceProtectionResponse> PrivilegedHelperClient::sourceProtection(
    const hp::HelperSourceProtectionRequest& request) {
  const std::string body = TRY(encodeRequest(request));
  auto reply = TRY(perform<hp::HelperSourceProtectionResponse>(hp::Operation::sourceProtection, body));
  if (hp::sourceProtectionReplyBrokenRule(reply)) return clientError(Case::unsafePhysicalScanResponse);
  return reply;
}

// The deletion reply must fit the job that was named, so the request is kept for the check. A
// failure after sending, such as a deadline, does not show whether the scan was deleted.
HelperOutcome<hp::HelperScanDeletionResponse> PrivilegedHelperClient::deletePhysicalScan(const std::string& jobId) {
  const auto request = hp::HelperPhysicalScanJobRequest::make(jobId);
  const std::string body = TRY(encodeRequest(request));
  auto reply = TRY(perform<hp::HelperScanDeletionResponse>(hp::Operation::deletePhysicalScan, body));
  if (hp::scanDeletionBrokenRule(request, reply)) return clientError(Case::unsafePhysicalScanResponse);
  return reply;
}

// The request names both ids, and the reply is accepted by the extraction id.
HelperOutcome<hp::HelperExtractionDiscardResponse> PrivilegedHelperClient::discardPhysicalExtraction(
    const std::string& scanJobId, const std::string& extractionId) {
  const std::string body = TRY(encodeRequest(hp::HelperPhysicalExtractionJobRequest::make(scanJobId, extractionId)));
  auto reply = TRY(perform<hp::HelperExtractionDiscardResponse>(hp::Operation::discardPhysicalExtraction, body));
  if (!hp::extractionDiscardAccepted(reply, extractionId)) return clientError(Case::unsafePhysicalScanResponse);
  return reply;
}

// Takes no arguments and so applies to no particular job. The schema version is the one thing
// checked here; the remaining fields reach the caller as the helper sent them.
HelperOutcome<hp::HelperStoredDataRemovalResponse> PrivilegedHelperClient::removeStoredData() {
  auto reply = TRY(perform<hp::HelperStoredDataRemovalResponse>(hp::Operation::removeStoredData, {}));
  if (!hp::schemaRule(reply.schemaVersion)) return clientError(Case::unsafePhysicalScanResponse);
  return reply;
}

}  // namespace app
