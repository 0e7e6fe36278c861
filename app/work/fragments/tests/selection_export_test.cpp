/*
 * Runs the fragment export from a saved selection to its output folder, with scripts in place of
 * the helper, the disks and the BRAW rebuild. The fixture puts a completed scan and a chosen disk
 * in the model, saves fragments in the selection, starts the export as a task and serves the event
 * loop until it ends. The tests then read what it leaves: the progress message and count, the
 * files and receipts, the workspace, the timing lines and the scripts' own counters. A fragment
 * has to be added before the selection is saved, and the selection has to be ready before an
 * export starts. The scripts read the fixture's fields when they are called, so most cases change
 * a field and export again.
 */
#include "app/work/fragments/selection_export.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/documents.h"
#include "app/base/core/localization.h"
#include "app/work/fragments/tests/scripted_pictures.h"
#include "app/clients/fragments/fragment_selection_model.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/work/jobs/tests/workflow_fixture.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/records/previews/simple_preview_error.h"
#include "common/json.h"
#include "common/sha256.h"
#include "platform/digest_cache.h"
#include "support/fragment_builders.h"
#include "support/movie_probe.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace selection_export_cases {

namespace fs = std::filesystem;
using app::FragmentExportFormat;
using app::FrameRepair;
using app::SceneFragmentPlan;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
namespace texts = app::fragment_export_texts;

QString text(const char* key) { return app::localized(key); }
// The failure's sentence as the export shows it: one full stop where the reason ends.
QString failedWith(const QString& why) { return app::localized(texts::failed, app::withoutClosingStop(why)); }
// The reason shown for a plan or id that does not fit the scan; several cases below expect it.
QString catalogText() { return app::localizedDescription(app::FragmentError::invalidCatalog); }

// Sorted, because a directory iterator gives no fixed order. A folder that does not exist also
// counts as empty, so a test that needs the folder itself has to check for it separately.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A file that does not exist gives no lines, so a missing timing file reads as zero records.
std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Keeps the string values only, and returns an empty map when the file is no JSON object. A test
// that then asks for a field with at() fails on the exception.
std::map<std::string, std::string> receiptOf(const fs::path& file) {
  std::map<std::string, std::string> out;
  auto parsed = json::parse(readBytes(file));
  if (!parsed.ok() || !parsed->is_object()) return out;
  for (const auto& [key, value] : *parsed->as_object())
    if (value.is_string()) out[key] = *value.as_string();
  return out;
}

// A version 4 plan of `frames` whose source frames hold together.
SceneFragmentPlan plan4(std::vector<int64_t> frames, std::vector<FrameRepair> repairs = {}) {
  // Ties the plan's parts to each other: the set puts the source frames in ascending order without
  // duplicates, and the pack hash covers their digests joined in that same order. Adding a source
  // without renewing the hash would break the plan.
  SceneFragmentPlan p;
  p.version = 4;
  p.frameIndices = frames;
  p.groupID = 1;
  p.playbackRate = 5;
  // The digest of the text "profile", which SetUp writes as the reference clip; that is how the
  // export finds a reference for this plan.
  p.profileHash = common::sha256_hex("profile");
  std::set<int64_t> sources(frames.begin(), frames.end());
  for (const FrameRepair& r : repairs) sources.insert(r.source);
  // Repairs and their grid are set together or not at all.
  if (!repairs.empty()) {
    p.repairs = repairs;
    p.repairGrid = std::vector<int64_t>{4, 4};
  }
  std::vector<app::SceneSourceFrame> list;
  std::string joined;
  for (int64_t n : sources) {
    list.push_back({n, digestOf(n)});
    joined += digestOf(n);
  }
  p.sourceFrames = list;
  p.packHash = common::sha256_hex(joined);
  for (int64_t n : frames) p.imageHashes.push_back(common::sha256_hex("frame " + std::to_string(n)));
  return p;
}

// A version 1 or 2 plan of `frames`: the whole recording read as one pack.
SceneFragmentPlan olderPlan(int64_t version, std::vector<int64_t> frames) {
  SceneFragmentPlan p;
  p.version = version;
  p.frameIndices = frames;
  p.groupID = 1;
  p.playbackRate = 5;
  p.profileHash = common::sha256_hex("profile");
  // Has to be the digest that the fixture's recordingPack holds, since the scripted extraction
  // reports that one. Such a plan lists no source frames of its own.
  p.packHash = common::sha256_hex("the whole recording");
  for (int64_t n : frames) p.imageHashes.push_back(common::sha256_hex("frame " + std::to_string(n)));
  return p;
}

FrameRepair cellRepair(int64_t frame, int64_t source, std::vector<int64_t> cells) {
  FrameRepair r;
  r.frame = frame;
  r.source = source;
  r.cells = cells;
  return r;
}

// The id preparation gives a fragment of the plan's frames.
std::string idOf(const SceneFragmentPlan& plan) {
  // Group 1 with frames 5 to 9 gives "g1-f5-9". The plan needs at least one frame, since front()
  // and back() have no meaning on an empty list.
  return "g" + std::to_string(plan.groupID) + "-f" + std::to_string(plan.frameIndices.front()) + "-" +
         std::to_string(plan.frameIndices.back());
}

