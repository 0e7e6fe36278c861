/*
 * Builds the themed widgets of the interface and keeps their colours in step with the system
 * appearance. Colours reach the screen in two ways: labels and window contents hold them in a
 * palette, which must be written again after a change, while the eyebrow resolves them each time
 * it paints. reelkeepWindow sets the style up once and marks a window's content; a later
 * appearance change is queued to the GUI thread, where repaintForAppearance refreshes the marked
 * contents and labels, then repaints every widget.
 */
#include "app/base/design/components.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <mutex>

#include "app/base/core/localization.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/wrapping_text.h"
#include "platform/appearance.h"

namespace app {

namespace {

// Dynamic property set by reelkeepWindow and read by repaintForAppearance to find the widgets
// whose palette it must rewrite.
constexpr const char* kWindowContent = "reelkeepWindowContent";

// Resolves the theme's colours at the moment of the call, so it has to run again after each
// appearance change. All three groups get the same values, so an inactive or disabled window keeps
// its colours.
void applyWindowPalette(QWidget& content) {
  QPalette palette = content.palette();
  const QColor background = ReelkeepTheme::background().resolve();
  const QColor ink = ReelkeepTheme::ink().resolve();
  const QColor tint = ReelkeepTheme::ok().resolve();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, background);
    palette.setColor(group, QPalette::Base, ReelkeepTheme::surface().resolve());
    palette.setColor(group, QPalette::WindowText, ink);
    palette.setColor(group, QPalette::Text, ink);
    palette.setColor(group, QPalette::ButtonText, ink);
    palette.setColor(group, QPalette::Highlight, tint);
    palette.setColor(group, QPalette::Link, tint);
    palette.setColor(group, QPalette::PlaceholderText, ReelkeepTheme::ink3().resolve());
  }
  content.setPalette(palette);
}

// Paints the card behind its widget's own painting.
class CardPainter : public QObject {
 public:
  // The widget owns the filter as its child, so both go together. The object name is how
  // reelkeepCard and isSelectedCard find it again; the class has no meta-object of its own, so no
  // other direct child may carry that name.
  CardPainter(QWidget& widget, bool selected) : QObject(&widget), selected_(selected) {
    setObjectName(QStringLiteral("reelkeep-card"));
    widget.installEventFilter(this);
  }
  void setSelected(bool selected) { selected_ = selected; }
  bool selected() const { return selected_; }

  // Runs before the widget's paintEvent. The painter is local to the block, so it has ended before
  // the widget opens its own, and returning false lets that painting go on over the card.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* widget = static_cast<QWidget*>(watched);
      QPainter painter(widget);
      paintCard(painter, QRectF(widget->rect()), selected_);
    }
    return false;
  }

 private:
  bool selected_;
};

}  // namespace

// Keeps the address of the colour, not a copy: the colour object must outlive the label.
ThemedLabel::ThemedLabel(const QString& text, const ThemeColour& colour, QWidget* parent)
    : QLabel(text, parent), colour_(&colour) {
  refreshColour();
}

void ThemedLabel::refreshColour() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, colour_->resolve());
  palette.setColor(QPalette::Text, colour_->resolve());
  setPalette(palette);
}

ReelkeepEyebrow::ReelkeepEyebrow(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
  QFont font = ReelkeepFont::mono(10.5);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
  setFont(font);
  setAccessibleName(text);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// The width is a 20 pixel line, a 9 pixel gap and the text, which paintEvent therefore starts at
// 29. Measured in capitals because that is how it is drawn; change these numbers in both places.
QSize ReelkeepEyebrow::sizeHint() const {
  const QFontMetrics metrics(font());
  return QSize(20 + 9 + metrics.horizontalAdvance(text_.toUpper()), std::max(1, metrics.height()));
}

void ReelkeepEyebrow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int middle = height() / 2;
  painter.fillRect(QRect(0, middle, 20, 1), ReelkeepTheme::accent().resolve());
  painter.setFont(font());
  painter.setPen(ReelkeepTheme::ink3().resolve());
  painter.drawText(QRect(29, 0, width() - 29, height()), static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter),
                   text_.toUpper());
}

ReelkeepPageHeader::ReelkeepPageHeader(const std::optional<QString>& eyebrow, const QString& title,
                                       const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  // Without an eyebrow no widget is added, so the layout leaves no empty row or spacing above the
  // title.
  if (eyebrow) {
    auto* mark = new ReelkeepEyebrow(*eyebrow, this);
    mark->setObjectName(QStringLiteral("page-header-eyebrow"));
    layout->addWidget(mark);
  }
  auto* heading = new ThemedLabel(title, ReelkeepTheme::ink(), this);
  heading->setObjectName(QStringLiteral("page-header-title"));
  QFont display = ReelkeepFont::display(34);
  display.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
  heading->setFont(display);
  heading->setWordWrap(true);
  heading->setAccessibleDescription(QStringLiteral("heading"));
  auto* sub = new ThemedLabel(subtitle, ReelkeepTheme::ink2(), this);
  sub->setObjectName(QStringLiteral("page-header-subtitle"));
  sub->setFont(ReelkeepFont::ui(15));
  sub->setWordWrap(true);
  layout->addWidget(heading);
  layout->addWidget(sub);
}

