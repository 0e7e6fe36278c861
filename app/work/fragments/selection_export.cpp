/*
 * Exports the fragments of a frozen selection into a new folder, one after the other, as
 * Blackmagic RAW or as ProRes movies. `exportFragments()` admits the run and copies its inputs,
 * `exportBody()` prepares folders and reference candidates, and `exportOne()` checks a frozen plan
 * and sends it down the chosen road. On the ProRes road `movieFragment()` writes a partial movie,
 * publishes it and then writes its receipt, while what it acquires is noted in a `MovieScope` that
 * `endScope()` releases after success and failure alike. Blocking steps go to a worker, and the
 * first failure ends the run. Outside services are reached through replaceable parts installed on
 * the model.
 */
#include "app/work/fragments/selection_export.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUuid>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <utility>

#include "app/work/fragments/fragment_movie_export.h"
#include "app/clients/fragments/plan_reader.h"
#include "app/records/jobs/scene_chunking.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/records/sessions/sound_summaries.h"
#include "app/work/sessions/session_reset.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/scene/detached_steps.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/clients/fragments/fragment_selection_model.h"
#include "app/records/previews/simple_preview_error.h"
#include "app/work/wizard/wizard.h"
#include "common/bounded.h"
#include "common/json.h"
#include "platform/digest_cache.h"
#include "platform/file_system.h"
#include "platform/folder_descriptors.h"
#include "platform/publish.h"
#include "platform/secure_removal.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Failure = GroupExtractionFailure;
using Step = common::Result<void, Failure>;
using Stage = StageTimings::Stage;
using Clock = std::chrono::steady_clock;
using Group = FragmentExportParts::Group;
using Job = FragmentExportParts::Job;
namespace texts = fragment_export_texts;

// Installing and looking up the parts both use this name, so the two must agree for a replacement
// to be found.
const QString kPartsName = QStringLiteral("dovrin.fragmentExport");

Failure cancelled() { return ExtractionCancelled{}; }
Failure invalidCatalog() { return SimplePreviewError(localizedDescription(FragmentError::invalidCatalog)); }
Failure invalidAsset() { return SimplePreviewError(localizedDescription(FragmentError::invalidAsset)); }
Failure message(const char* text) { return SimplePreviewError(localized(text)); }

// A failure with a known kind is shown by that kind's text; one without is passed on through its
// cause.
Failure fragmentFailure(const FragmentFailure& failure) {
  if (failure.kind) return SimplePreviewError(localizedDescription(*failure.kind));
  return failure.cause;
}

// Cancellation is singled out so that `exportFragments()` reports a stop and not a storage error.
Failure storageFailure(StorageFailure failure) {
  if (failure.cancelled()) return cancelled();
  return failure;
}

Failure stepFailure(const SimplePreviewStepFailure& failure) {
  if (failure.cancelled) return cancelled();
  return SimplePreviewError(failure.description);
}

