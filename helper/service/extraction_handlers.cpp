// The connection service's handlers of group extractions. The caller holds sourceActionLock
// around the start (HelperConnectionService::handle's contract); the others take no lock of
// their own and rely on the coordinator's.
#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"

namespace helper {

using helper_protocol::HelperExtractionDiscardResponse;
using helper_protocol::HelperPhysicalExtractionJobRequest;
using helper_protocol::HelperPhysicalExtractionListResponse;
using helper_protocol::HelperPhysicalExtractionStartRequest;
using helper_protocol::HelperPhysicalExtractionStatusResponse;
using helper_protocol::HelperPhysicalScanJobRequest;
namespace json = helper_protocol::HelperJSON;

namespace {

// The request decoded and its rules kept; nothing otherwise.
template <typename Request>
std::optional<Request> keptRequest(std::string_view data) {
  auto request = json::decode<Request>(data);
  if (!request.ok() || !request.value().validate().ok()) return std::nullopt;
  return std::move(request).value();
}

}  // namespace

std::string HelperConnectionService::startPhysicalExtraction(std::string_view data) {
  std::optional<std::string> scanJobId;
  if (auto first = json::decode<HelperPhysicalExtractionStartRequest>(data); first.ok())
    scanJobId = first.value().scanJobId;
  bool sessionLost = false;
  auto answer = [&]() -> HelperOutcome<HelperPhysicalExtractionStatusResponse> {
    TRY(acceptsNewWork());
    auto request = json::decode<HelperPhysicalExtractionStartRequest>(data);
    if (!request.ok()) return common::Error(request.error().error());
    if (auto valid = request.value().validate(); !valid.ok()) return common::Error(valid.error().error());
    const auto& start = request.value();
    auto scan = TRY(context_.scanJobs().completedArtifacts(start.scanJobId, start.groupId, callerUserId_));
    if (start.sameSessionOnly.value_or(false) && !scan.sourceLeaseID) {
      sessionLost = true;
      return common::Error("the scan's session is gone");
    }
    // The disk is prepared as the scan was started.
    const auto device = TRY(prepareDeviceForScan(scan.request));
    auto engine = TRY(trustedEngineURL());
    return context_.extractionJobs().start(start, callerUserId_, callerProcessId_, pidfd_.get(), scan, device,
                                           std::make_shared<const TrustedEngine>(std::move(engine)));
  }();
  if (answer.ok()) return json::encodeReply(answer.value());
  if (sessionLost)
    return json::encodeReply(HelperPhysicalExtractionStatusResponse::refusedStart(
        std::move(scanJobId), std::string(helper_protocol::automaticPreviewSessionLostCode)));
  context_.logger.log(platform::LogLevel::error, logCategory, "Physical extraction refused: " + answer.error().text());
  return json::encodeReply(HelperPhysicalExtractionStatusResponse::refusedStart(
      std::move(scanJobId), std::string(scanStartFailureCode(answer.error()))));
}

namespace {

// A status or cancel: the ids echoed by a refusal when the request decodes, and the request
// when it also keeps its rules.
std::optional<HelperPhysicalExtractionJobRequest> jobRequest(std::string_view data,
                                                             std::optional<std::string>& scanJobId,
                                                             std::optional<std::string>& extractionId) {
  auto first = json::decode<HelperPhysicalExtractionJobRequest>(data);
  if (!first.ok()) return std::nullopt;
  scanJobId = first.value().scanJobId;
  extractionId = first.value().extractionId;
  return keptRequest<HelperPhysicalExtractionJobRequest>(data);
}

template <typename Operation>
std::string replyExtractionJob(std::string_view data, Operation operation) {
  std::optional<std::string> scanJobId;
  std::optional<std::string> extractionId;
  const auto request = jobRequest(data, scanJobId, extractionId);
  if (!request)
    return json::encodeReply(HelperPhysicalExtractionStatusResponse::refusedJobOperation(
        std::move(scanJobId), std::move(extractionId), std::string(helper_protocol::extractionStatusRefusedCode)));
  return json::encodeReply(operation(*request));
}

}  // namespace

std::string HelperConnectionService::physicalExtractionStatus(std::string_view data) {
  return replyExtractionJob(data, [&](const HelperPhysicalExtractionJobRequest& request) {
    return context_.extractionJobs().status(request, callerUserId_);
  });
}

std::string HelperConnectionService::cancelPhysicalExtraction(std::string_view data) {
  return replyExtractionJob(data, [&](const HelperPhysicalExtractionJobRequest& request) {
    return context_.extractionJobs().cancel(request, callerUserId_);
  });
}

std::string HelperConnectionService::listPhysicalExtractions(std::string_view data) {
  std::vector<HelperPhysicalExtractionStatusResponse> extractions;
  if (const auto request = keptRequest<HelperPhysicalScanJobRequest>(data))
    if (context_.scanJobs().request(request->jobId, callerUserId_).ok())
      extractions = context_.extractionJobs().list(request->jobId, callerUserId_);
  return json::encodeReply(HelperPhysicalExtractionListResponse::make(std::move(extractions)));
}

std::string HelperConnectionService::discardPhysicalExtraction(std::string_view data) {
  std::string extractionId;
  if (auto first = json::decode<HelperPhysicalExtractionJobRequest>(data); first.ok())
    extractionId = first.value().extractionId;
  auto refusal = [&](std::string_view code) {
    return json::encodeReply(HelperExtractionDiscardResponse::make(extractionId, false, std::nullopt, std::string(code)));
  };
  const auto request = keptRequest<HelperPhysicalExtractionJobRequest>(data);
  if (!request) {
    context_.logger.log(platform::LogLevel::error, logCategory,
                        "Extraction discard refused: the request does not decode or breaks its rules");
    return refusal(helper_protocol::discardRefusedCode);
  }
  auto discarded = context_.extractionJobs().discard(*request, callerUserId_);
  if (discarded.ok()) return json::encodeReply(discarded.value());
  if (discarded.error().is(HelperFailure::extractionAlreadyRunning)) return refusal(helper_protocol::extractionRunningCode);
  context_.logger.log(platform::LogLevel::error, logCategory, "Extraction discard refused: " + discarded.error().text());
  return refusal(helper_protocol::discardRefusedCode);
}

}  // namespace helper