ReelkeepMark::ReelkeepMark(double size, QWidget* parent) : QWidget(parent), size_(size) {
  setFixedSize(sizeHint());
  setAccessibleName(QString());
  setAttribute(Qt::WA_TranslucentBackground);
}

// Rounds to whole pixels, halves away from zero: 42.5 gives a side of 43. The constructor fixes
// the widget at this size, so size_ must be set before it calls here.
QSize ReelkeepMark::sizeHint() const {
  const int side = static_cast<int>(std::lround(size_));
  return QSize(side, side);
}

void ReelkeepMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The drawing is laid out on a square of 880 units and t scales it to the widget. At 42 pixels t
  // is about 0.048, which makes the corner radius of 196 units about 9.4 pixels.
  const double w = width(), h = height(), t = w / 880.0;

  QPainterPath tile;
  tile.addRoundedRect(QRectF(0, 0, w, h), 196 * t, 196 * t);
  QLinearGradient gradient(QPointF(0.33 * w, 0), QPointF(0.67 * w, h));
  gradient.setColorAt(0, QColor::fromRgbF(0.22f, 0.22f, 0.22f));
  gradient.setColorAt(1, QColor::fromRgbF(0.07f, 0.07f, 0.07f));
  painter.fillPath(tile, gradient);
  // At 42 pixels 8 units would be a line of about 0.38 pixel, so the width is held at 1 or more.
  painter.strokePath(tile, QPen(QColor::fromRgbF(1, 1, 1, 0.16f), std::max(8 * t, 1.0)));

  // These coordinates carry an offset of 72 on both axes. The brackets run from 264 to 760 across,
  // with their middle at 512; less 72 that is 440, the centre of the 880 units.
  auto at72 = [t](double x, double y) { return QPointF(t * (x - 72), t * (y - 72)); };
  QPainterPath corners;
  // Each row is one bracket as three points: an end, the corner, the other end. The first goes
  // from (360, 310) left to (264, 310), then down to (264, 414).
  const double lines[4][6] = {{360, 310, 264, 310, 264, 414},
                              {664, 310, 760, 310, 760, 414},
                              {264, 618, 264, 714, 360, 714},
                              {664, 714, 760, 714, 760, 618}};
  for (const auto& line : lines) {
    corners.moveTo(at72(line[0], line[1]));
    corners.lineTo(at72(line[2], line[3]));
    corners.lineTo(at72(line[4], line[5]));
  }
  QPen cornerPen(QColor::fromRgbF(0.9f, 0.94f, 0.93f), 54 * t, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  cornerPen.setMiterLimit(10);
  painter.strokePath(corners, cornerPen);

  auto at = [t](double x, double y) { return QPointF(t * x, t * y); };
  QPainterPath arrow;
  arrow.moveTo(at(352, 374));
  arrow.lineTo(at(491, 374));
  arrow.cubicTo(at(604, 374), at(604, 532), at(491, 532));
  arrow.lineTo(at(376, 532));
  // A new subpath, so the head is not joined to the end of the shaft. Its tip at (330, 374) lies
  // level with the shaft's upper run, which starts at 352.
  arrow.moveTo(at(392, 312));
  arrow.lineTo(at(330, 374));
  arrow.lineTo(at(392, 436));
  QPen arrowPen(QColor::fromRgbF(1.0f, 0.431f, 0.384f), 62 * t, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  arrowPen.setMiterLimit(10);
  painter.strokePath(arrow, arrowPen);
}

ReelkeepWordmark::ReelkeepWordmark(bool compact, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* mark = new ReelkeepMark(42, this);
  mark->setObjectName(QStringLiteral("wordmark-mark"));
  auto* name = new ThemedLabel(localized("Reelkeep"), ReelkeepTheme::ink(), this);
  name->setObjectName(QStringLiteral("wordmark-name"));
  QFont display = ReelkeepFont::display(compact ? 21 : 27);
  display.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
  name->setFont(display);
  layout->addWidget(mark, 0, Qt::AlignVCenter);
  layout->addWidget(name, 0, Qt::AlignVCenter);
  setAccessibleName(name->text());
}

ReelkeepDiagnostic::ReelkeepDiagnostic(const QString& detail, QWidget* parent)
    : QWidget(parent), detail_(detail) {
  setFont(ReelkeepFont::ui(10.5));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toggle_ = new QPushButton(this);
  toggle_->setObjectName(QStringLiteral("diagnostic-toggle"));
  toggle_->setCheckable(true);
  setButtonKind(*toggle_, ButtonKind::link);
  // The toggle starts unchecked and has sent no signal yet, so the first label is set by hand.
  // setLabel needs toggle_ to exist.
  setLabel(false);
  layout->addWidget(toggle_, 0, Qt::AlignLeft);

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("diagnostic-body"));
  auto* bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(0, 8, 0, 0);
  bodyLayout->setSpacing(10);
  auto* text = new ThemedLabel(detail, ReelkeepTheme::ink2(), body_);
  text->setObjectName(QStringLiteral("diagnostic-detail"));
  text->setFont(ReelkeepFont::mono(10.5));
  // Keeps markup characters in the detail as they are instead of having them read as rich text.
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* copy = new QPushButton(localized("Kopieer details"), body_);
  copy->setObjectName(QStringLiteral("diagnostic-copy"));
  setControlSize(*copy, ControlSize::small);
  bodyLayout->addWidget(text);
  bodyLayout->addWidget(copy, 0, Qt::AlignLeft);
  layout->addWidget(body_);
  // Hidden explicitly, so that showing the parent does not reveal it.
  body_->hide();

  // A click and setOpen both arrive here through the checked state, which keeps label and body in
  // step. Setting the state it already has emits nothing.
  connect(toggle_, &QPushButton::toggled, this, [this](bool open) {
    setLabel(open);
    body_->setVisible(open);
  });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  connect(copy, &QPushButton::clicked, this, [this] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(detail_);
  });
}

