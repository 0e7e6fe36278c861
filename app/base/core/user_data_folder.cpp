/*
 * Builds a path from the environment, with the password database behind $HOME, and touches no
 * folder.
 */
#include "app/base/core/user_data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace app {

namespace {

std::filesystem::path homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // getpwuid_r with a buffer of the size the system suggests.
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no limit to suggest. The strings in `entry` point into this
  // buffer.
  std::string buffer(suggested > 0 ? size_t(suggested) : size_t(16'384), '\0');
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry also returns 0, but leaves `found` null.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return "/";
}

}  // namespace

std::filesystem::path userDataFolder() {
  const char* configured = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base = configured ? std::filesystem::path(configured) : std::filesystem::path();
  // An empty variable counts as unset.
  if (base.empty() || base.is_relative()) base = homeFolder() / ".local" / "share";
  return base / userDataFolderName;
}

}  // namespace app
