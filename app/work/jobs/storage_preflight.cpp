/*
 * Judges whether folders may be written beside a source disk, and whether they have the room a
 * restore needs. Each check starts on the model's thread, takes shares of the installed parts and
 * of the kept preflight, and does its blocking reads in a lambda on a worker, which touches no
 * model state. The room check first validates the destination, the workspace and the staging
 * folder in turn, so a preflight kept for one can answer for the next while it is young. That kept
 * preflight is the state calls share; it is replaced between awaits, not on a worker.
 */
#include "app/work/jobs/storage_preflight.h"

#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "app/base/core/byte_count.h"
#include "app/base/core/localization.h"
#include "app/work/jobs/physical_devices.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "platform/mounts.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Reading and installing the parts must use this same name, otherwise installed parts would not be
// found.
const QString kHolderName = QStringLiteral("dovrin.storageCheckParts");

// What the machine looked like: the medium in the source's slot and the mount table; not ok when
// either cannot be read (a kept answer is then not reused).
struct Sighting {
  std::string medium;
  std::vector<platform::Mount> mounts;
  bool ok = false;
};

// Whether two readings of the mount table show the same mounts, in the same order.
bool sameMounts(const std::vector<platform::Mount>& a, const std::vector<platform::Mount>& b) {
  // The form with both ends also compares the lengths, so a mount added or removed at the end
  // counts as a change.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const platform::Mount& x, const platform::Mount& y) {
    // Each field counts by itself: a volume remounted read-only at the same place may differ in
    // read_only alone, and that already ends the reuse.
    return x.mount_id == y.mount_id && x.read_only == y.read_only && x.device_number == y.device_number &&
           x.mount_point == y.mount_point && x.source == y.source;
  });
}

// A preflight that confirmed the source, with what the machine looked like when it was kept.
// Shared, never changed: a check takes it to its worker without copying it.
struct KeptPreflight {
  QString identity;
  Scheduler::Clock::time_point at;
  Sighting seen;
  PhysicalDevicePreflight answer;
  std::string disk;  // the answer's device
};

// The parts and the answer kept with them; new parts start with none kept.
struct Held {
  std::shared_ptr<const StorageCheckParts> parts;
  std::shared_ptr<const KeptPreflight> kept;
};

Held held(StorageCheckParts parts) { return {std::make_shared<const StorageCheckParts>(std::move(parts)), nullptr}; }

// The checks call this anew after an await instead of holding the reference, since other parts may
// have been installed meanwhile.
Held& holderOf(AppModel& model) {
  return model_parts::installed<Held>(model, kHolderName, [](AppModel&) { return held(StorageCheckParts::system()); });
}

// The machine borrows the mount table by raw pointer and must not outlive the parts; the worker
// lambdas capture the shared pointer to keep them alive.
StorageMachine machineOf(const StorageCheckParts& parts) {
  StorageMachine machine;
  machine.mounts = parts.mounts.get();
  machine.sysRoot = parts.sysRoot;
  machine.devRoot = parts.devRoot;
  return machine;
}

// Blocks, so it runs on a worker. Without a reader, or when either read fails, it returns with ok
// false and nothing filled in, which unchangedSince takes for a change.
Sighting sight(const StorageCheckParts& parts, const std::string& disk) {
  Sighting out;
  if (!parts.disks || !parts.mounts) return out;
  auto medium = parts.disks->medium(disk);
  auto table = parts.mounts->list();
  if (!medium.ok() || !table.ok()) return out;
  out.medium = std::move(medium).value();
  out.mounts = std::move(table).value();
  out.ok = true;
  return out;
}

// Whether `kept` may answer for `identity` now: young enough and about a device.
bool reusable(const std::shared_ptr<const KeptPreflight>& kept, const QString& identity,
              Scheduler::Clock::time_point now) {
  // The age must be strictly below the limit: with preflightReuse at 2000 ms, an answer serves at
  // 1999 ms and no longer at 2000 ms. The null test comes first because the rest dereferences
  // `kept`.
  return kept && kept->identity == identity && now - kept->at < preflightReuse && !kept->disk.empty();
}

