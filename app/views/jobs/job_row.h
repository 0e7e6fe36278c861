// One engine job in the advanced sidebar's list, drawn by a delegate so a list of many
// thousand jobs scrolls smoothly: the job id in the mono face of 13, medium, on one line cut at
// its tail, the state's badge at the right, the progress bar, and the phase's label in the
// interface face of 10.5, secondary. Spacing 5, 4 above and below.
//
// A row is painted often (every scroll step paints a page of new rows), so what rows share is
// made once and kept by the delegate (`JobRowLook`): the faces and their metrics, the labels,
// the badges' pictures and the texts already cut to a width. Colours are resolved at each paint,
// so a switch between dark and light needs nothing re-made.
#pragma once

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <array>
#include <cstdint>
#include <optional>

#include "app/records/engine/local_jobs.h"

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

// What every row shares, made on construction (GUI thread) and kept: the faces, their metrics,
// the state and phase labels in the interface language (chosen once per process), the badges'
// sizes and pictures, and the ids and phases cut to the widths asked for.
class JobRowLook {
 public:
  JobRowLook();

  double rowHeight() const { return rowHeight_; }
  const QString& stateLabel(LocalJobState state) const { return states_[size_t(state)].label; }
  const QString& phaseLabel(LocalJobPhase phase) const { return phases_[size_t(phase)]; }

  JobRowGeometry geometry(const JobRowContent& content, const QRectF& rect) const;
  // Paints one row's content in `rect` (the selection's background is the caller's).
  void paint(QPainter& painter, const JobRowContent& content, const QRectF& rect, const QPalette& palette) const;

 private:
  struct State {
    QString label;
    QSizeF size;
    // The badge drawn once for a colour and pixel ratio, drawn again while they hold.
    mutable QPixmap picture;
    mutable QRgb pictureColour = 0;
  };
  struct CutText {
    QString text;
    double width = -1;
    QStaticText shown;
  };

  QRectF badgeRect(LocalJobState state, const QRectF& rect) const;
  QString cutId(const QString& id, double width) const;
  const QStaticText& cutPhase(const QString& phase, double width) const;
  const QPixmap& badgePicture(LocalJobState state, const QColor& colour, qreal ratio) const;

  QFont idFont_;
  QFont phaseFont_;
  QFontMetricsF idMetrics_;
  QFontMetricsF phaseMetrics_;
  double firstLine_ = 0;
  double rowHeight_ = 0;
  std::array<State, 7> states_;
  std::array<QString, 9> phases_;
  // Each id cut to the width it was last drawn at, by id; bounded, the oldest dropped first.
  struct CutId {
    double width;
    QString text;
  };
  mutable QCache<QString, CutId> ids_{20'000};
  // Each phase label cut to the last width asked for.
  mutable std::array<CutText, 9> cutPhases_;
  mutable CutText otherPhase_;  // a label not among the phases'
};

// The row's geometry and painting with a look made for the call.
JobRowGeometry jobRowGeometry(const JobRowContent& content, const QRectF& rect);
void paintJobRow(QPainter& painter, const JobRowContent& content, const QRectF& rect, const QPalette& palette);

class JobRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // Made at the first paint or size asked for, on the GUI thread.
  const JobRowLook& look() const;
  std::optional<JobRowContent> content(const QModelIndex& index) const;

  mutable std::optional<JobRowLook> look_;
};

}  // namespace app
