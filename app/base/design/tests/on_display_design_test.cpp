// Every component in a real window on the virtual display, in dark and in light, driven by QTest;
// the screenshots design-dark.png, design-light.png and design-fallback.png are kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>

#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/theme.h"
#include "platform/appearance.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace on_display_design_cases {

using app::ButtonKind;
using app::ControlSize;
using platform::ColorScheme;

// The diagnostic in the gallery shows this text and showAndDrive expects the clipboard to hold
// exactly the same after copying, so both read one constant.
const QString kDetail = QStringLiteral("dovrin scan-device: reading sector 0x1a0 of /dev/sdb: short read (got 0 of 512 bytes)");

// The gallery of every component.
std::unique_ptr<QWidget> gallery() {
  // Each widget made below gets the window or one of its children as parent, so the raw pointers
  // need no delete: destroying the returned window frees the whole tree. Pointers that tests get
  // from findChild are valid only while that window lives.
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(QStringLiteral("Reelkeep design"));
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(16);

  auto* top = new QHBoxLayout;
  top->addWidget(new app::ReelkeepWordmark(false, window.get()));
  top->addSpacing(24);
  top->addWidget(new app::ReelkeepWordmark(true, window.get()));
  top->addStretch(1);
  top->addWidget(new app::ReelkeepMark(64, window.get()));
  layout->addLayout(top);
  layout->addWidget(new app::ReelkeepPageHeader(QStringLiteral("Stap 2 van 4"), QStringLiteral("Kies de bronschijf"),
                                                QStringLiteral("Reelkeep leest alleen; er wordt niets naar de kaart geschreven."),
                                                window.get()));

  auto* cards = new QHBoxLayout;
  // One plain and one selected card. Only their object names tell them apart later; the flip test
  // looks up "card-selected".
  for (bool selected : {false, true}) {
    auto* card = new QWidget(window.get());
    card->setObjectName(selected ? QStringLiteral("card-selected") : QStringLiteral("card"));
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(16, 12, 16, 12);
    inside->addWidget(new app::ReelkeepEyebrow(selected ? QStringLiteral("gekozen") : QStringLiteral("kaart"), card));
    inside->addWidget(new QLabel(QStringLiteral("SanDisk Extreme 256 GB"), card));
    app::reelkeepCard(*card, selected);
    cards->addWidget(card);
  }
  auto* group = new QGroupBox(QStringLiteral("Groepskaart"), window.get());
  auto* groupLayout = new QVBoxLayout(group);
  auto* on = new QCheckBox(QStringLiteral("Alleen lezen"), group);
  on->setObjectName(QStringLiteral("checkbox-on"));
  on->setChecked(true);
  // Left unchecked on purpose: showAndDrive expects the first click to check it and the second to
  // clear it.
  auto* off = new QCheckBox(QStringLiteral("Voorbeelden maken"), group);
  off->setObjectName(QStringLiteral("checkbox-off"));
  groupLayout->addWidget(on);
  groupLayout->addWidget(off);
  cards->addWidget(group);
  layout->addLayout(cards);

  auto* buttons = new QGridLayout;
  const ButtonKind kinds[] = {ButtonKind::primary, ButtonKind::ghost, ButtonKind::chip};
  const ControlSize sizes[] = {ControlSize::mini, ControlSize::small, ControlSize::regular, ControlSize::large};
  const char* kindNames[] = {"primary", "ghost", "chip"};
  const char* sizeNames[] = {"mini", "small", "regular", "large"};
  // Kinds are rows and sizes are columns, and each name array must keep the order of its enum
  // array. For example k = 1, s = 2 puts "button-ghost-regular" in row 1, column 2, the button
  // showAndDrive hovers.
  for (int k = 0; k < 3; ++k) {
    for (int s = 0; s < 4; ++s) {
      auto* button = new QPushButton(QStringLiteral("%1 %2").arg(kindNames[k], sizeNames[s]), window.get());
      button->setObjectName(QStringLiteral("button-%1-%2").arg(kindNames[k], sizeNames[s]));
      if (kinds[k] != ButtonKind::chip) app::setButtonKind(*button, kinds[k]);  // chip by default
      app::setControlSize(*button, sizes[s]);
      buttons->addWidget(button, k, s, Qt::AlignLeft);
    }
  }
  auto* destructive = new QPushButton(QStringLiteral("Verwijderen"), window.get());
  destructive->setObjectName(QStringLiteral("button-destructive"));
  app::setButtonKind(*destructive, ButtonKind::primary);
  app::setDestructive(*destructive, true);
  auto* disabled = new QPushButton(QStringLiteral("Uitgeschakeld"), window.get());
  disabled->setObjectName(QStringLiteral("button-disabled"));
  app::setButtonKind(*disabled, ButtonKind::ghost);
  disabled->setEnabled(false);
  auto* link = new QPushButton(QStringLiteral("Meer over alleen-lezen"), window.get());
  link->setObjectName(QStringLiteral("link"));
  app::setButtonKind(*link, ButtonKind::link);
  // Row 3 is the first one free, as the loop above fills rows 0 to 2.
  buttons->addWidget(destructive, 3, 0, Qt::AlignLeft);
  buttons->addWidget(disabled, 3, 1, Qt::AlignLeft);
  buttons->addWidget(link, 3, 2, Qt::AlignLeft);
  layout->addLayout(buttons);

  auto* diagnostic = new app::ReelkeepDiagnostic(kDetail, window.get());
  diagnostic->setObjectName(QStringLiteral("diagnostic"));
  layout->addWidget(diagnostic);
  layout->addStretch(1);
  app::reelkeepWindow(*window);
  window->resize(900, 820);
  return window;
}

