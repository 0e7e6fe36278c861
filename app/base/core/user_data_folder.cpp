#include "app/base/core/user_data_folder.h"

#include <QDir>

#include <cstdlib>

namespace app {

std::filesystem::path userDataFolder() {
  const char* configured = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base = configured ? std::filesystem::path(configured) : std::filesystem::path();
  if (base.empty() || base.is_relative()) base = QDir::homePath().toStdString() + "/.local/share";
  return base / "Dovrin";
}

}  // namespace app
