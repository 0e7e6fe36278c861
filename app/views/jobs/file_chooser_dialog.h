// The new-job form's chooser in the running application: the system's modal open dialog.
#pragma once

#include "app/work/jobs/new_job_form.h"

class QWidget;

namespace app {

// Files: one existing file, no folders, links resolved. Folders: one existing folder, no
// files, without the dialog's button that makes a new folder. Qt chooses the desktop's own
// dialog where the platform offers one, else its widget dialog. Without a parent, the dialog
// belongs to the window that is active when it opens.
class DialogFileChooser final : public FileChooser {
 public:
  explicit DialogFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<std::filesystem::path> chooseFile(const QString& title) override;
  std::optional<std::filesystem::path> chooseFolder(const QString& title) override;
  std::optional<std::filesystem::path> chooseSaveLocation(const QString& title, const QString& proposedName) override;

 private:
  QWidget* owner() const;
  QWidget* parent_;
};

}  // namespace app
