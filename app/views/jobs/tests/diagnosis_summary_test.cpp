// The diagnosis summary offscreen, over reports and model states built here: the group list's
// statuses and choice chips, that a choice or a repeated report changes only the rows it must,
// the overview and evidence values, the restore section per workflow state with its reveals, and
// the engineering disclosure closed at creation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <limits>
#include <vector>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/views/jobs/diagnosis_summary_view.h"
#include "app/model/app_model.h"
#include "diagnosis_summaries.h"
#include "no_preview_files.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace diagnosis_summary_cases {

using app::DiagnosisGroupListModel;
using app::localized;
using namespace diagnosis;

// One summary view of the job "job-a" over a model of its own, so tests share no state. The view's
// reveal callback only records the paths it is given, and it captures this object, which must
// therefore stay where it was made.
struct Page {
  explicit Page(const app::DiagnosisReportSummary& summary, std::optional<int> chosen = std::nullopt) {
    // The model holds the report and the choice before the view is made, so a test's first checks
    // see what the view works out at creation. Without a chosen group the model gets no entry for
    // the job at all.
    model.setDiagnosisSummaries({{QStringLiteral("job-a"), summary}});
    if (chosen) model.setSelectedRecoveryGroups({{QStringLiteral("job-a"), *chosen}});
    view = std::make_unique<app::DiagnosisSummaryView>(
        model, job, summary, [this](const std::filesystem::path& item) { revealed.push_back(item); },
        std::make_shared<NoPreviewFiles>());
    view->resize(720, 1400);
  }

  // Reads what the list model offers for a row, without needing the row to be painted. A role
  // without a value comes back as an empty text.
  QString cell(int row, int role) const {
    const auto& list = view->groups().model();
    return list.data(list.index(row), role).toString();
  }
  bool flag(int row, int role) const {
    const auto& list = view->groups().model();
    return list.data(list.index(row), role).toBool();
  }
  // Clicks the place of the row's chip with a real mouse event, so the view's own hit testing
  // takes part. The view has to be shown first. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  void click(int row) {
    QListView& list = view->groups().view();
    const QModelIndex index = view->groups().model().index(row);
    // Long lists are laid out a batch at a time: the row is there once the view placed it.
    ASSERT_TRUE(serveUntil([&] { return list.indexAt(list.visualRect(index).center()) == index; }));
    // Scrolling moves the row, so the wait below reads its rectangle anew on each try, until the
    // centre lies inside the viewport and belongs to this row.
    list.scrollTo(index);
    ASSERT_TRUE(serveUntil([&] {
      const QPoint centre = list.visualRect(index).center();
      return list.viewport()->rect().contains(centre) && list.indexAt(centre) == index;
    }));
    // The chip's rectangle is taken only now, when the row has reached its final place.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, view->groups().buttonRect(row).center());
  }

  // The order of these members matters: the model is built from the settings and the scheduler and
  // comes after them, and the view, which works on the model, comes last so that it is destroyed
  // first.
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  app::LocalJobStatusReport job = finishedJob("job-a");
  std::vector<std::filesystem::path> revealed;
  std::unique_ptr<app::DiagnosisSummaryView> view;
};

// Being selected by the scanner outranks the other statuses: group 2 is not eligible and still
// reads "Scannerselectie", not "Alleen bewijs". The chip goes by eligibility alone, so group 2 has
// none while group 4, which the scanner did not select, has one.
TEST(DiagnosisGroupList, StatusByFirstRuleAndChipForEligibleGroupsOnly) {
  Page page(threeKinds(), 1);
  struct Row {
    const char* status;
    bool chip;
    const char* chipText;
    bool enabled;
  };
  // 1: selected and eligible, chosen; 2: selected, not eligible; 3: evidence only; 4: eligible.
  const Row rows[] = {{"Scannerselectie", true, "Herstelkeuze", false},
                      {"Scannerselectie", false, "", false},
                      {"Alleen bewijs", false, "", false},
                      {"Geschikt", true, "Kies", true}};
  // The loop indexes four rows, so a different count ends the test here.
  ASSERT_EQ(page.view->groups().model().rowCount(), 4);
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(page.cell(row, DiagnosisGroupListModel::statusTextRole), localized(rows[row].status));
    EXPECT_EQ(page.flag(row, DiagnosisGroupListModel::buttonShownRole), rows[row].chip);
    EXPECT_EQ(page.cell(row, DiagnosisGroupListModel::buttonTextRole),
              rows[row].chip ? localized(rows[row].chipText) : QString());
    EXPECT_EQ(page.flag(row, DiagnosisGroupListModel::buttonEnabledRole), rows[row].enabled);
    // Every row but the last draws a divider below it.
    EXPECT_EQ(page.flag(row, DiagnosisGroupListModel::dividerRole), row != 3);
  }
  EXPECT_EQ(page.cell(0, DiagnosisGroupListModel::numberRole), localized("#%@", QStringLiteral("1")));
  // The numbers are the defaults of group(): 4096 by 2160 and 24 frames.
  EXPECT_EQ(page.cell(0, DiagnosisGroupListModel::titleRole),
            localized("%@ × %@ · %@ frames", QStringLiteral("4096"), QStringLiteral("2160"), QStringLiteral("24")));
  // An eligible group is given the tier "recoverable_sequence". The size is 24 times 1,048,576, or
  // 25,165,824 bytes, and is formatted by the application's own function so that the test does not
  // fix its spelling.
  EXPECT_EQ(page.cell(0, DiagnosisGroupListModel::detailRole),
            localized("%@ · %@ · %@", QStringLiteral("recoverable_sequence"), QStringLiteral("contiguous"),
                      app::byteCountText(24 * 1'048'576ull)));
  EXPECT_TRUE(page.view->groups().placeholder().isHidden());
}

