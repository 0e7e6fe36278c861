// A diagnosis summary of 30,000 groups in a window, the longest stall of the event loop of each
// step against the 50 ms goal:
//  - the summary's view made and shown with the report (the job detail's first show);
//  - a group choice, which changes the two rows it moves between and the steps below;
//  - the same report shown again (every step of a restore announces it);
//  - a report of 30,000 other groups set into a summary already on screen.
// Each step is followed until the list has laid out its rows (it does so a batch per turn of
// the event loop) and the window has drawn them. Run on the display the environment gives (Xvfb
// under scripts/bench, offscreen otherwise).
//
//   app_diagnosis_summary_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/views/jobs/diagnosis_summary_view.h"
#include "app/views/jobs/tests/diagnosis_summaries.h"
#include "app/work/jobs/recovery_workflow.h"
#include "app/model/app_model.h"
#include "support/stall_probe.h"

namespace {

constexpr int64_t kGroups = 30'000;

class NoFiles : public app::PreviewPictureFiles {
 public:
  std::optional<Identity> look(const std::string&) override { return std::nullopt; }
  QImage decode(const std::string&) override { return {}; }
};

// Serves the event loop until the list's last row is placed, then a little longer for the
// paints that follow; false when that takes more than a minute.
bool settle(app::DiagnosisSummaryView& view) {
  QListView& list = view.groups().view();
  const int last = view.groups().model().rowCount() - 1;
  QElapsedTimer clock;
  clock.start();
  while (last >= 0 && !list.visualRect(view.groups().model().index(last)).isValid()) {
    if (clock.elapsed() > 60'000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QTest::qWait(200);
  return true;
}

bool reportStall(const char* what, const app_test::StallProbe& probe, bool done) {
  const auto gap = probe.longestWallGap();
  const bool ok = done && gap <= app_test::benchStallGoal;
  // The verdict is on the wall clock; beside it the gap less the time the thread waited for a
  // processor, which tells the GUI thread's own work from a busy machine's.
  std::printf("%-58s longest stall %5lld ms (goal %lld ms) %s; without processor waits %lld ms\n", what,
              static_cast<long long>(gap.count()), static_cast<long long>(app_test::benchStallGoal.count()),
              ok ? "ok" : "MISSED", static_cast<long long>(probe.longestGap().count()));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  const app::LocalJobStatusReport job = app_test::diagnosis::finishedJob("job-a");
  const QString id = QStringLiteral("job-a");
  const app::DiagnosisReportSummary summary = app_test::diagnosis::many(kGroups);
  model.setDiagnosisSummaries({{id, summary}});
  model.setSelectedRecoveryGroups({{id, 1}});
  bool allOk = true;

  QWidget window;
  app::reelkeepWindow(window);
  auto* column = new QVBoxLayout(&window);
  window.resize(960, 1000);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::printf("the window was not shown\n");
    return 1;
  }

  // 1. The view made with the report and shown.
  app::DiagnosisSummaryView* view = nullptr;
  {
    app_test::StallProbe probe;
    QApplication::processEvents();
    view = new app::DiagnosisSummaryView(model, job, summary, app::Reveal(), std::make_shared<NoFiles>());
    column->addWidget(view);
    allOk &= reportStall("30,000-group summary made and shown", probe, settle(*view));
  }

  // 2. A group choice through the model, as the chip's click makes it.
  {
    app_test::StallProbe probe;
    QApplication::processEvents();
    app::selectRecoveryGroup(model, 3, job);
    allOk &= reportStall("a group choice", probe, settle(*view));
  }

  // 3. The same report shown again.
  {
    app_test::StallProbe probe;
    QApplication::processEvents();
    // The row announced again without a new value, as a restore's steps announce it.
    model.edit<app::AppModel::Property::diagnosisSummaries>([](app::model_rows::TextToDiagnosis&) {});
    view->setSummary(model.diagnosisSummaries().at(id));
    allOk &= reportStall("the same report shown again", probe, settle(*view));
  }

  // 4. Another report of 30,000 groups into the summary on screen.
  {
    std::vector<app::DiagnosisGroup> groups;
    groups.reserve(size_t(kGroups));
    for (int64_t group = 1; group <= kGroups; ++group)
      groups.push_back(app_test::diagnosis::group(kGroups + group, group % 3 == 0));
    app::DiagnosisReportSummary other = app_test::diagnosis::report(std::move(groups), {kGroups + 3});
    // The report the view showed is released off the clock: the model holds the only copy the
    // application keeps, and a new one is moved in as the loading moves it.
    app::DiagnosisReportSummary released;
    model.edit<app::AppModel::Property::diagnosisSummaries>(
        [&](app::model_rows::TextToDiagnosis& summaries) { released = std::move(summaries.at(id)); });
    settle(*view);
    app_test::StallProbe probe;
    QApplication::processEvents();
    model.edit<app::AppModel::Property::diagnosisSummaries>(
        [&](app::model_rows::TextToDiagnosis& summaries) { summaries[id] = std::move(other); });
    view->setSummary(model.diagnosisSummaries().at(id));
    allOk &= reportStall("another 30,000-group report into the summary on screen", probe, settle(*view));
  }
  return allOk ? 0 : 1;
}
