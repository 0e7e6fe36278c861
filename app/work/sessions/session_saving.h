// Keeping the guided wizard's recovery session on disk: the two files a disk's session may
// live in, the snapshot of the wizard a save takes, and the one write pass at a time that
// writes the newest snapshot of each file. Free functions on the model, on the GUI thread;
// encoding, writing and flushing run on a worker.
#pragma once

#include <QString>

#include <filesystem>
#include <optional>

#include "app/base/core/task.h"
#include "app/records/sessions/recovery_session.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace app {

class AppModel;

// The disk record of the chosen disk ("recovery-sessions/<identity>.json" in the workspace),
// and the record every save goes to: the scan record of the current scan, or the disk record
// without one. Nothing without a workspace or a chosen disk whose identity names a file.
std::optional<QString> simpleLegacySessionURL(const AppModel& model);
std::optional<QString> simpleSessionURL(const AppModel& model);

// Takes a snapshot of the wizard for the chosen disk and scan and queues it under its file,
// replacing a snapshot still waiting there; starts a write pass when none runs. Does nothing
// while a session is being loaded, without a disk or without a file to write. Never fails:
// a failed write keeps the snapshot queued and says so in the model.
void simpleSaveSession(AppModel& model);

// One write pass: each queued file at most once, the workspace checked first, then the newest
// snapshot of the file written. A failure leaves the snapshot queued and sets the persistence
// issue and the global error; a success removes it and clears the issue only.
Task<void> simpleFlushSessionSaves(AppModel& model);

// Writes the record at `path`: the links in the path resolved, missing folders made with
// permissions 0700, the compact text written to a temporary file beside it, flushed, renamed
// over the old file and the folder flushed. Refuses a text of 4 MiB or more (the reader would
// never take it back) with "De sessie is groter dan 4 MiB.", and a path whose file is not a
// regular one. Blocking: run on a worker.
common::Status writeRecoverySessionFile(const std::filesystem::path& path, const RecoverySession& session,
                                        platform::FileSystem& fileSystem);

// The sentence of an encoded record too large to be read again.
QString sessionTooLargeMessage();

}  // namespace app
