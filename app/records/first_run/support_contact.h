// The support address a build carries in its information ("ReelkeepSupportEmail") and what the
// about and help windows make of it. A text is an address when it is at most 254 characters
// and, as a whole, 1 to 64 of the characters A–Z a–z 0–9 . _ + - then one "@" then at least
// two labels of A–Z a–z 0–9 - separated by single dots. Nothing is trimmed: a blank, a line
// break or any non-ASCII character fails. Stateless; safe from any thread.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace app {

struct SupportContact {
  SupportContact() = delete;

  static constexpr int maximumLength = 254;
  static constexpr int maximumLocalPart = 64;

  static bool isAddress(const QString& text);
  // "mailto:" followed by the address unchanged; nothing for a text that is not an address.
  static std::optional<QUrl> link(const QString& text);
};

// What the about and help windows read of the bundle's information (Contents/Info.json), each
// with its fallback when the key is absent or not a text.
struct BundleInformation {
  QString version;    // "CFBundleShortVersionString", else "0.0.0"
  QString build;      // "CFBundleVersion", else "0"
  QString copyright;  // "NSHumanReadableCopyright", else empty
  // "ReelkeepSupportEmail" when it is a text that passes SupportContact::isAddress; else none.
  std::optional<QString> supportAddress;

  static BundleInformation from(const QJsonObject& information);
};

}  // namespace app
