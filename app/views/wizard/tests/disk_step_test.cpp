// The disk step on the model, offscreen: the search button's rule condition by condition, the
// drive list with its empty state and dividers, the protection panel and its release, the
// previous search's line with its resume, the connect window held while the page is shown,
// the way to a disk image, the disk access card made only when the disk is refused, and disks
// whose names are 300 characters long or in Arabic.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/views/first_run/first_run_views.h"
#include "app/views/jobs/physical_device_row.h"
#include "app/model/app_model.h"
#include "app/views/wizard/disk_step.h"
#include "support/screenshots.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace disk_step_cases {

using app::SimpleSearchBlock;

// One character fills the whole 64-character identity, so a disk is told apart by its mark alone:
// disk('a', "sdb") is the disk that identity('a') chooses and that scan() names as its source. No
// media name is set; tests that need one add it.
app::PhysicalDeviceDescriptor disk(char mark, const char* name) {
  app::PhysicalDeviceDescriptor device;
  device.identitySchema = 1;
  device.identitySha256 = std::string(64, mark);
  device.deviceIdentifier = name;
  device.blockDevicePath = std::string("/dev/") + name;
  return device;
}

// The same identity as a QString, the form in which the model holds the chosen disk. Its length
// must stay equal to the one in disk(), or the choice would match no listed disk.
QString identity(char mark) { return QString(64, QChar(mark)); }

app::EngineDescriptor engine() {
  app::EngineDescriptor out;
  out.engine.executable = "/opt/Reelkeep.app/Contents/MacOS/dovrin";
  out.engine.sha256 = std::string(64, 'e');
  out.provenance = "app_bundle";
  return out;
}

// Each scan made here has the same job id and belongs to disk 'a', the one Page chooses. Tests
// vary the state, whether it can be resumed, and the error code.
helper_protocol::HelperPhysicalScanStatusResponse scan(const char* state, bool resumable = false,
                                                       std::optional<std::string> errorCode = std::nullopt) {
  helper_protocol::HelperPhysicalScanStatusResponse out;
  out.jobId = "0f0e0d0c-0b0a-4908-8706-050403020100";
  out.state = state;
  out.physicalDeviceIdentitySha256 = std::string(64, 'a');
  out.resumable = resumable;
  out.errorCode = std::move(errorCode);
  return out;
}

// Member order matters: the model is built from the settings and the scheduler, and the step,
// declared last, is destroyed first, while the model and the counters its actions write to still
// exist. Those actions capture this, so a Page must stay where it was made.
struct Page {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  int windowsOpened = 0;
  int windowsClosed = 0;
  int searches = 0;
  std::vector<std::string> released;
  std::vector<QString> resumed;
  std::vector<bool> imageChosenInAdvancedMode;
  std::unique_ptr<app::SimpleDiskStep> step;

  Page() {
    // Everything the search needs: a chosen disk, an engine and a helper that may be set up.
    app::InstallLocation location;
    location.place = app::InstallLocation::Place::applicationsFolder;
    location.bundleProtected = true;
    model.setInstallLocation(location);
    model.setEngineDescriptor(engine());
    model.setPhysicalDevices({disk('a', "sdb")});
    model.setSelectedPhysicalDeviceIdentity(identity('a'));
    // The step comes last, over a model that already allows a search. Tests then change the model
    // and read the step without rebuilding it, so what they check is that the step follows the
    // model.
    step = std::make_unique<app::SimpleDiskStep>(model, actions());
  }

