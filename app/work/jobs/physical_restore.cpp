/*
 * Takes one completed extraction through evidence check, folder preparation, synthesis, SDK
 * validation and preview, each stage fed by what the one before it yielded.
 * restorePhysicalExtraction refuses unsuitable input, sets the model's marker and hands over to
 * restoreMarked, which returns a reason instead of showing it, so the marker is cleared in one
 * place. Blocking file work goes to workers through small wrapper coroutines, and the model is
 * read and edited between those waits. Each accepted report is stored under the extraction id at
 * once, before the next stage begins.
 */
#include "app/work/jobs/physical_restore.h"

#include <QUrl>
#include <QUuid>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>
#include <variant>

#include "app/base/core/localization.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/work/jobs/recovery_steps.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using helper_protocol::HelperPhysicalExtractionStatusResponse;

// Both terms of physicalManifestLimit: 1,000 frames give 16,777,216 + 1,000 * 1,024 = 17,801,216
// bytes.
constexpr uint64_t kManifestBaseBytes = 16'777'216;
constexpr uint64_t kManifestBytesPerFrame = 1'024;

QString text(const std::string& value) { return QString::fromStdString(value); }

QString caseText(AppModelError::Case kind) { return AppModelError{kind, {}}.errorDescription(); }

// The extraction id names the recovery folder: only the helper's lower-case UUID is taken.
bool isLowerCaseUuid(const std::string& id) {
  const QUuid parsed = QUuid::fromString(QString::fromStdString(id));
  // The round trip is the test: Qt prints a UUID in lower case, so an id with capitals, braces or
  // stray characters differs from its own reprint and is refused. What passes holds no slash or
  // dot and so stays a single folder name.
  return !parsed.isNull() && parsed.toString(QUuid::WithoutBraces).toStdString() == id;
}

QString recoveryFolderError() { return localized("De herstelmap is geen bestaande lokale map."); }

QString systemError(common::Error error) { return EngineFailure(std::move(error)).description(); }

// The one way a restore ends short: the standard alert around its reason. A cancelled run has no
// reason and shows nothing.
void stop(AppModel& model, const QString& reason) {
  if (reason.isEmpty()) return;
  model.setGlobalError(localized("Fysiek herstel stopte veilig: %@", reason));
}

// Judges only the form of the URL: an absent one, one that is not a local file or an empty path
// gives nothing. Whether the folder exists is not looked at here.
std::optional<fs::path> localFolder(const std::optional<QUrl>& url) {
  if (!url || !url->isLocalFile()) return std::nullopt;
  const std::string path = url->toLocalFile().toStdString();
  if (path.empty()) return std::nullopt;
  return fs::path(path);
}

common::Error statError(int errnum, const fs::path& path) {
  return common::Error::from_errno(errnum, "cannot read the properties of " + path.string());
}

// The group's frame count as the helper announced it: the range asked for, else the expected count.
uint64_t frameCount(const HelperPhysicalExtractionStatusResponse& extraction) {
  // A negative count becomes 0 before the cast; cast as it is, -1 would turn into the largest
  // 64-bit number and lift the manifest's limit altogether.
  uint64_t count = extraction.expectedFrameCount > 0 ? uint64_t(extraction.expectedFrameCount) : 0;
  if (extraction.frameRange && extraction.frameRange->size() == 2) {
    const int64_t first = (*extraction.frameRange)[0];
    const int64_t end = (*extraction.frameRange)[1];
    // The larger count wins: with the range 50 to 200, an expected count of 100 gives 150 and one
    // of 300 stays 300. A range that is reversed, starts below zero or has not exactly two values
    // is ignored.
    if (first >= 0 && end > first) count = std::max(count, uint64_t(end - first));
  }
  return count;
}

// The recoveries folder with any missing parents, each made 0700; an existing one unchanged.
common::Status makeFolders(const fs::path& folder) {
  fs::path walked;
  for (const fs::path& part : folder) {
    walked /= part;
    if (::mkdir(walked.c_str(), 0700) == 0) {
      // The process umask can take bits away from mkdir's mode, so chmod sets 0700 exactly. It
      // touches only a folder this call has just made.
      if (::chmod(walked.c_str(), 0700) != 0) return common::Error::from_errno(errno, "cannot protect " + walked.string());
      continue;
    }
    // EEXIST stands for anything of that name, not only a folder. A plain file halfway along the
    // path makes the next mkdir fail with ENOTDIR, and that error is returned.
    if (errno != EEXIST) return common::Error::from_errno(errno, "cannot create " + walked.string());
  }
  return {};
}