// A failure once the movie's writing began: the record says whether it stopped or failed.
Failure late(StageTimings& timing, const CancellationToken& token, Failure failure) {
  // A cancelled token counts as a stop even when the failure in hand is a different one, since
  // cancelling can make a step fail in its own way. The failure itself is returned unchanged.
  timing.finish(token.cancelled() || failure.cancelled() ? "stopped" : "failed");
  return failure;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string uuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// Removes by name relative to an open descriptor of the parent folder, so the parent is resolved
// once. If the parent cannot be opened, nothing is removed and nothing is reported.
void removeEntry(const fs::path& path) {
  const platform::UniqueFd parent = platform::openFolderAt(AT_FDCWD, path.parent_path().string());
  if (parent.valid()) platform::SecureRemoval::removeEntry(parent.get(), path.filename().string());
}

// A folder made new, without its parents.
common::Status makeFolder(const fs::path& folder, mode_t mode) {
  // mkdir fails when the name already exists, so success proves that the folder is new. The
  // process's umask still narrows `mode`.
  if (::mkdir(folder.c_str(), mode) != 0) return common::Error::from_errno(errno, "cannot create " + folder.string());
  return {};
}

// Free room against a need, blocking: unknown room or a need past 64 bits is never enough. A
// refusal names the need and the room, so that the user knows how much to free.
enum class RoomOf { workspace, destination };
// The room is looked up before the need is judged, so an unreadable folder is reported ahead of a
// selection that is too large. An empty `need` stands for a sum that overflowed.
Step checkRoom(const FragmentExportParts& parts, const fs::path& folder, std::optional<uint64_t> need, RoomOf of) {
  StorageResult<uint64_t> free = parts.freeSpace(folder);
  if (!free.ok()) {
    if (const common::Error* system = free.error().systemError()) return *system;
    return Failure(SimplePreviewError(freeSpaceUncheckedMessage()));
  }
  if (!need) return Failure(SimplePreviewError(selectionTooLargeMessage()));
  // The room must exceed the need: exactly as many free bytes as needed is still refused.
  if (*free > *need) return {};
  return Failure(SimplePreviewError(of == RoomOf::workspace ? workspaceTooFullMessage(*need, *free)
                                                            : destinationTooFullMessage(*need, *free)));
}

// A text written new under its final name: a flushed partial file first, published without
// replacing anything.
common::Status writeNew(const fs::path& folder, const std::string& name, const std::string& text) {
  // For the name g1-f0-47.json the partial file is .g1-f0-47.json.partial. It lies in the same
  // folder, so publishing does not have to cross file systems.
  return platform::publish_new_file((folder / ("." + name + ".partial")).string(), (folder / name).string(), text,
                                    "receipt", platform::linux_file_system());
}

// What one fragment of the ProRes road holds that its scope end gives back.
struct MovieScope {
  std::optional<fs::path> scratch;
  std::optional<helper_protocol::HelperPhysicalExtractionStatusResponse> recording;
  std::optional<DecodedWindow> window;
  MoviePictureParts pictureParts;
};

// The state one export works with, fixed when it starts.
struct ExportRun {
  FragmentExportFormat format = FragmentExportFormat::braw;
  Job job;
  PhysicalDeviceDescriptor device;
  fs::path workspace;
  fs::path destination;
  fs::path root;
  FrozenSelection selection;
  fs::path output;
  std::vector<QUrl> candidates;
  BrawSoundTally tally;
};

// Put together by `exportOne()`: plan and group are set once they have passed their checks, the
// template once its digest has matched. The position counts from 0.
struct FragmentWork {
  RecoveryFragment fragment;
  SceneFragmentPlan plan;
  Group group;
  SimplePreviewTemplate profileTemplate;
  int64_t position = 0;
  int64_t total = 1;
};

// The ProRes road of one fragment.
Task<Step> movieFragment(AppModel& model, const ExportRun& run, const FragmentWork& work, StageTimings& timing,
                         MovieScope& scope) {
  const CancellationToken token = co_await current_token();
  const FragmentExportParts& parts = fragmentExportParts(model);
  const SceneFragmentPlan& plan = work.plan;
  const Group& group = work.group;
  const int64_t width = work.profileTemplate.displayGeometry.width;
  const int64_t height = work.profileTemplate.displayGeometry.height;
  // Repairs address areas of the picture, so a plan made for another picture size cannot be
  // applied to this reference clip.
  if (plan.sliceGeometry && (plan.sliceGeometry->width != width || plan.sliceGeometry->height != height))
    co_return invalidCatalog();

  // 1-3. Frames a window and room.
  const bool wholeRecording = plan.version <= 2;
  int64_t framesPerWindow = group.frameCount;
  if (!wholeRecording)
    framesPerWindow = parts.windowFrames(group);
  framesPerWindow = std::max<int64_t>(1, framesPerWindow);
  const FragmentExport::MovieRoom room = FragmentExport::movieRoom(
      group, plan.version, framesPerWindow, width, height, work.fragment.frameCount);
  const FragmentExportParts* partsAt = &parts;
  // Checks the workspace first and the destination second, and the first refusal is the one
  // returned. Paths and amounts are copied into the lambda because it runs on a worker.
  auto roomy = [partsAt, room, workspace = run.workspace, destination = run.destination]() -> Step {
    TRY(checkRoom(*partsAt, workspace, room.workspace, RoomOf::workspace));
    return checkRoom(*partsAt, destination, room.destination, RoomOf::destination);
  };
  Step enough = co_await on_worker(roomy, token);
  if (!enough.ok()) co_return std::move(enough).error();

  // 4. The scratch folder.
  const fs::path scratch = run.workspace / ("fragment-export-" + uuidText());
  auto make = [scratch] { return makeFolder(scratch, 0700); };
  common::Status made = co_await on_worker(make, token);
  if (!made.ok()) co_return made.error();
  // Noted as soon as the folder exists, so that the failures after this point still lead to its
  // removal.
  scope.scratch = scratch;
  scope.pictureParts = parts.pictureParts(model, run.job, group, run.device);
  // The parts live in the caller's `scope`, which outlasts this coroutine, so the pointer stays
  // valid while a worker uses it.
  const MoviePictureParts* picturePartsAt = &scope.pictureParts;
  const fs::path templateFile = work.profileTemplate.url.toLocalFile().toStdString();

  // 6. Older plans: the whole recording in one piece.
  if (wholeRecording) {
    ++timing.pieces;
    Clock::time_point step = Clock::now();
    auto extracting = parts.extractRecording(model, run.job, group, run.device);
    GroupExtractionResult extracted = co_await std::move(extracting);
    if (!extracted.ok()) co_return std::move(extracted).error();
    // Recorded before the digest is compared, so an extraction that does not match the plan is
    // still given back at the scope's end.
    scope.recording = *extracted;
    if (!extracted->outputSha256 || *extracted->outputSha256 != plan.packHash || !extracted->artifactDirectory)
      co_return invalidAsset();
    timing.add(Stage::extract, secondsSince(step));
    step = Clock::now();
    // The frame file is named after the group: group 3 is read from group-3.frames.bin in the
    // extraction's folder.
    const engine_commands::SynthesizeVideoOnly command{
        fs::path(*extracted->artifactDirectory) / ("group-" + std::to_string(group.groupId) + ".frames.bin"),
        templateFile, scratch / "source.braw", scratch / "synthesis.json"};
    auto synthesize = [picturePartsAt, command](const CancellationToken& t) {
      return picturePartsAt->synthesizeVideoOnly(command, t);
    };
    EngineResult<VideoOnlySynthesisSummary> summary = co_await on_worker(synthesize, token);
    if (!summary.ok()) {
      if (summary.error().cancelled()) co_return cancelled();
      co_return StorageFailure(std::move(summary).error());
    }
    if (summary->videoFrames != group.frameCount || summary->audioChunks != 0 || !summary->profileFrameGeometryMatch)
      co_return invalidAsset();
    timing.add(Stage::reconstruct, secondsSince(step));
    // The window carries no chunk because `scope.recording` already holds the extraction; naming
    // it in both places would return it twice. Its range starts at 0, so frame numbers in the clip
    // equal those of the recording.
    scope.window = DecodedWindow{FrameRange{0, group.frameCount}, scratch / "source.braw", std::nullopt};
  }

  // 8-9. The movie, written from the repaired pictures.
  MoviePictureInput input;
  input.plan = plan;
  input.group = group;
  input.profileTemplate = templateFile;
  input.scratch = scratch;
  input.width = width;
  input.height = height;
  input.framesPerWindow = framesPerWindow;
  input.position = work.position;
  input.total = work.total;
  // Shared with the worker's lambda and read again here after the write. It keeps a reference to
  // `timing`, which belongs to the caller and outlives it.
  const auto pictures = std::make_shared<MoviePictures>(input, scope.pictureParts, timing);
  // The window is moved out of `scope` while the pictures use it, so that it has one owner at a
  // time; it returns after the write.
  if (scope.window) pictures->setWindow(*std::exchange(scope.window, std::nullopt));
  const std::string id = work.fragment.id;
  // The partial movie lies in the output folder next to its final name, under a leading dot that
  // hides it while it is being written.
  const fs::path partial = run.output / ("." + id + ".partial.mov");
  const fs::path movie = run.output / (id + ".mov");
  const int64_t count = static_cast<int64_t>(plan.frameIndices.size());
  const RecordingRate rate{plan.playbackRate, plan.playbackRateDenominator.value_or(1)};
  const Clock::time_point writing = Clock::now();
  auto write = [pictures, partial, width, height, rate, count](const CancellationToken& t) {
    // Capturing `t` by reference works because the callback is used during the write call, to
    // which `t` is an argument.
    const FragmentMovieExport::Picture picture = [pictures, &t](int64_t position) {
      return pictures->picture(position, t);
    };
    return FragmentMovieExport::write(partial, width, height, rate, count, picture, t);
  };
  common::Result<void, FragmentFailure> written = co_await on_worker(write, token);
  // Taken back before the result is examined, so that `endScope()` also returns the last chunk
  // when the write failed.
  scope.window = pictures->takeWindow();
  auto unwind = [partial] { (void)::unlink(partial.c_str()); };
  if (!written.ok()) {
    co_await on_worker(unwind, token);
    // The order matters. Cancellation comes first; then the reason kept by the pictures, because
    // the writer was told no more than invalidAsset; the writer's own error remains for failures
    // that began in the writer.
    if (token.cancelled() || FragmentMovieExport::cancelled(written.error())) co_return late(timing, token, cancelled());
    if (pictures->failure()) co_return late(timing, token, *pictures->failure());
    co_return late(timing, token, fragmentFailure(written.error()));
  }
  // The writer calls `picture()` from inside the measured span, and that time is already booked
  // under other stages. With 90 seconds of writing and 60 seconds spent on pictures, 30 are booked
  // here.
  timing.add(Stage::encodeAndVerify, secondsSince(writing) - pictures->pictureSeconds());

  // 11-12. Still wanted, still a fit destination.
  if (token.cancelled()) {
    co_await on_worker(unwind, token);
    co_return late(timing, token, cancelled());
  }
  // The destination was checked before the run, but writing takes long enough for it to have
  // changed, so it is checked again before anything gets its final name.
  auto validating = parts.validateDestination(model, run.destination);
  StorageResult<void> valid = co_await std::move(validating);
  if (!valid.ok()) {
    co_await on_worker(unwind, token);
    co_return late(timing, token, storageFailure(std::move(valid).error()));
  }

  // 13-15. Publication, never over a file; then the receipt, created new.
  const Clock::time_point step = Clock::now();
  auto publish = [partial, movie]() -> common::Status {
    return platform::publish_create_new(partial.string(), movie.string(), "movie");
  };
  common::Status published = co_await on_worker(publish, token);
  if (!published.ok()) co_return late(timing, token, published.error());
  // The digest is taken from the published file, so it describes what stands under the final name.
  // Because the receipt is written after that, its presence implies that the movie had been
  // published.
  auto sign = [movie, output = run.output, id, scan = run.selection.scanID, fragment = work.fragment,
               plan]() -> common::Status {
    common::Result<std::string> digest = EngineClient::sha256(movie);
    if (!digest.ok()) return std::move(digest).error();
    return writeNew(output, id + ".json", FragmentExport::receipt(scan, fragment, plan, *digest));
  };
  common::Status signed_ = co_await on_worker(sign, token);
  if (!signed_.ok()) co_return late(timing, token, signed_.error());
  timing.add(Stage::receipt, secondsSince(step));
  // Set after the receipt is written. A record that has not been finished by then is closed by
  // `endScope()` as ended early.
  timing.finish("exported");
  co_return Step();
}

// The end of a fragment's scope: the helper's extractions given back, the scratch folder
// removed, the timing record closed and appended.
Task<void> endScope(const fs::path& root, MovieScope& scope, std::optional<StageTimings>& timing) {
  const CancellationToken token = co_await current_token();
  // The discard function is empty when the fragment failed before the picture parts were made, and
  // on the Blackmagic RAW road, so it is tested before use.
  if (scope.recording && scope.pictureParts.discardExtraction) {
    std::optional<fs::path> artifact;
    if (scope.recording->artifactDirectory) artifact = fs::path(*scope.recording->artifactDirectory);
    scope.pictureParts.discardExtraction(artifact, scope.recording->scanJobId, scope.recording->extractionId);
  }
  if (scope.window && scope.window->chunk && scope.pictureParts.discardExtraction)
    scope.pictureParts.discardExtraction(scope.window->chunk->artifact, scope.window->chunk->scanJobId,
                                         scope.window->chunk->extractionId);
  std::optional<fs::path> scratch = scope.scratch;
  std::optional<StageTimings> record;
  if (timing) {
    // Returns that do not pass through `late()`, such as too little room or a failed extraction,
    // leave the record running; it is closed here so that a finished outcome is logged.
    if (timing->outcome == StageTimings::runningOutcome) timing->finish("ended_early");
    record = *timing;
  }
  // Works on copies, since it runs on another thread. A fragment without a scratch folder still
  // gets its timing record appended.
  auto clean = [scratch, record, root] {
    if (scratch) removeEntry(*scratch);
    if (record) StageTimingLog::append(*record, root);
  };
  co_await on_worker(clean, token);
}

// The reference clip of the plan's profile among those that suit the group: each hashed off
// the GUI thread until one matches.
Task<common::Result<SimplePreviewTemplate, Failure>> findReference(AppModel& model, const ExportRun& run,
                                                                    const Group& group, const std::string& profileHash) {
  const CancellationToken token = co_await current_token();
  const FragmentExportParts& parts = fragmentExportParts(model);
  // Matching by format narrows the choice, but the digest decides: the plan was made with one
  // particular reference clip.
  auto matching = parts.matchingTemplates(model, group, run.candidates, FragmentExport::templateLimit);
  SimplePreviewStepResult<std::vector<SimplePreviewTemplate>> found = co_await std::move(matching);
  if (!found.ok()) co_return stepFailure(found.error());
  platform::DigestCache* digests = parts.digests;
  // The limit is applied again to the reply, so no more than that many files are hashed whatever
  // the part returned.
  for (size_t k = 0; k < found->size() && k < static_cast<size_t>(FragmentExport::templateLimit); ++k) {
    const SimplePreviewTemplate candidate = (*found)[k];
    const fs::path file = candidate.url.toLocalFile().toStdString();
    auto hash = [file, digests] { return templateDigest(file, *digests); };
    common::Result<std::string> digest = co_await on_worker(hash, token);
    // A candidate that cannot be hashed ends the search with its error; the ones after it are not
    // tried.
    if (!digest.ok()) co_return std::move(digest).error();
    if (*digest == profileHash) co_return candidate;
  }
  co_return message(texts::noReference);
}

// One fragment, from its checks to its scope end.
Task<Step> exportOne(AppModel& model, ExportRun& run, const RecoveryFragment& fragment, int64_t position,
                     int64_t total) {
  const CancellationToken token = co_await current_token();
  const FragmentExportParts& parts = fragmentExportParts(model);
  FragmentExportProgress& progress = model.fragmentExport();
  // 12-14.
  if (token.cancelled()) co_return cancelled();
  // The current scan is read from the model again for each fragment, because it can change while a
  // previous one is being exported. A different or absent scan is treated as a stop, not as an
  // error.
  const ScanStatus* job = simpleScanJob(model);
  if (job == nullptr || job->jobId != run.selection.scanID) co_return cancelled();
  progress.setMessage(localized(texts::progress, position + 1, total));
  // The id names the output files: only preparation's own form may.
  if (!FragmentExport::validFragmentID(fragment.id)) co_return invalidCatalog();

  // 15. The frozen plan.
  auto reading = [fragment, scan = run.selection.scanID, folder = run.root / "selection"] {
    return FragmentPlans::readFrozen(fragment, scan, folder);
  };
  FragmentPlanRead read = co_await on_worker(reading, token);
  if (!read.ok()) co_return fragmentFailure(read.error());
  FragmentWork work;
  work.fragment = fragment;
  work.plan = std::move(read).value();
  work.position = position;
  work.total = total;
  const SceneFragmentPlan& plan = work.plan;

  // 16-18. The scan, the group and the frames.
  if (!run.job.sourceSha256 || *run.job.sourceSha256 != plan.sourceHash) co_return invalidCatalog();
  const auto& groups = simpleGroups(model);
  const auto found = std::find_if(groups.begin(), groups.end(), [&](const Group* g) { return g->groupId == plan.groupID; });
  if (found == groups.end()) co_return invalidCatalog();
  // The group is copied, since the model's list may change during the waits that follow.
  work.group = **found;
  // Checks the last index against the group's length, taking the list as ascending: with 500
  // frames, 499 passes and 500 is refused.
  if (plan.frameIndices.empty() || plan.frameIndices.back() >= work.group.frameCount) co_return invalidCatalog();
  if (plan.repairs)
    for (const FrameRepair& repair : *plan.repairs)
      if (repair.source >= work.group.frameCount) co_return invalidCatalog();

  // 19-22. The timing record and the reference clip.
  std::optional<StageTimings> timing;
  // Created after the plan's checks, so a fragment refused by them leaves no timing record.
  timing.emplace(std::string(StageTimings::exportFragmentKind), work.group.groupId,
                 static_cast<int64_t>(plan.frameIndices.size()), StageTimingLog::build());
  MovieScope scope;
  // Collected instead of returned at once, because the scope's end below has to run first whatever
  // the outcome.
  std::optional<Failure> failure;
  const Clock::time_point step = Clock::now();
  auto finding = findReference(model, run, work.group, plan.profileHash);
  common::Result<SimplePreviewTemplate, Failure> reference = co_await std::move(finding);
  if (!reference.ok()) {
    failure = std::move(reference).error();
  } else {
    work.profileTemplate = *reference;
    timing->add(Stage::profile, secondsSince(step));
    // 23. The chosen format.
    if (run.format == FragmentExportFormat::braw) {
      // This road works in the part behind `exportBraw` and leaves `scope` empty; the scope's end
      // then has just the timing record to deal with.
      BrawFragmentExport input;
      input.fragment = fragment;
      input.plan = plan;
      input.selection = run.selection;
      input.group = work.group;
      input.profileTemplate = work.profileTemplate;
      input.workspace = run.workspace;
      input.destination = run.destination;
      input.output = run.output;
      input.position = position;
      input.total = total;
      input.job = run.job;
      input.device = run.device;
      auto rebuilding = parts.exportBraw(model, input, *timing);
      BrawExportResult rebuilt = co_await std::move(rebuilding);
      if (rebuilt.ok()) run.tally.add(rebuilt->sound, rebuilt->audioChunks);
      else failure = std::move(rebuilt).error();
    } else {
      auto writing = movieFragment(model, run, work, *timing, scope);
      Step written = co_await std::move(writing);
      if (!written.ok()) failure = std::move(written).error();
    }
  }
  // 24. The scope's end, whatever happened.
  auto ending = endScope(run.root, scope, timing);
  co_await std::move(ending);
  if (failure) co_return *failure;
  co_return Step();
}

// Steps 8 to the last fragment; the output folder is set on the progress once made.
Task<Step> exportBody(AppModel& model, ExportRun& run) {
  const CancellationToken token = co_await current_token();
  const FragmentExportParts& parts = fragmentExportParts(model);
  FragmentExportProgress& progress = model.fragmentExport();
  // 8. The destination and the workspace.
  const std::vector<fs::path> folders = {run.destination, run.workspace};
  for (const fs::path& folder : folders) {
    auto validating = parts.validateDestination(model, folder);
    StorageResult<void> valid = co_await std::move(validating);
    if (!valid.ok()) co_return storageFailure(std::move(valid).error());
  }
  // 9. The output folder, new.
  run.output = run.destination / ("Reelkeep " + uuidText());
  auto make = [output = run.output] { return makeFolder(output, 0777); };
  common::Status made = co_await on_worker(make, token);
  if (!made.ok()) co_return made.error();
  // Published to the progress after the folder exists, so a failure from here on still leaves the
  // output location known to the interface.
  progress.setOutput(QUrl::fromLocalFile(QString::fromStdString(run.output.string())));
  // 10-11. The group pages and the candidates, once.
  auto loading = parts.loadGroupPages(model);
  co_await std::move(loading);
  auto gathering = parts.templateCandidates(model, run.device);
  SimplePreviewStepResult<std::vector<QUrl>> candidates = co_await std::move(gathering);
  if (!candidates.ok()) co_return stepFailure(candidates.error());
  run.candidates = std::move(candidates).value();
  // 12-24. Fragment by fragment.
  const std::vector<RecoveryFragment> fragments = run.selection.fragments;
  const int64_t total = static_cast<int64_t>(fragments.size());
  for (int64_t p = 0; p < total; ++p) {
    auto one = exportOne(model, run, fragments[static_cast<size_t>(p)], p, total);
    // The next fragment starts after the previous one's scope has ended, so scratch space is not
    // needed for two at once. A failure ends the loop, and files already exported stay where they
    // are.
    Step done = co_await std::move(one);
    if (!done.ok()) co_return std::move(done).error();
  }
  co_return Step();
}

}  // namespace

