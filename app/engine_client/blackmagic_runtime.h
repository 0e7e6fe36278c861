// The installed RAW SDK as the application sees it: where its framework lies, which versions
// the shipped validators are built for, the version installed and its judgement.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct BlackmagicRuntime {
  // One validator is shipped per version, in this order; the last is the newest.
  static constexpr std::array<const char*, 2> supportedVersions = {"5.1", "6.0"};

  // The framework folder the validators load the SDK from.
  static const std::filesystem::path& framework();

  // The framework's short version, as stored in its Resources/Info.json; nothing when that file
  // is missing, unreadable, too large, not a JSON object or holds no such text. Never fails.
  static std::optional<std::string> installedVersion(const std::filesystem::path& framework);

  struct Status {
    enum class Kind { ready, missing, otherVersion };
    Kind kind = Kind::missing;
    std::string version;  // otherVersion's installed version
    bool operator==(const Status&) const = default;
  };

  // The judgement of an installed version: none is missing, a supported one (character for
  // character) ready, any other another version.
  static Status statusOf(const std::optional<std::string>& installed);
  // The judgement of the framework installed now.
  static Status currentStatus() { return statusOf(installedVersion(framework())); }
};

}  // namespace app