// What preparing the recovery folder came to: ready, not a plain folder, or the file system's
// error.
struct FolderOutcome {
  // False without an error means that something other than a directory bears the name;
  // restoreMarked then gives recoveryFolderError as the reason.
  bool ready = false;
  std::optional<common::Error> error;
};

FolderOutcome prepareRecoveryFolder(const fs::path& recoveries, const fs::path& folder) {
  if (common::Status made = makeFolders(recoveries); !made.ok()) return {false, std::move(made).error()};
  struct stat found {};
  if (::lstat(folder.c_str(), &found) != 0) {
    if (errno != ENOENT) return {false, statError(errno, folder)};
    // Only when nothing is there, without parents: a name that appeared meanwhile is taken as
    // found and judged below.
    if (::mkdir(folder.c_str(), 0700) == 0) {
      if (::chmod(folder.c_str(), 0700) != 0)
        return {false, common::Error::from_errno(errno, "cannot protect " + folder.string())};
    } else if (errno != EEXIST) {
      return {false, common::Error::from_errno(errno, "cannot create " + folder.string())};
    }
  }
  // Looked at afresh in every case, so a folder just made, one found earlier and one that appeared
  // in between pass the same test. lstat does not follow links: a link to a directory is not
  // ready.
  if (::lstat(folder.c_str(), &found) != 0) return {false, statError(errno, folder)};
  return {S_ISDIR(found.st_mode), std::nullopt};
}

// Null when the outcome holds something other than a kept run. The callers below dereference the
// result unchecked, so they must have returned on the QString alternative first.
template <typename Report>
const KeptRun<Report>* kept(const RunOutcome<Report>& outcome) {
  return std::get_if<KeptRun<Report>>(&outcome);
}

}  // namespace

uint64_t physicalManifestLimit(uint64_t frames) {
  constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
  // The division tests for overflow before the multiplication can wrap. A frame count too large
  // for 64 bits gets the greatest value, which lets every size through, instead of a small wrapped
  // limit.
  if (frames > (most - kManifestBaseBytes) / kManifestBytesPerFrame) return most;
  return kManifestBaseBytes + frames * kManifestBytesPerFrame;
}

// Runs from cheap to costly: path, file types and sizes first, then the digests, with each file
// looked at again after its hashing. An empty result means the evidence does not match what the
// helper announced; an error means that it could not be read.
EvidenceCheck checkPhysicalEvidence(const HelperPhysicalExtractionStatusResponse& extraction) {
  std::error_code ec;
  const fs::path given = extraction.artifactDirectory.value_or(std::string());
  if (given.empty() || !given.is_absolute()) return {};
  // Resolves links in the folder path, so the manifest's resolved parent can be compared with it
  // further down. A path that does not exist may pass here and then fails at the lstat calls.
  const fs::path folder = fs::weakly_canonical(given, ec);
  if (ec) return {std::nullopt, common::Error::from_errno(ec.value(), "cannot resolve " + given.string())};
  PhysicalEvidence evidence;
  evidence.folder = folder;
  evidence.framePack = folder / ("group-" + std::to_string(extraction.groupId) + ".frames.bin");
  evidence.manifest = folder / "extraction.json";

  struct stat pack {};
  struct stat manifest {};
  if (::lstat(evidence.framePack.c_str(), &pack) != 0) return {std::nullopt, statError(errno, evidence.framePack)};
  if (::lstat(evidence.manifest.c_str(), &manifest) != 0) return {std::nullopt, statError(errno, evidence.manifest)};

  // A link is not the pack, whatever it points at.
  if (!S_ISREG(pack.st_mode) || uint64_t(pack.st_size) != extraction.outputBytes || !extraction.outputSha256) return {};
  const uint64_t limit = physicalManifestLimit(frameCount(extraction));
  // An empty manifest is refused as well as one over the limit. The size is positive by the time
  // it is cast, since the test for less than 1 comes first.
  if (!S_ISREG(manifest.st_mode) || manifest.st_size < 1 || uint64_t(manifest.st_size) > limit) return {};
  const fs::path manifestFolder = fs::weakly_canonical(evidence.manifest, ec).parent_path();
  if (ec) return {std::nullopt, common::Error::from_errno(ec.value(), "cannot resolve " + evidence.manifest.string())};
  if (manifestFolder != folder) return {};

  // Hashing reads the whole pack, which is why the size was compared first: a pack cut short is
  // refused without that work.
  common::Result<std::string> packDigest = EngineClient::sha256(evidence.framePack);
  if (!packDigest.ok()) return {std::nullopt, std::move(packDigest).error()};
  if (packDigest.value() != *extraction.outputSha256) return {};
  // The digest is of the file looked at: nothing put in its place meanwhile.
  struct stat hashed {};
  if (::lstat(evidence.framePack.c_str(), &hashed) != 0) return {std::nullopt, statError(errno, evidence.framePack)};
  // Inode and device together identify the file, so a replacement under the same name shows even
  // when its size is equal. A rewrite in place that keeps the size does not show in these fields.
  if (!S_ISREG(hashed.st_mode) || hashed.st_ino != pack.st_ino || hashed.st_dev != pack.st_dev ||
      hashed.st_size != pack.st_size)
    return {};
  common::Result<std::string> manifestDigest = EngineClient::sha256(evidence.manifest);
  if (!manifestDigest.ok()) return {std::nullopt, std::move(manifestDigest).error()};
  // The manifest hashed is the one the synthesis is given: the file it reads must be that one.
  struct stat after {};
  if (::lstat(evidence.manifest.c_str(), &after) != 0) return {std::nullopt, statError(errno, evidence.manifest)};
  if (!S_ISREG(after.st_mode) || after.st_ino != manifest.st_ino || after.st_dev != manifest.st_dev ||
      after.st_size != manifest.st_size)
    return {};
  evidence.manifestSha256 = std::move(manifestDigest).value();
  return {std::move(evidence), std::nullopt};
}

