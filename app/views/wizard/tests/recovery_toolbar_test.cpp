// The wizard's toolbar on the model, offscreen: which items it shows for the chosen disk and its
// scans in each state, the disabled rules of the eject button and the menu's entries, the action
// each entry starts, the scan picker's one marked scan, and that polls which change nothing shown
// leave the widgets alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/base/design/components.h"
#include "app/views/first_run/first_run_views.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/model/app_model.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/work/wizard/wizard.h"
#include "app/views/wizard/recovery_toolbar.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace recovery_toolbar_cases {

using Scan = helper_protocol::HelperPhysicalScanStatusResponse;

// Each test makes a Bar, which is a model with disk 'a' chosen and a toolbar on it, changes the
// model, and reads the toolbar's actions and menu back. The toolbar fills its menu when the menu
// opens, so the helpers emit aboutToShow before they read it. The actions handed to the toolbar
// count or record their calls and leave the model as it was, so what the toolbar shows follows
// from the model values a test sets. The table tests make a new Bar for each row, so no state
// passes from one row to the next.
const char* kOlder = "0f0e0d0c-0b0a-4908-8706-050403020100";
// The ids say nothing about age; the tests make this scan the newer one by giving it creation time
// 200 against 100.
const char* kNewer = "1f1e1d1c-1b1a-4918-9716-151413121110";

// The same 64 characters that disk() and scan() store as a std::string, here as the QString the
// model's setters take. Equal marks therefore mean the same disk.
QString identity(char mark) { return QString(64, QChar(mark)); }

app::PhysicalDeviceDescriptor disk(char mark) {
  app::PhysicalDeviceDescriptor device;
  device.identitySchema = 1;
  device.identitySha256 = std::string(64, mark);
  device.deviceIdentifier = "sdb";
  device.blockDevicePath = "/dev/sdb";
  device.mediaName = "CFexpress 512 GB";
  return device;
}

// Belongs to disk 'a', the one Bar chooses, unless another mark is given. A scan with mark 'z' is
// for a disk that is not in the list.
Scan scan(const char* jobId, const char* state, double created, char diskMark = 'a') {
  Scan out;
  out.jobId = jobId;
  out.state = state;
  out.createdAtUnixSeconds = created;
  out.groupCount = 3;
  out.physicalDeviceIdentitySha256 = std::string(64, diskMark);
  return out;
}

// Stands for work that is still running: it finishes only when a sleep reports false, so whoever
// starts it has to cancel it.
app::Task<void> waitForever() {
  for (;;) {  // until cancelled
    const bool slept = co_await app::sleep_for(std::chrono::hours(1));
    if (!slept) break;
  }
}

// The recording actions hold this, so a Bar must stay where it was made. The toolbar is declared
// last and so destroyed first, before the model it refers to.
struct Bar {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  int ejects = 0, newScans = 0, healthyFolders = 0, diagnostics = 0, deletions = 0;
  std::vector<QString> selected;
  std::unique_ptr<app::RecoveryToolbar> bar;

  explicit Bar(std::vector<Scan> scans = {}) {
    // Disk, choice and scans are in the model before the toolbar is made, so its first state
    // already reflects them.
    model.setPhysicalDevices({disk('a')});
    model.setSelectedPhysicalDeviceIdentity(identity('a'));
    model.setPhysicalScanJobs(std::move(scans));
    bar = std::make_unique<app::RecoveryToolbar>(model, recording());
  }

  app::RecoveryToolbarActions recording() {
    app::RecoveryToolbarActions a;
    // A coroutine lambda reads its captured this from the closure, not from its own frame, so the
    // stored action has to outlive the task it returns.
    a.eject = [this](app::AppModel&) -> app::Task<void> {
      ++ejects;
      co_return;
    };
    // Only notes the id and does not select the scan in the model. The scan picker's test relies
    // on this to see the mark go back when a switch did not happen.
    a.selectScan = [this](app::AppModel&, QString jobId) -> app::Task<void> {
      selected.push_back(jobId);
      co_return;
    };
    a.newScan = [this](app::AppModel&) { ++newScans; };
    a.askForHealthyFolder = [this](app::AppModel&) -> app::Task<void> {
      ++healthyFolders;
      co_return;
    };
    a.exportDiagnostics = [this](app::AppModel&) { ++diagnostics; };
    a.askToDeleteScan = [this] { ++deletions; };
    return a;
  }

