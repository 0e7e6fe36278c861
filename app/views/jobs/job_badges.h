// The small pieces the advanced views repeat: the capsule naming a job's state (a widget, and a
// paint routine the job rows share), the numbered step marker, and a label and value row of a
// two-column grid. They keep no state and only show what they are given.
#pragma once

#include <QFont>
#include <QLabel>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <utility>

#include "app/base/design/theme.h"
#include "app/records/engine/job_enums.h"

class QGridLayout;
class QPainter;

namespace app {

// The state's label and colour: created and queued secondary, running blue, paused orange,
// completed green, cancelled and failed red.
const ThemeColour& stateColour(LocalJobState state);

// The badge's text face: the interface face of 10.5, semibold.
QFont stateBadgeFont();
// The capsule's size for `state`'s label: the text padded 8 left and right and 4 top and bottom.
QSizeF stateBadgeSize(LocalJobState state);
// Paints the capsule of `state` with its top left at `origin`: filled with the state's colour at
// 0.15 opacity, the label in the colour at full strength.
void paintStateBadge(QPainter& painter, const QPointF& origin, LocalJobState state);
// The capsule filling `rect`, with `text` in `colour` (the job rows keep the label and resolve
// the colour once per paint).
void paintStateBadge(QPainter& painter, const QRectF& rect, const QColor& colour, const QString& text);

class StateBadge : public QWidget {
  Q_OBJECT

 public:
  explicit StateBadge(LocalJobState state, QWidget* parent = nullptr);
  LocalJobState state() const { return state_; }
  QString text() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LocalJobState state_;
};

// A numbered circle of 22 by 22 (accent when active, secondary at 0.2 otherwise; digits white or
// secondary) and the title in the interface face of 11, semibold when active. Spacing 6.
class WorkflowStepBadge : public QWidget {
  Q_OBJECT

 public:
  WorkflowStepBadge(int number, const QString& title, bool active, QWidget* parent = nullptr);
  int number() const { return number_; }
  bool active() const { return active_; }
  // The circle (objectName "step-circle") and the title (objectName "step-title").
  QWidget* circle() const { return circle_; }
  QLabel* title() const { return title_; }

 private:
  int number_;
  bool active_;
  QWidget* circle_;
  QLabel* title_;
};

// Adds `label` (secondary, not selectable) and `value` (selectable; the body face, or the mono
// face when `monospaced`) as the next row of the two-column `grid`; gives the two labels.
std::pair<QLabel*, QLabel*> addDetailRow(QGridLayout& grid, const QString& label, const QString& value,
                                         bool monospaced = false);

}  // namespace app
