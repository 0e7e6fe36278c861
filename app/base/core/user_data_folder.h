// Where the application keeps what it makes for the user (prepared fragments, learned
// reference profiles, the standard workspace): $XDG_DATA_HOME/Dovrin, with ~/.local/share in
// place of an unset or relative $XDG_DATA_HOME (the base directory specification ignores a
// relative value). The home folder is $HOME when it is absolute, else the password database's
// entry for the user, else "/". Nothing is created or tested. Any thread.
#pragma once

#include <filesystem>

namespace app {

// The folder's name inside the data home.
inline constexpr const char* userDataFolderName = "Dovrin";

std::filesystem::path userDataFolder();

}  // namespace app
