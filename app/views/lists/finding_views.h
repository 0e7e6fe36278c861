// The small pieces of the findings lists: the pill that says in what shape a finding comes back
// (`FindingPill`, a painter), the header of a group of findings with its chosen count and
// "Alles"/"Geen" (`GroupHeader`, a widget), and the pill and comes-back text of one finding.
// GUI thread only.
#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/base/core/localization.h"
#include "app/views/lists/recovery_findings.h"

class QPainter;

namespace app {

struct FindingPill {
  enum class Tone : uint8_t { whole, uncertain, quiet };

  QString text;  // already translated, shown unchanged
  Tone tone = Tone::quiet;

  friend bool operator==(const FindingPill&, const FindingPill&) = default;

  static QColor colour(Tone tone);
  // The capsule's fill: the tone's colour at 0.15, or 0.10 for the quiet tone.
  static double backgroundOpacity(Tone tone);
  // "Instrument Sans" 10 pt semibold, else the system font so.
  static QFont font();

  // The capsule's size for the whole text (8 pt padding at the sides, 3 pt above and below).
  QSize size() const;
  // Paints the capsule against the trailing end of `rect` (leading end when `rightToLeft`), at
  // most `rect`'s width: a longer text is cut off at its end.
  void paint(QPainter& painter, const QRect& rect, bool rightToLeft = false) const;
};

// What of a rebuilt finding comes back: its duration, else its frame count, else "Herbouwd".
QString comesBack(const FindingEntry& entry, const FindingRecords& records,
                  const Localization& texts = Localization::shared());
// The row's pill: `comesBack` (quiet) for a rebuilt finding; the status label of a catalogued
// file (quiet without a recording check, whole when complete, else uncertain); the range label
// of a carved file (whole when complete, else uncertain).
FindingPill findingPill(const FindingEntry& entry, const FindingRecords& records,
                        const Localization& texts = Localization::shared());

// The header of a group: title, note, "%@ van %@ gekozen", "Alles" and "Geen".
class GroupHeader final : public QWidget {
  Q_OBJECT

 public:
  GroupHeader(QString title, QString note, QWidget* parent = nullptr);

  void setCounts(int64_t selected, int64_t total);
  void setNote(const QString& note);
  QString note() const;
  int64_t selected() const { return selected_; }
  int64_t total() const { return total_; }

  QLabel& countLabel() { return *count_; }
  QPushButton& allButton() { return *all_; }
  QPushButton& noneButton() { return *none_; }

 signals:
  void all();
  void none();

 private:
  QLabel* title_;
  QLabel* note_;
  QLabel* count_;
  QPushButton* all_;
  QPushButton* none_;
  int64_t selected_ = -1;
  int64_t total_ = -1;
};

}  // namespace app
