// One engine job in the advanced sidebar's list, drawn by a delegate so a list of many
// thousand jobs scrolls smoothly: the job id in the mono face of 13, medium, on one line cut at
// its tail, the state's badge at the right, the progress bar, and the phase's label in the
// interface face of 10.5, secondary. Spacing 5, 4 above and below.
#pragma once

#include <QStyledItemDelegate>
#include <cstdint>
#include <optional>

#include "app/engine_client/documents/local_jobs.h"

namespace app {

// The bar's value: the basis points over 10,000, limited to 0…1.
double jobProgressFraction(uint64_t overallBasisPoints);

// What the row shows.
struct JobRowContent {
  QString jobId;
  LocalJobState state = LocalJobState::created;
  double progress = 0;  // 0…1
  QString phase;        // the phase's label
  bool operator==(const JobRowContent&) const = default;
};
JobRowContent jobRowContent(const LocalJobStatusReport& job);
// From the job list model's roles (JobListModel's JobIdRole, StateValueRole,
// OverallBasisPointsRole and PhaseValueRole); nothing when a role is missing or out of range.
std::optional<JobRowContent> jobRowContent(const QModelIndex& index);

// Where the row's parts lie in `rect`: the id's text (already cut to fit), the badge, the bar
// and the phase's line.
struct JobRowGeometry {
  QString shownId;
  QRectF id;
  QRectF badge;
  QRectF bar;
  QRectF phase;
};
JobRowGeometry jobRowGeometry(const JobRowContent& content, const QRectF& rect);

class JobRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Paints one row's content in `rect` (the selection's background is the caller's).
void paintJobRow(QPainter& painter, const JobRowContent& content, const QRectF& rect, const QPalette& palette);

}  // namespace app
