// The job detail page and its diagnosis summary in real windows on the virtual display: a
// picture of each state a person checks by eye (the engineering steps with all three results
// among them), and the window kept served while a summary of 30,000 groups shows and a choice
// moves between two of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <map>
#include <memory>

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/views/jobs/diagnosis_summary_view.h"
#include "app/views/jobs/job_detail_view.h"
#include "app/model/app_model.h"
#include "diagnosis_summaries.h"
#include "support/screenshots.h"
#include "support/stall_probe.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace on_display_job_detail_cases {

using app::LocalJobState;

// The preview's frames: under the preview folder each path is a picture of its own (a sky
// whose colour moves with the frame, the watermark across it); nothing else exists.
class PreviewFrames : public app::PreviewPictureFiles {
 public:
  // The identity is worked out from the path alone, so asking twice about one frame gives the same
  // answer, while two frames differ by their hash. A path outside the folder has no identity at
  // all, as if the file were absent.
  std::optional<Identity> look(const std::string& path) override {
    if (!path.starts_with(kFolder)) return std::nullopt;
    return Identity{1, std::hash<std::string>{}(path), 4096, 1};
  }
  QImage decode(const std::string& path) override {
    if (!path.starts_with(kFolder)) return {};
    // The remainder keeps the hue in 0 to 359, the range fromHsv accepts. The second colour wraps
    // in the same way: a frame hue of 300 ends in (300 + 150) % 360 = 90.
    const int frame = int(std::hash<std::string>{}(path) % 360);
    QImage picture(960, 540, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 960, 540);
    sky.setColorAt(0, QColor::fromHsv(frame, 110, 230));
    sky.setColorAt(1, QColor::fromHsv((frame + 150) % 360, 170, 80));
    // The fill covers every pixel, which it must: a QImage made from a size and a format starts
    // with undefined contents.
    painter.fillRect(picture.rect(), sky);
    painter.setPen(QColor(255, 255, 255, 150));
    QFont font = painter.font();
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("PREVIEW"));
    return picture;
  }
  // The closing slash keeps a sibling folder such as "preview-old" from matching. The frame paths
  // made in the completed job's test must start with this text, or look() finds nothing for them
  // and decode() gives a null picture.
  static constexpr std::string_view kFolder = "/work/jobs/3b9d2f61/preview/";
};

// Ends at once without touching the model. The view gets it as its loader, so the reports and
// summaries that appear later are just those a test sets.
app::Task<void> loadNothing(app::AppModel&, app::LocalJobStatusReport) { co_return; }

// Starts from a finished job and overwrites what the pictures need. The phase is combinedScan for
// whatever state is asked, and progress is in hundredths of a percent: 4'270 is 42.7% and 10'000
// is the whole.
app::LocalJobStatusReport job(LocalJobState state, uint32_t basisPoints) {
  app::LocalJobStatusReport report = diagnosis::finishedJob("3b9d2f61-7a4c-4e21-9f0d-5c8e1a2b7d40");
  report.snapshot.state = state;
  report.snapshot.progress.overallBasisPoints = basisPoints;
  report.snapshot.progress.phase = app::LocalJobPhase::combinedScan;
  report.request.source.canonicalPath = "/Volumes/CARD_A/A001.img";
  report.request.source.sha256 = "9f2c4e7a1b3d5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8";
  report.request.source.sizeBytes = 256'000'000'000;
  report.request.operation = "video_diagnosis";
  report.eventCount = 148;
  return report;
}

// The same id as in job(). The view is made for it and the tests key the model's maps by it, so
// the two texts must change together.
QString id() { return QStringLiteral("3b9d2f61-7a4c-4e21-9f0d-5c8e1a2b7d40"); }

// Member order matters: the model is built from the settings and the scheduler above it, and the
// window below it is destroyed first, taking the view along while the model still exists.
struct Window {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  QWidget window;
  app::JobDetailView* view = nullptr;