// Whether the machine still looks as it did when `kept` was kept.
bool unchangedSince(const KeptPreflight& kept, const Sighting& now) {
  // Only the new sighting's ok is tested, as confirmedSource keeps no preflight whose own sighting
  // failed.
  return now.ok && now.medium == kept.seen.medium && sameMounts(now.mounts, kept.seen.mounts);
}

QString readOnlyMessage() {
  return localized(
      "Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als "
      "herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.");
}

// Whether `folder` may be used beside the source disk `sourceDisk`; blocks (run on a worker).
StorageResult<void> judgeFolder(const fs::path& folder, bool writes, MemoryVolume memory, const std::string& sourceDisk,
                                const StorageMachine& machine) {
  const fs::path ancestor = existingStorageAncestor(folder);
  // Tested before the disks are looked up, so a read-only folder on the source disk gets the
  // read-only message, which tells the user how to get out of it.
  if (writes && volumeIsReadOnly(ancestor)) return SimplePreviewError(readOnlyMessage());
  // A folder whose disks cannot be determined is refused: TRY returns that failure to the caller.
  const std::set<std::string> disks = TRY(backingDisksOfExisting(ancestor, memory, machine));
  // A volume can span several disks and one in common is enough: a folder on disks A and B is
  // refused when the source is B.
  if (disks.count(sourceDisk) != 0) return SimplePreviewError(localized("Kies een map op een andere schijf."));
  return {};
}

// The source confirmed by the engine, or by a kept answer while it is under preflightReuse old
// and neither the medium in the source's slot nor the mount table changed since.
Task<StorageResult<PhysicalDeviceDescriptor>> confirmedSource(AppModel& model, QString identity) {
  const CancellationToken token = co_await current_token();
  const std::shared_ptr<const StorageCheckParts> parts = holderOf(model).parts;
  const std::shared_ptr<const KeptPreflight> kept = holderOf(model).kept;
  // Taken before the engine runs, so the engine's own time counts towards the age: a preflight
  // that took 1.5 s leaves 0.5 s of reuse, and one that took over 2 s is not reused at all.
  const Scheduler::Clock::time_point started = model.scheduler().now();
  if (reusable(kept, identity, started)) {
    auto look = [parts, kept]() { return unchangedSince(*kept, sight(*parts, kept->disk)); };
    const bool unchanged = co_await on_worker(look, token);
    // The kept answer goes through the same judgement as a fresh one, so both ways give the
    // descriptor in the same form.
    if (unchanged) co_return simpleStorageSource(kept->answer, identity.toStdString());
  }
  // A fresh preflight.
  EngineResult<PhysicalDevicePreflight> run = co_await physicalDevicePreflight(model, identity);
  if (!run.ok()) co_return StorageFailure(std::move(run).error());
  PhysicalDevicePreflight answer = std::move(run).value();
  StorageResult<PhysicalDeviceDescriptor> source = simpleStorageSource(answer, identity.toStdString());
  if (!source.ok()) {
    // The engine did answer but the source was not accepted, so an earlier confirmation must not
    // go on answering. A run that failed, above, leaves the kept one in place.
    holderOf(model).kept.reset();
    co_return source;
  }
  const std::string disk = source->deviceIdentifier;
  auto look = [parts, disk]() { return sight(*parts, disk); };
  Sighting after = co_await on_worker(look, token);
  // Without a good sighting there is nothing to compare with later, so this answer is not kept;
  // the source still counts as confirmed for this call.
  if (after.ok)
    holderOf(model).kept = std::make_shared<const KeptPreflight>(
        KeptPreflight{identity, started, std::move(after), std::move(answer), disk});
  co_return source;
}

StorageFailure cancelled() { return StorageFailure(EngineFailure(EngineCancelled{})); }

// A URL without the file scheme, such as a bare path, is read through its path part, because
// toLocalFile gives an empty string for it.
std::string pathOf(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile().toStdString() : url.path().toStdString(); }

