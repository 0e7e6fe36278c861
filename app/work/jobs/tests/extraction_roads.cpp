/*
 * Drives four test runs of the application's disk work from the command line: one searches a disk
 * and copies its templates, one restores an extraction, one rebuilds a group, and one decodes a
 * window of an older checkpoint again. The first argument picks the run, which is started as a
 * coroutine before the Qt event loop is entered. A run drives the application's own functions on
 * the shared model, waits by polling that model, and prints "key value" lines as it goes. Every
 * path through a run, early ends included, closes with the same final line and then quits the
 * loop, so the outcome is read from the printed lines and not from the exit code.
 */
#include "app/work/jobs/tests/extraction_roads.h"

#include <QCoreApplication>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/fragments/stage_timings.h"
#include "app/work/extraction/chunk_extraction.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_extractions.h"
#include "app/work/jobs/physical_restore.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"
#include "app/records/previews/decode_clip.h"
#include "app/work/scene/decode_window.h"
#include "app/work/scene/group_decoding.h"
#include "app/work/scene/preparation_run.h"
#include "app/records/scene/scene_records.h"
#include "app/work/templates/template_candidates.h"
#include "app/work/templates/catalog_templates.h"
#include "app/work/search/disk_search.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/restore/recording_rebuild.h"
#include "app/work/search/search_parts.h"
#include "app/work/search/search_passes.h"
#include "app/work/wizard/wizard.h"
#include "common/sha256.h"
#include "support/helper_report.h"

