// The restore's result cards and rows and the restore step on the model, offscreen: the
// duration and rate texts (values with no text leave the timing line out), what a row shows
// for each kind of result, the card and closing-button rules, the reveal and the retry, the
// layout (the list as tall as its rows up to its largest height, pictures and texts of 300
// characters inside their rows, card lines together), and a restore of 2,000 recordings whose
// results change one by one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <limits>
#include <set>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/theme.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/model/app_model.h"
#include "app/work/restore/restore_runs.h"
#include "app/views/wizard/restore_step.h"
#include "app/views/wizard/result_thumbnail.h"
#include "app/views/wizard/result_views.h"
#include "support/picture_fixtures.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace restore_step_cases {

using app::SimpleRestoreResult;
using app::SimpleResultRow;
using State = SimpleRestoreResult::State;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;

// Both values reach the duration and rate texts and the thumbnail's pixel ratio, where they have
// to come out as no text or no picture.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The size is fixed because it ends up in the timing line: the row test expects "6144 × 3240"
// behind the duration and the rate. Tests vary the id alone, and a row's title is made from it.
Group group(int64_t id) {
  Group g;
  g.groupId = id;
  g.width = 6144;
  g.height = 3240;
  return g;
}

// Leaves out duration, rate, digest, path and pictures, so a test adds just the fields it is
// about. Without a detail the row makes no detail label at all.
SimpleRestoreResult result(State state, QString detail = {}) {
  SimpleRestoreResult r;
  r.state = state;
  r.detail = std::move(detail);
  return r;
}

// Encodes the fixture picture while the test runs, so the decoder under test gets real JPEG bytes.
// The buffer writes straight into the local array, which is then returned.
QByteArray jpeg() {
  const QImage picture = fixturePicture("smptehdbars-960x540.ppm.gz");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG");
  return bytes;
}

// Seconds are rounded before they are split: 59.5 becomes 60 and reads "1:00", and 75.4 reads
// "1:15". Minutes do not roll over into hours, so 3725 is 62 × 60 + 5, "62:05". A value that
// rounds to zero loses its minus sign. 9.3e18 is finite but just above the largest 64-bit integer,
// so a check for infinity alone would let it through to the conversion.
TEST(SimpleResultRow, WritesDurationsAndRatesAndLeavesOutValuesWithoutAText) {
  const struct {
    double seconds;
    std::optional<QString> text;
  } durations[] = {
      {75.4, "1:15"},   {59.5, "1:00"},    {3725, "62:05"},         {0, "0:00"},   {-0.4, "0:00"},
      {-75, "-1:15"},   {kNaN, std::nullopt}, {kInf, std::nullopt}, {-kInf, std::nullopt},
      {1e300, std::nullopt}, {9.3e18, std::nullopt},
  };
  // The value is streamed behind the expectation because one line serves the whole table, and the
  // line number alone would not tell which case failed.
  for (const auto& row : durations) EXPECT_EQ(SimpleResultRow::formatted(row.seconds), row.text) << row.seconds;

  // Rates keep at most two decimals and drop a fraction that is zero: 23.976 becomes "23.98",
  // while 25.0 stays "25".
  const struct {
    double rate;
    std::optional<QString> text;
  } rates[] = {
      {25.0, "25"}, {23.976, "23.98"}, {29.97, "29.97"}, {50, "50"}, {59.94, "59.94"},
      {kNaN, std::nullopt}, {kInf, std::nullopt}, {1e300, std::nullopt},
  };
  for (const auto& row : rates) EXPECT_EQ(SimpleResultRow::formattedRate(row.rate), row.text) << row.rate;
}