TEST(DiagnosisGroupList, EmptyReportShowsPlaceholderAndOtherSectionsStill) {
  Page page(report({}));
  // isHidden() asks whether the widget itself was hidden, which works although this page is never
  // shown; isVisible() would be false for all of them.
  EXPECT_FALSE(page.view->groups().placeholder().isHidden());
  EXPECT_TRUE(page.view->groups().view().isHidden());
  // A group count falls to 0 with the empty list, while the evidence keeps its 9 entries, because
  // report() sets those whatever the groups are.
  EXPECT_EQ(page.view->overviewValue(4).text(), QStringLiteral("0"));
  EXPECT_EQ(page.view->evidenceValue(0).text(), QStringLiteral("9"));
  EXPECT_EQ(page.view->restore().chosenValue().text(), localized("Geen"));
  // With no group chosen there is nothing to restore.
  EXPECT_FALSE(page.view->restore().restoreButton().isEnabled());
}

TEST(DiagnosisGroupList, ChoosingMovesTheChipAndChangesOnlyTheTwoRows) {
  Page page(threeKinds(), 1);
  page.view->show();
  auto& list = page.view->groups().model();
  // Attached once the page is set up, so that only the changes caused by the click are counted.
  QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

  // Rows count from 0 and group ids from 1, so row 3 is group 4.
  page.click(3);
  EXPECT_EQ(page.model.selectedRecoveryGroups().at(QStringLiteral("job-a")), 4);
  EXPECT_EQ(page.cell(3, DiagnosisGroupListModel::buttonTextRole), localized("Herstelkeuze"));
  EXPECT_FALSE(page.flag(3, DiagnosisGroupListModel::buttonEnabledRole));
  EXPECT_EQ(page.cell(0, DiagnosisGroupListModel::buttonTextRole), localized("Kies"));
  EXPECT_TRUE(page.flag(0, DiagnosisGroupListModel::buttonEnabledRole));
  // One signal for the row that loses the choice and one for the row that gains it. A single
  // signal spanning rows 0 to 3 would also redraw the two rows between them.
  ASSERT_EQ(changed.size(), 2);
  // A set, because the order in which the two rows are announced does not matter.
  std::set<int> rows;
  for (const QList<QVariant>& signal : changed) rows.insert(signal.at(0).toModelIndex().row());
  EXPECT_EQ(rows, (std::set<int>{0, 3}));
  EXPECT_EQ(page.view->restore().chosenValue().text(), localized("Groep #%@", QStringLiteral("4")));

  // The disabled chip of the chosen group and the rows without one choose nothing.
  for (int row : {1, 2, 3}) page.click(row);
  EXPECT_EQ(page.model.selectedRecoveryGroups().at(QStringLiteral("job-a")), 4);

  // The same report announced again (as every step of a restore does) changes no row.
  changed.clear();
  // The report arrives by both ways, through the model and directly at the view. It is built anew
  // each time and equal only in content, so the list has to compare values to stay quiet.
  page.model.setDiagnosisSummaries({{QStringLiteral("job-a"), threeKinds()}});
  page.view->setSummary(threeKinds());
  // This spy has run since before the click, so the choice itself caused no reset either.
  EXPECT_EQ(reset.size(), 0);
  EXPECT_EQ(changed.size(), 0);
}

// Row 0 is the scanner's own selection and still offers "Kies": that selection is not taken over
// as the user's choice of what to restore.
TEST(DiagnosisGroupList, WithoutChoiceEveryEligibleRowReadsKies) {
  Page page(threeKinds());
  for (int row : {0, 3}) {
    EXPECT_EQ(page.cell(row, DiagnosisGroupListModel::buttonTextRole), localized("Kies"));
    EXPECT_TRUE(page.flag(row, DiagnosisGroupListModel::buttonEnabledRole));
  }
  // A single group has no divider.
  Page single(report({group(7, true)}));
  // The only row is also the last one, and the last row has no divider.
  EXPECT_FALSE(single.flag(0, DiagnosisGroupListModel::dividerRole));
}

