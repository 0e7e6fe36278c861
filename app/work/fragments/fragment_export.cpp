/*
 * Rebuilds one prepared fragment as a BRAW file with two JSON reports beside it. The frames are
 * read window by window, checked against the plan's hashes and gathered into one pack in a scratch
 * folder; the engine synthesizes the clip from that pack, the SDK decodes every frame of it, and
 * only then do the files get their final names. Blocking steps run on workers while the coroutine
 * alone updates the shared record of what the call holds. That record lets the outer function give
 * everything back after success, failure, exception or a dropped coroutine.
 */
#include "app/work/fragments/fragment_export.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QUuid>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

#include "app/clients/fragments/plan_reader.h"
#include "app/records/jobs/scene_chunking.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/records/sessions/sound_summaries.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/previews/simple_preview_error.h"
#include "common/bounded.h"
#include "common/json.h"
#include "platform/file_system.h"
#include "platform/folder_descriptors.h"
#include "platform/new_file.h"
#include "platform/publish.h"
#include "platform/secure_removal.h"

namespace app {

namespace {

using Clock = BrawExportParts::Clock;
using Stage = StageTimings::Stage;

GroupExtractionFailure cancelledFailure() { return ExtractionCancelled{}; }
GroupExtractionFailure message(const char* text) { return SimplePreviewError(localized(text)); }
GroupExtractionFailure invalidAsset() { return SimplePreviewError(localizedDescription(FragmentError::invalidAsset)); }
GroupExtractionFailure sourceChanged() { return AppModelError{AppModelError::Case::physicalSourceChangedSinceScan, {}}; }

// Reads the time through `parts`, so the durations follow whatever clock the caller put there.
double secondsSince(const BrawExportParts& parts, Clock::time_point start) {
  return std::chrono::duration<double>(parts.now() - start).count();
}

// An engine run's failure as the export's: its cancellation as the export's.
GroupExtractionFailure engineFailure(EngineFailure failure) {
  if (failure.cancelled()) return cancelledFailure();
  return StorageFailure(std::move(failure));
}

// The order matters: the system error is dereferenced unchecked, so it must be what is left once
// cancellation and a fragment error are ruled out.
GroupExtractionFailure appendFailure(const FragmentAppendFailure& failure) {
  if (failure.cancelled()) return cancelledFailure();
  if (failure.fragmentError()) return invalidAsset();
  return *failure.systemError();
}

// Independent of the locale: 12.5 with precision 2 gives "12.50" everywhere. A value with too many
// digits for the buffer gives "0.00" instead of a cut-off number.
std::string fixed(double value, int precision) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
  if (written.ec != std::errc()) return "0.00";
  return std::string(text, written.ptr);
}

// A fragment id names files in the output folder: one plain component of safe characters.
bool plainName(const std::string& id) {
  // The 200 characters leave room for what is put around the id: the longest name, "." + id +
  // ".partial.synthesis.json", adds 24 and stays within Linux's usual 255 bytes for a name.
  // Neither '/' nor '.' is in the accepted set, so an id cannot lead out of the output folder.
  if (id.empty() || id.size() > 200 || id.front() == '.' || id.front() == '-') return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Opens the parent folder first and removes the entry by its name inside it. When the parent
// cannot be opened nothing is removed and nobody is told, as this is clean-up on a best-effort
// basis.
void removeEntry(const std::filesystem::path& path) {
  const platform::UniqueFd parent = platform::openFolderAt(AT_FDCWD, path.parent_path().string());
  if (parent.valid()) platform::SecureRemoval::removeEntry(parent.get(), path.filename().string());
}

// What a call holds that its clean-up gives back.
struct ExportResources {
  std::optional<std::filesystem::path> scratch;
  std::optional<ExtractedChunk> chunk;
  std::vector<std::filesystem::path> partials;  // partial files this call made (or may have)
};

// The extraction given back to the helper; its hand-over folder too unless `folderGone` (a
// worker removed it already: a window's pack can take a while to unlink).
void giveBackChunk(ExportResources& held, const BrawExportParts& parts, bool folderGone = false) {
  // The chunk is taken out of `held` before the helper is told, so a second call finds nothing and
  // one extraction is not given back twice. That lets the window loop, the final clean-up and the
  // drop guard all call this without knowing of each other.
  if (!held.chunk) return;
  const ExtractedChunk chunk = std::move(*held.chunk);
  held.chunk.reset();
  std::optional<std::filesystem::path> artifact;
  if (!folderGone) artifact = chunk.artifact;
  if (parts.discardExtraction) parts.discardExtraction(artifact, chunk.scanJobId, chunk.extractionId);
}

// Removes the partial files and the scratch folder; blocking.
void removeFiles(const std::vector<std::filesystem::path>& partials, const std::optional<std::filesystem::path>& scratch) {
  // The result of unlink is ignored on purpose: a partial file that was never made, or that has
  // been published under its final name, is simply not there.
  for (const auto& partial : partials) (void)::unlink(partial.c_str());
  if (scratch) removeEntry(*scratch);
}

// The fallback for a coroutine destroyed while suspended, when the ordinary clean-up does not get
// to run. On the ordinary path the record is already empty by then and the destructor finds
// nothing to do. When it does act, it blocks the thread that destroys the coroutine, and `parts`
// must still be alive.
struct GiveBackOnDrop {
  std::shared_ptr<ExportResources> held;
  const BrawExportParts* parts;
  ~GiveBackOnDrop() {
    if (!held) return;
    removeFiles(held->partials, held->scratch);
    held->partials.clear();
    held->scratch.reset();
    giveBackChunk(*held, *parts);
  }
};

// The room check, blocking: the workspace first, then the destination.
BrawExportStep checkRoom(const std::filesystem::path& workspace, const std::filesystem::path& destination,
                         FragmentBrawExport::RoomNeeds needs,
                         const std::function<StorageResult<uint64_t>(const std::filesystem::path&)>& freeSpace) {
  struct stat w{}, d{};
  if (::stat(workspace.c_str(), &w) != 0) return common::Error::from_errno(errno, "cannot read " + workspace.string());
  if (::stat(destination.c_str(), &d) != 0)
    return common::Error::from_errno(errno, "cannot read " + destination.string());
  // On one file system both needs draw on the same free bytes, so each is checked against the sum.
  // With 8 GB free, needs of 6 GB and 5 GB would each pass alone although 11 GB are wanted. An
  // unknown need, or a sum past 64 bits, leaves the sum empty, which the loop below refuses.
  if (w.st_dev == d.st_dev) {
    std::optional<uint64_t> sum;
    if (needs.workspace && needs.destination) sum = bounded::checked_add(*needs.workspace, *needs.destination);
    needs.workspace = sum;
    needs.destination = sum;
  }
  const std::pair<const std::filesystem::path*, std::optional<uint64_t>> checks[] = {{&workspace, needs.workspace},
                                                                                     {&destination, needs.destination}};
  for (const auto& [folder, need] : checks) {
    StorageResult<uint64_t> free = freeSpace(*folder);
    if (!free.ok()) {
      if (const common::Error* system = free.error().systemError()) return *system;
      return message(braw_export_texts::notEnoughRoom);  // room not known
    }
    // Free space exactly equal to the need is refused too; an empty need means it could not be
    // worked out and counts as too much.
    if (!need || *free <= *need) return message(braw_export_texts::notEnoughRoom);
  }
  return {};
}

// The scratch folder and its empty frame pack, blocking. `made` is set once the folder exists.
BrawExportStep makeScratch(const std::filesystem::path& scratch, const std::filesystem::path& framePack, bool& made) {
  // mkdir fails on a name that exists, so `made` becomes true only for a folder this call created,
  // and clean-up cannot take a folder that was there before. It is set before the pack is created,
  // so a failure there still leaves the folder marked for removal.
  if (::mkdir(scratch.c_str(), 0700) != 0) return common::Error::from_errno(errno, "cannot create " + scratch.string());
  made = true;
  const int fd = ::open(framePack.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return common::Error::from_errno(errno, "cannot create " + framePack.string());
  ::close(fd);
  return {};
}

// The partial files that the engine would create: those not there yet are this call's to remove.
std::vector<std::filesystem::path> absent(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::filesystem::path> out;
  struct stat st{};
  // Only ENOENT counts as absent. A path that cannot be examined for another reason is left out
  // and so is not deleted later, and lstat makes a dangling link count as present.
  for (const auto& path : paths)
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) out.push_back(path);
  return out;
}

// The summary held to the plan and to the file it describes.
BrawExportStep accept(const VideoOnlySynthesisSummary& s, int64_t frames, const SceneFragmentPlan& plan,
                      const std::filesystem::path& partial) {
  const bool soundRebuilt = s.sound && s.sound->status == "rebuilt";
  // Sound chunks are accepted only together with a sound status of "rebuilt": 40 chunks under
  // another status refuse the clip, while 0 chunks pass with any status. The template hash ties
  // the result to the reference profile the plan was made with.
  if (s.videoFrames != frames || !s.profileFrameGeometryMatch || s.audioChunks < 0 ||
      (s.audioChunks != 0 && !soundRebuilt) || s.profileTemplateSha256 != plan.profileHash)
    return invalidAsset();
  // Hashes the file on disk again instead of relying on the summary, so a clip that differs from
  // what the engine reported is not published. This reads the whole file, hence the call on a
  // worker.
  common::Result<std::string> digest = EngineClient::sha256(partial);
  if (!digest.ok()) return std::move(digest).error();
  if (*digest != s.outputSha256) return invalidAsset();
  return {};
}

// One wave's results held to its batches; `previousRate` is the first rate of the batch before
// (none before the first batch) and becomes that of this wave's last batch.
bool waveAccepted(const std::vector<FrameBatch>& batches, const std::vector<SdkHelperFrameResults>& results,
                  int64_t frames, std::optional<double>& previousRate) {
  // The sizes are compared before anything is indexed, for the wave and again for each batch.
  if (results.size() != batches.size()) return false;
  for (size_t b = 0; b < batches.size(); ++b) {
    const FrameBatch& batch = batches[b];
    const SdkHelperFrameResults& got = results[b];
    if (got.size() != batch.size()) return false;
    for (size_t k = 0; k < batch.size(); ++k) {
      const SdkHelperFrameResult& r = got[k];
      // Results must come in the order asked for, and each must state the clip's full frame count,
      // not the batch's. The rate has to be finite and positive because it ends up in the report
      // as the playback rate.
      if (r.referenceFrame != batch[k] || r.clipFrameCount != frames || !r.decoded || !r.processed ||
          r.processedWidth < 1 || r.processedHeight < 1 || r.failureStage || !std::isfinite(r.clipFrameRate) ||
          r.clipFrameRate <= 0)
        return false;
      // An exact comparison is meant: the rates are read from the same clip, so a batch that
      // disagrees with the one before points to a damaged file. For the first batch there is
      // nothing to compare with.
      if (previousRate && r.clipFrameRate != *previousRate) return false;
    }
    // Carried to the next batch and, through the reference, to the next wave. Batches must not be
    // empty, as the first result is read here.
    previousRate = got.front().clipFrameRate;
  }
  return true;
}

// The report written new beside the published file: a partial file flushed, then given its name.
common::Status writeReport(const std::filesystem::path& output, const std::string& id, const std::string& text,
                           platform::FileSystem& fs) {
  return platform::publish_new_file((output / ("." + id + ".partial.json")).string(),
                                    (output / (id + ".json")).string(), text, "export report", fs);
}

// The rebuild's body; what it takes hold of goes into `held` at once.
Task<BrawExportResult> exportBody(const BrawFragmentExport& input, StageTimings& timing, const BrawExportParts& parts,
                                  std::shared_ptr<ExportResources> held) {
  const CancellationToken token = co_await current_token();
  const SceneFragmentPlan& plan = input.plan;
  const helper_protocol::HelperPhysicalScanGroupSummary& group = input.group;
  const std::string id = input.fragment.id;

  // 1. The range.
  common::Result<FrameRange, GroupExtractionFailure> ranged = FragmentBrawExport::range(plan);
  if (!ranged.ok()) co_return std::move(ranged).error();
  const FrameRange range = *ranged;
  const int64_t frames = range.count();
  // Checked before the id becomes part of any path and before anything is created on disk.
  if (!plainName(id)) co_return SimplePreviewError(localizedDescription(FragmentError::invalidCatalog));

  // 2. Room.
  const int64_t window = std::max<int64_t>(
      1, parts.windowFrames ? parts.windowFrames(group) : SceneChunking::frames(group, FragmentBrawExport::windowBudgetBytes));
  const FragmentBrawExport::RoomNeeds needs = FragmentBrawExport::roomNeeds(group, frames, window);
  // The worker lambdas below carry this plain pointer, so `parts` has to outlive the whole run;
  // the caller keeps it alive across its await.
  const BrawExportParts* partsAt = &parts;
  auto room = [partsAt, needs, workspace = input.workspace, destination = input.destination] {
    if (partsAt->freeSpace) return checkRoom(workspace, destination, needs, partsAt->freeSpace);
    return checkRoom(workspace, destination, needs, freeSpace);
  };
  BrawExportStep roomy = co_await on_worker(room, token);
  if (!roomy.ok()) co_return std::move(roomy).error();

  // 3. The scratch folder and the frame pack.
  const std::filesystem::path scratch =
      input.workspace /
      ("braw-export-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
  const std::filesystem::path framePack = scratch / "selected.frames.bin";
  // The worker returns `made` beside the step's result instead of writing to `held`, which stays
  // with the coroutine.
  auto make = [scratch, framePack] {
    bool made = false;
    BrawExportStep step = makeScratch(scratch, framePack, made);
    return std::make_pair(made, std::move(step));
  };
  auto madeScratch = co_await on_worker(make, token);
  // Recorded before the step's result is looked at: when the folder was created but the frame pack
  // was not, the folder still has to be removed.
  if (madeScratch.first) held->scratch = scratch;
  if (!madeScratch.second.ok()) co_return std::move(madeScratch.second).error();
  GatheredSound sound{(scratch / "selected.sound.bin").string(), {}, 0};

  // 4. The windows.
  for (int64_t start = range.lower;;) {
    if (token.cancelled()) co_return cancelledFailure();
    // Compares with the distance left instead of computing start + window first, which could
    // overflow near the largest frame number. For frames 100 up to 350 and a window of 100 this
    // gives 100–200, 200–300 and 300–350, the ends exclusive. The window is at least 1, without
    // which the loop would not advance.
    const int64_t end = window < range.upper - start ? start + window : range.upper;
    const Clock::time_point begun = parts.now();
    auto reading = parts.extractChunk(FrameRange{start, end});
    ChunkResult chunk = co_await std::move(reading);
    if (!chunk.ok()) co_return std::move(chunk).error();
    // Held before anything is checked, so that a failure in any later step still gives the
    // extraction back to the helper.
    held->chunk = std::move(*chunk);
    // The worker reads the chunk through this pointer. It stays valid because the chunk leaves
    // `held` only after the worker has been awaited.
    const ExtractedChunk* current = &*held->chunk;
    const SceneFragmentPlan* planAt = &plan;
    GatheredSound* gathered = &sound;
    const uint64_t limit = group.totalValidatedFrameBytes;
    // How many frames earlier windows brought: for a fragment starting at 100, the window starting
    // at 300 passes 200. The sound needs it because positions within a window start again at its
    // first frame.
    const int64_t framesBefore = start - range.lower;
    const FrameRange windowRange{start, end};
    auto gather = [current, planAt, windowRange, gathered, framePack, limit,
                   framesBefore](const CancellationToken& t) -> BrawExportStep {
      // The hashes come first, so a window whose source has changed adds nothing to the frame
      // pack. Windows are appended in rising order, which makes the pack's order that of the plan.
      TRY(FragmentBrawExport::verifySourceHashes(*planAt, windowRange, current->frameHashes));
      auto appended = FragmentBrawExport::append(current->pack.string(), framePack.string(), limit, t);
      if (!appended.ok()) return appendFailure(appended.error());
      // A window without sound is no failure; it adds nothing to what is gathered.
      if (current->sound) {
        auto added = gathered->add(*current->sound, framesBefore, t);
        if (!added.ok()) return appendFailure(added.error());
      }
      return {};
    };
    BrawExportStep appended = co_await on_worker(gather, token);
    if (!appended.ok()) co_return std::move(appended).error();
    ++timing.pieces;
    timing.add(Stage::extract, secondsSince(parts, begun));
    // Counts whole windows, so the number shown is what has been gathered and not what is being
    // read: after the second window of the 250 frames above it says 200 of 250. `position` counts
    // from 0, the text from 1.
    if (parts.showMessage)
      parts.showMessage(localized(braw_export_texts::readingPart, input.position + 1, input.total,
                                  end - range.lower, frames));
    // Unlinking a window's pack can take long, so it is done on a worker, and the helper is then
    // told without a folder to remove. Because this happens before the next window is read, one
    // window at a time takes up room, which is what the room estimate counts on.
    auto dropFolder = [folder = current->artifact] { discardArtifact(folder); };
    co_await on_worker(dropFolder, token);
    giveBackChunk(*held, parts, true);
    if (end >= range.upper) break;
    start = end;
  }

  // 5. Synthesis.
  const std::filesystem::path partial = input.output / ("." + id + ".partial.braw");
  const std::filesystem::path partialReport = input.output / ("." + id + ".partial.synthesis.json");
  const std::filesystem::path templateFile = input.profileTemplate.url.toLocalFile().toStdString();
  Clock::time_point begun = parts.now();
  // The partial names still free are this call's; the template's stated sound lead is read once.
  auto claim = [partsAt, partial, partialReport, templateFile] {
    std::optional<int> stated = partsAt->statedLead ? partsAt->statedLead(templateFile) : std::nullopt;
    return std::make_pair(absent({partial, partialReport}), stated);
  };
  auto claimed = co_await on_worker(claim, token);
  // Recorded before the engine starts, so files from a run that breaks off halfway are removed. A
  // file that was already there under one of these names is not in the list and stays.
  held->partials = std::move(claimed.first);
  const std::optional<int> lead = claimed.second;
  engine_commands::SynthesizeVideoOnly videoOnly{framePack, templateFile, partial, partialReport};
  std::optional<EngineResult<VideoOnlySynthesisSummary>> synthesized;
  // Gathered sound decides the first attempt; without any, the picture-only run further down is
  // the only one.
  if (!sound.gaps.empty()) {
    const SoundManifest manifest{sound.gaps};
    const std::filesystem::path manifestFile = scratch / "selected.sound.json";
    const std::filesystem::path soundPack = sound.pack;
    auto withSound = [partsAt, manifest, manifestFile, framePack, templateFile, soundPack, partial, partialReport,
                      lead](const CancellationToken& t) -> EngineResult<VideoOnlySynthesisSummary> {
      // The manifest must be on disk before the engine is given its path. Failing to write it is
      // returned as an engine failure, so it leads to the picture-only run like any other failure
      // of the sound.
      const common::Status saved = platform::write_new_file(manifestFile.string(), manifest.json());
      if (!saved.ok()) return EngineFailure(saved.error());
      engine_commands::SynthesizeWithSound command;
      command.framePack = framePack;
      command.profileTemplate = templateFile;
      command.soundPack = soundPack;
      command.soundManifest = manifestFile;
      // Without a stated lead the command keeps its own default, and the report's sound line then
      // says that the place of the sound is not certain.
      if (lead) command.leadPictures = *lead;
      command.silenceWhenNoneFound = false;
      command.output = partial;
      command.report = partialReport;
      return partsAt->synthesizeWithSound(command, t);
    };
    EngineResult<VideoOnlySynthesisSummary> first = co_await on_worker(withSound, token);
    if (first.ok()) {
      synthesized = std::move(first);
    } else {
      // Cancellation is sorted out first; otherwise a cancelled sound run would start a second,
      // picture-only run. The token is asked as well, in case the run failed for another reason
      // while the user was cancelling.
      if (token.cancelled() || first.error().cancelled()) co_return cancelledFailure();
      // The picture alone is still worth having: the files of the failed run go first.
      const std::vector<std::filesystem::path> ours = held->partials;
      auto clear = [ours] { removeFiles(ours, std::nullopt); };
      co_await on_worker(clear, token);
    }
  }
  if (!synthesized) {
    auto plain = [partsAt, videoOnly](const CancellationToken& t) { return partsAt->synthesizeVideoOnly(videoOnly, t); };
    synthesized = co_await on_worker(plain, token);
  }
  // Covers both attempts when the one with sound failed, as the start was taken before the first.
  timing.add(Stage::reconstruct, secondsSince(parts, begun));
  if (!synthesized->ok()) co_return engineFailure(std::move(*synthesized).error());
  const VideoOnlySynthesisSummary summary = **synthesized;

  // 6. Acceptance.
  auto accepting = [summary, frames, plan, partial] { return accept(summary, frames, plan, partial); };
  BrawExportStep accepted = co_await on_worker(accepting, token);
  if (!accepted.ok()) co_return std::move(accepted).error();

  // 7. Every frame decoded by the SDK, wave by wave.
  begun = parts.now();
  // At least one lane, since a wave of no frames would keep the loop from ending.
  const int64_t lanes = std::max<int64_t>(1, parts.lanes ? parts.lanes() : 1);
  std::optional<double> previousRate;
  Clock::time_point shown = begun;
  for (int64_t done = 0; done < frames;) {
    if (token.cancelled()) co_return cancelledFailure();
    // A wave is one batch for each lane, and the last one takes what remains. Going wave by wave
    // gives cancellation and the progress text a chance between them.
    const int64_t waveFrames = std::min<int64_t>(frames - done, lanes * FragmentBrawExport::decodeBatchFrames);
    std::vector<int64_t> numbers(static_cast<size_t>(waveFrames));
    // These are positions in the new clip, counted from 0, and not the source's frame numbers:
    // source frame 100 of a fragment starting there is frame 0 here.
    for (int64_t k = 0; k < waveFrames; ++k) numbers[static_cast<size_t>(k)] = done + k;
    const std::vector<FrameBatch> batches = DecodeLanes::batches(numbers, FragmentBrawExport::decodeBatchFrames);
    auto decode = [partsAt, partial, batches, scratch](const CancellationToken& t) {
      return partsAt->sdkFrameBatches(partial, batches, scratch, t);
    };
    EngineResult<std::vector<SdkHelperFrameResults>> decoded = co_await on_worker(decode, token);
    if (!decoded.ok()) {
      if (token.cancelled() || decoded.error().cancelled()) co_return cancelledFailure();
      co_return message(braw_export_texts::unreadableFrames);
    }
    // Also moves `previousRate` on, so the rate is held steady from wave to wave and the last one
    // is left for the report.
    if (!waveAccepted(batches, *decoded, frames, previousRate)) co_return message(braw_export_texts::unreadableFrames);
    done += waveFrames;
    // At most about once a second, and always for the last wave.
    if (parts.showMessage && (done == frames || parts.now() - shown >= std::chrono::seconds(1))) {
      shown = parts.now();
      parts.showMessage(localized(braw_export_texts::checkingPart, input.position + 1, input.total, done, frames));
    }
  }
  // Keeps the dereference below valid: without one accepted wave there is no rate to report.
  if (!previousRate) co_return invalidAsset();
  timing.framesDecoded += frames;
  timing.add(Stage::decode, secondsSince(parts, begun));
  if (token.cancelled()) co_return cancelledFailure();

  // 8. The destination still fit.
  auto validating = parts.validateDestination(input.destination);
  StorageResult<void> valid = co_await std::move(validating);
  if (!valid.ok()) {
    if (valid.error().cancelled()) co_return cancelledFailure();
    co_return std::move(valid).error();
  }

  // 9. Publication: never over an existing file; what was moved stays.
  begun = parts.now();
  const std::string reportText = FragmentBrawExport::report(input.selection.scanID, input.fragment, summary, frames,
                                                            FragmentBrawExport::soundLine(summary, lead), *previousRate);
  platform::FileSystem* fs = parts.fileSystem ? parts.fileSystem : &platform::linux_file_system();
  const std::filesystem::path output = input.output;
  // The clip goes first and the export report last, and each step stops the rest when it fails. So
  // an export report written here means the clip and its synthesis report were put in place before
  // it. A partial file that could not be published keeps its name and falls to the final clean-up,
  // if this call made it.
  auto publish = [fs, partial, partialReport, output, id, reportText]() -> common::Status {
    TRY(platform::publish_create_new(partial.string(), (output / (id + ".braw")).string(), "BRAW file", *fs,
                                     platform::OnPublishFailure::keep_temporary));
    TRY(platform::publish_create_new(partialReport.string(), (output / (id + ".synthesis.json")).string(),
                                     "synthesis report", *fs, platform::OnPublishFailure::keep_temporary));
    return writeReport(output, id, reportText, *fs);
  };
  const common::Status published = co_await on_worker(publish, token);
  if (!published.ok()) co_return published.error();
  timing.add(Stage::receipt, secondsSince(parts, begun));
  timing.finish("exported");
  co_return summary;
}

}  // namespace

namespace FragmentBrawExport {

// Accepts only an unbroken run of frames, as the export works on one half-open range: indices 10,
// 11, 12 give 10 up to 13, while 10, 12 asks the user to prepare the fragment again. The last
// index must be below the largest int64 so that adding 1 cannot overflow.
common::Result<FrameRange, GroupExtractionFailure> range(const SceneFragmentPlan& plan) {
  const std::vector<int64_t>& f = plan.frameIndices;
  bool exportable = plan.version >= 3 && FragmentPlans::validSourceFrames(plan) && !f.empty() && f.front() >= 0 &&
                    f.back() < std::numeric_limits<int64_t>::max();
  // The rise is tested before the subtraction. With the first index at least 0, the difference of
  // two rising indices cannot overflow.
  for (size_t k = 1; exportable && k < f.size(); ++k) exportable = f[k - 1] < f[k] && f[k] - f[k - 1] == 1;
  if (!exportable) return message(braw_export_texts::prepareAgain);
  return FrameRange{f.front(), f.back() + 1};
}

BrawExportStep verifySourceHashes(const SceneFragmentPlan& plan, FrameRange window, const FrameHashes& hashes) {
  common::Result<FrameRange, GroupExtractionFailure> ranged = range(plan);
  if (!ranged.ok()) return std::move(ranged).error();
  const FrameRange whole = *ranged;
  // One hash for each frame of the window is required, so a short or long answer from the
  // extraction counts as a changed source and the indexing below stays in bounds.
  if (window.lower >= window.upper || window.lower < whole.lower || window.upper > whole.upper ||
      hashes.size() != static_cast<size_t>(window.count()) || !plan.sourceFrames)
    return sourceChanged();
  // validSourceFrames holds: the source frames rise strictly, so frame k sits at k − first.
  const std::vector<SceneSourceFrame>& sources = *plan.sourceFrames;
  for (int64_t k = window.lower; k < window.upper; ++k) {
    // lower_bound stops at the first index not below k, which is a later frame when k itself is
    // missing; hence the check that it is exactly k. Hashes are counted from the window's start:
    // in the window 200–300, frame 250 is compared with hashes[50].
    const auto at = std::lower_bound(sources.begin(), sources.end(), k,
                                     [](const SceneSourceFrame& s, int64_t n) { return s.index < n; });
    if (at == sources.end() || at->index != k || at->sha256 != hashes[static_cast<size_t>(k - window.lower)])
      return sourceChanged();
  }
  return {};
}

// The sentence on sound for the export report, or "none" unless sound was really rebuilt and its
// details are complete. Moments are turned into seconds by the sample rate, so 480000 moments at
// 48000 read "10.00 s"; the check for a positive rate guards that division.
std::string soundLine(const VideoOnlySynthesisSummary& summary, std::optional<int> statedLead) {
  const auto& sound = summary.sound;
  if (!sound || sound->status != "rebuilt" || summary.audioChunks < 1 || !sound->profile || !sound->plan ||
      sound->profile->sampleRate <= 0)
    return "none";
  const double rate = static_cast<double>(sound->profile->sampleRate);
  const double recorded = static_cast<double>(sound->plan->momentsRecorded) / rate;
  const double silent = static_cast<double>(sound->plan->momentsSilent) / rate;
  std::string ending;
  // A lead the engine read from the profile itself comes before the one stated by the template,
  // and with neither the text admits a possible shift of one picture.
  if (sound->profile->leadReadFromProfile)
    ending = "read from the reference recording";
  else if (!statedLead)
    ending = "not stated by the reference profile; it can be one picture off";
  else
    ending = "as the recording the reference profile was learned from lays it";
  return "rebuilt from the sound found between the frames: " + fixed(recorded, 2) + " s as recorded, " +
         fixed(silent, 2) + " s of silence where none was found; its place beside the pictures " + ending;
}

std::string rateText(double rate) {
  char text[64];
  // Without a precision, to_chars writes the fewest digits that read back as the same double:
  // 23.976 stays "23.976" and 24 becomes "24", to which ".0" is added so that the text still shows
  // a decimal number.
  const auto written = std::to_chars(text, text + sizeof text, rate, std::chars_format::fixed);
  if (written.ec != std::errc()) return "0.0";
  std::string out(text, written.ptr);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

// Estimates the free bytes wanted on each side. Any sum that overflows leaves its need empty, and
// the room check treats an empty need as not enough room.
RoomNeeds roomNeeds(const helper_protocol::HelperPhysicalScanGroupSummary& group, int64_t fragmentFrames,
                    int64_t windowFrames) {
  RoomNeeds out;
  const uint64_t t = group.totalValidatedFrameBytes;
  const uint64_t f = fragmentFrames > 0 ? static_cast<uint64_t>(fragmentFrames) : 0;
  const uint64_t w = windowFrames > 0 ? static_cast<uint64_t>(windowFrames) : 0;
  std::optional<uint64_t> a = 0, c = 0;
  if (group.frameCount >= 1) {
    // The average frame size, with 1 added so that the division cannot round it down: a group of
    // 1000 frames and 10,000,000,000 bytes gives 10,000,001. For 100 frames that makes
    // 1,000,000,100 bytes plus the margin, capped at the group's total, since a part cannot need
    // more than the whole.
    const uint64_t p = t / static_cast<uint64_t>(group.frameCount) + 1;
    const auto estimate = [&](uint64_t n) -> std::optional<uint64_t> {
      const std::optional<uint64_t> bytes = bounded::checked_mul(p, n);
      if (!bytes) return std::nullopt;
      const std::optional<uint64_t> padded = bounded::checked_add(*bytes, estimateMarginBytes);
      return padded ? std::min(*padded, t) : t;  // past 64 bits the bound is the group itself
    };
    a = estimate(f);
    c = estimate(w);
  }
  const std::optional<uint64_t> soundRoom = bounded::checked_mul(f, soundBytesPerFrame);
  std::optional<uint64_t> kept;
  // The fragment's frames and sound count on both sides, as the gathered packs and as the finished
  // clip; the workspace also needs room for the window being read.
  if (a && soundRoom) kept = bounded::checked_add(*a, *soundRoom);
  if (kept && c) {
    if (auto k = bounded::checked_add(*kept, *c)) out.workspace = bounded::checked_add(*k, headroomBytes);
  }
  if (kept) out.destination = bounded::checked_add(*kept, headroomBytes);
  return out;
}

// The texts on validation are fixed, so this may be called only after the source hashes were
// checked and every output frame was decoded, as exportBody does. All values are strings, numbers
// and flags included.
std::string report(const std::string& scanID, const RecoveryFragment& fragment,
                   const VideoOnlySynthesisSummary& summary, int64_t frames, const std::string& soundText,
                   double playbackRate) {
  json::Object members = {
      {"scan_id", scanID},
      {"fragment_id", fragment.id},
      {"plan_sha256", fragment.planSHA256},
      {"output_sha256", summary.outputSha256},
      {"frames", std::to_string(frames)},
      {"format", "Blackmagic RAW BRAW"},
      {"watermark", "none"},
      {"audio", soundText},
      {"original_timing_verified", "false"},
      {"playback_fps", rateText(playbackRate)},
      {"timing_source", "compatible reference profile"},
      {"camera_settings_source", "compatible reference profile; recording identity neutralized"},
      {"validation", "source frames verified against frozen selection; every output frame decoded with Blackmagic RAW SDK"},
      {"raw_image_data", "source compressed image data retained without transcoding; damaged picture tables may be restored"},
      {"pixel_repairs", "not applied; ProRes preview repairs are not part of the BRAW export"},
      {"repair", "file container rebuilt; see synthesis report for any picture-table restorations"},
  };
  // Sorting makes the text independent of the order in which the members are listed above.
  return json::write_compact(json::sorted(json::Value(std::move(members))), json::application_form);
}

}  // namespace FragmentBrawExport

// Connects the export to the running application. The functions hold plain pointers to the model
// and its engine, so the model must outlive the parts, while job, group and device are copied in.
// The engine calls, the room query and the stated lead run on workers; the extraction, its
// discarding, the destination check and the messages are called from the coroutine.
BrawExportParts brawExportPartsFor(AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse job,
                                   helper_protocol::HelperPhysicalScanGroupSummary group,
                                   PhysicalDeviceDescriptor device) {
  AppModel* m = &model;
  EngineClient* engine = &model.engine();
  BrawExportParts p;
  p.extractChunk = [m, job, group, device](FrameRange range) {
    return extractChunk(*m, job, group, device, range, ExtractionMeasure());
  };
  p.discardExtraction = [m](std::optional<std::filesystem::path> artifact, std::string scanJobId,
                            std::string extractionId) { discardExtraction(*m, artifact, scanJobId, extractionId); };
  p.synthesizeVideoOnly = [engine](const engine_commands::SynthesizeVideoOnly& command, const CancellationToken& t) {
    return engine->synthesizeVideoOnly(command, t);
  };
  p.synthesizeWithSound = [engine](const engine_commands::SynthesizeWithSound& command, const CancellationToken& t) {
    return engine->synthesizeWithSound(command, t);
  };
  p.sdkFrameBatches = [engine](const std::filesystem::path& clip, const std::vector<FrameBatch>& batches,
                               const std::filesystem::path& directory, const CancellationToken& t) {
    return engine->sdkFrameBatches(clip, batches, directory, t);
  };
  p.freeSpace = [](const std::filesystem::path& folder) { return freeSpace(folder); };
  p.validateDestination = [m](std::filesystem::path folder) { return simpleValidateDestination(*m, std::move(folder), true); };
  p.lanes = [] { return DecodeClip{}.lanes(); };
  p.showMessage = [m](QString line) { m->fragmentExport().setMessage(std::move(line)); };
  p.statedLead = [](const std::filesystem::path& profileTemplate) { return ProfileSound::statedLead(profileTemplate.string()); };
  return p;
}

// Wraps the body so that its clean-up is awaited on every ordinary way out. `timing` and `parts`
// are references and must live until the task has ended.
Task<BrawExportResult> exportBrawFragment(BrawFragmentExport input, StageTimings& timing, const BrawExportParts& parts) {
  const CancellationToken token = co_await current_token();
  const auto held = std::make_shared<ExportResources>();
  const GiveBackOnDrop guard{held, &parts};
  std::exception_ptr fault;
  std::optional<BrawExportResult> out;
  // co_await is not allowed inside a catch handler, so the exception is only stored here and
  // thrown again once the clean-up is done.
  try {
    auto body = exportBody(input, timing, parts, held);
    out = co_await std::move(body);
  } catch (...) {
    fault = std::current_exception();
  }
  // The files on a worker (a failed window's hand-over folder first), then the helper told.
  const std::vector<std::filesystem::path> partials = std::move(held->partials);
  const std::optional<std::filesystem::path> scratch = held->scratch;
  std::optional<std::filesystem::path> handOver;
  if (held->chunk) handOver = held->chunk->artifact;
  // Emptied before the worker is awaited, so the guard does not remove the same files a second
  // time. The chunk stays in `held` until the worker is back: if the coroutine is dropped in
  // between, the guard still gives the extraction back.
  held->partials.clear();
  held->scratch.reset();
  auto remove = [partials, scratch, handOver] {
    if (handOver) discardArtifact(*handOver);
    removeFiles(partials, scratch);
  };
  co_await on_worker(remove, token);
  giveBackChunk(*held, parts, true);
  if (fault) std::rethrow_exception(fault);
  co_return std::move(*out);
}

Task<BrawExportResult> exportBrawFragment(AppModel& model, RecoveryFragment fragment, SceneFragmentPlan plan,
                                          FrozenSelection selection, helper_protocol::HelperPhysicalScanStatusResponse job,
                                          helper_protocol::HelperPhysicalScanGroupSummary group,
                                          PhysicalDeviceDescriptor device, SimplePreviewTemplate profileTemplate,
                                          std::filesystem::path workspace, std::filesystem::path destination,
                                          std::filesystem::path output, int64_t position, int64_t total,
                                          StageTimings& timing) {
  // A local of this coroutine, so it stays alive until the awaited export, which keeps a reference
  // to it, has finished. `group` is copied and not moved because the input needs it again below.
  const BrawExportParts parts = brawExportPartsFor(model, job, group, std::move(device));
  BrawFragmentExport input;
  input.fragment = std::move(fragment);
  input.plan = std::move(plan);
  input.selection = std::move(selection);
  input.group = group;
  input.profileTemplate = std::move(profileTemplate);
  input.workspace = std::move(workspace);
  input.destination = std::move(destination);
  input.output = std::move(output);
  input.position = position;
  input.total = total;
  auto rebuilding = exportBrawFragment(std::move(input), timing, parts);
  co_return co_await std::move(rebuilding);
}

}  // namespace app
