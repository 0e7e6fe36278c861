/*
 * Builds the helper's status reply and judges such a reply for the application. The judgement has
 * two stages: what the reply says about privilege, caller and permissions, then whether it comes
 * from the expected installation, which checkHandshake asks of matches. Builder and check use the
 * same constants for protocol version and operation names, so a helper built with other values is
 * noticed.
 */
#include "helper-protocol/status.h"

#include <algorithm>

#include "helper-protocol/value_rules.h"

namespace helper_protocol {

HelperStatusResponse HelperStatusResponse::make(std::string helperVersion, uint32_t effectiveUserId,
                                                uint32_t callerUserId, int32_t callerProcessId,
                                                std::optional<std::string> applicationBuild,
                                                std::optional<std::string> helperCodeDirectoryHash,
                                                std::optional<std::string> engineSha256) {
  HelperStatusResponse status;
  status.schemaVersion = 1;
  status.protocolVersion = DovrinHelperConstants::protocolVersion;
  status.helperVersion = std::move(helperVersion);
  status.applicationBuild = std::move(applicationBuild);
  status.helperCodeDirectoryHash = std::move(helperCodeDirectoryHash);
  status.engineSha256 = std::move(engineSha256);
  status.effectiveUserId = effectiveUserId;
  status.callerUserId = callerUserId;
  status.callerProcessId = callerProcessId;
  // Constants, not parameters: checkHandshake answers unsafe as soon as one of the three is true.
  status.sourceWritesPermitted = false;
  status.arbitraryCommandsPermitted = false;
  status.arbitraryDevicePathsPermitted = false;
  status.supportedOperations.assign(DovrinHelperConstants::supportedOperations.begin(),
                                    DovrinHelperConstants::supportedOperations.end());
  return status;
}

bool HelperInstallationIdentity::matches(const HelperStatusResponse& status) const {
  // The expected values are tested before they are compared, so that two equally malformed ones,
  // such as two empty builds, do not count as a match.
  if (applicationBuild.empty() || applicationBuild.size() > 64) return false;
  if (helperCodeDirectoryHash.size() != 40 || !isLowercaseHex(helperCodeDirectoryHash)) return false;
  if (engineSha256.size() != 64 || !isLowercaseHex(engineSha256)) return false;
  if (status.protocolVersion != DovrinHelperConstants::protocolVersion) return false;
  // The reported values are optional, and an absent one never equals a string, so it fails without
  // a test of its own.
  if (status.applicationBuild != applicationBuild) return false;
  if (status.helperCodeDirectoryHash != helperCodeDirectoryHash) return false;
  if (status.engineSha256 != engineSha256) return false;
  return true;
}

HandshakeVerdict checkHandshake(const HelperStatusResponse& status,
                                const std::optional<HelperInstallationIdentity>& expected, uint32_t ownUserId,
                                int32_t ownProcessId) {
  // A reply that fails both stages is answered with unsafe. A wrong schema version counts here,
  // while a wrong protocol version gives updateRequired.
  const bool safe = status.schemaVersion == 1 && status.effectiveUserId == 0 && status.callerUserId == ownUserId &&
                    status.callerProcessId == ownProcessId && !status.sourceWritesPermitted &&
                    !status.arbitraryCommandsPermitted && !status.arbitraryDevicePathsPermitted;
  if (!safe) return HandshakeVerdict::unsafe;
  if (!expected || !expected->matches(status)) return HandshakeVerdict::updateRequired;
  const auto& ours = DovrinHelperConstants::supportedOperations;
  // With both ends passed, a longer or shorter list differs, as do the same names in another
  // order.
  if (!std::equal(status.supportedOperations.begin(), status.supportedOperations.end(), ours.begin(), ours.end()))
    return HandshakeVerdict::updateRequired;
  return HandshakeVerdict::accepted;
}

}  // namespace helper_protocol
