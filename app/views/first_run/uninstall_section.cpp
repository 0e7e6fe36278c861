/*
 * Shows the uninstall choice, asks for confirmation, runs the removal and reports on it. A click
 * opens the dialog, whose confirm button starts a coroutine on the model's scheduler; its outcome
 * comes back through finished(), which builds the report rows. When the helper was unregistered,
 * these include a button that starts a second coroutine for the move to the Trash, answered
 * through trashAnswered(). The working flag and the stored report decide, together with the
 * model's work in progress, what refresh() shows, while showReport() rebuilds the rows from the
 * report and the last Trash issue.
 */
#include "app/views/first_run/uninstall_section.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/base/design/wrapping_check_box.h"
#include "app/views/first_run/wrapped_text.h"
#include "app/work/first_run/work_in_progress.h"

namespace app {

namespace {

// A symbol beside a text of 12 points in `colour`.
QWidget* symbolRow(const char* symbol, const QString& text, const ThemeColour& colour) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* icon = new QLabel;
  icon->setPixmap(reelkeepSymbol(QString::fromLatin1(symbol)).pixmap(14, 14));
  icon->setAlignment(Qt::AlignTop);
  layout->addWidget(icon);
  layout->addWidget(wrappedText(text, 12, colour), 1);
  return row;
}

}  // namespace

// Both run with the model as receiver, so that the work goes to its end when the section is
// rebuilt meanwhile; the section hears of the outcome only while it lives.
Task<void> runUninstall(AppModel& model, bool removeUserData, QPointer<UninstallSection> section) {
  UninstallReport report = co_await uninstall(model, removeUserData);
  // The section may have been deleted during the wait; the QPointer is then null and the report is
  // dropped.
  if (section) section->finished(std::move(report));
}

Task<void> runTrash(AppModel& model, QPointer<UninstallSection> section) {
  std::optional<QString> issue = co_await moveApplicationToTrashAndQuit(model);
  if (section) section->trashAnswered(std::move(issue));
}

UninstallSection::UninstallSection(AppModel& model, QWidget* parent) : QGroupBox(parent), model_(model) {
  setObjectName(QStringLiteral("uninstall-section"));
  auto* content = new QVBoxLayout(this);
  content->setSpacing(10);
  auto* title = new ThemedLabel(localized("Reelkeep verwijderen"), ReelkeepTheme::ink());
  title->setFont(ReelkeepFont::display(15));
  content->addWidget(title);
  content->addWidget(wrappedText(localized("Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en "
                                       "wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je "
                                       "werkmap blijven staan."),
                             10.5, ReelkeepTheme::ink2()));

  removeUserData_ = new WrappingCheckBox(localized("Verwijder ook mijn voorbereide fragmenten, selecties en instellingen"));
  removeUserData_->setObjectName(QStringLiteral("remove-user-data"));
  removeUserData_->setChecked(true);
  content->addWidget(removeUserData_);

  auto* actions = new QHBoxLayout;
  uninstallButton_ = new QPushButton(localized("Verwijder van deze computer…"));
  uninstallButton_->setObjectName(QStringLiteral("uninstall"));
  setButtonKind(*uninstallButton_, ButtonKind::primary);
  setDestructive(*uninstallButton_, true);
  connect(uninstallButton_, &QPushButton::clicked, this, [this] { askForConfirmation(); });
  actions->addWidget(uninstallButton_);
  progress_ = new QProgressBar;
  // A range from 0 to 0 makes Qt show a busy indicator without a percentage.
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedSize(48, 6);
  actions->addWidget(progress_);
  actions->addStretch();
  content->addLayout(actions);

  busyLine_ = wrappedText(localized("Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst."),
                      10.5, ReelkeepTheme::ink2());
  busyLine_->setObjectName(QStringLiteral("work-in-progress"));
  content->addWidget(busyLine_);

  reportBox_ = new QWidget;
  reportRows_ = new QVBoxLayout(reportBox_);
  reportRows_->setContentsMargins(0, 0, 0, 0);
  content->addWidget(reportBox_);

  onWorkInProgressChange(model_, this, [this] { refresh(); });
  // Sets the first state by hand, and has to come last because refresh() touches the button,
  // progress bar, busy line and report box made above.
  refresh();
}

bool UninstallSection::removeUserData() const { return removeUserData_->isChecked(); }

void UninstallSection::refresh() {
  const bool busy = workInProgress(model_);
  // Button and progress bar share a row and swap places: exactly one of them is shown.
  uninstallButton_->setVisible(!working_);
  uninstallButton_->setEnabled(!working_ && !busy);
  progress_->setVisible(working_);
  busyLine_->setVisible(busy);
  reportBox_->setVisible(report_.has_value());
}