// The upper end is left out: span(5, 10) is 5 to 9.
std::vector<int64_t> span(int64_t lower, int64_t upper) {
  std::vector<int64_t> out;
  for (int64_t n = lower; n < upper; ++n) out.push_back(n);
  return out;
}

// A completed scan of the chosen disk in the wizard, its Fragments folder with fragments saved
// in the selection, and every neighbour of the export a script: destination checks, group
// pages, candidates (one reference whose digest is the plans' profile), free room, the BRAW
// rebuild, the whole-recording extraction and the picture road of scripted_pictures.h.
struct SelectionExport : ::testing::Test {
  // Has to stay the first member, because model and progress below are references into it and
  // members are initialised in the order they are declared.
  WorkflowFixture f;
  app::AppModel& model = *f.model;
  app::FragmentExportProgress& progress = model.fragmentExport();
  PictureRoad road;
  std::unique_ptr<FragmentFolder> fragments = std::make_unique<FragmentFolder>(f.scratch.path() / "fragments-0");
  // Points into the FragmentFolder that fragments owns, so the two have to be replaced together.
  FragmentFolder* folder = fragments.get();
  int folders = 0;
  fs::path workspace = f.scratch.path() / "workspace";
  fs::path destination = f.scratch.path() / "destination";
  fs::path reference = f.scratch.path() / "reference.braw";
  platform::DigestCache digests{32, std::chrono::seconds(0)};

  std::optional<app::StorageFailure> destinationFailure;
  int destinationChecks = 0;
  int failDestinationAtCheck = 0;  // 0: never
  // Practically unlimited room, so space decides nothing unless a test lowers one of these two
  // values.
  uint64_t workspaceFree = UINT64_MAX;
  uint64_t destinationFree = UINT64_MAX;
  std::vector<std::string> brawExports;
  std::optional<app::GroupExtractionFailure> brawFailure;
  int recordingExtractions = 0;
  int recordingDiscards = 0;
  // Runs inside the scripted extraction, which lets a test cancel at exactly that moment.
  std::function<void()> duringRecordingExtraction;
  std::string recordingPack = common::sha256_hex("the whole recording");
  std::vector<QUrl> shown;
  app::TaskHandle handle;