namespace disk_road {
namespace {

namespace fs = std::filesystem;

// Each line at once: the test reads them while the road runs.
void say(const std::string& key, const std::string& value) {
  std::printf("%s %s\n", key.c_str(), value.c_str());
  // Standard output is buffered in blocks when it goes to a pipe, so without this flush a line
  // would reach its reader late.
  std::fflush(stdout);
}
// Takes the model's optional texts, such as its error and notice; an unset one prints as "(none)",
// so the key is there either way. Plain strings are wrapped in std::string by the callers, which
// picks the other overload exactly.
void say(const std::string& key, const std::optional<QString>& value) {
  say(key, value ? value->toStdString() : std::string("(none)"));
}

// Quitting makes the exec() in runExtractionRoad return 0, also after a run that stopped early. It
// does not end the calling coroutine, so callers with work below it follow it with co_return.
void endRoad() {
  say("road_end", std::string("done"));
  QCoreApplication::quit();
}

// Waits in short steps until `done` holds, at most `limit`.
template <typename Done>
app::Task<void> waitUntil(Done done, std::chrono::milliseconds limit) {
  // The condition is tested before each sleep, so one that already holds costs no time. The limit
  // counts sleep steps and not the clock: 60 seconds are 1200 steps of 50 ms, and the real wait is
  // somewhat longer. Nothing tells the caller whether the condition held or time ran out, so
  // callers look at the model again afterwards.
  for (auto waited = std::chrono::milliseconds(0); !done() && waited < limit; waited += std::chrono::milliseconds(50)) {
    auto step = app::sleep_for(std::chrono::milliseconds(50));
    const bool slept = co_await std::move(step);
    // A sleep that reports false ends the wait at once, which looks to the caller just like a
    // reached limit.
    if (!slept) break;
  }
}

// Set once the search's finish has handed the scan on.
bool searchFinished = false;

// "Search this disk" on the disk `identity` until the search's finish: whether it got there.
app::Task<bool> searchDisk(app::AppModel& model, QString identity) {
  co_await app::refreshPrivilegedHelperState(model);
  co_await app::refreshPhysicalDevices(model);
  // An identity that matches no listed device leaves the selection as it was; the "selected" line
  // below shows which disk the run really goes on with.
  for (const app::PhysicalDeviceDescriptor& device : model.physicalDevices())
    if (QString::fromStdString(device.identitySha256) == identity) app::selectPhysicalDevice(model, device);
  say("selected", model.selectedPhysicalDeviceIdentity());
  // The search starts only once the model lists a protected source, or after 60 seconds without
  // one; the run then goes on all the same.
  auto protection = waitUntil([&model] { return !model.protectedSourceIdentities().empty(); }, std::chrono::seconds(60));
  co_await std::move(protection);
  app::installSimpleSearchOperations(model);
  app::SimpleSearchParts parts;
  // Stands in for scene preparation: being called is the sign that the search has handed its scan
  // on, so this part only raises the flag and prepares nothing.
  parts.prepareSceneFragments = [](app::AppModel&, QString) -> app::Task<void> {
    searchFinished = true;
    co_return;
  };
  // The parts must be in place before the search is driven below, or the hand-over would not reach
  // the flag.
  app::installSimpleSearchParts(model, std::move(parts));
  auto searching = app::simpleSearchDrive(model);
  co_await std::move(searching);
  say("search_error", model.globalError());
  auto finished = waitUntil(
      [&model] {
        // A missing, failed or cancelled scan can no longer lead to the hand-over, so it ends the
        // wait too instead of using up the 240 seconds. The flag alone tells these ends apart from
        // success.
        const app::ScanStatus* scan = app::simpleScanJob(model);
        return searchFinished || !scan || scan->state == "failed" || scan->state == "cancelled";
      },
      std::chrono::seconds(240));
  co_await std::move(finished);
  // The finish task is awaited before the catalog is read, because the flag is raised from inside
  // the finish and the catalog may not be settled at that moment.
  const app::TaskHandle finish = model.simpleAutomaticPreviewTask();
  co_await finish;
  const auto& catalog = model.simpleCatalog();
  say("catalog_state", catalog ? catalog->state : std::string("(none)"));
  // The answer is whether the hand-over took place; the catalog's state is only printed and does
  // not change it.
  co_return searchFinished;
}

// The templates road: the disk searched, then its templates copied out through the helper.
app::Task<void> templatesRoad(app::AppModel& model, QString identity) {
  auto searching = searchDisk(model, identity);
  const bool searched = co_await std::move(searching);
  if (searched) {
    // The ids are printed before the copying starts, so the wanted templates can be compared with
    // the files that arrive.
    for (const int64_t id : app::simpleCatalogTemplateIds(model.simpleCatalogFiles()))
      say("template_id", std::to_string(id));
    auto copying = app::simpleCatalogTemplates(model);
    const std::vector<fs::path> templates = co_await std::move(copying);
    for (const fs::path& file : templates) say("template", file.string());
    say("templates", std::to_string(templates.size()));
  }
  // Reached with or without a finished search; after a failed one no template lines come before
  // the end line.
  endRoad();
}

// Returns a pointer into the model's own job list, or null when the job is not there. The list may
// change while a coroutine is suspended, so callers look the job up after their wait and copy the
// status if they need it beyond the next co_await.
const helper_protocol::HelperPhysicalScanStatusResponse* scanOf(const app::AppModel& model, const QString& job) {
  for (const auto& scan : model.physicalScanJobs())
    if (QString::fromStdString(scan.jobId) == job) return &scan;
  return nullptr;
}

// A job that is not listed counts as not ended. With an empty job id, as after a scan that could
// not be started, the wait therefore runs to its limit and the scan state then prints as "(none)".
bool scanEnded(const app::AppModel& model, const QString& job) {
  const auto* scan = scanOf(model, job);
  return scan && (scan->state == "completed" || scan->state == "cancelled" || scan->state == "failed");
}

// The restore road: the disk scanned, group 1 extracted and restored into `workspace` on the
// healthy recording `reference`, `twice` when the same restore is to run once more.
app::Task<void> restoreRoad(app::AppModel& model, std::string workspace, std::string reference, bool twice) {
  co_await app::refreshPrivilegedHelperState(model);
  co_await app::refreshPhysicalDevices(model);
  // This run is given no identity and selects nothing itself: it works on whatever device the
  // model has selected after the refresh.
  say("selected", model.selectedPhysicalDeviceIdentity());
  co_await app::startSelectedPhysicalScan(model, std::nullopt);
  say("scan_error", model.globalError());
  const QString job = model.selectedPhysicalScanJobId().value_or(QString());
  auto scanned = waitUntil([&model, job] { return scanEnded(model, job); }, std::chrono::seconds(240));
  co_await std::move(scanned);
  const auto* scan = scanOf(model, job);
  say("scan_state", scan ? scan->state : std::string("(none)"));
  say("scan_error_code", scan ? scan->errorCode.value_or("(none)") : std::string("(none)"));
  say("scan_phase", scan ? scan->phase : std::string("(none)"));
  say("scan_groups", scan && scan->groups ? std::to_string(scan->groups->size()) : std::string("(none)"));
  // Group 1 is chosen whatever the scan's state was; if the scan gave no such group, the lines
  // about the extraction below have to show it.
  app::selectPhysicalRecoveryGroup(model, job, 1);
  co_await app::startSelectedPhysicalExtraction(model, job);
  say("extraction_error", model.globalError());
  auto extracted = waitUntil(
      [&model] {
        // An empty list is not an end, since the extraction may not be listed yet. Only the first
        // entry is watched, which is also the one restored below.
        return !model.physicalExtractions().empty() && app::physicalExtractionEnded(model.physicalExtractions().front());
      },
      std::chrono::seconds(240));
  co_await std::move(extracted);
  if (model.physicalExtractions().empty()) {
    endRoad();
    co_return;
  }
  // Copied, not referenced: the restores below suspend this coroutine, and the model's list may
  // change meanwhile.
  const helper_protocol::HelperPhysicalExtractionStatusResponse extraction = model.physicalExtractions().front();
  say("extraction_state", extraction.state);
  say("extraction_id", extraction.extractionId);
  say("artifact_directory", extraction.artifactDirectory.value_or("(none)"));

  // What the helper handed over, as the restore found it.
  std::error_code unlisted;
  // With the error code given, a folder that is missing or cannot be read yields no entries
  // instead of throwing. The listing has to come before the restore, which may change what lies
  // there.
  for (const auto& entry : fs::directory_iterator(extraction.artifactDirectory.value_or(""), unlisted))
    say("handed_over_before", entry.path().filename().string());

  // The restore is not handed these two paths as arguments, so they must be on the model before it
  // is called.
  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace)));
  model.setReferenceURL(QUrl::fromLocalFile(QString::fromStdString(reference)));
  auto restoring = app::restorePhysicalExtraction(model, extraction);
  co_await std::move(restoring);
  say("restore_notice", model.notice());
  say("restore_error", model.globalError());
  const QString key = QString::fromStdString(extraction.extractionId);
  // Printed before the second restore, because both runs file their report under the same
  // extraction id. Comparing this line with "preview_directory" below shows whether the second run
  // used another folder.
  if (const auto preview = model.physicalPreviewReports().find(key); preview != model.physicalPreviewReports().end())
    say("first_preview_directory", preview->second.outputDirectory);
  // Once more: the recovery folder is reused, every run naming its outputs anew.
  if (twice) {
    auto again = app::restorePhysicalExtraction(model, extraction);
    co_await std::move(again);
    say("again_notice", model.notice());
    say("again_error", model.globalError());
  }
  // The reports are looked up by extraction id after the last restore. A stage that left no report
  // prints none of its lines, so a missing key means the stage did not get that far.
  if (const auto synthesis = model.physicalSynthesisReports().find(key); synthesis != model.physicalSynthesisReports().end()) {
    say("synthesis_output", synthesis->second.synthesis.output);
    say("synthesis_report", synthesis->second.reportPath);
    say("synthesis_frames", std::to_string(synthesis->second.synthesis.videoFrames));
  }
  if (const auto sdk = model.physicalSdkValidationReports().find(key); sdk != model.physicalSdkValidationReports().end()) {
    say("sdk_report", sdk->second.reportPath);
    say("sdk_passed", std::string(sdk->second.passed ? "yes" : "no"));
  }
  if (const auto preview = model.physicalPreviewReports().find(key); preview != model.physicalPreviewReports().end()) {
    say("preview_directory", preview->second.outputDirectory);
    say("preview_frames", std::to_string(preview->second.frames.size()));
    for (const auto& frame : preview->second.frames) say("preview_picture", frame.path);
  }
  endRoad();
}

