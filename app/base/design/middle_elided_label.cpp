/*
 * Keeps the whole path and elides it afresh at each paint, to the width the label has then.
 */
#include "app/base/design/middle_elided_label.h"

#include <QPainter>

#include "app/base/core/bidi_text.h"

namespace app {

void MiddleElidedLabel::setFullText(const QString& text) {
  full_ = text;
  setText(text);
  setToolTip(text);
  setAccessibleName(text);
  update();
}

QString MiddleElidedLabel::shownText() const {
  // A path reads left to right in every interface: its slashes stay where they are.
  return leftToRight(fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width()),
                     layoutDirection() == Qt::RightToLeft);
}

// Four ellipses wide instead of the whole text, so a layout may shrink the label far below its
// path; the height stays QLabel's.
QSize MiddleElidedLabel::minimumSizeHint() const {
  return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4, QLabel::minimumSizeHint().height()};
}

// Replaces QLabel's drawing, which would show the uncut text given to `setText`.
void MiddleElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

}  // namespace app
