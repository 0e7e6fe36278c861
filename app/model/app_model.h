// The application's one model: every piece of interface state, on the GUI thread.
//
// Its stored rows come from one table (app_model_rows.h). A view subscribes to the rows it draws
// (`subscribe`) or listens to `changed`, which carries the identity of the row that changed. A
// row with equality announces only a real change; reports without equality announce every
// write; an in-place edit (`edit`) announces once after the edit; plain rows never announce.
// Every read and write happens on the thread the model was made on (asserted).
//
// How the rest of the application extends the model:
// - a value the model stores lives in a small records library of its subsystem (no model, no
//   widgets) that this library links; its rows go into the table;
// - an operation of another subsystem is a free function taking `AppModel&` on the GUI thread
//   (an `app::Task` coroutine when it waits), never a member of this class;
// - a call that would make a cycle between subsystems goes through `operations()`, filled by the
//   shell's wiring and by tests.
//
// Work that ends later delivers its result with the model as the task's receiver
// (`app::start(&model, …)`): once the model is gone the result is dropped by the task layer. No
// task holds the model, so its destruction cancels nothing, announces nothing and writes
// nothing.
#pragma once

#include <QObject>
#include <QThread>

#include <array>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "app/base/core/localization.h"
#include "app/base/core/main_bundle.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/clients/engine/engine_client.h"
#include "app/records/first_run/helper_setup_step.h"
#include "app/records/updates/software_update.h"
#include "app/clients/fragments/fragment_selection_model.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/model/app_model_rows.h"
#include "app/base/playback/movie_playback.h"
#include "app/records/scene/scene_analysis_progress.h"

namespace app {

class AppModel final : public QObject {
  Q_OBJECT

 public:
  using Property = AppModelProperty;
  using Selection = AppModelSelection;

  // What the model is made with. The settings hold the one kept value; the scheduler's calendar
  // clock answers `helperJustAllowed`; the bundle is where the engine client looks.
  struct Services {
    SettingsStore& settings;
    Scheduler& scheduler;
    MainBundle bundle;
    const Localization& texts = Localization::shared();
    // The installed RAW SDK's version, read afresh at each call: the engine client's choice of
    // validator and the SDK validation's runtime check both follow it.
    EngineClient::InstalledVersionProvider installedRuntimeVersion = EngineClient::defaultInstalledVersion;
  };

  // Operations of other subsystems that the model's own code (or a subsystem below another)
  // calls without linking it. Each slot takes the model; calling an empty slot is a fault.
  struct Operations {
    using Operation = std::function<Task<void>(AppModel&)>;
    Operation bootstrap;
    Operation refreshJobs;
    Operation refreshPhysicalDevices;
    Operation refreshPrivilegedHelperState;
    Operation registerPrivilegedHelper;
    Operation replaceHelperOfAnotherBuild;
    Operation profileSelectedReferenceAudio;
    Operation refreshPhysicalScanJobs;
    Operation simpleResetDiskSession;
    Operation simpleLoadSession;
    // Keeps the given disk read-only through the helper; lands its outcome in the model.
    std::function<Task<void>(AppModel&, PhysicalDeviceDescriptor)> protectSource;
    // Replaces the registered helper by this build's; the registration status afterwards.
    std::function<Task<RegistrationResult<PrivilegedHelperRegistrationStatus>>(AppModel&)> replaceHelper;
    // The helper update the user asks for ("Werk systeemhelper bij", "Herstart systeemhelper"):
    // replaces the helper and reports its outcome on the model.
    Operation updatePrivilegedHelper;
    // Finishes the wizard's search once the given scan has completed.
    std::function<Task<void>(AppModel&, QString)> simpleFinishSearch;
    // Exports the frozen fragment selection into the given folder as rebuilt recordings,
    // reporting through `fragmentExport()`. Empty: no export is made.
    std::function<Task<void>(AppModel&, std::filesystem::path)> exportFragments;
    // Makes the player of a preview movie; empty, or giving none, where no movie can be played.
    std::function<std::unique_ptr<MoviePlayback>()> moviePlayback;
  };

  // The settings key of `fullDiskAccessDone`.
  static constexpr const char* fullDiskAccessDoneKey = "fullDiskAccessDone";
  // How long after the user's approval the helper counts as just allowed.
  static constexpr std::chrono::seconds helperJustAllowedSpan{30};

  explicit AppModel(Services services, QObject* parent = nullptr);
  ~AppModel() override;