namespace {

// The reply is copied into the lambda, so the worker reads its own copy and not the coroutine's
// parameter.
Task<EvidenceCheck> evidenceOnWorker(HelperPhysicalExtractionStatusResponse extraction) {
  const CancellationToken token = co_await current_token();
  auto check = [extraction]() { return checkPhysicalEvidence(extraction); };
  co_return co_await on_worker(check, token);
}

Task<FolderOutcome> folderOnWorker(fs::path recoveries, fs::path folder) {
  const CancellationToken token = co_await current_token();
  auto prepare = [recoveries, folder]() { return prepareRecoveryFolder(recoveries, folder); };
  co_return co_await on_worker(prepare, token);
}

Task<common::Result<std::string>> digestOnWorker(fs::path file) {
  const CancellationToken token = co_await current_token();
  auto hash = [file]() { return EngineClient::sha256(file); };
  co_return co_await on_worker(hash, token);
}

// Steps 7 onwards, the marker set; the caller clears it on every way out. Returns the reason of
// a stop, empty when the restore was done (or cancelled).
Task<std::optional<QString>> restoreMarked(AppModel& model, HelperPhysicalExtractionStatusResponse extraction,
                                           fs::path reference, fs::path workspace) {
  const QString id = text(extraction.extractionId);
  const EvidenceCheck checked = co_await evidenceOnWorker(extraction);
  if (checked.error) co_return systemError(*checked.error);
  if (!checked.evidence) co_return caseText(AppModelError::Case::physicalExtractionEvidenceUnsafe);
  // Refers into `checked`, which lives in this coroutine's frame and therefore stays valid across
  // the waits below.
  const PhysicalEvidence& evidence = *checked.evidence;

  const fs::path recoveries = workspace / "physical-recoveries";
  const fs::path folder = recoveries / extraction.extractionId;
  const FolderOutcome prepared = co_await folderOnWorker(recoveries, folder);
  if (prepared.error) co_return systemError(*prepared.error);
  if (!prepared.ready) co_return recoveryFolderError();

  RecoveryStepParts& parts = recoveryStepParts(model);
  // This shared pointer keeps one engine client alive for all three runs, whatever the model does
  // with its own during the waits.
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();

  engine_commands::ExecuteSynthesis synthesis;
  synthesis.framePack = evidence.framePack;
  synthesis.extractionManifest = evidence.manifest;
  synthesis.healthyProfile = reference;
  synthesis.outputRoot = folder;
  synthesis.expectedGroupId = extraction.groupId;
  synthesis.names = engine_commands::RunNames{extraction.extractionId, parts.operationIds(), synthesisRole};
  synthesis.extractionManifestSha256 = evidence.manifestSha256;
  RunOutcome<SynthesisRunReport> built = co_await runSynthesis(engine, synthesis);
  if (const QString* reason = std::get_if<QString>(&built)) co_return *reason;
  const KeptRun<SynthesisRunReport> rebuilt = *kept(built);
  // Stored before validation, so the synthesis report remains in the model when a later stage
  // stops. A repeated restore of the same extraction overwrites the entry.
  model.edit<AppModel::Property::physicalSynthesisReports>(
      [&](model_rows::TextToSynthesis& reports) { reports[id] = rebuilt.report; });

  // The digest of the report file the engine client read; the named file hashed afresh when the
  // client read another.
  std::string synthesisDigest = rebuilt.reportSha256;
  if (synthesisDigest.empty()) {
    common::Result<std::string> digest = co_await digestOnWorker(fs::path(rebuilt.report.reportPath));
    if (!digest.ok()) co_return systemError(std::move(digest).error());
    synthesisDigest = std::move(digest).value();
  }
  const engine_commands::RunNames validationNames{extraction.extractionId, parts.operationIds(), sdkValidationRole};
  const engine_commands::ExecuteSdkValidation validation =
      sdkValidationCommand(rebuilt.report, synthesisDigest, folder, validationNames);
  RunOutcome<SdkValidationRunReport> validated = co_await runSdkValidation(engine, validation);
  if (const QString* reason = std::get_if<QString>(&validated)) {
    // This road releases nothing the SDK did not pass: a refused report is the release refused.
    if (*reason == localized(sdkValidationResultUnsafeText))
      co_return caseText(AppModelError::Case::automaticRestoreValidationFailed);
    // Other reasons pass on unchanged; an empty one travels up to stop, which shows nothing for
    // it.
    co_return *reason;
  }
  const KeptRun<SdkValidationRunReport> verdict = *kept(validated);
  // Despite the name, a result that tests true here means refusal: the restore goes on only when
  // the call yields nothing. The verdict is stored after this test, so a refused report never
  // reaches the model.
  if (acceptSdkValidationRunForRestore(verdict.report, extraction.groupId))
    co_return caseText(AppModelError::Case::automaticRestoreValidationFailed);
  model.edit<AppModel::Property::physicalSdkValidationReports>(
      [&](model_rows::TextToSdkValidation& reports) { reports[id] = verdict.report; });

  // A new UUID for each attempt gives the pictures a folder of their own, apart from those of
  // earlier restores in the same recovery folder.
  const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
  engine_commands::RenderWatermarkedPreview preview = previewCommand(rebuilt.report, verdict.report, folder, uuid);
  preview.outputDirectory = folder / ("customer-preview-" + uuid);
  // Ties the preview to this route, this group and the digest of the output that the synthesis
  // reported.
  const PreviewExpectation expected{PreviewRoute::helperExtraction, extraction.groupId,
                                    rebuilt.report.synthesis.outputSha256};
  RunOutcome<WatermarkedPreviewReport> rendered = co_await runPreview(engine, preview, expected, parts.pictures);
  if (const QString* reason = std::get_if<QString>(&rendered)) co_return *reason;
  const KeptRun<WatermarkedPreviewReport> pictures = *kept(rendered);
  model.edit<AppModel::Property::physicalPreviewReports>(
      [&](model_rows::TextToPreview& reports) { reports[id] = pictures.report; });
  model.setNotice(localized(
      "Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.",
      extraction.groupId));
  co_return std::nullopt;
}

}  // namespace

