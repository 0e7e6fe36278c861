/*
 * Copies the running bundle to its destination as root, then hands over to the copy. The coroutine
 * owns its ApplicationMove by value, so paths and callbacks survive each suspension; blocking
 * steps run through on_worker, while the model is only touched in the coroutine body. Order
 * matters: the old bundle is trashed only after the copy has been checked, and quit follows only a
 * successful relaunch.
 */
#include "app/work/first_run/application_move.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <system_error>

#include "app/base/core/localization.h"
#include "app/base/core/main_bundle.h"
#include "app/records/first_run/install_location.h"
#include "app/model/app_model.h"
#include "platform/helper_registration.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Place = InstallLocation::Place;

// symlink_status does not follow a final link, so a dangling link at the destination still counts
// as present. Errors go into the code instead of being thrown.
bool present(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// The copy as root: `cp -R -T -- <bundle> <destination>`; what the system said on failure.
common::Status copyAsRoot(const ApplicationMove& move) {
  // -T takes the destination as the final name; without it, cp would nest the bundle inside a
  // folder already there.
  return platform::runSystemTool(
      move.pkexec, {"/usr/bin/cp", "-R", "-T", "--", move.source.string(), move.destination().string()},
      move.privilegedTimeout);
}

// Removes what a failed copy left at the destination, exactly that path.
void removeHalfCopy(const ApplicationMove& move) {
  const fs::path destination = move.destination();
  // The deletion runs as root, hence the name check first. When nothing was written, for example
  // because authorization was refused, returning here spares a second pkexec run.
  if (!isBundleName(destination.filename()) || !present(destination)) return;
  (void)platform::runSystemTool(move.pkexec, {"/usr/bin/rm", "-rf", "--", destination.string()},
                                move.privilegedTimeout);
}

enum class Outcome { moved, failed };

// The blocking part, on a worker: copy, clean up after a failed copy.
Outcome copyBundle(const ApplicationMove& move) {
  // This return must come before the copy and bypass removeHalfCopy, or an install that was
  // already there would be deleted as a leftover.
  if (present(move.destination())) return Outcome::failed;
  // A successful exit is not enough: the program that will be relaunched must also be there.
  if (copyAsRoot(move).ok() && present(move.destination() / "Contents/MacOS/DovrinApp")) return Outcome::moved;
  removeHalfCopy(move);
  return Outcome::failed;
}

// Moving a bundle away changes its parent folder's entries, so the parent's write permission is
// what counts.
bool parentWritable(const fs::path& bundle) { return ::access(bundle.parent_path().c_str(), W_OK) == 0; }

}  // namespace

bool isBundleName(const fs::path& name) {
  // The size test refuses a bare ".app" (4 characters), while "a.app" (5) passes.
  const std::string text = name.string();
  return text.size() > 4 && text.ends_with(".app") && text.find('/') == std::string::npos && text != "." &&
         text != "..";
}

QString moveToApplicationsIssueText() {
  return localized(
      "Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het "
      "vanaf daar.",
      installFolderText());
}

QString installFolderText() {
  const std::string_view prefix = InstallLocation::installPrefix();
  return QString::fromUtf8(prefix.data(), qsizetype(prefix.size()));
}

ApplicationMove ApplicationMove::system() {
  ApplicationMove move;
  move.source = MainBundle::current().folder;
  move.destinationFolder = fs::path(InstallLocation::installPrefix());
  move.trash = [](const fs::path& path) { return QFile::moveToTrash(QString::fromStdString(path.string())); };
  move.relaunch = [](const fs::path& program) {
    return QProcess::startDetached(QString::fromStdString(program.string()), {});
  };
  // Queued, so the call returns at once and the event loop quits later, after the caller has
  // carried on.
  move.quit = [] { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); };
  return move;
}

Task<void> moveToApplicationsFolder(AppModel& model) {
  // Made before the await: a record built inside a co_await expression is destroyed twice by
  // g++ 12.
  Task<void> moving = moveToApplicationsFolder(model, ApplicationMove::system());
  co_await std::move(moving);
}

Task<void> moveToApplicationsFolder(AppModel& model, ApplicationMove move) {
  const CancellationToken token = co_await current_token();
  // "/x/Reelkeep.app/" names the same bundle as "/x/Reelkeep.app".
  move.source = move.source.lexically_normal();
  // Normalizing keeps a trailing slash, which leaves the filename empty; parent_path then turns
  // "/x/Reelkeep.app/" into "/x/Reelkeep.app", whose name isBundleName can judge.
  if (!move.source.has_filename()) move.source = move.source.parent_path();
  // A build folder's program is no bundle: there is nothing to move.
  const bool movable = model.installLocation().place != Place::development && isBundleName(move.source.filename()) &&
                       isBundleName(move.destination().filename());
  if (!movable) {
    model.setMoveToApplicationsIssue(moveToApplicationsIssueText());
    co_return;
  }
  auto copy = [move]() { return copyBundle(move); };
  const Outcome outcome = co_await on_worker(copy, token);
  if (outcome == Outcome::failed) {
    model.setMoveToApplicationsIssue(moveToApplicationsIssueText());
    co_return;
  }
  const Place place = model.installLocation().place;
  // Other places keep their source. An empty trash callback skips the step.
  if ((place == Place::otherFolder || place == Place::otherVolume) && parentWritable(move.source) && move.trash) {
    auto trash = [move]() { return move.trash(move.source); };
    (void)co_await on_worker(trash, token);  // a bundle that stays is no failure
  }
  const fs::path program = move.destination() / "Contents/MacOS/DovrinApp";
  // An empty relaunch callback yields false, so this instance stays open.
  auto relaunch = [move, program]() { return move.relaunch && move.relaunch(program); };
  const bool started = co_await on_worker(relaunch, token);
  if (started && move.quit) move.quit();
}

}  // namespace app
