// The destination panel as the user meets it, on the virtual display: the system's folder
// dialog with the restore's title, folders only; the screenshot destination-panel.png is kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <memory>
#include <optional>

#include "app/views/jobs/file_chooser_dialog.h"
#include "app/work/jobs/tests/helper_job_replies.h"
#include "app/work/restore/destination_choice.h"
#include "support/screenshots.h"

namespace app_test {
namespace {
namespace on_display_destination_panel_cases {

// Shows the restore's destination chooser with the dialog-backed chooser installed while a
// repeating timer plays the user. The timer has to run before chooseSimpleDestination is called,
// as its callback reads the modal dialog and then rejects it, which lets the call return. What it
// saw reaches the expectations through locals captured by reference.
TEST(OnDisplayDestinationPanel, TheFolderPanelAsksForAFolderOnAnotherDisk) {
  HelperJobsFixture t;
  app::NewJobFormParts parts;
  parts.chooser = std::make_shared<app::DialogFileChooser>();
  app::installNewJobFormParts(*t.f.model, std::move(parts));

  // Both stay empty when no dialog was ever seen, so the comparisons below fail instead of
  // matching a default value.
  std::optional<QString> title;
  std::optional<bool> foldersOnly;
  QString shot;
  QTimer look;
  look.setInterval(100);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // A tick may come before the panel is up; returning keeps the timer running, so the next one
    // looks again.
    if (dialog == nullptr || !dialog->isVisible()) return;
    look.stop();
    title = dialog->windowTitle();
    foldersOnly = dialog->fileMode() == QFileDialog::Directory && dialog->testOption(QFileDialog::ShowDirsOnly);
    shot = QString::fromStdString(saveScreenshot(*dialog, QStringLiteral("destination-panel")).string());
    dialog->reject();
  });
  look.start();
  app::chooseSimpleDestination(*t.f.model);

  EXPECT_EQ(title, QStringLiteral("Kies een map op een andere schijf voor de herstelde video's"));
  EXPECT_EQ(foldersOnly, true);
  EXPECT_FALSE(shot.isEmpty());
  EXPECT_FALSE(t.f.model->simpleDestinationURL()) << "a cancelled panel leaves no destination";
}

}  // namespace on_display_destination_panel_cases
}  // namespace
}  // namespace app_test
