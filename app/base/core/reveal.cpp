#include "app/base/core/reveal.h"

#include <QPointer>
#include <QProcess>
#include <QStringList>

#include <utility>

#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "platform/reveal.h"

namespace app {

namespace {

Task<void> revealOnWorker(ShowInFileManager show, std::filesystem::path item, RevealFailed failed) {
  const CancellationToken token = co_await current_token();
  auto ask = [show, item] { return show(item); };
  const bool shown = co_await on_worker(ask, token);
  if (!shown && failed) failed(revealFailure());
}

}  // namespace

std::filesystem::path revealedFolder(const std::filesystem::path& item) {
  // "/work/out/" names the folder out: drop the empty last part first.
  std::filesystem::path path = item;
  if (!path.empty() && !path.has_filename()) path = path.parent_path();
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty() || parent == path) return path.empty() ? std::filesystem::path(".") : path;
  return parent;
}

bool showInFileManager(const std::filesystem::path& item) {
  if (platform::revealInFileManager(item)) return true;
  // No file manager on the session bus: the holding folder, opened the way the desktop opens any
  // folder. Started detached, so a slow opener costs nothing here.
  const QString folder = QString::fromStdString(revealedFolder(item).string());
  return QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{folder});
}

QString revealFailure() { return localized("De bestandsbeheerder kon niet worden geopend."); }

Reveal fileManagerReveal(QObject& receiver, RevealFailed failed, ShowInFileManager show) {
  QPointer<QObject> on(&receiver);
  return [on, failed = std::move(failed), show = std::move(show)](const std::filesystem::path& item) {
    if (!on) return;
    start(on.data(), systemScheduler(), revealOnWorker(show, item, failed));
  };
}

}  // namespace app