// Byte sizes are unsigned 64-bit numbers here, and those above the signed maximum are shown as
// that maximum. Both ends are covered: the group has the largest unsigned value, and the selection
// has 2 to the power 63, just one above the limit.
TEST(DiagnosisSummaryView, OverviewAndEvidenceValuesWithSizesBeyondTheSignedRange) {
  app::DiagnosisReportSummary summary = report({group(1, true, 5, std::numeric_limits<uint64_t>::max())}, {});
  summary.selection.selectedValidatedFrameBytes = uint64_t(1) << 63;
  summary.previewEvidence.renderedPreviewFilesCreated = true;
  Page page(summary);
  // The text both oversized values must come out as.
  const QString largest = app::byteCountText(uint64_t(std::numeric_limits<int64_t>::max()));
  // In the order of the overview's rows. The 24 frames are the selection's count, which report()
  // sets itself, and not the 5 frames of the group.
  const QString expected[] = {QStringLiteral("braw_frames_recoverable"), QStringLiteral("high"), QStringLiteral("72"),
                              QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("24"),
                              largest};
  for (int row = 0; row < 8; ++row) EXPECT_EQ(page.view->overviewValue(row).text(), expected[row]) << row;
  EXPECT_TRUE(page.cell(0, DiagnosisGroupListModel::detailRole).endsWith(largest));
  EXPECT_EQ(page.view->evidenceValue(1).text(), QStringLiteral("6"));
  EXPECT_EQ(page.view->evidenceValue(2).text(), QStringLiteral("3"));
  EXPECT_FALSE(page.view->previewFilesPresent().isHidden());

  // The line showed at creation; now it has to go from a view that already exists, which tests the
  // update path as well.
  summary.previewEvidence.renderedPreviewFilesCreated = false;
  page.view->setSummary(summary);
  EXPECT_TRUE(page.view->previewFilesPresent().isHidden());
}

TEST(DiagnosisSummaryView, EngineeringDisclosureStartsClosedAndOpensAlone) {
  Page page(threeKinds(), 1);
  page.view->show();
  EXPECT_FALSE(page.view->technicalToggle().isChecked());
  EXPECT_TRUE(page.view->technicalContent().isHidden());
  page.view->technicalToggle().click();
  EXPECT_FALSE(page.view->technicalContent().isHidden());
  // Opening the section leaves the group list as it was.
  EXPECT_EQ(page.view->groups().model().rowCount(), 4);
  // Made while the first page's section is still open, which shows that the open state belongs to
  // one view and does not carry over to the next.
  Page again(threeKinds(), 1);
  EXPECT_TRUE(again.view->technicalContent().isHidden());
}

