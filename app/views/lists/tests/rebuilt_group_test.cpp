// The rebuilt recordings card offscreen: the piece and waiting rows' texts, the card's counts,
// notes, notices and format block, and "Alles"/"Geen" through one batch of the fragment choice.
#include <gtest/gtest.h>

#include <QTest>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/picture_loader.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/records/fragments/recording_rate.h"
#include "app/views/previews/fragment_movie_sheet.h"
#include "app/model/app_model.h"
#include "app/views/lists/rebuilt_group.h"
#include "app/views/lists/recovery_findings.h"
#include "app/views/lists/selection_summary.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/work/wizard/catalog_refresh.h"
#include "support/finding_records.h"
#include "support/fragment_builders.h"
#include "support/scratch_dir.h"
#include "support/task_runs.h"
#include "rebuilt_card.h"

namespace app_test {
namespace {
namespace rebuilt_group_cases {

using app::BlackmagicRowsModel;
using app::RecoveryFragment;

// Sets the frame count itself after building, so that extreme values such as the largest int64 or
// −4 reach the code under test whatever the builder stored.
RecoveryFragment piece(int64_t frames, int64_t numerator, int64_t denominator) {
  RecoveryFragment f = validFragment("g1-f0-0", frames, numerator, denominator);
  f.frameCount = frames;
  return f;
}

// Duration is frames × denominator × 1000 / numerator, rounded up to a whole millisecond, with the
// result kept between zero and the largest int64.
TEST(BlackmagicRows, PieceDurationsRoundUpAndSaturate) {
  constexpr int64_t most = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t frames, numerator, denominator, ms;
  };
  // One frame at 3 per second is 333.3 ms and becomes 334. A numerator of zero or below counts as
  // 1, so 100 frames last 100 s. The sixth case is 89 567 963 776.96 ms before rounding. The
  // seventh would overflow and stays at the maximum, and a negative frame count gives 0.
  for (const Case& c : std::vector<Case>{{100, 25, 1, 4'000},
                                         {100, 0, 1, 100'000},
                                         {100, -5, 1, 100'000},
                                         {30'000, 30'000, 1'001, 1'001'000},
                                         {1, 3, 1, 334},
                                         {2'147'483'647, 24'000, 1'001, 89'567'963'777},
                                         {most, 1, 1'001, most},
                                         {-4, 25, 1, 0}}) {
    EXPECT_EQ(app::fragmentDurationMs(piece(c.frames, c.numerator, c.denominator)), c.ms)
        << c.frames << " at " << c.numerator << "/" << c.denominator;
  }
  EXPECT_EQ(app::piecePill(piece(100, 25, 1)), app::localized("%@ komt terug", app::RecoveryClock::label(4'000)));
}

// One recording's lengths agree wherever they are shown: its waiting row (from the scan's
// sensor rate), its prepared piece and its preview sheet (from the rate the piece plays at).
TEST(BlackmagicRows, ARecordingsLengthIsTheSameInEveryRow) {
  // The clock rounds to the nearest second: 12.012 s shows as 00:12 and 3.6 s as 00:04. The middle
  // case sits on the edge. 999.4997 s first goes up to 999 500 ms and then to 1 000 s, or 16:40;
  // rounding the raw seconds directly would give 16:39.
  const struct {
    int64_t frames;
    double fps;
    const char* clock;
    const char* sheet;
  } cases[] = {
      {288, 24000.0 / 1001.0, "00:12", "12.01 s"},
      {1'998, 1.999, "16:40", "999.50 s"},  // 999.4997 s: the row rounds as the piece does
      {90, 25.0, "00:04", "3.60 s"},
  };
  for (const auto& c : cases) {
    // The waiting row gets the rate as a double, while the piece and the sheet get this fraction.
    // The checks below hold the two routes to the same length.
    const app::RecordingRate rate = app::RecordingRate::playing(c.fps);
    const RecoveryFragment whole = piece(c.frames, rate.numerator, rate.denominator);
    const QString clock = QString::fromLatin1(c.clock);
    EXPECT_EQ(app::waitingDetails(c.frames, c.fps), QStringLiteral("Blackmagic RAW · ") +
                                                        app::localized("zonder naam gevonden") + QStringLiteral(" · ") +
                                                        app::localized("ongeveer %@", clock))
        << c.frames << " at " << c.fps;
    EXPECT_EQ(app::piecePill(whole), app::localized("%@ komt terug", clock)) << c.frames << " at " << c.fps;
    EXPECT_EQ(app::FragmentMovieSheet::lengthText(whole), QString::fromLatin1(c.sheet)) << c.frames << " at " << c.fps;
  }
}

TEST(BlackmagicRows, WaitingTitlesDetailsAndStates) {
  // Names are looked up by group id: group 3 has a match and takes its file name, group 7 has none
  // and falls back to a numbered title.
  app::CatalogMatches matches;
  matches[3].fileName = "A001_C003.braw";
  EXPECT_EQ(app::waitingTitle(3, matches), QStringLiteral("A001_C003.braw"));
  EXPECT_EQ(app::waitingTitle(7, matches), app::localized("Opname %@", QStringLiteral("7")));

  const QString plain = QStringLiteral("Blackmagic RAW · ") + app::localized("zonder naam gevonden");
  // A missing, zero, negative or NaN rate gives no usable length, so the row leaves the duration
  // out instead of showing a false one.
  for (const std::optional<double> rate : {std::optional<double>(), std::optional<double>(0.0),
                                           std::optional<double>(-1.0), std::optional<double>(std::nan(""))}) {
    EXPECT_EQ(app::waitingDetails(240, rate), plain);
  }
  // Zero frames leave the length out as well, even with a good rate.
  EXPECT_EQ(app::waitingDetails(0, 24.0), plain);
  EXPECT_EQ(app::waitingDetails(240, 24.0),
            plain + QStringLiteral(" · ") + app::localized("ongeveer %@", app::RecoveryClock::label(10'000)));

  app::ManualScheduler scheduler;
  app::SceneAnalysisProgress analysis(scheduler);
  const QString waits = app::localized("Wacht op zijn beurt");
  EXPECT_EQ(app::waitingState(7, analysis), waits);
  analysis.setRunning(true);
  analysis.setCurrentGroupID(8);
  // The analysis is running, but on group 8, so group 7 still waits.
  EXPECT_EQ(app::waitingState(7, analysis), waits);
  analysis.setCurrentGroupID(7);
  analysis.setPhase(app::SceneAnalysisProgress::Phase::overview);
  // The overview phase shows no percentage; one appears once the phase is preparing.
  EXPECT_EQ(app::waitingState(7, analysis), app::localized("Wordt klaargemaakt"));
  analysis.setPhase(app::SceneAnalysisProgress::Phase::preparing);
  struct Case {
    int64_t done, total;
    const char* shown;
  };
  // The percentage stops at 100. A total of zero must not be divided by, and the largest int64
  // done out of 1 must not overflow when it is scaled; both show 100.
  for (const Case& c : std::vector<Case>{{42, 100, "42"}, {3, 0, "100"}, {std::numeric_limits<int64_t>::max(), 1, "100"}}) {
    analysis.setCurrentFramesDone(c.done);
    analysis.setCurrentFramesTotal(c.total);
    EXPECT_EQ(app::waitingState(7, analysis), app::localized("Wordt klaargemaakt · %@%%", QString::fromLatin1(c.shown)));
  }

  // A recording whose turn came and failed says so, and why; one made ready into nothing that
  // plays says that; neither waits for a turn.
  analysis.setCurrentGroupID(8);
  const QString reason = QStringLiteral("Je schijf heeft geen hele clip die is opgenomen in 64 × 40.");
  // The failure belongs to group 7 alone. Group 8 is now the current one, so the text for 7 comes
  // from this record and not from running progress.
  analysis.setGroupFailure(7, reason);
  EXPECT_EQ(app::waitingState(7, analysis), app::localized("Kon niet worden klaargemaakt"));
  EXPECT_EQ(app::waitingProblem(7, analysis, false), reason);
  // The last argument says that the group was made ready without any playable piece. Group 9 has
  // no failure recorded, so that flag alone changes its text.
  EXPECT_EQ(app::waitingState(9, analysis, true), app::localized("Niets afspeelbaars gevonden"));
  EXPECT_EQ(app::waitingProblem(9, analysis, true),
            app::localized("De beelden van deze opname vormen geen deel dat afspeelt."));
  // With a prepared record of 40 frames for group 9, the reason becomes more exact: no frame could
  // be decoded, instead of no part that plays.
  app::PreparedGroupRecord undecoded;
  undecoded.groupID = 9;
  undecoded.frameCount = 40;
  analysis.setPreparedGroup(9, undecoded);
  EXPECT_EQ(app::waitingProblem(9, analysis, true),
            app::localized("Geen enkel beeld van deze opname kon worden gedecodeerd."));
  // The record is still there, but without the flag the row reports no problem.
  EXPECT_EQ(app::waitingProblem(9, analysis, false), QString());
  // With its failure gone, group 7 is back in the queue, as group 8 is still the current one.
  analysis.clearGroupFailures();
  EXPECT_EQ(app::waitingState(7, analysis), waits);
}

TEST(RebuiltGroup, CountsListsNoticesAndTheFormatBlock) {
  Card c;
  auto& g = *c.group;
  EXPECT_TRUE(g.hasContent());
  // One chosen file and three chosen pieces make 4. The total of 9 is four files and five pieces;
  // the three waiting recordings are in neither count, as they cannot be chosen yet.
  EXPECT_EQ(g.header().selected(), 4);
  EXPECT_EQ(g.header().total(), 9);
  EXPECT_EQ(g.note(), app::localized("Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te "
                                     "lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest."));

  // Stays attached until the test ends, so it also watches the model through the later changes. In
  // this mode broken model rules are logged as warnings and do not fail the test.
  QAbstractItemModelTester tester(&g.rowsModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
  auto& rows = g.rowsModel();
  ASSERT_EQ(rows.rowCount(), 2 + 3 + 3);
  using Kind = BlackmagicRowsModel::Kind;
  // Pieces that exist only in the saved choice come first, then the published ones. The first
  // three rows are ticked: g3 was chosen too, but it is still published and so is an ordinary
  // piece.
  const std::vector<std::pair<Kind, std::string>> expected = {
      {Kind::earlier, "g1-f0-49"}, {Kind::earlier, "g2-f0-49"}, {Kind::piece, "g3-f0-49"},
      {Kind::piece, "g4-f0-49"},   {Kind::piece, "g5-f0-49"}};
  for (size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(rows.kind(int(row)), expected[row].first) << row;
    EXPECT_EQ(rows.fragment(int(row))->id, expected[row].second) << row;
    EXPECT_EQ(rows.data(rows.index(int(row)), BlackmagicRowsModel::TickedRole).toBool(), row <= 2) << row;
  }
  // Earlier pieces name their copies in the "selection" folder, the others the catalog's.
  EXPECT_TRUE(rows.data(rows.index(0), BlackmagicRowsModel::ThumbnailRole).toString().contains("/selection/"));
  EXPECT_FALSE(rows.data(rows.index(3), BlackmagicRowsModel::ThumbnailRole).toString().contains("/selection/"));
  EXPECT_EQ(rows.data(rows.index(0), BlackmagicRowsModel::SceneRole).toString(),
            app::pieceSceneLine(*rows.fragment(0), true));
  std::vector<int64_t> waiting;
  for (int row = 5; row < rows.rowCount(); ++row) waiting.push_back(rows.waiting(row)->groupId);
  // Most frames first, then the lower id: group 9 has 50 frames, while 3 and 7 have 10 each. The
  // card supplies them as 7, 3, 9, so the order comes from sorting.
  EXPECT_EQ(waiting, (std::vector<int64_t>{9, 3, 7}));

  EXPECT_FALSE(g.cameraNoticeShown());
  EXPECT_TRUE(g.selectionNotice().isEmpty());
  ASSERT_TRUE(g.formatShown());
  EXPECT_FALSE(g.repairNoticeShown()) << "no piece was repaired";
  // From here the model changes and the caption and picker must follow; further down the picker
  // changes and the model must follow.
  c.model.fragmentExport().setFormat(app::FragmentExportFormat::proRes);
  EXPECT_EQ(g.formatCaption().text(), app::localized("Alleen beeld: een ProRes-kopie bevat geen geluid."));
  EXPECT_FALSE(g.repairNoticeShown());
  EXPECT_EQ(g.formatPicker().currentIndex(), 1);
  // The format cannot be switched while an export is running.
  c.model.fragmentExport().setRunning(true);
  EXPECT_FALSE(g.formatPicker().isEnabled());
  c.model.fragmentExport().setRunning(false);
  g.formatPicker().setCurrentIndex(0);
  // Qt sends activated for a choice by the user, not for setCurrentIndex, so the test sends it
  // itself to stand for that choice.
  emit g.formatPicker().activated(0);
  EXPECT_EQ(c.model.fragmentExport().format(), app::FragmentExportFormat::braw);

  // A Canon RAW recording that can be rebuilt brings the camera notice.
  auto files = c.model.simpleCatalogFiles();
  // Every file on the card has a recording check, so this access is valid. It changes a copy,
  // which reaches the card when it is set on the model again.
  files[1].recordingCheck->rebuildableKind = "crm";
  c.model.setSimpleCatalogFiles(files);
  // The notice follows the findings, which are rebuilt in the background after the files change.
  ASSERT_TRUE(serveUntil([&] { return !c.findings->building(); }));
  EXPECT_TRUE(g.cameraNoticeShown());
}

TEST(RebuiltGroup, ChooseAllAndNoneChangeEveryPieceInOneBatch) {
  Card c;
  auto& g = *c.group;
  // What choosing one piece at a time in list order would leave: every catalog piece, the
  // earlier ones kept; saved once, not once per piece.
  int saves = 0;
  // Connected after the card has made its own choices, so the count covers the batches below and
  // nothing from the setup.
  QObject::connect(&c.model.fragmentSelection(), &app::FragmentSelectionModel::selectionChanged, [&saves] { ++saves; });
  g.chooseAll();
  // Done once the choice is saved and the card's findings were built again from it.
  const auto settled = [&] {
    // No pieces being copied, no work outstanding and neither source building. The waits below
    // also ask for the expected ids, because these conditions can hold before a batch has got
    // under way.
    return c.model.fragmentSelection().freezing().empty() && app::task_detail::workSettled() &&
           !c.findings->building() && !c.blackmagic->building();
  };
  ASSERT_TRUE(serveUntil([&] { return settled() && c.savedIds().size() == 5; }));
  EXPECT_EQ(c.savedIds(), (std::vector<std::string>{"g1-f0-49", "g2-f0-49", "g3-f0-49", "g4-f0-49", "g5-f0-49"}));
  EXPECT_EQ(c.model.simpleSelectedFileIds(), (app::model_rows::Ints{1, 2, 3, 4}));
  // All four files and all five pieces, the two earlier ones included.
  EXPECT_EQ(g.header().selected(), 9);
  EXPECT_EQ(saves, 1);

  saves = 0;
  g.chooseNone();
  // The total falls from 9 to 7 because the two earlier pieces existed only in the saved choice;
  // once unticked there is nothing left to list. Four files and three published pieces remain.
  ASSERT_TRUE(serveUntil([&] { return settled() && c.savedIds().empty() && g.header().total() == 7; }));
  EXPECT_TRUE(c.savedIds().empty()) << "the earlier pieces go too";
  EXPECT_TRUE(c.model.simpleSelectedFileIds().empty());
  EXPECT_EQ(g.header().selected(), 0);
  EXPECT_EQ(g.header().total(), 7);
  EXPECT_EQ(saves, 1);
}

TEST(RebuiltGroup, ThumbnailsAreReadOffTheGuiThreadAndBadFilesStayBlackUnopened) {
  Card c;
  auto& rows = c.group->rowsModel();
  // Takes the path from the row itself, so the files damaged below are the ones the view will ask
  // for.
  const auto file = [&](int row) { return rows.data(rows.index(row), BlackmagicRowsModel::ThumbnailRole).toString(); };
  // Row 2 a FIFO, row 3 a truncated JPEG, row 4 missing; rows 0 and 1 are sound.
  const std::string fifo = file(2).toStdString();
  std::filesystem::remove(fifo);
  // Opening a FIFO for reading blocks until something writes to it. The loader's reader must
  // therefore check the file type before it opens anything, or this test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string whole = thumbnail(4);
  // A third of the JPEG is still a regular file, so it passes the type check and fails in
  // decoding.
  std::ofstream(file(3).toStdString(), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 3);
  std::filesystem::remove(file(4).toStdString());

  c.group->resize(900, 900);
  QImage canvas(900, 900, QImage::Format_ARGB32);
  const QSize fit(app::BlackmagicRowDelegate::thumbnailWidth, app::BlackmagicRowDelegate::thumbnailHeight);
  // A row is done once its picture is there or its file is marked unreadable. Waiting for pictures
  // alone would never end for rows 2 to 4.
  const auto landed = [&](int row) { return !c.loader.picture(file(row), fit).isNull() || c.loader.unreadable(file(row), fit); };
  ASSERT_TRUE(serveUntil([&] {
    // Painting is what makes the rows ask for their thumbnails, so every poll paints them again,
    // into an image and without a visible window.
    c.group->rowsView().render(&canvas);
    return landed(0) && landed(1) && landed(2) && landed(3) && landed(4);
  }));
  EXPECT_FALSE(c.loader.picture(file(0), fit).isNull());
  for (int row : {2, 3, 4}) EXPECT_TRUE(c.loader.picture(file(row), fit).isNull()) << row;
  EXPECT_EQ(c.guiReads->load(), 0);
  // The three reads are the sound rows 0 and 1 and the truncated row 3. The reader counts after
  // its check for a regular file, so rows 2 and 4 add nothing.
  EXPECT_EQ(c.reads->load(), 3) << "the FIFO and the missing file are never opened";
}

TEST(RebuiltGroup, APreviewOfNoPieceOpensNothingAndIsCleared) {
  Card c;
  c.model.fragmentSelection().setPreviewID(std::string("g99-f0-1"));
  // No events are served in between, so the unknown id must be cleared within the call that set
  // it.
  EXPECT_FALSE(c.model.fragmentSelection().previewID());
  EXPECT_EQ(c.group->sheet(), nullptr);
}

// A recording still waiting opens its preview gallery, by a press on its row or by Enter; the
// pieces' rows keep their own box and thumbnail.
TEST(RebuiltGroup, AWaitingRecordingOpensItsGalleryByPressOrKey) {
  Card c;
  auto& view = c.group->rowsView();
  // Rows have no place on screen until the card has a size and is shown, and the click below needs
  // one.
  c.group->resize(900, 1400);
  c.group->show();
  ASSERT_TRUE(serveUntil([&] { return view.viewport()->isVisible(); }));
  // Rows 0 to 4 are pieces, so row 5 is the first waiting recording, group 9.
  const QModelIndex first = c.group->rowsModel().index(5);
  ASSERT_EQ(c.group->rowsModel().kind(first.row()), BlackmagicRowsModel::Kind::waiting);
  view.scrollTo(first);
  // The rectangle is taken after scrolling, since it is relative to the viewport and moves with
  // the scroll position.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(first).center());
  EXPECT_EQ(c.model.simpleInspectGroupId(), std::optional<int>(9));

  // Cleared between the steps, so that each check proves the action just before it and not a
  // leftover id.
  c.model.setSimpleInspectGroupId(std::nullopt);
  const QModelIndex third = c.group->rowsModel().index(7);
  // Stands for Enter, which reaches the view's activated signal. Row 7 is the third waiting
  // recording, group 7.
  emit view.activated(third);
  EXPECT_EQ(c.model.simpleInspectGroupId(), std::optional<int>(7));
  // A piece's row is not a recording's gallery.
  c.model.setSimpleInspectGroupId(std::nullopt);
  emit view.activated(c.group->rowsModel().index(3));
  EXPECT_EQ(c.model.simpleInspectGroupId(), std::nullopt);

  // A screen reader's press of a row is the toggle of its cell, the one action Qt's interface
  // gives it: it opens a waiting recording's gallery and leaves no selection behind.
  QCoreApplication::processEvents();
  // Checked before the accessible press as well, so that the same check at the end tells about
  // that press alone.
  EXPECT_FALSE(view.selectionModel()->hasSelection()) << "the press of the mouse left the row selected";
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->tableInterface(), nullptr);
  // Row 7 again, reached through the accessible table. Each interface on the way is asserted
  // because the next call goes through it.
  QAccessibleInterface* cell = list->tableInterface()->cellAt(7, 0);
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->actionInterface(), nullptr);
  cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  // Polled, because the gallery may open after the action has returned.
  EXPECT_TRUE(serveUntil([&] { return c.model.simpleInspectGroupId() == std::optional<int>(7); }));
  EXPECT_FALSE(view.selectionModel()->hasSelection());
}

}  // namespace rebuilt_group_cases
}  // namespace
}  // namespace app_test
