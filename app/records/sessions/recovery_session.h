// The guided recovery's memory of one disk and one scan: the recordings, named files and
// carved files chosen for a restore, the outputs already restored and verified, the preview
// state and the last restore outcome of every recording. Kept in the workspace as one compact
// JSON file per disk and scan, so that returning to the disk and scan, also after a restart,
// brings the choice back.
#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/base/core/document_forms.h"
#include "app/records/sessions/id_runs.h"
#include "app/records/previews/preview_status.h"
#include "app/records/wizard/wizard_records.h"
#include "common/json_record.h"
#include "common/result.h"

namespace app {

// The guided flow's sort orders of its findings, in the order they are offered. Not part of
// the session.
enum class SimpleSortOrder { duration, size, name, discovery };
inline constexpr auto kSimpleSortOrders = json::enum_table<SimpleSortOrder>({
    {SimpleSortOrder::duration, "duration"},
    {SimpleSortOrder::size, "size"},
    {SimpleSortOrder::name, "name"},
    {SimpleSortOrder::discovery, "discovery"},
});
inline constexpr std::array<SimpleSortOrder, 4> simpleSortOrders = {
    SimpleSortOrder::duration, SimpleSortOrder::size, SimpleSortOrder::name, SimpleSortOrder::discovery};

struct RecoverySession {
  // A recording restored to a verified file at the destination.
  struct SavedOutput {
    QString path;    // absolute
    QString sha256;  // hexadecimal, as the restore recorded it; compared as exact text
    bool operator==(const SavedOutput&) const = default;
  };
  // The last restore outcome of one recording.
  struct SavedRestoreOutcome {
    SimpleRestoreResult::State state = SimpleRestoreResult::State::waiting;
    QString detail;
    std::optional<QString> technicalDetail;
    bool operator==(const SavedRestoreOutcome&) const = default;
  };

  static constexpr int currentSchemaVersion = 1;

  int schemaVersion = currentSchemaVersion;
  QString sourceIdentity;            // the disk's SHA-256 identity, 64 lower-case hexadecimal digits
  std::optional<QString> scanId;     // the scan job's id; none for a search of named and carved files only
  std::optional<QString> sourceHash; // that scan's digest of the whole source, when it had one
  // The three choices as runs of ids: the whole of a large card is a run or a few.
  IdRuns selectedGroups;
  IdRuns selectedFiles;
  IdRuns selectedCarves;
  std::optional<QString> destination;  // kept, never applied by a load
  std::map<int, SavedOutput> outputs;
  std::optional<std::map<int, SimplePreviewStatus>> previewStatuses;
  std::optional<std::map<int, SavedRestoreOutcome>> restoreOutcomes;

  bool operator==(const RecoverySession&) const = default;
};

// A session file of this size or more is neither written nor read: the writer refuses what
// the reader would pass over, so that a large choice is never saved as if all were well.
inline constexpr uint64_t recoverySessionByteLimit = 4194304;

// The most ids one choice of a record may hold: a catalog lists at most 2,000,000 files, a
// scan fewer groups and a carve report fewer files. A record choosing more is refused whole, so
// that its runs are never made into more ids than any list could offer.
inline constexpr uint64_t recoverySessionMostChosenIds = 2'000'000;

// The record's compact text. A choice is an array of its runs, ascending: an id alone as its
// number, two or more consecutive ids as [first, last] (the records written before were arrays
// of numbers alone, which read the same way). Maps of group ids are objects with the ids'
// decimal texts as member names, absent optionals left out.
std::string recoverySessionText(const RecoverySession& session);

// The record a text holds. Refused whole: a missing required member, a value of another kind,
// a run that is not two ids in ascending order, a choice of more than the most ids,
// a state or phase outside their lists, a member name of an id map that is not a decimal
// integer of the id range, or one id named twice in a map ("7" and "07"). Unknown members are
// skipped, null optionals read as absent, an id repeated in a set counts once.
common::Result<RecoverySession> readRecoverySessionText(std::string_view text);

// The key a loaded record is known by: the disk identity, "|", and the scan id or "files".
QString recoverySessionKey(const RecoverySession& session);

// The two files of a disk's session, in the workspace's "recovery-sessions" folder: the disk
// record "<identity>.json" and, with a current scan, "<identity>.<SHA-256 of the job id>.json"
// (without one, both are the disk record). Nothing without a workspace or for an identity that
// is not exactly 64 of 0-9 and a-f.
struct RecoverySessionLocations {
  QString disk;     // the older form, one per disk
  QString current;  // where every save goes
  bool operator==(const RecoverySessionLocations&) const = default;
};
std::optional<RecoverySessionLocations> recoverySessionLocations(const std::optional<QUrl>& workspace,
                                                                 const std::optional<QString>& identity,
                                                                 const std::optional<QString>& scanJobId);
// The identity names a session file: exactly 64 characters, each 0-9 or a-f.
bool isSessionIdentity(const QString& identity);

// What a session must match to be applied: the chosen disk and the current scan.
struct RecoverySessionOwner {
  std::optional<QString> identity;  // the chosen disk
  std::optional<QString> scanJobId;  // the current scan's job, none without one
  std::optional<QString> scanSourceHash;  // its digest of the source, none without one
};
// The session belongs to that disk and scan: schema version 1, the same identity, and a scan id
// and source digest each absent on both sides or present and equal.
bool recoverySessionBelongsTo(const RecoverySession& session, const RecoverySessionOwner& owner);

// The session file at `path`, or nothing: a path that cannot be looked at, a symbolic link, a
// file that is not regular or not below the limit, one that cannot be read or decoded, or a
// session of another disk, scan or version. Never blocks on a FIFO; reads no more than the
// limit.
std::optional<RecoverySession> readRecoverySessionFile(const QString& path, const RecoverySessionOwner& owner);

}  // namespace app
