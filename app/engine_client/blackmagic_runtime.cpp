/*
 * Finds the version of the installed RAW SDK in its framework folder and judges it against the
 * supported ones; an unreadable version ends as `missing`.
 */
#include "app/engine_client/blackmagic_runtime.h"

#include <algorithm>

#include "helper-protocol/installation.h"
#include "validator/runtime_version/runtime_version.h"

namespace app {

const std::filesystem::path& BlackmagicRuntime::framework() {
  static const std::filesystem::path folder =
      "/opt/Blackmagic RAW/Blackmagic RAW SDK/Linux/Libraries/BlackmagicRawAPI.framework";
  return folder;
}

std::optional<std::string> BlackmagicRuntime::installedVersion(const std::filesystem::path& framework) {
  // The size cap keeps an oversized file from being taken in as version information.
  auto bytes = helper_protocol::readSmallFile(framework / "Resources" / "Info.json", sdk_runtime::kMaxInfoBytes);
  if (!bytes) return std::nullopt;
  return sdk_runtime::stored_version_from_info(*bytes);
}

BlackmagicRuntime::Status BlackmagicRuntime::statusOf(const std::optional<std::string>& installed) {
  if (!installed) return {Status::Kind::missing, {}};
  // Compares whole texts: "6.0" is ready, while "6.0.1" becomes `otherVersion` and carries that
  // text along.
  const bool supported = std::any_of(supportedVersions.begin(), supportedVersions.end(),
                                     [&](const char* version) { return *installed == version; });
  if (supported) return {Status::Kind::ready, {}};
  return {Status::Kind::otherVersion, *installed};
}

}  // namespace app
