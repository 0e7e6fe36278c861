/*
 * Lays out and paints one job as a list row: id and state badge on the first line, then a progress
 * bar, then the phase text. The delegate turns a model index into row content, lets the style draw
 * the background and selection, and paints the content on top. Geometry is computed apart from
 * painting, and the size hint adds up the same heights and gaps, so a change to the vertical
 * layout must be made in both places.
 */
#include "app/job_views/job_row.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "app/design/fonts.h"
#include "app/design/theme.h"
#include "app/engine_client/phase_labels.h"
#include "app/job_views/job_badges.h"
#include "app/job_views/view_parts.h"
#include "app/job_workflow/engine_jobs.h"

namespace app {

namespace {

constexpr double kPadY = 4;
constexpr double kSpacing = 5;
constexpr double kBarHeight = 6;
constexpr double kIdToBadge = 8;  // the least room between the id and the badge

QFont idFont() { return ReelkeepFont::mono(13, ReelkeepFont::Weight::medium); }
QFont phaseFont() { return ReelkeepFont::ui(10.5); }

// The first line's height: the taller of the id's line and the badge.
double firstLineHeight() {
  // The badge is measured for one fixed state, so the line height, and with it the row height,
  // does not vary with a job's state.
  return std::max(QFontMetricsF(idFont()).height(), stateBadgeSize(LocalJobState::created).height());
}

// Must follow the vertical steps in jobRowGeometry. The fixed parts come to 4 + 5 + 6 + 5 + 4 =
// 24, so a first line of 18 and a phase line of 13 give a row of 55.
double rowHeight() {
  return kPadY + firstLineHeight() + kSpacing + kBarHeight + kSpacing + QFontMetricsF(phaseFont()).height() + kPadY;
}

}  // namespace

// 10,000 basis points are the whole job: 2,500 gives 0.25, and 12,000 is held at 1.0.
double jobProgressFraction(uint64_t overallBasisPoints) {
  return std::clamp(double(overallBasisPoints) / 10'000.0, 0.0, 1.0);
}

JobRowContent jobRowContent(const LocalJobStatusReport& job) {
  return {QString::fromStdString(job.snapshot.jobId), job.snapshot.state,
          jobProgressFraction(job.snapshot.progress.overallBasisPoints), label(job.snapshot.progress.phase)};
}

// Returns nothing when a role is missing or a number lies outside its enum, which makes the
// delegate fall back to the standard item drawing.
std::optional<JobRowContent> jobRowContent(const QModelIndex& index) {
  const QVariant id = index.data(JobListModel::JobIdRole);
  const QVariant state = index.data(JobListModel::StateValueRole);
  const QVariant points = index.data(JobListModel::OverallBasisPointsRole);
  const QVariant phase = index.data(JobListModel::PhaseValueRole);
  if (!id.isValid() || !state.isValid() || !points.isValid() || !phase.isValid()) return std::nullopt;
  const int stateValue = state.toInt();
  const int phaseValue = phase.toInt();
  // Tested before the cast, so no value outside the range becomes a state. This relies on created
  // being the first enumerator and failed the last; a state added after failed would be refused
  // until the bound is moved. The phase check below works the same way with finished.
  if (stateValue < int(LocalJobState::created) || stateValue > int(LocalJobState::failed)) return std::nullopt;
  if (phaseValue < int(LocalJobPhase::created) || phaseValue > int(LocalJobPhase::finished)) return std::nullopt;
  return JobRowContent{id.toString(), LocalJobState(stateValue), jobProgressFraction(points.toULongLong()),
                       label(LocalJobPhase(phaseValue))};
}

JobRowGeometry jobRowGeometry(const JobRowContent& content, const QRectF& rect) {
  JobRowGeometry geometry;
  const double line = firstLineHeight();
  const double top = rect.top() + kPadY;
  const QSizeF badge = stateBadgeSize(content.state);
  // The badge is placed first, flush right and centred in the line, because the id gets whatever
  // width is left.
  geometry.badge = QRectF(QPointF(rect.right() - badge.width(), top + (line - badge.height()) / 2), badge);
  // In a row 200 wide with a badge of 60, the id gets 200 - 60 - 8 = 132. A row too narrow for
  // both gives 0 rather than a negative width.
  const double idWidth = std::max(0.0, geometry.badge.left() - kIdToBadge - rect.left());
  const QFontMetricsF idMetrics(idFont());
  geometry.id = QRectF(rect.left(), top + (line - idMetrics.height()) / 2, idWidth, idMetrics.height());
  // One line: a line break in an id is shown as a blank, and the tail cut to fit.
  QString oneLine = content.jobId;
  for (QChar& c : oneLine)
    if (c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph || c == u'\n' ||
        c == u'\r' || c == u'\t')
      c = u' ';
  geometry.shownId = idMetrics.elidedText(oneLine, Qt::ElideRight, idWidth);
  const double barTop = top + line + kSpacing;
  geometry.bar = QRectF(rect.left(), barTop, rect.width(), kBarHeight);
  geometry.phase = QRectF(rect.left(), barTop + kBarHeight + kSpacing, rect.width(), QFontMetricsF(phaseFont()).height());
  return geometry;
}

// Font, pen, brush and render hint are all changed here, so the painter is saved first and
// restored at the end; the view goes on using it for other rows.
void paintJobRow(QPainter& painter, const JobRowContent& content, const QRectF& rect, const QPalette& palette) {
  const JobRowGeometry geometry = jobRowGeometry(content, rect);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(idFont());
  painter.setPen(palette.color(QPalette::Text));
  painter.drawText(geometry.id, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, geometry.shownId);
  paintStateBadge(painter, geometry.badge.topLeft(), content.state);
  // The bar: its track, then the done part in the accent colour.
  const double radius = kBarHeight / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(ReelkeepTheme::band().resolve());
  painter.drawRoundedRect(geometry.bar, radius, radius);
  // Clamped again because the content may come from a caller that did not use jobProgressFraction.
  // A bar 200 wide at 0.25 gets a done part of 50; at 0 only the track is drawn.
  const double done = geometry.bar.width() * std::clamp(content.progress, 0.0, 1.0);
  if (done > 0) {
    painter.setBrush(palette.color(QPalette::Highlight));
    painter.drawRoundedRect(QRectF(geometry.bar.topLeft(), QSizeF(done, geometry.bar.height())), radius, radius);
  }
  painter.setFont(phaseFont());
  painter.setPen(StandardColours::secondary().resolve());
  const QString phase = QFontMetricsF(phaseFont()).elidedText(content.phase, Qt::ElideRight, geometry.phase.width());
  painter.drawText(geometry.phase, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, phase);
  painter.restore();
}

void JobRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto content = jobRowContent(index);
  if (!content) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The view's own background and selection, without its text.
  QStyleOptionViewItem background = option;
  // Fills the copy from the index, text and icon included, so both are cleared after this call and
  // not before it.
  initStyleOption(&background, index);
  background.text.clear();
  background.icon = {};
  const QWidget* widget = option.widget;
  // An option without a widget takes the application's style.
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
  // The inset applies to the content only; the background above covers the full width of the row.
  const QRectF inner = QRectF(option.rect).adjusted(8, 0, -8, 0);
  paintJobRow(*painter, *content, inner, option.palette);
}

QSize JobRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Uses the same test as paint, so a row drawn the standard way is also sized the standard way.
  if (!jobRowContent(index)) return QStyledItemDelegate::sizeHint(option, index);
  // Rounded up, since cutting off a fraction would leave the row shorter than its layout.
  return {200, int(std::ceil(rowHeight()))};
}

}  // namespace app
