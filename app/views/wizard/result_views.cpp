/*
 * Draws a restore's outcome from values handed over once: static helpers turn a result into texts,
 * and a part with nothing to show gets no widget, so its pointer stays null. Pictures take a
 * second path: the row's constructor hands their bytes to a pool thread, `resultThumbnail` decodes
 * them there, and a queued call brings them back to `showThumbnails` on the GUI thread, which
 * fills the strip. Cards and strips have a height that depends on their width, so they tell their
 * parent layout when it may have changed.
 */
#include "app/views/wizard/result_views.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QThreadPool>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/wizard/result_thumbnail.h"

namespace app {

namespace {

using Group = helper_protocol::HelperPhysicalScanGroupSummary;

// 2^63 as a double: a rounded value must stay below it (and not below its negative) to be
// written as a signed 64-bit count.
constexpr double kInt64Bound = 9223372036854775808.0;

std::optional<int64_t> wholeNumber(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::round(value);  // halves away from zero
  // Checked before the cast, because converting a double outside the signed 64-bit range is
  // undefined behaviour. The bounds are not symmetric: -2^63 itself fits and passes, 2^63 does not
  // and is refused.
  if (rounded >= kInt64Bound || rounded < -kInt64Bound) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

// A null `colour` gives a plain QLabel in the palette's own text colour. The format is fixed to
// plain text because QLabel would otherwise guess, and read a text that looks like markup as rich
// text.
QLabel* textLabel(const QString& text, QFont font, const ThemeColour* colour, QWidget* parent) {
  QLabel* label = colour ? new ThemedLabel(text, *colour, parent) : new QLabel(text, parent);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

void makeSelectable(QLabel& label) {
  label.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QLabel* symbolLabel(const QString& name, const ThemeColour& colour, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  QPixmap pixmap = reelkeepSymbol(name).pixmap(size, size);
  if (!pixmap.isNull()) {
    // Symbolic icons are drawn in one colour: paint them in the colour asked for.
    QPainter painter(&pixmap);
    // SourceIn keeps the alpha of what is already drawn and replaces its colour, so the fill
    // colours the symbol's shape and leaves its surroundings transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour.resolve());
  }
  label->setPixmap(pixmap);
  // Fixed even when the symbol gave no pixmap, so texts beside it keep their place.
  label->setFixedSize(size, size);
  return label;
}

// The tag of a result card: capitals in mono 10 semibold with 1 of tracking, on a rounded soft
// background.
class TagBadge final : public QWidget {
 public:
  // The capitals are made once and stored, so the measured width, the drawn text, the accessible
  // name and `text()` agree. Measuring the text as given would make the badge too narrow for its
  // capitals.
  TagBadge(const QString& text, bool okTone, QWidget* parent) : QWidget(parent), text_(text.toUpper()), okTone_(okTone) {
    QFont font = ReelkeepFont::mono(10, ReelkeepFont::Weight::semibold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    setFont(font);
    setAccessibleName(text_);
  }
  QString text() const { return text_; }
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    // 16 is 8 on the left and right, 6 is 3 above and below: the same insets `paintEvent` takes
    // off before drawing. Change them together, or the text no longer fits its badge.
    return {metrics.horizontalAdvance(text_) + 16, metrics.height() + 6};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush((okTone_ ? ReelkeepTheme::okSoft() : ReelkeepTheme::accentSoft()).resolve());
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    painter.setPen((okTone_ ? ReelkeepTheme::ok() : ReelkeepTheme::accent()).resolve());
    painter.setFont(font());
    painter.drawText(rect().adjusted(8, 3, -8, -3), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  bool okTone_;
};

}  // namespace

// ---- ResultLine

ResultLine::ResultLine(const QString& text, bool problem, QWidget* parent)
    : QWidget(parent), text_(text), problem_(problem) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  mark_ = symbolLabel(problem ? QStringLiteral("exclamationmark.circle.fill") : QStringLiteral("checkmark.circle.fill"),
                      problem ? ReelkeepTheme::warning() : ReelkeepTheme::ok(), 14, this);
  mark_->setAccessibleName(problem ? localized("Te controleren") : localized("Klaar"));
  auto* label = new WrappingText(text, ReelkeepTheme::ink(), this);
  label->setFont(ReelkeepFont::ui(12));
  // The mark sits on the first line of the text.
  const int lineHeight = QFontMetrics(label->font()).height();
  layout->addWidget(mark_, 0, Qt::AlignTop);
  layout->setAlignment(mark_, Qt::AlignTop);
  mark_->setFixedHeight(std::max(mark_->height(), lineHeight));
  mark_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  layout->addWidget(label, 1);
}

QString ResultLine::markName() const { return mark_->accessibleName(); }

// ---- ResultCard

ResultCard::ResultCard(const QString& title, const QString& tag, bool okTone, QWidget* parent)
    : QWidget(parent), title_(title), okTone_(okTone) {
  reelkeepCard(*this, false);
  // Maximum makes the height from `sizeHint` the upper limit, so spare room in the page goes
  // elsewhere. This relies on `sizeHint` being right for the present width, which `resizeEvent`
  // looks after.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  auto* titleLabel = textLabel(title, ReelkeepFont::display(18), nullptr, this);
  titleLabel->setWordWrap(false);
  tagBadge_ = new TagBadge(tag, okTone, this);
  header->addWidget(titleLabel, 0, Qt::AlignVCenter);
  header->addWidget(tagBadge_, 0, Qt::AlignVCenter);
  header->addStretch(1);
  column->addLayout(header);
  lines_ = new QVBoxLayout;
  lines_->setSpacing(10);
  column->addLayout(lines_);
}

// Until the card has a width, the layout's own hint stands. After that only the height is
// replaced; the width hint stays the layout's.
QSize ResultCard::sizeHint() const {
  QSize hint = QWidget::sizeHint();
  // Word-wrapped lines guess their height for a width of their own; at the width the card has,
  // its height is what its lines take there.
  if (width() > 0 && layout() && layout()->hasHeightForWidth()) hint.setHeight(layout()->totalHeightForWidth(width()));
  return hint;
}

// A new width may wrap the lines differently, so the parent layout must ask for `sizeHint` again.
// A change of height alone is left out: it doesn't alter the hint, and announcing it would only
// cause another layout pass.
void ResultCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) updateGeometry();
}

// The cast holds because the constructor is the one place that sets `tagBadge_`, and it makes a
// TagBadge. The header can name it only as a QWidget, since the class is local to this file.
QString ResultCard::tag() const { return static_cast<TagBadge*>(tagBadge_)->text(); }

// The card becomes the line's parent and so deletes it with itself; the caller must not keep it
// longer than the card.
void ResultCard::addLine(QWidget* line) {
  line->setParent(this);
  lines_->addWidget(line);
}

int ResultCard::lineCount() const { return lines_->count(); }

// Null for an index outside the lines, since `itemAt` gives no item there.
QWidget* ResultCard::line(int index) const {
  QLayoutItem* item = lines_->itemAt(index);
  return item ? item->widget() : nullptr;
}

// ---- SimpleResultRow

QString SimpleResultRow::icon(State state) {
  // An empty name is a signal to the constructor to build a progress bar in place of a symbol, so
  // a state with a symbol must never return one. Without a default case, compilers can point out a
  // state added later and not handled here.
  switch (state) {
    case State::waiting: return QStringLiteral("clock");
    case State::extracting:
    case State::rebuilding:
    case State::checking: return {};
    case State::restored: return QStringLiteral("checkmark.seal.fill");
    case State::failed: return QStringLiteral("xmark.octagon.fill");
  }
  return {};
}

// Serves as the row's visible state text and also as the accessible name of its symbol or progress
// bar, so both say the same.
QString SimpleResultRow::stateLabel(State state) {
  switch (state) {
    case State::waiting: return localized("Wacht");
    case State::extracting: return localized("Beelden veilig uitlezen");
    case State::rebuilding: return localized("Nieuwe BRAW opbouwen");
    case State::checking: return localized("Controleren met officiële SDK");
    case State::restored: return localized("Opgeslagen · steekproeven gecontroleerd");
    case State::failed: return localized("Niet hersteld");
  }
  return {};
}

// 74.6 rounds to 75, which is 1 minute and 15 seconds: "1:15". The magnitude is negated as an
// unsigned number because -2^63 has no positive counterpart in 64 signed bits. -0.4 rounds to zero
// and reads "0:00", without a sign.
std::optional<QString> SimpleResultRow::formatted(double seconds) {
  const std::optional<int64_t> whole = wholeNumber(seconds);
  if (!whole) return std::nullopt;
  // Written from the magnitude so a negative value reads "-1:15", never "-1:-15".
  const uint64_t magnitude = *whole < 0 ? uint64_t(0) - uint64_t(*whole) : uint64_t(*whole);
  const QString text = QString::asprintf("%llu:%02llu", static_cast<unsigned long long>(magnitude / 60),
                                         static_cast<unsigned long long>(magnitude % 60));
  return *whole < 0 ? QStringLiteral("-") + text : text;
}

std::optional<QString> SimpleResultRow::formattedRate(double framesPerSecond) {
  const std::optional<int64_t> whole = wholeNumber(framesPerSecond);
  if (!whole) return std::nullopt;
  // Equal only when rounding changed nothing: 25.0 reads "25", while 23.976 rounds to 24, differs,
  // and reads "23.98".
  if (static_cast<double>(*whole) == framesPerSecond) return QString::number(*whole);
  return QString::asprintf("%.2f", framesPerSecond);  // C formatting: always a full stop
}

// All or nothing: when the duration or the rate is absent or has no text, the whole line is left
// out, dimensions included.
std::optional<QString> SimpleResultRow::timingLine(const Group& group, const SimpleRestoreResult& result) {
  if (!result.durationSeconds || !result.frameRate) return std::nullopt;
  const std::optional<QString> duration = formatted(*result.durationSeconds);
  const std::optional<QString> rate = formattedRate(*result.frameRate);
  if (!duration || !rate) return std::nullopt;
  return localized("%@ · %@ fps · %@ × %@", *duration, *rate, group.width, group.height);
}

// Reads the result once. Apart from the pictures landing later, nothing here updates the row, so a
// changed result needs a new row. Optional parts are made only when the result has them, and
// `hasFileCheck`, `hasDiagnostic` and `shownTiming` go by those pointers.
SimpleResultRow::SimpleResultRow(const Group& group, const SimpleRestoreResult& result, QWidget* parent)
    : QWidget(parent) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 10, 0, 10);
  line->setSpacing(14);

