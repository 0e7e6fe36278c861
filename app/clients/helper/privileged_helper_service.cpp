/*
 * Registers, re-registers and removes the privileged helper, and reads from the bundle's
 * information whether this build may register it. All contact with the system runs through parts_,
 * which system() fills with the real registration, checks, file manager and sleep. Both
 * registering methods pass the same gates in the same order, the build's permission and then the
 * bundle's protection, before they change anything. The status is asked of the registration again
 * each time and not kept here.
 */
#include "app/clients/helper/privileged_helper_service.h"

#include <QJsonValue>
#include <array>
#include <thread>

#include "app/base/core/localization.h"
#include "app/base/core/main_bundle.h"
#include "platform/protected_chain.h"

namespace app {

namespace {

using Status = PrivilegedHelperRegistrationStatus;
using Error = PrivilegedHelperRegistrationError;

// notFound leaves the switch and shares the last return with any value outside the enumerators, so
// an unexpected state reads as not found.
Status fromPlatform(platform::HelperRegistrationState state) {
  switch (state) {
    case platform::HelperRegistrationState::notRegistered: return Status::notRegistered;
    case platform::HelperRegistrationState::enabled: return Status::enabled;
    case platform::HelperRegistrationState::requiresApproval: return Status::requiresApproval;
    case platform::HelperRegistrationState::notFound: break;
  }
  return Status::notFound;
}

// Only a JSON true switches something on. A missing key, the string "true" or the number 1 all
// give false, so a build without the key may not register.
bool switchOf(const QJsonObject& information, const char* key) {
  const QJsonValue value = information.value(QString::fromLatin1(key));
  return value.isBool() && value.toBool();
}

Error systemError(const common::Error& error) { return Error{Error::Kind::system, error.text()}; }

}  // namespace

PrivilegedHelperService PrivilegedHelperService::system() {
  const MainBundle& bundle = MainBundle::current();
  const platform::HelperBundleParts parts{bundle.folder / "Contents"};
  auto registration = std::make_shared<platform::LinuxHelperRegistration>(platform::LinuxHelperRegistrationSetup{parts});
  // The check captures `parts` by copy because it is called after this function has returned.
  return PrivilegedHelperService(Parts{
      std::move(registration), bundle.information,
      [parts]() -> common::Status {
        // A failure here returns at once, so the bundle is examined only after the chain of the
        // registration program has passed.
        TRY(platform::checkProtectedChain(parts.registrationProgram()));
        return platform::checkRegistrableBundle(parts);
      },
      showInFileManager,
      [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }});
}

PrivilegedHelperRegistrationStatus PrivilegedHelperService::registrationStatus() const {
  return fromPlatform(parts_.registration->status());
}

bool PrivilegedHelperService::registrationPermittedByBuild() const {
  return switchOf(parts_.information, "DovrinHelperRegistrationPermitted");
}

bool PrivilegedHelperService::usesEngineeringRegistrationOverride() const {
  return switchOf(parts_.information, "DovrinEngineeringHelperRegistration");
}

bool PrivilegedHelperService::administratorPromptAvailable() const {
  return parts_.registration->administratorPromptAvailable();
}

QString PrivilegedHelperService::registrationCommand() const {
  return QString::fromStdString(parts_.registration->registrationCommand());
}

// Checks no gate itself; callers must have done so. Success means that the registration call
// succeeded, not that the helper is enabled: the status read back may still be requiresApproval.
RegistrationResult<PrivilegedHelperRegistrationStatus> PrivilegedHelperService::attempt() const {
  if (auto registered = parts_.registration->registerHelper(); !registered.ok())
    return systemError(registered.error());
  return registrationStatus();
}

RegistrationResult<PrivilegedHelperRegistrationStatus> PrivilegedHelperService::registerHelper() const {
  if (!registrationPermittedByBuild()) return Error{Error::Kind::registrationDisabledForBuild, {}};
  // Without a protection function this check is skipped; system() always supplies one.
  if (parts_.protection)
    if (auto protectedBundle = parts_.protection(); !protectedBundle.ok())
      return Error{Error::Kind::unprotectedBundle, protectedBundle.error().text()};
  auto result = attempt();
  // A failed call that leaves the helper waiting for approval counts as an outcome, not an error.
  // Any other failure keeps the error of the attempt.
  if (!result.ok() && registrationStatus() == Status::requiresApproval) return Status::requiresApproval;
  return result;
}

RegistrationResult<PrivilegedHelperRegistrationStatus> PrivilegedHelperService::reregister() const {
  // Both gates come before the removal, so a refused build or bundle leaves the existing
  // registration in place.
  if (!registrationPermittedByBuild()) return Error{Error::Kind::registrationDisabledForBuild, {}};
  if (parts_.protection)
    if (auto protectedBundle = parts_.protection(); !protectedBundle.ok())
      return Error{Error::Kind::unprotectedBundle, protectedBundle.error().text()};
  if (auto removed = parts_.registration->unregisterHelper(); !removed.ok()) return systemError(removed.error());
  RegistrationResult<PrivilegedHelperRegistrationStatus> result = Error{};
  // Each attempt is preceded by its wait, so the three start after at least 200, 1000 and 2500 ms
  // in total, and with the real sleep the calling thread blocks meanwhile. The old registration is
  // already removed: when all three fail, the last error is returned and nothing restores it.
  for (const std::chrono::milliseconds delay : {std::chrono::milliseconds(200), std::chrono::milliseconds(800),
                                                std::chrono::milliseconds(1500)}) {
    if (parts_.wait) parts_.wait(delay);
    result = attempt();
    if (result.ok()) return result;
  }
  return result;
}

// An empty result means success, also when there was nothing to remove. The build's permission is
// not asked, so a build that may not register can still remove a helper, including one that awaits
// approval.
std::optional<PrivilegedHelperRegistrationError> PrivilegedHelperService::unregister() const {
  const Status status = registrationStatus();
  if (status == Status::notRegistered || status == Status::notFound) return std::nullopt;
  if (auto removed = parts_.registration->unregisterHelper(); !removed.ok()) return systemError(removed.error());
  return std::nullopt;
}

bool PrivilegedHelperService::openRemovableVolumePrivacySettings() const {
  if (!parts_.reveal) return true;  // nothing to show it with, so nothing failed
  const std::filesystem::path units = "/etc/systemd/system";
  // systemd reads a unit's drop-ins from a folder named after the unit plus ".d"; it is shown when
  // present, otherwise its parent.
  const std::filesystem::path dropIns = units / (std::string(platform::helperServiceFileName()) + ".d");
  std::error_code error;
  // With the error code, is_directory does not throw: a folder that cannot be examined counts as
  // absent.
  return parts_.reveal(std::filesystem::is_directory(dropIns, error) ? dropIns : units);
}

}  // namespace app