// What the validator's double answers for the rebuilt clip of `group` in the work folder
// `work`: frame 0 asked alone gets a report and a picture of the group's size; every batch the
// group's frame count and size. The double finds the scenario one folder up from the attempt's
// folder, under the clip's name.
bool scriptValidatorDouble(const fs::path& work, const helper_protocol::HelperPhysicalScanGroupSummary& group) {
  // The error code keeps the two folder calls from throwing; if the folder could not be made, the
  // scenario below cannot be written either and the function returns false.
  std::error_code failed;
  fs::create_directories(work, failed);
  fs::permissions(work, fs::perms::owner_all, failed);
  const auto width = static_cast<uint32_t>(group.width), height = static_cast<uint32_t>(group.height);
  const fs::path report = work / "frame-0.json", picture = work / "frame-0.ppm";
  // The stream is a temporary, so the report is flushed and closed at the end of this statement.
  std::ofstream(report) << test_support::HelperReport(static_cast<uint64_t>(group.frameCount))
                               .sized(width, height)
                               .rendered()
                               .text();
  // A binary PPM: a text header, then three bytes per pixel, all of the same grey. For 1920x1080
  // that is 6,220,800 bytes after the header. The product starts from size_t so that it is not
  // computed in 32 bits.
  std::string pixels = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  pixels.resize(pixels.size() + size_t{width} * height * 3, '\x60');
  std::ofstream(picture, std::ios::binary) << pixels;
  // The name must follow the rebuilt clip's name: group 3 gives "video-3.braw.scenario".
  std::ofstream scenario(work / ("video-" + std::to_string(group.groupId) + ".braw.scenario"));
  scenario << "print " << report.string() << "\ncopy " << picture.string() << "\nframe-count " << group.frameCount
           << "\nsize " << width << " " << height << "\nsdk-version 5.1\n";
  // Small writes stay in the stream's buffer, so a full disk or an unopened file is only certain
  // to show once the buffer is flushed.
  return static_cast<bool>(scenario.flush());
}