  // Asks the action, not the button: the toolbar is never shown here, so a widget's isVisible()
  // would be false whatever the model says, while an action keeps its own visible flag.
  bool ejectShown() const { return bar->ejectAction().isVisible(); }
  bool menuShown() const { return bar->moreAction().isVisible(); }

  // The menu as it opens: one line per entry, "—" for a divider, "▸" after a submenu and
  // " (uit)" after a disabled entry.
  QStringList menu() const {
    // Stands in for opening the menu without putting it on screen; without it the entries could be
    // missing or date from an earlier model state.
    emit bar->moreMenu().aboutToShow();
    QStringList lines;
    for (QAction* entry : bar->moreMenu().actions()) {
      if (entry->isSeparator()) {
        lines << QStringLiteral("—");
        continue;
      }
      lines << entry->text() + (entry->menu() ? QStringLiteral(" ▸") : QString()) +
                   (entry->isEnabled() ? QString() : QStringLiteral(" (uit)"));
    }
    return lines;
  }

  // Finds an entry by its localized text, or gives null when the menu has none. Opening after a
  // model change can make the entries anew, so look an entry up again instead of keeping the
  // pointer.
  QAction* entry(const char* dutch) const {
    emit bar->moreMenu().aboutToShow();
    for (QAction* entry : bar->moreMenu().actions()) {
      if (entry->text() == app::localized(dutch)) return entry;
    }
    return nullptr;
  }
};

QString t(const char* dutch) { return app::localized(dutch); }
// The text menu() gives for a disabled entry; the suffix has to stay the same as the one there.
QString off(const char* dutch) { return app::localized(dutch) + QStringLiteral(" (uit)"); }
const QString kDivider = QStringLiteral("—");

TEST(RecoveryToolbar, ShowsItsItemsForTheChosenDiskAndItsScans) {
  const QString picker = t("Scan bekijken") + QStringLiteral(" ▸");
  // What follows the new scan entry once the chosen disk has a scan. It starts with its own
  // divider, so a row can append it directly.
  const QStringList scanEntries = {kDivider, t("Kies een hele opname van dezelfde camera…"), t("Exporteer diagnostiek…"),
                                   kDivider, t("Scan verwijderen…")};
  const struct {
    const char* name;
    std::vector<Scan> scans;
    // Null leaves the model as Bar made it.
    std::function<void(app::AppModel&)> apply;
    bool eject;
    bool menu;
    // Compared only when the menu is expected to be shown; the rows with a hidden menu leave it
    // empty.
    QStringList entries;
  } rows[] = {
      {"no scan: the disk step", {}, nullptr, false, true, {t("Nieuwe scan van deze schijf")}},
      {"one completed scan",
       {scan(kOlder, "completed", 100)},
       nullptr,
       true,
       true,
       QStringList{t("Nieuwe scan van deze schijf")} + scanEntries},
      {"two scans",
       {scan(kOlder, "completed", 100), scan(kNewer, "failed", 200)},
       nullptr,
       true,
       true,
       QStringList{picker, kDivider, t("Nieuwe scan van deze schijf")} + scanEntries},
      {"a failed scan: the disk step, with the scan's entries",
       {scan(kOlder, "failed", 100)},
       nullptr,
       false,
       true,
       QStringList{t("Nieuwe scan van deze schijf")} + scanEntries},
      {"a cancelling scan hides the menu", {scan(kOlder, "cancelling", 100)}, nullptr, true, false, {}},
      {"a running scan hides the menu", {scan(kOlder, "running", 100)}, nullptr, true, false, {}},
      {"a scan that cannot be deleted now",
       {scan(kOlder, "completed", 100)},
       [](app::AppModel& m) { m.setSimplePreviewingGroupId(2); },
       true,
       true,
       {t("Nieuwe scan van deze schijf"), kDivider, t("Kies een hele opname van dezelfde camera…"),
        t("Exporteer diagnostiek…"), kDivider, off("Scan verwijderen…")}},
      {"the disk picker asked for over a completed scan",
       {scan(kOlder, "completed", 100)},
       [](app::AppModel& m) { m.setSimpleShowDiskPicker(true); },
       false,
       true,
       QStringList{t("Nieuwe scan van deze schijf")} + scanEntries},
      {"a chosen identity no listed device has",
       {scan(kOlder, "completed", 100, 'z')},
       [](app::AppModel& m) { m.setSelectedPhysicalDeviceIdentity(identity('z')); },
       false,
       false,
       {}},
      {"an ejected disk that also has an eject status",
       {scan(kOlder, "completed", 100)},
       [](app::AppModel& m) {
         // Both are set, so the row tells which one wins: the disk counts as ejected and the eject
         // button stays away, although there is still a status text to show.
         m.setEjectedSourceIdentities({identity('a')});
         m.setSimpleEjectStatus(QStringLiteral("Schijf uitwerpen…"));
       },
       false,
       true,
       QStringList{t("Nieuwe scan van deze schijf")} + scanEntries},
  };
  for (const auto& row : rows) {
    Bar b(row.scans);
    // Runs after the toolbar was made and without a wait before the checks, so the toolbar has to
    // follow a model change at once.
    if (row.apply) row.apply(b.model);
    EXPECT_EQ(b.ejectShown(), row.eject) << row.name;
    EXPECT_EQ(b.menuShown(), row.menu) << row.name;
    if (row.menu) {
      EXPECT_EQ(b.menu(), row.entries) << row.name;
    }
  }
}