  // 1. The state symbol in a column 28 wide.
  auto* symbolColumn = new QWidget(this);
  symbolColumn->setFixedWidth(28);
  auto* symbolLayout = new QVBoxLayout(symbolColumn);
  symbolLayout->setContentsMargins(0, 0, 0, 0);
  const QString symbol = icon(result.state);
  if (symbol.isEmpty()) {
    auto* working = new QProgressBar(symbolColumn);
    // A range from 0 to 0 makes Qt show a busy indicator without a percentage, as the result holds
    // only a state here and no measure of progress.
    working->setRange(0, 0);
    working->setTextVisible(false);
    working->setFixedSize(20, 6);
    working->setAccessibleName(stateLabel(result.state));
    symbolLayout->addWidget(working, 0, Qt::AlignHCenter | Qt::AlignTop);
  } else {
    // The working states took the branch above, so the last colour is for `waiting`.
    const ThemeColour& colour = result.state == State::restored ? ReelkeepTheme::success()
                                : result.state == State::failed ? ReelkeepTheme::danger()
                                                                : ReelkeepTheme::ink3();
    QLabel* mark = symbolLabel(symbol, colour, 17, symbolColumn);
    mark->setAccessibleName(stateLabel(result.state));
    symbolLayout->addWidget(mark, 0, Qt::AlignHCenter | Qt::AlignTop);
  }
  symbolLayout->addStretch(1);
  line->addWidget(symbolColumn, 0, Qt::AlignTop);

