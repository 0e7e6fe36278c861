// The application's side of the disk road, for the test that runs it against the real helper
// and the real engine: installed as a test bundle's application, it reads the helper's state,
// discovers the disks, has the selected one protected and preflights it, then keeps a connect
// window open until the helper has answered it, through the model's own operations, and prints
// what the model then holds, one "key value" line each. While the window is open it takes
// commands from its standard input, one a line, from the test that attaches a disk meanwhile:
//   wait_volume NAME   waits (at most 20 s) until the model lists NAME as a read-only window
//                      volume, then prints them ("window_volumes")
//   free NAME          frees that volume, then prints the list ("window_volumes_after_free")
//   close              (or the input's end) closes the window and ends the road
// Run with the argument "scan" it walks the scan road instead: a scan of the selected disk
// started and followed to its end, then a new model (as after a restart) that lists it with its
// groups, extracts group 1 and follows it until the evidence is ready. Run with "resume" it
// starts a scan, waits until the helper reports the engine reading the disk, cancels it, waits
// for "cancelled", resumes it and follows it to its end. Run with "frames" it scans the disk,
// then takes the shortest group's exact frames through the one road to them: whole, as 9
// samples, the same samples again, and the longest group's frames as a range, cancelled as soon
// as the helper has accepted it. Run with "guided IDENTITY [DEST]" it walks the wizard's road on
// the disk IDENTITY (named, since another disk may be listed beside it): "search this disk"
// followed until the search's finish starts scene preparation, then the scan, the catalog with
// its files and the carve with its files, one line each; given DEST, it then restores every
// extractable named file and every nameless file only the carve found below DEST and prints
// what each restore gave. Run with "eject IDENTITY TOOLS" it chooses the disk IDENTITY, waits
// for its protection and ejects it safely, the disk tool being the udisksctl found in TOOLS; it
// prints every status the eject showed and how it ended.
#include <QCoreApplication>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/work/disks/source_ejection.h"
#include "app/work/disks/source_protection_model.h"
#include "app/work/extraction/chunk_extraction.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_extractions.h"
#include "app/work/jobs/physical_scans.h"
#include "app/work/jobs/tests/disk_work_roads.h"
#include "app/work/jobs/tests/extraction_roads.h"
#include "app/work/jobs/tests/prepared_road.h"
#include "app/model/app_model.h"
#include "app/work/search/disk_search.h"
#include "app/work/restore/file_restore.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/search/search_parts.h"
#include "app/work/search/search_passes.h"
#include "app/clients/disks/disk_control.h"
#include "app/work/wizard/wizard.h"
#include "app/work/jobs/tests/recording_road.h"
#include "platform/helper_registration.h"