  void SetUp() override {
    fs::create_directories(workspace);
    fs::create_directories(destination);
    // The content matters: its digest is the profile hash of the plans made above.
    writeBytes(reference, "profile");
    model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.string())));
    app::PhysicalDeviceDescriptor disk;
    disk.identitySha256 = FragmentFolder::sourceIdentity();
    disk.mediaName = "Camera Card";
    model.setPhysicalDevices({disk});
    model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(disk.identitySha256));
    helper_protocol::HelperPhysicalScanStatusResponse s;
    // The job id and the source identity are the ones the saved selection is loaded with. The
    // export goes ahead only while the chosen scan and disk still agree with them.
    s.jobId = FragmentFolder::scanID;
    s.physicalDeviceIdentitySha256 = disk.identitySha256;
    s.state = "completed";
    s.phase = "completed";
    s.sourceSha256 = FragmentFolder::sourceIdentity();
    s.groupCount = 1;
    s.groups = {road.group};
    model.setPhysicalScanJobs({s});
    model.setSelectedPhysicalScanJobId(QString::fromStdString(s.jobId));
    // Looks up the folder on each call, so the model follows when freshCase puts a new one in
    // place.
    model.fragmentSelection().storageRoot = [this](const std::string&) { return folder->root(); };
    app::installFragmentExportParts(model, parts());
  }

  // The scripts capture the fixture and not its values, so a changed field works without
  // installing them again. A test that replaces one of the functions does have to install the
  // result.
  app::FragmentExportParts parts() {
    app::FragmentExportParts p;
    p.validateDestination = [this](app::AppModel&, fs::path) -> app::Task<app::StorageResult<void>> {
      // Counted even when the answer is a failure, so a count of 0 proves that an export stopped
      // before it looked at the destination.
      ++destinationChecks;
      if (destinationFailure && (failDestinationAtCheck == 0 || destinationChecks == failDestinationAtCheck))
        co_return *destinationFailure;
      co_return app::StorageResult<void>();
    };
    p.loadGroupPages = [](app::AppModel&) -> app::Task<void> { co_return; };
    p.templateCandidates = [this](app::AppModel&, app::PhysicalDeviceDescriptor)
        -> app::Task<app::SimplePreviewStepResult<std::vector<QUrl>>> {
      co_return std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(reference.string()))};
    };
    p.matchingTemplates = [](app::AppModel&, Group, std::vector<QUrl> candidates,
                             int) -> app::Task<app::SimplePreviewStepResult<std::vector<app::SimplePreviewTemplate>>> {
      std::vector<app::SimplePreviewTemplate> out;
      // 960 x 540 is the size of the pictures that PictureRoad serves.
      for (const QUrl& url : candidates) out.push_back({url, {960, 540}});
      co_return out;
    };
    p.freeSpace = [this](const fs::path& at) -> app::StorageResult<uint64_t> {
      // Only the workspace path itself gets the workspace's number; any other path is taken to be
      // the destination.
      return at == workspace ? workspaceFree : destinationFree;
    };
    p.exportBraw = [this](app::AppModel&, app::BrawFragmentExport input,
                          app::StageTimings& timing) -> app::Task<app::BrawExportResult> {
      // The id is noted before anything can fail, so the list shows which rebuilds were asked for,
      // in order.
      brawExports.push_back(input.fragment.id);
      if (brawFailure) co_return *brawFailure;
      writeBytes(input.output / (input.fragment.id + ".braw"), "BRAW");
      timing.finish("exported");
      co_return app::VideoOnlySynthesisSummary{};
    };
    p.extractRecording = [this](app::AppModel&, helper_protocol::HelperPhysicalScanStatusResponse, Group g,
                                app::PhysicalDeviceDescriptor) -> app::Task<app::GroupExtractionResult> {
      ++recordingExtractions;
      // Runs before the token is read below, so a cancellation from the hook already ends this
      // same extraction.
      if (duringRecordingExtraction) duringRecordingExtraction();
      // As the helper's extraction: a cancelled wait ends as the cancellation.
      const app::CancellationToken token = co_await app::current_token();
      if (token.cancelled()) co_return app::ExtractionCancelled{};
      const fs::path artifact = road.hands / "recording";
      fs::create_directories(artifact);
      // The pack's text is the range that the scripted rebuild parses: "0-24" makes it lay out all
      // 24 frames of the group.
      writeBytes(artifact / "group-1.frames.bin", "0-" + std::to_string(g.frameCount));
      helper_protocol::HelperPhysicalExtractionStatusResponse r;
      r.scanJobId = FragmentFolder::scanID;
      r.extractionId = "recording";
      r.outputSha256 = recordingPack;
      r.artifactDirectory = artifact.string();
      co_return r;
    };
    p.pictureParts = [this](app::AppModel&, helper_protocol::HelperPhysicalScanStatusResponse, Group,
                            app::PhysicalDeviceDescriptor) {
      app::MoviePictureParts parts = road.parts();
      const auto discard = parts.discardExtraction;
      // Counts the discards of the whole recording and then passes the call on, because the
      // wrapped function is the one that removes the artifact folder.
      parts.discardExtraction = [this, discard](std::optional<fs::path> artifact, std::string job, std::string id) {
        if (id == "recording") ++recordingDiscards;
        discard(std::move(artifact), std::move(job), std::move(id));
      };
      return parts;
    };
    // Windows of four frames, so a fragment of five needs two of them and the step from one window
    // to the next is exercised.
    p.windowFrames = [](const Group&) { return int64_t{4}; };
    p.showFolder = [this](const QUrl& url) { shown.push_back(url); };
    p.digests = &digests;
    return p;
  }

  // Waits, serving the event loop, until `done` holds; the deadline only ends a hang.
  void serveUntil(const std::function<bool()>& done, const char* what) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // A fatal assertion leaves only this function and not the test that called it, which is why
    // callers go on to assert the result they need.
    ASSERT_TRUE(done()) << what << " did not happen within 120 s";
  }

  void runTask(app::Task<void> task) {
    app::TaskHandle h = app::start(&model, model.scheduler(), std::move(task));
    serveUntil([&] { return h.finished(); }, "the task's end");
  }

  // The catalog published, exactly these fragments saved in the selection and its readiness
  // worked out.
  void saveSelection(const std::vector<std::string>& ids) {
    // The order counts: the catalog has to be on disk before the model loads it, and the choice is
    // made on the loaded catalog. Readiness is worked out afterwards, so the function waits for it
    // at the end.
    folder->publish();
    app::FragmentSelectionModel& chosen = model.fragmentSelection();
    runTask(chosen.load(FragmentFolder::scanID, FragmentFolder::sourceIdentity()));
    // A selection saved earlier survives the load. Whatever is not in ids is therefore taken out
    // first, or the export would include fragments from a previous call.
    std::vector<std::string> others;
    if (chosen.selection())
      for (const app::RecoveryFragment& saved : chosen.selection()->fragments)
        if (std::find(ids.begin(), ids.end(), saved.id) == ids.end()) others.push_back(saved.id);
    if (!others.empty()) runTask(chosen.select(others, false));
    runTask(chosen.select(ids, true));
    serveUntil([&] { return chosen.selectionReady(); }, "the selection's readiness");
    ASSERT_TRUE(chosen.selectionReady()) << chosen.selectionIssue().value_or(chosen.issue().value_or("")).toStdString();
  }

  // The export started as the interface starts it, run to its end.
  void exportNow(FragmentExportFormat format) {
    progress.setFormat(format);
    handle = app::start(&model, model.scheduler(), app::exportFragments(model, destination));
    progress.task = handle;
    serveUntil([&] { return handle.finished(); }, "the export's end");
    // The task completes even when the export fails: the reason reaches the user through the
    // progress message, and the tests of failures rely on that.
    EXPECT_EQ(handle.end(), app::TaskHandle::End::completed) << handle.failure().value_or("");
  }

  std::vector<std::string> outputs() const { return entries(destination); }
  // An empty path as long as the export has not made its folder.
  fs::path output() const { return progress.output() ? fs::path(progress.output()->toLocalFile().toStdString()) : fs::path(); }
  std::vector<std::string> timingLines() const { return lines(folder->root() / "timings.jsonl"); }

  // A case of its own: a new Fragments folder, an empty destination, the scripts as at first.
  void freshCase() {
    // Starts with an empty destination, so that outputs() counts only what this case makes.
    fs::remove_all(destination);
    fs::create_directories(destination);
    // The assignment destroys the old folder object, so the pointer is stale until the next line
    // renews it. The number in the name keeps each case's catalog and timing file apart from those
    // of earlier cases.
    fragments = std::make_unique<FragmentFolder>(f.scratch.path() / ("fragments-" + std::to_string(++folders)));
    folder = fragments.get();
    road.changedFrame = -1;
    brawExports.clear();
    shown.clear();
    // Puts the plain scripts back, since a case may have replaced exportBraw by one that fails.
    app::installFragmentExportParts(model, parts());
  }
};

