/*
 * Moves a selection of files from the source disk to the destination in batches, by way of the
 * folder the helper extracts into. The template restoreSelected holds the whole run, while
 * FileVariant and CarveVariant supply the list, the selection and the helper calls in which the
 * two kinds differ. gather first records size and staged paths per id; the loop then plans a batch
 * against the free room, starts and polls the extraction, copies and rebuilds, trims the selection
 * and empties the staging folder. The coroutine itself touches the model and the summary; blocking
 * work goes through on_worker or helperTask with values captured by copy.
 */
#include "app/work/restore/file_restore.h"

#include <QMetaObject>

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/work/export/engine_rebuilds.h"
#include "app/work/export/original_file_export.h"
#include "app/clients/helper/helper_tasks.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/work/references/reference_scan.h"
#include "app/records/wizard/restore_layout.h"
#include "app/records/wizard/staged_files.h"
#include "helper-protocol/file_extraction_messages.h"
#include "helper-protocol/storage_paths.h"

namespace app {

namespace {

namespace fs = std::filesystem;
namespace ofe = OriginalFileExport;
using Status = hp::HelperFileExtractionStatusResponse;
using Reply = HelperOutcome<Status>;

// The key under which the parts hang on the model; installing and looking up must use the same
// one, or an installed set would not be found.
const QString kHolderName = QStringLiteral("dovrin.simpleFileRestoreParts");
constexpr uint64_t kLargestShown = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// What the run keeps of one selected item: its staging size, its name for the room line and
// the staged paths of its entries that may be rebuilt.
struct Queued {
  bool seen = false;  // an entry of the id was met
  // Stays 0 when no entry of the id was met; such an item takes no room in the planning but is
  // still asked of the helper.
  uint64_t bytes = 0;
  // Filled for named files only; a carved file's name is made from its id.
  QString name;
  std::vector<std::string> promised;
};

// Whether an id is selected, asked once per catalog entry: a byte per id below the largest
// selected one (bounded), the table for the rest, so that a catalog of a million files is
// passed over quickly on the GUI thread.
class Wanted {
 public:
  // The bits are a snapshot of the keys, so the table must hold all its ids before this runs, gain
  // none afterwards, and outlive this object. Ids 3 and 7 give eight bytes with 3 and 7 set, and
  // id 5 is then refused without a hash lookup. With 5,000,000 as the largest id the array stops
  // at 4,194,304 bytes, and ids from there on go to the table.
  explicit Wanted(std::unordered_map<int64_t, Queued>& queued) : queued_(queued) {
    // Starting at -1 makes an empty table give an array of size 0, and every lookup then falls
    // through to the table.
    int64_t largest = -1;
    for (const auto& [id, item] : queued) largest = std::max(largest, id);
    bits_.assign(static_cast<size_t>(std::clamp<int64_t>(largest + 1, 0, kBitLimit)), 0);
    for (const auto& [id, item] : queued)
      if (id >= 0 && id < kBitLimit) bits_[static_cast<size_t>(id)] = 1;
  }
  Queued* find(int64_t id) {
    // Only a clear bit settles the question. A set bit still needs the table for its record, and a
    // negative id or one past the array has no bit at all.
    if (id >= 0 && id < static_cast<int64_t>(bits_.size()) && !bits_[static_cast<size_t>(id)]) return nullptr;
    const auto found = queued_.find(id);
    return found == queued_.end() ? nullptr : &found->second;
  }

