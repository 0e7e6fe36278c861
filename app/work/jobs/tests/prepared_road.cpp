#include "app/work/jobs/tests/prepared_road.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "app/base/core/settings_store.h"
#include "app/work/jobs/tests/export_road.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_extractions.h"
#include "app/work/jobs/physical_scans.h"
#include "app/work/jobs/tests/road_waits.h"
#include "app/model/app_model.h"
#include "app/records/scene/prepared_records.h"
#include "app/work/scene/scene_analysis.h"
#include "app/shell/window/application.h"
#include "app/work/search/disk_search.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/search/search_passes.h"
#include "app/work/wizard/wizard.h"

namespace prepared_road {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void say(const std::string& key, const std::string& value) {
  std::printf("%s %s\n", key.c_str(), value.c_str());
  std::fflush(stdout);
}

// How often this pass went the one road to a group's frames (each way out of it clears scene
// preparation's units), and the groups it read.
int extractionCalls = 0;
std::set<QString> extractionLines;

using road_waits::waitUntil;

bool scanEnded(const app::AppModel& model) {
  const app::ScanStatus* scan = app::simpleScanJob(model);
  return scan && (scan->state == "completed" || scan->state == "failed" || scan->state == "cancelled");
}

// What the pass left, each key after `prefix`: the progress, the road's extractions, and what
// the helper still holds of the scan (its discards are sent on threads of their own: waited for
// a little).
app::Task<void> sayPass(app::AppModel& model, std::string prefix, QString job) {
  const app::SceneAnalysisProgress& progress = model.sceneAnalysis();
  say(prefix + "message", progress.message().toStdString());
  say(prefix + "issues", progress.issues().isEmpty() ? std::string("(none)") : progress.issues().join(" | ").toStdString());
  say(prefix + "running", progress.running() ? "yes" : "no");
  say(prefix + "phase", progress.phase() == app::SceneAnalysisProgress::Phase::idle ? "idle" : "busy");
  say(prefix + "current_group", progress.currentGroupID() ? std::to_string(*progress.currentGroupID()) : "(none)");
  say(prefix + "extraction_calls", std::to_string(extractionCalls));
  for (const QString& line : extractionLines) say(prefix + "extraction_line", line.toStdString());
  for (int tries = 0; tries < 40; ++tries) {
    co_await app::refreshPhysicalExtractions(model, job);
    if (model.physicalExtractions().empty()) break;
    (void)co_await app::sleep_for(250ms);
  }
  say(prefix + "helper_extractions", std::to_string(model.physicalExtractions().size()));
  extractionCalls = 0;
  extractionLines.clear();
}

std::string nextLine() {
  std::string line;
  std::getline(std::cin, line);
  return line;
}

// The application's operations over the driver's parts, the folders of `home`.
void setUp(app::AppModel& model, const std::string& home) {
  // The user's own folders: the data folder under the home the application reads.
  qputenv("HOME", QByteArray::fromStdString(home));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home + "/data"));
  // The application's operations, but the disk's session neither reset nor loaded, as on the
  // driver's other roads: the road's folders below stay as set.
  const app::AppModel::Operations before = model.operations();
  app::wireOperations(model);
  model.operations().simpleResetDiskSession = before.simpleResetDiskSession;
  model.operations().simpleLoadSession = before.simpleLoadSession;
  // The wizard goes on only for an application installed where it may be: the driver stands
  // in the test bundle as the installed one.
  model.setInstallLocation({app::InstallLocation::Place::applicationsFolder, true});
  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(home + "/workspace")));
  model.setSimpleProfileFolderURL(QUrl::fromLocalFile(QString::fromStdString(home + "/healthy")));
  // The card holds no mounted volume to unmount first; scene preparation's display of the
  // extractions is the application's, counted on the way.
  app::SimpleExtractionParts extraction;
  extraction.sceneProgress = [](app::AppModel& target, const QString& scan, const std::optional<QString>& message,
                                std::optional<uint64_t> completed, std::optional<uint64_t> total,
                                std::optional<QString> unit) {
    if (message) extractionLines.insert(message->section(':', 0, 0));
    else ++extractionCalls;
    app::showExtractionInSceneProgress(target, scan, message, completed, total, std::move(unit));
  };
  app::installSimpleExtractionParts(model, std::move(extraction));
}

app::Task<void> road(app::AppModel& model, QString identity, std::optional<std::string> destination) {
  co_await app::refreshPrivilegedHelperState(model);
  say("ready", app::helperReadyForDiskWork(model.privilegedHelperState()) ? "yes" : "no");
  co_await app::refreshPhysicalDevices(model);
  for (const app::PhysicalDeviceDescriptor& device : model.physicalDevices())
    if (QString::fromStdString(device.identitySha256) == identity) app::selectPhysicalDevice(model, device);
  say("selected", model.selectedPhysicalDeviceIdentity().value_or("(none)").toStdString());
  auto protection = waitUntil([&model] { return !model.protectedSourceIdentities().empty(); }, 60s);
  co_await std::move(protection);

  // The first pass: the search, whose finish runs scene preparation.
  auto searching = app::simpleSearchDrive(model);
  co_await std::move(searching);
  say("search_error", model.globalError().value_or("(none)").toStdString());
  auto scanned = waitUntil([&model] { return scanEnded(model); }, 300s);
  co_await std::move(scanned);
  const app::ScanStatus* scan = app::simpleScanJob(model);
  const std::string scanID = scan ? scan->jobId : std::string();
  say("scan", scan ? scan->jobId + " " + scan->state : std::string("(none)"));
  say("groups", scan && scan->groups ? std::to_string(scan->groups->size()) : std::string("(none)"));
  auto started = waitUntil([&model] { return model.sceneAnalysis().running(); }, 300s);
  co_await std::move(started);
  auto preparing = waitUntil([&model] { return !model.sceneAnalysis().running(); }, 900s);
  co_await std::move(preparing);
  const QString job = QString::fromStdString(scanID);
  co_await sayPass(model, "first_", job);
  const std::optional<fs::path> root = app::SceneAnalysisProgress::catalogRoot(scanID);
  say("first_pass_root", root ? root->string() : std::string("(none)"));

  // The second pass, once the test has kept what the first left: group 1's prepared record
  // forgotten, preparation started again as the controls start it.
  const app::CancellationToken token = co_await app::current_token();
  (void)co_await app::on_worker(&nextLine, token);
  if (root) {
    std::error_code ignored;
    fs::remove(app::PreparedGroupRecord::url(*root, 1), ignored);
  }
  app::startSceneAnalysis(model);
  const app::TaskHandle again = model.simpleAutomaticPreviewTask();
  co_await again;
  co_await sayPass(model, "", job);
  say("fragments_root", root ? root->string() : std::string("(none)"));
  if (destination) {
    auto exporting = export_road::exportRoad(model, scanID, identity.toStdString(), *destination);
    co_await std::move(exporting);
  }
  say("road_end", "done");
  QCoreApplication::quit();
}

}  // namespace

int run(int argc, char** argv, void (*installParts)(app::AppModel&)) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  app::MemorySettingsStore settings;
  app::AppModel model({settings, app::systemScheduler(), app::MainBundle::current()});
  installParts(model);
  setUp(model, argv[3]);
  std::optional<std::string> destination;
  if (argc > 4) destination = argv[4];
  (void)app::start(&model, app::systemScheduler(), road(model, QString::fromUtf8(argv[2]), destination));
  return application.exec();
}

}  // namespace prepared_road
