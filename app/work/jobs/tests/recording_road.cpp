#include "app/work/jobs/tests/recording_road.h"

#include <QCoreApplication>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/localization.h"
#include "app/work/jobs/new_job_form.h"
#include "app/work/jobs/physical_extractions.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"
#include "app/work/sessions/session_reset.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/records/previews/preview_status.h"
#include "app/work/templates/template_candidates.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/templates/reference_templates.h"
#include "app/work/restore/restore_runs.h"
#include "app/work/wizard/wizard.h"
#include "app/records/wizard/wizard_records.h"

namespace disk_road {
namespace {

using Phase = app::SimplePreviewStatus::Phase;

// Each line at once: the test reads them while the road runs.
void say(const std::string& key, const std::string& value) {
  std::printf("%s %s\n", key.c_str(), value.c_str());
  std::fflush(stdout);
}
void say(const std::string& key, const std::optional<QString>& value) {
  say(key, value ? value->toStdString() : std::string("(none)"));
}

// Waits in short steps until `done` holds, at most `limit`.
template <typename Done>
app::Task<void> waitUntil(Done done, std::chrono::milliseconds limit) {
  for (auto waited = std::chrono::milliseconds(0); !done() && waited < limit; waited += std::chrono::milliseconds(100)) {
    auto step = app::sleep_for(std::chrono::milliseconds(100));
    const bool slept = co_await std::move(step);
    if (!slept) break;
  }
}

// The folder panel as the user answers it: the healthy recordings' folder when asked for it,
// the destination otherwise. Every title asked is said.
class FolderPanel final : public app::FileChooser {
 public:
  FolderPanel(std::string destination, std::string healthy)
      : destination_(std::move(destination)), healthy_(std::move(healthy)) {}
  std::optional<std::filesystem::path> chooseFile(const QString&) override { return std::nullopt; }
  std::optional<std::filesystem::path> chooseFolder(const QString& title) override {
    say("folder_panel", title.toStdString());
    return title == app::localized(app::healthyFolderPanelTitle) ? healthy_ : destination_;
  }

 private:
  std::string destination_, healthy_;
};

// The scan's extractions as the helper lists them now.
app::Task<size_t> helperExtractions(app::AppModel& model, QString job) {
  auto listing = app::refreshPhysicalExtractions(model, job);
  co_await std::move(listing);
  co_return model.physicalExtractions().size();
}

const app::SimplePreviewStatus* previewStatus(const app::AppModel& model, int groupId) {
  const auto found = model.simplePreviewStatuses().find(groupId);
  return found == model.simplePreviewStatuses().end() ? nullptr : &found->second;
}

// Queues the group's preview and follows it until nothing of it waits or runs; then says its
// status under `key`.
app::Task<void> notedPreview(app::AppModel& model, int groupId, std::string key) {
  app::simpleQueuePreview(model, groupId);
  auto ended = waitUntil(
      [&model, groupId] {
        const app::SimplePreviewStatus* status = previewStatus(model, groupId);
        return model.simplePreviewTask().empty() && !model.simplePreviewingGroupId() &&
               !app::simplePreviewQueued(model, groupId) && status && !app::SimplePreviewStatus::isActive(status->phase);
      },
      std::chrono::seconds(300));
  co_await std::move(ended);
  const app::SimplePreviewStatus* status = previewStatus(model, groupId);
  say(key + "_status", status ? std::string(app::kSimplePreviewPhases.name(status->phase)) : std::string("(none)"));
  if (!status) co_return;
  say(key + "_samples", std::to_string(status->sampleCount) + "/" + std::to_string(status->expectedSampleCount));
  say(key + "_detail", status->detail);
  say(key + "_technical", status->technicalDetail);
  say(key + "_cache_key", status->cacheKey);
  const auto pictures = model.simplePreviews().find(groupId);
  if (pictures == model.simplePreviews().end()) co_return;
  for (const QImage& picture : pictures->second)
    say(key + "_picture", std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
}

std::string joined(const QStringList& texts) {
  return texts.isEmpty() ? std::string("(none)") : texts.join(" | ").toStdString();
}

// The restore of the results page: every extractable named file, every nameless file only the
// carve found and the recording `groupId`; what it gave.
app::Task<void> restoreRecording(app::AppModel& model, int groupId) {
  std::set<int> files, carves;
  for (const app::CatalogFileEntry& entry : model.simpleCatalogFiles())
    if (entry.extractable) files.insert(static_cast<int>(entry.fileId));
  for (const app::CarvedFileEntry& entry : model.simpleCarveFiles())
    if (entry.extractable && !entry.directoryEntryKnown) carves.insert(static_cast<int>(entry.carveId));
  model.setSimpleSelectedFileIds(files);
  model.setSimpleSelectedCarveIds(carves);
  model.setSimpleSelectedGroupIds({groupId});
  say("preparation_running", std::string(model.sceneAnalysis().running() ? "yes" : "no"));
  auto restoring = app::restoreSelectedVideosSimple(model);
  co_await std::move(restoring);
  say("restore_notice", model.notice());
  say("restore_error", model.globalError());
  const auto found = model.simpleResults().find(groupId);
  if (found == model.simpleResults().end()) {
    say("recording_state", std::string("(none)"));
  } else {
    const app::SimpleRestoreResult& result = found->second;
    say("recording_state", std::string(app::SimpleRestoreResult::rawValue(result.state)));
    say("recording_detail", std::optional<QString>(result.detail));
    say("recording_technical", result.technicalDetail);
    say("recording_output", result.outputPath);
    say("recording_sha256", result.outputSha256);
  }
  if (const auto& summary = model.simpleFileRestoreSummary()) {
    say("files_copied", std::to_string(summary->copied));
    say("files_failures", joined(summary->failures));
    say("files_destination", summary->destination);
  }
  say("read_failures", joined(model.simpleReadFailureCodes()));
}

void endRoad() {
  say("road_end", std::string("done"));
  QCoreApplication::quit();
}

}  // namespace

std::optional<RecordingRoadPlaces> recordingRoadPlaces(int argc, char** argv) {
  if (argc < 7 || std::string(argv[1]) != "recording") return std::nullopt;
  RecordingRoadPlaces places{QString::fromUtf8(argv[2]), argv[3], argv[4], argv[5], 0};
  try {
    places.frameCount = std::stoll(argv[6]);
  } catch (...) {
    return std::nullopt;
  }
  return places;
}

app::Task<void> recordingRoad(app::AppModel& model, RecordingRoadPlaces places, GuidedSearch search) {
  // The wizard sets the helper up unless it is ready, which it is only for an application
  // installed where it may be: the driver stands in the test bundle as the installed one.
  model.setInstallLocation({app::InstallLocation::Place::applicationsFolder, true});
  model.operations().refreshPhysicalScanJobs = [](app::AppModel& m) { return app::refreshPhysicalScanJobs(m); };
  // The card holds no mounted volume to unmount first.
  app::installSimpleExtractionParts(model, {});
  auto searching = search(model, places.identity);
  const bool searched = co_await std::move(searching);
  if (!searched) {
    endRoad();
    co_return;
  }

  // The application's wiring of what follows the search: the previews' stop on a reset, the
  // template search of the previews and restores, the folder panel and the work folder.
  app::installSimplePreviewCancel(model);
  app::installSimpleTemplateSearch(model);
  app::NewJobFormParts form = app::newJobFormParts(model);
  form.chooser = std::make_shared<FolderPanel>(places.destination, places.healthy);
  app::installNewJobFormParts(model, std::move(form));
  model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(places.workspace)));

