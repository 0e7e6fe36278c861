// The privileged helper's registration as the application sees it: its status, registering,
// renewing and removing it (each through an administrator's password), the two switches of
// the build's Info.json, and the summary of registration and handshake the model keeps.
//
// The changes and the status run children (pkexec, systemctl) and wait for them: every member
// that says so blocks, and is called off the GUI thread (app::on_worker).
#pragma once

#include <QJsonObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "app/base/core/reveal.h"
#include "app/records/helper/privileged_helper_state.h"
#include "helper-protocol/status.h"
#include "platform/helper_registration.h"

namespace app {

class PrivilegedHelperService {
 public:
  struct Parts {
    std::shared_ptr<platform::HelperRegistration> registration;
    QJsonObject information;  // the main bundle's Info.json
    // Checked before anything is asked of an administrator: the bundle's programs and files
    // must be protected. Empty: no check (the recorded registration of tests).
    std::function<common::Status()> protection;
    // Shows a folder in the file manager (showInFileManager, unless a test says).
    ShowInFileManager reveal;
    // Waits between registration attempts; a wait cut short simply returns.
    std::function<void(std::chrono::milliseconds)> wait;
  };
  explicit PrivilegedHelperService(Parts parts) : parts_(std::move(parts)) {}

  // The running bundle's service: the registration program in its Library/LaunchServices,
  // pkexec and systemctl of the system.
  static PrivilegedHelperService system();

  // Blocks up to 5 s.
  PrivilegedHelperRegistrationStatus registrationStatus() const;
  bool registrationPermittedByBuild() const;
  bool usesEngineeringRegistrationOverride() const;
  // Whether pkexec can ask for an administrator's password here (looks at the disk).
  bool administratorPromptAvailable() const;
  // The command an administrator runs as root in a terminal instead: this bundle's
  // registration program with "register".
  QString registrationCommand() const;

  // Registers (an administrator is asked; blocks up to 300 s). A failure while registration
  // waits on approval (the units are in place but disabled) returns requiresApproval.
  RegistrationResult<PrivilegedHelperRegistrationStatus> registerHelper() const;
  // Unregisters, then registers at most three times, 0.2 s, 0.8 s and 1.5 s after the step
  // before; the third failure is returned. A failed unregistration registers nothing.
  RegistrationResult<PrivilegedHelperRegistrationStatus> reregister() const;
  // Unregisters when registered at all; the system's failure, or nothing.
  std::optional<PrivilegedHelperRegistrationError> unregister() const;

  // Shows the folder where an administrator can loosen the service's device policy (the
  // drop-in folder of the helper's service, else the system's unit folder). Blocks up to 2 s
  // (showInFileManager); false when the reveal failed.
  bool openRemovableVolumePrivacySettings() const;

 private:
  RegistrationResult<PrivilegedHelperRegistrationStatus> attempt() const;
  Parts parts_;
};

}  // namespace app
