/*
 * Stores one SimpleSearchParts on the model under a fixed name and reads it back; before an
 * install the reader gets empty functions, which a caller tests before calling.
 */
#include "app/work/search/search_parts.h"

#include "app/model/app_model.h"
#include "app/model/model_parts.h"

namespace app {

namespace {

const QString kHolderName = QStringLiteral("dovrin.simpleSearchParts");

}  // namespace

void installSimpleSearchParts(AppModel& model, SimpleSearchParts parts) {
  model_parts::install(model, kHolderName, std::move(parts));
}

const SimpleSearchParts& simpleSearchParts(AppModel& model) {
  return model_parts::installed<SimpleSearchParts>(model, kHolderName, [](AppModel&) { return SimpleSearchParts{}; });
}

}  // namespace app
