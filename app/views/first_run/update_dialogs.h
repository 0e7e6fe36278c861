// The updater's dialogs: the offer of a newer version, "up to date", the wait for recovery work,
// the downloaded archive with the way to install it, and every failure. Each is a window-modal
// message box opened without blocking the event loop; a new one closes the one before.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>

#include "app/base/core/reveal.h"
#include "app/clients/updates/network_updater.h"

namespace app {

class UpdateDialogs final : public QObject, public UpdateUserDriver {
  Q_OBJECT

 public:
  // `reveal` shows a file in the file manager; empty, the application's (fileManagerReveal), whose
  // failure these dialogs show.
  explicit UpdateDialogs(QWidget* parent = nullptr, Reveal reveal = {});
  ~UpdateDialogs() override;

  void offer(const ReleaseFeed& release, std::function<void(bool accepted)> reply) override;
  void upToDate(const QString& version) override;
  void waitingForWork() override;
  void downloaded(const std::filesystem::path& file) override;
  void failed(const QString& message) override;

  // The open dialog, if any.
  QMessageBox* current() const { return box_; }

 private:
  QMessageBox* show(QMessageBox::Icon icon, const QString& text);

  QWidget* parent_;
  Reveal reveal_;
  QPointer<QMessageBox> box_;
};

}  // namespace app
