/*
 * Reads the texts the about and help windows show and lets a support address through only when it
 * has a strict, plain form. BundleInformation::from passes the stored address to
 * SupportContact::link, which calls isAddress first, so an address that is kept can also be made
 * into a link.
 */
#include "app/records/first_run/support_contact.h"

#include <QJsonValue>

namespace app {

namespace {

// The ranges are spelled out because QChar's own letter and digit tests also accept characters
// beyond ASCII.
bool letterOrDigit(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool localCharacter(QChar c) { return letterOrDigit(c) || c == u'.' || c == u'_' || c == u'+' || c == u'-'; }

bool labelCharacter(QChar c) { return letterOrDigit(c) || c == u'-'; }

QString textOr(const QJsonObject& information, const char* key, const QString& fallback) {
  // An absent key gives an undefined value, which is not a string, so it takes the same fallback
  // as a wrong type.
  const QJsonValue value = information.value(QLatin1String(key));
  return value.isString() ? value.toString() : fallback;
}

}  // namespace

bool SupportContact::isAddress(const QString& text) {
  if (text.size() > maximumLength) return false;
  const qsizetype at = text.indexOf(u'@');
  // indexOf gives -1 when there is no "@", so this one test covers both that and an empty local
  // part.
  if (at < 1 || at > maximumLocalPart) return false;
  for (qsizetype i = 0; i < at; ++i)
    if (!localCharacter(text[i])) return false;
  // The domain: labels of at least one character, split by single dots, at least two of them.
  int labels = 0;
  qsizetype labelLength = 0;
  for (qsizetype i = at + 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'.') {
      // Refuses a dot with no label before it, as in "a@.nl" or "a@b..nl".
      if (labelLength == 0) return false;
      ++labels;
      labelLength = 0;
    } else if (labelCharacter(c)) {
      ++labelLength;
    } else {
      return false;  // a second "@", a blank, a line break or anything beyond ASCII
    }
  }
  if (labelLength == 0) return false;
  return labels + 1 >= 2;
}

std::optional<QUrl> SupportContact::link(const QString& text) {
  if (!isAddress(text)) return std::nullopt;
  // The text can be joined on unescaped because isAddress has already refused characters such as
  // "?" and "%", which have a meaning of their own in a URL.
  QUrl url(QStringLiteral("mailto:") + text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

BundleInformation BundleInformation::from(const QJsonObject& information) {
  BundleInformation out;
  out.version = textOr(information, "CFBundleShortVersionString", QStringLiteral("0.0.0"));
  out.build = textOr(information, "CFBundleVersion", QStringLiteral("0"));
  out.copyright = textOr(information, "NSHumanReadableCopyright", QString());
  const QJsonValue address = information.value(QLatin1String("ReelkeepSupportEmail"));
  if (address.isString() && SupportContact::link(address.toString())) out.supportAddress = address.toString();
  return out;
}

}  // namespace app
