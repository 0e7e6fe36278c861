// The sample frames of one findings-like row on the virtual display, drawn by the painters as
// the findings list's delegate draws them (the name and details, the button in the line, the
// strip under it), in each state and in Arabic; the screenshots frame-samples-*.png are kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/base/core/localization.h"
#include "app/base/design/fonts.h"
#include "app/base/design/theme.h"
#include "app/views/previews/frame_sample_views.h"
#include "build_paths.h"
#include "support/frame_sample_artifacts.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace on_display_frame_samples_cases {

namespace fs = std::filesystem;
using app::FrameSamples::State;

const fs::path kResourceBundle = fs::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

// A row as the findings list's delegate paints it: a 7-point margin above and below the line,
// the name against the leading edge, the button against the trailing one, the strip under the
// line. Presses reach the button's hit test; no widget stands for the button or the strip.
class FindingsLikeRow final : public QWidget {
 public:
  FindingsLikeRow(const app::Localization& texts, std::optional<State> state, bool rebuilt, std::function<void()> show)
      : texts_(texts), state_(std::move(state)), rebuilt_(rebuilt), show_(std::move(show)) {
    setLayoutDirection(texts.direction());
    setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, app::ReelkeepTheme::background().resolve());
    setPalette(palette);
    resize(640, heightFor(640));
  }

  int heightFor(int width) const { return kLine + strip().height(width, texts_); }
  QRect lineRect() const { return QRect(12, 7, width() - 24, kLine - 14); }
  QRect buttonRect() const {
    const QSize size = button().size(texts_);
    const QRect line = lineRect();
    // The trailing end of the line, and the button against the leading edge of its own place.
    const int x = texts_.direction() == Qt::RightToLeft ? line.left() : line.right() + 1 - size.width();
    return QRect(x, line.top(), size.width(), line.height());
  }
  QRect stripRect() const { return QRect(0, kLine, width(), height() - kLine); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    app::FrameSamplePainting how;
    how.texts = &texts_;
    painter.setFont(app::ReelkeepFont::ui(13));
    painter.setPen(app::ReelkeepTheme::ink().resolve());
    painter.setLayoutDirection(texts_.direction());
    const int leading = texts_.direction() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(lineRect(), leading | Qt::AlignVCenter | Qt::AlignAbsolute, QStringLiteral("A001_C003.MOV"));
    button().paint(painter, buttonRect(), how);
    strip().paint(painter, stripRect(), how);
  }
  void mousePressEvent(QMouseEvent* event) override {
    button().press(buttonRect(), event->position().toPoint(), texts_);
  }

 private:
  static constexpr int kLine = 7 + 26 + 7;
  app::FrameSampleButton button() const { return app::FrameSampleButton(state_ ? &*state_ : nullptr, show_); }
  app::FrameSampleStrip strip() const { return app::FrameSampleStrip(state_ ? &*state_ : nullptr, rebuilt_); }

  const app::Localization& texts_;
  std::optional<State> state_;
  bool rebuilt_;
  std::function<void()> show_;
};

// Three pictures of 64 x 48 in the colours of samplePictureColour.
std::vector<QImage> threePictures() {
  std::vector<QImage> pictures;
  for (int i = 0; i < 3; ++i) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(samplePictureColour(i));
    pictures.push_back(picture);
  }
  return pictures;
}

// The columns of `image` inside `area` where a pixel of `colour` (within a small distance) lies.
std::pair<int, int> columnsOf(const QImage& image, const QRect& area, const QColor& colour) {
  int first = image.width(), last = -1;
  for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
    for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) <
          24) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  return {first, last};
}

struct Shown {
  QImage image;
  fs::path shot;
};

Shown show(FindingsLikeRow& row, const QString& name) {
  row.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&row));
  QTest::qWait(30);
  Shown shown{row.grab().toImage(), saveScreenshot(row, name)};
  EXPECT_FALSE(shown.shot.empty()) << name.toStdString();
  return shown;
}