void UninstallSection::askForConfirmation() {
  // Work may have begun since the last refresh, and an open dialog must not get a second one on
  // top.
  if (working_ || confirmation_ || workInProgress(model_)) return;
  auto* dialog = new QMessageBox(this);
  dialog->setObjectName(QStringLiteral("uninstall-confirmation"));
  dialog->setIcon(QMessageBox::Warning);
  dialog->setWindowTitle(localized("Reelkeep van deze computer verwijderen?"));
  dialog->setText(localized("Reelkeep van deze computer verwijderen?"));
  dialog->setInformativeText(localized("Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze "
                                       "computer zijn daarna weg; de schijven zelf blijven ongewijzigd."));
  QPushButton* remove = dialog->addButton(localized("Verwijder"), QMessageBox::DestructiveRole);
  remove->setObjectName(QStringLiteral("confirm-uninstall"));
  setDestructive(*remove, true);
  QPushButton* cancel = dialog->addButton(localized("Annuleer"), QMessageBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancel-uninstall"));
  // Enter then cancels, so the removal takes a deliberate choice.
  dialog->setDefaultButton(cancel);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Cancelling or closing the dialog needs no handling: nothing has started yet.
  connect(dialog, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* clicked) {
    if (clicked == remove) confirmed();
  });
  confirmation_ = dialog;
  // Returns at once and leaves the event loop running, so the answer arrives through
  // buttonClicked.
  dialog->open();
}

void UninstallSection::confirmed() {
  if (working_) return;
  // Set before the start, so that a task that ended at once would not have its finished()
  // overruled by a flag set afterwards.
  working_ = true;
  refresh();
  start(&model_, model_.scheduler(), runUninstall(model_, removeUserData(), QPointer<UninstallSection>(this)));
}

void UninstallSection::finished(UninstallReport report) {
  working_ = false;
  report_ = std::move(report);
  // An issue from an earlier Trash attempt does not belong to the new report, and showReport()
  // would otherwise show it again.
  trashIssue_.reset();
  showReport();
  refresh();
}

// Builds the rows anew on every call. A report with two issues and an unregistered helper gives
// four rows: two warnings, the success line and the button; a Trash issue adds a fifth.
void UninstallSection::showReport() {
  while (QLayoutItem* item = reportRows_->takeAt(0)) {
    // Deleting a layout item leaves its widget alive, so both are deleted.
    delete item->widget();
    delete item;
  }
  // The old button went with its row, and moveToTrash() tests this pointer.
  trashButton_ = nullptr;
  if (!report_) return;
  for (const QString& issue : report_->issues)
    reportRows_->addWidget(symbolRow("exclamationmark.triangle", issue, ReelkeepTheme::warning()));
  // The helper is still registered: the issues stand alone, without the success line or the Trash
  // button.
  if (!report_->helperUnregistered) return;
  reportRows_->addWidget(symbolRow("checkmark.circle", localized("De systeemonderdelen zijn verwijderd."), ReelkeepTheme::ink()));
  trashButton_ = new QPushButton(localized("Verplaats Reelkeep naar de prullenmand en sluit af"));
  trashButton_->setObjectName(QStringLiteral("move-to-trash"));
  connect(trashButton_, &QPushButton::clicked, this, [this] { moveToTrash(); });
  auto* row = new QHBoxLayout;
  row->addWidget(trashButton_);
  row->addStretch();
  // The row goes into a widget because the clearing loop above deletes widgets; a bare nested
  // layout would leave its button behind.
  auto* holder = new QWidget;
  holder->setLayout(row);
  row->setContentsMargins(0, 0, 0, 0);
  reportRows_->addWidget(holder);
  if (trashIssue_) {
    auto* issue = wrappedText(*trashIssue_, 12, ReelkeepTheme::warning());
    issue->setObjectName(QStringLiteral("trash-issue"));
    reportRows_->addWidget(issue);
  }
}

void UninstallSection::moveToTrash() {
  // Prevents a second click while the move runs. The rebuild in trashAnswered() brings back an
  // enabled button.
  if (trashButton_) trashButton_->setEnabled(false);
  start(&model_, model_.scheduler(), runTrash(model_, QPointer<UninstallSection>(this)));
}

void UninstallSection::trashAnswered(std::optional<QString> issue) {
  // Without an issue this clears the earlier one, so its line disappears. No refresh() is needed,
  // as neither the working flag nor the presence of a report changes.
  trashIssue_ = std::move(issue);
  showReport();
}

}  // namespace app