namespace FragmentExport {

// The length is tested first, which bounds the work of the regular expression. The id g3-f0-47
// passes; one with a slash or a dot does not, so an id cannot lead out of the output folder.
bool validFragmentID(const std::string& id) {
  static const std::regex form("^g[0-9]+-f[0-9]+-[0-9]+$");
  return id.size() <= 200 && std::regex_match(id, form);
}

// Estimates free space with checked arithmetic. An overflow leaves the amount empty, which
// `checkRoom()` refuses as too large.
MovieRoom movieRoom(const helper_protocol::HelperPhysicalScanGroupSummary& group, int64_t planVersion,
                    int64_t framesPerWindow, int64_t width, int64_t height, int64_t fragmentFrames) {
  MovieRoom out;
  const uint64_t t = group.totalValidatedFrameBytes;
  std::optional<uint64_t> scratch = 0;
  if (planVersion <= 2) {
    scratch = t;
  } else if (group.frameCount >= 1) {
    // The added 1 makes up for the fraction that the division drops. With 1,000,000 bytes in 100
    // frames the share is 10,001, so a window of 10 frames counts as 100,010 bytes before the
    // margin.
    const uint64_t perFrame = t / static_cast<uint64_t>(group.frameCount) + 1;
    std::optional<uint64_t> window =
        bounded::checked_mul(static_cast<uint64_t>(std::max<int64_t>(0, framesPerWindow)), perFrame);
    if (window) window = bounded::checked_add(*window, windowMarginBytes);
    // A window is never counted as more than the whole group, and if its own sum overflowed the
    // group's total takes its place. The result is doubled below.
    const uint64_t one = window ? std::min(*window, t) : t;
    scratch = bounded::checked_mul(one, uint64_t{2});
  }
  if (scratch) out.workspace = bounded::checked_add(*scratch, headroomBytes);
  const auto side = [](int64_t v) { return static_cast<uint64_t>(std::max<int64_t>(0, v)); };
  // Reckons one byte for each pixel of each frame: 48 frames of 1920 by 1080 give 99,532,800
  // bytes, to which the headroom is added. Negative sizes count as 0.
  std::optional<uint64_t> movie = bounded::checked_mul(side(width), side(height));
  if (movie) movie = bounded::checked_mul(*movie, side(fragmentFrames));
  if (movie) out.destination = bounded::checked_add(*movie, headroomBytes);
  return out;
}

// Builds the record that accompanies a movie. Numbers and truth values are written as strings too,
// so a reader has to parse them.
std::string receipt(const std::string& scanID, const RecoveryFragment& fragment, const SceneFragmentPlan& plan,
                    const std::string& movieSha256) {
  const bool repaired = plan.repairs && !plan.repairs->empty();
  // A set, because one frame can have several repairs: repairs on frames 12, 12 and 15 count as
  // two repaired frames.
  std::set<int64_t> repairedFrames;
  if (plan.repairs)
    for (const FrameRepair& repair : *plan.repairs) repairedFrames.insert(repair.frame);
  std::string share = "0%";
  // Tells an unrepaired fragment, which has a share of 0%, from a repaired one whose share was not
  // recorded.
  if (repaired) share = fragment.rebuiltPercent ? std::to_string(*fragment.rebuiltPercent) + "%" : "not measured";
  json::Object members = {
      {"scan_id", scanID},
      {"fragment_id", fragment.id},
      {"plan_sha256", fragment.planSHA256},
      {"output_sha256", movieSha256},
      {"frames", std::to_string(plan.frameIndices.size())},
      {"playback_fps", plan.playbackRateDenominator.value_or(1) == 1
                           ? std::to_string(plan.playbackRate)
                           : FragmentBrawExport::rateText(RecordingRate{plan.playbackRate, *plan.playbackRateDenominator}.framesPerSecond())},
      {"format", "ProRes 422 MOV"},
      {"watermark", "none"},
      {"audio", "none"},
      {"original_timing_verified", "false"},
      {"colour_source", "reference profile"},
      {"validation", "all selected frames decoded; encoded file fully decoded and counted"},
      {"repaired_frames", std::to_string(repairedFrames.size())},
      {"rebuilt_share_of_picture", share},
      {"frames_still_damaged", std::to_string(fragment.damagedFrames.value_or(0))},
      {"repair", repaired ? "damaged areas and dropped-out frames filled from neighbouring frames of the same recording"
                          : "none"},
  };
  // Sorting the members and writing compactly gives the same bytes for the same content, whatever
  // order the members are listed in above.
  return json::write_compact(json::sorted(json::Value(std::move(members))), json::application_form);
}

}  // namespace FragmentExport

