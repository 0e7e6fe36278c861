/*
 * Rebuilds one recording as a video-only BRAW from its frame pack, trying matching templates in
 * turn until one result passes. Each attempt works in a folder of its own, where runAttempt
 * synthesizes the file, checks its structure, takes sample pictures, decodes every frame and
 * writes a record. Only an accepted attempt reaches the destination: simpleRebuild writes its
 * record there, copies the recording after it and takes the record back if the copy fails. A step
 * failure means the work could not go on or was cancelled, while a result in the failed state
 * means that no template matched or none was accepted.
 */
#include "app/work/restore/recording_rebuild.h"

#include <QBuffer>
#include <QByteArray>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/model/model_parts.h"
#include "app/model/workspace_scratch.h"
#include "app/work/previews/verify_all_frames.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/clients/storage/verified_copy.h"
#include "app/work/preview_queue/attempt_folders.h"
#include "app/records/previews/failure_texts.h"
#include "app/work/previews/preview_statuses.h"
#include "app/records/wizard/restore_layout.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using Extraction = helper_protocol::HelperPhysicalExtractionStatusResponse;
using State = SimpleRestoreResult::State;

// The key under which the parts hang on the model, shared by installing and looking up.
const QString kHolderName = QStringLiteral("dovrin.simpleRebuildParts");
constexpr int kTemplateLimit = 4;

// Keeps a cancellation apart from a failure, so that stopping the work is not shown as something
// that went wrong. The overload for common::Error knows no cancellation and gives a failure each
// time.
SimplePreviewStepFailure failureOf(const StorageFailure& failure) {
  return failure.cancelled() ? SimplePreviewStepFailure::cancellation()
                             : SimplePreviewStepFailure::failure(failure.description());
}

SimplePreviewStepFailure failureOf(const EngineFailure& failure) {
  return failure.cancelled() ? SimplePreviewStepFailure::cancellation()
                             : SimplePreviewStepFailure::failure(failure.description());
}

SimplePreviewStepFailure failureOf(const common::Error& error) {
  return SimplePreviewStepFailure::failure(QString::fromStdString(error.text()));
}

fs::path localPath(const QUrl& url) { return fs::path(url.toLocalFile().toStdString()); }

// The extraction's id names a folder of the workspace: only a plain name will do.
bool plainName(const std::string& name) {
  // The name is joined to the rebuilds folder, so a slash or ".." could lead out of it, and a NUL
  // would cut the path short in system calls. 255 bytes is the usual limit for one file name.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name.size() <= 255;
}

// Which file a record written by this run is: its device and inode.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

// Does not follow a link: a link, a folder or a failing call gives no identity, and a record
// without one is later left where it is.
std::optional<FileIdentity> identityOf(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// Removes `file` only while it is still the regular file `written` (never through a link).
void removeIfStill(const fs::path& file, FileIdentity written) {
  // The folder is opened once, and both the look and the removal go through that descriptor, so
  // they act in the same folder even if its path is renamed in between.
  const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (folder < 0) return;
  struct stat info {};
  const std::string name = file.filename().string();
  // Both numbers are compared, since an inode number is unique only within its device. On any
  // mismatch or error the file stays, without a report.
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
      info.st_dev == written.device && info.st_ino == written.inode)
    (void)::unlinkat(folder, name.c_str(), 0);
  ::close(folder);
}

// The pictures as the session keeps them (PNG). Blocking.
std::vector<QByteArray> encoded(const std::vector<QImage>& pictures) {
  std::vector<QByteArray> out;
  out.reserve(pictures.size());
  for (const QImage& picture : pictures) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A picture that cannot be encoded is left out, so the list can be shorter than the input; the
    // order is kept.
    if (picture.save(&buffer, "PNG")) out.push_back(std::move(bytes));
  }
  return out;
}

// How one template's attempt ended: accepted, rejected (the next template is tried; the folder
// kept or not), or with the rebuild's end.
struct Attempt {
  enum class Kind { accepted, rejected, ended };
  // An attempt counts as rejected unless set otherwise. The kind decides which fields have
  // meaning: `message` and `keepFolder` for a rejection, `end` for an end, and the last three for
  // an acceptance.
  Kind kind = Kind::rejected;
  QString message;       // a rejection's
  bool keepFolder = false;
  SimplePreviewStepFailure end;
  VideoOnlySynthesisSummary summary;
  SimpleSdkThumbnails thumbnails;
  RecoveredVideoVerification record;
};

