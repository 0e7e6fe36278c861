#include "app/shell/window/application.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

#include "app/base/core/localization.h"
#include "app/base/core/toolkit_translations.h"
#include "app/base/core/start_localization.h"
#include "app/base/core/settings_store.h"
#include "app/base/core/user_data_folder.h"
#include "app/work/first_run/work_in_progress.h"
#include "app/work/fragments/selection_export.h"
#include "app/records/updates/software_update.h"
#include "app/work/extraction/chunk_extraction.h"
#include "app/work/jobs/engine_jobs.h"
#include "app/work/jobs/helper_state.h"
#include "app/views/jobs/file_chooser_dialog.h"
#include "app/work/jobs/new_job_form.h"
#include "app/clients/updates/network_updater.h"
#include "app/views/first_run/update_dialogs.h"
#include "app/clients/helper/privileged_helper_service.h"
#include "app/work/disks/helper_replacement.h"
#include "app/views/jobs/job_detail_view.h"
#include "app/views/jobs/root_view.h"
#include "app/base/design/symbols.h"
#include "app/work/disks/source_protection_model.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/bootstrap.h"
#include "app/model/helper_update.h"
#include "app/model/model_reveal.h"
#include "app/base/playback/movie_playback_module.h"
#include "app/records/sessions/bookmark_store.h"
#include "app/work/sessions/session_reset.h"
#include "app/work/search/search_passes.h"
#include "app/work/templates/reference_templates.h"
#include "app/views/wizard/recovery_toolbar.h"
#include "app/work/templates/reference_learning.h"
#include "app/work/scene/scene_analysis.h"
#include "app/work/preparation/scene_preparation_run.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/views/wizard/simple_recovery_view.h"
#include "app/work/templates/template_candidates.h"
#include "app/shell/window/desktop_app.h"
#include "app/shell/window/main_window.h"

