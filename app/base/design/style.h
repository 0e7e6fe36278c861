// The look of buttons, links, check boxes and group boxes: one style of our own over Fusion.
//
// A push button is drawn by its kind (dynamic property "reelkeepKind": "primary", "ghost",
// "chip" or "link"; a chip when none is set), its role ("reelkeepDestructive") and its control
// size ("reelkeepControlSize": "mini", "small", "regular", "large"); set them with the functions
// below. Hover counts only on an enabled button. Group boxes are cards, check boxes the
// design's checkbox. Colours are resolved at each paint.
#pragma once

#include <QColor>
#include <QFont>
#include <QProxyStyle>

#include "app/base/design/theme.h"

class QAbstractButton;
class QWidget;

namespace app {

enum class ButtonKind { primary, ghost, chip, link };
enum class ControlSize { mini, small, regular, large };

void setButtonKind(QAbstractButton& button, ButtonKind kind);
void setDestructive(QAbstractButton& button, bool destructive);
void setControlSize(QWidget& widget, ControlSize size);
ButtonKind buttonKind(const QWidget& button);
ControlSize controlSize(const QWidget& widget);

struct ButtonMetrics {
  double fontSize;
  int horizontal;
  int vertical;
  int corner;
  bool operator==(const ButtonMetrics&) const = default;
};
ButtonMetrics buttonMetrics(ControlSize size);

// What a button is drawn with, resolved against the appearance in force. Pure but for that.
struct ButtonLook {
  QColor fill;    // transparent for none
  QColor border;  // transparent for none
  QColor text;
  double opacity = 1.0;
  bool underline = false;  // links only
  QFont font;
};
struct ButtonState {
  ButtonKind kind = ButtonKind::chip;
  bool destructive = false;
  bool enabled = true;
  bool hovered = false;
  bool pressed = false;
  ControlSize size = ControlSize::regular;
};
ButtonLook buttonLook(const ButtonState& state);

// The checkbox's box: fill, border (1.5 wide) and whether the tick is drawn.
struct CheckboxLook {
  QColor fill;
  QColor border;
  bool tick;
  double opacity;
};
CheckboxLook checkboxLook(bool on, bool enabled);

// Lowers each channel's brightness by `amount` (0…1), as a pressed button is drawn.
QColor lowered(const QColor& colour, double amount);

class ReelkeepStyle : public QProxyStyle {
 public:
  ReelkeepStyle();

  void polish(QWidget* widget) override;
  void unpolish(QWidget* widget) override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;
  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};

// Paints the card behind `painter`'s widget in `rect`: surface, accentSoft when selected, a
// 1-wide inner border in accentLine when selected and outline otherwise, corner radius 14.
void paintCard(QPainter& painter, const QRectF& rect, bool selected);

}  // namespace app
