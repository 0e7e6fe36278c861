/*
 * Runs one of three end-to-end scenarios, learning reference profiles, showing frame samples or
 * deleting a scan, against a real app model and a physical card, and reports each observation as a
 * key and value line on standard output. The entry function sets the data folder and installs the
 * model's parts, then hands over to one road. Each road first refreshes the helper and picks the
 * card by its identity hash, and ends early if that card is not found. The model carries the state
 * between steps, so results are read back from it after each awaited call. Every path that returns
 * normally prints the end line and quits the application.
 */
#include "app/work/jobs/tests/disk_work_roads.h"

#include <QCoreApplication>
#include <QImage>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/clients/fragments/fragment_files.h"
#include "app/work/jobs/helper_state.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/physical_devices.h"
#include "app/work/jobs/physical_scans.h"
#include "app/model/app_model.h"
#include "app/work/previews/frame_sample_flow.h"
#include "app/work/sessions/scan_deletion.h"
#include "app/work/references/compact_profile.h"
#include "app/work/templates/reference_learning.h"
#include "app/work/references/reference_profile_library.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/search/search_passes.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
namespace hp = helper_protocol;
using namespace std::chrono_literals;

// The flush matters when output goes to a pipe, which is fully buffered: without it a reader would
// not see `scan_done` while the delete road sits waiting for its answer.
void say(const std::string& key, const std::string& value) {
  std::printf("%s %s\n", key.c_str(), value.c_str());
  std::fflush(stdout);
}

// Keeps a visible value on the line, so an empty result still reads as a reported one.
std::string orNone(const std::string& text) { return text.empty() ? std::string("(none)") : text; }

// Waits in steps of 50 ms until `done` holds, at most `limit`.
template <typename Done>
app::Task<void> waitUntil(Done done, std::chrono::milliseconds limit) {
  // The condition is tested before the first sleep, so one that already holds costs no delay. The
  // count adds up nominal steps, not clock time: a 60 s limit means at most 1200 sleeps. Nothing
  // is returned on a timeout, so callers must test the condition again.
  for (auto waited = 0ms; !done() && waited < limit; waited += 50ms) {
    auto step = app::sleep_for(50ms);
    const bool slept = co_await std::move(step);
    // A sleep that reports false ends the wait early, possibly with `done` still unmet.
    if (!slept) break;
  }
}

// Quitting only asks the event loop to stop and then returns, so a road that ends early must still
// `co_return` after this.
void endRoad() {
  say("road_end", "done");
  QCoreApplication::quit();
}

// Blocks its thread until a line arrives. End of input gives an empty string, the same as a blank
// line.
std::string nextLine() {
  std::string line;
  if (!std::getline(std::cin, line)) return {};
  return line;
}

// The helper's state and disks read, the card `identity` chosen and protected; the card.
app::Task<std::optional<app::PhysicalDeviceDescriptor>> chooseCard(app::AppModel& model, QString identity) {
  co_await app::refreshPrivilegedHelperState(model);
  // A "no" is only reported; the road goes on to the devices regardless.
  say("ready", app::helperReadyForDiskWork(model.privilegedHelperState()) ? "yes" : "no");
  co_await app::refreshPhysicalDevices(model);
  std::optional<app::PhysicalDeviceDescriptor> chosen;
  for (const app::PhysicalDeviceDescriptor& device : model.physicalDevices())
    if (QString::fromStdString(device.identitySha256) == identity) chosen = device;
  // Leaves before the `protected` line is printed; the callers take the empty result as the end of
  // their road.
  if (!chosen) co_return std::nullopt;
  app::selectPhysicalDevice(model, *chosen);
  auto protection = waitUntil([&model, identity] { return model.protectedSourceIdentities().contains(identity); }, 60s);
  co_await std::move(protection);
  // Tells a met condition from a timeout. The card is returned in both cases.
  say("protected", model.protectedSourceIdentities().contains(identity) ? "yes" : "no");
  co_return chosen;
}

// The card's file catalog, read by the helper and waited for as the learning waits for it.
app::Task<bool> cardCatalogue(app::AppModel& model, app::PhysicalDeviceDescriptor card) {
  auto reading = app::ensureFileCatalog(model, card, true);
  const bool ready = co_await std::move(reading);
  const auto& catalog = model.simpleCatalog();
  // These lines are printed whether or not the catalog became ready, so a failed reading still
  // shows its state and issue.
  say("catalog_state", catalog ? catalog->state : std::string("(none)"));
  say("catalog_files", std::to_string(model.simpleCatalogFiles().size()));
  say("catalog_issue", orNone(model.simpleCatalogIssue().value_or(QString()).toStdString()));
  co_return ready;
}