// The pictures a row draws come from bytes the rebuild made: anything beyond the bounds, or
// not a picture, is no picture, and a picture is 72 points high with its shape kept.
TEST(ResultThumbnail, DecodesSanePicturesAt72PointsAndRefusesTheRest) {
  const QByteArray picture = jpeg();  // 960 x 540
  // 540 lines shrink to 72, so the width becomes 960 × 72 / 540 = 128.
  EXPECT_EQ(app::resultThumbnail(picture, 1).size(), QSize(128, 72));
  // At a pixel ratio of 2 the image holds twice the pixels each way, 256 by 144, and carries the
  // ratio with it. It therefore still takes 128 by 72 points when drawn.
  const QImage sharp = app::resultThumbnail(picture, 2);
  EXPECT_EQ(sharp.size(), QSize(256, 144));
  EXPECT_EQ(sharp.devicePixelRatio(), 2);

  // Makes small valid PNGs of a chosen size, so each case below can break one rule and leave the
  // others alone.
  auto png = [](QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  };
  // A PNG starts with 8 signature bytes, 4 length bytes and the 4 letters IHDR, so the width and
  // height sit at offset 16, four big-endian bytes each. 0x2001 is 8,193, one past the bound. The
  // length of 8 is passed explicitly because the bytes contain zeros, at which a plain C string
  // would end.
  QByteArray claimsHuge = png({4, 4});
  claimsHuge.replace(16, 8, QByteArray("\x00\x00\x20\x01\x00\x00\x00\x04", 8));  // 8,193 wide
  // Each case fails for its own reason. The one over 8 MiB begins with a valid JPEG, so its length
  // is what counts. The 8192 by 4 picture has a permitted header, but 72 points high it would be
  // 8192 × 18 = 147,456 wide. Cutting 20 bytes goes past the 12-byte end chunk of a PNG into the
  // chunk with the picture data.
  const struct {
    const char* what;
    QByteArray bytes;
    qreal ratio;
  } refused[] = {
      {"empty", QByteArray(), 1},
      {"not a picture", QByteArray("not a picture"), 1},
      {"over 8 MiB", picture + QByteArray(app::resultThumbnailMaxBytes, '\0'), 1},
      {"a header over 8,192 pixels wide", claimsHuge, 1},
      {"scaled past 8,192 pixels wide", png({8192, 4}), 1},
      {"a pixel ratio that is no number", picture, std::numeric_limits<qreal>::quiet_NaN()},
      {"a pixel ratio of 0", picture, 0},
      {"a PNG cut short", png({64, 64}).chopped(20), 1},
  };
  for (const auto& c : refused) EXPECT_TRUE(app::resultThumbnail(c.bytes, c.ratio).isNull()) << c.what;
  // The width lies exactly on the bound, which still counts as inside. 1024 to 72 and 8192 to 576
  // is the same shape, 8 to 1.
  EXPECT_EQ(app::resultThumbnail(png({8192, 1024}), 1).size(), QSize(576, 72)) << "wide, yet within the bounds";
}

TEST(SimpleResultRow, ShowsTimingFingerprintDetailAndPicturesOnlyWhenTheResultHasThem) {
  // Fills every optional field once, with two good pictures and one that cannot be decoded, so
  // this row shows all the parts that the sparse row below has to leave out.
  SimpleRestoreResult full = result(State::restored, "Opgeslagen.");
  full.durationSeconds = 75.4;
  full.frameRate = 23.976;
  full.outputSha256 = QString(64, 'a');
  full.outputPath = "/media/doel/A001_C003.braw";
  full.technicalDetail = "sdk: 9 of 9 frames decoded";
  full.thumbnails = {jpeg(), jpeg(), QByteArray("not a picture")};
  SimpleResultRow row(group(7), full);
  EXPECT_EQ(row.title(), "Video 7");
  EXPECT_EQ(row.shownState(), "Opgeslagen · steekproeven gecontroleerd");
  EXPECT_EQ(row.shownTiming(), "1:15 · 23.98 fps · 6144 × 3240");
  EXPECT_TRUE(row.hasFileCheck());
  EXPECT_TRUE(row.hasDiagnostic());
  EXPECT_EQ(row.thumbnailCount(), 0) << "the pictures are decoded on a worker, not while the row is made";
  // Decoding counts as finished when every entry has been tried, including the one that fails.
  // Waiting for a count of three pictures would never end here. It is an assertion because the
  // count below says nothing before that moment.
  ASSERT_TRUE(serveUntil([&] { return row.thumbnailsDecoded(); }));
  EXPECT_EQ(row.thumbnailCount(), 2) << "bytes that are no picture are left out";

  // A duration without a rate, a path without a digest, an empty technical detail, no detail.
  SimpleRestoreResult sparse = result(State::waiting);
  // Each field here lacks its partner or is empty. A duration without a rate gives no timing line,
  // even though the group's size is known, and a path without a digest gives no file check. The
  // technical detail is set to an empty text, which has to count the same as one that was never
  // set.
  sparse.durationSeconds = 75.4;
  sparse.outputPath = "/media/doel/A001_C003.braw";
  sparse.technicalDetail = "";
  SimpleResultRow bare(group(8), sparse);
  EXPECT_EQ(bare.shownTiming(), std::nullopt);
  EXPECT_FALSE(bare.hasFileCheck());
  EXPECT_FALSE(bare.hasDiagnostic());
  EXPECT_EQ(bare.detailLabel(), nullptr);
  EXPECT_EQ(bare.thumbnailCount(), 0);
  // With no pictures to decode the row reports itself finished at once. The waiting helper further
  // down relies on this, since it would otherwise wait forever on rows without pictures.
  EXPECT_TRUE(bare.thumbnailsDecoded());

  // A rate that has no text leaves the timing line out rather than inventing one.
  SimpleRestoreResult endless = result(State::checking);
  // Here it is the duration that has no text, while the rate of 25 is fine. One part without a
  // text drops the whole line, so no half line with just a rate appears.
  endless.durationSeconds = kInf;
  endless.frameRate = 25;
  EXPECT_EQ(SimpleResultRow(group(9), endless).shownTiming(), std::nullopt);

  // A failure: its symbol, its label and its detail in the warning colour.
  EXPECT_EQ(SimpleResultRow::icon(State::failed), "xmark.octagon.fill");
  EXPECT_EQ(SimpleResultRow::icon(State::rebuilding), "") << "working states show a progress indicator";
  SimpleResultRow failed(group(10), result(State::failed, "De schijf gaf een leesfout."));
  EXPECT_EQ(failed.shownState(), "Niet hersteld");
  // An assertion, because the next line reads the label's palette through this pointer.
  ASSERT_NE(failed.detailLabel(), nullptr);
  EXPECT_EQ(failed.detailLabel()->palette().color(QPalette::WindowText), app::ReelkeepTheme::warning().resolve());
}