// Paints the widget afresh into an image rather than reading the screen, so a state set just
// before the call already shows. The point counts image pixels, which match widget coordinates
// only at a device pixel ratio of 1.
QColor pixelAt(QWidget& widget, QPoint point) { return widget.grab().toImage().pixelColor(point); }

// Returns void because a gtest ASSERT needs that; a failed one leaves this helper, not the calling
// test.
void showAndDrive(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Open the technical detail and copy it.
  auto* diagnostic = window.findChild<QWidget*>("diagnostic");
  QTest::mouseClick(diagnostic->findChild<QWidget*>("diagnostic-toggle"), Qt::LeftButton);
  // Other text goes in first, so the comparison passes only if the button really copied. Without
  // it, the light pass could succeed on what the dark pass left in the clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
  QTest::mouseClick(diagnostic->findChild<QWidget*>("diagnostic-copy"), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kDetail);
  // Toggle a checkbox twice: it ends as it began.
  auto* off = window.findChild<QCheckBox*>("checkbox-off");
  // The first click lands near the left edge and the second near the right one, so both ends of
  // the widget must react.
  QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(4, off->height() / 2));
  EXPECT_TRUE(off->isChecked());
  QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(off->width() - 4, off->height() / 2));
  EXPECT_FALSE(off->isChecked());
  // Hover a ghost button.
  auto* ghost = window.findChild<QPushButton*>("button-ghost-regular");
  // The hover comes last because any later pointer movement would take it off this button, and the
  // dark and light test still needs it there.
  QTest::mouseMove(ghost, ghost->rect().center());
  // Runs the event loop so the enter event and repaint arrive before the caller looks.
  QTest::qWait(50);
}

// gtest builds a new fixture for each test, so every test starts with the light appearance
// whatever the one before it set.
class OnDisplayDesign : public ::testing::Test {
 protected:
  void SetUp() override { app::ReelkeepTheme::useAppearance(&appearance_); }
  void TearDown() override {
    // The theme was given a pointer to a member of this fixture, so it must be dropped before the
    // fixture is destroyed.
    app::ReelkeepTheme::useAppearance(nullptr);
    // Undoes the empty family set of the fallback test, which would otherwise carry over into
    // later tests.
    app::ReelkeepFont::useFamilies(std::nullopt);
  }
  platform::TestAppearance appearance_{ColorScheme::light};
};

