/*
 * Paints and measures the capsule that names a job's state, and builds the numbered step marker
 * and the label and value rows. The capsule's text is measured and painted with the one font from
 * stateBadgeFont, so the size that stateBadgeSize reports fits what paintStateBadge draws. The
 * overload that takes a state works out rectangle, colour and label and passes them to the
 * overload that takes a rectangle, which does the painting for StateBadge too. Colours are
 * resolved while painting, so a repaint picks up the colours then in force.
 */
#include "app/views/jobs/job_badges.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/clients/engine/phase_labels.h"
#include "app/views/jobs/view_parts.h"

namespace app {

namespace {

constexpr double kBadgePadX = 8;
constexpr double kBadgePadY = 4;
constexpr int kStepCircle = 22;

// Scales the colour's own opacity instead of replacing it: a colour at 0.5 with `alpha` 0.2 comes
// out at 0.1. It works on a copy, so the caller's colour stays as it was.
QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(colour.alphaF() * alpha);
  return colour;
}

// The step's circle: drawn, with its digits centred.
class StepCircle : public QWidget {
 public:
  StepCircle(int number, bool active) : number_(number), active_(active) {
    setObjectName(QStringLiteral("step-circle"));
    setFixedSize(kStepCircle, kStepCircle);
    QFont font = ReelkeepFont::ui(10.5);
    font.setWeight(QFont::Bold);
    setFont(font);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor secondary = StandardColours::secondary().resolve();
    painter.setPen(Qt::NoPen);
    painter.setBrush(active_ ? accent : withAlpha(secondary, 0.2));
    painter.drawEllipse(QRectF(0, 0, kStepCircle, kStepCircle));
    painter.setPen(active_ ? QColor(Qt::white) : secondary);
    painter.setFont(font());
    // Written in decimal without grouping, whatever the locale.
    painter.drawText(QRectF(0, 0, kStepCircle, kStepCircle), Qt::AlignCenter, QString::number(number_));
  }

 private:
  int number_;
  bool active_;
};

}  // namespace

// Created and queued leave the switch and reach the last return, which also answers for a value
// outside the enum.
const ThemeColour& stateColour(LocalJobState state) {
  switch (state) {
    case LocalJobState::running: return StandardColours::blue();
    case LocalJobState::paused: return StandardColours::orange();
    case LocalJobState::completed: return StandardColours::green();
    case LocalJobState::cancelled:
    case LocalJobState::failed: return StandardColours::red();
    case LocalJobState::created:
    case LocalJobState::queued: break;
  }
  return StandardColours::secondary();
}

QFont stateBadgeFont() { return ReelkeepFont::ui(10.5, ReelkeepFont::Weight::semibold); }

// The height comes from the font alone and is the same for each state; only the width follows the
// label. A label 40 wide gives 40 + 2 * 8 = 56.
QSizeF stateBadgeSize(LocalJobState state) {
  const QFontMetricsF metrics(stateBadgeFont());
  return {metrics.horizontalAdvance(label(state)) + 2 * kBadgePadX, metrics.height() + 2 * kBadgePadY};
}

void paintStateBadge(QPainter& painter, const QPointF& origin, LocalJobState state) {
  paintStateBadge(painter, QRectF(origin, stateBadgeSize(state)), stateColour(state).resolve(), label(state));
}

// The caller's pen, brush, font and hints are put back by restore, so a row can go on painting
// after its badge. A radius of half the height makes the two ends full half circles.
void paintStateBadge(QPainter& painter, const QRectF& rect, const QColor& colour, const QString& text) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha(colour, 0.15));
  painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
  painter.setPen(colour);
  painter.setFont(stateBadgeFont());
  painter.drawText(rect, Qt::AlignCenter, text);
  painter.restore();
}

StateBadge::StateBadge(LocalJobState state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("state-badge"));
  // The label is painted and not held by a child label, so a screen reader can learn it only from
  // this name.
  setAccessibleName(text());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString StateBadge::text() const { return label(state_); }

// toSize rounds to the nearest pixel and may round down; the extra pixel keeps the capsule's edge
// inside the widget. 56.4 becomes 56, then 57.
QSize StateBadge::sizeHint() const { return stateBadgeSize(state_).toSize() + QSize(1, 1); }

void StateBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintStateBadge(painter, QPointF(0, 0), state_);
}

WorkflowStepBadge::WorkflowStepBadge(int number, const QString& title, bool active, QWidget* parent)
    : QWidget(parent), number_(number), active_(active) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  // Made without a parent; adding it to the layout, which is already installed on this widget,
  // hands it over.
  circle_ = new StepCircle(number, active);
  title_ = new QLabel(title);
  title_->setTextFormat(Qt::PlainText);
  title_->setObjectName(QStringLiteral("step-title"));
  title_->setFont(ReelkeepFont::ui(11, active ? ReelkeepFont::Weight::semibold : ReelkeepFont::Weight::regular));
  layout->addWidget(circle_, 0, Qt::AlignVCenter);
  layout->addWidget(title_, 0, Qt::AlignVCenter);
  layout->addStretch();
  setAccessibleName(QString::number(number) + QStringLiteral(" ") + title);
}

std::pair<QLabel*, QLabel*> addDetailRow(QGridLayout& grid, const QString& label, const QString& value,
                                         bool monospaced) {
  auto* name = new ThemedLabel(label, StandardColours::secondary());
  name->setObjectName(QStringLiteral("detail-label"));
  auto* shown = new QLabel(value);
  shown->setObjectName(QStringLiteral("detail-value"));
  shown->setTextFormat(Qt::PlainText);
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  shown->setFont(monospaced ? ReelkeepFont::mono(13) : ReelkeepFont::ui(13));
  // A long value (a path, a digest) is cut at the card's edge rather than widening the page past
  // the window; it stays whole for selecting and copying.
  shown->setMinimumWidth(1);
  shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  name->setTextFormat(Qt::PlainText);
  // An empty QGridLayout already reports one row, so the count alone cannot tell it from a grid
  // with one row filled. Empty gives row 0; with (0, 0) taken and a count of 1 the next is row 1,
  // and from then on the count is the next row.
  const int row = grid.rowCount() == 1 && grid.itemAtPosition(0, 0) == nullptr ? 0 : grid.rowCount();
  grid.addWidget(name, row, 0);
  grid.addWidget(shown, row, 1);
  return {name, shown};
}

}  // namespace app
