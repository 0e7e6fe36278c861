/*
 * Wraps text in an isolate pair only for right-to-left interfaces; empty text comes back bare,
 * without invisible characters.
 */
#include "app/base/core/bidi_text.h"

#include "app/base/core/localization.h"

namespace app {

QString leftToRight(const QString& text, bool rightToLeft) {
  if (!rightToLeft || text.isEmpty()) return text;
  return QChar(0x2066) + text + QChar(0x2069);
}

QString leftToRight(const QString& text) {
  return leftToRight(text, Localization::shared().direction() == Qt::RightToLeft);
}

}  // namespace app