 private:
  static constexpr int64_t kBitLimit = 4'194'304;
  std::unordered_map<int64_t, Queued>& queued_;
  std::vector<uint8_t> bits_;
};

// Only exactly 1 takes the singular text; 0 would take the plural, so callers ask for a line only
// when there is something to count.
QString countText(int64_t count, const char* one, const char* many) {
  return count == 1 ? localized(one, count) : localized(many, count);
}

void append(QStringList& list, const std::vector<QString>& lines) {
  for (const QString& line : lines) list.append(line);
}

QString filesProgress(const QString& first, const QString& requested) {
  return localized("Bestanden veilig uitlezen (%@ van %@)…", first, requested);
}
QString carvesProgress(const QString& first, const QString& requested) {
  return localized("Bestanden zonder mapvermelding uitlezen (%@ van %@)…", first, requested);
}
QString carveName(int64_t id) { return localized("Bestand %@", id); }
QString playbackLine(const QString& file) { return localized("Controleren of %@ afspeelt…", file); }

// The named files: the catalog, its selection and its helper operations.
struct FileVariant {
  static std::optional<std::string> jobId(const AppModel& model) {
    const auto& catalog = model.simpleCatalog();
    // Without a completed job there is no id to hand the helper, and the run ends with an
    // untouched summary.
    if (!catalog || catalog->state != "completed") return std::nullopt;
    return catalog->catalogId;
  }
  static const std::set<int>& selected(const AppModel& model) { return model.simpleSelectedFileIds(); }
  static void select(AppModel& model, std::set<int> ids) { model.setSimpleSelectedFileIds(std::move(ids)); }
  static QString folderName() { return simpleFilesFolderName(); }
  static QString progress(const QString& first, const QString& requested) { return filesProgress(first, requested); }
  static const model_rows::CatalogFiles& entries(const AppModel& model) { return model.simpleCatalogFiles(); }
  // The queue's records of the selected ids, from the first entry of each id; every entry that
  // may be rebuilt adds its staged path.
  static void take(const CatalogFileEntry& entry, Wanted& wanted) {
    Queued* found = wanted.find(entry.fileId);
    if (found == nullptr) return;
    Queued& item = *found;
    // An id can have several entries. The first one fixes size and name, while each entry that may
    // be rebuilt still adds its path below, so this test must not return early.
    if (!item.seen) {
      item.seen = true;
      item.bytes = entry.validDataLengthBytes;
      item.name = QString::fromStdString(entry.fileName);
    }
    if (entry.canBeRebuilt()) item.promised.push_back(entry.stagedRelativePath());
  }
  static QString roomName(int64_t id, const Queued& item) {
    // A selected id that is no longer in the catalog has no name, so its number stands in.
    return item.seen ? item.name : QString::number(id);
  }
  static Reply start(PrivilegedHelperClient& client, const std::string& job, const std::vector<int64_t>& ids) {
    hp::HelperFileExtractionStartRequest request;
    request.schemaVersion = 1;
    request.catalogId = job;
    request.fileIds = ids;
    request.acknowledgeSourceWillRemainUnmounted = true;
    return client.startFileExtraction(request);
  }
  static Reply status(PrivilegedHelperClient& client, const std::string& job, const std::string& extraction) {
    return client.fileExtractionStatus(job, extraction);
  }
  // Read by `if constexpr` in restoreSelected: only this variant passes staged paths on to the
  // copy as promised rebuilds.
  static constexpr bool promises = true;
};

// The carved files: the carve pass, its selection and its helper operations.
struct CarveVariant {
  static std::optional<std::string> jobId(const AppModel& model) {
    const auto& carve = model.simpleCarve();
    if (!carve || carve->state != "completed") return std::nullopt;
    return carve->carveId;
  }
  static const std::set<int>& selected(const AppModel& model) { return model.simpleSelectedCarveIds(); }
  static void select(AppModel& model, std::set<int> ids) { model.setSimpleSelectedCarveIds(std::move(ids)); }
  static QString folderName() { return simpleCarvedFolderName(); }
  static QString progress(const QString& first, const QString& requested) { return carvesProgress(first, requested); }
  static const model_rows::CarveFiles& entries(const AppModel& model) { return model.simpleCarveFiles(); }
  static void take(const CarvedFileEntry& entry, Wanted& wanted) {
    Queued* found = wanted.find(entry.carveId);
    // Unlike the named files, later entries of an id add nothing here, so the first one ends the
    // matter.
    if (found == nullptr || found->seen) return;
    found->seen = true;
    found->bytes = entry.lengthBytes;
  }
  static QString roomName(int64_t id, const Queued&) { return carveName(id); }
  static Reply start(PrivilegedHelperClient& client, const std::string& job, const std::vector<int64_t>& ids) {
    hp::HelperCarveExtractionStartRequest request;
    request.schemaVersion = 1;
    request.carveJobId = job;
    request.carveIds = ids;
    request.acknowledgeSourceWillRemainUnmounted = true;
    return client.startCarveExtraction(request);
  }
  static Reply status(PrivilegedHelperClient& client, const std::string& job, const std::string& extraction) {
    return client.carveExtractionStatus(job, extraction);
  }
  static constexpr bool promises = false;
};

// The copy's result folded into the summary.
void fold(SimpleFileRestoreSummary& summary, const ofe::Result& result) {
  summary.copied = ofe::added(summary.copied, result.copied);
  for (const QString& line : result.failures) summary.failures.append(line);
  append(summary.failures, ofe::indexWarnings(result));
  int64_t rebuilt = 0;
  // The five kinds are summed into the one figure the summary shows; the separate counters are
  // still needed for the notes below.
  for (const int64_t kind :
       {result.rebuilt, result.pictureRebuilt, result.rawRebuilt, result.canonRebuilt, result.nikonRebuilt})
    rebuilt = ofe::added(rebuilt, kind);
  summary.rebuilt = ofe::added(summary.rebuilt, rebuilt);
  ofe::Result made = result;
  made.needingReference = made.rawNeedingReference = made.rawNotMeasured = made.promisedNotRebuilt = 0;
  append(summary.notes, ofe::rebuildNotes(made, false));
  append(summary.toCheck, ofe::toCheckNotes(result));
  ofe::Result missed = result;
  missed.rebuilt = missed.pictureRebuilt = missed.rawRebuilt = missed.canonRebuilt = missed.nikonRebuilt = 0;
  missed.rebuiltPlaying = 0;
  append(summary.failures, ofe::rebuildNotes(missed, false));
  if (result.unverifiedFormats >= 1) {
    summary.failures.append(countText(
        result.unverifiedFormats,
        DOVRIN_TEXT("%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer "
                    "het in de software van de cameramaker."),
        DOVRIN_TEXT("%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer "
                    "ze in de software van de cameramaker.")));
  }
}

// The helper's counts of a finished batch.
void countHelper(SimpleFileRestoreSummary& summary, const Status& status) {
  summary.extracted = ofe::added(summary.extracted, status.extractedCount);
  summary.passedValidation = ofe::added(summary.passedValidation, status.passedValidationCount);
  if (status.passedValidationCount < status.extractedCount) {
    summary.failures.append(countText(
        status.extractedCount - status.passedValidationCount,
        DOVRIN_TEXT("%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is "
                    "gekopieerd zoals het op de schijf stond."),
        DOVRIN_TEXT("%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn "
                    "gekopieerd zoals ze op de schijf stonden.")));
  }
  if (status.failureCount >= 1) {
    summary.failures.append(countText(status.failureCount, DOVRIN_TEXT("%@ bestand kon niet worden uitgelezen."),
                                      DOVRIN_TEXT("%@ bestanden konden niet worden uitgelezen.")));
  }
}

// The export's playback check, which first shows on the GUI thread which file it plays.
ofe::Playback announcedPlayback(AppModel& model, ofe::Playback judged) {
  AppModel* target = &model;
  return [target, judged = std::move(judged)](const fs::path& rebuilt, int64_t expected,
                                              const std::vector<fs::path>& whole) -> ofe::ExportResult<PlaybackCheck> {
    const QString line = playbackLine(QString::fromStdString(rebuilt.filename().string()));
    // The model is the context object, so the line is set on its thread, and Qt drops the call if
    // the model is gone before it is delivered.
    QMetaObject::invokeMethod(target, [target, line] { target->setSimpleDetail(line); }, Qt::QueuedConnection);
    // An empty check answers as cancelled, since calling an empty std::function would throw.
    if (!judged) return ofe::ExportError::cancelled();
    return judged(rebuilt, expected, whole);
  };
}

// Fills the queue's records from the variant's list a slice at a time, the event loop running
// between slices: a catalog of millions of entries would otherwise hold the GUI thread for its
// whole walk. A list replaced meanwhile (a new search) is walked again from its start.
template <typename Variant>
Task<void> gather(AppModel& model, Wanted& wanted, std::unordered_map<int64_t, Queued>& queued) {
  constexpr size_t kSlice = 65'536;
  const CancellationToken token = co_await current_token();
  const auto* list = &Variant::entries(model);
  const auto* data = list->data();
  size_t size = list->size();
  for (size_t at = 0; at < size;) {
    const size_t end = std::min(size, at + kSlice);
    for (; at < end; ++at) Variant::take((*list)[at], wanted);
    // Leaves before another suspension, so a complete walk is not followed by a needless check of
    // the list.
    if (at == size) break;
    co_await on_worker([] { return 0; }, token);  // a turn of the event loop
    // The pointer from before the suspension may be stale, so the list is fetched afresh before
    // anything is read through it.
    list = &Variant::entries(model);
    // Address and size together serve as the list's identity; a change in either means the entries
    // read so far may belong to another list.
    if (list->data() != data || list->size() != size) {
      // The records are reset in place and the keys kept, because `wanted` built its bits from
      // those keys. Without the reset, the old sizes would win over the new ones and staged paths
      // of both lists would mix.
      for (auto& [id, item] : queued) item = Queued{};
      data = list->data();
      size = list->size();
      at = 0;
    }
  }
}

struct Batch {
  std::vector<int64_t> ids;
  std::set<std::string> promised;
};

template <typename Variant>
Task<SimpleFileRestoreSummary> restoreSelected(AppModel& model, fs::path destination, PhysicalDeviceDescriptor device,
                                               std::optional<std::set<int>> only) {
  const CancellationToken token = co_await current_token();
  SimpleFileRestoreSummary summary;
  const std::optional<std::string> job = Variant::jobId(model);
  if (!job) co_return summary;

  std::vector<int64_t> ids;
  // The selection is an ordered set, so the ids come out ascending and without duplicates. `only`
  // can narrow but not add: {2, 5, 9} selected with {5, 11} given leaves just 5.
  for (const int id : Variant::selected(model)) {
    if (!only || only->contains(id)) ids.push_back(id);
  }
  summary.requested = static_cast<int64_t>(ids.size());
  if (ids.empty()) co_return summary;

  const fs::path folder =
      simpleDiskFolder(destination, QString::fromStdString(device.mediaName)) / Variant::folderName().toStdString();
  summary.destination = QString::fromStdString(folder.string());

  // The queue: one item per id, ascending, sized by the id's first entry (0 without one).
  std::unordered_map<int64_t, Queued> queued;
  queued.reserve(ids.size());
  // Every id gets its record before Wanted is built; the later queued[id] lookups therefore find a
  // key and never insert one.
  for (const int64_t id : ids) queued.try_emplace(id);
  Wanted wanted(queued);
  co_await gather<Variant>(model, wanted, queued);
  std::vector<StagedFiles::Sized<int64_t>> queue;
  queue.reserve(ids.size());
  for (const int64_t id : ids) queue.push_back({id, queued[id].bytes});

  // Parts and helper options are taken by value, so the run keeps the same ones across all its
  // suspensions.
  const SimpleFileRestoreParts parts = simpleFileRestoreParts(model);
  const PrivilegedHelperClient::Options helper = jobWorkflowParts(model).helperClient;
  const QString requestedText = QString::number(summary.requested);
  size_t position = 0;   // the queue's items before it are planned
  // Counts the items given to batches, without those too large for the staging volume. It feeds
  // the progress line: after a first batch of 40, the next shows 41.
  int64_t handedOver = 0;
  bool cancellationNoted = false;
  // A cancellation can be noticed during the poll, after the copy and at the top of the loop; the
  // flag keeps it to one line.
  const auto noteCancellation = [&] {
    if (!cancellationNoted) summary.failures.append(ofe::ExportError::cancelled().description());
    cancellationNoted = true;
  };

  for (;;) {
    // Asked before the token, so a stop by the user ends the run without a cancellation line.
    if (model.simpleRestoreStopRequested()) break;
    if (token.cancelled()) {
      noteCancellation();
      break;
    }
    // The next batch within the room the staging volume has now.
    auto readFree = [free = parts.freeBytes, volume = parts.stagingVolume] {
      return free ? free(volume) : std::optional<uint64_t>{};
    };
    const std::optional<uint64_t> freeBytes = co_await on_worker(readFree, token);
    const StagedFiles::Allowance allowance = StagedFiles::allowance(freeBytes);
    // Plans over what is left of the queue, so `rest` counts from `position` and is added to it:
    // at 40 with a rest of 25, the next plan starts at 65.
    const auto step = StagedFiles::next(std::span<const StagedFiles::Sized<int64_t>>(queue).subspan(position),
                                        StagedFiles::maximumBatchCount, allowance.budgetBytes, allowance.roomBytes);
    position += step.rest;
    for (const auto& item : step.tooLarge) {
      summary.failures.append(simpleStagingRoomText(Variant::roomName(item.id, queued[item.id]), item.bytes, freeBytes));
    }
    if (step.batch.empty()) {
      // Nothing fitted in this step but items remain, so planning goes on behind them. This relies
      // on `rest` being at least 1 while items remain; otherwise the loop would stand still.
      if (position < queue.size()) continue;
      break;
    }
    const int64_t before = handedOver;
    handedOver += static_cast<int64_t>(step.batch.size());
    Batch batch{step.batch, {}};
    if constexpr (Variant::promises) {
      for (const int64_t id : batch.ids) {
        for (const std::string& path : queued[id].promised) batch.promised.insert(path);
      }
    }

    StorageResult<void> valid = co_await simpleValidateDestination(model, destination, true);
    // Checked before each batch and before the helper starts, so a refused destination leaves
    // nothing staged. It ends the run, since all later batches would go to the same place.
    if (!valid.ok()) {
      summary.failures.append(valid.error().description());
      break;
    }
    model.setSimpleDetail(Variant::progress(QString::number(before + 1), requestedText));

    // The helper reads the batch; its extraction is followed until it ends.
    auto begin = [job = *job, ids = batch.ids](PrivilegedHelperClient& client) { return Variant::start(client, job, ids); };
    auto beginCall = helperTask(helper, begin);
    Reply reply = co_await std::move(beginCall);
    if (!reply.ok()) {
      summary.failures.append(reply.error().description());
      continue;
    }
    Status status = std::move(reply).value();
    bool polled = true;
    // Any state other than these two counts as still running, so a new end state in the helper
    // must be added here or the poll would not finish.
    while (status.state != "completed" && status.state != "failed") {
      const bool slept = co_await sleep_for(simpleFileRestorePollInterval);
      // An interrupted sleep is taken as a cancellation. The batch is dropped through `polled`,
      // and the top of the loop then ends the run.
      if (!slept) {
        noteCancellation();
        polled = false;
        break;
      }
      auto ask = [job = *job, extraction = status.extractionId](PrivilegedHelperClient& client) {
        return Variant::status(client, job, extraction);
      };
      auto askCall = helperTask(helper, ask);
      Reply next = co_await std::move(askCall);
      if (!next.ok()) {
        summary.failures.append(next.error().description());
        polled = false;
        break;
      }
      status = std::move(next).value();
    }
    if (!polled) continue;
    // A completed extraction that names no folder is treated as failed too, as there would be
    // nothing to copy from.
    if (status.state != "completed" || !status.artifactDirectory) {
      summary.failures.append(localized("Een deel van de bestanden kon niet van de schijf worden gelezen."));
      // The code is added to those already in the model, so earlier failures are kept; without a
      // code from the helper it is "read_failed".
      QStringList codes = model.simpleReadFailureCodes();
      codes.append(QString::fromStdString(status.errorCode.value_or("read_failed")));
      model.setSimpleReadFailureCodes(std::move(codes));
      continue;
    }
    countHelper(summary, status);

    // The copy of the batch, with its rebuilds, off the GUI thread.
    model.setSimpleDetail(localized("Bestanden kopiëren naar %@…", QString::fromStdString(folder.string())));
    const fs::path artifact = *status.artifactDirectory;
    std::vector<fs::path> references = co_await simpleReferenceRecordings(model);
    ofe::Rebuilds rebuilds;
    // Without such a part the rebuilds stay empty, and the playback wrapper below answers as
    // cancelled if it is asked.
    if (parts.rebuilds) rebuilds = parts.rebuilds(model, std::move(references), token);
    rebuilds.playback = announcedPlayback(model, std::move(rebuilds.playback));
    auto copy = [artifact, folder, rebuilds, promised = batch.promised](const CancellationToken& copyToken) {
      // Accepts every file, so no copy is turned down by this check.
      const ofe::Validate accept = [](const fs::path&) { return ofe::ExportStatus{}; };
      ofe::CopyOptions options;
      options.token = copyToken;
      return ofe::copy(artifact, folder, rebuilds.references, accept, rebuilds.rebuild, rebuilds.rebuildPictures,
                       rebuilds.rebuildRaw, promised, rebuilds.playback, options);
    };
    ofe::ExportResult<ofe::Result> copied = co_await on_worker(copy, token);
    if (copied.ok()) {
      fold(summary, copied.value());
      // Judged for the batch as a whole, since the counts do not tell which id failed. Of 50 ids,
      // all 50 must be extracted, validated and copied; with 49 copied all 50 stay selected.
      const bool clean = status.failureCount == 0 && status.passedValidationCount == status.extractedCount &&
                         copied.value().copied == static_cast<int64_t>(batch.ids.size());
      if (clean) {
        // Starts from the selection as it is now, not from the run's ids, so changes made during
        // the copy survive. The session is saved after the selection is set, so that it is the
        // reduced one that is stored.
        std::set<int> remaining = Variant::selected(model);
        for (const int64_t id : batch.ids) remaining.erase(static_cast<int>(id));
        Variant::select(model, std::move(remaining));
        simpleSaveSession(model);
      }
    } else if (copied.error().isCancelled() || token.cancelled()) {
      noteCancellation();
    } else {
      summary.failures.append(copied.error().description());
    }

    // The handed-over folder is emptied only when it is exactly this extraction's.
    if (parts.artifactMatches && parts.emptyArtifact && parts.artifactMatches(artifact.string(), status.extractionId)) {
      auto emptying = [empty = parts.emptyArtifact, artifact] { return empty(artifact); };
      (void)co_await on_worker(emptying, token);
    }
  }
  co_return summary;
}

}  // namespace

SimpleFileRestoreParts SimpleFileRestoreParts::system() {
  SimpleFileRestoreParts parts;
  parts.stagingVolume = StagedFiles::volume();
  parts.freeBytes = [](const fs::path& path) { return StagedFiles::freeBytes(path); };
  parts.artifactMatches = [](const std::string& artifact, const std::string& extractionId) {
    // The user id is part of the comparison, so a folder made for another user does not match.
    return hp::HelperArtifactPath::matches(artifact, hp::HelperArtifactPath::Kind::fileExtraction,
                                           static_cast<uint32_t>(::getuid()), extractionId);
  };
  parts.emptyArtifact = [](const fs::path& folder) { return StagedFiles::empty(folder); };
  parts.rebuilds = [](AppModel& model, std::vector<fs::path> references, const CancellationToken& token) {
    const ofe::Validate accept = [](const fs::path&) { return ofe::ExportStatus{}; };
    return ofe::engineRebuilds(model.engine(), accept, std::move(references), token);
  };
  return parts;
}

void installSimpleFileRestoreParts(AppModel& model, SimpleFileRestoreParts parts) {
  model_parts::install(model, kHolderName, std::move(parts));
}

// If nothing was installed, the lambda supplies the system's parts.
const SimpleFileRestoreParts& simpleFileRestoreParts(AppModel& model) {
  return model_parts::installed<SimpleFileRestoreParts>(model, kHolderName,
                                                        [](AppModel&) { return SimpleFileRestoreParts::system(); });
}

Task<SimpleFileRestoreSummary> simpleRestoreSelectedFiles(AppModel& model, fs::path destination,
                                                          PhysicalDeviceDescriptor device,
                                                          std::optional<std::set<int>> only) {
  co_return co_await restoreSelected<FileVariant>(model, std::move(destination), std::move(device), std::move(only));
}

Task<SimpleFileRestoreSummary> simpleRestoreSelectedCarves(AppModel& model, fs::path destination,
                                                           PhysicalDeviceDescriptor device,
                                                           std::optional<std::set<int>> only) {
  co_return co_await restoreSelected<CarveVariant>(model, std::move(destination), std::move(device), std::move(only));
}

// An empty list is not reported as a problem: rebuilds then go ahead without recordings to compare
// against.
Task<std::vector<fs::path>> simpleReferenceRecordings(AppModel& model) {
  const std::optional<QUrl> folder = model.simpleProfileFolderURL();
  // Only a local folder can be turned into a path to search.
  if (!folder || !folder->isLocalFile()) co_return std::vector<fs::path>{};
  const fs::path path = folder->toLocalFile().toStdString();
  StorageResult<void> valid = co_await simpleValidateDestination(model, path, false);
  if (!valid.ok()) co_return std::vector<fs::path>{};
  co_return co_await simpleReferenceFilesOnWorker(path);
}

QString simpleStagingRoomText(const QString& name, uint64_t bytes, std::optional<uint64_t> freeBytes) {
  // The comparison subtracts on the right instead of adding on the left, because bytes plus
  // headroom could wrap around and give a small number.
  const uint64_t needed =
      bytes > kLargestShown - StagedFiles::headroomBytes ? kLargestShown : bytes + StagedFiles::headroomBytes;
  // An unreadable volume shows as 0 free.
  const uint64_t free = std::min(freeBytes.value_or(0), kLargestShown);
  return localized(
      "%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer "
      "en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.",
      name, byteCountText(needed), byteCountText(free));
}

}  // namespace app
