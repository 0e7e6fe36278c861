// Services an operation reaches outside the model (a chooser, disk look-ups, stores), riding on
// the model as a child object so that they end with it; a test installs its own before it runs
// an operation. Found by the object's name (a class without meta-object information cannot be
// told apart by findChild's cast), one name per kind of parts.
#pragma once

#include <QObject>
#include <QString>

#include <utility>

#include "app/model/app_model.h"

namespace app::model_parts {

template <typename Parts>
class Holder final : public QObject {
 public:
  Holder(const QString& name, Parts parts, QObject* parent) : QObject(parent), parts(std::move(parts)) {
    setObjectName(name);
  }
  Parts parts;
};

template <typename Parts>
Holder<Parts>* holderOf(AppModel& model, const QString& name) {
  return static_cast<Holder<Parts>*>(model.findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
}

// Gives the model `parts` under `name`, replacing earlier ones.
template <typename Parts>
void install(AppModel& model, const QString& name, Parts parts) {
  delete holderOf<Parts>(model, name);
  new Holder<Parts>(name, std::move(parts), &model);
}

// The parts installed under `name`, else those `makeDefault(model)` gives (installed now); parts
// that hold state an operation keeps between runs are changed in place through it.
template <typename Parts, typename MakeDefault>
Parts& installed(AppModel& model, const QString& name, MakeDefault makeDefault) {
  Holder<Parts>* holder = holderOf<Parts>(model, name);
  if (holder == nullptr) holder = new Holder<Parts>(name, makeDefault(model), &model);
  return holder->parts;
}

}  // namespace app::model_parts