// The dividers of the open menu, the one before "Kies een hele opname van dezelfde camera…"
// among them, are drawn where the user sees them: a line that stands out from the menu around
// it, whatever the palette the menu has (the desktop's light one or a dark one). The pictures
// are kept as more-menu-divider-light.png and more-menu-divider-dark.png.
TEST(RecoveryToolbar, TheMenusDividersAreDrawnOnScreen) {
  // The style is set for the whole application and before the palette is read, so the dark palette
  // starts from the one in use with this style.
  app::useReelkeepStyle();
  QPalette dark = QApplication::palette();
  // Qt takes colours from the group that fits a widget's state. With only the active group
  // darkened, an inactive menu or a disabled entry would still get the light colours.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Window, QColor(32, 33, 36));
    dark.setColor(group, QPalette::Base, QColor(32, 33, 36));
    dark.setColor(group, QPalette::Button, QColor(40, 41, 44));
    // Dark, Mid and Shadow are all close to the menu's own colour. In grey levels the window is 33
    // and these are 16, 28 and 0, so a line drawn in any of them differs by at most 33 and fails
    // the limit of 40 below.
    dark.setColor(group, QPalette::Dark, QColor(16, 16, 18));
    dark.setColor(group, QPalette::Mid, QColor(28, 28, 30));
    dark.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    dark.setColor(group, QPalette::WindowText, QColor(232, 232, 232));
    dark.setColor(group, QPalette::Text, QColor(232, 232, 232));
    dark.setColor(group, QPalette::ButtonText, QColor(232, 232, 232));
  }
  const struct {
    const char* name;
    // Without a value the menu keeps the palette it already has.
    std::optional<QPalette> palette;
  } rows[] = {{"light", std::nullopt}, {"dark", dark}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Bar b({scan(kOlder, "completed", 100)});
    QMenu& menu = b.bar->moreMenu();
    if (row.palette) menu.setPalette(*row.palette);
    // Fills the menu before it is placed. popup() emits the signal once more, which makes nothing
    // new as long as the entries have not changed.
    emit menu.aboutToShow();
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::qWait(50);
    const QImage picture = menu.grab().toImage();
    EXPECT_FALSE(savePicture(picture, QStringLiteral("more-menu-divider-") + QLatin1String(row.name)).empty());
    // Action geometry is in logical pixels and the grabbed picture in device pixels. With a ratio
    // of 2, a divider at y 50 starts at picture row 100, so each coordinate is multiplied before a
    // pixel is read.
    const qreal ratio = picture.devicePixelRatio();
    const QList<QAction*> entries = menu.actions();
    int dividers = 0;
    // Starts at 1 because each divider is compared with the entry above it.
    for (qsizetype i = 1; i < entries.size(); ++i) {
      if (!entries[i]->isSeparator()) continue;
      ++dividers;
      const QRect place = menu.actionGeometry(entries[i]);
      ASSERT_GT(place.height(), 0) << "divider " << i << " takes no room";
      // The menu's own colour, at the end of the entry above, away from its text.
      const QRect above = menu.actionGeometry(entries[i - 1]);
      // Four pixels in from the right edge and halfway down the entry.
      const QColor background = picture.pixelColor(int((above.right() - 4) * ratio), int(above.center().y() * ratio));
      int strongest = 0;
      // Walks down the middle column over the full height of the divider and keeps the largest
      // difference, so the line may lie at any height within it. The absolute value serves both
      // palettes: a line of 90 on a menu of 33 gives 57 and passes, as would a darker line on a
      // light menu with the same distance.
      for (int y = int(place.top() * ratio); y <= int(place.bottom() * ratio); ++y) {
        const QColor line = picture.pixelColor(int(place.center().x() * ratio), y);
        strongest = std::max(strongest, std::abs(qGray(line.rgb()) - qGray(background.rgb())));
      }
      EXPECT_GE(strongest, 40) << "divider " << i << " is hardly seen: " << strongest << " grey levels from the menu";
    }
    // With one scan there is no scan picker and so no divider after it, which leaves those before
    // the healthy recording entry and before the deletion. The count also keeps the test from
    // passing when the loop met no divider at all.
    EXPECT_EQ(dividers, 2);
    menu.hide();
  }
}

