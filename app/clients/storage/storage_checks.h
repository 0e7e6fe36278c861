// The questions the guided restore asks before it writes a byte: is the disk in front of the
// engine still the session's source, is a folder's volume read-only, which whole disks lie
// behind a folder (so that nothing is written to the source and two folders on one disk have
// their room counted once), how much room a folder's volume has for this user, and how many
// bytes a restore needs. None keeps state; those that read the file system or sysfs block and
// run on workers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <variant>

#include "app/records/engine/physical_devices.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/records/jobs/source_disconnected.h"
#include "app/records/previews/simple_preview_error.h"
#include "common/result.h"
#include "platform/mounts.h"

namespace app {

// What a storage check fails with: a finished Dutch sentence, the absent source, a system error
// of the file system passed on unchanged, or the engine run's failure.
class StorageFailure {
 public:
  StorageFailure(SimplePreviewError error) : failure_(std::move(error)) {}
  StorageFailure(SourceDisconnected error) : failure_(error) {}
  StorageFailure(common::Error error) : failure_(std::move(error)) {}
  StorageFailure(EngineFailure error) : failure_(std::move(error)) {}

  const SimplePreviewError* message() const { return std::get_if<SimplePreviewError>(&failure_); }
  bool sourceDisconnected() const { return std::holds_alternative<SourceDisconnected>(failure_); }
  const common::Error* systemError() const { return std::get_if<common::Error>(&failure_); }
  const EngineFailure* engineFailure() const { return std::get_if<EngineFailure>(&failure_); }
  // Whether the work was cancelled (an engine run, or the chosen disk changed meanwhile).
  bool cancelled() const { return engineFailure() && engineFailure()->cancelled(); }

  QString description() const;

 private:
  std::variant<SimplePreviewError, SourceDisconnected, common::Error, EngineFailure> failure_;
};

template <typename T>
using StorageResult = common::Result<T, StorageFailure>;

// The Dutch sentences of these checks, each through localized.
QString sourceNotConfirmedMessage();    // "Sluit de oorspronkelijke schijf opnieuw aan."
QString targetNotIdentifiedMessage();   // "De doelschijf kon niet veilig worden vastgesteld."
QString selectionTooLargeMessage();     // "De selectie is te groot."
QString freeSpaceUncheckedMessage();    // "Vrije ruimte kon niet worden gecontroleerd."
// A folder's volume holds less than a write needs: both amounts in the byte-count text.
QString destinationTooFullMessage(uint64_t need, uint64_t free);
QString workspaceTooFullMessage(uint64_t need, uint64_t free);

// The source disk's descriptor from a preflight the engine made just now for `sourceIdentity`:
// SourceDisconnected when it asked for that identity, found nothing and stayed safe; the
// device when it found exactly that one disk and stayed safe (a read-only discovery that
// neither opened the source nor started a scan); otherwise sourceNotConfirmedMessage.
StorageResult<PhysicalDeviceDescriptor> simpleStorageSource(const PhysicalDevicePreflight& preflight,
                                                           const std::string& sourceIdentity);

// Whether the volume holding `path` is mounted read-only (statvfs ST_RDONLY); what cannot be
// read counts as writable. Callers pass the nearest existing folder.
bool volumeIsReadOnly(const std::filesystem::path& path);

// The nearest existing folder at or above `path`, links resolved before and after; "/" when
// nothing above exists. Never fails: a link loop or an unreadable level counts as absent.
std::filesystem::path existingStorageAncestor(const std::filesystem::path& path);

// The bytes this user may still write on the volume holding `path`: f_bavail × f_frsize. A
// failed statvfs is its system error; a product past 64 bits freeSpaceUncheckedMessage.
StorageResult<uint64_t> freeSpace(const std::filesystem::path& path);

// Where backingDisks reads the machine: the mount table and the sysfs and /dev trees.
struct StorageMachine {
  const platform::MountTable* mounts = nullptr;  // null: the process's own table
  std::filesystem::path sysRoot = "/sys";
  std::filesystem::path devRoot = "/dev";
  // A reading of the table already made (by a caller that compared it with an earlier one):
  // used in place of reading `mounts` again.
  const std::vector<platform::Mount>* table = nullptr;
};

// How backingDisks treats a folder on a memory file system (tmpfs, ramfs), which is never the
// source: refused like any volume without a block device, or (the staging folder) accepted
// with no disks at all while statfs answers.
enum class MemoryVolume { refused, accepted };

// The kernel names of the whole disks behind the volume that holds `path` (which must exist):
// its mount found by device number in the mount table, that mount's block device, and
// parseBackingDisks of what stands behind it. Reading the path fails with its system error;
// a volume whose disks cannot be named fails with targetNotIdentifiedMessage.
StorageResult<std::set<std::string>> backingDisks(const std::filesystem::path& path,
                                                  MemoryVolume memory = MemoryVolume::refused,
                                                  const StorageMachine& machine = {});
// The same for a folder existingStorageAncestor gave: already resolved, so not resolved again.
StorageResult<std::set<std::string>> backingDisksOfExisting(const std::filesystem::path& folder, MemoryVolume memory,
                                                            const StorageMachine& machine);

// The set behind one block device, in this order while it is still empty: the stores of a
// stacked device; a stacked device without listed stores fails; a partition's whole disk; the
// whole disk itself; nothing named fails. Failures are targetNotIdentifiedMessage.
StorageResult<std::set<std::string>> parseBackingDisks(const platform::BlockBacking& backing);

// The room a restore needs, in unsigned 64-bit bytes: at the destination, in the workspace and
// in the staging folder.
struct RecoveryStorageEstimate {
  uint64_t outputBytes = 0;
  uint64_t workspaceBytes = 0;
  uint64_t temporaryBytes = 0;

  // From the frame bytes of each recording to rebuild and the bytes of each file to copy:
  // output = all + all / 100 + 16 MiB; workspace = frames + the largest recording + 256 MiB;
  // temporary = frames + the largest file + 2 GiB with files, else + 256 MiB. A sum past 64
  // bits fails with selectionTooLargeMessage.
  static common::Result<RecoveryStorageEstimate, SimplePreviewError> estimate(std::span<const uint64_t> frameBytes,
                                                                             std::span<const uint64_t> fileBytes);
  friend bool operator==(const RecoveryStorageEstimate&, const RecoveryStorageEstimate&) = default;
};

}  // namespace app
