/*
 * Answers one caller's requests to the helper. An operation arrives at handle(), which builds and
 * encodes the reply; status is the one served here, put together from the shared context, the
 * caller's ids and two lookups that may fail. The class also offers the process-wide lock for
 * source actions and the engine check that the status digest comes from.
 */
#include "helper/connection_service.h"

#include "helper-protocol/helper_json.h"

namespace helper {

using helper_protocol::HelperStatusResponse;
using helper_protocol::Operation;

// Only answers the question; taking sourceActionLock() is left to the caller. An operation not
// listed falls to the default and runs without the lock, so a new one that acts on a source must
// be added here.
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
    default:
      return false;
  }
}

HelperConnectionService::HelperConnectionService(HelperContext& context, uint32_t callerUserId,
                                                 int32_t callerProcessId, platform::UniqueFd pidfd)
    : context_(context), callerUserId_(callerUserId), callerProcessId_(callerProcessId), pidfd_(std::move(pidfd)) {}

// A function-local static: every connection in the process gets the same mutex, created on first
// use in a way that is safe between threads.
std::mutex& HelperConnectionService::sourceActionLock() {
  static std::mutex lock;
  return lock;
}

std::string HelperConnectionService::handle(Operation operation, std::string_view request) {
  (void)request;
  switch (operation) {
    case Operation::status:
      return helper_protocol::HelperJSON::encodeReply(status());
    default:
      // Served by the handlers still to come; the application reads the empty reply as a failed
      // exchange.
      return {};
  }
}

// A failed build or engine lookup leaves its field absent instead of failing the reply, so status
// still answers when the engine does not pass its checks.
HelperStatusResponse HelperConnectionService::status() {
  std::optional<std::string> build;
  if (auto b = helperApplicationBuild(); b.ok()) build = std::move(b).value();
  std::optional<std::string> engine;
  // The engine is opened and hashed once: the digest reported is the one its checks compared.
  if (auto d = trustedEngineDigest(); d.ok()) engine = std::move(d).value();
  return HelperStatusResponse::make(std::string(helper_protocol::helperVersionText), context_.effectiveUserId,
                                    callerUserId_, callerProcessId_, std::move(build),
                                    context_.runningHelperCodeDirectoryHash, std::move(engine));
}

TrustOutcome<TrustedEngine> HelperConnectionService::trustedEngineURL() {
  return trustedEngine(context_.trust(), caller());
}

TrustOutcome<std::string> HelperConnectionService::trustedEngineDigest() {
  auto engine = trustedEngineURL();
  if (!engine.ok()) return std::move(engine).error();
  return std::move(engine).value().digest;
}

// The qualified name reaches the free function; the bare name would find this member.
common::Result<std::string> HelperConnectionService::helperApplicationBuild() {
  return helper::helperApplicationBuild(context_.installation);
}

}  // namespace helper
