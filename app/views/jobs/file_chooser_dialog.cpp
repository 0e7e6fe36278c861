/*
 * Asks for a file, a folder or a save location in a modal QFileDialog and returns the path, or
 * nothing when the user cancels. chooseFile and chooseFolder only set up the dialog; runDialog
 * shows it and resolves the choice. chooseSaveLocation handles its own result, because
 * canonicalFilePath yields nothing for a file that does not exist yet.
 */
#include "app/views/jobs/file_chooser_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace app {

namespace {

std::optional<std::filesystem::path> runDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.size() != 1 || chosen.front().isEmpty()) return std::nullopt;
  // Links resolved: the grant and the engine see the file itself.
  const QString resolved = QFileInfo(chosen.front()).canonicalFilePath();
  // Empty when the chosen path no longer exists, for instance a file removed while the dialog was
  // open; the caller sees the same result as for a cancel.
  if (resolved.isEmpty()) return std::nullopt;
  return std::filesystem::path(resolved.toStdString());
}

}  // namespace

// Looked up for each dialog, so without a fixed parent the owner follows the active window. It is
// null when no window of the application is active.
QWidget* DialogFileChooser::owner() const { return parent_ != nullptr ? parent_ : QApplication::activeWindow(); }

std::optional<std::filesystem::path> DialogFileChooser::chooseFile(const QString& title) {
  QFileDialog dialog(owner(), title);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  return runDialog(dialog);
}

std::optional<std::filesystem::path> DialogFileChooser::chooseFolder(const QString& title) {
  QFileDialog dialog(owner(), title);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::ReadOnly, true);  // no new folder, no renames
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  return runDialog(dialog);
}

std::optional<std::filesystem::path> DialogFileChooser::chooseSaveLocation(const QString& title,
                                                                           const QString& proposedName) {
  QFileDialog dialog(owner(), title);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::ReadOnly, true);  // no new folder
  dialog.selectFile(proposedName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.size() != 1 || chosen.front().isEmpty()) return std::nullopt;
  // The name as chosen (the file does not exist yet); its folder is checked and written later.
  return std::filesystem::path(QFileInfo(chosen.front()).absoluteFilePath().toStdString());
}

}  // namespace app