  app::SimpleDiskStep::Actions actions() {
    app::SimpleDiskStep::Actions a;
    // Stands in for the held connect window: it counts its start, then sleeps a minute at a time
    // until a sleep returns false, and counts its end. A lambda coroutine reads its captures
    // through the closure, not its own frame, so the stored action must outlive the suspended loop
    // for the last count to work.
    a.keepConnectWindowOpen = [this](app::AppModel&) -> app::Task<void> {
      ++windowsOpened;
      for (;;) {  // until cancelled
        const bool slept = co_await app::sleep_for(std::chrono::seconds(60));
        if (!slept) break;
      }
      ++windowsClosed;
    };
    a.refreshDevices = [](app::AppModel&) -> app::Task<void> { co_return; };
    a.selectDevice = [](app::AppModel& m, const app::PhysicalDeviceDescriptor& device) {
      m.setSelectedPhysicalDeviceIdentity(QString::fromStdString(device.identitySha256));
    };
    // The descriptor is taken by value, so the coroutine owns its copy, whatever becomes of the
    // device list that the caller read it from.
    a.releaseProtection = [this](app::AppModel&, app::PhysicalDeviceDescriptor device) -> app::Task<void> {
      released.push_back(device.identitySha256);
      co_return;
    };
    a.resumeScan = [this](app::AppModel&, QString jobId) -> app::Task<void> {
      resumed.push_back(jobId);
      co_return;
    };
    a.search = [this](app::AppModel&) -> app::Task<void> {
      ++searches;
      co_return;
    };
    // Records the mode at the moment of the call rather than afterwards, so a test can tell that
    // the step switched to the advanced view before it asked for an image.
    a.chooseImage = [this](app::AppModel& m) { imageChosenInAdvancedMode.push_back(m.advancedMode()); };
    return a;
  }
  // Asks whether the widget would be seen if the step were shown, so it also works on a step that
  // was never opened. A null widget counts as not shown.
  bool shown(QWidget* widget) { return widget && widget->isVisibleTo(step.get()); }
};

// Each row gets a fresh Page and changes the model from its searchable state, so the expected
// block comes from that row's change alone. The rule, the button's enabled state and the effect of
// a click are checked together, so they cannot drift apart.
TEST(SimpleDiskStep, DisablesTheSearchForTheFirstConditionThatHolds) {
  const struct {
    std::function<void(app::AppModel&)> apply;
    // Empty means that nothing blocks the search.
    std::optional<SimpleSearchBlock> block;
  } rows[] = {
      {[](app::AppModel&) {}, std::nullopt},
      {[](app::AppModel& m) { m.setIsStartingPhysicalScan(true); }, SimpleSearchBlock::starting},
      {[](app::AppModel& m) { m.setSelectedPhysicalDeviceIdentity(std::nullopt); }, SimpleSearchBlock::noDisk},
      {[](app::AppModel& m) { m.setEngineDescriptor(std::nullopt); }, SimpleSearchBlock::noEngine},
      {[](app::AppModel& m) { m.setPrivilegedHelperRequiresUpdate(true); }, SimpleSearchBlock::helperNeedsUpdate},
      {[](app::AppModel& m) { m.setIsRegisteringPrivilegedHelper(true); }, SimpleSearchBlock::registeringHelper},
      {[](app::AppModel& m) {
         // The location is copied and just its place changed, so bundleProtected stays true and
         // the read-only volume is the sole reason for the block.
         auto location = m.installLocation();
         location.place = app::InstallLocation::Place::readOnlyVolume;
         m.setInstallLocation(location);
       },
       SimpleSearchBlock::helperSetupNotAllowed},
      {[](app::AppModel& m) { m.setPhysicalScanJobs({scan("running")}); }, SimpleSearchBlock::searchRunning},
      // Two at once: the earlier one in the order is the reason.
      {[](app::AppModel& m) {
         // Alone, the missing engine gives noEngine, as in row 3. Together with a starting scan
         // the answer must be starting, whichever of the two was set first.
         m.setEngineDescriptor(std::nullopt);
         m.setIsStartingPhysicalScan(true);
       },
       SimpleSearchBlock::starting},
      // A chosen identity that no listed disk has: no panel, but the search may run.
      {[](app::AppModel& m) { m.setSelectedPhysicalDeviceIdentity(identity('z')); }, std::nullopt},
  };
  // Rows count from zero in a failure's text: row 0 is the unchanged page, row 8 the one with two
  // conditions at once.
  int row = 0;
  for (const auto& c : rows) {
    Page p;
    c.apply(p.model);
    EXPECT_EQ(app::simpleSearchBlock(p.model), c.block) << "row " << row;
    EXPECT_EQ(p.step->searchButton().isEnabled(), !c.block.has_value()) << "row " << row;
    // click() does nothing on a disabled button, so a blocked row leaves the count at 0. In an
    // open row the search must have been started by the time click() returns.
    p.step->searchButton().click();
    EXPECT_EQ(p.searches, c.block ? 0 : 1) << "row " << row;
    ++row;
  }
}

