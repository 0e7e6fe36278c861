// The application's windows on a real (virtual) X display, with screenshots a person can look
// at. Run by app_tests_on_display under xvfb-run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <filesystem>

#include "app/base/core/localization.h"
#include "app/shell/window/main_window.h"
#include "build_paths.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace on_display_cases {

namespace fs = std::filesystem;

const fs::path kResourceBundle = fs::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";

// Where the ink of a label lies: the first and last columns that differ from its background.
std::pair<int, int> inkColumns(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  const QRgb background = image.pixel(0, 0);
  int first = image.width(), last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) != background) {
        first = std::min(first, x);
        last = std::max(last, x);
        break;
      }
    }
  }
  return {first, last};
}

TEST(OnDisplay, TheMainWindowShowsItsTextsInDutchArabicAndChinese) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  struct Case {
    const char* language;
    Qt::LayoutDirection direction;
  };
  for (const Case& c : {Case{"nl", Qt::LeftToRight}, Case{"ar", Qt::RightToLeft}, Case{"zh-Hans", Qt::LeftToRight}}) {
    SCOPED_TRACE(c.language);
    const app::Localization texts(kResourceBundle, {QString::fromLatin1(c.language)});
    ASSERT_EQ(texts.language(), c.language);
    StallProbe probe;
    app::MainWindow window(texts);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    EXPECT_LT(probe.longestGap(), testStallLimit);

    EXPECT_EQ(window.layoutDirection(), c.direction);
    for (const char* name : {"heading", "invitation", "version"}) {
      auto* label = window.findChild<QLabel*>(name);
      ASSERT_NE(label, nullptr) << name;
      EXPECT_TRUE(drawsEveryGlyph(*label, label->text())) << name << ": " << label->text().toStdString();
    }
    auto* heading = window.findChild<QLabel*>("heading");
    EXPECT_EQ(heading->text(), texts.text("Opnamen terughalen van kaarten en schijven"));
    if (c.language != std::string("nl")) {
      EXPECT_NE(heading->text(), "Opnamen terughalen van kaarten en schijven");
    }
    // Right to left the text stands against the right edge, else against the left.
    const auto [first, last] = inkColumns(*heading);
    ASSERT_LT(first, last);
    const int leftMargin = first, rightMargin = heading->width() - 1 - last;
    if (c.direction == Qt::RightToLeft) {
      EXPECT_LT(rightMargin, leftMargin);
    } else {
      EXPECT_LT(leftMargin, rightMargin);
    }
    const fs::path shot = saveScreenshot(window, QStringLiteral("main_window_%1").arg(c.language));
    ASSERT_FALSE(shot.empty());
    EXPECT_GT(fs::file_size(shot), 1000u);
  }
}

}  // namespace on_display_cases
}  // namespace
}  // namespace app_test