// Walks one page through the states of a restore, each step building on the one before. No restore
// runs: the test sets the model's values itself and checks that the section follows them.
TEST(DiagnosisRestoreSection, FollowsTheWorkflowAndRevealsWhatTheReportsName) {
  Page page(threeKinds(), 1);
  app::DiagnosisRestoreSection& restore = page.view->restore();
  page.view->show();
  EXPECT_EQ(restore.phaseLabel().text(), localized("Gevonden video beoordelen"));
  EXPECT_EQ(restore.statusLine().text(), localized("Kies een gevonden videogroep en start het herstel."));
  // Group 1 is chosen and eligible, and no job is being restored.
  EXPECT_TRUE(restore.restoreButton().isEnabled());
  EXPECT_TRUE(restore.previewArea().isHidden());

  // Another job's restore disables this button and shows no progress here.
  page.model.setRestoringJobId(QStringLiteral("job-b"));
  EXPECT_FALSE(restore.restoreButton().isEnabled());
  EXPECT_EQ(restore.restoreButton().text(), localized("Herstel geselecteerde video"));
  EXPECT_TRUE(restore.phaseProgress().isHidden());
  // This job's restore: the running step, both indicators.
  page.model.setRestoringJobId(QStringLiteral("job-a"));
  page.model.setWorkflowPhases({{QStringLiteral("job-a"), app::RecoveryWorkflowPhase::rebuilding}});
  EXPECT_EQ(restore.phaseLabel().text(), localized("Nieuwe BRAW opbouwen"));
  EXPECT_FALSE(restore.phaseProgress().isHidden());
  EXPECT_FALSE(restore.restoreProgress().isHidden());
  EXPECT_FALSE(restore.restoreButton().isEnabled());
  // With no running job and no phase left, the states below come from the reports alone.
  page.model.setRestoringJobId(std::nullopt);
  page.model.setWorkflowPhases({});

  // A rejected validation: its label, the button disabled, no preview button.
  app::SynthesisRunReport synthesis;
  synthesis.synthesis.output = "/gone/restored.braw";
  page.model.setSynthesisReports({{QStringLiteral("job-a"), synthesis}});
  // A validation report left at its defaults counts as not passed.
  app::SdkValidationRunReport validation;
  page.model.setSdkValidationReports({{QStringLiteral("job-a"), validation}});
  EXPECT_EQ(restore.phaseLabel().text(), localized("Herstel afgewezen door eindcontrole"));
  EXPECT_FALSE(restore.restoreButton().isEnabled());
  EXPECT_TRUE(restore.previewArea().isHidden());
  EXPECT_TRUE(restore.ready().isHidden());

  // Passed: the ready state in the button's place and the preview button.
  validation.passed = true;
  page.model.setSdkValidationReports({{QStringLiteral("job-a"), validation}});
  EXPECT_FALSE(restore.ready().isHidden());
  EXPECT_TRUE(restore.restoreButton().isHidden());
  EXPECT_FALSE(restore.previewButton().isHidden());
  EXPECT_TRUE(restore.previewButton().isEnabled());
  // This click and the two on the preview's buttons are only recorded here; all three are checked
  // together at the end of the preview step.
  restore.revealVideo().click();

  // The preview: the player and its two reveals take the preview button's place.
  app::WatermarkedPreviewReport preview;
  preview.outputDirectory = "/gone/preview";
  preview.reportPath = "/gone/preview/report.json";
  page.model.setWatermarkedPreviewReports({{QStringLiteral("job-a"), preview}});
  EXPECT_TRUE(restore.previewButton().isHidden());
  // The player has to exist before the rest of the step makes sense, so a missing one ends the
  // test.
  ASSERT_NE(restore.player(), nullptr);
  restore.revealPreviewFiles().click();
  restore.revealPreviewReport().click();
  // In the order of the clicks: the video named by the synthesis report, then the preview's
  // directory and its report file. The callback only stores paths, so none of them has to exist.
  EXPECT_EQ(page.revealed, (std::vector<std::filesystem::path>{"/gone/restored.braw", "/gone/preview",
                                                              "/gone/preview/report.json"}));

  // Another group drops the run reports: back to review, the button available again.
  page.click(3);
  // The test resets nothing by hand here: choosing group 4 is enough to drop the reports set
  // above, and with them the ready state and the preview.
  EXPECT_EQ(restore.phaseLabel().text(), localized("Gevonden video beoordelen"));
  EXPECT_TRUE(restore.ready().isHidden());
  EXPECT_TRUE(restore.previewArea().isHidden());
  EXPECT_TRUE(restore.restoreButton().isEnabled());
}

// Measures how long the event loop goes unserved while a very long list is shown and a choice is
// made in it. The 30,000 groups are built before the probe starts, so their making does not count.
TEST(DiagnosisGroupList, ThirtyThousandGroupsShowAndAChoiceKeepsTheWindowServing) {
  const app::DiagnosisReportSummary summary = many(30'000);
  // Made with an empty report and then stripped of its view, so that the model and the job are
  // ready and the large view is first made under the probe.
  Page page(report({}), 1);
  page.model.setDiagnosisSummaries({{QStringLiteral("job-a"), summary}});
  page.view.reset();
  // From here the window makes the summary's view and serves a choice.
  StallProbe probe;
  page.view = std::make_unique<app::DiagnosisSummaryView>(page.model, page.job, summary, app::Reveal(),
                                                          std::make_shared<NoPreviewFiles>());
  page.view->resize(720, 1400);
  page.view->show();
  // Lets the shown window do its first work before the spy is attached; that work still counts
  // towards the longest gap.
  QApplication::processEvents();
  QSignalSpy changed(&page.view->groups().model(), &QAbstractItemModel::dataChanged);
  // Row 2 is group 3, which is eligible because many() makes the odd ids so.
  page.click(2);
  QApplication::processEvents();
  // Shown again on every restore step: the same report changes no row.
  page.view->setSummary(summary);
  QApplication::processEvents();
  // Row 0 gives up the choice and row 2 takes it. The count is read after the report was set
  // again, so it also proves that the repeat added nothing.
  EXPECT_EQ(changed.size(), 2);
  EXPECT_EQ(page.model.selectedRecoveryGroups().at(QStringLiteral("job-a")), 3);
  // Checked last, so that the gap covers creation, the first showing, the click and the repeated
  // report.
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

}  // namespace diagnosis_summary_cases
}  // namespace
}  // namespace app_test
