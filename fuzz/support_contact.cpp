// The build's information as the about and help windows read it, from any bytes: the support
// address is kept only when it is the address pattern on the whole text (checked against the
// pattern run as a regular expression anchored at both ends), at most 254 characters, and its
// mail link is exactly "mailto:" and the text; the version texts always have a value.
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdint>
#include <string>

#include "app/records/first_run/support_contact.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65'536) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // The raw bytes as a candidate address.
  static const QRegularExpression pattern(
      QStringLiteral("\\A[A-Za-z0-9._+-]{1,64}@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+\\z"));
  const QString text = QString::fromUtf8(bytes);
  const bool address = app::SupportContact::isAddress(text);
  if (address != (text.size() <= 254 && pattern.match(text).hasMatch())) fuzz::fail("the check differs from the pattern");
  const auto link = app::SupportContact::link(text);
  if (link.has_value() != address) fuzz::fail("a link for a refused address or none for an accepted one");
  if (link && link->toString() != QStringLiteral("mailto:") + text) fuzz::fail("a link that is not the address");
  // The bytes as the bundle's information.
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  if (!document.isObject()) return 0;
  const app::BundleInformation information = app::BundleInformation::from(document.object());
  if (information.version.isNull() || information.build.isNull()) fuzz::fail("a version text without a value");
  if (information.supportAddress && !app::SupportContact::isAddress(*information.supportAddress))
    fuzz::fail("a support address kept that the check refuses");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("address", "help@reelkeep.example");
  seeds.add("one label", "help@localhost");
  seeds.add("information", R"({"CFBundleShortVersionString": "1.4.2", "CFBundleVersion": "318", )"
                           R"("ReelkeepSupportEmail": "help@reelkeep.example", "NSHumanReadableCopyright": "Reelkeep"})");
  seeds.add("numbers", R"({"CFBundleShortVersionString": 1, "ReelkeepSupportEmail": " a@b.c"})");
}