// The rebuild road: the disk `identity` scanned, its group of `frames` frames read whole through
// the helper and rebuilt around `healthy` into `destination`, as the guided restore does both.
app::Task<void> rebuildRoad(app::AppModel& model, QString identity, std::string destination, std::string healthy,
                            std::string workspace, int64_t frames) {
  co_await app::refreshPrivilegedHelperState(model);
  co_await app::refreshPhysicalDevices(model);
  std::optional<app::PhysicalDeviceDescriptor> device;
  for (const app::PhysicalDeviceDescriptor& each : model.physicalDevices())
    if (QString::fromStdString(each.identitySha256) == identity) device = each;
  // Without the wanted disk the run ends before any scan, so it never reads another disk that
  // happens to be selected.
  if (!device) {
    say("selected", std::string("(none)"));
    endRoad();
    co_return;
  }
  app::selectPhysicalDevice(model, *device);
  say("selected", model.selectedPhysicalDeviceIdentity());
  auto protection = waitUntil([&model] { return !model.protectedSourceIdentities().empty(); }, std::chrono::seconds(60));
  co_await std::move(protection);
  co_await app::startSelectedPhysicalScan(model, std::nullopt);
  say("scan_error", model.globalError());
  const QString job = model.selectedPhysicalScanJobId().value_or(QString());
  auto scanned = waitUntil([&model, job] { return scanEnded(model, job); }, std::chrono::seconds(300));
  co_await std::move(scanned);
  const auto* scan = scanOf(model, job);
  say("scan_state", scan ? scan->state : std::string("(none)"));
  std::optional<helper_protocol::HelperPhysicalScanGroupSummary> group;
  if (scan && scan->groups)
    for (const helper_protocol::HelperPhysicalScanGroupSummary& each : *scan->groups) {
      say("found_group", std::to_string(each.groupId) + " " + std::to_string(each.frameCount) + " " +
                             std::to_string(each.width) + "x" + std::to_string(each.height));
      // The first group with the wanted frame count is taken, and later ones of the same length
      // are passed over. The loop still runs on, so that every group found is printed.
      if (each.frameCount == frames && !group) group = each;
    }
  if (!group) {
    endRoad();
    co_return;
  }
  say("group", std::to_string(group->groupId) + " " + std::to_string(group->frameCount) + " " +
                   std::to_string(group->startOffset) + " " + std::to_string(group->endOffsetExclusive));

  // The guided restore's read of the whole group.
  const helper_protocol::HelperPhysicalScanStatusResponse scanJob = *scan;
  // Works on copies of the scan status and the group, because the model's job list may change
  // while the read is awaited.
  auto extracting = app::simpleEnsureExtraction(model, scanJob, *group, *device, std::nullopt, false, std::nullopt,
                                                app::ExtractionMeasure());
  app::GroupExtractionResult extracted = co_await std::move(extracting);
  // A read can succeed and still name no folder. Both are checked here because the folder is
  // dereferenced further down to find the frame pack.
  if (!extracted.ok() || !extracted.value().artifactDirectory) {
    say("extraction_error", extracted.ok() ? std::string("no hand-over folder")
                                           : extracted.error().description().toStdString());
    endRoad();
    co_return;
  }
  const helper_protocol::HelperPhysicalExtractionStatusResponse extraction = std::move(extracted).value();
  say("extraction_state", extraction.state);
  say("extraction_id", extraction.extractionId);

  // The application's template search, which judges the healthy recording the rebuild borrows.
  app::installSimpleTemplateSearch(model);
  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace)));
  // The scenario must lie in the recovery folder before the rebuild starts, since the validator's
  // double is asked during it. The folder is named after the extraction id, which is why this
  // cannot be done before the read.
  if (!scriptValidatorDouble(fs::path(workspace) / "simple-recoveries" / extraction.extractionId, *group)) {
    say("scenario_error", std::string("the validator's scenario could not be written"));
    endRoad();
    co_return;
  }
  const fs::path framePack = app::extractionFramesFile(*extraction.artifactDirectory, group->groupId);
  const auto started = std::chrono::steady_clock::now();
  // The healthy recording is passed as the only template, so the rebuild has no other recording to
  // fall back on.
  auto rebuilding = app::simpleRebuild(model, *group, extraction, framePack,
                                       {QUrl::fromLocalFile(QString::fromStdString(healthy))}, destination, *device);
  const app::SimpleRebuildResult rebuilt = co_await std::move(rebuilding);
  // Whole seconds, cut and not rounded: 12.9 seconds print as 12.
  say("rebuild_seconds",
      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count()));
  if (!rebuilt.ok()) {
    say("rebuild_error", rebuilt.error().cancelled ? std::string("cancelled") : rebuilt.error().description.toStdString());
  } else {
    // A result without an error still carries a state of its own, so the state and its details are
    // printed rather than a plain success.
    const app::SimpleRestoreResult& result = rebuilt.value();
    say("recording_state", std::string(app::SimpleRestoreResult::rawValue(result.state)));
    say("recording_detail", std::optional<QString>(result.detail));
    say("recording_technical", result.technicalDetail);
    say("recording_output", result.outputPath);
    say("recording_sha256", result.outputSha256);
  }
  endRoad();
}

