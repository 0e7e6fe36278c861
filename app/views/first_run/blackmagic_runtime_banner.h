// The guided page's banner that says what to install when the chosen disk holds Blackmagic RAW
// and the runtime is not ready: a card with the explanation and two buttons. Otherwise hidden,
// taking no space. The status is judged at creation and on "Controleer opnieuw" only; the disk
// side follows the model. GUI thread.
#pragma once

#include <QGroupBox>

#include <functional>

#include "app/records/first_run/blackmagic_runtime.h"
#include "app/model/app_model.h"

class QLabel;

namespace app {

class BlackmagicRuntimeBanner : public QGroupBox {
 public:
  using StatusProvider = std::function<BlackmagicRuntime::Status()>;

  explicit BlackmagicRuntimeBanner(AppModel& model, StatusProvider status = BlackmagicRuntime::currentStatus,
                                   QWidget* parent = nullptr);

  const BlackmagicRuntime::Status& status() const { return status_; }
  // What "Controleer opnieuw" does: judges the installation again.
  void checkAgain();

 private:
  void refresh();

  AppModel& model_;
  StatusProvider provider_;
  BlackmagicRuntime::Status status_;
  QLabel* explanation_;
};

}  // namespace app
