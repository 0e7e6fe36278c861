#include "app/model/model_reveal.h"

#include <utility>

#include "app/model/app_model.h"

namespace app {

Reveal modelReveal(AppModel& model, ShowInFileManager show) {
  // The model is the reveal's receiver, so the failure is only handed over while it lives.
  AppModel* on = &model;
  return fileManagerReveal(model, [on](const QString& message) { on->setGlobalError(message); }, std::move(show));
}

}  // namespace app
