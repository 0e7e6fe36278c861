// The design system's cost, all in one run:
//   1. painting a page of 200 components offscreen (buttons of every kind and size, links,
//      check boxes, cards, group boxes, labels) costs at most 1.3 times painting the same
//      widgets in Qt's Fusion style;
//   2. 10,000 requests for fonts and colours register no font again and build no new colour
//      pair (counters).
// Each line prints the measured ratio or count and its limit; the program exits with status 1
// when any limit is missed.
//
//   app_design_bench
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/theme.h"
#include "platform/appearance.h"
#include "support/limit_check.h"

namespace {

using BenchClock = std::chrono::steady_clock;
constexpr int kComponents = 200;
constexpr int kPaints = 40;
constexpr double kLimit = 1.3;

std::unique_ptr<QWidget> page() {
  auto window = std::make_unique<QWidget>();
  auto* grid = new QGridLayout(window.get());
  const app::ButtonKind kinds[] = {app::ButtonKind::primary, app::ButtonKind::ghost, app::ButtonKind::chip,
                                   app::ButtonKind::link};
  const app::ControlSize sizes[] = {app::ControlSize::mini, app::ControlSize::small, app::ControlSize::regular,
                                    app::ControlSize::large};
  for (int i = 0; i < kComponents; ++i) {
    QWidget* widget = nullptr;
    switch (i % 5) {
      case 0:
      case 1:
      case 2: {
        auto* button = new QPushButton(QStringLiteral("Knop %1").arg(i), window.get());
        app::setButtonKind(*button, kinds[i % 4]);
        app::setControlSize(*button, sizes[(i / 4) % 4]);
        widget = button;
        break;
      }
      case 3: {
        auto* box = new QCheckBox(QStringLiteral("Keuze %1").arg(i), window.get());
        box->setChecked(i % 2 == 0);
        widget = box;
        break;
      }
      default: {
        auto* group = new QGroupBox(QStringLiteral("Kaart %1").arg(i), window.get());
        auto* inside = new QVBoxLayout(group);
        inside->addWidget(new QLabel(QStringLiteral("inhoud"), group));
        widget = group;
        break;
      }
    }
    grid->addWidget(widget, i / 10, i % 10);
  }
  app::reelkeepWindow(*window);
  window->resize(1600, 1400);
  return window;
}

// One timing of kPaints paints of the whole page.
double paintSeconds(QWidget& window) {
  QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
  const auto start = BenchClock::now();
  for (int i = 0; i < kPaints; ++i) {
    QPainter painter(&image);
    window.render(&painter);
  }
  return bench_support::seconds_since(start);
}

bool report(const char* what, double value, double limit, const char* unit) {
  const bool met = value <= limit;
  std::printf("%-62s %8.2f %s (limit %.1f %s) %s\n", what, value, unit, limit, unit, met ? "met" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  platform::TestAppearance appearance(platform::ColorScheme::dark);
  app::ReelkeepTheme::useAppearance(&appearance);

  auto window = page();
  window->show();
  QApplication::processEvents();
  // The two styles take turns, each run after a warm-up paint, so that a busy machine and the
  // caches favour neither; the best run of each counts.
  double ours = 1e9, fusion = 1e9;
  for (int run = 0; run < 5; ++run) {
    for (bool design : {true, false}) {
      if (design) {
        QApplication::setStyle(new app::ReelkeepStyle);
      } else {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
      }
      QApplication::processEvents();
      (void)window->grab();
      double& best = design ? ours : fusion;
      best = std::min(best, paintSeconds(*window));
    }
  }
  bool met = report("painting 200 components, our style against Fusion", ours / fusion, kLimit, "x");

  (void)app::ReelkeepFont::bundled();
  (void)app::ReelkeepTheme::ink();
  const uint64_t registrations = app::ReelkeepFont::registrations();
  const uint64_t pairs = app::ReelkeepTheme::pairsMade();
  for (int i = 0; i < 10'000; ++i) {
    (void)app::ReelkeepFont::display(12 + i % 30);
    (void)app::ReelkeepFont::ui(13, app::ReelkeepFont::Weight::medium);
    (void)app::ReelkeepFont::mono(10.5);
    (void)app::ReelkeepTheme::accent().resolve();
    (void)app::ReelkeepTheme::surface().resolve();
  }
  met &= report("fonts registered again over 10,000 requests",
                static_cast<double>(app::ReelkeepFont::registrations() - registrations), 0, "");
  met &= report("colour pairs built over 10,000 requests", static_cast<double>(app::ReelkeepTheme::pairsMade() - pairs),
                0, "");
  app::ReelkeepTheme::useAppearance(nullptr);
  return met ? 0 : 1;
}