namespace app {

BootstrapSteps bootstrapSteps(AppModel& model) {
  BootstrapSteps steps;
  // The model's one store of grants, the one the new job form keeps its choices in.
  steps.restoreGrants = [&model]() -> common::Result<std::vector<RestoredGrant>, QString> {
    auto restored = newJobFormParts(model).bookmarks->restoreAll();
    if (!restored) return restored.error().description;
    std::vector<RestoredGrant> grants;
    for (const RestoredBookmark& bookmark : restored.value()) grants.push_back({rawValue(bookmark.role), bookmark.url});
    return grants;
  };
  steps.unresolvedGrants = [&model] { return newJobFormParts(model).bookmarks->unresolved(); };
  steps.workRunning = workInProgress;
  steps.information = [] { return MainBundle::current().information; };
  steps.dataHome = [] { return userDataFolder().parent_path(); };
  steps.startSweep = startScratchSweep;
  return steps;
}

namespace {

// Scene preparation chooses its templates as the previews do: the candidates gathered without
// asking the user and without the source's own clips, and the same matching.
void installPreparationTemplateSearch(AppModel& model) {
  ScenePreparationParts scene = scenePreparationParts(model);
  scene.matchingTemplates = [](AppModel& target, helper_protocol::HelperPhysicalScanGroupSummary group,
                               std::vector<QUrl> candidates, int64_t limit) -> Task<TemplateSearchResult> {
    const int asked = static_cast<int>(std::clamp<int64_t>(limit, 0, std::numeric_limits<int>::max()));
    auto matching = simpleMatchingTemplates(target, std::move(group), std::move(candidates), asked);
    SimplePreviewStepResult<std::vector<SimplePreviewTemplate>> matched = co_await std::move(matching);
    if (matched.ok()) co_return std::move(*matched);
    SimplePreviewStepFailure failure = std::move(matched).error();
    if (failure.cancelled) co_return TemplateSearchResult(ExtractionCancelled{});
    co_return TemplateSearchResult(SimplePreviewError(std::move(failure.description)));
  };
  installScenePreparationParts(model, std::move(scene));
  PreparationRunParts run = preparationRunParts(model);
  run.templateCandidates = [](AppModel& target, PhysicalDeviceDescriptor device) -> Task<std::vector<QUrl>> {
    auto gathering = simpleTemplateCandidatesCached(target, std::move(device), false, false);
    std::vector<QUrl> candidates = co_await std::move(gathering);
    co_return candidates;
  };
  installPreparationRunParts(model, std::move(run));
}

}  // namespace

void wireOperations(AppModel& model) {
  AppModel::Operations& operations = model.operations();
  operations.bootstrap = [](AppModel& target) { return bootstrap(target, bootstrapSteps(target)); };
  operations.refreshJobs = refreshJobs;
  operations.refreshPhysicalDevices = refreshPhysicalDevices;
  operations.refreshPrivilegedHelperState = refreshPrivilegedHelperState;
  operations.registerPrivilegedHelper = registerPrivilegedHelper;
  operations.replaceHelperOfAnotherBuild = replaceHelperOfAnotherBuild;
  operations.profileSelectedReferenceAudio = profileSelectedReferenceAudio;
  operations.refreshPhysicalScanJobs = refreshPhysicalScanJobs;
  operations.replaceHelper = replaceHelper;
  // The device refresh and the choice of a disk keep the chosen disk read-only through it.
  operations.protectSource = [](AppModel& target, PhysicalDeviceDescriptor device) {
    return protectSource(target, std::move(device));
  };
  operations.updatePrivilegedHelper = [](AppModel& target) { return updatePrivilegedHelper(target, false); };
  // Qt Multimedia is loaded with the first movie shown, not with the window.
  operations.moviePlayback = moduleMoviePlayback;
  // A helper of another build found at start-up is replaced on the model's own initiative.
  model.setHelperUpdate([](AppModel& target) { return updatePrivilegedHelper(target, true); });
  // Scene preparation: the run the controls start and the guided search awaits, worded with
  // the reference guidance.
  installSceneFragmentPreparation(model);
  installReferenceGuidance(model);
  // A new search stops the previews of the old one.
  installSimplePreviewCancel(model);
  // Choosing another disk or scan saves the session left, forgets it and loads the next one.
  installSessionOperations(model);
  // A scan that completes goes on to the file catalog's carve and then to scene preparation.
  installSimpleSearchOperations(model);
  // The previews and restores search intact recordings of the same camera and choose their
  // templates among them.
  installSimpleTemplateSearch(model);
  installPreparationTemplateSearch(model);
  // The restore bar reaches the export of the saved fragments through the model.
  operations.exportFragments = exportFragments;
  // Every file and folder the user chooses comes from the system's dialog, kept as a grant.
  NewJobFormParts form = systemNewJobFormParts(model);
  form.chooser = std::make_shared<DialogFileChooser>();
  installNewJobFormParts(model, std::move(form));
  // A build that names an update feed checks it, its dialogs riding on the model; a build
  // without one makes no updater and shows no menu entry.
  auto* updateDialogs = new UpdateDialogs();
  updateDialogs->setParent(&model);
  useNetworkUpdater(model.softwareUpdate(), *updateDialogs, model.scheduler(), model.settings(),
                    MainBundle::current().information);
}

QWidget* standardRootView(AppModel& model) {
  RootViewParts parts;
  parts.engineeringBuild = PrivilegedHelperService::system().usesEngineeringRegistrationOverride();
  parts.reveal = modelReveal(model);
  // The guided wizard's page, loading what it shows while it is on screen.
  parts.wizard = [engineeringBuild = parts.engineeringBuild](AppModel& model) -> QWidget* {
    SimpleRecoveryView::Parts page;
    page.engineeringBuild = engineeringBuild;
    // The findings list's "Kies een map…" asks for the same folder as the tool bar's entry.
    page.list = [](AppModel& target) {
      RecoveryListView::Actions actions = RecoveryListView::Actions::wizard(target);
      AppModel* on = &target;
      actions.card.chooseHealthyFolder = [on, ask = RecoveryToolbarActions::standard().askForHealthyFolder] {
        start(on, on->scheduler(), ask(*on));
      };
      return actions;
    };
    // The tool bar is made when the page first shows, after the page exists, so its "Scan
    // verwijderen…" can ask the page's own confirmation.
    auto view = std::make_shared<QPointer<SimpleRecoveryView>>();
    page.toolbar = [view](AppModel& target, QWidget* window) -> QToolBar* {
      RecoveryToolbarActions actions = RecoveryToolbarActions::standard();
      actions.askToDeleteScan = [view] {
        if (*view) (*view)->askToDeleteScan();
      };
      return new RecoveryToolbar(target, std::move(actions), window);
    };
    *view = new SimpleRecoveryView(model, true, std::move(page));
    return *view;
  };
  parts.jobDetail = [](AppModel& model, const QString& jobId) -> QWidget* {
    return new JobDetailView(model, jobId, modelReveal(model));
  };
  return new RootView(model, std::move(parts));
}

int runApplication(int argc, char** argv, const ApplicationStart& start) {
  // Fontconfig reads its configuration and font caches once per process, where the window's
  // first text asks for a font: 4 ms or more of the GUI thread before the first paint. They are
  // read on a thread of their own while the application object connects to the display.
  // Fontconfig publishes its configuration through an atomic pointer: a font asked for before
  // this ends makes the GUI thread load one of its own, not wait.
  std::jthread fontConfiguration([] { FcInit(); });
  // One store of the settings for the whole run. The correction comes before the interface
  // language is chosen, which reads the same list from this store: its writer saves it to the
  // file meanwhile, where a store of its own closed here would wait for the disk first.
  IniSettingsStore settings(IniSettingsStore::standardPath());
  forgetForcedEnglish(settings);
  QApplication application(argc, argv);
  // The desktop matches the windows to the installed desktop entry (its name and icon) by this.
  QGuiApplication::setDesktopFileName(QStringLiteral("com.dovrin.Reelkeep"));
  QApplication::setWindowIcon(applicationIcon());
  if (start.applicationMade) start.applicationMade();
  const Localization& texts = sharedLocalizationFrom(settings);
  // Numbers and dates everywhere follow the interface language; Arabic lays out right to left.
  QLocale::setDefault(texts.locale());
  QApplication::setLayoutDirection(texts.direction());
  installToolkitTranslations(application, texts);

  DovrinDesktopApp desktop({.settings = settings,
                            .scheduler = systemScheduler(),
                            .bundle = start.bundle ? *start.bundle : MainBundle::current(),
                            .texts = texts,
                            .updatesConfigured = SoftwareUpdate::configuredInBuild(),
                            .wire =
                                [&start](AppModel& model) {
                                  wireOperations(model);
                                  if (start.wire) start.wire(model);
                                },
                            .rootView = standardRootView});
  if (start.openingWindow) start.openingWindow();
  MainWindow* window = desktop.openMainWindow();
  if (start.windowOpened) start.windowOpened(desktop, *window);
  const int code = application.exec();
  // The windows are gone; the helper is told about the extractions given back last, since the
  // threads that tell it would be cut off half-way by the program's end.
  (void)settleDiscards(std::chrono::steady_clock::now() + std::chrono::seconds(5));
  return code;
}

}  // namespace app
