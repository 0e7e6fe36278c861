/*
 * Checks source-protection messages at both ends and builds the helper's replies. A request passes
 * only with exactly the fields its action uses; a reply is put together by one builder, which
 * refusals also go through, and is then tested before the application uses it. One volume name
 * rule serves all three steps, so changing it shifts them together.
 */
#include "helper-protocol/source_protection.h"

#include <algorithm>

#include "helper-protocol/value_rules.h"
#include "platform/disk_name.h"

namespace helper_protocol {

using Action = HelperSourceProtectionRequest::Action;

Checked HelperSourceProtectionRequest::validate() const {
  switch (action) {
    case Action::protect:
    case Action::release:
    case Action::suspendForEject:
      // Each presence test must stay left of its dereference, since && stops at the first false
      // operand.
      return require(identity && identityRule(*identity) && expectedSizeBytes && *expectedSizeBytes != 0 &&
                     !connectWindowSeconds && !volume);
    case Action::list:
      return require(!identity && !expectedSizeBytes && !connectWindowSeconds && !volume);
    case Action::connectWindow:
      // The cast lets one comparison cover both ends: -1 becomes 18,446,744,073,709,551,615 and
      // fails, while 0 and 1,800 pass.
      return require(!identity && !expectedSizeBytes && connectWindowSeconds &&
                     static_cast<uint64_t>(*connectWindowSeconds) <= maximumConnectWindowSeconds && !volume);
    case Action::freeWindowVolume:
      return require(!identity && !expectedSizeBytes && !connectWindowSeconds && volume && validVolumeName(*volume));
  }
  // Reached only when action holds a value outside the enumerators.
  return require(false);
}

bool HelperSourceProtectionRequest::validVolumeName(std::string_view name) { return platform::is_disk_name(name); }

HelperSourceProtectionResponse HelperSourceProtectionResponse::make(
    std::vector<HelperProtectedSource> protectedSources, std::vector<std::string> writableVolumes,
    std::optional<double> connectWindowUntil, std::optional<double> ejectWindowUntil,
    std::optional<std::string> errorCode, std::optional<std::vector<std::string>> windowVolumes) {
  if (windowVolumes) {
    auto& names = *windowVolumes;
    // For example, {"sdb1", "a/b", "sdc1"} becomes {"sdb1", "sdc1"}.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return !HelperSourceProtectionRequest::validVolumeName(n); }),
                names.end());
  }
  return {1,
          std::move(protectedSources),
          std::move(writableVolumes),
          connectWindowUntil,
          ejectWindowUntil,
          std::move(errorCode),
          std::move(windowVolumes)};
}

HelperSourceProtectionResponse HelperSourceProtectionResponse::refusal(
    std::vector<HelperProtectedSource> protectedSources) {
  return make(std::move(protectedSources), {}, std::nullopt, std::nullopt, std::string(protectionRefusedCode),
              std::nullopt);
}

std::optional<int> sourceProtectionReplyBrokenRule(const HelperSourceProtectionResponse& reply) {
  if (!schemaRule(reply.schemaVersion)) return 1;
  for (const auto& source : reply.protectedSources)
    if (!identityRule(source.identity)) return 2;
  // make() does not filter writableVolumes, so a single bad name here rejects the whole reply.
  for (const auto& volume : reply.writableVolumes)
    if (!HelperSourceProtectionRequest::validVolumeName(volume)) return 3;
  return std::nullopt;
}

}  // namespace helper_protocol