  // Readers and writers of every row, e.g. `connectWindowOpen()` and `setConnectWindowOpen(…)`.
#define DOVRIN_APP_MODEL_ACCESS(kind, name, setter, Type, ...)            \
  const Type& name() const {                                              \
    assertGuiThread();                                                    \
    return name##_;                                                       \
  }                                                                       \
  void setter(Type value) { write<AppModelRowKind::kind>(Property::name, name##_, std::move(value)); }
  DOVRIN_APP_MODEL_ROWS(DOVRIN_APP_MODEL_ACCESS)
#undef DOVRIN_APP_MODEL_ACCESS

  // Changes a row in place (insert into a map or set, append to a list, change one member) and
  // announces it once afterwards, without comparing (a plain row announces nothing):
  //   model.edit<AppModel::Property::jobs>([&](auto& jobs) { jobs.push_back(report); });
  template <Property P, typename Edit>
  void edit(Edit&& change);

  // The owned objects, made with the model and never replaced.
  EngineClient& engine() { return *engine_; }
  // The engine client for work on a worker: the run keeps it alive when the model goes first.
  std::shared_ptr<EngineClient> sharedEngine() { return engine_; }
  FragmentExportProgress& fragmentExport() { return *fragmentExport_; }
  // The catalog on screen and the user's saved choice of fragments; made empty.
  FragmentSelectionModel& fragmentSelection() { return *fragmentSelection_; }
  // Made plain (no controller, no configuration, no work running); the bootstrap sets its
  // `workRunning` and starts it.
  SoftwareUpdate& softwareUpdate() { return *softwareUpdate_; }
  // Scene preparation's progress, idle until a scan is shown or prepared.
  SceneAnalysisProgress& sceneAnalysis() { return *sceneAnalysis_; }
  const SceneAnalysisProgress& sceneAnalysis() const { return *sceneAnalysis_; }
  // Their names as the design's rows call them.
  static constexpr std::array<std::string_view, 5> ownedObjectNames = {"engine", "fragmentExport", "fragmentSelection",
                                                                       "softwareUpdate", "sceneAnalysis"};

  // True while the user approved the helper less than 30 s ago (a moment in the future counts).
  bool helperJustAllowed() const;

  // The helper setup's next step, from the helper's state, the update flag and the install
  // location. Not stored: it changes exactly when one of `helperSetupStepRows` announces.
  HelperSetupStep helperSetupStep() const;
  static constexpr std::array<Property, 3> helperSetupStepRows = {
      Property::privilegedHelperState, Property::privilegedHelperRequiresUpdate, Property::installLocation};

  // What the model was made with: operations write their user defaults into the settings and
  // start their own tasks on the scheduler.
  SettingsStore& settings() { return settings_; }
  Scheduler& scheduler() { return scheduler_; }

  Operations& operations() { return operations_; }
  // The task of `slot`, run with this model; asserts that the slot was filled.
  Task<void> perform(Operations::Operation Operations::*slot);

  // Every row's name, in the table's order (index: the identity).
  static const std::array<std::string_view, appModelPropertyCount> propertyNames;
  static std::string_view name(Property property) { return propertyNames[size_t(property)]; }
  static AppModelRowKind kind(Property property);

  // Calls `onChange` on `context`'s thread each time one of `properties` announces a change;
  // ends with `context`.
  QMetaObject::Connection subscribe(std::initializer_list<Property> properties, QObject* context,
                                    std::function<void()> onChange);

 signals:
  void changed(app::AppModelProperty property);

 private:
  template <Property P>
  struct Row;

  void assertGuiThread() const { Q_ASSERT_X(QThread::currentThread() == thread(), "AppModel", "off the GUI thread"); }

  template <AppModelRowKind K, typename T>
  void write(Property property, T& stored, T value) {
    assertGuiThread();
    if constexpr (K == AppModelRowKind::plain) {
      stored = std::move(value);
    } else if constexpr (K == AppModelRowKind::every) {
      stored = std::move(value);
      emit changed(property);
    } else {
      static_assert(requires { stored == value; }, "a row that announces real changes only needs equality");
      const bool differs = !(stored == value);
      stored = std::move(value);
      if constexpr (K == AppModelRowKind::kept) keep(property);
      if (differs) emit changed(property);
    }
  }
  // Writes a kept row to the settings.
  void keep(Property property);

  SettingsStore& settings_;
  Scheduler& scheduler_;
  Operations operations_;

#define DOVRIN_APP_MODEL_MEMBER(kind, name, setter, Type, ...) Type name##_ = Type(__VA_ARGS__);
  DOVRIN_APP_MODEL_ROWS(DOVRIN_APP_MODEL_MEMBER)
#undef DOVRIN_APP_MODEL_MEMBER

  std::shared_ptr<EngineClient> engine_;
  std::unique_ptr<FragmentExportProgress> fragmentExport_;
  std::unique_ptr<FragmentSelectionModel> fragmentSelection_;
  std::unique_ptr<SoftwareUpdate> softwareUpdate_;
  std::unique_ptr<SceneAnalysisProgress> sceneAnalysis_;
};

#define DOVRIN_APP_MODEL_ROW_TRAITS(rowKind, name, setter, Type, ...) \
  template <>                                                        \
  struct AppModel::Row<AppModel::Property::name> {                   \
    static constexpr AppModelRowKind kind = AppModelRowKind::rowKind; \
    static Type& of(AppModel& model) { return model.name##_; }       \
  };
DOVRIN_APP_MODEL_ROWS(DOVRIN_APP_MODEL_ROW_TRAITS)
#undef DOVRIN_APP_MODEL_ROW_TRAITS

template <AppModel::Property P, typename Edit>
void AppModel::edit(Edit&& change) {
  assertGuiThread();
  std::forward<Edit>(change)(Row<P>::of(*this));
  if constexpr (Row<P>::kind == AppModelRowKind::kept) keep(P);
  if constexpr (Row<P>::kind != AppModelRowKind::plain) emit changed(P);
}

}  // namespace app
