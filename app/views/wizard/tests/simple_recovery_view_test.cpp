// The wizard's page on the model, offscreen: the step, header and recovery bar of each stage,
// the window title, the eject line, the warnings, the three jobs and their keys, one session
// save per change, the scan deletion and the preview gallery.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/views/lists/rebuilt_group.h"
#include "app/views/lists/recovery_bar.h"
#include "app/views/previews/preview_gallery.h"
#include "app/views/wizard/restore_step.h"
#include "support/finding_records.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"
#include "wizard_page_fixture.h"

namespace app_test {
namespace {
namespace simple_recovery_view_cases {

using app::SimpleStage;
using Calls = std::vector<std::string>;

// Serves the event loop until the tasks have nothing left to do. A job that waits for the
// fixture's scheduler counts as settled, which is why a test can settle and still find a job
// running. The expectation does not stop the test, so a page that never settles also fails at the
// checks that follow.
void settle() { EXPECT_TRUE(serveUntil([] { return app::task_detail::workSettled(); })); }

// Showing the page is what starts its jobs. Settling afterwards means that a test sees their calls
// completed, or held at a step that waits for the scheduler.
void showPage(WizardPage& page) {
  page.window.show();
  settle();
}

// Everything requested was copied and nothing was rebuilt, so the destination is the one thing
// that differs between the two summaries in the stage table.
app::SimpleFileRestoreSummary summaryTo(std::optional<QString> destination) {
  app::SimpleFileRestoreSummary summary;
  summary.requested = 2;
  summary.copied = 2;
  summary.destination = std::move(destination);
  return summary;
}

TEST(SimpleRecoveryView, ShowsTheStepHeaderAndBarOfEachStage) {
  const QString savedIn = QStringLiteral("/media/editor/BACKUP/Reelkeep");
  // An eyebrow left empty means that the stage has no header at all. The cases are applied to a
  // page with a disk chosen, before it is shown. From the third on the scan is completed in each,
  // so the restore or its summary has to take precedence over the findings.
  const struct {
    const char* name;
    std::function<void(WizardPage&)> apply;
    SimpleStage stage;
    std::optional<QString> eyebrow;
    std::optional<QString> subtitle;  // checked when given
  } rows[] = {
      {"no disk", [](WizardPage&) {}, SimpleStage::chooseDisk, QStringLiteral("Stap 1 · Zoeken"),
       QStringLiteral("Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle "
                      "resultaten afzonderlijk.")},
      {"a running search", [](WizardPage& p) { p.scanIn("running"); }, SimpleStage::findings, std::nullopt,
       std::nullopt},
      {"a restore", [](WizardPage& p) {
         p.scanIn("completed");
         p.model.setSimpleRestoring(true);
       },
       SimpleStage::restoring, QStringLiteral("Stap 3 · Terughalen"),
       QStringLiteral("Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.")},
      {"files restored into a folder",
       [savedIn](WizardPage& p) {
         p.scanIn("completed");
         p.model.setSimpleFileRestoreSummary(summaryTo(savedIn));
       },
       SimpleStage::results, QStringLiteral("Stap 3 · Teruggehaald"),
       QStringLiteral("Opgeslagen in %1. Je schijf is alleen gelezen.").arg(savedIn)},
      {"a summary without its folder",
       [](WizardPage& p) {
         p.scanIn("completed");
         p.model.setSimpleFileRestoreSummary(summaryTo(std::nullopt));
       },
       SimpleStage::results, QStringLiteral("Stap 3 · Teruggehaald"),
       QStringLiteral("Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook "
                      "volledig in je montageprogramma.")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh page for each case, since stages reached earlier leave their steps behind in the
    // view.
    WizardPage page;
    page.chooseListedDisk();
    row.apply(page);
    showPage(page);
    app::SimpleRecoveryView& view = *page.view;
    EXPECT_EQ(view.shownStage(), row.stage);
    // The checks below read through this pointer, so the case ends here when there is no step.
    ASSERT_NE(view.currentStep(), nullptr);
    EXPECT_TRUE(view.currentStep()->isVisible());
    switch (row.stage) {
      case SimpleStage::chooseDisk:
        EXPECT_EQ(view.currentStep(), view.diskStep());
        break;
      case SimpleStage::findings:
        EXPECT_EQ(view.currentStep(), view.listView());
        ASSERT_NE(view.listView()->rebuiltCard(), nullptr);
        EXPECT_NE(qobject_cast<app::RebuiltGroup*>(view.listView()->rebuiltCard()), nullptr);
        break;
      default:
        // Restoring and results share one widget: the restore step shows the progress as well as
        // the outcome.
        EXPECT_EQ(view.currentStep(), view.restoreStep());
    }
    EXPECT_EQ(view.barInset().isVisible(), row.stage == SimpleStage::findings) << "the bar is the findings' only";
    EXPECT_EQ(view.headerWidget() != nullptr, row.eyebrow.has_value());
    if (row.eyebrow) {
      // Guards the reads of the header here and of the subtitle below. Every case with a subtitle
      // also has an eyebrow, so the subtitle is never read from a missing header.
      ASSERT_TRUE(view.shownHeader());
      EXPECT_EQ(view.shownHeader()->eyebrow, row.eyebrow);
      EXPECT_FALSE(view.shownHeader()->title.isEmpty());
    }
    if (row.subtitle) {
      EXPECT_EQ(view.shownHeader()->subtitle, *row.subtitle);
    }
  }
}

TEST(SimpleRecoveryView, KeepsEachStepAliveAcrossStages) {
  WizardPage page;
  page.chooseListedDisk();
  showPage(page);
  // The pointer is kept to compare identity later on. A step made again would look the same but
  // would have lost its scroll position and whatever else it held.
  QWidget* disk = page.view->diskStep();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(page.view->listView(), nullptr) << "made when first needed";

  page.scanIn("running");
  QWidget* list = page.view->listView();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(disk->isVisible()) << "only the step on screen works";
  EXPECT_TRUE(list->isVisible());
  // The disk picker takes precedence over the findings while the scan goes on, and clearing the
  // flag leads back to them. The list has to survive that round trip.
  page.model.setSimpleShowDiskPicker(true);
  EXPECT_EQ(page.view->currentStep(), disk);
  EXPECT_FALSE(list->isVisible());
  page.model.setSimpleShowDiskPicker(false);
  EXPECT_EQ(page.view->listView(), list) << "kept, not made again";
  EXPECT_EQ(page.view->diskStep(), disk);
  EXPECT_EQ(page.view->shownHeader(), std::nullopt);
}

TEST(SimpleRecoveryView, TitlesTheWindowByTheChosenListedDisk) {
  // The title names the disk from the findings on, and not yet while a disk is being chosen. The
  // status line gives way to the ejected line once the disk counts as ejected, even though its
  // text is still set. In the last case the device list is empty, so the chosen identity matches
  // nothing: the title falls back and neither line appears.
  const struct {
    const char* name;
    std::function<void(WizardPage&)> apply;
    QString title;
    bool ejectedLine;
    bool statusLine;
  } rows[] = {
      {"the disk step, a disk chosen", [](WizardPage& p) { p.chooseListedDisk(); }, QStringLiteral("Reelkeep"), false,
       false},
      {"findings of the listed disk",
       [](WizardPage& p) {
         p.chooseListedDisk();
         p.scanIn("running");
       },
       QStringLiteral("CARD · 64 GB"), false, false},
      {"an eject under way",
       [](WizardPage& p) {
         p.chooseListedDisk();
         p.scanIn("completed");
         p.model.setSimpleEjectStatus(QStringLiteral("Schijf wordt uitgeworpen…"));
       },
       QStringLiteral("CARD · 64 GB"), false, true},
      {"ejected, its status still set",
       [](WizardPage& p) {
         p.chooseListedDisk();
         p.scanIn("completed");
         p.model.setEjectedSourceIdentities({searchDisk()});
         p.model.setSimpleEjectStatus(QStringLiteral("Schijf uitgeworpen"));
       },
       QStringLiteral("CARD · 64 GB"), true, false},
      {"a chosen identity no listed device has",
       [](WizardPage& p) {
         p.chooseListedDisk();
         p.model.setPhysicalDevices({});
         p.scanIn("completed");
         p.model.setEjectedSourceIdentities({searchDisk()});
         p.model.setSimpleEjectStatus(QStringLiteral("Schijf uitgeworpen"));
       },
       QStringLiteral("Reelkeep"), false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WizardPage page;
    row.apply(page);
    showPage(page);
    EXPECT_EQ(page.window.windowTitle(), row.title);
    // The title worked out from the model has to match the one the window really got, so both are
    // compared with the same expected text.
    EXPECT_EQ(app::SimpleRecoveryView::windowTitleLine(page.model), row.title);
    EXPECT_EQ(page.view->ejectedLine().isVisible(), row.ejectedLine);
    EXPECT_EQ(page.view->ejectStatusRow().isVisible(), row.statusLine);
  }

  // The title follows the model while shown, and is the window's own again once hidden.
  WizardPage page;
  page.chooseListedDisk();
  showPage(page);
  EXPECT_EQ(page.window.windowTitle(), "Reelkeep");
  page.scanIn("running");
  // No events are served between the change and this check, so the title has to follow within the
  // model's own notification.
  EXPECT_EQ(page.window.windowTitle(), "CARD · 64 GB");
  EXPECT_EQ(app::SimpleRecoveryView::windowSubtitle(page.model), "64 GB");
  // Hiding the page hands the title back. The window may show something else next, and the disk's
  // name would then be wrong there.
  page.view->hide();
  EXPECT_EQ(page.window.windowTitle(), "Reelkeep");
}

TEST(SimpleRecoveryView, ShowsTheWarningsAndHoldsTheStepWhileEjecting) {
  WizardPage page;
  page.chooseListedDisk();
  page.scanIn("running");
  showPage(page);
  app::SimpleRecoveryView& view = *page.view;
  EXPECT_FALSE(view.sessionWarning().isVisible());
  EXPECT_FALSE(view.noticeLine().isVisible());
  EXPECT_FALSE(view.banners().isVisible()) << "no banner leaves no gap";
  // The banner area is hidden as a whole when it is empty. An empty but visible area would still
  // take its spacing in the layout.
  page.model.setPrivilegedHelperIssue(QStringLiteral("De systeemhelper antwoordt niet."));
  EXPECT_TRUE(view.banners().isVisible());
  page.model.setPrivilegedHelperIssue(std::nullopt);
  EXPECT_FALSE(view.banners().isVisible());

  const QString issue = QStringLiteral("De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies "
                                       "een werkmap op een andere schijf om de voortgang te bewaren. Schijf vol");
  // The session warning and the notice are independent of each other and can be on screen
  // together, so both are set before either is checked.
  page.model.setSimpleSessionPersistenceIssue(issue);
  page.model.setNotice(QStringLiteral("Scan verwijderd; 3 GB vrijgemaakt. De schijf zelf is niet gewijzigd."));
  EXPECT_TRUE(view.sessionWarning().isVisible());
  EXPECT_EQ(view.sessionIssue().text(), issue);
  EXPECT_EQ(view.sessionWarning().accessibleName(), "Voortgang nog niet op schijf bewaard");
  view.chooseWorkspaceButton().click();
  EXPECT_EQ(page.workspacesAsked, 1);
  EXPECT_TRUE(view.noticeLine().isVisible());
  EXPECT_EQ(view.noticeText().text(), "Scan verwijderd; 3 GB vrijgemaakt. De schijf zelf is niet gewijzigd.");

  page.model.setSimpleEjecting(true);
  // The step area is disabled and not the page. The warnings lie outside it, so the user can still
  // choose another folder for the session during an eject.
  EXPECT_FALSE(view.stepArea().isEnabled());
  EXPECT_TRUE(view.chooseWorkspaceButton().isEnabled()) << "the warnings stay usable";
  EXPECT_TRUE(app::SimpleRecoveryView::busy(page.model));
  page.model.setSimpleEjecting(false);
  EXPECT_TRUE(view.stepArea().isEnabled());
  EXPECT_FALSE(app::SimpleRecoveryView::busy(page.model));

  page.model.setSimpleSessionPersistenceIssue(std::nullopt);
  page.model.setNotice(std::nullopt);
  EXPECT_FALSE(view.sessionWarning().isVisible());
  EXPECT_FALSE(view.noticeLine().isVisible());
}

TEST(SimpleRecoveryView, RunsEachJobsStepsInOrderAndTheScanJobAgainWhenTheScanCompletes) {
  WizardPage page;
  page.chooseListedDisk();
  page.scanIn("running");
  showPage(page);
  // The jobs run side by side, so the order between their calls is not fixed. Sorting the calls by
  // job leaves the order within each job, which is what counts.
  Calls startup, scan, matches;
  for (const std::string& call : page.calls) {
    if (call == "pages" || call.starts_with("preparation") || call.starts_with("fragments") || call == "resume") {
      scan.push_back(call);
    } else if (call == "matches") {
      matches.push_back(call);
    } else if (call != "session") {
      startup.push_back(call);
    }
  }
  EXPECT_EQ(startup, (Calls{"devices", "helper", "catalog", "carve", "names"}));
  EXPECT_EQ(scan, (Calls{"pages"})) << "a running scan loads no preparation";
  EXPECT_EQ(matches, (Calls{"matches"}));
  // One session call from each of the two jobs. A count of three would mean that a job had run
  // twice.
  EXPECT_EQ(std::count(page.calls.begin(), page.calls.end(), "session"), 2) << "the scan job's and the start-up's";
  EXPECT_FALSE(page.view->startupJobRunning());

  // The scan completes while shown: its job runs once more, now with preparation and fragments.
  page.calls.clear();
  // The scan's state is part of the scan job's key, so this change restarts that job and no other.
  // That is why the whole call list can be compared at once here, order included.
  page.scanIn("completed");
  settle();
  EXPECT_EQ(page.calls, (Calls{"pages", "session", "preparation scan-1", "fragments scan-1 aaaa", "resume"}));

  // A poll that leaves the keys as they were starts nothing.
  page.calls.clear();
  // Sets the same state again, as a poll does that finds nothing new. Restarting on every poll
  // would load everything again each time.
  page.scanIn("completed");
  settle();
  EXPECT_TRUE(page.calls.empty());

  // The catalog's key moves: the matches only.
  page.model.setSimpleCatalog(searchCatalog("completed"));
  settle();
  EXPECT_EQ(page.calls, (Calls{"matches"}));
}

TEST(SimpleRecoveryView, EachKeyChangeCancelsItsJobAndStartsItAgain) {
  WizardPage page;
  page.chooseListedDisk();
  page.scanIn("preparing");
  // Has to be set before the page is shown, because the first steps start then. With the wait in
  // place they stay open until the scheduler moves, which gives the test a running job to cancel.
  page.stepWait = std::chrono::seconds(1);
  showPage(page);
  EXPECT_TRUE(page.view->scanJobRunning());

  // Three states in one turn: each change cancels the run before; a cancelled run goes on with
  // its next steps, each ending at once.
  page.scanIn("running");
  // Nothing is served between these changes, so the runs in between are cancelled before they get
  // any further. The runs for "preparing", "running" and "cancelling" are dropped and the one for
  // "completed" remains.
  page.scanIn("cancelling");
  page.scanIn("completed");
  settle();
  auto anyRunning = [&] {
    return page.view->scanJobRunning() || page.view->startupJobRunning() || page.view->catalogJobRunning();
  };
  // Each round moves the clock by one step's wait and lets the jobs reach their next step. The
  // limit of 20 turns a job that never ends into a failed check in place of a test that hangs.
  for (int i = 0; i < 20 && anyRunning(); ++i) {
    page.scheduler.advance(std::chrono::seconds(1));
    settle();
  }
  EXPECT_FALSE(anyRunning());
  // A call with an exclamation mark is a step that ended because its run was cancelled, so the
  // same step can be counted separately for cancelled and whole runs.
  auto count = [&](const char* call) { return std::count(page.calls.begin(), page.calls.end(), call); };
  // Four runs of the scan job: three cancelled in their first step, which go on with their next
  // steps, each ending at once, and the last one whole.
  EXPECT_EQ(count("pages!"), 3);
  EXPECT_EQ(count("pages"), 1);
  // The plain "session" count is not checked here, because the start-up saves the session as well
  // and the two would mix.
  EXPECT_EQ(count("session!"), 3);
  EXPECT_EQ(count("resume!"), 3);
  EXPECT_EQ(count("resume"), 1);
  EXPECT_EQ(count("matches"), 1) << "the matching key did not move";
  EXPECT_EQ(count("names"), 1) << "the start-up ran once, whole";

  // Hidden, every job is cancelled; shown again, the start-up runs again.
  page.calls.clear();
  // The jobs had all finished by now, so hiding the page cancels nothing and no call is recorded.
  page.view->hide();
  settle();
  EXPECT_FALSE(page.view->catalogJobRunning());
  EXPECT_TRUE(page.calls.empty());
  // The start-up begins again and stays in its first step, since the scheduler is not advanced.
  // Hiding the page then catches it there, and the one cancelled "devices" call proves it.
  page.view->show();
  settle();
  EXPECT_TRUE(page.view->startupJobRunning());
  page.view->hide();
  settle();
  EXPECT_EQ(std::count(page.calls.begin(), page.calls.end(), "devices!"), 1) << "cancelled with the page";
  EXPECT_FALSE(page.view->startupJobRunning());
  EXPECT_FALSE(page.view->scanJobRunning());
}

TEST(SimpleRecoveryView, SavesTheSessionOncePerChangeOfTheChoice) {
  WizardPage page;
  page.chooseListedDisk();
  page.scanIn("completed");
  // The choice is made before the page is shown, as when a session is restored. Treating it as a
  // change would write back what had just been read.
  page.model.setSimpleSelectedGroupIds({1});
  page.model.setSimpleDestinationURL(QUrl::fromLocalFile(QStringLiteral("/media/editor/BACKUP")));
  showPage(page);
  EXPECT_EQ(page.saves, 0) << "what is there when the page shows saves nothing";

  page.model.setSimpleSelectedGroupIds({1, 2});
  page.model.setSimpleSelectedFileIds({7});
  page.model.setSimpleSelectedCarveIds({9});
  page.model.setSimpleDestinationURL(QUrl::fromLocalFile(QStringLiteral("/media/editor/OTHER")));
  // Groups, files, carved files and destination each count as a change of their own. The number is
  // checked without settling, so the saves are asked for directly and are not gathered into one.
  EXPECT_EQ(page.saves, 4);
  page.model.setSimpleSelectedFileIds({7});
  EXPECT_EQ(page.saves, 4) << "the same value is no change";

  page.view->hide();
  // The value really does change here, unlike the one before, so the hidden page is the sole
  // reason that nothing is saved.
  page.model.setSimpleSelectedFileIds({});
  EXPECT_EQ(page.saves, 4) << "a hidden page saves nothing";
}

TEST(SimpleRecoveryView, APageThatDoesNotLoadStartsNothingAndSavesNothing) {
  // The first argument turns the page's loading off. The changes below are the ones that start
  // jobs and save the session in the tests above, so their absence here comes from that argument.
  WizardPage page(false);
  page.chooseListedDisk();
  page.scanIn("running");
  showPage(page);
  page.scanIn("completed");
  page.model.setSimpleSelectedGroupIds({1});
  page.model.setSimpleDestinationURL(QUrl::fromLocalFile(QStringLiteral("/media/editor/BACKUP")));
  settle();
  EXPECT_TRUE(page.calls.empty());
  EXPECT_EQ(page.saves, 0);
  EXPECT_EQ(page.view->currentStep(), page.view->listView()) << "the same views";
}

TEST(SimpleRecoveryView, DeletesTheScanCurrentAtThePressOnlyWhenConfirmed) {
  WizardPage page;
  page.chooseListedDisk();
  page.scanIn("completed");
  showPage(page);

  // Cancelled: nothing.
  page.view->askToDeleteScan();
  QMessageBox* box = page.view->deletionConfirmation();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Deze scan verwijderen?");
  EXPECT_TRUE(box->informativeText().startsWith("De gevonden video's, voorbeelden en stukken van deze scan"));
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  // Asking again while the box is open has to keep the same box. A second one could delete again
  // after the first was already answered.
  page.view->askToDeleteScan();
  EXPECT_EQ(page.view->deletionConfirmation(), box) << "one confirmation at a time";
  QTest::keyClick(box, Qt::Key_Escape);
  // The answer is handled through the event loop, so the box is gone, and a deletion would be
  // recorded, after settling and not straight after the key.
  settle();
  EXPECT_EQ(page.view->deletionConfirmation(), nullptr);
  EXPECT_TRUE(page.deleted.empty());

  // Confirmed: the scan current at the press.
  page.view->askToDeleteScan();
  box = page.view->deletionConfirmation();
  ASSERT_NE(box, nullptr);
  // The button is found by its object name, so the lookup does not depend on the order of the
  // buttons or their text, which is checked separately.
  auto* remove = box->findChild<QPushButton*>(QStringLiteral("delete-scan"));
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->text(), "Scan verwijderen");
  // The scan changes while the box is open. The box was opened for "scan-1", yet pressing the
  // button deletes "scan-2": the scan is looked up at the press and not remembered from the
  // question.
  auto other = searchScan("failed");
  other.jobId = "scan-2";
  page.model.setPhysicalScanJobs({other});
  remove->click();
  settle();
  EXPECT_EQ(page.deleted, (std::vector<std::string>{"scan-2"}));
  EXPECT_EQ(page.view->deletionConfirmation(), nullptr);

  // Confirmed with no scan: nothing beyond closing.
  page.view->askToDeleteScan();
  box = page.view->deletionConfirmation();
  ASSERT_NE(box, nullptr);
  // With no scan left there is nothing to look up, and the press has to close the box without
  // asking for a deletion. The count stays at 1 from the case before.
  page.model.setPhysicalScanJobs({});
  box->findChild<QPushButton*>(QStringLiteral("delete-scan"))->click();
  settle();
  EXPECT_EQ(page.deleted.size(), 1u);
  EXPECT_EQ(page.view->deletionConfirmation(), nullptr);
}

TEST(SimpleRecoveryView, TheGalleryClosedAnyWayLeavesNoGroupInspected) {
  WizardPage page;
  page.chooseListedDisk();
  page.scanIn("completed");
  showPage(page);
  // Three routes to the same end: the key, the gallery's own button, and closing the window as the
  // platform would. A clean-up attached to the button alone would miss the other two.
  const struct {
    const char* how;
    std::function<void(app::SimplePreviewGallery&)> close;
  } ways[] = {
      {"Escape", [](app::SimplePreviewGallery& g) { QTest::keyClick(&g, Qt::Key_Escape); }},
      {"Sluiten", [](app::SimplePreviewGallery& g) { g.closeButton()->click(); }},
      {"the window", [](app::SimplePreviewGallery& g) { g.close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    page.model.setSimpleInspectGroupId(4);
    // The gallery exists as soon as the model names a group, without a turn of the event loop. The
    // pointer is taken anew in every pass, because the previous gallery is gone by then.
    app::SimplePreviewGallery* gallery = page.view->gallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->groupId(), 4);
    EXPECT_TRUE(gallery->isVisible());
    way.close(*gallery);
    settle();
    // Closing has to reach the model as well. If the group stayed set, the model would still call
    // it inspected while nothing is on screen.
    EXPECT_EQ(page.model.simpleInspectGroupId(), std::nullopt);
    EXPECT_EQ(page.view->gallery(), nullptr);
  }
  // Another group replaces the open one; none closes it.
  page.model.setSimpleInspectGroupId(4);
  page.model.setSimpleInspectGroupId(5);
  ASSERT_NE(page.view->gallery(), nullptr);
  EXPECT_EQ(page.view->gallery()->groupId(), 5);
  // The other direction: here the model closes the gallery. The page lets go of it at once, and
  // the last settle serves what the closing left in the queue before the page is destroyed.
  page.model.setSimpleInspectGroupId(std::nullopt);
  EXPECT_EQ(page.view->gallery(), nullptr);
  settle();
}

TEST(SimpleRecoveryView, InstallsTheToolBarWhileShown) {
  WizardPage page(true, true);
  // The bar is made at the first showing and not together with the page, so there is none yet.
  EXPECT_EQ(page.view->toolbar(), nullptr);
  showPage(page);
  QToolBar* bar = page.view->toolbar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(page.window.toolBarArea(bar), Qt::TopToolBarArea);
  EXPECT_TRUE(bar->isVisible());
  page.view->hide();
  // Hiding the page hides the bar too, since it sits in the window's tool bar area and not inside
  // the page. It stays a child of the window, so the next showing can use the same one.
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(page.window.findChildren<QToolBar*>().empty()) << "kept for the next showing";
  page.view->show();
  EXPECT_EQ(page.view->toolbar(), bar) << "made once";
  EXPECT_TRUE(bar->isVisible());
  settle();
}

TEST(SimpleRecoveryViewStall, PollsOverAHundredThousandFindingsKeepTheLoopServed) {
  WizardPage page;
  page.chooseListedDisk();
  // The large lists go in before the page is shown, and the probe starts after the page has
  // settled. The first fill is therefore not part of what is measured.
  page.model.setSimpleCatalog(searchCatalog("running"));
  page.model.setSimpleCatalogFiles(manyCatalogFiles(100'000));
  page.model.setSimpleCarveFiles(manyCarvedFiles(2'000));
  page.scanIn("running");
  showPage(page);
  ASSERT_EQ(page.view->shownStage(), SimpleStage::findings);
  settle();
  const QString title = page.window.windowTitle();
  // Taken after settling, so the calls of the start-up, scan and matching jobs are already in it,
  // and any growth comes from the polls.
  const size_t callsBefore = page.calls.size();

  StallProbe probe;
  // One round stands for one second of polling. The scan and carve numbers rise by 10 each time,
  // while every state stays "running", so the page has new values to show but no job has a reason
  // to restart.
  for (int second = 1; second <= 60; ++second) {
    page.model.setPhysicalScanJobs({searchScan("running", 5'000 + second * 10)});
    page.model.setSimpleCatalog(searchCatalog("running"));
    page.model.setSimpleCarve(searchCarve("running", 1'000 + second * 10));
    page.scheduler.advance(std::chrono::seconds(1));
    // The scheduler's clock is simulated, but the probe measures real gaps. The short real wait
    // lets the event loop run, so the work caused by each poll is done and timed within its own
    // round.
    QTest::qWait(10);
  }
  settle();
  EXPECT_LT(probe.longestGap(), testStallLimit);
  EXPECT_EQ(page.window.windowTitle(), title);
  EXPECT_EQ(page.calls.size(), callsBefore) << "polls that move no key start no job";
}

}  // namespace simple_recovery_view_cases
}  // namespace
}  // namespace app_test