  // 2. The texts.
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  title_ = textLabel(localized("Video %@", group.groupId), ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold),
                     nullptr, this);
  texts->addWidget(title_);
  state_ = textLabel(stateLabel(result.state), ReelkeepFont::ui(11), &ReelkeepTheme::ink2(), this);
  texts->addWidget(state_);
  if (const std::optional<QString> timing = timingLine(group, result)) {
    timing_ = textLabel(*timing, ReelkeepFont::ui(11), &ReelkeepTheme::ink2(), this);
    texts->addWidget(timing_);
  }
  // The digest decides whether the file check exists. The path is shown only inside it, so a
  // result with a path but no digest shows neither.
  if (result.outputSha256) {
    fileCheck_ = new QWidget(this);
    auto* check = new QVBoxLayout(fileCheck_);
    check->setContentsMargins(0, 0, 0, 0);
    check->setSpacing(0);
    auto* toggle = new QPushButton(localized("Bestandscontrole"), fileCheck_);
    toggle->setObjectName(QStringLiteral("file-check-toggle"));
    toggle->setCheckable(true);
    toggle->setFont(ReelkeepFont::ui(10.5));
    setButtonKind(*toggle, ButtonKind::link);
    check->addWidget(toggle, 0, Qt::AlignLeft);
    auto* body = new QWidget(fileCheck_);
    auto* bodyLayout = new QVBoxLayout(body);
    // The gap of 8 belongs to the body rather than to the spacing of `check`, so it disappears
    // along with the body when the check is closed.
    bodyLayout->setContentsMargins(0, 8, 0, 0);
    bodyLayout->setSpacing(8);
    auto* digest = textLabel(localized("SHA-256: %@", *result.outputSha256), ReelkeepFont::mono(10.5), nullptr, body);
    makeSelectable(*digest);
    bodyLayout->addWidget(digest);
    if (result.outputPath) {
      // The path holds the disk's name, which may be hundreds of characters without a space.
      auto* path = new WrappingText(*result.outputPath, ReelkeepTheme::ink(), body);
      path->setFont(ReelkeepFont::ui(10.5));
      bodyLayout->addWidget(path);
    }
    bodyLayout->addWidget(textLabel(localized("Deze vingerafdruk controleert het opgeslagen bestand. "
                                              "SDK-steekproeven zijn geen volledige afspeelcontrole."),
                                    ReelkeepFont::ui(10.5), &ReelkeepTheme::ink2(), body));
    check->addWidget(body);
    // The toggle starts unchecked and sends no signal for that, so the body has to be hidden here
    // to match it.
    body->hide();
    connect(toggle, &QPushButton::toggled, body, &QWidget::setVisible);
    texts->addWidget(fileCheck_);
  }
  if (!result.detail.isEmpty()) {
    detail_ = new WrappingText(result.detail,
                               result.state == State::failed ? ReelkeepTheme::warning() : ReelkeepTheme::ink2(), this);
    detail_->setFont(ReelkeepFont::ui(10.5));
    texts->addWidget(detail_);
  }
  if (result.technicalDetail && !result.technicalDetail->isEmpty()) {
    diagnostic_ = new ReelkeepDiagnostic(*result.technicalDetail, this);
    texts->addWidget(diagnostic_);
  }
  line->addLayout(texts, 1);