TEST(OnDisplayFrameSamples, ARowInEachState) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const app::Localization texts(kResourceBundle, {QStringLiteral("nl")});
  int presses = 0;
  const auto pressed = [&] { ++presses; };

  {
    // Never asked: the button, and a press on it asks for the pictures.
    FindingsLikeRow row(texts, std::nullopt, false, pressed);
    show(row, "frame-samples-never-asked");
    EXPECT_EQ(row.height(), 40) << "no strip";
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.buttonRect().center());
    EXPECT_EQ(presses, 1);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 20));  // on the name
    EXPECT_EQ(presses, 1);
  }
  {
    // Loading: the busy line in place of the button, which no press reaches, and still no strip.
    FindingsLikeRow row(texts, State::loading(), false, pressed);
    show(row, "frame-samples-loading");
    const State loading = State::loading();
    EXPECT_TRUE(app::FrameSampleButton(&loading, {}).busy());
    EXPECT_EQ(row.height(), 40);
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.buttonRect().center());
    EXPECT_EQ(presses, 1);
  }
  {
    // Shown: three pictures of a copied file under the line, the caption with 3, no button.
    const State state = State::shown(threePictures());
    FindingsLikeRow row(texts, state, false, pressed);
    const Shown shown = show(row, "frame-samples-shown");
    EXPECT_EQ(row.buttonRect().width(), 0);
    EXPECT_EQ(app::FrameSampleStrip::caption(3, false, texts),
              "3 beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.");
    EXPECT_GT(row.height(), 40 + 96 + 6);
    // 128 wide each at 96 high, 6 apart, from 30 in.
    const QRect band = row.stripRect().adjusted(0, 0, 0, -(row.stripRect().height() - 96));
    EXPECT_EQ(columnsOf(shown.image, band, samplePictureColour(0)), std::make_pair(30, 30 + 127));
    EXPECT_EQ(columnsOf(shown.image, band, samplePictureColour(2)).second, 30 + 3 * 128 + 2 * 6 - 1);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() - 30, 20));
    EXPECT_EQ(presses, 1);
  }
  {
    // Failed: the message in the warning colour under the line, and the button again.
    const QString message = QStringLiteral("Beelden ophalen mislukt: de verbinding viel weg.");
    FindingsLikeRow row(texts, State::failed(message), false, pressed);
    const Shown shown = show(row, "frame-samples-failed");
    EXPECT_GT(row.buttonRect().width(), 0);
    const auto ink = columnsOf(shown.image, row.stripRect(), app::ReelkeepTheme::warning().resolve());
    EXPECT_GE(ink.first, 30) << "the message stands 30 in";
    EXPECT_GT(ink.second, ink.first);
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.buttonRect().center());
    EXPECT_EQ(presses, 2) << "a press retries";
  }
}

TEST(OnDisplayFrameSamples, ShownRightToLeftInArabic) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const app::Localization texts(kResourceBundle, {QStringLiteral("ar")});
  ASSERT_EQ(texts.language(), "ar");
  const State state = State::shown(threePictures());
  FindingsLikeRow row(texts, state, true, [] {});
  const Shown shown = show(row, "frame-samples-shown-arabic");
  const QString caption = app::FrameSampleStrip::caption(3, true, texts);
  EXPECT_NE(caption, "3 beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.");
  // The first picture against the right edge, 30 in; the third furthest left.
  const QRect band = row.stripRect().adjusted(0, 0, 0, -(row.stripRect().height() - 96));
  const int right = row.width() - 30;
  EXPECT_EQ(columnsOf(shown.image, band, samplePictureColour(0)), std::make_pair(right - 128, right - 1));
  EXPECT_EQ(columnsOf(shown.image, band, samplePictureColour(2)).first, right - 3 * 128 - 2 * 6);
}

TEST(OnDisplayFrameSamples, TheSmallWidgetsShowOnePainterEach) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const app::Localization texts(kResourceBundle, {QStringLiteral("nl")});
  app::FrameSampleButtonView button(texts);
  int presses = 0;
  button.setShow([&] { ++presses; });
  button.setState(std::nullopt);
  button.resize(button.sizeHint());
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
  EXPECT_EQ(presses, 1);
  button.setState(State::loading());
  EXPECT_GT(button.sizeHint().width(), 0);
  button.setState(State::shown(threePictures()));
  EXPECT_EQ(button.sizeHint(), QSize(0, 0));

  app::FrameSampleStripView strip(texts);
  std::vector<QImage> nine;
  for (int i = 0; i < 9; ++i) nine.push_back(threePictures()[i % 3]);
  strip.setState(State::shown(nine), false);
  strip.resize(400, strip.heightForWidth(400));
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
  EXPECT_FALSE(saveScreenshot(strip, "frame-samples-strip").empty());
  // Nine pictures overflow 370 points: a wheel scrolls the row, never past its end.
  QWheelEvent wheel(QPointF(100, 40), strip.mapToGlobal(QPointF(100, 40)), QPoint(), QPoint(0, -120 * 20), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&strip, &wheel);
  EXPECT_EQ(strip.scroll(), 9 * 128 + 8 * 6 - 370);
}

}  // namespace on_display_frame_samples_cases
}  // namespace
}  // namespace app_test
