// The connection service's handlers of file catalogs, carves and file extractions. The caller
// holds sourceActionLock around the starts (HelperConnectionService::handle's contract).
#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"

namespace helper {

using helper_protocol::HelperFileCarveJobRequest;
using helper_protocol::HelperFileCarveListResponse;
using helper_protocol::HelperFileCarveStartRequest;
using helper_protocol::HelperFileCarveStatusResponse;
using helper_protocol::HelperFileCatalogJobRequest;
using helper_protocol::HelperFileCatalogListResponse;
using helper_protocol::HelperFileCatalogStartRequest;
using helper_protocol::HelperFileCatalogStatusResponse;
using helper_protocol::HelperCarveExtractionStartRequest;
using helper_protocol::HelperFileExtractionJobRequest;
using helper_protocol::HelperFileExtractionStartRequest;
using helper_protocol::HelperFileExtractionStatusResponse;
namespace json = helper_protocol::HelperJSON;

namespace {

// The request decoded and its rules checked; the failure as a plain error (no helper case:
// the start-failure code of a bad request is the generic one).
template <typename Request>
HelperOutcome<Request> validRequest(std::string_view data) {
  auto request = json::decode<Request>(data);
  if (!request.ok()) return common::Error(request.error().error());
  // Decoding alone does not make a request usable: one that parses but breaks its own rules ends
  // here, so callers that get a value back can use its fields without checking them again.
  if (auto valid = request.value().validate(); !valid.ok()) return common::Error(valid.error().error());
  return std::move(request).value();
}

// A status request: its id when it decodes (echoed by a refusal), and the request when it also
// keeps its rules.
template <typename Request, typename Id>
std::optional<Request> statusRequest(std::string_view data, Id id, std::optional<std::string>& echoed) {
  auto first = json::decode<Request>(data);
  // `echoed` is left as the caller set it. The status handlers pass an empty optional, so bytes
  // that do not decode are refused without an id.
  if (!first.ok()) return std::nullopt;
  // Copied before the rules are checked: a request that decodes but fails validate() returns
  // nullopt too, yet its refusal can still name the id that was asked for.
  echoed = first.value().*id;
  if (!first.value().validate().ok()) return std::nullopt;
  return std::move(first).value();
}

// The disk of an extraction: the one its catalog or carve was made of (`disk`, that job's start
// request), prepared as the extraction needs it (the source will be unmounted, and may be).
template <typename DiskRequest>
helper_protocol::HelperPhysicalScanStartRequest extractionDeviceRequest(const DiskRequest& disk) {
  // Identity, size and sector size come from the finished job's own request, not from the
  // extraction's. The client names only a job, and so cannot pair a catalog or carve with a
  // different disk.
  return helper_protocol::HelperPhysicalScanStartRequest::make(
      disk.physicalDeviceIdentitySha256, disk.expectedSizeBytes, disk.expectedLogicalSectorSizeBytes, true, true, true);
}

// What both extraction starts share: the job id and the number of ids of a first decoding,
// echoed by a refusal whatever its cause; the request validated and handed to `start`; a
// refusal logged after `refusedText`.
template <typename Request, typename Start, typename Refusal>
std::string replyExtractionStart(std::string_view data, std::string Request::*id, std::vector<int64_t> Request::*ids,
                                 Start start, Refusal refusal, platform::Logger& logger, std::string_view refusedText) {
  std::optional<std::string> echoed;
  int64_t requested = 0;
  // This decoding serves only the echo and ignores failure; validRequest decodes the same bytes
  // again below and reports what is wrong. Three ids in a request that breaks a rule still give
  // `requested` = 3, while bytes that do not decode leave it at 0 and the id empty.
  if (auto first = json::decode<Request>(data); first.ok()) {
    echoed = first.value().*id;
    requested = static_cast<int64_t>((first.value().*ids).size());
  }
  // The lambda is called on the spot so that TRY has something to return from: a failed step ends
  // the lambda, not the handler, and each error comes out in `answer` to be logged and turned into
  // a refusal.
  auto answer = [&]() -> HelperOutcome<HelperFileExtractionStatusResponse> {
    return start(TRY(validRequest<Request>(data)));
  }();
  if (answer.ok()) return json::encodeReply(answer.value());
  // The error's text goes to the log only; the refusal is built from the id and the count, so the
  // client is not told the cause here.
  logger.log(platform::LogLevel::error, logCategory, std::string(refusedText) + answer.error().text());
  return json::encodeReply(refusal(std::move(echoed), requested));
}

}  // namespace

std::string HelperConnectionService::startFileExtraction(std::string_view data) {
  auto start = [&](const HelperFileExtractionStartRequest& request) -> HelperOutcome<HelperFileExtractionStatusResponse> {
    // Comes first because it can change shared state: it refuses a caller whose own stored-data
    // removal is ending the helper, but calls off an end pending for another user. It is reached
    // only with a validated request, so a malformed extraction start does not call off that end.
    TRY(acceptsNewWork());
    // Looked up for this caller's user id, and before the device is prepared, since the catalog's
    // request says which disk that is. If it fails, the device is not touched.
    const auto catalog = TRY(context_.catalogs->completedCatalog(request.catalogId, callerUserId_));
    const auto device = TRY(prepareDeviceForScan(extractionDeviceRequest(catalog.request)));
    const auto engine = TRY(trustedEngineURL());
    return context_.fileExtractions->start(request, callerUserId_, catalog, device, engine);
  };
  // The member pointers tell the shared code which fields to echo: here the catalog's id and the
  // number of file ids.
  return replyExtractionStart(data, &HelperFileExtractionStartRequest::catalogId,
                              &HelperFileExtractionStartRequest::fileIds, start,
                              HelperFileExtractionStatusResponse::refusedFileStart, context_.logger,
                              "File extraction refused: ");
}

std::string HelperConnectionService::startCarveExtraction(std::string_view data) {
  auto start = [&](const HelperCarveExtractionStartRequest& request) -> HelperOutcome<HelperFileExtractionStatusResponse> {
    TRY(acceptsNewWork());
    // The carve plays the part the catalog plays in startFileExtraction: it must be found as
    // completed for this user, and its request names the disk to prepare.
    const auto carve = TRY(context_.carves->completedCarve(request.carveJobId, callerUserId_));
    const auto device = TRY(prepareDeviceForScan(extractionDeviceRequest(carve.request)));
    const auto engine = TRY(trustedEngineURL());
    return context_.fileExtractions->startCarved(request, callerUserId_, carve, device, engine);
  };
  return replyExtractionStart(data, &HelperCarveExtractionStartRequest::carveJobId,
                              &HelperCarveExtractionStartRequest::carveIds, start,
                              HelperFileExtractionStatusResponse::refusedCarveStart, context_.logger,
                              "Carve extraction refused: ");
}

// Decodes by itself instead of through statusRequest, which echoes a single id: this refusal
// carries both the catalog's and the extraction's.
std::string HelperConnectionService::fileExtractionStatus(std::string_view data) {
  std::optional<std::string> catalogId, extractionId;
  auto request = json::decode<HelperFileExtractionJobRequest>(data);
  if (request.ok()) {
    catalogId = request.value().catalogId;
    extractionId = request.value().extractionId;
  }
  // The order of the tests matters: value() is read only once the request is known to have
  // decoded.
  if (!request.ok() || !request.value().validate().ok())
    return json::encodeReply(HelperFileExtractionStatusResponse::refusedStatus(std::move(catalogId),
                                                                               std::move(extractionId)));
  return json::encodeReply(context_.fileExtractions->status(request.value(), callerUserId_));
}

std::string HelperConnectionService::startFileCatalog(std::string_view data) {
  std::optional<std::string> identity;
  if (auto first = json::decode<HelperFileCatalogStartRequest>(data); first.ok())
    identity = first.value().physicalDeviceIdentitySha256;
  auto answer = [&]() -> HelperOutcome<HelperFileCatalogStatusResponse> {
    // Unlike in the extraction starts, this runs before the request is validated. A caller whose
    // removal is ending the helper gets that error even when the request is malformed too.
    TRY(acceptsNewWork());
    const auto request = TRY(validRequest<HelperFileCatalogStartRequest>(data));
    const auto device = TRY(prepareDeviceForScan(request.deviceRequest()));
    const auto engine = TRY(trustedEngineURL());
    return context_.catalogs->start(request, callerUserId_, device, engine);
  }();
  if (answer.ok()) return json::encodeReply(answer.value());
  context_.logger.log(platform::LogLevel::error, logCategory, "File catalog refused: " + answer.error().text());
  // Catalog and carve starts pass the client a code derived from the error, where the extraction
  // refusals take only the id and count.
  return json::encodeReply(
      HelperFileCatalogStatusResponse::refusedStart(std::move(identity), std::string(scanStartFailureCode(answer.error()))));
}

std::string HelperConnectionService::fileCatalogStatus(std::string_view data) {
  std::optional<std::string> catalogId;
  const auto request = statusRequest<HelperFileCatalogJobRequest>(data, &HelperFileCatalogJobRequest::catalogId, catalogId);
  // `catalogId` was filled through the reference by statusRequest, so it is set here if the
  // request decoded but broke a rule.
  if (!request) return json::encodeReply(HelperFileCatalogStatusResponse::refusedStatus(std::move(catalogId)));
  return json::encodeReply(context_.catalogs->status(request->catalogId, callerUserId_));
}

std::string HelperConnectionService::listFileCatalogs() {
  return json::encodeReply(HelperFileCatalogListResponse::make(context_.catalogs->list(callerUserId_)));
}

std::string HelperConnectionService::startFileCarve(std::string_view data) {
  std::optional<std::string> identity;
  if (auto first = json::decode<HelperFileCarveStartRequest>(data); first.ok())
    identity = first.value().physicalDeviceIdentitySha256;
  auto answer = [&]() -> HelperOutcome<HelperFileCarveStatusResponse> {
    TRY(acceptsNewWork());
    const auto request = TRY(validRequest<HelperFileCarveStartRequest>(data));
    std::optional<CompletedFileCatalog> catalog;
    // A catalog is optional for a carve: without an id `catalog` stays empty and the start goes
    // on. An id that gives no completed catalog of this user refuses the whole start; it does not
    // fall back to carving without one.
    if (request.catalogId) catalog = TRY(context_.catalogs->completedCatalog(*request.catalogId, callerUserId_));
    const auto device = TRY(prepareDeviceForScan(request.deviceRequest()));
    // Matched by the disk's identity and expected size, for this user. There is no TRY here:
    // whatever is found is handed to start as it is.
    const auto candidates = context_.carves->completedSignatureCandidates(
        request.physicalDeviceIdentitySha256, request.expectedSizeBytes, callerUserId_);
    const auto engine = TRY(trustedEngineURL());
    return context_.carves->start(request, callerUserId_, catalog, candidates, device, engine);
  }();
  if (answer.ok()) return json::encodeReply(answer.value());
  context_.logger.log(platform::LogLevel::error, logCategory, "File carve refused: " + answer.error().text());
  return json::encodeReply(
      HelperFileCarveStatusResponse::refusedStart(std::move(identity), std::string(scanStartFailureCode(answer.error()))));
}

std::string HelperConnectionService::fileCarveStatus(std::string_view data) {
  std::optional<std::string> carveId;
  const auto request = statusRequest<HelperFileCarveJobRequest>(data, &HelperFileCarveJobRequest::carveId, carveId);
  if (!request) return json::encodeReply(HelperFileCarveStatusResponse::refusedStatus(std::move(carveId)));
  return json::encodeReply(context_.carves->status(request->carveId, callerUserId_));
}

std::string HelperConnectionService::listFileCarves() {
  return json::encodeReply(HelperFileCarveListResponse::make(context_.carves->list(callerUserId_)));
}

}  // namespace helper