TEST(SimpleDiskStep, ListsTheDisksWithTheEmptyStateOnlyWhenDiscoveryIsIdle) {
  Page p;
  // The list stays empty through both halves of this part; just the discovery flag changes, so the
  // flag alone decides whether the empty state appears.
  p.model.setPhysicalDevices({});
  p.model.setIsDiscoveringPhysicalDevices(true);
  EXPECT_EQ(p.step->emptyState(), nullptr) << "no empty state while discovery runs";
  EXPECT_TRUE(p.step->refreshButton().text().isEmpty()) << "the refresh button shows its indicator";
  p.model.setIsDiscoveringPhysicalDevices(false);
  ASSERT_NE(p.step->emptyState(), nullptr);
  EXPECT_GE(p.step->emptyState()->minimumHeight(), 180);
  EXPECT_EQ(p.step->refreshButton().text(), "Vernieuw");

  p.model.setPhysicalDevices({disk('a', "sdb"), disk('b', "sdc"), disk('c', "sdd")});
  EXPECT_EQ(p.step->emptyState(), nullptr);
  const auto rows = p.step->deviceRows();
  ASSERT_EQ(rows.size(), 3);
  // Dividers stand between rows, not after the last: three disks give two.
  EXPECT_EQ(p.step->dividerCount(), 2);
  std::vector<bool> selected;
  // The cast is unchecked, so it relies on deviceRows() returning nothing but PhysicalDeviceRow
  // widgets.
  for (QWidget* row : rows) selected.push_back(static_cast<app::PhysicalDeviceRow*>(row)->selected());
  // Disk 'a' is still the choice made in Page: replacing the list keeps the chosen identity, and
  // the row that has it is marked.
  EXPECT_EQ(selected, (std::vector<bool>{true, false, false}));
  static_cast<QAbstractButton*>(rows[2])->click();
  EXPECT_EQ(p.model.selectedPhysicalDeviceIdentity(), identity('c'));

  // A disk's name of any length, with or without spaces, and in Arabic in an interface laid out
  // right to left, never makes the step wider than its window: the name wraps inside the row.
  const struct {
    // Four ways to reach exactly 300 characters: one unbroken word, 20 characters repeated 15
    // times, 23 repeated 14 times (322) and cut to 300, and 12 repeated 25 times. The names
    // without spaces are the hard ones, having no gap to wrap at.
    QString name;
    Qt::LayoutDirection direction;
  } names[] = {
      {QString(300, 'A'), Qt::LeftToRight},
      {QStringLiteral("SanDisk Extreme PRO ").repeated(15), Qt::LeftToRight},
      {QStringLiteral("بطاقة الذاكرة للكاميرا ").repeated(14).left(300), Qt::RightToLeft},
      {QStringLiteral("بطاقةالذاكرة").repeated(25), Qt::RightToLeft},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(c.name.left(20).toStdString());
    ASSERT_EQ(c.name.size(), 300);
    app::PhysicalDeviceDescriptor named = disk('d', "sde");
    named.mediaName = c.name.toStdString();
    p.model.setPhysicalDevices({disk('a', "sdb"), named});
    // The choice goes back to 'a' in each round. Without this the click below could pass on the
    // 'd' left by the round before.
    p.model.setSelectedPhysicalDeviceIdentity(identity('a'));
    p.step->setLayoutDirection(c.direction);
    p.step->resize(900, 860);
    p.step->show();
    // Lets the layout and the wrapping settle, since the geometry read below is valid only after
    // that.
    QTest::qWait(50);
    // The step is a window here, and a window's layout can force it wider than the size asked for.
    // A name that did not wrap would show as a minimum above 900, an actual width above 900, or
    // both.
    EXPECT_LE(p.step->minimumSizeHint().width(), 900);
    EXPECT_EQ(p.step->width(), 900);
    for (QWidget* row : p.step->deviceRows()) {
      const QRect inStep(row->mapTo(p.step.get(), QPoint(0, 0)), row->size());
      EXPECT_TRUE(p.step->rect().contains(inStep)) << "a disk's row beyond the step's edge";
      // The search goes through all levels below the row, so a label nested in another widget is
      // measured too, after mapping its position to the row.
      for (const QWidget* part : row->findChildren<QWidget*>()) {
        if (!part->isVisibleTo(row)) continue;
        const QRect inRow(part->mapTo(row, QPoint(0, 0)), part->size());
        EXPECT_TRUE(row->rect().contains(inRow)) << "a " << part->metaObject()->className() << " beyond the row's edge";
      }
    }
    // A click on the name chooses the disk: the name's text takes no click from its row.
    QWidget* name = p.step->deviceRows().at(1)->findChild<QWidget*>(QStringLiteral("device-name"));
    ASSERT_NE(name, nullptr);
    // The click goes to the window at the middle of the name, and Qt finds the widget under that
    // point. Clicking the row object directly would miss a label that keeps the click for itself.
    QTest::mouseClick(p.step->windowHandle(), Qt::LeftButton, {},
                      name->mapTo(p.step->window(), name->rect().center()));
    EXPECT_EQ(p.model.selectedPhysicalDeviceIdentity(), identity('d'));
    p.step->hide();
  }
}

