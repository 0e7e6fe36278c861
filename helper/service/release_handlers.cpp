// The connection service's handlers that let go: of the caller's hold on a disk before the
// application ejects it, of everything the helper keeps for the caller when the application
// is uninstalled, and of one finished scan with what was made from it. The first two run under
// sourceActionLock (HelperConnectionService::handle's contract), so neither overlaps a start, a
// resume or the other; the deletion relies on the coordinators' own locks.
#include <unistd.h>

#include <cstdio>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/journal.h"
#include "helper-protocol/scan_messages.h"
#include "helper-protocol/source_release.h"
#include "helper-protocol/stored_data_removal.h"
#include "helper/service/connection_service.h"
#include "helper/storage/stored_data.h"
#include "helper/runtime/supervisor.h"

namespace helper {

using helper_protocol::HelperPhysicalScanJobRequest;
using helper_protocol::HelperScanDeletionResponse;
using helper_protocol::HelperSourceReleaseRequest;
using helper_protocol::HelperSourceReleaseResponse;
using helper_protocol::HelperStoredDataRemovalResponse;
namespace json = helper_protocol::HelperJSON;

namespace {

void endNowAfterRemoval() {
  std::fflush(nullptr);
  // The journals' queued lines go to storage first, as far as storage lets them in a while.
  (void)helper_protocol::ThreadJournalWriter::shared()->flush(journalFlushLimit);
  // Nothing is torn down: other connections' threads may be in the middle of an exchange.
  ::_exit(0);
}

void checkEndAfterRemoval(HelperContext& context) {
  {
    // Under the lock every start holds: no start gets in between the check and the end.
    std::lock_guard lock(HelperConnectionService::sourceActionLock());
    const int64_t user = context.endingForUser.load();
    if (user < 0) return;  // another user's start took the helper back
    if (!context.hasActiveWork()) {
      if (!context.whenAloneWith) endNowAfterRemoval();
      // Ends the process there when no other user's connection is open.
      (void)context.whenAloneWith(static_cast<uint32_t>(user), endNowAfterRemoval);
    }
  }
  Supervisor::shared().after(std::chrono::seconds(1), [&context] { checkEndAfterRemoval(context); });
}

}  // namespace

void endWhenAloneAfterRemoval(HelperContext& context) {
  Supervisor::shared().after(std::chrono::seconds(1), [&context] { checkEndAfterRemoval(context); });
}

bool HelperContext::hasActiveWork() {
  return scanJobs().hasActiveWork() || extractionJobs().hasActiveWork() || catalogs->hasActiveWork() ||
         carves->hasActiveWork() || fileExtractions->hasActiveWork();
}

HelperOutcome<void> HelperConnectionService::acceptsNewWork() const {
  const int64_t ending = context_.endingForUser.load();
  if (ending < 0) return {};
  if (ending == static_cast<int64_t>(callerUserId_))
    return common::Error("the helper is ending after a stored-data removal", common::ErrorKind::invalid_input);
  // Another user's work keeps the helper: the removal is done, and its end waits for nobody.
  context_.endingForUser.store(-1);
  context_.logger.log(platform::LogLevel::notice, logCategory,
                      "The end after a stored-data removal is called off: user " + std::to_string(callerUserId_) +
                          " starts work");
  return {};
}

std::string HelperConnectionService::releaseSource(std::string_view data) {
  std::string identity;
  if (auto first = json::decode<HelperSourceReleaseRequest>(data); first.ok()) identity = first.value().identity;
  auto answer = [&]() -> HelperOutcome<HelperSourceReleaseResponse> {
    auto request = json::decode<HelperSourceReleaseRequest>(data);
    if (!request.ok()) return common::Error(request.error().error());
    if (auto valid = request.value().validate(); !valid.ok()) return common::Error(valid.error().error());
    // Work of any user counts: a job of another user may be reading this very disk.
    if (context_.hasActiveWork())
      return HelperSourceReleaseResponse::make(identity, std::nullopt, false,
                                               std::string(helper_protocol::sourceBusyCode));
    const auto report = TRY(runTrustedEnginePreflight(identity));
    // Mounted volumes do not matter: the disk is let go of, not read.
    const auto device =
        TRY(validatePreflightDevice(report, identity, request.value().expectedSizeBytes, context_.sysRoot));
    const bool released = context_.leasePool().release(device.rawDevicePath, callerProcessId_);
    context_.logger.log(platform::LogLevel::info, logCategory,
                        "Source release requested identity=" + identity +
                            " released=" + (released ? "true" : "false"));
    std::optional<std::string> code;
    if (!released) code = std::string(helper_protocol::sourceOwnedOrReleaseTimeoutCode);
    return HelperSourceReleaseResponse::make(identity, device.deviceIdentifier, released, std::move(code));
  }();
  if (answer.ok()) return json::encodeReply(answer.value());
  context_.logger.log(platform::LogLevel::error, logCategory, "Source release refused: " + answer.error().text());
  return json::encodeReply(HelperSourceReleaseResponse::refusal(std::move(identity)));
}

std::string HelperConnectionService::removeStoredData() {
  if (context_.hasActiveWork()) return json::encodeReply(HelperStoredDataRemovalResponse::workInProgress());
  const std::vector<std::string_view> bases(context_.storedDataBases.begin(), context_.storedDataBases.end());
  auto removal = HelperStoredData::remove(callerUserId_, bases, context_.storageOwner);
  const int64_t released = protection().releaseAll(callerUserId_);
  context_.logger.log(platform::LogLevel::notice, logCategory,
                      "Removed stored data: " + std::to_string(removal.removed.size()) + " locations, " +
                          std::to_string(removal.refused.size()) + " refused");
  // Before the lock is let go: no start or resume of this user gets in between this reply and
  // the end.
  context_.endingForUser.store(static_cast<int64_t>(callerUserId_));
  context_.endAfterRemoval();
  return json::encodeReply(
      HelperStoredDataRemovalResponse::done(removal.freedBytes, released, std::move(removal.refused)));
}

std::string HelperConnectionService::deletePhysicalScan(std::string_view data) {
  auto response =
      HelperScanDeletionResponse::make("", false, std::nullopt, std::string(helper_protocol::deleteRefusedCode));
  auto answer = [&]() -> HelperOutcome<uint64_t> {
    auto request = json::decode<HelperPhysicalScanJobRequest>(data);
    if (!request.ok()) return common::Error(request.error().error());
    if (auto valid = request.value().validate(); !valid.ok()) return common::Error(valid.error().error());
    const std::string& jobId = request.value().jobId;
    response = HelperScanDeletionResponse::make(jobId, false, std::nullopt, std::string(helper_protocol::scanBusyCode));
    return context_.scanJobs().deleteScan(jobId, callerUserId_, context_.extractionJobs());
  }();
  if (answer.ok())
    return json::encodeReply(HelperScanDeletionResponse::make(response.jobId, true, answer.value(), std::nullopt));
  if (answer.error().is(HelperFailure::scanJobNotFound))
    return json::encodeReply(HelperScanDeletionResponse::make(response.jobId, false, std::nullopt,
                                                              std::string(helper_protocol::jobNotFoundCode)));
  context_.logger.log(platform::LogLevel::error, logCategory, "Scan deletion refused: " + answer.error().text());
  return json::encodeReply(response);
}

}  // namespace helper
