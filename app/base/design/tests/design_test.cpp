// The design system offscreen: colour pairs against the table, the display descriptor, the fonts'
// fallbacks, the style's button and checkbox looks, the components' behaviour.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <fstream>

#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/theme.h"
#include "platform/appearance.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace app_test {
namespace {
namespace design_cases {

using app::ButtonKind;
using app::ButtonState;
using app::ControlSize;
using app::ReelkeepFont;
using app::ReelkeepTheme;
using platform::ColorScheme;

// Injects an appearance for the test's span.
class Injected {
 public:
  // The theme gets a pointer to the member, which is built before this body runs and destroyed
  // after the destructor's body has withdrawn it. Withdrawing sets null and not the appearance
  // that was there before, so two of these must not be nested.
  explicit Injected(ColorScheme scheme) : appearance(scheme) { ReelkeepTheme::useAppearance(&appearance); }
  ~Injected() { ReelkeepTheme::useAppearance(nullptr); }
  platform::TestAppearance appearance;
};

// Alpha is set as a fraction because 0.10 as an 8-bit value would round to 26 of 255, about 0.102,
// and the comparisons below are exact.
QColor rgba(int r, int g, int b, double a = 1) {
  QColor c(r, g, b);
  c.setAlphaF(static_cast<float>(a));
  return c;
}

// Compares the stored dark and light values themselves, so no appearance is injected. A colour
// changed in the theme has to be changed here too.
TEST(Design, EveryColourHasTheTablesTwoValues) {
  struct Row {
    const char* name;
    const app::ThemeColour& colour;
    QColor dark, light;
  };
  const Row rows[] = {
      {"accent", ReelkeepTheme::accent(), rgba(255, 110, 98), rgba(218, 54, 40)},
      {"accentInk", ReelkeepTheme::accentInk(), rgba(17, 20, 22), rgba(255, 255, 255)},
      {"accentSoft", ReelkeepTheme::accentSoft(), rgba(255, 110, 98, 0.10), rgba(218, 54, 40, 0.08)},
      {"accentLine", ReelkeepTheme::accentLine(), rgba(255, 110, 98, 0.60), rgba(218, 54, 40, 0.55)},
      {"ok", ReelkeepTheme::ok(), rgba(131, 214, 158), rgba(44, 122, 76)},
      {"okSoft", ReelkeepTheme::okSoft(), rgba(28, 51, 38), rgba(225, 240, 230)},
      {"success", ReelkeepTheme::success(), rgba(131, 214, 158), rgba(44, 122, 76)},
      {"warning", ReelkeepTheme::warning(), rgba(237, 181, 97), rgba(138, 83, 16)},
      {"danger", ReelkeepTheme::danger(), rgba(255, 110, 98), rgba(218, 54, 40)},
      {"ink", ReelkeepTheme::ink(), rgba(238, 241, 236), rgba(21, 24, 26)},
      {"ink2", ReelkeepTheme::ink2(), rgba(183, 191, 186), rgba(70, 77, 82)},
      {"ink3", ReelkeepTheme::ink3(), rgba(127, 137, 139), rgba(122, 131, 136)},
      {"background", ReelkeepTheme::background(), rgba(17, 20, 22), rgba(244, 245, 241)},
      {"band", ReelkeepTheme::band(), rgba(24, 28, 31), rgba(233, 235, 229)},
      {"surface", ReelkeepTheme::surface(), rgba(27, 32, 35), rgba(255, 255, 255)},
      {"chip", ReelkeepTheme::chip(), rgba(255, 255, 255, 0.06), rgba(0, 0, 0, 0.04)},
      {"chipHover", ReelkeepTheme::chipHover(), rgba(255, 255, 255, 0.11), rgba(0, 0, 0, 0.08)},
      {"outline", ReelkeepTheme::outline(), rgba(43, 50, 54), rgba(213, 217, 210)},
      {"outlineStrong", ReelkeepTheme::outlineStrong(), rgba(58, 66, 71), rgba(195, 200, 192)},
  };
  // The trace adds the colour's name to a failure, which would otherwise show two colours and not
  // the row they came from.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.colour.dark, row.dark);
    EXPECT_EQ(row.colour.light, row.light);
  }
  // success and danger are members of their own, not the same object as ok and accent.
  EXPECT_NE(&ReelkeepTheme::success(), &ReelkeepTheme::ok());
  // The rows above give these pairs equal values, so just their addresses can tell them apart.
  EXPECT_NE(&ReelkeepTheme::danger(), &ReelkeepTheme::accent());
  // Asking again builds nothing.
  const uint64_t made = ReelkeepTheme::pairsMade();
  // Each colour has been asked for by now, so the count was taken after any first-time
  // construction, and a hundred more requests must leave it as it was.
  for (int i = 0; i < 100; ++i) (void)ReelkeepTheme::ink().resolve();
  EXPECT_EQ(ReelkeepTheme::pairsMade(), made);
}

TEST(Design, APairResolvesDarkOnlyWhenTheAppearanceAsksForDark) {
  // The dark value comes first and the light one second. The pair is made before an appearance is
  // injected, so it must look the appearance up at each resolve and not when it is built.
  const app::ThemeColour pair = ReelkeepTheme::pair(Qt::black, Qt::white);
  Injected injected(ColorScheme::dark);
  EXPECT_EQ(pair.resolve(), QColor(Qt::black));
  injected.appearance.set(ColorScheme::light);
  EXPECT_EQ(pair.resolve(), QColor(Qt::white));
  // No preference counts as light. This case goes through the conversion to QColor, which must
  // agree with resolve().
  injected.appearance.set(ColorScheme::noPreference);
  EXPECT_EQ(QColor(pair), QColor(Qt::white));
}

TEST(Design, TheDisplayDescriptorClampsOnlyTheOpticalSize) {
  struct Case {
    double size, opticalSize;
  };
  // The optical size is held between 12 and 96 while the point size passes unchanged: 8 gives
  // optical 12 at size 8, and 120 gives optical 96 at size 120.
  for (const Case& c : {Case{8, 12}, Case{10, 12}, Case{40, 40}, Case{120, 96}}) {
    const app::DisplayDescriptor d = ReelkeepFont::displayDescriptor(c.size);
    EXPECT_EQ(d, (app::DisplayDescriptor{"Bricolage Grotesque", 800, c.opticalSize, c.size})) << c.size;
  }
  EXPECT_EQ(ReelkeepFont::displayInstanceFamily(12), "Bricolage Grotesque 12");
  EXPECT_EQ(ReelkeepFont::displayInstanceFamily(34), "Bricolage Grotesque 34");
  // Sizes between two instances take a neighbour: 40 is 6 away from 34 and goes down to it, while
  // 80 is 16 from 96 and 46 from 34 and goes up.
  EXPECT_EQ(ReelkeepFont::displayInstanceFamily(40), "Bricolage Grotesque 34");
  EXPECT_EQ(ReelkeepFont::displayInstanceFamily(80), "Bricolage Grotesque 96");
}

TEST(Design, FontsFallBackToTheSystemsWithoutTheirFiles) {
  // Files that are no fonts, or empty, register nothing and fail nothing.
  test_support::ScratchDir dir;
  const auto bundle = dir.path() / "DovrinApp_DovrinApp.bundle";
  std::filesystem::create_directories(bundle);
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the fonts are registered. The next line leaves its file empty.
  std::ofstream(bundle / "BricolageGrotesque.ttf") << "not a font";
  std::ofstream(bundle / "InstrumentSans.ttf");
  const QSet<QString> found = ReelkeepFont::registerFonts(bundle);
  EXPECT_FALSE(found.contains(ReelkeepFont::displayFamily));
  EXPECT_FALSE(found.contains(ReelkeepFont::uiFamily));
  // Without a bundle the monospaced family can come from the system alone, so the expected answer
  // depends on the machine and is asked of the font database.
  EXPECT_EQ(ReelkeepFont::registerFonts(std::nullopt).contains(ReelkeepFont::monoFamily),
            QFontDatabase::families().contains(ReelkeepFont::monoFamily));

  // An empty set stands for a machine with none of the design's families. The choice is global and
  // lasts until the nullopt at the end of the test, so the checks between are EXPECT: a failed
  // ASSERT would return early and leave it to later tests.
  ReelkeepFont::useFamilies(QSet<QString>{});
  const QFont display = ReelkeepFont::display(120);
  EXPECT_EQ(display.pointSizeF(), 120);
  EXPECT_EQ(display.weight(), QFont::ExtraBold);
  const QFont ui = ReelkeepFont::ui(10.5, ReelkeepFont::Weight::semibold);
  EXPECT_EQ(ui.pointSizeF(), 10.5);
  EXPECT_EQ(ui.weight(), QFont::DemiBold);
  EXPECT_EQ(ui.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  // QFontInfo tells which font was really matched, where the QFont itself repeats what was
  // requested.
  EXPECT_TRUE(QFontInfo(ReelkeepFont::mono(12)).fixedPitch());

  ReelkeepFont::useFamilies(QSet<QString>{ReelkeepFont::uiFamily, ReelkeepFont::monoFamily});
  // family() gives the requested name, so this passes without the face being installed; the set
  // alone decides the request.
  EXPECT_EQ(ReelkeepFont::ui(13).family(), ReelkeepFont::uiFamily);
  EXPECT_EQ(ReelkeepFont::mono(13, ReelkeepFont::Weight::medium).weight(), QFont::Medium);
  ReelkeepFont::useFamilies(std::nullopt);
}

// The build's resource bundle carries the design's own faces (committed in app/base/design/fonts), so
// that display and interface texts are drawn in them and not in the desktop's fonts: the display
// face, each optical-size instance at weight 800 and the interface face's three weights.
TEST(Design, TheBuildsResourceBundleCarriesTheDisplayAndInterfaceFaces) {
  // Reads the bundle in the built application's folder, so the build must have filled it before
  // this test runs.
  const std::filesystem::path bundle =
      std::filesystem::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle";
  const QSet<QString> found = ReelkeepFont::registerFonts(bundle);
  EXPECT_TRUE(found.contains(ReelkeepFont::displayFamily));
  EXPECT_TRUE(found.contains(ReelkeepFont::uiFamily));
  for (const int size : ReelkeepFont::instanceSizes)
    EXPECT_TRUE(found.contains(ReelkeepFont::displayInstanceFamily(size))) << size;

  ReelkeepFont::useFamilies(found);
  // A face that failed to load would show here as the name of its substitute. Size 40 has no
  // instance of its own and is drawn with that of 34.
  EXPECT_EQ(QFontInfo(ReelkeepFont::display(27)).family(), ReelkeepFont::displayInstanceFamily(27));
  EXPECT_EQ(QFontInfo(ReelkeepFont::display(40)).family(), ReelkeepFont::displayInstanceFamily(34));
  for (const auto weight : {ReelkeepFont::Weight::regular, ReelkeepFont::Weight::medium, ReelkeepFont::Weight::semibold}) {
    const QFontInfo ui(ReelkeepFont::ui(12, weight));
    EXPECT_EQ(ui.family(), ReelkeepFont::uiFamily);
    EXPECT_EQ(ui.weight(), app::qtWeight(weight));
  }
  ReelkeepFont::useFamilies(std::nullopt);
}

TEST(Design, RequestsForFontsRegisterNothingAgain) {
  (void)ReelkeepFont::bundled();
  // The count is read after bundled() has been called, so a first registration is already in it.
  const uint64_t before = ReelkeepFont::registrations();
  // Runs through the sizes 15 to 34 fifty times, so neither new sizes nor repeated ones may
  // register a font.
  for (int i = 0; i < 1000; ++i) (void)ReelkeepFont::display(15 + i % 20);
  EXPECT_EQ(ReelkeepFont::registrations(), before);
}

TEST(Design, ButtonMetricsFollowTheControlSize) {
  // The values are font size, horizontal padding, vertical padding and corner. Large keeps
  // regular's font and corner and grows in padding alone, from 13 by 6 to 18 by 9.
  EXPECT_EQ(app::buttonMetrics(ControlSize::mini), (app::ButtonMetrics{10.5, 8, 3, 5}));
  EXPECT_EQ(app::buttonMetrics(ControlSize::small), (app::ButtonMetrics{12, 10, 4, 6}));
  EXPECT_EQ(app::buttonMetrics(ControlSize::regular), (app::ButtonMetrics{13, 13, 6, 8}));
  EXPECT_EQ(app::buttonMetrics(ControlSize::large), (app::ButtonMetrics{13, 18, 9, 8}));
  // The state's fields go by position: kind, destructive, enabled, hovered, pressed, size. Two
  // neighbouring flags swapped by mistake would still compile.
  EXPECT_EQ(app::buttonLook({ButtonKind::chip, false, true, false, false, ControlSize::mini}).font.pointSizeF(), 10.5);
}

TEST(Design, ButtonLooksByKindRoleHoverAndState) {
  Injected injected(ColorScheme::light);
  const QColor clear(Qt::transparent);
  auto look = [](ButtonKind kind, bool destructive, bool enabled, bool hovered) {
    return app::buttonLook({kind, destructive, enabled, hovered, false, ControlSize::regular});
  };
  // Hover needs an enabled button: a disabled ghost or chip keeps its resting colours.
  for (ButtonKind kind : {ButtonKind::ghost, ButtonKind::chip}) {
    const auto resting = look(kind, false, true, false);
    const auto disabledHovered = look(kind, false, false, true);
    EXPECT_EQ(disabledHovered.fill, resting.fill);
    EXPECT_EQ(disabledHovered.border, resting.border);
    EXPECT_EQ(disabledHovered.opacity, 0.4);
    // Shows that hover does change an enabled button; without it the equal colours above would
    // prove nothing about the disabled one.
    EXPECT_NE(look(kind, false, true, true).fill, resting.fill);
  }
  EXPECT_EQ(look(ButtonKind::ghost, false, true, false).fill, clear);
  // The light member is the expected value because the light scheme is injected at the top of the
  // test.
  EXPECT_EQ(look(ButtonKind::ghost, false, true, true).fill, ReelkeepTheme::surface().light);
  EXPECT_EQ(look(ButtonKind::ghost, false, true, true).border, ReelkeepTheme::ink().light);
  EXPECT_EQ(look(ButtonKind::chip, false, true, true).fill, ReelkeepTheme::chipHover().light);

  const auto primary = look(ButtonKind::primary, false, true, false);
  EXPECT_EQ(primary.fill, ReelkeepTheme::ink().light);
  EXPECT_EQ(primary.text, ReelkeepTheme::background().light);
  EXPECT_EQ(primary.border, clear);
  EXPECT_EQ(primary.font.weight(), QFont::DemiBold);
  const auto destructivePrimary = look(ButtonKind::primary, true, true, false);
  // For a primary button the destructive role changes the fill, and the text turns to accentInk to
  // stand out on it. Ghost and chip, below, change their text alone.
  EXPECT_EQ(destructivePrimary.fill, ReelkeepTheme::danger().light);
  EXPECT_EQ(destructivePrimary.text, ReelkeepTheme::accentInk().light);
  for (ButtonKind kind : {ButtonKind::ghost, ButtonKind::chip}) {
    const auto destructive = look(kind, true, true, false);
    EXPECT_EQ(destructive.text, ReelkeepTheme::danger().light);
    EXPECT_EQ(destructive.fill, look(kind, false, true, false).fill);
    EXPECT_EQ(destructive.border, look(kind, false, true, false).border);
  }
  EXPECT_EQ(look(ButtonKind::chip, false, true, false).font.weight(), QFont::Medium);

  // Pressed lowers the brightness by 0.08.
  const auto pressed = app::buttonLook({ButtonKind::primary, false, true, false, true, ControlSize::regular});
  // The light ink's red is 21 of 255, about 0.082, so some 0.002 is left after lowering. The
  // tolerance covers the rounding in QColor's stored channels.
  EXPECT_NEAR(pressed.fill.redF(), ReelkeepTheme::ink().light.redF() - 0.08, 1e-3);
  // 10 of 255 is about 0.039, less than the 0.08 taken off, so the channels stop at zero and do
  // not go negative.
  EXPECT_EQ(app::lowered(QColor(10, 10, 10), 0.08), QColor(0, 0, 0));

  // The same lambda now gives the dark value, so a look is resolved when it is asked for and must
  // not be kept across a change of appearance.
  injected.appearance.set(ColorScheme::dark);
  EXPECT_EQ(look(ButtonKind::primary, false, true, false).fill, ReelkeepTheme::ink().dark);
}

TEST(Design, LinkLooks) {
  Injected injected(ColorScheme::dark);
  auto link = [](bool enabled, bool hovered, bool pressed) {
    return app::buttonLook({ButtonKind::link, false, enabled, hovered, pressed, ControlSize::regular});
  };
  EXPECT_EQ(link(true, false, false).opacity, 1.0);
  EXPECT_EQ(link(true, false, false).text, ReelkeepTheme::ink2().dark);
  EXPECT_FALSE(link(true, false, false).underline);
  // Pressing a link fades it to 0.7, where a pressed primary button gets a darker fill. Disabled
  // is fainter still, at 0.4.
  EXPECT_EQ(link(true, true, true).opacity, 0.7);
  EXPECT_EQ(link(false, false, false).opacity, 0.4);
  EXPECT_TRUE(link(true, true, false).underline);
  EXPECT_EQ(link(true, true, false).text, ReelkeepTheme::ink().dark);
}

TEST(Design, CheckboxLooks) {
  Injected injected(ColorScheme::light);
  const app::CheckboxLook on = app::checkboxLook(true, true);
  EXPECT_EQ(on.fill, ReelkeepTheme::accent().light);
  EXPECT_EQ(on.border, ReelkeepTheme::accent().light);
  EXPECT_TRUE(on.tick);
  const app::CheckboxLook off = app::checkboxLook(false, false);
  // The alpha alone is compared, since a fill with alpha 0 paints nothing whatever its colour.
  EXPECT_EQ(off.fill.alpha(), 0);
  EXPECT_EQ(off.border, ReelkeepTheme::outlineStrong().light);
  EXPECT_FALSE(off.tick);
  EXPECT_EQ(off.opacity, 0.4);
}

// A screen reader may ask for a check box before it was ever shown (a window's children are
// read when the window appears): it gets the checkbox's one interface then as later, and the
// interface goes with the box. A second interface made at the box's first showing stayed behind
// in the accessibility cache, and a later question about the page crashed the application.
TEST(Design, ACheckBoxAskedForBeforeItIsShownHasItsOneInterface) {
  Injected injected(ColorScheme::light);
  QWidget content;
  app::reelkeepWindow(content);
  auto* layout = new QVBoxLayout(&content);
  auto* box = new QCheckBox(QStringLiteral("Box"), &content);
  layout->addWidget(box);
  QAccessibleInterface* early = QAccessible::queryAccessibleInterface(box);
  ASSERT_NE(early, nullptr);
  // The id is noted while the interface lives. After the box is deleted the pointers may not be
  // used, but the id can still be looked up.
  const QAccessible::Id id = QAccessible::uniqueId(early);
  EXPECT_EQ(early->text(QAccessible::Value), "0") << "the checkbox's own interface, from the first question";
  content.show();
  content.ensurePolished();
  // Lets the events posted by the showing and polishing run, so that anything they change about
  // the interface has happened before the second question.
  QCoreApplication::processEvents();
  QAccessibleInterface* later = QAccessible::queryAccessibleInterface(box);
  EXPECT_EQ(later, early);
  EXPECT_EQ(QAccessible::uniqueId(later), id);
  // Deleting the box also takes it out of its layout and parent, so the window does not delete it
  // again.
  delete box;
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the box's interface outlived the box";
}

// A screen reader counts a scroll area's children and asks for them one by one; when the page
// grows shorter between the two, the vertical scroll bar goes and the area has a child fewer. The
// question for the child it no longer has gets nothing: Qt's own interface read past its list
// there, and the application crashed whenever a page it had read changed.
TEST(Design, AScrollAreaAskedForAChildItNoLongerHasGivesNothing) {
  Injected injected(ColorScheme::light);
  class Page : public QScrollArea {};  // the application's pages are scroll areas of their own classes
  // Both kinds of area go through the same steps, and the unique_ptr frees each at the end of its
  // turn. The content set below belongs to the area and goes with it.
  for (QAbstractScrollArea* area : std::initializer_list<QAbstractScrollArea*>{new QScrollArea, new Page}) {
    std::unique_ptr<QAbstractScrollArea> owned(area);
    app::reelkeepWindow(*area);
    auto* scroll = static_cast<QScrollArea*>(area);
    auto* content = new QWidget;
    // 1000 high in an area of 200 forces the vertical scroll bar, which is the extra child this
    // test needs.
    content->setFixedSize(100, 1000);
    scroll->setWidget(content);
    area->resize(200, 200);
    area->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(area);
    ASSERT_NE(iface, nullptr);
    // Counted while the bar is visible, as a screen reader would have done before the page
    // changed.
    const int counted = iface->childCount();
    ASSERT_GE(counted, 1);
    for (int k = 0; k < counted; ++k) EXPECT_NE(iface->child(k), nullptr) << k;
    // 50 high fits in the area, so the bar is hidden once the events have run. The same interface
    // is then asked with the old count.
    content->setFixedSize(100, 50);
    QCoreApplication::processEvents();
    ASSERT_FALSE(area->verticalScrollBar()->isVisible());
    // Goes past the old count on purpose: with 3 children counted it asks for 0 to 5.
    for (int k = 0; k <= counted + 2; ++k) {
      QAccessibleInterface* child = iface->child(k);
      // The count is read again at each step because the area has fewer children now than when it
      // was counted.
      if (k >= iface->childCount()) {
        EXPECT_EQ(child, nullptr) << k;
      }
      if (child != nullptr) {
        EXPECT_TRUE(child->isValid());
      }
    }
  }
  QListView list;  // an item view keeps Qt's own table interface
  EXPECT_NE(QAccessible::queryAccessibleInterface(&list)->tableInterface(), nullptr);
}

TEST(Design, TheWindowSetsDefaultsAndAWidgetsOwnSettingWins) {
  Injected injected(ColorScheme::dark);
  QWidget content;
  auto* layout = new QVBoxLayout(&content);
  auto* plain = new QPushButton(QStringLiteral("Plain"), &content);
  auto* own = new QLabel(QStringLiteral("Own"), &content);
  QFont ownFont = own->font();
  // A size set on the label itself is marked as its own in the font, so the window's default,
  // applied afterwards, does not replace it.
  ownFont.setPointSizeF(21);
  own->setFont(ownFont);
  auto* box = new QCheckBox(QStringLiteral("Box"), &content);
  layout->addWidget(plain);
  layout->addWidget(own);
  layout->addWidget(box);
  // Called after the children exist, so the defaults must also reach widgets that are already
  // there.
  app::reelkeepWindow(content);
  EXPECT_EQ(content.font().pointSizeF(), 13);
  EXPECT_EQ(plain->font().pointSizeF(), 13);
  EXPECT_EQ(own->font().pointSizeF(), 21);
  EXPECT_EQ(content.palette().color(QPalette::Window), ReelkeepTheme::background().dark);
  EXPECT_EQ(content.palette().color(QPalette::Highlight), ReelkeepTheme::ok().dark);
  EXPECT_EQ(app::buttonKind(*plain), ButtonKind::chip);
  EXPECT_NE(dynamic_cast<app::ReelkeepStyle*>(plain->style()), nullptr);
  // A chip of the regular size: text plus 13 by 6 of padding.
  const QFontMetrics metrics(ReelkeepFont::ui(13, ReelkeepFont::Weight::medium));
  // The padding counts on both sides: 2 times 13 is 26 in width and 2 times 6 is 12 in height. The
  // font is measured at medium weight, the chip's own, since another weight could give another
  // width.
  EXPECT_EQ(plain->sizeHint(), QSize(metrics.horizontalAdvance("Plain") + 26, metrics.height() + 12));

  // The checkbox: the toggle role, "1" or "0", toggled by its action.
  content.ensurePolished();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
  EXPECT_EQ(accessible->text(QAccessible::Value), "0");
  // Toggles through the accessibility interface, as a screen reader would, and the box itself must
  // follow.
  accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(accessible->text(QAccessible::Value), "1");
  EXPECT_TRUE(accessible->state().checked);

  // An appearance change resolves the palette again.
  injected.appearance.set(ColorScheme::light);
  // Runs pending events first, so that an update of the palette that was queued by the change has
  // been applied.
  QCoreApplication::processEvents();
  EXPECT_EQ(content.palette().color(QPalette::Window), ReelkeepTheme::background().light);
}

TEST(Design, GroupBoxesAreCardsWithTheirPadding) {
  QWidget content;
  app::reelkeepWindow(content);
  auto* layout = new QVBoxLayout(&content);
  auto* group = new QGroupBox(QStringLiteral("Kaart"), &content);
  auto* inside = new QVBoxLayout(group);
  auto* label = new QLabel(QStringLiteral("inhoud"), group);
  inside->addWidget(label);
  layout->addWidget(group);
  content.resize(400, 300);
  // Shown before measuring, so that the style has polished the group box and the layout has been
  // carried out.
  content.show();
  QCoreApplication::processEvents();
  const int title = QFontMetrics(ReelkeepFont::display(15)).height();
  EXPECT_EQ(group->contentsRect().left(), 20);
  // From the top come 20 of padding, the height of the title in the display font at 15 points, and
  // 14 between title and content.
  EXPECT_EQ(group->contentsRect().top(), 20 + title + 14);

  QWidget card;
  // A widget never made a card counts as not selected. Calling reelkeepCard again on the same
  // widget replaces the earlier choice.
  EXPECT_FALSE(app::isSelectedCard(card));
  app::reelkeepCard(card, true);
  EXPECT_TRUE(app::isSelectedCard(card));
  app::reelkeepCard(card, false);
  EXPECT_FALSE(app::isSelectedCard(card));
}

TEST(Design, TheDiagnosticOpensAndCopiesExactlyItsDetail) {
  // The line break, the double space and the colons show that the text is neither trimmed nor
  // reformatted on its way to the label and the clipboard.
  const QString detail = QStringLiteral("dovrin scan: reading sector 0x1a0: short read\n  errno 5");
  app::ReelkeepDiagnostic diagnostic(detail);
  // isVisible is false for a child of a hidden window, so without this the check after the click
  // could not succeed.
  diagnostic.show();
  auto* body = diagnostic.findChild<QWidget*>("diagnostic-body");
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(diagnostic.isOpen());
  EXPECT_FALSE(body->isVisible());
  // The parts are found by object name, here and below, so a renamed part breaks these tests
  // though the widget still works.
  QTest::mouseClick(diagnostic.findChild<QWidget*>("diagnostic-toggle"), Qt::LeftButton);
  EXPECT_TRUE(diagnostic.isOpen());
  EXPECT_TRUE(body->isVisible());
  auto* text = diagnostic.findChild<QLabel*>("diagnostic-detail");
  EXPECT_EQ(text->text(), detail);
  EXPECT_TRUE(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
  EXPECT_TRUE(QFontInfo(text->font()).fixedPitch());
  auto* copy = diagnostic.findChild<QPushButton*>("diagnostic-copy");
  EXPECT_EQ(app::controlSize(*copy), ControlSize::small);
  // Puts another text on the clipboard first, so that the last check cannot pass on something left
  // there earlier.
  QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
  copy->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), detail);
}

TEST(Design, ThePageHeaderStartsWithItsTitleWithoutAnEyebrow) {
  app::ReelkeepPageHeader without(std::nullopt, QStringLiteral("Titel"), QStringLiteral("Onder"));
  // Without an eyebrow no widget is made for it, not even a hidden one, and the title moves up to
  // the first place in the layout.
  EXPECT_EQ(without.findChild<QWidget*>("page-header-eyebrow"), nullptr);
  EXPECT_EQ(without.layout()->itemAt(0)->widget()->objectName(), "page-header-title");
  app::ReelkeepPageHeader with(QStringLiteral("Stap 1"), QStringLiteral("Titel"), QStringLiteral("Onder"));
  EXPECT_EQ(with.layout()->itemAt(0)->widget()->objectName(), "page-header-eyebrow");
  EXPECT_EQ(with.findChild<QLabel*>("page-header-title")->font().pointSizeF(), 34);

  // The compact wordmark shrinks only its text.
  app::ReelkeepWordmark compact(true), full(false);
  EXPECT_EQ(compact.findChild<QLabel*>("wordmark-name")->font().pointSizeF(), 21);
  EXPECT_EQ(full.findChild<QLabel*>("wordmark-name")->font().pointSizeF(), 27);
  // The mark is 42 square in both forms, while the name goes from 27 points to 21 in the compact
  // one.
  EXPECT_EQ(compact.findChild<QWidget*>("wordmark-mark")->size(), QSize(42, 42));
  EXPECT_EQ(full.findChild<QWidget*>("wordmark-mark")->size(), QSize(42, 42));
}

}  // namespace design_cases
}  // namespace
}  // namespace app_test