// Right to left a disk's row is mirrored: its symbol on the right, the mount state on the left.
TEST(SimpleDiskStep, RightToLeftTheDiskRowsAreMirrored) {
  Page p;
  app::PhysicalDeviceDescriptor second = disk('b', "sdc");
  // One disk has a media name and the other has none, so both kinds of row are checked for
  // mirroring.
  second.mediaName = "SECOND";
  p.model.setPhysicalDevices({disk('a', "sdb"), second});
  p.step->setLayoutDirection(Qt::RightToLeft);
  p.step->resize(900, 860);
  p.step->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p.step.get()));
  QTest::qWait(30);
  EXPECT_FALSE(saveScreenshot(*p.step, QStringLiteral("disk-list-rtl")).empty());
  const auto rows = p.step->deviceRows();
  ASSERT_EQ(rows.size(), 2);
  for (QWidget* row : rows) {
    EXPECT_EQ(row->layoutDirection(), Qt::RightToLeft);
    const QWidget* name = row->findChild<QWidget*>(QStringLiteral("device-name"));
    const QWidget* mount = row->findChild<QWidget*>(QStringLiteral("device-mount"));
    ASSERT_TRUE(name && mount);
    const int nameAt = name->mapTo(row, name->rect().center()).x();
    const int mountAt = mount->mapTo(row, mount->rect().center()).x();
    EXPECT_GT(nameAt, mountAt) << "the name stands right of the mount state";
    // The point at the name's full width is its right edge. In a row 800 wide it must lie beyond
    // 600.
    EXPECT_GT(name->mapTo(row, QPoint(name->width(), 0)).x(), row->width() * 3 / 4) << "the name starts on the right";
    // The detail's figures stand under the name, on the right, though their text is Latin.
    QWidget* detail = row->findChild<QWidget*>(QStringLiteral("device-detail"));
    ASSERT_NE(detail, nullptr);
    const QImage drawn = detail->grab().toImage();
    // The corner pixel serves as the background colour; the leftmost column with any other colour
    // is where the ink begins.
    const QRgb blank = drawn.pixel(0, 0);
    int first = drawn.width();
    // The break leaves just the inner loop. The outer one then stops because first no longer
    // equals the width, its starting value.
    for (int x = 0; x < drawn.width() && first == drawn.width(); ++x)
      for (int y = 0; y < drawn.height(); ++y)
        if (drawn.pixel(x, y) != blank) {
          first = x;
          break;
        }
    EXPECT_GT(first, drawn.width() / 2) << "the detail's ink starts on the right half";
  }
}