Attempt rejected(QString message, bool keepFolder = false) {
  Attempt a;
  a.message = std::move(message);
  a.keepFolder = keepFolder;
  return a;
}
Attempt ended(SimplePreviewStepFailure failure) {
  Attempt a;
  a.kind = Attempt::Kind::ended;
  a.end = std::move(failure);
  return a;
}

// Passed by value, so the coroutine owns its data across suspensions and needs nothing of its
// caller but the model and the result.
struct AttemptInput {
  Group group;
  Extraction extraction;
  fs::path framePack;
  SimplePreviewTemplate profileTemplate;
  fs::path folder;
};

// Decides between trying another template and giving up. A failed synthesis, a wrong structure,
// failed samples or undecodable frames reject this template only. A cancellation, a validator that
// cannot do its work or a record that cannot be written ends the whole rebuild. `result` is
// written here, so the caller must keep it alive until this has finished.
Task<Attempt> runAttempt(AppModel& model, AttemptInput input, SimpleRestoreResult* result) {
  const CancellationToken token = co_await current_token();
  const std::string group = std::to_string(input.group.groupId);
  // simpleRebuild builds this same name again when it copies the accepted file, so the two must
  // change together. Group 7 gives video-7.braw.
  const fs::path output = input.folder / ("video-" + group + ".braw");
  const fs::path report = input.folder / ("video-" + group + ".synthesis.json");

  // The engine's rebuild.
  auto synthesizeWith = simplePreviewParts(model).synthesize;
  EngineClient* engine = &model.engine();
  const fs::path pack = input.framePack;
  const fs::path profile = localPath(input.profileTemplate.url);
  auto synthesize = [synthesizeWith, engine, pack, profile, output, report](const CancellationToken& t) {
    return synthesizeWith(*engine, pack, profile, output, report, t);
  };
  EngineResult<VideoOnlySynthesisSummary> synthesized = co_await on_worker(synthesize, token);
  if (!synthesized.ok()) {
    // Must be told apart from a failure, or a cancelled synthesis would lead to the next template
    // being tried.
    if (synthesized.error().cancelled()) co_return ended(SimplePreviewStepFailure::cancellation());
    co_return rejected(synthesized.error().description());
  }
  Attempt accepted;
  accepted.kind = Attempt::Kind::accepted;
  accepted.summary = std::move(synthesized).value();
  // Comes before the samples and the full decode, so a file with the wrong contents does not cost
  // that time.
  if (!simpleRebuildStructureAccepted(accepted.summary, input.group))
    co_return rejected(localized("De opgebouwde BRAW bevat niet exact de gevonden beelden."));

  // The list shows the recording as being checked.
  const int groupId = static_cast<int>(input.group.groupId);
  result->state = State::checking;
  // A copy goes into the model's list; later changes to `result` do not show there by themselves.
  const SimpleRestoreResult checking = *result;
  model.edit<AppModel::Property::simpleResults>([&](model_rows::RestoreResults& results) { results[groupId] = checking; });

  // The SDK's sample pictures.
  const SimpleRebuildParts& parts = simpleRebuildParts(model);
  auto sampling = parts.sdkThumbnails(model, output, input.group, input.folder, input.profileTemplate.displayGeometry);
  SimplePreviewStepResult<SimpleSdkThumbnails> sampled = co_await std::move(sampling);
  if (!sampled.ok()) {
    if (sampled.error().cancelled) co_return ended(SimplePreviewStepFailure::cancellation());
    co_return rejected(sampled.error().description);
  }
  accepted.thumbnails = std::move(sampled).value();
  // Stored as soon as they exist, so the pictures are kept even if the frame check then rejects
  // this template.
  simpleStorePreviews(model, accepted.thumbnails.pictures, groupId);

  // Every frame through the validator.
  auto verifying = parts.verifyAllFrames(model, output, accepted.summary.videoFrames,
                                         input.profileTemplate.displayGeometry, input.folder, input.group.groupId);
  EngineResult<FullFrameVerification> verified = co_await std::move(verifying);
  // The validator failing to run says nothing about this template, so the rebuild ends here.
  // Frames it could not decode are judged further down and only reject.
  if (!verified.ok()) co_return ended(failureOf(verified.error()));

  // The record, then the judgement.
  RecoveredVideoVerification& record = accepted.record;
  record.outputSha256 = accepted.summary.outputSha256;
  record.outputBytes = accepted.summary.outputBytes;
  record.scanID = input.extraction.scanJobId;
  record.groupID = input.group.groupId;
  record.profileSha256 = accepted.summary.profileTemplateSha256;
  record.checks = std::move(verified).value();
  const fs::path recordFile = input.folder / "verification.json";
  const std::string text = verificationText(record);
  auto write = [recordFile, text] { return writeNewDocument(recordFile, text); };
  // A token of its own that nothing cancels, so the record is written even if the task is
  // cancelled meanwhile.
  const CancellationToken own;
  common::Status written = co_await on_worker(write, own);
  if (!written.ok()) co_return ended(failureOf(written.error()));
  const FullFrameVerification& checks = record.checks;
  // All three must hold. With 240 frames expected and 240 checked, one failure still rejects; so
  // does an unfinished check without failures. The folder is kept, because the message points to
  // the report in it.
  if (!checks.complete || checks.checkedFrames != checks.expectedFrames || checks.failureCount != 0)
    co_return rejected(localized("%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is "
                                 "bewaard in %@.",
                                 checks.failureCount, checks.expectedFrames,
                                 QString::fromStdString(recordFile.string())),
                       true);
  co_return accepted;
}

}  // namespace

