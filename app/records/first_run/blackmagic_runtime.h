// The installed Blackmagic RAW SDK as the application sees it: where its framework lies, which
// versions the shipped validators are built for, the version installed, its judgement and the
// Dutch explanation of what to install. The validator reads the same file with the same reader,
// so the application and the validator judge one installation alike. Every member is safe to
// call from any thread; nothing here fails or waits on anything but a bounded, non-blocking read.
#pragma once

#include <QString>
#include <QUrl>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct BlackmagicRuntime {
  // One validator is shipped per version, in this order; the last is the newest.
  static constexpr std::array<const char*, 2> supportedVersions = {"5.1", "6.0"};

  // The framework folder the validators load the SDK from. Made once.
  static const std::filesystem::path& framework();
  // The vendor's public page the software is downloaded from. Made once.
  static const QUrl& supportPage();

  // The framework's short version, as stored in its Resources/Info.json; nothing when that file
  // is missing, not a regular file, over 64 KiB, not a JSON object or holds no such string of at
  // most 63 bytes. An empty stored string stays an empty version. Never fails, never blocks.
  static std::optional<std::string> installedVersion(const std::filesystem::path& framework);

  struct Status {
    enum class Kind { ready, missing, otherVersion };
    Kind kind = Kind::missing;
    std::string version;  // otherVersion's installed version; empty for the other kinds
    bool operator==(const Status&) const = default;

    static Status ready() { return {Kind::ready, {}}; }
    static Status missing() { return {Kind::missing, {}}; }
    static Status otherVersion(std::string version) { return {Kind::otherVersion, std::move(version)}; }
  };

  // The judgement of an installed version: none is missing, a supported one (character for
  // character) ready, any other another version ("5.1.0" included).
  static Status statusOf(const std::optional<std::string>& installed);
  // The judgement of the framework at `framework`, and of the one installed now.
  static Status statusAt(const std::filesystem::path& framework) { return statusOf(installedVersion(framework)); }
  static Status currentStatus() { return statusAt(framework()); }

  // The supported versions as one phrase: "5.1 of 6.0".
  static QString supportedList();
  // Where on this system the software goes, as the validators look for it: the folder of the
  // framework, owned by root and writable by no one else. One sentence.
  static QString installPlace();
  // What to install, for a status that is not ready, with where it goes; nothing for ready.
  static std::optional<QString> explanation(const Status& status);
};

}  // namespace app
