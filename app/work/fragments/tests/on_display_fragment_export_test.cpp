// The export's folder chooser as a person sees it on a display: its title, folders only, and the
// button that makes a new folder. Kept as a screenshot.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <filesystem>

#include "app/base/core/localization.h"
#include "app/work/fragments/selection_export.h"
#include "support/scratch_dir.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace on_display_fragment_export_cases {

TEST(OnDisplayFragmentExport, TheChooserOffersFoldersAndANewFolder) {
  test_support::ScratchDir scratch;
  std::filesystem::create_directories(scratch.path() / "Opnamen");
  QWidget window;
  window.resize(900, 640);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const std::unique_ptr<QFileDialog> dialog = app::fragmentExportDialog(&window);
  dialog->setDirectory(QString::fromStdString(scratch.path().string()));
  dialog->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), app::localized(app::fragment_export_texts::chooserTitle));
  const auto* newFolder = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
  ASSERT_NE(newFolder, nullptr);
  EXPECT_TRUE(newFolder->isVisible());
  EXPECT_TRUE(newFolder->isEnabled());
  EXPECT_FALSE(saveScreenshot(*dialog, QStringLiteral("fragment-export-chooser")).empty());
  dialog->reject();
}

}  // namespace on_display_fragment_export_cases
}  // namespace
}  // namespace app_test
