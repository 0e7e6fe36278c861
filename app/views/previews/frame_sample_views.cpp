/*
 * Measures, paints and hit-tests two controls for sample pictures: a button that turns into a busy
 * line, and a strip of pictures with a caption. FrameSampleButton and FrameSampleStrip hold no
 * widget; they work from a pointer to the state and the rectangle they are given. No state or a
 * failed one offers the button, loading shows the busy line, and the strip appears for a failed or
 * a shown state. The two QWidget classes at the end own the state, the hover flag, the tick and
 * the scroll offset, and build such a painter anew for each request. Size and paint code share
 * their helpers, so both must change together.
 */
#include "app/views/previews/frame_sample_views.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/theme.h"

namespace app {

namespace {

using Phase = FrameSamples::State::Phase;

// The busy line: the indicator at the small control size, 6 apart from its text.
constexpr int kIndicator = 14;
constexpr int kBusySpacing = 6;

QString buttonTitle(const Localization& texts) { return texts.text(DOVRIN_TEXT("Toon beelden")); }
QString busyText(const Localization& texts) { return texts.text(DOVRIN_TEXT("Beelden ophalen…")); }

QSize busySize(const Localization& texts) {
  const QFontMetrics metrics(frameSampleSmallFont());
  return QSize(kIndicator + kBusySpacing + metrics.horizontalAdvance(busyText(texts)),
               std::max(kIndicator, metrics.height()));
}

ButtonState smallButton(const FrameSamplePainting& how) {
  ButtonState state;
  state.kind = ButtonKind::chip;
  state.size = ControlSize::small;
  state.hovered = how.hovered;
  state.pressed = how.pressed;
  return state;
}

QSize buttonSize(const Localization& texts) {
  const ButtonMetrics metrics = buttonMetrics(ControlSize::small);
  // Measured with a default FrameSamplePainting, so hovering or pressing cannot change the
  // button's size.
  const QFontMetrics fm(buttonLook(smallButton({})).font);
  return QSize(fm.horizontalAdvance(buttonTitle(texts)) + 2 * metrics.horizontal, fm.height() + 2 * metrics.vertical);
}

// `size` placed against the leading edge of `rect`, centred in height.
QRect leading(const QRect& rect, const QSize& size, Qt::LayoutDirection direction) {
  const int y = rect.top() + (rect.height() - size.height()) / 2;
  // QRect::right() is the last pixel inside, hence the + 1: in a rect from 0 to 99, a width of 30
  // starts at 70 and ends at 99.
  const int x = direction == Qt::RightToLeft ? rect.right() + 1 - size.width() : rect.left();
  return QRect(QPoint(x, y), size);
}

// The indeterminate indicator: twelve spokes, the brightest one moving on with each tick.
void paintIndicator(QPainter& painter, const QRectF& box, int tick) {
  constexpr int kSpokes = 12;
  const QColor ink = ReelkeepTheme::ink2().resolve();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.center());
  const double outer = box.width() / 2, inner = outer * 0.45;
  for (int k = 0; k < kSpokes; ++k) {
    QColor spoke = ink;
    // Ticks since this spoke was the brightest. The second modulo lifts negative remainders: at
    // tick 0, spoke 1 gives -1, then 11, so it counts as the oldest.
    const int age = ((tick - k) % kSpokes + kSpokes) % kSpokes;
    // Opacity falls evenly from 1.0 at age 0 to 0.25 at age 11, so no spoke vanishes.
    spoke.setAlphaF(static_cast<float>(1.0 - 0.75 * age / (kSpokes - 1)));
    painter.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
    const double angle = 2 * M_PI * k / kSpokes;
    // Spoke 0 points up and the others follow clockwise, as y grows downwards: spoke 3 has the
    // angle π/2 and points right.
    painter.drawLine(QPointF(std::sin(angle) * inner, -std::cos(angle) * inner),
                     QPointF(std::sin(angle) * outer, -std::cos(angle) * outer));
  }
  painter.restore();
}

// Each picture's width at the strip's height, its aspect ratio kept.
int pictureWidth(const QImage& picture) {
  // A null image has no size; its width of 0 makes paint() skip it and avoids a division by zero.
  if (picture.height() <= 0 || picture.width() <= 0) return 0;
  const double width = double(FrameSampleStrip::pictureHeight) * picture.width() / picture.height();
  // A very narrow picture keeps at least one pixel. One wider than 16:1 is held at 16 times the
  // strip's height and is drawn squeezed into that width.
  return std::clamp(static_cast<int>(std::lround(width)), 1, 16 * FrameSampleStrip::pictureHeight);
}

int textHeight(const QString& text, int width) {
  const QFontMetrics metrics(frameSampleSmallFont());
  // The tall rectangle leaves the wrapped text room to grow, so the result depends on the width
  // alone.
  return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100'000), Qt::TextWordWrap, text).height();
}

// The area right of (left to right) or left of (right to left) the leading padding.
QRect padded(const QRect& rect, Qt::LayoutDirection direction) {
  return direction == Qt::RightToLeft ? rect.adjusted(0, 0, -FrameSampleStrip::leadingPadding, 0)
                                      : rect.adjusted(FrameSampleStrip::leadingPadding, 0, 0, 0);
}

int alignedLeading(Qt::LayoutDirection direction) {
  // The side is already resolved for the direction. Callers add Qt::AlignAbsolute, or a
  // right-to-left painter would mirror it a second time.
  return (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;
}

}  // namespace

QFont frameSampleSmallFont() { return ReelkeepFont::ui(10, ReelkeepFont::Weight::medium); }

// --- The button.

bool FrameSampleButton::offersButton() const { return state_ == nullptr || state_->phase == Phase::failed; }

bool FrameSampleButton::busy() const { return state_ != nullptr && state_->phase == Phase::loading; }

// For a shown state the size is empty, matching paint(), hit() and spokenName(), which then offer
// nothing either.
QSize FrameSampleButton::size(const Localization& texts) const {
  if (offersButton()) return buttonSize(texts);
  if (busy()) return busySize(texts);
  return QSize(0, 0);
}

// Both paint() and hit() use this box, so a click beside the drawn button but inside `rect` does
// not count.
QRect FrameSampleButton::buttonRect(const QRect& rect, const Localization& texts) const {
  return leading(rect, buttonSize(texts), texts.direction());
}

void FrameSampleButton::paint(QPainter& painter, const QRect& rect, const FrameSamplePainting& how) const {
  // how.texts must be set; it is dereferenced without a check.
  const Localization& texts = *how.texts;
  const Qt::LayoutDirection direction = texts.direction();
  if (offersButton()) {
    const ButtonLook look = buttonLook(smallButton(how));
    const QRectF box = buttonRect(rect, texts);
    const double corner = buttonMetrics(ControlSize::small).corner;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied with the opacity the painter already has, so that a caller's own fading still
    // applies.
    painter.setOpacity(painter.opacity() * look.opacity);
    painter.setPen(Qt::NoPen);
    if (look.fill.alpha() > 0) {
      painter.setBrush(look.fill);
      painter.drawRoundedRect(box, corner, corner);
    }
    if (look.border.alpha() > 0) {
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(look.border, 1));
      // The pen is 1 wide and centred on its path. Moving the path in by half a pixel keeps the
      // whole border inside the box, and the radius shrinks by the same amount to stay concentric
      // with the fill.
      painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), corner - 0.5, corner - 0.5);
    }
    painter.setFont(look.font);
    painter.setPen(look.text);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, buttonTitle(texts));
    painter.restore();
    return;
  }
  if (!busy()) return;
  const QRect line = leading(rect, busySize(texts), direction);
  const int indicatorY = line.top() + (line.height() - kIndicator) / 2;
  const int indicatorX = direction == Qt::RightToLeft ? line.right() + 1 - kIndicator : line.left();
  paintIndicator(painter, QRectF(indicatorX, indicatorY, kIndicator, kIndicator), how.tick);
  // What remains of the line after indicator and gap is exactly the text width that busySize()
  // measured.
  const QRect text = direction == Qt::RightToLeft ? line.adjusted(0, 0, -(kIndicator + kBusySpacing), 0)
                                                  : line.adjusted(kIndicator + kBusySpacing, 0, 0, 0);
  painter.save();
  painter.setFont(frameSampleSmallFont());
  painter.setPen(ReelkeepTheme::ink2().resolve());
  painter.setLayoutDirection(direction);
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                   busyText(texts));
  painter.restore();
}

