#include "app/model/app_model.h"

#include <algorithm>

namespace app {

const std::array<std::string_view, appModelPropertyCount> AppModel::propertyNames = {
#define DOVRIN_APP_MODEL_NAME(kind, name, setter, Type, ...) #name,
    DOVRIN_APP_MODEL_ROWS(DOVRIN_APP_MODEL_NAME)
#undef DOVRIN_APP_MODEL_NAME
};

AppModel::AppModel(Services services, QObject* parent)
    : QObject(parent), settings_(services.settings), scheduler_(services.scheduler) {
  // The rows took their initial values in the table's order, the connect window's durations
  // among them. Then, in the order the design gives: the one kept value (anything but a stored
  // Boolean reads false), the owned objects, the discovery's first line in the language of now.
  fullDiskAccessDone_ = settings_.boolean(fullDiskAccessDoneKey).value_or(false);
  EngineClient::InstalledVersionProvider version = services.installedRuntimeVersion;
  auto status = [version] { return BlackmagicRuntime::statusOf(version()); };
  engine_ = std::make_shared<EngineClient>(std::move(services.bundle), status, version);
  fragmentExport_ = std::make_unique<FragmentExportProgress>();
  fragmentSelection_ = std::make_unique<FragmentSelectionModel>(settings_, scheduler_);
  softwareUpdate_ = std::make_unique<SoftwareUpdate>(scheduler_);
  sceneAnalysis_ = std::make_unique<SceneAnalysisProgress>(scheduler_);
  physicalDeviceDiscoveryDetail_ = services.texts.text(DOVRIN_TEXT("Schijfdetectie is nog niet uitgevoerd."));
}

// Releases the rows and the owned objects only: tasks in the rows keep running until their
// next resumption finds the model gone, and nothing is announced or written.
AppModel::~AppModel() = default;

bool AppModel::helperJustAllowed() const {
  assertGuiThread();
  if (!helperAllowedAt_) return false;
  return scheduler_.wallNow() - *helperAllowedAt_ < helperJustAllowedSpan;
}

HelperSetupStep AppModel::helperSetupStep() const {
  assertGuiThread();
  return resolveHelperSetupStep(privilegedHelperState_, privilegedHelperRequiresUpdate_, installLocation_);
}

Task<void> AppModel::perform(Operations::Operation Operations::*slot) {
  assertGuiThread();
  const Operations::Operation& operation = operations_.*slot;
  Q_ASSERT_X(bool(operation), "AppModel::perform", "an operation slot the wiring left empty");
  return operation(*this);
}

AppModelRowKind AppModel::kind(Property property) {
  static constexpr std::array<AppModelRowKind, appModelPropertyCount> kinds = {
#define DOVRIN_APP_MODEL_KIND(kind, name, setter, Type, ...) AppModelRowKind::kind,
      DOVRIN_APP_MODEL_ROWS(DOVRIN_APP_MODEL_KIND)
#undef DOVRIN_APP_MODEL_KIND
  };
  return kinds[size_t(property)];
}

QMetaObject::Connection AppModel::subscribe(std::initializer_list<Property> properties, QObject* context,
                                            std::function<void()> onChange) {
  std::vector<Property> wanted(properties);
  return connect(this, &AppModel::changed, context,
                 [wanted = std::move(wanted), onChange = std::move(onChange)](Property property) {
                   if (std::find(wanted.begin(), wanted.end(), property) != wanted.end()) onChange();
                 });
}

void AppModel::keep(Property property) {
  switch (property) {
    case Property::fullDiskAccessDone:
      settings_.setBoolean(fullDiskAccessDoneKey, fullDiskAccessDone_);
      return;
    default:
      Q_ASSERT_X(false, "AppModel::keep", "a kept row without its settings key");
      return;
  }
}

}  // namespace app