  explicit Window(const app::LocalJobStatusReport& shown) {
    // The job is in the model before the view is made for its id, so the view finds it from the
    // start.
    model.setJobs({shown});
    app::reelkeepWindow(window);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    view = new app::JobDetailView(model, id(), [](const std::filesystem::path&) {}, std::make_shared<PreviewFrames>(),
                                  loadNothing);
    // The layout makes the view a child of the window, which then owns it; the view pointer is
    // only for reaching it.
    column->addWidget(view);
    window.resize(960, 1000);
    window.show();
    // An EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
  }
  // Scrolls only when given a widget; without one the page stays where the previous picture left
  // it. The second wait lets the scrolled page paint before it is saved. A failed save is reported
  // by name and the remaining pictures are still made.
  void shoot(const char* name, QWidget* visible = nullptr) {
    QTest::qWait(30);  // the layout takes in what the model just changed
    if (visible != nullptr) view->ensureWidgetVisible(visible, 0, 0);
    QTest::qWait(30);
    EXPECT_FALSE(saveScreenshot(window, QString::fromUtf8(name)).empty()) << name;
  }
};

TEST(OnDisplayJobDetail, RunningPausedFailedAndCompletedJobs) {
  // These pictures need a real window system. On another platform plugin, such as offscreen, the
  // test stops here instead of saving pictures that prove little.
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  {
    Window w(job(LocalJobState::running, 4'270));
    EXPECT_TRUE(w.view->pauseButton().isEnabled());
    w.shoot("job-running");
  }
  {
    app::LocalJobStatusReport requested = job(LocalJobState::running, 6'100);
    // The state stays running and only the request is set. In this in-between situation both
    // buttons must be enabled, which the two checks below hold on to.
    requested.controls.pauseRequested = true;
    Window w(requested);
    EXPECT_TRUE(w.view->pauseButton().isEnabled());
    EXPECT_TRUE(w.view->resumeButton().isEnabled());
    w.shoot("job-paused-requested");
  }
  {
    app::LocalJobStatusReport failed = job(LocalJobState::failed, 3'300);
    failed.snapshot.error = app::LocalJobError{"source_read_failed", "read failed at offset 81920 (EIO)", true};
    Window w(failed);
    w.shoot("job-failed", &w.view->errorBox());
  }
  {
    app::LocalJobStatusReport completed = job(LocalJobState::completed, 10'000);
    app::LocalJobResultArtifact result;
    result.canonicalPath = "/work/jobs/3b9d2f61/outputs/video-diagnosis.json";
    result.sha256 = "c0ffee00112233445566778899aabbccddeeff00112233445566778899aabbcc";
    result.kind = "video_diagnosis_report";
    // The result goes into the report before the window is made, because the constructor hands the
    // model its own copy; a later change to this variable would not reach the page.
    completed.snapshot.result = result;
    Window w(completed);
    w.model.setDiagnosisSummaries({{id(), diagnosis::threeKinds()}});
    w.model.setSelectedRecoveryGroups({{id(), 1}});
    // No events are served between the setters and this check, so the view has to make its summary
    // while the model announces the change. The lines below dereference the pointer.
    ASSERT_NE(w.view->summary(), nullptr);
    w.shoot("job-completed", &w.view->resultBox());
    w.shoot("summary-groups", &w.view->summary()->groups());
    w.shoot("restore-review", &w.view->summary()->restore());

    w.model.setRestoringJobId(id());
    w.model.setWorkflowPhases({{id(), app::RecoveryWorkflowPhase::rebuilding}});
    w.shoot("restore-running", &w.view->summary()->restore());
    // Both marks of a running restore are taken back, so the next pictures do not show it. Each
    // setter replaces the whole map, so an empty one clears the phase.
    w.model.setRestoringJobId(std::nullopt);
    w.model.setWorkflowPhases({});

    app::SynthesisRunReport synthesis;
    synthesis.synthesis.output = "/work/jobs/3b9d2f61/outputs/restored.braw";
    w.model.setSynthesisReports({{id(), synthesis}});
    // A synthesis output is present, but the validation report is left at its defaults, with
    // passed not set. In this state the restore button must be disabled.
    w.model.setSdkValidationReports({{id(), app::SdkValidationRunReport{}}});
    EXPECT_FALSE(w.view->summary()->restore().restoreButton().isEnabled());
    w.shoot("restore-rejected", &w.view->summary()->restore());

    app::SdkValidationRunReport passed;
    passed.passed = true;
    w.model.setSdkValidationReports({{id(), passed}});
    app::WatermarkedPreviewReport preview;
    preview.outputDirectory = "/work/jobs/3b9d2f61/preview";
    preview.reportPath = "/work/jobs/3b9d2f61/preview/report.json";
    preview.previewWidth = 960;
    preview.previewHeight = 540;
    // Nine frames, twelve source frames apart: k = 0 gives source frame 0 and k = 8 gives 96.
    // Their paths lie in the folder that PreviewFrames answers for.
    for (int k = 0; k < 9; ++k) {
      app::WatermarkedPreviewFrame frame;
      frame.sequenceIndex = k;
      frame.sourceFrameIndex = k * 12;
      frame.path = "/work/jobs/3b9d2f61/preview/frame-" + std::to_string(k) + ".png";
      preview.frames.push_back(frame);
    }
    w.model.setWatermarkedPreviewReports({{id(), preview}});
    app::WatermarkedPreviewPlayer* player = w.view->summary()->restore().player();
    ASSERT_NE(player, nullptr);
    QSignalSpy pictures(player, &app::WatermarkedPreviewPlayer::shown);
    player->turn();
    // The wait counts only a signal that arrives after it starts, so the picture has to come
    // through the event loop and not from within turn().
    EXPECT_TRUE(pictures.wait(5'000)) << "the player shows a frame";
    w.shoot("restore-done", player);
  }
}

TEST(OnDisplayJobDetail, EngineeringStepsOpenWithThreeResultBlocks) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  app::LocalJobStatusReport completed = job(LocalJobState::completed, 10'000);
  Window w(completed);
  app::DiagnosisReportSummary summary = diagnosis::threeKinds();
  summary.catalogIdentity.sha256 = "5e1f0c7d2a9b4e3f81c6d0a7b2e95f4c3d8a1b6e0f7c2d9a4b3e8f1c6d5a0b7e";
  // The window is already open, so this and the setters that follow reach the page as live
  // changes, not as its starting state.
  w.model.setDiagnosisSummaries({{id(), summary}});
  w.model.setSelectedRecoveryGroups({{id(), 1}});
  w.model.setReferenceURL(QUrl::fromLocalFile(QStringLiteral("/Volumes/CARD_B/A002_healthy.braw")));
  w.model.setExtractionAcknowledged(true);
  w.model.setSynthesisAcknowledged(true);
  w.model.setSdkValidationAcknowledged(true);
  const std::string outputs = "/work/jobs/3b9d2f61/outputs/";
  app::ExtractionRunReport extraction;
  extraction.selectedGroup.groupId = 1;
  extraction.output.path = outputs + "extraction-group-1.framepack";
  extraction.output.sizeBytes = 25'165'824;
  extraction.output.sha256 = "0d4c1e9a7b2f63a58e0c4d1b9f7a2e6c3b8d05f1a4e7c2b9d6f3a0e5c8b1d4f7";
  extraction.output.reportPath = outputs + "extraction-report.json";
  app::SynthesisRunReport synthesis;
  synthesis.execution.groupId = 1;
  synthesis.synthesis.output = outputs + "video-only-braw-group-1.braw";
  synthesis.synthesis.outputBytes = 25'231'360;
  synthesis.synthesis.outputSha256 = "7a3e9c1f5b0d4a8e2c6f1b9d3e7a0c5f8b2d6e4a1c9f3b7d0e5a8c2f6b4d1e9a";
  synthesis.synthesis.videoFrames = 24;
  synthesis.reportPath = outputs + "synthesis-report.json";
  app::SdkValidationRunReport validation;
  validation.passed = true;
  validation.execution.expectedSdkVersion = "4.6.0";
  validation.execution.actualFrameChecks = 3;
  // With 24 video frames the indices run from 0 to 23, so these are the first, a middle and the
  // last one. The loop below makes one result for each, which gives the three rows checked at the
  // end.
  validation.execution.selectedFrameIndices = {0, 12, 23};
  for (int64_t position : {0, 12, 23}) {
    app::SdkFrameValidationResult frame;
    frame.referenceFrame = position;
    frame.decoded = true;
    frame.processed = true;
    validation.frameResults.push_back(frame);
  }
  validation.reportPath = outputs + "sdk-validation-report.json";
  w.model.setExtractionReports({{id(), extraction}});
  w.model.setSynthesisReports({{id(), synthesis}});
  w.model.setSdkValidationReports({{id(), validation}});
  ASSERT_NE(w.view->summary(), nullptr);
  app::DiagnosisSummaryView& summaryView = *w.view->summary();
  // Opens the technical section. isVisible() is true only when all ancestors are shown too, so the
  // checks on the steps need this click first.
  summaryView.technicalToggle().click();
  app::RecoveryStepsView& steps = summaryView.steps();
  w.view->ensureWidgetVisible(&steps.sdkResult(), 0, 0);
  // Lets the opened section be laid out; the visibility checks and the geometry read below depend
  // on it.
  QTest::qWait(60);
  EXPECT_TRUE(steps.sdkResult().isVisible());
  EXPECT_TRUE(steps.sdkPassedLabel().isVisible());
  EXPECT_EQ(steps.frameRows().size(), 3u);
  // The whole open section, from its disclosure to the SDK's result, in one picture.
  const QRect toggle = summaryView.technicalToggle().geometry();
  const QRect content = summaryView.technicalContent().geometry();
  // QRect::bottom() is the last row inside the rectangle, hence the + 1: a toggle at 400 and a
  // content bottom of 1399 make 1000 rows. Grabbing the widget also renders what is scrolled out
  // of the window, which a screenshot would cut off.
  const QRect section(0, toggle.top(), summaryView.width(), content.bottom() - toggle.top() + 1);
  EXPECT_FALSE(savePicture(summaryView.grab(section).toImage(), QStringLiteral("steps-all")).empty());
}

TEST(OnDisplayJobDetail, ThirtyThousandGroupsShowAndAChoiceChangesTwoRows) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  app::LocalJobStatusReport completed = job(LocalJobState::completed, 10'000);
  Window w(completed);
  // Built before the probe starts, so the time spent making 30,000 groups of test data is not
  // counted as a stall.
  std::map<QString, app::DiagnosisReportSummary> summaries{{id(), diagnosis::many(30'000)}};
  // From the model's announcement on, the window makes the summary and serves a choice.
  StallProbe probe;
  w.model.setDiagnosisSummaries(std::move(summaries));
  w.model.setSelectedRecoveryGroups({{id(), 1}});
  ASSERT_NE(w.view->summary(), nullptr);
  app::DiagnosisGroupList& groups = w.view->summary()->groups();
  w.view->ensureWidgetVisible(&groups);
  const QModelIndex third = groups.model().index(2);
  // A valid rectangle alone does not show that the row can be hit. Looking up its centre must lead
  // back to the same index before the click is sent.
  ASSERT_TRUE(serveUntil([&] {
    const QRect row = groups.view().visualRect(third);
    return row.isValid() && groups.view().indexAt(row.center()) == third;
  }));
  QTest::qWait(50);
  // An item view takes its mouse events through the viewport, so the click goes there. Row 2
  // counts from zero and holds group 3, which is the selection expected below.
  QTest::mouseClick(groups.view().viewport(), Qt::LeftButton, {}, groups.buttonRect(2).center());
  QTest::qWait(50);
  EXPECT_EQ(w.model.selectedRecoveryGroups().at(id()), 3);
  EXPECT_EQ(groups.model().data(groups.model().index(2), app::DiagnosisGroupListModel::buttonTextRole).toString(),
            app::localized("Herstelkeuze"));
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

}  // namespace on_display_job_detail_cases
}  // namespace
}  // namespace app_test
