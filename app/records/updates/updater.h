// What the application needs of an updater, and what the updater asks the application. The
// updater itself (how it fetches, checks and offers a release) stands behind these: the
// application's side (`SoftwareUpdate`) creates a controller once, unstarted, with itself as the
// delegate, lets the updater forget a feed address it may have stored, starts it, and asks it
// to check when the user does.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace app {

// An error the application hands the updater: a domain, a code and the user's description.
struct SoftwareUpdateError {
  QString domain;
  int code = 0;
  QString description;
  bool operator==(const SoftwareUpdateError&) const = default;
};

// The questions an updater asks, all on the GUI thread.
class UpdaterDelegate {
 public:
  virtual ~UpdaterDelegate() = default;
  // The feed to read; none when the application has none.
  virtual std::optional<QString> feedAddress() const = 0;
  // Asked before every check: none allows it, an error refuses it.
  virtual std::optional<SoftwareUpdateError> mayCheckForUpdates() const = 0;
  // Asked before the step that acts on an accepted update (here: its download). True when the
  // step must wait until `resume` is called; false when it goes ahead at once.
  virtual bool shouldPostpone(std::function<void()> resume) = 0;
};

class Updater {
 public:
  virtual ~Updater() = default;
  // Removes a feed address the updater kept among the user's settings; returns the one removed.
  virtual std::optional<QString> clearStoredFeedAddress() = 0;
  virtual void start() = 0;
};

class UpdaterController {
 public:
  virtual ~UpdaterController() = default;
  virtual Updater& updater() = 0;
  // Checks for a newer version, as the user asked.
  virtual void checkForUpdates() = 0;
};

// Creates a controller, not yet started, that asks `delegate` its questions. The delegate
// outlives the controller.
using UpdaterControllerFactory = std::function<std::unique_ptr<UpdaterController>(UpdaterDelegate& delegate)>;

}  // namespace app
