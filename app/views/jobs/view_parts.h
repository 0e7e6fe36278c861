// What the advanced views draw with besides the design system: the desktop's standard colours
// (secondary and tertiary text, blue, orange, green, red), each a dark and a light value, and a
// symbol's icon tinted in one colour.
#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

#include "app/base/design/theme.h"

namespace app {

struct StandardColours {
  StandardColours() = delete;
  static const ThemeColour& secondary();
  static const ThemeColour& tertiary();
  static const ThemeColour& blue();
  static const ThemeColour& orange();
  static const ThemeColour& green();
  static const ThemeColour& red();
};

// Changes a widget only when the value differs, so a model change that leaves a view as it was
// repaints nothing.
void setText(QLabel& label, const QString& value);
void setShown(QWidget& widget, bool shown);
void enable(QWidget& widget, bool enabled);

// `icon` drawn `size` points square in `colour` (its shape kept, its own colours replaced), at
// the device pixel ratio of `ratio`.
QPixmap tintedIcon(const QIcon& icon, int size, const QColor& colour, qreal ratio = 1.0);

// A label holding `icon` tinted in `colour`, framed `frame` points square, centred.
QLabel* iconLabel(const QIcon& icon, int size, const QColor& colour, int frame = 0);

// A group of widgets read by accessibility as one element: its accessible name (the children's
// descriptions together, set by its maker), none of its children.
class CombinedElement : public QWidget {
  Q_OBJECT

 public:
  explicit CombinedElement(QWidget* parent = nullptr);
};

// A symbol and a plain text side by side, both in `colour`, in `font`, the text wrapped when
// `wrap`; its accessible name the text.
QWidget* symbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& colour,
                     bool wrap = false);

// Sets the text colour of `widget`'s foreground.
void setForeground(QWidget& widget, const QColor& colour);

// A small indeterminate bar (48 by 6, no text) named `name`: the running indicator that takes a
// button's label's place while its work runs.
QProgressBar* busyIndicator(const char* name);

// A plain horizontal line between the blocks of a section.
QFrame* divider();

}  // namespace app
