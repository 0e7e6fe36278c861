#include "app/base/design/wrapping_text.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace app {

WrappingText::WrappingText(const QString& text, const ThemeColour& colour, QWidget* parent)
    : QTextEdit(parent), text_(text), colour_(&colour) {
  setFrameShape(QFrame::NoFrame);
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTabChangesFocus(true);
  document()->setDocumentMargin(0);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setPlainText(text);
  setAccessibleName(text);
  alignToLeadingEdge();
  refreshColour();
}

void WrappingText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setPlainText(text);
  setAccessibleName(text);
  alignToLeadingEdge();
}

void WrappingText::setDisplayOnly() {
  setTextInteractionFlags(Qt::NoTextInteraction);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
  viewport()->setCursor(Qt::ArrowCursor);
}

void WrappingText::refreshColour() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Text, colour_->resolve());
  palette.setColor(QPalette::WindowText, colour_->resolve());
  palette.setColor(QPalette::Base, Qt::transparent);
  setPalette(palette);
}

int WrappingText::heightForWidth(int width) const {
  if (width == measuredWidth_) return measuredHeight_;
  // Measured on a copy laid out the way the shown one is, so the height is the one it will draw.
  QTextDocument measure;
  measure.setDocumentMargin(0);
  measure.setDefaultFont(font());
  QTextOption option = document()->defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  measure.setDefaultTextOption(option);
  measure.setPlainText(text_);
  measure.setTextWidth(std::max(1, width));
  measuredWidth_ = width;
  measuredHeight_ = static_cast<int>(std::ceil(measure.size().height()));
  return measuredHeight_;
}

QSize WrappingText::sizeHint() const {
  // As wide as the text on one line, up to what a sentence of a card reads well at.
  const QFontMetrics metrics(font());
  const int width = std::min(metrics.horizontalAdvance(text_) + 2, metrics.averageCharWidth() * 80);
  return {width, heightForWidth(width)};
}

QSize WrappingText::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  const int width = std::min(metrics.horizontalAdvance(text_) + 2, metrics.averageCharWidth() * 8);
  return {width, metrics.lineSpacing()};
}

void WrappingText::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) relayout();
}

void WrappingText::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) relayout();
  if (event->type() == QEvent::LayoutDirectionChange) alignToLeadingEdge();
}

void WrappingText::alignToLeadingEdge() {
  // Like a label: the text starts at the interface's leading edge whatever its own direction (a
  // Dutch detail in an Arabic interface sits on the right, under the row's title).
  QTextOption option = document()->defaultTextOption();
  option.setAlignment((layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
  document()->setDefaultTextOption(option);
  relayout();
}

void WrappingText::relayout() {
  measuredWidth_ = -1;
  updateGeometry();
}

}  // namespace app
