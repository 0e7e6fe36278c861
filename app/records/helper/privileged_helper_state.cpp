/*
 * Converts registration statuses to text and back, decides from a state snapshot whether the
 * helper may be used on a disk, and words registration failures for the user. Both conversions
 * search the same table, so they cannot drift apart.
 */
#include "app/records/helper/privileged_helper_state.h"

#include <array>
#include <utility>

#include "app/base/core/localization.h"

namespace app {

namespace {

using Status = PrivilegedHelperRegistrationStatus;

// A new status needs a row here and a larger array size; without a row it would be written as
// "notFound" and its own text would not be read back.
constexpr std::array<std::pair<Status, std::string_view>, 4> kRawValues{{{Status::notRegistered, "notRegistered"},
                                                                        {Status::enabled, "enabled"},
                                                                        {Status::requiresApproval, "requiresApproval"},
                                                                        {Status::notFound, "notFound"}}};

}  // namespace

std::string_view rawValue(PrivilegedHelperRegistrationStatus status) {
  for (const auto& [value, raw] : kRawValues)
    if (value == status) return raw;
  // Reached only for a value that has no row in the table.
  return "notFound";
}

std::optional<PrivilegedHelperRegistrationStatus> privilegedHelperRegistrationStatusFrom(std::string_view raw) {
  for (const auto& [value, text] : kRawValues)
    if (text == raw) return value;
  return std::nullopt;
}

bool PrivilegedHelperState::canVerifyPhysicalReadOnlyOpen() const {
  // helperStatus is tested before it is dereferenced, so keep it ahead of the checks on its
  // fields. A state with no handshake answer therefore gives false.
  return registrationStatus == Status::enabled && connectionVerified && !updateRequired && helperStatus &&
         helperStatus->effectiveUserId == 0 && !helperStatus->sourceWritesPermitted &&
         !helperStatus->arbitraryCommandsPermitted && !helperStatus->arbitraryDevicePathsPermitted;
}

QString PrivilegedHelperRegistrationError::message() const {
  switch (kind) {
    case Kind::registrationDisabledForBuild:
      return registrationDisabledForBuildText();
    case Kind::unprotectedBundle:
      return localized(
          "De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de "
          "beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.",
          QString::fromStdString(detail));
    // Leaves the switch for the general sentence below, which also serves a kind outside the
    // enumerators.
    case Kind::system: break;
  }
  return localized("Registratie van de systeemhelper mislukt: %@", QString::fromStdString(detail));
}

QString registrationDisabledForBuildText() {
  return localized(
      "Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De "
      "systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.");
}

}  // namespace app
