/*
 * Paints a label's text elided in the middle to fit its current width, while the tooltip and
 * accessible name keep the whole text.
 */
#include "app/design/middle_elided_label.h"

#include <QPainter>

namespace app {

void MiddleElidedLabel::setFullText(const QString& text) {
  full_ = text;
  setText(text);
  setToolTip(text);
  setAccessibleName(text);
  update();
}

QString MiddleElidedLabel::shownText() const {
  return fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width());
}

QSize MiddleElidedLabel::minimumSizeHint() const {
  // QLabel's own minimum would fit the unwrapped text whole, leaving no room to elide.
  return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4, QLabel::minimumSizeHint().height()};
}

void MiddleElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

}  // namespace app
