#include "app/views/previews/preview_gallery.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/work/jobs/physical_scans.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/base/playback/multimedia_playback.h"
#include "app/records/previews/preview_cache.h"
#include "app/work/previews/preview_movie.h"
#include "app/views/previews/preview_status_label.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/work/previews/preview_statuses.h"
#include "support/picture_fixtures.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace preview_gallery_cases {

namespace fs = std::filesystem;
using Phase = app::SimplePreviewStatus::Phase;
using Content = app::SimplePreviewGallery::Content;
// Pictures, status, movie and the inspected id are all stored under this one number; the sheet is
// opened for it too, so they must agree.
constexpr int kGroup = 7;

std::vector<QImage> panPictures(int count) {
  std::vector<QImage> out;
  // There are 12 different frames; a count above that starts again at the first, so picture 12
  // equals picture 0.
  for (int i = 0; i < count; ++i) out.push_back(panFrame(i % 12));
  return out;
}

// A chosen disk with a completed scan, the group's pictures and status as a case gives them, a
// render that only records what was queued, and the sheet made on demand (motion as given).
struct GalleryFixture {
  GalleryFixture() {
    t.helperVerified();
    t.diskReady();
    app::upsertPhysicalScan(model(), scanStatus(helperId(1), "completed", 8));
    app::SimplePreviewQueueParts parts;
    parts.render = [this](app::AppModel&, int group, bool) -> app::Task<void> {
      queued.push_back(group);
      co_return;
    };
    parts.prepareMovie = [](app::AppModel&, int) -> app::Task<void> { co_return; };
    parts.loadCachedPreview = [](app::AppModel&, int) -> app::Task<void> { co_return; };
    app::installSimplePreviewQueueParts(model(), std::move(parts));
    model().setSimpleInspectGroupId(kGroup);
    // Players are real ones by default, so the movie cases go through actual decoding. A case may
    // replace this before open().
    model().operations().moviePlayback = app::makeMultimediaPlayback;
  }
  ~GalleryFixture() {
    // The sheet goes first, while the model it refers to still exists. Work already started is
    // then waited for, so that it does not reach a model that is being destroyed.
    sheet.reset();
    HelperJobsFixture::waitFor([] { return app::task_detail::workSettled(); });
  }

  app::AppModel& model() { return *t.f.model; }
  // Sets the status of the group under test. The default of 9 expected samples is the second
  // number in the count text, as in 4 van 9.
  void status(Phase phase, std::optional<QString> detail = std::nullopt, int expected = 9,
              std::optional<QString> technical = std::nullopt) {
    app::simpleSetPreviewStatus(model(), kGroup, phase, std::nullopt, expected, detail, technical, std::nullopt);
  }
  void pictures(std::vector<QImage> all) { app::simpleStorePreviews(model(), std::move(all), kGroup); }
  // A real preview movie of three pictures (as the movie preparation writes it).
  void movie() {
    const auto made = app::PreviewMovie::create(panPictures(3), t.f.scratch.path() / "movies",
                                                app::PreviewCache::key("gallery"),
                                                QStringLiteral("STEEKPROEVEN · GEEN DOORLOPENDE VIDEO"),
                                                app::CancellationToken());
    // A failed assertion leaves just this function: the test itself goes on without a movie, and
    // its later checks fail as well.
    ASSERT_TRUE(made.ok());
    model().setSimplePreviewMovies({{kGroup, QUrl::fromLocalFile(QString::fromStdString(made.value().string()))}});
  }
  void brokenMovie() {
    const fs::path file = t.f.scratch.path() / "broken.mov";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the model learns of the file.
    std::ofstream(file) << "these bytes are no movie at all";
    model().setSimplePreviewMovies({{kGroup, QUrl::fromLocalFile(QString::fromStdString(file.string()))}});
  }
  app::SimplePreviewGallery& open() {
    // The motion setting is passed as a function that reads the field, so it is looked up when the
    // sheet calls it and not copied here.
    sheet = std::make_unique<app::SimplePreviewGallery>(model(), kGroup, [this] { return reduceMotion; }, nullptr);
    // The sheet may still be looking in the cache just after construction; checks made before that
    // ends could see a passing state.
    EXPECT_TRUE(HelperJobsFixture::waitFor([&] { return !sheet->loadingCache(); }));
    return *sheet;
  }
  // Shown and active, so that its keys reach it.
  void activate() {
    sheet->show();
    sheet->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  }

