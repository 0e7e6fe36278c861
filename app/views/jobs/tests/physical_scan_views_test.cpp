// The disk choice and the scan cards offscreen, over model states built here: the scan card's
// labels and sections per state, its group list and extraction cards, updates in place, and the
// disk choice's lines for each discovery, preflight and helper state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QTest>

#include <filesystem>
#include <limits>
#include <vector>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/views/jobs/physical_device_selection_view.h"
#include "app/views/jobs/physical_scan_job_view.h"
#include "app/model/app_model.h"
#include "helper-protocol/constants.h"
#include "scan_view_states.h"

namespace app_test {
namespace {
namespace physical_scan_views_cases {

using namespace scan_views;

using app::localized;

// Checks the disk choice and the scan cards without showing a window: a test builds a view over a
// Page, changes the model or hands the card a new status, and reads the widgets back. Page keeps a
// model with three disk operations emptied and records the paths a view asks to reveal. A card
// gets its job through its constructor and setJob(), while selection, extractions and reports
// reach it through the model. The Page is declared before its view and so outlives it.
app::Task<void> protectNothing(app::AppModel&, app::PhysicalDeviceDescriptor) { co_return; }
app::Task<void> nothing(app::AppModel&) { co_return; }

// The settings and the scheduler come before the model built from them, since members are
// constructed in this order and destroyed in reverse.
struct Page {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  std::vector<std::filesystem::path> revealed;
  // A picked disk is protected by the helper and its wizard session reset and loaded; here
  // nothing is asked of either.
  Page() {
    model.operations().protectSource = protectNothing;
    model.operations().simpleResetDiskSession = nothing;
    model.operations().simpleLoadSession = nothing;
  }
  // The callback stores the path instead of opening anything. It holds `this`, so the Page must
  // neither move nor end before the view.
  app::Reveal reveal() {
    return [this](const std::filesystem::path& item) { revealed.push_back(item); };
  }
};

// The label depends on the state alone. The phase line also takes the phase, but an ended scan
// keeps to its state: "failed" in bmdf_marker_scan still reads "Mislukt".
TEST(PhysicalScanViews, TheStateLabelAndThePhaseLineFollowTheState) {
  struct Case {
    const char* state;
    const char* phase;
    const char* label;
    // Holds the finished text, unlike the label, since an unknown phase has no translation:
    // a_new_phase is shown with spaces for its underscores.
    QString line;
  };
  const Case cases[] = {
      {"completed", "completed", "Gereed", localized("Gereed")},
      {"failed", "bmdf_marker_scan", "Mislukt", localized("Mislukt")},
      {"cancelled", "bmdf_marker_scan", "Geannuleerd", localized("Geannuleerd")},
      {"cancelling", "cancelling", "Annuleren…", localized("Annuleren…")},
      {"running", "full_hash_and_braw_scan", "Bezig met zoeken…", localized("Doorgang 2 van 2: hele schijf controleren")},
      {"preparing", "starting_engine", "Voorbereiden…", localized("Voorbereiden…")},
      {"queued", "a_new_phase", "Voorbereiden…", QStringLiteral("a new phase")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::scanStateLabel(c.state), localized(c.label)) << c.state;
    EXPECT_EQ(app::scanPhaseLine(c.state, c.phase), c.line) << c.state;
  }
}

TEST(PhysicalScanViews, ARunningCardShowsItsPassOnlyWhenTheHelperKnowsItsSize) {
  Page page;
  app::PhysicalScanJobView card(page.model, scanJob("ab12", "running"), page.reveal());
  EXPECT_EQ(card.title().text(), localized("Scan %@", QStringLiteral("ab12"))) << "a short id shows whole";
  // isHidden() tells what the card decided for this widget. isVisible() would be false throughout,
  // because the card itself is not shown.
  EXPECT_TRUE(card.passBar().isHidden()) << "a pass size of 0";
  EXPECT_FALSE(card.cancelButton().isHidden());
  EXPECT_TRUE(card.completed().isHidden());

  Status running = scanJob("0123456789abcdef", "running");
  running.phaseCompletedBytes = 3;
  running.phaseTotalBytes = 4;
  running.resumable = true;
  running.checkpointRetained = true;
  card.setJob(running);
  EXPECT_EQ(card.title().text(), localized("Scan %@", QStringLiteral("01234567")));
  EXPECT_FALSE(card.passBar().isHidden());
  // The bar counts to 10'000, so 3 of 4 bytes gives 7'500.
  EXPECT_EQ(card.passBar().value(), 7'500);
  EXPECT_EQ(card.passBar().accessibleName(), localized("Gelezen in deze doorgang"));
  EXPECT_FALSE(card.resumeButton().isHidden());
  EXPECT_FALSE(card.checkpointLabel().isHidden());

  // A status replaces the former one whole: the resumable flag set on `running` must not leave its
  // button behind.
  Status failed = scanJob("0123456789abcdef", "failed");
  failed.errorCode = "scan_failed";
  card.setJob(failed);
  EXPECT_EQ(card.stateLabel().text(), localized("Mislukt"));
  EXPECT_EQ(card.phaseLine().text(), localized("Mislukt")) << "no error code";
  EXPECT_TRUE(card.cancelButton().isHidden());
  EXPECT_TRUE(card.resumeButton().isHidden());
}

TEST(PhysicalScanViews, ACompletedCardListsItsGroupsAndKeepsThemAcrossUpdates) {
  Page page;
  Status done = completedJob("job-1", 3);
  done.validatedCount.reset();
  (*done.groups)[1].totalValidatedFrameBytes = std::numeric_limits<uint64_t>::max();
  app::PhysicalScanJobView card(page.model, done, page.reveal());
  EXPECT_EQ(card.counts().text(), localized("%@ geldige frames · %@ afgewezen · %@ fysieke groepen", QStringLiteral("0"),
                                            QStringLiteral("0"), QStringLiteral("3")));
  EXPECT_EQ(card.groupsToggle().text(), localized("Gevonden video’s (%@)", QStringLiteral("3")));
  EXPECT_TRUE(card.groupsContent().isHidden()) << "collapsed at first";
  EXPECT_TRUE(card.truncatedNotice().isHidden());
  EXPECT_TRUE(card.extractRow().isHidden());

  card.groupsToggle().click();
  app::PhysicalGroupList& list = card.groupList();
  ASSERT_EQ(list.rowCount(), 3);
  EXPECT_EQ(list.titleText(0), localized("Groep #%@ · %@ × %@", QStringLiteral("1"), QStringLiteral("1920"), QStringLiteral("1080")));
  // The second group holds 2^64 - 1 bytes, more than an int64_t can take. The text stops at 2^63 -
  // 1 instead of wrapping to a negative size.
  EXPECT_EQ(list.detailText(1), localized("%@ frames · %@ · %@", QStringLiteral("2"),
                                          app::byteCountText(uint64_t(std::numeric_limits<int64_t>::max())),
                                          QStringLiteral("exactly adjacent validated frames")));
  EXPECT_TRUE(list.dividerShown(0));
  EXPECT_FALSE(list.dividerShown(2)) << "the last row has no divider";

  // Choosing a group with its button: its row reads "Gekozen" and is disabled, the extraction
  // row appears.
  page.model.setPhysicalScanJobs({done});
  // The card is never shown, so the list is sized by hand; the click below needs a real rectangle
  // to land in.
  card.resize(600, 800);
  list.resize(560, list.sizeHint().height());
  // Row 1 is group 2, as rows count from 0 and groups from 1. The click sets the choice in the
  // model, and the row's text follows it.
  QTest::mouseClick(&list, Qt::LeftButton, {}, list.buttonRect(1).center());
  EXPECT_EQ(page.model.selectedPhysicalRecoveryGroups().at(QStringLiteral("job-1")), 2);
  EXPECT_EQ(list.buttonText(1), localized("Gekozen"));
  EXPECT_FALSE(list.buttonEnabled(1));
  EXPECT_EQ(list.buttonText(0), localized("Kies"));
  // The point lies half a row and 2 pixels below the centre of the first button. Had it counted as
  // that button, the choice would have gone from 2 to 1.
  QTest::mouseClick(&list, Qt::LeftButton, {}, list.buttonRect(0).center() + QPoint(0, list.rowHeight() / 2 + 2));
  EXPECT_EQ(page.model.selectedPhysicalRecoveryGroups().at(QStringLiteral("job-1")), 2) << "beside a button: nothing";
  // The keyboard reaches every row's button, and the list describes the row it is on.
  EXPECT_EQ(list.focusPolicy(), Qt::StrongFocus);
  // The mouse click on row 1 does not set the keyboard's row, so the first Down lands on row 0.
  QTest::keyClick(&list, Qt::Key_Down);
  ASSERT_EQ(list.currentRow(), 0);
  EXPECT_EQ(list.accessibleDescription(),
            list.titleText(0) + ", " + list.detailText(0) + ", " + localized("Kies"));
  QTest::keyClick(&list, Qt::Key_End);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.currentRow(), 2) << "stays on the last row";
  // Up goes from row 2 to row 1, whose group is already the chosen one, so Space changes nothing.
  // Home and Return then choose group 1 from row 0.
  QTest::keyClick(&list, Qt::Key_Up);
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_EQ(page.model.selectedPhysicalRecoveryGroups().at(QStringLiteral("job-1")), 2) << "already chosen: nothing";
  QTest::keyClick(&list, Qt::Key_Home);
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(page.model.selectedPhysicalRecoveryGroups().at(QStringLiteral("job-1")), 1);
  EXPECT_TRUE(list.accessibleDescription().endsWith(localized("Gekozen")));
  // Group 2 is chosen again because the extraction button below names the chosen group. It is an
  // ASSERT since the next checks rest on it.
  QTest::mouseClick(&list, Qt::LeftButton, {}, list.buttonRect(1).center());
  ASSERT_EQ(page.model.selectedPhysicalRecoveryGroups().at(QStringLiteral("job-1")), 2);

  EXPECT_FALSE(card.extractRow().isHidden());
  EXPECT_EQ(card.extractButton().text(), localized("Extraheer groep #%@ veilig", QStringLiteral("2")));
  page.model.setStartingPhysicalExtractionScanJobId(QStringLiteral("job-1"));
  EXPECT_FALSE(card.extractButton().isEnabled());

  // A newer status of the job keeps the list open; 128 groups with the notice.
  Status more = completedJob("job-1", 128);
  more.groupsTruncated = true;
  card.setJob(more);
  EXPECT_FALSE(card.groupsContent().isHidden());
  // The addresses are compared because `list` would dangle if a new status built the list anew,
  // and the checks below go on using it.
  EXPECT_EQ(&card.groupList(), &list) << "updated in place";
  ASSERT_EQ(list.rowCount(), 128);
  EXPECT_FALSE(card.truncatedNotice().isHidden());
  more.groupsTruncated.reset();
  card.setJob(more);
  EXPECT_TRUE(card.truncatedNotice().isHidden()) << "absent counts as false, even with 128 groups";
  // Row 127 is the last of 128. When one row is left, the current row must come down to 0, or the
  // next key would act on a row that is gone.
  list.setCurrentRow(127);
  card.setJob(completedJob("job-1", 1));
  ASSERT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.currentRow(), 0) << "the keyboard's row follows a shorter list";
  EXPECT_FALSE(list.dividerShown(0)) << "one group: no divider";
  Status none = completedJob("job-1", 0);
  card.setJob(none);
  // The disclosure is hidden through the toggle's parent, which the toggle's own isHidden() would
  // not report.
  EXPECT_TRUE(card.groupsToggle().parentWidget()->isHidden()) << "an empty list hides the disclosure";
  none.groups.reset();
  card.setJob(none);
  EXPECT_TRUE(card.groupsToggle().parentWidget()->isHidden());
}

TEST(PhysicalScanViews, ExtractionCardsFollowTheModelAndRevealWhatTheyName) {
  Page page;
  page.model.setPhysicalScanJobs({completedJob("job-1", 2)});
  page.model.setSelectedPhysicalRecoveryGroups({{QStringLiteral("job-1"), 2}});
  // ex-b is complete but has no folder; ex-a is not handed over and has no hash. The cards keep
  // the model's order and are not sorted by id, so cards[0] is ex-b.
  Extraction first = extraction("job-1", "ex-b", 2, true);
  first.artifactDirectory.reset();
  Extraction pending = extraction("job-1", "ex-a", 2, false);
  pending.outputSha256.reset();
  page.model.setPhysicalExtractions({first, pending, extraction("job-other", "ex-c", 1, true)});
  app::PhysicalScanJobView card(page.model, completedJob("job-1", 2), page.reveal());

  std::vector<app::PhysicalExtractionCard*> cards = card.extractionCards();
  ASSERT_EQ(cards.size(), 2u) << "two of the same group, none of another scan";
  EXPECT_EQ(cards[0]->title().text(), localized("Groep #%@ · %@", QStringLiteral("2"), QStringLiteral("completed")));
  EXPECT_EQ(cards[0]->hash().text(), localized("SHA-256 %@", QString(64, QLatin1Char('e'))));
  EXPECT_TRUE(cards[1]->hash().isHidden());
  EXPECT_TRUE(cards[1]->evidence().isHidden()) << "not handed over: no buttons";
  EXPECT_TRUE(cards[1]->rebuild().isHidden());
  cards[0]->evidence().click();
  EXPECT_TRUE(page.revealed.empty()) << "no folder: nothing to show";
  EXPECT_FALSE(cards[0]->rebuild().isEnabled()) << "no reference clip";

  page.model.setReferenceURL(QUrl::fromLocalFile(QStringLiteral("/clips/reference.braw")));
  // ex-b now has its folder, and ex-d takes the place of ex-a. The pointers are fetched again,
  // since the card of ex-a may no longer exist.
  page.model.setPhysicalExtractions({extraction("job-1", "ex-b", 2, true), extraction("job-1", "ex-d", 2, true)});
  cards = card.extractionCards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_TRUE(cards[0]->rebuild().isEnabled());
  cards[0]->evidence().click();
  ASSERT_EQ(page.revealed.size(), 1u);
  EXPECT_EQ(page.revealed[0], std::filesystem::path("/var/tmp/handed/ex-b"));

  // While one rebuilds, every rebuild button waits and only its own shows the progress.
  page.model.setRestoringPhysicalExtractionId(QStringLiteral("ex-d"));
  for (app::PhysicalExtractionCard* c : cards) EXPECT_FALSE(c->rebuild().isEnabled());
  // findChild() returns null when nothing matches, so each rebuild button must carry a progress
  // bar even while idle.
  EXPECT_TRUE(cards[0]->rebuild().findChild<QProgressBar*>()->isHidden());
  EXPECT_FALSE(cards[1]->rebuild().findChild<QProgressBar*>()->isHidden());
  page.model.setRestoringPhysicalExtractionId(std::nullopt);

  EXPECT_TRUE(cards[0]->rebuilt().isHidden());
  EXPECT_EQ(cards[0]->player(), nullptr);
  page.model.setPhysicalSynthesisReports({{QStringLiteral("ex-b"), synthesis("/work/out/A001.braw")}});
  // The preview report brings the player into being, even though it lists no frames.
  page.model.setPhysicalPreviewReports({{QStringLiteral("ex-b"), previewReport("/work/out/preview", {})}});
  EXPECT_FALSE(cards[0]->rebuilt().isHidden());
  ASSERT_NE(cards[0]->player(), nullptr);
  const app::WatermarkedPreviewPlayer* player = cards[0]->player();
  cards[0]->showBraw().click();
  cards[0]->showPreview().click();
  ASSERT_EQ(page.revealed.size(), 3u);
  EXPECT_EQ(page.revealed[1], std::filesystem::path("/work/out/A001.braw"));
  EXPECT_EQ(page.revealed[2], std::filesystem::path("/work/out/preview"));
  // Equal extractions are set again. If that replaced the player, an update of the model could
  // discard it together with the picture it shows.
  page.model.setPhysicalExtractions({extraction("job-1", "ex-b", 2, true), extraction("job-1", "ex-d", 2, true)});
  EXPECT_EQ(cards[0]->player(), player) << "the same report keeps its player";
}

TEST(PhysicalScanViews, TheDiskChoiceShowsWhatTheDiscoveryFound) {
  struct Case {
    const char* name;
    size_t disks;
    bool discovering;
    bool failed;
    bool empty;
    // Empty means that the line is hidden. One disk needs no line, two ask for a choice, and a
    // failure puts its own text there.
    QString status;
  };
  const QString failure = QStringLiteral("Detectie mislukt: de schijftool antwoordde niet");
  const Case cases[] = {
      {"none", 0, false, false, true, {}},
      {"none while discovering", 0, true, false, false, {}},
      {"one", 1, false, false, false, {}},
      {"two", 2, false, false, false, localized("Kies de schijf die je wilt scannen.")},
      {"failed, rows kept", 2, false, true, false, failure},
  };
  for (const Case& c : cases) {
    Page page;
    page.model.setPhysicalDevices(disks(c.disks));
    page.model.setIsDiscoveringPhysicalDevices(c.discovering);
    page.model.setPhysicalDeviceDiscoveryFailed(c.failed);
    if (c.failed) page.model.setPhysicalDeviceDiscoveryDetail(failure);
    page.model.setSelectedPhysicalDeviceIdentity(QString(64, QLatin1Char('1')));
    // The model is filled before the view exists, so the constructor has to take over the present
    // state without waiting for a change.
    app::PhysicalDeviceSelectionView view(page.model, false, page.reveal());
    // Having no disks counts as empty only while no search is running.
    EXPECT_EQ(view.emptyState().isHidden(), !c.empty) << c.name;
    EXPECT_EQ(view.statusLine().isHidden(), c.status.isEmpty()) << c.name;
    if (!c.status.isEmpty()) {
      EXPECT_EQ(view.statusLine().text(), c.status) << c.name;
    }
    EXPECT_EQ(view.refreshButton().isEnabled(), !c.discovering) << c.name;
    ASSERT_EQ(view.rows().size(), c.disks) << c.name;
    if (c.disks > 0) {
      EXPECT_TRUE(view.rows()[0]->selected()) << c.name;
    }
    if (c.disks > 1) {
      EXPECT_FALSE(view.rows()[1]->selected()) << c.name;
    }
    EXPECT_TRUE(view.preflight().isHidden()) << c.name;
    EXPECT_TRUE(view.scanSection().isHidden()) << c.name << ": no scan jobs";
    EXPECT_FALSE(view.engineeringWarning().shown());
  }
}

TEST(PhysicalScanViews, PickingADiskSelectsItAndThePreflightSaysWhatItFound) {
  Page page;
  page.model.setPhysicalDevices(disks(2));
  app::PhysicalDeviceSelectionView view(page.model, true, page.reveal());
  EXPECT_TRUE(view.engineeringWarning().shown());
  view.rows()[1]->click();
  EXPECT_EQ(page.model.selectedPhysicalDeviceIdentity(), QString(64, QLatin1Char('2')));
  // The choice is in the model right after the click; this runs the work the click may have
  // queued. The rows are fetched again afterwards in case they were rebuilt.
  QCoreApplication::processEvents();
  ASSERT_EQ(view.rows().size(), 2u);
  EXPECT_TRUE(view.rows()[1]->selected());
  EXPECT_FALSE(view.rows()[0]->selected());

  const std::pair<const char*, const char*> cases[] = {{"ready", "Klaar voor read-only scan"},
                                                       {"volumes_mounted", "Klaar (wordt bij de scan veilig ontkoppeld)"},
                                                       {"not_found", "Controle vereist"},
                                                       {"", "Controle vereist"}};
  // Mounted volumes still count as ready, with a note that the scan unmounts them. not_found and
  // an empty status both ask for a check.
  for (const auto& [status, text] : cases) {
    app::PhysicalDevicePreflight preflight;
    preflight.status = status;
    page.model.setPhysicalDevicePreflight(preflight);
    EXPECT_FALSE(view.preflight().isHidden()) << status;
    EXPECT_EQ(view.preflightText(), localized(text)) << status;
  }
}

TEST(PhysicalScanViews, TheHelperLineIsReadyOnlyForAHelperOfThisBuild) {
  using Line = app::PhysicalDeviceSelectionView::HelperLine;
  using Registration = app::PrivilegedHelperRegistrationStatus;
  Page page;
  app::PhysicalDeviceSelectionView view(page.model, false, page.reveal());
  EXPECT_EQ(view.helperLine(), Line::preparing) << "no state yet";
  page.model.setPrivilegedHelperState(readyHelper());
  EXPECT_EQ(view.helperLine(), Line::ready);
  app::PrivilegedHelperState reordered = readyHelper();
  // Swapping the first two entries leaves the same operations in an unequal list. Having them all
  // is not enough: their order must match too.
  std::swap(reordered.helperStatus->supportedOperations[0], reordered.helperStatus->supportedOperations[1]);
  page.model.setPrivilegedHelperState(reordered);
  EXPECT_EQ(view.helperLine(), Line::preparing) << "the operations in another order";
  // Only the registration status is set, so the approval line does not depend on a filled-in
  // helper status.
  app::PrivilegedHelperState waiting;
  waiting.registrationStatus = Registration::requiresApproval;
  page.model.setPrivilegedHelperState(waiting);
  EXPECT_EQ(view.helperLine(), Line::approval);
  EXPECT_FALSE(view.approveButton().isHidden());
}

TEST(PhysicalScanViews, ScanCardsAreKeptPerJobWhileTheModelReplacesTheirStatus) {
  Page page;
  app::PhysicalDeviceSelectionView view(page.model, false, page.reveal());
  page.model.setPhysicalScanJobs({scanJob("job-a", "running"), completedJob("job-b", 4)});
  EXPECT_FALSE(view.scanSection().isHidden());
  std::vector<app::PhysicalScanJobView*> cards = view.scanCards();
  ASSERT_EQ(cards.size(), 2u);
  cards[1]->groupsToggle().click();

  Status moved = scanJob("job-a", "running");
  moved.phaseCompletedBytes = 50;
  moved.phaseTotalBytes = 100;
  // job-c goes in front and shifts both old jobs by one place. Cards are matched by job id, so the
  // old pointers turn up at 1 and 2; matching by place would give job-b's open list to another
  // scan.
  page.model.setPhysicalScanJobs({completedJob("job-c", 1), moved, completedJob("job-b", 4)});
  std::vector<app::PhysicalScanJobView*> after = view.scanCards();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1], cards[0]) << "the same card, updated";
  EXPECT_EQ(after[2], cards[1]);
  EXPECT_EQ(after[1]->passBar().value(), 5'000);
  EXPECT_FALSE(after[2]->groupsContent().isHidden()) << "its list stays open";

  // The view gives up its cards here, so the pointers in `cards` and `after` must not be used from
  // this point on.
  page.model.setPhysicalScanJobs({});
  EXPECT_TRUE(view.scanSection().isHidden());
  EXPECT_TRUE(view.scanCards().empty());
}

}  // namespace physical_scan_views_cases
}  // namespace
}  // namespace app_test
