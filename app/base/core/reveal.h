// The application's one way to show a file or folder in the desktop's file manager. It asks the
// file manager on the session bus (org.freedesktop.FileManager1) to show the item selected in its
// folder; when none answers, it opens the folder that holds the item with the desktop's opener,
// xdg-open, which it does not wait for. The path is not checked first: a path that no longer
// exists still asks, and the file manager says what it finds. Only when neither could be asked
// does the reveal fail, and the user is told.
//
// Asking the session bus may wait up to 2 s, so showInFileManager runs on a worker. Views are
// given a `Reveal` in their constructors (so tests record what would be shown): the one made
// here runs showInFileManager on a worker and hands a failure back to the GUI thread.
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>

namespace app {

// Called on the GUI thread; never waits.
using Reveal = std::function<void(const std::filesystem::path& item)>;
// Shows a failed reveal's message to the user.
using RevealFailed = std::function<void(const QString& message)>;
// The blocking step of a reveal: true once the file manager or the opener was asked.
using ShowInFileManager = std::function<bool(const std::filesystem::path& item)>;

// The folder the fallback opens for `item`: its parent, or the item itself when it has none
// ("/" or a bare name, which is taken relative to the working folder).
std::filesystem::path revealedFolder(const std::filesystem::path& item);

// Shows `item` selected in the file manager, else opens revealedFolder(item). False when no file
// manager answered and xdg-open could not be started. Blocks up to 2 s: call it on a worker.
bool showInFileManager(const std::filesystem::path& item);

// What the user reads when a reveal failed, in the interface language of this moment.
QString revealFailure();

// A Reveal that runs `show` on a worker and, when it fails, calls `failed` with revealFailure() on
// `receiver`'s thread while `receiver` lives. Called on that thread; a reveal made for a receiver
// that is gone does nothing.
Reveal fileManagerReveal(QObject& receiver, RevealFailed failed, ShowInFileManager show = showInFileManager);

}  // namespace app