QString FrameSampleButton::spokenName(const Localization& texts) const {
  if (offersButton()) return buttonTitle(texts);
  return busy() ? busyText(texts) : QString();
}

bool FrameSampleButton::hit(const QRect& rect, const QPoint& at, const Localization& texts) const {
  return offersButton() && buttonRect(rect, texts).contains(at);
}

bool FrameSampleButton::press(const QRect& rect, const QPoint& at, const Localization& texts) const {
  // False tells the caller that the press was not used, also when the button was hit but no action
  // is set.
  if (!hit(rect, at, texts) || !show_) return false;
  show_();
  return true;
}

// --- The strip.

QString FrameSampleStrip::caption(int count, bool rebuilt, const Localization& texts) {
  const QString number = QString::number(count);
  // Exporting a rebuilt recording assembles it, while a found file is copied whole; the two
  // captions tell the user which of these applies.
  if (rebuilt)
    return texts.fill(DOVRIN_TEXT("%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op."), number);
  return texts.fill(DOVRIN_TEXT("%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand."), number);
}

int FrameSampleStrip::pictureRowWidth() const {
  // The test for an empty list also protects the last line: size() is unsigned, and size() - 1
  // would wrap around at zero.
  if (state_ == nullptr || state_->phase != Phase::shown || state_->pictures.empty()) return 0;
  int width = 0;
  for (const QImage& picture : state_->pictures) width += pictureWidth(picture);
  return width + spacing * static_cast<int>(state_->pictures.size() - 1);
}

