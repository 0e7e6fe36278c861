#include "app/base/design/reveal.h"

#include <QDesktopServices>
#include <QUrl>

namespace app {

std::filesystem::path revealedFolder(const std::filesystem::path& item) {
  // "/work/out/" names the folder out: drop the empty last part first.
  std::filesystem::path path = item;
  if (!path.empty() && !path.has_filename()) path = path.parent_path();
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty() || parent == path) return path.empty() ? std::filesystem::path(".") : path;
  return parent;
}

Reveal desktopReveal() {
  return [](const std::filesystem::path& item) {
    const std::filesystem::path folder = revealedFolder(item);
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
  };
}

}  // namespace app