// Stops at the maximum instead of wrapping: the maximum less 1, plus 5, would wrap to 3 and pass
// as a tiny need, while the saturated value makes the room check refuse.
uint64_t saturatedSum(uint64_t a, uint64_t b) {
  uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

}  // namespace

StorageCheckParts StorageCheckParts::system() {
  StorageCheckParts parts;
  parts.disks = std::make_shared<const platform::LinuxDiskDescriptions>();
  parts.mounts = std::make_shared<const platform::LinuxMountTable>();
  return parts;
}

void installStorageCheckParts(AppModel& model, StorageCheckParts parts) {
  model_parts::install(model, kHolderName, held(std::move(parts)));
}

Task<StorageResult<void>> simpleValidateStorageTarget(AppModel& model, fs::path folder, QString sourceIdentity,
                                                      bool writes, MemoryVolume memory) {
  const std::shared_ptr<const StorageCheckParts> parts = holderOf(model).parts;
  // An installed validator decides alone and is not told `memory`. The local share of the parts
  // keeps it alive through its await, even if other parts are installed meanwhile.
  if (parts->validator) {
    StorageResult<void> answer = co_await parts->validator(model, folder, sourceIdentity, writes);
    co_return answer;
  }
  const CancellationToken token = co_await current_token();
  // A kept answer young enough is checked and the folder judged in one pass on a worker, over
  // one read of the medium and the mount table: callers check per file, thousands of times.
  const std::shared_ptr<const KeptPreflight> kept = holderOf(model).kept;
  if (reusable(kept, sourceIdentity, model.scheduler().now())) {
    // An empty optional means the machine changed and a full check must follow; a filled one is
    // the verdict, whether it allows the folder or refuses it.
    auto again = [folder, writes, memory, kept, parts]() -> std::optional<StorageResult<void>> {
      const Sighting now = sight(*parts, kept->disk);
      if (!unchangedSince(*kept, now)) return std::nullopt;
      StorageMachine machine = machineOf(*parts);
      // Points at the local sighting, which lives until judgeFolder has returned, so the folder is
      // judged on the very table just compared.
      machine.table = &now.mounts;
      return judgeFolder(folder, writes, memory, kept->disk, machine);
    };
    std::optional<StorageResult<void>> judged = co_await on_worker(again, token);
    if (judged) co_return std::move(*judged);
  }
  StorageResult<PhysicalDeviceDescriptor> source = co_await confirmedSource(model, sourceIdentity);
  if (!source.ok()) co_return std::move(source).error();
  const std::string sourceDisk = source->deviceIdentifier;
  auto judge = [folder, writes, memory, sourceDisk, parts]() {
    return judgeFolder(folder, writes, memory, sourceDisk, machineOf(*parts));
  };
  co_return co_await on_worker(judge, token);
}

Task<StorageResult<void>> simpleValidateDestination(AppModel& model, fs::path folder, bool writes, MemoryVolume memory) {
  const std::optional<QString> chosen = model.selectedPhysicalDeviceIdentity();
  if (!chosen) co_return SimplePreviewError(sourceNotConfirmedMessage());
  StorageResult<void> judged = co_await simpleValidateStorageTarget(model, folder, *chosen, writes, memory);
  if (!judged.ok()) co_return judged;
  // The choice may have changed during the awaits, and a verdict about one disk says nothing about
  // another. A refusal has already been returned above without this test.
  if (model.selectedPhysicalDeviceIdentity() != chosen) co_return cancelled();
  co_return StorageResult<void>{};
}

