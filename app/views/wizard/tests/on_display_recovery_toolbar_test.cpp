// The wizard's toolbar in a real main window of 1300 × 860: the "Meer" menu open on the scan
// picker of a disk with two scans, and the eject button while an eject waits. The screenshots
// recovery-toolbar-scan-picker.png and eject-waiting.png are kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/records/first_run/install_location.h"
#include "app/records/helper/privileged_helper_state.h"
#include "app/model/app_model.h"
#include "app/views/wizard/recovery_toolbar.h"
#include "support/screenshots.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace on_display_recovery_toolbar_cases {

using Scan = helper_protocol::HelperPhysicalScanStatusResponse;

Scan scan(const char* jobId, const char* state, double created, int64_t groups) {
  Scan out;
  out.jobId = jobId;
  out.state = state;
  out.createdAtUnixSeconds = created;
  out.groupCount = groups;
  out.physicalDeviceIdentitySha256 = std::string(64, 'a');
  return out;
}

struct Window {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  QMainWindow window;
  app::RecoveryToolbar* bar = nullptr;
  int ejects = 0;

  Window() {
    app::PhysicalDeviceDescriptor disk;
    disk.identitySchema = 1;
    disk.identitySha256 = std::string(64, 'a');
    disk.deviceIdentifier = "sdb";
    disk.blockDevicePath = "/dev/sdb";
    disk.mediaName = "CFexpress 512 GB";
    disk.sizeBytes = 512'000'000'000;
    model.setPhysicalDevices({disk});
    model.setSelectedPhysicalDeviceIdentity(QString(64, QChar('a')));
    model.setProtectedSourceIdentities({QString(64, QChar('a'))});
    // A helper that is set up but whose connection was not confirmed yet: the badge says so.
    model.setInstallLocation({app::InstallLocation::Place::applicationsFolder, true});
    app::PrivilegedHelperState helper;
    helper.registrationStatus = app::PrivilegedHelperRegistrationStatus::enabled;
    helper.registrationPermittedByBuild = true;
    model.setPrivilegedHelperState(helper);
    model.setPhysicalScanJobs({scan("0f0e0d0c-0b0a-4908-8706-050403020100", "completed", 1'767'225'600, 1),
                               scan("1f1e1d1c-1b1a-4918-9716-151413121110", "completed", 1'767'312'000, 14)});

    window.setWindowTitle(QStringLiteral("Reelkeep"));
    window.setCentralWidget(new QWidget);
    bar = new app::RecoveryToolbar(model, actions(), &window);
    window.addToolBar(bar);
    app::reelkeepWindow(window);
    window.resize(1300, 860);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
  }

  // The eject as the model shows it while it waits for the disk to be let go; an hour of the
  // test's clock lets it end, as the real one's rows end.
  app::RecoveryToolbarActions actions() {
    app::RecoveryToolbarActions a = app::RecoveryToolbarActions::standard();
    a.eject = [this](app::AppModel& m) -> app::Task<void> {
      ++ejects;
      m.setSimpleEjecting(true);
      m.setSimpleEjectStatus(app::localized("Stopping disk activity…"));
      co_await app::sleep_for(std::chrono::hours(1));
      m.setSimpleEjectStatus(std::nullopt);
      m.setSimpleEjecting(false);
    };
    a.askToDeleteScan = [] {};
    return a;
  }

  // The window with its open menus drawn where they stand: a popup is a window of its own.
  QImage withPopups(std::initializer_list<QWidget*> popups) {
    QImage picture = window.grab().toImage();
    QPainter painter(&picture);
    for (QWidget* popup : popups) {
      if (popup && popup->isVisible()) painter.drawPixmap(window.mapFromGlobal(popup->pos()), popup->grab());
    }
    return picture;
  }
};

TEST(OnDisplayRecoveryToolbar, TheMoreMenuOpenOnTheScanPickerOfTwoScans) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Window w;
  ASSERT_TRUE(w.bar->ejectAction().isVisible());
  ASSERT_TRUE(w.bar->moreAction().isVisible());

  QToolButton& more = w.bar->moreButton();
  QMenu& menu = w.bar->moreMenu();
  menu.popup(more.mapToGlobal(QPoint(0, more.height())));
  ASSERT_TRUE(serveUntil([&] { return menu.isVisible(); }));
  QMenu* picker = w.bar->scanPicker();
  ASSERT_NE(picker, nullptr);
  menu.setActiveAction(picker->menuAction());
  picker->popup(menu.mapToGlobal(menu.actionGeometry(picker->menuAction()).topRight()));
  ASSERT_TRUE(serveUntil([&] { return picker->isVisible(); }));
  QTest::qWait(100);
  ASSERT_EQ(picker->actions().size(), 2);
  EXPECT_TRUE(picker->actions()[0]->isChecked()) << "the newest completed scan is the current one";
  EXPECT_FALSE(picker->actions()[1]->isChecked());
  EXPECT_FALSE(savePicture(w.withPopups({&menu, picker}), QStringLiteral("recovery-toolbar-scan-picker")).empty());
  picker->hide();
  menu.hide();
}

TEST(OnDisplayRecoveryToolbar, TheEjectButtonWhileTheEjectWaits) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Window w;
  QToolButton& eject = w.bar->ejectButton();
  ASSERT_TRUE(eject.isEnabled());
  QTest::mouseClick(&eject, Qt::LeftButton);
  EXPECT_EQ(w.ejects, 1);
  EXPECT_TRUE(w.model.simpleEjecting());
  EXPECT_FALSE(eject.isEnabled()) << "a second press cannot start another eject";
  EXPECT_TRUE(w.bar->moreAction().isVisible());
  QTest::qWait(50);
  EXPECT_FALSE(saveScreenshot(w.window, QStringLiteral("eject-waiting")).empty());

  w.scheduler.advance(std::chrono::hours(1));
  EXPECT_TRUE(serveUntil([&] { return !w.model.simpleEjecting(); }));
  EXPECT_TRUE(eject.isEnabled());
}

}  // namespace on_display_recovery_toolbar_cases
}  // namespace
}  // namespace app_test
