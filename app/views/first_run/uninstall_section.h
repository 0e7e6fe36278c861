// The settings' section that removes the application from the computer: what it removes, the
// switch for the user's own data, the destructive button (or a small progress indicator while
// it runs), the line that says why it waits while work runs, the confirmation, and the report of
// the last run with the button that moves the application to the Trash. GUI thread.
#pragma once

#include <QGroupBox>
#include <QPointer>

#include <optional>

#include "app/work/first_run/uninstall.h"
#include "app/model/app_model.h"

class QCheckBox;
class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace app {

class UninstallSection : public QGroupBox {
 public:
  explicit UninstallSection(AppModel& model, QWidget* parent = nullptr);

  bool removeUserData() const;
  bool confirming() const { return confirmation_ != nullptr; }
  bool working() const { return working_; }
  const std::optional<UninstallReport>& report() const { return report_; }
  // What the Trash button left to say: the bundle could not be moved.
  const std::optional<QString>& trashIssue() const { return trashIssue_; }

  // The confirmation dialog while it is shown (window-modal, never blocking the event loop).
  QMessageBox* confirmation() const { return confirmation_; }
  QPushButton* uninstallButton() const { return uninstallButton_; }
  QPushButton* trashButton() const { return trashButton_; }

 private:
  void askForConfirmation();
  void confirmed();
  void moveToTrash();
  void finished(UninstallReport report);
  void trashAnswered(std::optional<QString> issue);
  void refresh();
  void showReport();

  friend Task<void> runUninstall(AppModel&, bool, QPointer<UninstallSection>);
  friend Task<void> runTrash(AppModel&, QPointer<UninstallSection>);

  AppModel& model_;
  bool working_ = false;
  std::optional<UninstallReport> report_;
  std::optional<QString> trashIssue_;
  QPointer<QMessageBox> confirmation_;

  QCheckBox* removeUserData_;
  QPushButton* uninstallButton_;
  QProgressBar* progress_;
  QLabel* busyLine_;
  QWidget* reportBox_;
  QVBoxLayout* reportRows_;
  QPushButton* trashButton_ = nullptr;
};

}  // namespace app