TEST_F(OnDisplayDesign, EveryComponentInDarkAndLight) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
    const bool dark = scheme == ColorScheme::dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    // Set before the gallery is built, so the components start in this scheme; changing it under
    // an open window is the next test's subject.
    appearance_.set(scheme);
    auto window = gallery();
    showAndDrive(*window);
    auto* ghost = window->findChild<QPushButton*>("button-ghost-regular");
    EXPECT_TRUE(ghost->underMouse());
    // The hovered ghost is filled with surface; the resting one shows the window's background.
    const QColor surface = dark ? app::ReelkeepTheme::surface().dark : app::ReelkeepTheme::surface().light;
    EXPECT_EQ(pixelAt(*ghost, QPoint(4, ghost->height() / 2)), surface);
    auto* resting = window->findChild<QPushButton*>("button-ghost-large");
    const QColor background = dark ? app::ReelkeepTheme::background().dark : app::ReelkeepTheme::background().light;
    // The pointer rests on the regular ghost, so this large one is not hovered.
    EXPECT_EQ(pixelAt(*resting, QPoint(4, resting->height() / 2)), background);
    // The checked box is filled with accent.
    auto* on = window->findChild<QCheckBox*>("checkbox-on");
    const QColor accent = dark ? app::ReelkeepTheme::accent().dark : app::ReelkeepTheme::accent().light;
    const QImage image = on->grab().toImage();
    // With a height of 20 this reads pixel (3, 5), near the left edge and above the middle.
    EXPECT_EQ(image.pixelColor(3, on->height() / 2 - 5), accent);
    // Pressing a primary button darkens it.
    auto* primary = window->findChild<QPushButton*>("button-primary-large");
    const QColor before = pixelAt(*primary, QPoint(5, primary->height() / 2));
    // setDown changes the look without emitting clicked, and it is undone below so the screenshot
    // shows the button at rest.
    primary->setDown(true);
    const QColor pressed = pixelAt(*primary, QPoint(5, primary->height() / 2));
    primary->setDown(false);
    EXPECT_LT(pressed.lightnessF(), before.lightnessF());

    const auto shot = saveScreenshot(*window, dark ? QStringLiteral("design-dark") : QStringLiteral("design-light"));
    ASSERT_FALSE(shot.empty());
    // A size floor, so a nearly empty image does not pass as a screenshot.
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
  }
}

TEST_F(OnDisplayDesign, FlippingTheAppearanceRepaintsWithTheOtherValues) {
  auto window = gallery();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // At a height of 820 this is (3, 817), inside the layout's 24 pixel margin, where no component
  // covers the window's background.
  const QPoint corner(3, window->height() - 3);
  EXPECT_EQ(pixelAt(*window, corner), app::ReelkeepTheme::background().light);
  auto* card = window->findChild<QWidget*>("card-selected");
  // Three pixels down lies within the card's top margin of 12, so this is the card's own fill and
  // not a label.
  const QColor lightCard = pixelAt(*card, QPoint(card->width() / 2, 3));
  appearance_.set(ColorScheme::dark);
  // Lets the event loop deliver the change before the pixels are read.
  QTest::qWait(20);
  EXPECT_EQ(pixelAt(*window, corner), app::ReelkeepTheme::background().dark);
  EXPECT_NE(pixelAt(*card, QPoint(card->width() / 2, 3)), lightCard);
  // Coming from dark, no preference must visibly switch back to the light values.
  appearance_.set(ColorScheme::noPreference);
  QTest::qWait(20);
  EXPECT_EQ(pixelAt(*window, corner), app::ReelkeepTheme::background().light);
}

TEST_F(OnDisplayDesign, WithoutTheResourceBundleEverythingDrawsInSystemFonts) {
  // An empty set, unlike nullopt, says that no family is available. It is set before the gallery
  // is built so the components are created under it.
  app::ReelkeepFont::useFamilies(QSet<QString>{});
  auto window = gallery();
  showAndDrive(*window);
  auto* title = window->findChild<QLabel*>("page-header-title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->font().weight(), QFont::ExtraBold);
  EXPECT_TRUE(drawsEveryGlyph(*title, title->text()));
  const auto shot = saveScreenshot(*window, QStringLiteral("design-fallback"));
  ASSERT_FALSE(shot.empty());
}

}  // namespace on_display_design_cases
}  // namespace
}  // namespace app_test