  // 3. and 4. At least 12 of space, then the pictures, 6 apart, centred on the row's height.
  thumbnailsDecoded_ = result.thumbnails.empty();
  if (!result.thumbnails.empty()) {
    line->addSpacing(12);
    pictures_ = new ThumbnailStrip(this);
    line->addWidget(pictures_, 0, Qt::AlignVCenter);
    // Decoded on a worker: the bytes are the rebuild's, and a row must not hold the GUI thread.
    // Delivered through the application object, which outlives the row; the row is looked at
    // on the GUI thread.
    QPointer<SimpleResultRow> self(this);
    // The bytes and the pixel ratio are captured by value, so the worker touches no widget: it
    // only passes `self` along. The shared pointer lets the queued call carry the images without
    // copying the vector. If the row is gone when the call runs, the pictures are dropped.
    QThreadPool::globalInstance()->start([self, encoded = result.thumbnails, ratio = devicePixelRatioF()] {
      auto pictures = std::make_shared<std::vector<QImage>>();
      pictures->reserve(encoded.size());
      for (const QByteArray& bytes : encoded) pictures->push_back(resultThumbnail(bytes, ratio));
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [self, pictures] { if (self) self->showThumbnails(*pictures); },
          Qt::QueuedConnection);
    });
  }
}

// Unreadable pictures arrive as null images and are skipped, but still count as dealt with: of
// three pictures with one unreadable, `thumbnailCount()` is 2, the flag turns true and the signal
// is emitted. The flag is set before the signal, so a receiver already sees it.
void SimpleResultRow::showThumbnails(const std::vector<QImage>& pictures) {
  for (const QImage& picture : pictures) {
    if (picture.isNull()) continue;
    pictures_->add(picture);
    ++thumbnails_;
  }
  thumbnailsDecoded_ = true;
  emit thumbnailsShown();
}

// ---- ThumbnailStrip

namespace {
constexpr int kPictureSpacing = 6;
// The narrowest the strip gets: a picture of 16:9 at 72 high. A wider picture (a panorama may
// be thousands of points wide) is cut to the line's width around its middle, never widening
// the row.
constexpr int kNarrowestStrip = 128;
}  // namespace

ThumbnailStrip::ThumbnailStrip(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(QString());  // decorative
}

