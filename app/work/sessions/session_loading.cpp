/*
 * Reads a saved session on a worker, fills the wizard's state from it and then proves the earlier
 * outputs by hashing them. Loading takes a snapshot of the disk and scan, and applies the record
 * if the same owner is still current after the read. The model's loading flag spans both stages:
 * simpleSaveSession returns at once while it is set, so a half-checked state cannot replace the
 * record. The loaded session key ties the second stage to the first, and a change of key or disk
 * stops the hashing.
 */
#include "app/work/sessions/session_loading.h"

#include <unistd.h>

#include <cerrno>
#include <limits>
#include <set>
#include <vector>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/wizard/wizard.h"
#include "common/sha256.h"
#include "platform/document_file.h"

namespace app {

namespace {

// Bounds both the memory a hash takes and the wait after a cancel, which is at most one read of
// this size.
constexpr size_t hashPiece = 1 << 20;

// Without a current scan just the disk identity is filled in. The hash stays empty until the scan
// carries one, so a scan that gains its digest during a read counts as another owner and that read
// is dropped.
RecoverySessionOwner ownerNow(const AppModel& model) {
  RecoverySessionOwner owner{model.selectedPhysicalDeviceIdentity(), std::nullopt, std::nullopt};
  if (const ScanStatus* scan = simpleScanJob(model)) {
    owner.scanJobId = QString::fromStdString(scan->jobId);
    if (scan->sourceSha256) owner.scanSourceHash = QString::fromStdString(*scan->sourceSha256);
  }
  return owner;
}

bool sameOwner(const RecoverySessionOwner& a, const RecoverySessionOwner& b) {
  return a.identity == b.identity && a.scanJobId == b.scanJobId && a.scanSourceHash == b.scanSourceHash;
}

// A record read, with its choices made into the model's sets: a million ids are inserted
// on the worker that read them, and only moved into the model.
struct ReadSession {
  RecoverySession session;
  std::set<int> groups;
  std::set<int> files;
  std::set<int> carves;
};

// The first candidate that reads for this owner wins; one that gives nothing passes the turn to
// the next. The runs of ids are expanded into sets here, because this function runs on the worker.
std::optional<ReadSession> readFirst(const std::vector<QString>& candidates, const RecoverySessionOwner& owner) {
  for (const QString& path : candidates) {
    if (auto session = readRecoverySessionFile(path, owner)) {
      ReadSession read{std::move(*session), {}, {}, {}};
      read.groups = read.session.selectedGroups.ids();
      read.files = read.session.selectedFiles.ids();
      read.carves = read.session.selectedCarves.ids();
      return read;
    }
  }
  return std::nullopt;
}

// Checks each saved output again; only what still carries its saved digest counts as restored.
Task<void> verifyOutputs(AppModel& model, QString identity, QString key, RecoverySession session) {
  const CancellationToken token = co_await current_token();
  // Cancelled as soon as the disk or the session changes, so that a long hash stops.
  const CancellationToken hashing = token.child();
  const QMetaObject::Connection watch =
      model.subscribe({AppModelProperty::selectedPhysicalDeviceIdentity, AppModelProperty::simpleLoadedSessionKey},
                      &model, [hashing] { hashing.cancel(); });
  // Asked before and after each hash, since the user may switch disk or session while the worker
  // is busy.
  const auto unchanged = [&model, &identity, &key] {
    return model.selectedPhysicalDeviceIdentity() == identity && model.simpleLoadedSessionKey() == key;
  };
  bool completed = true;
  for (const auto& [groupId, output] : session.outputs) {
    if (!unchanged()) {
      completed = false;
      break;
    }
    const std::filesystem::path file = output.path.toStdString();
    auto hash = [file](const CancellationToken& t) { return outputSha256(file, t); };
    const std::optional<std::string> digest = co_await on_worker(hash, hashing);
    // This must come before the digest is used: a cancelled hash gives nothing, which the code
    // below would take for a lost output and drop from the completed ones.
    if (!unchanged()) {
      completed = false;
      break;
    }
    const int id = groupId;
    // A missing, unreadable or altered file ends in the other branch: its group leaves the
    // completed outputs and is selected again, so that it can be restored once more. A match does
    // the reverse and deselects the group.
    if (digest && QString::fromStdString(*digest) == output.sha256) {
      SimpleRestoreResult restored;
      restored.state = SimpleRestoreResult::State::restored;
      restored.outputPath = output.path;
      restored.outputSha256 = output.sha256;
      model.edit<AppModelProperty::simpleSelectedGroupIds>([id](auto& ids) { ids.erase(id); });
      model.edit<AppModelProperty::simpleResults>([&](auto& results) { results[id] = restored; });
    } else {
      model.edit<AppModelProperty::simpleCompletedOutputs>([id](auto& outputs) { outputs.erase(id); });
      model.edit<AppModelProperty::simpleSelectedGroupIds>([id](auto& ids) { ids.insert(id); });
    }
  }
  QObject::disconnect(watch);
  // Gives each selected group a result entry without touching those already there: with groups 3,
  // 5 and 9 selected and a failed result for 5, entries are added for 3 and 9.
  if (completed) {
    model.edit<AppModelProperty::simpleResults>([&](auto& results) {
      for (const int id : model.simpleSelectedGroupIds()) results.try_emplace(id);
    });
  }
  // The flag is lowered before the save, which would otherwise return without writing. After a
  // change of disk or session the flag belongs to the newer state and is left alone.
  if (unchanged()) {
    model.setSimpleSessionLoading(false);
    simpleSaveSession(model);
  }
}

}  // namespace

std::optional<std::string> outputSha256(const std::filesystem::path& file, const CancellationToken& token) {
  const platform::DocumentRules rules{"restored output", std::numeric_limits<uint64_t>::max(), false, {}};
  auto opened = platform::open_document(file.string(), rules);
  if (!opened) return std::nullopt;
  const int fd = opened->fd.get();
  uint64_t left = static_cast<uint64_t>(opened->status.st_size);
  std::vector<uint8_t> buffer(hashPiece);
  common::Sha256 hasher;
  // An output of 2.5 MiB takes reads of at most 1 MiB, 1 MiB and 0.5 MiB. An empty file skips the
  // loop and still goes through the end check below.
  while (left > 0) {
    if (token.cancelled()) return std::nullopt;
    const ssize_t got = ::read(fd, buffer.data(), std::min<uint64_t>(left, buffer.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;  // unreadable, or shorter than it was
    hasher.update(buffer.data(), static_cast<size_t>(got));
    left -= static_cast<uint64_t>(got);
  }
  // The byte count from opening is used up, so one more read must report the end of the file; a
  // byte received here means that the file grew.
  uint8_t more = 0;
  ssize_t after = 0;
  do after = ::read(fd, &more, 1);
  while (after < 0 && errno == EINTR);
  if (after != 0) return std::nullopt;  // grew, or failed at its end
  return common::to_hex(hasher.finish());
}

std::optional<QString> savedPreviewError(const SimplePreviewStatus& status) {
  if (!status.canRetry()) return std::nullopt;
  return status.detail;
}

// A status whose phase is not active comes back unchanged, its detail and date included.
SimplePreviewStatus restoredPreviewStatus(SimplePreviewStatus status, DocumentDate now) {
  if (SimplePreviewStatus::isActive(status.phase)) {
    status.phase = SimplePreviewStatus::Phase::cancelled;
    status.detail = localized("Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.");
    status.updatedAt = now;
  }
  return status;
}

// A saved rebuilding step becomes waiting with the interrupted sentence, while a saved restored
// outcome becomes waiting with its own detail. The output path and digest stay unset;
// verifyOutputs supplies them once the file matches.
SimpleRestoreResult restoredRestoreResult(const RecoverySession::SavedRestoreOutcome& outcome) {
  using State = SimpleRestoreResult::State;
  SimpleRestoreResult result;
  result.state = outcome.state == State::failed ? State::failed : State::waiting;
  const bool interrupted =
      outcome.state == State::extracting || outcome.state == State::rebuilding || outcome.state == State::checking;
  result.detail = interrupted ? localized("Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde "
                                          "uitvoer zijn behouden.")
                              : outcome.detail;
  result.technicalDetail = outcome.technicalDetail;
  return result;
}

Task<void> simpleLoadSession(AppModel& model) {
  const CancellationToken token = co_await current_token();
  const RecoverySessionOwner owner = ownerNow(model);
  std::vector<QString> candidates;
  // The scan's own record is tried before the disk's, and a path that serves as both is read once.
  if (const auto current = simpleSessionURL(model)) candidates.push_back(*current);
  if (const auto disk = simpleLegacySessionURL(model); disk && (candidates.empty() || candidates[0] != *disk))
    candidates.push_back(*disk);
  if (candidates.empty()) co_return;
  auto read = [candidates, owner]() { return readFirst(candidates, owner); };
  std::optional<ReadSession> loaded = co_await on_worker(read, token);
  // Applied only to the disk and scan it was read for; a newer choice loads its own.
  if (!loaded || !sameOwner(owner, ownerNow(model))) co_return;
  RecoverySession* session = &loaded->session;
  const QString key = recoverySessionKey(*session);
  // The same session is already in the model; filling it again would overwrite choices made since.
  if (model.simpleLoadedSessionKey() == key) co_return;
  // Setting the key also cancels the hashing of a check still running for an earlier session,
  // through the subscription in verifyOutputs.
  model.setSimpleLoadedSessionKey(key);
  model.setSimpleSessionLoading(true);
  model.setSimpleCompletedOutputs(session->outputs);

  const DocumentDate now = std::chrono::system_clock::now();
  std::map<int, SimplePreviewStatus> statuses;
  std::map<int, QString> previewErrors;
  for (const auto& [id, saved] : session->previewStatuses.value_or(std::map<int, SimplePreviewStatus>{})) {
    const SimplePreviewStatus status = restoredPreviewStatus(saved, now);
    // Taken from the adjusted status, not the saved one, so a preview saved while running gets the
    // interrupted sentence as its error.
    if (const auto error = savedPreviewError(status)) previewErrors[id] = *error;
    statuses[id] = status;
  }
  model.setSimplePreviewStatuses(std::move(statuses));
  model.setSimplePreviewErrors(std::move(previewErrors));

  const auto outcomes = session->restoreOutcomes.value_or(std::map<int, RecoverySession::SavedRestoreOutcome>{});
  std::map<int, SimpleRestoreResult> results;
  for (const auto& [id, outcome] : outcomes) results[id] = restoredRestoreResult(outcome);
  // The history takes the outcomes as they were saved, whereas the results hold the adjusted ones;
  // the next save lays the results over the history.
  model.setSimpleRestoreOutcomeHistory(outcomes);
  model.setSimpleResults(std::move(results));
  model.setSimpleSelectedGroupIds(std::move(loaded->groups));
  model.setSimpleSelectedFileIds(std::move(loaded->files));
  model.setSimpleSelectedCarveIds(std::move(loaded->carves));
  model.setNotice(localized("Vorige selectie hersteld. Controleer de bestemming en ga verder."));

  const QString identity = *owner.identity;
  // Runs as a separate task, so loading returns without waiting for the hashes. The session is
  // moved into it and must not be read here afterwards.
  start(&model, model.scheduler(), verifyOutputs(model, identity, key, std::move(*session)));
}

}  // namespace app
