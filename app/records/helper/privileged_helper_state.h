// The values the model keeps of its privileged helper: the registration's status, the summary
// of registration and handshake, and why registering could not be done. No client, no
// registration layer: the model's rows include this without linking either.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "helper-protocol/status.h"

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
  // How an administrator registers the helper on this computer: through pkexec's password
  // prompt where it is installed, else by running `registrationCommand` as root in a terminal.
  bool administratorPromptAvailable = true;
  QString registrationCommand;

  // Whether the helper may be asked to work on a disk: registered and running, verified by a
  // handshake with this build's helper, running as root and admitting none of the three
  // dangerous permissions. The build switch plays no part.
  bool canVerifyPhysicalReadOnlyOpen() const;

  friend bool operator==(const PrivilegedHelperState&, const PrivilegedHelperState&) = default;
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

// The sentence of a build that may not register its helper; the registration's refusal and
// the helper client's case of the same name both show it.
QString registrationDisabledForBuildText();

template <typename T>
using RegistrationResult = common::Result<T, PrivilegedHelperRegistrationError>;

}  // namespace app