// Read in binary so that the digest taken from it covers the exact bytes. The whole file is held
// in memory, and one that cannot be opened gives an empty string.
std::string fileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The legacy road (see the header): the window of a checkpoint of the first version, whose frames
// came from one whole-group pack, decoded again through the real helper, engine and validator.
app::Task<void> legacyRoad(app::AppModel& model, std::string workspace, std::string reference,
                           std::set<int64_t> failed) {
  co_await app::refreshPrivilegedHelperState(model);
  co_await app::refreshPhysicalDevices(model);
  co_await app::startSelectedPhysicalScan(model, std::nullopt);
  say("scan_error", model.globalError());
  const QString job = model.selectedPhysicalScanJobId().value_or(QString());
  auto scanned = waitUntil([&model, job] { return scanEnded(model, job); }, std::chrono::seconds(480));
  co_await std::move(scanned);
  const auto* scan = scanOf(model, job);
  say("scan_state", scan ? scan->state : std::string("(none)"));
  // The scan ran on the model's selected device, so its descriptor is found again by that
  // identity. With nothing selected no descriptor matches, and the run ends at the check below.
  std::optional<app::PhysicalDeviceDescriptor> device;
  for (const app::PhysicalDeviceDescriptor& d : model.physicalDevices())
    if (QString::fromStdString(d.identitySha256) == model.selectedPhysicalDeviceIdentity()) device = d;
  std::optional<helper_protocol::HelperPhysicalScanGroupSummary> group;
  if (scan && scan->groups)
    for (const auto& g : *scan->groups)
      if (g.groupId == 1) group = g;
  // Unlike the restore run, this one insists on a completed scan, for the checkpoint below is
  // built from the scan's and the group's figures.
  if (!scan || scan->state != "completed" || !device || !group) {
    endRoad();
    co_return;
  }
  const helper_protocol::HelperPhysicalScanStatusResponse scanJob = *scan;
  say("group_frames", std::to_string(group->frameCount));

  // What the earlier read of the whole pack recorded: the helper's digest of it.
  auto reading = app::simpleEnsureExtraction(model, scanJob, *group, *device, std::nullopt, false, std::nullopt, {});
  // This read is made first because the checkpoint needs its digest of the pack, and that has to
  // come from a real read of the same group.
  const app::GroupExtractionResult earlier = co_await std::move(reading);
  say("earlier_read_error", earlier.ok() ? std::string("(none)") : earlier.error().description().toStdString());
  if (!earlier.ok()) {
    endRoad();
    co_return;
  }
  say("earlier_extraction", earlier->extractionId);
  say("earlier_artifact", earlier->artifactDirectory.value_or("(none)"));
  say("pack_sha256", earlier->outputSha256.value_or("(none)"));

  // The checkpoint of the first version: every frame recorded, the chosen ones failed.
  app::PreparationWindowGroup frames;
  frames.folder = fs::path(workspace) / "group-1";
  fs::create_directories(frames.folder);
  // A reference into the window group, not a copy: the frames appended here are the ones the
  // window works on, and what the window records is visible through it in the lines printed at the
  // end.
  app::SceneGroupCheckpoint& checkpoint = frames.checkpoint;
  checkpoint.version = 1;
  checkpoint.scanID = scanJob.jobId;
  checkpoint.sourceHash = scanJob.sourceSha256.value_or(std::string(64, '0'));
  checkpoint.groupID = group->groupId;
  // Ties the checkpoint to the pack just read; the profile digest below ties it to the reference
  // recording in the same way.
  checkpoint.packHash = earlier->outputSha256;
  checkpoint.profileHash = common::sha256_hex(fileText(reference));
  checkpoint.expectedFrames = group->frameCount;
  checkpoint.decoderHash = "decode-v3-sdk-5.1";
  checkpoint.engineHash = "pipeline-v3";
  for (int64_t n = 0; n < group->frameCount; ++n) {
    app::SceneFrame frame;
    frame.index = n;
    // A frame carries either a failure or an image with its digest. With 120 and 121 chosen, those
    // two get the failure and all others a picture name with a made-up digest; no picture file is
    // written here for them.
    if (failed.count(n)) {
      frame.failure = std::string("decode_failed");
    } else {
      frame.image = app::sceneFrameImageName(n);
      frame.sha256 = std::string(64, 'e');
    }
    // Frames go in by rising index from 0, so position and index stay equal, which the lookup by
    // number at the end relies on. A refused frame ends the run, naming its index.
    if (!checkpoint.append(frame).ok()) {
      say("checkpoint_error", std::to_string(n));
      endRoad();
      co_return;
    }
  }

  // Planned as the preparation plans a saved checkpoint's group.
  const std::optional<app::GroupReadPlan> plan = app::planGroupReads(*group, &checkpoint);
  // No plan means there is nothing to decode for this group, so the run ends without a window.
  if (!plan) {
    endRoad();
    co_return;
  }
  say("whole_group", std::string(plan->wholeGroup ? "yes" : "no"));
  frames.wholeGroupPack = plan->wholeGroup;
  // The frames still to be done are exactly those the plan wants read; the count printed at the
  // end shows how many of them remain.
  frames.pendingFrames.insert(plan->readList.begin(), plan->readList.end());
  const std::vector<app::FrameRange> ranges = app::groupWindows(*plan, plan->readList, group->frameCount);
  for (const app::FrameRange& range : ranges)
    say("window", std::to_string(range.lower) + "-" + std::to_string(range.upper));

  // The parts as the application wires them, the run always wanted.
  app::AppModel* m = &model;
  // The callbacks below keep their own copies of the disk and scan status, and a plain pointer to
  // the model, which has to outlive them.
  const app::PhysicalDeviceDescriptor disk = *device;
  app::WindowDecodeParts parts;
  parts.stillWanted = [] { return true; };
  parts.extractChunk = [m, scanJob, disk](helper_protocol::HelperPhysicalScanGroupSummary g, app::FrameRange range,
                                          app::ExtractionMeasure measured) {
    return app::extractChunk(*m, scanJob, g, disk, range, std::move(measured));
  };
  // Asks for the whole group with the same arguments as the earlier read, so the two packs can be
  // compared by digest.
  parts.extractWholeGroup = [m, scanJob, disk](helper_protocol::HelperPhysicalScanGroupSummary g) {
    return app::simpleEnsureExtraction(*m, scanJob, g, disk, std::nullopt, false, std::nullopt, app::ExtractionMeasure());
  };
  // The id is printed before the discard, so the output shows which extractions the window gave up
  // and in what order.
  parts.discardExtraction = [m](std::optional<fs::path> artifact, std::string scanJobId, std::string extractionId) {
    say("discarded", extractionId);
    app::discardExtraction(*m, artifact, scanJobId, extractionId);
  };
  parts.synthesize = [m](const fs::path& pack, const fs::path& profile, const app::DecodeClip& output,
                         const fs::path& report, const app::CancellationToken& token) {
    return m->engine().synthesizeVideoOnly(pack, profile, output, report, token);
  };
  parts.previewPictures = [m](const app::DecodeClip& clip, const std::vector<app::FrameBatch>& batches,
                              const fs::path& scratch, const app::CancellationToken& token) {
    return m->engine().previewPictures(clip, batches, scratch, token);
  };
  parts.lanes = [] { return app::DecodeClip{}.lanes(); };
  parts.showMessage = [](QString) {};
  parts.showFramesDone = [](int64_t) {};

  // Made before decoding, since this folder is handed to the window as its place for scratch files
  // and is listed at the end.
  fs::create_directories(fs::path(workspace) / "work");
  app::StageTimings timings{"prepare_group", group->groupId, group->frameCount, "road"};
  const app::SimplePreviewTemplate profile{QUrl::fromLocalFile(QString::fromStdString(reference)),
                                           {group->width, group->height}};
  app::WindowDecodeGroup decoding{*group, frames, {}, fs::path(workspace) / "work", profile, timings};
  // The decode callback holds plain pointers to locals of this coroutine. They stay valid because
  // the window is awaited here, before the coroutine can end; starting it without awaiting would
  // leave them dangling.
  app::WindowDecodeGroup* decodingAt = &decoding;
  const app::WindowDecodeParts* partsAt = &parts;
  app::DecodeWindow decode = [decodingAt, partsAt](app::FrameRange range, bool wholeGroup) {
    return app::decodeWindow(range, wholeGroup, *decodingAt, *partsAt);
  };
  const auto started = std::chrono::steady_clock::now();
  // Only the first planned window is decoded, though all are printed above. With no window the
  // closing lines still come, showing the checkpoint unchanged.
  if (!ranges.empty()) {
    auto window = app::prepareWindow(ranges.front(), frames, decode);
    const app::ChunkStepResult done = co_await std::move(window);
    say("window_error", done.ok() ? std::string("(none)") : done.error().description().toStdString());
  }
  say("window_seconds",
      std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
  say("recorded_frames", std::to_string(checkpoint.frameCount()));
  say("pending_frames", std::to_string(frames.pendingFrames.size()));
  for (const int64_t n : failed) {
    // A number beyond the group was never recorded and is passed over: in a group of 200 frames,
    // 250 prints no line.
    if (static_cast<size_t>(n) >= checkpoint.frameCount()) continue;
    const app::SceneFrame f = checkpoint.frame(static_cast<size_t>(n));
    say("frame", std::to_string(n) + (f.image ? " image " + *f.image + " " + f.sha256.value_or("") :
                                               " failure " + f.failure.value_or("")));
  }
  std::error_code unlisted;
  // Shows what the window left in its work folder; an unreadable folder gives no lines and does
  // not throw.
  for (const auto& entry : fs::directory_iterator(fs::path(workspace) / "work", unlisted))
    say("work_entry", entry.path().filename().string());
  endRoad();
}

}  // namespace

