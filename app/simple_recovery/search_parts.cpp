#include "app/simple_recovery/search_parts.h"

#include <QObject>

#include "app/model/app_model.h"

namespace app {

namespace {

const QString kHolderName = QStringLiteral("dovrin.simpleSearchParts");

// A child of the model, found by its name, so that the parts end with the model.
class PartsHolder final : public QObject {
 public:
  PartsHolder(SimpleSearchParts parts, QObject* parent) : QObject(parent), parts(std::move(parts)) {
    setObjectName(kHolderName);
  }
  SimpleSearchParts parts;
};

PartsHolder* holderOf(AppModel& model) {
  return static_cast<PartsHolder*>(model.findChild<QObject*>(kHolderName, Qt::FindDirectChildrenOnly));
}

}  // namespace

void installSimpleSearchParts(AppModel& model, SimpleSearchParts parts) {
  delete holderOf(model);
  new PartsHolder(std::move(parts), &model);
}

const SimpleSearchParts& simpleSearchParts(AppModel& model) {
  PartsHolder* holder = holderOf(model);
  if (holder == nullptr) holder = new PartsHolder(SimpleSearchParts{}, &model);
  return holder->parts;
}

}  // namespace app
