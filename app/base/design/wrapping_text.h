// Text of any length in a view that must not grow wider than its window. GUI thread only.
#pragma once

#include <QString>
#include <QTextEdit>

#include "app/base/design/theme.h"

namespace app {

// Plain text that wraps onto as many lines as it needs and breaks inside a word when one word is
// wider than the line: a file name, a path or a disk's name of hundreds of characters never
// makes its window wider (a word-wrapped QLabel is at least as wide as its longest word). Drawn
// in a theme colour on no background; selectable with mouse and keyboard unless made
// `displayOnly`. Its height follows its width.
class WrappingText : public QTextEdit {
 public:
  WrappingText(const QString& text, const ThemeColour& colour, QWidget* parent = nullptr);
  QString text() const { return text_; }
  // A new text in place of the old, its height measured anew.
  void setText(const QString& text);
  // Not selectable and not taking the focus or the mouse: the text of a control that is one
  // button as a whole.
  void setDisplayOnly();
  void refreshColour();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void relayout();
  void alignToLeadingEdge();

  QString text_;
  const ThemeColour* colour_;
  mutable int measuredWidth_ = -1;
  mutable int measuredHeight_ = 0;
};

}  // namespace app
