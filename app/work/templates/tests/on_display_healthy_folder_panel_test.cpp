// The panel that asks for a folder of healthy recordings as the user meets it, on the virtual
// display: Qt's own folder dialog with the question as its title, folders only; the screenshot
// healthy-folder-panel.png is kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <memory>
#include <optional>

#include "app/views/jobs/file_chooser_dialog.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/templates/reference_templates.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace on_display_healthy_folder_panel_cases {

TEST(OnDisplayHealthyFolderPanel, ThePanelAsksForAFolderWithAnIntactVideoOfTheSameCamera) {
  HelperJobsFixture t;
  app::NewJobFormParts parts;
  parts.chooser = std::make_shared<app::DialogFileChooser>();
  app::installNewJobFormParts(*t.f.model, std::move(parts));

  std::optional<QString> title;
  std::optional<bool> foldersOnly;
  QString shot;
  QTimer look;
  look.setInterval(100);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    look.stop();
    title = dialog->windowTitle();
    foldersOnly = dialog->fileMode() == QFileDialog::Directory && dialog->testOption(QFileDialog::ShowDirsOnly);
    shot = QString::fromStdString(saveScreenshot(*dialog, QStringLiteral("healthy-folder-panel")).string());
    dialog->reject();
  });
  look.start();
  const std::vector<QUrl> found = t.f.result(app::simpleAskForHealthyFolder(*t.f.model));

  EXPECT_EQ(title, QStringLiteral("Kies een map op een gezonde schijf met een intacte video van dezelfde camera en "
                                  "instellingen."));
  EXPECT_EQ(foldersOnly, true);
  EXPECT_FALSE(shot.isEmpty());
  EXPECT_TRUE(found.empty());
  EXPECT_FALSE(t.f.model->simpleProfileFolderURL()) << "a cancelled panel chooses no folder";
}

}  // namespace on_display_healthy_folder_panel_cases
}  // namespace
}  // namespace app_test