namespace {

// The parts with every empty one filled by the application's own, so that each call site finds
// its slot filled.
FragmentExportParts filled(FragmentExportParts parts) {
  if (!parts.validateDestination) {
    parts.validateDestination = [](AppModel& model, fs::path folder) {
      return simpleValidateDestination(model, std::move(folder), true);
    };
  }
  if (!parts.loadGroupPages) parts.loadGroupPages = [](AppModel& model) { return simpleLoadGroupPages(model); };
  // The previews' parts are looked up at each call: they may be replaced after these.
  if (!parts.templateCandidates) {
    parts.templateCandidates = [](AppModel& model, PhysicalDeviceDescriptor device) {
      return simplePreviewParts(model).templateCandidates(model, std::move(device), true, false);
    };
  }
  if (!parts.matchingTemplates) {
    parts.matchingTemplates = [](AppModel& model, Group group, std::vector<QUrl> candidates, int limit) {
      return simplePreviewParts(model).matchingTemplates(model, std::move(group), std::move(candidates), limit);
    };
  }
  if (!parts.freeSpace) parts.freeSpace = [](const fs::path& folder) { return freeSpace(folder); };
  if (!parts.exportBraw) {
    parts.exportBraw = [](AppModel& model, BrawFragmentExport input, StageTimings& timing) {
      return exportBrawFragment(model, std::move(input.fragment), std::move(input.plan), std::move(input.selection),
                                std::move(input.job), std::move(input.group), std::move(input.device),
                                std::move(input.profileTemplate), std::move(input.workspace),
                                std::move(input.destination), std::move(input.output), input.position, input.total,
                                timing);
    };
  }
  if (!parts.extractRecording) {
    parts.extractRecording = [](AppModel& model, Job job, Group group, PhysicalDeviceDescriptor device) {
      return simpleEnsureExtraction(model, std::move(job), std::move(group), std::move(device), std::nullopt, false,
                                    std::nullopt, ExtractionMeasure());
    };
  }
  if (!parts.pictureParts) parts.pictureParts = moviePicturePartsFor;
  if (!parts.windowFrames) {
    parts.windowFrames = [](const Group& group) { return SceneChunking::frames(group, FragmentExport::windowBudgetBytes); };
  }
  if (!parts.showFolder) parts.showFolder = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
  if (!parts.chooseFolder) {
    parts.chooseFolder = [](AppModel&) -> std::optional<fs::path> {
      // The dialog runs its own event loop until it is closed. A rejected dialog, or anything
      // other than exactly one chosen folder, counts as no choice.
      const std::unique_ptr<QFileDialog> dialog = fragmentExportDialog(QApplication::activeWindow());
      if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().size() != 1) return std::nullopt;
      return fs::path(dialog->selectedFiles().front().toStdString());
    };
  }
  if (parts.digests == nullptr) parts.digests = &templateDigests();
  return parts;
}

}  // namespace

