/*
 * Judges the two source-release messages: the request by its own form, and the reply against the
 * request it answers.
 */
#include "helper-protocol/source_release.h"

#include "helper-protocol/value_rules.h"
#include "platform/disk_name.h"

namespace helper_protocol {

Checked HelperSourceReleaseRequest::validate() const {
  return require(identityRule(identity) && expectedSizeBytes != 0);
}

std::optional<int> sourceReleaseReplyBrokenRule(const HelperSourceReleaseRequest& request,
                                                const HelperSourceReleaseResponse& reply,
                                                const std::filesystem::path& sysRoot) {
  if (!schemaRule(reply.schemaVersion)) return 1;
  if (reply.identity != request.identity) return 2;
  // A reply that released nothing passes here whatever its errorCode or device name, so acceptance
  // is no proof of a release: `released` must still be read.
  if (!reply.released) return std::nullopt;
  if (reply.errorCode) return 3;
  if (!reply.deviceIdentifier || !platform::check_whole_disk_name(*reply.deviceIdentifier, sysRoot).ok()) return 4;
  return std::nullopt;
}

}  // namespace helper_protocol