TEST(RecoveryToolbar, PlacesTheMarkTheBadgeTheEjectAndTheMenuInThatOrder) {
  Bar b({scan(kOlder, "completed", 100)});
  QList<QWidget*> items;
  // Actions come in the order they stand in the toolbar, and each is turned into the widget placed
  // for it.
  for (QAction* action : b.bar->actions()) items << b.bar->widgetForAction(action);
  // A lower bound, not an exact count: the mark and badge are checked from the front and the eject
  // and menu buttons from the back, so other items may stand between them.
  ASSERT_GE(items.size(), 4);
  EXPECT_NE(dynamic_cast<app::ReelkeepMark*>(items[0]), nullptr);
  EXPECT_EQ(items[0]->sizeHint(), QSize(24, 24));
  // The badge is looked for inside the second item, because findChild searches below a widget and
  // does not consider the widget itself.
  EXPECT_NE(items[1]->findChild<app::ProtectionBadge*>(), nullptr);
  EXPECT_EQ(items[items.size() - 2], &b.bar->ejectButton());
  EXPECT_EQ(items.back(), &b.bar->moreButton());
  EXPECT_EQ(b.bar->ejectButton().toolTip(), t("Schijf veilig uitwerpen"));
  EXPECT_EQ(b.bar->moreButton().toolTip(), t("Meer"));
}