int FrameSampleStrip::height(int width, const Localization& texts) const {
  if (state_ == nullptr || state_->phase == Phase::loading) return 0;
  const int available = std::max(1, width - leadingPadding);
  if (state_->phase == Phase::failed) return textHeight(state_->message, available) + bottomPadding;
  const int count = static_cast<int>(state_->pictures.size());
  // The same stack that paint() draws: pictures, gap, wrapped caption, bottom padding. A change to
  // one needs the same change in the other, or the caption is cut off.
  return pictureHeight + spacing + textHeight(caption(count, rebuilt_, texts), available) + bottomPadding;
}

void FrameSampleStrip::paint(QPainter& painter, const QRect& rect, const FrameSamplePainting& how, int scroll) const {
  if (state_ == nullptr || state_->phase == Phase::loading) return;
  const Localization& texts = *how.texts;
  const Qt::LayoutDirection direction = texts.direction();
  const QRect area = padded(rect, direction).adjusted(0, 0, 0, -bottomPadding);
  painter.save();
  painter.setLayoutDirection(direction);
  painter.setFont(frameSampleSmallFont());
  if (state_->phase == Phase::failed) {
    painter.setPen(ReelkeepTheme::warning().resolve());
    painter.drawText(area, alignedLeading(direction) | Qt::AlignAbsolute, state_->message);
    painter.restore();
    return;
  }

  // The row of pictures, scrolled within its own band: nothing of it shows outside.
  const QRect band(area.left(), area.top(), area.width(), pictureHeight);
  const int overflow = std::max(0, pictureRowWidth() - band.width());
  // Clamped again here because the rectangle may have grown since the offset was stored: with a
  // row of 1000 in a band of 600, an offset of 450 becomes 400.
  const int moved = std::clamp(scroll, 0, overflow);
  painter.save();
  painter.setClipRect(band);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  int along = -moved;  // from the leading edge
  for (const QImage& picture : state_->pictures) {
    const int width = pictureWidth(picture);
    // Right to left, the distance runs from the right edge: in a band from 0 to 599, a first
    // picture 100 wide starts at 500.
    const int x = direction == Qt::RightToLeft ? band.right() + 1 - along - width : band.left() + along;
    // Advanced before the skip below, so pictures out of sight still take up their place, as
    // pictureRowWidth() counts them.
    along += width + spacing;
    const QRectF target(x, band.top(), width, pictureHeight);
    if (!target.intersects(QRectF(band)) || width == 0) continue;
    QPainterPath corners;
    corners.addRoundedRect(target, cornerRadius, cornerRadius);
    painter.save();
    // Intersecting keeps the band's clip in force. Replacing it, which is Qt's default, would let
    // a half-scrolled picture show outside the band.
    painter.setClipPath(corners, Qt::IntersectClip);
    painter.drawImage(target, picture);
    painter.restore();
  }
  // Ends the band's clip, which would otherwise swallow the caption below.
  painter.restore();

  // Starts one gap under the band and ends with the area. Were the gap 6, a band ending at 99 in
  // an area ending at 149 would leave rows 106 to 149, a height of 44.
  const QRect below(area.left(), band.bottom() + 1 + spacing, area.width(),
                    std::max(0, area.bottom() - band.bottom() - spacing));
  painter.setPen(ReelkeepTheme::ink2().resolve());
  painter.drawText(below, alignedLeading(direction) | Qt::AlignAbsolute,
                   caption(static_cast<int>(state_->pictures.size()), rebuilt_, texts));
  painter.restore();
}

// --- The small widgets.

