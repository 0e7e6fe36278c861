/*
 * Answers one connection's requests: handle picks the handler for an operation, and the handler
 * decodes the JSON bytes, does the work through the shared HelperContext, and encodes the reply. A
 * scan start or resume prepares the disk, claims it with a lease, prepares it again, checks the
 * engine and then hands engine and lease to the scan coordinator. The caller's user id, fixed at
 * construction, goes with the calls on scan jobs, so the coordinator can tell whose job is meant.
 * A failed step ends in a refusal reply or an empty one. No code here takes sourceActionLock;
 * whoever calls handle must hold it for the operations that takesSourceActionLock names.
 */
#include "helper/service/connection_service.h"

#include "helper-protocol/helper_json.h"
#include "platform/disk_name.h"

namespace helper {

using helper_protocol::HelperStatusResponse;
using helper_protocol::Operation;

// This classifies and locks nothing itself. Status queries, lists, cancels, deletePhysicalScan,
// verifyReadOnlyOpen and sourceProtection fall to the default, so they may overlap a start made on
// another connection.
bool takesSourceActionLock(Operation operation) {
  switch (operation) {
    case Operation::releaseSource:
    case Operation::startPhysicalScan:
    case Operation::resumePhysicalScan:
    case Operation::startPhysicalExtraction:
    case Operation::startFileCatalog:
    case Operation::startFileExtraction:
    case Operation::startFileCarve:
    case Operation::startCarveExtraction:
    case Operation::removeStoredData:
      return true;
    // A new operation lands here without any warning. If it starts or resumes disk work, it has to
    // be added above, or it would run unserialised against the other starts.
    default:
      return false;
  }
}

// The context is kept by reference and must outlive the service. The pidfd is moved in, so this
// object owns it for as long as the connection is served.
HelperConnectionService::HelperConnectionService(HelperContext& context, uint32_t callerUserId,
                                                 int32_t callerProcessId, platform::UniqueFd pidfd)
    : context_(context), callerUserId_(callerUserId), callerProcessId_(callerProcessId), pidfd_(std::move(pidfd)) {}

// The function-local static gives one mutex for the whole process, created on first use in a
// thread-safe way. A handler such as startPhysicalScan already runs under it, so locking it again
// inside the handler would block the thread on itself.
std::mutex& HelperConnectionService::sourceActionLock() {
  static std::mutex lock;
  return lock;
}

// The request is passed on as a view, not copied, so its bytes must stay valid until the reply is
// returned. Operations whose handlers take no argument, such as listPhysicalScans, ignore whatever
// bytes came with them.
std::string HelperConnectionService::handle(Operation operation, std::string_view request) {
  switch (operation) {
    case Operation::status:
      return helper_protocol::HelperJSON::encodeReply(status());
    case Operation::verifyReadOnlyOpen:
      return verifyReadOnlyOpen(request);
    case Operation::startFileCatalog:
      return startFileCatalog(request);
    case Operation::fileCatalogStatus:
      return fileCatalogStatus(request);
    case Operation::listFileCatalogs:
      return listFileCatalogs();
    case Operation::startFileCarve:
      return startFileCarve(request);
    case Operation::fileCarveStatus:
      return fileCarveStatus(request);
    case Operation::listFileCarves:
      return listFileCarves();
    case Operation::startPhysicalScan:
      return startPhysicalScan(request);
    case Operation::physicalScanStatus:
      return physicalScanStatus(request);
    case Operation::physicalScanGroups:
      return physicalScanGroups(request);
    case Operation::listPhysicalScans:
      return listPhysicalScans();
    case Operation::cancelPhysicalScan:
      return cancelPhysicalScan(request);
    case Operation::resumePhysicalScan:
      return resumePhysicalScan(request);
    case Operation::sourceProtection:
      return sourceProtection(request);
    case Operation::startPhysicalExtraction:
      return startPhysicalExtraction(request);
    case Operation::physicalExtractionStatus:
      return physicalExtractionStatus(request);
    case Operation::cancelPhysicalExtraction:
      return cancelPhysicalExtraction(request);
    case Operation::listPhysicalExtractions:
      return listPhysicalExtractions(request);
    case Operation::discardPhysicalExtraction:
      return discardPhysicalExtraction(request);
    case Operation::startFileExtraction:
      return startFileExtraction(request);
    case Operation::fileExtractionStatus:
    case Operation::carveExtractionStatus:
      return fileExtractionStatus(request);
    case Operation::startCarveExtraction:
      return startCarveExtraction(request);
    case Operation::releaseSource:
      return releaseSource(request);
    case Operation::removeStoredData:
      return removeStoredData();
    case Operation::deletePhysicalScan:
      return deletePhysicalScan(request);
    default:
      // No operation of the table has no handler; a number outside it gets the empty reply,
      // which the application reads as a failed exchange.
      return {};
  }
}

HelperStatusResponse HelperConnectionService::status() {
  std::optional<std::string> build;
  // A failed lookup leaves the field empty and its error is dropped without a log line, so the
  // handshake still answers when the installation cannot be read.
  if (auto b = helperApplicationBuild(); b.ok()) build = std::move(b).value();
  std::optional<std::string> engine;
  // The engine is opened and hashed once: the digest reported is the one its checks compared.
  if (auto d = trustedEngineDigest(); d.ok()) engine = std::move(d).value();
  // The helper's own hash is the one stored in the context at start, while build and engine digest
  // are asked for on each call.
  return HelperStatusResponse::make(std::string(helper_protocol::helperVersionText), context_.effectiveUserId,
                                    callerUserId_, callerProcessId_, std::move(build),
                                    context_.runningHelperCodeDirectoryHash, std::move(engine));
}

// Returns more than a location: the descriptor, path and digest of the checked engine. The
// descriptor belongs to the returned value, so callers keep that value alive while they use
// descriptor.get(). The caller proof is left at trustedEngine's default, unlike in
// trustedEngineDigest.
TrustOutcome<TrustedEngine> HelperConnectionService::trustedEngineURL() {
  return trustedEngine(context_.trust(), caller());
}

TrustOutcome<std::string> HelperConnectionService::trustedEngineDigest() {
  // Nothing runs the engine here: the connection's admission proved what runs in the caller.
  auto engine = trustedEngine(context_.trust(), caller(), CallerProof::installedFiles);
  if (!engine.ok()) return std::move(engine).error();
  return std::move(engine).value().digest;
}

common::Result<std::string> HelperConnectionService::helperApplicationBuild() {
  // The namespace must be spelled out, because the member of the same name hides the free
  // function. The same holds for the qualified calls to prepareDeviceForScan and
  // verifyReadOnlyOpen below.
  return helper::helperApplicationBuild(context_.installation);
}

// The engine is checked anew for each preflight, and the local value keeps its descriptor owned
// until the run has returned. A failed check ends here, before anything is executed.
HelperOutcome<EnginePreflight> HelperConnectionService::runTrustedEnginePreflight(const std::string& identity) {
  auto engine = trustedEngineURL();
  if (!engine.ok()) return std::move(engine).error();
  return runEnginePreflight(engine.value().descriptor.get(), engine.value().path.string(), identity,
                            context_.deviceTimeLimits.preflight);
}

// Both callbacks capture this service, so the returned steps must not outlive it. They are built
// afresh for each use and not stored.
DeviceSteps HelperConnectionService::deviceSteps() {
  DeviceSteps steps;
  steps.effectiveUserId = context_.effectiveUserId;
  steps.preflight = [this](const std::string& identity) { return runTrustedEnginePreflight(identity); };
  steps.unmount = [this](const std::string& identifier) {
    // The mount table is dereferenced without a test, so context_.mounts must be set before any
    // device step runs.
    return unmountWholeDisk(identifier, *context_.mounts, context_.deviceTimeLimits.unmount, context_.sysRoot);
  };
  steps.sysRoot = context_.sysRoot;
  return steps;
}

HelperOutcome<EnginePreflight::EngineDevice> HelperConnectionService::prepareDeviceForScan(
    const helper_protocol::HelperPhysicalScanStartRequest& request) {
  return helper::prepareDeviceForScan(request, deviceSteps());
}

std::string HelperConnectionService::verifyReadOnlyOpen(std::string_view data) {
  using helper_protocol::HelperReadOnlyOpenRequest;
  using helper_protocol::HelperReadOnlyOpenResponse;
  namespace json = helper_protocol::HelperJSON;
  // Decoded once only to learn the identity a refusal repeats.
  std::string identity(64, '0');
  // A request that does not decode keeps the 64-character filler. One that decodes but breaks its
  // rules is still refused under its own identity, because this runs before validate.
  if (auto first = json::decode<HelperReadOnlyOpenRequest>(data); first.ok())
    identity = first.value().physicalDeviceIdentitySha256;
  // The lambda is called on the spot so that TRY and the early returns leave it and not the
  // handler. Each failure then arrives at the single refusal below.
  auto answer = [&]() -> HelperOutcome<std::string> {
    auto request = json::decode<HelperReadOnlyOpenRequest>(data);
    if (!request.ok()) return common::Error(request.error().error());
    if (auto valid = request.value().validate(); !valid.ok()) return common::Error(valid.error().error());
    auto response = TRY(helper::verifyReadOnlyOpen(request.value(), deviceSteps()));
    auto encoded = json::encode(response);
    if (!encoded.ok()) return common::Error(encoded.error().error());
    return std::move(encoded).value();
  }();
  if (answer.ok()) return std::move(answer).value();
  context_.logger.log(platform::LogLevel::error, logCategory,
                      "Read-only open verification refused: " + answer.error().text());
  return json::encodeReply(HelperReadOnlyOpenResponse::refusal(std::move(identity)));
}

HelperOutcome<HelperConnectionService::PreparedDisk> HelperConnectionService::prepareAndClaim(
    const helper_protocol::HelperPhysicalScanStartRequest& request) {
  // The first preparation finds the raw device path, which the lease is taken on. Nothing holds
  // the disk yet, so this result alone cannot be relied on once the claim is made.
  auto device = TRY(prepareDeviceForScan(request));
  // The claim is tied to the calling process by both its process id and its pidfd. A null lease
  // means the claim failed, and the start is refused.
  auto lease = context_.leasePool().acquireOnce(device.rawDevicePath, callerProcessId_, pidfd_.get());
  if (!lease)
    return HelperError(HelperFailure::preflightMismatch, common::Error("the disk cannot be claimed: " + device.rawDevicePath));
  // The disk is looked at again now that it is claimed: it must still be the same path.
  auto claimed = TRY(prepareDeviceForScan(request));
  // Suppose the first preparation gave /dev/sdb, and the disk was replugged and now answers as
  // /dev/sdc. The lease covers /dev/sdb, the paths differ, and the start is refused. Returning
  // here also drops this function's hold on the lease.
  if (!lease->isValid() || claimed.rawDevicePath != device.rawDevicePath)
    return HelperError(HelperFailure::preflightMismatch,
                       common::Error("the disk changed while it was claimed: " + claimed.rawDevicePath));
  // The second device is handed out, since it was read while the lease was held. The lease travels
  // with it, so the disk stays claimed for as long as the caller keeps the pair or passes the
  // lease on.
  return PreparedDisk{std::move(claimed), std::move(lease)};
}

std::string HelperConnectionService::startPhysicalScan(std::string_view data) {
  using helper_protocol::HelperPhysicalScanStartRequest;
  namespace json = helper_protocol::HelperJSON;
  // Decoded once only to learn the identity a refusal repeats.
  std::optional<std::string> identity;
  // When the request does not decode, identity stays empty and the refusal carries none.
  if (auto first = json::decode<HelperPhysicalScanStartRequest>(data); first.ok())
    identity = first.value().physicalDeviceIdentitySha256;
  auto answer = [&]() -> HelperOutcome<std::string> {
    // Asked before anything else, so that a start refused because of a pending stored-data removal
    // does not unmount or claim a disk.
    TRY(acceptsNewWork());
    auto request = json::decode<HelperPhysicalScanStartRequest>(data);
    if (!request.ok()) return common::Error(request.error().error());
    if (auto valid = request.value().validate(); !valid.ok()) return common::Error(valid.error().error());
    auto disk = TRY(prepareAndClaim(request.value()));
    // The preflights inside prepareAndClaim each checked and used their own engine value. This
    // check yields the descriptor the scan itself is given. If it fails, the claim held in disk
    // goes away with the lambda.
    auto engine = trustedEngineURL();
    if (!engine.ok()) return HelperError(std::move(engine).error());
    // The lease moves to the coordinator, which from here decides how long the disk stays claimed.
    // The engine descriptor is merely lent: it stays owned by the local value, which ends with
    // this lambda.
    auto status = TRY(context_.scanJobs().start(request.value(), callerUserId_, disk.device,
                                                engine.value().descriptor.get(), engine.value().path.string(),
                                                std::move(disk.lease)));
    auto encoded = json::encode(status);
    if (!encoded.ok()) return common::Error(encoded.error().error());
    return std::move(encoded).value();
  }();
  if (answer.ok()) return std::move(answer).value();
  // The full failure text goes to the log, while the application receives just the code that
  // scanStartFailureCode derives from it.
  context_.logger.log(platform::LogLevel::error, logCategory,
                      "Physical scan start refused: " + answer.error().text());
  return json::encodeReply(helper_protocol::HelperPhysicalScanStatusResponse::refusedStart(
      std::move(identity), std::string(scanStartFailureCode(answer.error()))));
}

// Refusals made here are not logged, and the cause is dropped: the application sees the same
// refusal for a malformed request, an unknown job or a failed resume. The operation runs
// synchronously, so callbacks may capture the handler's locals by reference.
std::string HelperConnectionService::replyJobOperation(
    std::string_view data,
    const std::function<HelperOutcome<HelperPhysicalScanStatusResponse>(const std::string& jobId)>& operation) {
  using helper_protocol::HelperPhysicalScanJobRequest;
  namespace json = helper_protocol::HelperJSON;
  std::optional<std::string> jobId;
  // Decoded ahead of validation so that a refusal can repeat the job id. It stays empty when the
  // bytes do not decode.
  if (auto first = json::decode<HelperPhysicalScanJobRequest>(data); first.ok()) jobId = first.value().jobId;
  auto answer = [&]() -> HelperOutcome<std::string> {
    auto request = json::decode<HelperPhysicalScanJobRequest>(data);
    if (!request.ok()) return common::Error(request.error().error());
    if (auto valid = request.value().validate(); !valid.ok()) return common::Error(valid.error().error());
    // The callback receives an id that has passed validate, so the operations below do not check
    // its form again.
    auto status = TRY(operation(request.value().jobId));
    auto encoded = json::encode(status);
    if (!encoded.ok()) return common::Error(encoded.error().error());
    return std::move(encoded).value();
  }();
  if (answer.ok()) return std::move(answer).value();
  return json::encodeReply(helper_protocol::HelperPhysicalScanStatusResponse::refusedJobOperation(std::move(jobId)));
}

std::string HelperConnectionService::physicalScanStatus(std::string_view data) {
  return replyJobOperation(data, [&](const std::string& jobId) -> HelperOutcome<HelperPhysicalScanStatusResponse> {
    // The user id comes from the connection and not from the request, so a request cannot name
    // another user.
    return context_.scanJobs().status(jobId, callerUserId_);
  });
}

std::string HelperConnectionService::cancelPhysicalScan(std::string_view data) {
  return replyJobOperation(data, [&](const std::string& jobId) -> HelperOutcome<HelperPhysicalScanStatusResponse> {
    auto status = context_.scanJobs().cancel(jobId, callerUserId_);
    if (!status.ok()) return HelperError(std::move(status).error());
    return std::move(status).value();
  });
}

std::string HelperConnectionService::resumePhysicalScan(std::string_view data) {
  return replyJobOperation(data, [&](const std::string& jobId) -> HelperOutcome<HelperPhysicalScanStatusResponse> {
    // Runs after the request is validated but before any disk is touched. A refusal here becomes
    // the ordinary job-operation refusal.
    TRY(acceptsNewWork());
    auto& scans = context_.scanJobs();
    // The resume request names just a job, so the disk to look for comes from the start request
    // stored with it. Fetching that first means an unknown job fails before a preflight or an
    // unmount.
    auto stored = scans.request(jobId, callerUserId_);
    if (!stored.ok()) return HelperError(std::move(stored).error());
    // The disk goes through the same double preparation and claim as a fresh start, since its
    // device path may have changed since the scan stopped.
    auto disk = TRY(prepareAndClaim(stored.value()));
    auto engine = trustedEngineURL();
    if (!engine.ok()) return HelperError(std::move(engine).error());
    // As with a start, the lease is handed over and the engine descriptor is lent for the call.
    return scans.resume(jobId, callerUserId_, disk.device, engine.value().descriptor.get(),
                        engine.value().path.string(), std::move(disk.lease));
  });
}

// There is no refusal form here: a request that does not decode, one that breaks its rules and a
// page the coordinator does not give all return empty bytes, without a log line.
std::string HelperConnectionService::physicalScanGroups(std::string_view data) {
  using helper_protocol::HelperPhysicalGroupsRequest;
  using helper_protocol::HelperPhysicalGroupsResponse;
  namespace json = helper_protocol::HelperJSON;
  auto request = json::decode<HelperPhysicalGroupsRequest>(data);
  if (!request.ok() || !request.value().validate().ok()) return {};
  auto groups = context_.scanJobs().groupPage(request.value().jobId, request.value().page, callerUserId_);
  if (!groups.ok()) return {};
  HelperPhysicalGroupsResponse response;
  // Job and page are repeated from the request so that the application can match the groups to the
  // page it asked for.
  response.jobId = request.value().jobId;
  response.page = request.value().page;
  response.groups = std::move(groups).value();
  return json::encodeReply(response);
}

std::string HelperConnectionService::listPhysicalScans() {
  return helper_protocol::HelperJSON::encodeReply(
      helper_protocol::HelperPhysicalScanListResponse::make(context_.scanJobs().list(callerUserId_)));
}

}  // namespace helper

