// The engine jobs' list as the user scrolls it:
//  - 10,000 job rows painted through the row delegate, against the same rows painted as their
//    two plain lines of text (the id and the phase, in the same faces) in the same run, best of
//    five each (after the first round the delegate draws the ids it already cut, as when a list
//    is scrolled back): at most 2 x;
//  - the list of 10,000 rows scrolled from top to bottom, a page at a time: the longest stall
//    of the event loop against the 50 ms goal.
// Run on the display the environment gives (Xvfb under scripts/bench, offscreen otherwise).
//
//   app_job_rows_bench
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/clients/engine/phase_labels.h"
#include "app/views/jobs/job_row.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/model/app_model.h"
#include "support/limit_check.h"
#include "support/stall_probe.h"

namespace {

constexpr int kJobs = 10'000;
constexpr int kWidth = 300;
constexpr int kRounds = 5;

std::vector<app::LocalJobStatusReport> jobs() {
  std::vector<app::LocalJobStatusReport> out;
  out.reserve(kJobs);
  for (int i = 0; i < kJobs; ++i) {
    app::LocalJobStatusReport report;
    report.snapshot.jobId = "job-" + std::to_string(100'000 + i) + (i % 10 == 0 ? std::string(40, 'x') : "");
    report.jobDirectory = "/work/jobs/" + report.snapshot.jobId;
    report.snapshot.state = app::LocalJobState(i % 7);
    report.snapshot.progress.overallBasisPoints = uint32_t(i * 7 % 12'000);
    report.snapshot.progress.phase = app::LocalJobPhase(i % 9);
    out.push_back(std::move(report));
  }
  return out;
}

bool reportStall(const char* what, std::chrono::milliseconds gap, bool done) {
  const bool ok = done && gap <= app_test::benchStallGoal;
  std::printf("%-52s longest stall %5lld ms (goal %lld ms) %s\n", what, static_cast<long long>(gap.count()),
              static_cast<long long>(app_test::benchStallGoal.count()), ok ? "ok" : "MISSED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  model.setJobs(jobs());
  app::JobListModel list(model);
  bool allOk = true;

  // 1. Every row painted once per round, each into the same picture of one row.
  {
    app::JobRowDelegate delegate;
    QStyleOptionViewItem option;
    option.palette = QApplication::palette();
    const int height = delegate.sizeHint(option, list.index(0)).height();
    QImage picture(kWidth, height, QImage::Format_ARGB32_Premultiplied);
    option.rect = QRect(0, 0, kWidth, height);
    option.state = QStyle::State_Enabled;
    const double rows = bench_support::best_seconds(kRounds, [&] {
      QPainter painter(&picture);
      for (int row = 0; row < kJobs; ++row) delegate.paint(&painter, option, list.index(row));
    });
    // The same rows as two lines of plain text in the row's faces: the least a row costs.
    const QFont idFont = app::ReelkeepFont::mono(13, app::ReelkeepFont::Weight::medium);
    const QFont phaseFont = app::ReelkeepFont::ui(10.5);
    const double plain = bench_support::best_seconds(kRounds, [&] {
      QPainter painter(&picture);
      for (int row = 0; row < kJobs; ++row) {
        const QModelIndex index = list.index(row);
        painter.setFont(idFont);
        painter.drawText(QPointF(8, 18), index.data(app::JobListModel::JobIdRole).toString());
        painter.setFont(phaseFont);
        painter.drawText(QPointF(8, 44),
                         app::label(app::LocalJobPhase(index.data(app::JobListModel::PhaseValueRole).toInt())));
      }
    });
    std::printf("one job row painted: %.1f µs, as two plain lines of text: %.1f µs\n", rows / kJobs * 1e6,
                plain / kJobs * 1e6);
    allOk &= bench_support::check_ratio("10,000 job rows painted", rows, plain, 2.0);
  }

  // 2. The list scrolled from top to bottom a page at a time.
  {
    QWidget shown;
    auto* layout = new QVBoxLayout(&shown);
    app::reelkeepWindow(shown);
    shown.setFixedWidth(kWidth);
    auto* view = new QListView;
    view->setUniformItemSizes(true);
    view->setModel(&list);
    app::JobRowDelegate delegate;
    view->setItemDelegate(&delegate);
    view->setFixedHeight(600);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(view);
    shown.show();
    const bool exposed = QTest::qWaitForWindowExposed(&shown);
    app_test::StallProbe probe;
    QScrollBar* bar = view->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
      bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
      QTest::qWait(1);
    }
    QTest::qWait(20);
    const bool done = exposed && bar->maximum() > 0 && view->indexAt(QPoint(5, view->viewport()->height() - 5)).row() >= kJobs - 10;
    allOk &= reportStall("10,000 job rows scrolled a page at a time", probe.longestWallGap(), done);
  }
  return allOk ? 0 : 1;
}
