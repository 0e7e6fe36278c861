// The findings lists on the model, offscreen: the findings built off the GUI thread and swapped
// in (a selection changed meanwhile shows in the rebuilt rows), the rows' roles and clicks, the
// copied card's sections with their paging and buttons, the group header and the recovery bar.
#include <gtest/gtest.h>

#include <QAccessible>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "app/base/core/byte_count.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/views/lists/copied_group.h"
#include "app/views/lists/finding_rows.h"
#include "app/views/lists/findings_source.h"
#include "app/views/lists/recovery_bar.h"
#include "app/views/lists/selection_summary.h"
#include "support/finding_records.h"
#include "support/stall_probe.h"
#include "app/tests/support/task_runs.h"

namespace app_test {
namespace {
namespace recovery_lists_views_cases {

using app::CatalogCategory;
using app::CatalogFileEntry;
using app::CarvedFileEntry;
using app::FindingsListModel;

// Wires one source to a real model. Members are built in this order and destroyed in reverse:
// settings and scheduler exist before the model that takes them, and source, made from the model,
// is gone before it. A test changes the model, calls settle() when that starts a build, then reads
// the source.
struct Fixture {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  std::unique_ptr<app::RecoveryFindingsSource> source;

  // Both lists are in the model before the source is made, so the first build covers them together
  // and builds() stands at 1 afterwards. The locale is fixed here instead of being taken from the
  // machine.
  Fixture(std::vector<CatalogFileEntry> files, std::vector<CarvedFileEntry> carves = {}) {
    model.setSimpleCatalogFiles(std::move(files));
    model.setSimpleCarveFiles(std::move(carves));
    source = std::make_unique<app::RecoveryFindingsSource>(model, QLocale(QStringLiteral("nl_NL")));
    settle();
  }
  // Waits for the build under way (if any) to be swapped in.
  void settle() { EXPECT_TRUE(serveUntil([&] { return !source->building(); })) << "the findings were never built"; }
};

// Ids and names count up together: videos(5, 10) gives ids 10 to 14, named clip0.mov to clip4.mov.
// The tests lean on this to know which id a tick on a named row must store.
std::vector<CatalogFileEntry> videos(int count, int firstId = 1) {
  std::vector<CatalogFileEntry> files;
  for (int i = 0; i < count; ++i) files.push_back(offeredFile(firstId + i, "clip" + std::to_string(i) + ".mov"));
  return files;
}

TEST(RecoveryFindingsSource, BuildsOffTheGuiThreadOncePerChangeAndShowsTheNewestTicks) {
  Fixture f(videos(3));
  EXPECT_EQ(f.source->builds(), 1u);
  EXPECT_EQ(f.source->findings().copiedCount(), 3u);
  // Fifty reads and a tick, then a turn of the event loop: a rebuild that either had queued would
  // get its chance to start before builds() is compared.
  for (int i = 0; i < 50; ++i) (void)f.source->findings();
  f.model.setSimpleSelectedFileIds({1});
  QCoreApplication::processEvents();
  EXPECT_EQ(f.source->builds(), 1u) << "reads and ticks rebuild nothing";

  FindingsListModel rows(*f.source, CatalogCategory::video);
  // Checks the model's signals and indexes while the findings are swapped underneath it. In this
  // mode a broken rule is logged as a warning and does not fail the test.
  QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Warning);
  // A new catalog and, while it is being built, a new choice: the rebuilt rows tick the new one.
  auto next = videos(200'000, 10);
  // Large enough that the build is still under way at the next line. The assert there guards this:
  // without a pending build the steps after it would not test a change made mid-build.
  f.model.setSimpleCatalogFiles(std::move(next));
  ASSERT_TRUE(f.source->building());
  // Ids 10 and 11 are in the large catalog and also in the small one that follows; 999'999'999 is
  // in neither.
  f.model.setSimpleSelectedFileIds({10, 11, 999'999'999});
  f.model.setSimpleCatalogFiles(videos(5, 10));  // and the catalog once more, mid-build
  f.settle();
  // Five and not 200'000: what ends up shown belongs to the catalog set last, although the larger
  // one was already being built.
  EXPECT_EQ(f.source->findings().copiedCount(), 5u);
  EXPECT_EQ(rows.data(rows.index(0), Qt::DisplayRole).toString(), "clip0.mov");
  // The first three rows are clip0, clip1 and clip2 with ids 10, 11 and 12, so the choice made
  // mid-build ticks two of them and leaves the third.
  EXPECT_EQ(rows.data(rows.index(0), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(rows.data(rows.index(1), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(rows.data(rows.index(2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(f.source->chosenCopied(CatalogCategory::video), 2u) << "an id no entry has counts nowhere";
  EXPECT_EQ(f.source->summary().copyFiles, (std::vector<int64_t>{10, 11}));
}

TEST(RecoveryFindingsSource, KeepsTheGuiThreadServedWhileAMillionFilesAreBuilt) {
  Fixture f({});
  // The records are made before the probe starts, so the time this takes on the test's own thread
  // is not measured as a gap.
  auto files = manyCatalogFiles(400'000);
  auto carves = manyCarvedFiles(50'000);
  StallProbe probe;
  f.model.setSimpleCatalogFiles(std::move(files));
  f.model.setSimpleCarveFiles(std::move(carves));
  f.settle();
  // Shows that the large build was really swapped in; a short gap would prove nothing if the list
  // had stayed empty.
  EXPECT_GT(f.source->findings().copiedCount(), 300'000u);
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

TEST(RecoveryFindingsSource, ABigChoiceIsBuiltOnAWorkerAndAppliedInTheOrderMade) {
  // Lies above the size from which select() hands the work to a worker, so choosing() is true
  // straight after the call. Taking the threshold from the class keeps this so when it changes.
  const int count = static_cast<int>(app::RecoveryFindingsSource::backgroundChoice) + 5'000;
  std::vector<CatalogFileEntry> files = videos(count);
  files.push_back(deletedFile(count + 1, "taken.mov"));
  files.back().allocationClassification = std::string("allocated");  // listed, not restorable
  Fixture f(files);
  const auto all = f.source->findings().allCopied();
  ASSERT_GE(all.size(), app::RecoveryFindingsSource::backgroundChoice);
  int announced = 0;
  // Counts a change of whichever property, so an extra announcement besides the one for the chosen
  // ids would show up too.
  QObject::connect(&f.model, &app::AppModel::changed, [&](app::AppModelProperty) { ++announced; });

  StallProbe probe;
  f.source->select(all, true);
  ASSERT_TRUE(f.source->choosing());
  // A tick made while the big choice is pending comes after it, as the user made them.
  f.source->select(std::span(all).first(1), false);
  ASSERT_TRUE(serveUntil([&] { return !f.source->choosing(); }));
  // The list has count + 1 entries. The allocated one is skipped and the first is unticked again,
  // which leaves count - 1. Had the small choice been applied before the large one, the first
  // entry would be ticked and the size would be count.
  EXPECT_EQ(f.model.simpleSelectedFileIds().size(), size_t(count - 1));
  EXPECT_FALSE(f.model.simpleSelectedFileIds().contains(static_cast<int>(all.front().id)));
  EXPECT_FALSE(f.model.simpleSelectedFileIds().contains(count + 1));
  EXPECT_EQ(announced, 2) << "one change per applied choice";
  EXPECT_EQ(f.source->chosenCopiedTotal(), size_t(count - 1));

  // The sets changed otherwise while the worker built from them: the choice is made again on top.
  f.source->select(all, false);
  // Changes the set behind the source's back while the worker still builds from the older one.
  // Writing the worker's result as it stands would lose -7, an id that belongs to no entry;
  // redoing the choice on the newer set removes the files and keeps it.
  f.model.edit<app::AppModel::Property::simpleSelectedFileIds>([](std::set<int>& ids) { ids.insert(-7); });
  ASSERT_TRUE(serveUntil([&] { return !f.source->choosing(); }));
  EXPECT_EQ(f.model.simpleSelectedFileIds(), (std::set<int>{-7}));
  // Choosing what is already chosen changes and announces nothing.
  announced = 0;
  // The same choice a second time: the files are already off, so the set stays {-7}. The counter
  // is reset just before, so that earlier changes do not hide an announcement.
  f.source->select(all, false);
  ASSERT_TRUE(serveUntil([&] { return !f.source->choosing(); }));
  EXPECT_EQ(announced, 0);
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

TEST(RecoveryFindingsSource, KeepsTheGuiThreadServedDuringAllesAndGeenOnABigCard) {
  // The first build is finished inside the fixture, so the probes below measure choices and no
  // building.
  Fixture f(manyCatalogFiles(400'000), manyCarvedFiles(50'000));
  // The card and the bar read the counts and the summary after every change, as on the page.
  app::CopiedGroup card(*f.source);
  app::RecoveryBar bar(*f.source, {});
  size_t restorable = 0;
  // Counted here entry by entry, independent of the source's own totals, which are compared with
  // it after each click.
  for (const app::FindingEntry& entry : f.source->findings().allCopied()) restorable += entry.restorable ? 1 : 0;
  // Makes sure that a click on either header button is large enough to go through the worker.
  ASSERT_GT(restorable, app::RecoveryFindingsSource::backgroundChoice);

  // Ends on true on purpose: the steps after the loop start from everything restorable being
  // chosen and expect restorable - 1 after one untick.
  for (const bool all : {true, false, true}) {
    // A probe per choice, read before the check below: its walk of every record runs on this
    // thread too, and is the test's work, not the page's.
    StallProbe probe;
    (all ? card.header().allButton() : card.header().noneButton()).click();
    // The click only starts the choice. Totals read before choosing() turns false would still be
    // those of the previous round.
    ASSERT_TRUE(serveUntil([&] { return !f.source->choosing(); }));
    EXPECT_LT(probe.longestGap(), testStallLimit) << all;
    EXPECT_EQ(f.source->chosenCopiedTotal(), all ? restorable : 0u);
    // What the lists and sets themselves give, walked record by record.
    EXPECT_EQ(f.source->summary(), app::simpleSelectionSummary(f.model)) << all;
  }

  // A tick after the big choice, and a choice made elsewhere (a session loaded), count as well.
  const app::FindingEntry first = f.source->findings().copied(CatalogCategory::video).front();
  // An entry that cannot be restored was not chosen by the button, so unticking it would leave the
  // total as it was and the check below would fail for the wrong reason.
  ASSERT_TRUE(first.restorable);
  // One entry is far below the worker threshold, and the totals are read on the next line without
  // waiting: a small choice has to be applied before select() returns.
  f.source->select(std::span(&first, 1), false);
  EXPECT_EQ(f.source->chosenCopiedTotal(), restorable - 1);
  EXPECT_EQ(f.source->summary(), app::simpleSelectionSummary(f.model));
  // Written straight to the model, past select(). The source has to notice this itself and drop
  // its running totals: one video is left, from the file set, and the carve set is empty.
  f.model.setSimpleSelectedFileIds({static_cast<int>(first.id)});
  f.model.setSimpleSelectedCarveIds({});
  EXPECT_EQ(f.source->chosenCopied(CatalogCategory::video), 1u);
  EXPECT_EQ(f.source->summary(), app::simpleSelectionSummary(f.model));
}

TEST(FindingRows, RolesClicksAndOnlyTheTouchedRowsRepaint) {
  std::vector<CatalogFileEntry> files = videos(3);
  // Overlong and with a line break in it, to show that the display text is brought back to one
  // line. Starting with x, it also sorts after the clips, so file id 2 stands in row 2 and id 3 in
  // row 1.
  files[1].fileName = std::string(1000, 'x') + "\n.mov";
  Fixture f(files);
  FindingsListModel rows(*f.source, CatalogCategory::video);
  ASSERT_EQ(rows.rowCount(), 3);
  EXPECT_EQ(rows.data(rows.index(0), Qt::AccessibleTextRole).toString(),
            app::localized("Selecteer bestand %@", QStringLiteral("clip0.mov")));
  EXPECT_FALSE(rows.data(rows.index(2), Qt::DisplayRole).toString().contains('\n')) << "one line";
  EXPECT_EQ(rows.data(rows.index(0), FindingsListModel::PillTextRole).toString(), files[0].statusLabel());
  EXPECT_EQ(rows.data(rows.index(0), FindingsListModel::EntryKeyRole).toString(), "file-1");
  // Rows 0 and 2 have been read so far, row 1 not yet. Keep this check above the next line, which
  // reads row 1 and would make a third.
  EXPECT_EQ(rows.madeRows(), 2u) << "texts are made for the rows asked for only";
  EXPECT_EQ(rows.data(rows.index(1), Qt::DisplayRole).toString(), "clip2.mov");

  QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
  ASSERT_TRUE(rows.setData(rows.index(1), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(f.model.simpleSelectedFileIds(), (std::set<int>{3})) << "rows in name order: clip0, clip2, x…";
  ASSERT_EQ(changed.count(), 1);
  // The two arguments of dataChanged are the top left and bottom right index of the changed range;
  // equal rows mean that a single row is repainted.
  const QModelIndex first = changed.at(0).at(0).value<QModelIndex>();
  const QModelIndex last = changed.at(0).at(1).value<QModelIndex>();
  EXPECT_EQ(first.row(), last.row()) << "one tick, one row";
  EXPECT_EQ(rows.data(first, Qt::CheckStateRole).toInt(), Qt::Checked);
  ASSERT_TRUE(rows.setData(first, Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_TRUE(f.model.simpleSelectedFileIds().empty());

  // Through the delegate: a click on the box ticks, a click on the text does nothing.
  app::FindingsListView view(rows);
  // The view needs a size and has to be shown before visualRect() gives a usable place for the
  // row.
  view.resize(700, 300);
  view.show();
  const QRect rect = view.visualRect(rows.index(0));
  // Filled by hand with the view's own rectangle and direction, so that geometry() returns the box
  // and text areas in viewport coordinates, where the clicks are sent.
  QStyleOptionViewItem option;
  option.rect = rect;
  option.direction = view.layoutDirection();
  const auto geometry = app::FindingRowDelegate::geometry(option, rows.index(0));
  // The text is clicked while nothing is chosen, so a tick caused by it would be seen at once. The
  // two clicks on the box then choose the file and leave it again.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, geometry.texts.center());
  EXPECT_TRUE(f.model.simpleSelectedFileIds().empty());
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, geometry.box.center());
  EXPECT_EQ(f.model.simpleSelectedFileIds(), (std::set<int>{1}));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, geometry.box.center());
  EXPECT_TRUE(f.model.simpleSelectedFileIds().empty());
}

TEST(GroupHeader, CountsAndButtons) {
  struct Case {
    int64_t selected, total;
    bool all, none;
  };
  app::GroupHeader header(QStringLiteral("T"), QStringLiteral("N"));
  // "Alles" is enabled while something is left to choose, "Geen" while something is chosen: 0 of 5
  // gives only the first, 3 of 3 only the second, 2 of 5 both, and 0 of 0 neither.
  for (const Case& c : std::vector<Case>{{0, 0, false, false}, {3, 3, false, true}, {0, 5, true, false},
                                         {2, 5, true, true}, {1500, 1501, true, true}}) {
    header.setCounts(c.selected, c.total);
    EXPECT_EQ(header.countLabel().text(),
              app::localized("%@ van %@ gekozen", QString::number(c.selected), QString::number(c.total)));
    EXPECT_EQ(header.allButton().isEnabled(), c.all) << c.selected << "/" << c.total;
    EXPECT_EQ(header.noneButton().isEnabled(), c.none) << c.selected << "/" << c.total;
  }
  // Reads what the last case of the loop left behind, 1500 of 1501. That case also keeps the
  // button enabled for the click below, since click() on a disabled button does nothing.
  EXPECT_TRUE(header.countLabel().text().contains("1500")) << "digits without grouping";
  QSignalSpy all(&header, &app::GroupHeader::all);
  header.allButton().click();
  EXPECT_EQ(all.count(), 1);
}

TEST(CopiedGroup, SectionsPagingAndChoosingEverything) {
  // Together 250 videos, 1 image, 101 sounds and 1 carved document: 353 findings, of which 352 are
  // catalog files. The counts further down follow from these numbers.
  std::vector<CatalogFileEntry> files = videos(250);
  files.push_back(deletedFile(1000, "a.jpg", "image", 1));
  for (int i = 0; i < 101; ++i) files.push_back(deletedFile(2000 + i, "s" + std::to_string(i) + ".wav", "audio"));
  std::vector<CarvedFileEntry> carves{carvedFile(1, "document", "pdf")};
  Fixture f(files, carves);
  app::CopiedGroup group(*f.source);

  const auto sections = group.sections();
  ASSERT_EQ(sections.size(), 4u) << "no section for a category without findings";
  EXPECT_EQ(group.section(CatalogCategory::other), nullptr);
  EXPECT_TRUE(group.section(CatalogCategory::video)->expanded());
  for (CatalogCategory c : {CatalogCategory::image, CatalogCategory::audio, CatalogCategory::document})
    EXPECT_FALSE(group.section(c)->expanded());

  FindingsListModel& video = group.section(CatalogCategory::video)->listModel();
  // A hundred files and one line that stands for the rest. That line is row 100 and tells how many
  // are left: 250 - 100 = 150.
  ASSERT_EQ(video.rowCount(), 101);
  const QModelIndex more = video.index(100);
  EXPECT_TRUE(more.data(FindingsListModel::MoreRowRole).toBool());
  EXPECT_EQ(more.data(FindingsListModel::RemainderRole).toString(),
            app::localized("Nog %@. Met “Alles” kies je deze ook.", QStringLiteral("150")));
  // Setting this role on the last line is how a click in the list asks for more. The limit goes
  // from 100 to 200, so there are 200 files plus a line for the remaining 50.
  ASSERT_TRUE(video.setData(more, true, FindingsListModel::ShowMoreRole));
  EXPECT_EQ(video.rowCount(), 201);
  EXPECT_EQ(video.index(200).data(FindingsListModel::RemainderRole).toString(),
            app::localized("Nog %@. Met “Alles” kies je deze ook.", QStringLiteral("50")));
  video.showMore();
  EXPECT_EQ(video.rowCount(), 250) << "every row and no more line";
  group.section(CatalogCategory::video)->setExpanded(false);
  group.section(CatalogCategory::video)->setExpanded(true);
  // The limit moves in steps of 100 and may pass the number of files: 300 here for 250 videos.
  // Collapsing the section must not set it back to 100.
  EXPECT_EQ(video.displayLimit(), 300u) << "closing and opening keeps the rows shown";

  FindingsListModel& audio = group.section(CatalogCategory::audio)->listModel();
  // Equal to the number of sounds only by coincidence: these are 100 files and the line for one
  // more, which the next check tells apart.
  EXPECT_EQ(audio.rowCount(), 101);
  EXPECT_EQ(audio.index(100).data(FindingsListModel::RemainderRole).toString(),
            app::localized("Nog %@. Met “Alles” kies je deze ook.", QStringLiteral("1")));
  EXPECT_EQ(group.section(CatalogCategory::image)->countLabel().text(),
            app::localized("%@ bestand", QStringLiteral("1")) + " · " + app::byteCountText(1));
  EXPECT_TRUE(group.section(CatalogCategory::audio)->countLabel().text().startsWith(
      app::localized("%@ bestanden", QStringLiteral("101"))));

  app::CopiedCategory& image = *group.section(CatalogCategory::image);
  EXPECT_FALSE(image.noneButton().isEnabled());
  // The group is not shown in this test, so isVisible() would be false for each of its widgets.
  // isHidden() tells whether the label itself was hidden.
  EXPECT_TRUE(image.chosenLabel().isHidden());
  // The card's "Alles" chooses every entry of every section, shown or not, open or closed.
  group.header().allButton().click();
  // 250 videos, 1 image and 101 sounds make 352 files, including the ones behind the "Nog" lines
  // and in closed sections. The carved document goes into its own set, which brings the header to
  // 353.
  EXPECT_EQ(f.model.simpleSelectedFileIds().size(), 352u);
  EXPECT_EQ(f.model.simpleSelectedCarveIds(), (std::set<int>{1}));
  EXPECT_EQ(group.header().countLabel().text(), app::localized("%@ van %@ gekozen", QStringLiteral("353"), QStringLiteral("353")));
  EXPECT_FALSE(group.header().allButton().isEnabled());
  EXPECT_FALSE(image.allButton().isEnabled());
  EXPECT_FALSE(image.chosenLabel().isHidden());
  EXPECT_EQ(image.chosenLabel().text(), app::localized("%@ gekozen", QStringLiteral("1")));
  group.section(CatalogCategory::audio)->noneButton().click();
  // Leaving the 101 sounds takes the files from 352 to 251; with the carved document the header
  // counts 252.
  EXPECT_EQ(f.model.simpleSelectedFileIds().size(), 251u);
  EXPECT_EQ(group.header().countLabel().text(), app::localized("%@ van %@ gekozen", QStringLiteral("252"), QStringLiteral("353")));

  // A category that empties loses its section; the card hides without copied findings.
  f.model.setSimpleCarveFiles({});
  // Sections follow the finished build and not the setter, so the test has to wait before it
  // looks.
  f.settle();
  EXPECT_EQ(group.section(CatalogCategory::document), nullptr);
  f.model.setSimpleCatalogFiles({});
  f.settle();
  EXPECT_TRUE(group.isHidden());
}

// A screen reader presses a file's row through the toggle of its cell (the one action Qt's
// interface gives it): the file is chosen, and left again by a second press.
TEST(CopiedGroup, AScreenReadersPressChoosesAFile) {
  Fixture f(videos(3), {});
  app::CopiedGroup group(*f.source);
  app::FindingsListView& view = group.section(CatalogCategory::video)->listView();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->tableInterface(), nullptr);
  const auto press = [&](int row) {
    QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
    // An ASSERT inside a lambda leaves the lambda only. The test itself goes on, and the checks
    // after press() then fail as well.
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->actionInterface(), nullptr);
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // Gives work that the toggle may have queued a few turns of the event loop before the result
    // is read.
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
  };
  press(1);
  EXPECT_EQ(f.model.simpleSelectedFileIds().size(), 1u);
  EXPECT_EQ(view.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  // Being chosen is kept in the check state. A press must not also select the row in the view's
  // selection model.
  EXPECT_FALSE(view.selectionModel()->hasSelection());
  press(1);
  EXPECT_TRUE(f.model.simpleSelectedFileIds().empty());
}

TEST(CopiedGroup, TheNoticeOfRecordingsNotJudgedInTime) {
  // Of the three findings one counts as not judged: a.mov. The other file has a check, and the
  // carved recording has no name from the catalog.
  std::vector<CatalogFileEntry> files{deletedFile(1, "a.mov"), offeredFile(2, "b.mov")};  // b has a check
  std::vector<CarvedFileEntry> carves{carvedFile(1, "video", "mov")};
  Fixture f(files, carves);
  app::CopiedGroup group(*f.source);
  EXPECT_EQ(group.unjudgedRecordings(), 1u) << "only named video files without a check";
  EXPECT_FALSE(group.noticeShown()) << "only while the catalog was judged in part";
  // No settle() is needed here: the flag shows the notice from the count already made, whereas the
  // new file further down changes the count and so needs a build.
  f.model.setSimpleCatalogJudgedInPart(true);
  EXPECT_TRUE(group.noticeShown());
  EXPECT_TRUE(group.notice().text().startsWith(app::localized(
      "%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.",
      QStringLiteral("1"))));
  files.push_back(deletedFile(3, "c.mov"));
  f.model.setSimpleCatalogFiles(files);
  f.settle();
  EXPECT_EQ(group.notice().text(), app::localized(
      "%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.",
      QStringLiteral("2")));
}

TEST(RecoveryBar, RowsButtonsAndBusyStates) {
  std::vector<CatalogFileEntry> files{offeredFile(1, "a.mov", "video", 1'500'000), offeredFile(2, "b.mov", "video", 10)};
  // A recording that has to be rebuilt: it is counted in the bar's second row by its playing time,
  // and its bytes are left out of the first row's sum. 83'000 ms is 1 minute and 23 seconds, shown
  // as 01:23.
  CarvedFileEntry rebuilt = carvedFile(5, "video", "mov", 1, false);
  rebuilt.rebuildableFrames = 100;
  rebuilt.rebuildableDurationMs = 83'000;
  Fixture f(files, {rebuilt});
  bool waiting = true;
  int chose = 0, brought = 0;
  // The order of the callbacks matters: choosing a folder, restoring, and the question whether
  // there is still something to wait for.
  app::RecoveryBar bar(*f.source, {[&] { ++chose; }, [&] { ++brought; }, [&] { return waiting; }});

  EXPECT_EQ(bar.rows(), QStringList{app::localized("Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.")});
  EXPECT_EQ(bar.restoreButton().text(), app::localized("Terughalen…"));
  EXPECT_FALSE(bar.restoreButton().isEnabled());
  EXPECT_TRUE(bar.chooseButton().isEnabled());
  EXPECT_EQ(bar.destination().fullText(), app::localized("Een map op een andere schijf"));
  waiting = false;
  // Changing the local variable tells the bar nothing. Ticking a file and unticking it again makes
  // the model announce a change, after which the bar asks once more and shows the other text.
  f.model.setSimpleSelectedFileIds({1});
  f.model.setSimpleSelectedFileIds({});
  EXPECT_EQ(bar.rows(), QStringList{app::localized("Kies wat je wilt terughalen.")});

  f.model.setSimpleSelectedFileIds({1});
  EXPECT_EQ(bar.rows(), QStringList{app::localized("%@ bestand om terug te kopiëren · %@", QStringLiteral("1"),
                                                   app::byteCountText(1'500'000))});
  EXPECT_EQ(bar.restoreButton().text(), app::localized("%@ onderdeel terughalen…", QStringLiteral("1")));
  EXPECT_TRUE(bar.restoreButton().isEnabled()) << "enabled without a destination: the restore asks for one";

  f.model.setSimpleSelectedFileIds({1, 2});
  f.model.setSimpleSelectedCarveIds({5});
  // Two files of 1'500'000 and 10 bytes give 1'500'010, and the carved recording makes the second
  // row. The button adds both kinds up: 2 + 1 = 3 parts.
  EXPECT_EQ(bar.rows(), (QStringList{app::localized("%@ bestanden om terug te kopiëren · %@", QStringLiteral("2"),
                                                    app::byteCountText(1'500'010)),
                                     app::localized("%@ opname om te herbouwen · %@ aan beeld", QStringLiteral("1"),
                                                    QStringLiteral("01:23"))}));
  EXPECT_EQ(bar.restoreButton().text(), app::localized("%@ onderdelen terughalen…", QStringLiteral("3")));
  bar.restoreButton().click();
  bar.chooseButton().click();
  EXPECT_EQ(brought, 1);
  EXPECT_EQ(chose, 1);

  // Each busy state disables both buttons and keeps the rows.
  const QStringList rows = bar.rows();
  // Each state is switched on alone and off again before the next, so a button that stays disabled
  // is blamed on the state that caused it. The selection made above is still there, which is why
  // restoring is possible in between.
  for (const auto& [what, set] : std::vector<std::pair<const char*, std::function<void(bool)>>>{
           {"restoring", [&](bool on) { f.model.setSimpleRestoring(on); }},
           {"ejecting", [&](bool on) { f.model.setSimpleEjecting(on); }},
           {"previewing", [&](bool on) { f.model.setSimplePreviewingGroupId(on ? std::optional<int>(3) : std::nullopt); }},
           {"loading a session", [&](bool on) { f.model.setSimpleSessionLoading(on); }},
           {"exporting fragments", [&](bool on) { f.model.fragmentExport().setRunning(on); }}}) {
    set(true);
    EXPECT_FALSE(bar.restoreButton().isEnabled()) << what;
    EXPECT_FALSE(bar.chooseButton().isEnabled()) << what;
    EXPECT_EQ(bar.rows(), rows) << what;
    set(false);
    EXPECT_TRUE(bar.restoreButton().isEnabled()) << what;
  }

  // 118 characters, with the recognisable parts at both ends, which cannot fit in the 180 pixels
  // given to the label below.
  const QString path = "/media/editor/" + QString(40, 'a') + "/shoot/day-two/" + QString(40, 'b') + "/restored";
  f.model.setSimpleDestinationURL(QUrl::fromLocalFile(path));
  bar.resize(700, 80);
  // Set after the bar's own size, directly on the label, so that the width it shortens for does
  // not depend on the bar's layout.
  bar.destination().resize(180, 20);
  EXPECT_EQ(bar.destination().fullText(), path);
  const QString shown = bar.destination().shownText();
  // The ellipsis has to replace the middle: the start of the path and the name of the folder both
  // stay readable, while fullText() keeps the whole path.
  EXPECT_TRUE(shown.contains(QChar(0x2026)) && shown.startsWith("/media") && shown.endsWith("restored"))
      << shown.toStdString();
}

}  // namespace recovery_lists_views_cases
}  // namespace
}  // namespace app_test
