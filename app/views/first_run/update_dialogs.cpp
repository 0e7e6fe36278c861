/*
 * Builds one message box per updater event and opens it without waiting for the answer. Each
 * public method gets a fresh box from show(), adds its buttons, connects handlers where the answer
 * matters, and calls open() last. Handlers use the box as their context and capture what they need
 * by value, because a box can outlive this object for a moment.
 */
#include "app/views/first_run/update_dialogs.h"

#include <QPushButton>

#include "app/base/core/localization.h"

namespace app {

UpdateDialogs::UpdateDialogs(QWidget* parent, Reveal reveal) : QObject(parent), parent_(parent) {
  reveal_ = reveal ? std::move(reveal) : fileManagerReveal(*this, [this](const QString& message) { failed(message); });
}

UpdateDialogs::~UpdateDialogs() {
  // The QPointer is null once the box has gone, for instance together with its parent widget.
  // deleteLater leaves the deletion to the event loop, so an unanswered offer still gets its
  // reply(false) after this object is destroyed.
  if (box_) box_->deleteLater();
}

QMessageBox* UpdateDialogs::show(QMessageBox::Icon icon, const QString& text) {
  if (box_) box_->close();
  auto* box = new QMessageBox(icon, localized("Software-update"), text, QMessageBox::NoButton, parent_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(QStringLiteral("softwareUpdateDialog"));
  // Versions, paths and error messages are shown literally, so markup in them is not interpreted.
  box->setTextFormat(Qt::PlainText);
  box_ = box;
  return box;
}

void UpdateDialogs::offer(const ReleaseFeed& release, std::function<void(bool accepted)> reply) {
  QMessageBox* box = show(QMessageBox::Information,
                          localized("Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?", release.version));
  QPushButton* download = box->addButton(localized("Downloaden"), QMessageBox::AcceptRole);
  box->addButton(localized("Niet nu"), QMessageBox::RejectRole);
  box->setDefaultButton(download);
  // Answered once: by a button, or as "not now" when the box closes otherwise.
  auto answered = std::make_shared<bool>(false);
  QObject::connect(box, &QMessageBox::buttonClicked, box, [box, download, reply, answered](QAbstractButton* button) {
    if (*answered) return;
    *answered = true;
    reply(button == download);
    (void)box;
  });
  // Runs after a button click too, as closing deletes the box. After "Downloaden" the shared flag
  // is already true, so reply(true) is not followed by reply(false).
  QObject::connect(box, &QObject::destroyed, box, [reply, answered] {
    if (*answered) return;
    *answered = true;
    reply(false);
  });
  box->open();
}

void UpdateDialogs::upToDate(const QString& version) {
  QMessageBox* box = show(QMessageBox::Information,
                          localized("Je gebruikt de nieuwste versie van Reelkeep (%@).", version));
  box->addButton(QMessageBox::Ok);
  box->open();
}

void UpdateDialogs::waitingForWork() {
  QMessageBox* box = show(QMessageBox::Information,
                          localized("De download begint zodra de scan, voorbereiding of export klaar is."));
  box->addButton(QMessageBox::Ok);
  box->open();
}

void UpdateDialogs::downloaded(const std::filesystem::path& file) {
  const QString name = QString::fromStdString(file.filename().string());
  const QString folder = QString::fromStdString(file.parent_path().string());
  QMessageBox* box = show(QMessageBox::Information,
                          localized("%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.", name, folder));
  QPushButton* showFile = box->addButton(localized("Toon in map"), QMessageBox::ActionRole);
  box->addButton(QMessageBox::Ok);
  // A copy, so the handler doesn't reach through `this`.
  auto reveal = reveal_;
  QObject::connect(box, &QMessageBox::buttonClicked, box, [showFile, reveal, file](QAbstractButton* button) {
    if (button == showFile) reveal(file);
  });
  box->open();
}

void UpdateDialogs::failed(const QString& message) {
  QMessageBox* box = show(QMessageBox::Warning, message);
  box->addButton(QMessageBox::Ok);
  box->open();
}

}  // namespace app