// The default steps. Each can be replaced on its own through installSimpleRebuildParts, without a
// change in the order runAttempt keeps.
SimpleRebuildParts SimpleRebuildParts::system() {
  SimpleRebuildParts parts;
  // Frames 0, n ÷ 2 and n − 1 through the SDK; the first failure ends the check, and the
  // pictures are kept with the group.
  parts.sdkThumbnails = [](AppModel& model, fs::path clip, Group group, fs::path directory,
                           SimpleDisplayGeometry geometry) {
    return simpleSdkThumbnails(model, std::move(clip), std::move(group), std::move(directory), std::nullopt, false,
                               geometry, {}, std::nullopt);
  };
  parts.verifyAllFrames = [](AppModel& model, fs::path clip, int64_t count, SimpleDisplayGeometry geometry,
                             fs::path directory, int64_t groupId) {
    return simpleVerifyAllFrames(model, std::move(clip), count, geometry, std::move(directory), groupId);
  };
  parts.copy = [](const fs::path& source, const fs::path& target, const std::string& expectedHash) {
    return copyVerifiedCreateNew(source, target, expectedHash);
  };
  return parts;
}

void installSimpleRebuildParts(AppModel& model, SimpleRebuildParts parts) {
  model_parts::install(model, kHolderName, std::move(parts));
}

// If nothing was installed, the lambda supplies the default steps.
const SimpleRebuildParts& simpleRebuildParts(AppModel& model) {
  return model_parts::installed<SimpleRebuildParts>(model, kHolderName,
                                                    [](AppModel&) { return SimpleRebuildParts::system(); });
}

// The file must have the profile's frame geometry, no audio, exactly the group's number of frames
// and a creation mode with "new" in its text. For a group of 240 frames, an output of 239 is
// refused even if all of them decode.
bool simpleRebuildStructureAccepted(const VideoOnlySynthesisSummary& summary, const Group& group) {
  return summary.profileFrameGeometryMatch && summary.audioChunks == 0 && summary.videoFrames == group.frameCount &&
         summary.outputCreationMode.find("new") != std::string::npos;
}