TEST_F(SelectionExport, ProResMoviesOfRepairedFramesArePublishedWithTheirReceipts) {
  // Two ways to the same kind of movie: this version 2 plan reads the whole recording as one pack,
  // while the version 4 plan below extracts only the windows it needs.
  folder->add("g1-f0-4", olderPlan(2, span(0, 5)));
  const std::vector<FrameRepair> repairs = {cellRepair(6, 5, {0, 5}), cellRepair(8, 9, {15})};
  app::RecoveryFragment& repaired = folder->add("g1-f5-9", plan4(span(5, 10), repairs));
  repaired.rebuiltPercent = 3;
  repaired.damagedFrames = 1;
  saveSelection({"g1-f0-4", "g1-f5-9"});
  // Made just before the export, so the work of saving the selection is not measured.
  StallProbe probe;
  exportNow(FragmentExportFormat::proRes);
  // The event loop may not stall for a quarter of a second while movies are written; longer work
  // has to stay off this thread.
  EXPECT_LT(probe.longestGap(), std::chrono::milliseconds(250));

  EXPECT_EQ(progress.message(), app::localized(texts::doneMany, int64_t{2}) + " " + text(texts::pictureOnly));
  EXPECT_EQ(progress.exported(), 2);
  EXPECT_FALSE(progress.running());
  ASSERT_EQ(outputs().size(), 1u);
  EXPECT_EQ(outputs().front().rfind("Reelkeep ", 0), 0u);
  // Only the length of the rest of the name is checked, because each export makes a folder with a
  // name of its own.
  EXPECT_EQ(outputs().front().size(), std::string("Reelkeep ").size() + 36);
  EXPECT_EQ(output(), destination / outputs().front());
  // The folder is shown once for the whole export and not once for each fragment.
  EXPECT_EQ(shown, std::vector<QUrl>{*progress.output()});
  EXPECT_EQ(entries(output()), (std::vector<std::string>{"g1-f0-4.json", "g1-f0-4.mov", "g1-f5-9.json", "g1-f5-9.mov"}));

  // The older plan read the whole recording once; the newer one window by window.
  EXPECT_EQ(recordingExtractions, 1);
  EXPECT_EQ(recordingDiscards, 1);
  EXPECT_TRUE(entries(workspace).empty()) << "no scratch folder stays";

  const auto plain = receiptOf(output() / "g1-f0-4.json");
  // Counts the fields with a text value. A new field in the receipt has to be matched here.
  EXPECT_EQ(plain.size(), 16u);
  EXPECT_EQ(plain.at("repair"), "none");
  EXPECT_EQ(plain.at("repaired_frames"), "0");
  EXPECT_EQ(plain.at("rebuilt_share_of_picture"), "0%");
  EXPECT_EQ(plain.at("frames"), "5");
  EXPECT_EQ(plain.at("playback_fps"), "5");
  // The receipt's digest has to be that of the movie as it finally lies in the folder.
  EXPECT_EQ(plain.at("output_sha256"), common::sha256_hex(readBytes(output() / "g1-f0-4.mov")));
  const auto mended = receiptOf(output() / "g1-f5-9.json");
  // Frames 6 and 8 are repaired. The 3% and the one damaged frame below are the values set on the
  // fragment above.
  EXPECT_EQ(mended.at("repaired_frames"), "2");
  EXPECT_EQ(mended.at("rebuilt_share_of_picture"), "3%");
  EXPECT_EQ(mended.at("frames_still_damaged"), "1");
  EXPECT_EQ(mended.at("repair"),
            "damaged areas and dropped-out frames filled from neighbouring frames of the same recording");
  EXPECT_EQ(mended.at("scan_id"), FragmentFolder::scanID);
  EXPECT_EQ(mended.at("plan_sha256"), repaired.planSHA256);

  // The movie's pictures are the repaired frames.
  const std::optional<ProbedVideo> video = probeVideo((output() / "g1-f5-9.mov").string());
  // Without a probe only this check is left out. The test does not skip, so the timing lines below
  // are still judged.
  if (video) {
    EXPECT_EQ(video->frames, 5);
  }

  const std::vector<std::string> timings = timingLines();
  ASSERT_EQ(timings.size(), 2u);
  for (const std::string& line : timings) {
    EXPECT_NE(line.find("\"kind\":\"export_fragment\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"outcome\":\"exported\""), std::string::npos) << line;
    // Both fragments have to report every stage, so the unrepaired one has a "repair" entry as
    // well.
    for (const char* stage : {"profile", "extract", "reconstruct", "decode", "convert", "repair", "encode_and_verify",
                              "receipt"})
      EXPECT_NE(line.find(std::string("\"") + stage + "\""), std::string::npos) << stage << " in " << line;
  }
}

