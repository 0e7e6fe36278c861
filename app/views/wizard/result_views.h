// The outcome of a restore as the restore step shows it: `ResultCard`, a titled card with a tag
// badge and a column of lines; `ResultLine`, one line marked fine or to check; and
// `SimpleResultRow`, one recording's state, timing, fingerprint, detail and small pictures.
// Each is made from what it is given and calls no model operation. GUI thread only.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>
#include <vector>

#include "app/base/design/wrapping_text.h"
#include "app/records/wizard/wizard_records.h"
#include "helper-protocol/scan_messages.h"

namespace app {

// One line of a result card: a check mark in ok ("Klaar") or an exclamation mark in warning
// ("Te controleren"), then the text, selectable and wrapping (inside a word when one is wider
// than the card: a line may carry a file name of any length).
class ResultLine final : public QWidget {
 public:
  ResultLine(const QString& text, bool problem, QWidget* parent = nullptr);
  QString text() const { return text_; }
  bool problem() const { return problem_; }
  // The mark's accessible name.
  QString markName() const;

 private:
  QString text_;
  bool problem_;
  QLabel* mark_;
};

// A titled card: the title in the display face of 18 beside the tag in capitals (ok colours
// when `okTone`, else accent), then the lines the caller adds, 10 apart, 16 of inner margin.
// Exactly as tall as its lines at the width it has: a layout with room to spare never pulls
// the lines apart.
class ResultCard final : public QWidget {
 public:
  ResultCard(const QString& title, const QString& tag, bool okTone, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QString title() const { return title_; }
  QString tag() const;  // as drawn: in capitals
  bool okTone() const { return okTone_; }
  // Adds a line (a ResultLine or a line of the caller's own) below the others.
  void addLine(QWidget* line);
  int lineCount() const;
  QWidget* line(int index) const;

 private:
  QString title_;
  bool okTone_;
  QWidget* tagBadge_;
  QVBoxLayout* lines_;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// A row's small pictures, 72 high and 6 apart, on one line when the row is wide enough and
// wrapped onto more lines when it is not, so that none is ever cut off at the row's edge. Laid
// from the leading edge; its height follows its width.
class ThumbnailStrip final : public QWidget {
 public:
  explicit ThumbnailStrip(QWidget* parent = nullptr);
  void add(const QImage& picture);
  int count() const { return static_cast<int>(pictures_.size()); }
  // Where each picture is drawn, in the strip's own coordinates, at its present width.
  std::vector<QRect> pictureRects() const { return layoutFor(width()); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QRect> layoutFor(int width) const;
  std::vector<QPixmap> pictures_;
};

// One recording's restore result. Its pictures are decoded on a worker and appear when they
// land; `thumbnailsShown` says so.
class SimpleResultRow final : public QWidget {
  Q_OBJECT

 public:
  using State = SimpleRestoreResult::State;

  SimpleResultRow(const helper_protocol::HelperPhysicalScanGroupSummary& group, const SimpleRestoreResult& result,
                  QWidget* parent = nullptr);

  // The state's symbol name; empty for the working states, drawn as a progress indicator.
  static QString icon(State state);
  static QString stateLabel(State state);
  // Seconds as "m:ss" (whole seconds, halves away from zero; minutes not split into hours).
  // Nothing for a value that is not finite or does not fit a signed 64-bit count once rounded.
  static std::optional<QString> formatted(double seconds);
  // A whole rate as its digits, any other with two decimals and a full stop whatever the
  // language; nothing for a value that is not finite or out of the signed 64-bit range.
  static std::optional<QString> formattedRate(double framesPerSecond);
  // "1:15 · 25 fps · 6144 × 3240": only with a duration and a rate that both have a text.
  static std::optional<QString> timingLine(const helper_protocol::HelperPhysicalScanGroupSummary& group,
                                           const SimpleRestoreResult& result);

  // What the row shows, for tests and accessibility.
  QString title() const;
  QString shownState() const;
  std::optional<QString> shownTiming() const;
  bool hasFileCheck() const;
  WrappingText* detailLabel() const { return detail_; }
  // The pictures (empty until decoded); none for a result without any.
  ThumbnailStrip* thumbnails() const { return pictures_; }
  bool hasDiagnostic() const;
  int thumbnailCount() const { return thumbnails_; }
  // Whether the result's pictures were decoded (true at once for a result without any).
  bool thumbnailsDecoded() const { return thumbnailsDecoded_; }

 signals:
  void thumbnailsShown();

 private:
  void showThumbnails(const std::vector<QImage>& pictures);

  QLabel* title_ = nullptr;
  QLabel* state_ = nullptr;
  QLabel* timing_ = nullptr;
  QWidget* fileCheck_ = nullptr;
  WrappingText* detail_ = nullptr;
  QWidget* diagnostic_ = nullptr;
  ThumbnailStrip* pictures_ = nullptr;
  int thumbnails_ = 0;
  bool thumbnailsDecoded_ = false;
};

}  // namespace app