// Goes from preparation through the attempts to the delivery, and writes in the destination only
// after an attempt was accepted. `candidates` are narrowed to the templates that fit the group.
Task<SimpleRebuildResult> simpleRebuild(AppModel& model, Group group, Extraction extraction, fs::path framePack,
                                        std::vector<QUrl> candidates, fs::path destination,
                                        PhysicalDeviceDescriptor device) {
  const CancellationToken token = co_await current_token();
  const int groupId = static_cast<int>(group.groupId);

  // Preparation: the workspace and this extraction's work folder.
  const std::optional<QUrl> workspaceUrl = model.workspaceURL();
  if (!workspaceUrl)
    co_return SimplePreviewStepFailure::failure(localized("De werkmap van Reelkeep is niet beschikbaar."));
  SimpleRestoreResult result;
  result.state = State::rebuilding;
  // Must come before the id is joined to a path below.
  if (!plainName(extraction.extractionId))
    co_return SimplePreviewStepFailure::failure(
        AppModelError{AppModelError::Case::physicalExtractionEvidenceUnsafe, {}}.errorDescription());
  const fs::path asNamed = localPath(*workspaceUrl) / WorkspaceScratch::rebuildsFolder / extraction.extractionId;
  // Links are resolved first, so that the check and the creation below concern the folder's real
  // place. This reads the disk and therefore runs on a worker.
  auto resolve = [asNamed] { return simpleLinksResolved(asNamed); };
  const fs::path workFolder = co_await on_worker(resolve, token);
  auto checkingWork = simpleValidateDestination(model, workFolder, true);
  StorageResult<void> workChecked = co_await std::move(checkingWork);
  // Checked before it is made, so a refused place gets no folder.
  if (!workChecked.ok()) co_return failureOf(workChecked.error());
  auto makingWork = simpleMakePrivateFolder(workFolder);
  common::Status workMade = co_await std::move(makingWork);
  if (!workMade.ok()) co_return failureOf(workMade.error());

  // The templates that fit.
  auto matching = simplePreviewParts(model).matchingTemplates(model, group, std::move(candidates), kTemplateLimit);
  SimplePreviewStepResult<std::vector<SimplePreviewTemplate>> matched = co_await std::move(matching);
  if (!matched.ok()) co_return matched.error();
  const std::vector<SimplePreviewTemplate> templates = std::move(matched).value();
  // Having no matching template is an outcome to show for this recording, not a failure of a step,
  // so it returns a result.
  if (templates.empty()) {
    result.state = State::failed;
    result.detail = simpleNoTemplateMessage(group);
    co_return result;
  }

  // One attempt per template until one is accepted.
  std::optional<Attempt> accepted;
  SimplePreviewTemplate acceptedTemplate;
  fs::path attemptFolder;
  // Each rejection replaces the one before, so the final message speaks of the last template
  // tried.
  QString lastMessage;
  for (size_t k = 0; k < templates.size() && !accepted; ++k) {
    // The second template gives "attempt-2-" and a UUID. The UUID keeps a new run apart from
    // folders an earlier run of the same extraction left behind, such as one kept for its report.
    attemptFolder = workFolder / ("attempt-" + std::to_string(k + 1) + "-" +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    auto makingAttempt = simpleMakePrivateFolder(attemptFolder);
    common::Status attemptMade = co_await std::move(makingAttempt);
    if (!attemptMade.ok()) co_return failureOf(attemptMade.error());
    const QString templateName = QString::fromStdString(localPath(templates[k].url).filename().string());
    model.setSimpleDetail(
        localized("Video %@: nieuwe BRAW opbouwen met profiel %@…", group.groupId, templateName));
    AttemptInput input{group, extraction, framePack, templates[k], attemptFolder};
    auto attempting = runAttempt(model, std::move(input), &result);
    Attempt attempt = co_await std::move(attempting);
    switch (attempt.kind) {
      case Attempt::Kind::ended:
        // Ends at once, without trying the remaining templates.
        co_return attempt.end;
      case Attempt::Kind::accepted:
        acceptedTemplate = templates[k];
        // The break leaves only the switch; the loop stops because `accepted` is now set.
        // `attemptFolder` therefore still names the accepted attempt, which the copy reads from.
        accepted = std::move(attempt);
        break;
      case Attempt::Kind::rejected:
        lastMessage = attempt.message;
        // Removed before the next attempt, so rejected files do not pile up in the workspace.
        if (!attempt.keepFolder) {
          auto removing = simpleRemoveFolderQuietly(attemptFolder);
          co_await std::move(removing);
        }
        break;
    }
  }
  if (!accepted) {
    result.state = State::failed;
    // The person sees a short summary, and the full message is kept as the technical detail.
    result.detail = localized("Herstel mislukt: %@", previewFailureSummary(lastMessage));
    result.technicalDetail = lastMessage;
    co_return result;
  }

  // Nothing reaches the destination after a stop request.
  if (model.simpleRestoreStopRequested()) co_return SimplePreviewStepFailure::cancellation();

  // The per-disk folder and a free name pair in it.
  const fs::path diskFolder = simpleDiskFolder(destination, QString::fromStdString(device.mediaName));
  auto checkingDisk = simpleValidateDestination(model, diskFolder, true);
  StorageResult<void> diskChecked = co_await std::move(checkingDisk);
  if (!diskChecked.ok()) co_return failureOf(diskChecked.error());
  auto makeDisk = [diskFolder]() -> common::Status {
    std::error_code failed;
    // An existing folder is no error here, so recordings restored earlier from the same disk do
    // not stand in the way.
    fs::create_directories(diskFolder, failed);
    if (failed) return common::Error(failed.message() + ": " + diskFolder.string(), common::ErrorKind::io);
    return {};
  };
  common::Status diskMade = co_await on_worker(makeDisk, token);
  if (!diskMade.ok()) co_return failureOf(diskMade.error());
  const int64_t width = group.width;
  const int64_t height = group.height;
  const int64_t number = group.groupId;
  auto choose = [diskFolder, number, width, height] {
    return simpleRebuiltRecordingName(diskFolder, number, width, height);
  };
  const SimpleRebuiltRecordingName name = co_await on_worker(choose, token);
  model.setSimpleDetail(localized("Video %@: opslaan in %@…", group.groupId,
                                  QString::fromStdString(diskFolder.string())));
  // Now the recording's own parent is checked, after the folder was made and the name chosen; the
  // earlier check came before either.
  auto checkingFolder = simpleValidateDestination(model, name.recording.parent_path(), true);
  StorageResult<void> folderChecked = co_await std::move(checkingFolder);
  if (!folderChecked.ok()) co_return failureOf(folderChecked.error());

  // The record first, then the copy; a record whose recording did not arrive is taken back.
  const fs::path recordFile = name.verification;
  const std::string text = verificationText(accepted->record);
  // The identity is taken in the same worker step as the write, as close to it as possible.
  // Without one, a later failure leaves the record in place.
  auto writeRecord = [recordFile, text]() -> common::Result<std::optional<FileIdentity>> {
    common::Status written = writeNewDocument(recordFile, text);
    if (!written.ok()) return written.error();
    return identityOf(recordFile);
  };
  // Nothing cancels this token: once the record is being written, the steps up to the result run
  // to their end.
  const CancellationToken own;
  common::Result<std::optional<FileIdentity>> recorded = co_await on_worker(writeRecord, own);
  if (!recorded.ok()) co_return failureOf(recorded.error());
  const std::optional<FileIdentity> recordIdentity = recorded.value();
  auto copyWith = simpleRebuildParts(model).copy;
  const fs::path output = attemptFolder / ("video-" + std::to_string(group.groupId) + ".braw");
  const fs::path target = name.recording;
  // The hash the synthesis reported, so the copy is held to the file that was checked.
  const std::string expected = accepted->summary.outputSha256;
  auto copy = [copyWith, output, target, expected, recordFile, recordIdentity] {
    EngineResult<std::string> copied = copyWith(output, target, expected);
    // Done in the copy's own closure, so a failed copy cannot return before its record was dealt
    // with.
    if (!copied.ok() && recordIdentity) removeIfStill(recordFile, *recordIdentity);
    return copied;
  };
  // Not the task's token: a copy that began ends whole, and its record is judged with it.
  EngineResult<std::string> copied = co_await on_worker(copy, own);
  if (!copied.ok()) co_return failureOf(copied.error());
  // Only after a good copy: when the copy fails, the built file stays in the workspace.
  auto removing = simpleRemoveFolderQuietly(attemptFolder);
  co_await std::move(removing);

  // The restored recording.
  const std::vector<QImage> pictures = accepted->thumbnails.pictures;
  auto encode = [pictures] { return encoded(pictures); };
  std::vector<QByteArray> thumbnails = co_await on_worker(encode, own);
  const SdkHelperFrameResult& clip = accepted->thumbnails.clip;
  result.state = State::restored;
  result.detail = localized(
      "Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en "
      "opnamevolgorde zijn niet bevestigd.",
      accepted->summary.videoFrames,
      QString::fromStdString(localPath(acceptedTemplate.url).filename().string()));
  result.technicalDetail.reset();
  result.outputPath = QString::fromStdString(name.recording.string());
  // The hash comes from the copy itself, not from the expected value.
  result.outputSha256 = QString::fromStdString(copied.value());
  result.frameRate = clip.clipFrameRate;
  // The guard avoids a division by zero: 240 frames at 24 per second give 10 seconds, and without
  // a rate the duration is not set.
  if (clip.clipFrameRate > 0) result.durationSeconds = static_cast<double>(clip.clipFrameCount) / clip.clipFrameRate;
  result.thumbnails = std::move(thumbnails);
  (void)groupId;
  co_return result;
}

}  // namespace app