// The picture may add a line, so the layout must ask for the size again; `update()` repaints even
// if the strip's size stays the same.
void ThumbnailStrip::add(const QImage& picture) {
  pictures_.push_back(QPixmap::fromImage(picture));
  updateGeometry();
  update();
}

// The one place that decides on positions; heights, hints and painting all use it, so they can't
// disagree. At width 300, three pictures of 128 by 72 go to x 0, x 134 and, since 268 + 128 passes
// 300, to the start of a second line at y 78.
std::vector<QRect> ThumbnailStrip::layoutFor(int width) const {
  std::vector<QRect> rects;
  rects.reserve(pictures_.size());
  int x = 0;
  int y = 0;
  int lineHeight = 0;
  for (const QPixmap& picture : pictures_) {
    QSize size = picture.deviceIndependentSize().toSize();
    // Narrows a picture wider than the strip; `paintEvent` compares this width with the picture's
    // own to find the part to show. At least 1, so a strip without a width yet still gives valid
    // rectangles.
    size.setWidth(std::min(size.width(), std::max(width, 1)));
    // A picture that does not fit after others starts a new line; one alone on a line that is
    // still too narrow stays there (the strip's minimum width is its widest picture).
    if (x > 0 && x + size.width() > width) {
      x = 0;
      y += lineHeight + kPictureSpacing;
      lineHeight = 0;
    }
    // Mirrors the position for right-to-left layouts: at width 300, x 0 with 128 wide becomes x
    // 172. The height of the outer rectangle is only a large filler, as the mirroring is
    // horizontal.
    rects.push_back(QStyle::visualRect(layoutDirection(), QRect(0, 0, std::max(width, 1), 1 << 20),
                                       QRect(QPoint(x, y), size)));
    // The gap is counted in advance, so two pictures of 128 need exactly 128 + 6 + 128 = 262, and
    // at 262 they still share a line.
    x += size.width() + kPictureSpacing;
    lineHeight = std::max(lineHeight, size.height());
  }
  return rects;
}

// `QRect::bottom()` is the last row inside the rectangle, hence the 1 added. Two lines of 72 with
// 6 between them give 150; an empty strip gives 0.
int ThumbnailStrip::heightForWidth(int width) const {
  int bottom = 0;
  for (const QRect& rect : layoutFor(width)) bottom = std::max(bottom, rect.bottom() + 1);
  return bottom;
}

// The width for all pictures on one line, with the gap after the last taken off again: three of
// 128 give 396. The maximum with 0 covers the empty strip, where that subtraction would give -6.
QSize ThumbnailStrip::sizeHint() const {
  int width = 0;
  for (const QPixmap& picture : pictures_) width += picture.deviceIndependentSize().toSize().width() + kPictureSpacing;
  width = std::max(0, width - kPictureSpacing);
  return {width, heightForWidth(width)};
}

// The widest picture, but no more than `kNarrowestStrip`, so one very wide picture can't force the
// row wider. The height is the one for that width: three pictures of 128 stack to 228.
QSize ThumbnailStrip::minimumSizeHint() const {
  int width = 0;
  for (const QPixmap& picture : pictures_) width = std::max(width, picture.deviceIndependentSize().toSize().width());
  width = std::min(width, kNarrowestStrip);
  return {width, heightForWidth(width)};
}

void ThumbnailStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const std::vector<QRect> rects = layoutFor(width());
  for (size_t k = 0; k < pictures_.size(); ++k) {
    const QPixmap& picture = pictures_[k];
    const qreal ratio = picture.devicePixelRatio();
    // The part of the picture that fits, around its middle (all of it unless it was cut).
    const qreal shownWidth = rects[k].width() * ratio;
    // Rectangles are in points and the source is in the picture's pixels, hence the ratio. A
    // picture 1000 pixels wide at ratio 2, cut to 300 points, shows 600 pixels starting at 200.
    const QRectF source((picture.width() - shownWidth) / 2, 0, shownWidth, picture.height());
    painter.drawPixmap(QRectF(rects[k]), picture, source);
  }
}

QString SimpleResultRow::title() const { return title_->text(); }
QString SimpleResultRow::shownState() const { return state_->text(); }
std::optional<QString> SimpleResultRow::shownTiming() const {
  return timing_ ? std::optional<QString>(timing_->text()) : std::nullopt;
}
bool SimpleResultRow::hasFileCheck() const { return fileCheck_ != nullptr; }
bool SimpleResultRow::hasDiagnostic() const { return diagnostic_ != nullptr; }

}  // namespace app
