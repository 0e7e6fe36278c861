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
#include "helper-protocol/status.h"
#include "platform/helper_registration.h"

namespace app {

enum class PrivilegedHelperRegistrationStatus { notRegistered, enabled, requiresApproval, notFound };

std::string_view rawValue(PrivilegedHelperRegistrationStatus status);
// Exactly the four raw values; nothing for any other text.
std::optional<PrivilegedHelperRegistrationStatus> privilegedHelperRegistrationStatusFrom(std::string_view raw);

// The model's snapshot of registration, build permission and the last status handshake.
struct PrivilegedHelperState {
  PrivilegedHelperRegistrationStatus registrationStatus = PrivilegedHelperRegistrationStatus::notFound;
  bool registrationPermittedByBuild = false;
  bool connectionVerified = false;
  std::optional<helper_protocol::HelperStatusResponse> helperStatus;
  bool updateRequired = false;

  // Whether the helper may be asked to work on a disk: registered and running, verified by a
  // handshake with this build's helper, running as root and admitting none of the three
  // dangerous permissions. The build switch plays no part.
  bool canVerifyPhysicalReadOnlyOpen() const;

  bool operator==(const PrivilegedHelperState&) const = default;
};

// Why registering could not be done.
struct PrivilegedHelperRegistrationError {
  enum class Kind {
    // The build's Info.json does not permit registering.
    registrationDisabledForBuild,
    // The bundle could be replaced by someone other than root; registering it would hand
    // root to whoever can.
    unprotectedBundle,
    // The system's own failure (polkit's refusal, systemctl's error), passed on.
    system,
  };
  Kind kind = Kind::system;
  std::string detail;  // the system's text, or what the protection check refused

  // The Dutch sentence shown to the user (with the detail for a system failure).
  QString message() const;
};

template <typename T>
using RegistrationResult = common::Result<T, PrivilegedHelperRegistrationError>;

class PrivilegedHelperService {
 public:
  struct Parts {
    std::shared_ptr<platform::HelperRegistration> registration;
    QJsonObject information;  // the main bundle's Info.json
    // Checked before anything is asked of an administrator: the bundle's programs and files
    // must be protected. Empty: no check (the recorded registration of tests).
    std::function<common::Status()> protection;
    // Shows a folder in the file manager.
    std::function<bool(const std::filesystem::path&)> reveal;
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

  // Registers (an administrator is asked; blocks up to 300 s). A failure while registration
  // waits on approval (the units are in place but disabled) returns requiresApproval.
  RegistrationResult<PrivilegedHelperRegistrationStatus> registerHelper() const;
  // Unregisters, then registers at most three times, 0.2 s, 0.8 s and 1.5 s after the step
  // before; the third failure is returned. A failed unregistration registers nothing.
  RegistrationResult<PrivilegedHelperRegistrationStatus> reregister() const;
  // Unregisters when registered at all; the system's failure, or nothing.
  std::optional<PrivilegedHelperRegistrationError> unregister() const;

  // Shows the folder where an administrator can loosen the service's device policy (the
  // drop-in folder of the helper's service, else the system's unit folder).
  void openRemovableVolumePrivacySettings() const;

 private:
  RegistrationResult<PrivilegedHelperRegistrationStatus> attempt() const;
  Parts parts_;
};

}  // namespace app
