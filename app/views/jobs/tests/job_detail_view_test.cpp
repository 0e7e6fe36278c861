// The job detail page offscreen, over jobs put into the model here: the controls' availability
// for every state, the percentage and bar at the edges, the identity with a size beyond the
// signed range, the result and error boxes with the summary between them, the reveals, and the
// summary's load when shown and again only for a new result hash, and a long recording's
// diagnosis read and shown through the page's own loading while the window goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QLocale>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <limits>
#include <vector>

#include "app/base/core/byte_count.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/clients/engine/tests/long_diagnosis.h"
#include "app/work/jobs/recovery_workflow.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "common/sha256.h"
#include "support/screenshots.h"
#include "support/shown_whole.h"
#include "support/stall_probe.h"
#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/clients/engine/phase_labels.h"
#include "app/views/jobs/diagnosis_summary_view.h"
#include "app/views/jobs/job_badges.h"
#include "app/views/jobs/job_detail_view.h"
#include "app/model/app_model.h"
#include "diagnosis_summaries.h"
#include "no_preview_files.h"

namespace app_test {
namespace {
namespace job_detail_view_cases {

using app::LocalJobState;
using app::localized;

// Starts from the shared finished report and overwrites the fields these tests compare, so state
// and progress are set apart: job(completed) stays at 2,500 basis points unless the caller passes
// 10'000. The id has to be the "job-a" that Page opens its view with.
app::LocalJobStatusReport job(LocalJobState state, uint32_t basisPoints = 2'500) {
  app::LocalJobStatusReport report = diagnosis::finishedJob("job-a");
  report.snapshot.state = state;
  report.snapshot.progress.overallBasisPoints = basisPoints;
  report.snapshot.progress.phase = app::LocalJobPhase::combinedScan;
  report.request.source.canonicalPath = "/cards/A001.img";
  report.request.source.sha256 = std::string(64, 'a');
  report.request.source.sizeBytes = 8'000'000;
  report.request.operation = "video_diagnosis";
  report.eventCount = 12;
  report.snapshot.restartCount = 2;
  return report;
}

// Only the hash varies, since that is what decides on a new load. No file has to exist at the
// path: Page merely records what it is asked to reveal or load.
app::LocalJobResultArtifact result(const std::string& sha) {
  app::LocalJobResultArtifact artifact;
  artifact.canonicalPath = "/gone/jobs/job-a/outputs/diagnosis.json";
  artifact.sha256 = sha;
  artifact.kind = "video_diagnosis_report";
  return artifact;
}

// Keeps the view together with what it refers to. Members are built top down and destroyed bottom
// up: settings and scheduler exist before the model made from them, and the view goes first, while
// the model and the two vectors its callbacks write to still live.
struct Page {
  explicit Page(const app::LocalJobStatusReport& shown) {
    model.setJobs({shown});
    view = std::make_unique<app::JobDetailView>(
        model, QStringLiteral("job-a"), [this](const std::filesystem::path& item) { revealed.push_back(item); },
        std::make_shared<NoPreviewFiles>(), [this](app::AppModel&, app::LocalJobStatusReport job) -> app::Task<void> {
          loads.push_back(job.snapshot.result ? job.snapshot.result->sha256 : std::string("none"));
          co_return;
        });
    view->resize(900, 1200);
  }

  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  std::vector<std::filesystem::path> revealed;
  std::vector<std::string> loads;
  std::unique_ptr<app::JobDetailView> view;
};

TEST(JobDetailView, ControlsFollowTheStateAndAPauseRequest) {
  struct Row {
    LocalJobState state;
    app::JobControls controls;        // without a pause request
    // A pause request alone makes jobControls offer resume, whatever the state, so this is true in
    // all seven rows, the finished states included.
    bool resumeWithPauseRequested;
  };
  const Row rows[] = {
      {LocalJobState::created, {true, true, false, true}, true},
      {LocalJobState::queued, {true, true, false, true}, true},
      {LocalJobState::running, {true, true, false, true}, true},
      {LocalJobState::paused, {true, false, true, true}, true},
      {LocalJobState::completed, {false, false, false, false}, true},
      {LocalJobState::cancelled, {false, false, false, false}, true},
      {LocalJobState::failed, {true, false, false, false}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.state));
    EXPECT_EQ(app::jobControls(row.state, false), row.controls);
    EXPECT_EQ(app::jobControls(row.state, true).resume, row.resumeWithPauseRequested);
    Page page(job(row.state));
    EXPECT_EQ(page.view->startButton().isEnabled(), row.controls.start);
    EXPECT_EQ(page.view->pauseButton().isEnabled(), row.controls.pause);
    EXPECT_EQ(page.view->resumeButton().isEnabled(), row.controls.resume);
    EXPECT_EQ(page.view->cancelButton().isEnabled(), row.controls.cancel);
    EXPECT_TRUE(page.view->revealJobFolder().isEnabled());
    // ASSERT rather than EXPECT, because the next line dereferences the badge.
    ASSERT_NE(page.view->stateBadge(), nullptr);
    EXPECT_EQ(page.view->stateBadge()->state(), row.state);
  }
  // Running with a pause requested: both offered.
  app::LocalJobStatusReport requested = job(LocalJobState::running);
  // The request lives in the report's controls, apart from the snapshot's state. The state stays
  // running, which keeps pause enabled, while the request adds resume.
  requested.controls.pauseRequested = true;
  Page page(requested);
  EXPECT_TRUE(page.view->pauseButton().isEnabled());
  EXPECT_TRUE(page.view->resumeButton().isEnabled());
}

TEST(JobDetailView, PercentAndBarAtTheEdgesAndIdentityValues) {
  // A default-made QLocale takes the current default, which is global to the process; it is put
  // back below so later tests don't format in French. Between here and there only EXPECTs are
  // used: a failing ASSERT would return with the changed locale still set.
  const QLocale kept;
  QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
  struct Row {
    uint32_t basisPoints;
    const char* percent;
    int bar;
  };
  // Basis points count to 10'000, so 2'500 reads "25%". The last row is above the largest int,
  // 2,147,483,647: the value has to be clamped to 10'000 before it becomes the bar's int, or it
  // would turn negative.
  const Row rows[] = {{0, "0%", 0}, {2'500, "25%", 2'500}, {10'000, "100%", 10'000}, {4'000'000'000u, "100%", 10'000}};
  for (const Row& row : rows) {
    Page page(job(LocalJobState::running, row.basisPoints));
    EXPECT_EQ(page.view->percentLabel().text(), QString::fromUtf8(row.percent)) << row.basisPoints;
    EXPECT_EQ(page.view->bar().value(), row.bar);
  }
  // French sets a no-break space before the sign where the Dutch rows above have none, so the text
  // must follow the default locale of the moment and not a fixed pattern.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(app::jobPercentText(0.42), QStringLiteral("42\u00A0%"));
  QLocale::setDefault(kept);

  app::LocalJobStatusReport big = job(LocalJobState::running);
  big.request.source.sizeBytes = std::numeric_limits<uint64_t>::max();
  Page page(big);
  EXPECT_EQ(page.view->title().text(), QStringLiteral("job-a"));
  EXPECT_EQ(page.view->sourcePath().text(), QStringLiteral("/cards/A001.img"));
  EXPECT_EQ(page.view->phaseLabel().text(), app::label(app::LocalJobPhase::combinedScan));
  // Identity values are asked by position: 0 the hash, 1 the size, 2 the operation, 3 the event
  // count, 4 the restart count. A row put in between shifts these numbers here and in the load
  // test below.
  EXPECT_EQ(page.view->identityValue(0).text(), QString(64, QLatin1Char('a')));
  // 2^64 - 1 bytes is shown as 2^63 - 1, the largest signed value; converted to signed without the
  // clamp it would read as -1.
  EXPECT_EQ(page.view->identityValue(1).text(),
            app::byteCountText(uint64_t(std::numeric_limits<int64_t>::max())));
  EXPECT_EQ(page.view->identityValue(2).text(), QStringLiteral("video_diagnosis"));
  EXPECT_EQ(page.view->identityValue(3).text(), QStringLiteral("12"));
  EXPECT_EQ(page.view->identityValue(4).text(), QStringLiteral("2"));
  // The two boxes exist from the start and are merely hidden, while the summary isn't made until
  // the model holds one for this job, hence a null check for it.
  EXPECT_TRUE(page.view->resultBox().isHidden());
  EXPECT_TRUE(page.view->errorBox().isHidden());
  EXPECT_EQ(page.view->summary(), nullptr);
}

TEST(JobDetailView, ResultErrorAndSummaryBetweenThemWithReveals) {
  app::LocalJobStatusReport both = job(LocalJobState::failed);
  both.snapshot.result = result(std::string(64, 'b'));
  both.snapshot.error = app::LocalJobError{"source_unreadable", "Bron kon niet worden gelezen", false};
  Page page(both);
  // The page is not shown in this test, so isVisible() would be false for each part; isHidden()
  // tells whether the page itself hid the box.
  EXPECT_FALSE(page.view->resultBox().isHidden());
  EXPECT_FALSE(page.view->errorBox().isHidden());
  EXPECT_EQ(page.view->resultValue(0).text(), QStringLiteral("video_diagnosis_report"));
  EXPECT_EQ(page.view->resultValue(1).text(), QString(64, QLatin1Char('b')));
  EXPECT_EQ(page.view->errorCode().text(), QStringLiteral("source_unreadable"));
  EXPECT_EQ(page.view->errorMessage().text(), QStringLiteral("Bron kon niet worden gelezen"));
  EXPECT_EQ(page.view->retryLine().text(), localized("Voor deze fout is nieuwe, geldige invoer nodig."));

  // Summaries reach the page through the model, keyed by job id. The view makes its part at once,
  // without being shown and without a load.
  page.model.setDiagnosisSummaries({{QStringLiteral("job-a"), diagnosis::threeKinds()}});
  ASSERT_NE(page.view->summary(), nullptr);
  EXPECT_TRUE(page.view->summary()->technicalContent().isHidden());
  // The order is read from the shared layout's indexes, not from pixel positions, which mean
  // nothing before a page is laid out.
  auto* column = page.view->summary()->parentWidget()->layout();
  EXPECT_LT(column->indexOf(&page.view->resultBox()), column->indexOf(page.view->summary()));
  EXPECT_LT(column->indexOf(page.view->summary()), column->indexOf(&page.view->errorBox()));

  // The paths need not exist: the reveal is asked all the same.
  page.view->revealResult().click();
  page.view->revealJobFolder().click();
  EXPECT_EQ(page.revealed, (std::vector<std::filesystem::path>{"/gone/jobs/job-a/outputs/diagnosis.json",
                                                              "/work/jobs/job-a"}));

  // The same error with the flag turned, set through the model: the open page has to change its
  // line in place.
  both.snapshot.error->retryable = true;
  page.model.setJobs({both});
  EXPECT_EQ(page.view->retryLine().text(), localized("Deze fout is mogelijk opnieuw uitvoerbaar."));
}

// Long paths (a result, the source, the reference clip) wrap or are cut on the page, never
// widening it: the badge, "Toon jobmap" and the reference's "Kies…" stay in the window.
TEST(JobDetailView, LongPathsNeverWidenThePage) {
  // The run of 120 z's has no space or slash to break at, so wrapping at words alone would not
  // keep it within the width.
  const std::string deep = "/media/operator/SECOND_CARD_WITH_A_LONG_NAME/" + std::string(6, 'x') +
                           "/PRIVATE/XDROOT/Clip/A001_C002_0101XY_001_recovered_take_of_the_second_day" +
                           std::string(120, 'z') + ".braw";
  app::LocalJobStatusReport finished = job(LocalJobState::completed, 10'000);
  finished.request.source.canonicalPath = deep;
  finished.snapshot.result = result(std::string(64, 'b'));
  finished.snapshot.result->canonicalPath = deep + ".diagnosis.json";
  Page page(finished);
  page.model.setDiagnosisSummaries({{QStringLiteral("job-a"), diagnosis::threeKinds()}});
  page.model.setSelectedRecoveryGroups({{QStringLiteral("job-a"), 1}});
  page.model.setReferenceURL(QUrl::fromLocalFile(QString::fromStdString(deep)));
  ASSERT_NE(page.view->summary(), nullptr);
  // The technical part starts closed, as the test above checks; opened here, its texts take part
  // in the width and cut checks too.
  page.view->summary()->technicalToggle().click();
  // The detail pane of the main window at its first size.
  page.view->resize(1000, 860);
  page.view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.view.get()));
  QTest::qWait(30);
  EXPECT_FALSE(saveScreenshot(*page.view, QStringLiteral("job-page-long-paths")).empty());
  // A horizontal range of 0 means the content is no wider than the viewport.
  EXPECT_EQ(page.view->horizontalScrollBar()->maximum(), 0);
  // The button sits deep inside the scrolled content, so its corner is mapped to the viewport
  // before being compared with the viewport's width.
  const QRect folder(page.view->revealJobFolder().mapTo(page.view->viewport(), QPoint(0, 0)),
                     page.view->revealJobFolder().size());
  EXPECT_LE(folder.right(), page.view->viewport()->width()) << "Toon jobmap";
  // Compared with an empty list instead of asking empty(), so a failure prints the texts that were
  // cut.
  EXPECT_EQ(cutTexts(*page.view), std::vector<std::string>{});
}

TEST(JobDetailView, LoadsTheSummaryWhenShownAndAgainOnlyForANewResultHash) {
  app::LocalJobStatusReport finished = job(LocalJobState::completed, 10'000);
  finished.snapshot.result = result(std::string(64, 'c'));
  Page page(finished);
  EXPECT_TRUE(page.loads.empty());
  page.view->show();
  // No events are served between show() and this check, so the load must have begun before show()
  // returns.
  EXPECT_EQ(page.loads, (std::vector<std::string>{std::string(64, 'c')}));

  // A status update with the same result: no new load.
  finished.eventCount = 13;
  page.model.setJobs({finished});
  // Proves that the update did reach the page; without this, an unchanged load count could also
  // mean that the page missed it.
  EXPECT_EQ(page.view->identityValue(3).text(), QStringLiteral("13"));
  EXPECT_EQ(page.loads.size(), 1u);

  finished.snapshot.result = result(std::string(64, 'd'));
  page.model.setJobs({finished});
  EXPECT_EQ(page.loads, (std::vector<std::string>{std::string(64, 'c'), std::string(64, 'd')}));
}

// A diagnosis of 100,000 frame candidates (some 300 MB) loaded through the page's own loading and
// the real engine client: read, hashed and decoded on a worker while the GUI thread keeps serving
// its events, then shown with the report's groups.
TEST(JobDetailView, ALongDiagnosisLoadsAndShowsWhileTheWindowGoesOn) {
  WorkflowFixture f;
  const std::string report = withFrameCandidates(engineDiagnosisReport(), 100'000);
  const std::filesystem::path file = f.scratch.path() / "diagnosis.json";
  writeBytes(file, report);
  app::LocalJobStatusReport finished = job(LocalJobState::completed, 10'000);
  // Hash and size are taken from the very bytes written, because the real loader hashes what it
  // reads.
  finished.snapshot.result = result(common::sha256_hex(report));
  finished.snapshot.result->canonicalPath = file.string();
  finished.snapshot.result->sizeBytes = report.size();
  f.model->setJobs({finished});
  app::JobDetailView view(*f.model, QStringLiteral("job-a"), [](const std::filesystem::path&) {},
                          std::make_shared<NoPreviewFiles>(), app::loadDiagnosisSummary);
  view.resize(960, 1000);
  // Started before show(), so that the time taken by showing the page and starting the load counts
  // as well.
  StallProbe probe;
  view.show();
  QElapsedTimer clock;
  clock.start();
  // Ends at the summary, at an error in the model or after two minutes, so a failed load stops at
  // once and its text is printed by the ASSERT below.
  while (view.summary() == nullptr && !f.model->globalError() && clock.elapsed() < 120'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The manual scheduler's time stands still by itself. Moving it to each next wake lets timed
    // work run; without this, anything waiting on it would hold the loop until the two minutes are
    // over.
    if (const auto wake = f.scheduler.nextWake()) f.scheduler.advanceTo(*wake);
  }
  ASSERT_NE(view.summary(), nullptr) << f.model->globalError().value_or(QString()).toStdString();
  QApplication::processEvents();
  EXPECT_EQ(view.summary()->groups().model().rowCount(), 3);
  EXPECT_LE(probe.longestGap(), testStallLimit);
}

}  // namespace job_detail_view_cases
}  // namespace
}  // namespace app_test
