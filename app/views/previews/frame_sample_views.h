// The sample frames of one finding as a findings row shows them: `FrameSampleButton` in the
// row's line fetches them ("Toon beelden", then a busy line while they load, nothing once they
// show), `FrameSampleStrip` under the line shows the pictures with their caption, or the message
// of a failed attempt.
//
// Both are painters, not widgets: the findings list's delegate makes one for a row's key state
// when it sizes or paints that row, asks for its size, paints it into a rectangle and passes a
// press to the button's hit test; no widget exists per row. While a button is busy the delegate
// repaints it every `busyInterval`, moving `tick` on. Painting reads nothing but the state's
// pictures in memory. The small widgets at the end show one painter each, for screenshots.
//
// GUI thread only (fonts and colours are resolved when painting).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "app/base/core/localization.h"
#include "app/records/previews/frame_sample_records.h"

class QPainter;

namespace app {

// What a painter draws with beyond its state: the texts and their language's direction (Arabic
// lays out right to left), the pointer over the button, and the busy indicator's step.
struct FrameSamplePainting {
  const Localization* texts = &Localization::shared();
  bool hovered = false;
  bool pressed = false;
  int tick = 0;
};

class FrameSampleButton {
 public:
  // How often a busy button is repainted, a tick each time.
  static constexpr std::chrono::milliseconds busyInterval{80};

  // `state`: the key's state, none when never asked (not kept beyond the painter's life);
  // `show`: the button's action.
  FrameSampleButton(const FrameSamples::State* state, std::function<void()> show)
      : state_(state), show_(std::move(show)) {}

  // The size its state takes: the small button, the busy line, or nothing once shown.
  QSize size(const Localization& texts = Localization::shared()) const;
  // Paints into `rect`, its content against the leading edge and centred in height.
  void paint(QPainter& painter, const QRect& rect, const FrameSamplePainting& how = {}) const;
  // Whether `at` lies on the button painted in `rect` (never while busy or shown).
  bool hit(const QRect& rect, const QPoint& at, const Localization& texts = Localization::shared()) const;
  // A press at `at`: calls `show` when it hits the button; true when it did.
  bool press(const QRect& rect, const QPoint& at, const Localization& texts = Localization::shared()) const;
  // Loading: the indicator turns, so the delegate keeps repainting.
  bool busy() const;
  // What a screen reader says of it: the button's title, the busy line, or nothing once shown.
  QString spokenName(const Localization& texts = Localization::shared()) const;

 private:
  bool offersButton() const;
  QRect buttonRect(const QRect& rect, const Localization& texts) const;
  const FrameSamples::State* state_;
  std::function<void()> show_;
};

class FrameSampleStrip {
 public:
  // The leading padding of the strip, the space under it, the pictures' height, the gap between
  // them and their corners' radius.
  static constexpr int leadingPadding = 30;
  static constexpr int bottomPadding = 6;
  static constexpr int pictureHeight = 96;
  static constexpr int spacing = 6;
  static constexpr double cornerRadius = 5;

  // `rebuilt`: the finding is a recording that export rebuilds rather than copies (it chooses the
  // caption).
  FrameSampleStrip(const FrameSamples::State* state, bool rebuilt) : state_(state), rebuilt_(rebuilt) {}

  // The height it takes at `width`: nothing without a state or while loading.
  int height(int width, const Localization& texts = Localization::shared()) const;
  // The width of the row of pictures (their widths at 96 high and the gaps); 0 unless shown.
  int pictureRowWidth() const;
  // The caption of `count` pictures, in the texts' language.
  static QString caption(int count, bool rebuilt, const Localization& texts = Localization::shared());
  // Paints into `rect`, the row of pictures moved `scroll` pixels towards its trailing end (the
  // delegate's horizontal scroll, clamped here to the row's overflow).
  void paint(QPainter& painter, const QRect& rect, const FrameSamplePainting& how = {}, int scroll = 0) const;

 private:
  const FrameSamples::State* state_;
  bool rebuilt_;
};

// The small text of both: "Instrument Sans" 10 pt medium when the design's fonts hold it, else
// the system's font at 10 pt medium.
QFont frameSampleSmallFont();

// One button on its own, for screenshots and tests: shows `state`, calls `show` on a press.
class FrameSampleButtonView final : public QWidget {
 public:
  explicit FrameSampleButtonView(const Localization& texts = Localization::shared(), QWidget* parent = nullptr);
  void setState(std::optional<FrameSamples::State> state);
  void setShow(std::function<void()> show) { show_ = std::move(show); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  FrameSampleButton painter() const;
  const Localization& texts_;
  std::optional<FrameSamples::State> state_;
  std::function<void()> show_;
  bool hovered_ = false;
  int tick_ = 0;
  QTimer busy_;
};

// One strip on its own, for screenshots and tests: a wheel scrolls the row of pictures.
class FrameSampleStripView final : public QWidget {
 public:
  explicit FrameSampleStripView(const Localization& texts = Localization::shared(), QWidget* parent = nullptr);
  void setState(std::optional<FrameSamples::State> state, bool rebuilt);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  int scroll() const { return scroll_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  const Localization& texts_;
  std::optional<FrameSamples::State> state_;
  bool rebuilt_ = false;
  int scroll_ = 0;
};

}  // namespace app