Task<StorageResult<void>> simplePreflightStorage(AppModel& model, fs::path destination,
                                                 std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups,
                                                 std::optional<std::set<int64_t>> fileIds,
                                                 std::optional<std::set<int64_t>> carveIds,
                                                 std::vector<uint64_t> rebuiltFrameBytes) {
  const CancellationToken token = co_await current_token();
  StorageResult<void> destinationJudged = co_await simpleValidateDestination(model, destination, true);
  if (!destinationJudged.ok()) co_return destinationJudged;
  const std::optional<QUrl> workspaceURL = model.workspaceURL();
  if (!workspaceURL)
    co_return SimplePreviewError(
        localized("Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een "
                  "werkmap."));
  const fs::path workspace = pathOf(*workspaceURL);
  StorageResult<void> workspaceJudged = co_await simpleValidateDestination(model, workspace, true);
  if (!workspaceJudged.ok()) co_return workspaceJudged;
  const std::shared_ptr<const StorageCheckParts> parts = holderOf(model).parts;
  const fs::path staging = parts->staging;
  // The only one of the three folders that may lie on a memory file system.
  StorageResult<void> stagingJudged = co_await simpleValidateDestination(model, staging, true, MemoryVolume::accepted);
  if (!stagingJudged.ok()) co_return stagingJudged;

  // From here to the estimate there is no await, so the selections and the file lists are read as
  // they stand at one moment.
  std::vector<uint64_t> frameBytes;
  for (const auto& group : groups) frameBytes.push_back(group.totalValidatedFrameBytes);
  frameBytes.insert(frameBytes.end(), rebuiltFrameBytes.begin(), rebuiltFrameBytes.end());
  std::vector<uint64_t> fileBytes;
  const model_rows::Ints& selectedFiles = model.simpleSelectedFileIds();
  // A file counts when it is selected and, if `fileIds` is given, also named there: selected 1, 2
  // and 3 with `fileIds` 2 and 9 leaves only 2. An absent set does not narrow; an empty one leaves
  // no file.
  for (const CatalogFileEntry& file : model.simpleCatalogFiles())
    if (selectedFiles.count(int(file.fileId)) != 0 && (!fileIds || fileIds->count(file.fileId) != 0))
      fileBytes.push_back(file.validDataLengthBytes);
  const model_rows::Ints& selectedCarves = model.simpleSelectedCarveIds();
  for (const CarvedFileEntry& carve : model.simpleCarveFiles())
    if (selectedCarves.count(int(carve.carveId)) != 0 && (!carveIds || carveIds->count(carve.carveId) != 0))
      fileBytes.push_back(carve.lengthBytes);
  auto estimated = RecoveryStorageEstimate::estimate(frameBytes, fileBytes);
  if (!estimated.ok()) co_return std::move(estimated).error();
  const RecoveryStorageEstimate need = *estimated;

  auto room = [destination, workspace, parts, need]() -> StorageResult<void> {
    const StorageMachine machine = machineOf(*parts);
    // The folders may not exist yet, so disks and free room are asked of the nearest existing
    // ancestor.
    const fs::path destinationFolder = existingStorageAncestor(destination);
    const fs::path workspaceFolder = existingStorageAncestor(workspace);
    const std::set<std::string> destinationDisks = TRY(backingDisks(destinationFolder, MemoryVolume::refused, machine));
    const std::set<std::string> workspaceDisks = TRY(backingDisks(workspaceFolder, MemoryVolume::refused, machine));
    const uint64_t destinationFree = TRY(freeSpace(destinationFolder));
    const uint64_t workspaceFree = TRY(freeSpace(workspaceFolder));
    const uint64_t stagingFree = TRY(freeSpace(existingStorageAncestor(parts->staging)));
    // On the same disks both needs draw on one supply: 40 GB of output and 10 GB of workspace ask
    // 50 GB of the destination, on different disks 40 GB there and 10 GB at the workspace.
    const uint64_t destinationNeed =
        destinationDisks == workspaceDisks ? saturatedSum(need.outputBytes, need.workspaceBytes) : need.outputBytes;
    if (destinationFree < destinationNeed)
      return SimplePreviewError(destinationTooFullMessage(destinationNeed, destinationFree));
    // Tested even when the disks are shared, since two volumes on one disk each have their own
    // free room. Free room exactly equal to the need passes.
    if (workspaceFree < need.workspaceBytes)
      return SimplePreviewError(workspaceTooFullMessage(need.workspaceBytes, workspaceFree));
    if (stagingFree < need.temporaryBytes)
      return SimplePreviewError(localized(
          "Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig "
          "en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.",
          byteCountText(need.temporaryBytes), byteCountText(stagingFree)));
    return {};
  };
  co_return co_await on_worker(room, token);
}

}  // namespace app