void installFragmentExportParts(AppModel& model, FragmentExportParts parts) {
  model_parts::install(model, kPartsName, filled(std::move(parts)));
}

// On first use without an installation the application's own parts are made, so callers get a
// complete set either way.
const FragmentExportParts& fragmentExportParts(AppModel& model) {
  return model_parts::installed<FragmentExportParts>(model, kPartsName,
                                                     [](AppModel&) { return filled(FragmentExportParts{}); });
}

std::unique_ptr<QFileDialog> fragmentExportDialog(QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent, localized(fragment_export_texts::chooserTitle));
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  // Uses Qt's own dialog, so the options set here do not depend on the desktop's native chooser.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setWindowModality(Qt::WindowModal);
  return dialog;
}

// Runs a whole export and reports its end in the progress. The selection has to be ready, its scan
// has to be the current one, and its source has to be the selected device.
Task<void> exportFragments(AppModel& model, std::filesystem::path to) {
  FragmentExportProgress& progress = model.fragmentExport();
  FragmentSelectionModel& chosen = model.fragmentSelection();
  // Admission: nothing changes when one check fails.
  if (progress.running() || model.sceneAnalysis().running()) co_return;
  if (!chosen.selectionReady() || !chosen.selection() || !chosen.root()) co_return;
  const ScanStatus* job = simpleScanJob(model);
  if (job == nullptr || job->jobId != chosen.selection()->scanID) co_return;
  const PhysicalDeviceDescriptor* device = simpleSelectedDevice(model);
  // The device is compared by its identity digest, so another disk that happens to be selected is
  // refused.
  if (device == nullptr || device->identitySha256 != chosen.selection()->sourceIdentity) co_return;
  if (!model.workspaceURL()) co_return;

  // From here the run works on copies, so a new selection, format or workspace chosen during the
  // export does not alter it.
  ExportRun run;
  run.format = progress.format();
  run.job = *job;
  run.device = *device;
  run.workspace = model.workspaceURL()->toLocalFile().toStdString();
  run.destination = std::move(to);
  run.root = *chosen.root();
  run.selection = *chosen.selection();
  // There is no wait between the admission checks and this line, so a second export started on the
  // same thread cannot slip in between them.
  progress.setRunning(true);
  progress.setOutput(std::nullopt);
  progress.setExported(0);

  const CancellationToken token = co_await current_token();
  auto body = exportBody(model, run);
  Step done = co_await std::move(body);
  if (done.ok()) {
    const int64_t n = static_cast<int64_t>(run.selection.fragments.size());
    progress.setExported(n);
    QString text = n == 1 ? localized(texts::doneOne, int64_t{1}) : localized(texts::doneMany, n);
    text += QStringLiteral(" ");
    // ProRes movies are written without sound, so their text says so; for Blackmagic RAW the tally
    // sums up what happened to the sound of the fragments.
    text += run.format == FragmentExportFormat::proRes ? localized(texts::pictureOnly) : run.tally.sentence();
    progress.setMessage(text);
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(run.output.string()));
    const FragmentExportParts& parts = fragmentExportParts(model);
    parts.showFolder(folder);
  } else if (token.cancelled() || done.error().cancelled()) {
    progress.setMessage(localized(texts::stopped));
  } else {
    progress.setMessage(localized(texts::failed, withoutClosingStop(done.error().description())));
  }
  // Reached after success, stop and failure alike; until it is cleared, the admission checks
  // refuse another export.
  progress.setRunning(false);
}

void chooseFragmentExport(AppModel& model) {
  FragmentExportProgress& progress = model.fragmentExport();
  // Tested before the chooser opens, so the user is not asked for a folder that could not be used.
  // `exportFragments()` tests again, because the state can change while the dialog is open.
  if (!model.fragmentSelection().selectionReady() || progress.running() || model.sceneAnalysis().running()) return;
  const FragmentExportParts& parts = fragmentExportParts(model);
  const std::optional<fs::path> folder = parts.chooseFolder(model);
  if (!folder || folder->empty()) return;
  // The task is kept in the progress object, which outlives this function and can be reached by
  // others while the export runs.
  progress.task = start(&model, model.scheduler(), exportFragments(model, *folder));
}

}  // namespace app