namespace helper {

using helper_protocol::HelperSourceProtectionRequest;
using helper_protocol::HelperSourceProtectionResponse;

// Chosen on each call, so handlers should go through this and not through shared(), or a service
// set in the context would be bypassed.
SourceProtectionService& HelperConnectionService::protection() {
  return context_.protection ? *context_.protection : SourceProtectionService::shared();
}

HelperOutcome<HelperSourceProtectionResponse> HelperConnectionService::protectSource(
    const HelperSourceProtectionRequest& request) {
  // The identity here and the expected size below are dereferenced without a test. The request
  // must have passed validate first, as it has when sourceProtection calls this.
  const std::string& identity = *request.identity;
  const EnginePreflight report = TRY(runTrustedEnginePreflight(identity));
  // The report must describe exactly one disk, and the one asked for. A request for 1000 bytes
  // whose report says 2000 is refused even if the identity agrees. The test of report.device has
  // to stay ahead of the conditions that read its fields.
  const bool matches = report.schemaVersion == 1 && report.matchCount == 1 &&
                       report.requestedIdentitySha256 == identity && report.safety.discoveryIsReadOnly &&
                       report.device && report.device->identitySha256 == identity &&
                       report.device->sizeBytes == *request.expectedSizeBytes &&
                       validRawWholeDiskPath(report.device->rawDevicePath, report.device->deviceIdentifier,
                                             context_.sysRoot);
  if (!matches)
    return HelperError(HelperFailure::preflightMismatch,
                       common::Error("the preflight does not describe the disk " + identity + " of " +
                                         std::to_string(*request.expectedSizeBytes) + " bytes",
                                     common::ErrorKind::invalid_data));
  const auto& device = *report.device;
  // A volume counts when the kernel places it on this disk (a partition of it, or the disk
  // itself) and it carries a file-system identity to recognise it by when it comes back.
  std::vector<ProtectedVolume> volumes;
  // A report without a volume list is treated like an empty one and leads to the no-volume reply
  // below.
  for (const auto& volume : device.volumes.value_or(std::vector<EnginePreflight::EngineVolume>{})) {
    if (!volume.volumeUuid || !validVolumeIdentity(*volume.volumeUuid)) continue;
    // For a partition sdb1 the whole disk is sdb, so it is kept when the device is sdb and skipped
    // when it is sda. A volume whose disk cannot be determined is skipped too, and does not fail
    // the request.
    auto whole = platform::whole_disk_of(volume.deviceIdentifier, context_.sysRoot);
    if (!whole.ok() || whole.value() != device.deviceIdentifier) continue;
    volumes.push_back(ProtectedVolume{volume.deviceIdentifier, *volume.volumeUuid, volume.mounted});
  }
  const uint32_t owner = callerUserId_;
  // Nothing is passed to protect in this case. The reply is an ordinary one with a code and the
  // caller's current list, so it is not logged as a refusal.
  if (volumes.empty())
    return HelperSourceProtectionResponse::make(protection().list(owner), {}, std::nullopt, std::nullopt,
                                                std::string(helper_protocol::noVolumeIdentityCode), std::nullopt);
  // A non-empty result does not turn the answer into an error: those entries go back to the
  // application with the busy code. The list is read after this call, so it shows the state that
  // the attempt left behind.
  auto writable = protection().protect(identity, device.sizeBytes, volumes, owner);
  std::optional<std::string> code;
  if (!writable.empty()) code = std::string(helper_protocol::volumeBusyCode);
  return HelperSourceProtectionResponse::make(protection().list(owner), std::move(writable), std::nullopt,
                                              std::nullopt, std::move(code), std::nullopt);
}

std::string HelperConnectionService::sourceProtection(std::string_view data) {
  namespace json = helper_protocol::HelperJSON;
  using Action = HelperSourceProtectionRequest::Action;
  const uint32_t owner = callerUserId_;
  // Failures in this lambda become the logged refusal below. Outcomes such as a source that is not
  // protected travel as a code in a normal reply.
  auto answer = [&]() -> HelperOutcome<HelperSourceProtectionResponse> {
    auto decoded = json::decode<HelperSourceProtectionRequest>(data);
    if (!decoded.ok()) return common::Error(decoded.error().error());
    const auto& request = decoded.value();
    if (auto valid = request.validate(); !valid.ok()) return common::Error(valid.error().error());
    SourceProtectionService& service = protection();
    switch (request.action) {
      case Action::protect:
        return protectSource(request);
      case Action::release:
        service.release(*request.identity, owner);
        // Read after the release, so the reply shows what remains protected for this user.
        return HelperSourceProtectionResponse::make(service.list(owner), {}, std::nullopt, std::nullopt,
                                                    std::nullopt, std::nullopt);
      case Action::list: {
        // Read in its own statement because C++ leaves the order of argument evaluation open. This
        // way the sources are read before windowVolumeList runs.
        auto sources = service.list(owner);
        return HelperSourceProtectionResponse::make(std::move(sources), {}, std::nullopt, std::nullopt,
                                                    std::nullopt, service.windowVolumeList());
      }
      case Action::connectWindow: {
        // A request without a duration passes 0 seconds. The window is set before both lists are
        // read, so the reply reflects the new setting.
        const auto until = service.setConnectWindow(request.connectWindowSeconds.value_or(0));
        auto sources = service.list(owner);
        return HelperSourceProtectionResponse::make(std::move(sources), {}, until, std::nullopt, std::nullopt,
                                                    service.windowVolumeList());
      }
      case Action::suspendForEject: {
        const auto until = service.suspendForEject(*request.identity, *request.expectedSizeBytes, owner);
        std::optional<std::string> code;
        // An empty result means no suspension was made, and the application is told so by the
        // code. Otherwise the value is returned as the suspension's end.
        if (!until) code = std::string(helper_protocol::notProtectedCode);
        return HelperSourceProtectionResponse::make(service.list(owner), {}, std::nullopt, until, std::move(code),
                                                    std::nullopt);
      }
      case Action::freeWindowVolume: {
        // The volume is named by the request alone, without the owner that release and
        // suspendForEject take. A false result still gives a full reply, with the not-held code
        // and the current lists.
        const bool held = service.freeWindowVolume(*request.volume);
        auto sources = service.list(owner);
        std::optional<std::string> code;
        if (!held) code = std::string(helper_protocol::notHeldCode);
        return HelperSourceProtectionResponse::make(std::move(sources), {}, std::nullopt, std::nullopt,
                                                    std::move(code), service.windowVolumeList());
      }
    }
    // Each case above returns, so this is reached just for an action value that has no case. It
    // keeps such a value on the refusal path.
    return common::Error("unknown source protection action", common::ErrorKind::invalid_input);
  }();
  if (answer.ok()) return json::encodeReply(answer.value());
  context_.logger.log(platform::LogLevel::error, logCategory, "Source protection refused: " + answer.error().text());
  // Even a refusal carries the caller's current list, so the application can refresh its view
  // after a failed request.
  return json::encodeReply(HelperSourceProtectionResponse::refusal(protection().list(owner)));
}

}  // namespace helper