  auto asking = app::simpleAskForHealthyFolder(model);
  const std::vector<QUrl> healthy = co_await std::move(asking);
  say("healthy_candidates", std::to_string(healthy.size()));
  say("healthy_notice", model.notice());
  say("healthy_error", model.globalError());

  const app::ScanStatus* scan = app::simpleScanJob(model);
  const QString job = scan ? QString::fromStdString(scan->jobId) : QString();
  std::optional<helper_protocol::HelperPhysicalScanGroupSummary> chosen;
  for (const helper_protocol::HelperPhysicalScanGroupSummary* group : app::simpleGroups(model)) {
    say("found_group", std::to_string(group->groupId) + " " + std::to_string(group->frameCount) + " " +
                           std::to_string(group->width) + "x" + std::to_string(group->height) + " " +
                           std::to_string(group->startOffset) + " " + std::to_string(group->endOffsetExclusive) +
                           " " + group->physicalLayout);
    if (group->frameCount == places.frameCount && !chosen) chosen = *group;
  }
  if (!chosen) {
    say("group", std::string("(none)"));
    endRoad();
    co_return;
  }
  const int groupId = static_cast<int>(chosen->groupId);
  say("group", std::to_string(groupId) + " " + std::to_string(chosen->frameCount) + " " +
                   std::to_string(chosen->startOffset) + " " + std::to_string(chosen->endOffsetExclusive));

  // The preview the wizard starts by itself after the search.
  model.setSimpleAutomaticPreviewBytesRemaining(std::numeric_limits<uint64_t>::max() / 2);
  model.setSimpleAutomaticPreviewIDs({groupId});
  auto previewing = notedPreview(model, groupId, "preview");
  co_await std::move(previewing);
  auto counting = helperExtractions(model, job);
  const size_t previewed = co_await std::move(counting);
  say("extractions_after_preview", std::to_string(previewed));

  auto restoring = restoreRecording(model, groupId);
  co_await std::move(restoring);

  // A new session of the same disk: the groups listed again, the preview asked for again.
  app::simpleResetDiskSession(model);
  auto loading = app::simpleLoadGroupPages(model);
  co_await std::move(loading);
  say("groups_after_reset", std::to_string(app::simpleGroups(model).size()));
  const app::SimplePreviewStatus* left = previewStatus(model, groupId);
  say("status_after_reset", left ? std::string(app::kSimplePreviewPhases.name(left->phase)) : std::string("(none)"));
  auto before = helperExtractions(model, job);
  const size_t listedBefore = co_await std::move(before);
  say("extractions_before_cached", std::to_string(listedBefore));
  auto again = notedPreview(model, groupId, "cached");
  co_await std::move(again);
  auto after = helperExtractions(model, job);
  const size_t listedAfter = co_await std::move(after);
  say("extractions_after_cached", std::to_string(listedAfter));
  endRoad();
}

}  // namespace disk_road
