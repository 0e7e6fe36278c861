// The application's own updater: it checks only when asked, fetches the signed feed over
// https, verifies its signature with the build's key before reading a member, offers a newer
// build, and downloads and verifies the release archive into the user's download folder. It
// never installs anything: the user installs the archive with the system's package installer.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/base/core/settings_store.h"
#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/updates/updater.h"
#include "app/records/updates/release_feed.h"
#include "app/clients/updates/update_transfer.h"

namespace app {

// What the updater shows the user, on the GUI thread; the dialogs implement it.
class UpdateUserDriver {
 public:
  virtual ~UpdateUserDriver() = default;
  // A newer release: `reply(true)` downloads it, `reply(false)` leaves it.
  virtual void offer(const ReleaseFeed& release, std::function<void(bool accepted)> reply) = 0;
  virtual void upToDate(const QString& version) = 0;
  // The accepted download waits for the end of recovery work.
  virtual void waitingForWork() = 0;
  virtual void downloaded(const std::filesystem::path& file) = 0;
  // Every failure ends here, in one sentence.
  virtual void failed(const QString& message) = 0;
};

struct NetworkUpdaterOptions {
  signing::PublicKey key{};
  QString currentVersion;  // shown when up to date
  QString currentBuild;    // compared with the feed's build
  TransferSettings transfer;
  // Where archives go; the user's download folder unless a test says otherwise.
  std::function<std::filesystem::path()> downloadFolder;
  // Where a stored feed address would be (the model's settings); may be null.
  SettingsStore* settings = nullptr;
};

// The user's download folder (made when missing), or the home folder without one.
std::filesystem::path userDownloadFolder();

class NetworkUpdaterController final : public QObject, public UpdaterController, private Updater {
  Q_OBJECT

 public:
  NetworkUpdaterController(UpdaterDelegate& delegate, UpdateUserDriver& driver, Scheduler& scheduler,
                           NetworkUpdaterOptions options);
  ~NetworkUpdaterController() override;

  // The factory `SoftwareUpdate` makes its controller with; `driver` and `scheduler` outlive it.
  static UpdaterControllerFactory factory(UpdateUserDriver& driver, Scheduler& scheduler,
                                          NetworkUpdaterOptions options);
  // The options from the bundle's information: its key, version and build.
  static std::optional<NetworkUpdaterOptions> optionsFrom(const QJsonObject& info);

  Updater& updater() override { return *this; }
  void checkForUpdates() override;

  bool started() const { return started_; }
  // A check or a download is under way (a second request is ignored meanwhile).
  bool active() const { return checking_ || downloading_; }

 private:
  std::optional<QString> clearStoredFeedAddress() override;
  void start() override { started_ = true; }

  Task<void> check();
  void accept(const ReleaseFeed& release);
  void beginDownload(const ReleaseFeed& release);
  Task<void> download(ReleaseFeed release);

  UpdaterDelegate& delegate_;
  UpdateUserDriver& driver_;
  Scheduler& scheduler_;
  NetworkUpdaterOptions options_;
  bool started_ = false;
  bool checking_ = false;
  bool downloading_ = false;
  bool waiting_ = false;
  TaskHandle running_;
};

// The application's wiring: `update` makes its controller with this updater, reading the key,
// version and build from `info`, showing its dialogs through `driver` and clearing a stored feed
// address from `settings`. Nothing is set when `info` configures no updates. Call before
// `SoftwareUpdate::start`.
class SoftwareUpdate;
void useNetworkUpdater(SoftwareUpdate& update, UpdateUserDriver& driver, Scheduler& scheduler, SettingsStore& settings,
                       const QJsonObject& info);

// The one sentence the user reads for a failure of a check or of a download.
QString checkFailureMessage(TransferFailure failure);
QString downloadFailureMessage(TransferFailure failure);

}  // namespace app