TEST_F(SelectionExport, BrawExportsEndWithTheSoundSentenceAndCountOneOrMany) {
  struct Case {
    std::vector<std::string> ids;
    QString first;
  };
  folder->add("g1-f0-4", plan4(span(0, 5)));
  folder->add("g1-f5-9", plan4(span(5, 10)));
  folder->add("g1-f10-14", plan4(span(10, 15)));
  const Case cases[] = {
      {{"g1-f0-4"}, app::localized(texts::doneOne, int64_t{1})},
      // The selection keeps its fragments in id order, and they are exported in that order.
      {{"g1-f0-4", "g1-f10-14", "g1-f5-9"}, app::localized(texts::doneMany, int64_t{3})},
  };
  std::set<std::string> folders;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ids.size());
    saveSelection(c.ids);
    brawExports.clear();
    exportNow(FragmentExportFormat::braw);
    // The expected sentence comes from the same tally the app has, fed once for each fragment
    // without any sound, since the scripted rebuild returns an empty summary.
    EXPECT_EQ(progress.message(), c.first + " " + [&] {
      app::BrawSoundTally tally;
      for (size_t k = 0; k < c.ids.size(); ++k) tally.add(std::nullopt, 0);
      return tally.sentence();
    }());
    EXPECT_EQ(progress.exported(), static_cast<int64_t>(c.ids.size()));
    // Ids are ordered as text: "g1-f10-14" comes before "g1-f5-9" because '1' sorts before '5',
    // although its frames come later in the recording.
    EXPECT_EQ(brawExports, c.ids);
    folders.insert(output().filename().string());
  }
  EXPECT_EQ(folders.size(), 2u) << "every export makes its own folder";
  EXPECT_EQ(outputs().size(), 2u);
}

