/*
 * Small helpers that the views build on: setters that act only on a change, the standard colours,
 * tinted icons and a few ready-made widgets. A symbol passes through tintedIcon to become a
 * one-colour pixmap, iconLabel puts that in a label, and symbolLabel sets the label beside its
 * text. The widgets are made without a parent, so the caller hands them to a layout or a parent
 * that owns them. The accessibility factory is the one piece of state registered with Qt.
 */
#include "app/views/jobs/view_parts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPalette>
#include <QHBoxLayout>

#include "app/base/design/symbols.h"

namespace app {

void setText(QLabel& label, const QString& value) {
  if (label.text() != value) label.setText(value);
}
void setShown(QWidget& widget, bool shown) {
  if (widget.isHidden() == shown) widget.setHidden(!shown);
}
void enable(QWidget& widget, bool enabled) {
  if (widget.isEnabled() != enabled) widget.setEnabled(enabled);
}

namespace {

QColor rgba(int r, int g, int b, double alpha = 1.0) {
  QColor colour(r, g, b);
  colour.setAlphaF(alpha);
  return colour;
}

class CombinedAccessible : public QAccessibleWidget {
 public:
  explicit CombinedAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// Qt offers an object's class name with its namespace, so the string must follow any renaming of
// the class. The widget check makes the cast valid, and null leaves other objects to Qt's other
// factories.
QAccessibleInterface* combinedAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("app::CombinedElement") && object != nullptr && object->isWidgetType())
    return new CombinedAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

CombinedElement::CombinedElement(QWidget* parent) : QWidget(parent) {
  // The static's initialiser runs with the first element made and not again, so the factory is in
  // place before a screen reader can ask about one.
  static const bool installed = [] {
    QAccessible::installFactory(combinedAccessible);
    return true;
  }();
  (void)installed;
}

const ThemeColour& StandardColours::secondary() {
  static const ThemeColour colour{rgba(255, 255, 255, 0.55), rgba(0, 0, 0, 0.5)};
  return colour;
}
const ThemeColour& StandardColours::tertiary() {
  static const ThemeColour colour{rgba(255, 255, 255, 0.25), rgba(0, 0, 0, 0.26)};
  return colour;
}
const ThemeColour& StandardColours::blue() {
  static const ThemeColour colour{rgba(10, 132, 255), rgba(0, 122, 255)};
  return colour;
}
const ThemeColour& StandardColours::orange() {
  static const ThemeColour colour{rgba(255, 159, 10), rgba(255, 149, 0)};
  return colour;
}
const ThemeColour& StandardColours::green() {
  static const ThemeColour colour{rgba(50, 215, 75), rgba(40, 205, 65)};
  return colour;
}
const ThemeColour& StandardColours::red() {
  static const ThemeColour colour{rgba(255, 69, 58), rgba(255, 59, 48)};
  return colour;
}

QPixmap tintedIcon(const QIcon& icon, int size, const QColor& colour, qreal ratio) {
  // A size of 15 at ratio 1.5 gives 23 pixels. At least 1, because a painter cannot open on an
  // empty pixmap.
  const int pixels = qMax(1, qRound(size * ratio));
  QPixmap pixmap(pixels, pixels);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    icon.paint(&painter, QRect(0, 0, pixels, pixels));
    // SourceIn keeps the alpha already painted and takes the colour from the fill, so an edge at
    // half alpha stays half as strong as the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
  }
  // Set after painting: with the ratio set earlier, the painter would count in points and the
  // rectangle in pixels would overshoot the pixmap.
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

QLabel* iconLabel(const QIcon& icon, int size, const QColor& colour, int frame) {
  auto* label = new QLabel;
  label->setPixmap(tintedIcon(icon, size, colour, label->devicePixelRatioF()));
  label->setAlignment(Qt::AlignCenter);
  if (frame > 0) label->setFixedSize(frame, frame);
  return label;
}

void setForeground(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  widget.setPalette(palette);
}

QWidget* symbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& colour, bool wrap) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  // The icon follows the text size: a 10.5 point font gives 12. The font must be sized in points,
  // as pointSizeF is -1 for one sized in pixels.
  row->addWidget(iconLabel(reelkeepSymbol(symbol), int(font.pointSizeF() + 2), colour));
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setFont(font);
  setForeground(*label, colour);
  row->addWidget(label, 1);
  box->setAccessibleName(text);
  return box;
}

QProgressBar* busyIndicator(const char* name) {
  auto* busy = new QProgressBar;
  busy->setObjectName(QLatin1String(name));
  // An empty range is what makes a QProgressBar show movement instead of a percentage.
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setFixedSize(48, 6);
  return busy;
}

QFrame* divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  return line;
}

}  // namespace app