// The disk access card is made only once the disk is refused, whichever way the refusal
// arrives, sits under the connect advice, and is the same card when refused again.
TEST(SimpleDiskStep, ShowsTheDiskAccessCardUnderTheAdviceOnlyWhileTheDiskIsRefused) {
  const struct {
    const char* what;
    // Called with true to refuse the disk and with false to take the refusal back, so both ways go
    // through the same steps.
    std::function<void(app::AppModel&, bool)> refuse;
  } ways[] = {
      {"the model's flag", [](app::AppModel& m, bool on) { m.setNeedsFullDiskAccess(on); }},
      {"a scan that failed on access",
       [](app::AppModel& m, bool on) {
         // Replaces the whole job list: the refusal is a scan that failed with
         // source_access_denied, and its end is a completed scan in its place.
         m.setPhysicalScanJobs({on ? scan("failed", false, "source_access_denied") : scan("completed")});
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    Page p;
    // Looks the card up anew at each call, since it does not exist before the first refusal.
    const auto card = [&p] { return p.step->findChild<QWidget*>(QStringLiteral("full-disk-access-needed")); };
    EXPECT_EQ(card(), nullptr) << "made while the disk is not refused";
    way.refuse(p.model, true);
    QWidget* made = card();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(p.shown(made));
    // The step's column: the connect advice first, the card right under it.
    QLayout* column = p.step->layout()->itemAt(0)->layout();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->indexOf(made), 1);
    EXPECT_NE(dynamic_cast<app::ConnectAdvice*>(column->itemAt(0)->widget()), nullptr);
    way.refuse(p.model, false);
    EXPECT_FALSE(p.shown(made));
    way.refuse(p.model, true);
    // Comparing with the first pointer shows that the card was hidden in between and not made
    // again.
    EXPECT_EQ(card(), made);
    EXPECT_TRUE(p.shown(made));
    // findChild returns a single match even when there are several, so a duplicate card has to be
    // looked for by count.
    EXPECT_EQ(p.step->findChildren<QWidget*>(QStringLiteral("full-disk-access-needed")).size(), 1);
  }
}

TEST(SimpleDiskStep, OffersTheReleaseOfAProtectedChosenDiskAndShowsTheProtectionMessage) {
  Page p;
  EXPECT_EQ(p.step->protectionPanel(), nullptr) << "not protected";
  p.model.setProtectedSourceIdentities({identity('a')});
  ASSERT_NE(p.step->protectionPanel(), nullptr);
  ASSERT_NE(p.step->releaseButton(), nullptr);
  p.step->releaseButton()->click();
  EXPECT_EQ(p.released, (std::vector<std::string>{std::string(64, 'a')}));

  // Disk 'a' is still listed and protected, but the panel belongs to the chosen disk, and no
  // listed disk has identity 'z'.
  p.model.setSelectedPhysicalDeviceIdentity(identity('z'));
  EXPECT_EQ(p.step->protectionPanel(), nullptr) << "the chosen identity is not listed";
  // The message needs no panel: it appears here while the chosen disk is not listed.
  p.model.setSourceProtectionMessage(QString("De schijf kon niet alleen-lezen worden geopend."));
  ASSERT_NE(p.step->protectionMessage(), nullptr);
  EXPECT_EQ(p.step->protectionMessage()->text(), "De schijf kon niet alleen-lezen worden geopend.");
}

TEST(SimpleDiskStep, ShowsThePreviousSearchAndItsResumeAndTheWayBackToItsFindings) {
  Page p;
  EXPECT_TRUE(p.step->issueLines().isEmpty());
  p.model.setPhysicalScanJobs({scan("failed", true, "source_disconnected")});
  ASSERT_EQ(p.step->issueLines().size(), 1);
  ASSERT_NE(p.step->resumeButton(), nullptr);
  // Set to true first, so that the false read after the click can come only from the button.
  p.model.setSimpleShowDiskPicker(true);
  p.step->resumeButton()->click();
  EXPECT_FALSE(p.model.simpleShowDiskPicker());
  EXPECT_EQ(p.resumed, (std::vector<QString>{"0f0e0d0c-0b0a-4908-8706-050403020100"}));

  // A failed scan that cannot be resumed keeps its line and loses just the button.
  p.model.setPhysicalScanJobs({scan("failed", false)});
  EXPECT_EQ(p.step->resumeButton(), nullptr);
  EXPECT_EQ(p.step->issueLines().size(), 1);
  p.model.setPhysicalScanJobs({scan("cancelled", false)});
  EXPECT_EQ(p.step->issueLines(), QStringList{"De vorige zoekopdracht is geannuleerd."});
  // A running scan is not a previous search, so its line disappears.
  p.model.setPhysicalScanJobs({scan("running")});
  EXPECT_TRUE(p.step->issueLines().isEmpty());

  p.model.setPhysicalDeviceDiscoveryFailed(true);
  p.model.setPhysicalDeviceDiscoveryDetail("Schijven konden niet worden opgevraagd.");
  p.model.setSimpleCatalogIssue(QString("De catalogus is onleesbaar."));
  // The running scan adds nothing, so these two lines stand alone, and their order is fixed:
  // discovery first, then the catalog.
  EXPECT_EQ(p.step->issueLines(),
            (QStringList{"Schijven konden niet worden opgevraagd.", "De catalogus is onleesbaar."}));

  EXPECT_FALSE(p.shown(p.step->previousFindingsButton()));
  helper_protocol::HelperFileCatalogStatusResponse catalog;
  catalog.state = "completed";
  p.model.setSimpleCatalog(catalog);
  EXPECT_TRUE(p.shown(p.step->previousFindingsButton())) << "a completed catalog with a scan not completed";
  p.model.setSimpleShowDiskPicker(true);
  p.step->previousFindingsButton()->click();
  EXPECT_FALSE(p.model.simpleShowDiskPicker());
}

TEST(SimpleDiskStep, HoldsTheConnectWindowWhileShownAndOpensTheAdvancedViewForAnImage) {
  Page p;
  EXPECT_FALSE(p.step->connectWindowRunning());
  EXPECT_FALSE(p.step->adviceLines().ticking());
  p.step->show();
  EXPECT_TRUE(p.step->connectWindowRunning());
  EXPECT_TRUE(p.step->adviceLines().ticking()) << "the connection advice follows the step's showing";
  EXPECT_EQ(p.windowsOpened, 1);
  // Emptying the list rebuilds the step's content while it is shown.
  p.model.setPhysicalDevices({});  // a rebuild keeps the advice lines and their ticking
  EXPECT_TRUE(p.step->adviceLines().ticking());
  p.step->hide();
  // Hiding cancels the held window, but its coroutine must still run on from its sleep to count
  // the end, so the test waits for that instead of reading the count at once.
  EXPECT_TRUE(serveUntil([&] { return p.windowsClosed == 1; }));
  EXPECT_FALSE(p.step->connectWindowRunning());
  EXPECT_FALSE(p.step->adviceLines().ticking());

  EXPECT_FALSE(p.shown(&p.step->imageGroup())) << "closed at first";
  p.step->imageToggle().click();
  EXPECT_TRUE(p.shown(&p.step->imageGroup()));
  // Both texts are set beforehand so that their absence after the click proves they were cleared.
  p.model.setGlobalError(QString("Vorige fout"));
  p.model.setNotice(QString("2 externe fysieke schijven veilig ontdekt"));
  p.step->chooseImageButton().click();
  EXPECT_EQ(p.model.notice(), std::nullopt) << "the wizard's notice stays with the wizard";
  EXPECT_EQ(p.model.sourceSelection(), app::NewJobSourceSelection::forensicImage);
  EXPECT_TRUE(p.model.advancedMode());
  EXPECT_EQ(p.model.selection(), std::nullopt);
  EXPECT_EQ(p.model.globalError(), std::nullopt);
  // A single true: the action ran once, with the advanced mode already on.
  EXPECT_EQ(p.imageChosenInAdvancedMode, (std::vector<bool>{true}));
}

}  // namespace disk_step_cases
}  // namespace
}  // namespace app_test
