/*
 * Obtains a group's frames from the privileged helper and returns the helper's status only after
 * the frames file on disk hashes to the digest that status names. Both entry points build a
 * Following and pass it to ensure, which runs extract and then clears scene preparation's units.
 * Within extract the order is reuse, destination check, handshake, unmount, start, polling and
 * verification; a cancellation during polling goes through stopExtraction first. The Following
 * carries the request and the preview generation, so that progress for an outdated view is
 * dropped. Measurements, when wanted, are reported step by step along the way.
 */
#include "app/work/extraction/group_extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/base/core/localization.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/work/jobs/physical_extractions.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/previews/failure_texts.h"
#include "app/work/previews/preview_statuses.h"
#include "app/work/wizard/wizard.h"
#include "common/sha256.h"
#include "helper-protocol/extraction_messages.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

namespace hp = helper_protocol;
using Status = hp::HelperPhysicalExtractionStatusResponse;
using Reply = HelperOutcome<Status>;
using Clock = Scheduler::Clock;
using namespace std::chrono_literals;

// The key under which the parts are both installed and looked up on the model; the two uses must
// agree, or an installed set would not be found.
const QString kHolderName = QStringLiteral("dovrin.simpleExtractionParts");

// While the helper has just begun, it is asked often, so that the first phases show at once.
constexpr std::chrono::milliseconds kEarlyInterval{250};
// Also the pause between two start attempts while the same extraction is still running.
constexpr std::chrono::milliseconds kLaterInterval{1'000};
// Counted from the helper's reply to the start, not from the beginning of the preparations. At 250
// ms a query this allows at most about 60 early ones, fewer as each reply takes time.
constexpr std::chrono::seconds kEarlySpan{15};
// A stop is confirmed by the cancel's reply or by one of this many later queries, a second apart.
constexpr int kStopQueries = 15;
constexpr std::chrono::milliseconds kStopInterval{1'000};

// How often a start refused because the same extraction is running waits a second for it.
constexpr int kWaitsForTheSameExtraction = 1'800;

// The client error is null when the failure is of another sort; such a failure is not waited for
// but returned to the caller.
bool refusedAsRunning(const HelperClientFailure& failure) {
  const PrivilegedHelperClientError* error = failure.clientError();
  return error && error->kind() == PrivilegedHelperClientError::Case::physicalScanRefused &&
         error->payload() == hp::extractionRunningCode;
}

// Any other state, an unfamiliar one included, counts as still running, so the polling in extract
// goes on until one of these three, a cancellation or a failed query.
bool terminal(const std::string& state) { return state == "completed" || state == "failed" || state == "cancelled"; }

double seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

// Every phase not named here, an unknown one included, is shown as catalog; "building_catalog",
// which extract reports before the helper has answered, lands there too.
SimplePreviewStatus::Phase previewPhaseOf(std::string_view phase) {
  if (phase == "revalidating_source") return SimplePreviewStatus::Phase::verifying;
  if (phase == "extracting_frames") return SimplePreviewStatus::Phase::reading;
  return SimplePreviewStatus::Phase::catalog;
}

// Maps the helper's error code to a typed failure callers can act on. The type matters:
// SourceBlocksChanged is the one failure that makes narrowingRefusals halve a range, while a
// source that changed as a whole becomes an AppModelError and ends the narrowing. An absent code
// equals none of the literals and falls through to the general message.
GroupExtractionFailure failureOf(const std::optional<std::string>& code) {
  if (code == "source_changed_since_scan")
    return AppModelError{AppModelError::Case::physicalSourceChangedSinceScan, {}};
  if (code == "selected_group_source_changed") return SourceBlocksChanged{};
  if (code == "source_session_lost" || code == "source_disconnected") return SourceDisconnected{};
  // These keep their code in the failure beside the message, whereas a code not listed ends as a
  // SimplePreviewError that carries only the text.
  static constexpr std::string_view blocking[] = {"catalog_failed",
                                                  "catalog_launch_failed",
                                                  "scan_candidate_limit_reached",
                                                  "scan_block_evidence_invalid",
                                                  "checkpoint_format_incompatible",
                                                  "destination_full"};
  if (code && std::find(std::begin(blocking), std::end(blocking), *code) != std::end(blocking))
    return ScenePreparationBlocked(*code, extractionFailureMessage(std::string_view(*code)));
  const std::optional<std::string_view> shown = code ? std::optional<std::string_view>(*code) : std::nullopt;
  return SimplePreviewError(extractionFailureMessage(shown));
}

// The frames file the helper handed over could not be read back. The system's English text
// names a root-owned path and means nothing to the user.
GroupExtractionFailure framesFileUnreadable() {
  return SimplePreviewError(
      localized("Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft "
                "klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd."));
}

GroupExtractionFailure evidenceUnsafe() {
  return AppModelError{AppModelError::Case::physicalExtractionEvidenceUnsafe, {}};
}

// One extraction's state while it is followed.
struct Following {
  // Held by reference, so the model must outlive the whole extraction.
  AppModel& model;
  hp::HelperPhysicalScanStatusResponse job;
  hp::HelperPhysicalScanGroupSummary group;
  PhysicalDeviceDescriptor device;
  // Empty when a frame range is asked for, as extractChunk does; also part of what a retained
  // extraction must match to be reused.
  std::optional<int64_t> previewSamples;
  // The model's preview generation when the request began. Once the model moves on to another,
  // updatePreviewPhase changes nothing, though the extraction itself carries on.
  int generation = 0;
  // Whether the helper's phases show in the group's preview status (the gallery's preview only).
  bool showsPreviewStatus = false;

  QString scanId() const { return QString::fromStdString(job.jobId); }

  // Keeps the preview status and scene preparation's line in step with the helper's phase, as
  // long as the wizard still shows this search, disk and scan.
  void updatePreviewPhase(const std::string& phase, const Status* status) {
    // These checks run on each call because the user can pick another disk or scan during any of
    // the awaits in between; progress must not be written into a view of something else.
    if (model.simplePreviewGeneration() != generation) return;
    const auto& chosen = model.selectedPhysicalDeviceIdentity();
    if (!chosen || chosen->toStdString() != device.identitySha256) return;
    const auto* scan = simpleScanJob(model);
    if (scan == nullptr || scan->jobId != job.jobId) return;
    const QString phaseText = extractionPhaseMessage(phase);
    // Scene preparation's line is updated before the preview check below, so it also follows
    // extractions that have no preview samples.
    if (const auto& scene = simpleExtractionParts(model).sceneProgress) {
      const std::optional<QString> unit =
          status && status->phaseUnit ? std::optional<QString>(QString::fromStdString(*status->phaseUnit)) : std::nullopt;
      scene(model, scanId(), localized("Opname %@: %@", group.groupId, phaseText),
            status ? status->phaseCompletedUnits : std::nullopt, status ? status->phaseTotalUnits : std::nullopt, unit);
    }
    if (!previewSamples || !showsPreviewStatus) return;
    const int groupId = static_cast<int>(group.groupId);
    const SimplePreviewStatus::Phase wanted = previewPhaseOf(phase);
    const auto known = model.simplePreviewStatuses().find(groupId);
    // The whole status is replaced only on a change of phase, which clears the old phase's units.
    // Within one phase just the units and the detail are edited below.
    if (known == model.simplePreviewStatuses().end() || known->second.phase != wanted)
      simpleSetPreviewStatus(model, groupId, wanted, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt);
    // `status` is null before the helper's first reply, when there are no units to show. The entry
    // is looked up again because at() in the edit below throws when the group has none.
    if (status == nullptr || !model.simplePreviewStatuses().count(groupId)) return;
    model.edit<AppModel::Property::simplePreviewStatuses>([&](model_rows::PreviewStatuses& statuses) {
      SimplePreviewStatus& s = statuses.at(groupId);
      s.completedUnits = status->phaseCompletedUnits;
      s.totalUnits = status->phaseTotalUnits;
      s.unit = status->phaseUnit ? std::optional<QString>(QString::fromStdString(*status->phaseUnit)) : std::nullopt;
      s.detail = phaseText;
    });
  }
};

// Moves the blocking read of the whole file off the calling thread. The path is taken by value, as
// the task may outlast the expression that started it.
Task<common::Result<std::string>> hashFramesFile(std::filesystem::path file) {
  const CancellationToken token = co_await current_token();
  auto hash = [file] { return framesFileSha256(file); };
  co_return co_await on_worker(hash, token);
}

// Asks the helper to stop and waits for it to confirm; true when it did.
Task<void> stopExtraction(PrivilegedHelperClient::Options options, std::string scanJobId, std::string extractionId,
                          std::shared_ptr<bool> confirmed) {
  // The answer travels through `confirmed`, since the task itself returns nothing. The flag is
  // only ever set to true, so each early return below leaves the stop unconfirmed.
  auto cancel = [scanJobId, extractionId](PrivilegedHelperClient& client) {
    return client.cancelPhysicalExtraction(scanJobId, extractionId);
  };
  auto cancelCall = helperTask(options, cancel);
  const Reply cancelled = co_await std::move(cancelCall);
  if (!cancelled.ok()) co_return;
  // An extraction that completed or failed before the cancel reached it counts as confirmed too:
  // what matters is that the helper no longer works on it.
  if (terminal(cancelled.value().state)) {
    *confirmed = true;
    co_return;
  }
  auto ask = [scanJobId, extractionId](PrivilegedHelperClient& client) {
    return client.physicalExtractionStatus(scanJobId, extractionId);
  };
  for (int query = 0; query < kStopQueries; ++query) {
    // Sleeping comes before each query, as the cancel's own reply has just given the current
    // state. Fifteen rounds make about 15 seconds, plus the time the queries take.
    const bool slept = co_await sleep_for(kStopInterval);
    if (!slept) co_return;
    auto call = helperTask(options, ask);
    const Reply reply = co_await std::move(call);
    if (!reply.ok()) co_return;
    if (terminal(reply.value().state)) {
      *confirmed = true;
      co_return;
    }
  }
}

// `f` is a reference into ensure's coroutine frame, which stays alive because ensure awaits this
// task to its end. Each co_return hands ensure a result, so its clean-up follows failures and
// cancellations alike.
Task<GroupExtractionResult> extract(Following& f, std::optional<std::vector<int64_t>> frameRange, bool sameSessionOnly,
                                    ExtractionMeasure measured) {
  AppModel& model = f.model;
  const CancellationToken token = co_await current_token();
  Scheduler& clock = co_await current_scheduler();
  // Start of the step being measured; moved forward after each report so that the steps do not
  // overlap.
  Clock::time_point stepStart = clock.now();
  const int64_t groupText = f.group.groupId;
  model.setSimpleDetail(localized("Video %@: exacte beelden veilig uitlezen…", groupText));
  f.updatePreviewPhase("building_catalog", nullptr);

  // The same samples of the same group may be read for another purpose just now (scene
  // preparation's overview reads the nine a preview reads): the helper refuses a second such
  // extraction while the first runs, and this one waits for it to end and then asks for its own.
  // It does not take the other's frames over: their owner gives them back once it has read them.
  const PrivilegedHelperClient::Options options = jobWorkflowParts(model).helperClient;
  // Carries the reply out of the loop; it is set on the one path that breaks, so it holds a value
  // below.
  std::optional<Reply> startedOnce;
  for (int attempt = 0;; ++attempt) {
    // Reuse (of one of this road's own, never of the one just waited for).
    co_await refreshPhysicalExtractions(model, f.scanId());
    const hp::HelperPhysicalExtractionStartRequest request = hp::HelperPhysicalExtractionStartRequest::make(
        f.job.jobId, f.group.groupId, f.previewSamples, frameRange, sameSessionOnly, true, true);
    std::optional<Status> retained;
    // Takes the first completed extraction with the same scan, group, samples and range, and puts
    // only that one to canReuse. If it is turned down, later candidates are not tried and a new
    // extraction is started.
    for (const Status& candidate : model.physicalExtractions()) {
      if (candidate.scanJobId != f.job.jobId || candidate.groupId != f.group.groupId || candidate.state != "completed" ||
          !candidate.artifactReady || candidate.previewSamples != f.previewSamples || candidate.frameRange != frameRange)
        continue;
      if (hp::HelperRetainedExtraction::canReuse(candidate, request, f.device.identitySha256, f.group))
        retained = candidate;
      break;
    }
    if (retained && retained->artifactDirectory && attempt == 0) {
      const std::filesystem::path file = extractionFramesFile(*retained->artifactDirectory, f.group.groupId);
      const common::Result<std::string> digest = co_await hashFramesFile(file);
      // Both digests must be there and agree: a frames file that cannot be read proves nothing.
      if (digest.ok() && retained->outputSha256 && digest.value() == *retained->outputSha256) co_return *retained;
    }

    // Preparations.
    if (token.cancelled()) co_return ExtractionCancelled{};
    const std::filesystem::path stagingPath(stagingFolder);
    const StorageResult<void> staging = co_await simpleValidateDestination(model, stagingPath, true, MemoryVolume::accepted);
    if (!staging.ok()) {
      if (staging.error().cancelled()) co_return ExtractionCancelled{};
      co_return staging.error();
    }
    // The helper must answer before the disk is unmounted, so an unreachable helper ends the
    // attempt with the disk still as it was.
    auto handshake = [](PrivilegedHelperClient& client) { return client.status(); };
    auto handshakeCall = helperTask(options, handshake);
    const HelperOutcome<hp::HelperStatusResponse> greeted = co_await std::move(handshakeCall);
    if (!greeted.ok()) co_return greeted.error();
    if (token.cancelled()) co_return ExtractionCancelled{};
    // Without disk control nothing is unmounted. The shared pointer is copied so that the worker's
    // lambda keeps the object alive, and the outcome is dropped: a failed unmount does not stop
    // the extraction, the helper's own answer to the start decides.
    if (const std::shared_ptr<const DiskControl> disks = simpleExtractionParts(model).diskControl) {
      const QString disk = QString::fromStdString(f.device.deviceIdentifier);
      auto unmount = [disks, disk] { return disks->run(QStringLiteral("unmountDisk"), disk); };
      (void)co_await on_worker(unmount, token);
    }
    // Reported once per attempt. After a refused start the clock is not reset, so the next report
    // of this step includes that request and the second spent waiting.
    if (measured) measured(HelperReadingStep::before, seconds(clock.now() - stepStart));
    stepStart = clock.now();

    // The request, then the helper's replies until the extraction ends.
    auto begin = [request](PrivilegedHelperClient& client) { return client.startPhysicalExtraction(request); };
    auto beginCall = helperTask(options, begin);
    const Reply started = co_await std::move(beginCall);
    // Only this one refusal is retried. Attempts 0 to 1,799 each wait a second, about half an hour
    // in all; attempt 1,800 no longer waits, and its refusal is returned as the error.
    if (!started.ok() && refusedAsRunning(started.error()) && attempt < kWaitsForTheSameExtraction) {
      const bool slept = co_await sleep_for(kLaterInterval);
      if (!slept || token.cancelled()) co_return ExtractionCancelled{};
      continue;
    }
    startedOnce.emplace(started);
    break;
  }
  const Reply started = std::move(*startedOnce);
  if (!started.ok()) co_return started.error();
  Status current = started.value();
  if (measured) measured(HelperReadingStep::asking, seconds(clock.now() - stepStart));
  stepStart = clock.now();
  f.updatePreviewPhase(current.phase, &current);
  // Fixed for the whole polling loop, so the choice between the early and the later interval
  // depends on time since the start, not on the phase.
  const Clock::time_point startReply = clock.now();

  HelperReadingStep step = HelperReadingStep::other;
  bool stop = false;
  // What interrupted the loop when the stop is confirmed: the cancellation, or a query that
  // failed while the task was being cancelled.
  std::optional<HelperClientFailure> interrupting;
  for (bool first = true;; first = false) {
    // The first round skips this, as the start's reply has already been measured and shown above.
    if (!first) {
      if (measured) measured(step, seconds(clock.now() - stepStart));
      stepStart = clock.now();
      f.updatePreviewPhase(current.phase, &current);
      model.setSimpleDetail(
          localized("Video %@: exacte beelden veilig uitlezen… %@", groupText, extractionPhaseMessage(current.phase)));
    }
    // Checked after the report above, so the final status is still measured and shown before the
    // loop ends. A start whose reply is already terminal is not polled at all.
    if (terminal(current.state)) break;
    if (token.cancelled()) {
      stop = true;
      break;
    }
    // At 14.9 seconds after the start's reply the pause is still 250 ms; from 15 seconds on it is
    // a full second.
    const bool slept = co_await sleep_for(clock.now() - startReply < kEarlySpan ? kEarlyInterval : kLaterInterval);
    // A sleep cut short means the task was cancelled. The helper is still working then, so the
    // loop leaves through the stop below instead of returning at once.
    if (!slept) {
      stop = true;
      break;
    }
    // Taken from the phase known before the query, so the pause and query about to be measured are
    // booked to the phase they were spent in, not to the one the reply brings.
    step = helperReadingStepOfPhase(current.phase);
    const std::string scan = f.job.jobId;
    const std::string extraction = current.extractionId;
    auto ask = [scan, extraction](PrivilegedHelperClient& client) {
      return client.physicalExtractionStatus(scan, extraction);
    };
    auto askCall = helperTask(options, ask);
    const Reply reply = co_await std::move(askCall);
    if (!reply.ok()) {
      // A cancellation can itself make the running query fail. The helper must then still be told
      // to stop, so the error is kept and returned only after the stop is confirmed.
      if (token.cancelled()) {
        interrupting = reply.error();
        stop = true;
        break;
      }
      co_return reply.error();
    }
    current = reply.value();
  }

  if (stop) {
    // In a task of its own: the caller's cancellation must not cut the stop short.
    auto confirmed = std::make_shared<bool>(false);
    const TaskHandle stopping =
        start(&model, clock, stopExtraction(options, f.job.jobId, current.extractionId, confirmed));
    co_await stopping;
    // Outranks the interrupting error: the caller must learn that the helper may still be at work,
    // whatever else went wrong.
    if (!*confirmed) co_return SimplePreviewStopUnconfirmed{};
    if (interrupting) co_return *interrupting;
    co_return ExtractionCancelled{};
  }

  // Reached without a stop from this side: the helper itself reported the extraction as cancelled.
  if (current.state == "cancelled") co_return ExtractionCancelled{};
  // A completed state alone is not enough. When the artifact is not ready, control passes to
  // failureOf at the end, with whatever error code the status has.
  if (current.state == "completed" && current.artifactReady) {
    if (!current.artifactDirectory) co_return evidenceUnsafe();
    const std::filesystem::path file = extractionFramesFile(*current.artifactDirectory, f.group.groupId);
    const common::Result<std::string> digest = co_await hashFramesFile(file);
    // Two different failures: a file that cannot be read gets a message for the user, while a
    // missing or differing digest means the contents are not what the helper vouched for and
    // becomes the evidence error.
    if (!digest.ok()) co_return framesFileUnreadable();
    if (!current.outputSha256 || *current.outputSha256 != digest.value()) co_return evidenceUnsafe();
    co_return current;
  }
  co_return failureOf(current.errorCode);
}

}  // namespace

// The final branch takes every alternative not named before it, so a type added to the variant
// must offer description() or get a branch of its own, or this does not compile.
QString GroupExtractionFailure::description() const {
  return std::visit(
      [](const auto& failure) -> QString {
        using T = std::decay_t<decltype(failure)>;
        if constexpr (std::is_same_v<T, ExtractionCancelled>) {
          return localized("Geannuleerd");
        } else if constexpr (std::is_same_v<T, AppModelError>) {
          return failure.errorDescription();
        } else if constexpr (std::is_same_v<T, SimplePreviewStopUnconfirmed>) {
          return localized("Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.");
        } else if constexpr (std::is_same_v<T, common::Error>) {
          return QString::fromStdString(failure.text());
        } else {
          return failure.description();
        }
      },
      failure_);
}

void showExtractionInSceneProgress(AppModel& model, const QString& scanJobId, const std::optional<QString>& message,
                                   std::optional<uint64_t> completed, std::optional<uint64_t> total,
                                   std::optional<QString> unit) {
  SceneAnalysisProgress& progress = model.sceneAnalysis();
  // Progress that belongs to another scan is left alone, so a late reply cannot overwrite the line
  // of a newer analysis.
  if (progress.scanID() != scanJobId.toStdString()) return;
  if (message) {
    // A message is shown only while the analysis runs. Clearing, which comes without a message,
    // has no such condition and so also works after the analysis has stopped.
    if (!progress.running()) return;
    progress.setMessage(*message);
  } else {
    // Without a message the three values are emptied whatever the caller passed, so such a call
    // can only clear.
    completed.reset();
    total.reset();
    unit.reset();
  }
  progress.setPhaseCompleted(completed);
  progress.setPhaseTotal(total);
  progress.setPhaseUnit(std::move(unit));
}

SimpleExtractionParts SimpleExtractionParts::system() {
  SimpleExtractionParts parts;
  // Leaving this member null is how a set of parts turns unmounting off; extract tests it before
  // use.
  parts.diskControl = std::make_shared<const DiskControl>(DiskControl::system());
  parts.sceneProgress = showExtractionInSceneProgress;
  return parts;
}

void installSimpleExtractionParts(AppModel& model, SimpleExtractionParts parts) {
  model_parts::install(model, kHolderName, std::move(parts));
}

const SimpleExtractionParts& simpleExtractionParts(AppModel& model) {
  return model_parts::installed<SimpleExtractionParts>(model, kHolderName,
                                                       [](AppModel&) { return SimpleExtractionParts::system(); });
}

// Group 7 gives "group-7.frames.bin". The hashing in extract and the pack path in readChunk both
// rely on this one name.
std::filesystem::path extractionFramesFile(const std::filesystem::path& artifactDirectory, int64_t groupId) {
  return artifactDirectory / ("group-" + std::to_string(groupId) + ".frames.bin");
}

common::Result<std::string> framesFileSha256(const std::filesystem::path& file) {
  // O_NOFOLLOW refuses a symbolic link as the last part of the path. O_NONBLOCK keeps the open
  // from hanging on a FIFO that has no writer, which the file type check below then rejects.
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return common::Error::from_errno(errno, "opening the frames file " + file.string());
  struct stat status {};
  // Asks the open descriptor, not the path, so the answer concerns the very file that is read
  // below even if the name is replaced meanwhile.
  if (::fstat(fd.get(), &status) != 0)
    return common::Error::from_errno(errno, "reading the status of the frames file " + file.string());
  if (!S_ISREG(status.st_mode))
    return common::Error("the frames file " + file.string() + " is not a regular file", common::ErrorKind::invalid_data);
  // Non-blocking mode was needed only for the open. Failing to clear it is ignored, since the flag
  // has no effect on ordinary reads of a regular file.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) (void)::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  common::Sha256 hash;
  // Reads in pieces of 1 MiB, so memory use does not grow with the size of the frames file.
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    // A read interrupted by a signal has taken no bytes and is simply repeated. A short read is no
    // end either; only zero is, so an empty file yields the digest of no data.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return common::Error::from_errno(errno, "reading the frames file " + file.string());
    if (n == 0) break;
    hash.update(buffer.data(), static_cast<size_t>(n));
  }
  return common::to_hex(hash.finish());
}