// Returns no value when the first argument names none of the four runs, so the caller can go on
// with its own handling. A known run with missing arguments gives 2; otherwise the result is the
// event loop's exit code.
std::optional<int> runExtractionRoad(app::AppModel& model, int argc, char** argv) {
  const std::string road = argc > 1 ? argv[1] : "";
  if (road != "templates" && road != "restore" && road != "rebuild" && road != "legacy") return std::nullopt;
  // Set before a run starts, because the waits only look at the model's job list and never refresh
  // it themselves.
  model.operations().refreshPhysicalScanJobs = [](app::AppModel& m) { return app::refreshPhysicalScanJobs(m); };
  if (road == "templates" && argc > 2) {
    // The wizard sets the helper up unless it is ready, which it is only for an application
    // installed where it may be: the driver stands in the test bundle as the installed one.
    model.setInstallLocation({app::InstallLocation::Place::applicationsFolder, true});
    // The card holds no mounted volume to unmount first.
    app::installSimpleExtractionParts(model, {});
    (void)app::start(&model, app::systemScheduler(), templatesRoad(model, QString::fromUtf8(argv[2])));
  } else if (road == "rebuild" && argc > 6) {
    // Needed for the same reason as in the templates run: the driver has to count as an installed
    // application.
    model.setInstallLocation({app::InstallLocation::Place::applicationsFolder, true});
    // The card holds no mounted volume to unmount first.
    app::installSimpleExtractionParts(model, {});
    int64_t frames = 0;
    // A frame count that does not begin with a number, or is too large, makes stoll throw. It is
    // caught here, so the program answers 2 before anything has started.
    try {
      frames = std::stoll(argv[6]);
    } catch (...) {
      return 2;
    }
    (void)app::start(&model, app::systemScheduler(),
                     rebuildRoad(model, QString::fromUtf8(argv[2]), argv[3], argv[4], argv[5], frames));
  } else if (road == "restore" && argc > 3) {
    // The restore runs twice by default; only the exact word "once" as the fourth argument turns
    // the second run off.
    const bool twice = !(argc > 4 && std::string(argv[4]) == "once");
    (void)app::start(&model, app::systemScheduler(), restoreRoad(model, argv[2], argv[3], twice));
  } else if (road == "legacy" && argc > 4) {
    std::set<int64_t> failed;
    // Each further argument is one frame or an inclusive range: "7" adds 7, and "120-125" adds the
    // six frames from 120 to 125. The set drops duplicates from overlapping ranges.
    for (int i = 4; i < argc; ++i) {
      const std::string range = argv[i];
      const size_t dash = range.find('-');
      const int64_t first = std::stoll(range.substr(0, dash));
      const int64_t last = dash == std::string::npos ? first : std::stoll(range.substr(dash + 1));
      // One argument adds at most 1000 frames, so "0-5000" gives 0 to 999. A range whose end lies
      // below its start adds nothing.
      for (int64_t n = first; n <= last && n - first < 1'000; ++n) failed.insert(n);
    }
    (void)app::start(&model, app::systemScheduler(), legacyRoad(model, argv[2], argv[3], std::move(failed)));
  } else {
    return 2;
  }
  // Blocks until the run calls endRoad; the model and the argument strings belong to the caller
  // and stay alive through it.
  return QCoreApplication::exec();
}

}  // namespace disk_road