Task<void> restorePhysicalExtraction(AppModel& model, HelperPhysicalExtractionStatusResponse extraction) {
  // Tested before the messages are cleared, so a second call leaves the notice and error of the
  // running restore alone.
  if (model.restoringPhysicalExtractionId()) co_return;
  model.setGlobalError(std::nullopt);
  model.setNotice(std::nullopt);
  if (extraction.state != "completed" || !extraction.artifactReady || !extraction.artifactDirectory ||
      !isLowerCaseUuid(extraction.extractionId)) {
    stop(model, caseText(AppModelError::Case::physicalExtractionEvidenceUnsafe));
    co_return;
  }
  const std::optional<fs::path> reference = localFolder(model.referenceURL());
  if (!reference) {
    stop(model, caseText(AppModelError::Case::healthyProfileMissing));
    co_return;
  }
  const std::optional<fs::path> workspace = localFolder(model.workspaceURL());
  if (!workspace) {
    stop(model, recoveryFolderError());
    co_return;
  }
  // There is no wait between the test at the top and this line, so on the GUI thread no other call
  // can slip in between. The refusals above return before the marker is set and have nothing to
  // clear.
  model.setRestoringPhysicalExtractionId(text(extraction.extractionId));
  const std::optional<QString> reason = co_await restoreMarked(model, extraction, *reference, *workspace);
  // restoreMarked hands every stop back as a value, so this single line covers success, failure
  // and cancellation alike.
  model.setRestoringPhysicalExtractionId(std::nullopt);
  if (reason) stop(model, *reason);
}

}  // namespace app