TEST(RecoveryToolbar, DisablesTheEjectAndTheSwitchingEntriesWhileWorkRuns) {
  const struct {
    const char* name;
    std::function<void(app::AppModel&)> apply;
    // True means enabled. The four do not move together: during an eject the scan can still be
    // deleted, while a preview being made blocks the picker and the deletion but leaves a new scan
    // possible.
    bool eject, picker, newScan, deletion;
  } rows[] = {
      {"nothing runs", [](app::AppModel&) {}, true, true, true, true},
      {"an eject", [](app::AppModel& m) { m.setSimpleEjecting(true); }, false, false, false, true},
      {"a fragment export", [](app::AppModel& m) { m.fragmentExport().setRunning(true); }, false, false, false, false},
      {"a restore", [](app::AppModel& m) { m.setSimpleRestoring(true); }, false, false, false, false},
      {"a session load", [](app::AppModel& m) { m.setSimpleSessionLoading(true); }, true, false, false, true},
      {"scene preparation", [](app::AppModel& m) { m.sceneAnalysis().setRunning(true); }, true, false, false, false},
      {"a preview being made", [](app::AppModel& m) { m.setSimplePreviewingGroupId(1); }, true, false, true, false},
      {"a preview run",
       [](app::AppModel& m) { m.setSimplePreviewTask(app::start(&m, m.scheduler(), waitForever())); },
       true, false, false, false},
  };
  for (const auto& row : rows) {
    // Two scans, because the menu offers the scan picker only when there is more than one to
    // choose from.
    Bar b({scan(kOlder, "completed", 100), scan(kNewer, "completed", 200)});
    row.apply(b.model);
    ASSERT_TRUE(b.ejectShown()) << row.name;
    EXPECT_EQ(b.bar->ejectButton().isEnabled(), row.eject) << row.name;
    EXPECT_TRUE(b.menuShown()) << row.name;
    // This lookup also opens the menu, so the picker read on the next line reflects the row's
    // state. Keep it ahead of that line.
    ASSERT_NE(b.entry("Nieuwe scan van deze schijf"), nullptr);
    EXPECT_EQ(b.bar->scanPicker()->menuAction()->isEnabled(), row.picker) << row.name;
    EXPECT_EQ(b.entry("Nieuwe scan van deze schijf")->isEnabled(), row.newScan) << row.name;
    EXPECT_EQ(b.entry("Scan verwijderen…")->isEnabled(), row.deletion) << row.name;
    // Ends the endless task of the preview row before its Bar goes; the other rows have started no
    // preview.
    b.model.simplePreviewTask().cancel();
  }
}

TEST(RecoveryToolbar, EachEntryStartsItsAction) {
  Bar b({scan(kOlder, "completed", 100)});
  // The counters are read below without any wait, so each action, the tasks included, must have
  // run by the time click() or trigger() returns.
  b.bar->ejectButton().click();
  b.entry("Nieuwe scan van deze schijf")->trigger();
  b.entry("Kies een hele opname van dezelfde camera…")->trigger();
  b.entry("Exporteer diagnostiek…")->trigger();
  b.entry("Scan verwijderen…")->trigger();
  EXPECT_EQ(b.ejects, 1);
  EXPECT_EQ(b.newScans, 1);
  EXPECT_EQ(b.healthyFolders, 1);
  EXPECT_EQ(b.diagnostics, 1);
  EXPECT_EQ(b.deletions, 1);

  // An action the toolbar was not given leaves its entry there but disabled.
  app::RecoveryToolbarActions none;
  // A second toolbar on the same model, with all its actions empty. The model still allows
  // everything, so only the missing actions can be what disables the entries.
  app::RecoveryToolbar bare(b.model, none);
  emit bare.moreMenu().aboutToShow();
  int enabled = 0;
  // Adds one for each enabled entry and skips the dividers, which would otherwise be counted as
  // well.
  for (QAction* entry : bare.moreMenu().actions()) enabled += !entry->isSeparator() && entry->isEnabled();
  EXPECT_EQ(enabled, 0);
  bare.ejectButton().click();
  EXPECT_EQ(b.ejects, 1);
}

