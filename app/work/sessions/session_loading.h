// Bringing a saved recovery session back into the guided wizard when it returns to a disk and
// scan, checking every output restored earlier against its saved digest before it counts as
// restored, and forgetting a disk's state again. Free functions on the model, on the GUI
// thread; files are read and hashed on workers, and what they give is applied only while the
// disk, scan and session they were started for are still the model's.
#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

#include "app/base/core/task.h"
#include "app/records/sessions/recovery_session.h"

namespace app {

class AppModel;

// The SHA-256 of a restored output as lower-case hexadecimal, or nothing: only a regular file,
// opened without following a final link and without blocking (a FIFO or a device standing at
// the path is no output), read up to the size it had when opened, in pieces of 1 MiB with the
// token looked at between them. A file that shrinks or grows while it is read gives nothing.
std::optional<std::string> outputSha256(const std::filesystem::path& file, const CancellationToken& token);

// The preview error a saved status brings back: its detail, for a preview that ended short
// (partial, failed, cancelled, disk changed); nothing otherwise.
std::optional<QString> savedPreviewError(const SimplePreviewStatus& status);
// A saved preview status as it comes back: work that was under way when the session was saved
// is cancelled, with the sentence that says so, updated `now`.
SimplePreviewStatus restoredPreviewStatus(SimplePreviewStatus status, DocumentDate now);
// The result a saved restore outcome brings back: failed stays failed, everything else waits
// (a restored recording until its output is checked again); an interrupted step says so.
SimpleRestoreResult restoredRestoreResult(const RecoverySession::SavedRestoreOutcome& outcome);

// Loads the chosen disk's session for the current scan (the scan record, else the disk
// record), when it belongs to that disk and scan and is not the one loaded already; then
// checks the restored outputs in a task of its own and saves the checked state.
Task<void> simpleLoadSession(AppModel& model);

}  // namespace app
