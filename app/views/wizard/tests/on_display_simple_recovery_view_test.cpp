// The wizard's page as the main window's content in a real window of 1300 × 860: the disk step,
// the findings with the recovery bar at the foot, the restore under way, the results saved into
// a folder, the scan deletion's confirmation over the page and the session warning; the disk
// step, the findings and the results once more in Arabic, right to left. The screenshots
// wizard-*.png and *-arabic.png are kept.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QTest>

#include <chrono>
#include <filesystem>

#include "app/views/lists/recovery_bar.h"
#include "build_paths.h"
#include "platform/child_process.h"
#include "platform/unique_fd.h"
#include "support/finding_records.h"
#include "support/scratch_dir.h"
#include "support/screenshots.h"
#include "support/task_runs.h"
#include "wizard_page_fixture.h"

namespace app_test {
namespace {
namespace on_display_simple_recovery_view_cases {

void showWindow(WizardPage& page) {
  page.window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&page.window));
  EXPECT_TRUE(serveUntil([] { return app::task_detail::workSettled(); }));
  QTest::qWait(80);
}

void shoot(WizardPage& page, const char* name) {
  QTest::qWait(30);
  EXPECT_FALSE(saveScreenshot(page.window, QString::fromLatin1(name)).empty()) << name;
}

// A search of the listed card with a few findings of each kind.
void findings(WizardPage& page) {
  page.chooseListedDisk();
  std::vector<app::CatalogFileEntry> files;
  for (int i = 0; i < 40; ++i) {
    files.push_back(i % 2 ? deletedFile(i + 1, "A001_C0" + std::to_string(10 + i) + ".MOV", "video", 734'003'200)
                          : offeredFile(i + 1, "A001_C0" + std::to_string(10 + i) + ".MOV", "video", 1'288'490'188));
  }
  page.model.setSimpleCatalog(searchCatalog("completed"));
  page.model.setSimpleCatalogFiles(std::move(files));
  page.scanIn("completed");
}

TEST(OnDisplaySimpleRecoveryView, TheDiskStep) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  WizardPage page;
  page.chooseListedDisk();
  showWindow(page);
  EXPECT_EQ(page.view->currentStep(), page.view->diskStep());
  shoot(page, "wizard-disk-step");
}

TEST(OnDisplaySimpleRecoveryView, TheFindingsWithTheRecoveryBarAtTheFoot) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  WizardPage page;
  findings(page);
  page.model.setSimpleSelectedFileIds({1, 2, 3});
  showWindow(page);
  ASSERT_NE(page.view->recoveryBar(), nullptr);
  const QRect bar = page.view->barInset().geometry();
  EXPECT_EQ(bar.bottom(), page.view->height() - 1) << "the bar sits at the foot";
  EXPECT_EQ(page.window.windowTitle(), "CARD · 64 GB");
  shoot(page, "wizard-findings");
}

TEST(OnDisplaySimpleRecoveryView, RestoringAndItsResults) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  WizardPage page;
  findings(page);
  page.model.setSimpleRestoring(true);
  page.model.setSimpleDetail(QStringLiteral("A001_C012.MOV wordt gekopieerd…"));
  showWindow(page);
  EXPECT_FALSE(page.view->barInset().isVisible());
  shoot(page, "wizard-restoring");

  app::SimpleFileRestoreSummary summary;
  summary.requested = 3;
  summary.extracted = 3;
  summary.passedValidation = 3;
  summary.copied = 3;
  summary.destination = QStringLiteral("/media/editor/BACKUP/Reelkeep");
  page.model.setSimpleFileRestoreSummary(summary);
  page.model.setSimpleRestoring(false);
  QTest::qWait(50);
  ASSERT_TRUE(page.view->shownHeader());
  EXPECT_EQ(page.view->shownHeader()->subtitle,
            "Opgeslagen in /media/editor/BACKUP/Reelkeep. Je schijf is alleen gelezen.");
  shoot(page, "wizard-results");
}

TEST(OnDisplaySimpleRecoveryView, TheDeletionConfirmationOverThePage) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  WizardPage page;
  findings(page);
  showWindow(page);
  page.view->askToDeleteScan();
  QMessageBox* box = page.view->deletionConfirmation();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
  QTest::qWait(80);
  // The page with the confirmation drawn where it stands over it.
  QImage picture = page.window.grab().toImage();
  {
    QPainter painter(&picture);
    const QPoint at = box->mapToGlobal(QPoint(0, 0)) - page.window.mapToGlobal(QPoint(0, 0));
    painter.drawPixmap(at, box->grab());
  }
  EXPECT_FALSE(savePicture(picture, QStringLiteral("wizard-delete-scan")).empty());
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_TRUE(serveUntil([&] { return page.view->deletionConfirmation() == nullptr; }));
  EXPECT_TRUE(page.deleted.empty());
}

TEST(OnDisplaySimpleRecoveryView, TheSessionWarning) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  WizardPage page;
  findings(page);
  page.model.setSimpleSessionPersistenceIssue(
      QStringLiteral("De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een "
                     "andere schijf om de voortgang te bewaren. Geen schrijfrechten in /media/editor/CARD"));
  page.model.setNotice(QStringLiteral("Scan verwijderd; 3,2 GB vrijgemaakt. De schijf zelf is niet gewijzigd."));
  showWindow(page);
  EXPECT_TRUE(page.view->sessionWarning().isVisible());
  shoot(page, "wizard-session-warning");
}

// The interface language is chosen once per process, so each Arabic window is a probe program's:
// a copy of it beside the build's resource bundle, as the application lies beside its own.
TEST(OnDisplaySimpleRecoveryView, TheStepsInArabicRightToLeft) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  namespace fs = std::filesystem;
  using namespace std::chrono_literals;
  test_support::ScratchDir scratch;
  const fs::path probe = scratch.path() / "wizard-language-probe";
  fs::copy_file(DOVRIN_WIZARD_LANGUAGE_PROBE, probe);
  fs::create_directory_symlink(fs::path(DOVRIN_APP_CONTENTS) / "Resources" / "DovrinApp_DovrinApp.bundle",
                               scratch.path() / "DovrinApp_DovrinApp.bundle");
  fs::create_directories(screenshotFolder());
  const std::pair<const char*, const char*> steps[] = {
      {"disk", "disk-step-arabic.png"}, {"findings", "findings-arabic.png"}, {"restored", "restored-arabic.png"}};
  for (const auto& [step, name] : steps) {
    SCOPED_TRACE(step);
    const fs::path picture = screenshotFolder() / name;
    fs::remove(picture);
    platform::UniqueFd program(::open(probe.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(program.valid());
    platform::ChildLaunch launch;
    launch.executable = program.get();
    launch.arguments = {probe.string(), step, picture.string(), "ar", (scratch.path() / "config").string()};
    launch.environment = platform::currentEnvironment();
    const auto begin = std::chrono::steady_clock::now();
    auto child = platform::launchChild(launch);
    ASSERT_TRUE(child.ok()) << child.error().text();
    const auto captured = platform::drainChild(*child, 65'536, begin + 110s);
    auto exit = platform::reapChild(child->pidfd.get());
    ASSERT_TRUE(exit.ok());
    EXPECT_TRUE(exit->succeeded()) << captured.output << captured.error;
    EXPECT_EQ(captured.output, "ar rtl\n") << captured.error;
    const QImage saved(QString::fromStdString(picture.string()));
    EXPECT_EQ(saved.size(), QSize(1300, 860));
  }
}

}  // namespace on_display_simple_recovery_view_cases
}  // namespace
}  // namespace app_test
