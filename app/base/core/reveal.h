// The application's one way to show a file or folder in the desktop's file manager: it opens
// the folder that holds the path. A Linux file manager has no common call to open a folder with
// one item selected, so the holding folder is the nearest the desktop offers. The path is not
// checked first: a path that no longer exists still asks, and the file manager says what it
// finds. Views take a `Reveal` in their constructors so tests record what would be opened.
//
// GUI thread: QDesktopServices hands the folder to the desktop's opener and does not wait for it.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>

namespace app {

using Reveal = std::function<void(const std::filesystem::path& item)>;

// The folder a reveal of `item` opens: its parent, or the item itself when it has none
// ("/" or a bare name, which is taken relative to the working folder).
std::filesystem::path revealedFolder(const std::filesystem::path& item);

// Opens revealedFolder(item) through QDesktopServices.
Reveal desktopReveal();

}  // namespace app