// Every file of the user's reference library, by name.
void sayLibrary() {
  const fs::path library = app::ReferenceProfileLibrary::userLibrary();
  std::error_code failed;
  // Directory iteration has no defined order; the set sorts the names so that the output is
  // stable. A folder that cannot be opened sets `failed` and yields no entries, giving a count of
  // 0.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(library, failed)) names.insert(entry.path().filename().string());
  for (const std::string& name : names) say("library_entry", name);
  say("library_entries", std::to_string(names.size()));
}

// learn W H C R
app::Task<void> learnRoad(app::AppModel& model, QString identity, std::vector<std::string> geometry) {
  auto choosing = chooseCard(model, identity);
  const std::optional<app::PhysicalDeviceDescriptor> card = co_await std::move(choosing);
  // The size check guards the four indexed reads below. Each value must also start with a number,
  // since `std::stoll` throws otherwise.
  if (!card || geometry.size() != 4) {
    endRoad();
    co_return;
  }
  // A single group built from the arguments stands in for a scan's result: "4096 2160 8 6" gives
  // width 4096, height 2160, 8 slice columns and 6 slice rows.
  hp::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.width = std::stoll(geometry[0]);
  group.height = std::stoll(geometry[1]);
  group.sliceColumns = std::stoll(geometry[2]);
  group.sliceRows = std::stoll(geometry[3]);
  // The system's parts, each profile that could not be made told.
  app::ReferenceLearningParts parts = app::ReferenceLearningParts::system();
  // Only success or failure is passed back, so the error text has to be printed here or it is
  // lost.
  parts.makeProfile = [](app::EngineClient& engine, const fs::path& clip, const fs::path& library,
                         const app::CancellationToken& token) {
    auto made = app::makeCompactProfile(clip, engine, library, token);
    say("profile", made.ok() ? made.value().filename().string() : "failed " + made.error().description().toStdString());
    return made.ok();
  };
  // Passes the engine's result through unchanged and speaks only when it failed.
  parts.probe = [](app::EngineClient& engine, const fs::path& clip, const app::CancellationToken& token) {
    auto probed = engine.probeBrawProfile(clip, token);
    if (!probed.ok()) say("probe_failed", clip.filename().string() + " " + probed.error().description().toStdString());
    return probed;
  };
  // Must come before the learning starts, so that it runs with the two replaced steps.
  app::installReferenceLearningParts(model, std::move(parts));
  auto learning = app::learnMissingReferenceProfiles(model, {group}, *card);
  const std::set<app::ProfileGeometry> missing = co_await std::move(learning);
  // Joins the geometries with commas; an empty set is told as "(none)".
  std::string still;
  for (const app::ProfileGeometry& each : missing) still += (still.empty() ? "" : ",") + each.settingsText();
  say("still_missing", orNone(still));
  const auto& catalog = model.simpleCatalog();
  say("catalog_state", catalog ? catalog->state : std::string("(none)"));
  say("catalog_files", std::to_string(model.simpleCatalogFiles().size()));
  // One line per entry, with the last two words optional: a deleted, non-extractable file of 1024
  // valid bytes reads as name, extension, "1024 kept deleted".
  for (const app::CatalogFileEntry& entry : model.simpleCatalogFiles())
    say("catalog_file", entry.fileName + " " + entry.fileExtension + " " + std::to_string(entry.validDataLengthBytes) +
                            (entry.extractable ? " extractable" : " kept") + (entry.deleted() ? " deleted" : "") +
                            (entry.hypothesisOnly ? " hypothesis" : ""));
  say("without_room", model.referenceClipsWithoutRoom() ? "yes" : "no");
  say("preparation_message", orNone(model.sceneAnalysis().message().toStdString()));
  sayLibrary();
  endRoad();
}

const char* phaseName(app::FrameSamples::State::Phase phase) {
  switch (phase) {
    case app::FrameSamples::State::Phase::shown: return "shown";
    case app::FrameSamples::State::Phase::failed: return "failed";
    case app::FrameSamples::State::Phase::loading: return "loading";
  }
  // Reached only by a value outside the three named phases.
  return "?";
}

