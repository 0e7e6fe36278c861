// Where the application keeps what it makes for the user (prepared fragments, learned
// reference profiles): $XDG_DATA_HOME/Dovrin, with ~/.local/share in place of an unset or
// relative $XDG_DATA_HOME (the base directory specification ignores a relative value). Nothing
// is created or tested. Any thread.
#pragma once

#include <filesystem>

namespace app {

std::filesystem::path userDataFolder();

}  // namespace app