TEST(RecoveryToolbar, TheScanPickerMarksTheCurrentScanAndSwitchesToAnother) {
  Bar b({scan(kOlder, "completed", 100), scan(kNewer, "completed", 200)});
  // The picker is made together with the menu, so the menu has to open before the picker is
  // fetched.
  emit b.bar->moreMenu().aboutToShow();
  QMenu* picker = b.bar->scanPicker();
  ASSERT_NE(picker, nullptr);
  // Makes the expected text with the toolbar's own label function, the current locale and the
  // system time zone, so the test holds in any zone. An id the model does not know gives an empty
  // text.
  const auto labelOf = [&](const char* jobId) {
    for (const Scan& s : b.model.physicalScanJobs()) {
      if (s.jobId == jobId) {
        return app::simpleScanLabel(s, app::Localization::shared().locale(), QTimeZone::systemTimeZone());
      }
    }
    return QString();
  };
  // Fetches the picker again on each call, since opening the menu may replace it and its entries.
  // It does not open the menu itself, so it can also show the marks as a click left them.
  const auto marks = [&] {
    QStringList out;
    for (QAction* entry : b.bar->scanPicker()->actions()) {
      out << entry->text() + (entry->isChecked() ? QStringLiteral(" ✓") : QString());
    }
    return out;
  };
  // Newest first; the newest completed scan is the current one.
  EXPECT_EQ(marks(), (QStringList{labelOf(kNewer) + QStringLiteral(" ✓"), labelOf(kOlder)}));
  for (QAction* entry : picker->actions()) EXPECT_TRUE(entry->isCheckable());

  picker->actions()[0]->trigger();  // the current scan: nothing to switch
  EXPECT_TRUE(b.selected.empty());
  picker->actions()[1]->trigger();
  // One id in the list also shows that triggering the current scan before it recorded nothing.
  EXPECT_EQ(b.selected, std::vector<QString>{QString::fromLatin1(kOlder)});
  EXPECT_EQ(marks(), (QStringList{labelOf(kNewer), labelOf(kOlder) + QStringLiteral(" ✓")})) << "one mark at a time";

  // The recorded switch did not happen, so the next opening marks the model's scan again; once
  // the model switches, the other.
  emit b.bar->moreMenu().aboutToShow();
  EXPECT_EQ(marks(), (QStringList{labelOf(kNewer) + QStringLiteral(" ✓"), labelOf(kOlder)}));
  // Now the model itself switches, as a real action would make it do, and the mark stays on the
  // older scan when the menu opens again.
  b.model.setSelectedPhysicalScanJobId(QString::fromLatin1(kOlder));
  emit b.bar->moreMenu().aboutToShow();
  EXPECT_EQ(marks(), (QStringList{labelOf(kNewer), labelOf(kOlder) + QStringLiteral(" ✓")}));
}

TEST(RecoveryToolbar, PollsThatChangeNothingShownRedrawNothing) {
  Bar b({scan(kOlder, "running", 100)});
  emit b.bar->moreMenu().aboutToShow();
  // Taken after the menu was made once, so that first making is not counted in the comparisons
  // below.
  const int before = b.bar->redraws();
  for (int poll = 0; poll < 20; ++poll) {
    auto jobs = b.model.physicalScanJobs();
    // The group count runs from 0 to 19, so the jobs really differ from poll to poll, but the
    // toolbar shows nothing of it. The catalog is set to the value it already has.
    jobs[0].groupCount = poll;
    b.model.setPhysicalScanJobs(std::move(jobs));
    b.model.setSimpleCatalog(b.model.simpleCatalog());
  }
  EXPECT_EQ(b.bar->redraws(), before);
  EXPECT_FALSE(b.menuShown());

  auto jobs = b.model.physicalScanJobs();
  // The first change that shows: from running to completed the menu appears, and this must cost
  // exactly one redraw.
  jobs[0].state = "completed";
  b.model.setPhysicalScanJobs(std::move(jobs));
  EXPECT_TRUE(b.menuShown());
  EXPECT_EQ(b.bar->redraws(), before + 1);
  // The menu is made when it opens, and not again while nothing in it changed.
  emit b.bar->moreMenu().aboutToShow();
  emit b.bar->moreMenu().aboutToShow();
  // One redraw for the change of state and one for making the menu at the first opening; the
  // second opening adds none.
  EXPECT_EQ(b.bar->redraws(), before + 2);
}

TEST(RecoveryToolbar, ANewScanOfTheDiskReturnsToTheDiskStep) {
  Bar b({scan(kOlder, "completed", 100)});
  // The starting point matters: the completed scan puts the wizard at its findings, so the disk
  // step below can only come from the call.
  ASSERT_EQ(app::simpleStage(b.model), app::SimpleStage::findings);
  app::simpleStartNewScanOfDisk(b.model);
  EXPECT_TRUE(b.model.simpleShowDiskPicker());
  EXPECT_EQ(app::simpleStage(b.model), app::SimpleStage::chooseDisk);
  // The disk step has no eject button, even though the disk still has its completed scan; the
  // table above sets the same flag directly and expects the same.
  EXPECT_FALSE(b.ejectShown());
}

}  // namespace recovery_toolbar_cases
}  // namespace
}  // namespace app_test