FrameSampleButtonView::FrameSampleButtonView(const Localization& texts, QWidget* parent)
    : QWidget(parent), texts_(texts) {
  // Without tracking, moves arrive only while a mouse button is held, and hovering would go
  // unnoticed.
  setMouseTracking(true);
  setLayoutDirection(texts.direction());
  setAccessibleName(painter().spokenName(texts_));
  busy_.setInterval(FrameSampleButton::busyInterval);
  connect(&busy_, &QTimer::timeout, this, [this] {
    ++tick_;
    update();
  });
}

FrameSampleButton FrameSampleButtonView::painter() const {
  // The result points into state_ and is valid only until the next setState(), so callers use it
  // at once and do not keep it.
  return FrameSampleButton(state_ ? &*state_ : nullptr, show_);
}

void FrameSampleButtonView::setState(std::optional<FrameSamples::State> state) {
  // Set first: the spoken name, the timer and the size below all come from painter(), which reads
  // state_.
  state_ = std::move(state);
  setAccessibleName(painter().spokenName(texts_));
  if (painter().busy()) {
    busy_.start();
  } else {
    // The timer runs only while loading, so an idle view does not repaint.
    busy_.stop();
  }
  updateGeometry();
  update();
}

QSize FrameSampleButtonView::sizeHint() const { return painter().size(texts_); }

void FrameSampleButtonView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  FrameSamplePainting how;
  how.texts = &texts_;
  how.hovered = hovered_;
  how.tick = tick_;
  painter().paint(p, rect(), how);
}

void FrameSampleButtonView::mousePressEvent(QMouseEvent* event) {
  // A press that was not used goes to QWidget, which ignores it and so passes it on to the parent.
  if (!painter().press(rect(), event->position().toPoint(), texts_)) QWidget::mousePressEvent(event);
}

void FrameSampleButtonView::mouseMoveEvent(QMouseEvent* event) {
  const bool over = painter().hit(rect(), event->position().toPoint(), texts_);
  // Repaints only when the pointer enters or leaves the button, not on each move within it.
  if (over != hovered_) {
    hovered_ = over;
    update();
  }
}

void FrameSampleButtonView::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

FrameSampleStripView::FrameSampleStripView(const Localization& texts, QWidget* parent)
    : QWidget(parent), texts_(texts) {
  setLayoutDirection(texts.direction());
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The text wraps, so the height depends on the width. Without this flag layouts would not ask
  // heightForWidth().
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void FrameSampleStripView::setState(std::optional<FrameSamples::State> state, bool rebuilt) {
  state_ = std::move(state);
  rebuilt_ = rebuilt;
  // The old offset belonged to the former pictures; new ones start at the leading edge.
  scroll_ = 0;
  updateGeometry();
  update();
}

int FrameSampleStripView::heightForWidth(int width) const {
  return FrameSampleStrip(state_ ? &*state_ : nullptr, rebuilt_).height(width, texts_);
}

QSize FrameSampleStripView::sizeHint() const {
  const FrameSampleStrip strip(state_ ? &*state_ : nullptr, rebuilt_);
  // A short or empty row still asks for 360, which keeps the text below from wrapping into a
  // narrow column.
  const int width = std::max(360, FrameSampleStrip::leadingPadding + strip.pictureRowWidth());
  return QSize(width, strip.height(width, texts_));
}

void FrameSampleStripView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  FrameSamplePainting how;
  how.texts = &texts_;
  FrameSampleStrip(state_ ? &*state_ : nullptr, rebuilt_).paint(p, rect(), how, scroll_);
}

void FrameSampleStripView::wheelEvent(QWheelEvent* event) {
  const FrameSampleStrip strip(state_ ? &*state_ : nullptr, rebuilt_);
  // The same overflow as in paint(), since the band is the widget's width less the leading
  // padding.
  const int overflow = std::max(0, strip.pictureRowWidth() - (width() - FrameSampleStrip::leadingPadding));
  const QPoint delta = event->angleDelta();
  // A horizontal movement wins; otherwise the vertical wheel moves the row, so an ordinary mouse
  // can scroll it too.
  const int step = delta.x() != 0 ? delta.x() : delta.y();
  // Half the angle delta in pixels: a usual notch of -120 moves the row on by 60. The offset
  // counts from the leading edge, so the sum is the same in both directions of writing.
  const int moved = std::clamp(scroll_ - step / 2, 0, overflow);
  // At either end, or when the step is too small to move a pixel, the event goes to the base
  // class, so that a surrounding scroll area can take it.
  if (moved == scroll_) return QWidget::wheelEvent(event);
  scroll_ = moved;
  update();
  event->accept();
}

}  // namespace app