  // Declared before the sheet, so it is destroyed after it; it owns the model that the sheet
  // refers to.
  HelperJobsFixture t;
  std::vector<int> queued;
  bool reduceMotion = false;
  std::unique_ptr<app::SimplePreviewGallery> sheet;
};

TEST(PreviewStatusLabel, NamesEveryPhaseWithItsSymbolAndColour) {
  struct Row {
    Phase phase;
    const char* text;
    const char* symbol;
    bool warns;
  };
  // One row for each of the eleven phases. Both phases of stopping share a symbol, and the three
  // warning rows are those that warns() accepts.
  const Row rows[] = {
      {Phase::queued, "In wachtrij", "clock", false},
      {Phase::catalog, "Catalogus voorbereiden", "list.bullet.rectangle", false},
      {Phase::verifying, "Schijf controleren", "checkmark.shield", false},
      {Phase::reading, "Voorbeeldframes lezen", "externaldrive", false},
      {Phase::decoding, "Decoderen", "film", false},
      {Phase::available, "Voorbeeld beschikbaar", "photo", false},
      {Phase::partial, "Gedeeltelijk beschikbaar", "photo.badge.exclamationmark", true},
      {Phase::failed, "Voorbeeld mislukt", "exclamationmark.circle", true},
      {Phase::cancelled, "Voorbeeld geannuleerd", "stop.circle", false},
      {Phase::cancelling, "Voorbeeld stoppen…", "stop.circle", false},
      {Phase::sourceChanged, "Schijfcontrole mislukt", "externaldrive.badge.exclamationmark", true},
  };
  app::SimplePreviewStatus status;
  // One label is reused for all rows, so this also covers the change from one phase to the next,
  // not just the first drawing.
  app::PreviewStatusLabel label(status);
  EXPECT_EQ(label.objectName(), "preview-status");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    status.phase = row.phase;
    label.setStatus(status);
    EXPECT_EQ(label.text(), QString::fromUtf8(row.text));
    EXPECT_EQ(app::PreviewStatusLabel::icon(row.phase), row.symbol);
    // A symbol name that is spelled the same in code and table could still be absent from the
    // symbol set; that would give an empty icon.
    EXPECT_FALSE(app::reelkeepSymbol(QString::fromUtf8(row.symbol)).isNull());
    EXPECT_EQ(label.colour(), row.warns ? app::ReelkeepTheme::warning().resolve() : app::ReelkeepTheme::ink2().resolve());
  }
}