// A key without an entry gives "(none)", which differs from "loading" and so also ends a wait for
// loading to finish.
std::string stateOf(const app::AppModel& model, const app::FrameSamples::Key& key) {
  const auto found = model.simpleFrameSamples().find(key);
  return found == model.simpleFrameSamples().end() ? std::string("(none)") : phaseName(found->second.phase);
}

// Helper connections made by this process so far: one handshake each.
std::shared_ptr<std::atomic<int>> countConnections(app::AppModel& model) {
  // Owned jointly by the caller and the wrapper stored in the model, so the counter stays valid
  // for as long as either needs it.
  auto count = std::make_shared<std::atomic<int>>(0);
  app::JobWorkflowParts parts = app::jobWorkflowParts(model);
  app::PrivilegedHelperClient::IdentitySource identity = parts.helperClient.identity;
  // The wrapper calls its source unconditionally, so an unset one is replaced first.
  if (!identity) identity = app::ownInstallationIdentity;
  // Counts each request for the identity, then returns what the wrapped source gives.
  parts.helperClient.identity = [identity, count] {
    ++*count;
    return identity();
  };
  app::installJobWorkflowParts(model, std::move(parts));
  return count;
}

// samples NAME...
app::Task<void> samplesRoad(app::AppModel& model, QString identity, std::vector<std::string> names) {
  // Installed before the card is chosen; connections made until then are taken out later by the
  // `before` snapshot.
  const std::shared_ptr<std::atomic<int>> connections = countConnections(model);
  auto choosing = chooseCard(model, identity);
  const std::optional<app::PhysicalDeviceDescriptor> card = co_await std::move(choosing);
  if (!card) {
    endRoad();
    co_return;
  }
  auto reading = cardCatalogue(model, *card);
  const bool catalogued = co_await std::move(reading);
  if (!catalogued) {
    endRoad();
    co_return;
  }
  const std::string catalog = model.simpleCatalog()->catalogId;
  for (const std::string& name : names) {
    // The first entry with the name wins when several share it.
    std::optional<int64_t> id;
    for (const app::CatalogFileEntry& entry : model.simpleCatalogFiles())
      if (entry.fileName == name && !id) id = entry.fileId;
    if (!id) {
      say("file", name + " (none)");
      // An unknown name skips only itself; the remaining names are still tried.
      continue;
    }
    const app::FrameSamples::Key key = app::FrameSamples::Key::file(catalog, *id);
    // With 5 connections here and 7 after loading, the file is reported as having needed 2.
    const int before = *connections;
    app::simpleShowFrameSamples(model, key);
    say("pressed", name + " " + stateOf(model, key));
    // Pressed again while the first press loads: it asks nothing.
    app::simpleShowFrameSamples(model, key);
    // Failure ends the wait as well as success; the phase printed below tells which.
    auto loaded = waitUntil([&model, key] { return stateOf(model, key) != "loading"; }, 180s);
    co_await std::move(loaded);
    // Covers both presses, so a second press that did connect would raise this number.
    const int loading = *connections - before;
    const auto& state = model.simpleFrameSamples().at(key);
    // Two pictures of 640 by 360 read as "640x360,640x360".
    std::string sizes;
    for (const QImage& picture : state.pictures)
      sizes += (sizes.empty() ? "" : ",") + std::to_string(picture.width()) + "x" + std::to_string(picture.height());
    say("samples", name + " " + stateOf(model, key) + " " + std::to_string(state.pictures.size()) + " " + orNone(sizes));
    say("samples_message", name + " " + orNone(state.message.toStdString()));
    // Pressed once more after the pictures came: nothing is asked either.
    const int shown = *connections;
    app::simpleShowFrameSamples(model, key);
    // Gives a connection started by the last press time to be counted; reading at once could show
    // 0 too early.
    auto settle = app::sleep_for(1500ms);
    (void)co_await std::move(settle);
    say("connections", name + " " + std::to_string(loading) + " " + std::to_string(*connections - shown));
  }
  endRoad();
}

