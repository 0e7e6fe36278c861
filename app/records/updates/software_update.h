// The application's side of software updates: whether this build carries an update feed and
// key at all, the one updater controller made and started at bootstrap, the answers to the
// updater's questions, and holding checks and downloads back while recovery work runs.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/updates/updater.h"

namespace app {

struct UpdateConfiguration {
  // The information keys of the feed address and of the base64 of its 32-byte Ed25519 key.
  static constexpr const char* feedKey = "DovrinUpdateFeedURL";
  static constexpr const char* publicKeyKey = "DovrinUpdatePublicKey";

  QUrl feed;          // https, a non-empty host, no user part
  QString publicKey;  // as written: the base64 of exactly 32 bytes

  // The configuration in `info`, or none when the feed or the key is missing or malformed.
  static std::optional<UpdateConfiguration> read(const QJsonObject& info);
  bool operator==(const UpdateConfiguration&) const = default;
};

class SoftwareUpdate final : public QObject, public UpdaterDelegate {
  Q_OBJECT

 public:
  static constexpr const char* errorDomain = "com.dovrin.desktop.update";

  explicit SoftwareUpdate(Scheduler& scheduler, QObject* parent = nullptr);
  ~SoftwareUpdate() override;

  // Whether recovery work runs; set by the bootstrap before `start`.
  std::function<bool()> workRunning = [] { return false; };
  std::chrono::milliseconds pollInterval{2000};
  // Makes the updater's controller; set by the application's wiring (tests: a recorded one).
  UpdaterControllerFactory makeController;

  // Reads the configuration from `info` and, when there is one, creates the controller, lets
  // it forget a stored feed address and starts it. Only the first call that makes a controller
  // has an effect.
  void start(const QJsonObject& info);
  // Whether the running bundle's information holds a configuration (read once).
  static bool configuredInBuild();
  // Asks the controller to check; nothing without one.
  void checkNow();
  // Holds `resume` back while work runs: false when nothing waits. A newer call replaces a
  // waiting one, whose `resume` is then never called; so is a waiting one when this object goes.
  bool postpone(std::function<void()> resume);
  // The error that refuses a check while work runs.
  static SoftwareUpdateError busy();

  const std::optional<UpdateConfiguration>& configuration() const { return configuration_; }
  bool hasController() const { return controller_ != nullptr; }

  std::optional<QString> feedAddress() const override;
  std::optional<SoftwareUpdateError> mayCheckForUpdates() const override;
  bool shouldPostpone(std::function<void()> resume) override;

 private:
  Task<void> waitForWorkToEnd(std::function<void()> resume);

  Scheduler& scheduler_;
  std::unique_ptr<UpdaterController> controller_;
  std::optional<TaskHandle> waiting_;
  std::optional<UpdateConfiguration> configuration_;
};

}  // namespace app