void ReelkeepDiagnostic::setLabel(bool open) {
  // A disclosure triangle, pointing down while open.
  toggle_->setText((open ? QStringLiteral("\u25BE ") : QStringLiteral("\u25B8 ")) + localized("Technische details"));
}

bool ReelkeepDiagnostic::isOpen() const { return toggle_->isChecked(); }

void ReelkeepDiagnostic::setOpen(bool open) { toggle_->setChecked(open); }

// Reuses the card painter a widget already has, since a second filter would paint a second card
// over the first. Calling it again only changes the selection.
void reelkeepCard(QWidget& widget, bool selected) {
  if (auto* painter = widget.findChild<CardPainter*>(QStringLiteral("reelkeep-card"), Qt::FindDirectChildrenOnly)) {
    painter->setSelected(selected);
  } else {
    new CardPainter(widget, selected);
  }
  widget.update();
}

bool isSelectedCard(const QWidget& widget) {
  const auto* painter = widget.findChild<CardPainter*>(QStringLiteral("reelkeep-card"), Qt::FindDirectChildrenOnly);
  return painter != nullptr && painter->selected();
}

void useReelkeepStyle() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A ReelkeepStyle already in place is kept. Otherwise the application takes ownership of the
    // new one.
    if (dynamic_cast<ReelkeepStyle*>(QApplication::style()) == nullptr) QApplication::setStyle(new ReelkeepStyle);
    // An appearance change reaches us on the portal's thread: the repaint runs on the GUI thread.
    ReelkeepTheme::onChange([] {
      if (QCoreApplication* application = QCoreApplication::instance()) {
        // With the application as context the call runs in its thread, and is dropped if the
        // application goes first.
        QMetaObject::invokeMethod(application, [] { repaintForAppearance(); }, Qt::QueuedConnection);
      }
    });
  });
}

void reelkeepWindow(QWidget& content) {
  useReelkeepStyle();
  content.setProperty(kWindowContent, true);
  content.setFont(ReelkeepFont::ui(13));
  // A child widget does not fill its background by itself; this makes the palette's Window colour
  // show.
  content.setAutoFillBackground(true);
  applyWindowPalette(content);
}

// Must run on the GUI thread. Window palettes go first because they pass down to children; the
// labels then write their own colours. The closing update reaches widgets that resolve colours
// while painting and have no palette entry to change.
void repaintForAppearance() {
  const QWidgetList widgets = QApplication::allWidgets();
  for (QWidget* widget : widgets) {
    if (widget->property(kWindowContent).toBool()) applyWindowPalette(*widget);
  }
  for (QWidget* widget : widgets) {
    if (auto* label = dynamic_cast<ThemedLabel*>(widget)) label->refreshColour();
    if (auto* text = dynamic_cast<WrappingText*>(widget)) text->refreshColour();
  }
  for (QWidget* widget : widgets) widget->update();
}

}  // namespace app
