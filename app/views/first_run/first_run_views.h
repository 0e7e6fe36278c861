// The first run's widgets: the readiness banner that leads the user from an unpacked application
// to a working helper (through pkexec's password prompt, or where that cannot be had, the one
// command an administrator runs), the card that guides the disk access step, the line that says
// whether the disk may be connected now and the badge that says whether the source is protected.
//
// They read the one model, redraw when it announces a change, and keep no state of their own
// beyond the tasks the banner runs while it is shown. What they start (the model's operations,
// the probe, the settings folder) comes in a FirstRunActions, so tests give their own. GUI thread.
#pragma once

#include <QGroupBox>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "app/base/core/task.h"
#include "app/records/first_run/helper_setup_step.h"
#include "app/model/app_model.h"

class QLabel;
class QPushButton;

namespace app {

struct FirstRunActions {
  using Operation = std::function<Task<void>(AppModel&)>;
  Operation setUp;      // setUpPrivilegedHelper
  Operation recheck;    // recheckHelperWhileWaiting
  Operation refresh;    // refreshPrivilegedHelperState
  Operation update;     // the user's helper update
  Operation move;       // moveToApplicationsFolder
  Operation approve;    // the approval call (askForApproval)
  Operation reveal;     // revealFullDiskAccessItems
  // Shows where an administrator can widen the helper service's device access.
  Operation openDiskAccessSettings;
  // Whether the helper's service may read disks; blocks (called on a worker).
  std::function<bool()> probeDiskAccess;
  // How long the approval wait and the disk access watch sleep between their rounds.
  std::chrono::milliseconds interval{2000};

  // The model's operations, the system's probe and settings folder.
  static FirstRunActions standard();
};

// How a line or badge is coloured.
enum class FirstRunTone { plain, secondary, warning, ok };

struct ConnectAdviceLine {
  const char* identifier;  // "connect-advice-…"
  const char* dutch;       // the text's key
  const char* symbol;
  FirstRunTone tone;
};
// The advice for the step; nothing while checking.
std::optional<ConnectAdviceLine> connectAdviceLine(HelperSetupStep step, bool helperJustAllowed,
                                                   bool connectWindowOpen);

struct ProtectionBadgeLook {
  const char* row;    // "none-yet", "unconfirmed", "unprotected", "read-only"
  const char* dutch;  // the text's key
  const char* symbol;  // nullptr for the ready badge's dot
  FirstRunTone tone;
};
std::optional<ProtectionBadgeLook> protectionBadgeLook(HelperSetupStep step, bool hasSourceProtectionMessage);

// Walks the user through the service's disk access: with `beforeSearch` the last setup step
// (with "Dit heb ik gedaan"), without it the card after a search that was refused the disk.
class FullDiskAccessCard : public QGroupBox {
 public:
  FullDiskAccessCard(AppModel& model, bool beforeSearch, FirstRunActions actions = FirstRunActions::standard(),
                     QWidget* parent = nullptr);
  bool beforeSearch() const { return beforeSearch_; }

 private:
  void refresh();
  AppModel& model_;
  bool beforeSearch_;
  FirstRunActions actions_;
  QPushButton* restart_;
};

// One line that says whether the source disk may be connected now; hidden while checking.
class ConnectAdvice : public QWidget {
 public:
  explicit ConnectAdvice(AppModel& model, QWidget* parent = nullptr);
  // The identifier of the line shown; empty when none.
  QString shownIdentifier() const;

 private:
  void refresh();
  AppModel& model_;
  QLabel* symbol_;
  QLabel* text_;
  std::optional<ConnectAdviceLine> line_;
};

// Whether the chosen source is protected read-only; hidden while checking.
class ProtectionBadge : public QWidget {
 public:
  explicit ProtectionBadge(AppModel& model, QWidget* parent = nullptr);
  QString shownRow() const;
  QString text() const;

 private:
  void refresh();
  AppModel& model_;
  QLabel* symbol_;
  QLabel* text_;
  std::optional<ProtectionBadgeLook> look_;
};

// What the banner shows, first rule that holds.
enum class BannerContent { move, install, update, approval, helperIssue, diskAccessCard, nothing };
BannerContent bannerContent(const AppModel& model);

// The readiness banner: at most one box, chosen from the model's helper state, and while it is
// shown the approval wait (a recheck every interval while the step is install, approve or
// unavailable after the start-up: an administrator may register the helper in a terminal), the
// disk access watch (a probe every interval while the step is ready and
// the access not yet seen) and a recheck whenever the application becomes active again.
class HelperReadinessBanner : public QWidget {
 public:
  explicit HelperReadinessBanner(AppModel& model, FirstRunActions actions = FirstRunActions::standard(),
                                 QWidget* parent = nullptr);
  ~HelperReadinessBanner() override;

  BannerContent content() const { return content_; }
  // The box on screen (nullptr for nothing).
  QWidget* box() const { return box_; }
  // What returning to the application does.
  void applicationBecameActive();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Look;
  void refresh();
  void rebuild(BannerContent content);
  void restartLoops(bool force);
  void stopLoops();
  void run(const FirstRunActions::Operation& operation);
  Task<void> waitForApproval();
  Task<void> watchDiskAccess();

  AppModel& model_;
  FirstRunActions actions_;
  BannerContent content_ = BannerContent::nothing;
  std::optional<QString> builtFor_;
  QWidget* box_ = nullptr;
  // The identities of the two loops, and their tasks.
  std::optional<std::pair<HelperSetupStep, bool>> waitingTrigger_;
  std::optional<bool> watchTrigger_;
  TaskHandle waiting_;
  TaskHandle watching_;
  TaskHandle moving_;
};

}  // namespace app
