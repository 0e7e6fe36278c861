#include "app/base/design/style.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <functional>
#include <optional>

#include "app/base/design/fonts.h"

namespace app {

namespace {

constexpr const char* kKind = "reelkeepKind";
constexpr const char* kDestructive = "reelkeepDestructive";
constexpr const char* kSize = "reelkeepControlSize";
constexpr double kDisabledOpacity = 0.4;
constexpr int kBox = 16;
constexpr int kBoxSpacing = 7;
constexpr int kCardPadding = 20;
constexpr int kCardSpacing = 14;
constexpr double kCardTitleSize = 15;

QRectF inner(const QRectF& rect, double lineWidth) {
  const double half = lineWidth / 2;
  return rect.adjusted(half, half, -half, -half);
}

void roundedFillAndStroke(QPainter& painter, const QRectF& rect, double corner, const QColor& fill,
                          const QColor& border, double lineWidth) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  if (fill.alpha() > 0) {
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, corner, corner);
  }
  if (border.alpha() > 0) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, lineWidth));
    const QRectF stroked = inner(rect, lineWidth);
    const double strokeCorner = std::max(0.0, corner - lineWidth / 2);
    painter.drawRoundedRect(stroked, strokeCorner, strokeCorner);
  }
  painter.restore();
}

ButtonState stateOf(const QStyleOption& option, const QWidget* widget) {
  ButtonState state;
  if (widget != nullptr) {
    state.kind = buttonKind(*widget);
    state.destructive = widget->property(kDestructive).toBool();
    state.size = controlSize(*widget);
  }
  state.enabled = option.state.testFlag(QStyle::State_Enabled);
  state.hovered = state.enabled && option.state.testFlag(QStyle::State_MouseOver);
  state.pressed = option.state.testFlag(QStyle::State_Sunken);
  return state;
}

QString groupTitle(const QStyleOptionComplex* option) {
  if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) return box->text;
  return {};
}

// The checkbox's accessibility: the toggle role, "1" or "0" as its value, toggling as its action.
class CheckboxAccessible : public QAccessibleWidget {
 public:
  explicit CheckboxAccessible(QCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

  QString text(QAccessible::Text t) const override {
    const auto* box = static_cast<const QCheckBox*>(widget());
    if (t == QAccessible::Value) return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (t == QAccessible::Name && box->accessibleName().isEmpty()) return box->text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = static_cast<const QCheckBox*>(widget())->isChecked();
    return s;
  }
  QStringList actionNames() const override { return {toggleAction()}; }
  void doAction(const QString& action) override {
    if (action == toggleAction()) static_cast<QCheckBox*>(widget())->toggle();
  }
};

QAccessibleInterface* checkboxAccessible(const QString& className, QObject* object) {
  auto* box = qobject_cast<QCheckBox*>(object);
  if (box == nullptr || className != QLatin1String(object->metaObject()->className())) return nullptr;
  return new CheckboxAccessible(box);
}

// A scroll area's accessibility: Qt's own interface for scroll areas answers a child index past
// its children with whatever lies beyond its list, and its children change whenever a scroll
// bar comes or goes, so a screen reader asking for the child it counted a moment before (the page
// had just grown shorter) crashed the application. This one answers from the area's child
// widgets, as every other widget's does, and gives nothing for an index it does not have.
class ScrollAreaAccessible : public QAccessibleWidget {
 public:
  explicit ScrollAreaAccessible(QWidget* area) : QAccessibleWidget(area, QAccessible::Client) {}
};

// Qt's factory names its scroll-area interfaces by these class names, asked in the order of the
// class chain; the factories installed last are asked first at each name, so an item view or a
// text field (whose own names come first in their chains) keeps Qt's interface.
QAccessibleInterface* scrollAreaAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("QScrollArea") && className != QLatin1String("QAbstractScrollArea")) return nullptr;
  auto* area = qobject_cast<QAbstractScrollArea*>(object);
  return area == nullptr ? nullptr : new ScrollAreaAccessible(area);
}

}  // namespace

void setButtonKind(QAbstractButton& button, ButtonKind kind) {
  static const char* names[] = {"primary", "ghost", "chip", "link"};
  button.setProperty(kKind, QString::fromLatin1(names[static_cast<int>(kind)]));
  button.updateGeometry();
  button.update();
}

void setDestructive(QAbstractButton& button, bool destructive) {
  button.setProperty(kDestructive, destructive);
  button.update();
}

void setControlSize(QWidget& widget, ControlSize size) {
  static const char* names[] = {"mini", "small", "regular", "large"};
  widget.setProperty(kSize, QString::fromLatin1(names[static_cast<int>(size)]));
  widget.updateGeometry();
  widget.update();
}