// A row's pictures stay 72 high and inside the width they get: on one line when they fit,
// wrapped onto more lines when they do not, a picture wider than the line cut to it; none
// overlaps another, and the strip is as tall as its lines.
TEST(ThumbnailStrip, KeepsEveryPictureInsideItsWidth) {
  // Pictures are 6 apart, so three of 128 need 3 × 128 + 2 × 6 = 396. At 395 the third moves to a
  // second line, and at 128 each has its own. In the fourth case the 2000 wide picture is cut to
  // 1000 and fills a line, which leaves its neighbours a line above and a line below it.
  const struct {
    std::vector<int> pictureWidths;
    int width;
    int lines;
  } cases[] = {
      {{128, 128, 128}, 396, 1},
      {{128, 128, 128}, 395, 2},
      {{128, 128, 128}, 128, 3},
      {{128, 2000, 128}, 1000, 3},
      {{2000}, 300, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    app::ThumbnailStrip strip;
    for (int width : c.pictureWidths) {
      QImage picture(width, 72, QImage::Format_ARGB32_Premultiplied);
      picture.fill(Qt::darkGreen);
      strip.add(picture);
    }
    // The strip asks for no more than one normal picture's width, even when it holds one of 2000.
    // A larger minimum would push the row, and with it the list, wider than the page.
    EXPECT_LE(strip.minimumSizeHint().width(), 128);
    // No layout manages the strip here, so the test gives it the height it asks for at this width,
    // as a layout would.
    strip.resize(c.width, strip.heightForWidth(c.width));
    const std::vector<QRect> rects = strip.pictureRects();
    ASSERT_EQ(rects.size(), c.pictureWidths.size());
    // All pictures have the same height, so those on one line share their top, and the number of
    // different tops is the number of lines.
    std::set<int> tops;
    for (size_t k = 0; k < rects.size(); ++k) {
      EXPECT_EQ(rects[k].height(), 72);
      EXPECT_TRUE(strip.rect().contains(rects[k])) << "picture " << k;
      for (size_t other = 0; other < k; ++other) EXPECT_FALSE(rects[k].intersects(rects[other])) << k << " and " << other;
      tops.insert(rects[k].top());
    }
    EXPECT_EQ(int(tops.size()), c.lines);
    EXPECT_EQ(strip.height(), c.lines * 72 + (c.lines - 1) * 6);
  }
}

TEST(ResultCard, DrawsItsTagInCapitalsAndMarksLinesByWhetherToCheck) {
  app::ResultCard card("Herbouwd", "2 opnamen", false);
  EXPECT_EQ(card.tag(), "2 OPNAMEN");
  card.addLine(new app::ResultLine("Goed", false));
  card.addLine(new app::ResultLine("Controleer dit", true));
  ASSERT_EQ(card.lineCount(), 2);
  // The casts rely on the card handing back the very widgets that were added, in the order they
  // were added.
  EXPECT_EQ(static_cast<app::ResultLine*>(card.line(0))->markName(), "Klaar");
  EXPECT_EQ(static_cast<app::ResultLine*>(card.line(1))->markName(), "Te controleren");
}

TEST(SimpleCopiedLine, ChoosesTheTextByCopiedAndRequested) {
  // Two choices cross here. The number requested decides between singular and plural, so 0 of 1
  // still reads "bestand is". A complete copy names one number and says the files were checked,
  // while an incomplete one names both numbers and leaves that claim out.
  const struct {
    int64_t copied, requested;
    QString text;
  } rows[] = {
      {1, 1, "1 bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen."},
      {3, 3, "3 bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen."},
      {0, 1, "0 van 1 bestand is precies zo gekopieerd als het op de schijf stond."},
      {2, 3, "2 van 3 bestanden zijn precies zo gekopieerd als ze op de schijf stonden."},
  };
  for (const auto& row : rows) EXPECT_EQ(app::simpleCopiedLine(row.copied, row.requested), row.text);
}

// The order of the members matters. The model is built on the settings and the scheduler, and the
// step on the model and the list of revealed paths. C++ destroys members in reverse order, so the
// step goes first, while everything it refers to still exists.
struct Step {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  std::vector<std::filesystem::path> revealed;
  std::unique_ptr<app::SimpleRestoreStep> step;

  // Groups get the ids 1 up to the given number and are in the model before the step is made. The
  // reveal callback just writes down the path it gets, so a test can compare it without a file
  // manager opening.
  explicit Step(int groups = 3) {
    std::vector<Group> all;
    for (int id = 1; id <= groups; ++id) all.push_back(group(id));
    model.setSimpleAllGroups(std::move(all));
    step = std::make_unique<app::SimpleRestoreStep>(model, [this](const auto& path) { revealed.push_back(path); });
    step->resize(1300, 860);
  }
  // Asks whether the widget would be visible if the step were, so the tests that never show the
  // step can still check which controls it offers.
  bool shown(QWidget& widget) { return widget.isVisibleTo(step.get()); }
  // Turns a card into texts that compare in one go, with "! " before a line marked as a problem. A
  // card that does not exist gives an empty list, so a test can expect "no lines" without testing
  // the pointer first.
  std::vector<QString> lines(app::ResultCard* card) {
    std::vector<QString> texts;
    for (int k = 0; card && k < card->lineCount(); ++k) {
      auto* line = dynamic_cast<app::ResultLine*>(card->line(k));
      // An entry of the card can also be a wider widget that holds the line next to something
      // else. The text is then taken from the line inside it.
      if (!line) line = card->line(k)->findChild<app::ResultLine*>();
      texts.push_back((line->problem() ? "! " : "") + line->text());
    }
    return texts;
  }
};

TEST(SimpleRestoreStep, ListsOnlyListedGroupsWithAResultAndRebuildsOnlyChangedRows) {
  Step s;
  s.model.setSimpleResults({{1, result(State::waiting)}, {3, result(State::waiting)}, {99, result(State::restored)}});
  ASSERT_EQ(s.step->recordings().rowCount(), 2) << "group 2 has no result, group 99 is not listed";
  EXPECT_EQ(s.step->recordings().group(1).groupId, 3);
  // The step is not on screen in this test, so the view is told to make its row widgets now. The
  // counter read next is a running total, and later checks look at how much it grew.
  s.step->recordingsView().populate();
  const uint64_t built = s.step->recordingsView().rowsBuilt();
  EXPECT_EQ(built, 2u);

  // The test changes a copy and hands back the complete map, as a real update would. The view has
  // to work out by itself that of the listed rows just group 3 differs, and it does so within the
  // call: no events are served before the count is checked.
  auto results = s.model.simpleResults();
  results[3] = result(State::restored);
  results[99] = result(State::failed);  // not listed: changes no row
  s.model.setSimpleResults(results);
  EXPECT_EQ(s.step->recordingsView().rowsBuilt(), built + 1);
  EXPECT_EQ(s.step->recordings().result(1).state, State::restored);
}

TEST(SimpleRestoreStep, ShowsProgressWhileRestoringAndAsksToPauseOnce) {
  Step s;
  s.model.setSimpleDetail("Video 2 van 3 herbouwen");
  s.model.setSimpleRestoring(true);
  EXPECT_TRUE(s.shown(s.step->progressCard()));
  EXPECT_EQ(s.step->progressDetail().text(), "Video 2 van 3 herbouwen");
  EXPECT_FALSE(s.shown(s.step->stopButton()));
  EXPECT_EQ(s.step->pauseButton().text(), "Pauzeer na deze stap");
  // One click sets the request in the model, and the button follows from there: another text, and
  // disabled, so the same request cannot be made twice.
  s.step->pauseButton().click();
  EXPECT_TRUE(s.model.simpleRestoreStopRequested());
  EXPECT_EQ(s.step->pauseButton().text(), "Stopt na de huidige stap…");
  EXPECT_FALSE(s.step->pauseButton().isEnabled());

  // A fragment export: its message and "Stop" in place of the pause control.
  s.model.fragmentExport().setRunning(true);
  // The restore's own detail is still set at this point. The export's message takes its place
  // while the export runs.
  s.model.fragmentExport().setMessage(QString("Fragment 1 van 4 exporteren"));
  EXPECT_EQ(s.step->progressDetail().text(), "Fragment 1 van 4 exporteren");
  EXPECT_TRUE(s.shown(s.step->stopButton()));
  EXPECT_FALSE(s.shown(s.step->pauseButton()));
  for (QPushButton* button : {&s.step->otherDiskButton(), &s.step->backButton(), &s.step->retryButton(),
                              &s.step->revealButton()}) {
    EXPECT_FALSE(s.shown(*button)) << "no way on while restoring: " << button->text().toStdString();
  }
  s.model.fragmentExport().setRunning(false);
  s.model.setSimpleRestoring(false);
  EXPECT_FALSE(s.shown(s.step->progressCard()));
}

TEST(SimpleRestoreStep, BuildsTheResultCardsFromTheSummary) {
  // The last three rows cover the borders. With 0 of 1 copied the card still appears, as a
  // problem. With nothing requested but one rebuild left out, the card holds just that line and no
  // "0 van 0". With nothing at all there are no cards. A rebuilt count of zero gives no rebuilt
  // card in any row.
  const struct {
    int64_t requested, copied, rebuilt;
    int leftOut;
    std::optional<QString> rebuiltTag;
    std::optional<QString> copiedTag;
    std::vector<QString> copiedLines;
  } rows[] = {
      {3, 3, 1, 0, "1 OPNAME", "3 BESTANDEN",
       {"3 bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen."}},
      {3, 2, 2, 0, "2 OPNAMEN", "2 BESTANDEN",
       {"! 2 van 3 bestanden zijn precies zo gekopieerd als ze op de schijf stonden."}},
      {1, 0, 0, 0, std::nullopt, "0 BESTANDEN", {"! 0 van 1 bestand is precies zo gekopieerd als het op de schijf stond."}},
      {0, 0, 0, 1, std::nullopt, "0 BESTANDEN",
       {"1 beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst."}},
      {0, 0, 0, 0, std::nullopt, std::nullopt, {}},
  };
  for (const auto& row : rows) {
    // A new step for each row, so no card of the row before can satisfy an expectation.
    Step s;
    EXPECT_EQ(s.step->rebuiltCard(), nullptr) << "no cards without a summary";
    s.model.setSimpleRebuildsLeftOut(row.leftOut);
    app::SimpleFileRestoreSummary summary;
    summary.requested = row.requested;
    summary.copied = row.copied;
    summary.rebuilt = row.rebuilt;
    s.model.setSimpleFileRestoreSummary(summary);
    const std::string which = std::to_string(row.copied) + " of " + std::to_string(row.requested);
    // The tag is wrapped in an optional so that a missing card and an expected missing card
    // compare as equal, without reading through a null pointer.
    EXPECT_EQ(s.step->rebuiltCard() ? std::optional(s.step->rebuiltCard()->tag()) : std::nullopt, row.rebuiltTag) << which;
    EXPECT_EQ(s.step->copiedCard() ? std::optional(s.step->copiedCard()->tag()) : std::nullopt, row.copiedTag) << which;
    EXPECT_EQ(s.lines(s.step->copiedCard()), row.copiedLines) << which;
  }
}

TEST(SimpleRestoreStep, ShowsAnEndedExportsMessageWithItsFolder) {
  Step s;
  // The rebuilt count stays at zero, so the notes alone do not bring up the card. The export's
  // message does, and the card then shows the notes as well, under the tag "0 OPNAMEN".
  app::SimpleFileRestoreSummary summary;
  summary.notes = {"Herbouwd uit beelden."};
  summary.toCheck = {"Video 3 heeft een gat."};
  s.model.setSimpleFileRestoreSummary(summary);
  EXPECT_EQ(s.step->rebuiltCard(), nullptr) << "nothing rebuilt and no export message";
  s.model.fragmentExport().setMessage(QString("Export gestopt."));
  s.model.fragmentExport().setOutput(QUrl::fromLocalFile("/media/doel/Fragmenten"));
  ASSERT_NE(s.step->rebuiltCard(), nullptr);
  EXPECT_EQ(s.step->rebuiltCard()->tag(), "0 OPNAMEN");
  // The order is fixed: notes first, then what has to be checked, then the export's message. The
  // message is marked as a problem here because nothing has been exported yet.
  EXPECT_EQ(s.lines(s.step->rebuiltCard()),
            (std::vector<QString>{"Herbouwd uit beelden.", "! Video 3 heeft een gat.", "! Export gestopt."}));
  ASSERT_NE(s.step->showRebuiltButton(), nullptr);
  // The button opens the export's output folder. The summary has no destination here, so the path
  // can have come from nowhere else.
  s.step->showRebuiltButton()->click();
  EXPECT_EQ(s.revealed, (std::vector<std::filesystem::path>{"/media/doel/Fragmenten"}));
  s.model.fragmentExport().setExported(4);
  EXPECT_EQ(s.lines(s.step->rebuiltCard()).back(), "Export gestopt.") << "not a problem once something was exported";
}

TEST(SimpleRestoreStep, OffersTheWaysOnThatApplyAndRevealsTheFirstOutput) {
  Step s;
  s.model.setSimpleResults({{1, result(State::restored)}, {2, result(State::restored)}});
  EXPECT_TRUE(s.shown(s.step->otherDiskButton()));
  EXPECT_TRUE(s.shown(s.step->backButton()));
  EXPECT_FALSE(s.shown(s.step->retryButton())) << "everything restored";
  EXPECT_FALSE(s.shown(s.step->revealButton())) << "no output path and no destination";

  app::SimpleFileRestoreSummary summary;
  // A destination alone is enough for the reveal button, even though no result has an output path
  // yet.
  summary.destination = "/media/doel";
  s.model.setSimpleFileRestoreSummary(summary);
  EXPECT_TRUE(s.shown(s.step->revealButton()));
  auto results = s.model.simpleResults();
  // Group 1 now fails and has no path, group 2 has one. Revealing therefore skips group 1 and
  // prefers the path of group 2 over the destination folder, which is still set.
  results[2].outputPath = "/media/doel/A002.braw";
  results[1] = result(State::failed, "Leesfout");
  s.model.setSimpleResults(results);
  EXPECT_TRUE(s.shown(s.step->retryButton()));
  EXPECT_TRUE(s.step->revealButton().isDefault());
  s.step->revealButton().click();
  EXPECT_EQ(s.revealed, (std::vector<std::filesystem::path>{"/media/doel/A002.braw"}));

  // Retrying chooses exactly the unfinished recordings.
  s.model.setSimpleSelectedGroupIds({2, 3});
  s.step->retryButton().click();
  // The selection of 2 and 3 is replaced and not added to. Group 2 is restored and group 3 has no
  // result, so neither comes back: what is left is the failed group 1.
  EXPECT_EQ(s.model.simpleSelectedGroupIds(), (std::set<int>{1}));

  s.step->backButton().click();
  EXPECT_TRUE(s.model.simpleResults().empty()) << "back to the list clears the results";
  s.step->otherDiskButton().click();
  EXPECT_TRUE(s.model.simpleShowDiskPicker());
}

// Digest and path depend on the id, so two rows never show the same values by accident in these
// tests. Three pictures need 396 across, which makes the strip sensitive to the width of the page.
SimpleRestoreResult restoredWithPictures(int id) {
  SimpleRestoreResult r = result(State::restored);
  r.durationSeconds = 75.4;
  r.frameRate = 25;
  r.outputSha256 = QString(64, QChar('0' + id % 10));
  r.outputPath = QStringLiteral("/media/doel/Reelkeep/A001_C00%1.braw").arg(id);
  r.thumbnails = {jpeg(), jpeg(), jpeg()};
  return r;
}

// Serves the event loop until every row in sight has its widget and its pictures, and the
// list has been laid out again for them.
void settle(app::SimpleRestoreStep& step) {
  auto& view = step.recordingsView();
  ASSERT_TRUE(serveUntil([&] {
    for (int row = 0; row < step.recordings().rowCount(); ++row) {
      QWidget* holder = view.indexWidget(step.recordings().index(row));
      // Rows out of sight have no widget, and waiting for their pictures would never end. A holder
      // without a result row inside is passed over for the same reason.
      if (!holder) continue;
      auto* shown = holder->findChild<SimpleResultRow*>();
      if (shown && !shown->thumbnailsDecoded()) return false;
    }
    return true;
  }));
  // Decoded pictures make a row taller, and the new height reaches the list through layout events
  // that are still queued. A few short turns let those events, and the ones they cause in turn, be
  // handled before anything is measured.
  for (int turn = 0; turn < 10; ++turn) {
    QTest::qWait(5);
    QCoreApplication::processEvents();
  }
}

// The recordings card is as tall as its rows (no scroll bar for a few), grows no taller than
// they need on a page with room to spare, and everything a row shows lies inside the row, at a
// wide and at a narrow width: its pictures, and a path and a detail of 300 characters without
// a space (the disk's name is part of the path). A file check opened and a result that changes
// make their row taller, and the list with it.
TEST(SimpleRestoreStep, ShowsAFewRecordingsWholeWithTheirPicturesInsideTheirRows) {
  for (const int width : {1300, 640}) {
    SCOPED_TRACE(width);
    Step s(2);
    s.step->resize(width, 860);
    s.step->show();
    // The second recording is still being rebuilt and has no pictures, so the first check covers a
    // row with a strip next to one without. The step is already on screen, so the rows get real
    // geometry.
    s.model.setSimpleResults({{1, restoredWithPictures(1)}, {2, result(State::rebuilding)}});
    settle(*s.step);
    auto& view = s.step->recordingsView();
    // `fits`: the rows are known to be lower than the list's largest height.
    auto check = [&](const char* when, bool fits) {
      SCOPED_TRACE(when);
      int rowsHeight = 0;
      for (int row = 0; row < 2; ++row) {
        QWidget* holder = view.indexWidget(s.step->recordings().index(row));
        ASSERT_NE(holder, nullptr) << "both rows are in sight";
        EXPECT_EQ(holder->height(), holder->heightForWidth(view.viewport()->width())) << "row " << row;
        rowsHeight += holder->height();
        const auto* shown = holder->findChild<SimpleResultRow*>();
        ASSERT_NE(shown, nullptr);
        EXPECT_LE(shown->width(), view.viewport()->width());
        for (const QWidget* part : shown->findChildren<QWidget*>()) {
          // Hidden parts, such as a file check that is closed, have no place in the layout, and
          // their geometry says nothing about what the reader sees.
          if (!part->isVisibleTo(shown)) continue;
          const QRect inRow(part->mapTo(shown, QPoint(0, 0)), part->size());
          EXPECT_TRUE(shown->rect().contains(inRow))
              << "row " << row << ": a " << part->metaObject()->className() << " beyond the row's edge";
        }
        if (!shown->thumbnails()) continue;
        EXPECT_EQ(shown->thumbnailCount(), 3);
        for (const QRect& picture : shown->thumbnails()->pictureRects()) {
          EXPECT_EQ(picture.height(), 72);
          // Picture rectangles are relative to the strip. They are mapped to the row here and from
          // the row to the viewport below, because a picture can lie inside its row and still be
          // scrolled out of the list.
          const QRect inRow(shown->thumbnails()->mapTo(shown, picture.topLeft()), picture.size());
          EXPECT_TRUE(shown->rect().contains(inRow)) << "a picture cut off at the row's edge";
          const QRect inViewport(shown->mapTo(view.viewport(), inRow.topLeft()), inRow.size());
          if (fits) {
            EXPECT_TRUE(view.viewport()->rect().contains(inViewport)) << "a picture outside the list";
          }
        }
      }
      // Checks the assumption itself. If the rows outgrew the limit, the picture checks above
      // would be measuring a list that scrolls.
      if (fits) {
        EXPECT_LE(rowsHeight, app::RecordingResultsView::kMaxHeight);
      }
      // The limit applies to the sum of the rows: below it the list matches them exactly, above it
      // the list stays at the limit and the scroll bar appears.
      EXPECT_EQ(view.height(), std::min(rowsHeight, app::RecordingResultsView::kMaxHeight))
          << "the list is as tall as its rows";
      EXPECT_EQ(view.verticalScrollBar()->isVisible(), rowsHeight > app::RecordingResultsView::kMaxHeight);
      if (rowsHeight <= app::RecordingResultsView::kMaxHeight) {
        // Nothing may be left to scroll when all rows fit. A list even one pixel too short would
        // give a range above zero.
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
      }
      const QWidget& card = s.step->recordingsCard();
      EXPECT_EQ(card.height(), view.height() + 32) << "the card takes only the height of its rows and margins";
    };
    check("first rows", true);
    s.model.setSimpleResults({{1, restoredWithPictures(1)}, {2, restoredWithPictures(2)}});
    settle(*s.step);
    check("the second row restored", true);

    SimpleRestoreResult first = restoredWithPictures(1);
    // The long name has no break opportunity, so it has to be broken inside the word. Together
    // with the long detail the rows may pass the list's largest height, hence no assumption that
    // they fit.
    first.outputPath = "/media/doel/Reelkeep/Schijf " + QString(300, 'N') + "/A001_C001.braw";
    first.detail = QString(300, 'D');
    s.model.setSimpleResults({{1, first}, {2, restoredWithPictures(2)}});
    settle(*s.step);
    check("a path and a detail of 300 characters", false);
    // The toggle is looked up after the results changed, because a changed result gets a new row
    // widget and a pointer taken earlier could belong to the old one.
    auto* toggle = view.indexWidget(s.step->recordings().index(0))->findChild<QPushButton*>("file-check-toggle");
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    settle(*s.step);
    check("the file check opened", false);
  }
}

// Thousands of recordings do not make the list endless: it stops at its largest height and
// scrolls, and still makes widgets only for the rows in sight.
TEST(SimpleRestoreStep, ScrollsAListTallerThanItsLargestHeight) {
  Step s(60);
  s.step->resize(1300, 860);
  s.step->show();
  app::model_rows::RestoreResults results;
  for (int id = 1; id <= 60; ++id) results[id] = result(State::waiting);
  s.model.setSimpleResults(results);
  settle(*s.step);
  auto& view = s.step->recordingsView();
  EXPECT_EQ(view.height(), app::RecordingResultsView::kMaxHeight);
  EXPECT_TRUE(view.verticalScrollBar()->isVisible());
  // Fewer than half of the 60 rows may have been built, counting any row that was built twice
  // while the list settled.
  EXPECT_LT(view.rowsBuilt(), 30u);
}

// A card's lines sit 10 apart, each as tall as its text at the card's width, however much room
// its place leaves: no blank gaps between the lines and none below the last. On the restore
// step, and alone in a box whose layout has height to give away.
void expectLinesTogether(const app::ResultCard& card, int longLine = -1) {
  // Walks the lines from top to bottom and keeps the end of the one before. The optional index
  // names a line that is allowed to wrap over many lines of text; with -1 none is.
  SCOPED_TRACE(card.title().toStdString());
  int previousBottom = -1;
  for (int k = 0; k < card.lineCount(); ++k) {
    QWidget* line = card.line(k);
    EXPECT_EQ(line->height(), line->heightForWidth(line->width())) << "line " << k;
    EXPECT_TRUE(card.rect().contains(line->geometry())) << "line " << k << " beyond the card's edge";
    if (k != longLine) {
      // A bound that does not depend on the line's own idea of its height, which the check above
      // compares with. A wrong answer there would otherwise confirm itself.
      EXPECT_LE(line->height(), 2 * QFontMetrics(line->font()).lineSpacing()) << "one line of text, line " << k;
    }
    if (previousBottom >= 0) {
      EXPECT_EQ(line->y() - previousBottom, 10) << "gap above line " << k;
    }
    // QRect's bottom is the last row of pixels inside the rectangle, so one is added to get the
    // first row below it. A line at 16 that is 20 high has its bottom at 35, the value becomes 36,
    // and the next line has to start at 46.
    previousBottom = line->geometry().bottom() + 1;
  }
  EXPECT_EQ(card.height() - previousBottom, 16) << "the card ends its margin below the last line";
}

TEST(ResultCard, KeepsItsLinesTogetherWhereverItHasRoomToSpare) {
  Step s;
  s.step->resize(1300, 860);
  s.step->show();
  app::SimpleFileRestoreSummary summary;
  // The numbers are chosen to give both cards content: rebuilt recordings for one, an incomplete
  // copy for the other.
  summary.requested = 3;
  summary.copied = 2;
  summary.rebuilt = 2;
  summary.notes = {"2 opnamen zijn opnieuw opgebouwd uit hun beelden."};
  summary.failures = {"IMG_4012.JPG kon niet worden gelezen.", "IMG_4013.JPG kon niet worden gelezen."};
  s.model.setSimpleFileRestoreSummary(summary);
  s.model.setSimpleRebuildsLeftOut(1);
  s.model.setSimpleResults({{1, result(State::restored)}, {2, result(State::failed, "Leesfout")}});
  settle(*s.step);
  for (app::ResultCard* card : {s.step->rebuiltCard(), s.step->copiedCard()}) {
    ASSERT_NE(card, nullptr);
    expectLinesTogether(*card);
  }

  // The card is the only item in a box 700 high, so the layout has far more height than the card
  // needs. A card or line that accepted it would show as a gap. The layout makes the card a child
  // of the box, which deletes it at the end of the test.
  QWidget box;
  auto* column = new QVBoxLayout(&box);
  auto* card = new app::ResultCard("Teruggekopieerd", "2 bestanden", true);
  for (const char* text : {"2 van 3 bestanden zijn precies zo gekopieerd als ze op de schijf stonden.",
                           "IMG_4012.JPG kon niet worden gelezen.", "IMG_4013.JPG kon niet worden gelezen."}) {
    card->addLine(new app::ResultLine(text, true));
  }
  // A file name of 300 characters without a space wraps inside the card.
  card->addLine(new app::ResultLine("A001_" + QString(300, 'C') + ".braw kon niet worden gelezen.", true));
  column->addWidget(card);
  box.resize(700, 700);
  box.show();
  for (int turn = 0; turn < 10; ++turn) {
    QTest::qWait(5);
    QCoreApplication::processEvents();
  }
  // A window cannot be narrower than its layout's minimum, so an unbreakable name of 300 letters
  // would show up here as a wider box.
  EXPECT_EQ(box.width(), 700) << "the long line does not widen the card's window";
  EXPECT_LE(card->minimumSizeHint().width(), 700);
  expectLinesTogether(*card, 3);
}

TEST(SimpleRestoreStep, KeepsTheEventLoopServedWhileTwoThousandResultsChangeOneByOne) {
  constexpr int kRecordings = 2000;
  Step s(kRecordings);
  app::model_rows::RestoreResults results;
  for (int id = 1; id <= kRecordings; ++id) results[id] = result(State::waiting);
  s.step->show();
  s.model.setSimpleResults(results);
  ASSERT_EQ(s.step->recordings().rowCount(), kRecordings);
  // The probe starts after the first fill of the list, so it measures the changes and not the
  // making of 2,000 rows.
  StallProbe probe;
  for (int id = 1; id <= kRecordings; ++id) {
    // Every seventh recording fails and the rest are restored, and all get a detail, so a changed
    // row in sight also changes its parts and its height.
    results[id] = result(id % 7 == 0 ? State::failed : State::restored, "klaar");
    s.model.setSimpleResults(results);
    // One turn of the event loop for each change. Without it all changes would fall in a single
    // turn, and the gap would be the length of the whole loop.
    QCoreApplication::processEvents();
  }
  EXPECT_LT(probe.longestGap(), testStallLimit);
  // The bound is 500. Building a widget for each changed recording would already make 2,000.
  EXPECT_LT(s.step->recordingsView().rowsBuilt(), uint64_t(kRecordings) / 4)
      << "only rows in sight get widgets, each again only when its result changes";
  // The last row is recording 2,000. 7 × 285 is 1,995, which leaves 5, so it belongs to the
  // restored ones.
  EXPECT_EQ(s.step->recordings().result(kRecordings - 1).state, State::restored);
}

}  // namespace restore_step_cases
}  // namespace
}  // namespace app_test
