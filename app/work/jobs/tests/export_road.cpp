/*
 * Walks the export of two fragments of a scan through the application's own code and prints what
 * happened as lines of a key and a value. The selection is loaded and saved first, then exported
 * as ProRes and after that as BRAW. The output folder of the BRAW export feeds two further steps,
 * a full decoding of the repaired clip and a second rebuild into the same folder. The replaced
 * folder chooser and folder viewer must be in place before the first export, and the viewer notes
 * its calls in shownFolders. At the end the road waits for the helper's extractions to be gone.
 */
#include "app/work/jobs/tests/export_road.h"

#include <sys/stat.h>

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "app/work/fragments/fragment_export.h"
#include "app/work/fragments/selection_export.h"
#include "app/clients/fragments/fragment_selection_model.h"
#include "app/clients/fragments/plan_reader.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/records/fragments/stage_timings.h"
#include "app/work/jobs/physical_extractions.h"
#include "app/work/jobs/tests/road_waits.h"
#include "app/model/app_model.h"
#include "app/work/scene/detached_steps.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/wizard/wizard.h"

namespace export_road {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Flushed per line, because output to a pipe is held in a buffer: a reader sees each step when it
// happens, and lines already said survive an early end.
void say(const std::string& key, const std::string& value) {
  std::printf("%s %s\n", key.c_str(), value.c_str());
  std::fflush(stdout);
}

using road_waits::waitUntil;

// The folders the export showed, in order (the application would open them).
std::vector<std::string> shownFolders;

// Every entry of `folder` (hidden ones too) with the SHA-256 of each regular file, by name.
std::map<std::string, std::string> entries(const fs::path& folder) {
  // The map sorts by name, so the printed order does not depend on the order in which the file
  // system lists the entries.
  std::map<std::string, std::string> found;
  std::error_code failed;
  // Errors go into `failed` instead of being thrown. A folder that cannot be opened gives an empty
  // map, and an error halfway leaves the entries found so far.
  for (fs::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
    const std::string name = it->path().filename().string();
    // The test follows links, so a link to a regular file is hashed like the file itself, while
    // folders and broken links get the fixed text.
    if (!it->is_regular_file()) {
      found[name] = "(not a file)";
      continue;
    }
    const common::Result<std::string> digest = app::EngineClient::sha256(it->path());
    found[name] = digest.ok() ? *digest : std::string("(unreadable)");
  }
  return found;
}

// One line per entry, with the name and the digest as its value; an empty folder prints nothing.
void sayEntries(const std::string& key, const fs::path& folder) {
  for (const auto& [name, digest] : entries(folder)) say(key, name + " " + digest);
}

// One export of the saved selection as the user starts it: the format chosen, the folder
// chooser answered with `destination`, the export followed to its end. Its output folder.
app::Task<std::optional<fs::path>> exportAs(app::AppModel& model, app::FragmentExportFormat format,
                                            std::string prefix) {
  app::FragmentExportProgress& progress = model.fragmentExport();
  progress.setFormat(format);
  // shownFolders grows over both exports, so this mark limits the lines below to the folders shown
  // by this one.
  const size_t shownBefore = shownFolders.size();
  const Clock::time_point started = Clock::now();
  // The handle of an earlier export may still be there. Comparing with it tells a newly started
  // export from one that was refused and left the old handle in place.
  const app::TaskHandle before = progress.task;
  app::chooseFragmentExport(model);
  const app::TaskHandle task = progress.task;
  say(prefix + "started", task.empty() || task == before ? "no" : "yes");
  co_await task;
  say(prefix + "seconds", std::to_string(std::chrono::duration<double>(Clock::now() - started).count()));
  say(prefix + "message", progress.message().value_or(QStringLiteral("(none)")).toStdString());
  say(prefix + "exported", std::to_string(progress.exported()));
  say(prefix + "running", progress.running() ? "yes" : "no");
  for (size_t k = shownBefore; k < shownFolders.size(); ++k) say(prefix + "shown", shownFolders[k]);
  std::optional<fs::path> output;
  if (progress.output()) output = fs::path(progress.output()->toLocalFile().toStdString());
  say(prefix + "output", output ? output->string() : std::string("(none)"));
  if (output) sayEntries(prefix + "file", *output);
  co_return output;
}

// The published file decoded by the bundle's frame validator, every frame once, three batches of
// nine at a time as the export's own check runs them; how many it decoded, and the count of
// frames the file states.
app::Task<void> decodeAll(app::AppModel& model, fs::path clip, fs::path scratch, int64_t frames) {
  // Taken here in the coroutine and copied into the function, which runs on a worker thread.
  const app::CancellationToken token = co_await app::current_token();
  app::EngineClient* engine = &model.engine();
  auto decode = [engine, clip, scratch, frames, token]() -> std::string {
    // mkdir also fails when the folder exists, so the removal at the end only takes away a folder
    // made here. Mode 0700 keeps it to the current user.
    if (::mkdir(scratch.c_str(), 0700) != 0) return "scratch folder not made";
    int64_t decoded = 0;
    std::optional<int64_t> stated;
    std::string failure;
    // For 100 frames this makes four rounds, starting at 0, 27, 54 and 81. The last one has the
    // batches 81 to 89, 90 to 98 and 99 alone, since both inner limits stop at the frame count.
    for (int64_t first = 0; first < frames && failure.empty(); first += 27) {
      std::vector<app::FrameBatch> batches;
      for (int64_t start = first; start < std::min(frames, first + 27); start += 9) {
        app::FrameBatch batch;
        for (int64_t n = start; n < std::min(frames, start + 9); ++n) batch.push_back(n);
        batches.push_back(std::move(batch));
      }
      const auto results = engine->sdkFrameBatches(clip, batches, scratch, token);
      if (!results.ok()) {
        // Leaves the loop instead of the function, so the scratch folder is still removed below.
        failure = results.error().description().toStdString();
        break;
      }
      for (const app::SdkHelperFrameResults& batch : *results)
        for (const app::SdkHelperFrameResult& result : batch) {
          // A frame counts only when it was both decoded and processed and no stage reported a
          // failure; the others lower the printed total.
          if (result.decoded && result.processed && !result.failureStage) ++decoded;
          // The last result's statement stays; with no result at all the printed value is (none).
          stated = result.clipFrameCount;
        }
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (!failure.empty()) return "failed " + failure;
    // A hundred good frames in a clip that states a hundred give the value 100 100.
    return std::to_string(decoded) + " " + (stated ? std::to_string(*stated) : std::string("(none)"));
  };
  const std::string said = co_await app::on_worker(decode, token);
  say("validator_decoded", said);
}

// The reference clip of the plan's profile among the candidates that suit the group, found the
// way the export finds it.
app::Task<std::optional<app::SimplePreviewTemplate>> reference(app::AppModel& model,
                                                              app::PhysicalDeviceDescriptor device,
                                                              helper_protocol::HelperPhysicalScanGroupSummary group,
                                                              std::string profileHash) {
  const app::CancellationToken token = co_await app::current_token();
  const app::SimplePreviewParts& parts = app::simplePreviewParts(model);
  auto gathering = parts.templateCandidates(model, device, true, false);
  const auto candidates = co_await std::move(gathering);
  // A failed look-up and a missing match both come back as an empty value, which the caller
  // reports as no reference clip.
  if (!candidates.ok()) co_return std::nullopt;
  auto matching = parts.matchingTemplates(model, group, *candidates, 12);
  const auto matched = co_await std::move(matching);
  if (!matched.ok()) co_return std::nullopt;
  for (const app::SimplePreviewTemplate& candidate : *matched) {
    const fs::path file = candidate.url.toLocalFile().toStdString();
    // Hashing reads a whole clip, so it runs on a worker; the path is captured by value for that
    // thread.
    auto hash = [file] { return app::templateDigest(file, app::templateDigests()); };
    const common::Result<std::string> digest = co_await app::on_worker(hash, token);
    // The digest decides, not the name or place of the file. A candidate that cannot be hashed is
    // passed over, and the first match ends the search.
    if (digest.ok() && *digest == profileHash) co_return candidate;
  }
  co_return std::nullopt;
}

// The repaired fragment rebuilt once more straight into `output`, where its files already are.
app::Task<void> rebuildAgain(app::AppModel& model, fs::path destination, fs::path output) {
  // Collects by hand what an export passes on: the frozen fragment and plan, the group, the scan,
  // the disk and the reference clip. Whatever is lacking ends the step with one again_outcome line
  // saying what, and the road goes on.
  const app::CancellationToken token = co_await app::current_token();
  const app::FragmentSelectionModel& chosen = model.fragmentSelection();
  const app::ScanStatus* scan = app::simpleScanJob(model);
  const app::PhysicalDeviceDescriptor* device = app::simpleSelectedDevice(model);
  if (!chosen.selection() || !chosen.root() || scan == nullptr || device == nullptr || !model.workspaceURL()) {
    say("again_outcome", "(not started: no selection, scan or disk)");
    co_return;
  }
  // A copy, because the awaits below give the model time to change its selection.
  const app::FrozenSelection selection = *chosen.selection();
  const auto frozen = std::find_if(selection.fragments.begin(), selection.fragments.end(),
                                   [](const app::RecoveryFragment& f) { return f.id == repairedFragment; });
  if (frozen == selection.fragments.end()) {
    say("again_outcome", "(not started: the fragment is not chosen)");
    co_return;
  }
  const app::RecoveryFragment fragment = *frozen;
  // Reads the plan that was frozen with the selection, not a newly made one, so the rebuild works
  // from the saved selection's data. The scan's id goes along with the fragment.
  auto reading = [fragment, scanID = selection.scanID, folder = *chosen.root() / "selection"] {
    return app::FragmentPlans::readFrozen(fragment, scanID, folder);
  };
  app::FragmentPlanRead plan = co_await app::on_worker(reading, token);
  if (!plan.ok()) {
    say("again_outcome", "(not started: the frozen plan does not read)");
    co_return;
  }
  std::optional<helper_protocol::HelperPhysicalScanGroupSummary> group;
  // The model hands out pointers to its groups; the matching summary is copied, so it stays valid
  // over the awaits.
  for (const auto* each : app::simpleGroups(model))
    if (each->groupId == plan->groupID) group = *each;
  if (!group) {
    say("again_outcome", "(not started: no group)");
    co_return;
  }
  // Scan and disk are copied as well, since the pointers lead into the model.
  const app::ScanStatus job = *scan;
  const app::PhysicalDeviceDescriptor disk = *device;
  auto finding = reference(model, disk, *group, plan->profileHash);
  const std::optional<app::SimplePreviewTemplate> profileTemplate = co_await std::move(finding);
  if (!profileTemplate) {
    say("again_outcome", "(not started: no reference clip)");
    co_return;
  }
  app::StageTimings timing(std::string(app::StageTimings::exportFragmentKind), group->groupId,
                           static_cast<int64_t>(plan->frameIndices.size()), app::StageTimingLog::build());
  const fs::path workspace = model.workspaceURL()->toLocalFile().toStdString();
  auto rebuilding = app::exportBrawFragment(model, fragment, *plan, selection, job, *group, disk, *profileTemplate,
                                            workspace, destination, output, 0, 1, timing);
  const app::BrawExportResult rebuilt = co_await std::move(rebuilding);
  say("again_outcome", rebuilt.ok() ? std::string("published") : "failed " + rebuilt.error().description().toStdString());
  // Read after the rebuild has ended, from the timing object that was handed to it.
  say("again_timing", timing.outcome);
  // The folder's digests once more, under a key of their own, to be compared with the braw_file
  // lines of the export before.
  sayEntries("again_file", output);
  // Names what lies directly in the workspace after the rebuild, so leftovers there show up in the
  // output.
  std::error_code failed;
  for (fs::directory_iterator it(workspace, failed), end; !failed && it != end; it.increment(failed))
    say("again_workspace_entry", it->path().filename().string());
}

}  // namespace

app::Task<void> exportRoad(app::AppModel& model, std::string scanID, std::string identity, std::string destination) {
  app::FragmentSelectionModel& chosen = model.fragmentSelection();
  auto loading = chosen.load(scanID, identity);
  co_await std::move(loading);
  // Names the plain and the repaired fragment; the repaired one is the one decoded and rebuilt
  // further on.
  auto choosing = chosen.select(std::vector<std::string>{plainFragment, repairedFragment}, true);
  co_await std::move(choosing);
  // The selection becomes ready some time after the choice, so the road waits up to a minute. The
  // lines below report the outcome either way, and the walk continues even when it is not ready.
  auto ready = waitUntil([&chosen] { return chosen.selectionReady(); }, 60s);
  co_await std::move(ready);
  say("selection_ready", chosen.selectionReady() ? "yes" : "no");
  say("selection_issue", chosen.selectionIssue().value_or(QStringLiteral("(none)")).toStdString());
  if (chosen.selection())
    for (const app::RecoveryFragment& fragment : chosen.selection()->fragments) say("chosen", fragment.id);

  // The application's own export, but the chooser answered and the finished folder noted rather
  // than opened.
  app::FragmentExportParts parts;
  // Answers with the same folder for both exports, without opening a dialog.
  parts.chooseFolder = [destination](app::AppModel&) { return std::optional<fs::path>(destination); };
  parts.showFolder = [](const QUrl& folder) { shownFolders.push_back(folder.toLocalFile().toStdString()); };
  app::installFragmentExportParts(model, std::move(parts));

  auto movies = exportAs(model, app::FragmentExportFormat::proRes, "prores_");
  co_await std::move(movies);
  auto raws = exportAs(model, app::FragmentExportFormat::braw, "braw_");
  const std::optional<fs::path> output = co_await std::move(raws);
  // Without an output folder there is no published clip, so the decoding and the second rebuild
  // are left out.
  if (output) {
    const fs::path clip = *output / (std::string(repairedFragment) + ".braw");
    // The scratch folder lies in the destination beside the export's own folder, and is gone again
    // before the rebuild starts.
    auto decoding = decodeAll(model, clip, fs::path(destination) / ".validator-check", 100);
    co_await std::move(decoding);
    auto again = rebuildAgain(model, destination, *output);
    co_await std::move(again);
  }

  // What the exports left at the helper: its discards run on threads of their own.
  const QString job = QString::fromStdString(scanID);
  // Asks up to 40 times with pauses of 250 ms, so about ten seconds plus the time of the
  // refreshes. The list must be refreshed each time, or the model would keep showing the old
  // state.
  for (int tries = 0; tries < 40; ++tries) {
    auto refreshing = app::refreshPhysicalExtractions(model, job);
    co_await std::move(refreshing);
    if (model.physicalExtractions().empty()) break;
    (void)co_await app::sleep_for(250ms);
  }
  // Zero when everything was discarded in time; otherwise the number the last refresh still found.
  say("export_helper_extractions", std::to_string(model.physicalExtractions().size()));
}

}  // namespace export_road