ButtonKind buttonKind(const QWidget& button) {
  const QString kind = button.property(kKind).toString();
  if (kind == QLatin1String("primary")) return ButtonKind::primary;
  if (kind == QLatin1String("ghost")) return ButtonKind::ghost;
  if (kind == QLatin1String("link")) return ButtonKind::link;
  return ButtonKind::chip;
}

ControlSize controlSize(const QWidget& widget) {
  const QString size = widget.property(kSize).toString();
  if (size == QLatin1String("mini")) return ControlSize::mini;
  if (size == QLatin1String("small")) return ControlSize::small;
  if (size == QLatin1String("large")) return ControlSize::large;
  return ControlSize::regular;
}

ButtonMetrics buttonMetrics(ControlSize size) {
  switch (size) {
    case ControlSize::mini: return {10.5, 8, 3, 5};
    case ControlSize::small: return {12, 10, 4, 6};
    case ControlSize::large: return {13, 18, 9, 8};
    case ControlSize::regular: break;
  }
  return {13, 13, 6, 8};
}

QColor lowered(const QColor& colour, double amount) {
  const QColor rgb = colour.toRgb();
  auto down = [amount](float channel) { return std::clamp(channel - static_cast<float>(amount), 0.0f, 1.0f); };
  QColor result;
  result.setRgbF(down(rgb.redF()), down(rgb.greenF()), down(rgb.blueF()), rgb.alphaF());
  return result;
}

ButtonLook buttonLook(const ButtonState& state) {
  ButtonLook look;
  // Hover counts only on an enabled button.
  const bool hovered = state.hovered && state.enabled;
  const ButtonMetrics metrics = buttonMetrics(state.size);
  const QColor clear(Qt::transparent);
  if (state.kind == ButtonKind::link) {
    look.fill = clear;
    look.border = clear;
    look.text = (hovered ? ReelkeepTheme::ink() : ReelkeepTheme::ink2()).resolve();
    look.underline = hovered;
    look.opacity = state.pressed ? 0.7 : state.enabled ? 1.0 : kDisabledOpacity;
    return look;  // a link sets no font of its own
  }
  ReelkeepFont::Weight weight = ReelkeepFont::Weight::semibold;
  switch (state.kind) {
    case ButtonKind::primary:
      look.fill = (state.destructive ? ReelkeepTheme::danger() : ReelkeepTheme::ink()).resolve();
      look.border = clear;
      look.text = (state.destructive ? ReelkeepTheme::accentInk() : ReelkeepTheme::background()).resolve();
      break;
    case ButtonKind::ghost:
      look.fill = hovered ? ReelkeepTheme::surface().resolve() : clear;
      look.border = (hovered ? ReelkeepTheme::ink() : ReelkeepTheme::outlineStrong()).resolve();
      look.text = (state.destructive ? ReelkeepTheme::danger() : ReelkeepTheme::ink()).resolve();
      break;
    case ButtonKind::chip:
    case ButtonKind::link:
      look.fill = (hovered ? ReelkeepTheme::chipHover() : ReelkeepTheme::chip()).resolve();
      look.border = ReelkeepTheme::outline().resolve();
      look.text = (state.destructive ? ReelkeepTheme::danger() : ReelkeepTheme::ink()).resolve();
      weight = ReelkeepFont::Weight::medium;
      break;
  }
  if (state.pressed) {
    if (look.fill.alpha() > 0) look.fill = lowered(look.fill, 0.08);
    if (look.border.alpha() > 0) look.border = lowered(look.border, 0.08);
    look.text = lowered(look.text, 0.08);
  }
  look.opacity = state.enabled ? 1.0 : kDisabledOpacity;
  look.font = ReelkeepFont::ui(metrics.fontSize, weight);
  return look;
}

CheckboxLook checkboxLook(bool on, bool enabled) {
  return {on ? ReelkeepTheme::accent().resolve() : QColor(Qt::transparent),
          (on ? ReelkeepTheme::accent() : ReelkeepTheme::outlineStrong()).resolve(), on,
          enabled ? 1.0 : kDisabledOpacity};
}

void paintCard(QPainter& painter, const QRectF& rect, bool selected) {
  roundedFillAndStroke(painter, rect, 14, ReelkeepTheme::surface().resolve(), QColor(Qt::transparent), 1);
  roundedFillAndStroke(painter, rect, 14, selected ? ReelkeepTheme::accentSoft().resolve() : QColor(Qt::transparent),
                       (selected ? ReelkeepTheme::accentLine() : ReelkeepTheme::outline()).resolve(), 1);
}

ReelkeepStyle::ReelkeepStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
  // The factories installed last are asked first, and the style is made after the application
  // installed Qt's own: every check box and scroll area, whenever it is first asked for, gets
  // the interface of ours. An interface registered for a widget after the accessibility layer had already
  // made one of its own would leave that first one in the cache, pointing at the widget once it
  // is gone (a screen reader's next question then crashed the application).
  static const bool installed = [] {
    QAccessible::installFactory(checkboxAccessible);
    QAccessible::installFactory(scrollAreaAccessible);
    return true;
  }();
  (void)installed;
}

void ReelkeepStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  if (qobject_cast<QAbstractButton*>(widget) != nullptr) widget->setAttribute(Qt::WA_Hover, true);
}

void ReelkeepStyle::unpolish(QWidget* widget) { QProxyStyle::unpolish(widget); }

void ReelkeepStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  if (element == CE_PushButton && qobject_cast<const QPushButton*>(widget) != nullptr) {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (button == nullptr) return QProxyStyle::drawControl(element, option, painter, widget);
    const ButtonState state = stateOf(*option, widget);
    const ButtonLook look = buttonLook(state);
    painter->save();
    painter->setOpacity(painter->opacity() * look.opacity);
    QFont font = state.kind == ButtonKind::link ? widget->font() : look.font;
    font.setUnderline(look.underline);
    if (state.kind != ButtonKind::link) {
      roundedFillAndStroke(*painter, QRectF(option->rect), buttonMetrics(state.size).corner, look.fill, look.border,
                           1);
    }
    painter->setFont(font);
    painter->setPen(look.text);
    const Qt::Alignment align = state.kind == ButtonKind::link ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    painter->drawText(option->rect, static_cast<int>(align | Qt::TextSingleLine | Qt::TextShowMnemonic),
                      button->text);
    painter->restore();
    return;
  }
  if (element == CE_CheckBox && qobject_cast<const QCheckBox*>(widget) != nullptr) {
    const auto* box = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (box == nullptr) return QProxyStyle::drawControl(element, option, painter, widget);
    const bool enabled = option->state.testFlag(State_Enabled);
    painter->save();
    painter->setOpacity(painter->opacity() * checkboxLook(option->state.testFlag(State_On), enabled).opacity);
    QStyleOptionButton indicator = *box;
    indicator.rect = subElementRect(SE_CheckBoxIndicator, option, widget);
    drawPrimitive(PE_IndicatorCheckBox, &indicator, painter, widget);
    painter->setFont(widget->font());
    painter->setPen(ReelkeepTheme::ink().resolve());
    // A text longer than its line wraps (a check box that gives it the height, such as
    // WrappingCheckBox, shows every line); right to left it stands against the box on the right.
    const Qt::Alignment leading = QStyle::visualAlignment(option->direction, Qt::AlignLeft);
    painter->drawText(subElementRect(SE_CheckBoxContents, option, widget),
                      static_cast<int>(leading | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextShowMnemonic |
                                       Qt::TextWordWrap),
                      box->text);
    painter->restore();
    return;
  }
  if (element == CE_MenuItem) {
    // Fusion draws a menu's divider in a shade of the menu's own colour, which a dark palette
    // leaves next to invisible: ours is a line of the text's colour, faint but always seen.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item != nullptr && item->menuItemType == QStyleOptionMenuItem::Separator) {
      const QColor back = option->palette.color(QPalette::Base);
      const QColor ink = option->palette.color(QPalette::Text);
      const auto mix = [](int from, int to) { return from + (to - from) * 35 / 100; };
      const QColor line(mix(back.red(), ink.red()), mix(back.green(), ink.green()), mix(back.blue(), ink.blue()));
      const int margin = pixelMetric(PM_MenuHMargin, option, widget) + 4;
      const int y = option->rect.center().y();
      painter->save();
      painter->setPen(QPen(line, 0));
      painter->drawLine(option->rect.left() + margin, y, option->rect.right() - margin, y);
      painter->restore();
      return;
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void ReelkeepStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
  if (element == PE_IndicatorCheckBox && qobject_cast<const QCheckBox*>(widget) != nullptr) {
    const CheckboxLook look = checkboxLook(option->state.testFlag(State_On), true);
    const QRectF box = QRectF(option->rect.topLeft(), QSizeF(kBox, kBox));
    roundedFillAndStroke(*painter, box, 4.5, look.fill, look.border, 1.5);
    if (look.tick) {
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setPen(QPen(ReelkeepTheme::accentInk().resolve(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPainterPath tick;
      tick.moveTo(box.left() + 4.2, box.top() + 8.4);
      tick.lineTo(box.left() + 6.9, box.top() + 11.0);
      tick.lineTo(box.left() + 11.8, box.top() + 5.2);
      painter->drawPath(tick);
      painter->restore();
    }
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ReelkeepStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
  if (control == CC_GroupBox && qobject_cast<const QGroupBox*>(widget) != nullptr) {
    paintCard(*painter, QRectF(option->rect), false);
    const QString title = groupTitle(option);
    if (!title.isEmpty()) {
      painter->save();
      painter->setFont(ReelkeepFont::display(kCardTitleSize));
      painter->setPen(ReelkeepTheme::ink().resolve());
      painter->drawText(subControlRect(control, option, SC_GroupBoxLabel, widget),
                        static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), title);
      painter->restore();
    }
    return;
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect ReelkeepStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                    const QWidget* widget) const {
  if (control == CC_GroupBox && qobject_cast<const QGroupBox*>(widget) != nullptr) {
    const QRect frame = option->rect;
    const QString title = groupTitle(option);
    const int titleHeight = title.isEmpty() ? 0 : QFontMetrics(ReelkeepFont::display(kCardTitleSize)).height();
    switch (sub) {
      case SC_GroupBoxLabel:
        return QRect(frame.left() + kCardPadding, frame.top() + kCardPadding, frame.width() - 2 * kCardPadding,
                     titleHeight);
      case SC_GroupBoxContents: {
        const int top = kCardPadding + (titleHeight > 0 ? titleHeight + kCardSpacing : 0);
        return frame.adjusted(kCardPadding, top, -kCardPadding, -kCardPadding);
      }
      case SC_GroupBoxCheckBox: return {};
      default: return frame;
    }
  }
  return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect ReelkeepStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
  if (qobject_cast<const QCheckBox*>(widget) != nullptr) {
    const QRect r = option->rect;
    // Beside the first line of a text of several; mirrored right to left.
    const int line = std::min(r.height(), std::max(kBox, option->fontMetrics.height()));
    switch (element) {
      case SE_CheckBoxIndicator:
        return visualRect(option->direction, r, QRect(r.left(), r.top() + (line - kBox) / 2, kBox, kBox));
      case SE_CheckBoxContents: return visualRect(option->direction, r, r.adjusted(kBox + kBoxSpacing, 0, 0, 0));
      case SE_CheckBoxClickRect:
      case SE_CheckBoxFocusRect: return r;  // the whole row is the hit shape
      default: break;
    }
  }
  return QProxyStyle::subElementRect(element, option, widget);
}

QSize ReelkeepStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
  if (type == CT_PushButton && qobject_cast<const QPushButton*>(widget) != nullptr) {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const ButtonState state = stateOf(*option, widget);
    const QString text = button != nullptr ? button->text : QString();
    if (state.kind == ButtonKind::link) {
      const QFontMetrics metrics(widget->font());
      return QSize(metrics.horizontalAdvance(text), metrics.height());
    }
    const ButtonMetrics metrics = buttonMetrics(state.size);
    const QFontMetrics fm(buttonLook(state).font);
    return QSize(fm.horizontalAdvance(text) + 2 * metrics.horizontal, fm.height() + 2 * metrics.vertical);
  }
  if (type == CT_CheckBox && qobject_cast<const QCheckBox*>(widget) != nullptr) {
    return QSize(kBox + kBoxSpacing + size.width(), std::max(kBox, size.height()));
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

namespace {

// An icon read only when it is first drawn or measured. Qt's own images for a standard icon are
// read through an image reader that, for a file it has not yet met, loads every image format
// plugin to ask whether it reads the file.
class IconOnFirstUse final : public QIconEngine {
 public:
  explicit IconOnFirstUse(std::function<QIcon()> make) : make_(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override { return icon().availableSizes(mode, state); }
  // Qt's standard icons are never empty: answered without reading them.
  bool isNull() override { return made_ ? made_->isNull() : false; }
  QString key() const override { return QStringLiteral("reelkeep-on-first-use"); }
  QIconEngine* clone() const override { return new IconOnFirstUse(*this); }

 private:
  const QIcon& icon() {
    if (!made_) made_ = make_();
    return *made_;
  }

  std::function<QIcon()> make_;
  std::optional<QIcon> made_;
};

}  // namespace

QIcon ReelkeepStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  // Every menu bar makes its overflow button with this icon, which shows only when the menus do
  // not fit: it is read when first drawn, not before the main window's first paint.
  if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
    // The direction as it is now; the widget may be gone when the icon is drawn.
    std::optional<QStyleOption> captured;
    if (option != nullptr) captured = *option;
    return QIcon(new IconOnFirstUse([style = QPointer<const ReelkeepStyle>(this), icon, captured,
                                     from = QPointer<const QWidget>(widget)] {
      if (!style) return QIcon();
      return style->QProxyStyle::standardIcon(icon, captured ? &*captured : nullptr, from.data());
    }));
  }
  return QProxyStyle::standardIcon(icon, option, widget);
}

int ReelkeepStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (qobject_cast<const QCheckBox*>(widget) != nullptr) {
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) return kBox;
    if (metric == PM_CheckBoxLabelSpacing) return kBoxSpacing;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace app