// Each case gives the model one state and names what must fill the picture area. A movie that can
// play goes before pictures, and pictures are shown even without a status. With neither, a running
// phase shows loading, and the rest falls to the placeholder with the status detail or a standard
// line.
TEST(SimplePreviewGallery, ThePictureAreaShowsTheFirstRuleThatHolds) {
  struct Case {
    const char* name;
    std::function<void(GalleryFixture&)> given;
    Content content;
    QString placeholder;  // when the placeholder shows
    QString footer;       // the retry detail under the footer texts
  };
  const QString none = QString::fromUtf8("Geen voorbeeld beschikbaar.");
  // The footer repeats the detail for the cancelled case, but not while stopping or when the
  // preview is available. That is why placeholder and footer are separate columns.
  const std::vector<Case> cases = {
      {"pictures and a movie", [](GalleryFixture& g) { g.pictures(panPictures(3)); g.movie(); g.status(Phase::available); },
       Content::movie, {}, {}},
      {"pictures only", [](GalleryFixture& g) { g.pictures(panPictures(2)); }, Content::picture, {}, {}},
      {"a picture of one pixel", [](GalleryFixture& g) { g.pictures({QImage(1, 1, QImage::Format_RGB32)}); },
       Content::picture, {}, {}},
      {"queued, no pictures yet", [](GalleryFixture& g) { g.status(Phase::queued); }, Content::loading, {}, {}},
      {"being stopped", [](GalleryFixture& g) { g.status(Phase::cancelling, QString("Stop.")); }, Content::loading, {},
       {}},
      {"no status", [](GalleryFixture&) {}, Content::placeholder, none, {}},
      {"cancelled with a detail", [](GalleryFixture& g) { g.status(Phase::cancelled, QString("Voorbeeld geannuleerd.")); },
       Content::placeholder, QString("Voorbeeld geannuleerd."), QString("Voorbeeld geannuleerd.")},
      {"failed without detail", [](GalleryFixture& g) { g.status(Phase::failed); }, Content::placeholder, none, {}},
      {"available, detail not retryable", [](GalleryFixture& g) { g.status(Phase::available, QString("Klaar.")); },
       Content::placeholder, QString("Klaar."), {}},
      {"a movie that does not decode", [](GalleryFixture& g) { g.pictures(panPictures(2)); g.brokenMovie(); },
       Content::picture, {}, {}},
      {"a movie but no player to be had",
       [](GalleryFixture& g) {
         g.pictures(panPictures(2));
         g.movie();
         // Set after the fixture's own playback and before open(), so the sheet asks this one and
         // gets a null player even though the movie file is good.
         g.model().operations().moviePlayback = [] { return std::unique_ptr<app::MoviePlayback>(); };
       },
       Content::picture, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so no picture, status or movie is left over from the case
    // before.
    GalleryFixture g;
    c.given(g);
    auto& sheet = g.open();
    // Decoding fails some time after the sheet has opened. Without this wait the player could
    // still be there and the content checks would depend on timing.
    if (std::string(c.name) == "a movie that does not decode") {
      EXPECT_TRUE(HelperJobsFixture::waitFor([&] { return sheet.player() == nullptr; }))
          << "a movie that fails leaves no player";
    }
    EXPECT_EQ(sheet.content(), c.content);
    // The sheet is not shown in this test. isVisibleTo() tells whether the widget would be visible
    // if the sheet were, where isVisible() would be false throughout.
    EXPECT_EQ(sheet.movieToggle()->isVisibleTo(&sheet), sheet.player() != nullptr);
    if (c.content == Content::placeholder) {
      EXPECT_EQ(sheet.placeholderText(), c.placeholder);
      EXPECT_TRUE(sheet.makeButton()->isEnabled());
    }
    EXPECT_EQ(sheet.footerDetail(), c.footer);
    // The strip's container is looked at, since the strip can be hidden through its parent without
    // being hidden itself.
    EXPECT_EQ(sheet.strip()->parentWidget()->isVisibleTo(&sheet), c.content == Content::picture ||
                                                                       (c.content == Content::movie));
  }
}

TEST(SimplePreviewGallery, WithoutPicturesEveryPhaseShowsLoadingOrThePlaceholder) {
  // Walks the enumerators by number, from 0 up to sourceChanged. This relies on that one being the
  // last; a phase added after it would not be covered.
  for (int p = 0; p <= static_cast<int>(Phase::sourceChanged); ++p) {
    const auto phase = static_cast<Phase>(p);
    SCOPED_TRACE(p);
    GalleryFixture g;
    g.status(phase, std::nullopt, 9, QString("engine said no"));
    auto& sheet = g.open();
    // Without pictures or a movie just two outcomes remain, and isActive() decides between them.
    EXPECT_EQ(sheet.content(), app::SimplePreviewStatus::isActive(phase) ? Content::loading : Content::placeholder);
    EXPECT_FALSE(sheet.strip()->parentWidget()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.statusLabel()->phase(), phase);
    ASSERT_NE(sheet.diagnostic(), nullptr) << "a technical detail is offered whatever the phase";
    EXPECT_EQ(sheet.diagnostic()->detail(), "engine said no");
  }
}

TEST(SimplePreviewGallery, StepsThroughTheSamplesAndCountsThem) {
  GalleryFixture g;
  g.pictures(panPictures(4));
  // Four pictures against nine expected ones, so the two numbers of the count text differ and
  // cannot be swapped unseen.
  g.status(Phase::partial, QString("Gedeeltelijk."), 9);
  auto& sheet = g.open();
  g.activate();
  EXPECT_EQ(sheet.countText(), "4 van 9 steekproeven beschikbaar");
  EXPECT_FALSE(sheet.previousButton()->isEnabled());
  QTest::keyClick(&sheet, Qt::Key_Right);
  QTest::keyClick(&sheet, Qt::Key_Right);
  // The selection counts from 0: two steps from the first picture give 2, which is the third.
  EXPECT_EQ(sheet.selectedSample(), 2);
  QTest::keyClick(&sheet, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(sheet.selectedSample(), 2) << "only the bare arrow keys step";
  QTest::keyClick(&sheet, Qt::Key_Right);
  EXPECT_EQ(sheet.selectedSample(), 3);
  EXPECT_FALSE(sheet.nextButton()->isEnabled());
  // A key press at the last picture must not wrap around or run past the end, even though the
  // button for it is disabled.
  QTest::keyClick(&sheet, Qt::Key_Right);
  EXPECT_EQ(sheet.selectedSample(), 3);
  EXPECT_EQ(sheet.pictureAccessibleName(), "Steekproef 4 van 4");
  // Row 2 is named 3 van 4: the names shown and spoken count from 1, the model's rows from 0.
  const QModelIndex third = sheet.strip()->model()->index(2, 0);
  EXPECT_EQ(third.data(Qt::AccessibleTextRole).toString(), "Steekproef 3 van 4");
  EXPECT_EQ(third.data(Qt::DisplayRole).toString(), "Beeld 3");
  EXPECT_TRUE(sheet.strip()->selectionModel()->isSelected(sheet.strip()->model()->index(3, 0)));

  // A shorter set while the selection is past its end: the last picture, named N of N.
  g.pictures(panPictures(2));
  // The stored selection is still 3, but with two pictures the one shown is held at index 1, the
  // last.
  EXPECT_EQ(sheet.shownPicture(), 1);
  EXPECT_EQ(sheet.pictureAccessibleName(), "Steekproef 2 van 2");
  EXPECT_EQ(sheet.countText(), "2 van 9 steekproeven beschikbaar");
  QTest::keyClick(&sheet, Qt::Key_Left);
  // The step starts from the stored 3 and not from the shown 1, so one press to the left gives 2.
  EXPECT_EQ(sheet.selectedSample(), 2);

  // No status: both numbers are N; one picture disables both steps.
  g.model().setSimplePreviewStatuses({});
  g.pictures(panPictures(1));
  // The expected number came from the status; without one the number of pictures stands in for it,
  // and the status label is gone altogether.
  EXPECT_EQ(sheet.countText(), "1 van 1 steekproeven beschikbaar");
  EXPECT_FALSE(sheet.nextButton()->isEnabled());
  EXPECT_EQ(sheet.statusLabel(), nullptr);
}

// Follows the movie toggle through its states: on at opening, off when a thumbnail is pressed, on
// again by hand and off by hand. The player is started by the test each time before the movie is
// left, as there would otherwise be nothing to pause.
TEST(SimplePreviewGallery, TheMovieIsLoadedPausedAndGivesWayToAThumbnail) {
  GalleryFixture g;
  g.pictures(panPictures(3));
  g.status(Phase::available);
  g.movie();
  auto& sheet = g.open();
  ASSERT_NE(sheet.player(), nullptr);
  EXPECT_EQ(sheet.content(), Content::movie);
  EXPECT_TRUE(sheet.movieToggle()->isChecked());
  // Compared with playing and not with one idle state, because a loaded movie that has not been
  // started may be paused or stopped.
  EXPECT_NE(sheet.player()->state(), app::MoviePlayback::State::playing) << "never started by the sheet";
  sheet.player()->play();
  sheet.nextButton()->click();
  EXPECT_EQ(sheet.selectedSample(), 1);
  EXPECT_EQ(sheet.content(), Content::movie) << "stepping moves the ring, not the movie";
  // Choosing a thumbnail is a request for that picture, unlike stepping: it selects, switches the
  // toggle off and pauses in one go.
  sheet.pressThumbnail(2);
  EXPECT_EQ(sheet.content(), Content::picture);
  EXPECT_EQ(sheet.shownPicture(), 2);
  EXPECT_FALSE(sheet.movieToggle()->isChecked());
  EXPECT_NE(sheet.player()->state(), app::MoviePlayback::State::playing);
  sheet.movieToggle()->setChecked(true);
  EXPECT_EQ(sheet.content(), Content::movie);
  sheet.player()->play();
  sheet.movieToggle()->setChecked(false);
  EXPECT_NE(sheet.player()->state(), app::MoviePlayback::State::playing) << "turning the movie off pauses it";
}

// The sheet's visibility follows the inspected group id in the model. The Escape key, the close
// button and a change from outside must each end with no id and a hidden sheet.
TEST(SimplePreviewGallery, ClosesThroughTheModelAndQueuesFromThePlaceholder) {
  GalleryFixture g;
  g.status(Phase::failed, QString("Mislukt."));
  auto& sheet = g.open();
  g.activate();
  ASSERT_EQ(sheet.content(), Content::placeholder);
  sheet.makeButton()->click();
  // The status is queued as soon as the click returns. The render runs later as a task, so its
  // record is waited for on the next line.
  EXPECT_EQ(g.model().simplePreviewStatuses().at(kGroup).phase, Phase::queued);
  EXPECT_TRUE(HelperJobsFixture::waitFor([&] { return g.queued == std::vector<int>{kGroup}; }));

  QTest::keyClick(&sheet, Qt::Key_Escape);
  EXPECT_FALSE(g.model().simpleInspectGroupId());
  EXPECT_FALSE(sheet.isVisible());

  // Closing cleared the id, so it is set again before the same sheet is shown for the next way of
  // closing.
  g.model().setSimpleInspectGroupId(kGroup);
  sheet.show();
  sheet.closeButton()->click();
  EXPECT_FALSE(g.model().simpleInspectGroupId());
  EXPECT_FALSE(sheet.isVisible());

  // A reset of the disk's state clears the id: the sheet goes.
  g.model().setSimpleInspectGroupId(kGroup);
  sheet.show();
  // Nothing in the sheet is pressed here: it has to notice the model's change by itself.
  g.model().setSimpleInspectGroupId(std::nullopt);
  EXPECT_FALSE(sheet.isVisible());
}

TEST(SimplePreviewGallery, TheLargePictureChangesWithoutMotionWhenTheDesktopAsks) {
  // Both settings run through the same steps, so the difference in the last check comes from the
  // setting alone.
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    GalleryFixture g;
    g.reduceMotion = reduce;
    g.pictures(panPictures(3));
    auto& sheet = g.open();
    sheet.show();
    // The first picture arrives from the worker and is drawn.
    EXPECT_TRUE(HelperJobsFixture::waitFor([&] {
      // The scaled picture is delivered through the event loop, so that must run while waiting. An
      // empty queue is not enough: the picture must also be found in the cache.
      QCoreApplication::processEvents();
      return sheet.scaledPictures().pending() == 0 &&
             !sheet.scaledPictures().scaled(g.model().simplePreviews().at(kGroup)[0], QSize(120, 70)).isNull();
    }));
    // Forces a paint, so that the first picture has really been drawn before the step; the change
    // then has a picture to start from.
    sheet.grab();
    sheet.nextButton()->click();
    // Read directly after the click, before the event loop runs again, so a short animation cannot
    // already have ended.
    EXPECT_EQ(sheet.animating(), !reduce);
  }
}

// The GUI thread draws only cached pictures: opening on nine 1920×1080 pictures and stepping
// through them keeps its event loop served.
TEST(SimplePreviewGallery, OpeningOnNineLargePicturesAndSteppingKeepsTheEventLoopServed) {
  const QImage large = fixturePicture("testsrc2-1920x1080.ppm.gz");
  // Asserted, because a fixture that cannot be read would leave nine empty pictures and a test
  // that measures nothing.
  ASSERT_FALSE(large.isNull());
  std::vector<QImage> nine;
  for (int i = 0; i < 9; ++i) {
    QImage copy = large.copy();
    // Each copy gets its own pixel changed, so no two are equal and each one has to be scaled for
    // itself.
    copy.setPixel(i, 0, qRgb(i, i, i));  // nine different pictures
    nine.push_back(copy);
  }
  GalleryFixture g;
  g.pictures(nine);
  g.status(Phase::available);
  // Started after the pictures have been made and stored, so the set-up is not measured, while
  // opening, activating and stepping are.
  StallProbe probe;
  auto& sheet = g.open();
  g.activate();
  // Eight presses reach the last of nine pictures and the ninth finds the end. The wait after each
  // press lets the event loop run, so drawing and arriving pictures fall inside the measurement.
  for (int step = 0; step < 9; ++step) {
    QTest::keyClick(&sheet, Qt::Key_Right);
    QTest::qWait(30);
  }
  EXPECT_TRUE(HelperJobsFixture::waitFor([&] { return sheet.scaledPictures().pending() == 0; }));
  std::cout << "gallery stall: " << probe.longestGap().count() << " ms (goal " << benchStallGoal.count()
            << " ms, limit " << testStallLimit.count() << " ms)\n";
  // Just the limit can fail the test; the goal is printed beside the measured gap for comparison.
  EXPECT_LE(probe.longestGap(), testStallLimit);
}

// Screenshots of the sheet on a real display (1300×860), kept as preview-gallery-*.png.
struct OnDisplayGallery : GalleryFixture {
  // Brings the sheet to a fixed size and waits for the window and for scaled pictures before
  // saving. When pictures are still pending after 10 seconds the screenshot is saved all the same,
  // without a failure.
  void shoot(app::SimplePreviewGallery& sheet, const QString& name) {
    sheet.resize(1300, 860);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10'000 && sheet.scaledPictures().pending() > 0) QTest::qWait(20);
    QTest::qWait(300);  // the fade and the movie's first frame
    EXPECT_FALSE(saveScreenshot(sheet, name).empty());
  }
};

TEST(OnDisplayPreviewGallery, MoviePicturesLoadingAndPlaceholder) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  {
    // Each block has its own fixture, so the model and sheet of one screenshot are gone before the
    // next is set up.
    OnDisplayGallery g;
    g.pictures(panPictures(9));
    g.status(Phase::available);
    g.movie();
    auto& sheet = g.open();
    ASSERT_NE(sheet.player(), nullptr);
    g.shoot(sheet, "preview-gallery-movie");
    // Index 2 is the third picture. Pressing it puts the picture in place of the movie in the same
    // sheet, so both states come from one opening.
    sheet.pressThumbnail(2);
    g.shoot(sheet, "preview-gallery-third-picture");
    EXPECT_FALSE(sheet.movieToggle()->isChecked());
  }
  {
    OnDisplayGallery g;
    g.status(Phase::reading);
    auto& sheet = g.open();
    g.shoot(sheet, "preview-gallery-loading");
  }
  {
    OnDisplayGallery g;
    // Gives both a message for the user and a technical detail, so the screenshot holds the
    // placeholder in its fullest form.
    g.status(Phase::failed, QString::fromUtf8("Het voorbeeld kon niet worden gemaakt."), 9,
             QString("sdk decode failed: frame 3"));
    auto& sheet = g.open();
    g.shoot(sheet, "preview-gallery-placeholder");
  }
}

// Puts one label for each phase under the other in a single screenshot, so symbols, lines and
// colours can be compared by eye. The automatic checks here cover the window and the saved file,
// not the looks.
TEST(OnDisplayPreviewStatusLabel, TheElevenPhases) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  QWidget strip;
  auto* column = new QVBoxLayout(&strip);
  app::SimplePreviewStatus status;
  for (int p = 0; p <= static_cast<int>(Phase::sourceChanged); ++p) {
    status.phase = static_cast<Phase>(p);
    auto* label = new app::PreviewStatusLabel(status);
    // Set after the label was built at its first size: the font change makes the label draw its
    // symbol again at the new height.
    label->setFont(app::ReelkeepFont::ui(10.5));
    // The label was made without a parent; adding it to the layout makes the strip its parent,
    // which deletes it at the end of the test.
    column->addWidget(label);
  }
  app::reelkeepWindow(strip);
  strip.resize(320, 360);
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
  EXPECT_FALSE(saveScreenshot(strip, "preview-status-labels").empty());
}

}  // namespace preview_gallery_cases
}  // namespace
}  // namespace app_test