namespace {

// Takes the Following by value so that it lives in this coroutine's frame, where extract's
// reference and the clean-up after it can both use it.
Task<GroupExtractionResult> ensure(Following following, bool sameSessionOnly,
                                   std::optional<std::vector<int64_t>> frameRange, ExtractionMeasure measured) {
  GroupExtractionResult result =
      co_await extract(following, std::move(frameRange), sameSessionOnly, std::move(measured));
  // On every way out scene preparation's units of this scan are cleared; its line stays.
  if (const auto& scene = simpleExtractionParts(following.model).sceneProgress)
    scene(following.model, following.scanId(), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  co_return result;
}

}  // namespace

Task<GroupExtractionResult> simpleEnsureExtraction(AppModel& model, hp::HelperPhysicalScanStatusResponse job,
                                                   hp::HelperPhysicalScanGroupSummary group,
                                                   PhysicalDeviceDescriptor device,
                                                   std::optional<int64_t> previewSamples, bool sameSessionOnly,
                                                   std::optional<std::vector<int64_t>> frameRange,
                                                   ExtractionMeasure measured) {
  // The generation is read here, before the first await, so that any later change counts as the
  // view having moved on. showsPreviewStatus keeps its default of false, which leaves the
  // gallery's status untouched even when samples are asked for.
  Following following{model, std::move(job), std::move(group), std::move(device), previewSamples,
                      model.simplePreviewGeneration()};
  co_return co_await ensure(std::move(following), sameSessionOnly, std::move(frameRange), std::move(measured));
}

Task<GroupExtractionResult> simpleEnsurePreviewExtraction(AppModel& model, hp::HelperPhysicalScanStatusResponse job,
                                                          hp::HelperPhysicalScanGroupSummary group,
                                                          PhysicalDeviceDescriptor device, int64_t previewSamples,
                                                          bool sameSessionOnly, ExtractionMeasure measured) {
  Following following{model, std::move(job), std::move(group), std::move(device), previewSamples,
                      model.simplePreviewGeneration()};
  // Together with the sample count this opens the preview branch in updatePreviewPhase; no frame
  // range is passed, as a preview asks for samples instead.
  following.showsPreviewStatus = true;
  co_return co_await ensure(std::move(following), sameSessionOnly, std::nullopt, std::move(measured));
}

}  // namespace app
