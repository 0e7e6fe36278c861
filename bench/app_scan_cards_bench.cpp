// The advanced view's scan cards and preview player while they run, the longest stall of the
// event loop against the 50 ms goal:
//  - sixteen completed scans of 128 groups each, their lists open, replaced every second for
//    10 s as the model's polling replaces them;
//  - the watermarked preview player turning every 0.25 s over a file layer that takes 2 s per
//    read, for 6 s.
// Run on the display the environment gives (Xvfb under scripts/bench, offscreen otherwise).
//
//   app_scan_cards_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/views/jobs/physical_device_selection_view.h"
#include "app/views/jobs/watermarked_preview_player.h"
#include "app/model/app_model.h"
#include "support/stall_probe.h"

namespace {

using Status = helper_protocol::HelperPhysicalScanStatusResponse;

// Builds one finished scan whose job id depends on the index, so sixteen calls give sixteen
// distinct jobs, scan-1000 to scan-1015. The group list is optional and has to be emplaced before
// groups are appended. Figures grow with the group number: group 1 has 24 frames, group 128 has
// 3,072.
Status completedScan(int index) {
  Status s;
  s.jobId = "scan-" + std::to_string(1000 + index);
  s.state = "completed";
  s.phase = "completed";
  s.validatedCount = 256;
  s.rejectedCount = 3;
  s.groupCount = 128;
  s.groups.emplace();
  for (int g = 1; g <= 128; ++g) {
    helper_protocol::HelperPhysicalScanGroupSummary group;
    group.groupId = g;
    group.width = 6144;
    group.height = 3456;
    group.frameCount = 24 * g;
    group.totalValidatedFrameBytes = 3'200'000ull * uint64_t(g);
    group.physicalLayout = "exactly_adjacent_validated_frames";
    s.groups->push_back(group);
  }
  s.groupsTruncated = true;
  return s;
}

// A short stall alone is not enough: when done is false the line reads MISSED, so a window that
// never appeared or a run that stopped early cannot pass.
bool reportStall(const char* what, std::chrono::milliseconds gap, bool done) {
  const bool ok = done && gap <= app_test::benchStallGoal;
  std::printf("%-62s longest stall %5lld ms (goal %lld ms) %s\n", what, static_cast<long long>(gap.count()),
              static_cast<long long>(app_test::benchStallGoal.count()), ok ? "ok" : "MISSED");
  return ok;
}

// Pictures drawn in memory, every look taking two seconds.
class SlowPictures : public app::PreviewPictureFiles {
 public:
  // The sleep blocks whichever thread calls this. On the GUI thread it would show up as a gap of
  // about 2,000 ms against the 50 ms goal.
  std::optional<Identity> look(const std::string& path) override {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The identity derives from the path alone, so repeated looks at one picture agree and it does
    // not appear to have changed between reads.
    return Identity{1, std::hash<std::string>()(path), 1000, 1};
  }
  QImage decode(const std::string&) override {
    QImage picture(960, 540, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return picture;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler, app::MainBundle{}}};
  bool allOk = true;

  {
    std::vector<Status> jobs;
    for (int i = 0; i < 16; ++i) jobs.push_back(completedScan(i));
    model.setPhysicalScanJobs(jobs);
    QWidget window;
    app::reelkeepWindow(window);
    auto* column = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the view and the window of its layout's widgets, so all
    // are deleted at the end of this block, before the model they read.
    auto* view = new app::PhysicalDeviceSelectionView(model, false, [](const std::filesystem::path&) {});
    scroll->setWidget(view);
    column->addWidget(scroll);
    window.resize(900, 860);
    window.show();
    const bool exposed = QTest::qWaitForWindowExposed(&window);
    // The lists are opened and given 100 ms to settle before the probe exists, which keeps the
    // cost of opening them out of the measured stall.
    for (app::PhysicalScanJobView* card : view->scanCards()) card->groupsToggle().click();
    QTest::qWait(100);
    app_test::StallProbe probe;
    int updates = 0;
    QTimer everySecond;
    QObject::connect(&everySecond, &QTimer::timeout, [&] {
      ++updates;
      for (Status& job : jobs) {
        // Every replacement differs from the last, with counts running from 257 to 266 over ten
        // updates, so the cards have new values to show each time.
        job.validatedCount = 256 + updates;
        for (auto& group : *job.groups) group.totalValidatedFrameBytes += 4096;
      }
      model.setPhysicalScanJobs(jobs);
    });
    everySecond.start(1000);
    QElapsedTimer clock;
    // Ten updates need about 10 s; the 60 s bound ends the loop if the timer falls far behind, and
    // the update count then fails the run.
    clock.start();
    while (updates < 10 && clock.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const bool done = exposed && updates >= 10 && view->scanCards().size() == 16;
    allOk &= reportStall("16 scans of 128 open groups replaced every second, 10 s", probe.longestWallGap(), done);
  }

  {
    app::WatermarkedPreviewReport report;
    report.previewWidth = 960;
    report.previewHeight = 540;
    report.playback.frameIntervalMilliseconds = 0;
    for (int i = 0; i < 12; ++i) {
      app::WatermarkedPreviewFrame frame;
      // These paths need not exist, since the picture source only hashes them and draws its
      // pictures in memory.
      frame.path = "/previews/preview-" + std::to_string(i) + ".png";
      report.frames.push_back(frame);
    }
    QWidget window;
    app::reelkeepWindow(window);
    auto* column = new QVBoxLayout(&window);
    auto* player = new app::WatermarkedPreviewPlayer(report, std::make_shared<SlowPictures>());
    column->addWidget(player);
    window.resize(760, 600);
    window.show();
    const bool exposed = QTest::qWaitForWindowExposed(&window);
    app_test::StallProbe probe;
    // qWait keeps serving events, so the player and the probe go on running. Six seconds leave
    // room for about three looks made one after another.
    QTest::qWait(6'000);
    // A picture on show proves that at least one slow read was delivered, not merely that the
    // window stayed idle.
    const bool done = exposed && !player->area().picture().isNull();
    allOk &= reportStall("preview turning every 0.25 s over 2 s reads, 6 s", probe.longestWallGap(), done);
  }
  return allOk ? 0 : 1;
}