namespace {

// Each line at once: the test reads them while the road runs.
void say(const char* key, const std::string& value) {
  std::printf("%s %s\n", key, value.c_str());
  std::fflush(stdout);
}
void say(const char* key, const std::optional<QString>& value) {
  say(key, value ? value->toStdString() : std::string("(none)"));
}

std::string joined(const std::set<QString>& texts) {
  std::string all;
  for (const QString& text : texts) all += (all.empty() ? "" : ",") + text.toStdString();
  return all.empty() ? std::string("(none)") : all;
}

std::string joined(const QStringList& texts) {
  return texts.isEmpty() ? std::string("(none)") : texts.join(',').toStdString();
}

// The next line of the standard input; empty at its end.
std::string nextCommand() {
  std::string line;
  if (!std::getline(std::cin, line)) return {};
  return line;
}

// Set once the helper has answered the window's first request.
bool windowAnswered = false;

// Waits in short steps until `done` holds, at most `limit`.
template <typename Done>
app::Task<void> waitUntil(Done done, std::chrono::milliseconds limit) {
  for (auto waited = std::chrono::milliseconds(0); !done() && waited < limit; waited += std::chrono::milliseconds(50)) {
    auto step = app::sleep_for(std::chrono::milliseconds(50));
    const bool slept = co_await std::move(step);
    if (!slept) break;
  }
}

// The standard connect-window request, the first and the closing one noted.
app::Task<std::optional<app::ConnectWindowAnswer>> notedWindowRequest(app::AppModel& model, int64_t seconds) {
  if (seconds == 0) say("open_before_close", std::string(model.connectWindowOpen() ? "yes" : "no"));
  const app::ConnectWindowRequest standard = app::standardConnectWindowRequest();
  auto asked = standard(model, seconds);
  auto answer = co_await std::move(asked);
  if (seconds == 0) say("window_closed", std::string(answer ? "answered" : "(none)"));
  if (seconds > 0 && !windowAnswered) {
    say("window_opened", std::string(answer ? "answered" : "(none)"));
    windowAnswered = true;
  }
  co_return answer;
}

// The test's commands while the window is open, until "close" or the input's end.
app::Task<void> windowCommands(app::AppModel& model) {
  const app::CancellationToken token = co_await app::current_token();
  for (;;) {
    const std::string command = co_await app::on_worker(&nextCommand, token);
    const auto space = command.find(' ');
    const std::string verb = command.substr(0, space);
    const QString volume = QString::fromStdString(space == std::string::npos ? "" : command.substr(space + 1));
    if (verb == "wait_volume") {
      auto listed = waitUntil([&model, volume] { return model.readOnlyWindowVolumes().contains(volume); },
                              std::chrono::seconds(20));
      co_await std::move(listed);
      say("window_volumes", joined(model.readOnlyWindowVolumes()));
    } else if (verb == "free") {
      // Made outside the co_await: its default options are a temporary g++ 12 would free twice.
      auto freeing = app::freeReadOnlyVolume(model, volume);
      co_await std::move(freeing);
      say("window_volumes_after_free", joined(model.readOnlyWindowVolumes()));
    } else {
      co_return;
    }
  }
}

// A connect window kept open until the helper has answered it and the test's commands are done;
// then it is no longer wanted, and the loop closes it.
app::Task<void> connectWindow(app::AppModel& model) {
  model.setConnectWindowRequest(notedWindowRequest);
  // Renewed every half second, so the window volumes the model lists follow the helper's soon.
  model.setConnectWindowPollInterval(std::chrono::milliseconds(250));
  model.setConnectWindowRenewal(std::chrono::milliseconds(500));
  app::Scheduler& scheduler = co_await app::current_scheduler();
  const app::TaskHandle loop = app::start(&model, scheduler, app::keepConnectWindowOpen(model));
  auto answered = waitUntil([] { return windowAnswered; }, std::chrono::seconds(30));
  co_await std::move(answered);
  if (windowAnswered) {
    auto commands = windowCommands(model);
    co_await std::move(commands);
  }
  loop.cancel();
  co_await loop;
  say("window_open_after", std::string(model.connectWindowOpen() ? "yes" : "no"));
}

app::Task<void> road(app::AppModel& model) {
  co_await app::refreshPrivilegedHelperState(model);
  say("ready", std::string(app::helperReadyForDiskWork(model.privilegedHelperState()) ? "yes" : "no"));
  say("issue", model.privilegedHelperIssue());
  co_await app::refreshPhysicalDevices(model);
  say("devices", std::to_string(model.physicalDevices().size()));
  say("selected", model.selectedPhysicalDeviceIdentity());
  say("discovery_notice", model.notice());
  say("detail", model.physicalDeviceDiscoveryDetail().toStdString());
  co_await app::preflightSelectedPhysicalDevice(model);
  say("preflight", model.physicalDevicePreflight() ? model.physicalDevicePreflight()->status : "(none)");
  say("preflight_notice", model.notice());
  say("error", model.globalError());
  // Selecting the disk started its protection without waiting for it.
  auto protection = waitUntil([&model] { return !model.protectedSourceIdentities().empty(); }, std::chrono::seconds(10));
  co_await std::move(protection);
  say("protected", joined(model.protectedSourceIdentities()));
  say("protection_message", model.sourceProtectionMessage());
  co_await connectWindow(model);
  QCoreApplication::quit();
}

// The parts every model of the driver gets: the helper as the namespace runs it.
void installParts(app::AppModel& model) {
  // The helper runs in the test's namespace without systemd: its registration reads enabled.
  auto registration = std::make_shared<platform::RecordedHelperRegistration>(
      std::deque<platform::HelperRegistrationState>{platform::HelperRegistrationState::enabled});
  app::JobWorkflowParts parts = app::JobWorkflowParts::system();
  parts.registration = std::make_shared<const app::PrivilegedHelperService>(
      app::PrivilegedHelperService({registration, QJsonObject{}, {}, {}, {}}));
  // A test program is no protected bundle: it never registers a helper.
  model.setInstallLocation({app::InstallLocation::Place::development, false});
  app::installJobWorkflowParts(model, std::move(parts));
  auto nothing = [](app::AppModel&) -> app::Task<void> { co_return; };
  model.operations().simpleResetDiskSession = nothing;
  model.operations().simpleLoadSession = nothing;
  model.operations().protectSource = [](app::AppModel& model, app::PhysicalDeviceDescriptor device) {
    return app::protectSource(model, std::move(device));
  };
}

const helper_protocol::HelperPhysicalScanStatusResponse* scanOf(const app::AppModel& model, const QString& job) {
  for (const auto& scan : model.physicalScanJobs())
    if (QString::fromStdString(scan.jobId) == job) return &scan;
  return nullptr;
}

bool scanEnded(const app::AppModel& model, const QString& job) {
  const auto* scan = scanOf(model, job);
  return scan && (scan->state == "completed" || scan->state == "cancelled" || scan->state == "failed");
}

std::string scanState(const app::AppModel& model, const QString& job) {
  const auto* scan = scanOf(model, job);
  if (!scan) return "(none)";
  return scan->state + (scan->errorCode ? " " + *scan->errorCode : std::string());
}

std::string groupCount(const app::AppModel& model, const QString& job) {
  const auto* scan = scanOf(model, job);
  return scan && scan->groups ? std::to_string(scan->groups->size()) : std::string("(none)");
}

// The helper's state and the disks read, then a scan of the selected disk started: its job.
app::Task<QString> startScan(app::AppModel& model) {
  co_await app::refreshPrivilegedHelperState(model);
  say("ready", std::string(app::helperReadyForDiskWork(model.privilegedHelperState()) ? "yes" : "no"));
  co_await app::refreshPhysicalDevices(model);
  say("selected", model.selectedPhysicalDeviceIdentity());
  co_await app::startSelectedPhysicalScan(model, std::nullopt);
  say("scan_notice", model.notice());
  say("scan_error", model.globalError());
  const QString job = model.selectedPhysicalScanJobId().value_or(QString());
  say("job", job.toStdString());
  co_return job;
}

// The scan road; `again` is the model made as after a restart.
app::Task<void> scanRoad(app::AppModel& model, app::AppModel& again) {
  const QString job = co_await startScan(model);
  auto scanned = waitUntil([&model, job] { return scanEnded(model, job); }, std::chrono::seconds(240));
  co_await std::move(scanned);
  say("scan_state", scanState(model, job));
  say("scan_groups", groupCount(model, job));

  // As after a restart: a new model learns the scan, with its groups, from the helper's list.
  co_await app::refreshPrivilegedHelperState(again);
  say("listed_state", scanState(again, job));
  say("listed_groups", groupCount(again, job));
  app::selectPhysicalRecoveryGroup(again, job, 1);
  say("group_notice", again.notice());
  co_await app::startSelectedPhysicalExtraction(again, job);
  say("extraction_notice", again.notice());
  say("extraction_error", again.globalError());
  auto extracted = waitUntil(
      [&again] {
        return !again.physicalExtractions().empty() && app::physicalExtractionEnded(again.physicalExtractions().front());
      },
      std::chrono::seconds(240));
  co_await std::move(extracted);
  const auto& extractions = again.physicalExtractions();
  say("extraction_state", extractions.empty() ? std::string("(none)") : extractions.front().state);
  say("artifact_ready", std::string(!extractions.empty() && extractions.front().artifactReady ? "yes" : "no"));
  say("extracted_notice", again.notice());

  QCoreApplication::quit();
}

std::string yesNo(bool value) { return value ? "yes" : "no"; }

// The engine's phase while it reads the whole disk.
constexpr const char* singlePass = "single_pass_hash_markers_and_signatures";

// The cancel and resume road.
app::Task<void> resumeRoad(app::AppModel& model) {
  const QString job = co_await startScan(model);

  // Cancelled once the helper reports the engine's pass over the disk under way: stopped there,
  // the engine saves its checkpoint at the end of the chunk it reads (besides one every 256 MiB).
  auto saved = waitUntil(
      [&model, job] {
        const auto* scan = scanOf(model, job);
        return !scan || scanEnded(model, job) ||
               (scan->state == "running" && (scan->phase == singlePass || scan->checkpointRetained));
      },
      std::chrono::seconds(240));
  co_await std::move(saved);
  const auto* before = scanOf(model, job);
  say("before_cancel", scanState(model, job));
  say("before_cancel_phase", before ? before->phase : std::string("(none)"));
  say("before_cancel_bytes", before ? std::to_string(before->phaseCompletedBytes) : std::string("(none)"));
  co_await app::cancelPhysicalScan(model, job);
  say("cancel_error", model.globalError());
  auto cancelled = waitUntil([&model, job] { return scanEnded(model, job); }, std::chrono::seconds(60));
  co_await std::move(cancelled);
  const auto* stopped = scanOf(model, job);
  say("cancelled_state", scanState(model, job));
  say("cancelled_resumable", yesNo(stopped && stopped->resumable));
  say("cancelled_checkpoint", yesNo(stopped && stopped->checkpointRetained));

  co_await app::resumePhysicalScan(model, job);
  say("resume_notice", model.notice());
  say("resume_error", model.globalError());
  auto resumed = waitUntil([&model, job] { return scanEnded(model, job); }, std::chrono::seconds(240));
  co_await std::move(resumed);
  const auto* done = scanOf(model, job);
  say("resumed_state", scanState(model, job));
  say("resumed_groups", groupCount(model, job));
  say("resumed_source_sha256", done && done->sourceSha256 ? *done->sourceSha256 : std::string("(none)"));
  say("final_error", model.globalError());
  QCoreApplication::quit();
}

// One call of the road to a group's frames, and what it showed.
struct FramesCall {
  std::optional<app::GroupExtractionResult> result;
  std::vector<app::HelperReadingStep> steps;  // as the call measured them
  app::TaskHandle handle;
  bool cancelOnceAsked = false;
};

app::Task<void> framesCall(app::AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse job,
                           helper_protocol::HelperPhysicalScanGroupSummary group, app::PhysicalDeviceDescriptor device,
                           std::optional<int64_t> samples, std::optional<std::vector<int64_t>> range,
                           std::shared_ptr<FramesCall> call) {
  // Cancelled the moment the helper's reply to the start request is in: the helper has the
  // extraction, and the road has to stop it.
  app::ExtractionMeasure measured = [call](app::HelperReadingStep step, double) {
    call->steps.push_back(step);
    if (call->cancelOnceAsked && step == app::HelperReadingStep::asking) call->handle.cancel();
  };
  auto ensure = app::simpleEnsureExtraction(model, std::move(job), std::move(group), std::move(device), samples, false,
                                            std::move(range), std::move(measured));
  call->result = co_await std::move(ensure);
}

// Runs one call to its end and says what it gave under `key`. Every argument is taken by value:
// a coroutine's reference would outlive the caller's temporaries.
app::Task<void> notedFramesCall(app::AppModel& model, std::string key, helper_protocol::HelperPhysicalScanStatusResponse job,
                                helper_protocol::HelperPhysicalScanGroupSummary group,
                                app::PhysicalDeviceDescriptor device, std::optional<int64_t> samples,
                                std::optional<std::vector<int64_t>> range, bool cancelOnceAsked) {
  auto call = std::make_shared<FramesCall>();
  call->cancelOnceAsked = cancelOnceAsked;
  app::Scheduler& scheduler = co_await app::current_scheduler();
  call->handle = app::start(&model, scheduler, framesCall(model, job, group, device, samples, std::move(range), call));
  co_await call->handle;
  std::string steps;
  for (const app::HelperReadingStep step : call->steps) steps += (steps.empty() ? "" : ",") + std::string(rawValue(step));
  say((key + "_steps").c_str(), steps.empty() ? std::string("(none)") : steps);
  if (!call->result) {
    say((key + "_result").c_str(), std::string("(none)"));
  } else if (!call->result->ok()) {
    say((key + "_result").c_str(), call->result->error().cancelled() ? std::string("cancelled")
                                                                     : call->result->error().description().toStdString());
  } else {
    const auto& status = call->result->value();
    say((key + "_result").c_str(), status.state);
    say((key + "_extraction").c_str(), status.extractionId);
    say((key + "_frames").c_str(),
        status.artifactDirectory ? app::extractionFramesFile(*status.artifactDirectory, group.groupId).string()
                                 : std::string("(none)"));
    say((key + "_sha256").c_str(), status.outputSha256.value_or("(none)"));
  }
}

// The frames road: the scan, then the calls; the test reads each frames file while the driver
// waits on its input.
app::Task<void> framesRoad(app::AppModel& model) {
  const QString job = co_await startScan(model);
  auto scanned = waitUntil([&model, job] { return scanEnded(model, job); }, std::chrono::seconds(240));
  co_await std::move(scanned);
  say("scan_state", scanState(model, job));
  const auto* scan = scanOf(model, job);
  const auto& devices = model.physicalDevices();
  if (scan == nullptr || !scan->groups || scan->groups->empty() || devices.empty()) {
    QCoreApplication::quit();
    co_return;
  }
  const helper_protocol::HelperPhysicalScanStatusResponse scanJob = *scan;
  const auto fewer = [](const auto& a, const auto& b) { return a.frameCount < b.frameCount; };
  // The shortest group whole and as samples; the longest one for the stop.
  const helper_protocol::HelperPhysicalScanGroupSummary group =
      *std::min_element(scan->groups->begin(), scan->groups->end(), fewer);
  const app::PhysicalDeviceDescriptor device = devices.front();
  say("group", std::to_string(group.groupId) + " " + std::to_string(group.frameCount));
  // The test reads each frames file before the next call.
  const app::CancellationToken token = co_await app::current_token();
  auto noted = notedFramesCall(model, "whole", scanJob, group, device, std::nullopt, std::nullopt, false);
  co_await std::move(noted);
  (void)co_await app::on_worker(&nextCommand, token);
  auto samples = notedFramesCall(model, "samples", scanJob, group, device, int64_t{9}, std::nullopt, false);
  co_await std::move(samples);
  (void)co_await app::on_worker(&nextCommand, token);
  auto again = notedFramesCall(model, "again", scanJob, group, device, int64_t{9}, std::nullopt, false);
  co_await std::move(again);
  co_await app::refreshPhysicalExtractions(model, job);
  say("listed_before_cancel", std::to_string(model.physicalExtractions().size()));
  // The longest group's frames, as many as a range holds: the helper is still reading them
  // when the stop reaches it.
  // From the copy: the model's list of scans may have been replaced meanwhile.
  const auto longest = std::max_element(scanJob.groups->begin(), scanJob.groups->end(), fewer);
  say("longest", std::to_string(longest->groupId) + " " + std::to_string(longest->frameCount));
  const std::vector<int64_t> range{0, std::min<int64_t>(longest->frameCount, 100'000)};
  auto cancelled = notedFramesCall(model, "cancelled", scanJob, *longest, device, std::nullopt, range, true);
  co_await std::move(cancelled);
  co_await app::refreshPhysicalExtractions(model, job);
  // The extraction of the range, as the helper holds it now.
  std::string state = "(none)";
  for (const auto& extraction : model.physicalExtractions())
    if (extraction.groupId == longest->groupId && extraction.frameRange == std::optional<std::vector<int64_t>>(range))
      state = extraction.state + (extraction.errorCode ? " " + *extraction.errorCode : std::string());
  say("cancelled_helper_state", state);
  QCoreApplication::quit();
}

// One restore's summary under `key`.
void sayRestore(const std::string& key, const app::SimpleFileRestoreSummary& summary) {
  say((key + "_requested").c_str(), std::to_string(summary.requested));
  say((key + "_extracted").c_str(), std::to_string(summary.extracted));
  say((key + "_copied").c_str(), std::to_string(summary.copied));
  say((key + "_destination").c_str(), summary.destination);
  say((key + "_failures").c_str(), summary.failures.isEmpty() ? std::string("(none)")
                                                               : summary.failures.join(" | ").toStdString());
}

// Set once the search's finish has started scene preparation.
bool scenePreparationStarted = false;

// A pass's state, with the problem the model tells of it.
std::string passState(const std::optional<std::string>& state, const std::optional<QString>& issue) {
  return state.value_or("(none)") + (issue ? " " + issue->toStdString() : std::string());
}

// The guided road's search: "search this disk" on the disk `identity`, followed until the
// search's finish starts scene preparation; then what the search holds: the scan, the catalog
// and its files, the carve and its files. Whether scene preparation started.
app::Task<bool> guidedSearch(app::AppModel& model, QString identity) {
  co_await app::refreshPrivilegedHelperState(model);
  say("ready", std::string(app::helperReadyForDiskWork(model.privilegedHelperState()) ? "yes" : "no"));
  co_await app::refreshPhysicalDevices(model);
  for (const app::PhysicalDeviceDescriptor& device : model.physicalDevices())
    if (QString::fromStdString(device.identitySha256) == identity) app::selectPhysicalDevice(model, device);
  say("selected", model.selectedPhysicalDeviceIdentity());
  // Selecting the disk started its protection without waiting for it; the road goes on, and
  // may end, only once it is in place.
  auto protection = waitUntil([&model] { return !model.protectedSourceIdentities().empty(); }, std::chrono::seconds(60));
  co_await std::move(protection);
  say("protected", joined(model.protectedSourceIdentities()));
  app::installSimpleSearchOperations(model);
  app::SimpleSearchParts parts;
  parts.prepareSceneFragments = [](app::AppModel&, QString scanId) -> app::Task<void> {
    say("scene_preparation", scanId.toStdString());
    scenePreparationStarted = true;
    co_return;
  };
  app::installSimpleSearchParts(model, std::move(parts));
  auto searching = app::simpleSearchDrive(model);
  co_await std::move(searching);
  say("search_error", model.globalError());
  const app::ScanStatus* started = app::simpleScanJob(model);
  const std::string job = started ? started->jobId : std::string("(none)");
  say("job", job);
  auto finished = waitUntil(
      [&model] {
        const app::ScanStatus* scan = app::simpleScanJob(model);
        return scenePreparationStarted || !scan || scan->state == "failed" || scan->state == "cancelled";
      },
      std::chrono::seconds(240));
  co_await std::move(finished);
  // The finish's own end: nothing of the search runs on while the road reads what it holds.
  const app::TaskHandle finish = model.simpleAutomaticPreviewTask();
  co_await finish;
  const app::ScanStatus* scan = app::simpleScanJob(model);
  say("scan", scan ? scan->jobId + " " + scan->state : std::string("(none)"));
  const auto& catalog = model.simpleCatalog();
  say("catalog_state", passState(catalog ? std::optional(catalog->state) : std::nullopt, model.simpleCatalogIssue()));
  say("catalog_id", catalog ? catalog->catalogId : std::string("(none)"));
  say("catalog_path", catalog ? catalog->catalogPath.value_or("(none)") : std::string("(none)"));
  const auto& carve = model.simpleCarve();
  say("carve_state", passState(carve ? std::optional(carve->state) : std::nullopt, model.simpleCarveIssue()));
  say("carve_path", carve ? carve->reportPath.value_or("(none)") : std::string("(none)"));
  say("carve_known", carve && carve->directoryEntryKnown ? std::to_string(*carve->directoryEntryKnown)
                                                          : std::string("(none)"));
  for (const app::CatalogFileEntry& entry : model.simpleCatalogFiles()) {
    const auto& extents = *entry.extents;
    say("catalog_file", std::to_string(entry.fileId) + " " + std::to_string(entry.validDataLengthBytes) + " " +
                            (extents.empty() ? std::string("-") : std::to_string(extents.front().startOffset)) + " " +
                            std::string(entry.directoryPath.view()) + "|" + entry.fileName);
    if (entry.extractable) say("staged_file", std::to_string(entry.fileId) + " " + entry.stagedRelativePath());
  }
  for (const app::CarvedFileEntry& entry : model.simpleCarveFiles())
    say("carved_file", std::to_string(entry.carveId) + " " + std::to_string(entry.startOffset) + " " +
                           std::to_string(entry.lengthBytes) + " " + (entry.directoryEntryKnown ? "known" : "nameless") +
                           " " + (entry.extractable ? entry.stagedRelativePath() : std::string("-")));
  co_return scenePreparationStarted;
}

// The guided road's last line, then the driver's end.
void endRoad() {
  say("road_end", std::string("done"));
  QCoreApplication::quit();
}

// The guided road: the search of the disk `identity`, then, given a `destination`, the restore of
// every extractable named file and every nameless file the carve alone found, below it.
app::Task<void> guidedRoad(app::AppModel& model, QString identity, std::optional<std::string> destination) {
  auto searching = guidedSearch(model, identity);
  const bool searched = co_await std::move(searching);
  if (!searched || !destination) {
    endRoad();
    co_return;
  }
  std::set<int> files, carves;
  for (const app::CatalogFileEntry& entry : model.simpleCatalogFiles())
    if (entry.extractable) files.insert(static_cast<int>(entry.fileId));
  for (const app::CarvedFileEntry& entry : model.simpleCarveFiles())
    if (entry.extractable && !entry.directoryEntryKnown) carves.insert(static_cast<int>(entry.carveId));
  model.setSimpleSelectedFileIds(files);
  model.setSimpleSelectedCarveIds(carves);
  const app::PhysicalDeviceDescriptor* device = app::simpleSelectedDevice(model);
  if (device == nullptr) {
    say("device", std::string("(none)"));
    endRoad();
    co_return;
  }
  const app::PhysicalDeviceDescriptor chosen = *device;
  say("media_name", chosen.mediaName);
  auto restoringFiles = app::simpleRestoreSelectedFiles(model, *destination, chosen, std::nullopt);
  const app::SimpleFileRestoreSummary named = co_await std::move(restoringFiles);
  sayRestore("files", named);
  auto restoringCarves = app::simpleRestoreSelectedCarves(model, *destination, chosen, std::nullopt);
  const app::SimpleFileRestoreSummary nameless = co_await std::move(restoringCarves);
  sayRestore("carves", nameless);
  say("read_failures", joined(model.simpleReadFailureCodes()));
  say("selected_after", std::to_string(model.simpleSelectedFileIds().size()) + " " +
                            std::to_string(model.simpleSelectedCarveIds().size()));
  endRoad();
}

// The disk tool's view of the card: the whole disk `name` with no volume mounted (the card's
// volume is never mounted in the test's namespace).
class BareDisk final : public platform::DiskTool {
 public:
  explicit BareDisk(std::string name) : name_(std::move(name)) {}
  common::Result<platform::DiskList> list_physical() const override {
    platform::ListedDisk disk;
    disk.device_identifier = name_;
    platform::DiskList list;
    list.whole_disks = {name_};
    list.disks = {disk};
    return list;
  }
  common::Result<platform::DiskInfo> info(std::string_view) const override {
    return common::Error("not asked", common::ErrorKind::unsupported);
  }

 private:
  std::string name_;
};

// The eject road: the disk `identity` chosen, protected through the helper, then ejected safely.
app::Task<void> ejectRoad(app::AppModel& model, QString identity, std::string tools) {
  co_await app::refreshPrivilegedHelperState(model);
  say("ready", std::string(app::helperReadyForDiskWork(model.privilegedHelperState()) ? "yes" : "no"));
  co_await app::refreshPhysicalDevices(model);
  std::optional<app::PhysicalDeviceDescriptor> chosen;
  for (const app::PhysicalDeviceDescriptor& device : model.physicalDevices())
    if (QString::fromStdString(device.identitySha256) == identity) chosen = device;
  if (!chosen) {
    say("device", std::string("(none)"));
    endRoad();
    co_return;
  }
  app::selectPhysicalDevice(model, *chosen);
  auto protection = waitUntil([&model, identity] { return model.protectedSourceIdentities().contains(identity); },
                              std::chrono::seconds(20));
  co_await std::move(protection);
  say("protected", joined(model.protectedSourceIdentities()));
  app::DiskControl::Parts disks;
  disks.tool = tools + "/udisksctl";
  disks.disks = std::make_shared<const BareDisk>(chosen->deviceIdentifier);
  disks.temporaryFolder = tools;
  app::SourceEjectionParts parts;
  parts.diskControl = std::make_shared<const app::DiskControl>(std::move(disks));
  app::installSourceEjectionParts(model, std::move(parts));
  model.subscribe({app::AppModel::Property::simpleEjectStatus}, &model,
                  [&model] { say("eject_status", model.simpleEjectStatus()); });
  auto ejecting = app::simpleEjectSource(model);
  co_await std::move(ejecting);
  say("eject_notice", model.notice());
  say("eject_error", model.globalError());
  say("ejected", joined(model.ejectedSourceIdentities()));
  say("still_ejecting", yesNo(model.simpleEjecting()));
  endRoad();
}

}  // namespace

// As the application does before it ends: the helper is told about the extractions given back
// last (the threads that tell it would be cut off half-way by the program's end).
struct SettleDiscardsAtEnd {
  ~SettleDiscardsAtEnd() { (void)app::settleDiscards(std::chrono::steady_clock::now() + std::chrono::seconds(5)); }
};

int main(int argc, char** argv) {
  const SettleDiscardsAtEnd settle;
  // Scene preparation draws its movies' pictures: the application of a windowing system.
  if (argc > 3 && std::string(argv[1]) == "prepare") return prepared_road::run(argc, argv, installParts);
  QCoreApplication application(argc, argv);
  app::MemorySettingsStore settings;
  app::AppModel model({settings, app::systemScheduler(), app::MainBundle::current()});
  installParts(model);
  if (argc > 3 && app_test::isDiskWorkRoad(argv[1])) {
    model.operations().refreshPhysicalScanJobs = [](app::AppModel& m) { return app::refreshPhysicalScanJobs(m); };
    (void)app::start(&model, app::systemScheduler(), app_test::diskWorkRoad(model, {argv + 1, argv + argc}));
    return application.exec();
  }
  // The templates and restore roads (extraction_roads.h).
  if (const auto ended = disk_road::runExtractionRoad(model, argc, argv)) return *ended;
  if (argc > 1 && std::string(argv[1]) == "scan") {
    app::MemorySettingsStore againSettings;
    app::AppModel again({againSettings, app::systemScheduler(), app::MainBundle::current()});
    installParts(again);
    for (app::AppModel* each : {&model, &again})
      each->operations().refreshPhysicalScanJobs = [](app::AppModel& m) { return app::refreshPhysicalScanJobs(m); };
    (void)app::start(&model, app::systemScheduler(), scanRoad(model, again));
    return application.exec();
  }
  if (argc > 1 && std::string(argv[1]) == "frames") {
    model.operations().refreshPhysicalScanJobs = [](app::AppModel& m) { return app::refreshPhysicalScanJobs(m); };
    // The card holds no mounted volume to unmount first.
    app::installSimpleExtractionParts(model, {});
    (void)app::start(&model, app::systemScheduler(), framesRoad(model));
    return application.exec();
  }
  if (argc > 2 && std::string(argv[1]) == "guided") {
    // The wizard sets the helper up unless it is ready, which it is only for an application
    // installed where it may be: the driver stands in the test bundle as the installed one.
    model.setInstallLocation({app::InstallLocation::Place::applicationsFolder, true});
    model.operations().refreshPhysicalScanJobs = [](app::AppModel& m) { return app::refreshPhysicalScanJobs(m); };
    // The card holds no mounted volume to unmount first.
    app::installSimpleExtractionParts(model, {});
    std::optional<std::string> destination;
    if (argc > 3) destination = argv[3];
    (void)app::start(&model, app::systemScheduler(), guidedRoad(model, QString::fromUtf8(argv[2]), destination));
    return application.exec();
  }
  if (const auto places = disk_road::recordingRoadPlaces(argc, argv)) {
    (void)app::start(&model, app::systemScheduler(), disk_road::recordingRoad(model, *places, guidedSearch));
    return application.exec();
  }
  if (argc > 3 && std::string(argv[1]) == "eject") {
    model.operations().refreshPhysicalScanJobs = [](app::AppModel& m) { return app::refreshPhysicalScanJobs(m); };
    (void)app::start(&model, app::systemScheduler(), ejectRoad(model, QString::fromUtf8(argv[2]), argv[3]));
    return application.exec();
  }
  if (argc > 1 && std::string(argv[1]) == "resume") {
    model.operations().refreshPhysicalScanJobs = [](app::AppModel& m) { return app::refreshPhysicalScanJobs(m); };
    (void)app::start(&model, app::systemScheduler(), resumeRoad(model));
    return application.exec();
  }
  // The application's start-up is not run here; the connect window waits for it.
  model.setBootstrapCompleted(true);
  model.operations().refreshPhysicalScanJobs = [](app::AppModel&) -> app::Task<void> { co_return; };
  (void)app::start(&model, app::systemScheduler(), road(model));
  return application.exec();
}