// delete
app::Task<void> deleteRoad(app::AppModel& model, QString identity) {
  auto choosing = chooseCard(model, identity);
  const std::optional<app::PhysicalDeviceDescriptor> card = co_await std::move(choosing);
  if (!card) {
    endRoad();
    co_return;
  }
  co_await app::startSelectedPhysicalScan(model, std::nullopt);
  const std::string job = model.selectedPhysicalScanJobId().value_or(QString()).toStdString();
  // Searches afresh on each call instead of keeping a pointer across a suspension, during which
  // the job list may change. Null means the job is not listed.
  const auto scanOf = [&model, job]() -> const hp::HelperPhysicalScanStatusResponse* {
    for (const auto& scan : model.physicalScanJobs())
      if (scan.jobId == job) return &scan;
    return nullptr;
  };
  // A job not yet listed keeps the wait going, just as an unfinished one does.
  auto scanned = waitUntil(
      [&scanOf] {
        const auto* scan = scanOf();
        return scan && (scan->state == "completed" || scan->state == "failed" || scan->state == "cancelled");
      },
      240s);
  co_await std::move(scanned);
  const auto* scan = scanOf();
  say("scan_state", scan ? scan->state : std::string("(none)"));
  if (!scan) {
    endRoad();
    co_return;
  }
  // A copy, because the road suspends several times from here on and the deletion is meant to
  // remove the listed entry.
  const hp::HelperPhysicalScanStatusResponse finished = *scan;
  say("scan_done", job);
  const app::CancellationToken token = co_await app::current_token();
  // The reply to `scan_done` is one line holding the folder to link to. It is read on a worker
  // because the read blocks, which would otherwise stall the event loop.
  const std::string outside = co_await app::on_worker(&nextLine, token);

  // The scan's prepared pieces, with a link to a folder outside them.
  const fs::path fragments = app::FragmentFiles::catalogRoot(job);
  std::error_code failed;
  fs::create_directories(fragments / "previews", failed);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // deletion begins.
  std::ofstream(fragments / "catalog.json") << "{}\n";
  // A removal that followed links would reach into `outside` through this one. The call also
  // overwrites `failed`, so the next line reports the link's outcome; a missing `previews` folder
  // shows up there too.
  fs::create_directory_symlink(outside, fragments / "previews" / "elsewhere", failed);
  say("fragments_laid", failed ? failed.message() : fragments.string());

  // Reported only; the deletion is attempted whatever the answer.
  say("can_delete", app::canDeleteScan(model, finished) ? "yes" : "no");
  auto deleting = app::deleteScan(model, finished);
  co_await std::move(deleting);
  say("delete_notice", orNone(model.notice().value_or(QString()).toStdString()));
  say("delete_error", orNone(model.globalError().value_or(QString()).toStdString()));
  // `symlink_status` examines the path itself without following a link, so even a dangling link
  // would count as present.
  say("fragments_after", fs::exists(fs::symlink_status(fragments, failed)) ? "present" : "gone");
  say("scan_listed_after", scanOf() ? "yes" : "no");
  say("selected_scan_after", orNone(model.selectedPhysicalScanJobId().value_or(QString()).toStdString()));
  endRoad();
}

}  // namespace

// Callers need this check first: `diskWorkRoad` sends any name other than "learn" and "samples" to
// the delete road.
bool isDiskWorkRoad(const std::string& road) { return road == "learn" || road == "samples" || road == "delete"; }

app::Task<void> diskWorkRoad(app::AppModel& model, std::vector<std::string> arguments) {
  // The arguments are the road, the card's identity, the data folder, then the road's own values.
  // `at` throws when one of the first three is missing, which also keeps the `begin() + 3` below
  // within range.
  const std::string road = arguments.at(0);
  const QString identity = QString::fromStdString(arguments.at(1));
  // The user's data folder: the reference library and the Fragments folders are found there.
  ::setenv("XDG_DATA_HOME", arguments.at(2).c_str(), 1);
  const std::vector<std::string> rest(arguments.begin() + 3, arguments.end());
  // The driver stands in the test bundle as the installed application; the card holds no
  // mounted volume to unmount first.
  model.setInstallLocation({app::InstallLocation::Place::applicationsFolder, true});
  app::installSimpleExtractionParts(model, {});
  app::installSimpleSearchOperations(model);
  // Only the chosen branch is evaluated, so just one road is created. The delete road takes no
  // further values and ignores `rest`.
  auto walking = road == "learn"     ? learnRoad(model, identity, rest)
                 : road == "samples" ? samplesRoad(model, identity, rest)
                                     : deleteRoad(model, identity);
  co_await std::move(walking);
}

}  // namespace app_test