TEST_F(SelectionExport, AnExportThatMayNotStartChangesNothing) {
  folder->add("g1-f0-4", plan4(span(0, 5)));
  saveSelection({"g1-f0-4"});
  // A marker: if a refused start touched the message at all, this line would be gone.
  progress.setMessage(QStringLiteral("earlier line"));
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
  };
  // Each row takes away one condition for starting, and its undo puts it back, so the next row
  // fails on its own condition and not on what an earlier one left behind.
  const Case cases[] = {
      {"an export runs", [&] { progress.setRunning(true); }, [&] { progress.setRunning(false); }},
      {"scene preparation runs", [&] { model.sceneAnalysis().setRunning(true); },
       [&] { model.sceneAnalysis().setRunning(false); }},
      {"another scan",
       [&] {
         // The scan stays completed and selected and only its id changes, so it is no longer the
         // scan for which the fragments were chosen.
         auto jobs = model.physicalScanJobs();
         jobs.front().jobId = "0000002a-0000-4000-8000-000000000000";
         model.setPhysicalScanJobs(jobs);
         model.setSelectedPhysicalScanJobId(QString::fromStdString(jobs.front().jobId));
       },
       [&] {
         auto jobs = model.physicalScanJobs();
         jobs.front().jobId = FragmentFolder::scanID;
         model.setPhysicalScanJobs(jobs);
         model.setSelectedPhysicalScanJobId(QString::fromStdString(FragmentFolder::scanID));
       }},
      {"another disk", [&] { model.setSelectedPhysicalDeviceIdentity(QStringLiteral("other")); },
       [&] { model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(FragmentFolder::sourceIdentity())); }},
      {"no workspace", [&] { model.setWorkspaceURL(std::nullopt); },
       [&] { model.setWorkspaceURL(QUrl::fromLocalFile(QString::fromStdString(workspace.string()))); }},
      {"no saved selection", [&] { model.fragmentSelection().reset(); }, [&] { saveSelection({"g1-f0-4"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // In the first row the flag is already true and belongs to another export. The refused call
    // may not clear it, nor set it in the other rows.
    const bool wasRunning = progress.running();
    runTask(app::exportFragments(model, destination));
    EXPECT_EQ(progress.message(), QStringLiteral("earlier line"));
    EXPECT_EQ(progress.running(), wasRunning);
    EXPECT_FALSE(progress.output());
    // The refusal comes before the destination is looked at, and so before a folder is made there.
    EXPECT_EQ(destinationChecks, 0);
    EXPECT_TRUE(outputs().empty());
    c.undo();
  }
}

TEST_F(SelectionExport, FailuresKeepWhatWasFinishedAndSayWhy) {
  // Each case exports "g1-f0-4" (fine) and then "g1-f5-9" shaped as the case says.
  struct Case {
    const char* what;
    SceneFragmentPlan second;
    FragmentExportFormat format = FragmentExportFormat::proRes;
    std::function<void(SelectionExport&)> arrange;
    QString message;
    bool firstKept = true;
    std::optional<std::string> secondOutcome;  // its timing line's outcome; none: no line
  };
  // The only reference clip has the digest of "profile", so no candidate fits this plan. The
  // search for one is already timed, which is why this case leaves a line with "ended_early".
  SceneFragmentPlan otherProfile = plan4(span(5, 10));
  otherProfile.profileHash = common::sha256_hex("another profile");
  // Frames 20 to 24, while the group holds 0 to 23, so only the last frame falls outside.
  SceneFragmentPlan pastTheGroup = plan4(span(20, 25));  // the group has 24 frames
  SceneFragmentPlan otherSource = plan4(span(5, 10));
  // Gives the id "g7-f5-9", while the scan has group 1 alone. As with the frame past the group,
  // the plan is refused before its timing record begins, so no line is expected.
  otherSource.groupID = 7;
  const Case cases[] = {
      {"no reference clip of the plan's profile", otherProfile, FragmentExportFormat::proRes, nullptr,
       failedWith(text(texts::noReference)), true, "ended_early"},
      {"a frame past the group", pastTheGroup, FragmentExportFormat::proRes, nullptr, failedWith(catalogText()), true,
       std::nullopt},
      {"a group the scan does not hold", otherSource, FragmentExportFormat::proRes, nullptr, failedWith(catalogText()),
       true, std::nullopt},
      {"a changed source frame", plan4(span(5, 10)), FragmentExportFormat::proRes,
       [](SelectionExport& t) { t.road.changedFrame = 6; },
       failedWith(app::GroupExtractionFailure(
                      app::AppModelError{app::AppModelError::Case::physicalSourceChangedSinceScan, {}})
                      .description()),
       true, "failed"},
      {"the BRAW rebuild fails", plan4(span(5, 10)), FragmentExportFormat::braw,
       [](SelectionExport& t) { t.brawExports.clear(); },
       failedWith(app::GroupExtractionFailure(common::Error("kapot")).description()), true, "ended_early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshCase();
    folder->add("g1-f0-4", plan4(span(0, 5)));
    folder->add(idOf(c.second), c.second);
    saveSelection({"g1-f0-4", idOf(c.second)});
    // Comes after the selection is saved, so that the change affects the export alone. The changed
    // frame 6 belongs to the second fragment, which lets the first one finish.
    if (c.arrange) c.arrange(*this);
    if (c.format == FragmentExportFormat::braw) {
      // The first rebuild passes, the second fails.
      app::FragmentExportParts p = parts();
      // The plain script is copied first, because the next statement overwrites the member it is
      // stored in and the new function still calls it.
      const auto rebuild = p.exportBraw;
      p.exportBraw = [this, rebuild](app::AppModel& m, app::BrawFragmentExport input,
                                     app::StageTimings& timing) -> app::Task<app::BrawExportResult> {
        if (input.fragment.id != "g1-f0-4") co_return app::GroupExtractionFailure(common::Error("kapot"));
        auto rebuilding = rebuild(m, input, timing);
        co_return co_await std::move(rebuilding);
      };
      app::installFragmentExportParts(model, p);
    }
    exportNow(c.format);
    EXPECT_EQ(progress.message(), c.message);
    // Zero although the first fragment's files are kept: the count is reported only when the whole
    // export succeeds.
    EXPECT_EQ(progress.exported(), 0);
    EXPECT_FALSE(progress.running());
    // The folder stays known after a failure, so the finished files can still be found, but it is
    // not opened for the user.
    ASSERT_TRUE(progress.output());
    const std::vector<std::string> kept = entries(output());
    const std::vector<std::string> first = c.format == FragmentExportFormat::braw
                                               ? std::vector<std::string>{"g1-f0-4.braw"}
                                               : std::vector<std::string>{"g1-f0-4.json", "g1-f0-4.mov"};
    EXPECT_EQ(kept, first);
    EXPECT_TRUE(entries(workspace).empty());
    EXPECT_TRUE(shown.empty());
    const std::vector<std::string> timings = timingLines();
    // The first fragment leaves a line in every case; the second adds one only if its work had
    // begun.
    ASSERT_EQ(timings.size(), c.secondOutcome ? 2u : 1u);
    if (c.secondOutcome) {
      EXPECT_NE(timings.back().find("\"outcome\":\"" + *c.secondOutcome + "\""), std::string::npos) << timings.back();
    }
  }
}

TEST_F(SelectionExport, AnIdThatIsNotPreparationsOwnWritesNothing) {
  folder->add("g1-f0-4", plan4(span(0, 5)));
  saveSelection({"g1-f0-4"});
  // selection.json edited by hand: the same frozen plan under an id that climbs out.
  const fs::path saved = folder->root() / "selection" / "selection.json";
  std::string body = readBytes(saved);
  // The quotes are part of the search, so a longer id that contains this one cannot match. With
  // them the id is 9 characters long, the length that the replacement below removes.
  const size_t at = body.find("\"g1-f0-4\"");
  ASSERT_NE(at, std::string::npos);
  body.replace(at, 9, "\"../evil\"");
  writeBytes(saved, body);
  // The model still holds the selection as it was saved, so it has to load the edited file before
  // the new id can reach the export.
  runTask(model.fragmentSelection().load(FragmentFolder::scanID, FragmentFolder::sourceIdentity()));
  serveUntil([&] { return model.fragmentSelection().selectionReady(); }, "the edited selection's readiness");
  // Makes sure the edited id really got through the load; otherwise the export would simply write
  // a good movie and the test would prove nothing.
  ASSERT_EQ(model.fragmentSelection().selection()->fragments.front().id, "../evil");
  for (FragmentExportFormat format : {FragmentExportFormat::proRes, FragmentExportFormat::braw}) {
    exportNow(format);
    // The refusal has to hold for both formats, as each of them builds file names from the id.
    EXPECT_EQ(progress.message(), failedWith(catalogText()));
    EXPECT_TRUE(entries(output()).empty());
  }
  EXPECT_TRUE(brawExports.empty());
  EXPECT_EQ(entries(destination).size(), 2u) << "only the two output folders";
  // The places the id would lead to: "../evil" joined to an output folder climbs to the
  // destination itself.
  EXPECT_FALSE(fs::exists(destination / "evil.mov"));
  EXPECT_FALSE(fs::exists(destination / "evil.json"));
}

TEST_F(SelectionExport, RoomAndDestinationAreJudgedBeforeAnythingIsWritten) {
  folder->add("g1-f0-4", plan4(span(0, 5)));
  saveSelection({"g1-f0-4"});
  struct Case {
    const char* what;
    uint64_t workspaceFree;
    uint64_t destinationFree;
    std::optional<app::StorageFailure> destination;
    QString message;
    // The destination is judged before the output folder is made and the free room after it, so a
    // refusal for room leaves an empty folder and a refused destination leaves none.
    bool outputMade;
  };
  // A version 4 plan of a 24-frame group of 24,000 bytes with 4-frame windows: two windows of
  // min(4 × 1,001 + 64 MiB, 24,000) bytes.
  const uint64_t scratchNeed = 2 * 24'000 + 1'000'000'000ull;
  // One byte for each pixel of five 960 x 540 frames is 2,592,000 bytes, plus a reserve of
  // 1,000,000,000: together 1,002,592,000.
  const uint64_t movieNeed = 960ull * 540 * 5 + 1'000'000'000ull;
  // A refusal for room says how much is needed and how much is free, in one sentence with one
  // full stop.
  const auto workspaceShort = [](const char* need, const char* free) {
    return failedWith(app::localized("Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak "
                                     "ruimte vrij of kies in Instellingen een andere werkmap.",
                                     need, free));
  };
  const auto destinationShort = [](const char* need, const char* free) {
    return failedWith(
        app::localized("Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.", need, free));
  };
  // Having exactly the need is still refused, so the free room must be larger. The amounts are
  // rounded for display, which is why 999,999,999 free bytes and a need of 1,000,048,000 both read
  // "1 GB".
  const Case cases[] = {
      {"999,999,999 free bytes in the workspace", 999'999'999, UINT64_MAX, std::nullopt,
       workspaceShort("1 GB", "1 GB"), true},
      {"exactly the workspace's need", scratchNeed, UINT64_MAX, std::nullopt, workspaceShort("1 GB", "1 GB"), true},
      {"exactly the destination's need", UINT64_MAX, movieNeed, std::nullopt, destinationShort("1 GB", "1 GB"),
       true},
      {"no room at all in the destination", UINT64_MAX, 0, std::nullopt, destinationShort("1 GB", "0 bytes"), true},
      {"a destination on the source disk", UINT64_MAX, UINT64_MAX,
       app::StorageFailure(app::SimplePreviewError(QStringLiteral("Kies een map op een andere schijf."))),
       failedWith(QStringLiteral("Kies een map op een andere schijf.")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each row, so that the number of output folders belongs to this row alone.
    fs::remove_all(destination);
    fs::create_directories(destination);
    workspaceFree = c.workspaceFree;
    destinationFree = c.destinationFree;
    destinationFailure = c.destination;
    exportNow(FragmentExportFormat::proRes);
    EXPECT_EQ(progress.message().value_or(QString()).toStdString(), c.message.toStdString());
    // The reason ends with a full stop and so does the sentence around it; two in a row would mean
    // that the inner one was not taken off.
    EXPECT_FALSE(progress.message().value_or(QString()).contains(QStringLiteral(".."))) << c.what;
    EXPECT_EQ(progress.exported(), 0);
    EXPECT_EQ(outputs().size(), c.outputMade ? 1u : 0u);
    if (c.outputMade) {
      EXPECT_TRUE(entries(output()).empty());
    }
    EXPECT_TRUE(entries(workspace).empty());
  }
  // One byte more than each need passes.
  fs::remove_all(destination);
  fs::create_directories(destination);
  // 2 x 24,000 + 1,000,000,000 + 1 = 1,000,048,001 bytes. Together with the refusals of the exact
  // needs above, this fixes both limits to the byte.
  workspaceFree = scratchNeed + 1;
  destinationFree = movieNeed + 1;
  destinationFailure.reset();
  exportNow(FragmentExportFormat::proRes);
  EXPECT_EQ(progress.exported(), 1);
}

TEST_F(SelectionExport, AStopWhileWritingLeavesNoPartialMovieNorScratchFolder) {
  folder->add("g1-f0-4", plan4(span(0, 5)));
  folder->add("g1-f5-9", olderPlan(1, span(5, 10)));
  saveSelection({"g1-f0-4", "g1-f5-9"});
  // The validator's third batch answers slowly; the export is cancelled while it waits.
  road.extraScenario = "sleep 400\n";
  progress.setFormat(FragmentExportFormat::proRes);
  // Started by hand and not through exportNow, which would wait for the end and leave no moment to
  // cancel.
  handle = app::start(&model, model.scheduler(), app::exportFragments(model, destination));
  progress.task = handle;
  // Waits until something lies in the output folder, so the stop comes after writing has begun.
  // The test for a finished handle keeps the wait from running to its deadline if the export ends
  // sooner.
  serveUntil([&] { return handle.finished() || (output() != fs::path() && fs::exists(output()) &&
                                                !entries(output()).empty()); },
             "the first movie's partial file");
  handle.cancel();
  serveUntil([&] { return handle.finished(); }, "the export's end");
  EXPECT_EQ(progress.message(), text(texts::stopped));
  EXPECT_EQ(progress.exported(), 0);
  // A movie that was already finished may stay, so the test looks for partial names and does not
  // ask for an empty folder.
  for (const std::string& name : entries(output())) EXPECT_EQ(name.find(".partial."), std::string::npos) << name;
  EXPECT_TRUE(entries(workspace).empty());
  const std::vector<std::string> timings = timingLines();
  ASSERT_FALSE(timings.empty());
  EXPECT_NE(timings.back().find("\"outcome\":\"stopped\""), std::string::npos) << timings.back();

  // Cancelled while the whole recording is being read: the record ended early.
  fs::remove_all(destination);
  fs::create_directories(destination);
  // Takes away the lines of the first half, so that the single line expected below can only come
  // from the second export.
  fs::remove(folder->root() / "timings.jsonl");
  road.extraScenario.clear();
  // Leaves only the version 1 plan, because a plan of that age is the kind that reads the whole
  // recording and so reaches the hook.
  saveSelection({"g1-f5-9"});
  // The hook cancels through the fixture's handle, so the export started next has to be stored in
  // that member and not in a local variable.
  duringRecordingExtraction = [this] { handle.cancel(); };
  handle = app::start(&model, model.scheduler(), app::exportFragments(model, destination));
  serveUntil([&] { return handle.finished(); }, "the export's end");
  EXPECT_EQ(progress.message(), text(texts::stopped));
  ASSERT_EQ(timingLines().size(), 1u);
  // The outcome depends on where the stop falls: while pictures are being made it is "stopped",
  // while the recording is still being read it is "ended_early". The user sees the same message
  // for both.
  EXPECT_NE(timingLines().front().find("\"outcome\":\"ended_early\""), std::string::npos) << timingLines().front();
  EXPECT_TRUE(entries(workspace).empty());
}

TEST_F(SelectionExport, TheChooserAsksForAFolderOnAnotherDiskAndStartsTheExportThere) {
  folder->add("g1-f0-4", plan4(span(0, 5)));
  saveSelection({"g1-f0-4"});
  const std::unique_ptr<QFileDialog> dialog = app::fragmentExportDialog(nullptr);
  EXPECT_EQ(dialog->windowTitle(), text(texts::chooserTitle));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
  EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
  EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly)) << "new folders may be made";
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);

  int asked = 0;
  // Starts empty, which stands for a chooser closed without a choice.
  std::optional<fs::path> answer;
  app::FragmentExportParts p = parts();
  p.chooseFolder = [&](app::AppModel&) {
    ++asked;
    return answer;
  };
  app::installFragmentExportParts(model, p);
  app::chooseFragmentExport(model);  // cancelled
  EXPECT_EQ(asked, 1);
  // No task may be started without a folder. An empty handle also shows that nothing has been left
  // for the interface to wait on.
  EXPECT_TRUE(progress.task.empty());
  progress.setRunning(true);
  app::chooseFragmentExport(model);  // an export runs: not even asked
  // Still 1: the running export is noticed before the chooser opens, so the user is not asked for
  // a folder that could not be used.
  EXPECT_EQ(asked, 1);
  progress.setRunning(false);
  answer = destination;
  app::chooseFragmentExport(model);
  // The call returns as soon as the export has been started, and the handle it leaves in progress
  // is what the test waits on.
  ASSERT_FALSE(progress.task.empty());
  const app::TaskHandle started = progress.task;
  serveUntil([&] { return started.finished(); }, "the chosen export's end");
  EXPECT_EQ(progress.exported(), 1);
  EXPECT_EQ(outputs().size(), 1u);
}

}  // namespace selection_export_cases
}  // namespace
}  // namespace app_test
